// The session's cloud and cell-dictionary outputs against the capacity the
// host gives: each output at one unit short, exactly, and one unit more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapt/cloud_cache.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_manager_fake.h"
#include "testsupport/cloud_reply_writer.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/shell_output_reader.h"
#include "testsupport/temp_dir.h"

namespace {

namespace L = n_shellOutputLayout;
// A unit that still holds this after a call was not written. None of the texts here contains the
// value, so a match cannot come from real output.
constexpr u16 c_nUntouched = 0xBEEF;

// Only the pointer type changes and nothing is copied, so the result is good just as long as the
// string behind it lives.
const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

class t_cloudShell : public VordaInputShellImpl {
 public:
  explicit t_cloudShell(t_cloudManagerFake* fake) : VordaInputShellImpl(U(u"/nonexistent"), nullptr, fake) {}
};

class ShellOutputTest : public ::testing::Test {
 protected:
  // The fake comes first because the session's constructor takes it. Input type and cloud switch
  // sit in a shared settings instance, so they are set again before each test.
  void SetUp() override {
    m_pFake = new t_cloudManagerFake;
    m_pShell = std::make_unique<t_cloudShell>(m_pFake);
    t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
    t_parameters::GetInstance()->SetCloud(true);
  }
  // Release runs while the session object still exists, and reset destroys it after that. m_pFake
  // is left alone, since deleting it here would free it twice.
  void TearDown() override {
    m_pShell->Release();
    m_pShell.reset();
  }
  // Capacity c - 1 is refused and leaves the array as it was; c and c + 1
  // are taken. run(out, capacity) answers the entry's result.
  template <class F>
  void AtCapacity(size_t exact, F run) {
    // For an output of 8 units the capacities are 7, 8 and 9 over an array of 10. At 7 the call
    // must answer -1 with all ten units unchanged, so a refusal is decided before the first write.
    for (int d = -1; d <= 1; ++d) {
      SCOPED_TRACE("capacity " + std::to_string(static_cast<long>(exact) + d));
      std::vector<u16> out(exact + 2, c_nUntouched);
      const int cap = static_cast<int>(exact) + d;
      const int r = run(out.data(), cap);
      if (d < 0) {
        EXPECT_EQ(r, -1);
        for (u16 u : out) EXPECT_EQ(u, c_nUntouched);
      } else {
        EXPECT_EQ(r, 0);
        // At one unit more than needed, this position is within the capacity, so the check also
        // shows that spare room is not filled or cleared.
        EXPECT_EQ(out[exact], c_nUntouched) << "nothing past the output";
      }
    }
  }

  t_cloudManagerFake* m_pFake = nullptr;  // owned by the shell
  std::unique_ptr<t_cloudShell> m_pShell;
};

TEST_F(ShellOutputTest, CloudCandidatesAreWrittenWholeOrRefused) {
  const std::vector<u8> reply = WriteCloudReply({CloudWordRecord(u"你好"), CloudWordRecord(u"中")});
  // Count, two flags, two words each with its 0.
  const size_t exact = 3 + 3 + 2;
  // 你好 with its 0 takes 3 units and 中 takes 2; with the three units in front that makes 8.
  AtCapacity(exact, [&](u16* out, int cap) { return m_pShell->CloudPredict(reply.data(), static_cast<int>(reply.size()), out, cap); });

  std::vector<u16> out(exact);
  ASSERT_EQ(m_pShell->CloudPredict(reply.data(), static_cast<int>(reply.size()), out.data(), static_cast<int>(exact)), 0);
  t_cloudCandidatesOut got;
  ASSERT_EQ(ReadCloudCandidates(out.data(), out.size(), got), e_shellOutputOk);
  EXPECT_EQ(got.units, exact);
  ASSERT_EQ(got.words.size(), 2u);
  EXPECT_EQ(got.words[0], u"你好");
  EXPECT_EQ(got.words[1], u"中");

  // Refused replies and null arguments.
  std::vector<u8> bad = reply;
  PokeCloudReplyU16(bad, n_cloudReplyLayout::c_nOffCount, 0);
  EXPECT_EQ(m_pShell->CloudPredict(bad.data(), static_cast<int>(bad.size()), out.data(), 64), -1);
  EXPECT_EQ(m_pShell->CloudPredict(nullptr, 10, out.data(), 64), -1);
  EXPECT_EQ(m_pShell->CloudPredict(reply.data(), static_cast<int>(reply.size()), nullptr, 64), -1);
}

TEST_F(ShellOutputTest, CloudEnvironmentIsWrittenWholeWithItsValidatedLength) {
  t_cloudReplyRecord with = CloudWordRecord(u"云");
  with.hasMask = true;
  with.mask = 0x00030001;
  with.hasBuffer = true;
  with.buffer = {0x11, 0x22, 0x33};
  const std::vector<u8> reply = WriteCloudReply({with, CloudWordRecord(u"端")});
  std::vector<u16> scratch(64);
  // GetCloudQuillfenInfo gets no reply as an argument and reads from the one the session took
  // here, so this call has to succeed first. The words in scratch are not looked at.
  ASSERT_EQ(m_pShell->CloudPredict(reply.data(), static_cast<int>(reply.size()), scratch.data(), 64), 0);

  AtCapacity(L::EnvUnits(3), [&](u16* out, int cap) { return m_pShell->GetCloudQuillfenInfo(0, out, cap); });
  std::vector<u16> out(L::EnvUnits(3));
  ASSERT_EQ(m_pShell->GetCloudQuillfenInfo(0, out.data(), static_cast<int>(out.size())), 0);
  t_cloudEnvOut env;
  ASSERT_EQ(ReadCloudEnv(out.data(), out.size(), env), e_shellOutputOk);
  EXPECT_EQ(env.mask, 0x00030001u);
  EXPECT_EQ(env.buffer, (std::vector<u8>{0x11, 0x22, 0x33}));

  // Without a buffer: the mask and "0".
  AtCapacity(L::EnvUnits(0), [&](u16* o, int cap) { return m_pShell->GetCloudQuillfenInfo(1, o, cap); });
  ASSERT_EQ(m_pShell->GetCloudQuillfenInfo(1, out.data(), static_cast<int>(out.size())), 0);
  ASSERT_EQ(ReadCloudEnv(out.data(), out.size(), env), e_shellOutputOk);
  EXPECT_FALSE(env.hasBuffer);
  // This is the character 0, value 0x30, and not a zero unit.
  EXPECT_EQ(out[L::c_nEnvOffBuffer], u'0');

  // The reply holds two records, so 0 and 1 are the valid indexes, and -1 and 2 are the nearest
  // values outside.
  const struct {
    const char* name;
    int index;
  } outside[] = {{"index -1", -1}, {"index count", 2}, {"index far", 1 << 20}};
  for (const auto& row : outside) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(m_pShell->GetCloudQuillfenInfo(row.index, out.data(), static_cast<int>(out.size())), -1);
  }
  EXPECT_EQ(m_pShell->GetCloudQuillfenInfo(0, nullptr, 16), -1);
}

TEST_F(ShellOutputTest, CloudRequestNeedsRoomForItsTerminator) {
  std::vector<u8> request(20);
  for (size_t i = 0; i < request.size(); ++i) request[i] = static_cast<u8>(0x40 + i);
  // The length goes in after the fill loop, which also writes bytes 0 and 1. They become 0x14 and
  // 0x00 for 20, and the body is the 18 bytes 0x42 to 0x53.
  StoreLe16(request.data(), static_cast<u32>(request.size()));
  m_pFake->SetRequest(request);
  const size_t exact = L::ParamBytes(request.size());
  for (int d = -1; d <= 1; ++d) {
    SCOPED_TRACE("capacity " + std::to_string(static_cast<long>(exact) + d));
    std::vector<u8> out(exact + 2, 0xEE);
    const int r = m_pShell->GetCloudParameter(out.data(), static_cast<int>(exact) + d);
    if (d < 0) {
      EXPECT_EQ(r, -1);
      // Only the last position is checked at one byte short: unlike the outputs in AtCapacity, the
      // bytes before it may already have been written.
      EXPECT_EQ(out[exact - 1], 0xEE) << "no terminator written past the capacity";
      continue;
    }
    EXPECT_EQ(r, 0);
    t_cloudParamOut got;
    ASSERT_EQ(ReadCloudParam(out.data(), out.size(), got), e_shellOutputOk);
    EXPECT_EQ(got.length, request.size());
    EXPECT_EQ(got.body, std::vector<u8>(request.begin() + 2, request.end()));
    EXPECT_EQ(out[exact], 0xEE);
  }
  // An information-only request (negative length) answers -1 but is copied.
  StoreLe16(request.data(), static_cast<u32>(static_cast<u16>(-static_cast<int>(request.size()))));
  // The length field now reads 0xFFEC, which is -20 in 16 bits; the copied request must still be
  // read back with length 20.
  m_pFake->SetRequest(request);
  std::vector<u8> out(64);
  EXPECT_EQ(m_pShell->GetCloudParameter(out.data(), 64), -1);
  t_cloudParamOut got;
  EXPECT_EQ(ReadCloudParam(out.data(), out.size(), got), e_shellOutputOk);
  EXPECT_EQ(got.length, request.size());
}

TEST_F(ShellOutputTest, CellDictionaryTextsAreWrittenWholeOrRefused) {
  t_tempDir dir("vd_shell_cell");
  t_qdixDesc desc;
  desc.name = u"城市名";
  desc.category = u"地理";
  t_qdixImage image;
  ASSERT_TRUE(WriteQdixImage(desc, image));
  ASSERT_TRUE(dir.Put("a.qdix", std::string(image.bytes.begin(), image.bytes.end())));
  const std::u16string path = dir.Path16("a.qdix");

  std::vector<u16> big(4096);
  ASSERT_EQ(m_pShell->GetCellDictInfo(U(path.c_str()), big.data(), static_cast<int>(big.size())), 0);
  t_cellInfoOut got;
  ASSERT_EQ(ReadCellInfo(big.data(), big.size(), got), e_shellOutputOk);
  EXPECT_EQ(got.texts[0], u"城市名");
  EXPECT_EQ(got.texts[1], u"地理");
  // The size is learned from a first call with ample room, then tried at one less, the same and
  // one more.
  const size_t exact = got.units;
  for (int d = -1; d <= 1; ++d) {
    SCOPED_TRACE("capacity " + std::to_string(static_cast<long>(exact) + d));
    std::vector<u16> out(exact + 2, c_nUntouched);
    const int r = m_pShell->GetCellDictInfo(U(path.c_str()), out.data(), static_cast<int>(exact) + d);
    if (d < 0) {
      EXPECT_EQ(r, -1);
      // Here a refusal does write one unit: the first becomes 0. The cloud candidate and
      // environment outputs leave even that one alone.
      EXPECT_EQ(out[0], 0);
      for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], c_nUntouched);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(out[exact], c_nUntouched);
    }
  }
  // A file that is not there: out[0] = 0.
  big[0] = 7;
  EXPECT_EQ(m_pShell->GetCellDictInfo(U(dir.Path16("none.qdix").c_str()), big.data(), 16), -1);
  EXPECT_EQ(big[0], 0);
}

}  // namespace
