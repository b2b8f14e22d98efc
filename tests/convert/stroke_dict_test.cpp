/*
 * Checks stroke lookup from raw table bytes to ranked characters, and the learnt-word file that
 * feeds the ranking. The table tests build one good image, hand it to the reader through a memory
 * provider, then look strokes up or damage the image and expect a named refusal. The user
 * dictionary tests do the same with a real file in a temporary folder, mostly reading it back
 * through a second dictionary so that the saved bytes are judged and not what is in memory. The
 * last tests join both sides: search results and learnt words go into one sort, and single flipped
 * bits go through a whole attach, learn and build cycle.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/bh_layout.h"
#include "convert/bhusr_layout.h"
#include "convert/single_word_data_reader.h"
#include "convert/single_word_data_user_dict.h"
#include "convert/single_word_result_sort.h"
#include "runtime/byte_writer.h"
#include "runtime/file_system.h"
#include "testsupport/bh_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"
#include "tests/convert/stroke_dict_fixture.h"

namespace {

using namespace n_bhLayout;

// Keeps the order of the result, so a single string comparison checks both which characters were
// found and how they are ordered.
std::u16string Chars(const CSingleWordDataSearchResult& r) {
  std::u16string s;
  for (int i = 0; i < r.GetDataNumber(); ++i) s.push_back(r.GetChar(i));
  return s;
}

// Members are built in declaration order, so m_provider exists before m_scope takes its address.
// The destructor body runs before members are destroyed, so the reader detaches while the provider
// and its scope are still there.
class t_strokeTableTest : public ::testing::Test {
 protected:
  t_strokeTableTest() : m_scope(&m_provider) {}
  ~t_strokeTableTest() override { m_reader.Detach(); }

  // Uses EXPECT and not ASSERT because a fatal googletest assertion can only stand in a function
  // returning void.
  std::vector<u8> Image() {
    std::vector<u8> img;
    std::string why;
    EXPECT_TRUE(WriteBhTable(SmallStrokeTable(), img, &why)) << why;
    return img;
  }
  // Detaches first, so the reader lets go of the old image before SetFile replaces it. That lets
  // one test load many images in turn; the result is false when the reader refuses the bytes.
  bool Load(std::vector<u8> img) {
    m_reader.Detach();
    m_provider.SetFile("lumo_bh.bin", std::move(img));
    return m_reader.Attach(u"/sys/lumo_bh.bin");
  }
  // Little-endian read. The top byte is cast before its shift because a byte of 0x80 or more,
  // promoted to int and shifted by 24, would run into the sign bit.
  static u32 U32(const std::vector<u8>& img, size_t off) {
    return static_cast<u32>(img[off] | img[off + 1] << 8 | img[off + 2] << 16 | static_cast<u32>(img[off + 3]) << 24);
  }
  static u16 U16(const std::vector<u8>& img, size_t off) { return static_cast<u16>(img[off] | img[off + 1] << 8); }
  // Offset of the primary record whose key packs strokes.
  static size_t RecordOf(const std::vector<u8>& img, const std::u16string& strokes) {
    u16 key;
    // A single u16 takes at most five stroke codes of three bits each, so strokes must not be
    // longer than five here.
    CSingleWordDataReader::ToNumber(strokes.c_str(), static_cast<int>(strokes.size()), &key, 1);
    // Walks the primary table in record steps, with both bounds read from the image itself. A
    // damage function therefore has to call this before it alters those header offsets.
    for (size_t off = U32(img, c_nOffPrimary); off < U32(img, c_nOffSecondary); off += c_nPrimaryRecordSize)
      if (U16(img, off + c_nPrimaryOffKey) == key) return off;
    // A missing key marks the test as failed but does not stop it, so the caller goes on with
    // offset 0, which is in the header.
    ADD_FAILURE() << "no record";
    return 0;
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  CSingleWordDataReader m_reader;
  // Working memory for wildcard lookups. It is shared by all lookups of a test, which resets it
  // once their results are out of scope.
  t_heap m_heap;
};

// One lookup and its full answer. found is true when either list has characters: 113 has no exact
// match but is found through 天 and 夫.
struct t_searchRow {
  const char16_t* strokes;
  bool found;
  const char16_t* perfect;
  const char16_t* longer;
};

TEST_F(t_strokeTableTest, ExactAndLongerResults) {
  ASSERT_TRUE(Load(Image()));
  EXPECT_EQ(m_reader.GetRareThreshold(), 100u);
  // Longer matches come in stroke order and not by the number in the table: 丰 (1112, number 9)
  // precedes 干 (112, number 8). A key also precedes its own extensions, as 干 (112) does 王 (1121).
  // Characters with equal strokes, such as 甲 and 戊, keep their table order.
  const t_searchRow rows[] = {
      {u"12", true, u"十", u"木本己术甲戊乙丙丁"},
      {u"1", true, u"一", u"二丰干王末天夫十木本己术甲戊乙丙丁大太"},
      {u"1234", true, u"木", u"本己术甲戊乙丙丁"},
      // A whole five-stroke key with secondary entries: the five-stroke ones first.
      {u"12345", true, u"甲戊", u"乙丙丁"},
      {u"123451", true, u"乙", u"丙"},
      {u"1234512", true, u"丙", u""},
      {u"123452", true, u"丁", u""},
      {u"12344", true, u"术", u""},
      {u"113", true, u"", u"天夫"},
      {u"1134", true, u"天夫", u""},
      {u"5", false, u"", u""},
      {u"123453", false, u"", u""},
      {u"22222", false, u"", u""},
      {u"3123412", false, u"", u""},  // a five-stroke key without longer characters
  };
  for (const t_searchRow& r : rows) {
    // Narrowing each char16_t to char loses nothing, since the strokes are plain digits.
    SCOPED_TRACE(std::string(r.strokes, r.strokes + std::char_traits<char16_t>::length(r.strokes)));
    CSingleWordDataSearchResult p, l;
    const int n = static_cast<int>(std::char_traits<char16_t>::length(r.strokes));
    EXPECT_EQ(m_reader.GetResult(r.strokes, n, p, l), r.found);
    EXPECT_EQ(Chars(p), r.perfect);
    EXPECT_EQ(Chars(l), r.longer);
    // The flags are expected on rows that find nothing too, so they mark which list it is and not
    // whether it has characters.
    EXPECT_TRUE(p.IsPerfect());
    EXPECT_FALSE(l.IsPerfect());
  }
}

TEST_F(t_strokeTableTest, Wildcards) {
  ASSERT_TRUE(Load(Image()));
  // 6 matches any one stroke. 16 covers 11 and 12, giving 二 and 十, and also 13, which has no
  // character of its own but still brings in the longer 大 (134) and 太 (1344). Seven wildcards
  // leave just the two seven-stroke characters 己 and 丙; eight leave nothing.
  const t_searchRow rows[] = {
      {u"6", true, u"一", u"二丰干王末天夫十木本己术甲戊乙丙丁大太禾人"},
      {u"16", true, u"二十", u"丰干王末天夫木本己术甲戊乙丙丁大太"},
      {u"62", true, u"十", u"木本己术甲戊乙丙丁"},
      {u"12346", true, u"本术甲戊", u"己乙丙丁"},
      // A wildcard over a five-stroke key whose group has no longer characters
      // answers as the same concrete strokes.
      {u"62344", true, u"术", u""},
      {u"123456", true, u"乙丁", u"丙"},
      {u"1234516", true, u"丙", u""},
      {u"6666666", true, u"己丙", u""},
      {u"66666666", false, u"", u""},
      {u"5556", false, u"", u""},
  };
  for (const t_searchRow& r : rows) {
    SCOPED_TRACE(std::string(r.strokes, r.strokes + std::char_traits<char16_t>::length(r.strokes)));
    CSingleWordDataSearchResult p, l;
    const int n = static_cast<int>(std::char_traits<char16_t>::length(r.strokes));
    // Without a bit set the lookup fills the two lists. The second call below passes one, and then
    // the same matches are recorded as bits while both lists stay empty.
    EXPECT_EQ(m_reader.GetResultForQcount(r.strokes, n, p, l, nullptr, m_heap), r.found);
    EXPECT_EQ(Chars(p), r.perfect);
    EXPECT_EQ(Chars(l), r.longer);
    t_strokeCharBits bits;
    bits.ClearAll();
    CSingleWordDataSearchResult p2, l2;
    EXPECT_EQ(m_reader.GetResultForQcount(r.strokes, n, p2, l2, &bits, m_heap), r.found);
    EXPECT_TRUE(p2.Empty() && l2.Empty());
    // Exact and longer matches go into the same bit set, so the two expected strings are joined
    // for this check.
    for (char16_t c : std::u16string(r.perfect) + r.longer) EXPECT_TRUE(bits.Test(c));
    // 一 is probed as a character that should be absent: in a found row that does not list it, its
    // bit must still be clear.
    EXPECT_FALSE(r.found && bits.Test(u'一') && std::u16string(r.perfect).find(u'一') == std::u16string::npos &&
                 std::u16string(r.longer).find(u'一') == std::u16string::npos);
  }
  // Comes after the loop, when the result objects of every row are already gone.
  m_heap.Reset();
}

// The set covers 0x4000 to 0xFFFF. Below that range Test answers false even after SetAll, and Set
// does nothing, so callers can pass any character without a range check of their own.
TEST_F(t_strokeTableTest, CharBitsNeverIndexOutside) {
  t_strokeCharBits bits;
  bits.SetAll();
  EXPECT_FALSE(bits.Test(u'A'));
  EXPECT_FALSE(bits.Test(0x3FFF));
  EXPECT_TRUE(bits.Test(0x4000));
  EXPECT_TRUE(bits.Test(0xFFFF));
  bits.ClearAll();
  bits.Set(u'A');  // ignored
  bits.Set(0xFFFF);
  EXPECT_TRUE(bits.Test(0xFFFF));
  // Setting the last character must not touch the one next to it.
  EXPECT_FALSE(bits.Test(0xFFFE));
}

// damage is a plain function pointer, so the lambdas stored in it cannot capture anything. Those
// that need a record or a table find it through the offsets in the image they are given.
struct t_damageRow {
  const char* name;
  void (*damage)(std::vector<u8>& img);
  CSingleWordDataReader::e_refusal why;
};

TEST_F(t_strokeTableTest, RefusesCorruptTables) {
  using R = CSingleWordDataReader;
  static std::vector<u8> base;
  base = Image();
  auto rec = [](std::vector<u8>& img, const char16_t* s) { return RecordOf(img, s); };
  (void)rec;
  // Each row harms an intact image in one way, and the expected cause tells which check catches
  // it. Where a change upsets more than one rule, the row also pins which check comes first.
  const t_damageRow rows[] = {
      {"short header", [](std::vector<u8>& i) { i.resize(c_nHeaderSize - 1); }, R::e_refusedShortHeader},
      {"version", [](std::vector<u8>& i) { StoreLe32(&i[c_nOffVersion], 590000000); }, R::e_refusedVersion},
      {"bits per code", [](std::vector<u8>& i) { StoreLe32(&i[c_nOffBitsPerCode], 4); }, R::e_refusedBitsPerCode},
      {"primary inside header", [](std::vector<u8>& i) { StoreLe32(&i[c_nOffPrimary], 8); }, R::e_refusedTableOrder},
      {"secondary before primary",
       [](std::vector<u8>& i) { StoreLe32(&i[c_nOffSecondary], U32(i, c_nOffPrimary) - 6); }, R::e_refusedTableOrder},
      {"items past end", [](std::vector<u8>& i) { StoreLe32(&i[c_nOffItems], static_cast<u32>(i.size() + 4)); },
       R::e_refusedTablePastEnd},
      {"offsets wrap", [](std::vector<u8>& i) { StoreLe32(&i[c_nOffItems], 0xFFFFFFFFu); }, R::e_refusedTablePastEnd},
      {"primary not whole",
       [](std::vector<u8>& i) { StoreLe32(&i[c_nOffPrimary], U32(i, c_nOffPrimary) + 2); }, R::e_refusedPrimarySize},
      {"primary empty",
       [](std::vector<u8>& i) { StoreLe32(&i[c_nOffPrimary], U32(i, c_nOffSecondary)); }, R::e_refusedPrimarySize},
      {"secondary odd",
       [](std::vector<u8>& i) {
         // One byte more gives the secondary table an odd size, though its units are two bytes
         // wide. The item table shrinks by a byte too, so the expected cause shows that the
         // secondary size is checked before the item size.
         StoreLe32(&i[c_nOffItems], U32(i, c_nOffItems) + 1);
       },
       R::e_refusedSecondarySize},
      {"items not whole", [](std::vector<u8>& i) { i.resize(i.size() - 2); }, R::e_refusedItemsSize},
      {"key without stroke", [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffPrimary)], 0); }, R::e_refusedKeyCodes},
      {"key with code 6",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffPrimary)], WithCode(0, 0, 6)); }, R::e_refusedKeyCodes},
      {"key with a gap",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffPrimary)], WithCode(WithCode(0, 0, 1), 2, 1)); },
       R::e_refusedKeyCodes},
      {"keys out of order",
       [](std::vector<u8>& i) {
         const size_t p = U32(i, c_nOffPrimary);
         // Copies the first key over the second, making them equal and not reversed: keys have to
         // rise strictly, so a duplicate is refused as well.
         StoreLe16(&i[p + c_nPrimaryRecordSize], U16(i, p));
       },
       R::e_refusedKeyOrder},
      {"odd item start",
       [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"12") + c_nPrimaryOffStart], 1); }, R::e_refusedItemStart},
      {"item start goes back",
       [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"12") + c_nPrimaryOffStart], 0); }, R::e_refusedItemStart},
      {"item start past items",
       [](std::vector<u8>& i) {
         const size_t last = U32(i, c_nOffSecondary) - c_nPrimaryRecordSize;
         // Item starts count two-byte units and an item takes two of them, so the end is the byte
         // size divided by 2. Adding 2 points one item past the end: 22 items would give 44 + 2 =
         // 46. The value stays even, so the check for odd starts does not catch it first.
         StoreLe16(&i[last + c_nPrimaryOffStart], static_cast<u32>((i.size() - U32(i, c_nOffItems)) / 2 + 2));
       },
       R::e_refusedItemStart},
      {"short link inside its keys",
       [](std::vector<u8>& i) {
         const size_t r = RecordOf(i, u"1");
         // The link of a key with fewer than five strokes is a record index that has to lie beyond
         // all keys starting with the same strokes. Key 1 is record 0, so this gives 0 + 1 = 1, a
         // record that still starts with stroke 1.
         StoreLe16(&i[r + c_nPrimaryOffLink], static_cast<u32>((r - U32(i, c_nOffPrimary)) / c_nPrimaryRecordSize + 1));
       },
       R::e_refusedShortLink},
      {"short link past the keys",
       [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"12") + c_nPrimaryOffLink], 0xFFFE); }, R::e_refusedShortLink},
      {"short link to itself", [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"1") + c_nPrimaryOffLink], 0); },
       R::e_refusedShortLink},
      {"secondary start past table",
       [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"12345") + c_nPrimaryOffLink], 0x7000); },
       R::e_refusedSecondaryLink},
      {"secondary starts go back",
       [](std::vector<u8>& i) { StoreLe16(&i[RecordOf(i, u"12345") + c_nPrimaryOffLink], 0); },
       R::e_refusedSecondaryLink},
      {"entry with a bad code",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffSecondary)], WithCode(0, 0, 6)); }, R::e_refusedEntryUnits},
      {"entry without units",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffSecondary)], c_nMarkerBit); }, R::e_refusedEntryUnits},
      {"range without its last marker",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffItems) - 2], 0x1249 /* five strokes 1 */); },
       R::e_refusedEntryUnterminated},
      {"marker past its group",
       [](std::vector<u8>& i) { StoreLe16(&i[U32(i, c_nOffItems) - 2], c_nMarkerBit | 60); }, R::e_refusedMarkerIndex},
      {"entries out of order",
       [](std::vector<u8>& i) {
         // 12345's entries are 1 | 12 | 2 (from the group's link); make the last one 1 again.
         const size_t link = U16(i, RecordOf(i, u"12345") + c_nPrimaryOffLink);
         // Each of these entries is one stroke unit followed by one marker unit. So 1 is at link,
         // 12 at link + 2 and 2 at link + 4, and the factor 2 turns units into bytes. With 1
         // written there the order becomes 1, 12, 1, which goes back.
         const size_t third = U32(i, c_nOffSecondary) + 2 * (link + 4);
         StoreLe16(&i[third], WithCode(0, 0, 1));
       },
       R::e_refusedEntryOrder},
  };
  for (const t_damageRow& r : rows) {
    SCOPED_TRACE(r.name);
    // Starts from the intact image in each round, so damage does not add up from row to row.
    std::vector<u8> img = base;
    r.damage(img);
    EXPECT_FALSE(Load(img));
    EXPECT_EQ(m_reader.GetRefusal(), r.why) << R::RefusalText(m_reader.GetRefusal());
    CSingleWordDataSearchResult p, l;
    // Stroke 1 is in the intact table, so a false answer here shows that a refused image leaves
    // nothing to search.
    EXPECT_FALSE(m_reader.GetResult(u"1", 1, p, l));
  }
}

TEST_F(t_strokeTableTest, PrefixesAndFlippedBytesNeverCrash) {
  const std::vector<u8> base = Image();
  for (size_t n = 0; n < base.size(); ++n) {
    std::vector<u8> img(base.begin(), base.begin() + static_cast<long>(n));
    // Tries every length short of the full one, the empty image included. It asks only that a
    // refusal comes with a cause.
    if (!Load(img)) {
      EXPECT_NE(m_reader.GetRefusal(), CSingleWordDataReader::e_accepted);
    }
  }
  for (size_t off = 0; off < base.size(); ++off) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<u8> img = base;
      img[off] ^= static_cast<u8>(1u << bit);
      if (!Load(img)) {
        EXPECT_NE(m_reader.GetRefusal(), CSingleWordDataReader::e_accepted);
        continue;
      }
      // A flipped bit may leave an image the reader accepts, with changed contents, so no
      // particular answer is expected. Reading every returned character makes a result that points
      // outside the image show up. The strokes cover a short key, a full five-stroke key and two
      // that continue in the secondary table.
      for (const char16_t* s : {u"1", u"12", u"12345", u"123451", u"1234512"}) {
        CSingleWordDataSearchResult p, l;
        const int n = static_cast<int>(std::char_traits<char16_t>::length(s));
        (void)m_reader.GetResult(s, n, p, l);
        for (int k = 0; k < p.GetDataNumber(); ++k) (void)p.GetChar(k);
        for (int k = 0; k < l.GetDataNumber(); ++k) (void)l.GetChar(k);
      }
      for (const char16_t* s : {u"6", u"16", u"666666"}) {
        CSingleWordDataSearchResult p, l;
        (void)m_reader.GetResultForQcount(s, static_cast<int>(std::char_traits<char16_t>::length(s)), p, l, nullptr,
                                          m_heap);
      }
      // Done once per image, so memory does not pile up over eight rounds for every byte.
      m_heap.Reset();
    }
  }
}

// ---------------------------------------------------------------- user dictionary

class t_strokeUserDictTest : public ::testing::Test {
 protected:
  std::u16string Path() const { return m_dir.Path16("lumo_bhusr.bin"); }
  // The string is only a container for bytes. Building it from iterators keeps the zero bytes,
  // which a C string would stop at.
  bool PutFile(const std::vector<u8>& bytes) const {
    return m_dir.Put("lumo_bhusr.bin", std::string(bytes.begin(), bytes.end()));
  }
  std::vector<u8> GetFile() const {
    const std::string s = m_dir.Get("lumo_bhusr.bin");
    return std::vector<u8>(s.begin(), s.end());
  }
  // BuildImage hands over a buffer that the caller owns and has to release with std::free, so the
  // bytes are copied out first.
  std::vector<u8> Image(const CSingleWordDataUserDict& d) const {
    u8* p = nullptr;
    size_t n = 0;
    EXPECT_TRUE(d.BuildImage(&p, n));
    std::vector<u8> v(p, p + n);
    std::free(p);
    return v;
  }
  // googletest makes a new fixture object for each test, so each has its own folder and no file
  // from another one.
  t_tempDir m_dir{"vd_bhusr"};
};

// Learning a known word raises its frequency and renews its time in place. The word count and the
// clock move on with every AddWord, so three calls give 3 and 3 although there are only two
// records.
TEST_F(t_strokeUserDictTest, LearningTwiceKeepsOneRecord) {
  CSingleWordDataUserDict d;
  ASSERT_TRUE(d.Attach(Path().c_str()));  // no file yet
  ASSERT_TRUE(d.AddWord(u"木本", 2));
  ASSERT_TRUE(d.AddWord(u"木", 1));
  ASSERT_TRUE(d.AddWord(u"木本", 2));
  u16 freq = 0, time = 0;
  ASSERT_TRUE(d.FindWord(u"木本", 2, freq, time));
  EXPECT_EQ(freq, 2);
  EXPECT_EQ(time, 3);
  EXPECT_EQ(d.GetWordCount(), 3u);
  EXPECT_EQ(d.GetTime(), 3u);
  const u16* rec;
  int units;
  // Yields all records of the bucket for this first character as one run of u16 units. Each record
  // is its length, its characters, the frequency and the time, so it takes length + 3 units.
  ASSERT_TRUE(d.GetResult(u'木', rec, units));
  EXPECT_EQ(units, 4 + 5);          // {1, 木, f, t} then {2, 木, 本, f, t}
  EXPECT_EQ(rec[0], 1);             // ascending length
  // The clock stands at 3, so a record stamped 3 has just been learnt and loses nothing for age.
  // The sort test further down relies on the same 300.
  EXPECT_EQ(d.RecordScore(2, 3), 300 + 0 - 10 * 0);
  EXPECT_TRUE(d.DeleteWord(u"木", 1));
  EXPECT_FALSE(d.FindWord(u"木", 1, freq, time));
  // Removing 木, which was learnt once, brings the count from 3 to 2.
  EXPECT_EQ(d.GetWordCount(), 2u);
  // An empty word and one of 25 characters are both turned down.
  EXPECT_FALSE(d.AddWord(u"木", 0));
  EXPECT_FALSE(d.AddWord(std::u16string(25, u'木').c_str(), 25));
}

TEST_F(t_strokeUserDictTest, FrequencySaturatesAndClockStaysMeaningful) {
  t_bhusrDesc desc;
  // Starts the clock at its highest value, so the next AddWord has to make room before it can
  // tick.
  desc.time = n_bhusrLayout::c_nMaxClock;
  desc.records = {{u"木", 0xFFFF, static_cast<u16>(n_bhusrLayout::c_nMaxClock - 10)},
                  {u"本", 3, static_cast<u16>(n_bhusrLayout::c_nMaxClock - 20)}};
  ASSERT_TRUE(PutFile(WriteBhusrFile(desc)));
  CSingleWordDataUserDict d;
  ASSERT_TRUE(d.Attach(Path().c_str()));
  ASSERT_TRUE(d.AddWord(u"木", 1));
  u16 freq, time;
  ASSERT_TRUE(d.FindWord(u"木", 1, freq, time));
  EXPECT_EQ(freq, 0xFFFF);
  // The clock was aged in memory rather than run past a record's 16 bits.
  EXPECT_EQ(d.GetTime(), n_bhusrLayout::c_nMaxClock - n_bhusrLayout::c_nAgeShift + 1);
  EXPECT_EQ(time, d.GetTime());
  ASSERT_TRUE(d.FindWord(u"本", 1, freq, time));
  // Clock and stamps go down by the same shift, so ages survive. 本 was 20 behind, and the one tick
  // for learning 木 makes it 21.
  EXPECT_EQ(d.GetTime() - time, 21u);
}

TEST_F(t_strokeUserDictTest, AgingOnSave) {
  t_bhusrDesc desc;
  // High enough for a save to age the file: the clock drops by 2000 to 8500. Stamps of at least
  // 2000 drop along with it. Older records are removed, unless they are the last of their bucket.
  desc.time = 10500;
  // Six records follow, so this count does not have to agree with them for the file to load. The
  // save takes 1 off for each removed record, 木 and 禾, which leaves 3.
  desc.wordCount = 5;
  desc.totalFreq = 9;
  // 木 and 朩 share a bucket only when their low 12 bits agree: use one
  // character's bucket with words of several lengths.
  desc.records = {{u"木", 2, 100},          // old, not last: removed
                  {u"木本", 3, 10400},      // recent: shifted by 2000
                  {u"本", 1, 50},           // old but the last of its bucket: kept
                  {u"禾", 1, 1500},         // old, then a second old one that is last
                  {u"禾木", 1, 1000},
                  {u"人", 1, 2500}};        // recent, time 2500 -> 500
  ASSERT_TRUE(PutFile(WriteBhusrFile(desc)));
  CSingleWordDataUserDict d;
  ASSERT_TRUE(d.Attach(Path().c_str()));
  ASSERT_TRUE(d.SaveUsrDict());
  CSingleWordDataUserDict r;
  ASSERT_TRUE(r.Attach(Path().c_str()));
  EXPECT_EQ(r.GetTime(), 8500u);
  u16 f, t;
  EXPECT_FALSE(r.FindWord(u"木", 1, f, t));
  ASSERT_TRUE(r.FindWord(u"木本", 2, f, t));
  EXPECT_EQ(t, 8400);
  ASSERT_TRUE(r.FindWord(u"本", 1, f, t));
  // A kept old record retains its stamp, because 50 - 2000 would fall below zero.
  EXPECT_EQ(t, 50);
  EXPECT_FALSE(r.FindWord(u"禾", 1, f, t));
  EXPECT_TRUE(r.FindWord(u"禾木", 2, f, t));
  ASSERT_TRUE(r.FindWord(u"人", 1, f, t));
  EXPECT_EQ(t, 500);
  EXPECT_EQ(r.GetWordCount(), 3u);
  // The total loses the frequencies of the removed records, 2 for 木 and 1 for 禾, leaving 6.
  EXPECT_EQ(r.GetTotalFreq(), 9u - 2 - 1);
}

TEST_F(t_strokeUserDictTest, SaveAndReloadRoundTrip) {
  CSingleWordDataUserDict d;
  ASSERT_TRUE(d.Attach(Path().c_str()));
  for (const char16_t* w : {u"木", u"木本", u"本", u"禾木", u"人", u"木本"})
    ASSERT_TRUE(d.AddWord(w, static_cast<int>(std::char_traits<char16_t>::length(w))));
  ASSERT_TRUE(d.SaveUsrDict());
  CSingleWordDataUserDict r;
  ASSERT_TRUE(r.Attach(Path().c_str()));
  // The reloaded dictionary, the saved one and the file must all hold the same bytes. Six words
  // keep the clock low, so this save ages nothing.
  EXPECT_EQ(Image(r), Image(d));
  EXPECT_EQ(GetFile(), Image(d));
  for (u32 b = 0; b < n_bhusrLayout::c_nBucketCount; ++b) ASSERT_EQ(r.GetBucketUnits(b), d.GetBucketUnits(b));
  // Clearing keeps the counters and writes empty buckets.
  ASSERT_TRUE(r.ClearUsrDict());
  CSingleWordDataUserDict c;
  ASSERT_TRUE(c.Attach(Path().c_str()));
  // ClearUsrDict writes the file by itself, with no SaveUsrDict call. The 6 counts every AddWord,
  // the repeated 木本 included.
  EXPECT_EQ(c.GetWordCount(), 6u);
  const u16* rec;
  int units;
  EXPECT_FALSE(c.GetResult(u'木', rec, units));
  // Without a path nothing is saved.
  CSingleWordDataUserDict none;
  EXPECT_FALSE(none.SaveUsrDict());
  EXPECT_FALSE(none.ReAttach());
}

struct t_usrDamageRow {
  const char* name;
  void (*damage)(std::vector<u8>& f);
  CSingleWordDataUserDict::e_refusal why;
};

TEST_F(t_strokeUserDictTest, RefusedFileIsKeptAsideAndDictionaryStartsEmpty) {
  using namespace n_bhusrLayout;
  using U = CSingleWordDataUserDict;
  t_bhusrDesc desc;
  desc.time = 5;
  desc.records = {{u"木", 1, 1}, {u"木本", 2, 2}, {u"人", 1, 3}};
  const std::vector<u8> good = WriteBhusrFile(desc);
  // A word's bucket is given by the low 12 bits of its first character: 木 is U+6728, so bucket
  // 0x728. 人 is U+4EBA, bucket 0xEBA, and comes later.
  const size_t bMu = u'木' & c_nBucketMask;
  // The first record in the file is that of 木, so rows writing at c_nOffRecords change its length.
  // A length of 8 is allowed as such but needs 8 + 3 = 11 units, while the bucket has 4 + 5 = 9.
  const t_usrDamageRow rows[] = {
      {"short", [](std::vector<u8>& f) { f.resize(StartOffset(c_nBucketCount)); }, U::e_refusedShortFile},
      {"clock", [](std::vector<u8>& f) { StoreLe32(&f[c_nOffTime], c_nMaxClock + 1); }, U::e_refusedClock},
      {"first start", [](std::vector<u8>& f) { StoreLe32(&f[StartOffset(0)], 1); }, U::e_refusedFirstStart},
      {"starts go back",
       [](std::vector<u8>& f) { StoreLe32(&f[StartOffset(c_nBucketCount)], 0); }, U::e_refusedStartOrder},
      {"bucket too long",
       [](std::vector<u8>& f) {
         // Raising every later start to the same value keeps them in order, so only the size rule
         // is broken: bucket 0 becomes one unit too long.
         for (u32 i = 1; i <= c_nBucketCount; ++i) StoreLe32(&f[StartOffset(i)], c_nMaxBucketUnits + 1);
       },
       U::e_refusedBucketSize},
      {"total past end", [](std::vector<u8>& f) { f.resize(f.size() - 2); }, U::e_refusedTotalPastEnd},
      {"record length 0", [](std::vector<u8>& f) { StoreLe16(&f[c_nOffRecords], 0); }, U::e_refusedRecordLength},
      {"record too long", [](std::vector<u8>& f) { StoreLe16(&f[c_nOffRecords], c_nMaxWordLen + 1); },
       U::e_refusedRecordLength},
      {"record past bucket", [](std::vector<u8>& f) { StoreLe16(&f[c_nOffRecords], 8); }, U::e_refusedRecordPastBucket},
      {"record of another bucket",
       [](std::vector<u8>& f) { StoreLe16(&f[c_nOffRecords + 2], 0x4E01); }, U::e_refusedRecordBucket},
  };
  (void)bMu;
  for (const t_usrDamageRow& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> f = good;
    r.damage(f);
    ASSERT_TRUE(PutFile(f));
    CSingleWordDataUserDict d;
    // Learnt before the attach, so the checks below can show that a refusal also drops what was
    // already in memory.
    ASSERT_TRUE(d.AddWord(u"禾", 1));
    EXPECT_FALSE(d.Attach(Path().c_str()));
    EXPECT_EQ(d.GetRefusal(), r.why) << U::RefusalText(d.GetRefusal());
    EXPECT_EQ(d.GetWordCount(), 0u);
    u16 fr, t;
    EXPECT_FALSE(d.FindWord(u"禾", 1, fr, t));
    EXPECT_FALSE(m_dir.Exists("lumo_bhusr.bin"));
    const std::string aside = m_dir.Get(m_dir.LatestRefusedCopy("lumo_bhusr.bin"));
    // The refused file is moved under another name with its bytes unchanged, which leaves the
    // original name free for the next save.
    EXPECT_EQ(std::vector<u8>(aside.begin(), aside.end()), f);
    // The next save writes a fresh file.
    ASSERT_TRUE(d.AddWord(u"人", 1));
    ASSERT_TRUE(d.SaveUsrDict());
    CSingleWordDataUserDict again;
    EXPECT_TRUE(again.Attach(Path().c_str()));
    EXPECT_TRUE(again.FindWord(u"人", 1, fr, t));
  }
  // Records out of length order.
  t_bhusrDesc bad = desc;
  std::vector<u8> f = WriteBhusrFile(bad);
  // Swap 木's two records: {2, 木, 本, 2, 2} first, then {1, 木, 1, 1}.
  {
    t_byteWriter w;
    // Nine units, exactly what the bucket held before, so the starts stay valid and only the order
    // of lengths, 2 before 1, is wrong.
    for (u32 v : {2u, u32{u'木'}, u32{u'本'}, 2u, 2u, 1u, u32{u'木'}, 1u, 1u}) w.PutU16(v);
    u32 start;
    std::memcpy(&start, &f[StartOffset(static_cast<u32>(bMu))], 4);
    start = f[StartOffset(static_cast<u32>(bMu))] | f[StartOffset(static_cast<u32>(bMu)) + 1] << 8 |
            f[StartOffset(static_cast<u32>(bMu)) + 2] << 16;
    // Starts count u16 units from the beginning of the records, hence the factor 2 for a byte
    // offset.
    std::memcpy(&f[c_nOffRecords + 2 * start], w.Bytes().data(), w.Size());
  }
  ASSERT_TRUE(PutFile(f));
  CSingleWordDataUserDict d;
  EXPECT_FALSE(d.Attach(Path().c_str()));
  EXPECT_EQ(d.GetRefusal(), U::e_refusedRecordOrder);
}

TEST_F(t_strokeUserDictTest, FailureAtAnyWriteStepKeepsTheOldFile) {
  t_bhusrDesc desc;
  desc.time = 2;
  desc.records = {{u"木", 1, 1}};
  const std::vector<u8> old = WriteBhusrFile(desc);
  // Each round fails one step of a save, from opening to the final rename, and begins again with
  // the old file in place.
  for (e_fileStep step : {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    ASSERT_TRUE(PutFile(old));
    CSingleWordDataUserDict d;
    ASSERT_TRUE(d.Attach(Path().c_str()));
    ASSERT_TRUE(d.AddWord(u"本", 1));
    t_faultyFileSystem fs;
    fs.FailAt(step, 1);
    {
      // The faulty file system is in force only inside this block, so the later save runs on the
      // real one.
      t_fileSystemScope scope(fs);
      EXPECT_FALSE(d.SaveUsrDict());
    }
    EXPECT_EQ(GetFile(), old);
    // The next save succeeds and holds everything learnt.
    ASSERT_TRUE(d.SaveUsrDict());
    CSingleWordDataUserDict r;
    ASSERT_TRUE(r.Attach(Path().c_str()));
    u16 f, t;
    EXPECT_TRUE(r.FindWord(u"本", 1, f, t));
    EXPECT_TRUE(r.FindWord(u"木", 1, f, t));
  }
}

TEST_F(t_strokeUserDictTest, LongFolderIsAJoinThatFitsOrARefusal) {
  CSingleWordDataUserDict d;
  // The path comes to 616 characters. It has to be refused and not cut short, since a shortened
  // path could name a different file. With no path accepted, the save below fails as well.
  const std::u16string longPath = u"/" + std::u16string(600, u'a') + u"/lumo_bhusr.bin";
  EXPECT_FALSE(d.Attach(longPath.c_str()));
  EXPECT_EQ(d.GetRefusal(), CSingleWordDataUserDict::e_refusedPathTooLong);
  EXPECT_FALSE(d.SaveUsrDict());
}

}  // namespace

namespace {

TEST(t_strokeResultSortTest, BucketsExactFirstAndLearntCharacters) {
  // Items {character, score}, little-endian.
  auto items = [](std::vector<std::pair<u16, u16>> v) {
    // Stores the low byte of each value first, which is the order used in the table file.
    std::vector<u8> b;
    for (auto [c, s] : v)
      for (u16 x : {c, s}) {
        b.push_back(static_cast<u8>(x));
        b.push_back(static_cast<u8>(x >> 8));
      }
    return b;
  };
  const std::vector<u8> exact = items({{u'十', 40}, {u'干', 1499}});
  const std::vector<u8> longer = items({{u'木', 30}, {u'本', 900}, {u'术', 1500}, {u'甲', 200}});
  CSingleWordDataSearchResult r[2];
  // The length is given in u16 units, two per item: the two exact items are 8 bytes and so 4
  // units.
  r[0].SetResult(exact.data(), static_cast<u32>(exact.size() / 2));
  r[0].SetPerfect(true);
  r[1].SetResult(longer.data(), static_cast<u32>(longer.size() / 2));
  CSingleWordDataUserDict user;
  // The dictionary has no file here; learning works in memory without an attach.
  ASSERT_TRUE(user.AddWord(u"本", 1));  // learnt just now: 300
  t_strokeCharRecord out[8];
  // Rows are ordered by rising key. An exact match gets an eighth of its score, rounded down: 40
  // gives 5 and 1499 gives 187. A longer match keeps its score, and the learnt 本 gets 300 in place
  // of 900. 术 at 1500 is left out even with rare characters shown. With them off, a score equal to
  // the threshold already counts as rare, so 本 goes although it was learnt.
  struct {
    const char* name;
    bool showRare;
    u32 threshold;
    int max;
    std::u16string chars;
    std::vector<u16> keys;
  } rows[] = {
      {"all", true, 1000, 8, u"十木干甲本", {5, 30, 187, 200, 300}},
      {"rare off", false, 900, 8, u"十木甲", {5, 30, 200}},
      {"capped", true, 1000, 2, u"十木", {5, 30}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The limit applies to the sorted order, so a maximum of 2 leaves the two lowest keys.
    const int n = CSingleWordResultSort::SortResult(r, 2, &user, out, row.max, row.showRare, row.threshold);
    std::u16string chars;
    std::vector<u16> keys;
    for (int i = 0; i < n; ++i) {
      chars.push_back(out[i].ch);
      keys.push_back(out[i].key);
    }
    EXPECT_EQ(chars, row.chars);
    EXPECT_EQ(keys, row.keys);
  }
  t_strokeCharBits bits;
  // Counts all six characters, 术 among them, as the rarity rules of the sort play no part here.
  EXPECT_EQ(CSingleWordResultSort::CreateResultBitArray(r, 2, bits), 6);
  EXPECT_TRUE(bits.Test(u'术'));
  EXPECT_FALSE(bits.Test(u'一'));
}

TEST(t_strokeUserDictFlipTest, FlippedBitsAreReadOrRefusedWithACause) {
  t_tempDir dir("vd_bhusr_flip");
  t_bhusrDesc desc;
  desc.time = 300;
  desc.wordCount = 3;
  desc.records = {{u"木", 2, 100}, {u"木本", 1, 200}, {u"人", 1, 250}};
  const std::vector<u8> good = WriteBhusrFile(desc);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < n_bhusrLayout::c_nOffStarts; ++i) offsets.push_back(i);
  for (size_t i = n_bhusrLayout::c_nOffRecords; i < good.size(); ++i) offsets.push_back(i);
  // Flipping the bits of every bucket start would take over a hundred thousand files, so three are
  // picked: where the bucket of 木 begins, where it ends, and the last start, which gives the
  // total.
  for (u32 b : {u32{u'木' & 0xFFF}, u32{u'木' & 0xFFF} + 1, n_bhusrLayout::c_nBucketCount})
    for (size_t k = 0; k < 4; ++k) offsets.push_back(n_bhusrLayout::StartOffset(b) + k);
  const std::u16string path = dir.Path16("lumo_bhusr.bin");
  for (size_t off : offsets) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<u8> f = good;
      f[off] ^= static_cast<u8>(1u << bit);
      ASSERT_TRUE(dir.Put("lumo_bhusr.bin", std::string(f.begin(), f.end())));
      CSingleWordDataUserDict d;
      const bool ok = d.Attach(path.c_str());
      // The return value and the recorded cause must agree, and the file may leave its place only
      // when it was refused.
      EXPECT_EQ(ok, d.GetRefusal() == CSingleWordDataUserDict::e_accepted) << off << " " << bit;
      EXPECT_EQ(ok, dir.Exists("lumo_bhusr.bin")) << off << " " << bit;
      // Clears the copy set aside, so refused files do not gather in the folder over the rounds.
      if (!ok) (void)std::remove(dir.Path("lumo_bhusr.bin.bad").c_str());
      (void)d.AddWord(u"木", 1);
      u8* img = nullptr;
      size_t n = 0;
      // Whether the file was accepted or refused, the dictionary must still be able to learn a
      // word and build an image.
      ASSERT_TRUE(d.BuildImage(&img, n));
      std::free(img);
    }
  }
}

}  // namespace
