/*
 * Checks how a candidate record shares, copies and releases the data its pointers lead to. A
 * sample filled with borrowed pointers is the usual source; deep copies are compared with it field
 * by field, both when the copy owns its memory and when an arena does. The ownership flag decides
 * who frees, so the tests also copy over owning records and back into the record a flat copy was
 * taken from. The rest covers accessors that depend on the dictionary type, the fields a reset
 * keeps, inherited types and prefix matching.
 */
#include "runtime/cand_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/class_memory_pool.h"

namespace {

// Builds a little-endian string led by its payload size in bytes. {400, 360} becomes 4, 0, 0x90,
// 1, 0x68, 1: six bytes with a prefix of 4. The high byte of the prefix is fixed at zero, so at
// most 127 units can be given.
std::vector<u8> Lstr(std::initializer_list<u16> units) {
  std::vector<u8> l(2 + 2 * units.size());
  l[0] = static_cast<u8>(2 * units.size());
  l[1] = 0;
  size_t i = 2;
  for (u16 u : units) {
    l[i++] = static_cast<u8>(u & 0xFF);
    l[i++] = static_cast<u8>(u >> 8);
  }
  return l;
}

// A two-syllable system word whose fields all point into this fixture.
struct Sample {
  std::u16string word = u"\u4e2d\u6587";
  std::u16string alt = u"\u4e2d\u6588";
  std::u16string show0 = u"zhong", show1 = u"wen";
  // These point into the two strings above, so a copied or moved Sample would still refer to the
  // old one. Keep the fixture in place for as long as an entry uses it.
  u16* shows[2] = {show0.data(), show1.data()};
  std::vector<u8> ids = Lstr({400, 360});
  std::vector<u8> segs = Lstr({5, 8});
  std::vector<u8> slideSegs = Lstr({4, 8});
  t_SlideInfo slide[2] = {{1, 2, 3, 4, 50}, {0, 1, 0, 1, 90}};
  u8 ext[6] = {1, 2, 3, 4, 5, 6};
  // Two marks of five bytes each, which is why the deep-copy check compares ten bytes.
  u8 marks[10] = {'z', 1, 9, 9, 2, 'w', 5, 8, 8, 1};
  t_candCorrectMarks corr{2, marks};

  // Only borrows: the ownership flag is not set, so the fixture keeps its storage. Slot 13 and the
  // link tag get nonzero values so that a deep copy wrongly carrying them over would be noticed.
  void Fill(t_candEntry& e, u32 type = e_dictSys) {
    e.m_eDictType = static_cast<EDictType>(type);
    e.m_pWord = word.data();
    e.m_nWordBytes = 4;
    e.m_pWordAlt = alt.data();
    e.m_ppPyShowStrs = shows;
    e.m_pPyIds = ids.data();
    e.m_pPySegments = segs.data();
    e.m_pSlidePySegments = slideSegs.data();
    e.m_pSlideInfo = slide;
    e.m_pExtData = ext;
    e.m_nExtDataBytes = 6;
    e.m_pCorrectMarks = &corr;
    e.m_nMatchLen = 8;
    e.m_sSortScore = 12;
    e.m_fScore = 1.5f;
    e.m_aSingleInfo[3] = 33;
    e.m_aSingleInfo[13] = 77;
    e.m_nLinkTag = 9;
    e.m_aExtInfo[143] = 0xAB;
  }
};

TEST(CandEntry, PinyinAccessorsAnswerOnlyForPinyinTypes) {
  Sample s;
  // Every pointer is filled in for these types as well, so the zero and null answers must come
  // from the type check and not from missing data.
  for (u32 type : {15u, 41u, 23u, 0u}) {
    SCOPED_TRACE(type);
    t_candEntry e;
    s.Fill(e, type);
    EXPECT_EQ(e.GetPyWordCount(), 0);
    EXPECT_EQ(e.GetChWordCount(), 0);
    EXPECT_EQ(e.GetPyWord(), nullptr);
    EXPECT_EQ(e.GetPyIdStr(), nullptr);
    EXPECT_EQ(e.GetPySegments(), nullptr);
    EXPECT_EQ(e.GetPyId(0), 0);
    EXPECT_EQ(e.GetPySegment(0), 0);
    EXPECT_EQ(e.GetPyShowStr(0), nullptr);
    EXPECT_EQ(e.GetSlidePySegment(0), 0);
    EXPECT_EQ(e.GetSlideInfo(0).m_nEndPoint, 0u);
  }

  t_candEntry e;
  s.Fill(e);
  EXPECT_EQ(e.GetPyWordCount(), 2);
  EXPECT_EQ(e.GetChWordCount(), 2);
  EXPECT_EQ(e.GetPyId(1), 360);
  EXPECT_EQ(e.GetPyId(2), 0);  // i equal to the count
  EXPECT_EQ(e.GetPyId(-1), 0);
  EXPECT_EQ(e.GetPySegment(0), 5);
  EXPECT_EQ(e.GetSlidePySegment(0), 4);
  EXPECT_EQ(std::u16string(e.GetPyShowStr(1)), u"wen");
  EXPECT_EQ(e.GetPyShowStr(2), nullptr);
  EXPECT_EQ(e.GetSlideInfo(1).m_nEndPoint, 90u);
  // An index past the last syllable gives a zeroed slide record instead of reading beyond the
  // array.
  EXPECT_EQ(e.GetSlideInfo(2).m_nEndPoint, 0u);
  EXPECT_EQ(e.GetBhWord(), nullptr);
  e.m_pSlidePySegments = nullptr;
  // Without slide segments the accessor falls back to the ordinary ones, so the answer changes
  // from 4 to 5.
  EXPECT_EQ(e.GetSlidePySegment(0), 5);

  e.m_eDictType = e_dictStroke;
  EXPECT_EQ(e.GetBhWord(), s.word.data());
  // The count is in units: 4 word bytes make 2.
  EXPECT_EQ(e.GetBhWordCount(), 2);
  e.m_eDictType = e_dictSysCloudEmoticon;
  EXPECT_TRUE(e.IsCandCloudSmile());
}

// Expects the shape Fill gives, with two syllables and a four-byte word. A failed ASSERT here
// leaves only this helper, and the calling test goes on.
void ExpectDeepCopy(const t_candEntry& src, const t_candEntry& d) {
  EXPECT_EQ(d.m_eDictType, src.m_eDictType);
  EXPECT_EQ(d.m_nWordBytes, 4);
  ASSERT_NE(d.m_pWord, nullptr);
  // Different addresses with equal contents show that the data was duplicated and not shared.
  EXPECT_NE(d.m_pWord, src.m_pWord);
  EXPECT_EQ(std::u16string(d.m_pWord, 2), std::u16string(src.m_pWord, 2));
  EXPECT_EQ(std::u16string(d.m_pWordAlt, 2), std::u16string(src.m_pWordAlt, 2));
  ASSERT_NE(d.m_ppPyShowStrs, nullptr);
  EXPECT_NE(d.m_ppPyShowStrs[0], src.m_ppPyShowStrs[0]);
  EXPECT_EQ(std::u16string(d.m_ppPyShowStrs[0]), u"zhong");
  EXPECT_EQ(std::u16string(d.m_ppPyShowStrs[1]), u"wen");
  // Six bytes are the two-byte prefix and two 16-bit ids.
  EXPECT_EQ(std::memcmp(d.m_pPyIds, src.m_pPyIds, 6), 0);
  EXPECT_NE(d.m_pPyIds, src.m_pPyIds);
  EXPECT_EQ(std::memcmp(d.m_pPySegments, src.m_pPySegments, 6), 0);
  EXPECT_EQ(std::memcmp(d.m_pSlidePySegments, src.m_pSlidePySegments, 6), 0);
  EXPECT_EQ(d.m_pSlideInfo[1].m_nEndPoint, 90u);
  EXPECT_EQ(std::memcmp(d.m_pExtData, src.m_pExtData, 6), 0);
  ASSERT_NE(d.m_pCorrectMarks, nullptr);
  EXPECT_NE(d.m_pCorrectMarks, src.m_pCorrectMarks);
  EXPECT_EQ(d.m_pCorrectMarks->m_nCount, 2);
  EXPECT_EQ(std::memcmp(d.m_pCorrectMarks->m_pMarks, src.m_pCorrectMarks->m_pMarks, 10), 0);
  EXPECT_EQ(d.m_nMatchLen, 8);
  EXPECT_EQ(d.m_sSortScore, 12);
  EXPECT_EQ(d.m_aSingleInfo[3], 33);
  EXPECT_EQ(d.m_aSingleInfo[13], 0);  // not copied
  EXPECT_EQ(d.m_nLinkTag, 0u);        // not copied
  EXPECT_EQ(d.m_aExtInfo[143], 0xAB);
}

TEST(CandEntry, MallocDupOwnsAndFreesItsCopies) {
  Sample s;
  t_candEntry src;
  s.Fill(src);
  t_candEntry dst;
  ASSERT_TRUE(src.Dup(dst));
  EXPECT_EQ(dst.m_bOwnsData, 1);
  ExpectDeepCopy(src, dst);
  // Changing the source after the copy must not show in the copy.
  s.show0[0] = u'X';
  EXPECT_EQ(std::u16string(dst.m_ppPyShowStrs[0]), u"zhong");

  // A second Dup into the owning record frees the first copies (leak-checked),
  // and a source without a field leaves none in the copy.
  src.m_pWordAlt = nullptr;
  src.m_pCorrectMarks = nullptr;
  ASSERT_TRUE(src.Dup(dst));
  EXPECT_EQ(dst.m_pWordAlt, nullptr);
  EXPECT_EQ(dst.m_pCorrectMarks, nullptr);

  // The type-41 record keeps its pinyin fields through the copy.
  src.m_eDictType = e_dictSpecial;
  ASSERT_TRUE(src.Dup(dst));
  ASSERT_NE(dst.m_pPyIds, nullptr);
  EXPECT_EQ(dst.GetPyId(0), 0);  // but does not answer for them

  // A calculator result keeps its word in the copy.
  src.m_eDictType = e_dictUsrMainC;
  ASSERT_TRUE(src.Dup(dst));
  ASSERT_NE(dst.m_pWord, nullptr);
  // The pinyin ids are left out for this type although the source still has them.
  EXPECT_EQ(dst.m_pPyIds, nullptr);

  // Clearing an owning record frees its copies and nulls the pointers; a record that only borrows
  // keeps its word pointer, as the reset test below shows.
  dst.Clear();
  EXPECT_EQ(dst.m_pWord, nullptr);
  EXPECT_EQ(dst.m_bOwnsData, 0);
}

TEST(CandEntry, DupOfUntypedAndEnglishRecords) {
  Sample s;
  t_candEntry src;
  // A record without a type still copies successfully, but only its plain values such as the match
  // length arrive; every pointer checked here stays null.
  s.Fill(src, e_dictNone);
  t_candEntry dst;
  ASSERT_TRUE(src.Dup(dst));
  EXPECT_EQ(dst.m_pWord, nullptr);
  EXPECT_EQ(dst.m_ppPyShowStrs, nullptr);
  EXPECT_EQ(dst.m_pPyIds, nullptr);
  EXPECT_EQ(dst.m_pCorrectMarks, nullptr);
  EXPECT_EQ(dst.m_nMatchLen, 8);

  // English: the length-led byte string becomes a zero-terminated one.
  u8 led[] = {5, 'h', 'e', 'l', 'l', 'o', '?'};
  t_candEntry en;
  en.m_eDictType = e_dictEnglish;
  // For English records this field holds a plain byte string and not an array of pointers, hence
  // the casts.
  en.m_ppPyShowStrs = reinterpret_cast<u16**>(led);
  ASSERT_TRUE(en.Dup(dst));
  EXPECT_STREQ(reinterpret_cast<const char*>(dst.m_ppPyShowStrs), "hello");
  en.m_ppPyShowStrs = nullptr;  // not owned by en
}

TEST(CandEntry, ACopyOfACopiedEnglishRecordKeepsItsText) {
  u8 led[] = {5, 'h', 'e', 'l', 'l', 'o'};
  t_candEntry en;
  en.m_eDictType = e_dictEnglish;
  en.m_ppPyShowStrs = reinterpret_cast<u16**>(led);
  t_candEntry first;
  t_candEntry second;
  ASSERT_TRUE(en.Dup(first));
  en.m_ppPyShowStrs = nullptr;  // not owned by en
  // The first copy is zero-terminated and has no length byte. Reading it as length-led would take
  // 'h', 104, as the length, so Dup has to tell the two forms apart.
  ASSERT_TRUE(first.Dup(second));
  EXPECT_STREQ(reinterpret_cast<const char*>(second.m_ppPyShowStrs), "hello");
}

TEST(CandEntry, HeapDupOwnsNothing) {
  Sample s;
  t_candEntry src;
  s.Fill(src);
  // The arena is declared before the record, so it outlives it. With the flag at 0 the record must
  // not free what the arena holds.
  t_heap heap;
  t_candEntry dst;
  ASSERT_TRUE(src.Dup(dst, heap));
  EXPECT_EQ(dst.m_bOwnsData, 0);
  ExpectDeepCopy(src, dst);

  // Into a record that owned malloc copies: those are released first.
  t_candEntry owning;
  ASSERT_TRUE(src.Dup(owning));
  ASSERT_TRUE(src.Dup(owning, heap));
  EXPECT_EQ(owning.m_bOwnsData, 0);
  ExpectDeepCopy(src, owning);

  // The getter form copies the same from any arena, and one that runs out
  // leaves a cleared record.
  t_heapT<4096, 8> small;
  // The lambda captures nothing, so the arena reaches it through the untyped handle passed to Dup.
  auto get = [](void* h, size_t n) { return static_cast<t_heapT<4096, 8>*>(h)->Alloc(n); };
  t_candEntry got;
  ASSERT_TRUE(src.Dup(got, get, &small));
  EXPECT_EQ(got.m_bOwnsData, 0);
  ExpectDeepCopy(src, got);
  struct t_room {
    alignas(8) u8 bytes[64];
    size_t used = 0;
  } room;
  auto scarce = [](void* r, size_t n) -> void* {
    auto* at = static_cast<t_room*>(r);
    // Sizes are rounded up to a multiple of 8 to keep blocks aligned: 6 becomes 8. The first such
    // request returns offset 0 and leaves 56 of the 64 bytes, too few in the end for the whole
    // sample.
    n = (n + 7) & ~size_t{7};
    if (at->used + n > sizeof at->bytes) return nullptr;
    at->used += n;
    return at->bytes + at->used - n;
  };
  t_candEntry cut;
  // Running out midway must not leave a half-filled record: the type is reset and the pointers to
  // earlier pieces are dropped.
  EXPECT_FALSE(src.Dup(cut, scarce, &room));
  EXPECT_EQ(cut.m_eDictType, e_dictNone);
  EXPECT_EQ(cut.m_pWord, nullptr);
  EXPECT_EQ(cut.m_ppPyShowStrs, nullptr);
}

TEST(CandEntry, FlatCopySharesPointersWithoutOwning) {
  Sample s;
  t_candEntry src;
  s.Fill(src);
  t_candEntry owner;
  ASSERT_TRUE(src.Dup(owner));
  owner.m_nLinkTag = 9;  // kept by flat copies only
  t_candEntry flat;
  // The flat copy borrows the owner's buffers, so it is usable only until the owner releases or
  // replaces them.
  flat.Copy(&owner);
  EXPECT_EQ(flat.m_pWord, owner.m_pWord);
  EXPECT_EQ(flat.m_nLinkTag, 9u);
  EXPECT_EQ(flat.m_bOwnsData, 0);  // only owner frees (no double free)

  // Deep copies back into the owner read the copies they replace.
  owner.m_nLinkTag = 0;
  t_heap heap;
  // The pointers in flat lead into the very buffers owner is about to give up. Dup must finish
  // reading them before it frees them, or it would copy from released memory.
  ASSERT_TRUE(flat.Dup(owner));
  EXPECT_EQ(owner.m_bOwnsData, 1);
  ExpectDeepCopy(src, owner);
  // The previous Dup replaced the owner's buffers, so flat has to be taken again before it is used
  // as a source.
  flat.Copy(&owner);
  ASSERT_TRUE(flat.Dup(owner, heap));
  EXPECT_EQ(owner.m_bOwnsData, 0);
  ExpectDeepCopy(src, owner);
}

TEST(CandEntry, ClearResetsScoresAndKeepsTheRest) {
  Sample s;
  t_candEntry e;
  s.Fill(e);
  // The values set from here on differ from what Clear writes, so each row below can tell a reset
  // field from a kept one.
  e.m_nSourceIndex = 4;
  e.m_nUsrFreq = 3;
  e.m_nAssocLevel = 2;
  e.m_aSingleInfo[0] = 5;
  e.m_aSingleInfo[7] = 70;
  e.m_eKeyboardType = 1;
  e.m_bValid = 0;
  e.m_bMultiSyllable = 1;
  e.m_nInheritCount = 2;
  e.m_uEnvInfoMaskOfCloud = 8;
  e.m_nSysTagB = 6;
  e.Clear();

  // Each check is a lambda over the live record and is evaluated in the loop after Clear; the name
  // identifies the row in a failure.
  struct Row {
    const char* field;
    std::function<bool()> holds;
  } rows[] = {
      {"type", [&] { return e.m_eDictType == e_dictNone; }},
      {"source index", [&] { return e.m_nSourceIndex == -1; }},
      {"user freq", [&] { return e.m_nUsrFreq == 0x0FFFFFFF; }},
      {"assoc level", [&] { return e.m_nAssocLevel == 0x0FFFFFFF; }},
      {"sort score", [&] { return e.m_sSortScore == 32767; }},
      {"score", [&] { return e.m_fScore == 0.0f; }},
      {"match len", [&] { return e.m_nMatchLen == 0; }},
      {"word bytes", [&] { return e.m_nWordBytes == 0; }},
      {"ext info", [&] { return e.m_aExtInfo[143] == 0; }},
      {"sys tag b", [&] { return e.m_nSysTagB == 0; }},
      {"single info 0", [&] { return e.m_aSingleInfo[0] == -1; }},
      {"single info 3", [&] { return e.m_aSingleInfo[3] == 0; }},
      {"single info 7 kept", [&] { return e.m_aSingleInfo[7] == 70; }},
      {"single info 13 kept", [&] { return e.m_aSingleInfo[13] == 77; }},
      {"correction marks dropped", [&] { return e.m_pCorrectMarks == nullptr; }},
      {"unowned word kept", [&] { return e.m_pWord == s.word.data(); }},
      {"keyboard kept", [&] { return e.m_eKeyboardType == 1; }},
      {"link tag kept", [&] { return e.m_nLinkTag == 9; }},
      {"valid kept", [&] { return e.m_bValid == 0; }},
      {"multi-syllable kept", [&] { return e.m_bMultiSyllable == 1; }},
      {"inherit kept", [&] { return e.m_nInheritCount == 2; }},
      {"cloud mask kept", [&] { return e.m_uEnvInfoMaskOfCloud == 8; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    EXPECT_TRUE(r.holds());
  }
}

TEST(CandEntry, InheritKeepsTenTypesAndTheEmoticonWords) {
  t_candEntry e;
  t_candEntry other;
  u16 w28[] = {u'(', u':', 0}, w29[] = {u'x', 0};
  // Eleven types are offered, 1 to 11. The list stops at ten, so its last slot holds 10 and the
  // eleventh is dropped.
  for (int i = 0; i < 11; ++i) {
    other.m_eDictType = static_cast<EDictType>(i + 1);
    e.Inherit(&other);
  }
  EXPECT_EQ(e.m_nInheritCount, 10);
  EXPECT_EQ(e.m_aInheritTypes[9], 10u);
  // The list is full at this point, so the count is reset to make room for the two emoticon types.
  e.m_nInheritCount = 0;
  other.m_eDictType = e_dictSysEmoticonA;
  other.m_pWord = w28;
  other.m_nWordBytes = 4;
  e.Inherit(&other);
  other.m_eDictType = e_dictSysEmoticonB;
  other.m_pWord = w29;
  other.m_nWordBytes = 2;
  e.Inherit(&other);
  // The first emoticon type uses slot 0 and the second slot 1. The pointers are shared with the
  // source, and the byte lengths leave out the terminator.
  EXPECT_EQ(e.m_pInheritWord[0], w28);
  EXPECT_EQ(e.m_nInheritWordBytes[0], 4);
  EXPECT_EQ(e.m_pInheritWord[1], w29);
  EXPECT_EQ(e.m_nInheritWordBytes[1], 2);
  other.m_pWord = nullptr;
}

// Segments hold end positions, so the last syllable's length is the difference of the last two:
// {2, 3} gives 1 and counts as a prefix, {2, 4} gives 2 and does not. A single syllable is
// measured from 0. Bit 0x20 must be set in the match type, and no syllables at all then counts as
// true.
TEST(CandEntry, IsRealEndPrefix) {
  struct Row {
    const char* name;
    u32 match;
    std::vector<u8> segs;
    bool expected;
  } rows[] = {
      {"no partial bit", 0x1, Lstr({2, 3}), false},
      {"short last syllable", 0x20, Lstr({2, 3}), true},
      {"last syllable of two units", 0x20, Lstr({2, 4}), false},
      {"one syllable ending at 1", 0x20, Lstr({1}), true},
      {"one syllable ending at 2", 0x20, Lstr({2}), false},
      {"no syllable", 0x20, Lstr({}), true},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_candEntry e;
    e.m_eDictType = e_dictSys;
    e.m_uArcMatchType = r.match;
    // Borrowed from the row, which outlives the entry.
    e.m_pPySegments = r.segs.data();
    EXPECT_EQ(isRealEndPrefix(&e), r.expected);
  }
  EXPECT_FALSE(isRealEndPrefix(nullptr));
}

TEST(CandEntry, PoolRecordsComeZeroedAndReadyForClearSingleInfo) {
  t_heap heap;
  t_classMemoryPool<t_candEntry> pool;
  ASSERT_TRUE(pool.Init(&heap, 2));
  t_candEntry* e = pool.GetObject();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_nSourceIndex, 0);  // zero-filled, not constructed
  // Pool memory never went through the constructor, so the sentinels that mean unset are still
  // zero. This call must write them before the record is used, since 0 would read as a real score
  // or frequency.
  e->ClearSingleInfo();
  EXPECT_EQ(e->m_sSortScore, 32767);
  EXPECT_EQ(e->m_nUsrFreq, 0x0FFFFFFF);
  EXPECT_EQ(e->m_aSingleInfo[0], -1);
  EXPECT_TRUE(pool.GiveBack(e));
}

}  // namespace
