// The cloud road end to end over the sample data: a conversion leaves a
// request, the host fetches it, a reply made by the reply writer becomes one
// cloud candidate, and the same request is then answered from the cache.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adapt/cloud_cache.h"
#include "adapt/cloud_input_layout.h"
#include "engine/core_engine.h"
#include "engine/result_page.h"
#include "runtime/comp_info.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_reply_writer.h"
#include "testsupport/cloud_request_decoder.h"
#include "tests/tools/sample_adjust_fixture.h"

namespace {

using n_sampleAdjustTest::Py;
using n_sampleAdjustTest::SampleFiles;
using namespace n_cloudRequestLayout;

class CloudRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* files = SampleFiles();
    if (!files) GTEST_SKIP() << "rime-data-pinyin-simp or rime-data-emoji is not installed";
    ASSERT_TRUE(m_usr.IsValid());
    for (const auto& [name, bytes] : *files) m_provider.SetFile(name.c_str(), bytes);
    const std::u16string usr = m_usr.Path16("");
    m_engine = std::make_unique<CVordaCoreEngine>(reinterpret_cast<const u16*>(u"/sys"),
                                                  reinterpret_cast<const u16*>(usr.c_str()));
    ASSERT_TRUE(m_engine->Active(INPUT_PINYIN));
    m_engine->SetKeyboardType(KEYBOARD_26KEY);
    EXPECT_FALSE(m_engine->IsCloudCacheOpen());
    m_engine->SetCloud(true);
    ASSERT_TRUE(m_engine->IsCloudCacheOpen()) << "switching cloud input on opens the cache";
  }
  void TearDown() override { m_engine.reset(); }
  void Convert(const char16_t* typed, CVordaCoreResult& page) {
    t_compInfo comp;
    (void)comp.ResetAll();
    ASSERT_TRUE(m_engine->Convert(reinterpret_cast<const u16*>(typed), page, comp));
  }
  // The request as the host fetches it: its bytes, with L's sign.
  std::vector<u8> Fetch(int& length) {
    std::vector<u8> buf(c_nRequestBufferBytes, 0);
    length = m_engine->GetCloudParam(reinterpret_cast<char*>(buf.data()), static_cast<int>(buf.size()));
    buf.resize(length < 0 ? static_cast<size_t>(-length) : static_cast<size_t>(length));
    return buf;
  }

  t_tempDir m_usr{"vd_cloud_round_trip"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  std::unique_ptr<CVordaCoreEngine> m_engine;
};

TEST_F(CloudRoundTripTest, RequestReplyAndTheCache) {
  CVordaCoreResult page;
  Convert(u"woxiangchifan", page);
  int length = 0;
  const std::vector<u8> request = Fetch(length);
  // Full or information only, as the conversion judged its own result: the
  // host sends either, and either keys the cache.
  ASSERT_NE(length, 0);
  t_decodedCloudRequest decoded;
  ASSERT_EQ(DecodeCloudRequest(request.data(), request.size(), decoded), e_requestAccepted);
  EXPECT_EQ(decoded.m_bInformationOnly, length < 0);
  EXPECT_EQ(decoded.m_sInput, "woxiangchifan");
  EXPECT_EQ(decoded.m_nKeyboard, KEYBOARD_26KEY);

  // Nothing is cached before a reply came.
  char ask[1] = {0};
  unsigned int cachedLength = 7;
  EXPECT_EQ(m_engine->GetCloudCacheResult(ask, 1, cachedLength), nullptr);

  t_cloudReplyRecord r;
  r.word = u"我想吃饭";
  r.ids = {Py("wo"), Py("xiang"), Py("chi"), Py("fan")};
  r.ends = {2, 7, 10, 13};
  std::vector<u8> reply = WriteCloudReply({r});
  CVordaCoreResult cloud;
  ASSERT_NE(m_engine->ParseCloudResult(reply.data(), static_cast<int>(reply.size()), cloud), 0)
      << CVordaCoreEngine::CloudReplyRefusalText(m_engine->GetCloudReplyRefusal());
  ASSERT_EQ(cloud.Count(), 1);
  EXPECT_EQ(cloud.Entry(0)->m_eDictType, e_dictCloud);
  CVordaCoreResultElement* e = cloud.Element(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(e->Word())), u"我想吃饭");

  // Another input, then the first again: its request is answered locally.
  Convert(u"nihao", page);
  EXPECT_EQ(m_engine->GetCloudCacheResult(ask, 1, cachedLength), nullptr);
  Convert(u"woxiangchifan", page);
  int again = 0;
  EXPECT_EQ(Fetch(again), request);
  const unsigned char* cached = m_engine->GetCloudCacheResult(ask, 1, cachedLength);
  ASSERT_NE(cached, nullptr);
  ASSERT_EQ(cachedLength, reply.size());
  EXPECT_EQ(std::memcmp(cached, reply.data(), reply.size()), 0);
  std::vector<u8> copy(cached, cached + cachedLength);
  CVordaCoreResult fromCache;
  ASSERT_NE(m_engine->ParseCloudResult(copy.data(), static_cast<int>(copy.size()), fromCache), 0);
  ASSERT_EQ(fromCache.Count(), 1);
  EXPECT_EQ(fromCache.Entry(0)->m_eDictType, e_dictCloud);
}

}  // namespace
