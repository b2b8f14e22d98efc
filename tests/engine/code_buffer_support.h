// Fixtures and checks shared by the code buffer and composer tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input_code_buffer.h"

namespace codebuf {

// Touch data that tells every code apart: x = 10 * (i + 1), y = -x, the raw
// key upper-cased, slide flag on for every third code.
inline t_codeTouch TouchFor(u32 i, u16 code) {
  const auto x = static_cast<i16>(10 * (i + 1));
  const u16 raw = code >= 'a' && code <= 'z' ? static_cast<u16>(code - 'a' + 'A') : code;
  return {x, static_cast<i16>(-x), raw, static_cast<u16>(i % 3 == 2 ? 1 : 0)};
}

// Appends each unit with TouchFor, numbered from the current code count.
inline void Type(InputCodeBuffer& b, const std::u16string& codes) {
  for (char16_t c : codes) ASSERT_EQ(b.AppendCode(c, TouchFor(b.CodeCount(), c)), CODE_OK);
}

// 中国 (2 characters, ids 100 and 200, 5 and 3 codes) chosen over "zhongguo",
// then the open codes `open`.
inline void ChooseZhongguo(InputCodeBuffer& b, const std::u16string& open = u"abc") {
  Type(b, u"zhongguo");
  const u16 ids[] = {100, 200}, counts[] = {5, 3};
  ASSERT_EQ(b.AppendChosen(u"中国", 2, ids, counts, 8), CODE_OK);
  Type(b, open);
}

// A segment of 3 characters that consumed no codes (a word of its own kind),
// before the open codes "abc".
inline void ChooseWithoutCodes(InputCodeBuffer& b) {
  Type(b, u"abc");
  ASSERT_EQ(b.AppendChosen(u"你好吗", 3, nullptr, nullptr, 0), CODE_OK);
}

inline std::u16string CodesOf(const InputCodeBuffer& b) { return std::u16string(b.Codes(), b.CodeCount()); }
inline std::u16string ChosenOf(const InputCodeBuffer& b) {
  return std::u16string(b.ChosenText(), b.ChosenLength());
}

// Everything the buffer holds, readable, for comparing whole states.
inline std::string Describe(const InputCodeBuffer& b) {
  std::string s;
  auto num = [&s](const char* name, long long v) { s += std::string(name) + "=" + std::to_string(v) + " "; };
  num("consumed", b.ConsumedCount());
  num("codes", b.CodeCount());
  num("chosen", b.ChosenLength());
  num("ids", b.ChosenIdLength());
  num("segments", b.SegmentCount());
  num("unchosen", b.LastUnchosenCodes());
  num("mark", b.FloatMark());
  num("cursor", b.Cursor());
  num("edit", b.EditMode());
  num("float", b.FloatWindowShown());
  num("history", b.HistoryCount());
  num("last", b.LastOperation());
  s += "\n per-code:";
  for (u32 i = 0; i < InputCodeBuffer::kCodeSlots; ++i)
    s += " " + std::to_string(b.Codes()[i]) + "/" + std::to_string(b.RawKeys()[i]) + "/" +
         std::to_string(b.X()[i]) + "/" + std::to_string(b.Y()[i]) + "/" + std::to_string(b.SlideFlags()[i]);
  s += "\n chosen:";
  for (u32 i = 0; i < InputCodeBuffer::kChosenSlots; ++i)
    s += " " + std::to_string(b.ChosenText()[i]) + "/" + std::to_string(b.ChosenCodeCounts()[i]);
  s += "\n ids:";
  for (u32 i = 0; i < InputCodeBuffer::kMaxChosenIds; ++i) s += " " + std::to_string(b.ChosenIds()[i]);
  s += "\n segments:";
  for (u32 i = 0; i < InputCodeBuffer::kSegmentSlots; ++i) s += " " + std::to_string(b.SegmentAt(i));
  s += "\n history:";
  for (u32 i = 0; i < InputCodeBuffer::kMaxHistory; ++i) s += " " + std::to_string(b.HistoryAt(i));
  return s;
}

// The invariants every operation keeps.
inline ::testing::AssertionResult Invariants(const InputCodeBuffer& b) {
  auto fail = [&b](const std::string& why) { return ::testing::AssertionFailure() << why << "\n" << Describe(b); };
  if (b.ConsumedCount() > b.CodeCount() || b.CodeCount() > InputCodeBuffer::kMaxCodes)
    return fail("consumed <= codes <= 63 broken");
  if (b.ChosenLength() > InputCodeBuffer::kMaxChosenUnits || b.ChosenIdLength() > InputCodeBuffer::kMaxChosenIds)
    return fail("chosen capacities broken");
  u32 chars = 0, ids = 0, codes = 0;
  for (u32 i = 0; i < b.SegmentCount(); ++i) {
    const u32 w = b.SegmentAt(i);
    if (InputCodeBuffer::SegmentChars(w) == 0) return fail("empty segment " + std::to_string(i));
    if (InputCodeBuffer::SegmentIds(w) != 0 && InputCodeBuffer::SegmentIds(w) != InputCodeBuffer::SegmentChars(w))
      return fail("segment ids neither 0 nor one per character");
    if (w >> 24) return fail("segment high byte set");
    chars += InputCodeBuffer::SegmentChars(w);
    ids += InputCodeBuffer::SegmentIds(w);
    codes += InputCodeBuffer::SegmentCodes(w);
  }
  if (chars != b.ChosenLength()) return fail("segment characters do not add up to the chosen length");
  if (ids != b.ChosenIdLength()) return fail("segment ids do not add up to the id length");
  if (codes != b.ConsumedCount()) return fail("segment codes do not add up to the consumed count");
  if (b.Cursor() > b.ChosenLength() + b.OpenCount()) return fail("cursor past the end");
  for (u32 i = 0; i < InputCodeBuffer::kCodeSlots; ++i) {
    const bool held = i < b.CodeCount();
    if (held && b.Codes()[i] == 0) return fail("0 code inside the codes");
    if (!held && (b.Codes()[i] || b.RawKeys()[i] || b.X()[i] || b.Y()[i] || b.SlideFlags()[i]))
      return fail("per-code slot past the codes not cleared: " + std::to_string(i));
  }
  for (u32 i = 0; i < InputCodeBuffer::kChosenSlots; ++i) {
    const bool held = i < b.ChosenLength();
    if (held && b.ChosenText()[i] == 0) return fail("0 unit inside the chosen text");
    if (!held && (b.ChosenText()[i] || b.ChosenCodeCounts()[i])) return fail("chosen slot past the text not cleared");
  }
  for (u32 i = b.ChosenIdLength(); i < InputCodeBuffer::kMaxChosenIds; ++i)
    if (b.ChosenIds()[i]) return fail("id slot past the ids not cleared");
  if (b.HistoryCount() > InputCodeBuffer::kMaxHistory) return fail("history past 63");
  // Positions map to codes in order, the end of the chosen text to the first open code.
  u32 last = 0;
  for (u32 p = 0; p <= b.ChosenLength() + b.OpenCount(); ++p) {
    const u32 code = b.MapPosition(p).codeIndex;
    if (code < last || code > b.CodeCount()) return fail("position map not in order at " + std::to_string(p));
    last = code;
  }
  if (b.MapPosition(b.ChosenLength()).codeIndex != b.ConsumedCount())
    return fail("end of the chosen text is not the first open code");
  return ::testing::AssertionSuccess();
}

}  // namespace codebuf
