// The syllable lists of one conversion: for every node of the syllable
// network, the dictionary matches that END there. Each match says which
// input span it covers, which dictionary or generator made it and where its
// words are. The list filler writes them once per conversion; the candidate
// loader, the whole-sentence converter and the cloud decision read them.
//
// Matches ending at a node are grouped in bundles of consecutive matches
// with the same start node. Records come from two typed pools over the
// conversion heap and are never freed singly: clear() forgets them and the
// heap's owner resets the heap.
//
// Reading order (every reader): for end node e, bundles from GetHead(e)
// along next, and in each bundle the matches from firstArc along next, which
// is the order of insertion. Readers stop at the node count; entries above it
// may still hold an earlier conversion's pointers.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "decode/match_bits.h"
#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/slide_info.h"
#include "runtime/types.h"

class t_sysTree;
class t_sysDict;

// Most nodes a list covers (node indexes 0 to 64).
constexpr int c_nPysMaxNodes = 64;

// Source of a match (t_pysArc::kind). User-dictionary matches carry the
// source code of their dictionary.
enum e_pysKind : u32 {
  e_pysSys = 0,             // system dictionary, also slide English words
  e_pysSingleWord = 1,      // single-character supplement
  e_pysExt = 2,             // extension (cell) dictionary word
  e_pysUsr = 3,             // the ordinary user dictionaries
  e_pysCellSingle = 4,      // single character of the cell single-character table
  e_pysSysEmoticon = 5,     // system emoticon
  e_pysNumber = 7,          // number, quantifier or date
  e_pysSymbol = 8,          // symbol run
  e_pysUrl = 9,             // the three kinds of web-address and e-mail entries
  e_pysMail = 10,
  e_pysUrlMail = 11,
  e_pysPicture = 12,        // picture dictionary
  e_pysVersion = 13,        // the version entry
  e_pysUsrPicture = 14,     // user picture
  e_pysSysCloudEmoticon = 15,
  e_pysUsrCloudEmoticon = 16,
  e_pysSplitEmoticon = 17,  // emoticon matched over the split input
};

// Quantifier kinds of a number match (t_pysArc::quantType).
enum e_QuantifiersType : u32 {
  e_quantNone = 0,
  e_quantMeasureWord = 1,     // a number with a measure word
  e_quantDate = 2,
  e_quantLeadingFilters = 3,  // the digits of the leading number filters
  e_quantPhone = 4,           // an eleven-digit telephone number
  e_quantUpTo01 = 5,          // the digits up to a position holding 0 or 1
  e_quantChatAccount = 6,     // a nine-digit chat-account number
  e_quantWholeNumber = 7,     // the whole input read as a number
  e_quantDecimal = 8,         // a number holding a decimal point
  e_quantPercent = 9,
};

// System-dictionary flag of a word that may not stand as the whole input.
constexpr u8 c_nSysFlagNotWhole = 0x20;
// prKey added to a letter or digit match scored below 1.0.
constexpr u16 c_nPysEnOrNumKeyPenalty = 50;

// Characters of number, date and symbol records are stored XORed with this
// mask; the candidate loader removes it with the same constant.
constexpr u16 c_nPysCharMask = 0x5A3C;
inline u16 PysMaskChar(u16 c) { return static_cast<u16>(c ^ c_nPysCharMask); }

// One match, all zero when created.
struct t_pysArc {
  i32 start;             // start node given by the adder
  i32 length;            // end node minus start
  u32 kind;              // e_pysKind
  u32 matchType;         // e_ArcMatchType bits of the arcs the match spans
  i32 wordCount;         // words stored at the match
  i32 syllableCount;     // syllables of the matched words
  const void* pExtra;    // per-source record (emoticon, single character, number, symbol)
  i32 stage;             // syllable-tree position of a system match; -1 from the common adder
  const u8* pPyIds;      // n_lstring of syllable ids
  const u8* pPySegments; // n_lstring of per-syllable end positions
  u16 prKey;             // LogPrKey of the match score
  u16 prKey2;            // LogPrKey of the second score
  t_pysArc* next;        // next match of the same bundle
  // The word's result in its user or emoticon dictionary, held inline so
  // that it outlives the search buffer it was copied from.
  t_ResultSt wordRef;
  const t_candCorrectMarks* pKeyCorrect;  // null without correction
  u32 reserved;
  u32 quantType;         // e_QuantifiersType of a number match
  u32 extIndex;          // input record in the extension dictionary
  i32 penalty;           // added to the candidate's sort score
  // One record a syllable of the match (slideInfoCount of them), null when
  // no syllable was slid.
  const t_SlideInfo* pSlideInfo;
  u32 slideInfoCount;

  int End() const { return start + length; }
  bool Has(u32 bits) const { return (matchType & bits) != 0; }
};

// A group of matches with one start and one end node.
struct t_pysBundle {
  i32 start;
  i32 end;
  t_pysBundle* next;  // next bundle ending at the same node
  t_pysArc* firstArc;
  t_pysArc* lastArc;
  i32 count;
};

// The abstract record pool.
template <class T>
class i_objectBuffer {
 public:
  virtual ~i_objectBuffer() = default;
  virtual void Reset() = 0;
  virtual T* New() = 0;
  virtual int GetCount() const = 0;
};

// Records of T from a heap, zeroed, at most a fixed number between resets
// so that a runaway search cannot drain the conversion heap. Reset returns no
// memory: the heap's owner resets the heap.
template <class T>
class t_pysHeap final : public i_objectBuffer<T> {
 public:
  t_pysHeap(t_heap* heap, int maxRecords) : m_pHeap(heap), m_nMax(maxRecords) {}
  void Reset() override { m_nCount = 0; }
  // A zeroed record; null when the pool is at its limit or the heap is out of room.
  T* New() override {
    if (!m_pHeap || m_nCount >= m_nMax) return nullptr;
    void* p = m_pHeap->Alloc(sizeof(T));
    if (!p) return nullptr;
    ++m_nCount;
    // Copied from a zero record rather than value-initialised: the copy of
    // a known size is a few wide stores where the clear became a string
    // instruction, and a list takes many records a key.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "records are cleared as bytes");
    static const T c_zero{};
    T* t = new (p) T;
    std::memcpy(static_cast<void*>(t), &c_zero, sizeof(T));
    return t;
  }
  int GetCount() const override { return m_nCount; }

 private:
  t_heap* m_pHeap;
  i32 m_nMax;
  i32 m_nCount = 0;
};

// The fields an adder takes; what an adder does not take stays zero.
struct t_pysArcFields {
  i32 start = 0;
  i32 end = 0;
  u32 kind = 0;
  u32 matchType = 0;
  i32 wordCount = 0;
  i32 syllableCount = 0;
  const void* pExtra = nullptr;
  i32 stage = 0;
  const u8* pPyIds = nullptr;
  const u8* pPySegments = nullptr;
  float score = 0;        // the match score
  float score2 = 1.0f;    // the second score
  t_ResultSt wordRef{};
  const t_candCorrectMarks* pKeyCorrect = nullptr;
  u32 quantType = 0;
  u32 extIndex = 0;
  i32 penalty = 0;
  const t_SlideInfo* pSlideInfo = nullptr;
  u32 slideInfoCount = 0;
};
// The fields as a fresh record holds them, out of line: the fillers start each
// match from a copy, a few wide moves where building one in place becomes a
// string instruction, and they fill many matches a key.
const t_pysArcFields& BlankPysArcFields();

class t_pysList {
 public:
  // Default pool limits: far above what a 63-node network yields.
  static constexpr int c_nDefaultMaxArcs = 65536;
  static constexpr int c_nDefaultMaxBundles = 65536;

  // Both pools draw on heap. The third argument is the add counter's start,
  // which clear() overwrites.
  t_pysList(int nodeCount, t_heap* heap, int /*addCount*/ = 0, int maxArcs = c_nDefaultMaxArcs,
            int maxBundles = c_nDefaultMaxBundles);
  ~t_pysList() = default;
  t_pysList(const t_pysList&) = delete;
  t_pysList& operator=(const t_pysList&) = delete;

  // The system tree and dictionary IsArcHasUsableSysWord reads; null (the
  // default) means the engine's singletons.
  void SetSysSources(const t_sysTree* tree, const t_sysDict* dict) {
    m_pTree = tree;
    m_pSysDict = dict;
  }

  // Starts a conversion over nodeCount nodes (clamped to 0..64).
  void clear(int nodeCount);

  // A zeroed match linked at node end; null, nothing linked, when
  // 0 <= start < end <= node count does not hold or a pool gives no record.
  t_pysArc* newPysArc(int start, int end);

  // The three adders. Each counts the attempt first; null when no match was
  // made.
  t_pysArc* AddPysArcForSys(const t_pysArcFields& f);
  t_pysArc* AddPysArcCommon(const t_pysArcFields& f);
  t_pysArc* AddPysArcForUsr(const t_pysArcFields& f);

  bool HaveElem() const { return m_bHaveElem != 0; }
  bool HaveQuantifiers() const { return m_bHaveQuantifiers != 0; }
  int GetMaxPyEnd() const { return m_nMaxPyEnd; }
  bool IsSingleCharAtEnd() const { return m_bSingleCharAtEnd != 0; }
  bool HaveWholeWord() const { return m_bHaveWholeWord != 0; }
  int GetArcCount() const { return m_nArcCount; }
  int GetNodeCount() const { return m_nNodeCount; }

  // First bundle of the matches ending at node (null when none or outside 0..node count).
  const t_pysBundle* GetHead(int node) const {
    return node >= 0 && node <= m_nNodeCount ? m_apHead[node] : nullptr;
  }
  const t_pysBundle* GetTail(int node) const {
    return node >= 0 && node <= m_nNodeCount ? m_apTail[node] : nullptr;
  }

  // True for every match of a kind other than the system dictionary's; a
  // system match needs a word without the not-whole flag among its words.
  bool IsArcHasUsableSysWord(const t_pysArc& arc) const;
  // Whether some match ending at node can stand for the whole input.
  bool HasWholeInputWord(int node) const;

  const i_objectBuffer<t_pysArc>& GetArcPool() const { return m_arcHeap; }
  const i_objectBuffer<t_pysBundle>& GetBundlePool() const { return m_bundleHeap; }

 private:
  // Fills the common fields of an adder and updates the flags; null when no
  // record could be had.
  t_pysArc* Add(const t_pysArcFields& f, bool common);
  void UpdateFlags(t_pysArc& arc, float score, bool common);

  i32 m_nNodeCount = 0;
  t_pysHeap<t_pysBundle> m_bundleHeap;
  t_pysHeap<t_pysArc> m_arcHeap;
  t_pysBundle* m_apHead[c_nPysMaxNodes + 1] = {};
  t_pysBundle* m_apTail[c_nPysMaxNodes + 1] = {};
  i32 m_nArcCount = 0;
  u8 m_bHaveElem = 0;
  u8 m_bHaveQuantifiers = 0;
  i32 m_nMaxPyEnd = 0;
  u8 m_bSingleCharAtEnd = 0;
  u8 m_bHaveWholeWord = 0;
  const t_sysTree* m_pTree = nullptr;
  const t_sysDict* m_pSysDict = nullptr;
};
