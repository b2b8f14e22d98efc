// The map of what a user can do: the input session the natives drive, over
// the complete sample folder, typed key by key; a row per capability with
// its input type, keyboard, settings and keys, and what its page must show.
// A row that cannot hold yet says why instead of what it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decode/key_mapping.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/small_data_session.h"
#include "testsupport/utf8_text.h"

namespace {

using S = VordaInputShellImpl;

// A numbered setting and its value, set before the keys.
struct t_setting {
  int id;
  int value;
};

struct t_capability {
  const char* name;
  InputType type;
  EKeyboardType keyboard;
  int scheme;  // double-pinyin scheme, -1 for none
  std::vector<t_setting> settings;
  const char16_t* keys;
  u32 keyState;               // the keyboard state the keys are sent with (e_KeyboardState)
  const char16_t* word;       // must stand on the first page
  int at;                     // at this place, -1 anywhere on the page
  const char16_t* composing;  // the composing text, null: not checked
  const char* cannotHold;     // why the row does not hold yet, null when it does
};

std::string Page(const std::vector<std::u16string>& run) {
  std::string s;
  for (size_t i = 0; i < run.size() && i < 10; ++i) s += std::to_string(i + 1) + "." + EncodeUtf8(run[i]) + " ";
  return s;
}

class SessionCapabilityTest : public t_sampleFolderTest {
 protected:
  SessionCapabilityTest() : t_sampleFolderTest("vd_capability") {}

  // A session switched to the row's input type and keyboard, its settings
  // set; null (with a failure) when a switch is refused.
  std::unique_ptr<t_viewedSession> Open(const t_capability& c) {
    std::unique_ptr<t_viewedSession> s = NewServedSession(m_dir.Path16(""));
    // Pinyin loads the dictionaries every other board reads.
    EXPECT_EQ(s->SetInputType(INPUT_PINYIN), 0);
    if (c.type != INPUT_PINYIN) {
      EXPECT_EQ(s->SetInputType(c.type), 0);
    }
    EXPECT_EQ(s->SetKeyboardType(c.keyboard), 0);
    // The word pairs, as a host switches them on.
    EXPECT_EQ(s->SetParameter(S::e_settingBigram, 1), 1);
    if (c.scheme >= 0) s->SelectDoubleInputScheme(c.scheme);
    for (const t_setting& p : c.settings) (void)s->SetParameter(p.id, p.value);
    return s;
  }
};

TEST_F(SessionCapabilityTest, EachCapabilityShowsOnThePage) {
  if (Stopped()) return;
  const t_capability rows[] = {
      {"six-syllable sentence on 26 keys", INPUT_PINYIN, KEYBOARD_26KEY, -1, {}, u"jintiantianqihenhao", 0,
       u"今天天气很好", 0, nullptr, nullptr},
      {"another sentence on 26 keys", INPUT_PINYIN, KEYBOARD_26KEY, -1, {}, u"woxihuanchipingguo", 0, u"我喜欢吃苹果",
       0, nullptr, nullptr},
      {"a sentence on nine keys, with its pinyin bar", INPUT_PINYIN, KEYBOARD_9KEY, -1, {}, u"5468426842674436426", 0,
       u"今天天气很好", 0, u"jin'tian'tian'qi'hen'hao", nullptr},
      {"an English word typed among pinyin", INPUT_PINYIN, KEYBOARD_26KEY, -1, {}, u"hello", 0, u"hello", -1, nullptr,
       nullptr},
      // The English board sends its letters as English among Chinese.
      {"the English keyboard", INPUT_ENGLISH, KEYBOARD_26KEY, -1, {}, u"hel", KEYBOARD_STATE_MIXED, u"hello", -1,
       nullptr, nullptr},
      {"a number with a measure word", INPUT_PINYIN, KEYBOARD_26KEY, -1, {}, u"3ge", 0, u"3个", -1, nullptr, nullptr},
      {"a date on nine keys", INPUT_PINYIN, KEYBOARD_9KEY, -1, {}, u"3983157", 0, u"3月15日", -1, nullptr, nullptr},
      {"an expression on the pinyin board", INPUT_PINYIN, KEYBOARD_26KEY, -1, {}, u"1+2*3", 0, u"7", -1, nullptr,
       nullptr},
      {"an expression on the calculator's board", INPUT_PINYIN_CALC, KEYBOARD_26KEY, -1, {}, u"1+2*3", 0, u"7", -1,
       nullptr, nullptr},
      {"double pinyin, the default scheme", INPUT_PINYIN, KEYBOARD_26KEY_SP, SP_26KEY_12, {}, u"vsgo", 0, u"中国", 0,
       nullptr, nullptr},
      {"double pinyin, scheme 15", INPUT_PINYIN, KEYBOARD_26KEY_SP, SP_26KEY_15, {}, u"uhgo", 0, u"中国", 0, nullptr,
       nullptr},
      {"a stroke sequence", INPUT_STROKE, KEYBOARD_9KEY, -1, {}, u"1", 0, u"一", -1, nullptr, nullptr},
      {"traditional output", INPUT_PINYIN, KEYBOARD_26KEY, -1, {{S::e_settingTraditional, 1}}, u"zhongguo", 0,
       u"中國", 0, nullptr, nullptr},
  };
  for (const t_capability& c : rows) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<t_viewedSession> s = Open(c);
    (void)s->Type(c.keys, c.keyState);
    const std::vector<std::u16string> run = s->Run();
    const int rank = s->Rank(c.word);
    if (c.cannotHold) {
      std::printf("[ cannot hold ] %s: %s (page %s)\n", c.name, c.cannotHold, Page(run).c_str());
      s->Release();
      continue;
    }
    if (c.at >= 0) {
      EXPECT_EQ(rank, c.at) << Page(run);
    } else {
      EXPECT_GE(rank, 0) << Page(run);
    }
    if (c.composing) {
      EXPECT_EQ(EncodeUtf8(s->Composing()), EncodeUtf8(c.composing));
    }
    s->Release();
  }
}

// The English keyboard tells the host how likely each next letter is: after
// "th" an "e" more than a "q", and not every letter alike.
TEST_F(SessionCapabilityTest, EnglishKeyboardCountsTheNextLetters) {
  if (Stopped()) return;
  const t_capability c = {"", INPUT_ENGLISH, KEYBOARD_26KEY, -1, {}, u"th", KEYBOARD_STATE_MIXED, u"", -1, nullptr,
                          nullptr};
  std::unique_ptr<t_viewedSession> s = Open(c);
  (void)s->Type(c.keys, c.keyState);
  u16 counts[CVordaCoreResult::sc_nEnMatchCounts] = {};
  s->GetNextSuggestKey_EN(counts, CVordaCoreResult::sc_nEnMatchCounts);
  EXPECT_NE(counts['e' - 'a'], counts['q' - 'a']);
  EXPECT_LT(counts['e' - 'a'], counts['q' - 'a']) << "a smaller count is a likelier letter";
  s->Release();
}

// Once a sentence reads the input, the cloud is asked in full when the
// local result is weak, and informed only when it is strong.
TEST_F(SessionCapabilityTest, CloudRequestOnceASentenceExists) {
  if (Stopped()) return;
  const t_capability c = {"", INPUT_PINYIN, KEYBOARD_26KEY, -1, {{S::e_settingCloud, 1}}, u"", 0, u"", -1, nullptr,
                          nullptr};
  std::unique_ptr<t_viewedSession> s = Open(c);
  u8 request[1024];
  (void)s->Type(u"womenyiqiqukankanbaandeshijiezhanlanba");
  // 0 for a full request, -1 for one that only informs.
  EXPECT_EQ(s->GetCloudParameter(request, sizeof(request)), 0) << "a long sentence asks in full";
  s->Release();
  std::unique_ptr<t_viewedSession> t = Open(c);
  (void)t->Type(u"nihao");
  EXPECT_EQ(t->GetCloudParameter(request, sizeof(request)), -1) << "a whole word informs only";
  t->Release();
}

}  // namespace
