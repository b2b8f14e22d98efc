// The facade's decisions over a session that logs every call it receives:
// which session operation each key, command, mode word and export reaches,
// with which arguments, and what comes back to the Java side.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ime.h"
#include "tests/engine/fake_session.h"

namespace {

using kest::IME;
using Log = std::vector<std::string>;

// The bytes from the top are 01, 02 and 0003: mode in bits 24-31, kind in bits 16-23, index in
// bits 0-15. The three values differ, so fields taken in the wrong order show up. Commit receives
// them as index, mode, kind, which is why its expected call reads 3, 1, 2.
constexpr u32 kPacked = 0x01020003;  // index 3, kind 2, mode 1
// The second argument of HandleInput. It shows up in the expected Compose calls but not in those
// of commit, refresh, the filters or paging, so a 9 logged there would mean an argument was passed
// on by mistake.
constexpr u32 kArgument = 9;

// Holds one facade with a recording session and one without, so a test can run the same input
// against both. The log and the answer are static in t_callLogSession and outlive a single test,
// hence the clearing at both ends.
class ImeDispatchTest : public ::testing::Test {
 protected:
  // The recording factory has to be installed before Init, which makes its session through it. The
  // log is cleared after Init, otherwise the calls of that first start would precede those the
  // first check of a test expects.
  void SetUp() override {
    m_previous = SetInputShellImplFactory(&t_callRecorder::Make);
    // The qualified name selects the shell's Init with the two directories, not the Init without
    // arguments that the mode test calls on the same object.
    ASSERT_EQ(m_ime.VordaInputShell::Init(u"/sys/", u"/usr/"), 0);
    t_callLogSession::Log().clear();
    t_callLogSession::Answer() = 7;
  }
  void TearDown() override {
    // Releasing a session is itself logged, so the release comes before the clearing. The earlier
    // factory goes back last, once the session made by the recording one has been let go.
    m_ime.VordaInputShell::Release();
    t_callLogSession::Log().clear();
    SetInputShellImplFactory(m_previous);
  }
  // Taking the log also empties it, so each check sees just the calls made since the one before. A
  // check that skipped this would leave its calls to the next row.
  static Log TakeLog() { return t_callLogSession::TakeLog(); }

  IME m_ime;
  IME m_noSession;  // never given a session
  t_inputShellImplFactory m_previous = nullptr;
};

// Command codes are negative while HandleInput takes an unsigned key. The conversion is modulo
// 2^32: -256 becomes 0xFFFFFF00 and -1 becomes 0xFFFFFFFF.
u32 Key(i32 code) { return static_cast<u32>(code); }

// Covers the three forms of HandleInput: key with two words, key with text, and key with
// coordinates. Only the first translates command codes; the other two hand the key to Compose
// unchanged, even when it equals a command.
TEST_F(ImeDispatchTest, KeysAndCommandsReachTheirSessionOperation) {
  struct Row {
    const char* what;
    // Takes the facade as a parameter so that one lambda serves both m_ime and m_noSession.
    std::function<int(IME&)> input;
    std::string call;
  };
  // Commit is the one command here whose packed word is split; refresh, stroke filter and commit
  // cloud pass it whole. With all bits set the fields must come out unsigned, as 0xFFFF, 0xFF and
  // 0xFF. The two backspace commands become Compose with a COMPOSE_ code in place of the key.
  // Coordinates are logged as i16, so -3 must keep its sign.
  const Row rows[] = {
      {"commit", [](IME& i) { return i.HandleInput(Key(kest::CMD_COMMIT), kArgument, kPacked); },
       Call("Commit", 3u, 1u, 2u)},
      {"commit, every field full", [](IME& i) { return i.HandleInput(Key(kest::CMD_COMMIT), kArgument, 0xFFFFFFFFu); },
       Call("Commit", 0xFFFFu, 0xFFu, 0xFFu)},
      {"refresh", [](IME& i) { return i.HandleInput(Key(kest::CMD_REFRESH), kArgument, kPacked); },
       Call("Refresh", kPacked)},
      {"stroke filter", [](IME& i) { return i.HandleInput(Key(kest::CMD_STROKE_FILTER), kArgument, kPacked); },
       Call("SetStrokeFilter", kPacked)},
      {"single filter", [](IME& i) { return i.HandleInput(Key(kest::CMD_SINGLE_FILTER), kArgument, kPacked); },
       Call("SingleFilter")},
      {"commit cloud", [](IME& i) { return i.HandleInput(Key(kest::CMD_COMMIT_CLOUD), kArgument, kPacked); },
       Call("CommitCloud", kPacked)},
      {"float backspace", [](IME& i) { return i.HandleInput(Key(kest::CMD_FLOAT_BACKSPACE), kArgument, kPacked); },
       Call("Compose", u32{kest::COMPOSE_FLOAT_BACKSPACE}, kArgument, kPacked)},
      {"page up", [](IME& i) { return i.HandleInput(Key(kest::CMD_PAGE_UP), kArgument, kPacked); }, Call("PageUp")},
      {"page down", [](IME& i) { return i.HandleInput(Key(kest::CMD_PAGE_DOWN), kArgument, kPacked); },
       Call("PageDown")},
      {"first page", [](IME& i) { return i.HandleInput(Key(kest::CMD_PAGE_FIRST), kArgument, kPacked); },
       Call("PageFirst")},
      {"backspace", [](IME& i) { return i.HandleInput(Key(kest::CMD_BACKSPACE), kArgument, kPacked); },
       Call("Compose", u32{kest::COMPOSE_BACKSPACE}, kArgument, kPacked)},
      {"an ordinary key", [](IME& i) { return i.HandleInput('a', kArgument, kPacked); },
       Call("Compose", 97u, kArgument, kPacked)},
      {"key 4 as it is", [](IME& i) { return i.HandleInput(4, kArgument, kPacked); },
       Call("Compose", 4u, kArgument, kPacked)},
      {"key 8 as it is", [](IME& i) { return i.HandleInput(8, kArgument, kPacked); },
       Call("Compose", 8u, kArgument, kPacked)},
      // The neighbours of the command codes, and the ends of the 32-bit range, are keys.
      {"key -256", [](IME& i) { return i.HandleInput(Key(-256), kArgument, kPacked); },
       Call("Compose", Key(-256), kArgument, kPacked)},
      {"key -249", [](IME& i) { return i.HandleInput(Key(-249), kArgument, kPacked); },
       Call("Compose", Key(-249), kArgument, kPacked)},
      {"key -224", [](IME& i) { return i.HandleInput(Key(-224), kArgument, kPacked); },
       Call("Compose", Key(-224), kArgument, kPacked)},
      {"key -220", [](IME& i) { return i.HandleInput(Key(-220), kArgument, kPacked); },
       Call("Compose", Key(-220), kArgument, kPacked)},
      {"key -6", [](IME& i) { return i.HandleInput(Key(-6), kArgument, kPacked); },
       Call("Compose", Key(-6), kArgument, kPacked)},
      {"key INT_MIN", [](IME& i) { return i.HandleInput(Key(INT_MIN), 0xFFFFFFFFu, 0); },
       Call("Compose", Key(INT_MIN), 0xFFFFFFFFu, 0u)},
      {"key 0xFFFFFFFF is -1, no command", [](IME& i) { return i.HandleInput(0xFFFFFFFFu, kArgument, kPacked); },
       Call("Compose", 0xFFFFFFFFu, kArgument, kPacked)},
      {"text", [](IME& i) { return i.HandleInput(u32{kest::COMPOSE_TEXT}, u"ni\u597D", 3); },
       Call("Compose", u32{kest::COMPOSE_TEXT}, Text16(u"ni\u597D"), 3u)},
      {"text with another key, forwarded as it is",
       [](IME& i) { return i.HandleInput(Key(kest::CMD_COMMIT), u"x", 0); },
       Call("Compose", Key(kest::CMD_COMMIT), Text16(u"x"), 0u)},
      {"coordinates", [](IME& i) { return i.HandleInput(Key(kest::CMD_BACKSPACE), 98, 5, -3, 32767); },
       Call("Compose", Key(kest::CMD_BACKSPACE), 98u, 5u, i16{-3}, i16{32767})},
  };
  // Each row gets its own answer, 101 for the first, 102 for the next, so a fixed result or one
  // left over from an earlier row cannot pass.
  int answer = 100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    t_callLogSession::Answer() = ++answer;  // the session's answer comes back as it is
    EXPECT_EQ(row.input(m_ime), answer);
    // The whole log is compared, so a second call next to the right one fails the row as well.
    EXPECT_EQ(TakeLog(), Log{row.call});
    // Without a session the same input answers -1 and reaches nothing.
    EXPECT_EQ(row.input(m_noSession), -1);
    EXPECT_TRUE(TakeLog().empty());
  }
}

// The steps run in order on one facade, and each depends on the word and state left by those
// before it; moving or removing one changes what later steps should log.
TEST_F(ImeDispatchTest, ModeWordIsSavedOnlyWhenItsInputKindIsActive) {
  // The calls for the word 0x00030002: bits 0-7 hold 2, which selects pinyin without handwriting,
  // and bits 16-23 hold 3, which selects the half QWERTY keyboard. The order is part of the
  // expectation: handwriting flag, input type, then keyboard.
  const Log pinyinOn26 = {Call("SetIsHW", false), Call("SetInputType", INPUT_PINYIN),
                          Call("SetKeyboardType", KEYBOARD_HALF_QWERTY)};
  // The calls for 0x00020000: input kind 0 and keyboard kind 2. The keyboard is still set although
  // the word as a whole fails.
  const Log noneOn26 = {Call("SetIsHW", false), Call("SetInputType", INPUT_NONE),
                        Call("SetKeyboardType", KEYBOARD_26KEY)};
  // Init replaces the session instead of resetting it: the old one is released and destroyed
  // before the new one is made. The new session knows nothing of the mode, so the saved word has
  // to be applied again afterwards.
  const Log renew = {Call("Release"), Call("destroy"), Call("make"), Call("Init")};
  // The first log is taken by value, so appending to it leaves renew unchanged for the other
  // steps.
  auto with = [](Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Step {
    const char* what;
    bool init;  // Init() instead of SetMode(word)
    u32 word;
    int answer;
    Log log;
    // The word the facade must report after the step. After a failure this is still the last word
    // that worked.
    u32 saved;
  };
  // A repeated word is skipped only while it is in effect. After 0x00020000 fails, the saved word
  // is still 0x00030002, yet asking for 0x00030002 must log all three calls again, because the
  // failed attempt has already changed the session. Comparing with the saved word alone would skip
  // them. The word 0 at the start needs no calls, as it equals the initial saved value.
  const Step steps[] = {
      {"the word 0 before any other", false, 0, 0, {}, 0},
      {"Init before any word keeps the session's start", true, 0, 0, renew, 0},
      {"pinyin, keyboard kind 3", false, 0x00030002, 0, pinyinOn26, 0x00030002},
      {"the same word again", false, 0x00030002, 0, {}, 0x00030002},
      {"Init applies the saved word again", true, 0, 0, with(renew, pinyinOn26), 0x00030002},
      {"the same word after Init", false, 0x00030002, 0, {}, 0x00030002},
      // No conversion cannot be activated: not saved, so each call tries again.
      {"input kind 0, keyboard kind 2", false, 0x00020000, -1, noneOn26, 0x00030002},
      {"the failing word again", false, 0x00020000, -1, noneOn26, 0x00030002},
      {"the saved word after a failure is applied again", false, 0x00030002, 0, pinyinOn26, 0x00030002},
      {"then it is in effect", false, 0x00030002, 0, {}, 0x00030002},
      {"an input kind past the table", false, 0x00010006, -1, {Call("SetKeyboardType", KEYBOARD_9KEY)}, 0x00030002},
      {"Init after a failure applies the last word that worked", true, 0, 0, with(renew, pinyinOn26), 0x00030002},
      // Only bits 0-7 and 16-23 are read; the keyboard kind 0x34 is refused by the shell.
      {"stroke with handwriting, keyboard kind past the table", false, 0xFF34FF04, 0,
       {Call("SetIsHW", true), Call("SetInputType", INPUT_STROKE)}, 0xFF34FF04},
      {"keyboard kind 0 keeps the keyboard", false, 0x00000001, 0,
       {Call("SetIsHW", false), Call("SetInputType", INPUT_ENGLISH)}, 0x00000001},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.init ? m_ime.Init() : m_ime.SetMode(step.word), step.answer);
    EXPECT_EQ(TakeLog(), step.log);
    // The word is saved whole, including bits that are not read: 0xFF34FF04 comes back as it was
    // given, though only 04 and 34 select anything.
    EXPECT_EQ(m_ime.SavedModeWord(), step.saved);
  }

  // Without a session every word fails, each time it is asked for.
  EXPECT_EQ(m_noSession.SetMode(0x00020002), -1);
  // The same word a second time must fail again; a failed word must not be mistaken for one
  // already in effect.
  EXPECT_EQ(m_noSession.SetMode(0x00020002), -1);
  EXPECT_EQ(m_noSession.SavedModeWord(), 0u);
  EXPECT_TRUE(TakeLog().empty());
}

// One leading sign is skipped without effect, then digits are read up to the first other
// character, so "-12" gives 12, "12a3" gives 12, and "+-1" and " 1" give 0. The limit applies to
// the value and not to the number of digits: many zeros before 42 still give 42, while 2147483648
// stops at INT_MAX.
TEST_F(ImeDispatchTest, WordIdsAreReadAsUnsignedDecimalThatNeverOverflows) {
  struct Row {
    const char16_t* text;
    int value;
  };
  const Row rows[] = {
      {u"123", 123},       {u"-12", 12},          {u"+7", 7},           {u"x1", 0},
      {u"+", 0},           {u"-", 0},             {u"", 0},             {nullptr, 0},
      {u"99999999999", INT_MAX},  {u"2147483647", INT_MAX}, {u"2147483646", 2147483646},
      {u"2147483648", INT_MAX},   {u"12a3", 12},  {u"+-1", 0},          {u" 1", 0},
      {u"0000000000000000000000000042", 42},
      {u"99999999999999999999999999999999999999999999", INT_MAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text ? std::string(t_callLine::Text(Text16(row.text))) : "null");
    EXPECT_EQ(IME::aatoii(row.text), row.value);
    // With LEARN_BY_WORD_ID the second text is a number, not a pinyin: the session gets a null
    // pinyin and the parsed value. Text without digits therefore arrives as 0 and is not refused.
    EXPECT_EQ(m_ime.LearnWord(u"w", row.text, kest::LEARN_BY_WORD_ID), 7);
    EXPECT_EQ(TakeLog(), Log{Call("LearnWord", Text16(u"w"), static_cast<const u16*>(nullptr),
                                  int{kest::LEARN_MODE_WORD_ID}, row.value)});
  }

  // Any other n is the value, with the mode telling whether a pinyin is given.
  for (int n : {0, 3, -1, INT_MIN, INT_MAX, kest::LEARN_BY_WORD_ID + 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m_ime.LearnWord(u"w", u"ni'hao", n), 7);
    EXPECT_EQ(m_ime.LearnWord(u"w", nullptr, n), 7);
    // Both calls are checked in one log, in their order. The parentheses around the Log are needed
    // because the macro would otherwise split its arguments at the comma between the two calls.
    EXPECT_EQ(TakeLog(), (Log{Call("LearnWord", Text16(u"w"), Text16(u"ni'hao"), int{kest::LEARN_MODE_PINYIN}, n),
                              Call("LearnWord", Text16(u"w"), static_cast<const u16*>(nullptr),
                                   int{kest::LEARN_MODE_NO_PINYIN}, n)}));
  }
}

// The units handed to the session are width x count x 2, with negative factors taken as 0, cut to
// capacity - 1 so that a zero unit always fits. The product must be formed in more than 32 bits,
// or the large rows would wrap to 0 or below.
TEST_F(ImeDispatchTest, CandidateRunsNeverPassTheArray) {
  // Room for 2 x 3 x 2 = 12 units and the closing zero unit, so the first rows fit exactly.
  constexpr int kCapacity = 13;
  struct Row {
    int kind;
    int width;
    int count;
    int capacity;
    // A number of candidates, not of units: width 1 and count 9 answer 5, the session's supply,
    // although 12 units are handed over. An unknown kind answers 0, an array without room -1.
    int answer;
    int units;  // handed to the session; -1: nothing called, the array untouched
  };
  const Row rows[] = {
      {kest::CAND_WORDS, 2, 3, kCapacity, 3, 12},  // exactly width x count x 2 and the zero unit
      {kest::CAND_CODES, 2, 3, kCapacity, 3, 12},
      {kest::CAND_WORDS, 1, 9, kCapacity, 5, 12},  // the session has 5 candidates
      {kest::CAND_WORDS, 2, 3, kCapacity - 1, 3, 11},  // an array short of the run: cut to it
      {kest::CAND_WORDS, 0, 4, kCapacity, 4, 0},
      {kest::CAND_WORDS, 4, 0, kCapacity, 0, 0},
      {kest::CAND_CODES, -1, 1, kCapacity, 1, 0},
      {kest::CAND_CODES, 1, -1, kCapacity, 0, 0},
      {kest::CAND_WORDS, INT_MIN, INT_MIN, kCapacity, 0, 0},
      {kest::CAND_WORDS, INT_MAX, INT_MAX, kCapacity, 5, 12},
      {kest::CAND_CODES, 0x40000000, 4, kCapacity, 4, 12},  // 2^33 units: 0 in 32 bits
      {kest::CAND_WORDS, 0x8000, 0x8000, kCapacity, 5, 12},  // 2^31 units: negative in 32 bits
      {kest::CAND_WORDS, 1, 1, 1, 1, 0},  // room only for the zero unit
      {kest::CAND_WORDS, 1, 1, 0, -1, -1},
      {3, 2, 3, kCapacity, 0, -1},
      {0, 2, 3, kCapacity, 0, -1},
      {-1, 2, 3, kCapacity, 0, -1},
      {INT_MIN, 2, 3, kCapacity, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + " width " + std::to_string(row.width) + " count " +
                 std::to_string(row.count) + " capacity " + std::to_string(row.capacity));
    // Exactly the capacity: a unit written past it shows under the address sanitizer.
    std::unique_ptr<u16[]> out(new u16[row.capacity + 0u]);
    // The fill value tells a unit nobody wrote from a written zero.
    for (int i = 0; i < row.capacity; ++i) out[i] = u'u';
    EXPECT_EQ(m_ime.GetCandidates(out.get(), row.capacity, row.width, row.count, row.kind), row.answer);
    // The session is given the requested count with negatives raised to 0. It is not cut to what
    // fits, so INT_MAX arrives as INT_MAX.
    const int maxCount = row.count > 0 ? row.count : 0;
    const char* op = row.kind == kest::CAND_CODES ? "GetCandidateCodes" : "GetCandidateWords";
    EXPECT_EQ(TakeLog(), row.units < 0 ? Log{} : Log{Call(op, out.get(), row.units, maxCount)});
    const u16 unit = row.kind == kest::CAND_CODES ? u'c' : u'w';
    for (int i = 0; i < row.capacity; ++i) {
      // With 11 units in an array of 12, units 0 to 10 hold the session's letter, unit 11 holds
      // zero and nothing is left over. Where the run is shorter than the array, the units after
      // the zero must keep their fill. With units at -1 the whole array must.
      const u16 expected = row.units < 0 ? u'u' : i < row.units ? unit : i == row.units ? 0 : u'u';
      ASSERT_EQ(out[i], expected) << "unit " << i;
    }
  }
  u16 none[1] = {u'u'};
  EXPECT_EQ(m_ime.GetCandidates(nullptr, kCapacity, 2, 3, kest::CAND_WORDS), -1);
  EXPECT_EQ(m_noSession.GetCandidates(none, 1, 2, 3, kest::CAND_WORDS), -1);
  // The kind is looked at before the session: an unknown kind answers 0 even here, whereas a known
  // one answers -1.
  EXPECT_EQ(m_noSession.GetCandidates(none, 1, 2, 3, 3), 0);
  EXPECT_EQ(none[0], u'u');
  EXPECT_TRUE(TakeLog().empty());
}

// The limit is 199 UTF-16 units, not bytes: 199 characters of three bytes each, 597 bytes, are
// accepted, and 200 are refused. A path that is too long is refused, never cut, since a cut path
// could name another file.
TEST_F(ImeDispatchTest, CellDictionaryPathsAreReadWholeOrRefused) {
  const std::string ascii199 = "/" + std::string(198, 'a');
  std::string cjk199, cjk200;  // U+8BCD, three bytes a unit
  for (int i = 0; i < 199; ++i) cjk199 += "\xE8\xAF\x8D";
  cjk200 = cjk199 + "\xE8\xAF\x8D";
  // Must outlive the rows, which keep only a pointer to its text.
  std::u16string cjk199Wide(199, u'\u8BCD');
  struct Row {
    const char* what;
    std::string bytes;
    const char16_t* shellPath;  // null: refused
  };
  // Strings with zero bytes are built with an explicit length, as the plain constructor would stop
  // at the first zero. The literal before "b" is split because a hex escape takes in every hex
  // digit that follows, and b is one.
  const Row rows[] = {
      {"199 bytes", ascii199, nullptr},  // filled in below
      {"200 bytes", ascii199 + "b", nullptr},
      {"250 bytes", std::string(250, 'a'), nullptr},
      {"a non-ASCII path", "/sd/\xE8\xAF\x8D\xE5\xBA\x93.qdix", u"/sd/\u8BCD\u5E93.qdix"},
      {"199 non-ASCII units", cjk199, cjk199Wide.c_str()},
      {"200 non-ASCII units", cjk200, nullptr},
      {"zero bytes after the path", std::string("/a.qdix\0\0", 9), u"/a.qdix"},
      {"bytes after a zero byte", std::string("/a\0/b.qdix", 10), nullptr},
      {"not UTF-8", "/\xFF.qdix", nullptr},
      {"an overlong slash", "/a\xC0\xAF" "b", nullptr},
      {"an encoded surrogate", "/\xED\xA0\x80", nullptr},
  };
  // Copying character by character is a valid conversion here because the text is pure ASCII.
  const std::u16string ascii199Wide(ascii199.begin(), ascii199.end());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The 199-byte row has null in the table like a refused one, so it is recognised by its bytes
    // and given its expected path here.
    const char16_t* expectedPath = row.bytes == ascii199 ? ascii199Wide.c_str() : row.shellPath;
    // The bytes alone, with no zero after them, as the bridge's array may hold them.
    std::unique_ptr<char[]> path(new char[row.bytes.size()]);
    std::memcpy(path.get(), row.bytes.data(), row.bytes.size());
    u16 out[4] = {u'x', u'x', u'x', u'x'};
    u32 value = 5;
    const int answer = m_ime.GetCellDictInfo(path.get(), static_cast<u32>(row.bytes.size()), out, 4, value);
    // The 5 put in beforehand must not survive, whether the path is accepted or refused.
    EXPECT_EQ(value, 0u);
    if (expectedPath) {
      EXPECT_EQ(answer, 7);
      EXPECT_EQ(TakeLog(), Log{Call("GetCellDictInfo", Text16(expectedPath), static_cast<u16*>(out), 4)});
      EXPECT_EQ(out[0], u'H');
    } else {
      EXPECT_EQ(answer, -1);
      EXPECT_TRUE(TakeLog().empty());
      EXPECT_EQ(out[0], 0);  // as the session reports a failure
      // A refusal writes one zero unit and leaves the rest of the array alone.
      EXPECT_EQ(out[1], u'x');
    }
  }
  u32 value = 5;
  // A refusal with a null array of capacity 0 must not write even the zero unit.
  EXPECT_EQ(m_ime.GetCellDictInfo(nullptr, 4, nullptr, 0, value), -1);
  EXPECT_EQ(m_ime.GetCellDictInfo(std::string(250, 'a').c_str(), 250, nullptr, 0, value), -1);
  EXPECT_TRUE(TakeLog().empty());
}

// The length returned may not exceed the capacity, since the caller uses it to read the array.
TEST_F(ImeDispatchTest, PinyinLengthStopsAtTheCapacity) {
  struct Row {
    int capacity;
    u32 length;
  };
  for (const Row& row : {Row{9, 9}, Row{1, 1}, Row{0, 0}}) {
    SCOPED_TRACE(row.capacity);
    // One unit longer than the capacity passed on, so the row with capacity 0 still has a real
    // unit behind its pointer.
    std::unique_ptr<u16[]> out(new u16[row.capacity + 1u]);
    u32 length = 77;
    EXPECT_EQ(m_ime.GetTextPinyin(out.get(), row.capacity, length, u"ni", 2), 0);
    EXPECT_EQ(length, row.length);
    EXPECT_EQ(TakeLog(), Log{Call("GetTextPinyin", out.get(), row.capacity, Text16(u"ni"))});
  }
  u32 length = 77;
  EXPECT_EQ(m_noSession.GetTextPinyin(nullptr, 0, length, u"ni", 2), -1);
  // The length is set to 0 on failure too, so the 77 from before cannot be taken for a result.
  EXPECT_EQ(length, 0u);
}

// The two kinds of result end differently. Extension results are raw bytes, cut to the array with
// no zero byte added. A plain cell build returns text narrowed to bytes whose last byte written is
// a zero, so 10 bytes hold nine letters and 1 byte holds just the zero. An array of 0 bytes gets
// nothing, and the answer stays the session's 7 throughout.
TEST_F(ImeDispatchTest, BuildResultsFitTheJavaArray) {
  const u16* paths[2] = {u"/c/a.qdix", u"/c/b.qdix"};
  // The last two values both call BuildCellDict and differ only in its final flag, which also
  // decides the size of the text buffer: 16 with the flag, 4096 without.
  enum e_build { e_ext, e_cellToExtension, e_cell };
  struct Row {
    const char* what;
    e_build build;
    int capacity;
    std::string expected;  // the bytes written; the rest stays 0xEE
    int textCapacity;       // the result text handed to the session
  };
  // The longest text a buffer of 4096 can hold next to its zero. With 5000 bytes of room, the text
  // buffer is the limit and not the array.
  const std::string letters4095 = [] {
    std::string s;
    for (int i = 0; i < 4095; ++i) s += static_cast<char>('A' + i % 26);
    return s;
  }();
  const Row rows[] = {
      {"extension build", e_ext, 8, "ABCD", 16},
      {"extension build into 2 bytes", e_ext, 2, "AB", 16},
      {"extension build into none", e_ext, 0, "", 16},
      {"cell build to the extension", e_cellToExtension, 8, "ABCD", 16},
      {"cell build to the extension into 3 bytes", e_cellToExtension, 3, "ABC", 16},
      {"cell build", e_cell, 10, std::string("ABCDEFGHI") + '\0', 4096},
      {"cell build into 1 byte", e_cell, 1, std::string(1, '\0'), 4096},
      {"cell build into more than the text", e_cell, 5000, letters4095 + '\0', 4096},
      {"cell build into none", e_cell, 0, "", 4096},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<u8[]> result(new u8[row.capacity + 0u]);
    std::memset(result.get(), 0xEE, row.capacity);
    const int answer = row.build == e_ext
                           ? m_ime.BuildExtCellDict(u"/f/", paths, 2, 3, 4, result.get(), row.capacity)
                           : m_ime.BuildCellDict(u"/f/", paths, 2, 3, 4, result.get(), row.capacity,
                                                 row.build == e_cellToExtension);
    EXPECT_EQ(answer, 7);
    // The result text is the facade's own temporary: "buf" and its capacity.
    const std::string text = " buf " + std::to_string(row.textCapacity);
    // The argument order changes on the way: the facade takes the paths and their count before 3
    // and 4, the session after them.
    EXPECT_EQ(TakeLog(), Log{row.build == e_ext ? Call("BuildExtCellDict", u"/f/", 3, 4, paths, 2) + text
                                                : Call("BuildCellDict", u"/f/", 3, 4, paths, 2) + text + " " +
                                                      t_callLine::Text(row.build == e_cellToExtension)});
    // The length is given explicitly so that the expected zero byte is compared too, instead of
    // ending the string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(result.get()), row.expected.size()), row.expected);
    for (int i = static_cast<int>(row.expected.size()); i < row.capacity; ++i) {
      ASSERT_EQ(result[i], 0xEE) << "byte " << i;
    }
  }
  // No paths and no result array is a valid call, so the session is still reached and its 7
  // returned.
  EXPECT_EQ(m_ime.BuildCellDict(u"/f/", nullptr, 0, 0, 0, nullptr, 0, false), 7);
  EXPECT_EQ(m_noSession.BuildExtCellDict(u"/f/", paths, 2, 3, 4, nullptr, 0), -1);
}

// What comes back is the value the session fills in, not its return value, so the usual 7 must not
// appear. The filled numbers depend on the arguments, such as 1203 for 2 and 3, which shows that
// they arrived in order.
TEST_F(ImeDispatchTest, InformationQueriesAnswerTheValueTheSessionFills) {
  EXPECT_EQ(m_ime.GetCoreInfo(5), 1005);
  EXPECT_EQ(m_ime.GetComposingInfo(4), 1004);
  EXPECT_EQ(m_ime.GetCandidateInfo(2, 3), 1203);
  EXPECT_EQ(TakeLog(), (Log{Call("GetCoreInfo", 5, 0), Call("GetComposingInfo", 4, 0),
                            Call("GetCandidateInfo", 2, 3, 0)}));  // each value handed over as 0
  // Without a session the answer is 0 and not -1, unlike most of the forwarding calls.
  EXPECT_EQ(m_noSession.GetCoreInfo(5), 0);
  EXPECT_EQ(m_noSession.GetComposingInfo(4), 0);
  EXPECT_EQ(m_noSession.GetCandidateInfo(2, 3), 0);
}

TEST_F(ImeDispatchTest, ForwardsReachTheSessionWithTheirArguments) {
  // Buffers are logged by address, so the rows also check that the session gets the caller's own
  // array and not a copy.
  u16 units[8] = {};
  i16 shorts[8] = {};
  u8 bytes[8] = {};
  i8 flags[8] = {};
  int counters[2] = {};
  const int centres[26][2] = {};
  struct Row {
    const char* what;
    std::function<int(IME&)> call;
    Log log;  // empty: the shell passes nothing on
    int answer;
    // Differs by function and has to be kept as it is: most give -1, several give 0, and
    // RestoreLastWord gives 1.
    int noSession;
  };
  // Functions without a result return a fixed 0 from their lambda, so for them only the log
  // counts. Facade and session names may differ: GetKeyCorrectResult reaches GetKeyCorrectInfo.
  // Keyboard states end at 3, so state 4 answers -1 with nothing passed on.
  const Row rows[] = {
      {"refreshCandidates", [](IME& i) { return i.refreshCandidates(); }, {Call("RefreshCandidates")}, 7, -1},
      {"SetParameter", [](IME& i) { return i.SetParameter(9, -1); }, {Call("SetParameter", 9, -1)}, 7, -1},
      {"SetSuperKeyboardState", [](IME& i) { return i.SetSuperKeyboardState(3, true); },
       {Call("SetSuperKeyboardState", 3u, true)}, 7, -1},
      {"SetSuperKeyboardState past the states", [](IME& i) { return i.SetSuperKeyboardState(4, true); }, {}, -1, -1},
      {"SelectDoubleInputScheme",
       [](IME& i) {
         // Scheme 0 is not passed on; the log expects just the call for scheme 1.
         i.SelectDoubleInputScheme(0);
         i.SelectDoubleInputScheme(1);
         return 0;
       },
       {Call("SelectDoubleInputScheme", 1)}, 0, 0},
      {"SetClientPackageName",
       [](IME& i) {
         i.SetClientPackageName(u"pkg", 3);
         return 0;
       },
       {Call("SetClientPackageName", Text16(u"pkg"), 3)}, 0, 0},
      {"setTime",
       [](IME& i) {
         // 300 does not fit in a byte, so narrowing below 16 bits would log 44 instead.
         i.setTime(300);
         return 0;
       },
       {Call("setTime", u16{300})}, 0, 0},
      {"GetResultElementInfo", [&](IME& i) { return i.GetResultElementInfo(3, units, 8); },
       {Call("GetResultElementInfo", 3, units, 8)}, 7, -1},
      {"GetNextSuggestKey_Pinyin", [&](IME& i) { return i.GetNextSuggestKey_Pinyin(u"ab", 2, units, 8, flags, 8); },
       {Call("GetNextSuggestKey_Pinyin", Text16(u"ab"), 2, units, 8, flags, 8)}, 7, -1},
      {"GetKeyCorrectResult", [&](IME& i) { return i.GetKeyCorrectResult(units, 6); },
       {Call("GetKeyCorrectInfo", units, 6)}, 7, -1},
      {"GetPosCorrectResult", [&](IME& i) { return i.GetPosCorrectResult(units, 6); },
       {Call("GetPosCorrectInfo", units, 6)}, 7, -1},
      // Swapped here and back in the shell: the session sees the Java order.
      {"GetCorrectInfo", [&](IME& i) { return i.GetCorrectInfo(2, 9, shorts, 8); },
       {Call("GetCorrectInfo", 2, 9, shorts, 8)}, 7, -1},
      {"ImportPosCorrectUsrInfo", [&](IME& i) { return i.ImportPosCorrectUsrInfo(shorts, 8, 1, 2, 3, 4); },
       {Call("ImportPosCorrectUsrInfo", static_cast<const i16*>(shorts), 8, 1, 2, 3, 4)}, 7, 0},
      {"LearnWord of a buffer", [&](IME& i) { return i.LearnWord(static_cast<const u8*>(bytes), 8); },
       {Call("LearnWord", static_cast<const u8*>(bytes), 8)}, 7, -1},
      {"GetWordData", [&](IME& i) { return i.GetWordData(bytes, 8); }, {Call("GetWordData", bytes, 8)}, 7, 0},
      {"RestoreLastWord", [](IME& i) { return i.RestoreLastWord(); }, {Call("RestoreLastWord")}, 7, 1},
      {"LearnExpressionWord", [](IME& i) { return i.LearnExpressionWord(u"t", u"c", -2); },
       {Call("LearnExpressionWord", Text16(u"t"), Text16(u"c"), i16{-2})}, 7, -1},
      {"ProfileNameForSpeechRecognition",
       [&](IME& i) { return i.ProfileNameForSpeechRecognition(u"t", units, 8); },
       {Call("ProfileNameForSpeechRecognition", Text16(u"t"), units, 8)}, 7, 0},
      {"HandleUserInput",
       [](IME& i) {
         i.HandleUserInput(2, u"t");
         return 0;
       },
       {Call("HandleUserInput", 2, Text16(u"t"))}, 0, 0},
      {"MergeUUD2UsrDict", [](IME& i) { return i.MergeUUD2UsrDict(u"/p", 2); },
       {Call("MergeUUD2UsrDict", Text16(u"/p"), 2)}, 7, -1},
      {"ChangeCmDict2UUD", [](IME& i) { return i.ChangeCmDict2UUD(u"/p", 2); },
       {Call("ChangeCmDict2UUD", Text16(u"/p"), 2)}, 7, 0},
      {"GetHistoryInputStatis", [&](IME& i) { return i.GetHistoryInputStatis(counters, 2); },
       {Call("GetHistoryInputStatis", counters, 2)}, 7, 0},
      {"GetTotalWordLearnNum", [](IME& i) { return static_cast<int>(i.GetTotalWordLearnNum()); },
       {Call("GetTotalWordLearnNum")}, 7, 0},
      {"CloudPredict", [&](IME& i) { return i.CloudPredict(bytes, 8, units, 8); },
       {Call("CloudPredict", static_cast<const u8*>(bytes), 8, units, 8)}, 7, -1},
      {"Associate", [](IME& i) { return i.Associate(u"x", true); }, {Call("Associate", Text16(u"x"), true)}, 7, -1},
      {"SetSlideInput",
       [&](IME& i) {
         i.SetSlideInput(true, centres);
         // Switching off needs no key centres; the null is handed on as it is.
         i.SetSlideInput(false, nullptr);
         return 0;
       },
       {Call("SetSlideInput", true, centres), Call("SetSlideInput", false, static_cast<const int(*)[2]>(nullptr))}, 0,
       0},
      {"AddSlideInputPoint", [](IME& i) { return i.AddSlideInputPoint(2, -5, 7, true, false, true); },
       {Call("AddSlideInputPoint", u16{2}, i16{-5}, i16{7}, true, false, true)}, 7, -1},
      {"BuildUpdateApp", [](IME& i) { return i.BuildUpdateApp("a", nullptr, "c"); },
       {Call("BuildUpdateApp", "a", static_cast<const char*>(nullptr), "c")}, 7, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.call(m_ime), row.answer);
    EXPECT_EQ(TakeLog(), row.log);
    EXPECT_EQ(row.call(m_noSession), row.noSession);
    EXPECT_TRUE(TakeLog().empty());
  }
}

}  // namespace
