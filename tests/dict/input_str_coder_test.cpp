#include "dict/input_str_coder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "testsupport/temp_dir.h"

namespace {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Letter ids a-z as the syllable network gives them (413 + letter).
std::vector<u16> LetterIds(const std::string& letters) {
  std::vector<u16> ids;
  for (char c : letters) ids.push_back(static_cast<u16>(413 + (c - 'a')));
  return ids;
}

struct InputStrCoder : ::testing::Test {
  t_tempDir tmp{"vd_coder"};
  std::string dir, path;
  t_InputStrCoder* coder = nullptr;

  void SetUp() override {
    ASSERT_TRUE(tmp.IsValid());
    dir = tmp.Folder();
    path = dir + "/lumo_InputStr.bin";
    t_InputStrCoder::Delete();
    coder = t_InputStrCoder::Instance();
    ASSERT_NE(coder, nullptr);
  }
  void TearDown() override {
    t_InputStrCoder::Delete();
    t_InputInfo::DeleteInputInfo();
    t_parameters::DestroyInstance();
  }
  void Load(const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    ASSERT_EQ(coder->SetDictPath(Widen(path).c_str()), 1);
    ASSERT_EQ(coder->InitInputStrCoder(), 1);
  }
  int Code(const char16_t* seg, const std::vector<u16>& ids, std::vector<u16>& out, int capacity = 64) {
    out.assign(64, 0);
    const int n = coder->GetCodeOfInputSeg(seg, ids.data(), static_cast<int>(ids.size()), out.data(), capacity);
    out.resize(static_cast<size_t>(n));
    return n;
  }
};

// Lines 0-8, then a 10-letter line (two pieces: codes 9 and 10), a 7-letter
// line (a full piece, then the line feed alone: codes 11 and 12), and the
// final line feed's empty string (code 13).
const char kList[] = "zhong\nzh\nong\nz\nh\no\na\nn\ng\nabcdefghij\nqwertyu\n";

}  // namespace

TEST_F(InputStrCoder, LoadsTheListInSevenCharacterPieces) {
  EXPECT_FALSE(coder->IsCoderValid());
  Load(kList);
  EXPECT_TRUE(coder->IsCoderValid());
  EXPECT_EQ(coder->GetCodeCount(), 14);
  struct Row {
    u16 code;
    const char16_t* text;
  } rows[] = {{0, u"zhong"}, {8, u"g"}, {9, u"abcdefg"}, {10, u"hij"}, {11, u"qwertyu"}, {12, u""}, {13, u""},
              {500, u""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    u16 out[65] = {};
    ASSERT_EQ(coder->GetInputStrByCodes(&r.code, 1, out, 65), 1);
    EXPECT_EQ(std::u16string(out), r.text);
  }
  EXPECT_EQ(coder->InitInputStrCoder(), 1);  // already valid: nothing to do
  // Without a line feed at the end there is no trailing empty code.
  t_InputStrCoder::Delete();
  coder = t_InputStrCoder::Instance();
  Load("zhong\nzh");
  EXPECT_EQ(coder->GetCodeCount(), 2);
}

TEST_F(InputStrCoder, CodesSegmentsPieceByPiece) {
  Load(kList);
  struct Row {
    const char16_t* seg;
    std::string idLetters;  // syllable ids of the word, as letters
    int pinyinIdAt;         // -1, or the syllable given a pinyin id
    std::vector<u16> codes;
  } rows[] = {
      {u"zhong", "z", -1, {0}},
      {u"zh'ong", "zo", -1, {1, 2}},
      {u"zho", "zho", -1, {3, 4, 5}},  // not in the list: letter by letter
      {u"zho", "zho", 1, {}},          // a pinyin syllable where a letter is needed
      {u"zho", "zh", -1, {}},          // fewer ids than letters
      {u"'zhong", "z", -1, {}},        // starts with an apostrophe
      {u"zh''ong", "zo", -1, {1}},     // two apostrophes end the coding
      {u"zhongzhon", "zhongzhon", -1, {}},  // a 9-unit piece
      {u"nan'zh", "nanz", -1, {7, 6, 7, 1}},
      {u"nx", "nx", -1, {}},           // 'x' is not in the list
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.seg, r.seg + std::char_traits<char16_t>::length(r.seg)));
    std::vector<u16> ids = LetterIds(r.idLetters);
    if (r.pinyinIdAt >= 0) ids[static_cast<size_t>(r.pinyinIdAt)] = 100;
    std::vector<u16> got;
    EXPECT_EQ(Code(r.seg, ids, got), static_cast<int>(r.codes.size()));
    EXPECT_EQ(got, r.codes);
  }
  std::vector<u16> got;
  EXPECT_EQ(Code(u"zh'ong'zh", LetterIds("zoz"), got, 2), 0);  // more codes than room
  EXPECT_EQ(Code(u"zh'ong", LetterIds("zo"), got, 2), 2);
  EXPECT_EQ(coder->GetCodeOfInputSeg(nullptr, nullptr, 0, got.data(), 1), 0);
}

TEST_F(InputStrCoder, RebuildsTextWithinItsLimits) {
  Load(kList);
  std::vector<u16> codes(65, 3);  // "z"
  u16 out[80];
  EXPECT_EQ(coder->GetInputStrByCodes(codes.data(), 65, out, 80), 0);
  ASSERT_EQ(coder->GetInputStrByCodes(codes.data(), 64, out, 80), 1);
  EXPECT_EQ(std::u16string(out), std::u16string(64, u'z'));
  EXPECT_EQ(coder->GetInputStrByCodes(codes.data(), 64, out, 64), 0);  // no room for the terminator
  EXPECT_EQ(coder->GetInputStrByCodes(codes.data(), 0, out, 80), 0);
  const u16 far[] = {1024};
  EXPECT_EQ(coder->GetInputStrByCodes(far, 1, out, 80), 0);
  std::vector<u16> big(10, 9);  // 7 units each: 70 > 64
  EXPECT_EQ(coder->GetInputStrByCodes(big.data(), 10, out, 80), 0);
  // Codes read unit by unit from an odd address.
  const u8 raw[] = {0xEE, 0x01, 0x00, 0x02, 0x00};
  ASSERT_EQ(coder->GetInputStrByCodes(raw + 1, 2, out, 80), 1);
  EXPECT_EQ(std::u16string(out), u"zhong");
}

TEST_F(InputStrCoder, FeedsTheCurrentInputAndItsPerfectMatch) {
  Load(kList);
  t_InputInfo* info = t_InputInfo::Instance();
  const u8 ids[] = {4, 0, 1, 0, 2, 0};  // two pinyin syllables
  ASSERT_EQ(info->SetCurSzPyId(ids), 1);
  ASSERT_EQ(info->SetCurSzInput(u"zh'ong"), 1);
  ASSERT_EQ(info->SetCurSzInputOfCoreSeg(u"zh'ong"), 1);
  EXPECT_EQ(info->IsRight(), 1);
  t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
  ASSERT_EQ(info->SetCurSzInput(u"94664"), 1);
  const u16 zhong[] = {0};
  EXPECT_EQ(info->IsPefectMatch(zhong, 1), 1);
  // Deleting the coder unregisters it.
  t_InputStrCoder::Delete();
  coder = nullptr;
  EXPECT_EQ(GetInputStrCodec(), nullptr);
  EXPECT_EQ(info->IsPefectMatch(zhong, 1), 0);
}

TEST_F(InputStrCoder, MissingFileOrLongPathLeavesItInvalid) {
  const std::u16string longPath(512, u'a');
  EXPECT_EQ(coder->SetDictPath(longPath.c_str()), 0);
  EXPECT_EQ(coder->SetDictPath(nullptr), 0);
  ASSERT_EQ(coder->SetDictPath(Widen(dir + "/absent.bin").c_str()), 1);
  EXPECT_EQ(coder->InitInputStrCoder(), 0);
  EXPECT_FALSE(coder->IsCoderValid());
  std::vector<u16> got;
  EXPECT_EQ(Code(u"zhong", LetterIds("z"), got), 0);
}
