// The cloud reply's result records becoming cloud candidates: replies are
// written by the test writer from words, ids, ends, display strings and
// environment items; damaged replies are refused whole, for the reason their
// row names, and leave the earlier candidates alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "convert/cloud_result.h"
#include "convert/cloud_result_layout.h"
#include "runtime/lstring.h"
#include "testsupport/cloud_result_writer.h"

namespace {

using namespace n_cloudResultLayout;
using t_why = t_cloudResult::e_refusal;

// Stores the low byte first and drops everything above 16 bits, so 0x7FFE becomes FE 7F. The at()
// calls throw on an offset outside the image, so a wrong offset stops the test instead of
// corrupting memory.
void Set16(std::vector<u8>& img, size_t off, u32 v) {
  img.at(off) = static_cast<u8>(v);
  img.at(off + 1) = static_cast<u8>(v >> 8);
}
u16 Get16(const std::vector<u8>& img, size_t off) { return static_cast<u16>(img.at(off) | img.at(off + 1) << 8); }

// The entry counts its word in bytes, hence the halving: 4 bytes are two UTF-16 units. The length
// is passed explicitly, so no terminator is needed.
std::u16string WordOf(const t_candEntry* e) {
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), e->m_nWordBytes / 2);
}
std::vector<u16> UnitsOf(const u8* lstr) {
  std::vector<u16> v;
  for (int i = 0; i < n_lstring::UnitLen(lstr); ++i) v.push_back(n_lstring::UnitAt(lstr, i));
  return v;
}

// Every record gets the same two ids and two ends whatever its word, so rows differ only in what
// they set themselves. An empty display string stands for "no correction".
t_cloudReplyRecord Rec(const char16_t* word, const char16_t* display = u"") {
  t_cloudReplyRecord r;
  r.word = word;
  r.ids = {7, 9};
  r.ends = {2, 5};
  r.display = display;
  return r;
}
// Takes the record by value and returns the changed copy. The four mask bytes all differ, so a
// mask read in the wrong byte order cannot pass, and bufferFirst lets both item orders be tried.
t_cloudReplyRecord WithItems(t_cloudReplyRecord r, bool bufferFirst) {
  r.hasMask = true;
  r.mask = 0x01020304;
  r.hasBuffer = true;
  r.buffer = {'a', 'b', 'c'};
  r.bufferFirst = bufferFirst;
  return r;
}

// Parses a copy of exactly the reply's bytes, so that any read past them is
// a reported heap overflow.
int Parse(t_cloudResult& c, const std::vector<u8>& reply, int count, t_candEntry** out = nullptr) {
  std::vector<u8> exact(reply);
  // data() of an empty vector may be null. The empty literal keeps the pointer non-null, so a cut
  // at 0 is tested as a reply without bytes and not as a missing pointer.
  return c.ParseCloudResult(exact.empty() ? reinterpret_cast<const u8*>("") : exact.data(),
                            static_cast<int>(exact.size()), out, count);
}

TEST(CloudResultTest, RecordsBecomeCloudCandidates) {
  struct {
    const char* name;
    std::vector<t_cloudReplyRecord> records;
    int count;
    int kept;
    std::function<void(t_candEntry**)> check;
  } rows[] = {
      {"a word without display string keeps its word", {Rec(u"你好")}, 1, 1,
       [](t_candEntry** e) {
         EXPECT_EQ(WordOf(e[0]), u"你好");
         EXPECT_EQ(e[0]->m_nMatchLen, 2);
         EXPECT_EQ(e[0]->m_bCloudCorrect, 0);
         EXPECT_EQ(e[0]->m_eDictType, e_dictCloud);
         EXPECT_EQ(UnitsOf(e[0]->m_pPyIds), (std::vector<u16>{7, 9}));
         EXPECT_EQ(UnitsOf(e[0]->m_pPySegments), (std::vector<u16>{2, 5}));
         EXPECT_EQ(e[0]->m_ppPyShowStrs, nullptr);
         EXPECT_EQ(n_lstring::ByteLen(e[0]->m_pPyShowStrOfCloud), 0);
         EXPECT_EQ(e[0]->m_uEnvInfoMaskOfCloud, 0u);
       }},
      {"a display string is shown and marks the correction", {Rec(u"你号", u"你好呀")}, 1, 1,
       [](t_candEntry** e) {
         EXPECT_EQ(WordOf(e[0]), u"你好呀");
         EXPECT_EQ(e[0]->m_nMatchLen, 2) << "the match length is the word's";
         EXPECT_EQ(e[0]->m_bCloudCorrect, 1);
         // The length is in bytes: three UTF-16 units of display text make 6.
         EXPECT_EQ(n_lstring::ByteLen(e[0]->m_pPyShowStrOfCloud), 6);
       }},
      {"five announced, three kept",
       {Rec(u"一"), Rec(u"二"), Rec(u"三"), Rec(u"四"), Rec(u"五")}, 5, 3,
       [](t_candEntry** e) {
         EXPECT_EQ(WordOf(e[0]), u"一");
         EXPECT_EQ(WordOf(e[2]), u"三");
       }},
      {"fewer asked than written is a refusal", {Rec(u"一"), Rec(u"二")}, 1, -1, nullptr},
      {"mask then buffer", {WithItems(Rec(u"好"), false)}, 1, 1,
       [](t_candEntry** e) {
         EXPECT_EQ(e[0]->m_uEnvInfoMaskOfCloud, 0x01020304u);
         const u8* b = e[0]->m_aEnvInfoBufferOfCloud;
         // The buffer keeps its own length in front, low byte first: 3 and 0, followed by the
         // three characters at offsets 2 to 4.
         EXPECT_EQ(b[0] | b[1] << 8, 3);
         EXPECT_EQ(std::string(b + 2, b + 5), "abc");
       }},
      {"buffer then mask", {WithItems(Rec(u"好"), true)}, 1, 1,
       [](t_candEntry** e) {
         EXPECT_EQ(e[0]->m_uEnvInfoMaskOfCloud, 0x01020304u);
         EXPECT_EQ(e[0]->m_aEnvInfoBufferOfCloud[0], 3);
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    t_cloudResult c;
    t_candEntry* out[5] = {};
    const int answer = Parse(c, WriteCloudResultRecords(r.records), r.count, out);
    // A negative kept marks a row that must be refused. With one record asked for and two written,
    // the second record's bytes are left over, which gives the trailing-bytes reason. Such rows
    // have no check function, so the loop must continue before the call below.
    if (r.kept < 0) {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(c.GetRefusal(), t_cloudResult::e_refusedTrailingBytes);
      continue;
    }
    ASSERT_EQ(answer, 1) << t_cloudResult::RefusalText(c.GetRefusal());
    ASSERT_EQ(c.GetCount(), r.kept);
    for (int i = 0; i < r.kept; ++i) EXPECT_EQ(out[i], c.GetRecord(i));
    // The index is the first slot behind the kept records, clamped to the last of the five. With
    // five announced and three kept, out[3] must still be null.
    EXPECT_EQ(out[r.kept < 5 ? r.kept : 4], nullptr) << "nothing past the kept records";
    r.check(out);
  }
}

TEST(CloudResultTest, ACountBelowOneDropsEveryCandidateAtOnce) {
  t_cloudResult c;
  const std::vector<u8> reply = WriteCloudResultRecords({Rec(u"一"), Rec(u"二")});
  ASSERT_EQ(Parse(c, reply, 2), 1);
  const u32 gen = c.GetGeneration();
  for (int count : {0, -1}) {
    SCOPED_TRACE(count);
    // A count below one is a success, not a refusal: the call answers 1, empties the list and
    // needs no output array.
    EXPECT_EQ(c.ParseCloudResult(reply.data(), static_cast<int>(reply.size()), nullptr, count), 1);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetRecord(0), nullptr);
    EXPECT_NE(c.GetGeneration(), gen);
    // Fills the list again so that the pass with -1 also starts from two candidates and not from
    // an already empty list.
    ASSERT_EQ(Parse(c, reply, 2), 1);
  }
}

TEST(CloudResultTest, DamagedRepliesAreRefusedAndLeaveTheEarlierCandidates) {
  // Two records, the second with both environment items.
  std::vector<t_cloudRecordOffsets> o;
  // The writer also reports where it put each field. The rows use these offsets to damage one
  // chosen field, and a and b refer into o, so o must not change while the rows are in use.
  const std::vector<u8> good = WriteCloudResultRecords({Rec(u"你好", u"你好"), WithItems(Rec(u"好"), true)}, &o);
  const t_cloudRecordOffsets& a = o[0];
  const t_cloudRecordOffsets& b = o[1];
  // Shrinks the last record's block by one byte so the lengths still chain.
  auto shrinkBlock = [&](std::vector<u8>& img, u32 bytes) {
    // The stored length and the end of the reply have to move together. Otherwise the bytes left
    // behind the block would be a second kind of damage, and the row could no longer pin down one
    // reason.
    Set16(img, b.envLength, bytes);
    img.resize(b.envBlock + bytes);
  };
  struct {
    const char* name;
    int count;
    std::function<void(std::vector<u8>&)> damage;
    t_why why;
  } rows[] = {
      {"odd word", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldWord], 3); }, t_cloudResult::e_refusedOddWord},
      {"odd ids", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldIds], 3); }, t_cloudResult::e_refusedOddIds},
      {"odd ends", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldEnds], 1); }, t_cloudResult::e_refusedOddEnds},
      {"odd display", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldDisplay], 3); },
       t_cloudResult::e_refusedOddDisplay},
      {"negative display", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldDisplay], 0x8000); },
       t_cloudResult::e_refusedNegativeDisplay},
      {"word past the reply", 2, [&](std::vector<u8>& img) { Set16(img, a.field[e_fieldWord], 0x7FFE); },
       t_cloudResult::e_refusedFieldPastReply},
      {"block past the reply", 2, [&](std::vector<u8>& img) { Set16(img, b.envLength, 0x4000); },
       t_cloudResult::e_refusedFieldPastReply},
      {"a length field's second byte outside", 2, [&](std::vector<u8>& img) { img.resize(b.field[e_fieldIds] + 1); },
       t_cloudResult::e_refusedLengthPastReply},
      {"the reserved byte outside", 2, [&](std::vector<u8>& img) { img.resize(b.reserved); },
       t_cloudResult::e_refusedReservedPastReply},
      {"one more announced than written", 3, [](std::vector<u8>&) {}, t_cloudResult::e_refusedLengthPastReply},
      {"more announced than bytes", 1000, [](std::vector<u8>&) {}, t_cloudResult::e_refusedCountPastReply},
      {"a trailing byte", 2, [](std::vector<u8>& img) { img.push_back(0); }, t_cloudResult::e_refusedTrailingBytes},
      {"a block of one byte", 2, [&](std::vector<u8>& img) { shrinkBlock(img, 1); },
       t_cloudResult::e_refusedShortEnvBlock},
      {"a tag past the block", 2,
       [&](std::vector<u8>& img) {
         // Two items announced, the block ends after the first.
         shrinkBlock(img, static_cast<u32>(EnvBufferItemEnd(c_nFirstItemOffset, 3)));
       },
       t_cloudResult::e_refusedEnvTagPastBlock},
      {"an \"El\" length of -32768", 2, [&](std::vector<u8>& img) { Set16(img, b.bufferItem + c_nTagSize, 0x8000); },
       t_cloudResult::e_refusedEnvBufferTooLong},
      {"an \"El\" length of 127", 2,
       [&](std::vector<u8>& img) { Set16(img, b.bufferItem + c_nTagSize, c_nEnvBufferLimit); },
       t_cloudResult::e_refusedEnvBufferTooLong},
      {"an \"El\" item one byte past its block", 2,
       [&](std::vector<u8>& img) {
         // The buffer item alone: it needs 6 + L bytes of block; give 5 + L.
         Set16(img, b.envBlock, 1);
         // With three buffer bytes the item ends at 6 + 3 = 9, so the block is cut to 8. The item
         // count was set to 1 first, so that no second item is expected behind it.
         shrinkBlock(img, static_cast<u32>(EnvBufferItemEnd(c_nFirstItemOffset, 3) - 1));
       },
       t_cloudResult::e_refusedEnvBufferPastBlock},
      {"an \"El\" length field past its block", 2,
       [&](std::vector<u8>& img) {
         Set16(img, b.envBlock, 1);
         // Leaves only the first byte of the two-byte length field inside the block, so the length
         // itself cannot be read.
         shrinkBlock(img, static_cast<u32>(c_nFirstItemOffset + c_nTagSize + 1));
       },
       t_cloudResult::e_refusedEnvLengthPastBlock},
      {"an \"ei\" item in a 7-byte block", 2,
       [&](std::vector<u8>& img) {
         // The mask item moved to the front of a block one byte short of it.
         std::vector<u8> item(img.begin() + static_cast<long>(b.maskItem),
                              img.begin() + static_cast<long>(b.maskItem + c_nTagSize + c_nEnvMaskSize));
         Set16(img, b.envBlock, 1);
         std::copy(item.begin(), item.end(), img.begin() + static_cast<long>(b.envBlock + c_nFirstItemOffset));
         // The item count takes 2 bytes, the tag 2 and the mask 4, so the item would end at 8. The
         // block gets 7.
         shrinkBlock(img, static_cast<u32>(EnvMaskItemEnd(c_nFirstItemOffset) - 1));
       },
       t_cloudResult::e_refusedEnvMaskPastBlock},
  };
  t_cloudResult c;
  const std::vector<u8> earlier = WriteCloudResultRecords({Rec(u"早")});
  // Puts one known candidate in place first. Each refused reply below must leave it as it is: same
  // count, same pointer, same word and same generation.
  ASSERT_EQ(Parse(c, earlier, 1), 1);
  t_candEntry* const held = c.GetRecord(0);
  const u32 gen = c.GetGeneration();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from a fresh copy, so damage does not add up from row to row.
    std::vector<u8> img = good;
    r.damage(img);
    t_candEntry* out[3] = {};
    EXPECT_EQ(Parse(c, img, r.count, out), 0);
    EXPECT_EQ(c.GetRefusal(), r.why) << t_cloudResult::RefusalText(c.GetRefusal());
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(c.GetRecord(0), held);
    EXPECT_EQ(WordOf(held), u"早");
    EXPECT_EQ(c.GetGeneration(), gen);
  }
  // The undamaged reply parses, and an "El" item of exactly 6 + L bytes fits.
  EXPECT_EQ(Parse(c, good, 2), 1);
  std::vector<u8> exact = good;
  // The counterpart of the row that is one byte short: one item in a block of exactly 9 bytes must
  // be accepted, which fixes the limit from both sides.
  Set16(exact, b.envBlock, 1);
  shrinkBlock(exact, static_cast<u32>(EnvBufferItemEnd(c_nFirstItemOffset, 3)));
  EXPECT_EQ(Parse(c, exact, 2), 1) << t_cloudResult::RefusalText(c.GetRefusal());
  EXPECT_EQ(c.ParseCloudResult(nullptr, 0, nullptr, 1), 0);
  EXPECT_EQ(c.GetRefusal(), t_cloudResult::e_refusedNoRecords);
}

TEST(CloudResultTest, CutPointsAndFlippedLengthsNeverReadPastTheReply) {
  std::vector<t_cloudRecordOffsets> o;
  const std::vector<u8> good =
      WriteCloudResultRecords({WithItems(Rec(u"你好", u"你号"), false), WithItems(Rec(u"好"), true)}, &o);
  t_cloudResult c;
  // Tries every proper prefix, from no bytes up to all but the last one. None may be accepted,
  // because two records are still asked for.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::vector<u8> img(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(Parse(c, img, 2), 0);
    EXPECT_NE(c.GetRefusal(), t_cloudResult::e_accepted);
  }
  std::vector<size_t> lengthFields;
  for (const t_cloudRecordOffsets& r : o) {
    for (size_t f : r.field) lengthFields.push_back(f);
    lengthFields.push_back(r.envLength);
    // This offset holds the block's item count, not a length, but a wrong count can lead a reader
    // past the end just as well. The next one is the length inside the buffer item.
    lengthFields.push_back(r.envBlock);
    lengthFields.push_back(r.bufferItem + c_nTagSize);
  }
  for (size_t at : lengthFields) {
    const u16 was = Get16(good, at);
    // Tries zero, the neighbours of the true value and the edges of the signed 16-bit range. For a
    // field holding 0, was - 1u wraps to 0xFFFFFFFF, and Set16 stores its low half, 0xFFFF.
    for (u32 v : {0u, 1u, was + 1u, was - 1u, was + 2u, 0x7FFFu, 0x8000u, 0xFFFFu}) {
      SCOPED_TRACE("field at " + std::to_string(at) + " = " + std::to_string(v));
      std::vector<u8> img = good;
      Set16(img, at, v);
      const int answer = Parse(c, img, 2);
      // Some of these values may still form a valid reply, so no fixed answer is expected. What
      // must hold is that the answer is 1 exactly when the recorded reason is e_accepted.
      EXPECT_EQ(answer == 1, c.GetRefusal() == t_cloudResult::e_accepted);
    }
  }
}

}  // namespace
