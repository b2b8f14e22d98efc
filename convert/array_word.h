// The candidates of one page. The candidate loader and the association paths
// offer records one by one; the array keeps a fixed-position list (entries
// that must stand at a given page slot) and a score-ordered list (best first
// by CompareFreqCand), and a third list of every held entry with the hash of
// its word key, in the order they came in, so that a second offer of the same
// word is found (a scan of a page's hashes, the keys compared only where the
// hashes agree) and merged instead of shown twice. It is bounded: when full, an offer enters
// only when it ranks above the last entry, which is dropped. FillCand writes
// the page into the caller's array.
//
// Records come from the array's own pool and go back to it when they leave;
// the caller takes one with GetObject, fills it and offers it, and gives it
// back (GiveBack) whenever an adder answers false. Everything lives in one
// t_heap and is dropped with it; nothing is allocated from the general heap.
//
// Invariants after every call: every held entry is once in the word list and
// in exactly one of the other two lists; a fixed entry has m_eFreqType
// e_freqFixedPos; the two lists together hold at most GetPageSize() + 1
// entries (the spare one is the whole-sentence candidate's), and no list ever
// holds more than its slots.
#pragma once

#include "convert/candidate_ranking.h"
#include "convert/compare_cand.h"
#include "runtime/cand_entry.h"
#include "runtime/class_memory_pool.h"
#include "runtime/heap.h"
#include "runtime/types.h"

// How the word of an entry is keyed in the word list.
enum e_wordKeyKind : u8 {
  e_keyPlain = 0,     // the word as it is
  e_keyNoNotes = 1,   // parenthesised runs removed (emoticons 28 and 29)
  e_keyNoMarks = 2,   // '"', '#' and '$' removed (association mode, 20, 27, 49, 50)
};

class t_arrayWord {
 public:
  // Units a key buffer of the reductions holds, terminator excluded. Keys are
  // compared in full whatever their length (see WordKeyCompare); only the
  // copies into caller buffers are bounded.
  static constexpr int sc_nKeyUnits = 64;
  // Correction kinds counted per page.
  static constexpr int sc_nCorrectKinds = 3;

  // With store, the records come from it (see t_classMemoryStore): a page
  // array made for every page builds its records once.
  t_arrayWord(t_candEntry** out, int start, int n, t_heap* heap, t_classMemoryStore<t_candEntry>* store = nullptr);
  virtual ~t_arrayWord() = default;
  t_arrayWord(const t_arrayWord&) = delete;
  t_arrayWord& operator=(const t_arrayWord&) = delete;

  // The lists and the pool were taken from the heap.
  bool IsValid() const { return m_bValid; }

  // Records of this array. GetObject answers a zero-filled record (call
  // t_candEntry::ClearSingleInfo before filling it), null when none is left.
  t_candEntry* GetObject() { return m_pool.GetObject(); }
  bool GiveBack(t_candEntry* e);
  t_classMemoryPool<t_candEntry>* GetPool() { return &m_pool; }
  int GetPoolFree() const { return m_pool.GetFreeCount(); }
  int GetPoolCapacity() const { return m_pool.GetCapacity(); }

  // Offers. True when e is now held; false when it was refused or merged into
  // an entry already held: the caller then gives e back.
  [[nodiscard]] bool AddFreqWord(t_candEntry* e);
  [[nodiscard]] bool AddFixPosWord(t_candEntry* e);
  // e at index pos of the score-ordered list whatever its score (the
  // whole-sentence candidate).
  [[nodiscard]] bool AddFixPosFreqWord(int pos, t_candEntry* e);
  // A correction past its kind's quota. Null: nothing done (the caller keeps
  // e); e: not held (give it back); another record: e is held and the
  // returned one, no longer held, is to be given back.
  [[nodiscard]] t_candEntry* UpdateFixPosWord(t_candEntry* e, e_wordFreqType type);

  // Writes the page into the caller's array; hasExact tells whether an exact
  // whole match was written. Answers the number written.
  int FillCand(bool& hasExact, bool withInstantMsg);
  // With traditional output on, the written words in traditional characters
  // (the simplified word kept in m_pWordAlt), taken from heap.
  void TranSimCandToTra(t_heap* heap);
  void SetArrayWordIsForAssoc(bool v) { m_bForAssoc = v; }
  bool IsForAssoc() const { return m_bForAssoc; }

  // Queries.
  bool CheckFull() const;
  bool CheckNeedNotAdd(const t_candEntry* e) const;
  // Whether CheckNeedNotAdd can answer true at all: the score-ordered list
  // holds all it may.
  bool IsFreqListFull() const { return m_nFreqCount > 0 && m_nFreqCount >= Limit(); }
  bool CheckFreqWord2Insert(const t_candEntry* e) const;
  // Whether CheckNeedNotAdd answers true for every record of this score,
  // whatever its other fields: the score is the ranking's first key outside
  // association mode, so a score below the last entry's loses on it alone.
  bool ScoreBelowFullList(float score) const;
  int GetPageSize() const { return m_nCapacity; }
  int GetFreqEntryCount() const { return m_nFreqCount; }
  int GetFixEntryCount() const { return m_nFixCount; }
  int GetWordEntryCount() const { return m_nWordCount; }
  int GetOutCount() const { return m_nOutCount; }
  t_candEntry* GetFreqEntry(int i) const;
  t_candEntry* GetFreqCand(int i) const { return GetFreqEntry(i); }
  // Entry i of the score-ordered list was placed by AddFixPosFreqWord.
  bool IsFreqEntryPinned(int i) const { return i >= 0 && i < m_nFreqCount && m_pFreqPinned[i]; }
  t_candEntry* GetFixEntry(int i) const;
  t_candEntry* GetWordEntry(int i) const;
  // The kind entry i of the word list was keyed with when it came in.
  e_wordKeyKind GetWordKeyKind(int i) const { return i >= 0 && i < m_nWordCount ? m_pWord[i].kind : e_keyPlain; }
  int FreqCompareInterface(const t_candEntry* a, const t_candEntry* b) const { return CompareFreqCand(a, b); }
  int CompareFreqCand(const t_candEntry* a, const t_candEntry* b) const { return n_candRanking::Compare(m_bForAssoc, a, b); }
  int FindFreqEntry(const t_candEntry* e) const;
  int FindFixEntry(const t_candEntry* e) const;
  int FindFixCandAt(const t_candEntry* e) const;
  bool FindCandByWord(const u16* word, int bytes, int& pos, EDictType type) const;
  int GetCorrectCount(u32 kind) const;
  void AddCorrectCount(u32 kind);
  bool CheckCorrectPlaceFirst(int endPos) const;
  bool CheckHasENCompleteCand(int endPos) const;
  // arcFlags and arcPyIds: the match bits and id string of the syllable-list
  // match being offered.
  void FindSyllableAndUsrFreq(u32 arcFlags, const u8* arcPyIds, int endPos, bool& exactTop,
                              bool& otherPinyinTop) const;

  // Key kind of a word of type in this array's mode.
  e_wordKeyKind KeyKindOf(u32 type) const;

  static int FixPosCompare(const t_candEntry* a, const t_candEntry* b) { return ::FixPosCompare(a, b); }
  static int FixWordCompare(const t_candEntry* a, const t_candEntry* b) { return ::FixWordCompare(a, b); }
  // Unit by unit over the shorter text, then the longer is greater.
  static int WordCompare(const u16* a, int aBytes, const u16* b, int bBytes);
  // The keys of two words under their kinds, compared in full like
  // WordCompare.
  static int WordKeyCompare(const u16* a, int aBytes, e_wordKeyKind ka, const u16* b, int bBytes,
                            e_wordKeyKind kb);
  // Equal keys (WordKeyCompare 0) hash alike, whatever their kinds.
  static u32 WordKeyHash(const u16* word, int bytes, e_wordKeyKind kind);
  // Units of the key of a word, in full.
  static int KeyUnits(const u16* word, int bytes, e_wordKeyKind kind);
  // The reductions into dst (capacity units, terminator included): at most
  // capacity - 1 units are written, always terminated; the answer is the
  // key's full length, so an answer of capacity or more tells the copy was
  // cut.
  static int ExtractChineseChar(const u16* src, u16* dst, int bytes, int capacity = sc_nKeyUnits + 1);
  static int ExtractChineseCharFromSmileCand(const u16* src, u16* dst, int bytes,
                                             int capacity = sc_nKeyUnits + 1);

 private:
  struct t_wordSlot {
    t_candEntry* e;
    u32 hash;            // WordKeyHash of the key under kind
    e_wordKeyKind kind;  // fixed when the entry came in: later type changes keep its key
  };
  enum e_dupResult { e_dupNew, e_dupMerged, e_dupRefused };

  int Total() const { return m_nFixCount + m_nFreqCount; }
  int Limit() const { return m_nStart + m_nCapacity; }
  bool IsFull() const { return Total() >= Limit(); }
  static bool Offerable(const t_candEntry* e);

  // Word list.
  // The index of the newest entry whose key equals the word's, -1 when none.
  int FindWord(const u16* word, int bytes, e_wordKeyKind kind, u32 hash) const;
  int WordIndexOf(const t_candEntry* e) const;
  bool InsertWord(t_candEntry* e, e_wordKeyKind kind);
  bool InsertWord(t_candEntry* e, e_wordKeyKind kind, u32 hash);
  void EraseWord(int i);
  t_candEntry* FindHeld(const t_candEntry* e) const;

  // Lists.
  int FreqUpperBound(const t_candEntry* e) const;
  int FixUpperBound(const t_candEntry* e) const;
  int FixLowerBound(const t_candEntry* e) const;
  void InsertFreqAt(t_candEntry* e, int i, bool pinned = false);
  void InsertFixAt(t_candEntry* e, int i);
  void EraseFreq(int i);
  void EraseFix(int i);
  // Takes e out of its lists and gives it back to the pool.
  void RemoveCand(t_candEntry* e);
  // Gives a record no list holds back to the pool.
  void Release(t_candEntry* e);
  void DeleteLastFreq();
  t_candEntry* DeleteFix(int i);
  // Puts a held entry whose ranking fields changed back in order.
  void Reposition(t_candEntry* e);

  // old: the held entry of e's word, null when none.
  e_dupResult HandleAgainOfFreq(t_candEntry* e, t_candEntry* old, bool& resort, t_candEntry*& survivor);
  void AjustEndJpCand();
  void SetNoMarkCmDict();
  void FillInstanCand();
  bool WriteOut(t_candEntry* e, bool& hasExact);

  t_heap* m_pHeap;
  i32 m_nStart;
  i32 m_nCapacity;
  i32 m_nFixCount = 0;
  i32 m_nFreqCount = 0;
  i32 m_nCorrectCount[sc_nCorrectKinds] = {};
  i32 m_nOutCount = 0;
  t_candEntry** m_ppOut;
  t_wordSlot* m_pWord = nullptr;
  t_candEntry** m_ppFix = nullptr;
  t_candEntry** m_ppFreq = nullptr;
  // Beside m_ppFreq: 1 for a whole-sentence entry, which stands where it was
  // put rather than where its rank would put it; ranked inserts step over it.
  u8* m_pFreqPinned = nullptr;
  i32 m_nPinnedCount = 0;
  bool m_bForAssoc = false;
  t_classMemoryPool<t_candEntry> m_pool;
  i32 m_nWordCount = 0;
  i32 m_nWordSlots = 0;
  // One bit per word-list hash taken since the array was made (see FindWord).
  u64 m_uHashMap = 0;
  static u64 HashBit(u32 hash) { return u64{1} << (hash >> 26); }
  i32 m_nListSlots = 0;
  bool m_bValid = false;
};
