// Export of user dictionaries to exchange files, the merge of one file, and
// the rebuild of the other-device dictionary from a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/dict/usr_dict_fixture.h"
#include "celldict/uud_exchange.h"
#include "celldict/uud_file.h"
#include "celldict/uud_layout.h"
#include "dict/py_tree.h"
#include "runtime/file_system.h"
#include "runtime/lstring.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/uud_raw_writer.h"

using namespace n_uudLayout;
using n_usrDictTest::FindWord;
using n_usrDictTest::LiveWords;
using n_usrDictTest::Py;

namespace {

// Reinterprets the char16_t buffer without copying, so the result is valid only as long as the
// string. A temporary such as U(Path("e.uud")) lives to the end of the full expression, which
// covers the call it is passed to; storing the pointer in a variable would leave it dangling.
const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }

// Gives the pinyin ids stored for entry i, or an empty vector when the entry has no pinyin string:
// the loop condition tests the pointer before it asks for the length.
std::vector<u16> Ids(const t_usrDict& d, int i) {
  std::vector<u16> v;
  const u8* l = d.GetPyLstr(i);
  for (int k = 0; l && k < n_lstring::UnitLen(l); ++k) v.push_back(n_lstring::UnitAt(l, k));
  return v;
}

// Copies up to the first zero unit; a null pointer gives an empty string.
std::u16string Str(const u16* s) {
  std::u16string out;
  while (s && *s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

// One record as read back. The pinyin is flattened to text with brackets put back around
// syllables, so [wo]a1 means the syllable wo followed by the plain run a1.
struct t_exported {
  std::u16string pinyin;
  int freq = 0;
};

// Adds a pinyin tree to the dictionary fixture, because both export and merge refuse to work
// without a loaded one. The tree image is built in memory and served through m_provider.
class UudExchangeTest : public n_usrDictTest::UsrDictFixture {
 protected:
  void SetUp() override {
    UsrDictFixture::SetUp();
    // The image has to be in the provider before Attach runs, and the base SetUp comes first
    // because the tests write their files into the folder it manages.
    std::vector<u8> img;
    ASSERT_TRUE(WritePyTreeImage(EnginePyTreeDesc(), img));
    ASSERT_TRUE(m_provider.SetFile("lumo_py.bin", img));
    ASSERT_TRUE(m_tree.Attach(u"/sys"));
  }
  void TearDown() override {
    m_tree.Detach();
    UsrDictFixture::TearDown();
  }
  // Adds one word and requires Add to return 1. The ASSERT leaves just this helper, so a test goes
  // on after a failed add and reports later mismatches too. The string in the message narrows each
  // unit to a char; it is a hint for the reader of the log, not a conversion.
  static void AddWord(t_usrDict& d, const std::vector<u16>& ids, const std::u16string& word, u16 freq,
                      EDictType type = e_dictUsrMainB) {
    const std::vector<u8> syl = UsrSyllables(ids);
    t_userFreqReplace learner(freq);
    ASSERT_EQ(d.Add(syl.data(), U(word), learner, 0, type, false), 1) << std::string(word.begin(), word.end());
  }
  // Opens the other-device dictionary under fixed file and mapping names, so a second call in the
  // same test reaches the same stored words. The dictionary id is set before Create.
  static int CreateOtherDev(t_usrDict& d) {
    d.SetStdUsrDictID(e_usrDictOtherDev);
    return d.Create(u"lumo_usr_od.bin", u"mem_test_od", u"mem_test_od_header_map", 524288, 2000, 500, true);
  }
  std::u16string Path(const std::string& name) const { return m_dir.Path16(name); }
  // Writes the lines as given, with no check of their form, which lets the merge tests feed in
  // records that the real writer would refuse.
  bool PutUud(const std::string& name, const std::vector<std::u16string>& lines) const {
    t_uudRawDesc d;
    d.lines = lines;
    const std::vector<u8> b = WriteUudRaw(d);
    return m_dir.Put(name, std::string(b.begin(), b.end()));
  }
  // The records of an exchange file by word; false when it does not read whole.
  bool ReadExport(const std::string& name, std::map<std::u16string, t_exported>& out) const {
    // Reads until the reader reports the end. A bad record leaves the loop with another result and
    // gives false at the last line. A comment record also gives false, since GetWords fails on it.
    // Records with the same word overwrite each other in the map, so the words in a test must
    // differ for its size to count records.
    t_UUDReader r;
    if (r.OpenUUDAndReadHead(m_dir.Path(name).c_str()) != t_UUDReader::e_openOk) return false;
    int res;
    while ((res = r.ReadRecord()) == t_UUDReader::e_readRecord) {
      u16 words[c_nFieldCapacity];
      t_exported e;
      if (!r.GetWords(words, c_nFieldCapacity) || !r.GetFreq(&e.freq)) return false;
      u16 el[c_nFieldCapacity];
      e_UUDPyStrType type;
      int k;
      // GetPyStrElement returns 0 for each element, 1 at the end of the pinyin and -1 for a broken
      // one, so leaving the loop with anything but 1 means the pinyin did not parse.
      while ((k = r.GetPyStrElement(el, c_nFieldCapacity, &type)) == 0)
        e.pinyin += type == e_uudPyChinese ? u"[" + Str(el) + u"]" : Str(el);
      if (k != 1) return false;
      out[Str(words)] = e;
    }
    return res == t_UUDReader::e_readEnd;
  }

  // Declared before m_scope, which keeps its address: members are destroyed in reverse order, so
  // the scope ends while the provider still exists.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  t_pyTree m_tree;
};

// The unit counts matter: two units for two syllables here and in c_zhongguo, one for one syllable
// in c_wo. A merge passes over a record whose word length differs from its number of ids.
const std::u16string c_nihao = u"\u4F60\u597D";
const std::u16string c_zhongguo = u"\u4E2D\u56FD";
const std::u16string c_wo = u"\u6211";

// ---- Export -------------------------------------------------------------------------

TEST_F(UudExchangeTest, ExportTable) {
  // One dictionary holds every case of the table and is exported twice, so the cases also show
  // that a word left out does not disturb its neighbours.
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  AddWord(d, {Py("ni"), Py("hao")}, c_nihao, 5);
  AddWord(d, {Py("zhong"), Py("guo")}, c_zhongguo, 4);
  // Delete keeps the entry and sets its frequency to 0. The entry still counts in GetWordCount,
  // which is why ten adds and one delete leave 10 entries.
  ASSERT_EQ(d.Delete(UsrSyllables({Py("zhong"), Py("guo")}).data(), U(c_zhongguo)), 1);  // frequency 0
  AddWord(d, {c_nDigitIdFirst, c_nDigitIdFirst}, u"00", 2);
  AddWord(d, {c_nLetterIdFirst, c_nLetterIdFirst + 1}, u"Ab", 3);
  AddWord(d, {Py("wo"), c_nLetterIdFirst, c_nDigitIdFirst + 1}, c_wo + u"a1", 6);
  AddWord(d, {Py("wo"), c_nLetterIdFirst}, c_wo + u"\u4E2D", 2);
  AddWord(d, {Py("wo"), c_nLetterIdFirst + 2}, c_wo + u"b", 3);
  AddWord(d, {Py("wo"), Py("ni")}, c_wo + u"\t", 2);
  AddWord(d, {460}, u"x", 2);                                                          // above the digits
  AddWord(d, {c_nLetterIdFirst, c_nLetterIdFirst + 1, c_nLetterIdFirst + 2}, u"ab", 2, static_cast<EDictType>(14));
  const int entries = static_cast<int>(d.GetWordCount());
  ASSERT_EQ(entries, 10);

  // The pinyin text comes from the ids, with the case of a letter taken from the word when both
  // name the same letter: ids a, b over "Ab" give Ab, while id c over "b" gives c. An id above the
  // digits, a letter id with no unit of the word under it, or a TAB in the word leaves the entry
  // out. A word of digit 0 alone is left out of the main export but kept in the cm one.
  struct {
    const char* name;
    std::u16string word;
    const char16_t* mainPinyin;  // null: not in the main export
    const char16_t* cmPinyin;    // null: not in the cm export
    int freq;
  } rows[] = {
      {"syllables", c_nihao, u"[ni][hao]", u"[ni][hao]", 5},
      {"frequency 0", c_zhongguo, nullptr, nullptr, 0},
      {"all digit 0", u"00", nullptr, u"00", 2},
      {"capital letter", u"Ab", u"Ab", u"Ab", 3},
      {"syllable, letter, digit", c_wo + u"a1", u"[wo]a1", u"[wo]a1", 6},
      {"letter id over another character", c_wo + u"\u4E2D", u"[wo]a", u"[wo]a", 2},
      {"letter id over another letter", c_wo + u"b", u"[wo]c", u"[wo]c", 3},
      {"TAB in the word", c_wo + u"\t", nullptr, nullptr, 0},
      {"id above the digits", u"x", nullptr, nullptr, 0},
      {"letter id past the word", u"ab", nullptr, nullptr, 0},
  };
  for (bool mainDict : {true, false}) {
    SCOPED_TRACE(mainDict ? "main" : "cm");
    // The return value counts the entries gone through, not the records written: 10 in both
    // passes, although the main export writes 5 records and the cm export 6. The second pass
    // replaces the file of the first.
    ASSERT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, mainDict), entries);
    std::map<std::u16string, t_exported> got;
    ASSERT_TRUE(ReadExport("e.uud", got));
    size_t expected = 0;
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      const char16_t* py = mainDict ? row.mainPinyin : row.cmPinyin;
      const auto it = got.find(row.word);
      // Presence is checked in both directions, then the size comparison after the loop catches
      // records for words that are not in the table.
      ASSERT_EQ(it != got.end(), py != nullptr);
      if (!py) continue;
      ++expected;
      EXPECT_EQ(it->second.pinyin, py);
      EXPECT_EQ(it->second.freq, row.freq);
    }
    EXPECT_EQ(got.size(), expected);
  }
}

// Each refusal gives -1, and an empty dictionary gives 0, so a caller can tell "nothing to export"
// from "not exported".
TEST_F(UudExchangeTest, ExportRefusals) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  t_pyTree unloaded;
  EXPECT_EQ(ExportUsrDictToUUD(nullptr, &d, &m_tree, true), -1);
  EXPECT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), nullptr, &m_tree, true), -1);
  EXPECT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &unloaded, true), -1);
  // Has to stand before the successful export below, which creates this very file. It shows that
  // the argument checks come before anything appears under the target name.
  EXPECT_FALSE(m_dir.Exists("e.uud"));
  EXPECT_EQ(ExportUsrDictToUUD(U(Path("no/such/folder/e.uud")), &d, &m_tree, true), -1);
  // A path that does not narrow is refused, not cut into another path.
  const std::u16string lone = Path("e") + u"\xD800.uud";
  // An unpaired surrogate has no UTF-8 form, so the path cannot be narrowed.
  EXPECT_EQ(ExportUsrDictToUUD(U(lone), &d, &m_tree, true), -1);
  const std::u16string longPath = Path(std::string(600, 'a'));
  EXPECT_EQ(ExportUsrDictToUUD(U(longPath), &d, &m_tree, true), -1);
  // An empty dictionary exports its head alone.
  EXPECT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, true), 0);
  EXPECT_EQ(m_dir.Get("e.uud").size(), static_cast<size_t>(c_nHeadBytes));
}

TEST_F(UudExchangeTest, LongWordExportsWhole) {
  // The emoticon dictionaries hold words longer than the typed ones.
  t_usrDictFileContent content;
  // Forty units under a single syllable id. The entry goes in through a dictionary file instead of
  // AddWord, and its word length does not match its id count; the export writes it all the same,
  // with [xiao] as its pinyin.
  t_usrWordEntry w;
  w.m_syllables = {Py("xiao")};
  w.m_word = std::u16string(40, u'\u7B11');
  w.m_nFreq = 7;
  content.m_words.push_back(w);
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content), "s.bin"));
  t_usrDict d;
  // Selects the dictionary kind before Create loads the file that was just written.
  d.SetStdUsrDictID(e_usrDictSysSmile);
  ASSERT_EQ(d.Create(u"s.bin", u"mem_test_smile", u"mem_test_smile_header_map", 524288, 2000, 500, true), 1);
  ASSERT_EQ(d.GetLiveWordCount(), 1u);
  ASSERT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, false), 1);
  std::map<std::u16string, t_exported> got;
  ASSERT_TRUE(ReadExport("e.uud", got));
  ASSERT_EQ(got.count(w.m_word), 1u);
  EXPECT_EQ(got[w.m_word].pinyin, u"[xiao]");
}

// A zero unit would end the word early in the zero-terminated text handed to the writer, so the
// entry is dropped instead of being exported as a shorter word.
TEST_F(UudExchangeTest, WordHoldingAZeroIsLeftOut) {
  t_usrDictFileContent content;
  t_usrWordEntry w;
  w.m_syllables = {Py("wo"), Py("ni")};
  // Built with a count because a literal holding a zero would be cut at it, and the word would
  // then be plain c_wo.
  w.m_word = c_wo + std::u16string(1, u'\0');
  content.m_words.push_back(w);
  w.m_syllables = {Py("ni"), Py("hao")};
  w.m_word = c_nihao;
  content.m_words.push_back(w);
  // The words were pushed in the order of the test cases; they are sorted before the file image is
  // made from them.
  SortUsrWords(content.m_words);
  ASSERT_TRUE(PutFile(WriteUsrDictFile(content)));
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  ASSERT_EQ(d.GetLiveWordCount(), 2u);
  // Two entries gone through, one record written: the return value does not reveal the dropped
  // word, the file does.
  ASSERT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, true), 2);
  std::map<std::u16string, t_exported> got;
  ASSERT_TRUE(ReadExport("e.uud", got));
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(got.count(c_nihao), 1u);
}

// The export must replace the file in one step: a failure while writing, syncing or renaming
// leaves the previous export byte for byte.
TEST_F(UudExchangeTest, FailedExportKeepsTheEarlierOne) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  AddWord(d, {Py("ni"), Py("hao")}, c_nihao, 5);
  ASSERT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, true), 1);
  const std::string earlier = m_dir.Get("e.uud");
  // Makes a successful export differ from the earlier one. Without the new word the comparisons
  // below would hold even if the file had been rewritten.
  AddWord(d, {Py("wo")}, c_wo, 2);
  for (e_fileStep step : {e_fsWrite, e_fsSync, e_fsRename}) {
    SCOPED_TRACE(step);
    // Fresh for each step, so one armed failure does not carry over to the next. The scope ends
    // with the iteration, and the export after the loop runs on the normal file system again.
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    fs.FailAt(step, 1);
    EXPECT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, true), -1);
    EXPECT_EQ(m_dir.Get("e.uud"), earlier);
  }
  // The same export now succeeds, so the three failed attempts left nothing behind that blocks a
  // later one.
  EXPECT_EQ(ExportUsrDictToUUD(U(Path("e.uud")), &d, &m_tree, true), 2);
  EXPECT_NE(m_dir.Get("e.uud"), earlier);
}

// ---- Merge of one file --------------------------------------------------------------

TEST_F(UudExchangeTest, MergeStopsAtTheFirstUnusableRecordTable) {
  // Every row puts one questionable line between two good records. The fate of the second good one
  // tells whether the line ended the merge or was passed over.
  const std::u16string good1 = UudRecord(u"[ni][hao]", c_nihao, u"3");
  const std::u16string good2 = UudRecord(u"[wo]", c_wo, u"2");
  struct {
    const char* name;
    std::vector<std::u16string> lines;
    // Records that went into the dictionary. A comment or a passed-over record does not count:
    // good, 70-unit word, good gives 2, while a line that ends the merge leaves 1.
    int merged;
    bool secondMerged;
  } rows[] = {
      {"all good", {good1, u"# note", good2}, 2, true},
      {"space in a plain run", {good1, UudRecord(u"a b", u"ab", u"1"), good2}, 1, false},
      {"unknown syllable", {good1, UudRecord(u"[xx]", c_wo, u"1"), good2}, 1, false},
      {"incomplete syllable", {good1, UudRecord(u"[zh]", c_wo, u"1"), good2}, 1, false},
      {"unclosed bracket", {good1, UudRecord(u"[wo", c_wo, u"1"), good2}, 1, false},
      {"40 ids", {good1, UudRecord(UudRepeat(u'a', 40), UudRepeat(u'a', 40), u"1"), good2}, 1, false},
      {"malformed line", {good1, u"[wo]\t" + c_wo, good2}, 1, false},
      {"frequency with a letter", {good1, UudRecord(u"[wo]", c_wo, u"2x"), good2}, 1, false},
      // Records the dictionary cannot hold are passed over, not fatal.
      {"70-unit words", {good1, UudRecord(u"[wo]", UudRepeat(u'x', 70), u"1"), good2}, 2, true},
      {"length differs from the ids", {good1, UudRecord(u"[wo]", c_nihao, u"1"), good2}, 2, true},
      {"31 letters", {good1, UudRecord(UudRepeat(u'a', 31), UudRepeat(u'a', 31), u"1"), good2}, 2, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    {
      // A row relies on starting without the words of the row before: c_wo left over from the
      // first row would break the check of the second. The inner block ends this dictionary's life
      // before the result is looked at through another one.
      t_usrDict d;
      ASSERT_EQ(CreateDict(d), 1);
      ASSERT_TRUE(PutUud("m.uud", row.lines));
      EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("m.uud")), &d, &m_tree, e_dictUsrMainB), row.merged);
    }
    // What was merged was saved.
    t_usrDict again;
    ASSERT_EQ(CreateDict(again), 1);
    // The first record is kept even when the merge stops after it: stopping is not a rollback, and
    // the part already merged is still saved.
    EXPECT_GE(FindWord(again, c_nihao), 0);
    EXPECT_EQ(FindWord(again, c_wo) >= 0, row.secondMerged);
    EXPECT_EQ(again.GetLiveWordCount(), row.secondMerged ? 2u : 1u);
    ASSERT_TRUE(m_dir.Put("t.bin", ""));
    std::remove(m_dir.Path("t.bin").c_str());
  }
}

// A merge adds frequencies and leaves the clock alone. Known words keep their time and new ones
// get time 1.
TEST_F(UudExchangeTest, MergeFrequencyTimeAndClock) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  AddWord(d, {Py("ni"), Py("hao")}, c_nihao, 5);
  AddWord(d, {Py("zhong"), Py("guo")}, c_zhongguo, 65000);
  const int nihao = FindWord(d, c_nihao);
  // Taken before the merge for comparison. The index is not reused afterwards; the word is looked
  // up again, since adding words may move entries.
  const u32 storedTime = d.GetWordTime(nihao);
  const u32 clock = d.GetPseudoTime();
  const u32 total = d.GetLearnTotal();
  // Covers both ends of the 16-bit frequency: 65000 + 1000 stops at 65535, a new word with 70000
  // is stored as 65535, and one with 0 as 1. Nineteen nines already saturate in the reader and end
  // at 65535 as well.
  ASSERT_TRUE(PutUud("m.uud", {UudRecord(u"[ni][hao]", c_nihao, u"3"), UudRecord(u"[wo]", c_wo, u"3"),
                               UudRecord(u"[zhong][guo]", c_zhongguo, u"1000"),
                               UudRecord(u"[ta]", u"\u4ED6", u"70000"), UudRecord(u"[men]", u"\u4EEC", u"0"),
                               UudRecord(u"[ren]", u"\u4EBA", UudRepeat(u'9', 19))}));
  ASSERT_EQ(MergeUUDIntoUsrDict(U(Path("m.uud")), &d, &m_tree, e_dictUsrMainB), 6);
  struct {
    std::u16string word;
    u16 freq;
    bool newWord;
  } rows[] = {{c_nihao, 8, false}, {c_wo, 3, true}, {c_zhongguo, 65535, false},
              {u"\u4ED6", 65535, true}, {u"\u4EEC", 1, true}, {u"\u4EBA", 65535, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.word.begin(), row.word.end()));
    const int i = FindWord(d, row.word);
    ASSERT_GE(i, 0);
    EXPECT_EQ(d.GetWordFreq(i), row.freq);
    if (row.newWord) {
      EXPECT_EQ(d.GetWordTime(i), 1u);
      EXPECT_EQ(d.GetWordType(i), e_dictUsrMainB);
    }
  }
  EXPECT_EQ(d.GetWordTime(FindWord(d, c_nihao)), storedTime);
  EXPECT_EQ(d.GetPseudoTime(), clock);
  // The learn total grows by what was stored, not by what the file says: zhongguo adds 535 of its
  // 1000, since 65000 + 535 = 65535, and the sum of the six is 131612.
  EXPECT_EQ(d.GetLearnTotal(), total + 3 + 3 + 535 + 65535 + 1 + 65535);
}

TEST_F(UudExchangeTest, MergeRefusals) {
  t_usrDict d;
  ASSERT_EQ(CreateDict(d), 1);
  t_pyTree unloaded;
  // A readable file, so that in the next calls the tree or the dictionary is the sole reason for
  // the refusal.
  ASSERT_TRUE(PutUud("m.uud", {UudRecord(u"[wo]", c_wo, u"2")}));
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("m.uud")), &d, &unloaded, e_dictUsrMainB), -1);
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("m.uud")), nullptr, &m_tree, e_dictUsrMainB), -1);
  EXPECT_EQ(MergeUUDIntoUsrDict(nullptr, &d, &m_tree, e_dictUsrMainB), -1);
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("missing.uud")), &d, &m_tree, e_dictUsrMainB), -1);
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("m") + u"\xDC00"), &d, &m_tree, e_dictUsrMainB), -1);
  ASSERT_TRUE(m_dir.Put("bad.uud", "no head"));
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("bad.uud")), &d, &m_tree, e_dictUsrMainB), -1);
  // Checked before the failing save, so it speaks for the refusals above and not for what a failed
  // save leaves in memory.
  EXPECT_EQ(d.GetLiveWordCount(), 0u);
  // A save that fails is not a success.
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  // Reading and merging can succeed here; the failure comes when the saved file is to take its
  // final name, and the caller must still see -1 and not a count.
  fs.FailAt(e_fsRename, 1);
  EXPECT_EQ(MergeUUDIntoUsrDict(U(Path("m.uud")), &d, &m_tree, e_dictUsrMainB), -1);
}

// Export followed by merge into an empty dictionary must give back the same ids and frequencies.
// Letter ids carry no case, so "ZZ" has the id of z twice and its capitals travel in the text.
TEST_F(UudExchangeTest, RoundTrip) {
  struct t_word {
    std::vector<u16> ids;
    std::u16string text;
    u16 freq;
  };
  const u16 L = c_nLetterIdFirst, D = c_nDigitIdFirst;
  // Includes the frequency limits 1 and 65535. "123" passes the main export, unlike the "00" of
  // ExportTable, because its digits are not all 0.
  const std::vector<t_word> words = {
      {{Py("ni"), Py("hao")}, c_nihao, 5},
      {{Py("zhong"), Py("guo"), Py("ren")}, c_zhongguo + u"\u4EBA", 1},
      {{L + 25, L + 25}, u"ZZ", 9},
      {{L + 22, L + 23}, u"wx", 4},
      {{L, L + 25}, u"aZ", 2},
      {{Py("wo"), L + 1, D + 9}, c_wo + u"B9", 300},
      {{D + 1, D + 2, D + 3}, u"123", 65535},
      {{Py("lv")}, u"\u7EFF", 7},
  };
  t_usrDict from;
  ASSERT_EQ(CreateDict(from), 1);
  for (const auto& w : words) AddWord(from, w.ids, w.text, w.freq);
  ASSERT_EQ(ExportUsrDictToUUD(U(Path("r.uud")), &from, &m_tree, true), static_cast<int>(words.size()));
  t_usrDict to;
  // The target starts empty, so adding the frequency of a record to nothing reproduces it exactly.
  ASSERT_EQ(CreateOtherDev(to), 1);
  ASSERT_EQ(MergeUUDIntoUsrDict(U(Path("r.uud")), &to, &m_tree, e_dictUsrOtherDevice), static_cast<int>(words.size()));
  ASSERT_EQ(to.GetLiveWordCount(), words.size());
  for (const auto& w : words) {
    SCOPED_TRACE(std::string(w.text.begin(), w.text.end()));
    const int i = FindWord(to, w.text);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Ids(to, i), w.ids);
    EXPECT_EQ(to.GetWordFreq(i), w.freq);
  }
}

// ---- Folder import ------------------------------------------------------------------

TEST_F(UudExchangeTest, FolderImportSumsTheReadableFiles) {
  // The folder holds two good files, one without a valid head and a FIFO. Neither of the last two
  // stops the import.
  ASSERT_EQ(mkdir(m_dir.Path("in").c_str(), 0700), 0);
  ASSERT_TRUE(PutUud("in/a.uud", {UudRecord(u"[ni][hao]", c_nihao, u"3"), UudRecord(u"[wo]", c_wo, u"2")}));
  ASSERT_TRUE(PutUud("in/b.uud", {UudRecord(u"[ta]", u"\u4ED6", u"3")}));
  ASSERT_TRUE(m_dir.Put("in/c.uud", "unreadable"));
  ASSERT_EQ(mkfifo(m_dir.Path("in/fifo").c_str(), 0600), 0);  // never opened: it would block
  t_usrDict d;
  ASSERT_EQ(CreateOtherDev(d), 1);
  AddWord(d, {Py("zhong"), Py("guo")}, c_zhongguo, 4, e_dictUsrOtherDevice);
  t_heap pool;
  // The sum over the files: 2 from a.uud, 1 from b.uud and nothing from c.uud.
  ASSERT_EQ(MergeUUDFolderIntoUsrDict(U(Path("in")), &d, &m_tree, &pool), 3);
  EXPECT_EQ(FindWord(d, c_zhongguo), -1);  // the old words are replaced
  EXPECT_EQ(d.GetLiveWordCount(), 3u);
  // The folder merge takes no type argument; it gives the words the other-device type itself.
  EXPECT_EQ(d.GetWordType(FindWord(d, c_wo)), e_dictUsrOtherDevice);
  t_usrDict again;
  ASSERT_EQ(CreateOtherDev(again), 1);
  EXPECT_EQ(again.GetLiveWordCount(), 3u);
}

// The old words may go only once the folder has been listed. Failure gives -1 and touches neither
// the file nor the words in memory.
TEST_F(UudExchangeTest, FolderThatCannotBeListedLeavesTheDictionary) {
  t_usrDict d;
  ASSERT_EQ(CreateOtherDev(d), 1);
  AddWord(d, {Py("zhong"), Py("guo")}, c_zhongguo, 4, e_dictUsrOtherDevice);
  ASSERT_EQ(d.SaveUsrDict(), 1);
  const std::string before = m_dir.Get("lumo_usr_od.bin");
  // Guards the comparisons below: two empty strings would be equal and prove nothing.
  ASSERT_FALSE(before.empty());
  // An existing path that is not a folder, so opening it as one fails differently from a missing
  // name.
  ASSERT_TRUE(m_dir.Put("plain", "x"));
  for (const char* name : {"missing", "plain"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MergeUUDFolderIntoUsrDict(U(Path(name)), &d, &m_tree), -1);
    EXPECT_EQ(m_dir.Get("lumo_usr_od.bin"), before);
    EXPECT_GE(FindWord(d, c_zhongguo), 0);
  }
  EXPECT_EQ(MergeUUDFolderIntoUsrDict(nullptr, &d, &m_tree), -1);
  t_pyTree unloaded;
  // The path is the test's own folder, which can be listed, so the unloaded tree is what causes
  // the refusal. It must be noticed before the dictionary is emptied.
  EXPECT_EQ(MergeUUDFolderIntoUsrDict(U(m_dir.Path16("")), &d, &unloaded), -1);
  EXPECT_EQ(m_dir.Get("lumo_usr_od.bin"), before);

  // An empty folder empties the dictionary.
  ASSERT_EQ(mkdir(m_dir.Path("empty").c_str(), 0700), 0);
  // 0 is a success and clears the words, where -1 keeps them. A caller that treats the two alike
  // would misreport a cleared dictionary.
  EXPECT_EQ(MergeUUDFolderIntoUsrDict(U(Path("empty")), &d, &m_tree), 0);
  EXPECT_EQ(d.GetLiveWordCount(), 0u);
  t_usrDict again;
  ASSERT_EQ(CreateOtherDev(again), 1);
  EXPECT_EQ(again.GetLiveWordCount(), 0u);
}

}  // namespace
