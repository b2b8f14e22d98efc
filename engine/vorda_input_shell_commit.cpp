// Commits in the input session: candidates, the typed text, the typed digits,
// the pinyin and digit bars' syllables and the cloud results; the association
// pages after a full commit; and the thin forwards by which the Java side
// learns and deletes words.
#include <algorithm>

#include "engine/base_word_buffer.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/str16.h"

namespace {

constexpr u16 kApostrophe = InputCodeBuffer::kApostrophe;
// Number and punctuation words: the chosen text carries no syllables.
constexpr u32 c_nNumOrPunctType = CVordaCoreWordBuffer::e_wordNumOrPunct;

u16 LowerUnit(u16 c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<u16>(c + 0x20);
  return c;
}

bool IsDescribedEmoticon(u32 type) { return type == e_dictSysEmoticonA || type == e_dictSysEmoticonB; }

// The shown word of an emoticon without its descriptions, every part from
// "(" to the next ")" inclusive; a "(" that no ")" closes is kept with the
// text after it. At most capacity units; the units written.
u32 StripDescriptions(const u16* word, u32 n, u16* out, u32 capacity) {
  u32 w = 0;
  for (u32 i = 0; i < n && w < capacity;) {
    if (word[i] == '(') {
      u32 j = i + 1;
      while (j < n && word[j] != ')') ++j;
      if (j < n) {
        i = j + 1;
        continue;
      }
    }
    out[w++] = word[i++];
  }
  return w;
}

}  // namespace

// ---- Commit ----

int VordaInputShellImpl::Commit(u32 index, u32 mode, u32 kind) {
  m_view.resultFlags = 0;
  // The index travels in 16 bits.
  const int i = static_cast<int>(index & 0xFFFF);
  if (mode == e_commitModeCode) {
    if (m_functions.commitInputCode) (void)(this->*m_functions.commitInputCode)(i);
    return static_cast<int>(m_view.resultFlags);
  }
  m_nSelectedIndex = -1;
  switch (kind) {
    case e_commitCandidate:
      if (m_bPageHasCandidates) {
        if (m_functions.commitInput) (void)(this->*m_functions.commitInput)(i);
      } else if (m_functions.commitInputOriginal) {
        (void)(this->*m_functions.commitInputOriginal)();
      }
      break;
    case e_commitTyped:
      if (m_functions.commitInputOriginal) (void)(this->*m_functions.commitInputOriginal)();
      break;
    case e_commitDigits:
      (void)CommitInput_Digits();
      break;
    default:
      return 0;
  }
  return static_cast<int>(m_view.resultFlags);
}

void VordaInputShellImpl::SetCommittedText(const u16* text, u32 length) {
  const u32 n = std::min(length, t_shellView::kComposingCapacity);
  if (text && n) std::copy(text, text + n, m_view.composingText);
  m_view.composingText[text ? n : 0] = 0;
  m_view.composingLength = text ? n : 0;
  m_view.composingCursor = 0;
}

namespace {

// The text a candidate commits, zero-terminated: its word, for an emoticon
// without its descriptions. The units written; 0 when there is none or the
// word does not fit the composing view.
u32 ChosenTextOf(const CVordaCoreResultElement& e, u32 type, u16 (&text)[t_shellView::kTextUnits]) {
  const u32 units = static_cast<u32>(e.WordLength());
  u32 n = 0;
  if (IsDescribedEmoticon(type)) {
    n = StripDescriptions(e.Word(), units, text, t_shellView::kComposingCapacity);
  } else {
    if (units > t_shellView::kComposingCapacity) return 0;
    std::copy(e.Word(), e.Word() + units, text);
    n = units;
  }
  text[n] = 0;
  return n;
}

// The pinyin typed for a candidate: the display pinyin's letters up to the
// match length, as many as it has. Its length, or
// t_shellView::kPinyinInvalidated without a display pinyin.
i32 TypedPinyinOf(const u16* display, int match, u16 (&pinyin)[t_shellView::kTextUnits]) {
  if (!display) return t_shellView::kPinyinInvalidated;
  i32 n = 0;
  for (u32 k = 0; display[k] && n < match && n < static_cast<i32>(t_shellView::kTextUnits) - 1; ++k)
    if (display[k] != kApostrophe) pinyin[n++] = display[k];
  return n;
}

}  // namespace

void VordaInputShellImpl::SplitChosenCodes(const CVordaCoreResultElement& e, const u16* display, u32 n, u32 consumed,
                                           u16* ids, u16* counts) const {
  const u32 open = m_codeBuffer.OpenCount();
  const bool fromPinyin = (m_eInputType == INPUT_PINYIN || m_eInputType == INPUT_ENGLISH) && display && display[0];
  const u16* source = fromPinyin ? display : m_codeBuffer.Codes() + m_codeBuffer.ConsumedCount();
  const u32 available = fromPinyin ? static_cast<u32>(s_strnlen16(display, static_cast<int>(n) + 1)) : open;
  bool whole = n <= InputCodeBuffer::kMaxChosenIds && n <= available;
  u32 sum = 0;
  for (u32 k = 0; whole && k < n; ++k) {
    const int c = e.MatchInputLength(static_cast<int>(k));
    if (c < 0 || c > static_cast<int>(InputCodeBuffer::kMaxCodes)) whole = false;
    else sum += static_cast<u32>(c), counts[k] = static_cast<u16>(c), ids[k] = source[k];
  }
  if (!whole || sum != consumed) {
    std::fill(ids, ids + n, u16{0});
    std::fill(counts, counts + n, u16{0});
    counts[0] = static_cast<u16>(consumed);
  }
}

int VordaInputShellImpl::CommitInput_CN(int index) {
  CVordaCoreResultElement* e = GetResultElement(index);
  if (!e || !e->Word() || !e->CandEntry() || e->WordLength() <= 0) return 0;
  const u32 type = e->SourceDictType();
  const bool association = m_nAssociationLength != 0;

  u16 text[t_shellView::kTextUnits];
  const u32 n = ChosenTextOf(*e, type, text);
  if (n == 0) return 0;
  const u16* display = e->Pinyin(0);
  const int match = std::max(e->MatchLength(), 0);
  u16 pinyin[t_shellView::kTextUnits];
  const i32 pinyinLength = TypedPinyinOf(display, match, pinyin);

  // The committed word with this part; a part it cannot take refuses the commit.
  CVordaCoreWordBuffer word = m_commitWord;
  if (m_nAssociationRounds != 0) word.Reset();
  if (word.Append(e, m_nNextAppendMode) == 0) return 0;

  // The segment and the codes it consumes.
  const u32 open = m_codeBuffer.OpenCount();
  const bool plain = type == c_nNumOrPunctType || association;
  u32 consumed = 0;
  if (!plain)
    consumed = type == e_dictPicture || type == e_dictUsrPictureChat ? open : std::min(static_cast<u32>(match), open);
  u16 ids[t_shellView::kTextUnits] = {};
  u16 counts[t_shellView::kTextUnits] = {};
  if (!plain) SplitChosenCodes(*e, display, n, consumed, ids, counts);
  const bool partial = open - consumed > 0;
  if (partial && !m_compInfo.SetHalfCommitted(e)) return 0;
  const int appended = plain ? m_codeBuffer.AppendChosen(text, n, nullptr, nullptr, 0)
                             : m_codeBuffer.AppendChosen(text, n, ids, counts, consumed);
  if (appended != CODE_OK) {
    if (partial) (void)m_compInfo.RollBackLastCommit();
    return 0;
  }

  m_commitWord = word;
  m_nNextAppendMode = 0;
  m_view.commitPinyinLength = pinyinLength;
  m_view.commitPinyin[pinyinLength > 0 ? pinyinLength : 0] = 0;
  if (pinyinLength > 0) std::copy(pinyin, pinyin + pinyinLength, m_view.commitPinyin);

  if (partial) {
    CVordaCoreEngine::SetAboveContext(m_commitWord, e_contextHalfChosen);
    (void)HandleInputText();
    m_view.resultFlags |= RESULT_COMPOSING | RESULT_CANDIDATE_WORDS;
    return static_cast<int>(m_view.resultFlags);
  }

  // Everything is chosen: the chosen text is the text to commit.
  m_view.composingLength = RawComposing(m_view.composingText, t_shellView::kComposingCapacity);
  m_view.composingText[m_view.composingLength] = 0;
  m_view.composingCursor = 0;
  const bool learn = m_view.composingLength <= sc_nMaxLearntText;
  if (learn) {
    (void)LearnCommitWord(m_commitWord, m_nAssociationRounds != 0);
    (void)m_commitWord.WriteImage(m_aWordData, sizeof m_aWordData);
  }
  const bool associate = learn && m_nAssociationRounds < m_nAssociationRoundsMax;
  if (associate) {
    m_commitWord.Reset();
    (void)m_commitWord.Append(e, 0);
  }
  FinishFullCommit(type == e_dictHandwriteAssoc ? text : nullptr, associate);
  if (type == c_nNumOrPunctType || type == e_dictSysEmoticon || !learn) (void)CVordaCoreEngine::ClearUserInput();
  return static_cast<int>(m_view.resultFlags);
}

void VordaInputShellImpl::FinishFullCommit(const u16* text, bool associate) {
  bool shown = false;
  if (associate) {
    ++m_nAssociationRounds;
    // The page shown gives way to the associations.
    shown = text ? WordPrediction(text, m_result, m_nAssociationLimit)
                 : WordPrediction(m_commitWord, m_result, m_nAssociationLimit);
    if (shown) {
      m_nAssociationLength = m_view.composingLength;
      (void)AssociationDone();
      ResetComposer();
    }
  }
  // Without associations to show the input ends here.
  if (!shown) {
    (void)CommitDone();
    m_commitWord.Reset();
  }
  m_bPageHasCandidates = m_bLastPageHadCandidates = m_view.candidateCount != 0;
}

int VordaInputShellImpl::CommitInput_PYOriginal() {
  // Without typed codes the view still holds the text committed last (or
  // association context): there is nothing to commit and nothing to learn.
  if (m_codeBuffer.CodeCount() == 0) {
    SetCommittedText(nullptr, 0);
    m_view.enterCommitLength = 0;
    (void)CommitDone();
    m_commitWord.Reset();
    return static_cast<int>(m_view.resultFlags);
  }
  const u32 length = m_view.composingLength;
  const u32 have = static_cast<u32>(std::max(m_commitWord.WordSize(), 0));
  if (length > have && have < sc_nMaxLearntText) {
    // The typed rest as a part without pinyin, as much as the word holds.
    u16 tail[t_shellView::kTextUnits];
    const u32 take = std::min(length - have, sc_nMaxLearntText - have);
    std::copy(m_view.composingText + have, m_view.composingText + have + take, tail);
    tail[take] = 0;
    (void)m_commitWord.Append(tail, nullptr, CVordaCoreWordBuffer::e_appendLetters);
  }
  SetCommittedText(m_view.enterCommitText, m_view.enterCommitLength);
  // A text longer than a word holds is committed, not learnt.
  if (m_commitWord.WordSize() > 0 && length <= sc_nMaxLearntText && m_view.composingLength <= sc_nMaxLearntText)
    (void)LearnCommitWord(m_commitWord, false);
  (void)CommitDone();
  m_commitWord.Reset();
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::CommitInput_BHOriginal() {
  u16 text[t_shellView::kTextUnits];
  u32 n = 0;
  for (u32 i = 0; i < m_view.composingLength && i < t_shellView::kComposingCapacity; ++i) {
    const u16 c = m_view.composingText[i];
    if (c != kApostrophe) text[n++] = c < 256 ? LowerUnit(c) : c;
  }
  SetCommittedText(text, n);
  (void)CommitDone();
  m_nStrokeRawStart = -1;
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::CommitInput_Digits() {
  // The full keyboards type letters, not digits.
  if (m_eKeyboardType == KEYBOARD_26KEY || m_eKeyboardType == KEYBOARD_26KEY_SP) return 0;
  u16 text[InputCodeBuffer::kMaxCodes + 1];
  const u32 n = std::min(m_codeBuffer.CodeCount(), InputCodeBuffer::kMaxCodes);
  for (u32 i = 0; i < n; ++i) text[i] = LowerUnit(m_codeBuffer.Codes()[i]);
  SetCommittedText(text, n);
  (void)CommitDone();
  return static_cast<int>(m_view.resultFlags);
}

// ---- The code run ----

int VordaInputShellImpl::CommitBarFilter(int index, bool digits) {
  const CVordaCorePinyinResult& bar = digits ? m_digitBar : m_pinyinBar;
  if (index < 0 || index >= bar.Count()) return 0;
  const t_SyllableFilterInfo f = bar.Element(index);
  m_nSelectedIndex = index;
  if (m_codeBuffer.FloatWindowShown() && m_codeBuffer.FloatMark() == InputCodeBuffer::kNoFloatMark)
    m_codeBuffer.SetFloatMark(static_cast<u16>(m_codeBuffer.ConsumedCount() + f.m_nEnd));
  m_codeBuffer.SetLastOperation(CODE_OP_FILTER);
  if (digits) {
    const u32 span = f.m_nEnd > f.m_nStart ? static_cast<u32>(f.m_nEnd - f.m_nStart) : 0u;
    (void)m_compInfo.SetContinuousNumberSyllableFilter(span, m_codeBuffer.RawKeys() + m_codeBuffer.ConsumedCount());
  } else {
    (void)m_compInfo.SetSyllableFilter(f);
  }
  (void)HandleInputText();
  m_view.resultFlags &= ~static_cast<u32>(RESULT_CANDIDATE_CODES);
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::CommitInputCode_PYPhone(int index) { return CommitBarFilter(index, false); }

int VordaInputShellImpl::CommitInputCode_Digit(int index) { return CommitBarFilter(index, true); }

int VordaInputShellImpl::CommitInputCode_BH(int index) {
  (void)index;
  m_nStrokeRawStart = -1;
  return 0;
}

// ---- Cloud results and associations ----

int VordaInputShellImpl::CommitCloud(u32 index) {
  m_view.resultFlags = 0;
  const int i = static_cast<int>(index & 0xFFFF);
  const CVordaCoreResultElement* e = i < m_cloudResult.Count() ? m_cloudResult.Element(i) : nullptr;
  if (!e || !e->Word()) return -1;
  CVordaCoreWordBuffer word(m_eInputType);
  if (word.Append(e, 0) == 0) return -1;
  m_commitWord = word;
  SetCommittedText(e->Word(), static_cast<u32>(std::max(e->WordLength(), 0)));
  (void)LearnCommitWord(m_commitWord, false);
  (void)m_commitWord.WriteImage(m_aWordData, sizeof m_aWordData);
  FinishFullCommit(nullptr, m_nAssociationRounds < m_nAssociationRoundsMax);
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::Associate(const u16* text, bool fromCloud) {
  if (!text || !WordPrediction(text, m_result, m_nAssociationLimit)) {
    m_view.candidateCount = 0;
    return -1;
  }
  m_nAssociationLength = static_cast<u32>(s_strnlen16(text, static_cast<int>(t_shellView::kTextUnits)));
  if (!fromCloud) {
    m_bAssociationCommitted = true;
    ++m_nAssociationRounds;
  } else {
    m_nNextAppendMode = -1;
  }
  m_commitWord.Reset();
  const int flags = AssociationDone();
  m_bPageHasCandidates = m_view.candidateCount != 0;
  return flags;
}

int VordaInputShellImpl::AssociationDone() {
  ForgetKeptPages();
  const int total = m_result.Count();
  const int count = std::min(total, m_nPageSize);
  m_view.candidateCount = static_cast<u16>(std::max(count, 0));
  m_view.codeCount = 0;
  m_view.codeRunLength = 0;
  m_view.resultFlags = RESULT_COMPOSING | RESULT_CANDIDATE_WORDS | RESULT_CANDIDATE_CODES | RESULT_COMMIT_DONE;
  m_nPageStart = 0;
  m_nPageCount = 0;
  m_nSeenCount = m_nTotalCount = static_cast<u32>(std::max(total, 0));
  if (count > 0) {
    m_nPageCount = static_cast<u32>(count);
    m_view.resultFlags |= RESULT_FIRST_PAGE;
    if (total <= count) m_view.resultFlags |= RESULT_LAST_PAGE;
  }
  m_view.candidateRunLength = 0;
  (void)MakeCandidateWord_CN(m_view.candidateRun, t_shellView::kCandidateRunUnits, m_view.candidateRunLength, 0, count);
  return static_cast<int>(m_view.resultFlags);
}

int VordaInputShellImpl::CommitDone() {
  m_nAssociationLength = 0;
  m_nAssociationRounds = 0;
  m_view.candidateCount = 0;
  m_view.codeCount = 0;
  m_view.candidateRunLength = 0;
  m_view.codeRunLength = 0;
  ClearPageState();
  // The page is gone with the input, and its records may name words of a
  // user dictionary whose block the commit's learning has moved.
  m_result.ClearResult();
  ResetComposer();
  m_view.resultFlags = RESULT_COMPOSING | RESULT_CANDIDATE_WORDS | RESULT_CANDIDATE_CODES | RESULT_COMMIT_DONE;
  m_nStrokeRawStart = -1;
  return static_cast<int>(m_view.resultFlags);
}

// ---- Learning ----

int VordaInputShellImpl::LearnCommitWord(const CVordaCoreWordBuffer& word, bool successive) {
  (void)CVordaCoreEngine::HandleUserInput(0, nullptr, &word, successive);
  return 1;
}

int VordaInputShellImpl::InvalidateCommitWordPinyin() {
  m_view.commitPinyinLength = t_shellView::kPinyinInvalidated;
  m_view.commitPinyin[0] = 0;
  return 0;
}

int VordaInputShellImpl::GetWordData(u8* out, int capacity) {
  if (!out || capacity < 0) return -1;
  CVordaCoreBaseWordBuffer base;
  CVordaCoreWordBuffer word(m_eInputType);
  // An image that does not read leaves the compact form empty.
  if (word.ReadImage(m_aWordData, sizeof m_aWordData)) (void)ConvertCoreBufferToBaseWordBuffer(word, base, false);
  u8 image[n_baseWordBufferLayout::c_nImageSize] = {};
  if (!base.WriteImage(image, sizeof image)) return -1;
  const size_t n = std::min(static_cast<size_t>(capacity), sizeof image);
  std::copy(image, image + n, out);
  return 0;
}

int VordaInputShellImpl::RestoreLastWord() { return 0; }

int VordaInputShellImpl::LearnWord(const u16* word, const u16* pinyin, int mode, int value) {
  switch (mode) {
    case e_learnAddressList:
      return word && LearnWordAddressList(word, value) ? 0 : -1;
    case e_learnCloud: {
      const CVordaCoreResultElement* e = value >= 0 && value < m_cloudResult.Count() ? m_cloudResult.Element(value) : nullptr;
      if (!e) return -1;
      CVordaCoreWordBuffer learnt(m_eInputType);
      if (learnt.Append(e, 0) == 0) return -1;
      m_commitWord = learnt;
      (void)LearnCommitWord(m_commitWord, false);
      return 0;
    }
    case e_learnNetwork:
      return word && pinyin && LearnWordNetWork(word, pinyin, value) ? 0 : -1;
    default:
      return -1;
  }
}

int VordaInputShellImpl::LearnWord(const u8* buffer, int length) {
  if (!buffer || length < 0) return -1;
  return LearnWordImage(buffer, static_cast<size_t>(length), false) ? 0 : -1;
}

int VordaInputShellImpl::LearnBaseFormatWord(const u8* buffer, int length) {
  if (!buffer || length < 0) return -1;
  return LearnBaseWordImage(buffer, static_cast<size_t>(length)) ? 0 : -1;
}

int VordaInputShellImpl::LearnOldVersionWordBuffer(const u8* buffer, int length) {
  if (!buffer || length < 0) return -1;
  CVordaCoreWordBuffer word(m_eInputType);
  if (!word.ReadImage(buffer, static_cast<size_t>(length))) return -1;
  CVordaCoreBaseWordBuffer base;
  if (!ConvertCoreBufferToBaseWordBuffer(word, base, false)) return -1;
  // The learning's own answer.
  return LearnBaseWordBufferToUsrDict(base) ? 1 : 0;
}

int VordaInputShellImpl::DeleteWord(int index) {
  if (m_eInputType != INPUT_PINYIN && m_eInputType != INPUT_ENGLISH && m_eInputType != INPUT_STROKE) return -1;
  const CVordaCoreResultElement* e = GetResultElement(index);
  if (!e) return -1;
  return CVordaCoreEngine::DeleteWord(*e) ? 0 : -1;
}

// ---- Instant messages, pictures and successive input ----

int VordaInputShellImpl::hitInstantMsgWord(const u16* text) { return GetInstantMsgForSelect(text); }

int VordaInputShellImpl::LearnInstantMsgWord(const u16* text, bool flag, int n) {
  // The slot travels as SetInstantMsg's second argument.
  auto set = [&](bool second) { return SetInstantMsg(text, second, flag) ? 0 : -1; };
  switch (n) {
    case e_instantMsgFirst:
      return set(false);
    case e_instantMsgSecond:
      return set(true);
    case e_instantMsgBoth:
      return set(false) == 0 && set(true) == 0 ? 0 : -1;
    default:
      return 0;
  }
}

int VordaInputShellImpl::LearnExpressionWord(const u16* text, const u16* code, i16 id) {
  return LearnWordPicture(code, text, static_cast<u16>(id)) ? 0 : -1;
}

int VordaInputShellImpl::LearnExpressionWordUser(const u16* text, const u16* code, i16 id) {
  return LearnWordPictureUsr(code, text, static_cast<u16>(id)) ? 0 : -1;
}

int VordaInputShellImpl::DeleteExpressionWord(const u16* text, const u16* code, i16 id) {
  return DeleteWordPicture(code, text, static_cast<u16>(id)) ? 0 : -1;
}

int VordaInputShellImpl::LearnSmileWordUser(const u16* text, u16 id) { return LearnWordSmileUsr(text, id) ? 0 : -1; }

int VordaInputShellImpl::DeleteExpressionWordById(i16 id) { return DeletePicWordById(static_cast<u16>(id)); }

int VordaInputShellImpl::IsExistExpressionWord(const u16* text, i16 id) {
  return IsExistWordPicture(text, static_cast<u16>(id));
}

int VordaInputShellImpl::GetExpressionWordCount() { return static_cast<int>(GetPicWordCount()); }

int VordaInputShellImpl::GetAllExpressionIdList(u16* out, int capacity) { return GetAllPicIds(out, capacity) ? 0 : -1; }

void VordaInputShellImpl::HandleUserInput(int kind, const u16* text) {
  (void)CVordaCoreEngine::HandleUserInput(kind, text, nullptr, false);
}

void VordaInputShellImpl::ClearUserInput() { (void)CVordaCoreEngine::ClearUserInput(); }

void VordaInputShellImpl::EndSuccessiveInput() { (void)CVordaCoreEngine::EndSuccessiveInput(false); }
