// The exchange format: the reader's lines, records and pinyin elements, the
// writer's limits and refusals, and the folder listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "celldict/uud_file.h"
#include "celldict/uud_layout.h"
#include "runtime/file_system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/uud_raw_writer.h"

using namespace n_uudLayout;

namespace {

using R = t_UUDReader;

// Stops at the first zero unit and gives an empty string for null.
std::u16string Str(const u16* s) {
  std::u16string out;
  while (s && *s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

// googletest builds a new fixture for each test, so every test works in a temporary folder of its
// own and the fixed file names do not collide.
class UudFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }
  // Writes the bytes and opens them; the open result.
  int Open(t_UUDReader& r, const std::vector<u8>& bytes, const std::string& name = "f.uud") {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns int.
    EXPECT_TRUE(m_dir.Put(name, std::string(bytes.begin(), bytes.end())));
    return r.OpenUUDAndReadHead(m_dir.Path(name).c_str());
  }
  t_tempDir m_dir{"vd_uud"};
};

// ---- Reader: table of files and what reading them gives ---------------------------------

struct t_readRow {
  // One file and the results expected from opening and reading it. When the open is refused, reads
  // is empty and the refusal is that of the open itself.
  const char* name;
  t_uudRawDesc desc;
  int open;                  // OpenUUDAndReadHead
  std::vector<int> reads;    // ReadRecord results, in order
  R::e_refusal refusal;      // after the last step
};

// A well-formed file with the given lines; the rest of the description keeps its defaults, so a
// row changes just the property it is about.
t_uudRawDesc Lines(std::vector<std::u16string> lines) {
  t_uudRawDesc d;
  d.lines = std::move(lines);
  return d;
}

// Reaching the end of a file is no refusal, so rows that end in e_readEnd expect e_accepted.
// Several rows stop earlier because their last listed read already settles the case.
TEST_F(UudFileTest, ReadsLinesAndRecordsTable) {
  const std::u16string good = UudRecord(u"[ni][hao]", u"\u4F60\u597D", u"12");
  std::vector<t_readRow> rows;
  rows.push_back({"no records", Lines({}), R::e_openOk, {R::e_readEnd}, R::e_accepted});
  {
    // The description is reused between rows, and push_back copies it. Assigning a new one before
    // the mark and head-end rows undoes the previous change, so each of those rows has one defect
    // only.
    t_uudRawDesc d;
    // The separator alone is enough: a head with nothing after the = opens, one without the = does
    // not.
    d.headLine = u"FormatVersion=";
    rows.push_back({"empty version", d, R::e_openOk, {R::e_readEnd}, R::e_accepted});
    d.headLine = u"FormatVersion";
    rows.push_back({"head without =", d, R::e_openBadHead, {}, R::e_refusedNoHeadSeparator});
    d = Lines({good});
    d.mark = false;
    rows.push_back({"no mark", d, R::e_openBadHead, {}, R::e_refusedNoMark});
    d = t_uudRawDesc();
    d.headEnd = u"";
    rows.push_back({"head without line end", d, R::e_openBadHead, {}, R::e_refusedNoHeadLine});
  }
  rows.push_back({"one record", Lines({good}), R::e_openOk, {R::e_readRecord, R::e_readEnd}, R::e_accepted});
  // A comment is a record of its own, hence two records for two lines.
  rows.push_back({"comment", Lines({u"# mine", good}), R::e_openOk,
                  {R::e_readRecord, R::e_readRecord, R::e_readEnd}, R::e_accepted});
  // A record has three fields and so exactly two TABs; one fewer or one more is refused.
  rows.push_back({"one TAB", Lines({u"[ni]\t\u4F60"}), R::e_openOk, {R::e_readBad}, R::e_refusedTabCount});
  rows.push_back({"three TABs", Lines({good + u"\t1"}), R::e_openOk, {R::e_readBad}, R::e_refusedTabCount});
  rows.push_back({"digit then letter", Lines({UudRecord(u"[ni]", u"\u4F60", u"1a")}), R::e_openOk,
                  {R::e_readBad}, R::e_refusedFreqUnit});
  // An empty frequency is accepted and later read as 0, while a unit that is not a digit refuses
  // the record.
  rows.push_back({"empty frequency", Lines({UudRecord(u"[ni]", u"\u4F60", u"")}), R::e_openOk,
                  {R::e_readRecord, R::e_readEnd}, R::e_accepted});
  {
    // LF, CR and CR LF all end a line, and empty lines give no record: with "\n\n\r\n" after each
    // of two records there are still two reads before the end.
    t_uudRawDesc d = Lines({good, good});
    d.lineEnd = u"\r\n";
    rows.push_back({"CR LF", d, R::e_openOk, {R::e_readRecord, R::e_readRecord, R::e_readEnd}, R::e_accepted});
    d.lineEnd = u"\r";
    rows.push_back({"CR", d, R::e_openOk, {R::e_readRecord, R::e_readRecord, R::e_readEnd}, R::e_accepted});
    d.lineEnd = u"\n\n\r\n";
    rows.push_back({"empty lines", d, R::e_openOk, {R::e_readRecord, R::e_readRecord, R::e_readEnd},
                    R::e_accepted});
    d = Lines({good, good});
    // A last line without an end is not returned and not reported either: the reader gives the
    // first record and then a normal end.
    d.lastLineEnd = false;
    rows.push_back({"last line without end", d, R::e_openOk, {R::e_readRecord, R::e_readEnd}, R::e_accepted});
    d = Lines({good});
    // The text consists of 16-bit units, so a single byte left over cannot be one. The refusal
    // comes after the good record has been handed out; a caller may already have used it.
    d.oddTrailingByte = true;
    rows.push_back({"odd trailing byte", d, R::e_openOk, {R::e_readRecord, R::e_readBad}, R::e_refusedOddByte});
  }
  // The whole line has 400 + 4 = 404 units, below the line limit of 510, so it is the field limit
  // of 255 that refuses it.
  rows.push_back({"400-unit pinyin", Lines({UudRecord(UudRepeat(u'a', 400), u"x", u"1")}), R::e_openOk,
                  {R::e_readBad}, R::e_refusedLongPyStr});
  rows.push_back({"255-unit pinyin", Lines({UudRecord(UudRepeat(u'a', c_nMaxFieldUnits), u"x", u"1")}),
                  R::e_openOk, {R::e_readRecord}, R::e_accepted});
  rows.push_back({"256-unit words", Lines({UudRecord(u"a", UudRepeat(u'x', c_nMaxFieldUnits + 1), u"1")}),
                  R::e_openOk, {R::e_readBad}, R::e_refusedLongWords});
  rows.push_back({"25-digit frequency", Lines({UudRecord(u"a", u"x", UudRepeat(u'9', 25))}), R::e_openOk,
                  {R::e_readBad}, R::e_refusedFreqDigits});
  // Nineteen digits is the longest frequency taken, whatever its value. The limit is on length; a
  // value too large for an int is saturated by GetFreq.
  rows.push_back({"19-digit frequency", Lines({UudRecord(u"a", u"x", UudRepeat(u'9', c_nMaxFreqDigits))}),
                  R::e_openOk, {R::e_readRecord}, R::e_accepted});
  // A comment line has no fields, which lets the line limit be tested without meeting a field
  // limit first: 510 units pass and 511 do not.
  rows.push_back({"510-unit line", Lines({UudRepeat(u'#', c_nMaxLineUnits)}), R::e_openOk, {R::e_readRecord},
                  R::e_accepted});
  rows.push_back({"511-unit line", Lines({UudRepeat(u'#', c_nMaxLineUnits + 1)}), R::e_openOk, {R::e_readBad},
                  R::e_refusedLongLine});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_UUDReader r;
    ASSERT_EQ(Open(r, WriteUudRaw(row.desc)), row.open);
    for (size_t i = 0; i < row.reads.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r.ReadRecord(), row.reads[i]);
    }
    // Compared after the last step, with the refusal text in the message so that a failing row
    // names its cause.
    EXPECT_EQ(r.GetRefusal(), row.refusal) << t_UUDReader::RefusalText(r.GetRefusal());
  }
}

// Walks one reader through a comment and three word records, checking what the getters give for
// the current record.
TEST_F(UudFileTest, RecordFieldsAndComment) {
  t_UUDReader r;
  ASSERT_EQ(Open(r, WriteUudRaw(Lines({u"# note", UudRecord(u"[ni][hao]", u"\u4F60\u597D", u"12"),
                                       UudRecord(u"a", u"x", u""), UudRecord(u"a", u"x", UudRepeat(u'9', 19))}))),
            R::e_openOk);
  EXPECT_EQ(Str(r.GetVersion()), u"v1.0");
  ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
  EXPECT_EQ(r.GetRecordType(), e_uudRecordComment);
  // The text starts right after the #, so the space belongs to it.
  EXPECT_EQ(Str(r.GetComment()), u" note");
  u16 buf[8];
  int f = -7;
  // Words, frequency and pinyin exist only in a word record. Asking a comment for them fails and
  // sets a refusal, but the reader stays usable and the next ReadRecord succeeds.
  EXPECT_FALSE(r.GetWords(buf, 8));
  EXPECT_FALSE(r.GetFreq(&f));
  EXPECT_EQ(r.GetPyStrElement(buf, 8, nullptr), -1);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedNotWordRecord);

  ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
  EXPECT_EQ(r.GetRecordType(), e_uudRecordWord);
  // The size counts the terminator: two units need room for three, so 3 is just enough and 2
  // fails.
  ASSERT_TRUE(r.GetWords(buf, 3));
  EXPECT_EQ(Str(buf), u"\u4F60\u597D");
  EXPECT_FALSE(r.GetWords(buf, 2));  // the terminator does not fit
  ASSERT_TRUE(r.GetFreq(&f));
  EXPECT_EQ(f, 12);
  ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
  ASSERT_TRUE(r.GetFreq(&f));
  // f still held 12 from the record before, so this shows that an empty frequency is written as 0
  // and not left untouched.
  EXPECT_EQ(f, 0);
  ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
  ASSERT_TRUE(r.GetFreq(&f));
  // Nineteen nines exceed even a signed 64-bit integer, so the value has to be limited while or
  // before it is converted.
  EXPECT_EQ(f, INT_MAX);  // saturated, never wrapped
}

// Elements are taken one call at a time: 0 delivers an element, 1 means the pinyin is used up, -1
// that it is broken or does not fit.
TEST_F(UudFileTest, PinyinElementsTable) {
  struct t_el {
    int result;
    std::u16string text;
    e_UUDPyStrType type;
  };
  struct {
    const char* name;
    std::u16string py;
    // The capacity passed to the reader, terminator included: "abc" fits in 4 and "abcd" does not,
    // although the real buffer has 16 units.
    int max;
    std::vector<t_el> els;
  } rows[] = {
      {"two syllables", u"[ni][hao]", 8, {{0, u"ni", e_uudPyChinese}, {0, u"hao", e_uudPyChinese}, {1, u"", e_uudPyNone}}},
      {"run then syllable", u"abc[de]", 8, {{0, u"abc", e_uudPyCharactor}, {0, u"de", e_uudPyChinese}, {1, u"", e_uudPyNone}}},
      {"unclosed bracket", u"ab[c", 8, {{0, u"ab", e_uudPyCharactor}, {-1, u"", e_uudPyNone}}},
      {"element fills max - 1", u"[abc]", 4, {{0, u"abc", e_uudPyChinese}, {1, u"", e_uudPyNone}}},
      {"element of max units", u"abcd", 4, {{-1, u"", e_uudPyNone}}},
      {"empty pinyin", u"", 4, {{1, u"", e_uudPyNone}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_UUDReader r;
    ASSERT_EQ(Open(r, WriteUudRaw(Lines({UudRecord(row.py, u"x", u"1")}))), R::e_openOk);
    // Expected to succeed even for the unclosed bracket: ReadRecord does not parse the pinyin. The
    // defect shows only while the elements are fetched, after "ab" has been delivered, so a caller
    // must reach the 1 before it relies on the elements.
    ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
    for (const auto& el : row.els) {
      u16 buf[16] = {};
      e_UUDPyStrType type = e_uudPyNone;
      ASSERT_EQ(r.GetPyStrElement(buf, row.max, &type), el.result);
      // Text and type are compared only for a delivered element; for 1 and -1 the table holds
      // placeholders.
      if (el.result != 0) continue;
      EXPECT_EQ(Str(buf), el.text);
      EXPECT_EQ(type, el.type);
    }
  }
}

// One reader is used for all the opens, so the test also shows that a refused open does not spoil
// the next one.
TEST_F(UudFileTest, OpensRegularFilesOnly) {
  t_UUDReader r;
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("missing").c_str()), R::e_openMissing);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedMissing);
  // A folder exists but is no regular file, so it counts as unreadable and not as missing.
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Folder().c_str()), R::e_openUnreadable);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedNotRegular);
  // A FIFO nobody writes to would block an ordinary open forever.
  ASSERT_EQ(mkfifo(m_dir.Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("fifo").c_str()), R::e_openUnreadable);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedNotRegular);
  // The length is given explicitly because UTF-16 text holds zero bytes, at which a plain char
  // pointer would be cut. The vector is a temporary, but it lives until the whole statement is
  // done.
  ASSERT_TRUE(m_dir.Put("good", std::string(reinterpret_cast<const char*>(WriteUudRaw(Lines({})).data()), c_nHeadBytes)));
  // The link points to a file that opens under its own name just below, so it is the link that is
  // refused and not its content.
  ASSERT_EQ(symlink(m_dir.Path("good").c_str(), m_dir.Path("link").c_str()), 0);
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("link").c_str()), R::e_openUnreadable);
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("good").c_str()), R::e_openOk);
  EXPECT_EQ(r.ReadRecord(), R::e_readEnd);
  r.CloseUUD();
  // A good head followed by more than an import may hold (a sparse file:
  // nothing is written past the head); one byte less is read.
  ASSERT_TRUE(m_dir.Put("large", std::string(reinterpret_cast<const char*>(WriteUudRaw(Lines({})).data()), c_nHeadBytes)));
  // truncate also lengthens a file, filling it with zeros without storing them. The limit is
  // inclusive: c_nMaxFileBytes opens, one byte more is refused.
  ASSERT_EQ(truncate(m_dir.Path("large").c_str(), static_cast<off_t>(c_nMaxFileBytes) + 1), 0);
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("large").c_str()), R::e_openUnreadable);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedTooLarge);
  ASSERT_EQ(truncate(m_dir.Path("large").c_str(), static_cast<off_t>(c_nMaxFileBytes)), 0);
  EXPECT_EQ(r.OpenUUDAndReadHead(m_dir.Path("large").c_str()), R::e_openOk);
  r.CloseUUD();
  // A closed reader reports a bad read and not the end of the file, so reading after a close
  // cannot pass for an empty file.
  EXPECT_EQ(r.ReadRecord(), R::e_readBad);
  EXPECT_EQ(r.GetRefusal(), R::e_refusedNotOpen);
}

// ---- Writer -------------------------------------------------------------------------

TEST_F(UudFileTest, WriterHeadAndRecordReadBack) {
  // The writer is checked against bytes made independently by WriteUudRaw, not through the reader,
  // so an error shared by reader and writer would still show.
  const std::u16string path = m_dir.Path16("w.uud");
  {
    // Opening and closing without a record leaves a valid file that holds the head alone.
    t_UUDWriter w;
    ASSERT_EQ(w.OpenUUD(reinterpret_cast<const u16*>(path.c_str())), t_UUDWriter::e_writeOk);
    ASSERT_TRUE(w.CloseUUD());
  }
  const std::string head = m_dir.Get("w.uud");
  ASSERT_EQ(head.size(), static_cast<size_t>(c_nHeadBytes));
  t_uudRawDesc d;
  const std::vector<u8> expected = WriteUudRaw(d);
  EXPECT_EQ(head, std::string(expected.begin(), expected.end()));

  t_UUDWriter w;
  // Opens the same path again; the final comparison shows that the new content replaces the old
  // instead of following it.
  ASSERT_EQ(w.OpenUUD(reinterpret_cast<const u16*>(path.c_str())), t_UUDWriter::e_writeOk);
  // Calls for one record add up: each pinyin call appends, here a bracketed syllable and then a
  // plain run, giving [ni]Q. WriteRecord then puts the fields into one line.
  EXPECT_TRUE(w.AddPyStrChinese(reinterpret_cast<const u16*>(u"ni")));
  EXPECT_TRUE(w.AddPyStrCharactor(reinterpret_cast<const u16*>(u"Q")));
  EXPECT_TRUE(w.SetWords(reinterpret_cast<const u16*>(u"\u4F60Q")));
  EXPECT_TRUE(w.SetFreq(-5));  // written as 0
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeOk);
  // A written record is cleared, so a second call has nothing to write and cannot repeat the line.
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeNothingSet);
  EXPECT_TRUE(w.SetFreq(3));
  // A frequency alone is no record. The refused calls write nothing: the comparison at the end
  // expects a single line.
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeFieldMissing);
  ASSERT_TRUE(w.CloseUUD());
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeNotOpen);
  EXPECT_FALSE(w.SetFreq(1));

  d.lines = {UudRecord(u"[ni]Q", u"\u4F60Q", u"0")};
  const std::vector<u8> one = WriteUudRaw(d);
  EXPECT_EQ(m_dir.Get("w.uud"), std::string(one.begin(), one.end()));
}

// The writer allows 254 units for the pinyin and 254 for the words, one below what the reader
// takes. A syllable costs two more for its brackets: 252 + 2 = 254 passes and 253 + 2 = 255 does
// not, and "ab" onto 250 gives 250 + 4 = 254. TAB, CR, LF and brackets would change how the line
// is split, and a # at its start would turn the record into a comment.
TEST_F(UudFileTest, WriterLimitsAndRefusedTextTable) {
  enum e_setter { e_chinese, e_charactor, e_words };
  struct {
    const char* name;
    e_setter setter;
    std::u16string before;  // pinyin already in the record (as a plain run)
    std::u16string text;
    bool accepted;
  } rows[] = {
      {"253-unit syllable", e_chinese, u"", UudRepeat(u'a', 253), false},
      {"252-unit syllable", e_chinese, u"", UudRepeat(u'a', 252), true},
      {"syllable onto 250 units", e_chinese, UudRepeat(u'a', 250), u"ab", true},
      {"syllable onto 251 units", e_chinese, UudRepeat(u'a', 251), u"ab", false},
      {"run to 254 units", e_charactor, UudRepeat(u'a', 250), u"abcd", true},
      {"run to 255 units", e_charactor, UudRepeat(u'a', 250), u"abcde", false},
      {"254-unit words", e_words, u"", UudRepeat(u'x', 254), true},
      {"255-unit words", e_words, u"", UudRepeat(u'x', 255), false},
      {"bracket in syllable", e_chinese, u"", u"n]i", false},
      {"TAB in syllable", e_chinese, u"", u"n\ti", false},
      {"bracket in run", e_charactor, u"", u"a[b", false},
      {"LF in run", e_charactor, u"", u"a\nb", false},
      {"run starting a comment", e_charactor, u"", u"#a", false},
      {"# after the start", e_charactor, u"a", u"#", true},
      {"TAB in words", e_words, u"", u"a\tb", false},
      {"CR in words", e_words, u"", u"a\rb", false},
  };
  const std::u16string path = m_dir.Path16("w.uud");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    t_UUDWriter w;
    ASSERT_EQ(w.OpenUUD(reinterpret_cast<const u16*>(path.c_str())), t_UUDWriter::e_writeOk);
    // Goes in first because the limits apply to the whole pinyin of the record and because # is
    // refused only at its very start.
    if (!row.before.empty()) {
      ASSERT_TRUE(w.AddPyStrCharactor(reinterpret_cast<const u16*>(row.before.c_str())));
    }
    const u16* t = reinterpret_cast<const u16*>(row.text.c_str());
    bool ok = false;
    if (row.setter == e_chinese) ok = w.AddPyStrChinese(t);
    if (row.setter == e_charactor) ok = w.AddPyStrCharactor(t);
    if (row.setter == e_words) ok = w.SetWords(t);
    EXPECT_EQ(ok, row.accepted);
    if (!row.accepted) continue;
    // An accepted text reads back as it was written.
    if (row.setter == e_words) {
      ASSERT_TRUE(w.AddPyStrCharactor(reinterpret_cast<const u16*>(u"a")));
    } else {
      ASSERT_TRUE(w.SetWords(reinterpret_cast<const u16*>(u"x")));
    }
    ASSERT_TRUE(w.SetFreq(1));
    ASSERT_EQ(w.WriteRecord(), t_UUDWriter::e_writeOk);
    ASSERT_TRUE(w.CloseUUD());
    t_UUDReader r;
    ASSERT_EQ(r.OpenUUDAndReadHead(m_dir.Path("w.uud").c_str()), R::e_openOk);
    ASSERT_EQ(r.ReadRecord(), R::e_readRecord);
    u16 words[c_nFieldCapacity];
    ASSERT_TRUE(r.GetWords(words, c_nFieldCapacity));
    if (row.setter == e_words) {
      EXPECT_EQ(Str(words), row.text);
    }
    // Exactly one record: the accepted text did not split the line.
    EXPECT_EQ(r.ReadRecord(), R::e_readEnd);
  }
}

// A null or empty text is refused and also empties the record begun so far, so a caller that
// ignores the false result gets a refused record and not one with a part missing.
TEST_F(UudFileTest, WriterNullAndEmptyTextEmptiesTheRecord) {
  const std::u16string path = m_dir.Path16("w.uud");
  t_UUDWriter w;
  // Without a path nothing is open, and the setter that follows is refused as well.
  EXPECT_EQ(w.OpenUUD(nullptr), t_UUDWriter::e_writeNotOpen);
  EXPECT_FALSE(w.SetWords(reinterpret_cast<const u16*>(u"x")));
  ASSERT_EQ(w.OpenUUD(reinterpret_cast<const u16*>(path.c_str())), t_UUDWriter::e_writeOk);
  ASSERT_TRUE(w.AddPyStrCharactor(reinterpret_cast<const u16*>(u"a")));
  ASSERT_TRUE(w.SetWords(reinterpret_cast<const u16*>(u"x")));
  EXPECT_FALSE(w.AddPyStrChinese(reinterpret_cast<const u16*>(u"")));
  // The writer itself is still usable after the refused text, and the frequency set here is the
  // only field it holds.
  ASSERT_TRUE(w.SetFreq(1));
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeFieldMissing);  // pinyin and words went with the empty text
  EXPECT_FALSE(w.SetWords(nullptr));
  // The frequency is gone too, which makes the result e_writeNothingSet and no longer
  // e_writeFieldMissing.
  EXPECT_EQ(w.WriteRecord(), t_UUDWriter::e_writeNothingSet);
  ASSERT_TRUE(w.CloseUUD());
}

// The file under the target name is replaced only by a complete new one, so a failed write leaves
// the older content.
TEST_F(UudFileTest, FailedWriteKeepsTheOlderFile) {
  ASSERT_TRUE(m_dir.Put("w.uud", "older"));
  const std::u16string path = m_dir.Path16("w.uud");
  // Installed before the writer opens, so that the writer works through it, and declared before
  // the writer, so that it outlives it.
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  fs.FailAt(e_fsWrite, 1);
  t_UUDWriter w;
  ASSERT_EQ(w.OpenUUD(reinterpret_cast<const u16*>(path.c_str())), t_UUDWriter::e_writeOk);
  ASSERT_TRUE(w.AddPyStrCharactor(reinterpret_cast<const u16*>(u"a")));
  ASSERT_TRUE(w.SetWords(reinterpret_cast<const u16*>(u"x")));
  ASSERT_TRUE(w.SetFreq(1));
  (void)w.WriteRecord();  // buffered: the failure may surface only at the close
  // The close is where a failed write is sure to be seen. A caller that checks only WriteRecord
  // could take a lost export for a good one.
  EXPECT_FALSE(w.CloseUUD());
  EXPECT_EQ(m_dir.Get("w.uud"), "older");
}

// ---- Finder -------------------------------------------------------------------------

TEST_F(UudFileTest, FinderListsRegularFilesOnly) {
  // Static because a table of c_nFinderMaxNames names is large for a stack frame.
  static char names[c_nFinderMaxNames][c_nFinderNameBytes];
  // Starts at -1 to show that FindAll sets the count to 0 even when it fails.
  int count = -1;
  EXPECT_FALSE(t_UUDFinder::FindAll(m_dir.Path("missing").c_str(), names, count));
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(m_dir.Put("a.uud", "x"));
  ASSERT_TRUE(m_dir.Put("b.uud", "y"));
  // Hidden files, folders, FIFOs and links are not listed, not even a link to a listed file: six
  // entries in the folder, two names.
  ASSERT_TRUE(m_dir.Put(".hidden", "z"));
  ASSERT_EQ(mkdir(m_dir.Path("sub").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(m_dir.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(m_dir.Path("a.uud").c_str(), m_dir.Path("link").c_str()), 0);
  ASSERT_TRUE(t_UUDFinder::FindAll(m_dir.Folder().c_str(), names, count));
  ASSERT_EQ(count, 2);
  std::vector<std::string> got = {names[0], names[1]};
  // The order in which a folder is listed is not fixed, so the names are sorted before the
  // comparison.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a.uud", "b.uud"}));
  // A trailing slash on the folder must not change the result.
  ASSERT_TRUE(t_UUDFinder::FindAll((m_dir.Folder() + "/").c_str(), names, count));
  EXPECT_EQ(count, 2);
}

// More files than the table holds is no failure: the call returns true and fills the table to
// c_nFinderMaxNames. The result does not say that names were left out; a caller can at most notice
// a full table.
TEST_F(UudFileTest, FinderStopsAtTheCap) {
  static char names[c_nFinderMaxNames][c_nFinderNameBytes];
  for (int i = 0; i < c_nFinderMaxNames + 5; ++i) ASSERT_TRUE(m_dir.Put("f" + std::to_string(i), "x"));
  int count = 0;
  ASSERT_TRUE(t_UUDFinder::FindAll(m_dir.Folder().c_str(), names, count));
  EXPECT_EQ(count, c_nFinderMaxNames);
}

}  // namespace
