// The cloud request builder: after each pinyin conversion it describes the
// current input, the keyboard and conversion settings, the application in
// front and the words before the cursor in a short run of bytes that the host
// sends to the cloud prediction service (adapt/cloud_input_layout.h,
// docs/formats/cloud_request.md). The engine itself never talks to the
// network. One object per conversion interface; used on the conversion
// thread only.
//
// The request reads the settings singleton (t_parameters): the network node
// count n, the input, the syllable filters of its composition state, the
// keyboard, fuzzy, traditional, hybrid and double-pinyin settings.
#pragma once

#include "adapt/cloud_input_app_names.h"
#include "adapt/cloud_input_layout.h"
#include "runtime/types.h"

// The context adjuster's recent words, as the request needs them. The caller
// fills it from the adjuster before each request: m_nCount and the rows from
// GetPreThreeContext (newest first), m_nNewestIndex from GetIndexOfCurPreWord
// and m_aLength with the characters the adjuster stored for each row's word.
// Rows are not read as zero-terminated: syllable id 0 is a syllable.
struct t_cloudRecentWords {
  static constexpr int c_nRows = 3;
  static constexpr int c_nRowUnits = 64;
  int m_nCount = 0;         // rows filled, 0 to 3
  int m_nNewestIndex = 3;   // the adjuster's slot of the newest word: 3 empty, 2 one word, 0 three words
  u16 m_aLength[c_nRows] = {};
  u16 m_aPyIds[c_nRows][c_nRowUnits] = {};
  u16 m_aText[c_nRows][c_nRowUnits] = {};
};

class t_CloudInput {
 public:
  // Why the last SerializeTo wrote nothing.
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoSettings,       // the settings singleton does not exist
    e_refusedNoInput,          // the network has no node (n = 0)
    e_refusedChosenPastInput,  // the chosen syllables hold more letters than the input has positions
    e_refusedInputSection,     // n + c does not fit the section's one-byte count
    e_refusedNoBuffer,         // no buffer was given
    e_refusedCapacity,         // the request is longer than the caller's capacity
    e_refusedNoContext,        // a context-only request without a stored context
    e_refusedSpChosen,         // a double-pinyin input with a chosen syllable
    e_refusedInputMode,        // an input position not in the normal input mode
    e_refusedNotPinyinFilter,  // a chosen syllable that is not a pinyin syllable
  };
  static const char* RefusalText(e_refusal r);

  t_CloudInput();
  ~t_CloudInput() = default;
  t_CloudInput(const t_CloudInput&) = delete;
  t_CloudInput& operator=(const t_CloudInput&) = delete;

  // The application of the next requests: units is the length of name, which
  // is read up to its first 0 within them. A name in the application list
  // goes out as its id, another as at most 62 units of its name. 0 for a null
  // name (nothing changes) and, with the application item left empty, for
  // units < 1; else 1.
  int SetAppEnv(const u16* name, int units);
  // The context word: pinyin is an n_lstring of syllable ids, text a 16-bit
  // unit count followed by the units, units the units of text counting its
  // count unit. The pinyin's byte length must be 2 x units - 2. Both first
  // clear the stored context; 0 when the word is refused. At most 23 ids and
  // units are kept.
  int SetAboveContextOfCloud(const u8* pinyin, const u16* text, int units);
  int SetHalfChosenContextOfCloud(const u8* pinyin, const u16* text, int units);
  int ClearAboveContextOfCloud();
  // The adjuster's recent words for the next requests; null: no adjuster.
  void SetRecentWords(const t_cloudRecentWords* words);
  // The recent words to fill in place, as the next requests will read them:
  // the rows at and past m_nCount are never read.
  t_cloudRecentWords& RecentWordsToFill() {
    m_bHaveRecent = true;
    return m_recent;
  }

  // L of the request for the current input, 0 when there is none (or it
  // would be refused for its input section); also stored as the computed
  // length.
  u32 CalcSerializedLength();
  // Writes the request into buffer; 1, or 0 with buffer untouched and the
  // reason in GetRefusal(). The environment items and L are rebuilt on every
  // call. contextOnly refuses a request without a stored context.
  [[nodiscard]] int SerializeTo(char* buffer, int capacity, bool contextOnly);
  e_refusal GetRefusal() const { return m_eRefusal; }
  u32 GetSerializedLength() const { return m_nSerializedLength; }

  // Marks a written request as information only: its length field is
  // negated, the check byte keeps the value computed over the positive
  // length. False when the buffer is too short to hold its length field or
  // does not start with a length.
  [[nodiscard]] static bool MarkInformationOnly(char* request, int size);

  // The double-pinyin value of byte 7 for the current settings.
  static u8 GetSpValueForCloud();

 private:
  void SetEnv();
  void SetAppToCloud();
  void SetContextToCloud();
  void SetEnvItem(const char* tag, const u8* data, size_t length);
  // The request's input section length k = n + c, or a refusal.
  e_refusal MeasureInput(u32& n, u32& k) const;
  e_refusal CheckServeCanrHandle() const;
  bool ConstructAppNameIdList();
  int SetContext(const u8* pinyin, const u16* text, int units, bool above);
  int Refuse(e_refusal why) {
    m_eRefusal = why;
    return 0;
  }

  u16 m_nEnvUsed = 0;
  u16 m_nEnvCount = 0;
  u8 m_aEnvItems[n_cloudRequestLayout::c_nItemAreaBytes];
  u8 m_aAppItem[n_cloudRequestLayout::c_nAppItemBytes];
  u8 m_aContextText[n_cloudRequestLayout::c_nContextBytes];
  u8 m_aContextPinyin[n_cloudRequestLayout::c_nContextBytes];
  u16 m_nAppItemLen = 0;
  u16 m_nContextTextLen = 0;
  u16 m_nContextPinyinLen = 0;
  bool m_bAboveContext = false;
  bool m_bHalfChosen = false;
  bool m_bAppListBuilt = false;
  bool m_bAppIdKnown = false;
  t_AppNameList m_appList;
  u32 m_nSerializedLength = 0;
  bool m_bHaveRecent = false;
  t_cloudRecentWords m_recent;
  e_refusal m_eRefusal = e_accepted;
};
