#include "decode/position_correct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/key_mapping.h"
#include "decode/network_correction.h"
#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/position_correct_writer.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_posLayout;

// A touch the user made: meant letter and how many times.
struct t_touch {
  char meant;
  int times;
};

class PositionCorrect : public ::testing::Test {
 protected:
  PositionCorrect() : m_scope(&m_provider), m_keys(&m_pool) {
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    const std::u16string usr = m_usr.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, usr.c_str());
    t_parameters& p = *t_parameters::GetInstance();
    p.SetKeyboardType(KEYBOARD_26KEY);
    p.SetInputType(INPUT_PINYIN);
    p.Set26KeyCorrect(true);
    p.Set26PosionCorrect(true);
  }
  ~PositionCorrect() override {
    t_PositionCorrect::DestroyInstance();
    t_UsrCorrect::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    t_parameters::DestroyInstance();
  }

  t_PositionCorrect* Load(const std::vector<t_posCell>& cells, const std::vector<t_posUsrWeight>& usr = {}) {
    t_PositionCorrect::DestroyInstance();
    t_posImageDesc d;
    d.blocks[POS_BLOCK_CELLS] = PosCellBlock(cells);
    if (!usr.empty()) d.blocks[POS_BLOCK_USR] = PosUsrBlock(usr);
    EXPECT_TRUE(m_provider.SetFile("lumo_pos.bin", WritePosImage(d)));
    return t_PositionCorrect::GetInstance();
  }

  // Lays the input into the settings, every unit touched at (x, y).
  static void SetInput(const std::u16string& input, short x, short y) {
    t_parameters& p = *t_parameters::GetInstance();
    t_compInfo& comp = p.GetCompInfoNonConst();
    (void)comp.ResetAll();
    std::vector<i16> xs(input.size(), x), ys(input.size(), y);
    ASSERT_EQ(comp.SetCoordinate(0, static_cast<int>(input.size()), xs.data(), ys.data()), 1);
    ASSERT_EQ(p.SetInputStr(input.c_str()), 1);
  }

  // The sequence key of pos as "letter:weight ...".
  std::string SeqKey(int pos) {
    m_keys.UpdateKey(KEYBOARD_26KEY, true);
    const _keynode* k = m_keys.GetKeyByPos(pos);
    std::string r;
    for (int i = 0; k && i < k->count; ++i) {
      if (!r.empty()) r += ' ';
      r += static_cast<char>(k->letters[i][0]);
      r += ':' + std::to_string(k->weights[i]);
    }
    return r;
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_tempDir m_usr{"vd_position_correct"};
  t_heap m_pool;
  t_KeyMapping m_keys;
};

TEST_F(PositionCorrect, TouchesBecomeWeightedSequenceKeys) {
  struct Row {
    const char* name;
    char16_t ch;
    short x, y;
    t_posCell cell;                      // the file's entry (meant 0: none)
    std::vector<t_posUsrWeight> weights;  // block D
    std::vector<t_touch> touches;         // the user's touches of ch at (x, y)
    std::string keys;
    int installed;
  } rows[] = {
      {"centre reads cell (5, 5)", u'a', 0, 0, {'a', 0, 0, 's', 500}, {}, {}, "s:50 a:150", 1},
      {"x = 1 rounds up to column 1", u'a', 1, 0, {'a', 1, 0, 's', 300}, {}, {}, "s:30 a:170", 1},
      {"x = 10 is column 1 too", u'a', 10, 0, {'a', 1, 0, 's', 300}, {}, {}, "s:30 a:170", 1},
      {"x = -9 is column 0", u'a', -9, 0, {'a', 0, 0, 's', 300}, {}, {}, "s:30 a:170", 1},
      {"x = -10 is column -1", u'a', -10, 0, {'a', 0, 0, 's', 300}, {}, {}, "a:200", 0},
      {"y = -23 is row -2", u'a', 0, -23, {'a', 0, -2, 'q', 400}, {}, {}, "q:40 a:160", 1},
      {"5 per mille reads as 10", u'a', 0, 0, {'a', 0, 0, 's', 5}, {}, {}, "s:1 a:199", 1},
      {"2 per mille rounds to weight 0", u'a', 0, 0, {'a', 0, 0, 's', 2}, {}, {}, "s:0 a:199", 1},
      {"over 1000 per mille is none", u'a', 0, 0, {'a', 0, 0, 's', 1001}, {}, {}, "a:200", 0},
      {"a sure neighbour stays a correction", u'a', 0, 0, {'a', 0, 0, 's', 1000}, {}, {}, "s:99 a:200", 1},
      {"the typed letter itself is no alternative", u'a', 0, 0, {'a', 0, 0, 'a', 600}, {}, {}, "a:200", 0},
      {"offsets past 50 are not read", u'a', 51, 0, {'a', 5, 0, 's', 500}, {}, {}, "a:200", 0},
      {"upper case folds", u'A', 0, 0, {'a', 0, 0, 's', 500}, {}, {}, "s:50 a:150", 1},
      {"a digit key", u'2', 0, 0, {'2', 0, 0, '3', 250}, {}, {}, "3:25 2:175", 1},
      {"an apostrophe keeps itself", u'\'', 0, 0, {'a', 0, 0, 's', 500}, {}, {}, "':200", 0},
      {"the user's winner joins", u'a', 0, 0, {'a', 0, 0, 's', 500}, {}, {{'q', 6}, {'a', 1}}, "s:50 q:75 a:150", 1},
      {"the user's weight blends the file's", u'a', 0, 0, {'a', 0, 0, 's', 500}, {{'a', 0, 0, 1}},
       {{'s', 8}, {'a', 2}}, "s:55 a:150", 1},
      {"counts past an int's squares", u'a', 0, 0, {'a', 0, 0, 's', 500}, {}, {{'s', 80000}}, "s:99 a:150", 1},
      {"the user's own letter changes nothing", u'a', 0, 0, {'a', 0, 0, 's', 200}, {}, {{'a', 9}, {'s', 1}},
       "s:20 a:180", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_UsrCorrect::DestroyInstance();
    t_PositionCorrect* pc = Load({r.cell}, r.weights);
    ASSERT_NE(pc, nullptr);
    if (!r.touches.empty()) {
      t_UsrCorrect* u = t_UsrCorrect::GetInstance();
      ASSERT_NE(u, nullptr);
      for (const t_touch& t : r.touches)
        for (int i = 0; i < t.times; ++i) ASSERT_TRUE(u->PushUsrPositionInfo(r.ch - u'a', r.x, r.y, t.meant - 'a'));
    }
    SetInput(std::u16string(1, r.ch), r.x, r.y);
    EXPECT_EQ(pc->SetKeyMapsByPos(&m_keys, m_pool), r.installed);
    EXPECT_EQ(SeqKey(0), r.keys);
    EXPECT_TRUE(t_parameters::GetInstance()->Is26PosionCorrect());
  }
}

TEST_F(PositionCorrect, TenFileAlternativesPerInput) {
  std::vector<t_posCell> cells;
  for (char c = 'a'; c <= 'k'; ++c) cells.push_back({c, 0, 0, 'z', 500});
  t_PositionCorrect* pc = Load(cells);
  ASSERT_NE(pc, nullptr);
  SetInput(u"abcdefghijk", 0, 0);
  EXPECT_EQ(pc->SetKeyMapsByPos(&m_keys, m_pool), t_PositionCorrect::c_nMaxFileAlternatives);
  EXPECT_EQ(SeqKey(0), "z:50 a:150");
  EXPECT_EQ(SeqKey(9), "z:50 j:150");
  EXPECT_EQ(SeqKey(10), "k:200");
}

TEST_F(PositionCorrect, LookUpsStayInsideTheirKeyAndBlock) {
  t_PositionCorrect* pc = Load({{'b', 5, 5, 'n', 300}}, {{'z', 5, 5, 7}});
  ASSERT_NE(pc, nullptr);
  struct Row {
    const char* name;
    int key, x, y;
    int entry;
  } rows[] = {
      {"centre of a", 0, 0, 0, 60},
      {"corner of a", 0, 50, 50, 120},
      {"far corner of the last key", c_nMaxKey, -50, -50, c_nMaxKey * c_nCellsPerKey},
      {"x past the key", 0, 51, 0, -1},
      {"y = -51 still in row 0", 1, 0, -51, c_nCellsPerKey + 5},
      {"y before the key", 1, 0, -60, -1},
      {"key 35", 35, 0, 0, -1},
      {"negative key", -1, 0, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(t_PositionCorrect::GetLetterOffset(r.key, r.x, r.y), r.entry);
  }
  EXPECT_EQ(pc->GetCorrectChar(t_PositionCorrect::GetLetterOffset(1, 50, 50)), u'n');
  EXPECT_EQ(pc->GetCorrectProbability(t_PositionCorrect::GetLetterOffset(1, 50, 50)), 300);
  EXPECT_EQ(pc->GetCorrectChar(c_nKeyCount * c_nCellsPerKey), 0);
  EXPECT_EQ(pc->GetCorrectChar(-1), 0);
  // Block D by cell: the last letter's corner, and nothing past the offsets.
  EXPECT_EQ(pc->GetUsrWeight(25, 50, 50), 700);
  EXPECT_EQ(pc->GetUsrWeight(25, 51, 50), 0);
  EXPECT_EQ(pc->GetUsrWeight(26, 0, 0), 0);
  u16 chars[2];
  int probs[2];
  EXPECT_EQ(pc->GetCorrectInfor(u'b', 50, 50, chars, probs), 1);
  EXPECT_EQ(chars[0], u'n');
  EXPECT_EQ(chars[1], 0);
  EXPECT_EQ(pc->GetCorrectInfor(u'!', 0, 0, chars, probs), -1);
  EXPECT_EQ(pc->GetCorrectInfor(u'b', 0, -51, chars, probs), -1);
}

TEST_F(PositionCorrect, RefusesImagesWhoseBlocksLeaveTheFile) {
  t_posImageDesc d;
  d.blocks[POS_BLOCK_CELLS] = PosCellBlock({});
  const std::vector<u8> good = WritePosImage(d);
  struct Row {
    const char* name;
    size_t cut;       // bytes kept (0: all)
    size_t field;     // header word to set (SIZE_MAX: none)
    u32 value;
    t_PositionCorrect::e_refusal why;
  } rows[] = {
      {"whole image", 0, SIZE_MAX, 0, t_PositionCorrect::e_accepted},
      {"short header", c_nHeaderSize - 1, SIZE_MAX, 0, t_PositionCorrect::e_refusedShortHeader},
      {"data offset inside the header", 0, c_nOffDataOffset, c_nHeaderSize - 4, t_PositionCorrect::e_refusedDataOffset},
      {"data offset past the file", 0, c_nOffDataOffset, static_cast<u32>(good.size() + 1),
       t_PositionCorrect::e_refusedDataOffset},
      {"negative block size", 0, c_aBlockSizeOffset[POS_BLOCK_USR], 0xFFFFFFFFu, t_PositionCorrect::e_refusedNegativeSize},
      {"block past the end", 0, c_aBlockSizeOffset[POS_BLOCK_USR], 2, t_PositionCorrect::e_refusedBlockPastEnd},
      {"truncated cells", good.size() - 1, SIZE_MAX, 0, t_PositionCorrect::e_refusedBlockPastEnd},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = good;
    if (r.field != SIZE_MAX) StoreLe32(img.data() + r.field, r.value);
    if (r.cut) img.resize(r.cut);
    t_posImage out;
    EXPECT_EQ(t_PositionCorrect::VerifyImage(img.data(), img.size(), out), r.why);
    t_PositionCorrect::DestroyInstance();
    ASSERT_TRUE(m_provider.SetFile("lumo_pos.bin", img));
    EXPECT_EQ(t_PositionCorrect::GetInstance() != nullptr, r.why == t_PositionCorrect::e_accepted);
    EXPECT_EQ(t_PositionCorrect::LastRefusal(), r.why);
  }
  t_PositionCorrect::DestroyInstance();
  std::u16string longFolder(t_DictFolderPath::c_nCapacity - 4, u'd');
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, longFolder.c_str());
  EXPECT_EQ(t_PositionCorrect::GetInstance(), nullptr);
  EXPECT_EQ(t_PositionCorrect::LastRefusal(), t_PositionCorrect::e_refusedNoPath);
}

// The passes lent to the network keep the parse's state themselves: the
// user's setting is the same after any number of parses.
TEST_F(PositionCorrect, ParsesNeverWriteThePositionSetting) {
  ASSERT_NE(Load({{'a', 0, 0, 's', 500}}), nullptr);
  t_networkCorrectionPasses passes(&m_keys);
  t_parameters& p = *t_parameters::GetInstance();
  struct Row {
    const char* name;
    bool setting;
    const char16_t* input;
    bool thisParse;
  } rows[] = {
      {"off stays off with alternatives", false, u"a", false},
      {"on with alternatives", true, u"a", true},
      {"on without alternatives", true, u"b", false},
      {"off again", false, u"a", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    p.Set26PosionCorrect(r.setting);
    SetInput(r.input, 0, 0);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(passes.SetKeyMapsByPos(m_pool));
      EXPECT_EQ(passes.IsPosCorrectThisParse(), r.thisParse);
      EXPECT_EQ(p.Is26PosionCorrect(), r.setting);
    }
  }
  // Without the file the parse has no position correction and no keys.
  t_PositionCorrect::DestroyInstance();
  m_provider.ClearSlot(0);
  ASSERT_TRUE(m_provider.SetFile("lumo_pos.bin", {}));
  p.Set26PosionCorrect(true);
  EXPECT_FALSE(passes.SetKeyMapsByPos(m_pool));
  EXPECT_FALSE(passes.IsPosCorrectThisParse());
  EXPECT_TRUE(p.Is26PosionCorrect());
}

}  // namespace
