/*
 * Drives the core engine through activation, settings, conversion, paging, filters and tone
 * lookup, with a counting manager in place of the real one. The test engine overrides the factory
 * method, so each load, conversion or filter the engine asks for shows up as a counter or a
 * recorded argument. Tests set the manager's knobs, call the engine, then compare the return
 * value, the result page, the settings and those counters. The settings singleton, the dictionary
 * paths and the lock flags are static state shared between tests, so a test has to set the input
 * type, keyboard or flag it depends on. The manager exists only after a first activation, even a
 * refused one.
 */
#include "engine/core_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "convert/engine_version.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/syllable_table.h"
#include "dict/traditional_convert_engine.h"
#include "engine/input_manager.h"
#include "engine/pinyin_result.h"
#include "engine/result_page.h"
#include "runtime/comp_info.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sw_tone_writer.h"
#include "testsupport/temp_dir.h"
#include "tests/engine/counting_manager.h"

namespace {

using t_lock = t_NoWaitingSimpleLock;

// The engine over the counting manager; it counts the managers it made and
// the controller's ends of a successive input.
class t_testEngine : public CVordaCoreEngine {
 public:
  // A null user folder goes to the base class, which is expected to use the system folder for both
  // paths.
  explicit t_testEngine(const char16_t* folder = u"/sys")
      : CVordaCoreEngine(reinterpret_cast<const u16*>(folder), nullptr) {}
  // The cast holds because NewInputManager below makes only this type. Call it after a first
  // Active; before that GetManager returns null and the dereference is invalid.
  t_countingManager& M() { return *static_cast<t_countingManager*>(GetManager()); }
  // Counts first, then forwards to the base, so the engine's own handling of the end of a
  // successive input still runs and its answer is passed on.
  bool EndSuccessiveInput(bool keep) override {
    ++ends;
    return CVordaCoreEngine::EndSuccessiveInput(keep);
  }
  // Atomic because NewInputManager may be reached from either thread in the test that activates
  // from two at once.
  std::atomic<int> made{0};
  int ends = 0;
  // Copied into the manager when it is made, so a value set after the first Active has no effect
  // on that manager.
  int loadMillis = 0;

 protected:
  // Hands the engine a raw pointer and keeps none; tests get at the object again through M().
  CInputManager* NewInputManager() override {
    ++made;
    auto* m = new t_countingManager();
    m->loadMillis = loadMillis;
    return m;
  }
};

// Only reinterprets the pointer and copies nothing, so the string behind it must outlive the use.
// The conversion table keeps its long strings in named locals for this reason.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
// Copies up to the first zero unit, so the buffer must be terminated and the pointer must not be
// null.
std::u16string Str(const u16* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// Looks at the three dictionary flags for a leftover reader. A flag in writer mode passes, which
// lets the conversion table call this while its own writer still holds the extension dictionary.
bool NoReaderHold() {
  for (const t_lock* l : {&t_lock::ms_CmRWLock, &t_lock::ms_ExRWLock, &t_lock::ms_ExtRWLock})
    if (l->GetMode() == t_lock::e_modeReader) return false;
  return true;
}

class CoreEngineTest : public ::testing::Test {
 protected:
  // The lock flags are static, so a hold left by one test would otherwise be met by the next.
  void TearDown() override { t_lock::ResetAll(); }
};

// ---- Lifecycle ----

TEST_F(CoreEngineTest, ActivatingTypeFiveMakesBothObjectsKeepsTheTypeAndFails) {
  // A refused activation still has side effects: manager and controller are made and the type is
  // stored in the settings, while no pinyin set-up and no EnableInput call reach the manager.
  // Other tests use this to get a manager before anything is loaded.
  t_testEngine e;
  EXPECT_EQ(e.GetManager(), nullptr);
  EXPECT_FALSE(e.Active(INPUT_NONE));
  EXPECT_EQ(e.made, 1);
  ASSERT_NE(e.GetManager(), nullptr);
  EXPECT_NE(e.GetController(), nullptr);
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), INPUT_NONE);
  EXPECT_EQ(e.M().initPy, 0);
  EXPECT_TRUE(e.M().enabled.empty());
  // Also a type beyond the known ones is kept and refused.
  EXPECT_FALSE(e.Active(static_cast<InputType>(9)));
  EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), static_cast<InputType>(9));
  EXPECT_EQ(e.made, 1);
}

// Loading is done once per manager, but EnableInput is asked on each activation. Two calls
// therefore give one pinyin load, one English load and two entries in the list of enabled types.
TEST_F(CoreEngineTest, ActivatingPinyinTwiceLoadsOnce) {
  t_testEngine e;
  EXPECT_TRUE(e.Active(INPUT_PINYIN));
  EXPECT_TRUE(e.Active(INPUT_PINYIN));
  EXPECT_EQ(e.made, 1);
  EXPECT_EQ(e.M().pyLoads, 1);
  EXPECT_EQ(e.M().enLoads, 1);
  EXPECT_TRUE(e.M().quantifiers);
  // The system dictionary's index is rebuilt each time.
  EXPECT_EQ(e.M().enabled, (std::vector<InputType>{INPUT_PINYIN, INPUT_PINYIN}));
}

// Each row gives the loads one activation must cause. Pinyin is loaded first for the pinyin,
// English and stroke types, and a failure there ends the activation: the failing rows show one
// pinyin load, no English or stroke load and no EnableInput call. For the calculator and internal
// types nothing is loaded and EnableInput alone decides the result.
TEST_F(CoreEngineTest, ActivationByType) {
  struct t_row {
    const char* name;
    InputType type;
    bool pyWorks;
    bool enable;
    bool expected;
    int pyLoads, enLoads, bhLoads;
    bool enabled;  // EnableInput was asked
  } rows[] = {
      {"calculator input loads nothing, EnableInput answers", INPUT_PINYIN_CALC, true, true, true, 0, 0, 0, true},
      {"calculator input with EnableInput refusing", INPUT_PINYIN_CALC, true, false, false, 0, 0, 0, true},
      {"internal pinyin loads nothing", INPUT_PINYIN_INTERNAL, true, true, true, 0, 0, 0, true},
      {"English loads pinyin and English", INPUT_ENGLISH, true, true, true, 1, 1, 0, true},
      {"stroke loads pinyin and stroke", INPUT_STROKE, true, true, true, 1, 0, 1, true},
      {"a failed pinyin load stops English", INPUT_PINYIN, false, true, false, 1, 0, 0, false},
      {"a failed pinyin load stops stroke", INPUT_STROKE, false, true, false, 1, 0, 0, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_testEngine e;
    // The refused type loads nothing, so the counters are still zero and the two knobs can be set
    // before the activation under test.
    ASSERT_FALSE(e.Active(INPUT_NONE));  // makes the manager
    e.M().pyLoadWorks = r.pyWorks;
    e.M().enableAnswer = r.enable;
    EXPECT_EQ(e.Active(r.type), r.expected);
    // Checked on the failing rows too: the settings keep the requested type even when its
    // activation returns false.
    EXPECT_EQ(t_parameters::GetInstance()->GetInputType(), r.type);
    EXPECT_EQ(e.M().pyLoads, r.pyLoads);
    EXPECT_EQ(e.M().enLoads, r.enLoads);
    EXPECT_EQ(e.M().bhLoads, r.bhLoads);
    EXPECT_EQ(!e.M().enabled.empty(), r.enabled);
  }
}

// The argument decides what is released, not the active type. The engine is active for pinyin in
// each row, yet deactivating English releases English once and leaves pinyin alone. Types with no
// dictionary of their own release nothing but still clear the controller.
TEST_F(CoreEngineTest, DeactivationReleasesTheTypeAndClearsTheController) {
  struct t_row {
    InputType type;
    int py, en, bh;
  } rows[] = {{INPUT_PINYIN, 1, 0, 0},      {INPUT_ENGLISH, 0, 1, 0}, {INPUT_STROKE, 0, 0, 1},
              {INPUT_PINYIN_INTERNAL, 0, 0, 0}, {INPUT_PINYIN_CALC, 0, 0, 0}, {INPUT_NONE, 0, 0, 0}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.type));
    t_testEngine e;
    e.Deactive(r.type);  // nothing to release or clear yet
    EXPECT_EQ(e.ends, 0);
    ASSERT_TRUE(e.Active(INPUT_PINYIN));
    // Read after activation, so ends counted up to this point do not disturb the check for exactly
    // one more.
    const int endsBefore = e.ends;
    e.Deactive(r.type);
    EXPECT_EQ(e.M().releasePy, r.py);
    EXPECT_EQ(e.M().releaseEn, r.en);
    EXPECT_EQ(e.M().releaseBh, r.bh);
    EXPECT_EQ(e.ends, endsBefore + 1) << "the controller was cleared";
    // Deactivation keeps both objects: the next activation loads again.
    EXPECT_EQ(e.made, 1);
    EXPECT_NE(e.GetController(), nullptr);
  }
}

// The 30 ms load keeps the first thread busy while the second arrives. If the second did not wait
// for the load or notice it, the load counters or the number of managers would reach 2. Both calls
// must also report success.
TEST_F(CoreEngineTest, TwoThreadsActivatingAtOnceLoadOnce) {
  t_testEngine e;
  e.loadMillis = 30;
  std::atomic<int> ok{0};
  std::thread a([&] { ok += e.Active(INPUT_PINYIN); });
  std::thread b([&] { ok += e.Active(INPUT_PINYIN); });
  // The manager's counters are read only after both joins, when no other thread can still change
  // them.
  a.join();
  b.join();
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(e.made, 1);
  EXPECT_EQ(e.M().pyLoads, 1);
  EXPECT_EQ(e.M().enLoads, 1);
}

TEST_F(CoreEngineTest, FlagsAreClearedWhenTheEngineIsMadeAndDestroyed) {
  // Taken before the engine exists, so the constructor has a held flag to clear.
  t_lock::t_hold stale = t_lock::ms_SaveDictRWLock.TryTake(t_lock::e_modeWriter);
  ASSERT_TRUE(stale.IsHeld());
  // Declared outside the inner block so that the hold outlives the engine; its flag must be freed
  // by the destructor and not by the hold's own end.
  t_lock::t_hold during;
  {
    t_testEngine e;
    EXPECT_FALSE(t_lock::ms_SaveDictRWLock.IsHeld()) << "made: every flag free";
    during = t_lock::ms_CmRWLock.TryTake(t_lock::e_modeReader);
    ASSERT_TRUE(during.IsHeld());
  }
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld()) << "destroyed: every flag free";
  // Once the engine has reset the flags, an older hold no longer owns anything, so releasing it
  // must report false.
  EXPECT_FALSE(stale.Release());
  EXPECT_FALSE(during.Release());
}

// SetDictFolder takes both folders or neither. A null system folder or an overlong path in either
// place returns false and leaves the stored pair as it was, so both arguments have to be checked
// before either is written.
TEST_F(CoreEngineTest, DictFolders) {
  t_testEngine e(u"/data/sys");
  EXPECT_EQ(Str(t_DictFolderPath::ms_szSysDictFolderPath), u"/data/sys");
  EXPECT_EQ(Str(t_DictFolderPath::ms_szUsrDictFolderPath), u"/data/sys") << "a null user folder takes the system one";
  EXPECT_TRUE(e.SetDictFolder(U(u"/a"), U(u"/b")));
  EXPECT_EQ(Str(t_DictFolderPath::ms_szUsrDictFolderPath), u"/b");
  EXPECT_FALSE(e.SetDictFolder(nullptr, U(u"/c")));
  EXPECT_EQ(Str(t_DictFolderPath::ms_szUsrDictFolderPath), u"/b");

  // The longest folder the paths hold, and one unit more.
  std::u16string fits(t_DictFolderPath::c_nCapacity - 1, u'x');
  std::u16string longer(t_DictFolderPath::c_nCapacity, u'y');
  EXPECT_TRUE(e.SetDictFolder(U(fits.c_str()), U(u"/u")));
  EXPECT_EQ(Str(t_DictFolderPath::ms_szSysDictFolderPath), fits);
  EXPECT_FALSE(e.SetDictFolder(U(longer.c_str()), U(u"/u")));
  // Here the system folder is acceptable and only the user folder is too long. The system path
  // must still read as the earlier long one, which shows that no half of the pair was stored.
  EXPECT_FALSE(e.SetDictFolder(U(u"/s"), U(longer.c_str())));
  EXPECT_EQ(Str(t_DictFolderPath::ms_szSysDictFolderPath), fits) << "a refused folder changes nothing";
  EXPECT_EQ(Str(t_DictFolderPath::ms_szUsrDictFolderPath), u"/u");
}

TEST_F(CoreEngineTest, VersionText) {
  t_testEngine e;
  u16 out[128];
  // A non-zero first unit makes the expected clearing of the output visible.
  out[0] = u'k';
  EXPECT_EQ(e.Version(out, 100), 0) << "no manager yet";
  EXPECT_EQ(out[0], 0);
  ASSERT_TRUE(e.Active(INPUT_PINYIN));

  // Widens the version text one char to one unit, which gives the right text only while that macro
  // is plain ASCII.
  const std::u16string head = std::u16string(u"内核版本：") + [] {
    std::u16string s;
    for (const char* c = VORDAIME_VERSION_TEXT; *c; ++c) s += static_cast<char16_t>(*c);
    return s;
  }();
  struct t_row {
    const char* name;
    int capacity;
    u32 dictVersion;
    const char16_t* tail;  // the last two lines; null: nothing written
  } rows[] = {
      {"99 units are too few", 99, 602015081, nullptr},
      {"100 units without a dictionary version", 100, 0, u"词库版本：\n制作时间：\n"},
      {"100 units with a dictionary version", 100, 602015081, u"词库版本：60\n制作时间：201-50-81\n"},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    e.M().dictVersion = r.dictVersion;
    // Refilled for each row so that text left by the previous row cannot pass for new output.
    std::fill(std::begin(out), std::end(out), u16{'k'});
    const int n = e.Version(out, r.capacity);
    if (!r.tail) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(out[0], 0);
      continue;
    }
    const std::u16string text = Str(out);
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(static_cast<int>(text.size()), n);
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << "starts with the engine version";
    EXPECT_NE(text.find(u"-Build"), std::u16string::npos);
    EXPECT_NE(text.find(u"编译时间："), std::u16string::npos);
    const std::u16string tail(r.tail);
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  }
}

// ---- Settings ----

TEST_F(CoreEngineTest, PageSizeIsKeptWithinTheSettingsBounds) {
  t_testEngine e;
  const struct {
    int asked, kept;
  } rows[] = {{0, 8}, {-1, 8}, {33, 32}, {9, 9}, {32, 32}, {8, 8}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.asked);
    EXPECT_EQ(e.SetPageSize(r.asked), r.kept);
    EXPECT_EQ(static_cast<int>(t_parameters::GetInstance()->GetPageSize()), r.kept);
  }
}

// A scheme is taken only on the two double pinyin keyboards. SP_USER is replaced by a scheme that
// depends on the keyboard, SP_26KEY_12 or SP_9KEY_2, and the manager receives the replacement, not
// SP_USER. On the plain 26-key board the call returns false and neither settings nor manager
// change.
TEST_F(CoreEngineTest, DoublePinyinSchemeOnItsKeyboardsOnly) {
  t_testEngine e;
  ASSERT_TRUE(e.Active(INPUT_PINYIN));
  struct t_row {
    EKeyboardType keyboard;
    u32 asked;
    bool result;
    u32 kept;  // the settings' scheme after the call
  } rows[] = {{KEYBOARD_26KEY, SP_USER, false, SP_9KEY_5},
              {KEYBOARD_26KEY_SP, SP_USER, true, SP_26KEY_12},
              {KEYBOARD_9KEY_SP, SP_USER, true, SP_9KEY_2},
              {KEYBOARD_26KEY_SP, SP_26KEY_14, true, SP_26KEY_14}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.keyboard));
    // Starts each row from a scheme that no accepted row ends with, so an unchanged setting can be
    // told from a newly stored one.
    t_parameters::GetInstance()->SetSpScheme(SP_9KEY_5);
    e.M().schemes.clear();
    e.SetKeyboardType(r.keyboard);
    EXPECT_EQ(e.SelectSpScheme(r.asked), r.result);
    EXPECT_EQ(t_parameters::GetInstance()->GetSpScheme(), r.kept);
    if (r.result) {
      EXPECT_EQ(e.M().schemes, std::vector<ESpType>{static_cast<ESpType>(r.kept)});
    } else {
      EXPECT_TRUE(e.M().schemes.empty());
    }
  }
}

// SetTraditional returns the state in force, not whether the call worked, so false is also the
// normal answer to switching off. When the converter cannot be had, the manager is told false
// although true was asked, which keeps it in step with the settings.
TEST_F(CoreEngineTest, TraditionalOutputNeedsItsConverter) {
  t_tempDir empty("vd_engine_trad");
  ASSERT_TRUE(empty.IsValid());
  const std::u16string folder = empty.Path16("");
  t_testEngine e(reinterpret_cast<const char16_t*>(folder.c_str()));
  EXPECT_FALSE(e.SetTraditional(true)) << "no manager: the settings still say what holds";
  ASSERT_TRUE(e.Active(INPUT_PINYIN));
  EXPECT_FALSE(e.SetTraditional(true)) << "no conversion table in the folder";
  EXPECT_FALSE(t_parameters::GetInstance()->IsTradition());
  EXPECT_EQ(e.M().traditional, std::vector<bool>{false});
  EXPECT_FALSE(e.SetTraditional(false));
  EXPECT_EQ(e.M().traditional, (std::vector<bool>{false, false}));
}

// The two setters differ without a manager: the chat flag is left untouched, while the rare word
// flag is stored even though the call returns false. CalibrateName clears its output when it
// refuses.
TEST_F(CoreEngineTest, SettingsThatNeedTheManager) {
  t_testEngine e;
  EXPECT_FALSE(e.SetChatApp(true));
  EXPECT_FALSE(t_parameters::GetInstance()->IsAppChat()) << "nothing is set without the manager";
  EXPECT_FALSE(e.SetRareWords(false));
  EXPECT_FALSE(t_parameters::GetInstance()->IsRareWord()) << "the settings take it always";
  u16 name[4] = {u'k'};
  EXPECT_FALSE(e.CalibrateName(U(u"ab"), name, 4));
  EXPECT_EQ(name[0], 0);
  ASSERT_TRUE(e.Active(INPUT_PINYIN));
  EXPECT_TRUE(e.SetChatApp(true));
  EXPECT_TRUE(t_parameters::GetInstance()->IsAppChat());
  // The settings outlive this engine, so the chat flag is put back for the tests that follow.
  t_parameters::GetInstance()->SetAppChat(false);
}

// ---- Conversion ----

class CoreEngineConvertTest : public CoreEngineTest {
 protected:
  // The engine is activated here, so its manager exists in each test body and M() may be used at
  // once. The page size of 8 is what the expected counts and page starts below are worked out
  // from.
  void SetUp() override {
    ASSERT_TRUE(m_engine.Active(INPUT_PINYIN));
    m_engine.SetPageSize(8);
    (void)m_comp.ResetAll();
  }
  t_testEngine m_engine;
  CVordaCoreResult m_page;
  t_compInfo m_comp;
};

// A refused input must leave an empty page and start no conversion, while a failing conversion is
// counted once and also leaves the page empty. The calculator mark diverts to the calculator only
// under the calculator and pinyin types; under English the same text goes through a normal
// conversion.
TEST_F(CoreEngineConvertTest, ConvertTable) {
  const std::u16string longest(c_nMaxInputUnits, u'a');
  const std::u16string tooLong(c_nMaxInputUnits + 1, u'a');
  struct t_row {
    const char* name;
    const u16* input;
    InputType type;
    bool calculator;
    bool convertWorks;
    bool result;
    int count;
    int converts;  // conversions the manager ran
    int calcs;
  } rows[] = {
      {"null input", nullptr, INPUT_PINYIN, false, true, false, 0, 0, 0},
      {"64 units", U(tooLong.c_str()), INPUT_PINYIN, false, true, false, 0, 0, 0},
      {"63 units", U(longest.c_str()), INPUT_PINYIN, false, true, true, 8, 1, 0},
      {"empty input is converted", U(u""), INPUT_PINYIN, false, true, true, 8, 1, 0},
      {"no conversion: true, empty page", U(u"ni"), INPUT_NONE, false, true, true, 0, 0, 0},
      {"an input type beyond the known ones", U(u"ni"), static_cast<InputType>(6), false, true, false, 0, 0, 0},
      {"calculator mark under type 2", U(u"1+2"), INPUT_PINYIN_CALC, true, true, true, 3, 0, 1},
      // The session marks an expression typed on the pinyin board too.
      {"calculator mark under pinyin", U(u"1+2"), INPUT_PINYIN, true, true, true, 3, 0, 1},
      {"calculator mark under English is converted", U(u"1+2"), INPUT_ENGLISH, true, true, true, 8, 1, 0},
      {"a failing conversion", U(u"ni"), INPUT_PINYIN, false, false, false, 0, 1, 0},
      {"English fills the match counts", U(u"ab"), INPUT_ENGLISH, false, true, true, 8, 1, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_countingManager& m = m_engine.M();
    // The rows share one manager, so its counters start again from zero each time.
    m.converts = m.calcs = 0;
    m.convertWorks = r.convertWorks;
    // Written straight to the settings, without Active, so a row changes only the type and causes
    // no loading.
    t_parameters::GetInstance()->SetInputType(r.type);
    m_comp.SetCalcular(r.calculator);
    // A writer holds the extension dictionary through the conversion.
    t_lock::t_hold writer = t_lock::ms_ExtRWLock.TryTake(t_lock::e_modeWriter);
    ASSERT_TRUE(writer.IsHeld());

    EXPECT_EQ(m_engine.Convert(r.input, m_page, m_comp), r.result);
    EXPECT_EQ(m_page.Count(), r.count);
    EXPECT_EQ(m.converts, r.converts);
    EXPECT_EQ(m.calcs, r.calcs);
    EXPECT_TRUE(NoReaderHold());
    EXPECT_EQ(t_lock::ms_ExtRWLock.GetMode(), t_lock::e_modeWriter) << "the writer's hold stays";
    // True only if the hold still owns its flag, so this also catches a conversion that reset the
    // flag and took it again.
    EXPECT_TRUE(writer.Release());
    EXPECT_FALSE(t_lock::ms_SaveDictRWLock.IsHeld());
    if (r.type == INPUT_ENGLISH) {
      u16 counts[CVordaCoreResult::sc_nEnMatchCounts];
      m_page.GetEnMatchCount(counts, CVordaCoreResult::sc_nEnMatchCounts);
      EXPECT_EQ(counts[25], 7);
    }
  }
}

TEST_F(CoreEngineConvertTest, AConversionReadsTheFreeDictionariesAndGivesThemBack) {
  // Without a writer the conversion holds all three while it runs.
  t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
  ASSERT_TRUE(m_engine.Convert(U(u"ni"), m_page, m_comp));
  EXPECT_GE(m_engine.M().holdReleases, 1);
  EXPECT_FALSE(t_lock::ms_CmRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExRWLock.IsHeld());
  EXPECT_FALSE(t_lock::ms_ExtRWLock.IsHeld());
  // The saving flag is the saver's alone.
  t_lock::t_hold saving = t_lock::ms_SaveDictRWLock.TryTake(t_lock::e_modeWriter);
  ASSERT_TRUE(m_engine.Convert(U(u"ni"), m_page, m_comp));
  // Succeeds only if the conversion left the saving flag with its holder.
  EXPECT_TRUE(saving.Release());
}

TEST_F(CoreEngineConvertTest, NoManagerNoConversion) {
  t_testEngine fresh;
  CVordaCoreResult page;
  EXPECT_FALSE(fresh.Convert(U(u"ni"), page, m_comp));
  EXPECT_EQ(page.Count(), 0);
  EXPECT_FALSE(fresh.PageDown(page));
  EXPECT_FALSE(fresh.StrokeFilter(1, page));
  EXPECT_FALSE(fresh.SingleFilter(page));
  CVordaCorePinyinResult bar;
  EXPECT_FALSE(fresh.GetPyArray(bar));
}

// Candidates score by position, so the first entry's score tells which page is shown. With 16
// candidates and pages of 8, the second page starts at 8 and is full, so a next page is assumed.
// That step finds nothing: the start goes from 16 back to 8 and the next-page mark is dropped. One
// PageUp then leads to 0; without the undo it would show the second page again.
TEST_F(CoreEngineConvertTest, PagingBackFromAFailedPageDown) {
  m_engine.M().cands = 16;  // two full pages: the second one may have a follower
  ASSERT_TRUE(m_engine.Convert(U(u"ni"), m_page, m_comp));
  ASSERT_EQ(m_page.Count(), 8);
  EXPECT_FALSE(m_engine.HasPrevPage());
  ASSERT_TRUE(m_engine.PageDown(m_page));
  EXPECT_EQ(m_page.Entry(0)->m_sSortScore, 8);
  ASSERT_TRUE(m_engine.HasNextPage());
  EXPECT_FALSE(m_engine.PageDown(m_page)) << "the page after the last is empty";
  EXPECT_EQ(m_page.Count(), 0);
  EXPECT_EQ(t_parameters::GetInstance()->GetPageStart(), 8u) << "the failed step is undone";
  EXPECT_FALSE(m_engine.PageDown(m_page)) << "no next page now";
  ASSERT_TRUE(m_engine.PageUp(m_page));
  EXPECT_EQ(m_page.Count(), 8);
  EXPECT_EQ(m_page.Entry(0)->m_sSortScore, 0) << "back on the first page";
  EXPECT_FALSE(m_engine.PageUp(m_page));
  EXPECT_EQ(m_page.Count(), 0);

  // Paging reads no conversion of a type that converts nothing.
  t_parameters::GetInstance()->SetInputType(INPUT_NONE);
  const int results = m_engine.M().results;
  // Forces the next-page mark on, so the refusal can only come from the input type.
  t_parameters::GetInstance()->SetHaveNextPage(true);
  EXPECT_FALSE(m_engine.PageDown(m_page));
  EXPECT_EQ(m_engine.M().results, results);
}

// An accepted filter goes back to the first page; a refused one leaves both the page and the
// manager alone. Strokes 2 and 5 are accepted and 6 is not, and stroke filtering works under
// pinyin only, whereas the single filter also works under English.
TEST_F(CoreEngineConvertTest, Filters) {
  struct t_row {
    const char* name;
    InputType type;
    u32 stroke;  // ~0u: the single filter
    bool result;
  } rows[] = {
      {"stroke 2 under pinyin", INPUT_PINYIN, 2, true},
      {"stroke 5 under pinyin", INPUT_PINYIN, 5, true},
      {"stroke 6", INPUT_PINYIN, 6, false},
      {"stroke 2 under English", INPUT_ENGLISH, 2, false},
      {"stroke 2 under no conversion", INPUT_NONE, 2, false},
      {"single under pinyin", INPUT_PINYIN, ~0u, true},
      {"single under English", INPUT_ENGLISH, ~0u, true},
      {"single under stroke", INPUT_STROKE, ~0u, false},
      {"single under no conversion", INPUT_NONE, ~0u, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The previous row may have left another input type, so each row converts under pinyin again
    // before switching to its own.
    t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
    ASSERT_TRUE(m_engine.Convert(U(u"ni"), m_page, m_comp));
    // Moves to the second page first, so that the return to page start 0 is a visible change.
    ASSERT_TRUE(m_engine.PageDown(m_page));
    t_parameters::GetInstance()->SetInputType(r.type);
    t_countingManager& m = m_engine.M();
    m.strokeFilters.clear();
    m.singleFilters.clear();
    const bool ok = r.stroke == ~0u ? m_engine.SingleFilter(m_page) : m_engine.StrokeFilter(r.stroke, m_page);
    EXPECT_EQ(ok, r.result);
    if (!r.result) {
      EXPECT_EQ(m_page.Entry(0)->m_sSortScore, 8) << "a refused filter leaves the page";
      EXPECT_TRUE(m.strokeFilters.empty() && m.singleFilters.empty());
      continue;
    }
    EXPECT_EQ(t_parameters::GetInstance()->GetPageStart(), 0u);
    EXPECT_EQ(m_page.Entry(0)->m_sSortScore, 0);
    if (r.stroke == ~0u) {
      EXPECT_EQ(m.singleFilters, std::vector<bool>{true});
    } else {
      EXPECT_EQ(m.strokeFilters, std::vector<int>{static_cast<int>(r.stroke)});
      // Choosing a stroke also turns the single filter off, so the two do not stay active
      // together.
      EXPECT_EQ(m.singleFilters, std::vector<bool>{false});
    }
  }
}

// Whether the bar is asked for depends on type and keyboard together: the half QWERTY board has a
// bar for English but not for pinyin. A refused request does not reach the manager and leaves the
// bar empty.
TEST_F(CoreEngineConvertTest, BarsByInputTypeAndKeyboard) {
  struct t_row {
    EKeyboardType keyboard;
    InputType type;
    bool asked;
  } rows[] = {{KEYBOARD_9KEY, INPUT_PINYIN, true},      {KEYBOARD_HALF_QWERTY, INPUT_PINYIN, false},
              {KEYBOARD_HALF_QWERTY, INPUT_ENGLISH, true}, {KEYBOARD_NONE, INPUT_PINYIN_CALC, true},
              {KEYBOARD_9KEY, INPUT_STROKE, false},        {KEYBOARD_9KEY, INPUT_NONE, false}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(std::to_string(r.keyboard) + " " + std::to_string(r.type));
    t_countingManager& m = m_engine.M();
    m.bars = 0;
    // Offers five elements too many, so the count expected below shows the bar being cut at its
    // maximum.
    m.barCount = CVordaCorePinyinResult::sc_nMaxElements + 5;  // more than the bar holds
    t_parameters::GetInstance()->SetKeyboardType(r.keyboard);
    t_parameters::GetInstance()->SetInputType(r.type);
    CVordaCorePinyinResult bar;
    EXPECT_EQ(m_engine.GetPyArray(bar), r.asked);
    EXPECT_EQ(m.bars, r.asked ? 1 : 0);
    EXPECT_EQ(bar.Count(), r.asked ? CVordaCorePinyinResult::sc_nMaxElements : 0);
  }
  t_parameters::GetInstance()->SetInputType(INPUT_STROKE);
  CVordaCorePinyinResult digits;
  EXPECT_FALSE(m_engine.GetDigitalArray(digits, U(u"64")));
  t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
  EXPECT_TRUE(m_engine.GetDigitalArray(digits, U(u"64")));
}

// ---- Tones ----

class CoreEngineToneTest : public CoreEngineTest {
 protected:
  // Puts a small syllable tree and tone table into memory under the file names the dictionaries
  // ask for. 口 is given no entry, which the rows for a character without a reading depend on.
  void SetUp() override {
    std::vector<u8> py;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), py));
    m_provider.SetFile("lumo_py.bin", py);
    t_swToneDesc tones;
    tones.chars[u'你'] = {{Py("ni"), 3}};
    tones.chars[u'好'] = {{Py("hao"), 3}, {Py("hao"), 4}};
    tones.chars[u'中'] = {{Py("zhong"), 1}, {Py("zhong"), 4}};
    std::vector<u8> sw;
    ASSERT_TRUE(WriteSwToneImage(tones, sw));
    m_provider.SetFile("lumo_sw_ts.bin", sw);
  }
  void TearDown() override {
    // Both dictionaries are singletons filled from this fixture's provider. They are dropped here,
    // while the provider member is still alive, so that the next test loads its own data.
    CSingleWordToneString::DestroyInstance();
    t_pyTree::DestroyInstance();
    CoreEngineTest::TearDown();
  }
  static u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
  t_memoryDictProvider m_provider;
  // Declared after the provider, so it is destroyed first and does not outlive the object it
  // points to.
  t_dictBaseProviderScope m_scope{&m_provider};
  t_testEngine m_engine{u"/sys"};
};

// GetWordTone joins one reading per character with apostrophes and writes all of it or an empty
// string. The capacity includes the terminating zero: ni'hao has 6 units, so room for 7 works and
// room for 6 fails.
TEST_F(CoreEngineToneTest, WordTone) {
  const std::u16string longest(CVordaCoreEngine::sc_nMaxToneWordUnits, u'9');
  const std::u16string tooLong(CVordaCoreEngine::sc_nMaxToneWordUnits + 1, u'9');
  std::u16string longestTone;
  // An apostrophe precedes each digit except the first, so a word of n digits gives 2n - 1 units.
  for (int i = 0; i < CVordaCoreEngine::sc_nMaxToneWordUnits; ++i) longestTone += i ? u"'9" : u"9";
  struct t_row {
    const char* name;
    const char16_t* word;
    int capacity;
    bool result;
    const char16_t* tone;
  } rows[] = {
      {"a capital letter", u"A", 8, true, u"A"},
      {"a digit", u"9", 8, true, u"9"},
      {"one syllable, no apostrophe", u"中", 8, true, u"zhong"},
      {"two syllables", u"你好", 8, true, u"ni'hao"},
      {"exactly the room", u"你好", 7, true, u"ni'hao"},
      {"one unit short", u"你好", 6, false, u""},
      {"a character without a reading", u"口", 8, false, u""},
      {"the longest word", longest.c_str(), 200, true, longestTone.c_str()},
      {"a word one unit longer", tooLong.c_str(), 200, false, u""},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // One unit more than the capacity passed in; the extra one keeps its mark unless the engine
    // writes beyond the given room.
    std::vector<u16> out(static_cast<size_t>(r.capacity) + 1, u'k');
    EXPECT_EQ(CVordaCoreEngine::GetWordTone(U(r.word), out.data(), r.capacity), r.result);
    EXPECT_EQ(Str(out.data()), r.tone);
    EXPECT_EQ(out[static_cast<size_t>(r.capacity)], u'k') << "nothing past the room";
  }
  u16 out[4];
  EXPECT_FALSE(CVordaCoreEngine::GetWordTone(nullptr, out, 4));
  EXPECT_FALSE(CVordaCoreEngine::GetWordTone(U(u"A"), nullptr, 4));
}

// The returned text lives in one shared buffer, so a caller must copy it before asking again. The
// first result is compared before the second call for that reason; afterwards both pointers read
// the empty string. A character with two readings lists both in one pair of brackets.
TEST_F(CoreEngineToneTest, ToneStringSharesOneBuffer) {
  const u16* first = CVordaCoreEngine::GetToneString(u'中', false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Str(first), u"(zhōng,zhòng)");
  const u16* second = CVordaCoreEngine::GetToneString(u'口', false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(Str(second), u"") << "the next call overwrites it";
}

}  // namespace
