#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adapt/cloud_cache.h"
#include "adapt/cloud_cache_layout.h"
#include "adapt/cloud_input_layout.h"
#include "convert/cloud_result.h"
#include "engine/cloud_reply_layout.h"
#include "engine/core_engine.h"
#include "engine/result_page.h"
#include "runtime/byte_writer.h"
#include "runtime/cand_entry.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_manager_fake.h"
#include "testsupport/cloud_reply_writer.h"

namespace {

// Records of the replies below: ids from 100, two input units a character.
t_cloudReplyRecord Rec(const std::u16string& word) { return CloudWordRecord(word, 100, 2); }

using namespace n_cloudReplyLayout;
using e_refusal = CVordaCoreEngine::e_cloudReplyRefusal;

// A request of |length| bytes whose length field says length (negative:
// information only); the bytes after the field are a running pattern.
std::vector<u8> Request(int length, u8 seed = 1) {
  const int bytes = length < 0 ? -length : length;
  std::vector<u8> r(static_cast<size_t>(bytes));
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<u8>(seed + i);
  if (r.size() >= n_cloudRequestLayout::c_nLengthFieldSize)
    StoreLe16(r.data() + n_cloudRequestLayout::c_nOffLength, static_cast<u32>(static_cast<u16>(length)));
  return r;
}

std::u16string Word(const CVordaCoreResult& page, int i) {
  const t_candEntry* e = page.Entry(i);
  if (!e || !e->m_pWord) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), e->m_nWordBytes / 2);
}

class CoreEngineCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine = std::make_unique<t_cloudEngineFake>(u"/nonexistent", nullptr);
    (void)m_engine->Active(INPUT_PINYIN);
    ASSERT_NE(m_engine->Fake(), nullptr);
    ASSERT_EQ(m_engine->GetManager(), m_engine->Fake());
    m_fake = m_engine->Fake();
    t_parameters* settings = t_parameters::GetInstance();
    ASSERT_NE(settings, nullptr);
    settings->SetInputType(INPUT_PINYIN);
    settings->SetCloud(true);
  }
  void TearDown() override {
    m_engine.reset();
    t_cloudCache::DestroyInstance();
    t_parameters::DestroyInstance();
  }

  // Parses an exact copy of reply, so that a read past its bytes is an
  // overflow the sanitizer reports.
  // length: the length handed in; c_nSize: the reply's size.
  static constexpr int c_nSize = INT_MIN;
  int Parse(const std::vector<u8>& reply, CVordaCoreResult& page, int length = c_nSize) {
    std::unique_ptr<u8[]> copy(new u8[reply.size() ? reply.size() : 1]);
    if (!reply.empty()) std::memcpy(copy.get(), reply.data(), reply.size());
    return m_engine->ParseCloudResult(copy.get(), length == c_nSize ? static_cast<int>(reply.size()) : length, page);
  }
  int CachedPairs() const {
    const t_cloudCache* c = t_cloudCache::GetInstance();
    return c->ShortCache().Count() + c->LongCache().Count();
  }

  std::unique_ptr<t_cloudEngineFake> m_engine;
  t_cloudManagerFake* m_fake = nullptr;
};

TEST_F(CoreEngineCloudTest, OneWellFormedResultIsOneCloudCandidate) {
  t_cloudReplyRecord r = Rec(u"你好");
  r.hasMask = true;
  r.mask = 0x01020304;
  const std::vector<u8> reply = WriteCloudReply({r});
  CVordaCoreResult page;
  ASSERT_NE(Parse(reply, page), 0);
  EXPECT_EQ(m_engine->GetCloudReplyRefusal(), CVordaCoreEngine::e_cloudReplyAccepted);
  ASSERT_EQ(page.Count(), 1);
  EXPECT_EQ(page.Entry(0)->m_eDictType, e_dictCloud);
  EXPECT_EQ(Word(page, 0), u"你好");
  EXPECT_EQ(page.Entry(0)->m_nMatchLen, 2);
  EXPECT_EQ(page.Entry(0)->GetEnvInfoMaskOfCloud(), 0x01020304u);
  // The records get the bytes after the header, not the length field's count.
  EXPECT_EQ(m_fake->m_nLastLength, static_cast<int>(RecordsLength(reply.size())));
  EXPECT_EQ(m_fake->m_nLastCount, 1);
}

TEST_F(CoreEngineCloudTest, AtMostThreeOfFiveResults) {
  const std::vector<u8> reply =
      WriteCloudReply({Rec(u"一"), Rec(u"二"), Rec(u"三"), Rec(u"四"), Rec(u"五")});
  CVordaCoreResult page;
  ASSERT_NE(Parse(reply, page), 0);
  ASSERT_EQ(page.Count(), 3);
  EXPECT_EQ(Word(page, 0), u"一");
  EXPECT_EQ(Word(page, 2), u"三");
  EXPECT_EQ(m_fake->m_nLastCount, 5);
}

TEST_F(CoreEngineCloudTest, HeaderRefusals) {
  const std::vector<u8> good = WriteCloudReply({Rec(u"好")});
  // A reply of 0x8002 bytes: its length field equals length - 2 but reads
  // as a negative number.
  std::vector<u8> huge(c_nMaxReplyLength + 1, 0);
  PokeCloudReplyU16(huge, c_nOffLength, static_cast<u32>(LengthField(huge.size())));
  huge[c_nOffKind] = c_nReplyKind;
  PokeCloudReplyU16(huge, c_nOffCount, 1);

  struct t_row {
    const char* name;
    std::vector<u8> reply;
    int length;  // c_nSize: the reply's size
    e_refusal why;
  };
  auto with = [&](size_t off, u32 v) {
    std::vector<u8> r = good;
    PokeCloudReplyU16(r, off, v);
    return r;
  };
  std::vector<u8> kind = good;
  kind[c_nOffKind] = c_nReplyKind - 1;
  std::vector<t_row> rows = {
      {"length 0", {}, 0, CVordaCoreEngine::e_cloudReplyShort},
      {"length 1", {good.begin(), good.begin() + 1}, c_nSize, CVordaCoreEngine::e_cloudReplyShort},
      {"length 19", {good.begin(), good.begin() + c_nHeaderSize - 1}, c_nSize, CVordaCoreEngine::e_cloudReplyShort},
      {"negative length", good, -static_cast<int>(good.size()), CVordaCoreEngine::e_cloudReplyShort},
      {"length field 0x8000", huge, c_nSize, CVordaCoreEngine::e_cloudReplyTooLong},
      {"length field one less", with(c_nOffLength, static_cast<u32>(LengthField(good.size()) - 1)), c_nSize,
       CVordaCoreEngine::e_cloudReplyLengthMismatch},
      {"length field one more", with(c_nOffLength, static_cast<u32>(LengthField(good.size()) + 1)), c_nSize,
       CVordaCoreEngine::e_cloudReplyLengthMismatch},
      {"no results", with(c_nOffCount, 0), c_nSize, CVordaCoreEngine::e_cloudReplyNoResults},
      {"count 0x8000", with(c_nOffCount, 0x8000), c_nSize, CVordaCoreEngine::e_cloudReplyNegativeCount},
      {"count 0xFFFF", with(c_nOffCount, 0xFFFF), c_nSize, CVordaCoreEngine::e_cloudReplyNegativeCount},
      {"kind", kind, c_nSize, CVordaCoreEngine::e_cloudReplyKind},
      {"two records announced, one sent", with(c_nOffCount, 2), c_nSize, CVordaCoreEngine::e_cloudReplyRecords},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    CVordaCoreResult page;
    ASSERT_NE(Parse(good, page), 0);  // a full page that the refusal must empty
    const int before = m_fake->m_nParseCalls;
    EXPECT_EQ(Parse(row.reply, page, row.length), 0);
    EXPECT_EQ(m_engine->GetCloudReplyRefusal(), row.why) << CVordaCoreEngine::CloudReplyRefusalText(row.why);
    EXPECT_EQ(page.Count(), 0);
    EXPECT_EQ(page.Capacity(), 0);
    // Only a reply whose header holds reaches the record parse.
    EXPECT_EQ(m_fake->m_nParseCalls - before, row.why == CVordaCoreEngine::e_cloudReplyRecords ? 1 : 0);
  }
  CVordaCoreResult page;
  EXPECT_EQ(m_engine->ParseCloudResult(nullptr, static_cast<int>(good.size()), page), 0);
  EXPECT_EQ(m_engine->GetCloudReplyRefusal(), CVordaCoreEngine::e_cloudReplyNull);
}

// A record that ends at the reply's end is taken; one that runs 1 to 18
// bytes past it is refused, though the length field would still cover it
// when counted from the field rather than from the records.
TEST_F(CoreEngineCloudTest, RecordsEndAtTheReplysEnd) {
  const std::vector<u8> full = WriteCloudReply({Rec(u"天气很好真的")});
  for (size_t cut = 0; cut <= c_nHeaderSize - n_cloudReplyLayout::c_nLengthFieldSize; ++cut) {
    SCOPED_TRACE("bytes cut: " + std::to_string(cut));
    std::vector<u8> reply(full.begin(), full.end() - static_cast<long>(cut));
    PokeCloudReplyU16(reply, c_nOffLength, static_cast<u32>(LengthField(reply.size())));
    CVordaCoreResult page;
    const int parsed = Parse(reply, page);
    if (cut == 0) {
      EXPECT_NE(parsed, 0);
      EXPECT_EQ(page.Count(), 1);
    } else {
      EXPECT_EQ(parsed, 0);
      EXPECT_EQ(m_engine->GetCloudReplyRefusal(), CVordaCoreEngine::e_cloudReplyRecords);
      EXPECT_NE(m_fake->Records().GetRefusal(), t_cloudResult::e_accepted);
      EXPECT_EQ(page.Count(), 0);
    }
  }
}

TEST_F(CoreEngineCloudTest, GetCloudParam) {
  const std::vector<u8> request = Request(20);
  m_fake->SetRequest(request);
  char out[n_cloudRequestLayout::c_nRequestBufferBytes];

  std::memset(out, 0x5A, sizeof out);
  EXPECT_EQ(m_engine->GetCloudParam(out, 20), 20);
  EXPECT_EQ(std::memcmp(out, request.data(), request.size()), 0);
  EXPECT_EQ(static_cast<u8>(out[20]), 0x5A);

  // Too small: nothing is copied.
  std::memset(out, 0x5A, sizeof out);
  EXPECT_EQ(m_engine->GetCloudParam(out, 19), -1);
  EXPECT_EQ(static_cast<u8>(out[0]), 0x5A);
  EXPECT_EQ(m_engine->GetCloudParam(nullptr, 20), -1);

  // Information only: the length goes out with its sign, |L| bytes copied.
  m_fake->SetRequest(Request(-16));
  EXPECT_EQ(m_engine->GetCloudParam(out, 16), -16);
  // No request made: L = 0.
  m_fake->SetRequest({});
  EXPECT_EQ(m_engine->GetCloudParam(out, 16), 0);
  // A length field past the request buffer leads no copy.
  m_fake->SetRequest(Request(20));
  std::vector<u8> corrupt = Request(20);
  StoreLe16(corrupt.data(), static_cast<u32>(n_cloudRequestLayout::c_nRequestBufferBytes + 1));
  m_fake->SetRequest(corrupt);
  EXPECT_EQ(m_engine->GetCloudParam(out, static_cast<int>(sizeof out)), -1);
  StoreLe16(corrupt.data(), 0x8000);
  m_fake->SetRequest(corrupt);
  EXPECT_EQ(m_engine->GetCloudParam(out, static_cast<int>(sizeof out)), -1);

  m_fake->SetRequest(request);
  t_parameters::GetInstance()->SetInputType(INPUT_ENGLISH);
  EXPECT_EQ(m_engine->GetCloudParam(out, 20), -1);
  t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
  t_parameters::GetInstance()->SetCloud(false);
  EXPECT_EQ(m_engine->GetCloudParam(out, 20), -1);
}

TEST_F(CoreEngineCloudTest, WithoutAManagerEveryMemberRefuses) {
  t_cloudEngineFake bare(u"/nonexistent", nullptr);
  char out[32];
  CVordaCoreResult page;
  std::vector<u8> reply = WriteCloudReply({Rec(u"好")});
  unsigned int length = 7;
  EXPECT_EQ(bare.GetCloudParam(out, 32), -1);
  EXPECT_EQ(bare.ParseCloudResult(reply.data(), static_cast<int>(reply.size()), page), 0);
  EXPECT_EQ(bare.GetCloudReplyRefusal(), CVordaCoreEngine::e_cloudReplyNoManager);
  EXPECT_FALSE(bare.OpenCloudCache());
  EXPECT_FALSE(bare.IsCloudCacheOpen());
  EXPECT_FALSE(bare.AddCloudResultToCache(out, 4, reply.data(), 4));
  EXPECT_EQ(bare.GetCloudCacheResult(out, 32, length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(bare.SetAppEnv(u"com.example", 11));
}

TEST_F(CoreEngineCloudTest, OpenOnce) {
  EXPECT_FALSE(m_engine->IsCloudCacheOpen());
  EXPECT_TRUE(m_engine->OpenCloudCache());
  EXPECT_TRUE(m_engine->IsCloudCacheOpen());
  EXPECT_FALSE(m_engine->OpenCloudCache());
  EXPECT_TRUE(m_engine->IsCloudCacheOpen());
  EXPECT_EQ(m_fake->GetCloudCache(), t_cloudCache::GetInstance());
}

TEST_F(CoreEngineCloudTest, AParsedReplyIsCachedOnceAndServedAsACopy) {
  const std::vector<u8> request = Request(30);
  m_fake->SetRequest(request);
  const std::vector<u8> reply = WriteCloudReply({Rec(u"你好")});
  CVordaCoreResult page;
  // Closed cache: parsed, nothing kept.
  ASSERT_NE(Parse(reply, page), 0);
  ASSERT_TRUE(m_engine->OpenCloudCache());
  EXPECT_EQ(CachedPairs(), 0);
  unsigned int length = 99;
  char ask[1] = {0};
  EXPECT_EQ(m_engine->GetCloudCacheResult(ask, 1, length), nullptr);
  EXPECT_EQ(length, 0u);

  ASSERT_NE(Parse(reply, page), 0);
  ASSERT_NE(Parse(reply, page), 0);
  EXPECT_EQ(CachedPairs(), 1);

  const unsigned char* got = m_engine->GetCloudCacheResult(ask, 1, length);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(length, reply.size());
  EXPECT_EQ(std::memcmp(got, reply.data(), reply.size()), 0);
  // The copy outlives the pair: another value under the same key after a
  // reset leaves it alone.
  t_cloudCache::GetInstance()->Reset();
  const std::vector<u8> other = WriteCloudReply({Rec(u"再见")});
  ASSERT_TRUE(m_engine->AddCloudResultToCache(reinterpret_cast<const char*>(request.data()),
                                              static_cast<int>(request.size()), other.data(),
                                              static_cast<unsigned int>(other.size())));
  EXPECT_EQ(std::memcmp(got, reply.data(), reply.size()), 0);

  // The cached copy parses as a reply, and is not stored a second time.
  const int pairs = CachedPairs();
  unsigned char* again = const_cast<unsigned char*>(m_engine->GetCloudCacheResult(ask, 1, length));
  ASSERT_NE(again, nullptr);
  ASSERT_NE(m_engine->ParseCloudResult(again, static_cast<int>(length), page), 0);
  EXPECT_EQ(Word(page, 0), u"再见");
  EXPECT_EQ(CachedPairs(), pairs);

  // A zero size or a null buffer answers nothing.
  EXPECT_EQ(m_engine->GetCloudCacheResult(ask, 0, length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(m_engine->GetCloudCacheResult(nullptr, 1, length), nullptr);
}

TEST_F(CoreEngineCloudTest, RefusedRepliesAreNotCached) {
  m_fake->SetRequest(Request(30));
  ASSERT_TRUE(m_engine->OpenCloudCache());
  std::vector<u8> walkFails = WriteCloudReply({Rec(u"好")}, t_cloudReplyHeader{c_nReplyKind, 1, 3});
  std::vector<u8> headerFails = WriteCloudReply({Rec(u"好")});
  headerFails[c_nOffKind] = c_nReplyKind + 1;
  CVordaCoreResult page;
  EXPECT_EQ(Parse(walkFails, page), 0);
  EXPECT_EQ(m_engine->GetCloudReplyRefusal(), CVordaCoreEngine::e_cloudReplyRecords);
  EXPECT_EQ(Parse(headerFails, page), 0);
  EXPECT_EQ(CachedPairs(), 0);
  unsigned int length = 5;
  char ask[1] = {0};
  EXPECT_EQ(m_engine->GetCloudCacheResult(ask, 1, length), nullptr);
  EXPECT_EQ(length, 0u);
}

TEST_F(CoreEngineCloudTest, RequestsThatKeyTheCache) {
  ASSERT_TRUE(m_engine->OpenCloudCache());
  const std::vector<u8> reply = WriteCloudReply({Rec(u"好")});
  char ask[1] = {0};
  unsigned int length = 0;
  struct t_row {
    const char* name;
    int requestLength;
    bool cached;
  };
  const int longest = static_cast<int>(n_cloudCacheLayout::MaxPairBytes(n_cloudCacheLayout::c_longCache));
  const t_row rows[] = {
      {"no request", 0, false},
      {"information only", -20, true},
      {"short cache", 125, true},
      {"long cache", 126, true},
      {"longest key", longest, true},
      {"too long for either", longest + 1, false},
  };
  u8 seed = 1;
  for (const t_row& row : rows) {
    SCOPED_TRACE(row.name);
    m_fake->SetRequest(Request(row.requestLength, seed++));
    CVordaCoreResult page;
    ASSERT_NE(Parse(reply, page), 0);
    const unsigned char* got = m_engine->GetCloudCacheResult(ask, 1, length);
    EXPECT_EQ(got != nullptr, row.cached);
    EXPECT_EQ(length, row.cached ? reply.size() : 0u);
  }
}

TEST_F(CoreEngineCloudTest, AddRefusals) {
  const std::vector<u8> reply = WriteCloudReply({Rec(u"好")});
  const char key[] = "key";
  EXPECT_FALSE(m_engine->AddCloudResultToCache(key, 3, reply.data(), 4));  // closed
  ASSERT_TRUE(m_engine->OpenCloudCache());
  EXPECT_FALSE(m_engine->AddCloudResultToCache(nullptr, 3, reply.data(), 4));
  EXPECT_FALSE(m_engine->AddCloudResultToCache(key, 3, nullptr, 4));
  EXPECT_FALSE(m_engine->AddCloudResultToCache(key, -1, reply.data(), 4));
  EXPECT_FALSE(m_engine->AddCloudResultToCache(key, 3, reply.data(), 0xFFFFFFFFu));
  EXPECT_TRUE(m_engine->AddCloudResultToCache(key, 3, reply.data(), 4));
}

TEST_F(CoreEngineCloudTest, RequestInputsReachTheManagerBounded) {
  // Not terminated within its units: only the units go down.
  const std::u16string name = u"com.example.chatXYZ";
  EXPECT_TRUE(m_engine->SetAppEnv(reinterpret_cast<const u16*>(name.data()), 16));
  EXPECT_EQ(m_fake->m_appName, u"com.example.chat");
  // Read up to its first zero.
  EXPECT_TRUE(m_engine->SetAppEnv(reinterpret_cast<const u16*>(u"net.mail\0junk"), 13));
  EXPECT_EQ(m_fake->m_appName, u"net.mail");
  // A name longer than the settings keep is cut there.
  const std::u16string longName(static_cast<size_t>(c_nAppNameUnits) + 40, u'a');
  EXPECT_TRUE(m_engine->SetAppEnv(reinterpret_cast<const u16*>(longName.data()), static_cast<int>(longName.size())));
  EXPECT_EQ(m_fake->m_appName.size(), static_cast<size_t>(c_nAppNameUnits - 1));
  EXPECT_TRUE(m_engine->SetAppEnv(reinterpret_cast<const u16*>(name.data()), 0));
  EXPECT_EQ(m_fake->m_appName, u"");
  const int calls = m_fake->m_nAppEnvCalls;
  EXPECT_FALSE(m_engine->SetAppEnv(nullptr, 5));
  EXPECT_EQ(m_fake->m_nAppEnvCalls, calls);

  const u8 ids[] = {4, 0, 1, 0, 2, 0};
  const u16 text[] = {2, u'你', u'好'};
  m_engine->SetAboveContextOfCloud(ids, text, 3);
  EXPECT_TRUE(m_fake->m_bContextAbove);
  EXPECT_EQ(m_fake->m_pContextIds, ids);
  EXPECT_EQ(m_fake->m_pContextWord, text);
  EXPECT_EQ(m_fake->m_nContextUnits, 3);
  m_engine->SetHalfChosenContextOfCloud(ids, text, 2);
  EXPECT_FALSE(m_fake->m_bContextAbove);
  EXPECT_EQ(m_fake->m_nContextUnits, 2);
}

}  // namespace
