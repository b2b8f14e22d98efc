#include "engine/core_controller.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/result_page.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "tests/engine/result_source_fake.h"
#include "testsupport/cand_builder.h"

namespace {

using Log = std::vector<std::u16string>;

// Records what the controller asks of the engine and the adaptation
// singletons; answers nothing but "the trigger words exist".
class t_recordingHost final : public i_coreControllerHost {
 public:
  void RestoreWord() override { log.push_back(u"restore"); }
  void SetAboveContext(const CVordaCoreWordBuffer& w, int mode) override {
    log.push_back(u"above " + std::u16string(w.Word()) + (mode == 1 ? u"" : u" half"));
  }
  bool EndSuccessiveInput(bool) override {
    log.push_back(u"end");
    return true;
  }
  void RestorePreThreeContext() override { log.push_back(u"left context back"); }
  InputType CurrentInputType() const override { return input; }
  EKeyboardType CurrentKeyboardType() const override { return keyboard; }
  void SetSpecialCA(const char* text) override {
    log.push_back(u"ca " + std::u16string(text, text + std::char_traits<char>::length(text)));
  }
  void ClearHalfChosenInfo() override {}
  bool TriggerWordsExist() override { return triggers; }
  void TriggerLearnWord(const u16* pinyin, const u16* word, bool) override {
    trigger.push_back(u"learn " + std::u16string(word) + u" ids " + std::u16string(1, pinyin[0]));
  }
  void TriggerBackSpace() override { trigger.push_back(u"backspace"); }
  void TriggerClearContext() override { trigger.push_back(u"clear"); }

  Log log;
  Log trigger;
  InputType input = INPUT_PINYIN;
  EKeyboardType keyboard = KEYBOARD_26KEY;
  bool triggers = true;
};

// Records each word the controller learns in the host's log, beside what it
// asks of the host; answers "learnt".
class t_recordingLearner final : public t_wordLearner {
 public:
  explicit t_recordingLearner(Log& log) : t_wordLearner(ms_pNoManager), m_log(log) {}
  bool LearnWord(const CVordaCoreWordBuffer& w, bool) override {
    m_log.push_back(u"learn " + std::u16string(w.Word()));
    return true;
  }

 private:
  static inline CInputManager* ms_pNoManager = nullptr;
  Log& m_log;
};

// One step of a scenario: a commit (word and the syllables shown for it,
// with the input end positions when they are not those of full pinyin) or
// a key name.
struct t_step {
  std::u16string word;
  std::vector<const char*> syllables;
  std::vector<u16> ends;  // empty: full pinyin
  std::u16string key;     // set: a key name instead of a commit
};

t_step Commit(std::u16string w, std::vector<const char*> s, std::vector<u16> ends = {}) {
  return {std::move(w), std::move(s), std::move(ends), u""};
}
t_step Key(std::u16string k) { return {u"", {}, {}, std::move(k)}; }

class CoreControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_parameters* p = t_parameters::GetInstance();
    p->SetKeyboardType(KEYBOARD_26KEY);
    p->SetInputType(INPUT_PINYIN);
    m_controller.reset(new t_VordaCoreController(&m_host, m_learner));
  }
  void TearDown() override {
    m_controller.reset();
    t_parameters::DestroyInstance();
  }

  // The word the shell commits for a candidate: one page element appended.
  CVordaCoreWordBuffer Word(const t_step& s) {
    std::vector<u16> ids;
    std::vector<u16> ends = s.ends;
    u16 at = 0;
    for (const char* syl : s.syllables) {
      ids.push_back(SyllableId(syl));
      at = static_cast<u16>(at + std::char_traits<char>::length(syl));
      if (s.ends.empty()) ends.push_back(at);
    }
    m_pages.emplace_back(new CVordaCoreResult(&m_source));
    CVordaCoreResult& page = *m_pages.back();
    EXPECT_EQ(page.ResizeBuffer(4), 1);
    page.Entries()[0] = m_cands.Make(t_candFields().Word(s.word).PyIds(ids).Segments(ends));
    page.SetCount(1);
    CVordaCoreWordBuffer b;
    EXPECT_EQ(b.Append(page.Element(0), 0), 1);
    return b;
  }
  bool Run(const t_step& s) {
    if (!s.key.empty()) return m_controller->HandleUserInput(t_VordaCoreController::e_kindKeyName, s.key.c_str(), nullptr, false);
    const CVordaCoreWordBuffer b = Word(s);
    return m_controller->HandleUserInput(t_VordaCoreController::e_kindCommit, nullptr, &b, false);
  }
  void RunAll(const std::vector<t_step>& steps) {
    for (const t_step& s : steps) EXPECT_TRUE(Run(s)) << std::string(s.key.begin(), s.key.end());
  }

  t_fakeSyllableSource m_source;
  t_candBuilder m_cands;
  std::vector<std::unique_ptr<CVordaCoreResult>> m_pages;
  t_recordingHost m_host;
  t_recordingLearner m_learner{m_host.log};
  std::unique_ptr<t_VordaCoreController> m_controller;
};

TEST_F(CoreControllerTest, ReadsTheDisplayPinyinAsTheTypedInput) {
  // Double pinyin: two keys a syllable, shown as full pinyin.
  const CVordaCoreWordBuffer sp = Word(Commit(u"装好", {"zhuang", "hao"}, {2, 4}));
  ASSERT_EQ(std::u16string(sp.PinyinText()), u"zhuang'hao'");
  ASSERT_EQ(t_VordaCoreController::SegmentCount(sp), 2);
  int start = 0;
  int length = 0;
  ASSERT_TRUE(t_VordaCoreController::SegmentOf(sp, 1, start, length));
  EXPECT_EQ(std::u16string(sp.PinyinText() + start, length), u"hao");
  EXPECT_FALSE(t_VordaCoreController::SegmentOf(sp, 2, start, length));
  // The word's own backspace leaves the earlier syllable whole.
  CVordaCoreWordBuffer shortened = sp;
  shortened.BackSpace();
  EXPECT_EQ(std::u16string(shortened.PinyinText()), u"zhuang'");
}

struct t_scenario {
  const char* name;
  EKeyboardType keyboard;
  std::vector<t_step> steps;
  Log want;           // the calls after the steps, in order
  int newest;         // the newest slot afterwards
  int deletions;
};

TEST_F(CoreControllerTest, KeyAndCommitSequences) {
  const std::vector<t_scenario> rows = {
      {"full retype",
       KEYBOARD_26KEY,
       {Commit(u"你好吗", {"ni", "hao", "ma"}), Key(u"backspace"), Key(u"backspace"), Commit(u"好吗", {"hao", "ma"})},
       {u"learn 你好吗", u"ca ", u"restore", u"above 你好", u"above 你", u"restore", u"above 你好吗", u"learn 你好吗",
        u"ca "},
       2, 0},
      {"partial retype waits for the rest",
       KEYBOARD_26KEY,
       {Commit(u"你好吗", {"ni", "hao", "ma"}), Key(u"backspace"), Key(u"backspace"), Commit(u"好", {"hao"})},
       {u"learn 你好吗", u"ca ", u"restore", u"above 你好", u"above 你", u"restore", u"above 你好"},
       2, 1},
      {"partial retype, then the rest",
       KEYBOARD_26KEY,
       {Commit(u"你好吗", {"ni", "hao", "ma"}), Key(u"backspace"), Key(u"backspace"), Commit(u"好", {"hao"}),
        Commit(u"吗", {"ma"})},
       {u"learn 你好吗", u"ca ", u"restore", u"above 你好", u"above 你", u"restore", u"above 你好", u"restore",
        u"above 你好吗", u"learn 你好吗", u"ca "},
       2, 0},
      {"double-pinyin retype",
       KEYBOARD_26KEY_SP,
       {Commit(u"装好", {"zhuang", "hao"}, {2, 4}), Key(u"BackSpace"), Commit(u"好", {"hao"}, {2})},
       {u"learn 装好", u"ca ", u"restore", u"above 装", u"restore", u"above 装好", u"learn 装好", u"ca "},
       2, 0},
      {"corrected candidate retype",
       KEYBOARD_26KEY,
       // typed "nhao", corrected to ni hao; the retype typed in full
       {Commit(u"你好", {"ni", "hao"}, {1, 4}), Key(u"backspace"), Commit(u"好", {"hao"})},
       {u"learn 你好", u"ca ", u"restore", u"above 你", u"restore", u"above 你好", u"learn 你好", u"ca "},
       2, 0},
      {"a different word learns the shortened one",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"backspace"), Commit(u"们", {"men"})},
       {u"learn 你好", u"ca ", u"restore", u"above 你", u"learn 你", u"ca ", u"learn 们", u"ca "},
       1, 0},
      {"last character deleted in slot 2",
       KEYBOARD_26KEY,
       {Commit(u"你", {"ni"}), Key(u"backspace")},
       {u"learn 你", u"ca ", u"restore", u"end"},
       3, 0},
      {"last character deleted in slot 0",
       KEYBOARD_26KEY,
       {Commit(u"我们", {"wo", "men"}), Commit(u"好", {"hao"}), Commit(u"你", {"ni"}), Key(u"backspace")},
       {u"learn 我们", u"ca ", u"learn 好", u"ca ", u"learn 你", u"ca ", u"restore", u"left context back"},
       1, 0},
      {"backspace after a separator",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"\u3001"), Key(u"backspace")},
       {u"learn 你好", u"ca ", u"ca _FC_", u"end", u"above 你好"},
       2, 0},
      {"backspace after a comma takes the comma back",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"\uFF0C"), Key(u"backspace")},
       {u"learn 你好", u"ca ", u"learn \uFF0C", u"ca ", u"ca _FC_", u"restore", u"left context back"},
       2, 0},
      {"three spaces",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"space"), Key(u"Space"), Key(u"space")},
       {u"learn 你好", u"ca ", u"ca _FC_", u"end", u"ca _FC_", u"end", u"ca _FC_", u"end", u"end"},
       3, 0},
      {"m against n on nine keys",
       KEYBOARD_9KEY,
       {Commit(u"你们", {"ni", "men"}), Key(u"backspace"), Commit(u"嫩", {"nen"})},
       {u"learn 你们", u"ca ", u"restore", u"above 你", u"restore", u"above 你嫩", u"learn 你嫩", u"ca "},
       2, 0},
      {"m against n on 26 keys",
       KEYBOARD_26KEY,
       {Commit(u"你们", {"ni", "men"}), Key(u"backspace"), Commit(u"嫩", {"nen"})},
       {u"learn 你们", u"ca ", u"restore", u"above 你", u"learn 你", u"ca ", u"learn 嫩", u"ca "},
       1, 0},
      {"selectall changes nothing",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"selectall")},
       {u"learn 你好", u"ca "},
       2, 0},
      {"Return clears without a mark",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"Return")},
       {u"learn 你好", u"ca ", u"end"},
       3, 0},
      {"fc marks a sentence start, then clears",
       KEYBOARD_26KEY,
       {Commit(u"你好", {"ni", "hao"}), Key(u"fc")},
       {u"learn 你好", u"ca ", u"ca _FC_", u"end"},
       3, 0},
      {"a full-width comma commits a punctuation word",
       KEYBOARD_26KEY,
       {Key(u"\uFF0C")},
       {u"learn \uFF0C", u"ca ", u"ca _FC_"},
       2, 0},
      {"a number",
       KEYBOARD_26KEY,
       {Key(u"num")},
       {u"learn 0", u"ca ", u"ca _NUM_"},
       2, 0},
  };
  for (const t_scenario& r : rows) {
    SCOPED_TRACE(r.name);
    m_host.log.clear();
    m_host.keyboard = r.keyboard;
    m_controller.reset(new t_VordaCoreController(&m_host, m_learner));
    RunAll(r.steps);
    EXPECT_EQ(m_host.log, r.want);
    EXPECT_EQ(m_controller->NewestSlot(), r.newest);
    EXPECT_EQ(m_controller->DeletionCount(), r.deletions);
  }
}

TEST_F(CoreControllerTest, TriggerWordsSeeCommitsBackspacesAndBreaks) {
  RunAll({Commit(u"你好", {"ni", "hao"}), Key(u"backspace"), Key(u"\uFF0C"), Key(u"Return")});
  EXPECT_EQ(m_host.trigger, (Log{u"learn 你好 ids \u0004", u"backspace", u"learn \uFF0C ids \u0002", u"clear"}));

  // Without the trigger words every commit and key name is refused.
  m_host.triggers = false;
  m_host.log.clear();
  m_controller->Clear();
  m_host.log.clear();
  EXPECT_FALSE(Run(Commit(u"你好", {"ni", "hao"})));
  EXPECT_FALSE(Run(Key(u"backspace")));
  EXPECT_TRUE(m_host.log.empty());
  EXPECT_EQ(m_controller->NewestSlot(), t_VordaCoreController::sc_nNoSlot);
}

TEST_F(CoreControllerTest, OneCharacterWordWithoutSegments) {
  // Typed text: a character with an id and no display pinyin.
  for (int slot : {2, 0}) {
    SCOPED_TRACE(slot);
    m_controller.reset(new t_VordaCoreController(&m_host, m_learner));
    if (slot == 0) RunAll({Commit(u"我们", {"wo", "men"}), Commit(u"好", {"hao"})});
    CVordaCoreWordBuffer typed;
    ASSERT_EQ(typed.Append(u"a", nullptr, CVordaCoreWordBuffer::e_appendLetters), 1);
    ASSERT_TRUE(m_controller->HandleUserInput(0, nullptr, &typed, false));
    ASSERT_EQ(m_controller->NewestSlot(), slot);
    m_host.log.clear();
    ASSERT_TRUE(Run(Key(u"backspace")));
    if (slot == 2) {
      EXPECT_EQ(m_host.log, (Log{u"restore"}));
      EXPECT_EQ(m_controller->NewestSlot(), 2);  // it stays
    } else {
      EXPECT_EQ(m_host.log, (Log{u"restore", u"left context back"}));
      EXPECT_EQ(m_controller->NewestSlot(), 1);
    }
    EXPECT_EQ(m_controller->DeletionCount(), 0);
  }
}

TEST_F(CoreControllerTest, PartialCommitsAndClearingTypesAreRefused) {
  // Two characters, one syllable id.
  RunAll({Commit(u"你好", {"ni", "hao"})});
  m_host.log.clear();
  CVordaCoreWordBuffer mismatch;
  const u8 oneId[] = {2, 0, 1, 0};
  ASSERT_EQ(mismatch.Append(u"ab", oneId, 0), 1);
  EXPECT_FALSE(m_controller->HandleUserInput(0, nullptr, &mismatch, false));
  EXPECT_EQ(m_host.log, (Log{u"end", u"end"}));  // the commit's refusal, then the entry's
  EXPECT_EQ(m_controller->NewestSlot(), t_VordaCoreController::sc_nNoSlot);

  // A commit of type 54 is ignored; 28 clears.
  RunAll({Commit(u"你好", {"ni", "hao"})});
  m_host.log.clear();
  m_pages.emplace_back(new CVordaCoreResult(&m_source));
  CVordaCoreResult& page = *m_pages.back();
  ASSERT_EQ(page.ResizeBuffer(4), 1);
  page.Entries()[0] = m_cands.Make(t_candFields().Word(u"云").PyIds({SyllableId("yun")}).Segments({3}).Type(static_cast<EDictType>(28)));
  page.Entries()[1] = m_cands.Make(t_candFields().Word(u"云").PyIds({SyllableId("yun")}).Segments({3}).Type(static_cast<EDictType>(54)));
  page.SetCount(2);
  CVordaCoreWordBuffer skipped;
  ASSERT_EQ(skipped.Append(page.Element(1), 0), 1);
  EXPECT_TRUE(m_controller->HandleUserInput(0, nullptr, &skipped, false));
  EXPECT_TRUE(m_host.log.empty());
  CVordaCoreWordBuffer cloud;
  ASSERT_EQ(cloud.Append(page.Element(0), 0), 1);
  EXPECT_FALSE(m_controller->HandleUserInput(0, nullptr, &cloud, false));
  EXPECT_EQ(m_host.log, (Log{u"end"}));
}

TEST_F(CoreControllerTest, SpliceStaysWithinTheRoomOfAWord) {
  // A 24-character word: delete one character and retype it, five times.
  std::u16string word;
  std::vector<const char*> syllables;
  for (int i = 0; i < 24; ++i) {
    word += u"你";
    syllables.push_back("ni");
  }
  RunAll({Commit(word, syllables)});
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    m_host.log.clear();
    RunAll({Key(u"backspace"), Commit(u"你", {"ni"})});
    const CVordaCoreWordBuffer& newest = m_controller->Slot(m_controller->NewestSlot());
    EXPECT_EQ(newest.WordSize(), 24);
    EXPECT_EQ(std::u16string(newest.Word()), word);
    EXPECT_EQ(t_VordaCoreController::SegmentCount(newest), 24);
    EXPECT_EQ(newest.EndCount(), 24);
  }

  // Delete one character and retype 24: each splice would pass 24 units, so
  // each retype is a plain commit and no slot grows.
  m_controller.reset(new t_VordaCoreController(&m_host, m_learner));
  RunAll({Commit(word, syllables)});
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    m_host.log.clear();
    RunAll({Key(u"backspace"), Commit(word, syllables)});
    EXPECT_EQ(m_host.log, (Log{u"restore", u"above " + word.substr(1), u"learn " + word.substr(1), u"ca ",
                               u"learn " + word, u"ca "}));
    for (int i = 0; i < t_VordaCoreController::sc_nSlots; ++i) EXPECT_LE(m_controller->Slot(i).WordSize(), 24);
  }

  // A retype that would pass 24 units is a plain commit: the shortened word
  // is learnt, then the retyped one.
  m_controller.reset(new t_VordaCoreController(&m_host, m_learner));
  RunAll({Commit(word, syllables), Key(u"backspace")});
  m_host.log.clear();
  RunAll({Commit(u"你你", {"ni", "ni"})});
  EXPECT_EQ(m_host.log, (Log{u"learn " + word.substr(1), u"ca ", u"learn 你你", u"ca "}));
  EXPECT_EQ(m_controller->NewestSlot(), 1);
}

// A word from the Java side whose display pinyin has an empty run.
TEST_F(CoreControllerTest, BadSegmentBoundsNeitherSpliceNorRecord) {
  CVordaCoreWordBuffer good = Word(Commit(u"你好", {"ni", "hao"}));
  std::vector<u8> img(n_wordBufferLayout::c_nImageSize);
  ASSERT_TRUE(good.WriteImage(img.data(), img.size()));
  const std::u16string bad = u"ni''";
  StoreLe16(img.data() + n_wordBufferLayout::c_nOffPinyinByteLength, static_cast<u32>(2 * bad.size()));
  for (size_t i = 0; i < bad.size(); ++i) StoreLe16(img.data() + n_wordBufferLayout::c_nOffPinyin + 2 * i, bad[i]);
  CVordaCoreWordBuffer damaged;
  ASSERT_TRUE(damaged.ReadImage(img.data(), img.size()));
  int start = 0;
  int length = 0;
  EXPECT_FALSE(t_VordaCoreController::SegmentOf(damaged, 1, start, length));

  // As the newest commit: the backspace clears instead of recording.
  ASSERT_TRUE(m_controller->HandleUserInput(0, nullptr, &damaged, false));
  m_host.log.clear();
  ASSERT_TRUE(Run(Key(u"backspace")));
  EXPECT_EQ(m_host.log, (Log{u"restore", u"end"}));
  EXPECT_EQ(m_controller->NewestSlot(), t_VordaCoreController::sc_nNoSlot);

  // As the retyping commit: no splice.
  RunAll({Commit(u"你好", {"ni", "hao"}), Key(u"backspace")});
  m_host.log.clear();
  StoreLe16(img.data() + n_wordBufferLayout::c_nOffPinyin, '\'');  // "'i''": the first run is empty
  ASSERT_TRUE(damaged.ReadImage(img.data(), img.size()));
  ASSERT_TRUE(m_controller->HandleUserInput(0, nullptr, &damaged, false));
  EXPECT_EQ(m_host.log, (Log{u"learn 你", u"ca ", u"learn 你好", u"ca "}));
}

TEST_F(CoreControllerTest, DeletionRecordsUpToTheWordsStart) {
  std::u16string word;
  std::vector<const char*> syllables;
  for (int i = 0; i < 24; ++i) {
    word += u"好";
    syllables.push_back("hao");
  }
  // One record for each deleted character but the last; the last character
  // of the only commit clears instead.
  RunAll({Commit(word, syllables)});
  for (int i = 0; i < 23; ++i) ASSERT_TRUE(Run(Key(u"backspace")));
  EXPECT_EQ(m_controller->DeletionCount(), 23);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(std::u16string(m_controller->DeletionRecord(i)), u"hao") << i;
  // The last character of the only commit: cleared.
  ASSERT_TRUE(Run(Key(u"backspace")));
  EXPECT_EQ(m_controller->NewestSlot(), t_VordaCoreController::sc_nNoSlot);
  EXPECT_EQ(m_controller->DeletionCount(), 0);
  EXPECT_EQ(m_controller->DeletionRecord(0)[0], 0);
}

TEST_F(CoreControllerTest, SelectionAndSentenceStart) {
  RunAll({Commit(u"你好", {"ni", "hao"}), Key(u"\u3001")});
  m_controller->UpdateSelection(0);
  EXPECT_EQ(m_controller->SelectionState(), 0u);
  m_controller->UpdateSelection(1);  // below 2: kept
  EXPECT_EQ(m_controller->NewestSlot(), 2);
  m_controller->UpdateSelection(1);  // a second change clears
  EXPECT_EQ(m_controller->NewestSlot(), 3);

  RunAll({Commit(u"你好", {"ni", "hao"}), Key(u"\u3001")});
  m_controller->UpdateSelection(2);  // after a separator
  EXPECT_EQ(m_controller->NewestSlot(), 3);

  RunAll({Commit(u"你好", {"ni", "hao"})});
  m_host.log.clear();
  EXPECT_TRUE(m_controller->SetSentenceStart());
  EXPECT_EQ(m_host.log, (Log{u"ca _FC_", u"end"}));
  EXPECT_EQ(m_controller->NewestSlot(), 3);
}

TEST_F(CoreControllerTest, InputTypesAndKeyboards) {
  const CVordaCoreWordBuffer w = Word(Commit(u"你好", {"ni", "hao"}));
  m_host.input = INPUT_STROKE;  // learnt at once, nothing remembered
  EXPECT_TRUE(m_controller->HandleUserInput(0, nullptr, &w, false));
  EXPECT_FALSE(m_controller->HandleUserInput(1, u"backspace", nullptr, false));
  EXPECT_EQ(m_host.log, (Log{u"learn 你好"}));
  EXPECT_EQ(m_controller->NewestSlot(), 3);
  m_host.log.clear();
  m_host.input = INPUT_PINYIN_CALC;
  EXPECT_FALSE(m_controller->HandleUserInput(0, nullptr, &w, false));
  m_host.input = INPUT_PINYIN;
  m_host.keyboard = KEYBOARD_HALF_QWERTY;
  EXPECT_FALSE(m_controller->HandleUserInput(0, nullptr, &w, false));
  EXPECT_TRUE(m_host.log.empty());
  m_host.keyboard = KEYBOARD_26KEY;
  EXPECT_FALSE(m_controller->HandleUserInput(0, nullptr, nullptr, false));
  EXPECT_FALSE(m_controller->HandleUserInput(1, nullptr, nullptr, false));
  EXPECT_TRUE(m_controller->HandleUserInput(7, nullptr, nullptr, false));

  t_VordaCoreController orphan(nullptr, m_learner);
  EXPECT_FALSE(orphan.HandleUserInput(0, nullptr, &w, false));
  EXPECT_FALSE(orphan.Clear());
}

TEST_F(CoreControllerTest, NineKeyDigits) {
  const u16 src[] = u"abc'mnz9X";
  u16 dst[9] = {};
  t_VordaCoreController::Tran26KeyStrTo9Key(src, dst, 18);
  EXPECT_EQ(std::u16string(dst, 9), u"222'6699X");
  u16 untouched[1] = {u'q'};
  t_VordaCoreController::Tran26KeyStrTo9Key(src, untouched, 1);
  EXPECT_EQ(untouched[0], u'q');
}

}  // namespace
