/*
 * Builds small correction images, loads them into t_InputAdjuster and checks the corrections it
 * proposes, along with its table look-ups and its refusal of damaged images. WriteCorImage turns a
 * t_corImageDesc into bytes, an in-memory provider serves them as lumo_cor.bin, and GetInstance
 * reads them when it next builds the singleton. TryKeyCorrect then fills a t_KeyCorrectInfoResult,
 * which Props copies into comparable values. The adjuster, the user corrections and the folder
 * paths are process-wide, so the fixture resets them, and replacing an attached image takes a
 * DestroyInstance first.
 */
#include "decode/input_adjuster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/input_adjuster_writer.h"
#include "dict/syllable_table.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_corLayout;

// The fills differ, so the cost of a proposal tells which table it came from: 100 for IDS, 60 for
// X and 30 for the nine-key table.
constexpr u8 c_nIdsFill = 100;
constexpr u8 c_nXFill = 60;
constexpr u8 c_nErr9Fill = 30;

int L(char c) { return c - 'a'; }

// A model whose trigrams come from "nihao" typed twice in a row, whose
// fourgrams come from the nine-key digits of "nihao", and whose costs are
// flat but for one nine-key entry.
t_corImageDesc BaseModel() {
  t_corImageDesc d;
  d.blocks[COR_BLOCK_TRIGRAM] = TrigramBitmap({"nihaonihao"});
  d.blocks[COR_BLOCK_IDS] = TripleTable(c_nIdsFill);
  d.blocks[COR_BLOCK_X] = TripleTable(c_nXFill);
  d.blocks[COR_BLOCK_FOURGRAM] = FourgramBitmap({"64426"});
  d.blocks[COR_BLOCK_ERR9] = Err9Table(c_nErr9Fill);
  // The index takes each digit less 2, so (2, 1, 0) means '4' before, '3' typed and '2' meant. A
  // cost other than the fill proves that the three digits reach the look-up in this order.
  d.blocks[COR_BLOCK_ERR9][Err9Index(2, 1, 0)] = 12;  // '3' typed for '2' after '4'
  return d;
}

class InputAdjuster : public ::testing::Test {
 protected:
  InputAdjuster() : m_scope(&m_provider) {
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    const std::u16string usr = m_usr.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, usr.c_str());
  }
  // The singletons go first, while the provider and the temporary folder they were built on still
  // exist; members are destroyed after this body. The path buffers are static and outlive the
  // fixture, so they are emptied here.
  ~InputAdjuster() override {
    t_InputAdjuster::DestroyInstance();
    t_UsrCorrect::DestroyInstance();
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }

  // Returns the adjuster built on d, or null when the image is refused. The old instance is
  // dropped first so that GetInstance has to read the new file, which leaves pointers from an
  // earlier Load dangling.
  t_InputAdjuster* Load(const t_corImageDesc& d) {
    t_InputAdjuster::DestroyInstance();
    EXPECT_TRUE(m_provider.SetFile("lumo_cor.bin", WriteCorImage(d)));
    return t_InputAdjuster::GetInstance();
  }

  t_tempDir m_usr{"vd_input_adjuster"};
  // Must stay declared before m_scope, which is given its address: members are destroyed in
  // reverse order, so the scope ends before the provider does.
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_heap m_heap;
};

struct t_prop {
  e_adjustType type;
  int pos;
  char key;
  int cost;
  bool fromCache;
  bool operator==(const t_prop& o) const {
    return type == o.type && pos == o.pos && key == o.key && cost == o.cost && fromCache == o.fromCache;
  }
};
std::ostream& operator<<(std::ostream& os, const t_prop& p) {
  return os << "{" << int(p.type) << "," << p.pos << ",'" << (p.key ? p.key : '0') << "'," << p.cost << ","
            << p.fromCache << "}";
}

std::vector<t_prop> Props(const t_KeyCorrectInfoResult& r) {
  std::vector<t_prop> out;
  for (int i = 0; i < r.Count(); ++i) {
    const t_KeyCorrectInfo k = r.GetKeyCorrectInfo(i);
    out.push_back({k.Type(), k.Pos(), static_cast<char>(k.Key()), k.Cost(), k.FromCache()});
  }
  return out;
}

// Appends whole copies and cuts the surplus: "nihao" to 63 characters is 13 copies, 65 characters,
// less the last 2. An empty s would keep the loop from ending.
std::string Repeat(const std::string& s, size_t n) {
  std::string r;
  while (r.size() < n) r += s;
  return r.substr(0, n);
}

// In "nihoa" swapping positions 3 and 4 gives "nihao", and dropping position 3 gives "niha", whose
// trigrams nih and iha are both known; hence two proposals for one slip. The window runs from
// "from" up to but not including "to", and positions before it count as locked.
TEST_F(InputAdjuster, ProposalsByInputWindowAndKeyboard) {
  enum e_model { BASE, SMALL_X, WITH_CACHE };
  // 63 letters of "nihao..." whose last two letters are swapped.
  std::string long63 = Repeat("nihao", 63);
  std::swap(long63[61], long63[62]);
  const std::string long64 = Repeat("nihao", 64);
  struct Row {
    const char* name;
    e_model model;
    std::string input;
    int from, to;
    EKeyboardType kb;
    // In list order, duplicates included: for "64126" the digit 4 is expected twice, once from the
    // fixed pair tried for '1' and once from the fourgrams of "64426".
    std::vector<t_prop> want;
  } rows[] = {
      {"a transposition and the deletion that also fits", BASE, "nihoa", 0, 5, KEYBOARD_26KEY,
       {{ADJUST_TRA, 3, 'a', c_nXFill, false}, {ADJUST_DEL, 3, 0, c_nIdsFill, false}}},
      {"the cache answers a whole input at once", WITH_CACHE, "nihoa", 0, 5, KEYBOARD_26KEY,
       {{ADJUST_TRA, 3, 'a', c_nXFill, true}}},
      {"a locked first position keeps the cache out", WITH_CACHE, "nihoa", 1, 5, KEYBOARD_26KEY,
       {{ADJUST_TRA, 3, 'a', c_nXFill, false}, {ADJUST_DEL, 3, 0, c_nIdsFill, false}}},
      {"an X table smaller than IDS reads 0 past its own end", SMALL_X, "nihoa", 0, 5, KEYBOARD_26KEY,
       {{ADJUST_TRA, 3, 'a', 0, false}, {ADJUST_DEL, 3, 0, c_nIdsFill, false}}},
      {"a window ending at position 62", BASE, long63, 60, 63, KEYBOARD_26KEY,
       {{ADJUST_TRA, 61, 'i', c_nXFill, false}, {ADJUST_DEL, 61, 0, c_nIdsFill, false}}},
      {"a window reaching 64 yields nothing", BASE, long64, 60, 64, KEYBOARD_26KEY, {}},
      {"one unit yields nothing", BASE, "n", 0, 1, KEYBOARD_26KEY, {}},
      {"nine-key substitution from the fourgrams", BASE, "64436", 0, 5, KEYBOARD_9KEY,
       {{ADJUST_SUB, 3, '2', 12, false}}},
      {"nine-key '1' first gets 2 and 4", BASE, "64126", 0, 5, KEYBOARD_9KEY,
       {{ADJUST_SUB, 2, '2', c_nErr9Fill, false},
        {ADJUST_SUB, 2, '4', c_nErr9Fill, false},
        {ADJUST_SUB, 2, '4', c_nErr9Fill, false}}},
      {"nine-key '0' and '1' together give nothing", BASE, "61026", 0, 5, KEYBOARD_9KEY, {}},
      {"nine-key cache ignores locked positions", WITH_CACHE, "6446", 3, 4, KEYBOARD_9KEY,
       {{ADJUST_INS, 3, '2', c_nErr9Fill, true}}},
      {"a unit other than letters, digits and apostrophes", BASE, "ni-hoa", 0, 6, KEYBOARD_26KEY, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_corImageDesc d = BaseModel();
    if (r.model == SMALL_X) d.blocks[COR_BLOCK_X].resize(100, c_nXFill);
    if (r.model == WITH_CACHE) {
      // An entry holds no cost, so a hit is priced from the tables and the rows expect c_nXFill
      // with fromCache set. The transposition is stored with key 0, yet its proposal carries 'a',
      // the letter that moves to position 3.
      d.blocks[COR_BLOCK_CACHE26] = Cache26({{"nihoa", ADJUST_TRA, 3, 0}, {"wo", ADJUST_SUB, 1, 'a'}});
      // Inserting '2' at position 3 of "6446" gives "64426". The row asks with a window starting
      // at 3 and still gets the hit, while the 26-key cache is passed over when the window starts
      // at 1.
      d.blocks[COR_BLOCK_CACHE9] = Cache9({{"6446", ADJUST_INS, 3, '2'}});
    }
    t_InputAdjuster* a = Load(d);
    ASSERT_NE(a, nullptr);
    const std::u16string in(r.input.begin(), r.input.end());
    t_KeyCorrectInfoResult res(&m_heap);
    EXPECT_EQ(a->TryKeyCorrect(in.c_str(), r.from, r.to, r.kb, false, &res), !r.want.empty());
    EXPECT_EQ(Props(res), r.want);
  }
}

// The fifth argument ends the search after the cache. Starting at 1 keeps the cache out, so the
// second call finds nothing and must also empty the list, which still held the first call's hit.
TEST_F(InputAdjuster, CacheOnlySearchStopsAfterTheCache) {
  t_corImageDesc d = BaseModel();
  d.blocks[COR_BLOCK_CACHE26] = Cache26({{"nihoa", ADJUST_TRA, 3, 0}});
  t_InputAdjuster* a = Load(d);
  ASSERT_NE(a, nullptr);
  t_KeyCorrectInfoResult res(&m_heap);
  EXPECT_TRUE(a->TryKeyCorrect(u"nihoa", 0, 5, KEYBOARD_26KEY, true, &res));
  EXPECT_FALSE(a->TryKeyCorrect(u"nihoa", 1, 5, KEYBOARD_26KEY, true, &res));
  EXPECT_EQ(res.Count(), 0);
}

TEST_F(InputAdjuster, NineKeySearchNeedsTheNineKeyTable) {
  t_corImageDesc d = BaseModel();
  d.blocks[COR_BLOCK_ERR9].clear();
  t_InputAdjuster* a = Load(d);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->IsDigitDataAttach());
  t_KeyCorrectInfoResult res(&m_heap);
  EXPECT_FALSE(a->TryKeyCorrect(u"64436", 0, 5, KEYBOARD_9KEY, false, &res));
}

TEST_F(InputAdjuster, GeneratorRulesForDoubledLettersAndVowels) {
  // Trigrams of "shangg..." and "aao": a doubled final letter is not deleted
  // at n - 2, and a vowel is not inserted next to the same vowel.
  t_corImageDesc d = BaseModel();
  // Deleting position 3 of "hangg" leaves han and ang, and inserting 'a' into "hao" gives haa and
  // aao. All four trigrams are in this model, so the bitmap would allow both changes and the
  // generator rules have to stop them.
  d.blocks[COR_BLOCK_TRIGRAM] = TrigramBitmap({"hangg", "haao"});
  t_InputAdjuster* a = Load(d);
  ASSERT_NE(a, nullptr);
  t_KeyCorrectInfoResult res(&m_heap);
  (void)a->TryKeyCorrect(u"hangg", 0, 5, KEYBOARD_26KEY, false, &res);
  for (const t_prop& p : Props(res)) EXPECT_FALSE(p.type == ADJUST_DEL && p.pos == 3) << p;
  (void)a->TryKeyCorrect(u"hao", 0, 3, KEYBOARD_26KEY, false, &res);
  for (const t_prop& p : Props(res)) EXPECT_FALSE(p.type == ADJUST_INS && p.key == 'a') << p;
}

TEST_F(InputAdjuster, UserCorrectionsLowerTheCost) {
  t_InputAdjuster* a = Load(BaseModel());
  ASSERT_NE(a, nullptr);
  t_UsrCorrect* u = t_UsrCorrect::GetInstance();
  ASSERT_NE(u, nullptr);
  // Half of the user's 800 corrections swapped o and a after h; enough
  // corrections give the user's counts their full weight.
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(u->PushUsrAdjustEMInfo(L('o'), L('h'), L('a'), ADJUST_TRA));
    ASSERT_TRUE(u->PushUsrAdjustEMInfo(L('q'), L('h'), L('w'), ADJUST_SUB));
  }
  // The previous letter comes last here but second in PushUsrAdjustEMInfo: both calls describe 'o'
  // typed after 'h' where 'a' was meant.
  const int adj = u->GetUsrEMEx(L('o'), L('a'), L('h'));
  ASSERT_GT(adj, 0);
  t_KeyCorrectInfoResult res(&m_heap);
  ASSERT_TRUE(a->TryKeyCorrect(u"nihoa", 0, 5, KEYBOARD_26KEY, false, &res));
  EXPECT_EQ(res.GetKeyCorrectInfo(0).Cost(), c_nXFill + adj - 53);
}

// The capacity includes the terminator: inserting into "abc" needs four letters and a terminator,
// so 5 units are enough and 4 leave the text unchanged. With capacity 3 the terminator lies
// outside the given units, and the text is again left as it was.
TEST_F(InputAdjuster, AppliesACorrectionToText) {
  struct Row {
    const char* name;
    e_adjustType type;
    int pos;
    char key;
    std::u16string text;
    size_t capacity;
    std::u16string want;
  } rows[] = {
      {"insertion at the end appends", ADJUST_INS, 3, 'x', u"abc", 5, u"abcx"},
      {"insertion needs length + 2 units", ADJUST_INS, 3, 'x', u"abc", 4, u"abc"},
      {"insertion in the middle", ADJUST_INS, 1, 'x', u"abc", 8, u"axbc"},
      {"transposition", ADJUST_TRA, 1, 'c', u"abc", 8, u"acb"},
      {"transposition at the last unit does nothing", ADJUST_TRA, 2, 'c', u"abc", 8, u"abc"},
      {"substitution", ADJUST_SUB, 2, 'x', u"abc", 8, u"abx"},
      {"deletion", ADJUST_DEL, 0, 0, u"abc", 8, u"bc"},
      {"deletion at the end does nothing", ADJUST_DEL, 3, 0, u"abc", 8, u"abc"},
      {"no terminator inside the buffer", ADJUST_SUB, 0, 'x', u"abc", 3, u"abc"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_KeyCorrectInfoResult res(&m_heap);
    res.InitWithMaxCount(4);
    ASSERT_TRUE(res.AddKeyCorrectInfo(static_cast<u16>(r.key), r.type, static_cast<unsigned>(r.pos), 7, false));
    std::vector<u16> buf(8, u'#');
    std::copy(r.text.begin(), r.text.end(), buf.begin());
    buf[r.text.size()] = 0;
    res.GetCorCandCompNew(0, buf.data(), r.capacity);
    EXPECT_EQ(std::u16string(buf.data()), r.want);
    EXPECT_EQ(buf[7], u'#');  // nothing written past the units given
    int from = 0, to = 10;
    buf.assign(8, 0);
    EXPECT_TRUE(res.GetIndexResultParseInfo(0, from, to, buf.data(), buf.size()));
    EXPECT_EQ(to, res.GetMaxCorrectPos(0));
    EXPECT_FALSE(res.GetIndexResultParseInfo(1, from, to, buf.data(), buf.size()));
  }
}

// The image stores half the capacity, which is limited to 5000 and then doubled: 4999 gives 9998.
// In the other order 0x80000000 would wrap to 0 in 32 bits and pass under the limit.
TEST_F(InputAdjuster, ResultListCapacityIsClampedBeforeDoubling) {
  struct Row {
    u32 half;
    int capacity;
  } rows[] = {{0, 0}, {3, 6}, {4999, 9998}, {5000, 10000}, {0x80000000u, 10000}, {0xFFFFFFFFu, 10000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.half);
    t_corImageDesc d = BaseModel();
    d.halfCapacity = r.half;
    t_corImage img;
    const std::vector<u8> bytes = WriteCorImage(d);
    ASSERT_EQ(t_InputAdjuster::VerifyImage(bytes.data(), bytes.size(), img), t_InputAdjuster::e_accepted);
    EXPECT_EQ(img.resultCapacity, r.capacity);
  }
}

TEST_F(InputAdjuster, LanguageModelLookUpsStayInsideTheTables) {
  t_corImageDesc d = BaseModel();
  d.pyCount = 3;
  d.blocks[COR_BLOCK_UNIGRAM] = {10, 11, 12};
  // Three rows of three, read at first * N + second: (1, 2) is entry 5, value 25. (3, 0) would be
  // entry 9, one past the end, and has to read 0.
  d.blocks[COR_BLOCK_BIGRAM] = {20, 21, 22, 23, 24, 25, 26, 27, 28};
  t_InputAdjuster* a = Load(d);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetugmLM(2), 12);
  EXPECT_EQ(a->GetugmLM(3), 0);
  EXPECT_EQ(a->GetugmLM(-1), 0);
  EXPECT_EQ(a->GetbgmLM(1, 2), 25);
  EXPECT_EQ(a->GetbgmLM(3, 0), 0);
  EXPECT_EQ(a->GetbgmLM(0, -2), 0);
}

// The rows depend on the order of the checks as well: with N patched to 1 the base model has
// neither a unigram nor a bigram table, and the unigram refusal has to be the one reported.
TEST_F(InputAdjuster, RefusesDamagedHeaders) {
  const std::vector<u8> good = WriteCorImage(BaseModel());
  auto patch = [&](size_t off, u32 v) {
    std::vector<u8> b = good;
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<u8>(v >> (8 * i));
    return b;
  };
  std::vector<u8> hugeN = patch(c_nOffPyCount, 65536);
  // N x N = 2^32, which wraps to 0 in 32 bits: the bigram check must not.
  {
    t_corImageDesc d = BaseModel();
    d.pyCount = 65536;
    // The full table of 65536 entries carries the image through the unigram check, so that the
    // bigram check is the one that decides.
    d.blocks[COR_BLOCK_UNIGRAM].assign(65536, 1);
    hugeN = WriteCorImage(d);
  }
  using R = t_InputAdjuster;
  struct Row {
    const char* name;
    std::vector<u8> bytes;
    R::e_refusal why;
  } rows[] = {
      {"header cut short", std::vector<u8>(good.begin(), good.begin() + c_nHeaderSize - 1), R::e_refusedShortHeader},
      {"version 39", patch(c_nOffVersion, 399999999), R::e_refusedVersion},
      {"version 61", patch(c_nOffVersion, 610000000), R::e_refusedVersion},
      {"data offset inside the header", patch(c_nOffDataOffset, 8), R::e_refusedDataOffset},
      {"data offset past the file", patch(c_nOffDataOffset, 0xFFFFFFF0u), R::e_refusedDataOffset},
      {"a huge block", patch(c_aBlockSizeOffset[COR_BLOCK_IDS], 0xFFFFFFFFu), R::e_refusedBlockPastEnd},
      {"a reserved block past the end", patch(c_aBlockSizeOffset[COR_BLOCK_RESERVED], 1), R::e_refusedBlockPastEnd},
      {"N beyond the unigram table", patch(c_nOffPyCount, 1), R::e_refusedUnigramShort},
      {"N x N beyond the bigram table", hugeN, R::e_refusedBigramShort},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_corImage img;
    EXPECT_EQ(t_InputAdjuster::VerifyImage(r.bytes.data(), r.bytes.size(), img), r.why);
    t_InputAdjuster::DestroyInstance();
    ASSERT_TRUE(m_provider.SetFile("lumo_cor.bin", r.bytes));
    EXPECT_EQ(t_InputAdjuster::GetInstance(), nullptr);
    EXPECT_EQ(t_InputAdjuster::LastRefusal(), r.why);
  }
  // Every proper prefix of a valid image is refused.
  for (size_t n = 0; n < good.size(); n += (n < 200 ? 1 : 997)) {
    t_corImage img;
    EXPECT_NE(t_InputAdjuster::VerifyImage(good.data(), n, img), t_InputAdjuster::e_accepted) << n;
  }
  // A refused image attaches once it is mended: the next request tries again.
  ASSERT_TRUE(m_provider.SetFile("lumo_cor.bin", good));
  EXPECT_NE(t_InputAdjuster::GetInstance(), nullptr);
  EXPECT_EQ(t_InputAdjuster::LastRefusal(), t_InputAdjuster::e_accepted);
}

// A changed table byte can pass the header checks, so an image that still attaches is searched on
// both keyboards. The results are not checked; the searches have to finish without a bad access.
TEST_F(InputAdjuster, FlippedBytesAreRefusedOrReadSafely) {
  const std::vector<u8> good = WriteCorImage(BaseModel());
  for (size_t i = 0; i < good.size(); i += (i < c_nHeaderSize ? 1 : 331)) {
    std::vector<u8> b = good;
    b[i] ^= 0xA5;
    t_InputAdjuster::DestroyInstance();
    ASSERT_TRUE(m_provider.SetFile("lumo_cor.bin", b));
    t_InputAdjuster* a = t_InputAdjuster::GetInstance();
    if (!a) continue;
    t_KeyCorrectInfoResult res(&m_heap);
    (void)a->TryKeyCorrect(u"nihoa", 0, 5, KEYBOARD_26KEY, false, &res);
    (void)a->TryKeyCorrect(u"64436", 0, 5, KEYBOARD_9KEY, false, &res);
  }
}

TEST_F(InputAdjuster, LookUpsOfTheUnusedTables) {
  t_corImageDesc d = BaseModel();
  // The bias starts the sum: nih adds 1000 while ihx and hxo add 0, and DotProductAnticipation
  // answers true for the resulting -5000.
  d.dotBias = -6000;
  d.blocks[COR_BLOCK_DOT].assign(c_nTripleTableEntries * 2, 0);
  const size_t at = TripleIndex(L('n'), L('i'), L('h')) * 2;
  d.blocks[COR_BLOCK_DOT][at] = 0xE8;  // 1000
  d.blocks[COR_BLOCK_DOT][at + 1] = 0x03;
  d.blocks[COR_BLOCK_REVDIGIT] = {7};
  t_InputAdjuster* a = Load(d);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetDotProduct(L('n'), L('i'), L('h')), 1000);
  EXPECT_EQ(a->GetDotProduct(27, 0, 0), 0);
  t_KeyCorrectInfoResult res(&m_heap);
  (void)a->TryKeyCorrect(u"nihxo", 0, 5, KEYBOARD_26KEY, false, &res);
  EXPECT_TRUE(a->DotProductAnticipation());  // -6000 + 1000
  // Both overloads return 2 with different meanings. This one gives the position of the middle
  // letter of the first unknown trigram, the 'h' of "nihxo"; the one taking an array returns how
  // many there are and stores their positions. Both read the input kept from the TryKeyCorrect
  // call above.
  EXPECT_EQ(a->FindInvalidLetterPosByTgm(), 2);  // "ihx"
  int out[t_InputAdjuster::c_nMaxInput];
  EXPECT_EQ(a->FindInvalidLetterPosByTgm(out), 2);  // "ihx" and "hxo"
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(a->GetRevBitMap9key(0), 7);
  EXPECT_EQ(a->GetRevBitMap9key(1), 0);
  EXPECT_TRUE(a->InitHeadLetterEnum('i', 'h'));
  EXPECT_EQ(a->GetNextHeadLetter(), u'n');
  EXPECT_EQ(a->GetNextHeadLetter(), 0);
  EXPECT_FALSE(a->InitHeadLetterEnum('\'', 'h'));
  EXPECT_TRUE(t_InputAdjuster::IsAdjacentLetter('u', 'y'));
  EXPECT_FALSE(t_InputAdjuster::IsAdjacentLetter('u', 'o'));
}

}  // namespace
