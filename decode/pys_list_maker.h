// Fills the syllable lists of one conversion from the syllable network. It
// walks the paths of network arcs that start at node 0, keeps each path in
// step with the dictionaries that index words by syllable (the system
// syllable tree, the user dictionaries, the extension dictionary) and writes
// a match for every path whose syllables spell words. It also adds the
// web-address and e-mail matches and the single characters of each first
// syllable. Runs once per conversion, and once more (the correction pass)
// when nine-key correction added arcs.
//
// Shared dictionaries are guarded by the process-wide flags of
// t_NoWaitingSimpleLock: the filler takes the contacts, extra-data and
// extension flags in mode 1 when they are free and searches those
// dictionaries only under its own hold; a writer's hold leaves them out.
// While the saving flag is held only the system dictionary is searched. The
// holds are this filler's; the conversion gives them back with ReleaseHolds
// when it ends (also when it fails), and the destructor gives back any left.
#pragma once

#include "decode/py_arc.h"
#include "decode/pys_list.h"
#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/types.h"

class t_pyDictInterface;
class t_sysTree;
class t_sysDict;
class t_usrDictInterface;
class t_sysDict_SingleWord;
class t_UrlMailInterface;
class i_extDict;
class CSmileDictReader;
class t_quantifiers;
class CSingleWordDictReader;
class t_lumo_Ui;

// The dictionaries a fill reads; null parts are left out.
struct t_pysSources {
  const t_sysTree* sysTree = nullptr;
  const t_sysDict* sysDict = nullptr;
  t_usrDictInterface* usrDict = nullptr;
  const t_sysDict_SingleWord* singleWord = nullptr;
  t_UrlMailInterface* urlMail = nullptr;
  i_extDict* extDict = nullptr;
  const CSmileDictReader* splitInput = nullptr;  // emoticons over the split input
  // The measure-word table; the conversion that owns one sets it (the
  // facade does not hold it), and Set keeps it.
  const t_quantifiers* quantifiers = nullptr;
  // The cell single-character table and the character-code table its
  // records are compared through.
  const CSingleWordDictReader* cellSingle = nullptr;
  const t_lumo_Ui* ui = nullptr;
};

// The texts that show the engine's version (letters, nine-key digits, mixed),
// each spelling the two syllables of c_aVersionCheatSyllables over nodes 0-3
// and 3-6.
constexpr int c_nVersionCheatUnits = 6;
extern const char16_t* const c_aVersionCheatTexts[3];
extern const char* const c_aVersionCheatSyllables[2];

// Most arcs a path holds.
constexpr int c_nPysMaxPathArcs = 24;

class t_pysListMaker {
 public:
  // Results one user-dictionary prefix search returns at most.
  static constexpr int c_nMaxUsrResults = 1024;
  // Input records one extension-dictionary search returns at most.
  static constexpr int c_nMaxExtResults = 256;

  // Matches and their strings are allocated from heap (the conversion heap).
  explicit t_pysListMaker(t_heap* heap) : m_pHeap(heap) {}
  ~t_pysListMaker() { ReleaseHolds(); }
  t_pysListMaker(const t_pysListMaker&) = delete;
  t_pysListMaker& operator=(const t_pysListMaker&) = delete;

  // Takes the dictionaries of the facade (dict may be null: then the
  // sources already set stay) and the network and list of this conversion.
  void Set(t_pyDictInterface* dict, t_node* nodes, t_pysList* list);
  // The dictionaries read, for callers (and tests) without a facade.
  void SetSources(const t_pysSources& s) { m_sources = s; }
  const t_pysSources& GetSources() const { return m_sources; }

  // Fills list from the network nodes (node count = the list's).
  void fillPys(t_pyDictInterface* dict, t_node* nodes, t_pysList* list, bool correctionPass);

  // Gives back every flag this filler took. The conversion calls it at its end.
  void ReleaseHolds();
  bool HoldsContacts() const { return m_cmHold.IsHeld(); }
  bool HoldsExtra() const { return m_exHold.IsHeld(); }
  bool HoldsExtension() const { return m_extHold.IsHeld(); }

  // Source code of a match from a dictionary type or a user-dictionary id.
  static u32 GetDictSource(EDictType type);
  static u32 GetDictSourceByID(e_StdUsrDictID id);

  // Steps of fillPys.
  void SearchSysDict(int root, bool correctionPass);
  void SearchOtherDict(int root, float score, bool correctionPass, bool firstCall);
  void SearchUrlMail();
  void FillSingleWord(bool correctionPass);

  // Special entries (first pass only), in this order.
  bool FillQuantifiers();
  bool FillSymbol();
  bool FillSlideEN();
  bool FillCheats();
  // Pieces of the number readings.
  bool AddQuantifiersPysArc(const t_arcPy* const* arcs, int entry, int arcCount, float score);
  bool AddPureNumber(int start, int end, e_QuantifiersType type);
  // Dates on the nine-key keyboard: every pattern of the quantifier table
  // the digits spell, the first number taking `first` digits.
  bool AddDate(int first);
  // One date match for a pattern CheckDate accepted (ends as it wrote them).
  bool AddDatePysArc(int pattern, const int* ends);
  bool AddSymbolCand(int start, int end);
  bool CheckNoNum(int pos) const;
  bool CheckDotNumber() const;
  bool CheckChatNumber() const;
  bool CheckPhoneNumber() const;
  int GetPercentNumCount() const;
  int GetCanbeNumCount(int from) const;
  int GetLast0or1Pos() const;
  int CheckContinuousNumber(int from) const;
  static bool CheckShowVersionCheat(const u16* input);
  bool CheckPyArcSyllableInNetwork(int start, int end, short pyId) const;
  // The syllable-tree stage holding the system word at offset (the network
  // keeps slide English words as word offsets, the lists carry stages); -1
  // when the word or its stage is not there.
  i32 SlideEnStage(u32 offset) const;

  // Path rules, public for their tests.
  struct t_pathBits {
    u32 bits = 0;                 // combined bits of the path so far
    bool anyWhole = false;        // some syllable has 0x1
    bool anyPartialOnly = false;  // some syllable has 0x2 without 0x1
  };
  // The bits of a path after appending an arc with arcBits at depth
  // (1 for the first arc).
  static t_pathBits CombineBits(const t_pathBits& prev, u32 arcBits, int depth);
  // The bits a finished path gives its match.
  static u32 MatchBits(const t_pathBits& p, int depth, bool systemSearch);
  // Whether the arcs mix correction kinds or hold more than one nine-key correction.
  static bool IsContainDifferentCorrectArc(const t_arcPy* const* arcs, int count);
  // Whether an apostrophe separates two letter (or two digit) arcs: prev
  // and arc are consecutive arcs of a path, input the typed units.
  static bool CheckSeparatorAmongEnglish(const t_arcPy* prev, const t_arcPy* arc, const u16* input, int inputLen);
  // Whether a word of n syllables may be offered for d typed ones.
  static bool CheckLongWordSupply(int n, const u16* ids, int d);

 private:
  struct t_path;
  // The reader holds of the shared user dictionaries, and of the extension
  // dictionary from the second search on.
  void TakeSearchHolds(bool firstCall);
  // Which of the standard user dictionaries ids (count of them) this
  // conversion reads: those asked for by the settings, under a hold where
  // shared, and holding words. Only the dictionaries asked about are read.
  void FindReadableUsrDicts(const u8* ids, int count, bool* has) const;
  // Whether the user dictionaries follow their newest shared blocks; asked
  // of them once a fill, both searches reading the blocks the first found.
  bool FollowUsrBlocks();
  // The units of a date match while it is written: one id, shown character
  // and end position per unit, at most one per node.
  struct t_dateUnits {
    static constexpr int c_nCapacity = c_nPysMaxNodes + 1;
    u16 ids[c_nCapacity];
    u16 chars[c_nCapacity];
    u16 ends[c_nCapacity];
    int n = 0;
    int prevEnd = 0;  // end position of the last unit written
  };
  bool AddDatePysArcHzPart(int pattern, int seg, t_dateUnits& u) const;
  bool AddDatePysArcNumPart(int last, t_dateUnits& u) const;
  // The correction marks of the path, in the conversion heap (null without
  // correction); adds 0x80 to bits for a mark flagged so.
  // Units of a number or symbol record: head, the masked characters, 0.
  const u16* MakeRecord(u16 head, const u16* chars, int n);
  // The digit at input position pos, typed or shown by its number filter; -1 when neither.
  int DigitAt(int pos) const;
  const t_candCorrectMarks* MakeCorrection(const t_path& p, int depth, u32& bits);
  const u8* MakeIds(const u16* ids, int n);
  const u8* MakeEnds(const t_path& p, int depth);
  void EmitSys(const t_path& p, int depth, bool correctionPass);
  // Searches the user dictionaries of bits dicts; a dictionary stays asked
  // for the deeper paths while it has longer words.
  bool MatchFormatUsrDict(t_path& p, int depth, u16& dicts);
  bool MatchPrefixCellStage(const t_path& p, int depth);
  bool MatchPrefixSplitInput(t_path& p, int depth);
  // The cell single-character table: whether a longer path could still match.
  bool MatchPrefixSysStage(t_path& p, int depth);
  // Whether the table's prefix hash has an entry starting with the path's
  // syllables, trying every id of the last syllable's range; the id that
  // hit stands for that syllable in the deeper probes.
  bool CellHitHash(t_path& p, int depth) const;
  // Whether the syllables of the record at pos match the path's id ranges.
  bool CompareStagePyIdBound(u32 pos, const t_path& p, int depth) const;

  t_heap* m_pHeap;
  t_pysList* m_pList = nullptr;
  t_pyDictInterface* m_pDict = nullptr;
  t_node* m_pNodes = nullptr;
  i32 m_nRoot = 0;
  // FollowUsrBlocks' answer in this fill: -1 before it is asked.
  i8 m_nUsrFollowed = -1;
  t_pysSources m_sources;
  t_ResultSt* m_pUsrResults = nullptr;  // the other-dictionary walk's buffers
  int* m_pExtResults = nullptr;
  t_NoWaitingSimpleLock::t_hold m_cmHold;
  t_NoWaitingSimpleLock::t_hold m_exHold;
  t_NoWaitingSimpleLock::t_hold m_extHold;
};
