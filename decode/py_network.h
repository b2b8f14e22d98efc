// The syllable network of the current input: one node per input position
// (after slide segments are expanded) and arcs between nodes, each standing
// for what the typed units between its nodes can mean: a syllable or
// syllable prefix found through the letter tree, a syllable the user chose,
// a letter or digit behind a key, a symbol, an English word state, a slide
// syllable. Later stages walk the same nodes; the pinyin bar reads display
// strings back.
//
// One network per pinyin conversion interface, which calls Parse once per
// conversion, then ParseForCorrect when nine-key correction is on, and
// ParseForEnInCn for networks of more than two nodes. The input, keyboard,
// switches and composition state come from the settings singleton; the key
// map is lent. Nodes, arcs and texts live in the network's arena until the
// next parse.
#pragma once

#include <memory>

#include "decode/input_split.h"
#include "decode/insert_py_arc.h"
#include "decode/key_mapping.h"
#include "decode/py_arc.h"
#include "decode/py_network_match_cache.h"
#include "decode/py_network_seams.h"
#include "runtime/comp_info.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyDictInterface;

// Most nodes a network may have; an input that needs more is not converted.
constexpr int c_nMaxNetworkNodes = 63;
// Room GetDigitalArray needs in its output: the choices of up to four digits
// and one for the whole rest.
constexpr int c_nMaxDigitChoices = 5;
// Room DealChoosen needs in its output.
constexpr int c_nChoosenBufferUnits = 65;

class t_pyNetwork {
 public:
  // Why the last Parse refused the input.
  enum e_parseError : u32 {
    PARSE_OK = 0,
    PARSE_TOO_MANY_NODES = 1,  // the input, slide segments expanded, needs more than 63 nodes
    PARSE_NO_MEMORY = 2,       // the arena had no room for the nodes
  };

  // The arena draws on owner's pool (created there first when it has none).
  explicit t_pyNetwork(t_heap* owner);
  ~t_pyNetwork();
  t_pyNetwork(const t_pyNetwork&) = delete;
  t_pyNetwork& operator=(const t_pyNetwork&) = delete;

  // The key map the builders match through; lent, may be null (then only
  // letter, digit, symbol and chosen arcs are made).
  void SetKeyMap(t_KeyMapping* map) { m_pKeyMap = map; }
  // Lent passes; null leaves their arcs out.
  void SetCorrection(t_networkCorrection* c) { m_pCorrect = c; }
  const t_networkCorrection* GetCorrection() const { return m_pCorrect; }
  void SetEnglish(t_networkEnglish* e) { m_pEnglish = e; }

  // Forgets the dictionary, the node count and the node array.
  void Clear();
  // Builds the network of the current input; nodes receives the node array
  // (node count + 1 used). 0 when the input needs more than 63 nodes or the
  // arena has no room for the nodes; the network is then empty and the later
  // passes do nothing. Else 1. GetParseError tells the causes apart.
  [[nodiscard]] int Parse(t_pyDictInterface* dict, t_node*& nodes, t_alternativePySeam* alt);
  e_parseError GetParseError() const { return m_eParseError; }
  // The nine-key correction pass; 1 when correction arcs were added.
  int ParseForCorrect(bool cacheOnly);
  // The English-inside-Chinese pass; 1.
  int ParseForEnInCn(t_alternativePySeam* alt);

  // Adds one arc when 0 <= start < end <= node count; returns it (null when
  // not added). Arcs with ids above the syllables go to the heads of their
  // lists, syllable arcs to the tails; the arcs of an alternative segment
  // (type 6) are marked deleted.
  t_arcPy* AddArc(int start, int end, int letterCount, u32 matchType, i16 pyIdFirst, i16 pyIdEnd, float prob,
                  float score, bool weak, u16 score16, const t_KeyCorrectInfo* kc, u16* text,
                  const t_SplitSegInfo* seg);
  // A slide syllable from the slide inserter: nothing unless 0 <= start <
  // end <= node count, and nothing when both lists already hold an arc of the
  // same id range between the same nodes. Put at the heads of both lists.
  t_arcPy* AddSlideArc(int start, int end, i16 pyId, u32 matchType, const u16* text, u32 slideScore,
                       const t_SlideInfo& info);

  // Puts the key table of the current keyboard in force.
  void UpdateKey(bool useSequenceKeys);

  // Segment makers.
  void SendSegment(t_SplitSegInfo* seg, t_heap& scratch);
  void CreateCommonPyNetwork(t_SplitSegInfo* seg);
  void CreatePosCorrectPyNetwork(t_SplitSegInfo* seg, t_heap& scratch);
  int CreateKeyCorrectPyNetwork(t_SplitSegInfo* seg, t_heap& scratch, bool cacheOnly);
  void CreateChoosenPyNetwork(t_SplitSegInfo* seg, t_heap& scratch);
  void CreateEnOrNumNetwork(t_SplitSegInfo* seg, t_heap& /*scratch*/) { AddEnAndNumArc(seg); }
  void CreateSymbolNetwork(t_SplitSegInfo* seg, t_heap& /*scratch*/) { AddSymbolStateArc(seg); }
  void CreateUniversalNetwork(t_SplitSegInfo* seg, t_heap& scratch) { AddEnStateArc(seg, scratch); }
  void AddEnAndNumArc(t_SplitSegInfo* seg);
  void AddSymbolStateArc(t_SplitSegInfo* seg);
  void AddEnStateArc(t_SplitSegInfo* seg, t_heap& scratch);
  bool CheckAddEnNum(u16 ch, const t_SplitSegInfo* seg, int pos) const;
  // CheckAddEnNum with the segment's chosen texts already gathered
  // (DealChoosen without the typed units): one gathering serves every unit.
  bool CheckAddEnNum(u16 ch, const t_SplitSegInfo* seg, int pos, const u16* chosen) const;
  // The typed units (withTyped) and the chosen texts over the segment, into
  // out (c_nChoosenBufferUnits units, zero-filled first; at most 64 units are
  // written, so it stays terminated); answers the chosen texts' units.
  int DealChoosen(u16* out, const t_SplitSegInfo* seg, bool withTyped) const;

  // Pruning and reach probabilities.
  void PurgeRedundantArc(t_heap& scratch);
  void PurgeCoveredArc(bool all);
  void CalcPrBack();
  bool IsCombinCover(const t_arcPy* arc) const;
  void RemoveDeleted();

  // Queries.
  // Text of the first arc out of node that holds pyId and ends at endPos (or
  // one position off across an apostrophe); null when none.
  const u16* GetShowString(i16 pyId, int node, int endPos) const;
  // Text (into out, c_nArcTextCapacity units), id and length of the most
  // probable arc out of node.
  int GetMaxPrBackPyStr(int node, u16* out, int& pyId) const;
  // Whether the syllables of pyIds (length-prefixed 16-bit ids), ending at
  // the nodes of ends (same form, same count), follow arcs of the network.
  bool CheckPyInNetWork(const u8* pyIds, const u8* ends) const;
  bool IsExistArcInNode(const t_arcPy* arc) const;
  // The nine-key digit choices after the user's filters, into out
  // (c_nMaxDigitChoices records); their number.
  int GetDigitalArray(t_SyllableFilterInfo* out, const u16* input) const;

  // Slide input. Off until SetSlideInput switches it on through the
  // registered slide engine factory; on, the network owns an engine and an
  // arc inserter. 1 when the requested state holds afterwards, 0 when no
  // engine (or no room for the inserter) could be had.
  int SetSlideInput(bool on, e_SlideInputType kind, int (*centres)[2]);
  void AddSlideInputPoint(int x, int y, e_SlideAddPointState state);
  void ResetSlideInput();
  void DeleteLastSlideSegment();
  void RecordSlideTrace();
  // The node count of the current input (stored in the settings too). May
  // exceed 63; Parse then refuses.
  int CalPynetNodeCount();
  int GetSlideInputNodeAdd(int segs, const int* separators, const t_compInfo* comp);
  void CreateSlideNetwork(t_SplitSegInfo* seg);
  // Node 0 gets the English words of the input's first slide segment, unless
  // that segment has fixed syllables.
  void SetSlideENWordInfo();
  const t_InsertPyArc* GetInsertPyArc() const { return m_pInsertPyArc; }

  int GetNodeCount() const { return m_nNodeCount; }
  t_node* GetNodes() { return m_pNodes; }
  const t_node* GetNodes() const { return m_pNodes; }
  t_heap& GetHeap() { return m_heap; }
  t_splitInputString& GetSplitter() { return m_split; }
  bool GetSkip(int pos) const { return pos >= 0 && pos < kSkipFlags && m_bSkip[pos] != 0; }
  // The syllable matches kept across parses; null until a parse on a board
  // that keeps them.
  const t_pyMatchCache* GetMatchCache() const { return m_pMatchCache.get(); }

 private:
  static constexpr int kSkipFlags = 64;

  bool InitPyNetwork(t_pyDictInterface* dict, t_node*& nodes);
  // Ends slide input: the inserter and the engine go.
  void EndSlide();
  void CreatePyArray(t_alternativePySeam* alt, t_heap& scratch);
  void AddArcForPyArray(t_alternativePySeam* alt, t_heap& scratch);
  bool NodeInside(int node) const { return node >= 0 && node <= m_nNodeCount; }
  // The one way out of a refused parse: the network is left empty.
  int Refuse(e_parseError why, t_node*& nodes);
  // Copy of n units of s (terminated) in the arena; null when out of room.
  u16* DupText(const u16* s, int n);
  // The rest of AddArc for an arc made by NewArc whose nodes were checked.
  void FillAndLink(t_arcPy* arc, int start, int end, int letterCount, u32 matchType, i16 pyIdFirst, i16 pyIdEnd,
                   float prob, float score, bool weak, u16 score16, const t_KeyCorrectInfo* kc,
                   const t_SplitSegInfo* seg);

  // Stands in for the owner's pool when none is given; declared first so that
  // the arena borrowing it goes before it.
  t_heap m_heapOwner;
  t_heap m_heap;
  t_node* m_pNodes = nullptr;
  u8 m_bSkip[kSkipFlags];
  i32 m_nNodeCount = 0;
  t_KeyMapping* m_pKeyMap = nullptr;
  t_networkCorrection* m_pCorrect = nullptr;
  t_networkEnglish* m_pEnglish = nullptr;
  t_symbolInterface m_symbol;
  t_slideUserInterface* m_pSlide = nullptr;
  t_InsertPyArc* m_pInsertPyArc = nullptr;
  t_splitInputString m_split;
  t_pyDictInterface* m_pDict = nullptr;
  t_slideEnWords m_slideEnWords;
  std::unique_ptr<t_pyMatchCache> m_pMatchCache;
  e_parseError m_eParseError = PARSE_OK;
};
