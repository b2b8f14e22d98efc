#include "decode/pys_list_maker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../dict/usr_dict_fixture.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "dict/smile_dict_reader.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qr_writer.h"
#include "testsupport/smile_writer.h"
#include "decode/quantifiers.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

using namespace n_usrDictTest;

namespace {

using t_lock = t_NoWaitingSimpleLock;

// One arc of a hand-made network.
struct t_arcSpec {
  int start, end;
  u16 idFirst, idEnd;
  u32 bits = ARC_WHOLE;
  float score = 1.0f;
};

// A network over count nodes in its own arena.
class t_handNetwork {
 public:
  t_handNetwork(int count, const std::vector<t_arcSpec>& arcs) : m_nodes(static_cast<size_t>(count) + 1) {
    for (const t_arcSpec& s : arcs) {
      t_arcPy a;
      a.start = s.start;
      a.end = s.end;
      a.pyIdFirst = static_cast<i16>(s.idFirst);
      a.pyIdEnd = static_cast<i16>(s.idEnd);
      a.matchType = s.bits;
      a.matchScore = s.score;
      EXPECT_NE(NewLinkedArc(&m_heap, m_nodes.data(), a, false), nullptr);
    }
  }
  t_node* Nodes() { return m_nodes.data(); }

 private:
  t_heap m_heap;
  std::vector<t_node> m_nodes;
};

// One whole-syllable arc per syllable, node i to i + 1.
std::vector<t_arcSpec> Syllables(const std::vector<const char*>& pys) {
  std::vector<t_arcSpec> v;
  for (size_t i = 0; i < pys.size(); ++i) {
    const u16 id = Py(pys[i]);
    v.push_back({static_cast<int>(i), static_cast<int>(i + 1), id, static_cast<u16>(id + 1)});
  }
  return v;
}

struct t_match {
  int start, end;
  u32 kind;
  u32 bits;
  int syllables;
};

std::vector<t_match> Matches(const t_pysList& list, int end) {
  std::vector<t_match> v;
  for (const t_pysBundle* b = list.GetHead(end); b; b = b->next) {
    for (const t_pysArc* a = b->firstArc; a; a = a->next) v.push_back({a->start, a->End(), a->kind, a->matchType, a->syllableCount});
  }
  return v;
}

int Count(const std::vector<t_match>& v, u32 kind, u32 bitsSet = 0, u32 bitsClear = 0) {
  int n = 0;
  for (const t_match& m : v) {
    if (m.kind == kind && (m.bits & bitsSet) == bitsSet && (m.bits & bitsClear) == 0) ++n;
  }
  return n;
}

class t_pysListMakerTest : public UsrDictFixture {
 protected:
  void SetUp() override {
    UsrDictFixture::SetUp();
    t_lock::ResetAll();
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetLongWordInfimum(4);
    p->SetNameMode(false);
    p->SetAppChat(false);
    p->SetTradition(false);
    (void)p->GetCompInfoNonConst().ResetAll();
    t_sysDictBuilder b;
    b.AddChar(u'中', Py("zhong"), 15);
    b.AddChar(u'华', Py("hua"), 16);
    b.AddChar(u'人', Py("ren"), 17);
    b.AddChar(u'民', Py("min"), 18);
    b.AddChar(u'你', Py("ni"), 30);
    b.AddChar(u'好', Py("hao"), 25);
    b.AddChar(u'a', c_nLetterIdBase, 100);
    b.AddChar(u'b', c_nLetterIdBase + 1, 100);
    b.AddWord(u"中华", {Py("zhong"), Py("hua")}, 20);
    b.AddWord(u"中华人", {Py("zhong"), Py("hua"), Py("ren")}, 40);
    b.AddWord(u"中华人民", {Py("zhong"), Py("hua"), Py("ren"), Py("min")}, 30);
    b.AddWord(u"中华人民民", {Py("zhong"), Py("hua"), Py("ren"), Py("min"), Py("min")}, 60);
    b.AddWord(u"中华人民好", {Py("zhong"), Py("hua"), Py("ren"), Py("min"), Py("hao")}, 60);
    b.AddWord(u"中华人好", {Py("zhong"), Py("hua"), Py("ren"), Py("hao")}, 60);
    b.AddWord(u"你好", {Py("ni"), Py("hao")}, 50);
    b.AddWord(u"ab", {c_nLetterIdBase, static_cast<u16>(c_nLetterIdBase + 1)}, 50);
    t_sysDictImage image;
    ASSERT_TRUE(b.Write(t_sysDictImageDesc(), image));
    m_provider.SetFile("lumo_sys.bin", image.bytes);
    m_scope = std::make_unique<t_dictBaseProviderScope>(&m_provider);
    t_sysDict::Instance()->Reset();
    const std::u16string path = m_dir.Path16("lumo_sys.bin");
    ASSERT_TRUE(t_sysDict::Instance()->Attach(path.c_str()));
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), m_tree));
    m_sources.sysTree = &m_tree;
    m_sources.sysDict = t_sysDict::Instance();
    m_maker.SetSources(m_sources);
  }
  void TearDown() override {
    m_maker.ReleaseHolds();
    t_lock::ResetAll();
    m_usr.reset();
    t_sysDict::Delete_S();
    m_scope.reset();
    t_parameters::DestroyInstance();
    UsrDictFixture::TearDown();
  }

  // The user set, with the words learnt into type.
  void Learn(EDictType type, const std::u16string& text, const std::vector<u16>& ids) {
    if (!m_usr) {
      m_usr = std::make_unique<t_usrDictInterface>();
      ASSERT_TRUE(m_usr->Create());
      m_sources.usrDict = m_usr.get();
      m_maker.SetSources(m_sources);
    }
    const std::vector<u8> syl = UsrSyllables(ids);
    t_userFreqAdd learner(1);
    ASSERT_EQ(m_usr->Add(syl.data(), text.c_str(), learner, 0, type), 1);
  }

  void Fill(t_handNetwork& net, int nodes, const char* input = nullptr, bool correction = false) {
    if (input) {
      std::u16string s(input, input + std::strlen(input));
      ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(s.c_str()), 1);
    }
    m_list.SetSysSources(&m_tree, t_sysDict::Instance());
    m_list.clear(nodes);
    m_maker.fillPys(nullptr, net.Nodes(), &m_list, correction);
  }

  t_memoryDictProvider m_provider;
  std::unique_ptr<t_dictBaseProviderScope> m_scope;
  t_sysTree m_tree;
  t_pysSources m_sources;
  std::unique_ptr<t_usrDictInterface> m_usr;
  t_heap m_heap;
  t_pysList m_list{0, &m_heap};
  t_pysListMaker m_maker{&m_heap};
};

TEST_F(t_pysListMakerTest, LongerSystemWordsAppearFromFourTypedSyllables) {
  t_handNetwork four(4, Syllables({"zhong", "hua", "ren", "min"}));
  Fill(four, 4);
  std::vector<t_match> end = Matches(m_list, 4);
  EXPECT_EQ(Count(end, e_pysSys, 0, c_nPysBitLongWord), 1);
  EXPECT_EQ(Count(end, e_pysSys, c_nPysBitLongWord), 2);
  for (const t_match& m : end) {
    EXPECT_EQ(m.start, 3);  // system matches start at their last syllable
    if (m.bits & c_nPysBitLongWord) {
      EXPECT_EQ(m.syllables, 5);
    }
  }
  // 中华 ends at node 2 from node 1.
  std::vector<t_match> two = Matches(m_list, 2);
  ASSERT_EQ(Count(two, e_pysSys), 1);
  EXPECT_EQ(two[0].start, 1);
  EXPECT_TRUE(m_list.HaveWholeWord());

  t_handNetwork three(3, Syllables({"zhong", "hua", "ren"}));
  Fill(three, 3);
  end = Matches(m_list, 3);
  EXPECT_EQ(Count(end, e_pysSys, 0, c_nPysBitLongWord), 1);
  EXPECT_EQ(Count(end, e_pysSys, c_nPysBitLongWord), 0);

  // The infimum 0 turns the supply off.
  t_parameters::GetInstance()->SetLongWordInfimum(0);
  Fill(four, 4);
  EXPECT_EQ(Count(Matches(m_list, 4), e_pysSys, c_nPysBitLongWord), 0);
}

TEST_F(t_pysListMakerTest, AnApostropheKeepsLettersApart) {
  const u16 a = c_nLetterIdBase, b = c_nLetterIdBase + 1;
  const u32 letter = ARC_WHOLE | ARC_EN_OR_NUM;
  t_handNetwork joined(2, {{0, 1, a, static_cast<u16>(a + 1), letter}, {1, 2, b, static_cast<u16>(b + 1), letter}});
  Fill(joined, 2, "ab");
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysSys), 1);
  // The letter arc takes the apostrophe after it.
  t_handNetwork apart(3, {{0, 2, a, static_cast<u16>(a + 1), letter}, {2, 3, b, static_cast<u16>(b + 1), letter}});
  Fill(apart, 3, "a'b");
  EXPECT_EQ(Count(Matches(m_list, 3), e_pysSys), 0);
}

TEST_F(t_pysListMakerTest, UserWordsStartAtTheRootAndSystemWordsAtTheirLastSyllable) {
  Learn(e_dictUsrMain, u"拟好", {Py("ni"), Py("hao")});
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  Fill(net, 2);
  const std::vector<t_match> end = Matches(m_list, 2);
  ASSERT_EQ(Count(end, e_pysUsr), 1);
  ASSERT_EQ(Count(end, e_pysSys), 1);
  for (const t_match& m : end) {
    SCOPED_TRACE(m.kind);
    EXPECT_EQ(m.start, m.kind == e_pysUsr ? 0 : 1);
    EXPECT_EQ(m.syllables, 2);
  }
  // While the user dictionaries are saved only the system dictionary is read.
  {
    t_lock::t_hold saving = t_lock::ms_SaveDictRWLock.TryTake(t_lock::e_modeWriter);
    ASSERT_TRUE(saving);
    Fill(net, 2);
    EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), 0);
    EXPECT_EQ(Count(Matches(m_list, 2), e_pysSys), 1);
  }
}

TEST_F(t_pysListMakerTest, ContactsAreReadOnlyUnderTheFillersOwnHold) {
  Learn(e_dictUsrContacts, u"倪浩", {Py("ni"), Py("hao")});
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  // A learner on another thread writes the contacts.
  std::atomic<int> step{0};
  std::thread learner([&] {
    t_lock::t_hold h = t_lock::ms_CmRWLock.TryTake(t_lock::e_modeWriter);
    EXPECT_TRUE(h);
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  Fill(net, 2);
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), 0);
  EXPECT_FALSE(m_maker.HoldsContacts());
  EXPECT_EQ(t_lock::ms_CmRWLock.GetMode(), t_lock::e_modeWriter);
  step = 2;
  learner.join();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  // Free, the filler takes it in mode 1 and finds the word.
  Fill(net, 2);
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), 1);
  EXPECT_TRUE(m_maker.HoldsContacts());
  EXPECT_EQ(t_lock::ms_CmRWLock.GetMode(), t_lock::e_modeReader);
  EXPECT_TRUE(m_maker.HoldsExtra());
  EXPECT_TRUE(m_maker.HoldsExtension());
  m_maker.ReleaseHolds();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExtRWLock.IsHeld());
}

TEST_F(t_pysListMakerTest, MixedCorrectionsGiveNoUserMatch) {
  Learn(e_dictUsrMain, u"拟好", {Py("ni"), Py("hao")});
  const u16 ni = Py("ni"), hao = Py("hao");
  const struct {
    const char* name;
    u32 first, second;
    int matches;
  } rows[] = {
      {"plain", ARC_WHOLE, ARC_WHOLE, 1},
      {"both key corrected", ARC_WHOLE | ARC_KEY_CORRECT, ARC_WHOLE | ARC_KEY_CORRECT, 1},
      {"key correction and key alternative", ARC_WHOLE | ARC_KEY_CORRECT, ARC_WHOLE | ARC_WEAK_KEY, 0},
      {"one arc with both", ARC_WHOLE | ARC_KEY_CORRECT | ARC_WEAK_KEY, ARC_WHOLE, 0},
      {"two nine-key corrections", ARC_WHOLE | ARC_9KEY_CORRECT, ARC_WHOLE | ARC_9KEY_CORRECT, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_handNetwork net(2, {{0, 1, ni, static_cast<u16>(ni + 1), r.first},
                          {1, 2, hao, static_cast<u16>(hao + 1), r.second}});
    Fill(net, 2);
    EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), r.matches);
  }
}

TEST_F(t_pysListMakerTest, TheCorrectionPassKeepsNineKeyCorrectedPathsOnly) {
  const u16 ni = Py("ni"), hao = Py("hao");
  t_handNetwork net(2, {{0, 1, ni, static_cast<u16>(ni + 1), ARC_WHOLE},
                        {1, 2, hao, static_cast<u16>(hao + 1), ARC_WHOLE},
                        {1, 2, hao, static_cast<u16>(hao + 1), ARC_WHOLE | ARC_9KEY_CORRECT}});
  Fill(net, 2, nullptr, true);
  const std::vector<t_match> end = Matches(m_list, 2);
  ASSERT_EQ(Count(end, e_pysSys), 1);
  EXPECT_EQ(Count(end, e_pysSys, ARC_9KEY_CORRECT), 1);
}

TEST_F(t_pysListMakerTest, EmoticonsOverTheSplitInputMatchWholePaths) {
  t_smileImageDesc desc;
  desc.entries.push_back({{Py("ni"), Py("hao")}, u"^_^", 1});
  desc.entries.push_back({{Py("ni"), Py("hao"), Py("min")}, u"^o^", 1});
  desc.entries.push_back({{Py("ni")}, u"o_o", 1});
  std::vector<u8> image;
  ASSERT_TRUE(WriteSmileImage(desc, image));
  m_provider.SetFile("lumo_splt.bin", image);
  CSmileDictReader reader;
  const std::u16string path = m_dir.Path16("lumo_splt.bin");
  ASSERT_TRUE(reader.Attach(path.c_str(), u"mem_splitinput_dic"));
  m_sources.splitInput = &reader;
  m_maker.SetSources(m_sources);
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  Fill(net, 2);
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysSplitEmoticon), 1);
  EXPECT_EQ(Count(Matches(m_list, 1), e_pysSplitEmoticon), 1);
  // A first syllable of several ids is not looked up.
  const u16 ni = Py("ni");
  t_handNetwork wide(1, {{0, 1, static_cast<u16>(ni - 1), static_cast<u16>(ni + 1), ARC_PREFIX}});
  Fill(wide, 1);
  EXPECT_EQ(Count(Matches(m_list, 1), e_pysSplitEmoticon), 0);
  m_sources.splitInput = nullptr;
  m_maker.SetSources(m_sources);
}

// The special entries: the input, its keyboard and the network it parses
// into (hand-made: one digit or letter arc per unit unless a row says
// otherwise); which kind, reading and span each row must (not) give.
TEST_F(t_pysListMakerTest, SpecialEntries) {
  t_qrImageDesc qd;
  qd.singles.push_back({Py("ge"), {{u'个', 0}}, false});
  std::vector<u8> qr;
  ASSERT_TRUE(WriteQrImage(qd, qr));
  m_provider.SetFile("lumo_qr.bin", qr);
  t_quantifiers q;
  ASSERT_TRUE(q.Attach());
  m_sources.quantifiers = &q;
  m_maker.SetSources(m_sources);
  const u16 zei = Py("zei"), cen = Py("cen"), ge = Py("ge");
  const std::vector<t_arcSpec> cheat = {{0, 3, zei, static_cast<u16>(zei + 1)}, {3, 6, cen, static_cast<u16>(cen + 1)}};
  const std::vector<t_arcSpec> cheatCorrected = {{0, 3, zei, static_cast<u16>(zei + 1), ARC_WHOLE | ARC_KEY_CORRECT},
                                                 {3, 6, cen, static_cast<u16>(cen + 1)}};
  const std::vector<t_arcSpec> symbols = {{0, 1, c_nSymbolId, c_nSymbolIdEnd, ARC_WHOLE | ARC_PER_UNIT},
                                          {1, 2, c_nSymbolId, c_nSymbolIdEnd, ARC_WHOLE | ARC_PER_UNIT},
                                          {2, 3, c_nLetterIdBase, c_nLetterIdBase + 1, ARC_WHOLE | ARC_EN_OR_NUM}};
  const std::vector<t_arcSpec> noSymbolFirst = {{0, 1, c_nLetterIdBase, c_nLetterIdBase + 1, ARC_WHOLE | ARC_EN_OR_NUM},
                                                {1, 2, c_nSymbolId, c_nSymbolIdEnd, ARC_WHOLE | ARC_PER_UNIT}};
  const std::vector<t_arcSpec> oneGe = {{0, 1, c_nDigitIdBase + 1, c_nDigitIdBase + 2, ARC_WHOLE | ARC_EN_OR_NUM},
                                          {1, 3, ge, static_cast<u16>(ge + 1)}};
  const struct {
    const char* name;
    const char* input;
    EKeyboardType kb;
    const std::vector<t_arcSpec>* arcs;  // null: one digit arc per unit
    u32 kind;
    u32 quant;
    int start, end;  // of the expected match; end 0: none of kind and reading
  } rows[] = {
      {"telephone on nine keys", "13912345678", KEYBOARD_9KEY, nullptr, e_pysNumber, e_quantPhone, 0, 11},
      {"telephone on 26 keys", "13912345678", KEYBOARD_26KEY, nullptr, e_pysNumber, e_quantPhone, 0, 0},
      {"chat account without a number filter", "523456789", KEYBOARD_9KEY, nullptr, e_pysNumber, e_quantChatAccount, 0, 0},
      {"percentage", "12.3%", KEYBOARD_26KEY, nullptr, e_pysNumber, e_quantPercent, 0, 5},
      {"percentage on nine keys", "12.3%", KEYBOARD_9KEY, nullptr, e_pysNumber, e_quantPercent, 0, 5},
      {"two percent signs", "12%%", KEYBOARD_26KEY, nullptr, e_pysNumber, e_quantPercent, 0, 0},
      {"number and measure word", "1ge", KEYBOARD_9KEY, &oneGe, e_pysNumber, e_quantMeasureWord, 1, 3},
      {"measure word on 26 keys without a number filter", "1ge", KEYBOARD_26KEY, &oneGe, e_pysNumber,
       e_quantMeasureWord, 0, 0},
      {"symbol run", "@@a", KEYBOARD_26KEY, &symbols, e_pysSymbol, 0, 0, 2},
      {"symbol run not at the start", "a@", KEYBOARD_26KEY, &noSymbolFirst, e_pysSymbol, 0, 0, 0},
      {"version, letters", "zeicen", KEYBOARD_26KEY, &cheat, e_pysVersion, 0, 3, 6},
      {"version, digits", "934236", KEYBOARD_9KEY, &cheat, e_pysVersion, 0, 3, 6},
      {"version, mixed", "zei236", KEYBOARD_26KEY, &cheat, e_pysVersion, 0, 3, 6},
      {"version through a correction", "zeicen", KEYBOARD_26KEY, &cheatCorrected, e_pysVersion, 0, 0, 0},
      {"version, other text", "zeicem", KEYBOARD_26KEY, &cheat, e_pysVersion, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const int len = static_cast<int>(std::strlen(r.input));
    std::vector<t_arcSpec> arcs;
    if (r.arcs) {
      arcs = *r.arcs;
    } else {
      for (int i = 0; i < len; ++i) {
        const char c = r.input[i];
        const u16 id = c >= '0' && c <= '9' ? static_cast<u16>(c_nDigitIdBase + (c - '0')) : c_nSymbolId;
        arcs.push_back({i, i + 1, id, static_cast<u16>(id + 1), ARC_WHOLE | ARC_EN_OR_NUM});
      }
    }
    t_parameters::GetInstance()->SetKeyboardType(r.kb);
    t_handNetwork net(len, arcs);
    Fill(net, len, r.input);
    int found = 0;
    for (int e = 1; e <= len; ++e) {
      for (const t_pysBundle* b = m_list.GetHead(e); b; b = b->next) {
        for (const t_pysArc* a = b->firstArc; a; a = a->next) {
          if (a->kind != r.kind || a->quantType != r.quant) continue;
          ++found;
          EXPECT_EQ(a->start, r.start);
          EXPECT_EQ(a->End(), r.end);
          if (r.kind == e_pysNumber && r.quant != e_quantMeasureWord) {
            // The record shows each position's digit, masked.
            const u16* rec = static_cast<const u16*>(a->pExtra);
            EXPECT_EQ(rec[0], 128);
            EXPECT_EQ(rec[1] ^ c_nPysCharMask, static_cast<u16>(r.input[0]));
            EXPECT_EQ(rec[a->length + 1], 0);
          }
        }
      }
    }
    EXPECT_EQ(found, r.end ? 1 : 0);
  }
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY);
  m_sources.quantifiers = nullptr;
  m_maker.SetSources(m_sources);
}

TEST(t_pysListMakerRulesTest, BitsOfAPath) {
  using M = t_pysListMaker;
  const struct {
    const char* name;
    std::vector<u32> arcs;
    u32 pathBits;   // after the last arc
    u32 matchSys;   // the match of the system search
    u32 matchOther; // of the other dictionaries
  } rows[] = {
      {"one whole", {0x1}, 0x1, 0x1, 0x1},
      {"two whole", {0x1, 0x1}, 0x1, 0x1, 0x1},
      {"partial then whole", {0x2, 0x1}, 0x2 | 0x200000, 0x2 | 0x200000, 0x2 | 0x200000},
      {"partial at the end", {0x1, 0x22}, 0x22, 0x22, 0x22},
      {"only the last whole", {0x2 | 0x100000, 0x1}, 0x2 | 0x200000, 0x2 | 0x200000, 0x2 | 0x200000},
      {"whole after none", {0x10, 0x1}, 0x10 | 0x1 | 0x400000, 0x10 | 0x1 | 0x400000, 0x10 | 0x1 | 0x400000},
      {"corrections carried", {0x4 | 0x1, 0x1}, 0x5, 0x5, 0x5},
      {"one letter", {0x41}, 0x41, 0x40, 0x40},
      {"one-letter prefixes", {0x100002, 0x100002}, 0x100002 | 0x200000, 0x100002 | 0x200000, 0x100002 | 0x200000},
      {"letters partial at the end", {0x41, 0x62}, 0x62, 0x42, 0x62},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    M::t_pathBits p;
    int d = 0;
    for (u32 a : r.arcs) p = M::CombineBits(p, a, ++d);
    EXPECT_EQ(p.bits, r.pathBits);
    EXPECT_EQ(M::MatchBits(p, d, true), r.matchSys);
    EXPECT_EQ(M::MatchBits(p, d, false), r.matchOther);
  }
}

TEST(t_pysListMakerRulesTest, DictionarySources) {
  const struct {
    u32 type, source;
  } types[] = {{14, 14}, {27, 5}, {29, 17}, {39, 12}, {40, 14}, {49, 15}, {50, 16}, {2, 3}, {13, 3}, {51, 3}, {999, 3}};
  for (const auto& r : types) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(t_pysListMaker::GetDictSource(static_cast<EDictType>(r.type)), r.source);
  }
  const u32 ids[c_nStdUsrDictCount + 1] = {3, 3, 3, 3, 3, 3, 3, 14, 12, 14, 16, 5, 15, 3};
  for (u32 i = 0; i <= c_nStdUsrDictCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t_pysListMaker::GetDictSourceByID(static_cast<e_StdUsrDictID>(i)), ids[i]);
  }
}

// Conversions on one thread while another learns and saves: every hold is
// taken and given back cleanly and none is left behind.
TEST_F(t_pysListMakerTest, ConversionsBesideALearnerAndASaver) {
  Learn(e_dictUsrContacts, u"倪浩", {Py("ni"), Py("hao")});
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  std::atomic<bool> stop{false};
  std::atomic<int> learnt{0};
  std::thread writer([&] {
    while (!stop) {
      {
        t_lock::t_hold h = t_lock::ms_CmRWLock.TryTake(t_lock::e_modeWriter);
        if (h) ++learnt;
      }
      {
        t_lock::t_hold s = t_lock::ms_SaveDictRWLock.TryTake(t_lock::e_modeWriter);
      }
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 300; ++i) {
    m_list.clear(2);
    m_maker.fillPys(nullptr, net.Nodes(), &m_list, false);
    EXPECT_GE(Count(Matches(m_list, 2), e_pysSys), 1);
    EXPECT_LE(Count(Matches(m_list, 2), e_pysUsr), 1);
    m_maker.ReleaseHolds();
  }
  stop = true;
  writer.join();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExtRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_SaveDictRWLock.IsHeld());
}

}  // namespace
