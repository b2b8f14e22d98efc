// Conversion and paging of the core engine: the input and the composition
// state go into the settings, the page is sized, and either the calculator
// or the conversion of the current input type fills it.
#include <new>

#include "convert/candidate_ranking.h"
#include "convert/py_ct_interface.h"
#include "decode/py_network.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/tone_word.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "engine/pinyin_result.h"
#include "engine/result_page.h"
#include "runtime/comp_info.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Where the syllable filters end, over every filter position.
constexpr u32 c_nAllFilterPositions = 64;
// Units of the English match counts a page keeps.
constexpr int c_nEnMatchCounts = CVordaCoreResult::sc_nEnMatchCounts;
// Bytes of a reading's id string: the length prefix and one id a unit.
constexpr int c_nToneIdBytes = 2 + 2 * CVordaCoreEngine::sc_nMaxToneWordUnits;
// The first stroke a filter may ask for.
constexpr u32 c_nMaxStroke = 5;

// One buffer serves all calls of GetToneString, so the text a caller got is replaced by the next
// call. A caller that needs it longer copies it first.
u16 g_szToneString[CVordaCoreEngine::sc_nToneStringUnits];

InputType CurrentType() { return t_parameters::GetInstance()->GetInputType(); }

// Appends text within capacity - 1 units; false when it does not fit.
bool Append(u16* out, int capacity, int& len, const u16* text) {
  // The bound keeps one unit back for the terminator, which the caller writes: with a capacity of
  // 8 at most 7 units go in. On false the units that did fit stay in out and are counted in len,
  // so the caller has to discard them.
  for (; *text; ++text) {
    if (len >= capacity - 1) return false;
    out[len++] = *text;
  }
  return true;
}

}  // namespace

// Relies on the order of the enumeration: the types that convert lie below INPUT_NONE.
bool CVordaCoreEngine::ConvertingType() { return CurrentType() < INPUT_NONE; }

bool CVordaCoreEngine::ResizeToPage(CVordaCoreResult& page) {
  return page.ResizeBuffer(static_cast<int>(t_parameters::GetInstance()->GetPageSize())) != 0;
}

void CVordaCoreEngine::ReleaseConversionHolds() {
  if (m_pManager) m_pManager->ReleaseConversionHolds();
}

// False leaves no usable candidates. INPUT_NONE is not a failure: the page is sized, the
// conversion is skipped and true comes back with nothing filled in.
bool CVordaCoreEngine::Convert(const u16* input, CVordaCoreResult& page, const t_compInfo& comp) {
  t_parameters& params = *t_parameters::GetInstance();
  params.InitPageStart();
  page.ClearResult();
  if (!m_pManager || !params.SetInputStr(input)) return false;
  (void)params.CopyCompinfo(comp);
  if (t_InputInfo* info = t_InputInfo::Instance()) (void)info->SetCurSzInput(params.GetInputStr());
  const InputType type = params.GetInputType();
  if (type > INPUT_NONE) return false;
  if (!ResizeToPage(page)) return false;

  // The calculator reads no dictionary and takes no flag. The session marks
  // an expression typed on the calculator's board and one typed on a pinyin
  // board that types digits and operators; there an expression the
  // calculator cannot evaluate is converted as pinyin after all.
  if ((type == INPUT_PINYIN_CALC || type == INPUT_PINYIN) && params.GetCompInfo().IsCalcular()) {
    // GetCalcularResult is given the entries but not their number, so the room for its full set
    // has to be there before the call.
    if (page.Capacity() < sc_nCalculatorCandidates) return false;
    const int n = m_pManager->GetCalcularResult(page.Entries());
    // On the calculator's own board whatever came back is the answer. On the pinyin board fewer
    // than sc_nCalculatorCandidates means the expression was not evaluated, and control goes on to
    // the pinyin conversion below.
    if (type == INPUT_PINYIN_CALC || n >= sc_nCalculatorCandidates) {
      page.SetCount(n);
      return page.Count() > 0;
    }
    // The conversion fills the same entries, so nothing of the calculator's attempt may stay in
    // them. The page is not sized again after this.
    page.ClearResult();
  }

  if (type != INPUT_NONE) {
    // A failed conversion has to give up its holds as well, because the release at the end is not
    // reached.
    if (!m_pManager->Convert()) {
      ReleaseConversionHolds();
      return false;
    }
    if (type == INPUT_ENGLISH) (void)m_pManager->GetEnMatchCount(page.EnMatchCounts(), c_nEnMatchCounts);
    page.SetCount(m_pManager->GetResult(page.Entries()));
  }
  // Recorded only once the conversion has succeeded; the early returns above leave the previous
  // filter end in the settings.
  params.SetLastSyllableFilterEnd(static_cast<u32>(comp.GetFilterEnd(c_nAllFilterPositions, false)));
  // This pass over the entries comes after the count is set, since it covers Count() of them, and
  // before the holds are released.
  n_candRanking::KeepLinkedSyllables(page.Entries(), page.Count());
  ReleaseConversionHolds();
  return true;
}

// The page is emptied before the checks, so a refusal leaves it empty. The page start moves only
// after all checks have passed, so a refusal does not change the position.
bool CVordaCoreEngine::PageUp(CVordaCoreResult& page) {
  page.ClearResult();
  t_parameters& params = *t_parameters::GetInstance();
  if (!m_pManager || !ConvertingType() || !params.HavePrevPage() || !ResizeToPage(page)) return false;
  params.UpdatePageStartByPageUp();
  page.SetCount(m_pManager->GetResult(page.Entries()));
  return true;
}

bool CVordaCoreEngine::PageDown(CVordaCoreResult& page) {
  page.ClearResult();
  t_parameters& params = *t_parameters::GetInstance();
  if (!m_pManager || !ConvertingType() || !params.HaveNextPage() || !ResizeToPage(page)) return false;
  params.UpdatePageStartByPageDown();
  page.SetCount(m_pManager->GetResult(page.Entries()));
  // HaveNextPage may promise a page that turns out to be empty. The start is then moved back, so
  // that a later call works from the page the user still sees.
  if (page.Count() > 0) return true;
  params.UpdatePageStartByPageUp();
  return false;
}

bool CVordaCoreEngine::HasPrevPage() const { return t_parameters::GetInstance()->HavePrevPage(); }
bool CVordaCoreEngine::HasNextPage() const { return t_parameters::GetInstance()->HaveNextPage(); }

bool CVordaCoreEngine::StrokeFilter(u32 stroke, CVordaCoreResult& page) {
  // Tested before the page is cleared: a stroke out of range or another input type leaves the
  // shown candidates as they were.
  if (stroke > c_nMaxStroke || !m_pManager || CurrentType() != INPUT_PINYIN) return false;
  page.ClearResult();
  if (!ResizeToPage(page)) return false;
  // A filter changes which candidates are listed, so the old page start no longer fits and listing
  // begins at the first page. Both filters are set before GetResult; asking for a stroke turns the
  // single filter off.
  t_parameters::GetInstance()->InitPageStart();
  (void)m_pManager->SetStrokeFilter(static_cast<int>(stroke));
  (void)m_pManager->SetSingleFilter(false);
  const int n = m_pManager->GetResult(page.Entries());
  page.SetCount(n);
  // A filter that leaves no candidates is still a success; only a negative count is a failure.
  return n >= 0;
}

bool CVordaCoreEngine::SingleFilter(CVordaCoreResult& page) {
  const InputType type = CurrentType();
  if (!m_pManager || (type != INPUT_PINYIN && type != INPUT_ENGLISH)) return false;
  page.ClearResult();
  if (!ResizeToPage(page)) return false;
  // As in StrokeFilter the listing restarts, but a stroke filter set earlier is not reset here.
  t_parameters::GetInstance()->InitPageStart();
  (void)m_pManager->SetSingleFilter(true);
  const int n = m_pManager->GetResult(page.Entries());
  page.SetCount(n);
  return n >= 0;
}

bool CVordaCoreEngine::GetPyArray(CVordaCorePinyinResult& bar) {
  static_assert(CVordaCorePinyinResult::sc_nMaxElements == sc_nBarRecords, "the bar's room is the manager's");
  // Set first so that each refusal below leaves an empty bar and not the last one's records.
  bar.SetCount(0);
  if (!m_pManager) return false;
  const InputType type = CurrentType();
  const EKeyboardType keyboard = t_parameters::GetInstance()->GetKeyboardType();
  const bool pinyinKeyboard = keyboard == KEYBOARD_9KEY || keyboard == KEYBOARD_26KEY ||
                              keyboard == KEYBOARD_26KEY_SP || keyboard == KEYBOARD_9KEY_SP;
  // English and calculator input have a bar on any keyboard, pinyin only on the four keyboards
  // above.
  const bool allowed = type == INPUT_ENGLISH || type == INPUT_PINYIN_CALC || (pinyinKeyboard && type == INPUT_PINYIN);
  if (!allowed) return false;
  bar.SetCount(m_pManager->GetPyArray(bar.Records()));
  return bar.Count() != 0;
}

bool CVordaCoreEngine::GetDigitalArray(CVordaCorePinyinResult& bar, const u16* digits) {
  static_assert(c_nMaxDigitChoices <= CVordaCorePinyinResult::sc_nMaxElements, "the digit bar fits the bar");
  bar.SetCount(0);
  const InputType type = CurrentType();
  if (!m_pManager || type == INPUT_STROKE || type >= INPUT_NONE) return false;
  bar.SetCount(m_pManager->GetDigitalArray(bar.Records(), digits));
  return bar.Count() != 0;
}

int CVordaCoreEngine::GetCandidateProbableNum() { return m_pManager ? m_pManager->GetCandidateProbableNum() : 0; }

int CVordaCoreEngine::GetFirstCandBeforeCaAdjust(u16* out, int capacity) {
  if (!out || capacity <= 0) return -1;
  out[0] = 0;
  if (!m_pManager) return -1;
  u16 word[t_pyCtInterface::sc_nFirstCandBeforeCaUnits];
  word[0] = 0;
  const int position = m_pManager->GetFirstCandBeforeCaAdjust(word);
  // The last unit is forced to zero so that the measuring and the copy below end inside word
  // whatever was written to it.
  word[t_pyCtInterface::sc_nFirstCandBeforeCaUnits - 1] = 0;
  // A word as long as the capacity leaves no room for its terminator: a capacity of 4 takes 3
  // units. Otherwise the result is -1 and out stays empty.
  if (s_strnlen16(word, t_pyCtInterface::sc_nFirstCandBeforeCaUnits) >= capacity) return -1;
  s_strcpy16(out, word);
  return position;
}

bool CVordaCoreEngine::SetSlideInput(bool on, e_SlideInputType type, const int (*keyCentres)[2]) {
  return m_pManager && m_pManager->SetSlideInput(on, type, keyCentres) != 0;
}
bool CVordaCoreEngine::AddSlideInputPoint(int x, int y, e_SlideAddPointState state) {
  return m_pManager && m_pManager->AddSlideInputPoint(x, y, state);
}
bool CVordaCoreEngine::RecordSlideTrace() { return m_pManager && m_pManager->RecordSlideTrace(); }
void CVordaCoreEngine::ResetSlideInput() {
  if (m_pManager) (void)m_pManager->ResetSlideInput();
}
void CVordaCoreEngine::DeleteLastSlideSegment() {
  if (m_pManager) (void)m_pManager->DeleteLastSlideSegment();
}

bool CVordaCoreEngine::GetWordTone(const u16* word, u16* out, int capacity) {
  if (!word || !out || capacity <= 0) return false;
  out[0] = 0;
  // Measuring one unit past the limit tells a word of exactly the limit, which passes, from a
  // longer one, without reading further into an unterminated text.
  if (s_strnlen16(word, sc_nMaxToneWordUnits + 1) > sc_nMaxToneWordUnits) return false;
  u8 ids[c_nToneIdBytes];
  if (!t_toneWord::GetWordTone(word, ids, c_nToneIdBytes)) return false;
  // The prefix is a byte count, low byte first: 6 and 0 mean 6 bytes, so 3 ids.
  const int count = (ids[0] | (ids[1] << 8)) / 2;
  const t_pyTree* tree = t_pyTree::GetInstance();
  int len = 0;
  for (int i = 0; i < count; ++i) {
    const u16 id = static_cast<u16>(ids[2 + 2 * i] | (ids[3 + 2 * i] << 8));
    u16 text[2] = {0, 0};
    const u16* piece = text;
    // The tests rely on the id ranges rising from pinyin through letters and digits to
    // c_nSymbolId. The id c_nLetterIdBase + 2 becomes C and c_nDigitIdBase + 7 becomes 7. From
    // c_nSymbolId on, or without a spelling, the piece stays empty but still takes its place
    // between apostrophes.
    if (id <= c_nMaxPinyinId) {
      const u16* spelling = tree ? tree->GetSpelling(id) : nullptr;
      if (spelling) piece = spelling;
    } else if (id < c_nDigitIdBase) {
      text[0] = static_cast<u16>(u'A' + (id - c_nLetterIdBase));
    } else if (id < c_nSymbolId) {
      text[0] = static_cast<u16>(u'0' + (id - c_nDigitIdBase));
    }
    static const u16 kApostrophe[2] = {u'\'', 0};
    // A reading that does not fit is dropped whole, since a cut one would look like a valid
    // shorter reading.
    if ((i > 0 && !Append(out, capacity, len, kApostrophe)) || !Append(out, capacity, len, piece)) {
      out[0] = 0;
      return false;
    }
  }
  out[len] = 0;
  return true;
}

const u16* CVordaCoreEngine::GetToneString(u16 character, bool rareOnly) {
  // Emptied first, so that without the tone table the caller gets an empty string and not the last
  // character's tones. The result is never null.
  g_szToneString[0] = 0;
  if (const CSingleWordToneString* tones = CSingleWordToneString::Instance())
    tones->GetToneString(character, rareOnly, g_szToneString, sc_nToneStringUnits);
  return g_szToneString;
}
