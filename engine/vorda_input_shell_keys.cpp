// The keys of the input session: characters, apostrophes, text, backspace,
// slide points, the conversion after each of them, the switches and the
// clearing of the composition.
#include <algorithm>

#include "engine/vorda_input_shell_impl.h"
#include "runtime/str16.h"

namespace {

constexpr u16 kApostrophe = InputCodeBuffer::kApostrophe;

// Keys below 256 are compared and converted lower-cased.
u16 LowerKey(u16 c) {
  // 0xC0 to 0xDE are the Latin-1 capitals, 0x20 below their small letters just as in ASCII: 0x41
  // becomes 0x61 and 0xC9 becomes 0xE9. 0xD7 is the multiplication sign, which has no lower case.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<u16>(c + 0x20);
  return c;
}

// Chooses the types that pass touch coordinates to the conversion and have an enter-commit text
// rendered. INPUT_PINYIN_CALC does not count as one.
bool IsPinyinLike(InputType type) { return type == INPUT_PINYIN || type == INPUT_ENGLISH; }

}  // namespace

void VordaInputShellImpl::InitKeyHandling() {
  (void)AssembleFunctions(m_eInputType, m_eKeyboardType);
  m_compInfo.ResetAll();
  (void)SetParameter(e_settingWholeSentence, 1);
}

// A masked value above KEYBOARD_STATE_SLIDE is no known mode and falls back to normal, so a stray
// host flag never reaches m_compInfo as a mode.
u32 VordaInputShellImpl::InputModeOfFlags(u32 flags) {
  const u32 mode = flags & sc_uInputModeMask;
  return mode <= KEYBOARD_STATE_SLIDE ? mode : KEYBOARD_STATE_NORMAL;
}

// Any code outside this set makes ShowRawViews switch a stroke composition to its raw view when
// the conversion finds nothing.
bool VordaInputShellImpl::IsBihuaCode(u16 code) { return (code >= '1' && code <= '6') || code == kApostrophe; }

// ---- Compose ----

int VordaInputShellImpl::Compose(u32 key, u32 rawKey, u32 flags) {
  // The flags are the return value. They are cleared first so that a refused key answers 0 instead
  // of repeating the flags of the conversion before it.
  m_view.resultFlags = 0;
  m_nSelectedIndex = -1;
  // This is the one branch whose handler result reaches the host, and only when it is negative.
  // The other handlers' results are dropped, and the host learns the outcome from the flags.
  if (key == e_keyFloatBackspace) {
    const int r = HandleFloatBackspace();
    return r < 0 ? r : static_cast<int>(m_view.resultFlags);
  }
  if (key == e_keyBackspace) {
    (void)HandleBackspace(flags);
  } else {
    // With no open code and no segment a new composition begins. The reset has to come before
    // HandleCharacter, which records the mode of the new code in m_compInfo.
    if (m_codeBuffer.OpenCount() == 0 && m_codeBuffer.SegmentCount() == 0) m_compInfo.ResetAll();
    (void)HandleCharacter(key, rawKey, flags, 0, 0);
  }
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) {
  m_view.resultFlags = 0;
  m_nSelectedIndex = -1;
  if (key == e_keyBackspace) {
    (void)HandleBackspace(flags);
  } else {
    // Chosen segments keep their half-commits in the composition state.
    if (m_codeBuffer.OpenCount() == 0 && m_codeBuffer.SegmentCount() == 0) m_compInfo.ResetAll();
    (void)HandleCharacter(key, rawKey, flags, x, y);
  }
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::Compose(u32 key, const u16* text, u32 flags) {
  m_view.resultFlags = 0;
  if (key != e_keyText) return 0;
  (void)HandleCharacters(text, flags);
  return static_cast<int>(m_view.resultFlags);
}

// A negative coordinate only keeps the point from being recorded; the key and the conversion still
// follow. Pressing down appends the key and converts it, and lifting or the last point converts
// again with the points gathered since.
int VordaInputShellImpl::AddSlideInputPoint(u16 key, i16 x, i16 y, bool down, bool up, bool last) {
  m_view.resultFlags = 0;
  if (x >= 0 && y >= 0) {
    // Up wins when both marks are set, and a point with neither is a move.
    const e_SlideAddPointState state = up ? SLIDE_POINT_UP : down ? SLIDE_POINT_DOWN : SLIDE_POINT_MOVE;
    (void)AddSlideInputPoint(x, y, state);
  }
  if (down) (void)HandleCharacter(key, key, KEYBOARD_STATE_SLIDE, 0, 0);
  if (up || last) (void)HandleInputText();
  return static_cast<int>(m_view.resultFlags);
}

// ---- Characters ----

int VordaInputShellImpl::HandleCharacter(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) {
  // Codes are 16-bit units; 0 ends the text the conversion reads.
  if (key == 0 || key > 0xFFFF) return e_appendRefused;
  const u16 code = static_cast<u16>(key);
  const u16 raw = static_cast<u16>(rawKey);
  const u32 mode = InputModeOfFlags(flags);

  // In edit mode the code goes in at the cursor, as it came: the lower-casing, mode recording and
  // validity check of the append paths below do not run.
  if (m_codeBuffer.EditMode()) {
    if (m_codeBuffer.InsertCode(code, x, y) != CODE_OK) return 0;
    const u32 at = m_codeBuffer.MapPosition(m_codeBuffer.Cursor()).codeIndex;
    // An apostrophe typed directly before another is taken out again: with the cursor at xi|'an,
    // the insert gives xi''an and the delete restores xi'an.
    if (code == kApostrophe && at < m_codeBuffer.CodeCount() && m_codeBuffer.Codes()[at] == kApostrophe)
      (void)m_codeBuffer.DeleteCodes(-1);
    (void)HandleInputText();
    return 0;
  }

  // A refused key leaves association mode and the committed word as they were.
  const bool fresh = m_codeBuffer.OpenCount() == 0;
  // Whether the composition is fresh is read before the append, since OpenCount is no longer 0
  // afterwards. The branches below call this only once their code has been accepted.
  auto startComposing = [this, fresh] {
    m_nAssociationLength = 0;
    m_nAssociationRounds = 0;
    if (fresh) m_commitWord.Reset();
  };

  switch (m_eInputType) {
    case INPUT_ENGLISH: {
      // The buffer holds English letters in lower case; the typed case survives only in the caps
      // records made below.
      const u16 c = code < 256 ? LowerKey(code) : code;
      if (m_codeBuffer.CodeCount() >= InputCodeBuffer::kMaxCodes) return e_appendRefused;
      if (m_codeBuffer.AppendCode(c, t_codeTouch{0, 0, raw, 0}) != CODE_OK) return e_appendRefused;
      startComposing();
      // The index of the code just appended. Ranges given to m_compInfo are half open, so the
      // third code has pos 2 and the range 2 to 3.
      const int pos = static_cast<int>(m_codeBuffer.CodeCount()) - 1;
      const u32 posMode = (c == '0' || c == '1') ? static_cast<u32>(KEYBOARD_STATE_KEEP) : mode;
      (void)m_compInfo.SetInputMode(pos, pos + 1, posMode);
      if (flags & sc_uUpperCaseKey) {
        m_uCapsMask |= Bit(static_cast<u32>(pos));
        (void)m_compInfo.SetCaps(pos, pos + 1, true);
      }
      // A nonzero answer marks the position as invalid. While any such bit is set HandleInputText
      // skips the conversion and shows the raw views; deleting the code lets TrimMasks drop the
      // bit.
      if (m_functions.inputInvalid && (this->*m_functions.inputInvalid)(c) != 0)
        m_uInvalidMask |= Bit(static_cast<u32>(pos));
      break;
    }
    case INPUT_PINYIN:
    case INPUT_PINYIN_CALC:
    case INPUT_STROKE: {
      const int r = AppendPYCode(code, x, y, mode, raw);
      // Only e_appendConvert goes on to the conversion. Any other result leaves the page on show
      // and the association state untouched.
      if (r != e_appendConvert) return r;
      startComposing();
      break;
    }
    default:
      startComposing();
      break;
  }
  (void)HandleInputText();
  return 0;
}

int VordaInputShellImpl::AppendOneCode(u16 code, i16 x, i16 y, u32 mode, u16 rawKey) {
  const u16 c = code < 256 ? LowerKey(code) : code;
  if (m_codeBuffer.CodeCount() >= InputCodeBuffer::kMaxCodes) return e_appendRefused;
  // The slide mark is stored with the code itself, because HandleBackspace later needs to know
  // which codes came from a slide.
  const u16 slide = mode == KEYBOARD_STATE_SLIDE ? 1 : 0;
  if (m_codeBuffer.AppendCode(c, t_codeTouch{x, y, rawKey, slide}) != CODE_OK) return e_appendRefused;
  const int pos = static_cast<int>(m_codeBuffer.CodeCount()) - 1;
  (void)m_compInfo.SetInputMode(pos, pos + 1, mode);
  if (m_functions.inputInvalid && (this->*m_functions.inputInvalid)(c) != 0)
    m_uInvalidMask |= Bit(static_cast<u32>(pos));
  // A code after the separator lifts the guard, so the next apostrophe can be taken.
  m_bApostropheGuard = false;
  return e_appendConvert;
}

int VordaInputShellImpl::AppendPYCode(u16 key, i16 x, i16 y, u32 mode, u16 rawKey) {
  if (key != kApostrophe) return AppendOneCode(key, x, y, mode, rawKey);

  const bool pinyin = m_eInputType == INPUT_PINYIN;
  const u32 held = m_codeBuffer.CodeCount();
  const u32 limit = pinyin ? sc_nFullComposing : InputCodeBuffer::kMaxCodes;
  // An apostrophe separates codes: before any, or with no room, it is
  // refused and nothing is converted again.
  if (held == 0 || held >= limit) {
    m_bApostropheGuard = false;
    return e_appendRefused;
  }
  // The guard is derived again from the buffer because it can be down while an apostrophe is last:
  // typing xi'a lowers it, and a backspace then leaves xi'. Without this line a second apostrophe
  // would be appended.
  if (pinyin && m_codeBuffer.Codes()[held - 1] == kApostrophe) m_bApostropheGuard = true;
  if (m_bApostropheGuard) return e_appendRefused;
  // Outside INPUT_PINYIN the apostrophe is an ordinary code: it keeps its touch point, passes the
  // validity check and does not raise the guard.
  if (!pinyin) return AppendOneCode(key, x, y, mode, rawKey);

  if (m_codeBuffer.AppendCode(kApostrophe, t_codeTouch{0, 0, kApostrophe, 0}) != CODE_OK) return e_appendRefused;
  m_bApostropheGuard = true;
  const int pos = static_cast<int>(m_codeBuffer.CodeCount()) - 1;
  (void)m_compInfo.SetInputMode(pos, pos + 1, mode);
  return e_appendConvert;
}

int VordaInputShellImpl::HandleCharacters(const u16* text, u32 flags) {
  if (!text) return e_appendRefused;
  // The scan stops one unit past the limit, so text that is too long measures kMaxCodes + 1 and is
  // refused whole, however far it runs.
  const u32 n = static_cast<u32>(s_strnlen16(text, static_cast<int>(InputCodeBuffer::kMaxCodes) + 1));
  const u32 held = m_codeBuffer.CodeCount();
  // The subtraction is unsigned and relies on the buffer never holding more than kMaxCodes. With
  // room for 4 more codes, a text of 5 is refused rather than cut.
  if (n == 0 || n > InputCodeBuffer::kMaxCodes - held) return e_appendRefused;
  m_nAssociationLength = 0;
  m_nAssociationRounds = 0;
  if (m_codeBuffer.OpenCount() == 0) m_commitWord.Reset();
  if (m_codeBuffer.AppendCodes(text, n) != CODE_OK) return e_appendRefused;
  (void)m_compInfo.SetInputMode(static_cast<int>(held), static_cast<int>(held + n), InputModeOfFlags(flags));
  (void)HandleInputText();
  return 0;
}

// ---- Conversion ----

int VordaInputShellImpl::HandleInputText() {
  // Chosen segments have used up the front of the buffer, and only the rest is converted. With 5
  // codes of which 2 are consumed, the conversion starts at index 2 and covers 3.
  const u32 consumed = m_codeBuffer.ConsumedCount();
  const u32 open = m_codeBuffer.OpenCount();
  if (open == 0 && m_codeBuffer.SegmentCount() == 0) {
    ClearContext();
    return 0;
  }
  if (IsPinyinLike(m_eInputType) && open > 0)
    (void)m_compInfo.SetCoordinate(static_cast<int>(consumed), static_cast<int>(consumed + open),
                                   m_codeBuffer.X() + consumed, m_codeBuffer.Y() + consumed);

  ClearPageState();
  // Has to be set before Convert, which receives m_compInfo and with it this decision about the
  // open codes.
  m_compInfo.SetCalcular(TypesExpression(m_codeBuffer.Codes() + consumed, static_cast<int>(open)));
  int count = 0;
  if (m_uInvalidMask == 0 && Convert(m_codeBuffer.Codes() + consumed, m_result, m_compInfo)) {
    // Only the first page is shown here: 12 results with a page size of 5 give 5.
    count = std::min(m_result.Count(), m_nPageSize);
    if (count != 0) m_view.candidateCount = static_cast<u16>(count);
  }
  m_bPageHasCandidates = m_bLastPageHadCandidates = count != 0;
  m_view.resultFlags = c_uResultConverted;

  if (count != 0) {
    // The total is known only when the first page is also the last. Otherwise m_nTotalCount keeps
    // the 0 that ClearPageState gave it.
    if (!HasNextPage()) {
      m_view.resultFlags |= RESULT_LAST_PAGE;
      m_nTotalCount = static_cast<u32>(count);
    }
    m_nSeenCount = static_cast<u32>(count);
    m_nPageStart = 0;
    m_nPageCount = static_cast<u32>(count);
    RenderCandidates(0, count);
    RenderComposing(0);
    // Real candidates end a run of raw stroke views, so the next failed conversion decides afresh
    // where one starts.
    m_nStrokeRawStart = -1;
  } else {
    m_view.resultFlags |= RESULT_LAST_PAGE;
    ShowRawViews();
    // ShowRawViews has set codeCount to 0 for strokes; going on to RenderCodes could fill it
    // again.
    if (m_eInputType == INPUT_STROKE) return 0;
  }
  RenderCodes();
  return 0;
}

bool VordaInputShellImpl::TypesExpression(const u16* codes, int n) const {
  if (m_eInputType == INPUT_PINYIN_CALC) return t_compInfo::ReadsAsExpression(codes, n, true);
  // The nine-key pads type digits as letters.
  const bool digitsTyped = m_eKeyboardType == KEYBOARD_26KEY || m_eKeyboardType == KEYBOARD_26KEY_SP;
  return m_eInputType == INPUT_PINYIN && digitsTyped && t_compInfo::ReadsAsExpression(codes, n, false);
}

void VordaInputShellImpl::ShowRawViews() {
  // Each raw view starts empty; its renderer writes what it has.
  auto emptyText = [](u16* text, u32& length) {
    length = 0;
    text[0] = 0;
  };
  const u32 codes = m_codeBuffer.CodeCount();
  switch (m_eInputType) {
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
      // The English renderer writes the positions typed upper case upper-cased.
      emptyText(m_view.composingText, m_view.composingLength);
      (void)MakeRawComposingText(m_view.composingText, t_shellView::kComposingCapacity, m_view.composingLength);
      m_view.composingCursor = 0;
      emptyText(m_view.enterCommitText, m_view.enterCommitLength);
      (void)MakeRawEnterCommitText_PY(m_view.enterCommitText, t_shellView::kComposingCapacity,
                                      m_view.enterCommitLength);
      // One candidate is offered although the conversion gave none: the raw text itself. The page
      // counters stay at 0.
      m_view.candidateCount = 1;
      m_view.candidateRunLength = 0;
      (void)MakeCandidateWord_CNRaw(m_view.candidateRun, t_shellView::kCandidateRunUnits, m_view.candidateRunLength);
      break;
    case INPUT_STROKE: {
      // A code deleted since it started the raw views no longer does.
      if (m_nStrokeRawStart >= static_cast<i32>(codes)) m_nStrokeRawStart = -1;
      // With no codes the last one reads as 0, which is not a stroke code, so the test below asks
      // for an empty buffer separately.
      const u16 last = codes ? m_codeBuffer.Codes()[codes - 1] : 0;
      m_view.codeCount = 0;
      if (m_nStrokeRawStart < 0 && (codes == 0 || IsBihuaCode(last))) {
        RenderComposing(0);
        m_view.candidateCount = 0;
      } else {
        // Remembers the position of the first code that was no stroke. After 1, 2, a the start is
        // 2, and a following 3 stays in the raw view. Once deleting leaves 2 codes, the check
        // above resets the start to -1.
        if (m_nStrokeRawStart < 0) m_nStrokeRawStart = static_cast<i32>(codes) - 1;
        emptyText(m_view.composingText, m_view.composingLength);
        (void)MakeRawComposingText(m_view.composingText, t_shellView::kComposingCapacity, m_view.composingLength);
        m_view.composingCursor = 0;
        m_view.candidateCount = 1;
        m_view.candidateRunLength = 0;
        (void)MakeCandidateWord_BHRaw(m_view.candidateRun, t_shellView::kCandidateRunUnits,
                                      m_view.candidateRunLength);
      }
      break;
    }
    default:
      // No raw views: the page shown before is gone.
      m_view.candidateCount = 0;
      m_view.candidateRunLength = 0;
      break;
  }
}

void VordaInputShellImpl::RenderCandidates(int start, int n) {
  // Set to 0 up front so that without a renderer the run reads as empty instead of showing the
  // former page.
  m_view.candidateRunLength = 0;
  if (m_functions.makeCandidateWord)
    (void)(this->*m_functions.makeCandidateWord)(m_view.candidateRun, t_shellView::kCandidateRunUnits,
                                                 m_view.candidateRunLength, start, n);
}

void VordaInputShellImpl::RenderComposing(int index) {
  m_view.composingCursor = 0;
  if (m_functions.makeComposingText)
    (void)(this->*m_functions.makeComposingText)(m_view.composingText, t_shellView::kComposingCapacity,
                                                 m_view.composingLength, m_view.composingCursor, index,
                                                 m_view.composingInfo);
  if (IsPinyinLike(m_eInputType) && m_functions.makeEnterCommitText)
    (void)(this->*m_functions.makeEnterCommitText)(m_view.enterCommitText, t_shellView::kComposingCapacity,
                                                   m_view.enterCommitLength, index);
}

void VordaInputShellImpl::RenderCodes() {
  if (!m_functions.makeCandidateCode) return;
  const int n = (this->*m_functions.makeCandidateCode)(m_view.codeRun, t_shellView::kCodeRunUnits, m_view.codeRunLength);
  // A negative count stands for no codes; cast directly, -1 would become 65535.
  m_view.codeCount = static_cast<u16>(n > 0 ? n : 0);
}

void VordaInputShellImpl::PassAboveContext(const CVordaCoreWordBuffer& word) {
  // An empty word returns the adjuster to the committed history; what is
  // left of a word built in parts stays the half-chosen context.
  CVordaCoreEngine::SetAboveContext(word, e_contextHalfChosen);
}

// ---- Backspace ----

bool VordaInputShellImpl::UnchooseLast() {
  // The buffer is asked first: if it has no segment to give back, the committed word and the
  // context stay as they were.
  if (m_codeBuffer.Edit(CODE_EDIT_UNCHOOSE, 0) != CODE_OK) return false;
  // The word being committed loses the part the segment added.
  m_commitWord.Back();
  // The context was built from the longer word and has to follow the shortened one before the next
  // conversion.
  PassAboveContext(m_commitWord);
  return true;
}

// Fits both masks to the codes still held, so it must run after a deletion. With 3 codes, typed is
// binary 111 and invalid bits from position 3 up are cleared; a stale one would block every later
// conversion. 64 codes fill the mask and are handled apart.
void VordaInputShellImpl::TrimMasks() {
  const u32 n = m_codeBuffer.CodeCount();
  const u64 typed = n >= 64 ? ~u64{0} : Bit(n) - 1;
  m_uInvalidMask &= typed;
  // With caps lock on, the positions not yet typed stay set, so the coming codes count as
  // capitals. With it off they are cleared.
  m_uCapsMask = m_bCapsLock ? (m_uCapsMask | ~typed) : (m_uCapsMask & typed);
}

int VordaInputShellImpl::RemovePYCode() {
  m_bApostropheGuard = false;
  const u32 codes = m_codeBuffer.CodeCount();
  // The position data is reset before the deletion, while codes - 1 is still the index of the last
  // code.
  if (m_codeBuffer.OpenCount() > 0)
    (void)m_compInfo.ResetSegment(static_cast<int>(codes) - 1, static_cast<int>(codes));
  if (m_codeBuffer.Edit(CODE_EDIT_DELETE_BEFORE, 1) != CODE_OK) return e_appendRefused;
  TrimMasks();
  // With open codes left the caller converts them again. Otherwise the composition is cleared here
  // and the caller returns without converting.
  if (m_codeBuffer.OpenCount() > 0) return e_appendConvert;
  ClearContext();
  return 0;
}

int VordaInputShellImpl::HandleBackspace(u32 argument) {
  if (m_codeBuffer.OpenCount() == 0 && m_codeBuffer.SegmentCount() == 0) return 0;
  m_nBackspaceSlideMark = -1;

  if (m_codeBuffer.EditMode()) {
    // Nothing stood before the cursor, so the page on show is still right and no conversion is
    // run.
    if (m_codeBuffer.DeleteCodes(-1) == 0) return 0;
    const u32 at = m_codeBuffer.MapPosition(m_codeBuffer.Cursor()).codeIndex;
    const u16* codes = m_codeBuffer.Codes();
    // Deleting the code between two apostrophes brings them together: xi'a'n without its a is
    // xi''n, and one more delete gives xi'n.
    if (at > 0 && at < m_codeBuffer.CodeCount() && codes[at - 1] == kApostrophe && codes[at] == kApostrophe)
      (void)m_codeBuffer.DeleteCodes(-1);
    TrimMasks();
    if (m_codeBuffer.CodeCount() == 0 && m_codeBuffer.SegmentCount() == 0) {
      ClearContext();
      return 0;
    }
    (void)HandleInputText();
    return 0;
  }

  switch (m_eInputType) {
    case INPUT_STROKE: {
      m_nAssociationLength = 0;
      m_nAssociationRounds = 0;
      // A stroke backspace takes back the last choice while segments exist. An argument of -1, all
      // bits set, deletes a code instead.
      if (m_codeBuffer.SegmentCount() == 0 || static_cast<i32>(argument) == -1) {
        const int r = RemovePYCode();
        if (r != e_appendConvert) return r;
      } else if (!UnchooseLast()) {
        return e_appendRefused;
      }
      (void)HandleInputText();
      return 0;
    }
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
      break;
    default:
      (void)HandleInputText();
      return 0;
  }

  m_nAssociationLength = 0;
  m_nAssociationRounds = 0;
  // The last operation decides what is undone: a filter, a choice, or typed codes, where
  // m_compInfo has the final say.
  const u32 kind = CodeOperationKind(m_codeBuffer.LastOperation());
  if (kind == CODE_KIND_CODES) m_bApostropheGuard = false;
  // These are read before any edit, as the branches below change the buffer they describe.
  const u32 open = m_codeBuffer.OpenCount();
  const u32 codes = m_codeBuffer.CodeCount();
  const bool lastFromSlide = codes > 0 && m_codeBuffer.SlideFlags()[codes - 1] != 0;

  // m_compInfo gives up its filter first, because the buffer is then told the filter end that
  // remains.
  if (kind == CODE_KIND_FILTER) {
    (void)m_compInfo.HandleBackSpace(BACKSPACE_FILTER, open);
    (void)m_codeBuffer.Edit(CODE_EDIT_UNDO_FILTER, m_compInfo.GetFilterEnd(c_nCompMaxPositions, false));
  } else if (kind == CODE_KIND_CHOSEN) {
    (void)m_compInfo.HandleBackSpace(BACKSPACE_COMMIT, open);
    if (!UnchooseLast()) return e_appendRefused;
  } else {
    // Goes in as the number of open codes and comes back as the number to keep: 5 open and 3 left
    // means 2 are dropped.
    unsigned left = open;
    switch (m_compInfo.HandleBackSpace(left, &m_slideOwner)) {
      case BACKSPACE_CODES: {
        const u32 drop = open > left ? open - left : 0;
        if (drop == 0) {
          // With nothing to drop, the backspace is refused unless the last code came from a slide;
          // then the codes are just converted again.
          if (!lastFromSlide) return e_appendRefused;
          break;
        }
        // The slide flags are looked at before the edit removes the codes they belong to. One
        // slide code among those dropped is enough to set the mark.
        for (u32 i = codes - drop; i < codes; ++i)
          if (m_codeBuffer.SlideFlags()[i] != 0) m_nBackspaceSlideMark = sc_nBackspaceSlide;
        if (m_codeBuffer.Edit(CODE_EDIT_DELETE_BEFORE, static_cast<int>(drop)) != CODE_OK) return e_appendRefused;
        break;
      }
      case BACKSPACE_FILTER:
        (void)m_codeBuffer.Edit(CODE_EDIT_UNDO_FILTER, m_compInfo.GetFilterEnd(c_nCompMaxPositions, false));
        break;
      case BACKSPACE_COMMIT:
        if (!UnchooseLast()) return e_appendRefused;
        break;
      case BACKSPACE_SLIDE:
        if (lastFromSlide && m_codeBuffer.Edit(CODE_EDIT_CONSUME_ONE, 0) != CODE_OK) return e_appendRefused;
        break;
      default:
        return e_appendRefused;
    }
  }

  TrimMasks();
  if (m_codeBuffer.CodeCount() == 0 && m_codeBuffer.SegmentCount() == 0) {
    m_compInfo.ResetAll();
    ClearContext();
    return 0;
  }
  (void)HandleInputText();
  return 0;
}

int VordaInputShellImpl::HandleFloatBackspace() {
  const u16 mark = m_codeBuffer.FloatMark();
  // The filter must reach past the float mark to be undone: with mark 3, a filter end of 3 is
  // refused and 4 is accepted. A refusal changes nothing and converts nothing.
  if (m_eInputType != INPUT_ENGLISH || !m_codeBuffer.FloatWindowShown() || mark == InputCodeBuffer::kNoFloatMark ||
      static_cast<int>(mark) >= m_compInfo.GetFilterEnd(c_nCompMaxPositions, true))
    return e_appendRefused;
  (void)m_compInfo.HandleBackSpace(BACKSPACE_FILTER, m_codeBuffer.OpenCount());
  (void)m_codeBuffer.Edit(CODE_EDIT_UNDO_FILTER, m_compInfo.GetFilterEnd(c_nCompMaxPositions, false));
  (void)HandleInputText();
  return 0;
}

// ---- Switches, caps and clearing ----

bool VordaInputShellImpl::ActivateInputType(InputType type) {
  const InputType before = m_eInputType;
  // The member changes only once the type is accepted. Callers rebuild the function table only on
  // true, so the table and m_eInputType keep matching.
  if (Active(type)) {
    m_eInputType = type;
    return true;
  }
  // The engine's settings took the refused type: the one kept is made
  // current again, so later conversions run on a type that was loaded.
  if (before != type) (void)Active(before);
  m_eInputType = before;
  return false;
}

int VordaInputShellImpl::SetInputType(InputType type) {
  // The word being committed is dropped even when the new type is then refused.
  m_commitWord.Reset();
  if (!ActivateInputType(type)) return -1;
  // The page size is applied again under the new type, and the value handed back is the one
  // HandleInputText pages by.
  m_nPageSize = SetPageSize(m_nPageSize);
  (void)AssembleFunctions(m_eInputType, m_eKeyboardType);
  // The index referred to a code typed under the former type.
  m_nStrokeRawStart = -1;
  return 0;
}

int VordaInputShellImpl::SetKeyboardType(EKeyboardType keyboard) {
  m_eKeyboardType = keyboard;
  m_composer.SetKeyboardType(keyboard);
  (void)ClearKeyMap();
  // The qualified name calls the engine's own method; unqualified, the call would come back to
  // this one.
  CVordaCoreEngine::SetKeyboardType(keyboard);
  (void)AssembleFunctions(m_eInputType, m_eKeyboardType);
  return 0;
}

int VordaInputShellImpl::SetSuperKeyboardState(u32 state, bool on) {
  // For the two input types the on argument plays no part. A state that is neither of them nor the
  // digits changes nothing and still answers 0.
  if (state == INPUT_PINYIN || state == INPUT_ENGLISH) {
    if (!ActivateInputType(static_cast<InputType>(state))) return -1;
    (void)AssembleFunctions(m_eInputType, m_eKeyboardType);
    if (m_codeBuffer.OpenCount() > 0) m_nSelectedIndex = -1;
  } else if (state == sc_nSuperKeyboardDigits && on) {
    // The digit renderer stays in place for later conversions too, until the function table is
    // assigned again.
    m_functions.makeCandidateCode = &VordaInputShellImpl::MakeCandidateCode_Digit;
    RenderCodes();
  }
  return 0;
}

void VordaInputShellImpl::ToggleCapsLock(bool on) {
  m_bCapsLock = on;
  const u32 n = m_codeBuffer.CodeCount();
  // Only positions still to be typed follow the switch. With 2 codes held, bits 0 and 1 keep their
  // case and all higher bits change.
  const u64 untyped = n >= 64 ? 0 : ~(Bit(n) - 1);
  m_uCapsMask = on ? (m_uCapsMask | untyped) : (m_uCapsMask & ~untyped);
}

void VordaInputShellImpl::ResetComposer() {
  m_uInvalidMask = 0;
  // No code will be left, so with caps lock on every position starts as a capital.
  m_uCapsMask = m_bCapsLock ? ~u64{0} : 0;
  m_bApostropheGuard = false;
  m_bPageHasCandidates = false;
  m_bLastPageHadCandidates = false;
  m_bFullJianOn = false;
  // An active composer puts its saved codes back when it goes: it goes
  // before the buffer is emptied.
  m_composer.Delete();
  m_codeBuffer.Reset();
  m_compInfo.ResetAll();
  ResetSlideInput();
}

void VordaInputShellImpl::ClearContext() {
  ResetComposer();
  m_compInfo.ResetAll();
  m_view = t_shellView{};
  // Set after the view is replaced, which would wipe it. Compose thus reports an emptied
  // composition as converted, not as a key that did nothing.
  m_view.resultFlags = c_uResultConverted;
}

void VordaInputShellImpl::Reset() {
  // A half-chosen composition is being abandoned, so its context is withdrawn by passing an empty
  // word. This has to precede ResetComposer, which empties the buffer these counts come from.
  if (m_codeBuffer.CodeCount() > 0 && m_codeBuffer.ConsumedCount() > 0) {
    m_commitWord.Reset();
    PassAboveContext(m_commitWord);
  }
  m_view = t_shellView{};
  m_nAssociationLength = 0;
  m_nAssociationRounds = 0;
  m_nNextAppendMode = 0;
  ClearPageState();
  m_bAssociationCommitted = false;
  m_nStrokeRawStart = -1;
  ResetComposer();
}

void VordaInputShellImpl::ClearPageState() {
  m_nPageStart = 0;
  m_nPageCount = 0;
  m_nSeenCount = 0;
  m_nTotalCount = 0;
  // Pages kept from the list before must not answer for the new one.
  ForgetKeptPages();
}

int VordaInputShellImpl::MoveCursor(int delta) {
  (void)m_codeBuffer.MoveCursor(delta);
  // Nothing is converted by a cursor move, so this flag replaces whatever the last key reported.
  m_view.resultFlags = RESULT_CURSOR_ONLY;
  return static_cast<int>(m_view.resultFlags);
}

// Strictly above the limit: with exactly sc_nFullComposing codes the answer is still 0.
int VordaInputShellImpl::IsComposingFull() { return m_codeBuffer.CodeCount() > sc_nFullComposing ? 1 : 0; }

// This length and the next count typed codes, not characters of the resulting text.
int VordaInputShellImpl::GetCommittedLength() { return static_cast<int>(m_codeBuffer.ConsumedCount()); }

int VordaInputShellImpl::GetUnCommittedLength() { return static_cast<int>(m_codeBuffer.OpenCount()); }
