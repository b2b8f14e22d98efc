// The network builders: turn one segment of typed units into syllable arcs.
// At their heart is MatchPySyllable, a depth-first walk through the letter
// tree in which every typed unit may stand for several letter strings (the
// key alternatives of the key map) and every tree node may link to fuzzy or
// completed neighbours. A builder lives on the stack for one segment, over
// the network's arena and node array, and reads the input, the keyboard, the
// fuzzy bits and the node count from the settings singleton.
#pragma once

#include "decode/key_mapping.h"
#include "decode/py_arc.h"
#include "dict/py_tree.h"
#include "runtime/heap.h"
#include "runtime/types.h"

// One match of MatchPySyllable.
struct pyEntry {
  u32 flags = 0;    // e_ArcMatchType bits
  u16 score16 = 0;  // score x 10000, truncated (at most 65535)
  u16* text = nullptr;  // shown letters, at most c_nEntryTextUnits, in the network arena
  float score = 0;
  u16 pyIdFirst = 0;
  u16 pyIdEnd = 0;
  u16 letterCount = 0;  // input units matched
  // Units of text, terminator excluded: whoever sets text sets this beside
  // it, so the arc maker need not measure the letters again.
  u8 textUnits = 0;
  // text is the kept match's own, lent from the match cache until an arc is
  // made of the entry (then the arc gets a copy in the network arena, as a
  // walk would have given it); never written through while lent.
  bool textLent = false;
};

// Shown letters of one match, terminator excluded; the text buffer has room
// for one more unit.
constexpr int c_nEntryTextUnits = 8;

class t_pyMatchCache;

class t_BasePyNetworkAPI {
 public:
  // Even modes match whole syllables, odd modes syllable prefixes. 0 and 1 take
  // the key alternatives of the typed unit, 2 and 3 the typed letter itself,
  // 4 and 5 the sequence key of the input position.
  enum e_PyMatchMode : u32 {
    MATCH_KEY_WHOLE = 0,
    MATCH_KEY_PREFIX = 1,
    MATCH_LETTER_WHOLE = 2,
    MATCH_LETTER_PREFIX = 3,
    MATCH_SEQ_WHOLE = 4,
    MATCH_SEQ_PREFIX = 5,
  };
  static constexpr int kMaxEntries = 64;
  // Units one match may span; a longer call yields nothing.
  static constexpr int kMaxMatchUnits = 6;
  static constexpr int kMaxPositions = 64;

  // nodeCount: the nodes of the network (the array holds nodeCount + 1 in
  // use); -1 takes the count the settings hold for the current input.
  t_BasePyNetworkAPI(t_heap* netHeap, t_node* nodes, int nodeCount = -1);
  ~t_BasePyNetworkAPI() = default;
  t_BasePyNetworkAPI(const t_BasePyNetworkAPI&) = delete;
  t_BasePyNetworkAPI& operator=(const t_BasePyNetworkAPI&) = delete;

  void SetKeyMap(t_KeyMapping* map) { m_pKeyMap = map; }
  // The matches kept from earlier parses (lent; null walks every window).
  void SetMatchCache(t_pyMatchCache* cache) { m_pMatchCache = cache; }
  void SetRemove(bool on) { m_bRemove = on; }
  bool IsRemoved() const { return m_bRemove != 0; }

  // Puts the key table of the current keyboard in force, records the segment
  // [start, end) and its node offset, and gives a segment that starts after
  // an unreachable stretch a fresh start. false when the entries cannot be
  // had or the segment's nodes lie outside the network.
  bool Init(int start, int end, int offset, bool useSequenceKeys);

  // Matches of the first len units of input (len at most 6) into out, which
  // has room for kMaxEntries; base is the input position of input[0] (for
  // the sequence keys). Answers the number of entries.
  int MatchPySyllable(const u16* input, int len, pyEntry* out, int base, e_PyMatchMode mode);
  // The same; a walk of whole syllables in key mode (0) also puts the
  // window's prefix matches (mode 1, as that walk would give them under the
  // builder's whole-as-prefix offer) into prefixOut, room for kMaxEntries,
  // and their number into prefixCount: the two walks go through the same
  // frames.
  int MatchPySyllable(const u16* input, int len, pyEntry* out, int base, e_PyMatchMode mode, pyEntry* prefixOut,
                      int* prefixCount);
  // MatchPySyllable of the len units of the input at pos into the entry
  // buffer, in key modes (0, 1): what an earlier parse found for the same
  // window when the match cache kept it, else the walk (then kept).
  // pairWholeAsPrefix 0 or 1 on a whole match: the window's prefix matches
  // (under that whole-as-prefix offer) are asked for next, so a walk keeps
  // them too.
  int MatchAt(int pos, int len, e_PyMatchMode mode, int pairWholeAsPrefix = -1);

  // Adds the arc of entry e starting at input position pos; answers its end
  // (an input position), 0 when no arc was added.
  int AddArc(pyEntry& e, int pos, int offset, const t_KeyCorrectInfo* kc);
  // Whether entry e, matched at pos inside a segment ending at segEnd, is dropped.
  bool IsArcCovered(const pyEntry& e, int pos, int segEnd, int base) const;
  // Whether network node `node` can be reached; a node behind a unit that no
  // syllable can hold is reached from its predecessor at a discount.
  bool CheckNodeReachable(int node, u16 prevChar, bool fromPrevious);
  // The last input position a syllable starting at pos may reach.
  int GetNodeEnd(int pos, int end, const u16* input) const;
  bool IsCannotParseChar(u16 ch) const;

 protected:
  struct t_frame;
  // Pieces of MatchPySyllable's walk: whether a frame is offered, the entry
  // it makes and its letters.
  bool OfferFrame(const t_frame* frames, int d, int len, bool prefixMode, pyEntry& e);
  bool OffersMatch(const t_frame& f, int d, int len, bool prefixMode, bool& wholeAsPrefix) const;
  // Answers the units written, terminator excluded.
  static int JoinShownLetters(const t_frame* frames, int d, u16* text);

  // The id of whole syllable "a", "e" or "o" (i = 0, 1, 2) in the letter tree; -1 when missing.
  int VowelId(int i) const { return m_aVowelIds[i]; }
  bool IsVowelId(int id) const { return id >= 0 && (id == m_aVowelIds[0] || id == m_aVowelIds[1] || id == m_aVowelIds[2]); }
  // Asked of every match of every position: inline.
  static bool IsOneLetterVowel(const pyEntry& e) {
    return e.text && e.text[0] && !e.text[1] && (e.text[0] == u'a' || e.text[0] == u'e' || e.text[0] == u'o');
  }
  // Links a finished arc into the node lists and updates the reach of its end;
  // made is an arc of NewArc to fill (else one is made here).
  bool LinkEntryArc(const pyEntry& e, int start, int end, int letterCount, u32 flags, const t_KeyCorrectInfo* kc,
                    bool atHead, bool updateReach, t_arcPy* made = nullptr);
  bool NodeInside(int node) const { return node >= 0 && node <= m_nNodeCount; }

  t_heap m_heap;        // the entry buffer
  t_heap* m_pNetHeap;   // arcs and entry texts
  pyEntry* m_pEntries = nullptr;
  pyEntry* m_pPairEntries = nullptr;  // the prefix matches of a paired walk, made on first use
  const t_pyTree* m_pTree = nullptr;
  EKeyboardType m_eKeyboard = KEYBOARD_NONE;
  bool m_bSp = false;
  int m_nSegEnd = 0;
  int m_nSegStart = 0;
  int m_nWholeEnd = -1;   // furthest end of the whole-syllable search
  int m_nPrefixPos = -1;  // input position of the prefix pass
  u8 m_bRemove = 0;       // every arc added is marked deleted
  // A prefix match that ends a complete syllable with longer ones under it
  // ("ha" of hai, han, hang, hao) is offered for those longer ones when it
  // uses every letter given: a word stays while its last syllable is typed.
  bool m_bWholeAsPrefix = false;
  u8 m_bReach[kMaxPositions] = {};  // input positions reachable from 0 by whole syllables
  u32 m_uFuzzy = 0;
  t_KeyMapping* m_pKeyMap = nullptr;
  t_pyMatchCache* m_pMatchCache = nullptr;
  bool m_bMatchKept = false;  // the cache serves this builder's context
  t_node* m_pNodes;
  int m_nGivenNodeCount;
  int m_nNodeCount = 0;
  const u16* m_pInput = nullptr;  // the current input
  int m_nInputLength = 0;
  int m_aVowelIds[3] = {-1, -1, -1};
  // Deepest frame the last MatchPySyllable reached: the units it read.
  int m_nMatchDeepest = 0;
  bool m_bMatchShort = false;  // the last MatchPySyllable had no room for an entry's letters
  // The tree nodes of lu and lv, nu and nv.
  static constexpr int c_nUmlautTwins = 2;
  const t_pyTree::Node* m_aUmlautTwins[c_nUmlautTwins][2] = {};
  // The tree's next node for a letter, with the umlaut spelled u.
  const t_pyTree::Node* NextLetter(const t_pyTree::Node* n, u16 letter) const;
};

// Ordinary pinyin segments.
class t_CommonPyNetworkAPI : public t_BasePyNetworkAPI {
 public:
  using t_BasePyNetworkAPI::t_BasePyNetworkAPI;

  void CreatePyNetwork(int start, int end, int offset);
  // Breadth-first search of whole syllables from pos; answers the furthest end.
  int AddSubSyllableNetFromPos(int pos, int end, int offset);
  // The arcs an alternative-syllable segment needs (whole, then prefix matches at start).
  void CreateAlterNetwork(int start, int end);

 private:
  // GetNodeEnd over the segment [start, end) from its legal runs, marked once.
  void MarkLegalRuns(int start, int end);
  int SegmentNodeEnd(int pos, int end) const;

  u8 m_bVisited[kMaxPositions] = {};  // positions whose whole-syllable search ran
  u8 m_bAllowWeak = 0;
  // Per position of the marked segment: where the run of units a syllable
  // may hold that starts there ends.
  u8 m_aLegalRunEnd[kMaxPositions] = {};
  int m_nRunsStart = 0;
  int m_nRunsEnd = 0;
};

// A syllable the user chose: its text is matched again (for the fuzzy
// neighbours of its letters).
class t_ChosenPyNetworkAPI : public t_BasePyNetworkAPI {
 public:
  using t_BasePyNetworkAPI::t_BasePyNetworkAPI;

  // true when arcs were added over input positions [start, end).
  bool CreatePyNetwork(int start, int end, int offset, const u16* text);
  // Arcs from the text's own letters (mode 2, else mode 3); their number.
  int AddChosenArc(const u16* text, int start, int len, int offset);
  // Arcs from the key alternatives of the text's units (mode 0, else mode 1).
  int AddKeyArc(const u16* text, int start, int len, int offset);

 private:
  int AddChosenMatches(const u16* text, int start, int len, int offset, e_PyMatchMode whole, e_PyMatchMode prefix,
                       int trailing);
};
