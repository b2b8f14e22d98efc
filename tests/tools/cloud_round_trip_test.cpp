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
  void TearDown() override {
    m_engine.reset();
    // The dictionaries stay mapped for the process; the next test's
    // provider brings new bytes.
    t_contextAwareAdjust::Delete();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
  }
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

// The application and the word before the cursor go from the engine's
// forwards through the manager and the conversion interface into the next
// request. The application table of the cloud service is not built in, so
// every application goes by its name.
TEST_F(CloudRoundTripTest, ApplicationAndContextReachTheRequest) {
  const std::u16string app = u"org.example.notes";
  // Handed over without a terminator: the units bound it.
  std::u16string unterminated = app + u"XYZ";
  EXPECT_TRUE(m_engine->SetAppEnv(reinterpret_cast<const u16*>(unterminated.data()), static_cast<int>(app.size())));
  const u16 ni = Py("ni"), hao = Py("hao");
  const u8 pinyin[] = {4, 0, static_cast<u8>(ni), static_cast<u8>(ni >> 8), static_cast<u8>(hao),
                       static_cast<u8>(hao >> 8)};
  const u16 text[] = {2, u'你', u'好'};
  m_engine->SetAboveContextOfCloud(pinyin, text, 3);

  CVordaCoreResult page;
  Convert(u"woxiangchifan", page);
  int length = 0;
  const std::vector<u8> request = Fetch(length);
  ASSERT_NE(length, 0);
  t_decodedCloudRequest decoded;
  ASSERT_EQ(DecodeCloudRequest(request.data(), request.size(), decoded), e_requestAccepted);
  std::vector<std::string> tags;
  for (const t_cloudRequestItem& it : decoded.m_items) tags.push_back(it.m_sTag);
  ASSERT_GE(tags.size(), 3u);
  EXPECT_EQ(tags[0], c_szTagAppName);
  EXPECT_EQ(tags[1], c_szTagPinyin);
  EXPECT_EQ(tags[2], c_szTagAbove);
  std::vector<u8> name;
  for (char16_t c : app) {
    name.push_back(static_cast<u8>(c));
    name.push_back(static_cast<u8>(c >> 8));
  }
  name.push_back(0);
  name.push_back(0);
  EXPECT_EQ(decoded.m_items[0].m_data, name);
  EXPECT_EQ(decoded.m_items[1].m_data, std::vector<u8>(pinyin, pinyin + sizeof pinyin));
}

}  // namespace
