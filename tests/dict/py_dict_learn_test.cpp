// The learning paths of the dictionary facade over small written tables: a
// syllable tree, a tone table (or the character index with the code table)
// and the user dictionaries in a temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/learn_context.h"
#include "dict/lumo_ui.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/sys_dict.h"
#include "dict/table_unicode_index.h"
#include "runtime/hybrid.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sw_tone_writer.h"
#include "tests/dict/usr_dict_fixture.h"

namespace {

using n_usrDictTest::Py;
using n_usrDictTest::SetFolder;

// Changes the pointer type and copies nothing, so a string passed through c_str() has to outlive
// the call that uses it.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// An n_lstring of syllable ids.
std::vector<u16> Syl(std::initializer_list<u16> ids) {
  // The first unit is the length in bytes, not counting itself: two ids give 4, id, id.
  std::vector<u16> v{static_cast<u16>(2 * ids.size())};
  v.insert(v.end(), ids.begin(), ids.end());
  return v;
}
// The bytes belong to v. With a temporary, as in B(Syl({...})), they last to the end of the full
// expression, so such a pointer must not be kept in a variable.
const u8* B(const std::vector<u16>& v) { return reinterpret_cast<const u8*>(v.data()); }

// The previous committed word, as the context adjuster would give it.
class t_fixedContext final : public i_learnContextSource {
 public:
  // The text gets a terminator, but the ids get neither a length nor an end mark, so the caller
  // has to know their number from elsewhere. No room is checked here: the values a test sets must
  // fit the caller's buffers.
  void GetPreContext(u16* syllables, u16* text) override {
    for (size_t i = 0; i < m_ids.size(); ++i) syllables[i] = m_ids[i];
    size_t i = 0;
    for (; i < m_text.size(); ++i) text[i] = static_cast<u16>(m_text[i]);
    text[i] = 0;
  }
  std::vector<u16> m_ids;
  std::u16string m_text;
};

class PyDictLearnTest : public ::testing::Test {
 protected:
  // The user folder is a real temporary directory, while /sys is just a name for which the
  // in-memory provider has the files. If an assertion fails here the test body is skipped, but
  // TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
  }
  void TearDown() override {
    // Comes first because the source can be a local of the test body, which is already gone at
    // this point.
    SetLearnContextSource(nullptr);
    // The facade goes before the shared instances and while the user folder is still set, so that
    // it does not outlive what it was built on.
    m_pFacade.reset();
    CSingleWordToneString::DestroyInstance();
    t_pyTree::DestroyInstance();
    t_sysDict::Delete_S();
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }
  // The facade with its user dictionaries and pair dictionaries, and the
  // tone table of tones when it is given.
  t_pyDictInterface& Facade(const t_swToneDesc* tones) {
    if (tones) {
      std::vector<u8> img;
      EXPECT_TRUE(WriteSwToneImage(*tones, img));
      m_provider.SetFile("lumo_sw_ts.bin", img);
    }
    // Built after the tone image is registered. Without tones that table stays unloaded, and the
    // test of the character index depends on this.
    m_pFacade.reset(new t_pyDictInterface(&m_heap));
    EXPECT_TRUE(m_pFacade->GetUsrDict()->Create());
    // The position in this array is the index passed to GetPicBigram, so changing the order would
    // change which kind of pair dictionary each index stands for.
    const e_UsrBigramType types[4] = {e_usrBigramPic, e_usrBigramPicUsr, e_usrBigramPicUsrChat,
                                      e_usrBigramCloudSmile};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m_pFacade->GetPicBigram(i)->LoadDict(types[i]));
    return *m_pFacade;
  }
  // 好 has one syllable with two tones and 行 has two syllables. 伟 and 玮 share wei, so the same
  // syllables can stand for two different names.
  static t_swToneDesc Tones() {
    t_swToneDesc d;
    d.chars[u'你'] = {{Py("ni"), 3}};
    d.chars[u'好'] = {{Py("hao"), 3}, {Py("hao"), 4}};
    d.chars[u'张'] = {{Py("zhang"), 1}};
    d.chars[u'伟'] = {{Py("wei"), 3}};
    d.chars[u'玮'] = {{Py("wei"), 3}};
    d.chars[u'行'] = {{Py("xing"), 2}, {Py("hang"), 2}};
    return d;
  }
  // Asks for the word under exactly these syllables. The same word learnt under another reading
  // does not count.
  bool Has(const std::vector<u16>& syl, const char16_t* word, EDictType type) {
    return m_pFacade->IsExistUsrWord(B(syl), U(word), type) != 0;
  }

  t_tempDir m_dir{"vd_learn"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  // Stands before m_pFacade, which is built with its address, so that the heap is destroyed after
  // the facade.
  t_heap m_heap;
  std::unique_ptr<t_pyDictInterface> m_pFacade;
};

TEST_F(PyDictLearnTest, AddSetsTheFrequencyByMode) {
  t_pyDictInterface& f = Facade(nullptr);
  const std::vector<u16> syl = Syl({Py("ni"), Py("hao")});
  t_usrDict* main = f.GetUsrDict()->GetDict(e_usrDictMain);
  // Each row starts from a frequency of 9 and adds value in its mode. Replace gives 7; max keeps 9
  // against 7 but takes 12; step gives 9 + 1 = 10 and pays no attention to the 50.
  struct {
    const char* name;
    int mode;
    short value;
    u16 expected;
  } rows[] = {
      {"replace by 7", t_pyDictInterface::e_addReplace, 7, 7},
      {"max of 9 and 7", t_pyDictInterface::e_addMax, 7, 9},
      {"max of 9 and 12", t_pyDictInterface::e_addMax, 12, 12},
      {"step", t_pyDictInterface::e_addStep, 50, 10},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Replacing puts the word back to 9 whatever the row before left there, so the rows do not
    // depend on their order.
    ASSERT_EQ(f.UsrDict_Add(B(syl), U(u"你好"), 0, e_dictUsrMain, 9, t_pyDictInterface::e_addReplace), 1);
    ASSERT_EQ(f.UsrDict_Add(B(syl), U(u"你好"), 0, e_dictUsrMain, r.value, r.mode), 1);
    const int i = n_usrDictTest::FindWord(*main, u"你好");
    ASSERT_GE(i, 0);
    EXPECT_EQ(main->GetWordFreq(i), r.expected);
  }
}

TEST_F(PyDictLearnTest, PinyinTextsBecomeSyllablesOrAreRefusedWhole) {
  t_pyDictInterface& f = Facade(nullptr);
  const std::u16string longText(t_pyDictInterface::sc_nMaxPinyinTextUnits + 1, u'a');
  // 25 one-letter pieces: one more syllable than a user word holds.
  std::u16string manyPieces = u"A";
  // Starts at 1 because the first piece is already there without a separator. The limit is 24, so
  // 24 more pieces make 25.
  for (int i = 1; i < t_pyDictInterface::sc_nMaxLearnSyllables + 1; ++i) manyPieces += u"'A";
  // As many characters as manyPieces has pieces. The two agree, so the refusal must come from the
  // limit and not from a difference in count.
  const std::u16string manyWord(t_pyDictInterface::sc_nMaxLearnSyllables + 1, u'字');
  // zh begins many syllables but is none itself, so it is refused like xyz. In A'1 the letter A is
  // the first letter and gets the letter base itself, while the digit 1 gets the digit base plus
  // 1.
  struct {
    const char* name;
    std::u16string text;
    std::u16string word;
    int answer;
    std::vector<u16> ids;
  } rows[] = {
      {"two syllables", u"ni'hao", u"你好", 1, {Py("ni"), Py("hao")}},
      {"not a syllable", u"ni'xyz", u"你好", 0, {}},
      {"prefix only", u"ni'zh", u"你好", 0, {}},
      {"letter and digit", u"A'1", u"A1", 1, {c_nLetterIdBase, c_nDigitIdBase + 1}},
      {"empty piece", u"ni''hao", u"你好", 0, {}},
      {"empty text", u"", u"你好", 0, {}},
      {"longer than the text buffer", longText, u"啊", 0, {}},
      {"more syllables than a word holds", manyPieces, manyWord, 0, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(f.LearnWord(U(r.word.c_str()), U(r.text.c_str()), 0, &m_heap, 1, e_dictUsrMain,
                          t_pyDictInterface::e_addStep),
              r.answer);
    if (r.answer) {
      // Builds the same form as Syl, which takes an initializer list and so cannot be given the
      // vector r.ids.
      std::vector<u16> syl{static_cast<u16>(2 * r.ids.size())};
      syl.insert(syl.end(), r.ids.begin(), r.ids.end());
      EXPECT_TRUE(Has(syl, r.word.c_str(), e_dictUsrMain));
    }
  }
  // Two rows are accepted, 你好 and A1. If a refused text had left even its first syllables behind,
  // the count would be higher.
  EXPECT_EQ(f.GetUsrDict()->GetDict(e_usrDictMain)->GetLiveWordCount(), 2u) << "nothing of a refused text";
}

TEST_F(PyDictLearnTest, NetworkFormLearnsIntoTheExtraDictionary) {
  t_pyDictInterface& f = Facade(nullptr);
  // This shorter call separates syllables with | and stores into the extra dictionary, where the
  // longer call above used ' and was told which dictionary to use. The main dictionary must stay
  // untouched.
  ASSERT_EQ(f.LearnWord(U(u"你好"), U(u"ni|hao"), 0, &m_heap), 1);
  EXPECT_TRUE(Has(Syl({Py("ni"), Py("hao")}), u"你好", e_dictUsrExtra));
  EXPECT_FALSE(Has(Syl({Py("ni"), Py("hao")}), u"你好", e_dictUsrMain));
  EXPECT_EQ(f.LearnWord(U(u"你好"), U(u"ni'hao"), 0, &m_heap), 0) << "the other separator";
}

TEST_F(PyDictLearnTest, EveryReadingCombinationUpToFifty) {
  // Five characters of three readings each: 243 combinations.
  t_swToneDesc d;
  const char16_t chars[5] = {u'甲', u'乙', u'丙', u'丁', u'戊'};
  const char* spell[5][3] = {{"a", "ai", "an"}, {"ba", "bai", "ban"}, {"ca", "cai", "can"},
                             {"da", "dai", "dan"}, {"e", "ei", "en"}};
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 3; ++r) d.chars[chars[c]].push_back({Py(spell[c][r]), 1});
  t_pyDictInterface& f = Facade(&d);
  // No pinyin text is given here, so the readings come from the tone table, and each combination
  // of them would be a word of its own. Without a limit this call would store 243 words.
  ASSERT_TRUE(f.LearnWord(U(u"甲乙丙丁戊"), e_dictUsrMain, 0, &m_heap));
  EXPECT_EQ(f.GetUsrDict()->GetDict(e_usrDictMain)->GetLiveWordCount(), 50u);
  // The first character's readings vary slowest: combination 50 is index
  // 49 = (0, 1, 2, 1, 1) in base 3, combination 51 is (0, 1, 2, 1, 2).
  auto ids = [&](int a, int b, int c, int e, int g) {
    // One argument for each character: the index of its reading in spell.
    return Syl({Py(spell[0][a]), Py(spell[1][b]), Py(spell[2][c]), Py(spell[3][e]), Py(spell[4][g])});
  };
  // The place of a combination is a*81 + b*27 + c*9 + e*3 + g. For (0, 1, 2, 1, 1) that is 27 + 18
  // + 3 + 1 = 49, the last one stored, and (0, 1, 2, 1, 2) is 50, the first one left out.
  EXPECT_TRUE(Has(ids(0, 0, 0, 0, 0), u"甲乙丙丁戊", e_dictUsrMain));
  EXPECT_TRUE(Has(ids(0, 1, 2, 1, 1), u"甲乙丙丁戊", e_dictUsrMain));
  EXPECT_FALSE(Has(ids(0, 1, 2, 1, 2), u"甲乙丙丁戊", e_dictUsrMain));
  // Index 81, well past the limit: no word with another reading of the first character is reached.
  EXPECT_FALSE(Has(ids(1, 0, 0, 0, 0), u"甲乙丙丁戊", e_dictUsrMain));

  // One character over the limit. The word is refused as a whole, not cut to fit.
  const std::u16string tooLong(t_pyDictInterface::sc_nMaxLearnUnits + 1, u'甲');
  EXPECT_FALSE(f.LearnWord(U(tooLong.c_str()), e_dictUsrMain, 0, &m_heap));
  EXPECT_FALSE(f.LearnWord(U(u""), e_dictUsrMain, 0, &m_heap));
}

TEST_F(PyDictLearnTest, WithoutTonesTheCharacterIndexGivesTheReadings) {
  // Code table: 行 has codes under xing and hang; the index names them.
  t_uiImageDesc ui;
  // charsByPy is indexed by syllable id, so its size has to match pyCount and cover the ids of
  // hang and xing.
  ui.pyCount = 413;
  ui.charsByPy.resize(413);
  ui.charsByPy[Py("hang")] = {u'行'};
  ui.charsByPy[Py("xing")] = {u'行', u'星'};
  std::vector<u8> uiImg, tbImg;
  ASSERT_TRUE(WriteUiImage(ui, uiImg));
  // The index is derived from the same description as the code table, so its references point to
  // the right codes. The bad one is added by hand afterwards.
  std::map<u16, std::vector<t_tbReading>> tb = TbReadingsFromUi(ui);
  // An index past the code table names no reading and is passed over.
  tb[u'星'].push_back({0x7FFF, 0});
  ASSERT_TRUE(WriteTbImage(tb, tbImg));
  m_provider.SetFile("lumo_ui.bin", uiImg);
  m_provider.SetFile("lumo_tb.bin", tbImg);
  t_pyDictInterface& f = Facade(nullptr);
  ASSERT_FALSE(CSingleWordToneString::Instance()->IsLoaded());
  // With no tone table and neither of the two tables attached yet, no reading is known for the
  // characters, and the word must be refused, not stored without syllables.
  EXPECT_FALSE(f.LearnWord(U(u"行星"), e_dictUsrMain, 0, &m_heap)) << "no reading table yet";
  ASSERT_TRUE(f.GetUi()->Attach(U(u"/sys/lumo_ui.bin")));
  ASSERT_TRUE(f.GetUnicodeIndex()->Attach(U(u"/sys/lumo_tb.bin")));
  // 行 has two readings and 星 has one, so 2 * 1 = 2 words are learnt. The index that leads nowhere
  // must add no third word and must not make the call fail.
  ASSERT_TRUE(f.LearnWord(U(u"行星"), e_dictUsrMain, 0, &m_heap));
  EXPECT_TRUE(Has(Syl({Py("hang"), Py("xing")}), u"行星", e_dictUsrMain));
  EXPECT_TRUE(Has(Syl({Py("xing"), Py("xing")}), u"行星", e_dictUsrMain));
  EXPECT_EQ(f.GetUsrDict()->GetDict(e_usrDictMain)->GetLiveWordCount(), 2u);
}

TEST_F(PyDictLearnTest, PicturePairsJoinThePreviousWord) {
  const t_swToneDesc tones = Tones();
  t_pyDictInterface& f = Facade(&tones);
  const std::vector<u16> pic = Syl({Py("hao")});
  EXPECT_EQ(f.LearnPictureAssocBigram(B(pic), U(u"ex0001")), 0) << "no previous word known";
  t_fixedContext ctx;
  ctx.m_ids = {Py("ni"), Py("hao")};
  ctx.m_text = u"你好";
  SetLearnContextSource(&ctx);
  // A pair's split is recorded when it is learnt again.
  ASSERT_EQ(f.LearnPictureAssocBigram(B(pic), U(u"ex0001")), 1);
  ASSERT_EQ(f.LearnPictureAssocBigram(B(pic), U(u"ex0001")), 1);
  // The pair's split length, kept in the secondary value.
  auto split = [](t_usrBigramDict* h, const char16_t* text) {
    const int i = n_usrDictTest::FindWord(*h->GetDict(), text);
    // -1 stands for a pair that is not held; the end of this test uses it to check a deletion.
    if (i < 0) return -1;
    int freq = 0, time = 0;
    short secondary = 0;
    h->GetDict()->GetWordData(i, &freq, &time, &secondary);
    // The split shares the secondary value with other bits, so it is masked before it is shifted.
    // For 你好ex0001 it is 2: the picture text begins after two units.
    return (secondary & n_usrBigramBits::c_nSplitMask) >> n_usrBigramBits::c_nSplitShift;
  };
  EXPECT_EQ(split(f.GetPicAssocUsrDict(), u"你好ex0001"), 2);
  // The stored syllables are those of the previous word followed by those of the picture: ni, hao
  // and then hao.
  const u8* syl = f.GetPicAssocUsrDict()->GetDict()->GetPyLstr(0);
  ASSERT_NE(syl, nullptr);
  EXPECT_EQ(n_lstring::Compare(syl, B(Syl({Py("ni"), Py("hao"), Py("hao")}))), 0);
  EXPECT_EQ(f.LearnCloudSmileAssocBigram(B(pic), U(u"ex0001")), 1);
  EXPECT_EQ(f.LearnCloudSmileAssocBigram(B(pic), U(u"ex0001")), 1);
  EXPECT_EQ(split(f.GetCloudSmileAssocUsrDict(), u"你好ex0001"), 2);

  // Added and deleted pairs take the syllables twice.
  ASSERT_EQ(f.AddPictureAssocBigram(B(pic), U(u"好"), U(u"ex0002")), 1);
  ASSERT_EQ(f.AddPictureAssocBigram(B(pic), U(u"好"), U(u"ex0002")), 1);
  EXPECT_EQ(split(f.GetPicBigram(0), u"好ex0002"), 1);
  EXPECT_EQ(n_lstring::Compare(f.GetPicBigram(0)->GetDict()->GetPyLstr(0), B(Syl({Py("hao"), Py("hao")}))), 0);
  // Held by one of the three pair dictionaries only: still a delete.
  EXPECT_EQ(f.DetetePictureAssocBigram(B(pic), U(u"好"), U(u"ex0002")), 1);
  EXPECT_EQ(split(f.GetPicBigram(0), u"好ex0002"), -1);
}

TEST_F(PyDictLearnTest, ComposedPairsStayInsideTheirBuffers) {
  // The ids after the third are zero. The previous text has two characters, so two ids belong to
  // it and the third must not be taken along.
  const u16 ids[i_learnContextSource::sc_nPreContextUnits] = {1, 2, 3};
  // This text fits by itself; it is the two characters of 你好 in front of it that take the pair
  // over the limit.
  const std::u16string longPic(t_pyDictInterface::sc_nMaxLearnUnits, u'x');
  // A length of 46 bytes announces 23 ids, and the resize fills them in, which makes 24 units with
  // the length. Together with the two ids of 你好 there are 25, one too many.
  std::vector<u16> manyIds{static_cast<u16>(2 * 23)};
  manyIds.resize(24, 5);
  struct {
    const char* name;
    const char16_t* pre;
    std::vector<u16> picSyl;
    std::u16string pic;
    bool ok;
  } rows[] = {
      {"fits", u"你好", Syl({7}), u"ex0001", true},
      {"text past 24 units", u"你好", Syl({7}), longPic, false},
      {"ids past 24", u"你好", manyIds, u"ex0001", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_pyDictInterface::t_pairText out;
    EXPECT_EQ(t_pyDictInterface::ComposePictureAssocBigram(ids, U(r.pre), B(r.picSyl), U(r.pic.c_str()), out),
              r.ok);
  }
  // A previous text without a terminator inside its buffer is refused.
  u16 unterminated[i_learnContextSource::sc_nPreContextUnits];
  // Fills the buffer to its last unit, so a search for the terminator has to stop at the buffer's
  // size instead of running on.
  std::fill(std::begin(unterminated), std::end(unterminated), u16{u'字'});
  t_pyDictInterface::t_pairText out;
  EXPECT_FALSE(t_pyDictInterface::ComposePictureAssocBigram(ids, unterminated, B(Syl({7})), U(u"e"), out));
}

TEST_F(PyDictLearnTest, CalibrateNamePrefersTheSpellingTheMainDictionaryRanksBest) {
  const t_swToneDesc tones = Tones();
  t_pyDictInterface& f = Facade(&tones);
  // Both names are stored under these syllables, so the syllables alone cannot decide between
  // them.
  const std::vector<u16> zw = Syl({Py("zhang"), Py("wei")});
  u16 out[t_pyDictInterface::sc_nMaxLearnUnits + 1] = {};
  EXPECT_FALSE(f.CalibrateName(U(u"张伟"), out, 25, &m_heap)) << "no contacts yet";
  ASSERT_EQ(f.UsrDict_Add(B(zw), U(u"张伟"), 0, e_dictUsrContacts, 1, t_pyDictInterface::e_addStep), 1);
  ASSERT_EQ(f.UsrDict_Add(B(zw), U(u"张玮"), 0, e_dictUsrContacts, 1, t_pyDictInterface::e_addStep), 1);
  // Neither in the main dictionary: the first contacts word.
  ASSERT_TRUE(f.CalibrateName(U(u"张伟"), out, 25, &m_heap));
  const std::u16string first(reinterpret_cast<const char16_t*>(out));
  // Nothing in this test fixes which of the two contacts comes first, so either is accepted.
  EXPECT_TRUE(first == u"张伟" || first == u"张玮");
  // Both in the main dictionary, 张玮 learnt more often: it ranks better.
  ASSERT_EQ(f.UsrDict_Add(B(zw), U(u"张伟"), 0, e_dictUsrMain, 1, t_pyDictInterface::e_addReplace), 1);
  ASSERT_EQ(f.UsrDict_Add(B(zw), U(u"张玮"), 0, e_dictUsrMain, 40, t_pyDictInterface::e_addReplace), 1);
  // The frequencies 40 and 1 decide, so 张玮 comes back even though 张伟 was passed in.
  ASSERT_TRUE(f.CalibrateName(U(u"张伟"), out, 25, &m_heap));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"张玮");
  // An output without room for the name and its terminator gets nothing.
  u16 small[2] = {u'?', u'?'};
  // Two characters and a terminator need 3 units and 2 are offered. The question mark must
  // survive, which shows that no shortened name was written.
  EXPECT_FALSE(f.CalibrateName(U(u"张伟"), small, 2, &m_heap));
  EXPECT_EQ(small[0], u'?');
  const std::u16string tooLong(t_pyDictInterface::sc_nMaxLearnUnits + 1, u'张');
  EXPECT_FALSE(f.CalibrateName(U(tooLong.c_str()), out, 25, &m_heap));
}

}  // namespace
