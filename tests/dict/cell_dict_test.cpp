/*
 * Runs CSingleWordDictReader over cell images built in memory and checks word lists, prefix
 * hashes, code data, trailing records and refusals. The fixture first attaches a character table
 * and a random table: Desc needs the first to turn characters into cell codes, and the reader gets
 * both when it attaches. Most tests share the image from Desc, so expected positions, lengths and
 * hash values follow from the order and size of its words. The later tests spoil that image one
 * field, one cut or one byte at a time.
 */
#include "dict/single_word_dict_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dict/cell_layout.h"
#include "dict/lumo_ui.h"
#include "dict/rand_data_reader.h"
#include "dict/syllable_table.h"
#include "runtime/byte_cursor.h"
#include "testsupport/cell_writer.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "tests/dict/pinyin_ids.h"

namespace {

using namespace n_cellLayout;

// An unknown syllable is recorded as a failure and becomes id 0, so the result can still be used
// as an index.
u16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  EXPECT_GE(id, 0) << s;
  return static_cast<u16>(id < 0 ? 0 : id);
}
// Writes the four bytes in little-endian order; at() throws if a damage row aims past the image,
// instead of writing outside it.
void Put32(std::vector<u8>& img, size_t off, u32 v) {
  for (int i = 0; i < 4; ++i) img.at(off + i) = static_cast<u8>(v >> (8 * i));
}
u32 Get32(const std::vector<u8>& img, size_t off) {
  u32 v = 0;
  EXPECT_TRUE(t_byteCursor(img.data(), img.size()).U32At(off, v));
  return v;
}

// One reading per character, in this order of codes.
const char* const c_aReadings[][2] = {{"wo", "我"}, {"men", "们"}, {"zhong", "中"}, {"guo", "国"},
                                      {"ren", "人"}, {"hua", "话"},  {"ni", "你"}};
// Runs parallel to c_aReadings: character i is filed under reading i. A new character needs an
// entry in both, and a higher bound in the constructor's loop.
const char16_t c_aChars[] = u"我们中国人话你";

class t_cellDictTest : public ::testing::Test {
 protected:
  t_cellDictTest() : m_scope(&m_provider) {
    t_uiImageDesc ui;
    ui.pyCount = c_nPinyinSyllableCount;
    ui.charsByPy.resize(c_nPinyinSyllableCount);
    for (int i = 0; i < 7; ++i) ui.charsByPy[Py(c_aReadings[i][0])].push_back(c_aChars[i]);
    std::vector<u8> img;
    EXPECT_TRUE(WriteUiImage(ui, img));
    m_provider.SetFile("lumo_ui.bin", img);
    EXPECT_TRUE(m_ui.Attach(u"/sys/lumo_ui.bin"));
    // Holds c_nRandStride values per syllable. The value for syllable s at position p of a word is
    // number s * c_nRandStride + p.
    m_provider.SetFile("rand.bin", WriteRandImage(c_nPinyinSyllableCount * c_nRandStride, 11));
    EXPECT_TRUE(m_rand.Attach(u"/sys/rand.bin"));
  }
  ~t_cellDictTest() override {
    m_ui.Detach();
  }
  // The cell code of a character.
  u16 Code(char16_t c) const {
    // The caller gives no reading, so each syllable is tried in turn. The code is turned back into
    // a character and accepted only if that gives c again, which rejects whatever comes back for a
    // syllable that does not contain c.
    for (int py = 0; py < c_nPinyinSyllableCount; ++py) {
      const u16 code = m_ui.GetCodeFromUnicode(c, py);
      u16 u;
      if (m_ui.GetUnicodeFromCode(code, u) && u == c) return static_cast<u16>(code + c_nCodeBase);
    }
    ADD_FAILURE() << "no code";
    return 0;
  }
  t_cellImageDesc Desc() const {
    t_cellImageDesc d;
    // The list for "zhong" is the last one; later syllables such as "zuo" are valid ids without
    // words. The assignments below also rely on the id of "wo" being lower than that of "zhong".
    d.wordsByPy.resize(Py("zhong") + 1);
    // "wo" is the first non-empty list; its one-character word adds only the
    // list's own hash; value 0xFFF sets bit 3 of the head byte.
    d.wordsByPy[Py("wo")] = {{{Code(u'我'), Code(u'们')}, 0xFFF}, {{Code(u'我')}, 9}};
    // All three words begin with "zhong guo", and the first is exactly that, so one hash is
    // reached both as a whole word and as a prefix.
    d.wordsByPy[Py("zhong")] = {{{Code(u'中'), Code(u'国')}, 20},
                                {{Code(u'中'), Code(u'国'), Code(u'人')}, 10},
                                {{Code(u'中'), Code(u'国'), Code(u'话')}, 0}};
    d.codes = {{0xE111, {1, 2, 3, 4}}, {0xF111, {5, 6}}};
    // Records are 2 bytes apart and 4 bytes long: record 0 (bytes 0-3) has
    // flag A and points at data unit 2; record 1 (bytes 2-5) has flag B;
    // record 2 (bytes 4-7) points past the file.
    d.trailing = {2, 0, 0, c_nTrailFlagA, 0, c_nTrailFlagB, 0, 0};
    // Three overlapping records need 2 * 2 + 4 = 8 bytes, exactly what is there. A count of 4
    // would need 10, which the corrupt-image test uses.
    d.trailCount = 3;
    return d;
  }
  static std::vector<u8> Image(const t_cellImageDesc& d) {
    std::vector<u8> img;
    std::string why;
    EXPECT_TRUE(WriteCellImage(d, img, &why)) << why;
    return img;
  }
  // The default name matters: under another file name the reader attaches but builds no hash set.
  // The name is widened one char at a time, so it has to be ASCII.
  bool AttachImage(CSingleWordDictReader& r, const std::vector<u8>& img, const char* name = "lumo_cell.bin") {
    m_provider.SetFile(name, img);
    std::u16string path = u"/usr/";
    for (const char* p = name; *p; ++p) path += static_cast<char16_t>(*p);
    return r.Attach(path.c_str(), u"mem_cell_dic", &m_rand, &m_ui);
  }

  // The order of these members matters. m_scope takes a pointer to m_provider, so it is built
  // after it and destroyed before it, and the two tables go first of all, while both still exist.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_lumo_Ui m_ui;
  t_RandDataReader m_rand;
};

TEST_F(t_cellDictTest, WordListsByFirstSyllable) {
  CSingleWordDictReader r;
  ASSERT_TRUE(AttachImage(r, Image(Desc())));
  EXPECT_TRUE(r.IsValidDict());
  u32 pos = 7, len = 0;
  EXPECT_FALSE(r.GetPyResult(0, pos, len));
  ASSERT_TRUE(r.GetPyResult(Py("wo"), pos, len));
  EXPECT_EQ(pos, 0u);  // the first list starts at 0
  EXPECT_EQ(len, WordEntrySize(2) + WordEntrySize(1));
  int chars;
  u16 value;
  ASSERT_TRUE(r.GetWordEntry(pos, chars, value));
  EXPECT_EQ(chars, 2);
  EXPECT_EQ(value, 0xFFF);
  EXPECT_EQ(r.WordCharCode(pos, 1), Code(u'们'));
  // Entries lie back to back, so the next one is found by adding the size of the current one,
  // which depends on its character count.
  ASSERT_TRUE(r.GetWordEntry(pos + static_cast<u32>(WordEntrySize(2)), chars, value));
  EXPECT_EQ(chars, 1);
  EXPECT_EQ(value, 9);
  ASSERT_TRUE(r.GetPyResult(Py("zhong"), pos, len));
  // The syllables between "wo" and "zhong" have no words and take up no data, so this list starts
  // where the "wo" list ends.
  EXPECT_EQ(pos, WordEntrySize(2) + WordEntrySize(1));
  EXPECT_FALSE(r.GetPyResult(c_nPinyinSyllableCount, pos, len));  // P
  EXPECT_FALSE(r.GetPyResult(Py("zuo"), pos, len));
}

// A prefix hash is the XOR of one random value per syllable, picked by syllable and position. XOR
// ignores order, so it is the position in the index that keeps "wo men" apart from "men wo". A
// prefix is possible when its hash is in the set.
TEST_F(t_cellDictTest, PrefixHashes) {
  CSingleWordDictReader r;
  ASSERT_TRUE(AttachImage(r, Image(Desc())));
  ASSERT_TRUE(r.HasHash());
  EXPECT_EQ(r.GetHashState(), CSingleWordDictReader::e_hashBuilt);
  struct {
    const char* name;
    std::vector<u16> ids;
    bool possible;
  } rows[] = {
      {"first list's own hash", {Py("wo")}, true},
      {"two syllables", {Py("wo"), Py("men")}, true},
      {"past a word", {Py("wo"), Py("men"), Py("ren")}, false},
      {"shared prefix", {Py("zhong"), Py("guo")}, true},
      {"three syllables", {Py("zhong"), Py("guo"), Py("ren")}, true},
      {"a word of value 0", {Py("zhong"), Py("guo"), Py("hua")}, true},
      {"no such second syllable", {Py("zhong"), Py("ren")}, false},
      {"first syllable without a list", {Py("ni")}, false},
      {"empty", {}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r.IsPossiblePrefix(row.ids.data(), static_cast<int>(row.ids.size())), row.possible);
  }
  // "zhong guo" is a whole word (20) and a prefix of two others (65535): the
  // smaller stays.
  u32 h = 0, v;
  // First syllable, so position 0 within its stride; "guo" below is the second and adds 1.
  ASSERT_TRUE(m_rand.GetValue(u64{Py("zhong")} * c_nRandStride, v));
  h ^= v;
  EXPECT_EQ(r.FindHash(h), WordEntrySize(2) + WordEntrySize(1));  // the list's start
  ASSERT_TRUE(m_rand.GetValue(u64{Py("guo")} * c_nRandStride + 1, v));
  h ^= v;
  EXPECT_EQ(r.FindHash(h), 20);
  // The first list starts at 0 and still gets a value.
  ASSERT_TRUE(m_rand.GetValue(u64{Py("wo")} * c_nRandStride, v));
  EXPECT_EQ(r.FindHash(v), 1);
}

TEST_F(t_cellDictTest, NoHashSetWhenItCannotBeBuilt) {
  struct t_row {
    const char* name;
    const char* file;
    bool rand;
    bool shortRand;
    CSingleWordDictReader::e_hashState state;
  } rows[] = {
      {"another file name", "lumo_cell.bin.old", true, false, CSingleWordDictReader::e_hashNotAsked},
      {"no rand table", "lumo_cell.bin", false, false, CSingleWordDictReader::e_hashNotAsked},
      {"rand table too short", "lumo_cell.bin", true, true, CSingleWordDictReader::e_hashRandShort},
  };
  m_rand.Detach();  // its bytes are replaced below
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    t_RandDataReader rand;
    // The short table ends right after the value for "wo" at position 0. The "wo" list can still
    // be hashed, but the first value for "zhong" lies past the end, so the build is given up.
    m_provider.SetFile("rand.bin", WriteRandImage(row.shortRand ? Py("wo") * c_nRandStride + 1 : 5000, 3));
    ASSERT_TRUE(rand.Attach(u"/sys/rand.bin"));
    m_provider.SetFile(row.file, Image(Desc()));
    std::u16string path = u"/usr/";
    for (const char* p = row.file; *p; ++p) path += static_cast<char16_t>(*p);
    CSingleWordDictReader r;
    ASSERT_TRUE(r.Attach(path.c_str(), u"mem_cell_dic", row.rand ? &rand : nullptr, &m_ui));
    EXPECT_FALSE(r.HasHash());
    EXPECT_EQ(r.GetHashState(), row.state);
    const u16 any[] = {Py("ni"), Py("hao")};
    // Without a hash set nothing can be ruled out, so any prefix counts as possible, even "ni
    // hao", which has no list in this image. Word lists go on working.
    EXPECT_TRUE(r.IsPossiblePrefix(any, 2));
    u32 pos, len;
    EXPECT_TRUE(r.GetPyResult(Py("wo"), pos, len));
  }
}

TEST_F(t_cellDictTest, CodeDataAndTrailingRecords) {
  CSingleWordDictReader r;
  ASSERT_TRUE(AttachImage(r, Image(Desc())));
  u32 pos, len;
  ASSERT_TRUE(r.GetCellResult(0xE111, pos, len));
  // No length is stored with a code. It is worked out from where the next data begins, or from the
  // end of the data area for the last code.
  EXPECT_EQ(len, 4u);  // to the next code that has data
  EXPECT_EQ(r.GetDictData()[pos + 3], 4);
  ASSERT_TRUE(r.GetCellResult(0xF111, pos, len));
  EXPECT_EQ(len, 2u);  // to the end of the data area
  EXPECT_EQ(r.GetDictData()[pos], 5);
  EXPECT_FALSE(r.GetCellResult(0x3111, pos, len));
  const u8* data = nullptr;
  // Both flags start as the opposite of what record 0 must give, so the checks fail if the call
  // leaves either one unwritten.
  bool a = false, b = true;
  ASSERT_TRUE(r.GetPreRData(data, 0, a, b));
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  // Positions count 2-byte units, so unit 2 is 4 bytes into the data.
  EXPECT_EQ(data, r.GetDictData() + 2 * 2);
  ASSERT_TRUE(r.GetPreRData(data, 1, a, b));
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // For the flag B record the pointer leads to the record itself, which is why its flag byte is
  // found at this offset.
  EXPECT_EQ(data[c_nTrailOffFlags], c_nTrailFlagB);
  EXPECT_FALSE(r.GetPreRData(data, 2, a, b));  // its position lies past the file
  EXPECT_FALSE(r.GetPreRData(data, 3, a, b));  // past the count
}

TEST_F(t_cellDictTest, FirstStrokesOfCodeRecords) {
  // Records read in u16 units, in code order.
  t_cellImageDesc d;
  // Only the second and fourth entries have a stroke to report. The first stores 0x4E01 under code
  // 0x4E00, the third has stroke 6, and the last is a record of another kind; these give 0, the
  // same answer as a code with no entry.
  d.codes = {{0x4E00, CellSingleRecord(0x4E01, 3), true},
             {0x4F60, CellSingleRecord(0x4F60, 2, true), true},
             {0x5000, CellSingleRecord(0x5000, 6), true},
             {0x597D, CellSingleRecord(0x597D, 4), true},
             {0x6000, {1, 0, 0, 0}, true}};
  CSingleWordDictReader r;
  ASSERT_TRUE(AttachImage(r, Image(d)));
  struct {
    const char* name;
    u16 code;
    int stroke;
  } rows[] = {{"kind-1 record", 0x597D, 4},           {"with the extra unit", 0x4F60, 2},
              {"stored character differs", 0x4E00, 0}, {"stroke 6 is none", 0x5000, 0},
              {"another kind", 0x6000, 0},            {"no entry", 0x7777, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(r.GetSingleWordFirstStroke(row.code), row.stroke);
  }
}

TEST_F(t_cellDictTest, ReattachUsesTheRememberedPath) {
  CSingleWordDictReader r;
  // Nothing has been attached yet, so there is no path to go back to.
  EXPECT_FALSE(r.Reattach(&m_rand, &m_ui));
  ASSERT_TRUE(AttachImage(r, Image(Desc())));
  ASSERT_TRUE(r.Reattach(&m_rand, &m_ui));
  // The hash set is built only for the name lumo_cell.bin, so having one again shows that the
  // remembered path still carries the file name.
  EXPECT_TRUE(r.HasHash());
  const u16 wo[] = {Py("wo")};
  EXPECT_TRUE(r.IsPossiblePrefix(wo, 1));
}

TEST_F(t_cellDictTest, CorruptImagesAreRefused) {
  using E = CSingleWordDictReader;
  struct t_row {
    const char* name;
    std::function<void(std::vector<u8>&)> damage;
    E::e_refusal why;
  } rows[] = {
      {"header cut", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, E::e_refusedShortHeader},
      {"version, checked under the cell block name too", [](std::vector<u8>& i) { Put32(i, c_nOffVersion, 12345); },
       E::e_refusedVersion},
      {"data past the end", [](std::vector<u8>& i) { Put32(i, c_nOffDataLength, static_cast<u32>(i.size())); },
       E::e_refusedDataOutside},
      {"index past the end", [](std::vector<u8>& i) { Put32(i, c_nOffPyCount, 1u << 28); }, E::e_refusedPyIndexOutside},
      {"list end descends",
       [](std::vector<u8>& i) { Put32(i, Get32(i, c_nOffPyIndex) + 4 * Py("zuo"), 1); }, E::e_refusedPyIndexBad},
      {"list end past the data",
       [](std::vector<u8>& i) { Put32(i, Get32(i, c_nOffPyIndex) + 4 * Py("zuo"), Get32(i, c_nOffDataLength) + 1); },
       E::e_refusedPyIndexBad},
      {"list ends inside a word",
       [](std::vector<u8>& i) {
         // The index stores where each list ends. Taking one byte off the end of "wo" cuts into
         // its last, one-character word, while the ends stay in ascending order, so the fault is
         // found in the entries and not in the index.
         const size_t at = Get32(i, c_nOffPyIndex) + 4 * Py("wo");
         Put32(i, at, Get32(i, at) - 1);
       },
       E::e_refusedEntryBad},
      {"bucket count", [](std::vector<u8>& i) { Put32(i, c_nOffBucketCount, 4095); }, E::e_refusedBucketCount},
      {"trailing records past the end", [](std::vector<u8>& i) { Put32(i, c_nOffTrailCount, 4); }, E::e_refusedTrailOutside},
      {"code entries past the end", [](std::vector<u8>& i) { Put32(i, c_nOffCodeCount, 1u << 28); },
       E::e_refusedCodeTableOutside},
      {"code position past the data",
       [](std::vector<u8>& i) { Put32(i, Get32(i, c_nOffCodes), MakeCodeEntry(0xE111, 0xFFFFFF)); }, E::e_refusedCodeOutside},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row damages a fresh image and uses a new reader, so neither the damage nor the refusal
    // carries over to the next row.
    std::vector<u8> img = Image(Desc());
    row.damage(img);
    CSingleWordDictReader r;
    EXPECT_FALSE(AttachImage(r, img));
    EXPECT_EQ(r.GetRefusal(), row.why);
    EXPECT_FALSE(r.IsValidDict());
    EXPECT_FALSE(r.HasHash());
    u32 pos, len;
    // A refused image must give no partial answers, even where the damage is far from the list or
    // code asked for.
    EXPECT_FALSE(r.GetPyResult(Py("wo"), pos, len));
    EXPECT_FALSE(r.GetCellResult(0xE111, pos, len));
  }
}

TEST_F(t_cellDictTest, PrefixesAreRefusedAndFlippedBytesReadSafely) {
  const std::vector<u8> good = Image(Desc());
  // One reader serves all the cuts and flips, so it also has to accept a new image after any
  // number of refusals.
  CSingleWordDictReader r;
  for (size_t n = 0; n < good.size(); n += 5)
    EXPECT_FALSE(AttachImage(r, std::vector<u8>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)))) << n;
  const size_t buckets = Get32(good, c_nOffBuckets);
  for (size_t at = 0; at < good.size(); ++at) {
    // Buckets take 2 bytes each. Only the first 16 and last 16 are flipped and the middle of the
    // table is skipped, since every flip means another full attach.
    if (at >= buckets + 32 && at < buckets + 2 * c_nBucketCount - 32) continue;
    std::vector<u8> img = good;
    img[at] ^= 0x5A;
    // A flip may be refused or accepted. When it is accepted, the calls below only have to return;
    // their answers are ignored because the flipped byte may have changed them.
    if (!AttachImage(r, img)) continue;
    const u16 ids[] = {Py("zhong"), Py("guo"), Py("ren")};
    (void)r.IsPossiblePrefix(ids, 3);
    u32 pos, len;
    for (u16 code : {0xE111, 0xF111, 0x597D, 0x4F60}) {
      (void)r.GetCellResult(code, pos, len);
      (void)r.GetSingleWordFirstStroke(code);
    }
    const u8* data;
    bool a, b;
    // Index 3 is one past the image's three records, so the count check is exercised as well.
    for (u32 i = 0; i < 4; ++i) (void)r.GetPreRData(data, i, a, b);
  }
  r.Reset();
}

}  // namespace
