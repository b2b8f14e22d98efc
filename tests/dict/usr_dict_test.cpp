/*
 * Exercises a single user dictionary from file to shared memory and back: loading, learning,
 * searching, deleting, undoing, saving, and refusing damaged input. Most tests build a file image
 * with the writer, put it in the temporary folder, create a dictionary over it and compare words,
 * frequencies and times. Objects created with the same block names share one block while one of
 * them is alive. A test that wants to read the file again therefore ends the first object or uses
 * other block names.
 */
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "dict/usr_dict_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/file_system.h"
#include "runtime/input_info.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "usr_dict_fixture.h"

using namespace n_usrDictLayout;
using namespace n_usrDictTest;

namespace {

// Builds one stored word for the file writer. The input string stays unset, so a test that needs
// one assigns m_input afterwards.
t_usrWordEntry W(std::vector<u16> syl, std::u16string word, u16 freq = 3, u32 time = 5, u8 type = 2) {
  t_usrWordEntry s;
  s.m_syllables = std::move(syl);
  s.m_word = std::move(word);
  s.m_nFreq = freq;
  s.m_nTime = time;
  s.m_nType = type;
  return s;
}

// A small dictionary file: four groups, five words.
t_usrDictFileContent SampleContent() {
  t_usrDictFileContent content;
  content.m_nPseudoTime = 40;
  // The sum of the five frequencies, 9 + 2 + 4 + 7 + 5.
  content.m_nLearnTotal = 27;
  content.m_words = {W({Py("zhong"), Py("guo")}, u"中国", 9, 30), W({Py("zhong"), Py("guo")}, u"忠果", 2, 12),
                  W({Py("zhong"), Py("guo"), Py("ren")}, u"中国人", 4, 33), W({Py("wo"), Py("men")}, u"我们", 7, 20),
                  W({Py("ni")}, u"你", 5, 8)};
  // Words on the same syllables must lie side by side to form one group. 中国 and 忠果 share theirs,
  // which is why five words give four groups.
  SortUsrWords(content.m_words);
  return content;
}

// Learns one word through Add and answers 1 when it was taken, 0 when it was refused. The step is
// added to the frequency, so a new word learnt with step 4 starts at 4 and a later step of 1 makes
// it 5.
int AddWord(t_usrDict& d, std::vector<u16> ids, const std::u16string& word, u16 step = 1, EDictType type = e_dictUsrMain) {
  const std::vector<u8> syl = UsrSyllables(ids);
  t_userFreqAdd learner(step);
  return d.Add(syl.data(), word.c_str(), learner, 0, type, false);
}

class UsrDictTest : public UsrDictFixture {};

TEST_F(UsrDictTest, LoadsTheFileItsWriterWrote) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  EXPECT_EQ(d.GetRefusal(), t_usrDict::e_accepted);
  EXPECT_EQ(d.GetWordCount(), 5u);
  EXPECT_EQ(d.GetPseudoTime(), 40u);
  EXPECT_EQ(d.GetLearnTotal(), 9u + 2 + 4 + 7 + 5);
  EXPECT_TRUE(d.CheckData());
  EXPECT_TRUE(d.IsUsrDictInMemLegal());
  const int zg = FindWord(d, u"中国");
  ASSERT_GE(zg, 0);
  EXPECT_EQ(d.GetWordFreq(zg), 9);
  EXPECT_EQ(d.GetWordTime(zg), 30u);
  u32 single = 0, learn = 0;
  d.GetSingleWordInfo(single, learn);
  EXPECT_EQ(single, 5u);
}

TEST_F(UsrDictTest, SaveAndReloadRoundTripsEveryField) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  const std::string before = FileBytes();
  {
    // The braces end this object before the next Create. While it lived, a second object would
    // take its words from the shared block and the saved file would go untested.
    t_usrDict d;
    ASSERT_EQ(CreateDict(d), 1);
    ASSERT_EQ(d.SaveUsrDict(), 1);
  }
  // Nothing learnt: the saved file is the file read, byte for byte.
  EXPECT_EQ(FileBytes(), before);
  {
    t_usrDict d;
    ASSERT_EQ(CreateDict(d), 1);
    ASSERT_EQ(AddWord(d, {Py("ni"), Py("men")}, u"你们"), 1);
    ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国"), 1);
    ASSERT_EQ(d.SaveUsrDict(), 1);
  }
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  // 你们 is new and makes five words six, while 中国 is learnt again and goes from 9 to 10. Each of
  // the two calls moves the pseudo time on by one, from 40 to 42.
  EXPECT_EQ(d.GetWordCount(), 6u);
  EXPECT_EQ(d.GetWordFreq(FindWord(d, u"中国")), 10);
  EXPECT_GE(FindWord(d, u"你们"), 0);
  EXPECT_EQ(d.GetPseudoTime(), 42u);
}

TEST_F(UsrDictTest, LearningRaisesRankAndRestoreUndoesIt) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"忠果"), 1);
  // The frequency of 中国 becomes 1 + 5 x 3 = 16, against 1 for 忠果.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国", 3), 1);
  // Scores depend on the learner's settings and the current pseudo time, so this runs after the
  // learning and before GetWord asks for scores.
  InitUsrFreqLearner(d.GetFreqer(), d.GetPseudoTime(), 2, 24, 190);
  const std::vector<u8> syl = UsrSyllables({Py("zhong"), Py("guo")});
  const s_idStage stages[2] = {{static_cast<i16>(Py("zhong") + 1), static_cast<i16>(Py("zhong"))},
                               {static_cast<i16>(Py("guo") + 1), static_cast<i16>(Py("guo"))}};
  t_ResultSt res[4];
  bool longer = false;
  // The result counts groups, not words: both words share their syllables, so there is one group
  // and its m_nCount is 2.
  ASSERT_EQ(d.MatchPrefixStage(syl.data(), stages, res, 4, longer), 1);
  EXPECT_EQ(res[0].m_nCount, 2);
  t_idWordSt ids[2];
  int score[2];
  u16 freq[2];
  ASSERT_EQ(d.GetWord(res[0], ids, nullptr, score, freq, nullptr), 2);
  // The order of words inside a group is not assumed, so the index of 中国 is looked up. A lower
  // score means a better rank.
  const int often = WordAt(d, ids[0].m_nPos) == u"中国" ? 0 : 1;
  EXPECT_EQ(freq[often], 16);
  EXPECT_LT(score[often], score[1 - often]) << "the word learnt more ranks first";
  // Kept from before the extra learning, because Restore must bring back the time as well as the
  // frequency: 16 goes to 19 and back to 16.
  const u32 timeBefore = d.GetWordTime(ids[often].m_nPos);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国", 3), 1);
  EXPECT_EQ(d.GetWordFreq(ids[often].m_nPos), 19);
  ASSERT_EQ(d.Restore(), 1);
  EXPECT_EQ(d.GetWordFreq(ids[often].m_nPos), 16);
  EXPECT_EQ(d.GetWordTime(ids[often].m_nPos), timeBefore);
  // A save empties the undo record.
  ASSERT_EQ(d.SaveUsrDict(), 1);
  EXPECT_EQ(d.Restore(), 0);
}

TEST_F(UsrDictTest, AddRefusesWhatWouldNotLoadAgain) {
  int accepted = 0;
  // A dictionary that keeps the stored types, so that every row's type loads.
  {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d, 2000, 500, false, e_usrDictUsrPic), 1);
  // One syllable more than the limit of 24, next to a list exactly at the limit. Types exempt from
  // matching text length to syllable count are still bound by both ends: at least one syllable and
  // at most 24.
  std::vector<u16> many(c_nMaxSyllables + 1, Py("a"));
  std::vector<u16> most(c_nMaxSyllables, Py("a"));
  struct t_row {
    const char* name;
    std::vector<u16> syl;
    std::u16string word;
    EDictType type;
    int expect;
  } rows[] = {
      {"no syllables, exempt type", {}, u"笑", e_dictUsrPicture, 0},
      {"25 syllables, exempt type", many, u"笑笑", e_dictUsrPicture, 0},
      {"id 483", {483}, u"字", e_dictUsrMain, 0},
      {"a letter alone", {static_cast<u16>(c_nLetterIdBase)}, u"a", e_dictUsrMain, 0},
      {"a digit 1-9 alone", {static_cast<u16>(c_nDigitIdBase + 1)}, u"1", e_dictUsrMain, 0},
      {"length differs from syllables", {Py("ni")}, u"你们", e_dictUsrMain, 0},
      {"25 units", many, std::u16string(25, u'字'), e_dictUsrMain, 0},
      {"lone surrogate", {Py("ni")}, std::u16string(1, char16_t(0xD800)), e_dictUsrMain, 0},
      {"digit 0 alone", {static_cast<u16>(c_nDigitIdBase)}, u"0", e_dictUsrMain, 1},
      {"letters abc", {static_cast<u16>(c_nLetterIdBase), static_cast<u16>(c_nLetterIdBase + 1), static_cast<u16>(c_nLetterIdBase + 2)}, u"abc", e_dictUsrMain, 1},
      {"24 syllables, exempt type", most, u"笑笑", e_dictUsrPicture, 1},
      {"id 482", {482}, u"字", e_dictUsrMain, 1},
      {"24 units", most, std::u16string(24, u'字'), e_dictUsrMain, 1},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows sit on both sides of each limit: id 482 is taken and 483 refused, 24 units are
    // taken and 25 refused, digit 0 stands alone but 1 to 9 do not.
    EXPECT_EQ(AddWord(d, r.syl, r.word, 1, r.type), r.expect);
    // Sums the rows expected to succeed, which comes to five. They are all different words, so the
    // reloaded count must equal this sum.
    accepted += r.expect;
  }
  ASSERT_EQ(d.SaveUsrDict(), 1);
  }
  t_usrDict again;
  ASSERT_EQ(CreateDict(again, 2000, 500, false, e_usrDictUsrPic), 1);
  EXPECT_EQ(again.GetRefusal(), t_usrDict::e_accepted);
  EXPECT_EQ(again.GetSkippedWordCount(), 0u);
  EXPECT_EQ(again.GetWordCount(), static_cast<u32>(accepted)) << "everything learnt loads again";
}

TEST_F(UsrDictTest, DeleteRemovesOnlyTheWord) {
  {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国", 4), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"忠果"), 1);
  const std::vector<u8> syl = UsrSyllables({Py("zhong"), Py("guo")});
  const std::vector<u8> absent = UsrSyllables({Py("ni"), Py("men")});
  // The answer tells whether the syllables have a group, not whether a word went. Unknown
  // syllables give 0, while 别的 on known syllables gives 1 and leaves both words in place.
  EXPECT_EQ(d.Delete(absent.data(), u"你们"), 0);
  EXPECT_EQ(d.Delete(syl.data(), u"别的"), 1);
  EXPECT_EQ(LiveWords(d).size(), 2u);
  EXPECT_EQ(d.Delete(syl.data(), u"中国"), 1);
  EXPECT_EQ(LiveWords(d), std::vector<std::u16string>{u"忠果"});
  ASSERT_EQ(d.SaveUsrDict(), 1);
  }
  // Loaded from the file after the first object has ended, which shows that a deleted word is not
  // written back by the save.
  t_usrDict again;
  ASSERT_EQ(CreateDict(again), 1);
  EXPECT_EQ(LiveWords(again), std::vector<std::u16string>{u"忠果"});
}

TEST_F(UsrDictTest, DeleteByTextRemovesTheWholeWordOrEveryWordEndingInTheSuffix) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"忠果"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo"), Py("ren")}, u"中国人"), 1);
  ASSERT_EQ(AddWord(d, {Py("ren")}, u"人"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"众国"), 1);
  EXPECT_EQ(d.DeleteByFullWord(nullptr), 0);
  EXPECT_EQ(d.DeleteByWordSuffix(nullptr), 0);
  // As with Delete, 1 does not mean that something was removed. A null text is what gives 0.
  EXPECT_EQ(d.DeleteByFullWord(u"中"), 1) << "no whole word matches: nothing goes";
  EXPECT_EQ(LiveWords(d).size(), 5u);
  EXPECT_EQ(d.DeleteByFullWord(u"中国"), 1);
  EXPECT_EQ(FindWord(d, u"中国"), -1);
  EXPECT_GE(FindWord(d, u"中国人"), 0) << "a longer word with it as prefix stays";
  // 中国 is already gone, so 众国 is the one word left that ends in 国. 中国人 contains the character but
  // ends in 人.
  EXPECT_EQ(d.DeleteByWordSuffix(u"国"), 1);
  EXPECT_EQ(FindWord(d, u"众国"), -1);
  EXPECT_GE(FindWord(d, u"忠果"), 0) << "another last character stays";
  EXPECT_EQ(d.DeleteByWordSuffix(u"人"), 1);
  EXPECT_EQ(LiveWords(d), std::vector<std::u16string>{u"忠果"}) << "the suffix takes the whole word and the word itself";
}

TEST_F(UsrDictTest, PrefixSearchBySyllables) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong")}, u"中"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo")}, u"中国"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("guo"), Py("ren")}, u"中国人"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhong"), Py("wen")}, u"中文"), 1);
  ASSERT_EQ(AddWord(d, {Py("zhang"), Py("guo")}, u"张国"), 1);
  ASSERT_EQ(AddWord(d, {Py("ni")}, u"你"), 1);
  // "zh" then "g": the first syllable may be any zh- syllable.
  const std::vector<u8> typed = UsrSyllables({Py("zhong"), Py("guo")});
  // The first pair spans the ids from "zha" to "zhuo" and the second those from "ga" to "guo". The
  // upper value is one past the last accepted id, hence the + 1.
  const s_idStage fuzzy[2] = {{static_cast<i16>(Py("zhuo") + 1), static_cast<i16>(Py("zha"))},
                              {static_cast<i16>(Py("guo") + 1), static_cast<i16>(Py("ga"))}};
  t_ResultSt res[8];
  bool longer = false;
  t_usrDict::SetCompleteMatchMode(false);
  // With complete matching off, only groups of exactly two syllables count: 张国 and 中国. 中文 drops
  // out because "wen" is outside the second range. The three-syllable 中国人 is not returned but sets
  // longer.
  ASSERT_EQ(d.MatchPrefixStage(typed.data(), fuzzy, res, 8, longer), 2);
  EXPECT_TRUE(longer);
  std::vector<std::u16string> found;
  for (int i = 0; i < 2; ++i) found.push_back(WordAt(d, res[i].m_nStart));
  EXPECT_EQ(found, (std::vector<std::u16string>{u"张国", u"中国"}));
  t_usrDict::SetCompleteMatchMode(true);
  // The mode adds the longer 中国人 as a third group. The search by length keeps to two syllables
  // even with the mode on.
  EXPECT_EQ(d.MatchPrefixStage(typed.data(), fuzzy, res, 8, longer), 3);
  EXPECT_EQ(d.MatchPrefixStageByLen(typed.data(), fuzzy, res, 8, longer), 2);
  // The mode is static and shared by all dictionaries, so it is put back before the next search
  // and the next test.
  t_usrDict::SetCompleteMatchMode(false);
  // Extending search: the groups whose syllables extend "zhong".
  t_heap heap;
  ASSERT_EQ(heap.Init(), 1);
  const std::vector<u8> zhong = UsrSyllables({Py("zhong")});
  u8* syls[8];
  int starts[8], counts[8];
  // 中 has no further syllable and is left out. The other three come in syllable order: "guo", then
  // "guo ren", then "wen".
  ASSERT_EQ(d.MatchPrefixSubResult(zhong.data(), syls, starts, counts, 8, &heap), 3);
  EXPECT_EQ(WordAt(d, starts[0]), u"中国");
  EXPECT_EQ(WordAt(d, starts[1]), u"中国人");
  EXPECT_EQ(WordAt(d, starts[2]), u"中文");
}

// Files damaged in one field each: refused for the named reason, the
// dictionary starts empty, and the file is kept aside, never overwritten.
TEST_F(UsrDictTest, RefusedFilesAreKeptAside) {
  // The map records where groups and records start in the image, so a row can damage one field at
  // its exact offset.
  t_usrDictFileMap map;
  const std::vector<u8> good = WriteUsrDictFile(SampleContent(), &map);
  struct t_row {
    const char* name;
    // Changes a copy of the good image, so damage does not add up from row to row. Values are
    // picked just past what the file or dictionary allows: 2001 words against the 2000 given to
    // Create, 6 counted words against 5 real ones, 5 groups against 4.
    std::function<void(std::vector<u8>&)> damage;
    t_usrDict::e_refusal why;
  } rows[] = {
      {"magic 0x55440103", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffMagic, 0x55440103); }, t_usrDict::e_refusedMagic},
      {"cut inside the header", [](std::vector<u8>& b) { b.resize(c_nFileHeaderSize - 1); }, t_usrDict::e_refusedShortHeader},
      {"fixed part of 8", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffFixedBytes, 8); }, t_usrDict::e_refusedFixedBytes},
      {"app info of 256", [](std::vector<u8>& b) { StoreLe16(b.data() + c_nOffAppInfoBytes, 256); }, t_usrDict::e_refusedAttachSize},
      {"too many words", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffWordCount, 2001); }, t_usrDict::e_refusedTooManyWords},
      {"group claims more words", [&](std::vector<u8>& b) { StoreLe32(b.data() + map.m_groups[0], 99); }, t_usrDict::e_refusedGroupWords},
      {"header counts one word more", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffWordCount, 6); }, t_usrDict::e_refusedWordCount},
      {"one group more than there is", [](std::vector<u8>& b) { StoreLe32(b.data() + c_nOffGroupCount, 5); }, t_usrDict::e_refusedTruncatedGroup},
      {"a byte after the groups", [](std::vector<u8>& b) { b.push_back(0); }, t_usrDict::e_refusedTrailingBytes},
      {"word length past the end", [&](std::vector<u8>& b) { StoreLe16(b.data() + map.m_records.back(), 0xFFFE); }, t_usrDict::e_refusedTruncatedRecord},
      {"cut in the last record", [](std::vector<u8>& b) { b.resize(b.size() - 3); }, t_usrDict::e_refusedTruncatedRecord},
  };
  // Each refused file keeps a name of its own beside the ones refused before.
  int kept = 0;
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The first refused file becomes t.bin.bad, the next t.bin.bad.1, and the eleventh row ends at
    // t.bin.bad.10. The files are left in place on purpose, so that each new one has to find a
    // free name.
    const std::string aside = kept == 0 ? "t.bin.bad" : "t.bin.bad." + std::to_string(kept);
    ++kept;
    std::vector<u8> bad = good;
    r.damage(bad);
    ASSERT_TRUE(PutFile(bad));
    {
      t_usrDict d;
      // Create still answers 1 for a refused file. The dictionary is usable but empty, and the
      // reason has to be asked for through GetRefusal.
      ASSERT_EQ(CreateDict(d), 1);
      EXPECT_EQ(d.GetRefusal(), r.why) << t_usrDict::RefusalText(d.GetRefusal());
      EXPECT_EQ(d.GetWordCount(), 0u);
      EXPECT_FALSE(m_dir.Exists("t.bin"));
      EXPECT_EQ(FileBytes(aside), std::string(bad.begin(), bad.end()));
      // Were an empty dictionary written here, a file without words would take the place of the
      // one just moved aside.
      EXPECT_EQ(d.SaveUsrDict(), 0) << "a save of nothing writes nothing";
      EXPECT_FALSE(m_dir.Exists("t.bin"));
      ASSERT_EQ(AddWord(d, {Py("ni")}, u"你"), 1);
      ASSERT_EQ(d.SaveUsrDict(), 1);
    }
    EXPECT_EQ(FileBytes(aside), std::string(bad.begin(), bad.end())) << "the refused file stays aside";
    // The inner object has ended, so this one reads the new t.bin and must find just the word
    // learnt after the refusal.
    t_usrDict d;
    ASSERT_EQ(CreateDict(d), 1);
    EXPECT_EQ(LiveWords(d), std::vector<std::u16string>{u"你"});
  }
}

// A broken record inside a sound file costs only that record.
TEST_F(UsrDictTest, BrokenRecordsAreLeftOutAlone) {
  struct t_row {
    const char* name;
    t_usrWordEntry bad;
    e_StdUsrDictID id;
    // Whether the load drops the record. A word of 25 units, 50 bytes, is dropped from the main
    // dictionary but kept in the system emoticon one. An odd input length costs nothing either.
    u32 skipped;
  } rows[] = {
      {"a 50-byte word", W({Py("a")}, std::u16string(25, u'字')), e_usrDictMain, 1},
      {"syllable id 483", W({483}, u"字"), e_usrDictMain, 1},
      {"a lone high surrogate", W({Py("a"), Py("ai")}, std::u16string{char16_t(0xD83D), u'x'}), e_usrDictMain, 1},
      {"an odd input length", [] { auto w = W({Py("a")}, u"啊"); w.m_input = {1}; return w; }(), e_usrDictMain, 0},
      {"a 50-byte emoticon", W({Py("a")}, std::u16string(25, u'^'), 3, 5, 27), e_usrDictSysSmile, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_usrDictFileContent content = SampleContent();
    content.m_words.push_back(r.bad);
    // The extra word was appended at the end, so the list is sorted again before writing.
    SortUsrWords(content.m_words);
    const std::vector<u8> bytes = WriteUsrDictFile(content);
    ASSERT_TRUE(PutFile(bytes));
    t_usrDict d;
    ASSERT_EQ(CreateDict(d, 2000, 500, false, r.id), 1);
    EXPECT_EQ(d.GetRefusal(), t_usrDict::e_accepted);
    EXPECT_EQ(d.GetSkippedWordCount(), r.skipped);
    // The sample has five words and the extra one makes six, so a skipped record leaves the
    // original five.
    EXPECT_EQ(d.GetWordCount(), 6u - r.skipped);
    // With a record left out, the file as it was read is copied to t.bin.bad and t.bin itself
    // stays. A refused file, in contrast, is moved away.
    if (r.skipped) {
      EXPECT_EQ(FileBytes("t.bin.bad"), std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_TRUE(m_dir.Exists("t.bin"));
    // Removed so that the next row finds the plain .bad name free and is not given a numbered one.
    std::remove(m_dir.Path("t.bin.bad").c_str());
  }
}

// Every proper prefix of a valid file is refused for a named reason; every
// flipped byte is refused or read into a consistent dictionary.
TEST_F(UsrDictTest, PrefixesAndFlippedBytes) {
  t_usrDictFileContent content = SampleContent();
  // Input strings and one byte of app info put the optional parts of a record into the image, so
  // that cuts and flips reach them too.
  for (auto& w : content.m_words) w.m_input = {7, 8};
  content.m_nAppInfoBytes = 1;
  const std::vector<u8> good = WriteUsrDictFile(content);
  // Runs from an empty file to one byte short of the whole, so the complete file is left out and
  // no cut may be accepted.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_TRUE(PutFile(std::vector<u8>(good.begin(), good.begin() + cut)));
    t_usrDict d;
    ASSERT_EQ(CreateDict(d), 1);
    if (cut == 0) {
      EXPECT_EQ(d.GetRefusal(), t_usrDict::e_refusedShortHeader);
    } else {
      EXPECT_NE(d.GetRefusal(), t_usrDict::e_accepted);
    }
    EXPECT_EQ(d.GetWordCount(), 0u);
    std::remove(m_dir.Path("t.bin.bad").c_str());
  }
  for (size_t at = 0; at < good.size(); ++at) {
    SCOPED_TRACE(at);
    std::vector<u8> bad = good;
    // The mask is not zero, so the byte is certain to change.
    bad[at] ^= 0x5A;
    ASSERT_TRUE(PutFile(bad));
    t_usrDict d;
    ASSERT_EQ(CreateDict(d), 1);
    // Holds whether or not the file was accepted. A flip in a frequency, for example, can still
    // give a readable file, so acceptance is not ruled out, but the data in memory must be
    // consistent.
    EXPECT_TRUE(d.CheckData());
    EXPECT_TRUE(d.IsUsrDictInMemLegal());
    if (d.GetRefusal() != t_usrDict::e_accepted) {
      EXPECT_EQ(d.GetWordCount(), 0u);
    }
    std::remove(m_dir.Path("t.bin.bad").c_str());
  }
}

// A failure at any call of any step of a save leaves the old file whole.
TEST_F(UsrDictTest, FailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  const std::string before = FileBytes();
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  // Forty new words make the saved bytes differ from the old file. Without them, a failed save and
  // a finished one would leave the same content and could not be told apart.
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(AddWord(d, {Py("ba"), static_cast<u16>(i)}, std::u16string{u'八', static_cast<char16_t>(0x4E00 + i)}), 1);
  // Count the calls of each step in one clean save.
  int calls[e_fsStepCount] = {};
  {
    t_faultyFileSystem counter;
    t_fileSystemScope scope(counter);
    ASSERT_EQ(d.SaveUsrDict(), 1);
    // These counts bound the loops below, so each call that a clean save makes gets its turn to
    // fail and a step that is not used gets none.
    for (int s = 0; s < e_fsStepCount; ++s) calls[s] = counter.Calls(static_cast<e_fileStep>(s));
  }
  const std::string saved = FileBytes();
  // The clean save replaced the file, so the old bytes are put back before the first failure is
  // injected.
  ASSERT_TRUE(PutFile(Bytes(before)));
  const e_fileStep steps[] = {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename, e_fsFreeSpace, e_fsSeek, e_fsStat};
  int injected = 0;
  for (e_fileStep step : steps) {
    // Calls are counted from 1, and each round makes exactly one of them fail.
    for (int nth = 1; nth <= calls[step]; ++nth) {
      SCOPED_TRACE(testing::Message() << "step " << step << " call " << nth);
      t_faultyFileSystem faulty;
      faulty.FailAt(step, nth);
      int r;
      {
        // The scope covers the save alone. The reads and the check below need the ordinary file
        // system back.
        t_fileSystemScope scope(faulty);
        r = d.SaveUsrDict();
      }
      ++injected;
      const std::string now = FileBytes();
      if (r == 1) {
        EXPECT_EQ(now, saved);  // a failure the writer recovered from
        // The save went through, so the old content is restored for the next round to start from
        // the same state.
        ASSERT_TRUE(PutFile(Bytes(before)));
      } else {
        EXPECT_EQ(now, before);
      }
      t_usrDict check;
      // The file still loads whole (a second object shares d's block, so
      // read it through a dictionary of other block names).
      check.SetStdUsrDictID(e_usrDictMain);
      ASSERT_EQ(check.Create(u"t.bin", u"mem_test_check", u"mem_test_check_header_map", 524288, 2000, 500, true), 1);
      EXPECT_EQ(check.GetRefusal(), t_usrDict::e_accepted);
    }
  }
  // Guards against passing with empty loops, which would happen if the counting save had recorded
  // no calls.
  EXPECT_GT(injected, 5);
  // Only the target and nothing left behind in the folder but the target.
  EXPECT_FALSE(m_dir.Exists("t.bin.bad"));
}

TEST_F(UsrDictTest, SaveWhileTheFlagIsHeldWritesNothing) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  const std::string before = FileBytes();
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(AddWord(d, {Py("ni"), Py("men")}, u"你们"), 1);
  {
    // Takes the hold that a save running elsewhere would have. SaveUsrDict must answer 0 at once:
    // this same thread owns the hold, so waiting for it would not end.
    t_NoWaitingSimpleLock::t_hold other =
        t_NoWaitingSimpleLock::ms_SaveDictRWLock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
    ASSERT_TRUE(other.IsHeld());
    EXPECT_EQ(d.SaveUsrDict(), 0);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(t_NoWaitingSimpleLock::ms_SaveDictRWLock.IsHeld()) << "the other save's hold is not released";
  }
  // The hold ended with the braces, so the same save now succeeds and gives the flag back
  // afterwards.
  EXPECT_EQ(d.SaveUsrDict(), 1);
  EXPECT_FALSE(t_NoWaitingSimpleLock::ms_SaveDictRWLock.IsHeld());
}

TEST_F(UsrDictTest, EmptyDictionaryIsNotSaved) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent()), "keep.bin"));
  t_usrDict d;
  d.SetStdUsrDictID(e_usrDictMain);
  // A missing file is no failure: Create answers 1 with an empty dictionary, and e_refusedNoFile
  // gives the reason. With nothing to keep aside, no .bad file appears.
  ASSERT_EQ(d.Create(u"absent.bin", u"mem_test_e", u"mem_test_e_header_map", 524288, 2000, 500, true), 1);
  EXPECT_EQ(d.GetRefusal(), t_usrDict::e_refusedNoFile);
  EXPECT_EQ(d.SaveUsrDict(), 0);
  EXPECT_FALSE(m_dir.Exists("absent.bin"));
  EXPECT_FALSE(m_dir.Exists("absent.bin.bad"));
}

TEST_F(UsrDictTest, ClearAllWritesAnEmptyFile) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  // ClearAll writes the file itself, with no SaveUsrDict after it. This is the one way here to get
  // a file without words, since a plain save of an empty dictionary writes nothing.
  ASSERT_EQ(d.ClearAll(), 1);
  EXPECT_EQ(d.GetLiveWordCount(), 0u);
  const std::string f = FileBytes();
  // A header and nothing behind it: no groups and no records, with the magic still valid so that
  // the file can be loaded.
  ASSERT_EQ(f.size(), c_nFileHeaderSize);
  EXPECT_EQ(ReadLe32(reinterpret_cast<const u8*>(f.data()) + c_nOffWordCount), 0u);
  EXPECT_EQ(ReadLe32(reinterpret_cast<const u8*>(f.data()) + c_nOffMagic), c_nMagic);
}

TEST_F(UsrDictTest, TwoObjectsShareOneBlockAndFollowGrowth) {
  ASSERT_TRUE(PutFile(WriteUsrDictFile(SampleContent())));
  t_usrDict first;
  // The small capacity of 200 forces the block to grow during the 300 additions below, while the
  // limit of 4000 words stays far away.
  ASSERT_EQ(CreateDict(first, 4000, 200), 1);
  ASSERT_EQ(AddWord(first, {Py("ni"), Py("men")}, u"你们"), 1);
  // The file on disk changes; the second object must not read it.
  t_usrDictFileContent other;
  // Holds a single word, so reading it by mistake would show as a count of 1 in place of 6.
  other.m_words = {W({Py("a")}, u"啊")};
  ASSERT_TRUE(PutFile(WriteUsrDictFile(other)));
  t_usrDict second;
  ASSERT_EQ(CreateDict(second, 4000, 200), 1);
  EXPECT_EQ(second.GetWordCount(), 6u);
  EXPECT_GE(FindWord(second, u"你们"), 0);
  // The first grows its block (new versions) past its first capacity.
  const u32 version = first.GetVersion();
  // The loop number serves as second syllable id and picks the second character, so each pass
  // makes a new word in a group of its own.
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(AddWord(first, {Py("ba"), static_cast<u16>(i)}, std::u16string{u'八', static_cast<char16_t>(0x4E00 + i)}), 1);
  EXPECT_GT(first.GetVersion(), version);
  // The second object still knows the block from before the growth. Adding has to bring it to the
  // newest version first, or 泥 would land in a block the first no longer uses.
  ASSERT_EQ(AddWord(second, {Py("ni")}, u"泥"), 1);
  EXPECT_EQ(second.GetVersion(), first.GetVersion());
  // Five words from the file, 你们, 300 from the loop and 泥.
  EXPECT_EQ(first.GetWordCount(), 307u);
  EXPECT_GE(FindWord(first, u"泥"), 0);
  // A third opener after the growth sees the live words, not the file.
  t_usrDict third;
  ASSERT_EQ(CreateDict(third, 4000, 200), 1);
  EXPECT_EQ(third.GetWordCount(), 307u);
}

TEST_F(UsrDictTest, UndoDoesNotTouchAWordAnotherObjectMoved) {
  t_usrDict first, second;
  ASSERT_EQ(CreateDict(first), 1);
  ASSERT_EQ(CreateDict(second), 1);
  ASSERT_EQ(AddWord(first, {Py("zhong"), Py("guo")}, u"中国"), 1);
  // The second inserts before it: positions move.
  ASSERT_EQ(AddWord(second, {Py("a")}, u"啊"), 1);
  EXPECT_EQ(first.Restore(), 0);
  EXPECT_EQ(LiveWords(first).size(), 2u);
}

TEST_F(UsrDictTest, TimesAreRebasedPastTenMillion) {
  t_usrDictFileContent content;
  // One past ten million, which sets off the rebasing during the load.
  content.m_nPseudoTime = 10000001;
  content.m_words = {W({Py("a")}, u"啊", 1, 10000001), W({Py("ai")}, u"爱", 1, 9000001), W({Py("an")}, u"安", 1, 9000003)};
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  EXPECT_EQ(d.GetPseudoTime(), c_nRebasedTime);
  // The expected values fit a shift by 9000001 with a floor of 1: 10000001 becomes 1000000,
  // 9000003 becomes 2, and 9000001 would become 0 but is held at 1.
  EXPECT_EQ(d.GetWordTime(FindWord(d, u"啊")), 1000000u);
  EXPECT_EQ(d.GetWordTime(FindWord(d, u"爱")), 1u);
  EXPECT_EQ(d.GetWordTime(FindWord(d, u"安")), 2u);
}

TEST_F(UsrDictTest, MainDictionaryNormalisesStoredTypes) {
  t_usrDictFileContent content;
  // In the main dictionary stored type 15 turns into e_dictUsrMain, type 3 into e_dictUsrMainB,
  // and a word of type 4 is dropped during the load.
  content.m_words = {W({Py("a")}, u"啊", 1, 1, 15), W({Py("ai")}, u"爱", 1, 1, 4), W({Py("an")}, u"安", 1, 1, 3)};
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  EXPECT_EQ(d.GetWordType(FindWord(d, u"啊")), e_dictUsrMain);
  EXPECT_EQ(FindWord(d, u"爱"), -1);
  EXPECT_EQ(d.GetWordType(FindWord(d, u"安")), e_dictUsrMainB);
}

TEST_F(UsrDictTest, OlderFormIsRead) {
  t_usrDictFileContent content = SampleContent();
  content.m_bOld = true;
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  // Created with input strings on, since the older form is checked through GetInputLstr below.
  ASSERT_EQ(CreateDict(d, 2000, 500, true), 1);
  EXPECT_EQ(d.GetRefusal(), t_usrDict::e_accepted);
  EXPECT_EQ(d.GetWordCount(), 5u);
  // The input string of an older word is its syllable string.
  const int zg = FindWord(d, u"中国");
  const u8* in = d.GetInputLstr(zg);
  ASSERT_NE(in, nullptr);
  // The length is in bytes: two syllables of two bytes each give 4.
  EXPECT_EQ(in[0] | (in[1] << 8), 4);
  ASSERT_EQ(d.SaveUsrDict(), 1);
  EXPECT_EQ(ReadLe32(reinterpret_cast<const u8*>(FileBytes().data())), c_nMagic) << "saved in the current form";
}

TEST_F(UsrDictTest, FullDictionaryKeepsItsBestWords) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d, 400, 400), 1);
  for (int i = 0; i < 400; ++i) {
    // The first hundred words get frequency 50 and the rest 1, so it is clear which ones must
    // survive when room runs out.
    const u16 step = static_cast<u16>(i < 100 ? 50 : 1);
    ASSERT_EQ(AddWord(d, {Py("ba"), static_cast<u16>(i)}, std::u16string{u'八', static_cast<char16_t>(0x4E00 + i)}, step), 1)
        << i;
  }
  // At least 99 of the 400 words were dropped to make room. Every addition above still answered 1,
  // so a full dictionary trims itself and does not refuse the new word.
  EXPECT_LE(d.GetLiveWordCount(), 301u);
  for (int i = 0; i < 100; ++i)
    EXPECT_GE(FindWord(d, std::u16string{u'八', static_cast<char16_t>(0x4E00 + i)}), 0) << i;
  EXPECT_TRUE(d.CheckData());
  EXPECT_TRUE(d.IsUsrDictInMemLegal());
}

TEST_F(UsrDictTest, LastWordInfoFitsTheCallersBuffer) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  const std::vector<u16> ids(c_nMaxSyllables, Py("zhuang"));
  ASSERT_EQ(AddWord(d, ids, std::u16string(c_nMaxSyllables, u'壮')), 1);
  u16 word[64], small[64], big[200];
  short freq = 0;
  // Each syllable takes six letters and a separator, and the last separator is dropped: 24 x 7 - 1
  // = 167 units. That exceeds 64, so the call answers 0, while the buffer of 200 holds it.
  EXPECT_EQ(d.GetLastWordInfo(word, 64, small, 64, freq), 0) << "24 x \"zhuang'\" does not fit 64 units";
  ASSERT_EQ(d.GetLastWordInfo(word, 64, big, 200, freq), 1);
  EXPECT_EQ(std::u16string(big).size(), 24u * 7 - 1);
  EXPECT_EQ(freq, 1);
}

TEST_F(UsrDictTest, FrequencySaturatesInsteadOfDeleting) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  const std::vector<u8> syl = UsrSyllables({Py("ni")});
  // Sets the frequency outright instead of adding to it, which puts the word at the 16-bit maximum
  // in one call. One more step would wrap to 0, and a frequency of 0 marks a deleted word.
  t_userFreqReplace top(0xFFFF);
  ASSERT_EQ(d.Add(syl.data(), u"你", top, 0, e_dictUsrMain, false), 1);
  ASSERT_EQ(AddWord(d, {Py("ni")}, u"你", 1), 1);
  EXPECT_EQ(d.GetWordFreq(FindWord(d, u"你")), 0xFFFF);
}

// A save racing learning from another thread (run under ThreadSanitizer by
// the tsan preset): every word learnt is in the file after the last save.
TEST_F(UsrDictTest, UsrDictRaceSaveAgainstLearn) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d, 4000, 500), 1);
  (void)t_parameters::GetInstance();
  (void)t_InputInfo::Instance();
  // Atomic because the learning thread writes both while the main thread reads done in its loop.
  std::atomic<bool> done{false};
  std::atomic<int> learnt{0};
  // The two shared instances are asked for before this thread starts, so neither thread is the
  // first to use them. The thread just counts its successes, and the total is checked after the
  // join.
  std::thread learner([&] {
    for (int i = 0; i < 300; ++i)
      if (AddWord(d, {Py("ba"), static_cast<u16>(i)}, std::u16string{u'八', static_cast<char16_t>(0x4E00 + i)}) == 1)
        ++learnt;
    // Set after the last word, which ends the save loop on the main thread.
    done = true;
  });
  // How many saves succeed during the learning depends on timing, so the sum is not checked.
  int saves = 0;
  while (!done) saves += d.SaveUsrDict();
  learner.join();
  EXPECT_EQ(learnt.load(), 300);
  // Runs after the join, with no learning left to miss, so this file must hold all 300 words.
  ASSERT_EQ(d.SaveUsrDict(), 1);
  t_usrDict check;
  check.SetStdUsrDictID(e_usrDictMain);
  // The object d is still alive and holds its block, so other block names are used to make this
  // one read the file.
  ASSERT_EQ(check.Create(u"t.bin", u"mem_test_check", u"mem_test_check_header_map", 524288, 4000, 500, true), 1);
  EXPECT_EQ(check.GetWordCount(), 300u);
  (void)saves;
}

TEST_F(UsrDictTest, LetterCaseOfARelearntWord) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  // The letter ids carry no case, so "Ab", "ab" and "AB" all fall on the same two syllables and
  // meet as one word.
  const std::vector<u16> ab = {static_cast<u16>(c_nLetterIdBase), static_cast<u16>(c_nLetterIdBase + 1)};
  ASSERT_EQ(AddWord(d, ab, u"Ab", 5), 1);
  // The stored word has the capital: the text takes the new form, the
  // frequency stays.
  ASSERT_EQ(AddWord(d, ab, u"ab", 5), 1);
  ASSERT_EQ(LiveWords(d), std::vector<std::u16string>{u"ab"});
  // Index 0 is the word itself, as the dictionary holds no other. The step of 5 was not added in
  // this case, while the step of 1 below brings the frequency to 6.
  EXPECT_EQ(d.GetWordFreq(0), 5);
  // The new word has the capitals: the stored one is relearnt.
  ASSERT_EQ(AddWord(d, ab, u"AB", 1), 1);
  EXPECT_EQ(LiveWords(d), std::vector<std::u16string>{u"ab"});
  EXPECT_EQ(d.GetWordFreq(0), 6);
}

TEST_F(UsrDictTest, StaleRareWordsCountAsAbsent) {
  t_usrDictFileContent content;
  // Ages are measured against this time. 啊 is 7999 old and present, 爱 is 8000 old and absent, both
  // with frequency 1. 安 is 9000 old but has frequency 2 and still counts.
  content.m_nPseudoTime = 9001;
  content.m_words = {W({Py("a")}, u"啊", 1, 1002), W({Py("ai")}, u"爱", 1, 1001), W({Py("an")}, u"安", 2, 1)};
  SortUsrWords(content.m_words);
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  struct t_row {
    const char* py;
    const char16_t* word;
    int present;
  } rows[] = {{"a", u"啊", 1}, {"ai", u"爱", 0}, {"an", u"安", 1}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.py);
    const std::vector<u8> syl = UsrSyllables({Py(r.py)});
    u16 freq = 0;
    u32 time = 0;
    // The absent word was loaded like the others. It is the lookup that treats it as missing, from
    // its age and frequency.
    EXPECT_EQ(d.WetherHasTheWord(syl.data(), r.word, freq, time, 0, nullptr), r.present);
  }
}

TEST_F(UsrDictTest, AWordIsLookedUpInItsOwnSyllablesOnly) {
  // Groups of one reading lie side by side: a word of the next group (or the
  // same characters under other syllables) must not be taken for one of this
  // group, and the last group ends at the last record.
  t_usrDictFileContent content;
  content.m_nPseudoTime = 10;
  // 是 is stored under both "shi" and "si", and 四 shares a group with the second. Looking up 四
  // under "shi" or 事 under "si" finds real text in a neighbouring group and must still answer 0.
  content.m_words = {W({Py("shi")}, u"是", 5, 9), W({Py("shi")}, u"十", 4, 9), W({Py("shi")}, u"事", 3, 9),
                     W({Py("si")}, u"四", 5, 9),  W({Py("si")}, u"是", 5, 9),  W({Py("zi")}, u"字", 2, 9),
                     W({Py("a")}, u"啊", 2, 9)};
  SortUsrWords(content.m_words);
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  struct t_row {
    const char* name;
    const char* py;
    const char16_t* word;
    int present;
    u16 freq;
  } rows[] = {{"first of its group", "shi", u"是", 1, 5},
              {"inside its group", "shi", u"十", 1, 4},
              {"last of its group", "shi", u"事", 1, 3},
              {"the same text under other syllables", "si", u"是", 1, 5},
              {"a word of the next group", "shi", u"四", 0, 0},
              {"a word of the group before", "si", u"事", 0, 0},
              {"the first group", "a", u"啊", 1, 2},
              {"the last group", "zi", u"字", 1, 2},
              {"past the last group", "zu", u"字", 0, 0},
              {"no such group", "ta", u"他", 0, 0}};
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<u8> syl = UsrSyllables({Py(r.py)});
    // Starts at 0 for each row, and the rows without a match expect it to be 0 afterwards.
    u16 freq = 0;
    u32 time = 0;
    EXPECT_EQ(d.WetherHasTheWord(syl.data(), r.word, freq, time, 0, nullptr), r.present);
    EXPECT_EQ(freq, r.freq);
  }
}

TEST_F(UsrDictTest, AResultOfMoreThan64WordsFetchesOne) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AddWord(d, {Py("ni")}, std::u16string(1, static_cast<char16_t>(0x4F60 + i))), 1);
  t_idWordSt ids[64];
  // The caller's array has 64 places, so a result that claims 65 words is answered with one word
  // instead of being written past the end. A claim of 3 is filled in full.
  EXPECT_EQ(d.GetWord({65, 0, 0}, ids, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(d.GetWord({3, 0, 0}, ids, nullptr, nullptr, nullptr, nullptr), 3);
}

TEST_F(UsrDictTest, OldFilesAreImportedIntoTheAppDictionary) {
  t_usrDictFileContent old = SampleContent();
  old.m_bOld = true;
  ASSERT_TRUE(PutFile(WriteUsrDictFile(old), "old_app.bin"));
  t_usrDict d;
  // The room for app info has to be fixed before Create, because each imported word stores its
  // category there.
  d.SetAppInfoSize(1);
  d.SetInputStr(true);
  ASSERT_EQ(CreateDict(d, 2000, 500, true, e_usrDictAppAll), 1);
  // The import takes the category from the parameters, so it is set just before the call and put
  // back to 0 right after, as the instance is shared with other tests.
  t_parameters::GetInstance()->SetAppCategoryID(4);
  const std::u16string path = m_dir.Path16("old_app.bin");
  EXPECT_EQ(d.LoadOldAppUsrDictToMem(path.c_str()), 1);
  t_parameters::GetInstance()->SetAppCategoryID(0);
  EXPECT_EQ(d.GetLiveWordCount(), 5u);
  const int zg = FindWord(d, u"中国");
  ASSERT_GE(zg, 0);
  EXPECT_EQ(d.GetAppInfo(zg), 4) << "each imported word carries the category";
  EXPECT_EQ(d.GetWordFreq(zg), 9);
  // The words were stored with another type in the old file. The import gives them the app-wide
  // type but keeps their frequency, 9 for 中国.
  EXPECT_EQ(d.GetWordType(zg), e_dictUsrAppWide);
  // A truncated file is read up to its fault and answers 0.
  std::vector<u8> cut = WriteUsrDictFile(old);
  // Two bytes less cut into the last record. The answer 0 reports this, though records before the
  // cut may already have been taken in.
  cut.resize(cut.size() - 2);
  ASSERT_TRUE(PutFile(cut, "old_app.bin"));
  EXPECT_EQ(d.LoadOldAppUsrDictToMem(path.c_str()), 0);
}

TEST_F(UsrDictTest, OlderMainFileTakesTheTypedInputFiles) {
  t_usrDictFileContent old = SampleContent();
  old.m_bOld = true;
  ASSERT_TRUE(PutFile(WriteUsrDictFile(old), "t.bin"));
  t_usrDictFileContent typed;
  typed.m_bOld = true;
  // The typed-input file has the older form too, but without the name table that the main file
  // carries.
  typed.m_bNameTable = false;
  typed.m_words = {W({Py("ni"), Py("hao")}, u"你好", 6, 3), W({Py("zhong"), Py("guo")}, u"中国", 2, 3)};
  SortUsrWords(typed.m_words);
  // Nothing below names this file again. Creating the main dictionary from an older t.bin finds it
  // in the same folder and learns its words.
  ASSERT_TRUE(PutFile(WriteUsrDictFile(typed), "lumo_usr_jpdata.bin"));
  (void)t_InputInfo::Instance();
  t_usrDict d;
  ASSERT_EQ(CreateDict(d, 2000, 500, true), 1);
  EXPECT_EQ(d.GetRefusal(), t_usrDict::e_accepted);
  const int nh = FindWord(d, u"你好");
  ASSERT_GE(nh, 0);
  EXPECT_EQ(d.GetWordFreq(nh), 6) << "the stored frequency is the learner's step";
  EXPECT_EQ(d.GetWordType(nh), e_dictUsrMainB);
  const u8* in = d.GetInputLstr(nh);
  ASSERT_NE(in, nullptr);
  // Two bytes, one unit, which holds the code for a word without typed input. The words of the
  // main file differ here, as they get their syllable string.
  EXPECT_EQ(in[0] | (in[1] << 8), 2);
  EXPECT_EQ((in[2] | (in[3] << 8)), c_nCodeWithoutTyping);
  EXPECT_TRUE(d.CheckData());
}

}  // namespace
