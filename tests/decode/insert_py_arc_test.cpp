/*
 * Checks how the results of a slide engine become nodes and arcs of the pinyin network. A scripted
 * engine stands in for the real one: a test fills m_engine.segments with paths, SetInput marks
 * slide positions with the mode '4', and Parse makes the network ask the engine and lay the arcs.
 * The tests then read the arcs back from the nodes, or query the t_InsertPyArc that laid them. The
 * network keeps using the registered engine, so the fixture has to switch slide input off before
 * the engine goes. The final test drives t_slidePathFilter alone, on a t_compInfo of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/insert_py_arc.h"
#include "runtime/cand_entry.h"
#include "py_network_fixture.h"
#include "slide_engine_double.h"

namespace {

using n_pyNetworkTest::Narrow;
using n_pyNetworkTest::Py;
using n_slideTest::t_scriptedPath;
using n_slideTest::t_scriptedSegment;

// A path of the given syllables (a name of one letter a..z stands for its
// letter id), one slide point per letter, 10 apart.
t_scriptedPath Path(const std::vector<std::string>& syllables, i32 score = 0) {
  t_scriptedPath p;
  p.score = score;
  u32 point = 0;
  for (const std::string& s : syllables) {
    // A two-character name such as "#x" stands for a letter: its id is c_nLetterIdBase + 23, and
    // it takes one point.
    const bool letter = s.size() == 2 && s[0] == '#';
    p.ids.push_back(letter ? static_cast<u16>(c_nLetterIdBase + (s[1] - 'a')) : static_cast<u16>(Py(s.c_str())));
    // The point number runs on across syllables: "ni", "hao" and "ma" get 0 and 10, then 20 to 40,
    // then 50 and 60. The end points expected in the tests, 10, 40 and 60, follow from this.
    for (size_t i = 0; i < (letter ? 1 : s.size()); ++i, point += 10) p.points.push_back(point);
  }
  return p;
}

t_scriptedSegment Seg(std::vector<t_scriptedPath> paths) {
  t_scriptedSegment s;
  s.paths = std::move(paths);
  return s;
}

class InsertPyArc : public n_pyNetworkTest::t_pyNetworkFixture {
 protected:
  InsertPyArc() {
    // The double is named before the factory is registered and slide input is switched on, so that
    // an engine requested by the network can be this object.
    n_slideTest::RegisteredDouble() = &m_engine;
    n_slideTest::RegisterSlideDouble();
    EXPECT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  }
  // Slide input goes off first, while the engine and its factory are still in place. m_engine is
  // destroyed before the base class and its network, so the network must have let go of it by
  // then.
  ~InsertPyArc() override {
    (void)m_net.SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr);
    SetSlideEngineFactory(nullptr, nullptr);
    n_slideTest::RegisteredDouble() = nullptr;
  }

  // A syllable the user chose from the bar inside slide segment `saved`.
  static void AddSlideFilter(const char* syllable, u8 start, u8 end, u8 saved, bool last) {
    t_SyllableFilterInfo f;
    f.m_nFirstId = static_cast<u16>(Py(syllable));
    f.m_nEndId = static_cast<u16>(f.m_nFirstId + 1);
    f.m_nStart = start;
    f.m_nEnd = end;
    // Marks a choice of one syllable made inside a slide. The callers give the same start and end
    // position, since the syllable is placed by its saved segment and not by a range of typed
    // units.
    f.m_uFlags = c_uFilterSlide | c_uFilterSingleId;
    for (int i = 0; syllable[i]; ++i) f.m_szText[i] = static_cast<u16>(syllable[i]);
    f.m_slideInfo.m_nSavedSegment = saved;
    f.m_slideInfo.m_bLastSyllable = last ? 1 : 0;
    ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetSyllableFilter(f), 1);
  }

  // The slide arcs, each "start-end:text", sorted.
  std::vector<std::string> SlideArcs() const {
    std::vector<std::string> r;
    const t_node* nodes = m_net.GetNodes();
    // Nodes are numbered from 0 to the node count inclusive, so the bound is <= and the last node
    // is visited too.
    for (int i = 0; nodes && i <= m_net.GetNodeCount(); ++i) {
      for (auto pos = nodes[i].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
        if (a->Has(ARC_SLIDE)) r.push_back(std::to_string(a->start) + "-" + std::to_string(a->end) + ":" + Narrow(a->text));
    }
    // The order is that of strings, not numbers: "10-11" would come before "2-3", and expected
    // lists have to be written that way.
    std::sort(r.begin(), r.end());
    return r;
  }
  const t_arcPy* FindSlideArc(int start, int end) const {
    const t_node* nodes = m_net.GetNodes();
    if (!nodes) return nullptr;
    // Returns the first match in the node's list, so it tells arcs apart by their ends alone; two
    // syllables between the same nodes need SlideArcs instead.
    for (auto pos = nodes[start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos); pos = t_heapLink::GetNextPos(pos))
      if (a->Has(ARC_SLIDE) && a->end == end) return a;
    return nullptr;
  }

  n_slideTest::t_slideEngineDouble m_engine;
};

// Paths share their first and last node, and each has its own nodes between its syllables. Three
// paths of four syllables need 3 * 3 + 1 = 10 nodes, and the four keys after them make 14. With 29
// paths of three syllables and five keys the sum is 29 * 2 + 1 + 5 = 64, which is too many;
// dropping one path gives 62. A single path of ten syllables before 55 keys has nothing left to
// drop, so the conversion is refused.
TEST_F(InsertPyArc, SegmentsBecomeNodesAndArcs) {
  struct t_row {
    const char* name;
    std::u16string input;
    std::string modes;
    std::vector<t_scriptedSegment> segments;
    int segmentNum;       // -1: as many as segments
    // The fixed syllable selects among the paths: with "ni" chosen, "wo hao" is dropped, and the
    // paths that begin with "ni" go on from the end of its one arc.
    const char* filter;   // a chosen slide syllable in saved segment 0, or null
    int nodes;            // -1: the conversion is refused
    int paths;            // paths laid for input segment 0 (-1: not checked)
    std::vector<std::string> arcs;  // the slide arcs (not checked when nodes is -1)
    size_t arcCount = 0;            // when not 0, only the number of slide arcs is checked
  };
  auto many = [](int n, const t_scriptedPath& p) { return std::vector<t_scriptedPath>(static_cast<size_t>(n), p); };
  t_scriptedPath garbage = Path({"ni", "hao", "ma", "ba", "ba", "ba", "ba", "ba", "ba", "ba"});
  garbage.overrideCounts = true;
  garbage.syllableCount = 15;  // more ids than a record holds
  garbage.letterCount = 40;    // more letters than a record holds
  t_scriptedPath negative = Path({"ni"});
  negative.overrideCounts = true;
  negative.syllableCount = -3;
  negative.letterCount = -1;
  // The path keeps the nodes for its three ids, but laying stops at the unknown one, so "ni" is
  // its one arc.
  t_scriptedPath wild = Path({"ni", "hao"});
  wild.ids.insert(wild.ids.begin() + 1, u16{500});  // outside every id band
  t_scriptedSegment negativeCount = Seg({Path({"ni"})});
  negativeCount.pathCount = -5;
  // Holds eight segments with a path just in the last one. The engine claims 12, and the single
  // slide position has to be matched with the eighth.
  std::vector<t_scriptedSegment> nine(8);
  nine[7] = Seg({Path({"ni", "hao"})});
  const std::vector<t_row> rows = {
      {"3 paths of 4 syllables span 10 nodes", u"sabcd", "40000",
       {Seg({Path({"ni", "hao", "ma", "ya"}), Path({"ta", "men", "hao", "ma"}), Path({"wo", "men", "qu", "ba"})})},
       -1, nullptr, 14, 3,
       {"0-1:ni", "0-4:ta", "0-7:wo", "1-2:hao", "2-3:ma", "3-10:ya", "4-5:men", "5-6:hao", "6-10:ma", "7-8:men",
        "8-9:qu", "9-10:ba"}},
      {"paths are cut until the input fits", u"sabcde", "400000", {Seg(many(29, Path({"ni", "hao", "ma"})))}, -1,
       nullptr, 62, 28, {}, 28 * 3},
      {"a shared syllable is one arc", u"s", "4", {Seg({Path({"ni"}), Path({"ni"})})}, -1, nullptr, 1, 2, {"0-1:ni"}},
      {"a fixed syllable is shared by all paths", u"s", "4",
       {Seg({Path({"ni", "hao"}), Path({"ni", "hai"}), Path({"wo", "hao"})})}, -1, "ni", 2, 2,
       {"0-1:ni", "1-2:hai", "1-2:hao"}},
      {"a fixed syllable without paths", u"s", "4", {Seg({Path({"wo", "hao"})})}, -1, "ni", 1, 1, {"0-1:ni"}},
      {"apostrophes extend the last arcs", u"s''", "400", {Seg({Path({"xi", "an"}), Path({"xi", "ang"})})}, -1,
       nullptr, 5, 2, {"0-1:xi", "0-2:xi", "1-5:an", "2-5:ang"}},
      {"fewer saved segments than slide positions", u"sas", "404", {Seg({Path({"ni", "hao"})})}, -1, nullptr, 4, 0,
       {"2-3:ni", "3-4:hao"}},
      {"no saved segment at all", u"sa", "40", {}, -1, nullptr, 2, 0, {}},
      {"more saved segments than the engine may hold", u"s", "4", nine, 12, nullptr, 2, 1, {"0-1:ni", "1-2:hao"}},
      {"an expansion that cannot shrink", u"s" + std::u16string(55, u'a'), "4" + std::string(55, '0'),
       {Seg({Path({"ni", "hao", "ma", "ba", "ba", "ba", "ba", "ba", "ba", "ba"})})}, -1, nullptr, -1, -1, {}},
      {"counts above the record's capacity", u"s", "4", {Seg({garbage})}, -1, nullptr, 10, 1,
       {"0-1:ni", "1-2:hao", "2-3:ma", "3-4:ba", "4-5:ba", "5-6:ba", "6-7:ba", "7-8:ba", "8-9:ba", "9-10:ba"}},
      {"negative counts: no usable syllable, the position is a key", u"s", "4", {Seg({negative})}, -1, nullptr, 1, 1,
       {}},
      {"a negative path count", u"s", "4", {negativeCount}, -1, nullptr, 1, 0, {}},
      {"an id outside every band ends its path", u"s", "4", {Seg({wild})}, -1, nullptr, 3, 1, {"0-1:ni"}},
      // Only the first eight are expanded; the ninth is a key of one node.
      {"nine slide positions", u"sssssssss", "444444444", std::vector<t_scriptedSegment>(8, Seg({Path({"ni", "hao"})})),
       -1, nullptr, 17, 1, {}, 16},
      {"letter ids become letter arcs", u"s", "4", {Seg({Path({"ni", "#x"})})}, -1, nullptr, 2, 1,
       {"0-1:ni", "1-2:x"}},
  };
  // The engine is scripted anew for each row before Parse, which is when the network asks for the
  // paths.
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    m_engine.segments = row.segments;
    m_engine.segmentNum = row.segmentNum;
    SetInput(row.input, KEYBOARD_26KEY, 0, row.modes);
    if (row.filter) AddSlideFilter(row.filter, 0, 0, 0, false);
    if (row.nodes < 0) {
      EXPECT_EQ(Parse(), 0);
      EXPECT_EQ(m_net.GetParseError(), t_pyNetwork::PARSE_TOO_MANY_NODES);
      continue;
    }
    ASSERT_EQ(Parse(), 1);
    EXPECT_EQ(m_net.GetNodeCount(), row.nodes);
    const t_InsertPyArc* insert = m_net.GetInsertPyArc();
    ASSERT_NE(insert, nullptr);
    if (row.paths >= 0) {
      ASSERT_NE(insert->GetSegRecord(0), nullptr);
      EXPECT_EQ(insert->GetSegRecord(0)->pathCount, row.paths);
    }
    if (row.arcCount) {
      EXPECT_EQ(SlideArcs().size(), row.arcCount);
    } else {
      EXPECT_EQ(SlideArcs(), row.arcs);
    }
  }
}

// Arcs carry the path's score spread over its syllables (the rest on the
// first one) and where each syllable ends on the trace.
TEST_F(InsertPyArc, ArcsCarryScoreAndSlideInformation) {
  // The second path scores 10 over three syllables: 10 / 3 is 3 for each, and the remainder of 1
  // goes to the first, giving 4, 3 and 3.
  m_engine.segments = {Seg({Path({"ni", "hao", "ma"}, 3), Path({"ni", "hao", "ma"}, 10)})};
  SetInput(u"s", KEYBOARD_26KEY, 0, "4");
  ASSERT_EQ(Parse(), 1);
  // Two paths with two inner nodes each and the shared end make five nodes. One of them belongs to
  // the slide position itself, so the added count below is 4.
  EXPECT_EQ(m_net.GetNodeCount(), 5);
  EXPECT_EQ(t_parameters::GetInstance()->GetSlideAddNodeCount(0), 4);
  // Path 1 runs 0 -> 3 -> 4 -> 5.
  const t_arcPy* ni = FindSlideArc(0, 3);
  const t_arcPy* hao = FindSlideArc(3, 4);
  const t_arcPy* ma = FindSlideArc(4, 5);
  ASSERT_TRUE(ni && hao && ma);
  EXPECT_EQ(ni->slideScore, 4u);
  EXPECT_EQ(hao->slideScore, 3u);
  EXPECT_EQ(ma->slideScore, 3u);
  EXPECT_EQ(ni->slideRef.m_nPathIndex, 1);
  EXPECT_EQ(hao->slideRef.m_nSyllableIndex, 1);
  // n i | h a o | m a: the syllables end at letters 2, 5 and 7.
  EXPECT_EQ(ni->slideRef.m_nEndPoint, 10u);
  EXPECT_EQ(hao->slideRef.m_nEndPoint, 40u);
  EXPECT_EQ(ma->slideRef.m_nEndPoint, 60u);
  EXPECT_EQ(ma->slideRef.m_bLastSyllable, 1);
  EXPECT_EQ(hao->slideRef.m_bLastSyllable, 0);
  EXPECT_EQ(ma->letterCount, 1);
  EXPECT_EQ(ma->pyIdEnd, ma->pyIdFirst + 1);
}

// The syllables past the points recorded for the segment are not laid;
// the engine is told the fixed syllables of its segment.
TEST_F(InsertPyArc, PointLimitAndFixedSyllables) {
  m_engine.segments = {Seg({Path({"ni", "hao", "ma"})})};
  SetInput(u"s", KEYBOARD_26KEY, 0, "4");
  // "hao" ends at point 40 and "ma" at 60, so a limit of 45 leaves two usable syllables.
  ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetPointCount(0, 1, 45), 1);
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(SlideArcs(), (std::vector<std::string>{"0-1:ni", "1-2:hao"}));
  const t_InsertPyArc* insert = m_net.GetInsertPyArc();
  EXPECT_EQ(insert->GetUsableSyllables(0, 0), 2);

  // The input is not set again, so the limit of 45 still holds and is handed to the engine with
  // the chosen syllable. The arcs come out the same, as the one path already begins with "ni".
  AddSlideFilter("ni", 0, 0, 0, false);
  ASSERT_EQ(Parse(), 1);
  ASSERT_FALSE(m_engine.calls.empty());
  const auto& call = m_engine.calls.back();
  EXPECT_EQ(call.saved, 0);
  ASSERT_EQ(call.filterCount, 1);
  EXPECT_EQ(call.filters[0].pyId, static_cast<u16>(Py("ni")));
  EXPECT_EQ(call.filters[0].kind, SLIDE_FILTER_CHOSEN);
  EXPECT_EQ(call.filters[0].pointCount, 45u);
  EXPECT_EQ(SlideArcs(), (std::vector<std::string>{"0-1:ni", "1-2:hao"}));
  // The fixed syllable's own nodes, and the node after it, counted from the
  // slide input's start.
  t_SlideInfo info;
  info.m_nSyllableIndex = 0;
  EXPECT_EQ(insert->GetSlideNodeAddCount(info), 1);
  info.m_nSyllableIndex = 1;
  EXPECT_EQ(insert->GetSlideNodeAddCount(info), 1);  // the last syllable: the segment's end is the next position
  // No English words while the segment has fixed syllables.
  m_engine.segments[0].enWords = {{5, 1}};
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodes()[0].slideEnWords, nullptr);
}

// A half-committed slide syllable: the engine is given it as committed, the
// paths go on after it, and its letters count for the end points.
TEST_F(InsertPyArc, HalfCommittedSlideSyllables) {
  struct t_element final : t_compCandElement {
    const t_candEntry* cand = nullptr;
    const t_candEntry* CandEntry() const override { return cand; }
    int MatchLength() const override { return 0; }
    int CalSepBeforePos(int) const override { return 0; }
    const u16* Pinyin(int) const override { return nullptr; }
  };
  // Hands the network a committed candidate through the interface it reads, with the members that
  // play no part here answering 0 or null.
  const u16 ni = static_cast<u16>(Py("ni"));
  u8 ids[] = {2, 0, static_cast<u8>(ni & 0xFF), static_cast<u8>(ni >> 8)};
  // Both byte arrays begin with their length in bytes, low byte first: 2 bytes follow, holding one
  // 16-bit value. Here that is the syllable's id, and in the other array the value 1.
  u8 ends[] = {2, 0, 1, 0};
  u16 word[] = {0x4F60, 0};
  t_SlideInfo slide[1];
  slide[0].m_nEndPoint = 10;
  // Point 10 is the last point of "ni" on the scripted trace, where the committed part ends.
  t_candEntry cand;
  cand.m_eDictType = e_dictSys;
  cand.m_pPyIds = ids;
  cand.m_pPySegments = ends;
  cand.m_pWord = word;
  cand.m_nWordBytes = 2;
  cand.m_pSlideInfo = slide;
  cand.m_uArcMatchType = ARC_SLIDE;
  t_element elem;
  elem.cand = &cand;

  m_engine.segments = {Seg({Path({"ni", "hao", "ma"}), Path({"wo", "hao"})})};
  // SetInput comes before SetHalfCommitted, so the committed element is set on the composition of
  // this input.
  SetInput(u"s", KEYBOARD_26KEY, 0, "4");
  ASSERT_EQ(t_parameters::GetInstance()->GetCompInfoNonConst().SetHalfCommitted(&elem), 1);
  ASSERT_EQ(Parse(), 1);
  cand.m_pPyIds = cand.m_pPySegments = nullptr;
  // The candidate points at local arrays of this test; it lets go of them once Parse has read them
  // and before it goes out of scope.
  cand.m_pWord = nullptr;
  cand.m_pSlideInfo = nullptr;
  ASSERT_FALSE(m_engine.calls.empty());
  const auto& call = m_engine.calls.back();
  ASSERT_EQ(call.filterCount, 1);
  EXPECT_EQ(call.filters[0].kind, SLIDE_FILTER_COMMITTED);
  EXPECT_EQ(call.filters[0].pyId, ni);
  // The committed syllable takes no node, so "hao" starts at node 0, and "wo hao" is left out
  // because it does not begin with "ni". Syllable indices count from the first one after the
  // committed part, as the 0 for "hao" shows.
  EXPECT_EQ(SlideArcs(), (std::vector<std::string>{"0-1:hao", "1-2:ma"}));
  // n i | h a o: "hao" ends at the fifth letter of the trace.
  const t_arcPy* hao = FindSlideArc(0, 1);
  ASSERT_NE(hao, nullptr);
  EXPECT_EQ(hao->slideRef.m_nEndPoint, 40u);
  EXPECT_EQ(hao->slideRef.m_nSyllableIndex, 0);
}

TEST_F(InsertPyArc, SavedAndInputIndices) {
  struct t_row {
    int slidePositions;
    int saved;
    std::vector<int> inSave;   // per input segment
    std::vector<int> inInput;  // per saved segment 0..7
  };
  // Saved segments are matched with slide positions from the end: saved index = input index +
  // saved count - positions. With one position and three saved, input 0 is saved segment 2; with
  // three positions and one saved, input 2 is segment 0. A result below 0 is given as -1.
  const std::vector<t_row> rows = {
      {2, 2, {0, 1}, {0, 1, -1, -1, -1, -1, -1, -1}},
      {1, 3, {2}, {-1, -1, 0, -1, -1, -1, -1, -1}},
      {3, 1, {-1, -1, 0}, {2, -1, -1, -1, -1, -1, -1, -1}},
      {2, 0, {-1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(std::to_string(row.slidePositions) + " positions, " + std::to_string(row.saved) + " saved");
    m_engine.segments.assign(static_cast<size_t>(row.saved), Seg({Path({"ni"})}));
    SetInput(std::u16string(static_cast<size_t>(row.slidePositions), u's'), KEYBOARD_26KEY, 0,
             std::string(static_cast<size_t>(row.slidePositions), '4'));
    ASSERT_EQ(Parse(), 1);
    const t_InsertPyArc* insert = m_net.GetInsertPyArc();
    for (size_t i = 0; i < row.inSave.size(); ++i) EXPECT_EQ(insert->GetSegIndexInSave(static_cast<unsigned>(i)), row.inSave[i]) << i;
    for (size_t j = 0; j < row.inInput.size(); ++j) EXPECT_EQ(insert->GetSegIndexInput(static_cast<unsigned>(j)), row.inInput[j]) << j;
    // Indices outside the segments or their paths get a neutral answer, 0 for a node end and -1
    // for an id.
    EXPECT_EQ(insert->GetSegNodeEnd(-1), 0);
    EXPECT_EQ(insert->GetSegNodeEnd(8), 0);
    EXPECT_EQ(insert->GetSegPathPyID(0, 5, 0), -1);
  }
}

// Without a registered engine the slide positions are keys and the input
// converts as it did before.
TEST_F(InsertPyArc, NoEngineConvertsAsBefore) {
  (void)m_net.SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr);
  SetSlideEngineFactory(nullptr, nullptr);
  // With no factory registered, switching slide input on has to fail with 0, and the parse below
  // must still succeed.
  EXPECT_EQ(m_net.SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 0);
  SetInput(u"nihao", KEYBOARD_26KEY, 0, "40000");
  ASSERT_EQ(Parse(), 1);
  EXPECT_EQ(m_net.GetNodeCount(), 5);
  EXPECT_TRUE(SlideArcs().empty());
  // The slide position is the key it lies on.
  EXPECT_NE(FindArc(0, 1, Py("n")), nullptr);
  EXPECT_NE(FindArc(2, 5, Py("hao")), nullptr);
  EXPECT_EQ(m_net.GetNodes()[0].slideEnWords, nullptr);
}

}  // namespace

namespace {

// The filter list is built from the composition alone, without a network or an engine. The entries
// stand in one list in segment order, so segment 1 starts at index 2, after the two syllables of
// segment 0.
TEST(SlidePathFilter, EntriesOfASegment) {
  t_compInfo comp;
  ASSERT_EQ(comp.SetInputMode(0, 2, KEYBOARD_STATE_SLIDE), 1);
  ASSERT_EQ(comp.SetPointCount(0, 1, 30), 1);
  ASSERT_EQ(comp.SetPointCount(1, 2, 50), 1);
  const struct {
    u16 id;
    u8 pos;
    u8 saved;
  } filters[] = {{7, 0, 0}, {9, 0, 0}, {11, 1, 1}};
  for (const auto& f : filters) {
    t_SyllableFilterInfo info;
    info.m_nFirstId = f.id;
    info.m_nEndId = static_cast<u16>(f.id + 1);
    info.m_nStart = info.m_nEnd = f.pos;
    info.m_uFlags = c_uFilterSlide | c_uFilterSingleId;
    info.m_slideInfo.m_nSavedSegment = f.saved;
    ASSERT_EQ(comp.SetSyllableFilter(info), 1);
  }
  t_slidePathFilter filter;
  filter.SetCommittedAndFilteredInfo(&comp);
  ASSERT_EQ(filter.GetCount(), 3);
  struct t_row {
    int saved;
    int entries, first, chosen;
  };
  const t_row rows[] = {{0, 2, 0, 2}, {1, 1, 2, 1}, {5, 0, -1, 0}, {-1, 0, -1, 0}};
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.saved);
    int first = 0, chosen = 0;
    EXPECT_EQ(filter.GetSegFilterSyllableCount(row.saved, first, chosen), row.entries);
    // Checked before GetSegCommitedCount below, which is passed the same variable. A segment
    // without entries reports -1 as its first index.
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(chosen, row.chosen);
    EXPECT_EQ(filter.GetSegCommitedCount(row.saved, first), 0);
    EXPECT_EQ(filter.GetSegFilterSyllableInfo(row.saved) != nullptr, row.entries > 0);
  }
  // The entry takes its point count from the slide position of its own segment, 50 and not the 30
  // of the first one.
  EXPECT_EQ(filter.GetSegFilterSyllableInfo(1)->pointCount, 50u);
  EXPECT_EQ(filter.GetSegFilterSyllableInfo(1)->kind, SLIDE_FILTER_CHOSEN);
  EXPECT_EQ(filter.GetIndexSyllablePyID(1), 9);
  EXPECT_EQ(filter.GetIndexSyllablePyID(3), -1);
  EXPECT_EQ(filter.GetIndexSyllablePyID(-1), -1);
  EXPECT_EQ(filter.GetSlidePointLimit(0), 30u);
  EXPECT_EQ(filter.GetSlidePointLimit(1), 50u);
  // A segment number past the last one has a limit of 0.
  EXPECT_EQ(filter.GetSlidePointLimit(8), 0u);
  filter.ResetCommittedAndFilteredInfo();
  EXPECT_EQ(filter.GetCount(), 0);
}

}  // namespace
