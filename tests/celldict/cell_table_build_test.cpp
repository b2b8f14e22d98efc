/*
 * Builds the cell table from small .qdix files and checks the bytes of lumo_cell.bin, the counts
 * and error the builder reports, and what the run-time reader finds in the result. The fixture
 * serves a tiny pair of character tables from memory, because the builder turns characters into
 * codes through them, and Build copies the outcome into members since the builder itself is gone
 * when it returns. Tests then look at the raw bytes through W and Records, or hand m_out back to
 * the provider and attach a reader to it.
 */
#include "celldict/cell_table_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "celldict_fixture.h"
#include "dict/cell_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/lumo_ui.h"
#include "dict/single_word_dict_reader.h"
#include "runtime/data_file_slots.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"

using namespace n_cellDictTest;
using namespace n_cellLayout;

namespace {

// One reading per character.
const char* const c_aReadings[][2] = {{"wo", "我"}, {"men", "们"}, {"zhong", "中"}, {"guo", "国"},
                                      {"ren", "人"}, {"hua", "话"}, {"ni", "你"}, {"a", "阿"}};
// Runs parallel to c_aReadings: character i is read as syllable i, and the constructor pairs the
// two by index. 阿 has to stay last, because the plain fixture leaves it out by stopping after
// seven.
const char16_t c_aChars[] = u"我们中国人话你阿";

// The syllable count and the text length may differ; the tests use that to offer words the builder
// must refuse.
struct t_word {
  std::vector<const char*> py;
  std::u16string text;
};

// Writes one group per word. A negative codeBytes stands for the real sum of 2 bytes per syllable,
// so 中国 under zhong guo gives 4; a value of 0 or more is written as given, which lets a test
// declare a file without code bytes.
std::vector<u8> File(const std::vector<t_word>& words, i32 codeBytes = -1) {
  t_qdixDesc d;
  i32 bytes = 0;
  for (const t_word& w : words) {
    t_qdixGroup g;
    for (const char* p : w.py) g.pyIds.push_back(Py(p));
    t_qdixWord qw;
    qw.text = w.text;
    g.words = {qw};
    d.groups.push_back(g);
    bytes += 2 * static_cast<i32>(w.py.size());
  }
  d.headerI32 = {{300, codeBytes >= 0 ? codeBytes : bytes}};
  return Bytes(d);
}

class t_cellTableTest : public ::testing::Test {
 protected:
  // withA: 阿 under syllable 0 as well (it moves every code by one).
  explicit t_cellTableTest(bool withA = false) : m_scope(&m_provider) {
    t_uiImageDesc ui;
    ui.pyCount = c_nPinyinSyllableCount;
    ui.charsByPy.resize(c_nPinyinSyllableCount);
    for (int i = 0; i < (withA ? 8 : 7); ++i) ui.charsByPy[Py(c_aReadings[i][0])].push_back(c_aChars[i]);
    std::vector<u8> img, tb;
    EXPECT_TRUE(WriteUiImage(ui, img));
    EXPECT_TRUE(WriteTbImage(TbReadingsFromUi(ui), tb));
    m_provider.SetFile("lumo_ui.bin", img);
    m_provider.SetFile("lumo_tb.bin", tb);
    EXPECT_TRUE(m_ui.Attach(u"/sys/lumo_ui.bin"));
    // This path is process-wide state, which is why the destructor empties it again. The copy
    // takes the terminator along, since sizeof of the literal counts it.
    std::memcpy(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys/", sizeof(u"/sys/"));
  }
  ~t_cellTableTest() override {
    m_ui.Detach();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  }
  u16 Code(char16_t c) const {
    for (int py = 0; py < c_nPinyinSyllableCount; ++py) {
      const u16 code = m_ui.GetCodeFromUnicode(c, py);
      u16 u;
      // A code is accepted only if it maps back to the same character, so an answer for a syllable
      // that does not hold c is skipped. The base is added because the table stores codes shifted
      // by c_nCodeBase.
      if (m_ui.GetUnicodeFromCode(code, u) && u == c) return static_cast<u16>(code + c_nCodeBase);
    }
    ADD_FAILURE() << "no code";
    return 0;
  }
  // Builds the files into lumo_cell.bin; the result, with the file's bytes.
  int Build(const std::vector<std::vector<u8>>& files, u32 sizeLimit = 1u << 22, u32 second = 1u << 22) {
    std::vector<std::string> names;
    // Held as u64 so that the work buffer is aligned for 8-byte values; the extra element covers a
    // limit that is not a multiple of 8.
    m_buffer.assign(sizeLimit / 8 + 1, 0);
    t_extDict_new b(sizeLimit, second, reinterpret_cast<u8*>(m_buffer.data()), m_dir.Path16("").c_str());
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string name = "f" + std::to_string(i) + ".qdix";
      EXPECT_TRUE(m_dir.Put(name, std::string(files[i].begin(), files[i].end())));
      EXPECT_EQ(b.AddQDX(m_dir.Path16(name).c_str()), 1);
    }
    const int r = b.Build();
    m_error = b.GetError();
    (void)b.GetLoadQdixInfo(m_taken, m_cap);
    const std::string out = m_dir.Get("lumo_cell.bin");
    m_out.assign(out.begin(), out.end());
    return r;
  }
  u32 W(size_t off) const { return ReadLe32(m_out.data() + off); }
  std::vector<u8> Records() const { return std::vector<u8>(m_out.begin() + W(c_nOffData), m_out.end()); }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_lumo_Ui m_ui;
  t_tempDir m_dir{"vd_cell_tab"};
  std::vector<u64> m_buffer;
  std::vector<u8> m_out;
  i32 m_taken = -1, m_cap = -1;
  t_extDict_new::e_buildError m_error = t_extDict_new::e_buildOk;
};

TEST_F(t_cellTableTest, EmptyTableGoldenBytes) {
  struct t_row {
    const char* name;
    std::vector<std::vector<u8>> files;
  } rows[] = {
      {"no file", {}},
      {"only files without code bytes", {File({{{"zhong", "guo"}, u"中国"}}, 0)}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_EQ(Build(r.files), 1);
    ASSERT_EQ(m_out.size(), 9884u);
    // The offsets follow from the counts: 40 + 413 * 4 = 1692 is the end of the syllable index,
    // and 1692 + 4096 * 2 = 9884 is the end of the next table, where an empty file stops.
    const u32 header[10] = {0xFFCCDDEE, 600000000, 40, 413, 1692, 4096, 9884, 0, 9884, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(W(4 * static_cast<size_t>(i)), header[i]) << i;
    EXPECT_EQ(std::vector<u8>(m_out.begin() + 40, m_out.end()), std::vector<u8>(9884 - 40, 0));
    EXPECT_EQ(m_taken, 0);
  }
}

TEST_F(t_cellTableTest, WordsStoredAndReadBack) {
  // Four entries must be refused: 中 alone, 中 with two syllables, the word of nine syllables, and
  // 人国 under ren zhong, since the tables give 国 the reading guo and not zhong.
  ASSERT_EQ(Build({File({{{"zhong", "guo"}, u"中国"},
                         {{"zhong", "guo", "ren"}, u"中国人"},
                         {{"zhong", "guo", "hua"}, u"中国话"},
                         {{"zhong"}, u"中"},
                         {{"zhong", "guo"}, u"中"},
                         {{"wo", "men", "wo", "men", "wo", "men", "wo", "men", "wo"}, u"我们我们我们我们我"},
                         {{"ren", "zhong"}, u"人国"}}),
                   File({{{"zhong", "guo"}, u"中国"}, {{"wo", "men"}, u"我们"}})}),
            1);
  EXPECT_EQ(m_taken, 2);
  EXPECT_EQ(m_cap, 0);
  // 我们 under wo; 中国, 中国人, 中国话 in one group under zhong: shorter first,
  // then by the later codes; the duplicate once; the rest refused.
  const std::vector<u8> rec = Records();
  // A record is 2 bytes plus 2 per character: 6 for 我们 and for 中国, 8 for the two longer words.
  // They start at 0, 6, 12 and 20.
  ASSERT_EQ(rec.size(), 6u + 6u + 8u + 8u);
  EXPECT_EQ(W(c_nOffCodeCount), 2u);
  EXPECT_EQ(W(32), 9884u + 8u);
  auto u16At = [&](size_t off) { return static_cast<u16>(rec[off] | rec[off + 1] << 8); };
  // The high four bits hold the character count and the low four the top of the value: 36 = 2 * 16
  // + 4, and 4 * 256 + 176 = 1200, which the reader returns further down. For three characters the
  // first byte is 3 * 16 + 4 = 52.
  EXPECT_EQ(rec[0], 36);
  EXPECT_EQ(rec[1], 176);
  const u16 zhong = Code(u'中'), guo = Code(u'国'), ren = Code(u'人'), hua = Code(u'话');
  // Syllables in id order: wo before zhong.
  EXPECT_EQ(u16At(2), Code(u'我'));
  EXPECT_EQ(u16At(4), Code(u'们'));
  EXPECT_EQ(u16At(8), zhong);
  EXPECT_EQ(u16At(10), guo);
  EXPECT_EQ(rec[12], 52);
  // Codes depend on the character tables, so the expected order of the two three-character words
  // is worked out here and not fixed.
  const bool renFirst = ren < hua;
  EXPECT_EQ(u16At(18), renFirst ? ren : hua);
  EXPECT_EQ(u16At(26), renFirst ? hua : ren);
  // The end table: a syllable without words repeats the entry before it.
  EXPECT_EQ(W(40 + 4 * Py("wo")), 6u);
  EXPECT_EQ(W(40 + 4 * (Py("wo") + 1)), 6u);
  EXPECT_EQ(W(40 + 4 * Py("zhong")), 28u);
  EXPECT_EQ(W(40 + 4 * 412), 28u);

  // The run-time reader accepts the table and finds the words.
  m_provider.SetFile("lumo_cell.bin", m_out);
  CSingleWordDictReader reader;
  ASSERT_TRUE(reader.Attach(u"/x/lumo_cell.bin", u"mem_cell_dic", nullptr, nullptr)) << reader.GetRefusal();
  u32 data = 0, length = 0;
  ASSERT_TRUE(reader.GetPyResult(Py("zhong"), data, length));
  // A syllable's range runs from the end of the one before it to its own end: 28 - 6 = 22 bytes.
  EXPECT_EQ(length, 22u);
  int chars = 0;
  u16 value = 0;
  ASSERT_TRUE(reader.GetWordEntry(data, chars, value));
  EXPECT_EQ(chars, 2);
  EXPECT_EQ(value, 1200);
  EXPECT_EQ(reader.WordCharCode(data, 1), guo);
  ASSERT_TRUE(reader.GetCellResult(zhong, data, length));
  EXPECT_EQ(data, 6u);
}

// Adds 阿 to the character tables, so that syllable 0 can own words and its index entry is not
// zero.
class t_cellTableUnderATest : public t_cellTableTest {
 protected:
  t_cellTableUnderATest() : t_cellTableTest(true) {}
};

TEST_F(t_cellTableUnderATest, ATableWithWordsUnderTheFirstSyllableReadsBack) {
  ASSERT_EQ(Py("a"), 0);
  ASSERT_EQ(Build({File({{{"a", "wo"}, u"阿我"}, {{"zhong", "guo"}, u"中国"}})}), 1);
  ASSERT_NE(W(40), 0u) << "the first index entry stands where an eleventh header word would";
  m_provider.SetFile("lumo_cell.bin", m_out);
  CSingleWordDictReader reader;
  ASSERT_TRUE(reader.Attach(u"/x/lumo_cell.bin", u"mem_cell_dic", nullptr, nullptr)) << reader.GetRefusal();
  u32 data = 0, length = 0;
  ASSERT_TRUE(reader.GetPyResult(Py("a"), data, length));
  // Syllable 0 has no entry before it, so its range has to start at 0; its end, 6, is the size of
  // one two-character record.
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(reader.WordCharCode(data, 1), Code(u'我'));
  ASSERT_TRUE(reader.GetPyResult(Py("zhong"), data, length));
  EXPECT_EQ(reader.WordCharCode(data, 1), Code(u'国'));
}

TEST_F(t_cellTableTest, BudgetsAndLimits) {
  std::vector<t_word> many;
  for (int i = 0; i < 40; ++i) many.push_back({{"zhong", "guo", "ren"}, u"中国人"});
  struct t_row {
    const char* name;
    u32 sizeLimit, second;
    int result, taken, cap;
    t_extDict_new::e_buildError error;
  } rows[] = {
      {"both fit", 1u << 22, 1u << 22, 1, 2, 0, t_extDict_new::e_buildOk},
      {"work buffer too small", 20000, 1u << 22, 0, 0, 0, t_extDict_new::e_buildNoMemory},
      // After the first file the total estimate is 129866: (130000 - 129866) / 46 words of the second.
      {"total budget caps the second file", 130000, 1u << 22, 1, 2, 2, t_extDict_new::e_buildOk},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // In the last row 130000 - 129866 leaves 134, and 134 / 46 rounds down to 2, so the cap is 2
    // of the 40 words. The second file still counts as taken.
    const int res = Build({File({{{"zhong", "guo"}, u"中国"}}), File(many)}, r.sizeLimit, r.second);
    EXPECT_EQ(res, r.result);
    EXPECT_EQ(m_error, r.error);
    if (res) {
      EXPECT_EQ(m_taken, r.taken);
      EXPECT_EQ(m_cap, r.cap);
    }
  }
}

}  // namespace

namespace {

TEST_F(t_cellTableTest, WithoutTheCharacterTablesNothingIsWritten) {
  m_provider.ClearSlot(static_cast<unsigned>(FindDataFileSlot("lumo_tb.bin")));
  EXPECT_EQ(Build({File({{{"zhong", "guo"}, u"中国"}})}), 0);
  EXPECT_EQ(m_error, t_extDict_new::e_buildNoTables);
  EXPECT_FALSE(m_dir.Exists("lumo_cell.bin"));
}

TEST_F(t_cellTableTest, FileNodesAndRegistration) {
  std::vector<u64> buffer(1024);
  t_extDict_new b(sizeof(u64) * 1024, 1u << 20, reinterpret_cast<u8*>(buffer.data()), u"/tmp");
  EXPECT_EQ(b.AddQDX(nullptr), 0);
  EXPECT_EQ(b.AddQDX(std::u16string(t_extDict_new::c_nPathUnits / 2, u'a').c_str()), 0);
  EXPECT_EQ(b.AddQDX(u"/a.qdix"), 1);
  EXPECT_EQ(b.AddQDX(u"/b.qdix"), 1);
  i32 taken = -1, cap = -1;
  const t_extDict_new::t_qdxNode* head = b.GetLoadQdixInfo(taken, cap);
  ASSERT_NE(head, nullptr);
  // New nodes go in front, so the head is the file added last.
  EXPECT_EQ(std::u16string(head->m_szPath), u"/b.qdix");
  // The buffer holds only a few nodes.
  int added = 2;
  while (b.AddQDX(u"/c.qdix") == 1) ++added;
  // The nodes fill the 8192 bytes from the start with nothing set aside, so the number that fits
  // is the plain quotient. The count begins at 2 for the files above, and the two refused paths
  // must not have used up a node.
  EXPECT_EQ(added, static_cast<int>(sizeof(u64) * 1024 / sizeof(t_extDict_new::t_qdxNode)));
  EXPECT_EQ(b.GetError(), t_extDict_new::e_buildNoMemory);
}

}  // namespace
