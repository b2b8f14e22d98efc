/*
 * Builds small system dictionary images in memory, attaches them to the t_sysDict singleton and
 * checks either what it reads back or why it refuses. Two tables of characters and words feed
 * MakeImage, which writes them in one of several bit layouts and returns the record ids that the
 * tests then query. The dictionary is one shared object, so a reference to it stays in use across
 * attaches while the ids belong to the image they came from. Earlier tests cover attaching,
 * decoding, odd ids and the first-stroke table; later ones damage a good image field by field, by
 * truncation and by flipped bytes. The last test runs outside the fixture and looks at the order
 * in which the dictionary and tree singletons come into being.
 */
#include <algorithm>
#include <map>
#include <set>

#include "sys_dict_fixture.h"
#include "dict/sys_dict_layout.h"
#include "testsupport/core_log_reader.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"

using namespace n_sysDictLayout;

namespace {

using namespace n_sysDictTest;

struct t_charRow {
  char16_t code;
  const char* py;
  u32 freq;
  u8 flag;
  u32 uuid;
  // In aca and sca, -1 means the record has no such id. Zero is a real value for sca: the word 我们
  // has sca 0 and must read back as 1.
  int aca;
  int sca;
};
struct t_wordRow {
  std::u16string text;
  // One reading for each character of text, in the same order. The reading decides between records
  // that share a code: 银行 takes the "hang" record of 行, 人行 the "xing" one.
  std::vector<const char*> py;
  u32 freq;
  u8 flag;
  u32 uuid;
  int aca;
  int sca;
  int group;
};

// Characters and words every layout below stores.
const std::vector<t_charRow> kChars = {
    {u'我', "wo", 20, 0x01, 7, -1, -1},   {u'们', "men", 60, 0, 8, 1, -1},  {u'门', "men", 55, 0x20, 9, -1, 3},
    {u'你', "ni", 30, 0, 10, 2, 2},       {u'中', "zhong", 40, 0, 11, -1, -1}, {u'国', "guo", 45, 0x41, 12, -1, -1},
    {u'人', "ren", 38, 0, 13, -1, -1},    {u'银', "yin", 90, 0, 14, -1, -1}, {u'行', "hang", 70, 0, 15, -1, -1},
    {u'行', "xing", 50, 0, 16, -1, -1},
};
// By position in kChars, 我们 uses records 0 and 1, 中国 uses 4 and 5, and 银行 uses 7 and 8. These
// numbers need 2, 3 and 4 bits, the three widths of the first layout. Words of groups 0 and 1 are
// both present, so a layout for this table needs two groups.
const std::vector<t_wordRow> kWords = {
    {u"我们", {"wo", "men"}, 75, 0x10, 101, 3, 0, 0},
    {u"你们", {"ni", "men"}, 80, 0x00, 0, -1, -1, 0},
    {u"中国", {"zhong", "guo"}, 70, 0x51, 102, -1, 4, 1},
    {u"中国人", {"zhong", "guo", "ren"}, 100, 0x20, 0, 1, -1, 1},
    {u"银行", {"yin", "hang"}, 95, 0x10, 103, -1, -1, 0},
    {u"人行", {"ren", "xing"}, 300, 0x00, 0, -1, -1, 0},
};

// One way to pack the same records: how many groups, width classes and word lengths the image has,
// and how many bits its fields take. Values in the tables must fit the narrowest layout; uuid 103,
// for instance, has to fit 8 bits.
struct t_layout {
  const char* name;
  u16 groups;
  std::vector<u32> bitsPerChar;
  u16 lengths;
  u8 flagWidth;
  u8 uuidWidth;
  // Widths of the presence and value fields of the two context ids. MakeImage looks at acaPW alone
  // to decide whether the layout has both ids, so they have to be switched on or off together.
  u8 acaPW, acaVW, scaPW, scaVW;
};

const std::vector<t_layout> kLayouts = {
    {"full flags, three width classes", 2, {2, 3, 4}, 9, 7, 16, 1, 3, 1, 4},
    {"short flags", 2, {4, 4, 4}, 9, 4, 12, 2, 2, 2, 3},
    {"one class, three lengths", 2, {4}, 3, 7, 8, 0, 0, 0, 0},
    {"no context ids, no uuid", 2, {8, 12}, 2, 7, 0, 0, 0, 0, 0},
};

// Reduces a flag to the bits the layout can store. A short flag carries fewer bits than a full
// one, so masking here, before writing, makes the descriptor hold exactly what a read should
// return.
u8 FlagIn(const t_layout& l, u8 full) {
  return l.flagWidth == c_nShortFlagWidth ? static_cast<u8>(full & ShortFlagToFull(0xF)) : full;
}

// The image of the tables above in one layout; ids of chars and words out.
t_sysDictImage MakeImage(const t_layout& l, t_sysDictImageDesc* specOut = nullptr) {
  // Fields not set below, such as the version and the frequency and code widths, keep the writer's
  // defaults.
  t_sysDictImageDesc s;
  s.groupCount = l.groups;
  s.bitsPerChar = l.bitsPerChar;
  s.widthClassCount = static_cast<u16>(l.bitsPerChar.size());
  s.lengthCount = l.lengths;
  s.flagWidth = l.flagWidth;
  s.uuidWidth = l.uuidWidth;
  s.acaPresenceWidth = l.acaPW;
  s.acaValueWidth = l.acaVW;
  s.scaPresenceWidth = l.scaPW;
  s.scaValueWidth = l.scaVW;
  const bool ctx = l.acaPW > 0;
  for (const t_charRow& c : kChars) {
    t_sysDictWriterChar w;
    w.code = c.code;
    w.pyId = Py(c.py);
    w.freq = c.freq;
    w.flag = FlagIn(l, c.flag);
    // Gives a first stroke from 1 to 5, never 0, that differs between characters: 我 is 25105, the
    // remainder by 5 is 0, and the stroke is 1.
    w.firstStroke = c.code % 5 + 1;
    w.uuid = l.uuidWidth ? c.uuid : 0;
    w.aca = ctx ? c.aca : -1;
    w.sca = ctx ? c.sca : -1;
    s.chars.push_back(w);
  }
  for (const t_wordRow& r : kWords) {
    t_sysDictWriterWord w;
    // Turns each character into its record number by code and reading together. The inner loop
    // does not stop at a match, so a pair may appear only once in kChars: a second row would add
    // an extra character to the word, and a pair with no row would leave the word one short.
    for (size_t k = 0; k < r.text.size(); ++k) {
      for (u32 n = 0; n < kChars.size(); ++n)
        if (kChars[n].code == r.text[k] && Py(kChars[n].py) == Py(r.py[k])) w.chars.push_back(n);
    }
    w.freq = r.freq;
    // Without a uuid field in the layout the flag bit that announces one has to go too, or the
    // record would promise a uuid that is not there.
    w.flag = FlagIn(l, l.uuidWidth ? r.flag : static_cast<u8>(r.flag & ~c_nFlagHasUuid));
    w.uuid = l.uuidWidth ? r.uuid : 0;
    w.aca = ctx ? r.aca : -1;
    w.sca = ctx ? r.sca : -1;
    w.group = r.group;
    // Lengths start at two characters, so n sections hold words of 2 to n + 1: with two sections a
    // word of three gives 2 > 2 and stays, while one of four gives 3 > 2 and is left out. Left-out
    // words make s.words shorter than kWords, so ids are matched to the descriptor and not to the
    // table.
    if (r.text.size() - 1 > l.lengths) continue;  // the layout has no section for it
    s.words.push_back(w);
  }
  t_sysDictImage img;
  std::string err;
  // A fatal ASSERT can only be used in a function returning void, so a failed write is recorded
  // here and the image is returned anyway.
  EXPECT_TRUE(WriteSysDictImage(s, img, &err)) << err;
  // The descriptor holds the values after masking, which makes it the source of expected results
  // for callers.
  if (specOut) *specOut = s;
  return img;
}

// Keeps what the walk hands over in the order it arrives, so a test can compare the bare
// collection of ids or their exact sequence.
class t_collector : public t_sysDict::t_recordVisitor {
 public:
  void OnRecord(u32 id, const t_sysDict::t_wordInfo& info) override {
    ids.push_back(id);
    texts.emplace_back(info.word);
  }
  std::vector<u32> ids;
  std::vector<std::u16string> texts;
};

class t_sysDictTest : public t_sysDictFixture {};

// The ranking read answers as the full decode does, whatever the record:
// the page weighs words by it and decodes only those it keeps.
void ExpectRankAsDecoded(const t_sysDict& d, u32 id) {
  t_sysDict::t_wordInfo info;
  t_sysDict::t_wordRank rank;
  const int decoded = d.GetSysWord(id, info, INPUT_PINYIN);
  // The result codes have to agree for missing records as well, so this also serves ids that name
  // nothing. A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(d.GetSysWordRank(id, rank), decoded);
  if (!decoded) return;
  EXPECT_EQ(rank.pyCount, info.pyCount);
  EXPECT_EQ(rank.freq, info.freq);
  EXPECT_EQ(rank.flag, info.flag);
  EXPECT_EQ(rank.acaId, info.acaId);
}

TEST_F(t_sysDictTest, DecodesEveryRecordInEveryLayout) {
  for (const t_layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    t_sysDictImageDesc layout;
    // Expected values come from the descriptor, since flags, uuids and context ids may have been
    // reduced to suit the layout. Entry i of its chars and words belongs to entry i of charIds and
    // wordIds.
    const t_sysDictImage img = MakeImage(l, &layout);
    ASSERT_TRUE(AttachSys(img.bytes));
    const t_sysDict& d = *t_sysDict::Instance();
    t_sysDict::t_wordInfo info;

    for (size_t i = 0; i < layout.chars.size(); ++i) {
      const t_sysDictWriterChar& c = layout.chars[i];
      const u32 id = img.charIds[i];
      SCOPED_TRACE(static_cast<int>(i));
      ASSERT_EQ(d.GetSysWord(id, info, INPUT_PINYIN), 1);
      ExpectRankAsDecoded(d, id);
      EXPECT_EQ(info.word[0], c.code);
      EXPECT_EQ(info.word[1], 0);
      EXPECT_EQ(info.pyCount, 1);
      EXPECT_EQ(info.pyIds[0], c.pyId);
      EXPECT_EQ(info.freq, c.freq);
      EXPECT_EQ(info.flag, c.flag);
      EXPECT_EQ(info.firstStroke, c.firstStroke);
      EXPECT_EQ(info.uuid, c.uuid);
      EXPECT_EQ(info.acaId, c.aca < 0 ? 0 : c.aca);
      // The two context ids read back differently: aca comes back as given, sca one higher. 门 with
      // sca 3 reads 4, and 0 is left to mean none.
      EXPECT_EQ(info.scaId, c.sca < 0 ? 0 : c.sca + 1);
      EXPECT_EQ(d.GetSysWordLen(id, INPUT_PINYIN), 1);
      EXPECT_EQ(d.GetSysWordFreq(id), c.freq);
      EXPECT_EQ(d.GetFlag(id, INPUT_PINYIN), c.flag);
      EXPECT_EQ(d.GetUuid(id, INPUT_PINYIN), c.uuid);
      EXPECT_EQ(d.GetAcaInfo(id), c.aca < 0 ? 0 : c.aca);
      EXPECT_EQ(d.GetScaInfo(id), c.sca < 0 ? 0 : c.sca + 1);
      // These two lookups take the record's number in the table, not its id.
      EXPECT_EQ(d.GetSingleWordUnicode(static_cast<u32>(i)), c.code);
      EXPECT_EQ(d.GetSingleWordPyID(static_cast<u32>(i)), c.pyId);
      // The stroke form is another numbering of the same record. Reading it has to lead back to
      // the same character and frequency.
      const u32 stroke = d.ConvertOffset(id);
      ASSERT_EQ(d.GetSysWord(stroke, info, INPUT_STROKE), 1);
      EXPECT_EQ(info.word[0], c.code);
      EXPECT_EQ(info.freq, c.freq);
      EXPECT_EQ(d.GetSysWordLen(stroke, INPUT_STROKE), 1);
    }

    for (size_t i = 0; i < layout.words.size(); ++i) {
      const t_sysDictWriterWord& w = layout.words[i];
      const u32 id = img.wordIds[i];
      SCOPED_TRACE(static_cast<int>(i));
      ASSERT_EQ(d.GetSysWord(id, info, INPUT_PINYIN), 1);
      ExpectRankAsDecoded(d, id);
      const int len = static_cast<int>(w.chars.size());
      // Fatal on purpose: the loop below indexes word and pyIds up to len, which makes sense only
      // if the count is right.
      ASSERT_EQ(info.pyCount, len);
      for (int k = 0; k < len; ++k) {
        EXPECT_EQ(info.word[k], layout.chars[w.chars[k]].code);
        EXPECT_EQ(info.pyIds[k], layout.chars[w.chars[k]].pyId);
      }
      EXPECT_EQ(info.word[len], 0);
      EXPECT_EQ(info.freq, w.freq);
      EXPECT_EQ(info.flag, w.flag);
      EXPECT_EQ(info.firstStroke, layout.chars[w.chars[0]].firstStroke);
      // A word's uuid counts only when its flag says that one is stored; otherwise the read gives
      // 0.
      const u32 uuid = (w.flag & c_nFlagHasUuid) ? w.uuid : 0;
      EXPECT_EQ(info.uuid, uuid);
      EXPECT_EQ(info.acaId, w.aca < 0 ? 0 : w.aca);
      EXPECT_EQ(info.scaId, w.sca < 0 ? 0 : w.sca + 1);
      EXPECT_EQ(d.GetSysWordLen(id, INPUT_PINYIN), len);
      EXPECT_EQ(d.GetSysWordFreq(id), w.freq);
      EXPECT_EQ(d.GetFlag(id, INPUT_PINYIN), w.flag);
      EXPECT_EQ(d.GetUuid(id, INPUT_PINYIN), uuid);
      EXPECT_EQ(d.GetAcaInfo(id), w.aca < 0 ? 0 : w.aca);
      EXPECT_EQ(d.GetScaInfo(id), w.sca < 0 ? 0 : w.sca + 1);

      const u32 stroke = d.ConvertOffset(id);
      // Conversion changes the numbering of the bytes but keeps the bit at which the record
      // starts, because word records are packed without regard to byte borders.
      EXPECT_EQ(IdBitPos(stroke), IdBitPos(id));
      ASSERT_EQ(d.GetSysWord(stroke, info, INPUT_STROKE), 1);
      EXPECT_EQ(info.pyCount, len);
      EXPECT_EQ(info.word[0], layout.chars[w.chars[0]].code);
      EXPECT_EQ(info.pyIds[len - 1], layout.chars[w.chars[len - 1]].pyId);
      EXPECT_EQ(info.freq, w.freq);
      // Read by stroke id, a word still gives its text, readings and frequency, but flag and uuid
      // come back as 0 even where the pinyin form has them.
      EXPECT_EQ(info.flag, 0);
      EXPECT_EQ(info.uuid, 0u);
      EXPECT_EQ(d.GetSysWordLen(stroke, INPUT_STROKE), len);
    }

    // The walk hands over every word and every character once, by its id.
    t_collector walk;
    ASSERT_TRUE(d.WalkRecords(walk));
    // Multisets ignore the order of the walk but still count repeats, so a record visited twice
    // fails as surely as one passed over.
    std::multiset<u32> expected(img.wordIds.begin(), img.wordIds.end());
    expected.insert(img.charIds.begin(), img.charIds.end());
    EXPECT_EQ(std::multiset<u32>(walk.ids.begin(), walk.ids.end()), expected);
  }
}

// Accepted versions run from 600000000 to 609999999 with both ends included, and the rows test
// each end and its neighbour outside.
TEST_F(t_sysDictTest, VersionAndHeaderSizeDecideAttach) {
  struct {
    u32 version;
    u16 headerSize;
    t_sysDict::e_refusal refusal;
  } rows[] = {
      {600000000, c_nHeaderSize, t_sysDict::e_accepted},
      {609999999, c_nHeaderSize, t_sysDict::e_accepted},
      {599999999, c_nHeaderSize, t_sysDict::e_refusedVersion},
      {610000000, c_nHeaderSize, t_sysDict::e_refusedVersion},
      {600000000, c_nHeaderSize + 1, t_sysDict::e_refusedHeaderSize},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.version);
    t_sysDictImageDesc s;
    s.version = r.version;
    s.headerSize = r.headerSize;
    s.chars.push_back({u'我', Py("wo"), 1, 10, 0, 0, 0, -1, -1});
    t_sysDictImage img;
    ASSERT_TRUE(WriteSysDictImage(s, img));
    // A refused image must leave version 0 and no readable record. The refused rows come after
    // accepted ones, so anything left from an earlier attach would show here.
    const bool attaches = r.refusal == t_sysDict::e_accepted;
    EXPECT_EQ(AttachSys(img.bytes), attaches);
    EXPECT_EQ(t_sysDict::Instance()->GetRefusal(), r.refusal);
    EXPECT_EQ(t_sysDict::Instance()->GetVersion(), attaches ? r.version : 0u);
    EXPECT_EQ(t_sysDict::Instance()->GetSysWordFreq(img.charIds[0]), attaches ? 10 : c_nNoFreq);
  }
}

TEST_F(t_sysDictTest, SpecialAndForeignIds) {
  const t_sysDictImage img = MakeImage(kLayouts[0]);
  const t_sysDict& d = *t_sysDict::Instance();
  // Before attaching: every query answers its error value.
  EXPECT_EQ(d.GetSysWordLen(img.wordIds[0], INPUT_PINYIN), c_nNoLength);
  EXPECT_EQ(d.GetSysWordFreq(img.wordIds[0]), c_nNoFreq);
  EXPECT_EQ(d.ConvertOffset(img.wordIds[0]), c_nNoWord);
  ASSERT_TRUE(AttachSys(img.bytes));

  t_sysDict::t_wordInfo info;
  EXPECT_EQ(d.GetSysWordLen(c_nNoWord, INPUT_PINYIN), c_nNoLength);
  EXPECT_EQ(d.GetSysWordLen(c_nSingleCharMark, INPUT_PINYIN), 1);
  // The two special ids have fixed uuids, 1 and 2, though no record stands behind them: decoding
  // them fails and they have no stroke form.
  EXPECT_EQ(d.GetUuid(c_nSpecialId1, INPUT_PINYIN), 1u);
  EXPECT_EQ(d.GetUuid(c_nSpecialId2, INPUT_PINYIN), 2u);
  EXPECT_EQ(d.GetUuid(c_nNoWord, INPUT_PINYIN), 0u);
  EXPECT_EQ(d.GetSysWord(c_nSpecialId1, info, INPUT_PINYIN), 0);
  EXPECT_EQ(d.GetSysWord(c_nNoWord, info, INPUT_PINYIN), 0);
  EXPECT_EQ(d.ConvertOffset(c_nSpecialId1), c_nNoWord);
  EXPECT_EQ(d.ConvertOffset(c_nSpecialId2), c_nNoWord);
  // Only pinyin and stroke ids are tried with success in these tests; the same id asked for as
  // English finds nothing.
  EXPECT_EQ(d.GetSysWord(img.wordIds[0], info, INPUT_ENGLISH), 0);
  EXPECT_EQ(d.GetSysWordLen(img.wordIds[0], INPUT_ENGLISH), c_nNoLength);
  EXPECT_EQ(d.GetFlag(img.wordIds[0], INPUT_STROKE), 0);
  EXPECT_EQ(d.GetUuid(img.wordIds[0], INPUT_STROKE), 0u);

  // A stroke-form id equal to the total section size names character record 0.
  const u32 total = d.ConvertOffset(img.charIds[0]);
  ASSERT_EQ(d.GetSysWord(total, info, INPUT_STROKE), 1);
  EXPECT_EQ(info.word[0], kChars[0].code);
}

TEST_F(t_sysDictTest, IdsThatNameNoRecordAreNotFound) {
  t_sysDictImageDesc layout;
  const t_sysDictImage img = MakeImage(kLayouts[0], &layout);
  ASSERT_TRUE(AttachSys(img.bytes));
  const t_sysDict& d = *t_sysDict::Instance();
  const u32 word = img.wordIds[0];  // group 0, in a section of a few bytes
  // The character table runs to the end of the image, so its size is what remains after its
  // offset. Divided by the number of characters this gives the bytes per record.
  const u32 tableSize = static_cast<u32>(img.bytes.size() - img.singleTableOffset);
  const u32 recSize = tableSize / static_cast<u32>(layout.chars.size());
  // Character record 0 lies at table position 0, so its stroke id is just the size of all sections
  // together. Adding tableSize points right behind the last record, and adding 1 points inside the
  // first.
  const u32 total = d.ConvertOffset(img.charIds[0]);
  // Each row spoils one part of an id. The layout has three width classes, 0 to 2, and nine
  // lengths, 0 to 8, so class 3 and length 9 are the first values outside. Length bits count from
  // two characters, hence 9 stands for 11.
  struct {
    const char* name;
    u32 id;
    InputType type;
  } rows[] = {
      {"width class 3", word | (c_nWidthClassMask << c_nWidthClassShift), INPUT_PINYIN},
      {"length bits 9 (11 characters)", (word & ~(c_nLengthMask << c_nLengthShift)) | (9u << c_nLengthShift), INPUT_PINYIN},
      {"length bits 15", word | (c_nLengthMask << c_nLengthShift), INPUT_PINYIN},
      {"byte position past its section", MakeWordId(0, 0, 2, c_nBytePosMask, 0), INPUT_PINYIN},
      {"character past the table", MakeSingleCharId(tableSize), INPUT_PINYIN},
      {"character between records", MakeSingleCharId(recSize + 1), INPUT_PINYIN},
      {"character id with a bit position", MakeSingleCharId(0) | (1u << c_nBitPosShift), INPUT_PINYIN},
      {"stroke form past the table", total + tableSize, INPUT_STROKE},
      {"stroke form between records", total + 1, INPUT_STROKE},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_sysDict::t_wordInfo info;
    EXPECT_EQ(d.GetSysWord(r.id, info, r.type), 0);
    EXPECT_EQ(d.GetSysWordLen(r.id, r.type), c_nNoLength);
    // The stroke rows stop here because the remaining queries read the id in its pinyin form.
    if (r.type == INPUT_PINYIN) {
      t_sysDict::t_wordRank rank;
      EXPECT_EQ(d.GetSysWordRank(r.id, rank), 0);
      EXPECT_EQ(d.GetSysWordFreq(r.id), c_nNoFreq);
      EXPECT_EQ(d.GetFlag(r.id, INPUT_PINYIN), 0);
      EXPECT_EQ(d.GetUuid(r.id, INPUT_PINYIN), 0u);
      EXPECT_EQ(d.GetAcaInfo(r.id), 0);
      EXPECT_EQ(d.GetScaInfo(r.id), 0);
      EXPECT_EQ(d.ConvertOffset(r.id), c_nNoWord);
    }
  }
  // A group the image does not have.
  const t_sysDictImage img1 = [&] {
    // The same words, all moved to group 0 so that the writer can place them in an image with one
    // group.
    t_sysDictImageDesc s = layout;
    s.groupCount = 1;
    for (auto& w : s.words) w.group = 0;
    t_sysDictImage i;
    EXPECT_TRUE(WriteSysDictImage(s, i));
    return i;
  }();
  // d still refers to the singleton, which now reads img1. Only ids from img1 are used from here
  // on, since the two images have different sections.
  ASSERT_TRUE(AttachSys(img1.bytes));
  t_sysDict::t_wordInfo info;
  // Shows first that the id is good, so that the failure on the next line can come only from the
  // group bit.
  EXPECT_EQ(d.GetSysWord(img1.wordIds[0], info, INPUT_PINYIN), 1);
  EXPECT_EQ(d.GetSysWord(img1.wordIds[0] | c_nGroupMask, info, INPUT_PINYIN), 0);
}

TEST_F(t_sysDictTest, CharacterRecordsAreCheckedInsideWords) {
  // Record 0 is unused, record 1 is a character; word 0 names a record past
  // the table, word 1 uses the unused record's reading.
  t_sysDictImageDesc s;
  s.chars.push_back({u'行', Py("hang"), 0, 0, 0, 0, 0, -1, -1});
  s.chars.push_back({u'银', Py("yin"), 1, 90, 0, 0, 0, -1, -1});
  // The table has two records, so 200 lies far outside it, while the first character of the word
  // is good. One bad character must sink the whole word.
  s.words.push_back({{1, 200}, 50, 0, 0, -1, -1, 0, 0});
  s.words.push_back({{1, 0}, 95, 0, 0, -1, -1, 0, 0});
  t_sysDictImage img;
  ASSERT_TRUE(WriteSysDictImage(s, img));
  ASSERT_TRUE(AttachSys(img.bytes));
  const t_sysDict& d = *t_sysDict::Instance();
  t_sysDict::t_wordInfo info;
  EXPECT_EQ(d.GetSysWord(img.wordIds[0], info, INPUT_PINYIN), 0);
  EXPECT_EQ(d.GetSysWord(d.ConvertOffset(img.wordIds[0]), info, INPUT_STROKE), 0);
  ASSERT_EQ(d.GetSysWord(img.wordIds[1], info, INPUT_PINYIN), 1);
  EXPECT_EQ(std::u16string(info.word), u"银行");
  EXPECT_EQ(info.pyIds[1], Py("hang"));
  EXPECT_EQ(d.GetSysWord(img.charIds[0], info, INPUT_PINYIN), 0);  // unused record
  // Covers good and bad ids alike: the ranking read must turn down the same records as the full
  // decode, or a word could be ranked and then fail to decode.
  for (u32 id : {img.wordIds[0], img.wordIds[1], img.charIds[0], img.charIds[1]}) ExpectRankAsDecoded(d, id);
  // The walk passes over both the bad word and the unused record.
  t_collector walk;
  ASSERT_TRUE(d.WalkRecords(walk));
  // Here the order counts too: the walk gives words before characters.
  EXPECT_EQ(walk.ids, (std::vector<u32>{img.wordIds[1], img.charIds[1]}));
}

TEST_F(t_sysDictTest, ShortFlagsAndLongestWords) {
  // The short form has four bits. Its low two give 0x11 and all four give 0x71, so full bits such
  // as 0x02 or 0x08 cannot come from it. The full form passes through unchanged.
  EXPECT_EQ(t_sysDict::Exchange_info_ios(0x3), 0x11u);
  EXPECT_EQ(t_sysDict::Exchange_info_ios(0xF), 0x71u);
  EXPECT_EQ(t_sysDict::Exchange_info_android_or_windows_or_linux(0x55), 0x55u);

  t_sysDictImageDesc s;
  s.flagWidth = 4;
  // The uuid 777 lies between 512 and 1023 and so needs all ten bits.
  s.uuidWidth = 10;
  // Ten consecutive codes from U+4E00 with one shared reading, so the records can be told apart
  // only by code. The cast is needed because adding an int to a character gives an int, which
  // braces would refuse to narrow.
  for (int i = 0; i < 10; ++i) s.chars.push_back({static_cast<u16>(u'一' + i), Py("yi"), 1, 5, 0, 0, 0, -1, -1});
  s.words.push_back({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 33, 0x11, 777, -1, -1, 0, -1});
  t_sysDictImage img;
  ASSERT_TRUE(WriteSysDictImage(s, img));
  ASSERT_TRUE(AttachSys(img.bytes));
  const t_sysDict& d = *t_sysDict::Instance();
  const u32 id = img.wordIds[0];
  // Ten characters less the minimum of two gives length bits 8, the last of the nine lengths.
  EXPECT_EQ((id >> c_nLengthShift) & c_nLengthMask, static_cast<u32>(c_nMaxWordLength - c_nMinWordLength));
  EXPECT_EQ(d.GetSysWordLen(id, INPUT_PINYIN), 10);
  EXPECT_EQ(d.GetFlag(id, INPUT_PINYIN), 0x11);
  EXPECT_EQ(d.GetUuid(id, INPUT_PINYIN), 777u);
  t_sysDict::t_wordInfo info;
  ASSERT_EQ(d.GetSysWord(id, info, INPUT_PINYIN), 1);
  EXPECT_EQ(info.pyCount, 10);
  EXPECT_EQ(info.word[9], u'一' + 9);
  EXPECT_EQ(info.uuid, 777u);
}

// The table covers codes 0x4E00 to 0x9F9F, 20896 in all. A stroke added just outside either end is
// ignored and reads as 0, the same answer as for a table that is not there. Reset drops the
// strokes as well.
TEST_F(t_sysDictTest, FirstStrokeTable) {
  t_sysDict& d = *t_sysDict::Instance();
  EXPECT_EQ(d.GetHzStroke(0x4E00), 0);  // no table yet
  d.AddHanziStroke(0x4E00, 1);
  d.AddHanziStroke(0x9F9F, 4);
  d.AddHanziStroke(0x9FA0, 3);
  d.AddHanziStroke(0x4DFF, 3);
  EXPECT_EQ(d.GetHzStroke(0x4E00), 1);
  EXPECT_EQ(d.GetHzStroke(0x9F9F), 4);
  EXPECT_EQ(d.GetHzStroke(0x9FA0), 0);
  EXPECT_EQ(d.GetHzStroke(0x4DFF), 0);
  d.Reset();
  EXPECT_EQ(d.GetHzStroke(0x9F9F), 0);
}

// ---- refusal of damaged images ----

TEST_F(t_sysDictTest, HeaderLimitsAreEnforced) {
  t_sysDictImageDesc base;
  for (const t_charRow& c : kChars) base.chars.push_back({c.code, Py(c.py), 1, c.freq, 0, 0, 0, -1, -1});
  base.words.push_back({{0, 1}, 75, 0, 0, -1, -1, 0, -1});
  struct {
    const char* name;
    void (*change)(t_sysDictImageDesc&);
    t_sysDict::e_refusal refusal;
  } rows[] = {
      {"three groups", [](t_sysDictImageDesc& s) { s.groupCount = 3; }, t_sysDict::e_refusedGroupCount},
      {"four width classes", [](t_sysDictImageDesc& s) { s.widthClassCount = 4; s.bitsPerChar = {8, 12, 16, 20}; },
       t_sysDict::e_refusedWidthClassCount},
      {"ten lengths", [](t_sysDictImageDesc& s) { s.lengthCount = 10; }, t_sysDict::e_refusedLengthCount},
      {"flag width 5", [](t_sysDictImageDesc& s) { s.flagWidth = 5; }, t_sysDict::e_refusedFlagWidth},
      {"flag width 0", [](t_sysDictImageDesc& s) { s.flagWidth = 0; }, t_sysDict::e_refusedFlagWidth},
      {"frequency width 17", [](t_sysDictImageDesc& s) { s.freqWidth = 17; }, t_sysDict::e_refusedFieldWidth},
      {"code width 17", [](t_sysDictImageDesc& s) { s.codeWidth = 17; }, t_sysDict::e_refusedFieldWidth},
      {"first-stroke width 9", [](t_sysDictImageDesc& s) { s.firstStrokeWidth = 9; }, t_sysDict::e_refusedFieldWidth},
      {"zero bits per character", [](t_sysDictImageDesc& s) { s.bitsPerChar = {0, 12, 16}; },
       t_sysDict::e_refusedZeroBitsPerChar},
  };
  t_sysDictImage good;
  ASSERT_TRUE(WriteSysDictImage(base, good));
  // The good image goes in first, both to show that the base is sound and so that each refusal
  // below also has to stop its records from being read.
  ASSERT_TRUE(AttachSys(good.bytes));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from a fresh copy, so one change never carries over into the next.
    t_sysDictImageDesc s = base;
    r.change(s);
    // Puts the word into the very class whose width is zero.
    if (s.bitsPerChar[0] == 0) s.words[0].widthClass = 0;
    t_sysDictImage img;
    std::string err;
    if (!WriteSysDictImage(s, img, &err)) {
      // Widths the writer cannot produce are patched into a good image.
      img = good;
      if (s.bitsPerChar[0] == 0) {
        // Clearing the lowest byte makes the whole field zero, as long as the good width is below
        // 256. The offset fits the good image because this row does not change the group count.
        // Any other row the writer rejects ends the test.
        img.bytes[BitsPerCharOffset(s.groupCount, 0)] = 0;
      } else {
        FAIL() << err;
      }
    }
    EXPECT_FALSE(AttachSys(img.bytes));
    EXPECT_EQ(t_sysDict::Instance()->GetRefusal(), r.refusal);
    EXPECT_EQ(t_sysDict::Instance()->GetSysWordFreq(good.charIds[0]), c_nNoFreq);
  }
}

TEST_F(t_sysDictTest, EveryWidthFieldAboveItsLimitIsRefused) {
  const t_sysDictImage good = MakeImage(kLayouts[0]);
  // Goes through the layout's own list of width fields, so a field added there is tested without a
  // new row.
  for (const t_widthField& f : c_aWidthFields) {
    SCOPED_TRACE(static_cast<int>(f.m_eField));
    if (f.m_nLimit >= c_nMaxRecordSize) continue;  // a byte cannot exceed it
    std::vector<u8> b = good.bytes;
    b[f.m_nOffset] = static_cast<u8>(f.m_nLimit + 1);
    EXPECT_FALSE(AttachSys(b));
    // The flag width has a refusal of its own; the other fields share one.
    EXPECT_EQ(t_sysDict::Instance()->GetRefusal(),
              f.m_eField == e_fieldFlag ? t_sysDict::e_refusedFlagWidth : t_sysDict::e_refusedFieldWidth);
    // At the limit the check lets the field pass (the image may still fail on other grounds).
    b[f.m_nOffset] = static_cast<u8>(f.m_nLimit);
    (void)AttachSys(b);
    EXPECT_NE(t_sysDict::Instance()->GetRefusal(), t_sysDict::e_refusedFieldWidth);
  }
}

TEST_F(t_sysDictTest, DamagedCountsAndSizesAreRefused) {
  const t_sysDictImage good = MakeImage(kLayouts[0]);
  ASSERT_TRUE(AttachSys(good.bytes));
  // The first section's size is at the start of the descriptors, and the table size is the field
  // directly in front of the sections. The rows overwrite these with sizes too large for an id to
  // reach, or within reach but larger than the image.
  const size_t desc = good.descriptorsOffset;
  const size_t tableSizeAt = good.sectionsOffset - c_nTableSizeFieldSize;
  struct {
    const char* name;
    size_t offset;
    u32 value;
    int bytes;
    t_sysDict::e_refusal refusal;
  } rows[] = {
      {"record size 0", WidthFieldOffset(e_fieldRecordSize), 0, 1, t_sysDict::e_refusedRecordSize},
      {"record size smaller than its fields", WidthFieldOffset(e_fieldRecordSize), 2, 1,
       t_sysDict::e_refusedRecordTooSmall},
      {"bits per character 33", BitsPerCharOffset(kLayouts[0].groups, 0), c_nMaxFieldWidth + 1, 4,
       t_sysDict::e_refusedBitsPerChar},
      {"section past the image", desc, 0x00100000, 4, t_sysDict::e_refusedSectionsPastEnd},
      {"section beyond an id's reach", desc, static_cast<u32>(c_nMaxSectionSize + 1), 4,
       t_sysDict::e_refusedSectionReach},
      {"section size wraps the total", desc, 0xFFFFFFFF, 4, t_sysDict::e_refusedSectionReach},
      {"table beyond an id's reach", tableSizeAt, static_cast<u32>(c_nMaxSectionSize + 1), 4,
       t_sysDict::e_refusedTableReach},
      {"table past the image", tableSizeAt, static_cast<u32>(good.bytes.size()), 4, t_sysDict::e_refusedTablePastEnd},
      {"table larger by one", tableSizeAt, static_cast<u32>(good.bytes.size() - good.singleTableOffset + 1), 4,
       t_sysDict::e_refusedTablePastEnd},
      {"header size 0", c_nOffHeaderSize, 0, 2, t_sysDict::e_refusedHeaderSize},
      {"group count 65535", c_nOffGroupCount, 0xFFFF, 2, t_sysDict::e_refusedGroupCount},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = good.bytes;
    // Writes the value lowest byte first over as many bytes as the field has: 0x00100000 becomes
    // 00 00 10 00. A wrong byte count would spill into the next field and could bring a different
    // refusal.
    for (int i = 0; i < r.bytes; ++i) b[r.offset + i] = static_cast<u8>(r.value >> (8 * i));
    EXPECT_FALSE(AttachSys(b));
    EXPECT_EQ(t_sysDict::Instance()->GetRefusal(), r.refusal);
    t_sysDict::t_wordInfo info;
    EXPECT_EQ(t_sysDict::Instance()->GetSysWord(good.wordIds[0], info, INPUT_PINYIN), 0);
  }
}

TEST_F(t_sysDictTest, RefusalsAreReported) {
  t_sysDict& d = *t_sysDict::Instance();
  // The reasons follow the steps of an attach: no path, then no data behind the path, then data
  // one byte shorter than a header. For missing data the memory block keeps its own, more exact
  // reason.
  EXPECT_FALSE(d.Attach(nullptr));
  EXPECT_EQ(d.GetRefusal(), t_sysDict::e_refusedNoPath);
  EXPECT_FALSE(d.Attach(u"/sys/lumo_sys.bin"));  // nothing served
  EXPECT_EQ(d.GetRefusal(), t_sysDict::e_refusedNoBlock);
  EXPECT_EQ(d.GetBlockRefusal(), t_memSharable::e_refusedNoBytes);
  EXPECT_FALSE(AttachSys(std::vector<u8>(c_nHeaderSize - 1, 0)));
  EXPECT_EQ(d.GetRefusal(), t_sysDict::e_refusedShortHeader);
  EXPECT_STREQ(t_sysDict::RefusalText(t_sysDict::e_refusedSectionReach), "a section beyond an id's reach");
  ASSERT_TRUE(AttachSys(MakeImage(kLayouts[0]).bytes));
  // A successful attach clears the reason left by the failures before it.
  EXPECT_EQ(d.GetRefusal(), t_sysDict::e_accepted);
}

TEST_F(t_sysDictTest, AnAttachFailureLeavesOneLogLine) {
  t_coreLogFolder log;
  ASSERT_TRUE(log.IsValid());
  std::vector<u8> bad = MakeImage(kLayouts[0]).bytes;
  bad[c_nOffHeaderSize] = 0;
  EXPECT_FALSE(AttachSys(bad));
  ASSERT_TRUE(AttachSys(MakeImage(kLayouts[0]).bytes));  // success logs nothing
  const std::string text = log.Text();
  EXPECT_NE(text.find(std::string("lumo_sys.bin refused: ") + t_sysDict::RefusalText(t_sysDict::e_refusedHeaderSize)),
            std::string::npos)
      << text;
  // One line break in all proves two things: the refusal was logged once, and the successful
  // attach added nothing.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// Runs every query on ids of the undamaged image and the walk with a tree
// build; only safety is asked of a damaged image that still attaches.
void ExerciseAttached(const t_sysDictImage& good) {
  const t_sysDict& d = *t_sysDict::Instance();
  t_sysDict::t_wordInfo info;
  std::vector<u32> ids = good.wordIds;
  ids.insert(ids.end(), good.charIds.begin(), good.charIds.end());
  for (u32 id : ids) {
    // Values from damaged data may be wrong, but both ways of reading must still agree on them.
    ExpectRankAsDecoded(d, id);
    (void)d.GetSysWordLen(id, INPUT_PINYIN);
    (void)d.GetSysWordFreq(id);
    (void)d.GetFlag(id, INPUT_PINYIN);
    (void)d.GetUuid(id, INPUT_PINYIN);
    (void)d.GetScaInfo(id);
    (void)d.GetAcaInfo(id);
    // On damaged data the conversion may answer c_nNoWord, and the stroke queries have to cope
    // with that as well.
    const u32 s = d.ConvertOffset(id);
    (void)d.GetSysWord(s, info, INPUT_STROKE);
    (void)d.GetSysWordLen(s, INPUT_STROKE);
  }
  // The tree is a local one, so a damaged dictionary never reaches the shared tree. The build may
  // fail here, so its result is dropped.
  t_sysTree tree;
  (void)BuildSysTree(d, tree);
}

TEST_F(t_sysDictTest, EveryProperPrefixIsRefused) {
  for (const t_layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    const t_sysDictImage good = MakeImage(l);
    // Starts with an empty image and stops one byte short of the whole. As the character table
    // ends the image, even the last byte is needed.
    for (size_t n = 0; n < good.bytes.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(AttachSys(std::vector<u8>(good.bytes.begin(), good.bytes.begin() + n)));
      EXPECT_NE(t_sysDict::Instance()->GetRefusal(), t_sysDict::e_accepted);
    }
    EXPECT_TRUE(AttachSys(good.bytes));
  }
}

TEST_F(t_sysDictTest, EveryFlippedByteIsRefusedOrReadSafely) {
  for (const t_layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    const t_sysDictImage good = MakeImage(l);
    for (size_t n = 0; n < good.bytes.size(); ++n) {
      // Inverts the whole byte, then its lowest bit, then its highest, which gives both small and
      // large changes to a value. No mask is zero, so the image always differs from the good one.
      for (u8 mask : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
        std::vector<u8> b = good.bytes;
        b[n] ^= mask;
        // A flip inside record data may well pass the attach checks, so both outcomes are allowed.
        // The ids come from the good image, as a caller holding older ids would use them.
        if (AttachSys(b)) {
          ExerciseAttached(good);
        } else {
          EXPECT_NE(t_sysDict::Instance()->GetRefusal(), t_sysDict::e_accepted);
        }
      }
    }
  }
}

}  // namespace

// The singletons may be made in either order: a new dictionary leaves the
// tree that exists alone (the id search of the context adjuster asks for the
// tree first).
TEST(t_sysDictSingletons, ANewDictionaryKeepsTheTreeThatExists) {
  // Both singletons are removed first so that the calls below really create them, tree before
  // dictionary. Removing them again at the end keeps this test's objects away from later ones.
  t_sysDict::Delete_S();
  t_sysTree::Delete_S();
  t_sysTree* tree = t_sysTree::Instance();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(t_sysDict::Instance(), nullptr);
  EXPECT_EQ(t_sysTree::Instance(), tree);
  t_sysDict::Instance()->Reset();
  t_sysDict::Delete_S();
  t_sysTree::Delete_S();
}
