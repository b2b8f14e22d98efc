/*
 * Feeds hand-made networks of syllable arcs to t_pysListMaker::fillPys and checks the matches it
 * leaves in a t_pysList, read back by the node they end at. The fixture builds a small system
 * dictionary and its syllable tree from memory images; a test adds further sources by setting a
 * pointer in m_sources and calling SetSources again. Parameters, locks and the system dictionary
 * are shared through static access, so SetUp and TearDown reset them around each test. Two tests
 * run a second thread against the dictionary locks, and the last fixture-free ones check the bit
 * and source rules directly.
 */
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
#include "dict/cell_layout.h"
#include "dict/lumo_ui.h"
#include "dict/py_tree.h"
#include "dict/rand_data_reader.h"
#include "dict/single_word_dict_reader.h"
#include "dict/url_email_dict.h"
#include "runtime/lstring.h"
#include "testsupport/cell_writer.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/url_email_writer.h"

using namespace n_usrDictTest;

namespace {

using t_lock = t_NoWaitingSimpleLock;

// One arc of a hand-made network.
struct t_arcSpec {
  int start, end;
  // The ids form a half-open range: one syllable such as ni is {ni, ni + 1}, and a wider range
  // means that several ids fit what was typed.
  u16 idFirst, idEnd;
  u32 bits = ARC_WHOLE;
  float score = 1.0f;
};

// A network over count nodes in its own arena.
class t_handNetwork {
 public:
  // A network of count steps needs count + 1 nodes, because arcs run between boundaries: "ni hao"
  // has the nodes 0, 1 and 2. The vector gets its full size before the first arc is linked and is
  // not resized later, so the pointer from Nodes() stays good for the life of the object.
  t_handNetwork(int count, const std::vector<t_arcSpec>& arcs) : m_nodes(static_cast<size_t>(count) + 1) {
    for (const t_arcSpec& s : arcs) {
      t_arcPy a;
      a.start = s.start;
      a.end = s.end;
      a.pyIdFirst = static_cast<i16>(s.idFirst);
      a.pyIdEnd = static_cast<i16>(s.idEnd);
      a.matchType = s.bits;
      a.matchScore = s.score;
      // EXPECT and not ASSERT, since a fatal gtest assertion returns from the function and cannot
      // be used in a constructor.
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
  // Nodes count syllables here, not typed letters: {"ni", "hao"} gives the arcs 0 to 1 and 1 to 2.
  // Tests whose result depends on the typed text write their arcs out with positions in that text
  // instead.
  std::vector<t_arcSpec> v;
  for (size_t i = 0; i < pys.size(); ++i) {
    const u16 id = Py(pys[i]);
    v.push_back({static_cast<int>(i), static_cast<int>(i + 1), id, static_cast<u16>(id + 1)});
  }
  return v;
}

// A flat copy of the parts of a match that the tests compare. It holds plain numbers, so a result
// stays usable after the list has been cleared and filled again.
struct t_match {
  int start, end;
  u32 kind;
  u32 bits;
  int syllables;
};

// The list files its matches under the node where they end, in bundles that each chain several
// arcs. Both levels are walked, and the order of the list is kept.
std::vector<t_match> Matches(const t_pysList& list, int end) {
  std::vector<t_match> v;
  for (const t_pysBundle* b = list.GetHead(end); b; b = b->next) {
    for (const t_pysArc* a = b->firstArc; a; a = a->next) v.push_back({a->start, a->End(), a->kind, a->matchType, a->syllableCount});
  }
  return v;
}

// All of bitsSet must be present and all of bitsClear absent; the default 0 puts no condition on
// either side. Count(v, e_pysSys, 0, ARC_LONGER_WORD) therefore counts the system matches that are
// not longer than the input.
int Count(const std::vector<t_match>& v, u32 kind, u32 bitsSet = 0, u32 bitsClear = 0) {
  int n = 0;
  for (const t_match& m : v) {
    if (m.kind == kind && (m.bits & bitsSet) == bitsSet && (m.bits & bitsClear) == 0) ++n;
  }
  return n;
}

// Letter, digit and other ids of an English word as the system dictionary
// indexes it.
std::vector<u16> EnIds(const std::u16string& w) {
  std::vector<u16> ids;
  for (char16_t c : w) {
    if (c >= u'a' && c <= u'z') {
      ids.push_back(static_cast<u16>(c_nLetterIdBase + (c - u'a')));
    } else if (c >= u'A' && c <= u'Z') {
      // Capitals share the ids of the small letters, so "B2b" becomes b, digit 2, b.
      ids.push_back(static_cast<u16>(c_nLetterIdBase + (c - u'A')));
    } else if (c >= u'0' && c <= u'9') {
      ids.push_back(static_cast<u16>(c_nDigitIdBase + (c - u'0')));
    } else {
      // Everything else falls on one common id: "a-b" becomes a, symbol, b, and the hyphen itself
      // can no longer be told from another symbol.
      ids.push_back(c_nSymbolId);
    }
  }
  return ids;
}
// SlideEnglishWords names these words by position (1 is "go", 5 is "no"), so a new order changes
// what its rows mean. The frequencies 1053 and 1054 lie on either side of the limit: "go" is
// expected back and "no" is not.
const struct {
  const char16_t* text;
  u32 freq;
} c_aEnWords[] = {{u"ok", 100}, {u"go", 1053}, {u"hi", 100}, {u"B2b", 100}, {u"a-b", 100}, {u"no", 1054}};
// The number of AddWord calls that SetUp makes before the English words. A word added ahead of
// them must raise it, or EnOffset returns the offset of a different word.
constexpr size_t c_nFirstEnWord = 8;

// The maker and the list work from the same m_heap. Dictionary readers that a test creates are
// locals of that test, while m_maker lives on into TearDown; this is why tests set their pointers
// in m_sources back to null and call SetSources before they end.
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
    // The words from here on form a chain over zhong hua ren min, so each further syllable typed
    // has an exact word of its own: 中华 at node 2, 中华人 at node 3 and 中华人民 at node 4.
    b.AddWord(u"中华", {Py("zhong"), Py("hua")}, 20);
    b.AddWord(u"中华人", {Py("zhong"), Py("hua"), Py("ren")}, 40);
    b.AddWord(u"中华人民", {Py("zhong"), Py("hua"), Py("ren"), Py("min")}, 30);
    // This word and the next go one syllable past 中华人民. They are the two longer matches expected
    // once four syllables are typed.
    b.AddWord(u"中华人民民", {Py("zhong"), Py("hua"), Py("ren"), Py("min"), Py("min")}, 60);
    b.AddWord(u"中华人民好", {Py("zhong"), Py("hua"), Py("ren"), Py("min"), Py("hao")}, 60);
    // Together with 中华人民 it continues zhong hua ren, so the three-syllable case has longer words
    // that must be held back and does not pass merely because none exist.
    b.AddWord(u"中华人好", {Py("zhong"), Py("hua"), Py("ren"), Py("hao")}, 60);
    b.AddWord(u"你好", {Py("ni"), Py("hao")}, 50);
    // Stored under letter ids instead of pinyin ids; AnApostropheKeepsLettersApart looks for it
    // through two letter arcs.
    b.AddWord(u"ab", {c_nLetterIdBase, static_cast<u16>(c_nLetterIdBase + 1)}, 50);
    // English words that slide input finds (the last one's frequency field
    // is too high to be offered); the first of them is word c_nFirstEnWord.
    for (const auto& w : c_aEnWords) b.AddWord(w.text, EnIds(w.text), w.freq);
    t_sysDictImage image;
    ASSERT_TRUE(b.Write(t_sysDictImageDesc(), image));
    // Kept in the order of the AddWord calls, which is what lets EnOffset find a word by its
    // position.
    m_wordIds = image.wordIds;
    m_provider.SetFile("lumo_sys.bin", image.bytes);
    // The image exists in m_provider and not on disk, so the scope has to be in place before the
    // dictionary is attached by its path.
    m_scope = std::make_unique<t_dictBaseProviderScope>(&m_provider);
    t_sysDict::Instance()->Reset();
    const std::u16string path = m_dir.Path16("lumo_sys.bin");
    ASSERT_TRUE(t_sysDict::Instance()->Attach(path.c_str()));
    // The tree is built from the attached dictionary, so it must follow Attach. The maker gets
    // both, as the tree leads to stages and the dictionary holds the words.
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), m_tree));
    m_sources.sysTree = &m_tree;
    m_sources.sysDict = t_sysDict::Instance();
    m_maker.SetSources(m_sources);
  }
  // The split input's emoticon table desc, read through reader.
  void ServeSplitInput(const t_smileImageDesc& desc, CSmileDictReader& reader) {
    // The reader belongs to the caller and m_sources keeps a bare pointer to it, so the caller has
    // to clear splitInput before the reader goes out of scope. A failing ASSERT in here returns
    // from this helper alone, hence the ASSERT_NO_FATAL_FAILURE around the calls.
    std::vector<u8> image;
    ASSERT_TRUE(WriteSmileImage(desc, image));
    m_provider.SetFile("lumo_splt.bin", image);
    const std::u16string path = m_dir.Path16("lumo_splt.bin");
    ASSERT_TRUE(reader.Attach(path.c_str(), u"mem_splitinput_dic"));
    m_sources.splitInput = &reader;
    m_maker.SetSources(m_sources);
  }
  void TearDown() override {
    // The maker may still hold dictionary locks from its last fill, so it gives them back before
    // the locks are reset. After that the user set and the system dictionary go before the
    // provider scope through which the system dictionary was attached.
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
    // The user set is created on the first call and kept, so several calls in one test learn into
    // the same set. Tests that learn nothing run without a user dictionary.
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

  // Loads the typed text, if there is any, then clears the list to the given last node and runs
  // the maker. Without input the text parameter stays as it was, which suits tests that depend on
  // the arcs alone. The text is widened char by char, so it must be ASCII. Clearing first lets a
  // test fill repeatedly, from the same network too, and count the matches of the latest run
  // alone.
  void Fill(t_handNetwork& net, int nodes, const char* input = nullptr, bool correction = false) {
    if (input) {
      std::u16string s(input, input + std::strlen(input));
      ASSERT_EQ(t_parameters::GetInstance()->SetInputStr(s.c_str()), 1);
    }
    // The list gets the tree and the dictionary on its own, separately from the sources handed to
    // the maker.
    m_list.SetSysSources(&m_tree, t_sysDict::Instance());
    m_list.clear(nodes);
    m_maker.fillPys(nullptr, net.Nodes(), &m_list, correction);
  }

  // The system-word offset of English word i of c_aEnWords.
  u32 EnOffset(size_t i) const { return m_wordIds.at(c_nFirstEnWord + i); }

  t_memoryDictProvider m_provider;
  std::unique_ptr<t_dictBaseProviderScope> m_scope;
  std::vector<u32> m_wordIds;
  t_sysTree m_tree;
  t_pysSources m_sources;
  std::unique_ptr<t_usrDictInterface> m_usr;
  // Declared ahead of m_list and m_maker because both take its address in their initialisers;
  // members are built in declaration order and destroyed in reverse, so the heap outlasts them.
  t_heap m_heap;
  t_pysList m_list{0, &m_heap};
  t_pysListMaker m_maker{&m_heap};
};

// SetUp sets the long-word infimum to 4. Four syllables reach it and bring in the two
// five-syllable words beside the exact 中华人民; three do not, although 中华人民 and 中华人好 would continue
// them. The exact count of 1 also shows that paths begin at node 0, since 民 alone gives no further
// match at node 4.
TEST_F(t_pysListMakerTest, LongerSystemWordsAppearFromFourTypedSyllables) {
  t_handNetwork four(4, Syllables({"zhong", "hua", "ren", "min"}));
  Fill(four, 4);
  std::vector<t_match> end = Matches(m_list, 4);
  EXPECT_EQ(Count(end, e_pysSys, 0, ARC_LONGER_WORD), 1);
  EXPECT_EQ(Count(end, e_pysSys, ARC_LONGER_WORD), 2);
  for (const t_match& m : end) {
    EXPECT_EQ(m.start, 3);  // system matches start at their last syllable
    if (m.bits & ARC_LONGER_WORD) {
      // The count is that of the word and not of the input: 5, with four syllables typed.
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
  EXPECT_EQ(Count(end, e_pysSys, 0, ARC_LONGER_WORD), 1);
  EXPECT_EQ(Count(end, e_pysSys, ARC_LONGER_WORD), 0);

  // The infimum 0 turns the supply off.
  t_parameters::GetInstance()->SetLongWordInfimum(0);
  Fill(four, 4);
  EXPECT_EQ(Count(Matches(m_list, 4), e_pysSys, ARC_LONGER_WORD), 0);
}

TEST_F(t_pysListMakerTest, AnApostropheKeepsLettersApart) {
  // Both networks below offer the same path, letter a and then letter b. What differs is the span
  // of the first arc and the typed text, so the maker has to notice the apostrophe there and not
  // in the ids.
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
  // The user word has the same two syllables as the system word 你好, so one network yields one
  // match of each kind at node 2 and their start nodes can be compared directly.
  Learn(e_dictUsrMain, u"拟好", {Py("ni"), Py("hao")});
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  Fill(net, 2);
  const std::vector<t_match> end = Matches(m_list, 2);
  ASSERT_EQ(Count(end, e_pysUsr), 1);
  ASSERT_EQ(Count(end, e_pysSys), 1);
  for (const t_match& m : end) {
    SCOPED_TRACE(m.kind);
    EXPECT_EQ(m.start, m.kind == e_pysUsr ? 0 : 1);
    // Both report two syllables although the system match covers just the step from 1 to 2, so the
    // syllable count cannot be derived from the span.
    EXPECT_EQ(m.syllables, 2);
  }
  // While the user dictionaries are saved only the system dictionary is read.
  {
    // The hold lasts to the end of the block. Fill must still return while the save lock is taken,
    // with the system match and without the user one.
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
  // The two threads take turns through step: 1 says that the writer hold is taken, 2 lets the
  // learner give it back. A failed TryTake is reported by EXPECT and step still becomes 1, so the
  // main thread does not spin forever.
  std::thread learner([&] {
    t_lock::t_hold h = t_lock::ms_CmRWLock.TryTake(t_lock::e_modeWriter);
    EXPECT_TRUE(h);
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  Fill(net, 2);
  // Up to the join these checks are EXPECT, because an early return would leave the learner
  // waiting for step 2 and would destroy a joinable std::thread, which ends the program.
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), 0);
  EXPECT_FALSE(m_maker.HoldsContacts());
  // The mode is still the writer's, so the fill neither took over the lock nor released a hold
  // that was not its own.
  EXPECT_EQ(t_lock::ms_CmRWLock.GetMode(), t_lock::e_modeWriter);
  step = 2;
  learner.join();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  // Free, the filler takes it in mode 1 and finds the word.
  Fill(net, 2);
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysUsr), 1);
  // The holds outlast the fill and stay with the maker until ReleaseHolds, after which all three
  // locks must be free again.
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
  // first and second are the bits of the ni arc and the hao arc, and matches is the number of user
  // matches for 拟好. Two key corrections go together, but a key correction and a key alternative do
  // not, whether they sit on two arcs or on one. Two nine-key corrections give nothing even though
  // they are of the same kind.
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
  // Two parallel hao arcs make 你好 reachable both plainly and through a nine-key correction. With
  // the correction flag set the list must hold one system match, and it must be the corrected one;
  // the plain path alone would give the same count, so the bit is checked as well.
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
  CSmileDictReader reader;
  ASSERT_NO_FATAL_FAILURE(ServeSplitInput(desc, reader));
  t_handNetwork net(2, Syllables({"ni", "hao"}));
  Fill(net, 2);
  // "^o^" shares the path ni hao but needs min as well, so it is not offered early. Node 1 has its
  // own entry "o_o", which shows that shorter paths are looked up on the way.
  EXPECT_EQ(Count(Matches(m_list, 2), e_pysSplitEmoticon), 1);
  EXPECT_EQ(Count(Matches(m_list, 1), e_pysSplitEmoticon), 1);
  // A first syllable of several ids is not looked up.
  const u16 ni = Py("ni");
  t_handNetwork wide(1, {{0, 1, static_cast<u16>(ni - 1), static_cast<u16>(ni + 1), ARC_PREFIX}});
  // The range holds the two ids ni - 1 and ni. Entry "o_o" would fit the second, yet no match is
  // expected.
  Fill(wide, 1);
  EXPECT_EQ(Count(Matches(m_list, 1), e_pysSplitEmoticon), 0);
  m_sources.splitInput = nullptr;
  m_maker.SetSources(m_sources);
}

// A deeper syllable is tested against the entries the shorter path kept, or
// against the whole list when more were longer than a path keeps.
TEST_F(t_pysListMakerTest, SplitInputEmoticonsMatchEverySyllableOfADeepPath) {
  // Both rows expect the same result by different routes. With 40 decoys, 44 entries begin with ni
  // and are longer than one syllable, more than a path keeps. At node 3 just "^o^" fits: "^x^"
  // differs in its last syllable and "^y^" in its middle one, so a test of the last syllable alone
  // would let "^y^" through.
  const struct {
    const char* name;
    int decoys;
  } rows[] = {{"the kept entries", 0}, {"more longer entries than are kept", 40}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_smileImageDesc desc;
    desc.entries.push_back({{Py("ni"), Py("hao"), Py("min")}, u"^o^", 1});
    desc.entries.push_back({{Py("ni"), Py("hao"), Py("ma")}, u"^x^", 1});
    desc.entries.push_back({{Py("ni"), Py("men"), Py("min")}, u"^y^", 1});
    desc.entries.push_back({{Py("ni"), Py("hao")}, u"^_^", 1});
    for (int i = 0; i < r.decoys; ++i) {
      // Each decoy passes the first syllable and fails the second, so it fills the kept entries
      // without adding a match. Its text is a single character counted up from 'a', which keeps
      // the entries distinct.
      desc.entries.push_back({{Py("ni"), Py("de"), Py("min")}, std::u16string(1, static_cast<char16_t>(u'a' + i)), 1});
    }
    CSmileDictReader reader;
    ASSERT_NO_FATAL_FAILURE(ServeSplitInput(desc, reader));
    t_handNetwork net(3, Syllables({"ni", "hao", "min"}));
    Fill(net, 3);
    EXPECT_EQ(Count(Matches(m_list, 3), e_pysSplitEmoticon), 1);
    EXPECT_EQ(Count(Matches(m_list, 2), e_pysSplitEmoticon), 1);
    // The reader ends with this round of the loop, so the maker must let go of it here and not
    // just after the last row.
    m_sources.splitInput = nullptr;
    m_maker.SetSources(m_sources);
  }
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
  // Positions are those of the typed text: zei covers units 0 to 3 and cen 3 to 6. The expected
  // version match runs from 3 to 6, that is, over the last syllable alone. The corrected variant
  // differs in one bit of the first arc, which is enough to drop the match.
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
  // The version rows type one text in three ways: 934236 is zeicen on the telephone keypad (z 9, e
  // 3, i 4, c 2, e 3, n 6), and zei236 mixes both. For the rows with quant 0 the quantType of the
  // match must be 0 too, as kind and reading are compared together.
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
        // The dot and the percent sign get the symbol id but keep the number bits, so "12.3%" is
        // one unbroken chain of five arcs.
        const u16 id = c >= '0' && c <= '9' ? static_cast<u16>(c_nDigitIdBase + (c - '0')) : c_nSymbolId;
        arcs.push_back({i, i + 1, id, static_cast<u16>(id + 1), ARC_WHOLE | ARC_EN_OR_NUM});
      }
    }
    t_parameters::GetInstance()->SetKeyboardType(r.kb);
    t_handNetwork net(len, arcs);
    Fill(net, len, r.input);
    // Every end node is searched, not just the expected one, so a match of this kind and reading
    // at a wrong place fails the span checks, and a second one fails the count.
    int found = 0;
    for (int e = 1; e <= len; ++e) {
      for (const t_pysBundle* b = m_list.GetHead(e); b; b = b->next) {
        for (const t_pysArc* a = b->firstArc; a; a = a->next) {
          if (a->kind != r.kind || a->quantType != r.quant) continue;
          ++found;
          EXPECT_EQ(a->start, r.start);
          EXPECT_EQ(a->End(), r.end);
          // Layout of the record: a leading value, one masked unit per position, then 0. For the
          // five units of "12.3%" the terminator is rec[6]. The measure word is left out because
          // its match does not start at the first typed unit.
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
  // A whole arc after a partial one does not make the path whole again: 0x2 then 0x1 gives 0x2
  // with 0x200000 added. After an arc with neither bit, 0x1 does enter and 0x400000 is added. The
  // bit 0x100000 survives only if both arcs carry it. The last row is the one where the two
  // searches differ: path 0x62 gives 0x42 for the system search and 0x62 for the others.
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
    // p starts as the path before its first arc. d is the depth of the arc being added, counted
    // from 1, and ends as the length of the path, which MatchBits needs: a lone 0x41 matches as
    // 0x40.
    M::t_pathBits p;
    int d = 0;
    for (u32 a : r.arcs) p = M::CombineBits(p, a, ++d);
    EXPECT_EQ(p.bits, r.pathBits);
    EXPECT_EQ(M::MatchBits(p, d, true), r.matchSys);
    EXPECT_EQ(M::MatchBits(p, d, false), r.matchOther);
  }
}

// Source 3 is what a type gets when it has no source of its own, as 999 shows. The loop over the
// ids runs one step past the last valid one, where 3 is expected as well.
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
        // Each hold sits in a block of its own and is released before the next is tried, so this
        // thread never has both locks at once. TryTake may fail while the converting thread reads,
        // and the loop then simply goes on.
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
    // Which locks the maker gets depends on timing, so the checks are bounds: the system word must
    // be there in each round, while the contact 倪浩 may be found once or not at all.
    EXPECT_GE(Count(Matches(m_list, 2), e_pysSys), 1);
    EXPECT_LE(Count(Matches(m_list, 2), e_pysUsr), 1);
    m_maker.ReleaseHolds();
  }
  // The writer has to be joined before the locks are checked, as it could otherwise be holding one
  // of them at that moment.
  stop = true;
  writer.join();
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExtRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_SaveDictRWLock.IsHeld());
}

// Every match ending at any node of the list.
std::vector<const t_pysArc*> AllArcs(const t_pysList& list) {
  // Returns pointers to the matches in the list, not copies, so callers use them before the next
  // Fill.
  std::vector<const t_pysArc*> v;
  for (int e = 0; e <= list.GetNodeCount(); ++e) {
    for (const t_pysBundle* b = list.GetHead(e); b; b = b->next) {
      for (const t_pysArc* a = b->firstArc; a; a = a->next) v.push_back(a);
    }
  }
  return v;
}

std::vector<u16> Units(const u8* lstr) {
  std::vector<u16> v;
  // A missing string reads as no units, so a comparison with expected values fails cleanly and
  // does not read through null.
  if (!lstr) return v;
  for (int i = 0; i < n_lstring::UnitLen(lstr); ++i) v.push_back(n_lstring::UnitAt(lstr, i));
  return v;
}

// One digit arc per typed unit.
std::vector<t_arcSpec> DigitArcs(const char* input) {
  std::vector<t_arcSpec> v;
  for (int i = 0; input[i]; ++i) {
    const u16 id = input[i] >= '0' && input[i] <= '9' ? static_cast<u16>(c_nDigitIdBase + (input[i] - '0')) : c_nSymbolId;
    v.push_back({i, i + 1, id, static_cast<u16>(id + 1), ARC_WHOLE | ARC_EN_OR_NUM});
  }
  return v;
}

// Dates typed on the nine-key keyboard: the digits of each number, then the
// keys of its unit word's pinyin. The match shows the digits and the unit
// words, masked, after the pattern's frequency.
TEST_F(t_pysListMakerTest, DatesOnNineKeys) {
  std::vector<u8> py;
  ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
  m_provider.SetFile("lumo_py.bin", py);
  // Drops an instance left from earlier, so that the next use builds the pinyin tree from the
  // image just set. The same call at the end keeps this tree from reaching later tests.
  t_pyTree::DestroyInstance();
  auto len = [](const char* s) { return static_cast<u16>(std::strlen(s)); };
  t_qrImageDesc qd;
  // The first number of each pattern is its frequency; the four differ, so the checks below use it
  // to tell which pattern matched. Each part gives the range of its number and its unit word with
  // the pinyin and its length. The minutes have no word, and 天 has no number of its own.
  qd.dates = {
      {10, true, true, true, {{1, 12, u'月', Py("yue"), len("yue")}, {1, 31, u'日', Py("ri"), len("ri")}}},
      {12, true, false, true, {{0, 23, u'点', Py("dian"), len("dian")}, {0, 59, 0, 0, 0}}},
      {13, true, false, false, {{1, 99, u'第', Py("di"), len("di")}, {0, 0, u'天', Py("tian"), len("tian")}}},
      {14, false, true, true, {{1, 12, u'月', Py("yue"), len("yue")}}},
  };
  std::vector<u8> qr;
  ASSERT_TRUE(WriteQrImage(qd, qr));
  m_provider.SetFile("lumo_qr.bin", qr);
  t_quantifiers q;
  ASSERT_TRUE(q.Attach());
  m_sources.quantifiers = &q;
  m_maker.SetSources(m_sources);
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
  // Take "3983157": 3 ends at 1, 983 is yue and ends at 4, 1 and 5 end at 5 and 6, and 7 begins ri
  // and ends at 7. With the 4 of ri typed too, the last end is 8. In "3983327" the day would be
  // 32, above the limit of 31, so the pattern fails.
  const struct {
    const char* name;
    const char* input;
    std::vector<u16> shown;  // of the date match; empty: none
    std::vector<u16> ends;
    u16 freq;  // the pattern's
  } rows[] = {
      {"month and day, the day's unit word begun", "3983157", {u'3', u'月', u'1', u'5', u'日'}, {1, 4, 5, 6, 7}, 10},
      {"hour and minutes, no word after them", "8342630", {u'8', u'点', u'3', u'0'}, {1, 5, 6, 7}, 12},
      {"a pattern that starts with its word", "3458426", {u'第', u'5', u'天'}, {2, 3, 7}, 13},
      {"month and day typed whole", "39831574", {u'3', u'月', u'1', u'5', u'日'}, {1, 4, 5, 6, 8}, 10},
      {"day 32", "3983327", {}, {}, 10},
      // A 0 or 1 forces the pattern that is not shown directly.
      {"month alone, forced by its 1", "12983", {u'1', u'2', u'月'}, {1, 2, 5}, 14},
      {"month alone, not forced", "5983", {}, {}, 14},
      // ... while the month-and-day pattern gives its month too.
      {"month alone inside month and day", "3983157", {u'3', u'月'}, {1, 4}, 14},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_handNetwork net(static_cast<int>(std::strlen(r.input)), DigitArcs(r.input));
    Fill(net, static_cast<int>(std::strlen(r.input)), r.input);
    std::vector<const t_pysArc*> dates;
    for (const t_pysArc* a : AllArcs(m_list)) {
      // One input can match several patterns: "3983157" gives month and day as well as the month
      // alone. Picking by frequency leaves the one pattern that the row is about.
      if (a->kind == e_pysNumber && a->quantType == e_quantDate && static_cast<const u16*>(a->pExtra)[0] == r.freq) {
        dates.push_back(a);
      }
    }
    ASSERT_EQ(dates.size(), r.shown.empty() ? 0u : 1u);
    if (r.shown.empty()) continue;
    const t_pysArc& a = *dates[0];
    EXPECT_EQ(a.start, 0);
    EXPECT_EQ(a.End(), r.ends.back());
    EXPECT_EQ(a.matchType, 0x2041u);
    // Each shown character counts as a syllable, digits and unit words alike, so 3月15日 has five.
    // The end positions and the ids below have one entry per shown character in the same way.
    EXPECT_EQ(a.syllableCount, static_cast<int>(r.shown.size()));
    EXPECT_EQ(Units(a.pPySegments), r.ends);
    const u16* rec = static_cast<const u16*>(a.pExtra);
    EXPECT_EQ(rec[0], r.freq);
    for (size_t i = 0; i < r.shown.size(); ++i) EXPECT_EQ(rec[1 + i] ^ c_nPysCharMask, r.shown[i]) << i;
    EXPECT_EQ(rec[1 + r.shown.size()], 0);
    const std::vector<u16> ids = Units(a.pPyIds);
    ASSERT_EQ(ids.size(), r.shown.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      const u16 c = r.shown[i];
      if (c >= u'0' && c <= u'9') {
        EXPECT_EQ(ids[i], c_nDigitIdBase + (c - u'0')) << i;
      }
    }
  }
  // Not on the 26-key keyboard.
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY);
  t_handNetwork net(7, DigitArcs("3983157"));
  Fill(net, 7, "3983157");
  for (const t_pysArc* a : AllArcs(m_list)) EXPECT_NE(a->quantType, e_quantDate);
  m_sources.quantifiers = nullptr;
  m_maker.SetSources(m_sources);
  t_pyTree::DestroyInstance();
}

// The nine-digit chat-account number needs a leading number filter, and a
// number starting with 0 is none.
TEST_F(t_pysListMakerTest, ChatAccountNumbersAfterANumberFilter) {
  t_qrImageDesc qd;
  qd.singles.push_back({Py("ge"), {{u'个', 0}}, false});
  std::vector<u8> qr;
  ASSERT_TRUE(WriteQrImage(qd, qr));
  m_provider.SetFile("lumo_qr.bin", qr);
  t_quantifiers q;
  ASSERT_TRUE(q.Attach());
  m_sources.quantifiers = &q;
  m_maker.SetSources(m_sources);
  t_parameters* params = t_parameters::GetInstance();
  params->SetKeyboardType(KEYBOARD_9KEY);
  const struct {
    const char* name;
    const char* input;
    // Filter i covers typed unit i: two filters on "523456789" choose 5 over 0 to 1 and 2 over 1
    // to 2. The last two rows do have a filter, so it is the leading 0 or the length of eight that
    // rules the number out.
    int filters;  // leading number filters, one a digit
    bool chat;
  } rows[] = {
      {"no filter", "523456789", 0, false},
      {"one filter", "523456789", 1, true},
      {"two filters", "523456789", 2, true},
      {"starting with 0", "023456789", 1, false},
      {"eight digits", "52345678", 1, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Clears the filters of the row before; otherwise they would add to the count checked below.
    t_compInfo& comp = params->GetCompInfoNonConst();
    (void)comp.ResetAll();
    for (int i = 0; i < r.filters; ++i) {
      t_SyllableFilterInfo f;
      f.m_nFirstId = static_cast<u16>(c_nDigitIdBase + (r.input[i] - '0'));
      f.m_nEndId = static_cast<u16>(f.m_nFirstId + 1);
      f.m_nStart = static_cast<u8>(i);
      f.m_nEnd = static_cast<u8>(i + 1);
      f.m_szText[0] = static_cast<u16>(r.input[i]);
      ASSERT_EQ(comp.SetSyllableFilter(f), 1);
    }
    ASSERT_EQ(comp.GetContinuousNumFilterCount(false), r.filters);
    const int n = static_cast<int>(std::strlen(r.input));
    t_handNetwork net(n, DigitArcs(r.input));
    Fill(net, n, r.input);
    int chat = 0;
    for (const t_pysArc* a : AllArcs(m_list)) {
      if (a->kind != e_pysNumber || a->quantType != e_quantChatAccount) continue;
      ++chat;
      EXPECT_EQ(a->start, 0);
      EXPECT_EQ(a->End(), n);
    }
    EXPECT_EQ(chat, r.chat ? 1 : 0);
  }
  (void)params->GetCompInfoNonConst().ResetAll();
  params->SetKeyboardType(KEYBOARD_26KEY);
  m_sources.quantifiers = nullptr;
  m_maker.SetSources(m_sources);
}

// The network keeps the English words of slide input as system-word
// offsets; the lists carry them at their syllable-tree stage.
TEST_F(t_pysListMakerTest, SlideEnglishWords) {
  t_parameters* params = t_parameters::GetInstance();
  params->SetSlideAddNodeCount(0, 2);
  const u16 a = c_nLetterIdBase, b = c_nLetterIdBase + 1;
  struct t_word {
    size_t en;  // index into c_aEnWords; SIZE_MAX: an offset no word has
    i32 punish;
  };
  const struct {
    const char* name;
    std::vector<t_word> words;
    bool filter;
    // Written as letter offsets: {a + 14, a + 10} is "ok" and {a + 6, a + 14} is "go". The order
    // follows the words of the row, with the refused one left out.
    std::vector<std::vector<u16>> ids;  // of the matches, in order
  } rows[] = {
      // "no" costs too much.
      {"a word that costs too much", {{0, 7}, {5, 8}, {1, 9}}, false,
       {{a + 14, a + 10}, {a + 6, a + 14}}},
      {"digits, capitals and other characters", {{3, 1}, {4, 2}, {SIZE_MAX, 3}}, false,
       {{b, c_nDigitIdBase + 2, b}, {a, c_nSymbolId, b}}},
      {"a syllable chosen", {{0, 7}}, true, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_slideEnWords words;
    words.count = static_cast<int>(r.words.size());
    for (size_t i = 0; i < r.words.size(); ++i) {
      // Stands in the row for an offset that matches no dictionary word; it must be skipped
      // without disturbing the words before it.
      words.offsets[i] = r.words[i].en == SIZE_MAX ? 0x0FFFFFF0u : EnOffset(r.words[i].en);
      words.punish[i] = r.words[i].punish;
    }
    t_compInfo& comp = params->GetCompInfoNonConst();
    (void)comp.ResetAll();
    if (r.filter) {
      t_SyllableFilterInfo f;
      f.m_nFirstId = Py("ren");
      f.m_nEndId = static_cast<u16>(f.m_nFirstId + 1);
      f.m_nEnd = 1;
      ASSERT_EQ(comp.SetSyllableFilter(f), 1);
    }
    t_handNetwork net(3, Syllables({"ren", "ren", "ren"}));
    // The node keeps a pointer to words, which is a local of this round, so the fill has to happen
    // before the round ends.
    net.Nodes()[0].slideEnWords = &words;
    Fill(net, 3, "renren");
    std::vector<const t_pysArc*> found;
    for (const t_pysArc* arc : AllArcs(m_list)) {
      if (arc->matchType == 0x20041u) found.push_back(arc);
    }
    ASSERT_EQ(found.size(), r.ids.size());
    for (size_t i = 0; i < found.size(); ++i) {
      const t_pysArc& m = *found[i];
      EXPECT_EQ(m.kind, e_pysSys);
      EXPECT_EQ(m.start, 2);
      EXPECT_EQ(m.End(), 3);
      EXPECT_EQ(Units(m.pPyIds), r.ids[i]);
      EXPECT_EQ(m.syllableCount, static_cast<int>(r.ids[i].size()));
      EXPECT_EQ(Units(m.pPySegments).back(), 3);
      // The stage the loader reads the words back from holds the word.
      ASSERT_GE(m.stage, 0);
      ASSERT_EQ(m.wordCount, 1);
      u32 offset = 0;
      ASSERT_EQ(m_tree.GetOffset(static_cast<u32>(m.stage), &offset, 1), 1);
      // Finds which word of the row the stage led to, so that its penalty can be compared with the
      // cost given for that word. The search also stops at the SIZE_MAX entry, so a row must list
      // that one after its real words.
      size_t en = 0;
      while (en < r.words.size() && r.words[en].en != SIZE_MAX && EnOffset(r.words[en].en) != offset) ++en;
      ASSERT_LT(en, r.words.size());
      EXPECT_EQ(m.penalty, r.words[en].punish);
    }
  }
  (void)params->GetCompInfoNonConst().ResetAll();
  params->SetSlideAddNodeCount(0, 0);
}

// Web-address and e-mail matches span the last typed unit and carry one
// end position per unit.
TEST_F(t_pysListMakerTest, WebAddressesEndAtTheLastUnit) {
  t_urlMailImageDesc d;
  d.urls = {{u"www.example.org", 5}, {u"www.example.net", 3}, {u"wap.example.com", 2}};
  d.mails = {{u"@example.org", 9}, {u"@mail.example.com", 2}};
  d.suffixes = {"org", "net", "com"};
  d.urlTriggers = ".";
  d.mailTriggers = "@";
  d.wordKey = 0x5A;
  std::vector<u8> img;
  ASSERT_TRUE(WriteUrlMailImage(d, img));
  m_provider.SetFile("lumo_um.bin", img);
  t_heap umHeap;
  // The object attaches while it is being constructed, so the image must already be in the
  // provider.
  t_UrlMailInterface um(&umHeap);
  ASSERT_TRUE(um.IsAttached());
  m_sources.urlMail = &um;
  m_maker.SetSources(m_sources);
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY);
  const struct {
    const char* name;
    const char* input;
    u32 kind;  // 0: no match
  } rows[] = {
      {"web address", "www.ex", e_pysUrl},
      {"e-mail", "ab@ex", e_pysMail},
      {"plain letters", "wwwex", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const int n = static_cast<int>(std::strlen(r.input));
    std::vector<t_arcSpec> arcs;
    for (int i = 0; i < n; ++i) arcs.push_back({i, i + 1, c_nSymbolId, c_nSymbolIdEnd, ARC_WHOLE | ARC_PER_UNIT});
    t_handNetwork net(n, arcs);
    Fill(net, n, r.input);
    std::vector<const t_pysArc*> found;
    for (const t_pysArc* a : AllArcs(m_list)) {
      if (a->kind >= e_pysUrl && a->kind <= e_pysUrlMail) found.push_back(a);
    }
    if (!r.kind) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    const t_pysArc& m = *found[0];
    EXPECT_EQ(m.kind, r.kind);
    EXPECT_EQ(m.start, n - 1);
    EXPECT_EQ(m.End(), n);
    EXPECT_EQ(m.syllableCount, n);
    EXPECT_EQ(m.penalty, 2113);
    std::vector<u16> ends;
    for (int i = 1; i <= n; ++i) ends.push_back(static_cast<u16>(i));
    EXPECT_EQ(Units(m.pPySegments), ends);
    EXPECT_EQ(m.pPyIds, nullptr);
    // One match stands for all addresses found: it carries the half-open range first to last of
    // the interface's results, as a stage and a word count.
    int first = 0, last = 0;
    ASSERT_GT(um.GetMatchResultCount(r.kind == e_pysUrl ? e_dictWebAddress : e_dictMailSuffix, first, last), 0);
    EXPECT_EQ(m.stage, first);
    EXPECT_EQ(m.wordCount, last - first);
  }
  m_sources.urlMail = nullptr;
  m_maker.SetSources(m_sources);
}

// Words of the cell single-character table: matched over the id ranges of
// the typed syllables, longer ones only from the long-word infimum on.
TEST_F(t_pysListMakerTest, CellSingleCharacterWords) {
  const char* const readings[][2] = {{"wo", "我"}, {"men", "们"}, {"zhong", "中"}, {"guo", "国"}, {"ren", "人"}, {"hua", "话"}};
  const char16_t chars[] = u"我们中国人话";
  t_uiImageDesc uiDesc;
  uiDesc.pyCount = c_nPinyinSyllableCount;
  uiDesc.charsByPy.resize(c_nPinyinSyllableCount);
  for (int i = 0; i < 6; ++i) uiDesc.charsByPy[Py(readings[i][0])].push_back(chars[i]);
  std::vector<u8> uiImg;
  ASSERT_TRUE(WriteUiImage(uiDesc, uiImg));
  m_provider.SetFile("lumo_ui.bin", uiImg);
  t_lumo_Ui ui;
  ASSERT_TRUE(ui.Attach(m_dir.Path16("lumo_ui.bin").c_str()));
  m_provider.SetFile("rand.bin", WriteRandImage(c_nPinyinSyllableCount * n_cellLayout::c_nRandStride, 11));
  t_RandDataReader rand;
  ASSERT_TRUE(rand.Attach(m_dir.Path16("rand.bin").c_str()));
  // Turns character i into the code that the cell image stores. The character table must be
  // attached before this is called, because the code depends on both the character and its
  // reading.
  auto code = [&](int i) { return static_cast<u16>(ui.GetCodeFromUnicode(chars[i], Py(readings[i][0])) + n_cellLayout::c_nCodeBase); };
  t_cellImageDesc cd;
  // Words are filed under the id of their first syllable, and the table ends at zhong, so a word
  // with a higher first id would need a larger table. Under zhong lie 中国, 中国人 and 中国话.
  cd.wordsByPy.resize(Py("zhong") + 1);
  cd.wordsByPy[Py("wo")] = {{{code(0), code(1)}, 5}};
  cd.wordsByPy[Py("zhong")] = {{{code(2), code(3)}, 20}, {{code(2), code(3), code(4)}, 10}, {{code(2), code(3), code(5)}, 7}};
  std::vector<u8> cellImg;
  std::string why;
  ASSERT_TRUE(WriteCellImage(cd, cellImg, &why)) << why;
  m_provider.SetFile("lumo_cell.bin", cellImg);
  CSingleWordDictReader cell;
  ASSERT_TRUE(cell.Attach(m_dir.Path16("lumo_cell.bin").c_str(), u"mem_cell_dic", &rand, &ui));
  ASSERT_TRUE(cell.HasHash());
  m_sources.cellSingle = &cell;
  m_sources.ui = &ui;
  m_maker.SetSources(m_sources);
  const u16 zhong = Py("zhong"), guo = Py("guo");
  // With the infimum at 2, zhong guo could be continued by both 中国人 and 中国话, but one longer match
  // is expected. The partial row reaches 中国 through a range of three ids that ends with zhong. In
  // the last row the ids would fit, and the letter bit on the first arc alone prevents the match.
  const struct {
    const char* name;
    std::vector<t_arcSpec> arcs;
    int nodes;
    u32 infimum;
    int exact, longer;  // cell matches at the last node
  } rows[] = {
      {"two syllables", Syllables({"zhong", "guo"}), 2, 4, 1, 0},
      {"three syllables", Syllables({"zhong", "guo", "ren"}), 3, 4, 1, 0},
      {"longer words from two syllables on: the first one", Syllables({"zhong", "guo"}), 2, 2, 1, 1},
      {"a first syllable typed in part",
       {{0, 1, static_cast<u16>(zhong - 2), static_cast<u16>(zhong + 1), ARC_PREFIX}, {1, 2, guo, static_cast<u16>(guo + 1)}},
       2, 4, 1, 0},
      {"no word starts so", Syllables({"guo", "zhong"}), 2, 4, 0, 0},
      {"a letter arc", {{0, 1, zhong, static_cast<u16>(zhong + 1), ARC_WHOLE | ARC_EN_OR_NUM}, {1, 2, guo, static_cast<u16>(guo + 1)}},
       2, 4, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters::GetInstance()->SetLongWordInfimum(r.infimum);
    t_handNetwork net(r.nodes, r.arcs);
    Fill(net, r.nodes);
    int exact = 0, longer = 0;
    for (const t_pysArc* a : AllArcs(m_list)) {
      if (a->kind != e_pysCellSingle) continue;
      EXPECT_EQ(a->start, 0);  // cell words start at the root
      EXPECT_EQ(a->stage, -1);
      EXPECT_EQ(a->pPyIds, nullptr);
      // Matches at earlier nodes are passed over here: with three syllables typed, 中国 ends at node
      // 2 and is not what the row counts.
      if (a->End() != r.nodes) continue;
      // The upper bits of the first record byte hold the number of characters. The syllable count
      // must agree with it for longer words too, so 中国人 reports 3 after two typed syllables.
      const int n = static_cast<const u8*>(a->pExtra)[0] >> n_cellLayout::c_nCharCountShift;
      EXPECT_EQ(a->syllableCount, n);
      if (a->Has(ARC_LONGER_WORD)) {
        ++longer;
        EXPECT_GT(n, r.nodes);
      } else {
        ++exact;
        EXPECT_EQ(n, r.nodes);
      }
    }
    EXPECT_EQ(exact, r.exact);
    EXPECT_EQ(longer, r.longer);
  }
  t_parameters::GetInstance()->SetLongWordInfimum(4);
  m_sources.cellSingle = nullptr;
  m_sources.ui = nullptr;
  m_maker.SetSources(m_sources);
}

}  // namespace
