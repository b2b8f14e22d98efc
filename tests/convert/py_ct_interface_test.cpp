// The conversion interface over a small written dictionary: the next-page
// flag at the page size, an input the network refuses, the sentence's
// place, the number or letters the user chose, the read-outs of the pinyin
// bar, the association tactic and the special context.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "convert/cand_context_seam.h"
#include "convert/py_ct_interface.h"
#include "decode/slide_user_interface.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/syllable_table.h"
#include "dict/zhanlianyin.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/wall_clock.h"
#include "testsupport/conversion_rig.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "tests/decode/slide_engine_double.h"
#include "tests/dict/pinyin_ids.h"

namespace {

std::u16string Text(const t_candEntry* e) {
  return e && e->m_pWord && e->m_nWordBytes > 0
             ? std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2))
             : std::u16string();
}

// Twelve readings of shi (more than the smallest page), and the words of
// one sentence.
t_sysDictBuilder Words() {
  t_sysDictBuilder b;
  const char16_t* shi = u"是事时十市式世试室示视识";
  for (u32 i = 0; i < 12; ++i) b.AddChar(shi[i], Py("shi"), 100 + 10 * i, 0, 10 + i);
  b.AddChar(u'我', Py("wo"), 20, 0, 30);
  b.AddChar(u'们', Py("men"), 60, 0, 31);
  b.AddChar(u'一', Py("yi"), 15, 0, 32);
  b.AddChar(u'起', Py("qi"), 50, 0, 33);
  b.AddChar(u'去', Py("qu"), 30, 0, 34);
  b.AddChar(u'学', Py("xue"), 40, 0, 35);
  b.AddChar(u'校', Py("xiao"), 45, 0, 36);
  b.AddWord(u"我们", Pys({"wo", "men"}), 75, 0, 40);
  b.AddWord(u"一起", Pys({"yi", "qi"}), 80, 0, 41);
  b.AddWord(u"学校", Pys({"xue", "xiao"}), 70, 0, 42);
  return b;
}

class t_ctInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    t_sysDictImage image;
    t_sysDictImageDesc desc;
    desc.uuidWidth = 16;
    ASSERT_TRUE(Words().Write(desc, image));
    m_provider.SetFile("lumo_sys.bin", image.bytes);
    m_rig = std::make_unique<t_conversionRig>();
    std::string error;
    ASSERT_TRUE(m_rig->Open(m_provider, &error)) << error;
  }
  void TearDown() override {
    m_rig.reset();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_parameters::DestroyInstance();
  }
  t_pyCtInterface& Ct() { return m_rig->Interface(); }
  static bool RequestIsEmpty(const u8* req) {
    return std::all_of(req, req + t_pyCtInterface::sc_nCloudRequestBytes, [](u8 b) { return b == 0; });
  }

  t_memoryDictProvider m_provider;
  std::unique_ptr<t_conversionRig> m_rig;
};

// With exactly P candidates no next page exists; with P + 1 it does and the
// page holds P; the page after the last one gives nothing and clears it.
TEST_F(t_ctInterfaceTest, NextPageFlagAtThePageSizeAndOneMore) {
  m_rig->SetPageSize(static_cast<int>(c_nMaxPageSize));
  const size_t all = m_rig->Type(u"shi").size();
  ASSERT_GT(all, static_cast<size_t>(c_nMinPageSize));
  ASSERT_LT(all, static_cast<size_t>(c_nMaxPageSize));
  EXPECT_FALSE(m_rig->HaveNextPage());
  const struct {
    size_t pageSize;
    bool next;
  } rows[] = {{all, false}, {all - 1, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "page size " << r.pageSize << " of " << all);
    m_rig->SetPageSize(static_cast<int>(r.pageSize));
    EXPECT_EQ(m_rig->Type(u"shi").size(), r.pageSize);
    EXPECT_EQ(m_rig->HaveNextPage(), r.next);
    if (!r.next) continue;
    EXPECT_EQ(m_rig->NextPage().size(), all - r.pageSize);
    EXPECT_FALSE(m_rig->HaveNextPage());
    // Asked for anyway, the page past the end is empty.
    t_parameters::GetInstance()->SetHaveNextPage(true);
    t_parameters::GetInstance()->UpdatePageStartByPageDown();
    std::vector<t_candEntry*> page(r.pageSize + 2, nullptr);
    EXPECT_EQ(Ct().GetResult(page.data()), 0);
    EXPECT_FALSE(m_rig->HaveNextPage());
  }
}

// Slide letters may need more nodes than the network holds: the conversion
// stops, no list gives a candidate, no request is left and the sentence of
// the input before is not offered for this one.
TEST_F(t_ctInterfaceTest, MoreThan63NodesGiveNoCandidates) {
  ASSERT_FALSE(m_rig->Type(u"womenyiqiquxuexiao").empty());
  ASSERT_GT(Ct().GetSentence()->GetSentenceChars(), 0);
  n_slideTest::t_slideEngineDouble engine;
  n_slideTest::RegisteredDouble() = &engine;
  n_slideTest::RegisterSlideDouble();
  // One slide position spanning ten syllables "ba".
  n_slideTest::t_scriptedPath path;
  for (u32 i = 0; i < 10; ++i) {
    path.ids.push_back(Py("ba"));
    path.points.push_back(2 * i);
    path.points.push_back(2 * i + 1);
  }
  engine.segments = {n_slideTest::t_scriptedSegment{{path}, {}, -1, -1}};
  ASSERT_EQ(Ct().GetNetwork()->SetSlideInput(true, SLIDE_INPUT_26KEY, nullptr), 1);
  t_parameters& p = *t_parameters::GetInstance();
  const struct {
    int letters;
    bool converted;
  } rows[] = {{53, true}, {54, false}};  // 54 + 9 and 55 + 9 nodes
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.letters << " letters after the slide position");
    t_compInfo& comp = p.GetCompInfoNonConst();
    (void)comp.ResetAll();
    ASSERT_EQ(comp.SetInputMode(0, 1, 4), 1);
    ASSERT_EQ(comp.SetInputMode(1, 1 + r.letters, 0), 1);
    const std::u16string input = u"s" + std::u16string(static_cast<size_t>(r.letters), u'd');
    ASSERT_EQ(p.SetInputStr(input.c_str()), 1);
    Ct().ClearMemory();
    p.InitPageStart();
    p.SetHaveNextPage(true);
    EXPECT_EQ(Ct().Convert(), r.converted);
    EXPECT_TRUE(RequestIsEmpty(Ct().GetCloudParam()));
    if (r.converted) continue;
    std::vector<t_candEntry*> page(p.GetPageSize() + 2, nullptr);
    EXPECT_EQ(Ct().GetResult(page.data()), 0);
    EXPECT_FALSE(p.HaveNextPage());
  }
  (void)Ct().GetNetwork()->SetSlideInput(false, SLIDE_INPUT_26KEY, nullptr);
  SetSlideEngineFactory(nullptr, nullptr);
  n_slideTest::RegisteredDouble() = nullptr;
}

// The sentence goes first unless the first candidate is a typed number or
// letters covering the whole input; then it goes second.
TEST_F(t_ctInterfaceTest, SentenceFirstOrSecond) {
  const std::u16string typed = u"womenyiqiquxuexiao";
  ASSERT_FALSE(m_rig->Type(typed).empty());
  const t_Sentence* sentence = Ct().GetSentence();
  ASSERT_EQ(std::u16string(reinterpret_cast<const char16_t*>(sentence->GetSentence()),
                           static_cast<size_t>(sentence->GetSentenceChars())),
            u"我们一起去学校");
  t_entryLoader& loader = *Ct().GetLoader();
  const int len = t_parameters::GetInstance()->GetInputLength();
  const struct {
    const char* name;
    EDictType firstType;  // e_dictNone: no first candidate
    int firstLen;
    unsigned pos;
  } rows[] = {
      {"an empty page", e_dictNone, 0, 0},
      {"a word over the whole input", e_dictSys, len, 0},
      {"a typed number over part of it", e_dictAsTyped, len - 1, 0},
      {"a typed number over the whole input", e_dictAsTyped, len, 1},
  };
  static const u16 c_aWord[] = {u'1', u'2'};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_heap heap;
    std::vector<t_candEntry*> out(12, nullptr);
    t_arrayWord trunk(out.data(), 0, 10, &heap);
    loader.SetPageHeap(&heap);
    loader.SetTrunk(&trunk);
    loader.SetFirstPage(true);
    if (r.firstType != e_dictNone) {
      t_candEntry* e = trunk.GetObject();
      e->m_pWord = const_cast<u16*>(c_aWord);
      e->m_nWordBytes = 4;
      e->m_eDictType = r.firstType;
      e->m_nMatchLen = r.firstLen;
      e->m_fScore = 1.0f;
      ASSERT_TRUE(trunk.AddFreqWord(e));
    }
    unsigned pos = 9;
    ASSERT_TRUE(loader.CheckShowSentence(pos, sentence, Ct().GetLists()));
    EXPECT_EQ(pos, r.pos);
    ASSERT_TRUE(loader.addSentenceEntry(&trunk, sentence, Ct().GetLists(), pos));
    const t_candEntry* s = trunk.GetFreqEntry(static_cast<int>(pos));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_eDictType, e_dictSentence);
    EXPECT_TRUE(trunk.IsFreqEntryPinned(static_cast<int>(pos)));
    // Off the first page there is no sentence entry.
    loader.SetFirstPage(false);
    EXPECT_FALSE(loader.CheckShowSentence(pos, sentence, Ct().GetLists()));
    loader.SetTrunk(nullptr);
  }
  loader.SetPageHeap(nullptr);
}

// The number or letters picked from the pinyin bar become one candidate at
// its fixed slot, on the first page only.
TEST_F(t_ctInterfaceTest, ChosenNumberOrLettersAtTheirSlot) {
  (void)m_rig->Type(u"ab12shi");
  t_entryLoader& loader = *Ct().GetLoader();
  t_parameters& p = *t_parameters::GetInstance();
  auto filter = [](u8 start, u8 end, u32 flags, const std::u16string& text) {
    t_SyllableFilterInfo f;
    f.m_nStart = start;
    f.m_nEnd = end;
    f.m_uFlags = flags;
    for (size_t i = 0; i < text.size() && i + 1 < static_cast<size_t>(c_nFilterTextUnits); ++i) f.m_szText[i] = text[i];
    return f;
  };
  const u16 a = 413, b = 414, sym = 449;
  const struct {
    const char* name;
    std::vector<t_SyllableFilterInfo> filters;
    std::u16string word;  // empty: none placed
    std::vector<u16> ids, ends;
  } rows[] = {
      {"no filters", {}, u"", {}, {}},
      {"a pinyin filter only", {filter(0, 3, 0, u"shi")}, u"", {}, {}},
      {"two letters", {filter(0, 1, c_uFilterNumOrLetter, u"a"), filter(1, 2, c_uFilterNumOrLetter, u"b")}, u"ab",
       {a, b}, {1, 2}},
      {"a letter, then a run of symbols",
       {filter(0, 1, c_uFilterNumOrLetter, u"a"), filter(1, 3, c_uFilterSymbolRun, u"12")}, u"a12", {a, sym, sym},
       {1, 2, 3}},
      {"the chosen ones end at a pinyin filter",
       {filter(0, 1, c_uFilterNumOrLetter, u"a"), filter(1, 4, 0, u"shi")}, u"a", {a}, {1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_compInfo& comp = p.GetCompInfoNonConst();
    (void)comp.ResetAll();
    for (const t_SyllableFilterInfo& f : r.filters) ASSERT_EQ(comp.SetSyllableFilter(f), 1);
    t_heap heap;
    std::vector<t_candEntry*> out(12, nullptr);
    t_arrayWord trunk(out.data(), 0, 10, &heap);
    loader.SetPageHeap(&heap);
    loader.SetTrunk(&trunk);
    EXPECT_EQ(loader.AddChoosenNumOrEn(), !r.word.empty());
    if (r.word.empty()) {
      EXPECT_EQ(trunk.GetFixEntryCount(), 0);
      loader.SetTrunk(nullptr);
      continue;
    }
    ASSERT_EQ(trunk.GetFixEntryCount(), 1);
    const t_candEntry* e = trunk.GetFixEntry(0);
    EXPECT_EQ(Text(e), r.word);
    EXPECT_EQ(e->m_eDictType, e_dictAsTyped);
    EXPECT_EQ(e->m_nFixPos, 1);
    EXPECT_EQ(e->m_sSortScore, 128);
    EXPECT_EQ(e->m_nMatchLen, r.ends.back());
    ASSERT_EQ(n_lstring::UnitLen(e->m_pPyIds), static_cast<int>(r.ids.size()));
    for (size_t i = 0; i < r.ids.size(); ++i) {
      EXPECT_EQ(n_lstring::UnitAt(e->m_pPyIds, static_cast<int>(i)), r.ids[i]) << i;
      EXPECT_EQ(n_lstring::UnitAt(e->m_pPySegments, static_cast<int>(i)), r.ends[i]) << i;
    }
    loader.SetTrunk(nullptr);
  }
  loader.SetPageHeap(nullptr);
  (void)p.GetCompInfoNonConst().ResetAll();
}

// The pinyin bar reads the alternatives of the last parse as they are.
TEST_F(t_ctInterfaceTest, AlternativesCopiedWithinTheirRoom) {
  ASSERT_FALSE(m_rig->Type(u"shi").empty());
  std::vector<t_SyllableFilterInfo> all(c_nMaxAlternativeChoices);
  const int n = Ct().GetPyArray(all.data());
  ASSERT_GT(n, 1);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const t_SyllableFilterInfo* r = Ct().GetAlternativeInfo(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_nFirstId, all[static_cast<size_t>(i)].m_nFirstId);
    EXPECT_EQ(r->m_nEnd, all[static_cast<size_t>(i)].m_nEnd);
  }
  EXPECT_EQ(Ct().GetAlternativeInfo(n), nullptr);
  EXPECT_EQ(Ct().GetAlternativeInfo(-1), nullptr);
  t_SyllableFilterInfo one[1];
  EXPECT_EQ(Ct().GetPyArray(one, 1), 1);
  EXPECT_EQ(one[0].m_nFirstId, all[0].m_nFirstId);
  EXPECT_EQ(Ct().GetPyArray(nullptr), 0);
  u16 text[c_nArcTextCapacity];
  int id = -2;
  EXPECT_GT(Ct().GetMaxPrBackPyStr(0, text, id), 0);
  EXPECT_EQ(id, Py("shi"));
}

class t_recordingTactic : public i_assocTactic {
 public:
  int LoadUsrLegendDict(t_pyDictInterface*) override { return ++loads; }
  int SaveLegendDict() override { return 1; }
  t_saveReport::e_saveResult GetLegendSaveResult() const override { return t_saveReport::e_saveDone; }
  int ClearLegendUsrDict() override { return 1; }
  int UpdateLegendTouchFreq(const u16*, const u16*) override { return 1; }
  int StoreLegendResult(t_candEntry**, int) override { return 1; }
  int IsHitLastLegend(const u16*, const u16*) override { return 0; }
  void InitWordNumAndAssocNum(u32, u32) override {}
  void UpdateWordNumAndAssocNum(u32, u32) override {}
  int loads = 0;
};

// Without a facade nothing loads, the registered tactic neither.
TEST(t_ctInterfaceOwnTest, LoadNeedsAFacade) {
  {
    t_heap shared;
    t_pyCtInterface ct(&shared, nullptr);
    t_recordingTactic tactic;
    t_ctAdaptServices services;
    services.tactic = &tactic;
    ct.SetAdaptServices(services);
    EXPECT_EQ(ct.LoadDictionary(), 0);
    EXPECT_EQ(tactic.loads, 0);
  }
  t_parameters::DestroyInstance();
}

// The linked-syllable table is made by the first interface that finds none
// and destroyed with it; one made before stays its maker's.
TEST(t_ctInterfaceOwnTest, LinkedSyllableTableBelongsToItsMaker) {
  t_zhanlianyin::Destroy();
  {
    t_heap shared;
    t_pyCtInterface ct(&shared, nullptr);
    t_zhanlianyin* made = t_zhanlianyin::Instance(false);
    ASSERT_NE(made, nullptr);
    {
      t_heap other;
      t_pyCtInterface second(&other, nullptr);
      EXPECT_EQ(t_zhanlianyin::Instance(false), made);
    }
    EXPECT_EQ(t_zhanlianyin::Instance(false), made);
    ct.GetLoader()->SetDict(nullptr);
    EXPECT_EQ(ct.GetLoader()->GetSources().zhanLianYin, made);
  }
  EXPECT_EQ(t_zhanlianyin::Instance(false), nullptr);
  t_zhanlianyin* own = t_zhanlianyin::Instance(true);
  {
    t_heap shared;
    t_pyCtInterface ct(&shared, nullptr);
  }
  EXPECT_EQ(t_zhanlianyin::Instance(false), own);
  t_zhanlianyin::Destroy();
  t_parameters::DestroyInstance();
}

std::vector<std::string>& SpecialTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// The special context goes to the registered store; with none it is dropped.
TEST(t_ctInterfaceOwnTest, SpecialContextForwardedToTheStore) {
  SpecialTexts().clear();
  t_entryLoader::SetSpecialCA("_FC_");  // nobody listens: nothing happens
  const t_specialContextSink old = SetSpecialContextSink([](const char* t) { SpecialTexts().emplace_back(t); });
  t_entryLoader::SetSpecialCA("_NUM_");
  t_entryLoader::SetSpecialCA(nullptr);
  t_entryLoader::SetSpecialCA("");
  (void)SetSpecialContextSink(old);
  EXPECT_EQ(SpecialTexts(), (std::vector<std::string>{"_NUM_", "", ""}));
}

TEST(t_ctInterfaceOwnTest, TypedCharactersSyllableIds) {
  const std::u16string chars = u"azAZ09-\u4e2d";
  std::vector<u16> ids(chars.size(), 0);
  t_entryLoader::SetPyByCharactor(ids.data(), reinterpret_cast<const u16*>(chars.data()), static_cast<int>(chars.size()));
  EXPECT_EQ(ids, (std::vector<u16>{413, 438, 413, 438, 439, 448, 449, 449}));
  t_entryLoader::SetPyByCharactor(nullptr, nullptr, 3);  // nothing to do
}

// The time or the date follows its word when the word covers the input.
TEST(t_ctInterfaceOwnTest, DateTimeCompanionFollowsItsWord) {
  t_localTime now;
  now.month = 3;
  now.day = 7;
  now.hour = 9;
  now.minute = 5;
  t_fakeWallClock clock(now);
  t_wallClockScope scope(clock);
  const struct {
    const char* name;
    std::u16string word;
    EDictType type;
    bool exact;
    std::u16string companion;  // empty: none
  } rows[] = {
      {"time, a system word", u"时间", e_dictSys, true, u"09:05"},
      {"date, a user word", u"日期", e_dictUsrMainB, true, u"3月7日"},
      {"not at the last node", u"时间", e_dictSys, false, u""},
      {"a contact is no trigger", u"时间", e_dictUsrContacts, true, u""},
      {"another word", u"时候", e_dictSys, true, u""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_heap heap, loaderHeap;
    std::vector<t_candEntry*> out(12, nullptr);
    t_arrayWord trunk(out.data(), 0, 10, &heap);
    t_entryLoader loader(&loaderHeap);
    loader.SetPageHeap(&heap);
    loader.SetTrunk(&trunk);
    loader.SetExactMatch(r.exact);
    t_candEntry* e = trunk.GetObject();
    e->m_pWord = const_cast<u16*>(reinterpret_cast<const u16*>(r.word.c_str()));
    e->m_nWordBytes = static_cast<i32>(2 * r.word.size());
    e->m_eDictType = r.type;
    e->m_fScore = 1.0f;
    e->m_sSortScore = 300;
    e->m_nUsrFreq = r.type == e_dictSys ? t_candEntry::sc_nNoFreq : 500;
    e->m_eFreqType = r.type == e_dictSys ? 0 : 1;  // plain, or ranked by its user rank
    ASSERT_TRUE(trunk.AddFreqWord(e));
    EXPECT_EQ(loader.TryAddDateTimeCompanion(&trunk, e), !r.companion.empty());
    if (r.companion.empty()) {
      EXPECT_EQ(trunk.GetFreqEntryCount(), 1);
      loader.SetTrunk(nullptr);
      continue;
    }
    ASSERT_EQ(trunk.GetFreqEntryCount(), 2);
    EXPECT_EQ(trunk.GetFreqEntry(0), e);
    const t_candEntry* c = trunk.GetFreqEntry(1);
    EXPECT_EQ(Text(c), r.companion);
    EXPECT_EQ(c->m_eDictType, e_dictDateTime);
    EXPECT_EQ(c->m_sSortScore, r.type == e_dictSys ? 301 : 300);
    EXPECT_EQ(c->m_nUsrFreq, r.type == e_dictSys ? t_candEntry::sc_nNoFreq : 501);
    loader.SetTrunk(nullptr);
  }
  t_parameters::DestroyInstance();
}

}  // namespace
