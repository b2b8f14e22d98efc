/*
 * Exercises the t_InputInfo singleton: how much input, how many ids and codes it takes, and how it
 * compares typed text with text rebuilt from codes. The fixture recreates the singletons for each
 * test and installs a fake codec, which turns apostrophe-separated pieces into table indexes and
 * back. Keyboard type is read from the t_parameters singleton, so a test that changes it affects
 * its own later checks until teardown.
 */
#include "runtime/input_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/byte_cursor.h"
#include "runtime/parameters.h"

namespace {

// Code n stands for texts[n]; a piece is coded by its index in texts.
struct t_fakeCodec final : t_inputStrCodec {
  std::vector<std::u16string> texts = {u"zh", u"ong", u"zhong", u"pk", u"Pk"};
  bool IsCoderValid() const override { return true; }
  // A piece missing from texts adds no code and raises no error. "zh'ong" gives codes 0 and 1;
  // running out of capacity gives 0 for the whole call.
  int GetCodeOfInputSeg(const u16* seg, const u16*, int, u16* codes, int capacity) const override {
    int n = 0;
    std::u16string piece;
    for (const u16* p = seg;; ++p) {
      if (*p == '\'' || *p == 0) {
        for (size_t i = 0; i < texts.size(); ++i)
          if (texts[i] == piece) {
            if (n == capacity) return 0;
            codes[n++] = static_cast<u16>(i);
          }
        piece.clear();
        if (*p == 0) return n;
      } else {
        piece += *p;
      }
    }
  }
  int GetInputStrByCodes(const void* codes, int n, u16* out, int capacity) const override {
    std::u16string s;
    for (int i = 0; i < n; ++i) {
      const u16 c = ReadLe16(static_cast<const u8*>(codes) + 2 * i);
      if (c >= texts.size()) return 0;
      s += texts[c];
    }
    // The terminator needs a unit of its own, so "zhong" with 5 units is refused at capacity 5 and
    // accepted at 6.
    if (n < 1 || static_cast<int>(s.size()) >= capacity) return 0;
    for (size_t i = 0; i <= s.size(); ++i) out[i] = i < s.size() ? s[i] : 0;
    return 1;
  }
};

struct InputInfo : ::testing::Test {
  t_fakeCodec codec;
  t_InputInfo* info = nullptr;
  void SetUp() override {
    // Both singletons outlive a single test, so they are dropped before Instance() to keep
    // settings and input from leaking in.
    t_parameters::DestroyInstance();
    t_InputInfo::DeleteInputInfo();
    info = t_InputInfo::Instance();
    SetInputStrCodec(&codec);
  }
  void TearDown() override {
    // The codec is a member of the fixture, so its pointer is withdrawn before the fixture is
    // destroyed.
    SetInputStrCodec(nullptr);
    t_InputInfo::DeleteInputInfo();
    t_parameters::DestroyInstance();
  }
  // Builds a byte length followed by n little-endian ids from 0x0101 upwards, so the 23rd is
  // 0x0117. The length's high byte is fixed at 0, which limits n to 127.
  static std::vector<u8> IdLstr(int n) {
    std::vector<u8> l{static_cast<u8>(2 * n), 0};
    for (int i = 0; i < n; ++i) {
      l.push_back(static_cast<u8>(i + 1));
      l.push_back(1);
    }
    return l;
  }
};

}  // namespace

TEST_F(InputInfo, CapacitiesOfInputIdsAndCodes) {
  const std::u16string s64(64, u'a'), s65(65, u'b');
  ASSERT_EQ(info->SetCurSzInput(s64.c_str()), 1);
  EXPECT_EQ(info->SetCurSzInput(s65.c_str()), 0);
  u16 out[65];
  // The result counts bytes: 64 units give 128. The refused 65-unit text has not replaced the
  // earlier one.
  EXPECT_EQ(info->GetCurSzInput(out), 128);
  EXPECT_EQ(std::u16string(out, 64), s64);
  EXPECT_EQ(info->SetCurSzInput(nullptr), 0);

  EXPECT_EQ(info->SetCurSzPyId(IdLstr(65).data()), 0);
  ASSERT_EQ(info->SetCurSzPyId(IdLstr(64).data()), 1);
  EXPECT_EQ(info->GetCurPyIdCount(), 64);

  int n = 0;
  u16 codes[64];
  info->SetInputCodeByPyIds(IdLstr(24).data());
  EXPECT_EQ(info->GetInputCodeCount(), 24);
  EXPECT_EQ(info->GetSzInputCode(codes, n), 0);  // stored, but not handed out
  info->SetInputCodeByPyIds(IdLstr(23).data());
  ASSERT_EQ(info->GetSzInputCode(codes, n), 1);
  EXPECT_EQ(n, 23);
  EXPECT_EQ(codes[22], 0x0117);
  info->SetInputCodeByPyIds(IdLstr(25).data());
  EXPECT_EQ(info->GetInputCodeCount(), 0);
  SetInputStrCodec(nullptr);
  info->SetInputCodeByPyIds(IdLstr(2).data());
  EXPECT_EQ(info->GetInputCodeCount(), 0);
  info->SetInputCodeOfJp();
  const u8 jp[] = {0x01, 0x04};  // unaligned reads of stored codes
  // The two bytes read as the single code 0x0401. With a count of 2 the mismatch in count has to
  // decide, as the array holds no second code.
  EXPECT_TRUE(info->IsInputCodesMatch(jp, 1));
  EXPECT_FALSE(info->IsInputCodesMatch(jp, 2));
}

TEST_F(InputInfo, RebuildAndPerfectMatch) {
  ASSERT_EQ(info->SetCurSzInput(u"zh'ong"), 1);
  ASSERT_EQ(info->SetCurSzInputOfCoreSeg(u"zh'ong"), 1);
  EXPECT_EQ(info->GetInputCodeCount(), 2);
  u16 out[64];
  ASSERT_EQ(info->GetCurSzInputOfCoreSeg(out, 64), 1);
  EXPECT_EQ(std::u16string(out), u"zhong");
  EXPECT_EQ(info->GetCurSzInputOfCoreSeg(out, 5), 0);  // no room for the terminator
  EXPECT_EQ(info->IsRight(), 1);
  const u16 zhong[] = {2};
  // The stored codes are 0 and 1 while this one is 2, yet both spell "zhong": the match is on
  // text, not on code values.
  EXPECT_EQ(info->IsPefectMatch(zhong, 1), 1);
  const u16 pk[] = {3};
  EXPECT_EQ(info->IsPefectMatch(pk, 1), 0);
  // Nine-key: the rebuilt letters are compared as their key digits, except "Pk".
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
  ASSERT_EQ(info->SetCurSzInput(u"94664"), 1);
  EXPECT_EQ(info->IsPefectMatch(zhong, 1), 1);
  ASSERT_EQ(info->SetCurSzInput(u"Pk"), 1);
  const u16 bigPk[] = {4};
  EXPECT_EQ(info->IsPefectMatch(bigPk, 1), 1);
  ASSERT_EQ(info->SetCurSzInput(u"75"), 1);
  EXPECT_EQ(info->IsPefectMatch(pk, 1), 1);
  // The core segment was last set to "zh'ong" while the input is now "75", so the check that gave
  // 1 earlier gives 0.
  EXPECT_EQ(info->IsRight(), 0);
  EXPECT_EQ(info->SetCurSzInputOfCoreSeg(u""), 0);
}
