/*
 * Checks t_extImageVerifier by taking one valid image, damaging a single aspect of it and
 * comparing the reported reason with the expected one. The edits find their targets through the
 * header words of the image itself, so they keep working when section sizes change. A second test
 * feeds in truncated images and images with altered bytes, where the concern is that Verify
 * returns at all. Both rely on Good producing an image whose sections are all filled.
 */
#include <cmath>

#include "celldict_fixture.h"

using namespace n_cellDictTest;
using namespace n_extImageLayout;

namespace {

using V = t_extImageVerifier::e_extImageError;

void Put32(std::vector<u8>& b, size_t off, u32 v) {
  // The checked at() makes an edit with a wrong offset throw instead of writing outside the image.
  for (int i = 0; i < 4; ++i) b.at(off + i) = static_cast<u8>(v >> (8 * i));
}
void Put16(std::vector<u8>& b, size_t off, u32 v) {
  b.at(off) = static_cast<u8>(v);
  b.at(off + 1) = static_cast<u8>(v >> 8);
}
u32 Get32(const std::vector<u8>& b, size_t off) { return ReadLe32(b.data() + off); }
u32 Hw(const std::vector<u8>& b, int i) { return Get32(b, 4 * static_cast<size_t>(i)); }
// The input index starts at a fixed offset, so the image is not consulted; the candidate section
// moves with the number of inputs, so CandRec has to read its start from the header.
size_t InputRec(const std::vector<u8>& , u32 i) { return c_nOffInputIndex + c_nInputRecSize * i; }
size_t CandRec(const std::vector<u8>& b, u32 i) { return Hw(b, e_hwOffCand) + c_nCandRecSize * i; }

// An image with something in every section.
std::vector<u8> Good() {
  // Four words under three different pinyin give three input records, one of them with two
  // candidates.
  t_qdixDesc d = SampleQdixDesc({{"ni hao", u"你好", 3}, {"ni hao", u"拟好", 4}, {"ni", u"你", 2}, {"zhong", u"中", 1}}, 9, u"cat");
  t_qdixAttached a;
  a.key = u"key";
  a.pairs = {{u"a", u"b"}};
  a.pairs2 = {{u"c", u"d"}};
  d.attached = {a, a};
  // The two attached entries differ only in their key, which gives the image a second attached
  // record for a row to damage.
  d.attached[1].key = u"kez";
  d.delWords = {{u"删", {}}, {u"除", {}}};
  t_build b;
  EXPECT_TRUE(b.Run({Bytes(d)}));
  // Copied out because the t_build is local to this function.
  return std::vector<u8>(b.image, b.image + b.size);
}

TEST(t_extImageVerifierTest, DamagedImagesAreRefusedWithTheirReason) {
  const std::vector<u8> good = Good();
  ASSERT_FALSE(good.empty());
  t_extImageVerifier v;
  ASSERT_TRUE(v.Verify(good.data(), good.size()));
  // The rows address input records 0 to 2, the second attached record and both deleted words.
  // Smaller counts would make them damage something else, so the test stops here.
  ASSERT_EQ(Hw(good, e_hwInputCount), 3u);
  ASSERT_EQ(Hw(good, e_hwAttachedCount), 2u);
  ASSERT_EQ(Hw(good, e_hwDelWordCount), 2u);

  // Each edit has to pass the checks that come before the one it aims at, or another reason is
  // reported. Some sit right at a limit: the pinyin offset leaves two bytes, enough for a length
  // but no id, and the label offset leaves one byte of a two-byte count. The pinyin order row
  // makes two records equal, so the order must be strict, and the 1.5 row shows that weights must
  // be whole numbers.
  struct t_row {
    const char* name;
    void (*edit)(std::vector<u8>&);
    V reason;
  } rows[] = {
      {"short header", [](std::vector<u8>& b) { b.resize(c_nHeaderSize - 1); }, V::e_extShortHeader},
      {"version", [](std::vector<u8>& b) { Put32(b, 4 * e_hwVersion, c_nVersion + 1); }, V::e_extBadVersion},
      {"older version", [](std::vector<u8>& b) { Put32(b, 4 * e_hwVersion, c_nOldVersion); }, V::e_extBadVersion},
      {"slot count", [](std::vector<u8>& b) { Put32(b, 4 * e_hwSlotCount, 482); }, V::e_extBadSlotCount},
      {"hash offset", [](std::vector<u8>& b) { Put32(b, 4 * e_hwOffHash, c_nHeaderSize + 4); }, V::e_extBadTableOffset},
      {"input count", [](std::vector<u8>& b) { Put32(b, 4 * e_hwInputCount, 4); }, V::e_extBadTableOffset},
      {"huge input count",
       [](std::vector<u8>& b) {
         Put32(b, 4 * e_hwInputCount, 0x20000000);
         // The candidate offset is moved to fit the huge count, computed in 64 bits and then cut
         // to 32. A verifier multiplying in 32 bits would get the same truncated value and find
         // the two in agreement.
         Put32(b, 4 * e_hwOffCand, static_cast<u32>(c_nOffInputIndex + u64{c_nInputRecSize} * 0x20000000));
       },
       V::e_extBadTableOffset},
      {"copy of the deleted-word offset", [](std::vector<u8>& b) { Put32(b, 4 * e_hwOffDelWordCopy, 0); }, V::e_extBadTableOffset},
      {"word section before the pinyin", [](std::vector<u8>& b) { Put32(b, 4 * e_hwOffWord, Hw(b, e_hwOffPinyin) - 1); }, V::e_extSectionOrder},
      {"deleted words past the image",
       [](std::vector<u8>& b) {
         Put32(b, 4 * e_hwOffDelWord, static_cast<u32>(b.size()));
         // The offset is stored twice and both copies must match. Changing one alone would be
         // reported as a bad table offset, as in the row for the copy, before the section order is
         // looked at.
         Put32(b, 4 * e_hwOffDelWordCopy, static_cast<u32>(b.size()));
       },
       V::e_extSectionOrder},
      {"slot first record", [](std::vector<u8>& b) { Put32(b, c_nHeaderSize + c_nHashSlotSize * n_cellDictTest::Py("zhong") + c_nSlotOffFirst, 0); }, V::e_extHashMismatch},
      {"slot filter", [](std::vector<u8>& b) { b[c_nHeaderSize + c_nHashSlotSize * n_cellDictTest::Py("ni") + c_nSlotOffFilterHigh + 3] ^= 0x80; }, V::e_extHashMismatch},
      {"filter of an empty slot", [](std::vector<u8>& b) { b[c_nHeaderSize + c_nSlotOffFilterLow] = 1; }, V::e_extHashMismatch},
      {"pinyin past its section", [](std::vector<u8>& b) { Put32(b, InputRec(b, 2) + c_nInOffPinyin, Hw(b, e_hwOffWord) - Hw(b, e_hwOffPinyin) - 2); }, V::e_extInputPinyin},
      {"pinyin order", [](std::vector<u8>& b) { Put32(b, InputRec(b, 1) + c_nInOffPinyin, Get32(b, InputRec(b, 0) + c_nInOffPinyin)); }, V::e_extInputOrder},
      {"no candidates", [](std::vector<u8>& b) { Put16(b, InputRec(b, 0) + c_nInOffCandCount, 0); }, V::e_extInputCands},
      {"candidate count too large", [](std::vector<u8>& b) { Put16(b, InputRec(b, 0) + c_nInOffCandCount, 0x8000); }, V::e_extInputCands},
      {"candidates overlap", [](std::vector<u8>& b) { Put32(b, InputRec(b, 1) + c_nInOffFirstCand, 0); }, V::e_extInputCands},
      {"candidates short of the count", [](std::vector<u8>& b) { Put16(b, InputRec(b, 2) + c_nInOffCandCount, 0); }, V::e_extInputCands},
      {"word past its section", [](std::vector<u8>& b) { Put32(b, CandRec(b, 0) + c_nCandOffWord, 0xFFFFFFF0); }, V::e_extCandWord},
      {"label past its section", [](std::vector<u8>& b) { Put32(b, CandRec(b, 1) + c_nCandOffLabel, Hw(b, e_hwOffAttached) - Hw(b, e_hwOffLabel) - 1); }, V::e_extCandLabel},
      {"label count", [](std::vector<u8>& b) { Put16(b, Hw(b, e_hwOffLabel), 0xFFFF); }, V::e_extCandLabel},
      {"label length", [](std::vector<u8>& b) { Put16(b, Hw(b, e_hwOffLabel) + c_nLabelCountSize, 3); }, V::e_extCandLabel},
      {"weight NaN", [](std::vector<u8>& b) { StoreWeight(&b[CandRec(b, 0) + c_nCandOffAttr + c_nAttrOffWeight], std::nanf("")); }, V::e_extCandWeight},
      {"weight fraction", [](std::vector<u8>& b) { StoreWeight(&b[CandRec(b, 0) + c_nCandOffAttr + c_nAttrOffWeight], 1.5f); }, V::e_extCandWeight},
      {"attached past its section", [](std::vector<u8>& b) { Put32(b, Hw(b, e_hwOffAttachedIndex) + c_nAttachedRecSize, 0x7FFFFFFF); }, V::e_extAttachedRecord},
      {"attached pairs", [](std::vector<u8>& b) { b[Hw(b, e_hwOffAttached) + c_nStoredAttOffP] = 200; }, V::e_extAttachedRecord},
      {"attached length", [](std::vector<u8>& b) { Put16(b, Hw(b, e_hwOffAttached) + c_nStoredAttOffInner, 0xFFFF); }, V::e_extAttachedRecord},
      {"deleted word past its section", [](std::vector<u8>& b) { Put32(b, Hw(b, e_hwOffDelWord), 0x10000); }, V::e_extDelWord},
      {"deleted word order",
       [](std::vector<u8>& b) {
         // Swapping the two offsets keeps both words readable and inside their section, so the
         // order is the only rule broken.
         const u32 first = Get32(b, Hw(b, e_hwOffDelWord));
         Put32(b, Hw(b, e_hwOffDelWord), Get32(b, Hw(b, e_hwOffDelWord) + c_nDelOffsetSize));
         Put32(b, Hw(b, e_hwOffDelWord) + c_nDelOffsetSize, first);
       },
       V::e_extDelWordOrder},
      {"trailing byte", [](std::vector<u8>& b) { b.push_back(0); }, V::e_extTrailingBytes},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    // The verifier is shared by all rows while the bytes are copied anew, so a reason left over
    // from an earlier row would show up as a mismatch.
    std::vector<u8> b = good;
    r.edit(b);
    EXPECT_FALSE(v.Verify(b.data(), b.size()));
    EXPECT_EQ(v.GetError(), r.reason);
  }
}

TEST(t_extImageVerifierTest, PrefixesAreRefusedAndFlippedBytesAreSafe) {
  const std::vector<u8> good = Good();
  t_extImageVerifier v;
  // Covers every cut from the empty image to one byte short. The data behind the pointer is still
  // complete, so refusal must come from the size argument.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(v.Verify(good.data(), n)) << n;
  EXPECT_FALSE(v.Verify(nullptr, 100));
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<u8> b = good;
    // Flips bits 0 and 6, turning 00 into 41. The result is ignored because an altered byte, such
    // as one in the text of a word, may still leave a valid image.
    b[i] ^= 0x41;
    (void)v.Verify(b.data(), b.size());
  }
}

}  // namespace
