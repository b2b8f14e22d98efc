#include <string>
#include <vector>

#include "dict/zhanlianyin.h"
#include "dict/zhanlianyin_layout.h"
#include "runtime/byte_writer.h"
#include "sys_dict_fixture.h"
#include "testsupport/zhanlianyin_writer.h"

namespace {

using namespace n_sysDictTest;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

class t_zhanlianyinTest : public t_sysDictFixture {
 protected:
  t_zhanlianyinTest() {
    t_zlyDesc d;
    d.keys[u"zhidao"] = {u"知道", u"指导", u"知道"};
    d.keys[u"shi"] = {u"事"};
    d.keys[u"a"] = {};
    EXPECT_TRUE(WriteZlyImage(d, m_image));
  }
  // A page of candidates whose words are texts; the page arena stands in for
  // the one the engine resets every page.
  void MakePage(const std::vector<std::u16string>& words) {
    m_pageHeap.Init();
    m_cands = std::vector<t_candEntry>(words.size());
    m_page.clear();
    for (size_t i = 0; i < words.size(); ++i) {
      u16* w = static_cast<u16*>(m_pageHeap.Alloc(2 * (words[i].size() + 1)));
      for (size_t k = 0; k <= words[i].size(); ++k) w[k] = k < words[i].size() ? words[i][k] : 0;
      m_cands[i].m_pWord = w;
      m_cands[i].m_nWordBytes = static_cast<i32>(2 * words[i].size());
      m_cands[i].m_eDictType = e_dictUsrMain;
      m_page.push_back(&m_cands[i]);
    }
  }
  bool Attach(const std::vector<u8>& bytes) {
    m_table.Detach();
    m_provider.SetFile("lumo_zly.bin", bytes);
    return m_table.Attach(u"/sys");
  }
  std::vector<int> Kept() const {
    std::vector<int> v;
    for (int i = 0; i < m_table.GetKeptCount(); ++i) v.push_back(m_table.GetKeptPageIndex(i));
    return v;
  }
  ~t_zhanlianyinTest() override {
    m_table.Detach();
    for (t_candEntry& c : m_cands) c.m_pWord = nullptr;  // the page arena's, not theirs
  }

  std::vector<u8> m_image;
  t_zhanlianyin m_table;
  t_heap m_pageHeap;
  std::vector<t_candEntry> m_cands;
  std::vector<t_candEntry*> m_page;
};

TEST_F(t_zhanlianyinTest, KeepsListedCandidatesPastThePage) {
  ASSERT_TRUE(Attach(m_image));
  MakePage({u"之", u"只", u"知道", u"直到", u"至", u"指导", u"纸", u"职", u"知道"});
  m_table.CalZhanLianYin(U(u"zhidao"), m_page.data(), static_cast<int>(m_page.size()));
  // 知道 is listed twice: each of its candidates is kept twice.
  EXPECT_EQ(Kept(), (std::vector<int>{2, 2, 5, 8, 8}));
  // The copies outlive the page arena.
  MakePage({u"乱", u"码"});
  m_table.SetFirstScreenCandNum(3);
  int count = 0;
  const t_candEntry* e = m_table.GetEntry(count);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), 2), u"指导");
  m_table.SetFirstScreenCandNum(2);
  e = m_table.GetEntry(count);
  EXPECT_EQ(count, 5);  // the first kept one is already off the first screen
  m_table.SetFirstScreenCandNum(9);
  EXPECT_EQ(m_table.GetEntry(count), nullptr);
  EXPECT_EQ(count, 0);

  // An input that is no key, or one with no words, keeps nothing.
  MakePage({u"事", u"是"});
  for (const char16_t* input : {u"zhidaoa", u"a", u""}) {
    m_table.CalZhanLianYin(U(input), m_page.data(), 2);
    EXPECT_EQ(m_table.GetKeptCount(), 0);
  }
  m_table.CalZhanLianYin(U(u"shi"), m_page.data(), 2);
  EXPECT_EQ(Kept(), std::vector<int>{0});
}

TEST_F(t_zhanlianyinTest, OnlySixtyFourCandidatesAreExamined) {
  ASSERT_TRUE(Attach(m_image));
  std::vector<std::u16string> words(70, u"直");
  words[64] = u"知道";
  MakePage(words);
  m_table.CalZhanLianYin(U(u"zhidao"), m_page.data(), 70);
  EXPECT_EQ(m_table.GetKeptCount(), 0);
  words[63] = u"知道";
  MakePage(words);
  m_table.CalZhanLianYin(U(u"zhidao"), m_page.data(), 70);
  EXPECT_EQ(Kept(), (std::vector<int>{63, 63}));
  // At most 64 are kept.
  MakePage(std::vector<std::u16string>(64, u"知道"));
  m_table.CalZhanLianYin(U(u"zhidao"), m_page.data(), 64);
  EXPECT_EQ(m_table.GetKeptCount(), 64);
  EXPECT_EQ(m_table.GetKeptPageIndex(63), 31);
}

TEST_F(t_zhanlianyinTest, WordsAndDamage) {
  ASSERT_TRUE(Attach(m_image));
  u32 record;
  ASSERT_TRUE(m_table.FindRecord(U(u"zhidao"), record));
  t_zlyValueIterator it(m_table.Image(), record);
  u16 out[3];
  ASSERT_TRUE(it.HasNext());
  EXPECT_TRUE(it.GetWord(out, 3));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"知道");
  EXPECT_FALSE(it.GetWord(out, 2));  // no room for the terminator
  EXPECT_EQ(out[0], 0);
  it.Next();
  it.Next();
  it.Next();
  EXPECT_FALSE(it.HasNext());

  using namespace n_zlyLayout;
  struct {
    const char* name;
    size_t at;
    u32 value;
    t_zhanlianyin::e_refusal why;
  } rows[] = {
      {"no buckets", c_nOffBucketCount, 0, t_zhanlianyin::e_refusedNoBuckets},
      {"key part of 3 bytes", c_nOffKeyPartSize, 3, t_zhanlianyin::e_refusedPartSize},
      {"value part of 0 bytes", c_nOffValuePartSize, 0, t_zhanlianyin::e_refusedPartSize},
      {"buckets past the end", c_nOffBucketCount, 0x01000000, t_zhanlianyin::e_refusedBucketsPastEnd},
      {"entries past the end", BucketOffset(0) + c_nBucketOffFirst, 0x00FFFFFF,
       t_zhanlianyin::e_refusedEntriesPastEnd},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> bad = m_image;
    StoreLe32(bad.data() + r.at, r.value);
    // A bucket without entries does not look at its offset: give bucket 0 one.
    if (r.at == BucketOffset(0) + c_nBucketOffFirst) StoreLe16(bad.data() + BucketOffset(0) + c_nBucketOffCount, 1);
    EXPECT_FALSE(Attach(bad));
    EXPECT_EQ(m_table.GetRefusal(), r.why);
    MakePage({u"知道"});
    m_table.CalZhanLianYin(U(u"zhidao"), m_page.data(), 1);
    int count = 7;
    EXPECT_EQ(m_table.GetEntry(count), nullptr);
    EXPECT_EQ(count, 0);
  }
  // Keys and word lists that run off the image end their lookup.
  for (size_t n = 0; n < m_image.size(); ++n) {
    if (!Attach(std::vector<u8>(m_image.begin(), m_image.begin() + static_cast<long>(n)))) continue;
    MakePage({u"知道", u"指导", u"事"});
    for (const char16_t* input : {u"zhidao", u"shi", u"a"}) m_table.CalZhanLianYin(U(input), m_page.data(), 3);
  }
}

}  // namespace
