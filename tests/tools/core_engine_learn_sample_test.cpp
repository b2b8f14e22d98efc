// Committed words learnt by the core engine over a small data folder written
// by the sample tables from a word list of the test's own, each found again
// in the user dictionary it was learnt into. It spans the engine and the
// sample-data writers, so it lives with the tools' tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/py_ct_interface.h"
#include "convert/single_word_input.h"
#include "decode/py_arc.h"
#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/syllable_table.h"
#include "dict/usr_dict_set.h"
#include "engine/core_engine.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "engine/word_buffer.h"
#include "runtime/parameters.h"
#include "tests/engine/result_source_fake.h"
#include "testsupport/cand_builder.h"
#include "testsupport/en_sample_data.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_bh.h"
#include "testsupport/sample_data.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/temp_dir.h"

namespace {

// The word list of the folder: a few words and their characters.
const std::vector<t_smallWord>& WordList() {
  static const std::vector<t_smallWord> list = {
      {u"你", {"ni"}, 900},          {u"好", {"hao"}, 800},         {u"你好", {"ni", "hao"}, 700},
      {u"中", {"zhong"}, 600},       {u"国", {"guo"}, 500},         {u"中国", {"zhong", "guo"}, 650},
      {u"张", {"zhang"}, 300},       {u"三", {"san"}, 400},         {u"笑", {"xiao"}, 350},
      {u"我", {"wo"}, 950},          {u"们", {"men"}, 450},         {u"我们", {"wo", "men"}, 750},
  };
  return list;
}

// The files the sample tables write from the list; tables the list cannot
// make (those of other open data) are left out, and the test says which
// ones the engine needs.
const std::map<std::string, std::vector<u8>>& SmallFolder(std::string& missing) {
  static std::map<std::string, std::vector<u8>> files;
  static std::string why;
  if (files.empty()) {
    t_sampleSources src = SmallWordSources(WordList());
    for (const t_smallWord& w : WordList()) {
      if (std::char_traits<char16_t>::length(w.word) != 1) continue;
      const u16 c = w.word[0];
      src.open.stChars[c] = {c};
      src.open.tsChars[c] = c;
      src.open.tones[c] = {{w.readings[0], 1}};
    }
    files = WriteSampleFiles(src, &why);
  }
  missing = why;
  return files;
}

class CoreEngineLearnSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat(c_szScowlFolder, &st) != 0 || stat(c_szStrokeDictPath, &st) != 0)
      GTEST_SKIP() << "scowl or rime-data-stroke is not installed";
    std::string missing;
    const auto& files = SmallFolder(missing);
    for (const auto& [name, bytes] : files) m_provider.SetFile(name.c_str(), bytes);
    ASSERT_TRUE(m_dir.IsValid());
    std::u16string sys(u"/sys");
    std::u16string usr(m_dir.Folder().begin(), m_dir.Folder().end());
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_26KEY);
    m_engine.reset(new CVordaCoreEngine(sys.c_str(), usr.c_str()));
    ASSERT_TRUE(m_engine->Active(INPUT_PINYIN)) << "tables not written: " << missing;
  }
  void TearDown() override {
    m_engine.reset();
    SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
    SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  }

  // A commit of one page element, as the shell builds it.
  CVordaCoreWordBuffer Commit(const std::u16string& word, std::vector<const char*> syllables, EDictType type,
                              u8 learnMark = 1) {
    std::vector<u16> ids, ends;
    u16 at = 0;
    for (const char* s : syllables) {
      ids.push_back(SyllableId(s));
      at = static_cast<u16>(at + std::char_traits<char>::length(s));
      ends.push_back(at);
    }
    m_pages.emplace_back(new CVordaCoreResult(&m_source));
    CVordaCoreResult& page = *m_pages.back();
    EXPECT_EQ(page.ResizeBuffer(2), 1);
    t_candFields f = t_candFields().Word(word).PyIds(ids).Segments(ends).Type(type).Match(ARC_WHOLE);
    f.learnMark = learnMark;
    page.Entries()[0] = m_cands.Make(f);
    page.SetCount(1);
    CVordaCoreWordBuffer b(t_parameters::GetInstance()->GetInputType());
    EXPECT_EQ(b.Append(page.Element(0), 0), 1);
    return b;
  }
  // Whether the user dictionary of a type holds the word.
  bool Holds(const CVordaCoreWordBuffer& w, EDictType type) {
    t_pyDictInterface* dict = m_engine->GetManager()->GetDictInterface();
    return dict && dict->GetUsrDict() && dict->GetUsrDict()->IsExistUsrWord(w.Pys(), w.Word(), type) > 0;
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  t_tempDir m_dir{"vd_engine_learn"};
  t_fakeSyllableSource m_source;
  t_candBuilder m_cands;
  std::vector<std::unique_ptr<CVordaCoreResult>> m_pages;
  std::unique_ptr<CVordaCoreEngine> m_engine;
};

TEST_F(CoreEngineLearnSampleTest, EachLearntWordIsFoundInItsUserDictionary) {
  struct t_row {
    const char* name;
    std::u16string word;
    std::vector<const char*> syllables;
    EDictType type;
    u8 learnMark;
    bool pick;
    u32 app;
    bool nameMode;
    bool learnt;
    std::vector<EDictType> holders;  // the user dictionaries that hold it afterwards
    std::vector<EDictType> notHolders;
  };
  const std::vector<t_row> rows = {
      {"a system word", u"你好", {"ni", "hao"}, e_dictSys, 1, false, 0, false, true, {e_dictUsrMainB}, {}},
      {"type 49 is not learnt", u"中国", {"zhong", "guo"}, e_dictSysCloudEmoticon, 1, false, 0, false, false, {},
       {e_dictUsrMainB, e_dictUsrCloudEmoticon}},
      // An emoticon that is no system word (one that is, is not learnt at all).
      {"an association pick of type 27: the pair, not the word", u"(^_^)", {"xiao"}, e_dictSysEmoticon, 1, true, 0,
       false, false, {}, {e_dictUsrPicture, e_dictUsrMainB}},
      {"app category 4: type 12, then 3", u"我们", {"wo", "men"}, e_dictSys, 1, false, 4, false, true,
       {e_dictUsrAppWide, e_dictUsrMainB}, {}},
      {"name mode: type 1, then 3", u"张三", {"zhang", "san"}, e_dictSys, 1, false, 0, true, true,
       {e_dictUsrName, e_dictUsrMainB}, {}},
      {"a cell word without its learn mark", u"中国", {"zhong", "guo"}, e_dictCell, 0, false, 0, false, false, {},
       {e_dictUsrMainB}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters* p = t_parameters::GetInstance();
    p->SetAppCategoryID(r.app);
    p->SetNameMode(r.nameMode);
    const CVordaCoreWordBuffer w = Commit(r.word, r.syllables, r.type, r.learnMark);
    EXPECT_EQ(m_engine->LearnWord(w, r.pick), r.learnt);
    for (EDictType t : r.holders) EXPECT_TRUE(Holds(w, t)) << "type " << t;
    for (EDictType t : r.notHolders) EXPECT_FALSE(Holds(w, t)) << "type " << t;
    p->SetAppCategoryID(0);
    p->SetNameMode(false);
  }
  // 25 characters: nothing learnt.
  CVordaCoreWordBuffer longWord;
  ASSERT_EQ(longWord.Append(std::u16string(25, u'你').c_str(), nullptr, CVordaCoreWordBuffer::e_appendAsIs), 1);
  EXPECT_FALSE(m_engine->LearnWord(longWord, false));
}

TEST_F(CoreEngineLearnSampleTest, AStrokeWordIsLearntIntoTheStrokeDictionary) {
  if (!m_engine->Active(INPUT_STROKE)) GTEST_SKIP() << "no stroke table in the small folder";
  const CVordaCoreWordBuffer w = Commit(u"中", {}, e_dictStroke);
  ASSERT_EQ(w.GetInputType(), INPUT_STROKE);
  EXPECT_TRUE(m_engine->LearnWord(w, false));
  u16 freq = 0, time = 0;
  ASSERT_NE(m_engine->GetManager()->GetBhInput(), nullptr);
  EXPECT_TRUE(m_engine->GetManager()->GetBhInput()->UserDict().FindWord(w.Word(), w.WordSize(), freq, time));
}

}  // namespace
