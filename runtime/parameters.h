// The settings singleton through which every stage of a conversion reads the
// current settings and the state of the request: keyboard and input type, the
// current and previous input, feature switches, fuzzy bits, the double-pinyin
// scheme, the application, paging, network and slide node counts, and a copy
// of the composition state. The core engine writes it at the start of each
// conversion and when the host changes a setting. No lock.
#pragma once

#include "runtime/comp_info.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

// How the digit '1' acts in a nine-key pinyin input with split word on.
enum e_9KeyInputSplitType : u32 {
  SPLIT_9KEY_ONE_IS_KEY = 0,       // '1' is typed as a key
  SPLIT_9KEY_ONE_SEPARATES = 1,    // '1' separates syllables
  SPLIT_9KEY_NO_ONE = 2,           // no '1' in the input
  SPLIT_9KEY_NOT_APPLICABLE = 3,   // not a nine-key pinyin input with split word on
};

constexpr int c_nMaxInputUnits = 63;
constexpr int c_nAppNameUnits = 512;
constexpr int c_nSlideSegmentSlots = 64;
// The candidate run handed to the host holds 32 records of up to 64 units, so
// a page never holds more.
constexpr u32 c_nMinPageSize = 8;
constexpr u32 c_nMaxPageSize = 32;

class t_parameters {
 public:
  // Read many times a key press: the made instance is answered inline.
  static t_parameters* GetInstance() { return ms_pInstance ? ms_pInstance : MakeInstance(); }
  static void DestroyInstance();

  // Keyboard.
  void SetKeyboardType(EKeyboardType t) {
    m_eLastKeyboardType = m_eKeyboardType;
    m_eKeyboardType = t;
  }
  EKeyboardType GetKeyboardType() const { return m_eKeyboardType; }
  EKeyboardType GetLastInputKeyboardType() const { return m_eLastKeyboardType; }
  bool IsSpKeyboardType() const { return m_eKeyboardType == KEYBOARD_26KEY_SP || m_eKeyboardType == KEYBOARD_9KEY_SP; }
  bool Is9KeyOr9KeySpType() const { return m_eKeyboardType == KEYBOARD_9KEY || m_eKeyboardType == KEYBOARD_9KEY_SP; }
  bool Is26KeyOr26KeySpType() const { return m_eKeyboardType == KEYBOARD_26KEY || m_eKeyboardType == KEYBOARD_26KEY_SP; }

  // Input. SetInputType clears the input string.
  void SetInputType(InputType t);
  InputType GetInputType() const { return m_eInputType; }
  // 0 (nothing changed) for null or more than 63 units; else the current
  // string becomes the last one, the nine-key split type is worked out, and
  // under split type 1 each '1' at an input-mode-0 position becomes an
  // apostrophe.
  int SetInputStr(const u16* s);
  const u16* GetInputStr() const { return m_szInput; }
  const u16* GetLastInputStr() const { return m_szLastInput; }
  // Kept with the string: the conversion asks it for every arc and record.
  int GetInputLength() const { return m_nInputLength; }
  u16 GetInputChar(unsigned i) const;
  int GetInputLengthWithoutSeg() const;

  void SetLastSyllableFilterEnd(u32 v) { m_nLastSyllableFilterEnd = v; }
  u32 GetLastSyllableFilterEnd() const { return m_nLastSyllableFilterEnd; }
  void SetLastSentence(bool v) { m_bLastSentence = v; }
  bool GetLastSentence() const { return m_bLastSentence; }
  void SetLongWordInfimum(u32 v) { m_nLongWordInfimum = v; }
  u32 GetLongWordInfimum() const { return m_nLongWordInfimum; }
  void SetPynetNodeCount(u32 v) { m_nPynetNodeCount = v; }
  u32 GetPynetNodeCount() const { return m_nPynetNodeCount; }

  // Composition state.
  const t_compInfo& GetCompInfo() const { return m_compInfo; }
  t_compInfo& GetCompInfoNonConst() { return m_compInfo; }
  // Takes a copy of c and runs its CheckModeMatchInput; returns that result.
  int CopyCompinfo(const t_compInfo& c);
  // The composition state holds a half-committed candidate.
  static bool GetIsHalfChosen();

  // Slide.
  void SetSlideOpen(bool v) { m_bSlideOpen = v; }
  bool IsSlideOpen() const { return m_bSlideOpen; }
  // Segments 0-63 only; other indices are ignored (the getter answers 0).
  void SetSlideAddNodeCount(int i, i32 n);
  i32 GetSlideAddNodeCount(int i) const;

  // Switches. The correction getters also require their keyboard.
  void Set26KeyCorrect(bool v) { m_b26KeyCorrect = v; }
  bool Is26KeyCorrect() const { return m_b26KeyCorrect && m_eKeyboardType == KEYBOARD_26KEY; }
  void Set9KeyCorrect(bool v) { m_b9KeyCorrect = v; }
  bool Is9KeyCorrect() const { return m_b9KeyCorrect && m_eKeyboardType == KEYBOARD_9KEY; }
  void Set26PosionCorrect(bool v) { m_b26PosCorrect = v; }
  bool Is26PosionCorrect() const { return m_b26PosCorrect && m_eKeyboardType == KEYBOARD_26KEY; }
  void SetCloud(bool v) { m_bCloud = v; }
  bool IsCloud() const { return m_bCloud; }
  void SetZhengJu(bool v) { m_bZhengJu = v; }
  bool IsZhengJu() const { return m_bZhengJu; }
  void SetCloudHybrid(bool v) { m_bCloudHybrid = v; }
  bool IsCloudHybrid() const { return m_bCloudHybrid; }
  void SetRareWord(bool v) { m_bRareWord = v; }
  bool IsRareWord() const { return m_bRareWord; }
  void SetNameMode(bool v) { m_bNameMode = v; }
  bool IsNameMode() const { return m_bNameMode; }
  void SetFuzzyInfo(u32 v) { m_uFuzzy = v; }
  u32 GetFuzzyInfo() const { return m_uFuzzy; }
  void SetTradition(bool v) { m_bTradition = v; }
  bool IsTradition() const { return m_bTradition; }
  // The double-pinyin scheme number (the key map's ESpType).
  void SetSpScheme(u32 v) { m_eSpScheme = v; }
  u32 GetSpScheme() const { return m_eSpScheme; }
  void SetAppChat(bool v) { m_bAppChat = v; }
  bool IsAppChat() const { return m_bAppChat; }
  void SetAppCategoryID(u32 v) { m_nAppCategoryId = v; }
  u32 GetAppCategoryID() const { return m_nAppCategoryId; }
  // Copied only when s is not null and shorter than 512 units.
  void SetAppName(const u16* s);
  const u16* GetAppName() const { return m_szAppName; }

  // Paging. The page size is kept within [8, 32].
  void SetPageSize(int n);
  u32 GetPageSize() const { return m_nPageSize; }
  u32 GetPageStart() const { return m_nPageStart; }
  u32 GetLastPageStart() const { return m_nLastPageStart; }
  void InitPageStart() { m_nPageStart = m_nLastPageStart = 0; }
  void SetHaveNextPage(bool v) { m_bHaveNextPage = v; }
  bool HaveNextPage() const { return m_bHaveNextPage; }
  bool HavePrevPage() const { return m_nPageStart > 0; }
  // The last page move went down.
  bool IsGetNextPage() const { return m_nLastPageStart < m_nPageStart; }
  void UpdatePageStartByPageDown();
  void UpdatePageStartByPageUp();

  // Nine-key split.
  void SetSplitTypeFor9Key(e_9KeyInputSplitType t) { m_eSplitType9Key = t; }
  e_9KeyInputSplitType GetSplitTypeFor9Key() const { return m_eSplitType9Key; }
  void Set9KeySplitWordOpen(bool v) { m_b9KeySplitWord = v; }
  bool Is9KeySplitWordOpen() const { return m_b9KeySplitWord; }
  e_9KeyInputSplitType Get9KeyInputSplitType(const u16* s) const;
  // c among the first 64 units of s; false for null or empty s.
  static bool CharExistInString(const u16* s, u16 c);
  // c twice in a row within the first 64 units of s.
  static bool ExistContinuousCharInString(const u16* s, u16 c);

  // Syllable filters of the composition state.
  bool HasPySyllableFilter() const;
  bool AllSyllableFilterIsPy() const;
  bool AllSyllableFilterIsEn() const;
  // Input length covered by the leading number, letter and symbol filters;
  // count is their number.
  int GetNumOrEnChoosenEnd(int& count) const;
  bool AllInputModeIsMatch(u32 mode) const;
  // The filters' text followed by the input after them, only while the whole
  // stays below 64 units; out needs 64 units.
  void GetParseInputStr(u16* out) const;

  // A length in network nodes turned into input units over slide segments
  // that added nodes.
  int CalSlideMatchCompLen(int len, bool whole) const;
  // The unit shown at input position pos: the input's, or that of a filter
  // with a flag in mask starting there.
  u16 GetSingleFilterShow(unsigned pos, u32 mask) const;
  // Whether the symbol syllables (id 449) of a candidate show the typed
  // symbols; out is the candidate's shown text of outUnits units (at least
  // one), filled for a one-symbol candidate. Nothing past outUnits is read.
  bool GetSameSymbol(const u8* ids, const u8* ends, u16* out, u32 outUnits) const;

 private:
  t_parameters() = default;
  ~t_parameters() = default;
  t_parameters(const t_parameters&) = delete;
  t_parameters& operator=(const t_parameters&) = delete;

  static t_parameters* MakeInstance();
  static t_parameters* ms_pInstance;

  EKeyboardType m_eKeyboardType = KEYBOARD_NONE;
  EKeyboardType m_eLastKeyboardType = KEYBOARD_NONE;
  InputType m_eInputType = INPUT_NONE;
  u16 m_szInput[c_nMaxInputUnits + 1] = {};
  int m_nInputLength = 0;  // units of m_szInput
  u16 m_szLastInput[c_nMaxInputUnits + 1] = {};
  u32 m_nLastSyllableFilterEnd = 0;
  bool m_bLastSentence = false;
  u32 m_nLongWordInfimum = 4;
  u32 m_nPynetNodeCount = 0;
  t_compInfo m_compInfo;
  bool m_bSlideOpen = false;
  i32 m_aSlideAddNodeCount[c_nSlideSegmentSlots] = {};
  bool m_b26KeyCorrect = false;
  bool m_b9KeyCorrect = false;
  bool m_b26PosCorrect = false;
  bool m_bCloud = false;
  bool m_bZhengJu = true;
  bool m_bCloudHybrid = true;
  bool m_bRareWord = true;
  bool m_bNameMode = false;
  u32 m_uFuzzy = 0;
  bool m_bTradition = false;
  u32 m_eSpScheme = 0;
  bool m_bAppChat = false;
  u32 m_nAppCategoryId = 0;
  u16 m_szAppName[c_nAppNameUnits] = {};
  u32 m_nPageSize = 15;
  u32 m_nPageStart = 0;
  u32 m_nLastPageStart = 0;
  bool m_bHaveNextPage = true;
  e_9KeyInputSplitType m_eSplitType9Key = SPLIT_9KEY_NOT_APPLICABLE;
  bool m_b9KeySplitWord = false;
};
