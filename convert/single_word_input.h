// Stroke input (input type 4): the user types the strokes of characters as
// digits ('1' to '5' the stroke kinds, '6' any stroke, an apostrophe ends the
// strokes of one character) and gets, page by page, words whose characters
// match the typed stroke groups (longest words first) and then the characters
// of the first group. After a commit it offers association words that begin
// with the committed word.
//
// It owns the stroke tables (the system table and the user stroke
// dictionary), the cell table reader and the two character tables; it uses
// the system dictionary and its stroke index, which are shared with pinyin
// input and belong to the dictionary facade: this class never releases them.
#pragma once

#include "convert/single_word_data_reader.h"
#include "convert/single_word_data_user_dict.h"
#include "convert/single_word_result_sort.h"
#include "dict/lumo_ui.h"
#include "dict/single_word_dict_reader.h"
#include "dict/table_unicode_index.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class CSingleWordInput {
 public:
  static constexpr int c_nMaxGroupStrokes = 51;
  static constexpr int c_nMaxGroups = 8;
  static constexpr int c_nListCount = 10;  // lists 1 to 9 are used
  static constexpr int c_nMaxChars = 3000;
  static constexpr int c_nWordListUnits = 2000;
  static constexpr int c_nMaxLegendWords = 1000;
  static constexpr int c_nLegendTextUnits = 11000;
  static constexpr int c_nMaxLegendLen = 24;
  static constexpr int c_nPathCapacity = 512 + 32;

  explicit CSingleWordInput(t_heap& owner);
  ~CSingleWordInput();
  CSingleWordInput(const CSingleWordInput&) = delete;
  CSingleWordInput& operator=(const CSingleWordInput&) = delete;

  // Attaches the tables from the system and user folders (t_DictFolderPath):
  // true when the stroke table and the system dictionary attach.
  bool InitDict();
  // Builds the candidate lists for the typed strokes.
  void Convert(const u16* strokes);
  // Writes the candidates of the page that t_parameters' page start and page
  // size name into out (room for the page size); answers how many.
  int GetResult(t_candEntry** out);
  // The association list for a committed word; answers its length.
  int LegendWordNoPy(const u16* word, int len);
  // Association candidates start .. end - 1 (see the .cpp for paging).
  int GetLegendResult(t_candEntry** out, int start, int end);

  bool LearnWord(const u16* word, int len) { return m_userDict.AddWord(word, len); }
  bool DeleteWord(const u16* word, int len) { return m_userDict.DeleteWord(word, len); }
  bool SaveUsrDict() { return m_userDict.SaveUsrDict(); }
  bool ClearUsrDict() { return m_userDict.ClearUsrDict(); }
  void ReloadUsrDict();

  void SetRareWords(bool v) { m_bRareWords = v ? 1 : 0; }
  // The character may be shown: rare characters are shown, or score < threshold.
  bool IsRareWord(u16 score, int threshold) const { return m_bRareWords || score < threshold; }
  void ClearMemory();

  // For tests and tools.
  int GetListCount(int list) const { return list > 0 && list < c_nListCount ? m_aListCount[list] : 0; }
  const CSingleWordDataReader& DataReader() const { return m_dataReader; }
  CSingleWordDataUserDict& UserDict() { return m_userDict; }
  const CSingleWordDictReader& DictReader() const { return m_dictReader; }

 private:
  struct t_group {
    const u16* strokes;
    int len;
    bool wildcard;
  };
  struct t_cursor {
    int list;   // 9 down to 1; 0 past the end
    int index;  // record index in the list
  };
  struct t_legendRecord {
    u16 key;
    u16 len;
    u32 text;  // unit offset into the legend text
  };

  bool Search(const t_group& g, CSingleWordDataSearchResult& perfect, CSingleWordDataSearchResult& longer,
              t_strokeCharBits* bits);
  // The steps of Convert.
  static int SplitGroups(const u16* strokes, t_group* groups);
  void SearchLaterPositions(const t_group* groups, int count, const u16* chars);
  void KeepShownChars(u16* chars);
  void AddWordsOf(u16 c, u16 charKey, int positions);
  void InsertWord(int len, u16 key, const u16* word);
  bool Allowed(const u16* word, int len) const;
  u16* WordRecord(int list, int i) const;
  bool RecordShown(int list, int i) const;
  bool LaterSame(int list, int i) const;
  bool NextShown(t_cursor& c) const;
  bool MakeCand(t_candEntry*& out, const u16* word, int len, u16 key, EDictType type);
  void InsertLegend(u16 key, const u16* word, int len);
  int UserScoreKey(u16 freq, u16 time) const;

  t_heap m_heap;
  // The tables are members, so that nothing can be missing once constructed.
  CSingleWordDataReader m_dataReader;
  CSingleWordDictReader m_dictReader;
  CSingleWordDataUserDict m_userDict;
  t_heap m_candHeap;
  // Page cursor.
  int m_nPageFirstLen = 0;
  int m_nPageFirstIdx = 0;
  int m_nResumeLen = 0;
  int m_nResumeIdx = 0;
  int m_nResumeCount = -1;
  void* m_aList[c_nListCount] = {};
  int m_aListCount[c_nListCount] = {};
  t_lumo_Ui m_ui;
  CTableUnicodeIndex m_unicodeIndex;
  int m_nPassed = 0;
  u8 m_bRareWords = 1;
  u16 m_szSysFolder[c_nPathCapacity] = {};

  // One conversion's filters: bit arrays for character positions 2 to 8.
  t_strokeCharBits* m_pBits = nullptr;
  int m_nPositions = 0;
  bool m_bInit = false;
  u32* m_pIds = nullptr;  // stroke-form ids of one character
  int m_nIdCapacity = 0;
  // The association list.
  t_legendRecord* m_pLegend = nullptr;
  u16* m_pLegendText = nullptr;
  int m_nLegendCount = 0;
  u32 m_nLegendTextUsed = 0;
  int m_nLegendResumeIdx = -1;
  int m_nLegendReached = 0;
  bool m_bLegendEnded = false;
};
