// The input manager over a small data folder written by the sample-data
// writers from a word list of this test: loading, conversion per input type,
// the calculator page, learning by dictionary type, association bounds, the
// cell-dictionary header, and saving.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "adapt/asso_trigger.h"
#include "adapt/context_aware_adjust.h"
#include "celldict/cell_dict_types.h"
#include "celldict/ext_dict_build.h"
#include "celldict/qdix_layout.h"
#include "convert/py_ct_interface.h"
#include "convert/single_word_input.h"
#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/stroke_index.h"
#include "dict/syllable_table.h"
#include "dict/traditional_convert_engine.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/usr_dict.h"
#include "dict/usr_dict_set.h"
#include "engine/input_manager.h"
#include "runtime/byte_writer.h"
#include "runtime/heap.h"
#include "runtime/lstring.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

// Views UTF-16 text as the engine's 16-bit units without a copy, so the pointer is good only as
// long as the source text lives.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

// Clears the whole buffer before copying, so a shorter path leaves no tail of the last one and an
// empty folder empties it. Each byte becomes one unit, which suits ASCII paths. The path must be
// shorter than c_nCapacity, so that a closing 0 remains.
void SetFolder(u16* dst, const std::string& folder) {
  std::fill(dst, dst + t_DictFolderPath::c_nCapacity, u16{0});
  for (size_t i = 0; i < folder.size(); ++i) dst[i] = static_cast<u16>(folder[i]);
}

// An n_lstring of syllable ids, as bytes.
std::vector<u8> Ids(const std::vector<u16>& ids) {
  // The prefix counts bytes, not ids, and everything is little-endian: two ids give a prefix of 4
  // and 6 bytes in all, an empty list just a prefix of 0.
  std::vector<u8> out(2 + 2 * ids.size());
  StoreLe16(out.data(), static_cast<u32>(2 * ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) StoreLe16(out.data() + 2 + 2 * i, ids[i]);
  return out;
}

// The words of the data folder: a few characters and words with their
// readings, the emoticons of one word.
constexpr const char* c_szWords =
    "---\nname: small\n...\n"
    "你\tni\t1000\n好\thao\t1000\n你好\tni hao\t800\n"
    "我\two\t1000\n们\tmen\t700\n我们\two men\t900\n"
    "中\tzhong\t900\n国\tguo\t900\n中国\tzhong guo\t800\n"
    "人\tren\t900\n大\tda\t900\n家\tjia\t800\n大家\tda jia\t700\n";
constexpr const char* c_szEmoji = "你好\t你好 👋\n";

// Builds the data files once per process and keeps them in a static map, so that a fixture can
// hold a pointer to them. Null means that they could not be made. The word list passes through a
// temporary folder that is gone when the build ends; the results stay in memory.
const std::map<std::string, std::vector<u8>>* Files() {
  static std::map<std::string, std::vector<u8>> files;
  static bool built = false, ok = false;
  if (!built) {
    // Set before the work starts, so a failed attempt is not repeated: later calls go straight to
    // the end and answer null, as ok is still false.
    built = true;
    struct stat st;
    if (stat(c_szPinyinSimpDictPath, &st) != 0) return nullptr;  // the open tables come with it
    t_tempDir dir("vd_im_words");
    if (!dir.Put("words.dict.yaml", c_szWords) || !dir.Put("emoji.txt", c_szEmoji)) return nullptr;
    t_sampleStats stats;
    std::string error;
    ok = BuildSampleData(dir.Path("words.dict.yaml"), files, stats, &error, "", dir.Path("emoji.txt"));
    EXPECT_TRUE(ok) << error;
  }
  return ok ? &files : nullptr;
}

// Gives each test its own manager, a fresh user folder on disk and system files served from
// memory. Folders, parameters, locks and several dictionaries are process-wide, so SetUp()
// prepares them and TearDown() destroys or clears them; otherwise the state of one test would
// reach the next.
class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pFiles = Files();
    // Leaves SetUp() here, and the test body does not run. GoogleTest still calls TearDown(),
    // which therefore has to work without a manager.
    if (!m_pFiles) GTEST_SKIP() << "the open data tables are not installed";
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    for (const auto& [name, bytes] : *m_pFiles) m_provider.SetFile(name.c_str(), bytes);
    t_NoWaitingSimpleLock::ResetAll();
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(KEYBOARD_26KEY);
    p.SetInputType(INPUT_PINYIN);
    p.SetTradition(false);
    p.SetPageSize(5);
    m_pManager = std::make_unique<CInputManager>();
  }
  void TearDown() override {
    // The manager goes before the singletons, so that nothing it does while being destroyed finds
    // them already gone.
    m_pManager.reset();
    t_assoTrigger::DestroyIns();
    CTraditionalConvertEngine::DestroyInstance();
    t_contextAwareAdjust::Delete();
    t_bhHash::Delete();
    t_sysTree::Delete_S();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_parameters::DestroyInstance();
    t_NoWaitingSimpleLock::ResetAll();
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  }

  // The words of one page after typing input.
  std::vector<std::u16string> Type(const char16_t* input) {
    t_parameters& p = *t_parameters::GetInstance();
    EXPECT_TRUE(p.SetInputStr(U(input)));
    // Each call starts again at the first page with a next page marked as available, so the paging
    // of an earlier input cannot shape the result.
    p.InitPageStart();
    p.SetHaveNextPage(true);
    std::vector<std::u16string> words;
    if (!m_pManager->Convert()) return words;
    std::vector<t_candEntry*> page(p.GetPageSize() + 2, nullptr);
    const int n = m_pManager->GetResult(page.data());
    for (int i = 0; i < n; ++i) {
      const t_candEntry* e = page[static_cast<size_t>(i)];
      if (e && e->m_pWord)
        words.emplace_back(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
    }
    return words;
  }

  // Whether the user dictionary of type holds word under ids, found by a
  // prefix search on its first syllable and first character.
  bool FoundByPrefix(EDictType type, const std::vector<u16>& ids, const std::u16string& word) {
    // Called only after InitPyInput(). The search takes two strings whose first unit is their byte
    // length, here 2 for one syllable and one character. It can return other words with the same
    // start, so the full word and all its ids are compared.
    t_usrDictInterface* set = m_pManager->GetDictInterface()->GetUsrDict();
    t_usrDict* d = set ? set->GetDict(t_usrDictInterface::GetStdUsrDictID(type)) : nullptr;
    if (!d || ids.empty() || word.empty()) return false;
    const std::vector<u16> syl{2, ids[0]};
    const std::vector<u16> pre{2, static_cast<u16>(word[0])};
    u16* words[8] = {};
    u16* syls[8] = {};
    t_heap heap;
    const int n = d->MatchPrefixWord(syl.data(), pre.data(), syls, words, nullptr, nullptr, nullptr, 8, &heap);
    for (int i = 0; i < n; ++i) {
      const std::u16string w(reinterpret_cast<const char16_t*>(words[i] + 1), words[i][0] / 2);
      std::vector<u16> s(syls[i] + 1, syls[i] + 1 + syls[i][0] / 2);
      if (w == word && s == ids) return true;
    }
    return false;
  }

  const std::map<std::string, std::vector<u8>>* m_pFiles = nullptr;
  t_tempDir m_dir{"vd_im"};
  t_memoryDictProvider m_provider;
  // Members are destroyed in reverse order: the manager, then this scope, then the provider it
  // points to. Declared above m_provider, the scope would outlive it.
  t_dictBaseProviderScope m_scope{&m_provider};
  std::unique_ptr<CInputManager> m_pManager;
};

// With no loader run, EnableInput() refuses each type tried, and Convert() fails for stroke and
// pinyin even with an input string set. The forwarding calls answer null, 0 or false rather than
// reach for an object that does not exist.
TEST_F(InputManagerTest, NothingIsReadyBeforeItsLoaderAndConversionNeedsTheType) {
  EXPECT_FALSE(m_pManager->EnableInput(INPUT_ENGLISH));
  EXPECT_FALSE(m_pManager->EnableInput(INPUT_PINYIN));
  EXPECT_FALSE(m_pManager->EnableInput(INPUT_STROKE));
  t_parameters::GetInstance()->SetInputType(INPUT_STROKE);
  ASSERT_TRUE(t_parameters::GetInstance()->SetInputStr(U(u"12")));
  EXPECT_FALSE(m_pManager->Convert()) << "stroke input not loaded";
  t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
  EXPECT_TRUE(Type(u"nihao").empty()) << "pinyin not loaded";
  // Every forward answers its missing-object result.
  EXPECT_EQ(m_pManager->PyIdToString(0), nullptr);
  EXPECT_EQ(m_pManager->GetDictVersionAndData(), 0u);
  EXPECT_FALSE(m_pManager->LearnPyWord(Ids({Py("ni")}).data(), U(u"你"), e_dictUsrMain, 1, false));
  EXPECT_FALSE(m_pManager->LearnBhWord(U(u"你"), 1));
}

// The word learnt between the two set-ups is in memory alone, since nothing saves it. Reading the
// dictionaries a second time would lose it, and the prefix search would show that. The equal
// interface pointer shows that no new object was made.
TEST_F(InputManagerTest, PinyinLoadsOnceAndConvertsIntoAPage) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  const std::vector<u8> ids = Ids({Py("da"), Py("jia")});
  ASSERT_TRUE(m_pManager->LearnPyWord(ids.data(), U(u"大家"), e_dictUsrMain, 1, false));
  // A second set-up keeps what is in memory: the dictionaries are not read
  // again, so the unsaved word stays.
  const t_pyDictInterface* facade = m_pManager->GetDictInterface();
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  EXPECT_EQ(m_pManager->GetDictInterface(), facade);
  EXPECT_TRUE(FoundByPrefix(e_dictUsrMain, {Py("da"), Py("jia")}, u"大家"));

  const std::vector<std::u16string> page = Type(u"nihao");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0], u"你好");
  ASSERT_NE(m_pManager->PyIdToString(Py("hao")), nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(m_pManager->PyIdToString(Py("hao")))), u"hao");
  EXPECT_EQ(m_pManager->PyIdToString(c_nLetterIdBase), nullptr);
}

TEST_F(InputManagerTest, PinyinLoadsAndConvertsWithoutTriggerWords) {
  // Emptied before InitPyInput(), which is the step that reads it. The trigger object is then made
  // but stays unloaded, and pinyin has to convert without it.
  m_provider.SetFile("lumo_asso_trigger.bin", {});
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_NE(t_assoTrigger::Existing(), nullptr);
  EXPECT_FALSE(t_assoTrigger::Existing()->IsLoaded());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  const std::vector<std::u16string> page = Type(u"women");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0], u"我们");
}

// The correction passes reach the network only while a correction switch
// counts (26-key correction on the 26-key keyboard), also after the pinyin
// objects are made again.
TEST_F(InputManagerTest, CorrectionPassesAreLentWhileCorrectionIsOn) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  t_parameters& p = *t_parameters::GetInstance();
  // Asks for the interface and its network anew at each call instead of keeping a pointer, because
  // the pinyin objects are released and made again in between.
  const auto lent = [&] { return m_pManager->GetCtInterface()->GetNetwork()->GetCorrection() != nullptr; };
  p.SetKeyboardType(KEYBOARD_26KEY);
  // With 9-key correction off, the 26-key switch alone decides. It counts on the 26-key keyboard
  // and not on the 9-key one, though it stays on while the keyboard changes there and back.
  ASSERT_TRUE(m_pManager->Set9KeyCorrect(false));
  ASSERT_TRUE(m_pManager->Set26KeyCorrect(false));
  EXPECT_FALSE(lent());
  ASSERT_TRUE(m_pManager->Set26KeyCorrect(true));
  EXPECT_TRUE(lent());
  m_pManager->ReleasePyInput();
  EXPECT_TRUE(lent());
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  const std::vector<std::u16string> page = Type(u"nihao");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[0], u"你好");
  p.SetKeyboardType(KEYBOARD_9KEY);
  m_pManager->InitKeyboardType();
  EXPECT_FALSE(lent());
  p.SetKeyboardType(KEYBOARD_26KEY);
  m_pManager->InitKeyboardType();
  EXPECT_TRUE(lent());
  ASSERT_TRUE(m_pManager->Set26KeyCorrect(false));
  EXPECT_FALSE(lent());
}

// Releases English while pinyin stays, then pinyin while English stays, and converts after each
// step. Pinyin has to give words without English; without pinyin the same input gives none until
// it is loaded and enabled again. A pointer kept to a freed object would be used by these
// conversions.
TEST_F(InputManagerTest, EnglishReleasedAndLoadedAgainConvertsThroughLiveObjects) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  if (!m_pManager->InitEnInput()) GTEST_SKIP() << "no English dictionary in the data folder";
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  EXPECT_FALSE(Type(u"nihao").empty());
  // Deactive(1), Active(1): the network must not keep the freed input.
  m_pManager->ReleaseEnInput();
  EXPECT_FALSE(m_pManager->IsEnReady());
  EXPECT_FALSE(Type(u"nihao").empty());
  ASSERT_TRUE(m_pManager->InitEnInput());
  EXPECT_FALSE(Type(u"nihaoa").empty());
  m_pManager->ReleasePyInput();
  EXPECT_TRUE(Type(u"nihao").empty());
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  EXPECT_FALSE(Type(u"nihao").empty());
}

// The page offers the input, the result and the equation. 6*7= already ends in the equals sign, so
// its equation is 6*7=42 without a second one. 7 has nothing to work out and 1+ is incomplete, so
// these offer the input alone.
TEST_F(InputManagerTest, TheCalculatorOffersTheInputTheResultAndTheEquation) {
  const struct {
    const char16_t* input;
    std::vector<std::u16string> texts;
  } rows[] = {
      {u"1+2", {u"1+2", u"3", u"1+2=3"}},
      {u"6*7=", {u"6*7=", u"42", u"6*7=42"}},
      {u"7", {u"7"}},
      {u"1+", {u"1+"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.input, r.input + std::char_traits<char16_t>::length(r.input)));
    ASSERT_TRUE(t_parameters::GetInstance()->SetInputStr(U(r.input)));
    t_candEntry* page[CInputManager::sc_nCalcTexts] = {};
    ASSERT_EQ(m_pManager->GetCalcularResult(page), static_cast<int>(r.texts.size()));
    const int inputLen = static_cast<int>(std::char_traits<char16_t>::length(r.input));
    for (size_t i = 0; i < r.texts.size(); ++i) {
      const t_candEntry* e = page[i];
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), e->m_nWordBytes / 2), r.texts[i]);
      EXPECT_EQ(e->m_eDictType, e_dictUsrMainC);
      EXPECT_EQ(e->m_uArcMatchType, ARC_CALCULATOR);
      // The match covers what was typed, whichever text is offered: 1+2=3 has 5 units but a match
      // length of 3.
      EXPECT_EQ(e->m_nMatchLen, inputLen);
      EXPECT_EQ(e->m_nInputFreq, 128 + static_cast<int>(i));
      // The record's own defaults hold: it was constructed, not zeroed.
      EXPECT_EQ(e->m_nUsrFreq, t_candEntry::sc_nNoFreq);
      EXPECT_EQ(e->m_sSortScore, t_candEntry::sc_sNoScore);
      // One segment entry per unit of the offered text, counting up from 0, so 1+2=3 carries 0 to
      // 4.
      ASSERT_EQ(n_lstring::UnitLen(e->m_pPySegments), static_cast<int>(r.texts[i].size()));
      for (int k = 0; k < n_lstring::UnitLen(e->m_pPySegments); ++k) EXPECT_EQ(n_lstring::UnitAt(e->m_pPySegments, k), k);
    }
  }
}

// The dictionary a learnt word goes to, by its given type.
struct t_learnRow {
  const char* name;
  EDictType given;
  bool traditional;
  std::vector<u16> ids;
  std::u16string word;
  EDictType learnt;  // e_dictNone: refused
};

// The row's name, so that test listings stay the same from run to run.
void PrintTo(const t_learnRow& r, std::ostream* os) { *os << r.name; }

// Inherits the fixture, so each row runs with a new manager and a fresh user folder, and cannot
// find a word that another row learnt.
class InputManagerLearnTest : public InputManagerTest, public ::testing::WithParamInterface<t_learnRow> {};

// The given type comes with the word; the learnt type is the dictionary that has to hold it
// afterwards. With traditional output e_dictUsrMainB leads to e_dictUsrTraditional, while the
// picture rows still end in picture dictionaries. A refused row has to answer false and is not
// searched for.
TEST_P(InputManagerLearnTest, LearnsIntoTheDictionaryOfItsType) {
  const t_learnRow& r = GetParam();
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  if (r.traditional) {
    // As the engine switches traditional output on.
    ASSERT_NE(CTraditionalConvertEngine::GetInstance(), nullptr);
    t_parameters::GetInstance()->SetTradition(true);
    ASSERT_TRUE(m_pManager->SetTraditional(true));
  }
  const std::vector<u8> ids = Ids(r.ids);
  const bool ok = m_pManager->LearnPyWord(ids.data(), U(r.word.c_str()), r.given, 1, false);
  ASSERT_EQ(ok, r.learnt != e_dictNone);
  if (r.learnt == e_dictNone) return;
  std::vector<u16> stored = r.ids;
  // These words come without ids and are stored under ids made from their units: a1 becomes
  // c_nLetterIdBase + 0 and c_nDigitIdBase + 1. The sign in a-1 is neither letter nor digit, so
  // that row is refused and returns before this point.
  if (r.given == e_dictCloud) {
    // Letters and digits are spelled by the syllable count.
    stored.clear();
    for (char16_t c : r.word)
      stored.push_back(c >= u'0' && c <= u'9' ? static_cast<u16>(c_nDigitIdBase + (c - u'0'))
                                              : static_cast<u16>(c_nLetterIdBase + (c - u'a')));
  }
  EXPECT_TRUE(FoundByPrefix(r.learnt, stored, r.word));
}

INSTANTIATE_TEST_SUITE_P(
    Types, InputManagerLearnTest,
    ::testing::Values(
        t_learnRow{"picture39", e_dictPicture, false, {Py("ni"), Py("hao")}, u"你好", e_dictUsrPictureChat},
        t_learnRow{"picture40", e_dictUsrPictureChat, false, {Py("ni"), Py("hao")}, u"你好", e_dictUsrPictureChat},
        t_learnRow{"picture39Trad", e_dictPicture, true, {Py("ni"), Py("hao")}, u"你好", e_dictUsrPictureChat},
        t_learnRow{"main3Trad", e_dictUsrMainB, true, {Py("zhong"), Py("guo")}, u"中国", e_dictUsrTraditional},
        t_learnRow{"picture14Trad", e_dictUsrPicture, true, {Py("ni"), Py("hao")}, u"你好", e_dictUsrPicture},
        t_learnRow{"cell20", e_dictCell, false, {Py("zhong"), Py("guo")}, u"中国", e_dictUsrMainB},
        t_learnRow{"sys16", e_dictSys, false, {Py("wo"), Py("men")}, u"我们", e_dictUsrMain},
        t_learnRow{"emoticon27", e_dictSysEmoticon, false, {Py("ni"), Py("hao")}, u"你好", e_dictUsrPicture},
        t_learnRow{"refused11", static_cast<EDictType>(11), false, {Py("ni"), Py("hao")}, u"你好", e_dictNone},
        t_learnRow{"refused41", e_dictSpecial, false, {Py("ni"), Py("hao")}, u"你好", e_dictNone},
        t_learnRow{"letters21", e_dictCloud, false, {}, u"a1", e_dictUsrMainB},
        t_learnRow{"symbol21", e_dictCloud, false, {}, u"a-1", e_dictNone}),
    [](const ::testing::TestParamInfo<t_learnRow>& info) { return std::string(info.param.name); });

// Stroke words are learnt with null ids, as they have no pinyin. The call answers false until
// InitBhInput() has run; after that the word is found in the stroke input's own dictionary by its
// 2 characters.
TEST_F(InputManagerTest, LettersAreRefusedWithoutTheSyllableTreeAndStrokeWordsGoToStroke) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  EXPECT_FALSE(m_pManager->LearnPyWord(nullptr, U(u"你"), e_dictStroke, 1, false)) << "stroke not loaded";
  if (m_pManager->InitBhInput()) {
    EXPECT_TRUE(m_pManager->LearnPyWord(nullptr, U(u"你好"), e_dictStroke, 1, false));
    u16 freq = 0, time = 0;
    EXPECT_TRUE(m_pManager->GetBhInput()->UserDict().FindWord(U(u"你好"), 2, freq, time));
  }
  // Without the tree letter ids would name syllables.
  m_provider.SetFile("lumo_py.bin", {});
  // The tree has to go as well as its file: a living instance could still be used, and with the
  // file empty it cannot be loaded again.
  t_pyTree::DestroyInstance();
  EXPECT_FALSE(m_pManager->LearnPyWord(nullptr, U(u"a1"), e_dictCloud, 1, false));
}

TEST_F(InputManagerTest, NetworkLearningGivesUpOnAHeldFlagAndLeavesItHeld) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  // LearnPyNetWord() does not wait for this hold but answers false. The flag is still held in
  // writer mode afterwards, so the failed attempt has not released a hold that is not its own.
  // Once the builder lets go, the same call succeeds and leaves the flag free.
  t_NoWaitingSimpleLock::t_hold builder =
      t_NoWaitingSimpleLock::ms_ExRWLock.TryTake(t_NoWaitingSimpleLock::e_modeWriter);
  ASSERT_TRUE(builder);
  EXPECT_FALSE(m_pManager->LearnPyNetWord(U(u"大家"), U(u"da|jia"), 1));
  EXPECT_TRUE(t_NoWaitingSimpleLock::ms_ExRWLock.IsHeld());
  EXPECT_EQ(t_NoWaitingSimpleLock::ms_ExRWLock.GetMode(), t_NoWaitingSimpleLock::e_modeWriter);
  ASSERT_TRUE(builder.Release());
  EXPECT_TRUE(m_pManager->LearnPyNetWord(U(u"大家"), U(u"da|jia"), 1));
  EXPECT_FALSE(t_NoWaitingSimpleLock::ms_ExRWLock.IsHeld());
}

TEST_F(InputManagerTest, AssociationCopiesNoMoreThanTheWordHolds) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  ASSERT_TRUE(m_pManager->EnableInput(INPUT_PINYIN));
  // A one-character word in a buffer of exactly its size, with pinyin of
  // three syllables: without a length nothing past the word is read.
  std::unique_ptr<u16[]> word(new u16[2]{u'你', 0});
  // Three syllables stand against one character, so a copy sized by the pinyin would read 3 units
  // from a buffer of 2. The answers of the next two calls are dropped, because the test is about
  // what they read.
  const std::vector<u8> ids = Ids({Py("ni"), Py("hao"), Py("ma")});
  std::vector<t_candEntry*> page(t_parameters::GetInstance()->GetPageSize() + 2, nullptr);
  (void)m_pManager->GetLegendWord(page.data(), reinterpret_cast<const u8*>(word.get()), ids.data(),
                                  static_cast<int>(t_parameters::GetInstance()->GetPageSize()), e_dictSys, 0, false);
  (void)m_pManager->GetLegendWordNoPy(page.data(), reinterpret_cast<const u8*>(word.get()), 1,
                                      static_cast<int>(t_parameters::GetInstance()->GetPageSize()), e_dictSys, false);
  t_parameters::GetInstance()->SetInputType(INPUT_ENGLISH);
  EXPECT_EQ(m_pManager->GetLegendWord(page.data(), reinterpret_cast<const u8*>(word.get()), ids.data(), 5, e_dictSys,
                                      0, false),
            0)
      << "association after a pinyin word only in pinyin input";
}

TEST_F(InputManagerTest, OlderCellTableTakesAtMostTwentyFiles) {
  s_cellDictInput input;
  s_cellDictOutput output;
  const std::u16string path = m_dir.Path16("x.qdix");
  const std::u16string folder(m_dir.Folder().begin(), m_dir.Folder().end());
  // Fills one path more than the limit, so the entry behind the last allowed one is a valid
  // pointer too. The array needs room for it.
  for (int i = 0; i < CInputManager::sc_nMaxCellFiles + 1; ++i) input.m_apPaths[i] = U(path.c_str());
  input.m_nPathCount = 1;
  EXPECT_FALSE(m_pManager->BuildCellDict(U(folder.c_str()), &input, &output)) << "no input type is ready";
  ASSERT_TRUE(m_pManager->InitPyInput());
  input.m_nPathCount = CInputManager::sc_nMaxCellFiles + 1;
  EXPECT_FALSE(m_pManager->BuildCellDict(U(folder.c_str()), &input, &output));
}

// Two refusals come first, each with its own reason: a file too short for the header and one that
// cannot be opened. The good read afterwards also has to set the reason back to e_cellInfoNone.
TEST_F(InputManagerTest, CellDictionaryHeaderIsReadBoundedOrRefused) {
  s_cellDictHeader h;
  ASSERT_TRUE(m_dir.Put("short.qdix", std::string(4000, '\0')));
  EXPECT_FALSE(m_pManager->CellDictInfo(U(m_dir.Path16("short.qdix").c_str()), h));
  EXPECT_EQ(m_pManager->GetCellInfoRefusal(), CInputManager::e_cellInfoShort);
  EXPECT_FALSE(m_pManager->CellDictInfo(U(m_dir.Path16("missing.qdix").c_str()), h));
  EXPECT_EQ(m_pManager->GetCellInfoRefusal(), CInputManager::e_cellInfoNoOpen);

  t_qdixDesc desc;
  desc.name = std::u16string(n_qdixLayout::c_nNameUnits, u'名');  // fills the field: no terminator
  desc.category = u"城市";
  desc.extCount = -1;           // counts are summed without overflow
  desc.groupWordCount = 5;
  t_qdixImage image;
  ASSERT_TRUE(WriteQdixImage(desc, image));
  image.bytes.resize(n_qdixLayout::c_nHeaderSize);
  const std::u16string text = u"说明";
  for (size_t i = 0; i < text.size(); ++i)
    StoreLe16(image.bytes.data() + n_qdixLayout::c_nOffDescription + 2 * i, text[i]);
  // Fills the examples to their last unit, like the name, so the field has no closing 0. The
  // reader has to add one, or the comparison below would run on past the text.
  for (int i = 0; i < n_qdixLayout::c_nExampleUnits; ++i)
    StoreLe16(image.bytes.data() + n_qdixLayout::c_nOffExamples + 2 * static_cast<size_t>(i), u'例');
  ASSERT_TRUE(m_dir.Put("header.qdix", std::string(image.bytes.begin(), image.bytes.end())));
  ASSERT_TRUE(m_pManager->CellDictInfo(U(m_dir.Path16("header.qdix").c_str()), h));
  EXPECT_EQ(m_pManager->GetCellInfoRefusal(), CInputManager::e_cellInfoNone);
  // The stored -1 is 0xFFFFFFFF when read as unsigned. Adding 5 would wrap round to 4, so the sum
  // has to stop at the largest value.
  EXPECT_EQ(h.m_nWordCount, 0xFFFFFFFFu);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(h.m_szName)), desc.name);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(h.m_szCategory)), u"城市");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(h.m_szDescription)), text);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(h.m_szExamples)),
            std::u16string(n_qdixLayout::c_nExampleUnits, u'例'));
}

// Saves with the flag free, with it held, with it released during a wait, and with the user folder
// gone. The failure bits name the stores that were not written; one failure does not stop the
// stores after it.
TEST_F(InputManagerTest, SavingTriesEveryStoreAndReportsOneThatFailed) {
  ASSERT_TRUE(m_pManager->InitPyInput());
  const std::vector<u8> ids = Ids({Py("da"), Py("jia")});
  ASSERT_TRUE(m_pManager->LearnPyWord(ids.data(), U(u"大家"), e_dictUsrMain, 1, false));
  EXPECT_TRUE(m_pManager->SaveUsrDict());
  EXPECT_EQ(m_pManager->GetLastSaveFailures(), 0u);
  EXPECT_TRUE(m_dir.Exists("inputstatic.dat"));

  // Another save holds the flag: the user dictionaries, and the stores kept
  // in dictionaries of their kind (word pairs, associations, trigger words,
  // picture pairs), are skipped, and each is a failure; the later stores are
  // still written.
  {
    t_NoWaitingSimpleLock::t_hold other =
        t_NoWaitingSimpleLock::ms_SaveDictRWLock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
    ASSERT_TRUE(other);
    // Removed so that finding the file afterwards proves this save wrote it, not the first one.
    std::remove(m_dir.Path("inputstatic.dat").c_str());
    EXPECT_FALSE(m_pManager->SaveUsrDict());
    EXPECT_EQ(m_pManager->GetLastSaveFailures(),
              static_cast<u32>(CInputManager::e_storeUsrDicts | CInputManager::e_storeUsrBigram |
                               CInputManager::e_storeLegend | CInputManager::e_storeTrigger |
                               CInputManager::e_storePicture));
    EXPECT_TRUE(m_dir.Exists("inputstatic.dat"));
  }
  // On release a busy save is waited for.
  {
    t_NoWaitingSimpleLock::t_hold other =
        t_NoWaitingSimpleLock::ms_SaveDictRWLock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
    ASSERT_TRUE(other);
    // Lets the hold go from another thread while the save below waits for it. The thread uses
    // other by reference, so it is joined before the block ends and destroys other.
    std::thread done([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      (void)other.Release();
    });
    EXPECT_TRUE(m_pManager->SaveUsrDict(true));
    done.join();
  }
  // The statistics cannot be written where the folder is gone.
  m_pManager.reset();
  // This folder was never created, so no file can be written in it. The new manager loads no
  // pinyin, so the statistics are the one store expected to fail.
  SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Path("gone"));
  m_pManager = std::make_unique<CInputManager>();
  (void)m_pManager->InitEnInput();  // sets the statistics' folder, loaded or not
  EXPECT_FALSE(m_pManager->SaveUsrDict());
  EXPECT_EQ(m_pManager->GetLastSaveFailures(), static_cast<u32>(CInputManager::e_storeStatistics));
}

}  // namespace
