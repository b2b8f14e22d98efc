// The whole-sentence converter t_Sentence: one best chain of words over the
// syllable network, chosen by a dynamic programme over network positions.
//
// The word matching (convert/sentence_match.cpp): for one arc and one
// syllable record that ends where the arc starts, ExtendDmi grows the
// record's chain by the arc, searches the system dictionary through the
// syllable tree for the words the chain spells, recognises the English word
// of an English input state and typed symbols, and leaves the scored items of
// what it found in m_aItem.
//
// The dynamic programme (convert/sentence.cpp): SentenceProcess_DP walks the
// network positions from the first one that changed since the last run,
// appends the best items of every arc to the partial sentences that end
// where the word starts (a beam of 4 or 12 extensions a predecessor, 16 or
// 48 partial sentences a position), scores each pair of words with the
// word-pair table, and writes the cheapest chain into the sentence result
// that the candidate loader and the cloud decision read.
//
// Records and items are packed into fixed-width integers by explicit shifts
// and masks, so that their layout is the same on every target.
#pragma once

#include <memory>

#include "convert/item_cache.h"
#include "convert/top_n_by_heap.h"
#include "convert/unset_array.h"
#include "decode/py_arc.h"
#include "dict/bigram_dict.h"
#include "dict/sys_dict.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class i_ctContextAdjuster;

class t_sysDict;
class t_sysTree;
class t_pyTree;
class t_enInterface;
class t_NameData;
class t_pyDictInterface;
class t_pysList;
struct t_node;

// One syllable of a word being matched. A record points back to the record
// of the word's previous syllable, so a word under construction is a chain.
struct tagTDictMatchInfo {
  // Field masks and shifts. m_uIds: incompleteCount 0-3, pyIdFirst 4-12.
  // m_uRange: pyIdEnd 0-8, fuzzyCount 9-10, corrected 11. m_uInput:
  // inputLength 0-5, hasLonger 6. m_uPrev: prevIndex 0-11.
  static constexpr u16 c_nIncompleteMask = 0xF;
  static constexpr int c_nPyIdFirstShift = 4;
  static constexpr u16 c_nPyIdMask = 0x1FF;
  static constexpr int c_nFuzzyShift = 9;
  static constexpr u16 c_nFuzzyMask = 0x3;
  static constexpr int c_nCorrectedShift = 11;
  static constexpr u8 c_nInputLengthMask = 0x3F;
  static constexpr int c_nHasLongerShift = 6;
  static constexpr u16 c_nPrevMask = 0xFFF;
  // prevIndex of a word's first syllable.
  static constexpr u16 c_nNoPrev = 0xFFF;
  // Largest values the fields hold.
  static constexpr int c_nMaxIncomplete = 15;
  static constexpr int c_nMaxPyId = 0x1FF;
  static constexpr int c_nMaxFuzzy = 2;
  static constexpr int c_nMaxInputLength = 63;

  u32 showCode = 0;  // the arc's display letters, EncodeShowStr
  u16 m_uIds = 0;
  u16 m_uRange = 0;
  u8 m_uInput = 0;
  u16 m_uPrev = 0;

  int IncompleteCount() const { return m_uIds & c_nIncompleteMask; }
  int PyIdFirst() const { return (m_uIds >> c_nPyIdFirstShift) & c_nPyIdMask; }
  int PyIdEnd() const { return m_uRange & c_nPyIdMask; }
  int FuzzyCount() const { return (m_uRange >> c_nFuzzyShift) & c_nFuzzyMask; }
  bool Corrected() const { return ((m_uRange >> c_nCorrectedShift) & 1) != 0; }
  int InputLength() const { return m_uInput & c_nInputLengthMask; }
  bool HasLonger() const { return ((m_uInput >> c_nHasLongerShift) & 1) != 0; }
  int PrevIndex() const { return m_uPrev & c_nPrevMask; }
  bool IsFirst() const { return PrevIndex() == c_nNoPrev; }
};
static_assert(sizeof(tagTDictMatchInfo) == 12, "one record is 12 bytes on every target");

// wordKind of an item and a sentence node.
enum e_SentenceWordKind : u8 {
  SENTENCE_WORD_SYS = 0,     // system word; wordRef its pinyin-form id
  SENTENCE_WORD_EN = 2,      // English word; wordRef its index in the English word list
  SENTENCE_WORD_SYMBOL = 3,  // symbol run; wordRef (end << 16) + start
};

// Bits of an item's flags.
enum e_SentenceItemFlag : u8 {
  SENTENCE_ITEM_NAME_START = 0x1,  // name mode: the word may start a name
  SENTENCE_ITEM_NAME_PART = 0x2,   // name mode: the word may be part of a name
  SENTENCE_ITEM_HAS_UUID = 0x8,    // uuid is the word's word-pair key
  SENTENCE_ITEM_PENALTY = 0x10,    // reached through prefix or fuzzy arcs
  SENTENCE_ITEM_CORRECTED = 0x20,  // a correction arc lies on the word's path
};

// One word found for a chain.
struct tagTDataItem {
  static constexpr u8 c_nLengthMask = 0x7F;
  static constexpr u8 c_nLatinBit = 0x80;
  static constexpr u8 c_nFlagsMask = 0x3F;
  static constexpr int c_nKindShift = 6;

  u16 cost = 0;     // lower is better
  u8 m_uLength = 0;  // characters 0-6, isLatin 7
  u8 m_uFlags = 0;   // flags 0-5, wordKind 6-7
  u32 wordRef = 0;
  u32 uuid = 0;

  int Length() const { return m_uLength & c_nLengthMask; }
  bool IsLatin() const { return (m_uLength & c_nLatinBit) != 0; }
  int Flags() const { return m_uFlags & c_nFlagsMask; }
  int WordKind() const { return m_uFlags >> c_nKindShift; }
  void Set(int length, bool latin, int flags, int kind) {
    m_uLength = static_cast<u8>((length < c_nLengthMask ? length : c_nLengthMask) | (latin ? c_nLatinBit : 0));
    m_uFlags = static_cast<u8>((flags & c_nFlagsMask) | ((kind & 3) << c_nKindShift));
  }
};
static_assert(sizeof(tagTDataItem) == 12, "one item is 12 bytes on every target");

// The dictionaries the word matching reads. The conversion interface hands
// them over from its dictionary facade before each run; any may be null
// (the system dictionary and tree: no system words; the letter tree: no
// letter ids; the English input: no English words; the name data: name
// scores of 0; the word-pair table: no pair scores). SentenceProcess_DP
// takes the name data and the word-pair table from the facade it is given,
// when it is given one.
struct t_sentenceDicts {
  const t_sysDict* sysDict = nullptr;
  const t_sysTree* sysTree = nullptr;
  const t_pyTree* pyTree = nullptr;
  const t_enInterface* en = nullptr;
  const t_NameData* nameData = nullptr;
  const t_Bigram* bigram = nullptr;
};

// One partial sentence: the chain of words ending at a network position.
struct tagTMatrixNode {
  static constexpr u8 c_nLengthMask = 0x7F;
  static constexpr u8 c_nLatinBit = 0x80;
  static constexpr u8 c_nFlagsMask = 0x3F;
  static constexpr int c_nKindShift = 6;
  // prevIndex of the root.
  static constexpr i32 c_nNoPrev = -1;

  i32 score = 0;      // lower is better; saturates at INT32_MAX
  u32 wordRef = 0;
  u32 uuid = 0;       // the last word's word-pair key
  u8 m_uLength = 0;   // characters of the last word 0-6, isLatin 7
  u8 m_uFlags = 0;    // item flags 0-5, wordKind 6-7
  u16 dmiIndex = 0;   // record of the last word's last syllable
  i32 prevIndex = c_nNoPrev;  // node the word was appended to; the root has none

  int Length() const { return m_uLength & c_nLengthMask; }
  bool IsLatin() const { return (m_uLength & c_nLatinBit) != 0; }
  int Flags() const { return m_uFlags & c_nFlagsMask; }
  int WordKind() const { return m_uFlags >> c_nKindShift; }
};

// The nodes and records of one network position: both lie contiguously at
// [first, first + count) of their arrays.
struct t_sentencePos {
  u16 firstNode = 0;
  u16 nodeCount = 0;
  u16 firstDmi = 0;
  u16 dmiCount = 0;
};

// Bits of the sentence information (GetSentenceInfo).
enum e_SentenceInfoBit : u8 {
  SENTENCE_INFO_NO_UUID = 0x1,        // some word carries no word-pair key
  SENTENCE_INFO_PAIR_MISSING = 0x20,  // two adjacent system words are no stored pair
  SENTENCE_INFO_PAIRS_STORED = 0x40,  // every adjacent pair of system words is stored
  SENTENCE_INFO_CORRECTED = 0x80,     // some word was reached through a correction arc
};

class t_Sentence {
 public:
  static constexpr int c_nMaxDmi = 2048;
  static constexpr int c_nMaxItems = 48;
  // Words kept by a search that starts with one syllable id, and by one over
  // a range of several ids.
  static constexpr int c_nSearchWords = 16;
  static constexpr int c_nRangeSearchWords = 48;
  // Levels of the syllable-tree walk: a chain of up to 24 syllables and the
  // syllable that extends it.
  static constexpr int c_nMaxTreeLevels = 25;
  // Name mode keeps at most this many items.
  static constexpr int c_nMaxNameItems = 16;
  // Units of a decoded show string, terminator included.
  static constexpr int c_nShowStrUnits = 8;

  // Takes the record area from heap; without it (no memory) ExtendDmi makes
  // no record. The caches are made at their first use.
  explicit t_Sentence(t_heap* heap);
  ~t_Sentence();
  t_Sentence(const t_Sentence&) = delete;
  t_Sentence& operator=(const t_Sentence&) = delete;

  // Takes the dictionaries for the next run. When the system dictionary or
  // its tree is not the one the caches were filled from, the caches are
  // cleared.
  void SetDicts(const t_sentenceDicts& dicts);
  // Forgets every cached search; the owner calls it whenever the system
  // dictionary is attached again.
  void ClearItemCaches();
  // Drops every record (the record part of the converter's full reset).
  void ResetMatchRecords();

  // ---- the whole sentence ----
  static constexpr int c_nMaxNodes = 3072;
  // Nodes the converter holds before its room first grows: typing rarely
  // needs more than a few hundred.
  static constexpr int c_nFirstNodeRoom = 256;
  static constexpr int c_nMaxPositions = 64;
  static constexpr int c_nMaxChars = 64;  // characters of a sentence; arrays hold one more
  // The word id handed on for a last word that is not a system word.
  static constexpr u32 c_nNoSentenceWordId = 0xFFFFFFFF;
  // Beams: extensions kept for one predecessor, and nodes kept at a position.
  static constexpr int c_nSmallBeam = 4;
  static constexpr int c_nSmallPosNodes = 16;
  static constexpr int c_nLargeBeam = 12;
  static constexpr int c_nLargePosNodes = 48;
  // Records in use from which only words starting at the current arc are
  // tried: 90 % of the area.
  static constexpr int c_nDmiNarrowTotal = c_nMaxDmi * 9 / 10 + 1;
  // Cost of every word appended, and on the nine-key keyboard.
  static constexpr i32 c_nWordCost = 200;
  static constexpr i32 c_nWordCost9Key = 600;
  // GetSentenceScaledScore of a path without words.
  static constexpr int c_nNoScaledScore = 65535;
  // Pinyin id of a character that is neither a syllable nor a letter.
  static constexpr u16 c_nOtherCharId = c_nSymbolId;

  // The whole run over the network nodes (node count from lists) after the
  // syllable lists are filled. dict may be null (tests hand the dictionaries
  // through SetDicts); nodes or lists null: no sentence.
  void SentenceProcess_DP(const t_pyDictInterface* dict, const t_node* nodes, const t_pysList* lists);
  // Characters of the best path at pos, or at the nearest earlier position
  // that has nodes; 0 when none has.
  int GetSentenceLen(int pos) const;
  // Best score at the last position divided by the words on its path, times
  // 1.2; c_nNoScaledScore without words.
  int GetSentenceScaledScore() const;
  int GetSentenceSingleWordNum() const;
  int GetSentenceSegNum() const;
  // A word's text and a terminator into out (65 units); the units written.
  int GetWordStr(u16* out, u32 wordRef, int wordKind) const;

  // The sentence result.
  const u16* GetSentence() const { return m_szSentence; }
  int GetSentenceChars() const { return m_nSentenceChars; }
  // n_lstring of one pinyin id a character.
  const u8* GetSentencePyIds() const { return m_lsSentencePyIds; }
  // Show string of character i (1-based), zero-terminated; null outside.
  const u16* GetShowStr(int i) const { return i >= 1 && i <= m_nSentenceChars ? m_aShowStr[i] : nullptr; }
  // Network position where character i ends (0 for i = 0); 0 outside.
  u32 GetInputEnd(int i) const { return i >= 0 && i <= m_nSentenceChars ? m_aInputEnd[i] : 0; }
  int GetSentenceEndPos() const { return m_nSentenceEndPos; }
  u8 GetSentenceInfo() const { return m_uSentenceInfo; }
  // The sentence reads all nodeCount positions of the input as Chinese words
  // of whole syllables (no syllable only begun, no English or symbol word):
  // the pinyin reads as a sentence.
  bool ReadsWholeInput(int nodeCount) const;
  int GetLastWordChars() const { return m_nLastWordChars; }
  // Hands the last word of the best sentence to the context adjuster, the
  // previous word of the next input once the sentence is committed;
  // nothing without a sentence or an adjuster.
  void MarkAdjustInfo(i_ctContextAdjuster* adjuster) const;
  int GetLastPos() const { return m_nLastPos; }
  // The first position the last run recomputed (1: from scratch).
  int GetLastStartLevel() const { return m_nLastStartLevel; }

  // The name-mode and English adjustments of a word's cost when it is
  // appended to prev (a node of this converter, or one whose prevIndex says
  // it is the root or a first word); dmiIndex is the word's last record.
  void NameModePenalty(const tagTMatrixNode& prev, const tagTDataItem& item, int dmiIndex, i64& cost) const;
  static void EnModePenalty(const tagTMatrixNode& prev, const tagTDataItem& item, i64& cost);

  // Readers of the positions and nodes.
  const t_sentencePos& GetPos(int p) const { return m_aPos[p >= 0 && p < c_nMaxPositions ? p : 0]; }
  int GetNodeTotal() const { return m_nNodeTotal; }
  const tagTMatrixNode* GetNode(int i) const { return i >= 0 && i < m_nNodeTotal ? &m_pNode[i] : nullptr; }

  // An apostrophe typed just before start separates the letter of record d
  // from a letter arc whose first id is pyIdFirst.
  bool CheckSeparatorAmongEnglish(short pyIdFirst, short d, int start) const;
  // id is the letter tree's id of a letter or digit.
  bool LatinId(int id) const;
  // Grows record d (-1: none, a word starting with arc) by arc over the ids
  // [first, end), which covers length positions, and rebuilds m_aItem with
  // the words that end with arc. Answers the records made (0 or 1); count
  // receives the number of items.
  [[nodiscard]] int ExtendDmi(short d, short first, short end, int length, u16* text, int& count, int incomplete,
                              int fuzzy, t_arcPy* arc);
  // At most max (up to 48) ids of the words that d's chain followed by
  // [first, end) spells, smallest frequency value first; found tells whether
  // some reached tree node has children.
  int SearchSysDictByDmiV2(int d, u16 first, u16 end, u32* ids, int max, bool& found);
  // The items of n found system words of length syllables.
  int FillDataItem(u32* ids, int length, int n, float penalty, int corrected, tagTDictMatchInfo* d, t_arcPy* arc);
  int FillENDataItem(int d, int length, float penalty, t_arcPy* arc, int en, bool& found);
  int GetEnWordIndex(int d, t_arcPy* arc, int en, bool& found) const;
  int FillDataItemForSymbol(int count, float penalty, t_arcPy* arc);
  // The word's first length characters clash with the symbols typed under them.
  bool NotSameSymbol(const u16* word, const tagTDictMatchInfo* d, const t_arcPy* arc, int length) const;
  // showCode: EncodeShowStr of the text the record shows.
  static void FillDmi(tagTDictMatchInfo* rec, short prev, u16 first, u16 end, int length, u32 showCode,
                      int incomplete, int fuzzy, int corrected, int hasLonger);
  int GetDmiNumOnPath(short d) const;

  // Show strings. The code holds either up to six units of a-z, apostrophe
  // and '1' (packed, 5 bits each) or the first unit alone (raw), and marks a
  // trailing apostrophe, which it restores. out needs c_nShowStrUnits units;
  // DecodeShowStr answers the units written before the terminator.
  static u32 EncodeShowStr(const u16* text);
  static int DecodeShowStr(u16* out, u32 code);
  static u32 TransferSymbolInfo2Offset(int start, int end);
  static void TransferOffset2SymbolInfo(int& start, int& end, u32 ref);

  // Readers of the records and items.
  int GetDmiTotal() const { return m_nDmiTotal; }
  const tagTDictMatchInfo* GetDmi(int i) const { return ValidDmi(i) ? &m_pDmi[i] : nullptr; }
  int GetItemCount() const { return m_nItemCount; }
  const tagTDataItem* GetItem(int i) const { return i >= 0 && i < m_nItemCount ? &m_aItem[i] : nullptr; }

 private:
  // Identity of the system dictionary the caches were filled from.
  struct t_cacheStamp {
    const t_sysDict* sysDict = nullptr;
    const t_sysTree* sysTree = nullptr;
    u32 version = 0;
    const u8* treeBytes = nullptr;
    u32 treeSize = 0;
    u32 chars = 0;
    bool operator==(const t_cacheStamp& o) const {
      return sysDict == o.sysDict && sysTree == o.sysTree && version == o.version && treeBytes == o.treeBytes &&
             treeSize == o.treeSize && chars == o.chars;
    }
  };
  t_cacheStamp StampOf(const t_sentenceDicts& dicts) const;

  // The caches of the searches that start a word, made together (a kept
  // position replays its lookups into both).
  void MakeStartCaches();
  bool ValidDmi(int i) const { return m_pDmi && i >= 0 && i < m_nDmiTotal; }
  // The record before record i on its chain; -1 for a first syllable.
  int PrevOf(int i) const;
  // The id of the letter a: the letter tree's pinyin id count.
  int LetterBase() const;
  // The item slot for the next item, or null when m_aItem is full.
  tagTDataItem* NextItem();
  // Fills the records of d's chain into chain, first syllable first; answers
  // their number, at most cap (0 when the chain is longer).
  int CollectChain(int d, const tagTDictMatchInfo** chain, int cap) const;
  // Cost of a word's base value with the penalty of its path added.
  static u16 AddPenalty(u32 cost, float penalty, int length);
  static u16 SatAdd(u32 cost, u32 add) { return static_cast<u16>(cost + add > 0xFFFF ? 0xFFFF : cost + add); }
  // Name-mode passes of FillDataItem.
  int FillNameItems(u32* ids, int length, int n, float penalty, int corrected, const tagTDictMatchInfo* d,
                    t_arcPy* arc);
  // Text and reference of a found word; false when it is not to be kept.
  struct t_wordPick;
  bool PickWord(u32 id, int length, const tagTDictMatchInfo* d, const t_arcPy* arc, t_wordPick& pick) const;

  // Everything besides the input the nodes of earlier positions depend on;
  // a run after any change recomputes from the first position.
  struct t_runStamp {
    u32 keyboard = 0;
    u32 inputType = 0;
    u32 fuzzy = 0;
    u32 spScheme = 0;
    u32 switches = 0;
    u32 filterEnd = 0;
    t_sentenceDicts dicts;
    bool bigramLoaded = false;
    u16 input[c_nMaxPositions + 1] = {};
    bool Same(const t_runStamp& o) const;
  };
  t_runStamp CurrentStamp() const;

  void InitSentenceResultSpace();
  bool CheckMakeSentence(int nodeCount) const;
  // known: the stamp of this run when it was read, else null.
  int GetStartLevel(int nodeCount, const t_runStamp* known) const;
  int StartLevelAdjust(int level, int nodeCount) const;
  void SentenceSpaceClear(int a, int b);
  void PrepareExtend(int p);
  bool PassArcFilter(const t_arcPy& arc) const;
  void SentenceExtend(t_arcPy* arc, int p);
  // 64-bit words of a left word's follower bits.
  static constexpr int c_nFollowerWords = 16;
  // The lists of a left word (their start and lengths: the second follows
  // the first), its followers as t_Bigram::FollowerBits sets them and the
  // lowest score of its pairs, kept direct-mapped on the word while the
  // word-pair table is the same. The word after the followers' bits stays
  // clear: the bit of an item without a pair key lies there.
  struct t_lowEntry {
    u32 left = 0;
    i32 low = 0;
    u32 firstStart = 0;
    u16 firstCount = 0;
    u16 secondCount = 0;
    u64 bits[c_nFollowerWords + 1] = {};
    t_Bigram::t_followers Followers() const {
      t_Bigram::t_followers f;
      f.m_nFirstStart = firstStart;
      f.m_nFirstCount = firstCount;
      f.m_nSecondStart = firstStart + firstCount;
      f.m_nSecondCount = secondCount;
      return f;
    }
  };
  static_assert(sizeof(t_lowEntry) == 152, "a kept left word is 152 bytes");
  static constexpr int c_nLowEntryBits = 10;
  // The entry of every word without a pair key: no followers.
  static const t_lowEntry ms_noKeyEntry;
  // The word-pair scores of the items after a left word, kept while the
  // items stay the same: most nodes of a position end in a word another node
  // there ends in too, so each pair is looked up once.
  struct t_pairScores {
    static constexpr int c_nWords = 8;
    int count = 0;
    int next = 0;  // the slot a new word takes once all are used
    u64 key[c_nWords];  // the word's uuid and bit 32 when it has one, else 0
    bool hasUuid[c_nWords];
    u32 uuid[c_nWords];  // 0 for a word without a key
    // Scores are looked up as the beam needs them: bit i of done says
    // add[w][i] holds item i's.
    u64 done[c_nWords];
    // The word's kept lists and followers, read in place (PairSlot takes
    // the entry again when another word has taken its place): an item whose
    // bit is clear scores noPair without a lookup.
    const t_lowEntry* entry[c_nWords];
    i16 noPair = 0;
    bool MayFollow(int w, u32 right) const {
      const u32 bit = t_Bigram::FollowerBit(right, c_nFollowerWords);
      return ((entry[w]->bits[bit / 64] >> (bit % 64)) & 1) != 0;
    }
    // Item i's score after word w when it is known without a lookup (kept,
    // or noPair for an item outside the followers); false when it must be
    // looked up.
    bool KnownScore(int w, int i, u32 right, i16& add) const {
      if ((done[w] >> i) & 1) {
        add = this->add[w][i];
        return true;
      }
      add = noPair;
      return !MayFollow(w, right);
    }
    // The lowest score any item can get after the word.
    i32 low[c_nWords];
    // No item costs less than floor[w] with its score after word w, for
    // the first floorLook[w] items (-1: not known yet). The arrays of a
    // word are set when its slot is made, the ones below as they are used.
    int floorLook[c_nWords];
    i64 floor[c_nWords];
    // Each item's follower bit, c_nNoBit (in the clear word after the
    // followers') for an item without a pair key, for the first bitLook items.
    static constexpr u16 c_nNoBit = 64 * c_nFollowerWords;
    int bitLook = -1;
    u16 itemBit[c_nMaxItems];
    i16 add[c_nWords][c_nMaxItems];
    // Without pair scores, name rules or English words, the items' costs
    // after any left word differ from one another as the items' own costs
    // do: the beam picked after one left word whose sums stay inside the
    // cost range serves every other such word of the position.
    int scanLook = -1;  // the items looked at by the scan below; -1: none yet
    bool anyLatin = false;
    i64 minCost = 0;
    i64 maxCost = 0;
    int beamLook = -1;  // the look and width the kept beam was picked for
    int beamWidth = 0;
    int beamUsed = 0;
    int beamItem[c_nLargeBeam];
    // The lowest cost among items i..look-1 of the arc's look.
    i64 sufMin[c_nMaxItems + 1];
  };
  // The memo slot of prev's word, made when it has none.
  int PairSlot(const t_Bigram& bigram, const tagTMatrixNode& prev, t_pairScores& memo);
  // The memo slot of prev's word; -1 when it has none.
  int FindPairSlot(const t_Bigram& bigram, const tagTMatrixNode& prev, t_pairScores& memo);
  // The score FindBigram adds for item i after the word of slot w.
  i16 PairScore(const t_Bigram& bigram, int w, int i, t_pairScores& memo);
  // The pair scores looked up, kept across runs while the table is the same
  // (most pairs of a new key were scored on the keys before): direct-mapped
  // on both uuids. An entry packs the left uuid (bits 33-52), the right one
  // with its list bit (16-32) and the score (0-15), so that the room of 1024
  // entries of three words holds half as many again; 0 marks an empty entry
  // (a word without a pair key is never looked up) and a pair whose uuids do
  // not fit is looked up every time.
  using t_pairEntry = u64;
  static constexpr int c_nPairEntries = 1536;
  static constexpr int c_nPairLeftShift = 33;
  static constexpr int c_nPairRightShift = 16;
  static constexpr u32 c_nPairLeftBound = 1u << 20;
  static constexpr u64 c_nPairScoreMask = 0xFFFF;
  void CheckPairTable(const t_Bigram& bigram);
  // The lists and the lowest pair score of a left word, kept in m_aLowEntry.
  const t_lowEntry& LowEntry(const t_Bigram& bigram, u32 left);
  // The lowest pair score any word can get after the word of node.
  i32 WordLow(const t_Bigram& bigram, const tagTMatrixNode& node);
  // Both are cleared when CheckPairTable first sees a table.
  t_unsetArray<t_pairEntry, c_nPairEntries> m_aPairEntry;
  t_unsetArray<t_lowEntry, 1 << c_nLowEntryBits> m_aLowEntry;
  const t_Bigram* m_pPairBigram = nullptr;
  u32 m_nPairSerial = 0;
  // The lowest score the table answers for any pair, and its score of a
  // pair of words without keys.
  i32 m_nPairLow = 0;
  i16 m_nPairNoPair = 0;
  // Whether any of the first look items is English and the range of their
  // costs, kept in pairs for the nodes of the position after.
  void ScanItemCosts(int look, t_pairScores& pairs) const;
  // The follower bit of each of the first look items.
  void MakeItemBits(int look, t_pairScores& pairs) const;
  // What every extension of one arc's items reads, the same for each
  // predecessor.
  struct t_extendRun {
    int p = 0;
    int dmiIndex = 0;
    int k = 0;         // the beam
    int capacity = 0;  // of p's list
    int look = 0;      // items looked at
    i64 wordCost = 0;
    bool name = false;
    const t_Bigram* bigram = nullptr;  // null: no pair scores
  };
  // knownSlot: prev's memo slot when the caller has it, else -1.
  void ExtendMtrNode(int prev, int knownSlot, const t_extendRun& run, t_pairScores& pairs);
  // The beam of prev when p's list is full with bound its last score: false
  // when two items below the bound cost the same.
  bool PickBelowFull(const tagTMatrixNode& prev, int look, int k, i64 wordCost, i64 bound, int slot,
                     t_pairScores& pairs, int* slotItem, i64* slotCost, int& used);
  // Inserts the kept extensions of prev, in slot order, into p's list.
  void InsertExtensions(int prevIdx, int p, int capacity, int dmiIndex, const int* slotItem, const i64* slotCost,
                        int used);
  void SentenceConvertWord_DP();
  void CalculateSentenceInfo(const int* words, int n);
  void FillDmiLst(const tagTMatrixNode& node, int inputStart);
  // The text and ids of the system words the result was written from, kept
  // until the caches are cleared: a new key writes mostly the words of the
  // sentence before. Direct-mapped on the word id.
  struct t_pathWord {
    u32 ref = 0;
    bool known = false;
    bool ok = false;  // the dictionary reads the word
    u16 pyCount = 0;
    int units = 0;    // of text
    u16 text[c_nMaxChars] = {};
    u16 pyIds[c_nMaxChars] = {};
  };
  static constexpr int c_nPathWordBits = 5;
  t_pathWord m_aPathWord[1 << c_nPathWordBits];
  const t_pathWord* PathWord(u32 ref);
  void ChangeCapsForEnChoosen();
  // The best node at pos or the nearest earlier position with nodes; -1 when none.
  int BestNodeAt(int pos) const;
  bool IncompleteAt(int dmiIndex) const;
  // The words of the path ending at node, first word first; their number.
  int PathOf(int node, int* words, int cap) const;

  t_sentenceDicts m_dicts;
  t_cacheStamp m_stamp;

  const t_pyDictInterface* m_pDict = nullptr;
  const t_node* m_pNodes = nullptr;
  const t_pysList* m_pPysList = nullptr;

  // Result.
  u16 m_szSentence[c_nMaxChars + 1] = {};
  u8 m_lsSentencePyIds[2 + 2 * c_nMaxChars] = {};
  u16 m_aShowStr[c_nMaxChars + 1][c_nShowStrUnits] = {};
  u32 m_aInputEnd[c_nMaxChars + 1] = {};
  u16 m_nSentenceChars = 0;
  u16 m_nSentenceEndPos = 0;
  i32 m_nSentenceLen = 0;
  u8 m_uSentenceInfo = 0;
  int m_nLastWordChars = 0;

  // Node 0 is the root; the others are written as extensions are inserted,
  // and only those below m_nNodeTotal or inside a position's range are read.
  // The room starts in the object and grows, before a position is extended,
  // to hold that position's whole list (up to c_nMaxNodes).
  t_unsetArray<tagTMatrixNode, c_nFirstNodeRoom> m_aFirstNodes;
  std::unique_ptr<tagTMatrixNode[]> m_pGrownNodes;
  tagTMatrixNode* m_pNode = m_aFirstNodes.a;
  int m_nNodeRoom = c_nFirstNodeRoom;
  // Grows the room to at least need nodes (at most c_nMaxNodes), keeping
  // every node; the room stays as it is when there is no memory.
  void GrowNodeRoom(int need);
  t_sentencePos m_aPos[c_nMaxPositions];
  int m_nNodeTotal = 1;
  int m_nLastPos = 0;
  int m_nLastStartLevel = 1;
  int m_nBestNode = -1;
  t_runStamp m_runStamp;
  bool m_bHaveRun = false;
  // The positions of the last run that made a sentence, held over the keys
  // after it that made none (one word covers their input): the next key that
  // makes one would start from scratch, and keeps instead each held position
  // up to the first one a recomputation would not give again.
  bool m_bHeld = false;
  t_sentencePos m_aHeldPos[c_nMaxPositions];
  void HoldPositions();
  // The held positions a run over nodeCount positions may take, checked from
  // the first; 0 when it may take none.
  int HeldPositionsToCheck(int nodeCount, const t_runStamp& now) const;
  // Takes back the held positions, keeps those before the first of [1, upto]
  // that changed and answers that one.
  int TakeHeldPositions(int upto);
  // Letters of the longest arc that ended at the last node of the last run:
  // the arcs of the old end's syllable may be gone from the new network.
  int m_nLastEndBack = 0;

  // What a position's nodes were computed from besides the positions before
  // it: the arcs that end there, as the extension reads them. A run that may
  // keep positions compares the arcs of the positions it would recompute
  // with these and keeps each one whose arcs are the same, up to the first
  // that differs: the old end's syllable is mostly still there, only its last
  // arc changed.
  struct t_arcKey {
    u32 matchType = 0;
    u32 showCode = 0;  // EncodeShowStr of the arc text
    i16 pyIdFirst = 0;
    i16 pyIdEnd = 0;
    u16 text0 = 0;  // the text's first unit, 0 without text
    u8 start = 0;
    u8 onlyReading = 0;
    bool operator==(const t_arcKey& o) const {
      return matchType == o.matchType && showCode == o.showCode && pyIdFirst == o.pyIdFirst && pyIdEnd == o.pyIdEnd &&
             text0 == o.text0 && start == o.start && onlyReading == o.onlyReading;
    }
  };
  static_assert(sizeof(t_arcKey) == 16, "an arc key is 16 bytes");
  static constexpr int c_nMaxArcKeys = 1024;
  static t_arcKey KeyOf(const t_arcPy& arc);
  // showCode: EncodeShowStr of the arc's text.
  static t_arcKey KeyOf(const t_arcPy& arc, u32 showCode);
  // The arcs the run extends at p are, in list order, those whose keys the
  // position holds.
  bool SameArcKeys(int p) const;
  // The first position of [from, to] whose arcs differ from those its nodes
  // were computed from; to + 1 when none does.
  int FirstChangedPosition(int from, int to);
  // Only the keys below a position's end are read; each is written first.
  t_unsetArray<t_arcKey, c_nMaxArcKeys> m_aArcKey;
  int m_nArcKeyTotal = 0;
  // Keys of position p: [m_aArcKeyEnd[p - 1], m_aArcKeyEnd[p]); a position
  // whose keys did not fit is never kept this way.
  u16 m_aArcKeyEnd[c_nMaxPositions] = {};
  bool m_aArcKeyValid[c_nMaxPositions] = {};
  // Positions the last run computed or kept; 0: none may be kept this way.
  int m_nKeyedPositions = 0;

  // The cache lookups of the searches that start a word, as a position made
  // them: a cached search answers its first 16 words and a word-start flag,
  // a search of the dictionary up to 48 words and the flag it finds, so a
  // position is the same as a recomputation only while each lookup would
  // hit or miss as it did. A kept position's misses are stored into the
  // caches again, as a recomputation would store them.
  struct t_cacheLookup {
    u16 first = 0;
    u16 end = 0;
    u16 ch = 0;          // the arc's first unit (range lookups)
    bool range = false;  // the range cache, else the one-id cache
    bool hit = false;
    u8 count = 0;        // ids a miss offered to the cache
    u32 ids[c_nItemCacheIds] = {};
  };
  static constexpr int c_nMaxCacheLookups = 256;
  void LogCacheLookup(bool range, int first, int end, u16 ch, bool hit, const u32* ids, int n);
  // Whether every lookup of p would hit or miss as it did; when so, stores
  // what its misses stored and answers true.
  bool ReplayCacheLookups(int p);
  // Only the lookups below a position's end, and their first count ids, are
  // read; each is written first.
  t_unsetArray<t_cacheLookup, c_nMaxCacheLookups> m_aLookup;
  int m_nLookupTotal = 0;
  u16 m_aLookupEnd[c_nMaxPositions] = {};
  // Set while a position's lookups are logged; cleared when one does not fit.
  bool m_bLogLookups = false;
  bool m_bLookupsFit = true;

  // The text of the arc being extended and its show code, while the run
  // extends it; null otherwise.
  const u16* m_pShowText = nullptr;
  u32 m_nShowCode = 0;
  tagTDictMatchInfo* m_pDmi = nullptr;  // c_nMaxDmi records from the owner's arena
  int m_nDmiTotal = 0;
  tagTDataItem m_aItem[c_nMaxItems];
  int m_nItemCount = 0;
  t_HalfItemCache* m_pHalfCache = nullptr;
  t_ItemCache* m_pItemCache = nullptr;

  // The searches of the system dictionary made, kept until the caches are
  // cleared: a new key searches again most chains the keys before searched
  // (the positions it recomputes, and the same chains grown by another arc).
  // Direct-mapped on the id ranges of the walk's levels; only chains of up
  // to c_nMemoLevels levels are kept. Most searches find no word and few
  // find many, so the ids lie in a ring that the searches fill in turn: a
  // search whose ids a later one wrote over is made again.
  static constexpr int c_nMemoLevels = 8;
  static constexpr int c_nSearchMemoBits = 12;
  static constexpr u32 c_nMemoIdRing = 1u << 13;
  struct t_searchMemo {
    u8 levels = 0;  // 0: empty
    u8 count = 0;
    bool found = false;
    u8 max = 0;
    u16 lo[c_nMemoLevels] = {};
    u16 hi[c_nMemoLevels] = {};
    u32 start = 0;  // where the ids went into the ring, counted from its first write
  };
  t_searchMemo* m_pSearchMemo = nullptr;  // 1 << c_nSearchMemoBits entries
  std::unique_ptr<u32[]> m_pMemoIds;      // c_nMemoIdRing ids, made at the first search that finds one
  // The heap of a search that the memo does not answer, kept so that a
  // search does not clear its slots first; each search reserves it anew.
  const tCompCandSys m_searchComp{};
  t_topNByHeap<tag_tSortItem, tCompCandSys, c_nRangeSearchWords> m_searchHeap{&m_searchComp};
  u32 m_nMemoIdsWritten = 0;

  // What the items need of a system word, kept by id until the caches are
  // cleared (direct-mapped), and what PickWord makes of it for one arc.
  struct t_wordFacts {
    u32 id = 0;
    u32 uuid = 0;
    u16 freq = 0;
    u16 first = 0;        // the first character
    u8 chars = 0;         // 0 when the dictionary does not read the word
    u8 firstLatin = 0xFF;  // the first Latin letter or digit; 0xFF: none
    bool allSame = true;
    bool known = false;  // the entry holds the word of id
    // The dictionary reads the word.
    bool Ok() const { return known && chars > 0; }
  };
  static_assert(sizeof(t_wordFacts) == 16, "kept word facts are 16 bytes");
  // What PickWord makes of a word for one arc.
  struct t_factsPick {
    u32 wordRef = 0;
    int kind = SENTENCE_WORD_SYS;
    bool latin = false;
  };
  static constexpr int c_nWordFactsBits = 13;
  static u32 WordFactsIndex(u32 id) { return (id * 0x9E3779B1u) >> (32 - c_nWordFactsBits); }
  static t_wordFacts FactsOf(u32 id, const t_sysDict::t_wordInfo& info);
  // The kept facts of id, read from the dictionary when they are not kept;
  // null without a dictionary.
  const t_wordFacts* FactsFor(u32 id) {
    t_wordFacts& e = m_pWordFacts[WordFactsIndex(id)];
    return e.known && e.id == id ? &e : ReadFacts(id, e);
  }
  // Reads the facts of id into its entry e; null without a dictionary.
  const t_wordFacts* ReadFacts(u32 id, t_wordFacts& e);
  // PickWord for a path without typed symbols; false when the word is not kept.
  bool PickFacts(u32 id, int length, const t_arcPy* arc, t_wordFacts& f, t_factsPick& pick);
  // Some character of the path's first length is typed as a symbol.
  bool SymbolOnPath(const tagTDictMatchInfo* d, const t_arcPy* arc, int length) const;
  t_wordFacts* m_pWordFacts = nullptr;  // 1 << c_nWordFactsBits entries

  // The items FillDataItem made of a search's words, kept until the caches
  // are cleared: a new key fills most chains it recomputes with the words
  // it filled them with before. Direct-mapped on the ids and what else the
  // items depend on; only paths without typed symbols, digit keys or symbol
  // arcs, whose items depend on nothing else, and up to c_nItemMemoWords
  // words are kept.
  static constexpr int c_nItemMemoBits = 8;
  static constexpr int c_nItemMemoWords = 16;
  struct t_itemMemo {
    u8 n = 0;  // 0: empty
    u8 count = 0;
    u8 length = 0;
    u8 corrected = 0;
    u32 penalty = 0;  // the bits of the penalty
    u32 ids[c_nItemMemoWords] = {};
    tagTDataItem items[c_nItemMemoWords];
  };
  std::unique_ptr<t_itemMemo[]> m_pItemMemo;  // made at the first fill it may keep
};
