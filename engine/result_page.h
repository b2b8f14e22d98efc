// One page of candidates as the conversion left it (CVordaCoreResult) and
// what the shell renders and commits of each (CVordaCoreResultElement): a
// copy of the shown word, three pinyin strings (made on first use) and the questions
// about the candidate's dictionary, match kind, frequencies and correction
// marks.
//
// The page holds pointers to candidate records that the input manager fills;
// they stay valid until the next conversion. Elements are made on first
// access; their texts live in the page's own arena, so that a page of
// elements costs no general-heap allocation once the arena has warmed up.
// A copy of a page duplicates its records (into an arena of its own, English
// ones with malloc) and elements and shares nothing.
// It keeps what its pinyin strings are made from (the input and the
// syllables the network gives after each node, as they were when it was
// copied), so that the strings nobody has read yet are made when they are
// first read, the same as if they had been made at the copy.
#pragma once

#include "engine/result_syllable_source.h"
#include "runtime/cand_entry.h"
#include "runtime/comp_info.h"
#include "runtime/heap.h"
#include "runtime/types.h"

// Arena of a page's elements and their texts.
using t_resultHeap = t_heapT<4096, 8>;

// The input and syllable texts a copied page makes its pinyin strings from.
struct t_pinyinBasis;

// Correction mark types (bits 0-1 of a mark's second byte).
enum e_correctMarkType : u32 {
  e_markReplace = 0,
  e_markDelete = 1,
  e_markInsert = 2,
  e_markSwap = 3,
  e_markNone = 4,  // answered for a mark index out of range
};

// Which prepared pinyin Pinyin(type) answers.
enum e_resultPinyin : int {
  e_pinyinShown = 0,      // display pinyin with separators
  e_pinyinAsTyped = 1,    // as typed before correction, with separators
  e_pinyinNoSep = 2,      // without separators
};

class CVordaCoreResultElement final : public t_compCandElement {
 public:
  // Units of every prepared pinyin string, terminator included.
  static constexpr int sc_nPinyinUnits = 256;

  // Makes the word of entry (null: an empty element), with texts from heap,
  // which also takes the pinyin strings when they are first read. source may
  // be null (see result_syllable_source.h).
  CVordaCoreResultElement(const i_resultSyllableSource* source, const t_candEntry* entry, int legendSize,
                          t_resultHeap& heap);
  // Deep copy of other's texts into heap, over entry (the copy's own record).
  // The strings other has not made yet are made from entry and basis when
  // first read; basis is the copy page's, made from the state other's
  // strings are made from.
  CVordaCoreResultElement(const t_candEntry* entry, const CVordaCoreResultElement& other, int legendSize,
                          t_pinyinBasis* basis, t_resultHeap& heap);
  CVordaCoreResultElement(const CVordaCoreResultElement&) = delete;
  CVordaCoreResultElement& operator=(const CVordaCoreResultElement&) = delete;

  // The shown word (zero-terminated; null when nothing is shown).
  const u16* Word() const { return m_pWord; }
  const u16* WordDes() const { return m_pWord; }
  int WordLength() const { return m_nWordUnits; }
  const u16* CloudSmileText() const { return m_pCloudSmileText; }
  const t_candEntry* CandEntry() const override { return m_pEntry; }
  int IndexInResult() const { return m_nIndexInResult; }
  void SetIndexInResult(int i) { m_nIndexInResult = i; }
  int GetLengedSize() const { return m_nLegendSize; }

  u32 SourceDictType() const { return m_pEntry ? static_cast<u32>(m_pEntry->m_eDictType) : 0; }
  u32 ArcMatchType() const { return m_pEntry ? m_pEntry->m_uArcMatchType : 0; }
  u32 GetZuciInfo() const { return m_pEntry ? m_pEntry->m_uZuciInfo : 0; }
  u32 IsCaAdjust() const { return m_pEntry ? m_pEntry->m_uCaAdjust : 0; }
  bool IsExtDict() const { return m_pEntry && m_pEntry->m_nExtDictFlag != 0; }
  i32 GetSysFreq() const { return m_pEntry ? m_pEntry->m_sSortScore : 0; }
  i32 GetUsrFreq() const { return m_pEntry ? m_pEntry->m_nUsrFreq : 0; }
  i32 GetInputFreq() const { return m_pEntry ? m_pEntry->m_nInputFreq : 0; }
  bool IsCloudCorrect() const { return m_pEntry && m_pEntry->m_bCloudCorrect != 0; }
  u32 IsNameWord() const;
  bool IsSysSpecial() const;
  const u8* GetEnvInfoBufferOfCloud() const { return m_pEntry ? m_pEntry->GetEnvInfoBufferOfCloud() : nullptr; }
  u32 GetEnvInfoMaskOfCloud() const { return m_pEntry ? m_pEntry->GetEnvInfoMaskOfCloud() : 0; }

  // e_resultPinyin; null without record or when the string was not made.
  const u16* Pinyin(int type) const override;
  // Units of the word that are not Chinese characters.
  int GetNotChineseCharCount() const;

  // Correction marks of the record (its first five-byte mark is the one the
  // pinyin strings apply).
  int GetCorrectMarkNum() const;
  u32 GetCorrectMarkType(int i) const;        // e_correctMarkType; e_markNone out of range
  int GetCorrectMarkPosBeforeSeg(int i) const;  // -1 out of range
  int GetCorrectMarkPos(int i) const;         // with the separators before it; -1 out of range
  u16 GetCorrectMarkChar(int i) const;        // 0 out of range
  int GetCorrectMarkPosInArc(int i) const;    // 0 out of range
  bool GetCorrectMarkShowOrNot(int i) const;  // false out of range or when marked hidden

  // Input units the candidate consumes; 0 without record.
  int MatchLength() const override;
  // Input units consumed by character i; -1 when there is no answer.
  int MatchInputLength(int i) const;
  // Separators the display pinyin inserts before input position n.
  int CalSepBeforePos(int n) const override;

  // "2"-"9" to the first letter of their key; anything else unchanged.
  static u16 Trans9KeyTo26Key(u16 key);
  // A separator goes between two pieces when either is a pinyin syllable.
  static bool CheckAddSep(u16 previousId, u16 id);

 private:
  struct t_text {
    u16* m_p;
    int m_nLen;
    int m_nCap;  // units, terminator included
  };
  struct t_input;
  void CreateParam(t_resultHeap& heap);
  // The input the strings are made from: the basis's, else the current one.
  t_input Input() const;
  // Whether entry, a copy of other's record, makes the strings other's
  // would: the copy of a record keeps the syllables' show strings up to the
  // first one missing.
  static bool MakesTheSameStrings(const t_candEntry& entry, const t_candEntry& other);
  // Fills the basis with the syllables after the candidate's last one.
  void PrepareRest() const;
  void MakeWord(t_resultHeap& heap);
  u16* NewPyStr(int type, t_resultHeap& heap) const;
  // Makes the shown and the plain pinyin in one pass, each the string
  // NewPyStr makes of it; false, making neither, for a nine-key correction.
  bool MakeShownAndNoSep(t_resultHeap& heap) const;
  // Texts built side by side, each with or without separators.
  static constexpr int sc_nLanes = 2;
  void Decode(t_text& out, bool separators) const;
  void Decode(t_text* outs, const bool* separators, int lanes) const;
  void DecodeRightPy(t_text& out, bool separators) const;
  void RestoreDigitPy(t_text& out, bool separators) const;
  void AddRest(t_text& out, bool separators) const;
  void AddRest(t_text* outs, const bool* separators, int lanes) const;
  void AddLastSep(t_text& out) const;
  // The text index of input position pos, counting the separators before it
  // when separators is set; -1 when pos lies past the text.
  static int TextIndexOfPos(const t_text& t, int pos, bool separators);
  // The mark of index i, or null.
  const u8* Mark(int i) const;

  const i_resultSyllableSource* m_pSource = nullptr;
  const t_candEntry* m_pEntry = nullptr;
  u16* m_pWord = nullptr;
  int m_nWordUnits = 0;
  u16* m_pCloudSmileText = nullptr;
  // The pinyin strings are made on first use (Pinyin() is their one reader),
  // in the page's arena: a page renders many candidates but reads the pinyin
  // of one or two. A pending bit (1 << e_resultPinyin) marks a string still to
  // be made; its pointer is null until then.
  mutable u16* m_pPinyin0 = nullptr;
  mutable u16* m_pPinyin1 = nullptr;
  mutable u16* m_pPinyin2 = nullptr;
  mutable u8 m_uPinyinPending = 0;
  t_pinyinBasis* m_pBasis = nullptr;  // null: the current input and network
  int m_nIndexInResult = 0;
  int m_nLegendSize = 0;
  t_resultHeap* m_pHeap = nullptr;  // the page's arena
};

class CVordaCoreResult {
 public:
  static constexpr int sc_nEnMatchCounts = 26;
  // The diagnostic text needs this much room at least.
  static constexpr int sc_nMinInfoCapacity = 150;

  explicit CVordaCoreResult(const i_resultSyllableSource* source = nullptr);
  ~CVordaCoreResult();
  CVordaCoreResult(const CVordaCoreResult& other);
  CVordaCoreResult& operator=(const CVordaCoreResult& other);

  // Empties the page, then makes room for n records (none for n <= 0):
  // 1, or 0 when the room cannot be had (the page is then empty, capacity 0).
  [[nodiscard]] int ResizeBuffer(int n);
  int Count() const { return m_nCount; }
  int Capacity() const { return m_nCapacity; }
  // Element i, made on first use; an index outside the page is served as 0.
  // Null on an empty page, or when the element could not be made.
  CVordaCoreResultElement* Element(int i);
  // The first units (at most capacity) of what Element(i)->Word() holds,
  // read from the record when the element is not made yet, so that a page
  // is rendered without making an element per candidate; an English word is
  // widened into scratch (capacity units). Null, units 0, when candidate i
  // (inside the page) shows nothing.
  const u16* ShownWord(int i, u16* scratch, int capacity, int& units) const;
  // Frees the owned records, every element and the record array; count 0.
  void ClearResult();
  // Frees the elements only.
  void ClearResultStack();
  // Deep copy of other (after clearing this page): records duplicated and
  // owned, one element per candidate copied. False when memory ran out; the
  // page is then empty.
  bool Copy(const CVordaCoreResult& other);

  // Where the input manager writes the page: Capacity() + 1 slots.
  t_candEntry** Entries() { return m_nCapacity > 0 ? m_ppEntries : nullptr; }
  const t_candEntry* Entry(int i) const { return i >= 0 && i < m_nCount ? m_ppEntries[i] : nullptr; }
  // The number of records written, bounded by the capacity; drops elements.
  void SetCount(int n);
  void SetLegendSize(int n) { m_nLegendSize = n > 0 ? n : 0; }
  int LegendSize() const { return m_nLegendSize; }
  u16* EnMatchCounts() { return m_aEnMatchCount; }
  // Copies the first n (0-26) English match counts into out.
  void GetEnMatchCount(u16* out, int n) const;
  const i_resultSyllableSource* Source() const { return m_pSource; }

  // The diagnostic text of candidate index, lines joined by a line feed: at
  // most capacity - 1 units and a terminator. Returns the units written; 0
  // and an empty text (when capacity allows one) for an index outside the
  // page or a capacity below sc_nMinInfoCapacity.
  int GetResultElementInfo(int index, u16* out, int capacity);

 private:
  void FreeEntries();

  const i_resultSyllableSource* m_pSource;
  t_candEntry** m_ppEntries = nullptr;
  CVordaCoreResultElement** m_ppElements = nullptr;
  int m_nCapacity = 0;
  int m_nCount = 0;
  int m_nLegendSize = 0;
  bool m_bOwnsEntries = false;
  u16 m_aEnMatchCount[sc_nEnMatchCounts] = {};
  // Records the array can take without a new allocation.
  int m_nAllocated = 0;
  // Made by Copy in the arena; null on a page the input manager filled.
  t_pinyinBasis* m_pBasis = nullptr;
  t_resultHeap m_heap;
  // The records a copy owns, on the pool of m_heap (which is made before
  // this arena and destroyed after it); reset with the records, not with
  // the elements.
  t_resultHeap m_recordHeap{&m_heap};
};
