// What the core engine learns from a committed word and where, the
// association pages, the undo and the forwards, seen through an input
// manager that records every call it gets.
#include "engine/core_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "decode/py_arc.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "engine/base_word_buffer.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "engine/word_buffer.h"
#include "runtime/byte_writer.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "tests/engine/result_source_fake.h"
#include "testsupport/cand_builder.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

namespace {

namespace BL = n_baseWordBufferLayout;
using Log = std::vector<std::u16string>;

std::u16string Str(const u16* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : u"(null)"; }
std::u16string Num(long long v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}
// The ids of a length-prefixed id string as "ni hao"-like numbers.
std::u16string Ids(const u8* lstr) {
  std::u16string out;
  for (int i = 0; lstr && i < n_lstring::UnitLen(lstr); ++i) out += (i ? u"," : u"") + Num(n_lstring::UnitAt(lstr, i));
  return out;
}

// Records what the engine asks of its input manager; every input type is
// ready and every learning succeeds.
class t_recordingManager final : public CInputManager {
 public:
  t_recordingManager() : CInputManager(t_noObjects{}) {}

  bool InitPyInput() override { return true; }
  bool InitEnInput() override { return true; }
  bool InitBhInput() override { return true; }
  bool EnableInput(InputType) override { return true; }
  bool SetQuantifiers(bool) override { return true; }

  bool LearnPyWord(const u8* pinyin, const u16* word, EDictType type, int freq, bool flag) override {
    learnt.push_back(Num(type));
    log.push_back(u"learn " + Num(type) + u" " + Str(word) + u" ids " + Ids(pinyin) + u" freq " + Num(freq) +
                  (flag ? u" pick" : u""));
    return learnAnswer;
  }
  bool LearnBhWord(const u16* word, int len) override {
    log.push_back(u"stroke " + Str(word) + u" " + Num(len));
    return true;
  }
  int LearnMailSuffix(const u16* word) override { return log.push_back(u"mail " + Str(word)), 1; }
  int ImportPyIPUsrInfo(const u16* input) override { return log.push_back(u"predict " + Str(input)), 1; }
  bool IsHaveSyllableCand() override { return true; }
  int LearnPictureAssocBigram(const u8*, const u16* word) override {
    return log.push_back(u"picture pair " + Str(word)), 1;
  }
  int LearnCloudSmileAssocBigram(const u8*, const u16* word) override {
    return log.push_back(u"smile pair " + Str(word)), 1;
  }
  int SetCaPrecedeText(unsigned id, u16* ids, u16* text, int kind, bool pick, bool keep) override {
    std::u16string s = u"precede " + Num(kind);
    if (id == 0xFFFFFFFFu && !text) s += u" none";
    if (text) s += u" " + std::u16string(reinterpret_cast<const char16_t*>(text + 1), text[0]);
    if (ids) s += u" ids " + Num(ids[0] / 2);
    if (pick) s += u" pick";
    if (keep) s += u" keep";
    return log.push_back(s), 1;
  }
  void SetAboveContextOfCloud(const u8*, const u16* word, int n) override {
    log.push_back(u"cloud " + Str(word) + u" " + Num(n));
  }
  void SetHalfChosenContextOfCloud(const u8*, const u16* word, int n) override {
    log.push_back(u"cloud half " + Str(word) + u" " + Num(n));
  }
  void ClearAboveContextOfCloud() override { log.push_back(u"cloud clear"); }
  bool RestorePyWord() override { return log.push_back(u"restore"), true; }
  void RestorePreThreeContext() override { log.push_back(u"left context back"); }
  bool DeletePyWord(const u8* pinyin, const u16* word, EDictType type) override {
    return log.push_back(u"delete " + Num(type) + u" " + Str(word) + u" ids " + Ids(pinyin)), true;
  }
  bool DeleteBhWord(const u16* word, int len) override {
    return log.push_back(u"delete stroke " + Str(word) + u" " + Num(len)), true;
  }

  int GetLegendWord(t_candEntry** page, const u8* word, const u8* pinyin, int count, EDictType type, int wordLen,
                    bool flag) override {
    log.push_back(u"assoc " + std::u16string(reinterpret_cast<const char16_t*>(word), wordLen) + u" ids " +
                  Ids(pinyin) + u" count " + Num(count) + u" type " + Num(type) + (flag ? u" flag" : u""));
    return Fill(page, count);
  }
  int GetLegendWordNoPy(t_candEntry** page, const u8* word, int len, int count, EDictType type, bool flag) override {
    log.push_back(u"assoc text " + std::u16string(reinterpret_cast<const char16_t*>(word), len) + u" count " +
                  Num(count) + u" type " + Num(type) + (flag ? u" flag" : u""));
    return Fill(page, count);
  }

  bool LearnPyNetWord(const u16* word, const u16*, int freq) override {
    return log.push_back(u"net " + Str(word) + u" " + Num(freq)), true;
  }
  bool LearnPyCmWord(const u16* text, int freq) override {
    return log.push_back(u"contact " + Str(text) + u" " + Num(freq)), true;
  }
  int MergeUUD2UsrDict(const u16* path) override { return log.push_back(u"merge " + Str(path)), 7; }
  int ChangeUUDs2UsrDict(const u16* path) override { return log.push_back(u"from uuds " + Str(path)), 7; }
  int ChangeUsrDict2UUD(const u16* path) override { return log.push_back(u"to uud " + Str(path)), 7; }
  int ChangeCmDict2UUD(const u16* path) override { return log.push_back(u"contacts to uud " + Str(path)), 7; }
  bool LearnWordPictureUsr(const u8* pinyin, const u16* word, int len, int freq) override {
    return log.push_back(u"picture " + Str(word) + u" ids " + Ids(pinyin) + u" len " + Num(len) + u" freq " +
                         Num(freq)),
           true;
  }
  bool LearnWordPicture(const u8*, const u16* word, const u16* pic, int len, int freq) override {
    return log.push_back(u"picture " + Str(word) + u" as " + Str(pic) + u" len " + Num(len) + u" freq " +
                         Num(freq)),
           true;
  }
  int LearnWordSmileUsr(const u8* pinyin, const u16* word) override {
    return log.push_back(u"smile " + Str(word) + u" ids " + Ids(pinyin)), 1;
  }
  int ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds,
                              int matchType) override {
    return log.push_back(u"touch " + Num(data ? data[0] : -1) + u" " + Num(count) + u" field " + Num(field) +
                         u" kind " + Num(kind) + u" ids " + Num(pyIds[0] / 2) + u" match " + Num(matchType)),
           1;
  }

  Log log;
  Log learnt;  // the types LearnPyWord was asked to learn, in order
  bool learnAnswer = true;
  int answers = 3;  // association candidates offered

 private:
  int Fill(t_candEntry** page, int count) {
    int n = 0;
    for (; n < answers && n < count && n < kCands; ++n) page[n] = &m_aCands[n];
    return n;
  }
  static constexpr int kCands = 8;
  t_candEntry m_aCands[kCands];
};

class t_learnEngine : public CVordaCoreEngine {
 public:
  t_learnEngine() : CVordaCoreEngine(reinterpret_cast<const u16*>(u"/sys"), nullptr) {}
  t_recordingManager& M() { return *static_cast<t_recordingManager*>(GetManager()); }

 protected:
  CInputManager* NewInputManager() override { return new t_recordingManager(); }
};

// A commit as the shell builds it: page elements appended one by one.
struct t_part {
  t_part(std::u16string w, std::vector<const char*> s, EDictType t = e_dictSys, std::vector<u16> e = {},
         u32 m = ARC_WHOLE, u8 mark = 1)
      : word(std::move(w)), syllables(std::move(s)), type(t), ends(std::move(e)), match(m), learnMark(mark) {}
  std::u16string word;
  std::vector<const char*> syllables;
  EDictType type;
  std::vector<u16> ends;  // empty: full pinyin
  u32 match;
  u8 learnMark;
};

class CoreEngineLearnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetKeyboardType(KEYBOARD_26KEY);
    m_engine.reset(new t_learnEngine());
    ASSERT_TRUE(m_engine->Active(INPUT_PINYIN));
    M().log.clear();
  }
  void TearDown() override {
    m_engine.reset();
    t_sysDict::Delete_S();
    t_sysTree::Delete_S();
  }
  t_recordingManager& M() { return m_engine->M(); }
  CVordaCoreEngine& E() { return *m_engine; }

  CVordaCoreWordBuffer Words(const std::vector<t_part>& parts) {
    CVordaCoreWordBuffer b(t_parameters::GetInstance()->GetInputType());
    for (const t_part& part : parts) {
      std::vector<u16> ids;
      std::vector<u16> ends = part.ends;
      u16 at = 0;
      for (const char* syl : part.syllables) {
        ids.push_back(SyllableId(syl));
        at = static_cast<u16>(at + std::char_traits<char>::length(syl));
        if (part.ends.empty()) ends.push_back(at);
      }
      m_pages.emplace_back(new CVordaCoreResult(&m_source));
      CVordaCoreResult& page = *m_pages.back();
      EXPECT_EQ(page.ResizeBuffer(4), 1);
      t_candFields f = t_candFields().Word(part.word).PyIds(ids).Segments(ends).Type(part.type).Match(part.match);
      f.learnMark = part.learnMark;
      page.Entries()[0] = m_cands.Make(f);
      page.SetCount(1);
      EXPECT_EQ(b.Append(page.Element(0), 0), 1);
    }
    return b;
  }
  CVordaCoreWordBuffer Word(const t_part& part) { return Words(std::vector<t_part>{part}); }

  t_fakeSyllableSource m_source;
  t_candBuilder m_cands;
  std::vector<std::unique_ptr<CVordaCoreResult>> m_pages;
  std::unique_ptr<t_learnEngine> m_engine;
};

// ---- LearnWord ----------------------------------------------------------------

TEST_F(CoreEngineLearnTest, WhatIsLearntAndWhere) {
  struct t_row {
    const char* name;
    t_part part;
    bool pick;
    u32 app;
    bool nameMode;
    InputType input;
    bool result;
    Log learnt;         // the types given to LearnPyWord
    bool precedeSet;    // the word became the precede text
    bool precedeNone;   // the precede text was cleared
    const char16_t* extra;  // another call expected in the log; null: none
  };
  const std::u16string longWord(25, u'字');
  const t_row rows[] = {
      {"plain word", {u"你好", {"ni", "hao"}}, false, 0, false, INPUT_PINYIN, true, {u"16"}, true, false, nullptr},
      {"type 49 learns nothing and keeps the context",
       {u"\\ue001", {}, e_dictSysCloudEmoticon},
       false, 0, false, INPUT_PINYIN, false, {}, false, false, nullptr},
      {"25 characters clear the precede text",
       {longWord, {}},
       false, 0, false, INPUT_PINYIN, false, {}, false, true, nullptr},
      {"an association pick of type 27 learns the pair, not the word",
       {u"笑", {"xiao"}, e_dictSysEmoticon},
       true, 0, false, INPUT_PINYIN, false, {}, true, false, u"picture pair 笑"},
      {"app category 4 learns type 12, then 3",
       {u"你好", {"ni", "hao"}}, false, 4, false, INPUT_PINYIN, true, {u"12", u"3"}, true, false, nullptr},
      {"app category 16 learns type 12, then 3",
       {u"你好", {"ni", "hao"}}, false, 16, false, INPUT_PINYIN, true, {u"12", u"3"}, true, false, nullptr},
      {"app category 3 is no category of its own",
       {u"你好", {"ni", "hao"}}, false, 3, false, INPUT_PINYIN, true, {u"16"}, true, false, nullptr},
      {"name mode learns type 1, then 3",
       {u"张三", {"zhang", "san"}}, false, 0, true, INPUT_PINYIN, true, {u"1", u"3"}, true, false, nullptr},
      {"a cell word without its learn mark",
       {u"你好", {"ni", "hao"}, e_dictCell, {}, ARC_WHOLE, 0},
       false, 0, false, INPUT_PINYIN, false, {}, false, false, nullptr},
      {"a cell word with its learn mark",
       {u"你好", {"ni", "hao"}, e_dictCell, {}, ARC_WHOLE, 1},
       false, 0, false, INPUT_PINYIN, true, {u"20"}, true, false, nullptr},
      {"a stroke word goes to the stroke dictionary",
       {u"中", {}}, false, 0, false, INPUT_STROKE, true, {}, false, true, u"stroke 中 1"},
      {"a picture word leaves the context alone",
       {u"ex00af", {}, e_dictPicture}, false, 0, false, INPUT_PINYIN, true, {u"39"}, false, false, nullptr},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_parameters* p = t_parameters::GetInstance();
    p->SetAppCategoryID(r.app);
    p->SetNameMode(r.nameMode);
    p->SetInputType(r.input);
    CVordaCoreWordBuffer w;
    if (r.part.word == longWord) {
      // Typed text: no candidate reaches 25 units.
      ASSERT_EQ(w.Append(longWord.c_str(), nullptr, CVordaCoreWordBuffer::e_appendAsIs), 1);
    } else {
      w = Word(r.part);
    }
    if (r.input == INPUT_STROKE) {
      ASSERT_EQ(w.GetInputType(), INPUT_STROKE);
    }
    M().log.clear();
    M().learnt.clear();
    EXPECT_EQ(E().LearnWord(w, r.pick), r.result);
    EXPECT_EQ(M().learnt, r.learnt);
    bool set = false, none = false, extra = false;
    for (const auto& line : M().log) {
      if (line.rfind(u"precede 0 " + std::u16string(w.Word(), w.Word() + w.WordSize()), 0) == 0) set = true;
      if (line == u"precede 0 none") none = true;
      if (r.extra && line == r.extra) extra = true;
    }
    EXPECT_EQ(set, r.precedeSet);
    EXPECT_EQ(none, r.precedeNone);
    if (r.extra) {
      EXPECT_TRUE(extra) << "no call " << std::string(r.name);
    }
    p->SetAppCategoryID(0);
    p->SetNameMode(false);
  }
}

TEST_F(CoreEngineLearnTest, ACommitBecomesTheContextOfTheNextConversion) {
  const CVordaCoreWordBuffer w = Words({t_part(u"你", {"ni"}), t_part(u"好", {"hao"})});
  ASSERT_EQ(w.AppendCount(), 2);
  t_parameters::GetInstance()->SetInputStr(u"nihao");
  ASSERT_TRUE(E().LearnWord(w, false));
  const Log want = {u"predict nihao", u"mail 你好", u"cloud 你好 3", u"precede 0 你好 ids 2",
                    u"learn 16 你好 ids " + Num(SyllableId("ni")) + u"," + Num(SyllableId("hao")) + u" freq 1"};
  EXPECT_EQ(M().log, want);
  // On nine keys no mail suffix is learnt.
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
  M().log.clear();
  ASSERT_TRUE(E().LearnWord(w, false));
  EXPECT_EQ(M().log.size(), want.size() - 1);
}

TEST_F(CoreEngineLearnTest, TheCurrentInputTakesTheTypedInputAndHowItMatched) {
  struct t_row {
    const char* name;
    t_part part;
    bool pick;
    const char16_t* input;
    u32 arc;
  };
  const t_row rows[] = {
      {"full pinyin", {u"你好", {"ni", "hao"}}, false, u"ni'hao", ARC_WHOLE},
      {"double pinyin: the display pinyin, two keys a syllable", {u"装好", {"zhuang", "hao"}, e_dictSys, {2, 4}},
       false, u"zhuang'hao", ARC_WHOLE},
      {"a corrected candidate", {u"你好", {"ni", "hao"}, e_dictSys, {1, 4}}, false, u"ni'hao", ARC_WHOLE},
      {"one typed unit a syllable", {u"你好", {"ni", "hao"}, e_dictSys, {1, 2}}, false, u"ni'hao", 0x80000},
      {"fewer end positions than characters", {u"你好", {"ni", "hao"}, e_dictSys, {2}}, false, u"ni",
       ARC_WHOLE},
      {"typed as initials", {u"你好", {"ni", "hao"}, e_dictSys, {1, 2}, ARC_PREFIX_AT_END}, false, u"ni'hao",
       ARC_PREFIX_AT_END},
      {"an association pick", {u"你好", {"ni", "hao"}}, true, u"_", ARC_WHOLE},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_InputInfo* info = t_InputInfo::Instance();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->SetCurSzInput(u"stale"), 1);
    info->SetArcInfoOfCand(7);
    ASSERT_TRUE(E().LearnWord(Word(r.part), r.pick));
    EXPECT_EQ(Str(info->GetCurSzInputPtr()), r.input);
    EXPECT_EQ(info->GetArcInfoOfCand(), r.arc);
  }
  // Typed text beyond the current input's room is not recorded as typed.
  std::u16string word(20, u'双');
  t_part part{word, std::vector<const char*>(20, "shuang")};
  ASSERT_TRUE(E().LearnWord(Word(part), false));
  EXPECT_EQ(Str(t_InputInfo::Instance()->GetCurSzInputPtr()), u"Pk");
  t_InputInfo::DeleteInputInfo();
}

TEST_F(CoreEngineLearnTest, ContextMembers) {
  const CVordaCoreWordBuffer w = Word({u"你好", {"ni", "hao"}});
  E().SetAboveContext(w, CVordaCoreEngine::e_contextHalfChosen);
  E().SetAboveContext(w, CVordaCoreEngine::e_contextBeforeCursor);
  E().SetAboveContext(w, 7);
  E().SetAboveContext(CVordaCoreWordBuffer(), CVordaCoreEngine::e_contextBeforeCursor);
  EXPECT_TRUE(E().EndSuccessiveInput(true));
  const Log want = {u"cloud half 你好 3", u"precede 1 你好 ids 2", u"precede 3 你好 ids 2", u"precede 2 none",
                    u"precede 0 none keep", u"cloud clear"};
  EXPECT_EQ(M().log, want);
  // Another input type clears the context instead.
  t_parameters::GetInstance()->SetInputType(INPUT_ENGLISH);
  M().log.clear();
  E().SetAboveContext(Word({u"ok", {}}), CVordaCoreEngine::e_contextBeforeCursor);
  EXPECT_EQ(M().log, Log{u"precede 0 none"});
}

TEST_F(CoreEngineLearnTest, UndoAndDelete) {
  E().RestoreWord();
  E().RestorePreThreeContext();
  CVordaCoreResult page(&m_source);
  ASSERT_EQ(page.ResizeBuffer(2), 1);
  page.Entries()[0] = m_cands.Make(t_candFields().Word(u"你好").PyIds({SyllableId("ni"), SyllableId("hao")}).Type(e_dictUsrMainB));
  page.SetCount(1);
  ASSERT_TRUE(E().DeleteWord(*page.Element(0)));
  t_parameters::GetInstance()->SetInputType(INPUT_STROKE);
  ASSERT_TRUE(E().DeleteWord(*page.Element(0)));
  E().RestoreWord();  // pinyin input only
  const Log want = {u"restore", u"left context back",
                    u"delete 3 你好 ids " + Num(SyllableId("ni")) + u"," + Num(SyllableId("hao")),
                    u"delete stroke 你好 2"};
  EXPECT_EQ(M().log, want);
}

TEST_F(CoreEngineLearnTest, TheControllerEntries) {
  // The controller refuses every input while the trigger words are missing.
  ASSERT_NE(t_assoTrigger::Instance(), nullptr);
  const CVordaCoreWordBuffer w = Word({u"你好", {"ni", "hao"}});
  EXPECT_TRUE(E().HandleUserInput(t_VordaCoreController::e_kindCommit, nullptr, &w, false));
  EXPECT_EQ(M().learnt, Log{u"16"});
  M().log.clear();
  EXPECT_TRUE(E().ClearUserInput());
  EXPECT_EQ(M().log, (Log{u"precede 0 none", u"cloud clear"}));
  EXPECT_TRUE(E().SetSentenceStart());
  E().UpdateSelection(2);
  // Before the first activation there is no controller.
  t_learnEngine fresh;
  EXPECT_FALSE(fresh.HandleUserInput(t_VordaCoreController::e_kindCommit, nullptr, &w, false));
  EXPECT_FALSE(fresh.ClearUserInput());
  EXPECT_TRUE(fresh.SetSentenceStart());
  fresh.UpdateSelection(2);
}

// ---- Association ----------------------------------------------------------------

TEST_F(CoreEngineLearnTest, AssociationsOfAnEmoticonFollowTheWordWithoutItsDescription) {
  CVordaCoreResult page(&m_source);
  const CVordaCoreWordBuffer w = Word({u"ab(cd)e", {"a", "bo", "ci", "de", "e", "fa", "ge"}, e_dictSysEmoticonA});
  ASSERT_TRUE(E().WordPrediction(w, page, 10));
  ASSERT_EQ(M().log.size(), 1u);
  EXPECT_EQ(M().log[0].substr(0, 10), u"assoc abe ");
  EXPECT_NE(M().log[0].find(u"count 10 type 28"), std::u16string::npos);
  EXPECT_EQ(page.Count(), 3);
  EXPECT_EQ(page.LegendSize(), 7);
}

TEST_F(CoreEngineLearnTest, AssociationLimits) {
  struct t_row {
    int count;
    bool asked;
  } rows[] = {{0, false}, {-1, false}, {10, true}, {1, true}, {1024, true}, {1025, false}, {5000, false}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.count);
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(form ? "after a text" : "after a commit");
      CVordaCoreResult page(&m_source);
      // A page left from before is emptied whatever the count.
      ASSERT_EQ(page.ResizeBuffer(5), 1);
      page.Entries()[0] = m_cands.Make(t_candFields().Word(u"旧"));
      page.SetCount(1);
      M().log.clear();
      M().answers = 3;
      const bool found = form ? E().WordPrediction(u"你好", page, r.count)
                              : E().WordPrediction(Word({u"你好", {"ni", "hao"}}), page, r.count);
      EXPECT_EQ(found, r.asked);
      EXPECT_EQ(M().log.size(), r.asked ? 1u : 0u);
      if (r.asked) {
        EXPECT_EQ(page.Capacity(), r.count);
        EXPECT_EQ(page.Count(), r.count < 3 ? r.count : 3);
      } else {
        EXPECT_EQ(page.Count(), 0);
      }
    }
  }
}

TEST_F(CoreEngineLearnTest, WhichCommitsAreFollowedByAssociations) {
  struct t_row {
    const char* name;
    t_part part;
    bool asked;
  } rows[] = {
      {"a plain word", {u"你好", {"ni", "hao"}}, true},
      {"a web address", {u"www", {}, e_dictWebAddress}, false},
      {"a cell word without its learn mark", {u"你好", {"ni", "hao"}, e_dictCell, {}, ARC_WHOLE, 0}, false},
      {"fewer syllables than characters", {u"你好吗", {"ni", "hao"}}, false},
      {"an emoticon may have fewer", {u"笑哈哈", {"xiao"}, e_dictSysEmoticon}, true},
      {"a picture word not spelt ex", {u"笑哈", {"xiao"}, e_dictPictureAssocB}, true},
      {"a picture word spelt ex", {u"ex00", {"xiao"}, e_dictPictureAssocB}, false},
      {"a syllable id beyond the symbol id", {u"你好", {"ni", "hao"}, e_dictSysEmoticon}, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    CVordaCoreWordBuffer w = Word(r.part);
    if (std::string(r.name).find("beyond") != std::string::npos) {
      // The id of an emoticon's description marker.
      u8 image[n_wordBufferLayout::c_nImageSize];
      ASSERT_TRUE(w.WriteImage(image, sizeof image));
      StoreLe16(image + n_wordBufferLayout::c_nOffIds + 2, c_nSymbolId + 1);
      ASSERT_TRUE(w.ReadImage(image, sizeof image));
    }
    CVordaCoreResult page(&m_source);
    M().log.clear();
    EXPECT_EQ(E().WordPrediction(w, page, 8), r.asked);
    EXPECT_EQ(M().log.size(), r.asked ? 1u : 0u);
  }
  // An empty or over-long word ends the successive input.
  CVordaCoreResult page(&m_source);
  M().log.clear();
  EXPECT_FALSE(E().WordPrediction(CVordaCoreWordBuffer(), page, 8));
  EXPECT_EQ(M().log, (Log{u"precede 0 none", u"cloud clear"}));
}

// ---- Base word buffers -----------------------------------------------------------

TEST_F(CoreEngineLearnTest, BaseWordBuffers) {
  CVordaCoreWordBuffer w = Word({u"你好", {"ni", "hao"}, e_dictSys, {}, ARC_PREFIX_AT_END});
  CVordaCoreBaseWordBuffer base;
  ASSERT_TRUE(E().ConvertCoreBufferToBaseWordBuffer(w, base, true));
  EXPECT_EQ(base.Flags(), BL::e_flagAbbreviated | BL::e_flagInitials | BL::e_flagMarked);
  EXPECT_EQ(base.DictType(), static_cast<u32>(e_dictSys));
  EXPECT_EQ(base.KeyboardType(), static_cast<u32>(KEYBOARD_26KEY));
  // Abbreviated: learnt as type 3 with the initials code.
  ASSERT_TRUE(E().LearnBaseWordBufferToUsrDict(base));
  EXPECT_EQ(M().learnt, Log{u"3"});
  ASSERT_TRUE(E().ConvertCoreBufferToBaseWordBuffer(Word({u"你好", {"ni", "hao"}}), base, false));
  EXPECT_EQ(base.Flags(), 0u);
  ASSERT_TRUE(E().LearnBaseWordBufferToUsrDict(base));
  EXPECT_EQ(M().learnt, (Log{u"3", u"16"}));

  // A word of 63 units has 126 bytes: no room in the compact form.
  CVordaCoreWordBuffer wide;
  ASSERT_EQ(wide.Append(std::u16string(63, u'a').c_str(), nullptr, CVordaCoreWordBuffer::e_appendLetters), 1);
  EXPECT_FALSE(E().ConvertCoreBufferToBaseWordBuffer(wide, base, false));
  EXPECT_EQ(n_lstring::ByteLen(base.Word()), 0);
}

TEST_F(CoreEngineLearnTest, BaseImagesFromTheJavaSideAreReadBeforeTheyAreLearnt) {
  using R = CVordaCoreBaseWordBuffer;
  // A cell word matches its type whatever its pinyin holds: only the length
  // rules refuse it.
  CVordaCoreBaseWordBuffer base;
  ASSERT_TRUE(E().ConvertCoreBufferToBaseWordBuffer(Word({u"你好", {"ni", "hao"}, e_dictCell}), base, false));
  std::vector<u8> good(BL::c_nImageSize);
  ASSERT_TRUE(base.WriteImage(good.data(), good.size()));
  struct t_row {
    const char* name;
    size_t offset;  // a u16 length field to damage; 0: none
    u16 value;
    size_t size;
    R::e_refusal refusal;
    bool learnt;
  } rows[] = {
      {"intact", 0, 0, BL::c_nImageSize, R::e_accepted, true},
      {"shorter than 416 bytes", 0, 0, BL::c_nImageSize - 1, R::e_refusedShortImage, false},
      {"a word length field of 300", BL::c_nOffWord, 300, BL::c_nImageSize, R::e_refusedWordLength, false},
      {"a word length of 126 bytes", BL::c_nOffWord, 126, BL::c_nImageSize, R::e_refusedWordLength, false},
      {"an odd word length", BL::c_nOffWord, 3, BL::c_nImageSize, R::e_refusedWordLengthOdd, false},
      {"a pinyin length of 126 bytes", BL::c_nOffPinyin, 126, BL::c_nImageSize, R::e_refusedPinyinLength, false},
      {"an odd pinyin length", BL::c_nOffPinyin, 5, BL::c_nImageSize, R::e_refusedPinyinLengthOdd, false},
      {"a pinyin string of 46 bytes", BL::c_nOffPinyin, 46, BL::c_nImageSize, R::e_accepted, true},
      {"a pinyin string of 48 bytes", BL::c_nOffPinyin, 48, BL::c_nImageSize, R::e_accepted, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> image = good;
    if (r.offset) StoreLe16(image.data() + r.offset, r.value);
    CVordaCoreBaseWordBuffer reader;
    EXPECT_EQ(reader.ReadImage(image.data(), r.size), r.refusal == R::e_accepted);
    EXPECT_EQ(reader.GetRefusal(), r.refusal);
    M().learnt.clear();
    EXPECT_EQ(E().LearnBaseWordImage(image.data(), r.size), r.learnt);
    EXPECT_EQ(M().learnt.size(), r.learnt ? 1u : 0u);
  }
  EXPECT_FALSE(E().LearnBaseWordImage(nullptr, BL::c_nImageSize));

  // A word-buffer image is read by its own reader first.
  const CVordaCoreWordBuffer w = Word({u"你好", {"ni", "hao"}});
  std::vector<u8> image(n_wordBufferLayout::c_nImageSize);
  ASSERT_TRUE(w.WriteImage(image.data(), image.size()));
  M().learnt.clear();
  EXPECT_TRUE(E().LearnOldWordImage(image.data(), image.size()));
  EXPECT_TRUE(E().LearnWordImage(image.data(), image.size(), false));
  StoreLe16(image.data() + n_wordBufferLayout::c_nOffWordLength, 300);
  EXPECT_FALSE(E().LearnOldWordImage(image.data(), image.size()));
  EXPECT_FALSE(E().LearnWordImage(image.data(), image.size(), false));
  EXPECT_FALSE(E().LearnWordImage(image.data(), image.size() - 1, false));
  EXPECT_EQ(M().learnt, (Log{u"16", u"16"}));
}

TEST_F(CoreEngineLearnTest, WhichWordsMatchTheirDictionaryType) {
  auto lstr = [](const std::u16string& s) {
    std::vector<u8> v(2 + 2 * s.size());
    StoreLe16(v.data(), static_cast<u32>(2 * s.size()));
    for (size_t i = 0; i < s.size(); ++i) StoreLe16(v.data() + 2 + 2 * i, s[i]);
    return v;
  };
  const std::vector<u8> twoIds = lstr(u"xx");
  struct t_row {
    const char16_t* word;
    EDictType type;
    bool match;
  } rows[] = {
      {u"你好", e_dictSys, true},              // as many ids as characters
      {u"你好吗", e_dictSys, false},
      {u"你好吗", e_dictCell, true},
      {u"你好吗", e_dictUsrBigramAssoc, true},
      {u"\\ue00a", e_dictSysEmoticon, true},   // an emoticon escape
      {u"\\ue00a", static_cast<EDictType>(CVordaCoreWordBuffer::e_wordPictureMix), true},
      {u"\\ue00a", e_dictCell, false},        // only emoticon and picture types
      {u"\\ue", e_dictSys, false},
      {u"", e_dictCell, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(&r - rows);
    const std::vector<u8> word = lstr(r.word);
    EXPECT_EQ(E().IsCandAndDictMatch(r.type, word.data(), twoIds.data()), r.match);
  }
  EXPECT_FALSE(E().IsCandAndDictMatch(e_dictSys, nullptr, twoIds.data()));
}

// ---- Forwards --------------------------------------------------------------------

TEST_F(CoreEngineLearnTest, WordsFromTheNetworkAreAtMost24Units) {
  const std::u16string py(64, u'a');
  EXPECT_TRUE(E().LearnWordNetWork(std::u16string(24, u'网').c_str(), u"wang", 3));
  EXPECT_FALSE(E().LearnWordNetWork(std::u16string(25, u'网').c_str(), u"wang", 3));
  EXPECT_TRUE(E().LearnWordNetWork(u"网", py.c_str(), 3));
  EXPECT_FALSE(E().LearnWordNetWork(u"网", (py + u"a").c_str(), 3));
  EXPECT_FALSE(E().LearnWordNetWork(nullptr, u"wang", 3));
  EXPECT_FALSE(E().LearnWordNetWork(u"网", nullptr, 3));
  EXPECT_EQ(M().log.size(), 2u);
}

TEST_F(CoreEngineLearnTest, ExchangePathsOf1To512Units) {
  const std::u16string path(600, u'p');
  struct t_row {
    int len;
    int result;
  } rows[] = {{0, -1}, {1, 7}, {512, 7}, {513, -1}, {-3, -1}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.len);
    M().log.clear();
    EXPECT_EQ(E().MergeUUD2UsrDict(path.c_str(), r.len), r.result);
    EXPECT_EQ(E().ChangeUUDs2UsrDict(path.c_str(), r.len), r.result);
    EXPECT_EQ(E().ChangeUsrDict2UUD(path.c_str(), r.len), r.result);
    EXPECT_EQ(E().ChangeCmDict2UUD(path.c_str(), r.len), r.result < 0 ? 0 : r.result);
    if (r.result > 0) {
      ASSERT_EQ(M().log.size(), 4u);
      EXPECT_EQ(M().log[0], u"merge " + path.substr(0, r.len));
    } else {
      EXPECT_TRUE(M().log.empty());
    }
  }
  EXPECT_EQ(E().MergeUUD2UsrDict(nullptr, 5), -1);
  // A path shorter than its length is read only up to its end.
  M().log.clear();
  EXPECT_EQ(E().MergeUUD2UsrDict(u"/a.uud", 512), 7);
  EXPECT_EQ(M().log, Log{u"merge /a.uud"});
}

TEST_F(CoreEngineLearnTest, TouchCorrectionLearning) {
  const CVordaCoreWordBuffer w = Word({u"你好", {"ni", "hao"}});
  const i16 points[] = {'n', 10, 20, '#', 0, 0, 'n'};
  struct t_row {
    const char* name;
    const i16* data;
    int count, field, start, kind;
    bool passed;
  } rows[] = {
      {"field 1", points, 7, 1, 0, 2, true},
      {"kind above 2", points, 7, 1, 0, 3, false},
      {"field 0", points, 7, 0, 0, 2, false},
      {"field 5", points, 7, 5, 0, 2, false},
      {"no points", nullptr, 7, 1, 0, 2, false},
      {"no count", points, 0, 1, 0, 2, false},
      {"a negative start", points, 7, 1, -1, 2, false},
      {"field 4 needs no points", nullptr, 0, 4, -1, 2, true},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    M().log.clear();
    EXPECT_EQ(E().ImportPosCorrectUsrInfo(r.data, r.count, r.field, r.start, r.kind, w), r.passed ? 1 : 0);
    EXPECT_EQ(M().log.size(), r.passed ? 1u : 0u);
  }
}

// ---- Picture words over a system dictionary --------------------------------------

class CoreEnginePictureTest : public CoreEngineLearnTest {
 protected:
  void SetUp() override {
    CoreEngineLearnTest::SetUp();
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    ASSERT_TRUE(t_pyTree::GetInstance()->IsLoaded());
    // The frequency field is 16 bits wide: 65535 is its top.
    t_sysDictBuilder b;
    b.AddChar(u'小', SyllableId("xiao"), 30);
    b.AddChar(u'猫', SyllableId("mao"), 30);
    b.AddChar(u'狗', SyllableId("gou"), 30);
    b.AddWord(u"小猫", {SyllableId("xiao"), SyllableId("mao")}, 65535);
    b.AddWord(u"小狗", {SyllableId("xiao"), SyllableId("gou")}, 100);
    b.AddWord(u"OK", {413 + 14, 413 + 10}, 200);
    t_sysDictImageDesc desc;
    desc.freqWidth = 16;
    t_sysDictImage img;
    std::string error;
    ASSERT_TRUE(b.Write(desc, img, &error)) << error;
    m_provider.SetFile("lumo_sys.bin", img.bytes);
    ASSERT_TRUE(t_sysDict::Instance()->Attach(u"/sys/lumo_sys.bin"));
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  }
  void TearDown() override {
    CoreEngineLearnTest::TearDown();
    t_pyTree::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};

TEST_F(CoreEnginePictureTest, APictureRisesOneAboveItsWordAndSaturates) {
  ASSERT_TRUE(E().LearnWordPictureUsr(u"xiao'gou", u"小狗", 0x00af));
  ASSERT_TRUE(E().LearnWordPictureUsr(u"xiao'mao", u"小猫", 0x00af));
  ASSERT_TRUE(E().LearnWordPictureUsr(u"xiao'mao", u"小毛", 0x00af));
  EXPECT_FALSE(E().LearnWordPictureUsr(u"qx", u"毛", 0x00af));  // no pinyin
  const std::u16string xiao = Num(SyllableId("xiao")) + u",";
  const std::u16string mao = xiao + Num(SyllableId("mao"));
  const Log want = {u"picture ex00af ids " + xiao + Num(SyllableId("gou")) + u" len 2 freq 101",
                    u"picture ex00af ids " + mao + u" len 2 freq 65535",
                    u"picture ex00af ids " + mao + u" len 2 freq 2047"};
  EXPECT_EQ(M().log, want);
}

TEST_F(CoreEnginePictureTest, APictureWordIsLearntInTheFormTheDictionaryKnows) {
  ASSERT_TRUE(E().LearnWordPicture(u"O'K", u"ok", 0x0102));   // no capitals: only as given
  ASSERT_TRUE(E().LearnWordPicture(u"O'K", u"Ok", 0x0102));   // the upper-case form is known
  ASSERT_TRUE(E().LearnWordPicture(u"xiao'mao", u"小猫", 0x0102));
  ASSERT_TRUE(E().LearnWordSmileUsr(u"mao", 0x0e01));
  const Log want = {u"picture ok as ex0102 len 2 freq 2047", u"picture OK as ex0102 len 2 freq 201",
                    u"picture 小猫 as ex0102 len 2 freq 65535",
                    u"smile \\u0e01 ids " + Num(SyllableId("mao"))};
  EXPECT_EQ(M().log, want);
}

}  // namespace
