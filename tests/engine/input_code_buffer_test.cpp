/*
 * Exercises the typed-code buffer through its public calls and checks every visible effect of
 * each. The buffer holds up to 63 codes; chosen text consumes a leading run of them, which stay
 * stored, and one cursor counts the chosen characters first and then the open codes. The tests
 * bring a buffer to a known state with the shared fixtures, apply an operation, and compare codes,
 * text, segments, cursor and last operation. Invariants() then confirms that these parts still
 * agree with one another.
 */
#include "engine/input_code_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/code_buffer_support.h"

namespace {

using namespace codebuf;
using Setup = std::function<void(InputCodeBuffer&)>;
using Op = std::function<int(InputCodeBuffer&)>;

std::unique_ptr<InputCodeBuffer> Make(const Setup& setup) {
  auto b = std::make_unique<InputCodeBuffer>();
  setup(*b);
  return b;
}

// Appends n codes running from a to z and round again, after whatever the buffer already holds.
// The return type has to stay void, because a failing ASSERT_EQ leaves the function with a plain
// return; that ends only this helper, and the calling test goes on.
void Held(InputCodeBuffer& b, u32 n) {
  for (u32 i = 0; i < n; ++i) ASSERT_EQ(b.AppendCode(static_cast<u16>('a' + i % 26)), CODE_OK);
}

// An operation refused: answer -1 (or the row's own) and not one field changed.
struct t_refusalRow {
  const char* name;
  Setup setup;
  Op op;
  // Not always a refusal: the Edit rows 7, 10, 0 and -1 expect CODE_OK for doing nothing, and
  // negative delete counts expect CODE_DELETED_FEWER.
  int result;
};

// Describes the buffer before and after each operation and wants equal texts, so a refusal has to
// be decided before the first write. An AppendCodes of "xy" at 62 codes that stored x and then
// found no room for y would fail here.
TEST(InputCodeBuffer, RefusalsChangeNothing) {
  const u16 ids[] = {1, 2}, counts[] = {1, 1};
  // Together 255 + 128 = 383 units, which fills the chosen text exactly while each part fits one
  // segment. The rows capture both strings by reference, so they must outlive the table.
  const std::u16string long255(255, u'字');
  const std::u16string long128(128, u'字');
  const t_refusalRow rows[] = {
      {"63 held: AppendCode", [](auto& b) { Held(b, 63); }, [](auto& b) { return b.AppendCode(u'x'); }, CODE_REFUSED},
      {"63 held: AppendCode with touch", [](auto& b) { Held(b, 63); },
       [](auto& b) { return b.AppendCode(u'x', t_codeTouch{1, 2, u'X', 1}); }, CODE_REFUSED},
      {"63 held: InsertCode at the end", [](auto& b) { Held(b, 63); },
       [](auto& b) { return b.InsertCode(u'x', 1, 2); }, CODE_REFUSED},
      {"63 held: InsertCode in the middle",
       [](auto& b) {
         Held(b, 63);
         b.MoveCursor(-30);
       },
       [](auto& b) { return b.InsertCode(u'x', 1, 2); }, CODE_REFUSED},
      {"63 held, cursor in the chosen text: InsertCode un-chooses nothing",
       [](auto& b) {
         // Two of the 62 codes are consumed by 中 and one more is typed. Consumed codes keep their
         // places, so the buffer holds 63 codes, not 61, and is full.
         Held(b, 62);
         const u16 one[] = {7}, n[] = {2};
         ASSERT_EQ(b.AppendChosen(u"中", 1, one, n, 2), CODE_OK);
         Held(b, 1);
         // Clamped at 0, in front of 中. InsertCode un-chooses the segment that holds the cursor,
         // so the check for room has to come before that step, or a refusal would lose the choice.
         b.MoveCursor(-100);
       },
       [](auto& b) { return b.InsertCode(u'x', 0, 0); }, CODE_REFUSED},
      {"63 held: AppendCodes(1)", [](auto& b) { Held(b, 63); }, [](auto& b) { return b.AppendCodes(u"x", 1); },
       CODE_REFUSED},
      {"63 held: Edit 1", [](auto& b) { Held(b, 63); }, [](auto& b) { return b.Edit(CODE_EDIT_INSERT, 'x'); },
       CODE_REFUSED},
      {"63 held: Edit 2", [](auto& b) { Held(b, 63); }, [](auto& b) { return b.Edit(CODE_EDIT_APPEND, 'x'); },
       CODE_REFUSED},
      {"62 held: AppendCodes(2) refused whole", [](auto& b) { Held(b, 62); },
       [](auto& b) { return b.AppendCodes(u"xy", 2); }, CODE_REFUSED},
      {"AppendCodes holding a 0 unit", [](auto& b) { Held(b, 2); },
       [](auto& b) { return b.AppendCodes(u"x\0y", 3); }, CODE_REFUSED},
      {"AppendCodes of a null text", [](auto& b) { Held(b, 2); },
       [](auto& b) { return b.AppendCodes(nullptr, 1); }, CODE_REFUSED},
      {"AppendCode of a 0 code", [](auto& b) { Held(b, 2); }, [](auto& b) { return b.AppendCode(0); }, CODE_REFUSED},
      {"Edit 1 with a code beyond 16 bits", [](auto& b) { Held(b, 2); },
       [](auto& b) { return b.Edit(CODE_EDIT_INSERT, 0x10000); }, CODE_REFUSED},
      {"Edit 2 with code 0", [](auto& b) { Held(b, 2); }, [](auto& b) { return b.Edit(CODE_EDIT_APPEND, 0); },
       CODE_REFUSED},
      {"PopCode with no open code", [](auto& b) { ChooseZhongguo(b, u""); }, [](auto& b) { return b.PopCode(); },
       CODE_REFUSED},
      {"PopCode of an empty buffer", [](auto&) {}, [](auto& b) { return b.PopCode(); }, CODE_REFUSED},
      {"Edit 5 without a segment", [](auto& b) { Held(b, 3); }, [](auto& b) { return b.Edit(CODE_EDIT_UNCHOOSE, 0); },
       CODE_REFUSED},
      {"Edit 9 without a segment", [](auto& b) { Held(b, 3); },
       [](auto& b) { return b.Edit(CODE_EDIT_CONSUME_ONE, 0); }, CODE_REFUSED},
      {"Edit 9 without an open code", [](auto& b) { ChooseZhongguo(b, u""); },
       [](auto& b) { return b.Edit(CODE_EDIT_CONSUME_ONE, 0); }, CODE_REFUSED},
      {"Edit 7", [](auto& b) { ChooseZhongguo(b); }, [](auto& b) { return b.Edit(CODE_EDIT_NOTHING, 5); }, CODE_OK},
      {"Edit 10", [](auto& b) { ChooseZhongguo(b); }, [](auto& b) { return b.Edit(10, 5); }, CODE_OK},
      {"Edit 0", [](auto& b) { ChooseZhongguo(b); }, [](auto& b) { return b.Edit(0, 5); }, CODE_OK},
      {"Edit -1", [](auto& b) { ChooseZhongguo(b); }, [](auto& b) { return b.Edit(-1, 5); }, CODE_OK},
      {"Edit 3 with a negative count", [](auto& b) { ChooseZhongguo(b); },
       [](auto& b) { return b.Edit(CODE_EDIT_DELETE_AFTER, -2); }, CODE_DELETED_FEWER},
      {"Edit 4 with a negative count", [](auto& b) { ChooseZhongguo(b); },
       [](auto& b) { return b.Edit(CODE_EDIT_DELETE_BEFORE, -2); }, CODE_DELETED_FEWER},
      {"AppendChosen consuming more than the open codes", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(u"中国", 2, ids, counts, 4); }, CODE_REFUSED},
      {"AppendChosen with ids but no counts", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(u"中国", 2, ids, nullptr, 2); }, CODE_REFUSED},
      {"AppendChosen with counts but no ids", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(u"中国", 2, nullptr, counts, 2); }, CODE_REFUSED},
      {"AppendChosen of no character", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(u"", 0, nullptr, nullptr, 0); }, CODE_REFUSED},
      {"AppendChosen of a null text", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(nullptr, 2, nullptr, nullptr, 0); }, CODE_REFUSED},
      {"AppendChosen holding a 0 unit", [](auto& b) { Held(b, 3); },
       [&](auto& b) { return b.AppendChosen(u"中\0", 2, nullptr, nullptr, 0); }, CODE_REFUSED},
      {"AppendChosen of 256 characters: the segment field holds 255",
       [](auto& b) { Held(b, 3); },
       [&](auto& b) {
         // One over the segment's 255 characters but under the 383 units of the whole chosen text,
         // so the segment limit is the one that refuses.
         const std::u16string t(256, u'字');
         return b.AppendChosen(t.data(), 256, nullptr, nullptr, 0);
       },
       CODE_REFUSED},
      {"AppendChosen past 383 units of chosen text",
       [&](auto& b) {
         ASSERT_EQ(b.AppendChosen(long255.data(), 255, nullptr, nullptr, 0), CODE_OK);
         ASSERT_EQ(b.AppendChosen(long128.data(), 128, nullptr, nullptr, 0), CODE_OK);
       },
       [](auto& b) { return b.AppendChosen(u"中", 1, nullptr, nullptr, 0); }, CODE_REFUSED},
      {"AppendChosen past 64 ids",
       [](auto& b) {
         // Each round adds one character and one id over 0 codes, so nothing needs to be typed.
         // After 64 rounds the text has 64 units, far below 383, while the ids are used up.
         const u16 one[] = {9}, none[] = {0};
         for (int i = 0; i < 64; ++i) ASSERT_EQ(b.AppendChosen(u"字", 1, one, none, 0), CODE_OK);
       },
       [](auto& b) {
         const u16 one[] = {9}, none[] = {0};
         return b.AppendChosen(u"字", 1, one, none, 0);
       },
       CODE_REFUSED},
      {"SetCodes of a 0 unit keeps the contents",
       [](auto& b) { ChooseZhongguo(b); },
       [](auto& b) { return b.SetCodes(u"a\0b", 3); }, CODE_REFUSED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto b = Make(row.setup);
    // SetCodes empties the history even when it refuses; the others touch nothing.
    const bool emptiesHistory = std::string(row.name).rfind("SetCodes", 0) == 0;
    // Cleared before the snapshot, so that both descriptions show an empty history and the
    // comparison covers the rest. The rows are picked by the start of their name, which a new
    // SetCodes row has to keep.
    if (emptiesHistory) b->ClearHistory();
    const std::string before = Describe(*b);
    EXPECT_EQ(row.op(*b), row.result);
    EXPECT_EQ(Describe(*b), before);
    EXPECT_TRUE(Invariants(*b));
  }
}

// A refused SetCodes costs the history, while codes, chosen text and cursor stay. With one unit
// less the call succeeds and replaces the earlier choice as well.
TEST(InputCodeBuffer, SetCodesOf64UnitsKeepsTheCodesButEmptiesTheHistory) {
  InputCodeBuffer b;
  ChooseZhongguo(b);
  ASSERT_GT(b.HistoryCount(), 0u);
  std::u16string many(64, u'q');
  InputCodeBuffer expected = b;
  expected.ClearHistory();
  EXPECT_EQ(b.SetCodes(many.data(), 64), CODE_REFUSED);
  EXPECT_EQ(Describe(b), Describe(expected));
  EXPECT_EQ(b.HistoryCount(), 0u);
  EXPECT_EQ(b.LastOperation(), 0u);

  EXPECT_EQ(b.SetCodes(many.data(), 63), CODE_OK);
  EXPECT_EQ(CodesOf(b), many.substr(0, 63));
  EXPECT_EQ(b.ChosenLength(), 0u);
  EXPECT_EQ(b.Cursor(), 63u);
  EXPECT_EQ(b.TouchAt(5).rawKey, 0);  // without touch data the per-code arrays stay cleared
  EXPECT_TRUE(Invariants(b));
}

TEST(InputCodeBuffer, SetCodesTakesTouchData) {
  InputCodeBuffer b;
  // Each entry gives x, y, raw key and slide flag for the code at the same index. The raw keys are
  // capitals and the codes small letters, so a B shows that the touch data was used and not the
  // code.
  const t_codeTouch touch[] = {{1, 2, u'A', 0}, {3, 4, u'B', 1}};
  ASSERT_EQ(b.SetCodes(u"ab", 2, touch), CODE_OK);
  EXPECT_EQ(b.TouchAt(1).x, 3);
  EXPECT_EQ(b.TouchAt(1).rawKey, u'B');
  EXPECT_EQ(b.TouchAt(1).slideFlag, 1);
}

TEST(InputCodeBuffer, AppendingFillsToExactly63) {
  auto b = Make([](auto& b) { Held(b, 62); });
  EXPECT_EQ(b->AppendCodes(u"x", 1), CODE_OK);
  EXPECT_EQ(b->CodeCount(), 63u);
  EXPECT_EQ(b->LastOperation(), CODE_OP_CODES | 1);
  EXPECT_EQ(b->Cursor(), 63u);
  EXPECT_EQ(b->RawKeys()[62], u'x');  // appended text is its own raw keys
  b = Make([](auto& b) { Held(b, 60); });
  EXPECT_EQ(b->AppendCodes(u"xyz", 3), CODE_OK);
  EXPECT_EQ(b->LastOperation(), CODE_OP_CODES | 3);
  EXPECT_TRUE(Invariants(*b));
}

// 中 takes 5 codes and 国 takes 3, so 8 of the 11 codes are consumed and 3 stay open. Edit mode is
// switched on first so that the choice can be seen to end it.
TEST(InputCodeBuffer, AppendChosenRecordsTheSegment) {
  InputCodeBuffer b;
  b.SetFloatWindowShown(true);
  b.SetEditMode(true);
  ChooseZhongguo(b);
  EXPECT_EQ(ChosenOf(b), u"中国");
  EXPECT_EQ(b.ConsumedCount(), 8u);
  EXPECT_EQ(b.OpenCount(), 3u);
  EXPECT_EQ(b.SegmentAt(0), InputCodeBuffer::MakeSegment(2, 2, 8));
  EXPECT_EQ(b.ChosenIds()[1], 200);
  EXPECT_EQ(b.ChosenCodeCounts()[0], 5);
  EXPECT_FALSE(b.EditMode());
  // An unset float mark counts as below every count.
  EXPECT_EQ(b.FloatMark(), 8);
  EXPECT_EQ(b.Cursor(), 5u);  // the end: two characters and three open codes

  // A segment without ids consumes nothing and leaves the float mark.
  ASSERT_EQ(b.AppendChosen(u"吗", 1, nullptr, nullptr, 3), CODE_OK);
  // The call asked for 3 codes, but without ids that number is ignored: the count stays 8 and the
  // new segment has 0 ids and 0 codes.
  EXPECT_EQ(b.ConsumedCount(), 8u);
  EXPECT_EQ(b.SegmentAt(1), InputCodeBuffer::MakeSegment(1, 0, 0));
  EXPECT_EQ(b.ChosenCodeCounts()[2], 0);
  EXPECT_EQ(b.Cursor(), 6u);
  EXPECT_TRUE(Invariants(b));

  b.SetFloatWindowShown(false);
  EXPECT_EQ(b.FloatMark(), InputCodeBuffer::kNoFloatMark);
}

// Positions 0 to 4 lie in the chosen text, 5 to 8 among the open codes. From 5 on, position p maps
// to code 8 + (p - 5), so 7 gives 10, while 99 is clamped to 8 and gives 11. In the chosen text
// the answer also tells the segment and how much of it lies before the position: at 1 that is
// segment 0 with 5 codes and 1 character.
TEST(InputCodeBuffer, PositionsOfChosenTextAndCodesNeverOverlap) {
  // 中国 over 8 codes, 你好吗 over none, open "abc": 5 characters, then codes 8 to 10.
  InputCodeBuffer b;
  ChooseZhongguo(b);
  ASSERT_EQ(b.AppendChosen(u"你好吗", 3, nullptr, nullptr, 0), CODE_OK);
  const struct {
    u32 p;
    t_codePosition want;
  } rows[] = {
      {0, {0, 0, 0, 0, 0}}, {1, {5, 1, 0, 5, 1}}, {2, {8, 2, 1, 0, 0}},  {3, {8, 3, 1, 0, 1}},
      {4, {8, 4, 1, 0, 2}}, {5, {8, 5, 0, 0, 0}}, {7, {10, 7, 0, 0, 0}}, {8, {11, 8, 0, 0, 0}},
      {99, {11, 8, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("position " + std::to_string(row.p));
    const t_codePosition got = b.MapPosition(row.p);
    EXPECT_EQ(got.codeIndex, row.want.codeIndex);
    EXPECT_EQ(got.position, row.want.position);
    EXPECT_EQ(got.segment, row.want.segment);
    EXPECT_EQ(got.segmentCodes, row.want.segmentCodes);
    EXPECT_EQ(got.segmentChars, row.want.segmentChars);
  }
  // The cursor rule is the same line: below the chosen length means in the chosen text.
  ASSERT_EQ(b.Edit(CODE_EDIT_MOVE_TO, 4), -4);
  EXPECT_TRUE(b.CursorInChosen());
  // Position 5 equals the chosen length, so the boundary already counts as outside. Both moves
  // answer the signed distance: 8 to 4 is -4, 4 to 5 is 1.
  ASSERT_EQ(b.Edit(CODE_EDIT_MOVE_TO, 5), 1);
  EXPECT_FALSE(b.CursorInChosen());
}

// Positions inside such a segment cannot be found by counting codes. The cursor starts at 3
// characters + 3 open codes = 6, and 5 steps left put it at 1, behind 你.
TEST(InputCodeBuffer, ASegmentWithoutCodesCanHoldTheCursor) {
  InputCodeBuffer b;
  ChooseWithoutCodes(b);  // chosen 你好吗 over no code, open "abc"
  ASSERT_EQ(b.Cursor(), 6u);
  EXPECT_EQ(b.MoveCursor(-5), -5);
  EXPECT_TRUE(b.CursorInChosen());
  // Typing there un-chooses the segment; the code goes before the first code.
  EXPECT_EQ(b.InsertCode(u'x', 3, 4), CODE_OK);
  EXPECT_EQ(b.SegmentCount(), 0u);
  EXPECT_EQ(ChosenOf(b), u"");
  EXPECT_EQ(CodesOf(b), u"xabc");
  EXPECT_EQ(b.Cursor(), 1u);
  EXPECT_TRUE(Invariants(b));

  // Backspace at the boundary takes the last character, which consumed nothing.
  InputCodeBuffer c;
  ChooseWithoutCodes(c);
  c.MoveCursor(-3);
  EXPECT_EQ(c.DeleteCodes(-1), -1);
  EXPECT_EQ(ChosenOf(c), u"你好");
  EXPECT_EQ(CodesOf(c), u"abc");
  EXPECT_EQ(c.SegmentAt(0), InputCodeBuffer::MakeSegment(2, 0, 0));
  EXPECT_EQ(c.Cursor(), 2u);
  EXPECT_TRUE(Invariants(c));
}

// The answer is the distance really moved, not the one asked for: the last position is 5, so +5
// from 1 is cut to 4.
TEST(InputCodeBuffer, CursorMovesAcrossTheBoundaryAndClamps) {
  const struct {
    const char* name;
    u32 start;
    int delta;
    int moved;
    u32 end;
  } rows[] = {
      {"+5 from inside the chosen text stops at the last code", 1, 5, 4, 5},
      {"+5 from the start covers all", 0, 5, 5, 5},
      {"left from the codes into the chosen text", 3, -2, -2, 1},
      {"far left clamps at 0", 5, -100, -5, 0},
      {"right at the end stays", 5, 3, 0, 5},
      {"boundary to the first code", 2, 1, 1, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    InputCodeBuffer b;
    ChooseZhongguo(b);
    // Both values become int before the subtraction, since 0 - 5 would wrap in unsigned. The
    // fixture leaves the cursor at 5, so a start of 1 is a move of -4.
    b.MoveCursor(static_cast<int>(row.start) - static_cast<int>(b.Cursor()));
    ASSERT_EQ(b.Cursor(), row.start);
    EXPECT_EQ(b.MoveCursor(row.delta), row.moved);
    EXPECT_EQ(b.Cursor(), row.end);
    EXPECT_EQ(b.LastOperation(), CODE_OP_CURSOR | row.end);
    EXPECT_EQ(b.HistoryAt(b.HistoryCount() - 1), CODE_OP_CURSOR | row.end);
  }
}

// Deletions on the fixture 中国 (zhong guo) with the open codes "abc".
TEST(InputCodeBuffer, DeletionsAcrossChosenTextAndCodes) {
  // Deletion counts cursor positions: an open code is one step, and a chosen character is one step
  // that takes all its codes along. From 5, -4 removes c, b, a and then 国 with guo, leaving zhong,
  // 中 and the cursor at 1. From 1, +2 removes 国 with guo and then a, leaving zhongbc.
  const struct {
    const char* name;
    u32 cursor;
    // 0 calls DeleteCodes with a signed count. Other values go to Edit, where the operation gives
    // the direction and the count is positive.
    int op;
    int arg;
    // Positions deleted for DeleteCodes, a status for Edit. Deleting 3 after position 4 finds just
    // c: c goes, and the answer is CODE_DELETED_FEWER.
    int result;
    std::u16string codes;
    std::u16string chosen;
    u32 consumed;
    u32 cursorAfter;
    std::vector<u32> segments;
    std::vector<u16> ids;
  } rows[] = {
      {"backward across the boundary takes the character and its codes", 5, 0, -4, -4, u"zhong", u"中", 5, 1,
       {InputCodeBuffer::MakeSegment(1, 1, 5)}, {100}},
      {"backward past everything clamps", 5, 0, -9, -5, u"", u"", 0, 0, {}, {}},
      {"backward among the open codes only", 4, 0, -1, -1, u"zhongguoac", u"中国", 8, 3,
       {InputCodeBuffer::MakeSegment(2, 2, 8)}, {100, 200}},
      {"forward among the open codes clamps at the end", 3, 0, 5, 2, u"zhongguoa", u"中国", 8, 3,
       {InputCodeBuffer::MakeSegment(2, 2, 8)}, {100, 200}},
      {"forward from the chosen text carries into the codes", 1, 0, 2, 2, u"zhongbc", u"中", 5, 1,
       {InputCodeBuffer::MakeSegment(1, 1, 5)}, {100}},
      {"backward inside the chosen text splits the segment", 1, 0, -1, -1, u"guoabc", u"国", 3, 0,
       {InputCodeBuffer::MakeSegment(1, 1, 3)}, {200}},
      {"backward from inside the chosen text stops at 0", 1, 0, -3, -1, u"guoabc", u"国", 3, 0,
       {InputCodeBuffer::MakeSegment(1, 1, 3)}, {200}},
      {"Edit 3 reports a short deletion", 4, CODE_EDIT_DELETE_AFTER, 3, CODE_DELETED_FEWER, u"zhongguoab", u"中国", 8,
       4, {InputCodeBuffer::MakeSegment(2, 2, 8)}, {100, 200}},
      {"Edit 4 deleting what was asked", 5, CODE_EDIT_DELETE_BEFORE, 2, CODE_OK, u"zhongguoa", u"中国", 8, 3,
       {InputCodeBuffer::MakeSegment(2, 2, 8)}, {100, 200}},
      {"Edit 4 from inside the chosen text is short", 1, CODE_EDIT_DELETE_BEFORE, 3, CODE_DELETED_FEWER, u"guoabc",
       u"国", 3, 0, {InputCodeBuffer::MakeSegment(1, 1, 3)}, {200}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    InputCodeBuffer b;
    ChooseZhongguo(b);
    b.MoveCursor(static_cast<int>(row.cursor) - static_cast<int>(b.Cursor()));
    const int got = row.op == 0 ? b.DeleteCodes(row.arg) : b.Edit(row.op, row.arg);
    EXPECT_EQ(got, row.result);
    EXPECT_EQ(CodesOf(b), row.codes);
    EXPECT_EQ(ChosenOf(b), row.chosen);
    EXPECT_EQ(b.ConsumedCount(), row.consumed);
    EXPECT_EQ(b.Cursor(), row.cursorAfter);
    ASSERT_EQ(b.SegmentCount(), row.segments.size());
    for (u32 i = 0; i < b.SegmentCount(); ++i) EXPECT_EQ(b.SegmentAt(i), row.segments[i]);
    ASSERT_EQ(b.ChosenIdLength(), row.ids.size());
    for (u32 i = 0; i < b.ChosenIdLength(); ++i) EXPECT_EQ(b.ChosenIds()[i], row.ids[i]);
    EXPECT_TRUE(Invariants(b));
  }
}

// The deletion leaves zhong under 中 with the cursor at 1. Un-choosing frees those 5 codes and
// turns character position 1 into code position 5; the deleted guo and abc must not come back.
TEST(InputCodeBuffer, UnchoosingAfterABackwardDeletionRestoresNothingOfIt) {
  InputCodeBuffer b;
  ChooseZhongguo(b);
  ASSERT_EQ(b.DeleteCodes(-4), -4);
  ASSERT_EQ(b.Edit(CODE_EDIT_UNCHOOSE, 0), CODE_OK);
  EXPECT_EQ(CodesOf(b), u"zhong");
  EXPECT_EQ(b.ConsumedCount(), 0u);
  EXPECT_EQ(b.LastUnchosenCodes(), 5u);
  EXPECT_EQ(b.LastOperation(), CODE_OP_CODES);
  EXPECT_EQ(b.Cursor(), 5u);  // before the same code as before: the first that was open
  EXPECT_TRUE(Invariants(b));
}

// The characters consume 2 + 3 + 3 = 8 codes. Deleting 们 cuts codes 2 to 4 from the middle, closes
// the gap in the ids and counts too, and leaves one segment of 5 codes.
TEST(InputCodeBuffer, DeletionInsideOneSegmentKeepsBothSides) {
  InputCodeBuffer b;
  Type(b, u"womenhao");
  const u16 ids[] = {1, 2, 3}, counts[] = {2, 3, 3};
  ASSERT_EQ(b.AppendChosen(u"我们好", 3, ids, counts, 8), CODE_OK);
  b.MoveCursor(-1);  // before 好
  EXPECT_EQ(b.DeleteCodes(-1), -1);
  EXPECT_EQ(ChosenOf(b), u"我好");
  EXPECT_EQ(CodesOf(b), u"wohao");
  EXPECT_EQ(b.SegmentAt(0), InputCodeBuffer::MakeSegment(2, 2, 5));
  EXPECT_EQ(b.ChosenIds()[1], 3);
  EXPECT_EQ(b.ChosenCodeCounts()[1], 3);
  EXPECT_EQ(b.Cursor(), 1u);
  // The touch data went with the codes: "hao" was typed as codes 5 to 7.
  EXPECT_EQ(b.TouchAt(2).x, TouchFor(5, u'h').x);
  EXPECT_TRUE(Invariants(b));
}

// Codes, coordinates, raw keys and slide flags are arrays sharing one index, so an edit has to
// shift all of them by the same step. If one were left out, a code would carry its neighbour's
// touch data.
TEST(InputCodeBuffer, DeletionAndInsertionMoveEveryPerCodeArray) {
  InputCodeBuffer b;
  Type(b, u"abcd");
  b.MoveCursor(-3);  // before b
  ASSERT_EQ(b.DeleteCodes(1), 1);
  EXPECT_EQ(CodesOf(b), u"acd");
  for (u32 i = 1; i < 3; ++i) {
    SCOPED_TRACE("code " + std::to_string(i));
    // With b gone, the code now at index i was typed at i + 1: c, at index 1, needs the touch data
    // of index 2.
    const t_codeTouch want = TouchFor(i + 1, b.Codes()[i]);
    EXPECT_EQ(b.TouchAt(i).x, want.x);
    EXPECT_EQ(b.TouchAt(i).y, want.y);
    EXPECT_EQ(b.TouchAt(i).rawKey, want.rawKey);
    EXPECT_EQ(b.TouchAt(i).slideFlag, want.slideFlag);  // c was the slide code
  }
  EXPECT_EQ(b.SlideFlags()[3], 0);
  EXPECT_EQ(b.RawKeys()[3], 0);

  ASSERT_EQ(b.InsertCode(u'x', 7, 8), CODE_OK);
  EXPECT_EQ(CodesOf(b), u"axcd");
  EXPECT_EQ(b.RawKeys()[1], u'x');  // its own raw key
  EXPECT_EQ(b.X()[1], 7);
  EXPECT_EQ(b.Y()[1], 8);
  EXPECT_EQ(b.SlideFlags()[1], 0);
  EXPECT_EQ(b.RawKeys()[2], u'C');
  EXPECT_EQ(b.SlideFlags()[2], 1);
  EXPECT_EQ(b.X()[3], TouchFor(3, u'd').x);
  EXPECT_EQ(b.Cursor(), 2u);
  EXPECT_EQ(b.LastOperation(), CODE_OP_CODES | 1);
  EXPECT_TRUE(Invariants(b));
}

// Position 1 lies in the first segment, so that one and the later one both go, hence the answer 2.
// Consumed codes form one run from the start, so a later choice cannot stay once an earlier one is
// undone.
TEST(InputCodeBuffer, InsertingInTheChosenTextUnchoosesFromThere) {
  InputCodeBuffer b;
  ChooseZhongguo(b);
  ASSERT_EQ(b.AppendChosen(u"你好吗", 3, nullptr, nullptr, 0), CODE_OK);
  b.MoveCursor(-7);  // before 国
  EXPECT_EQ(b.UnchooseAtCursor(), 2);
  EXPECT_EQ(b.SegmentCount(), 0u);
  EXPECT_EQ(b.Cursor(), 5u);  // before g, the first code of 国
  EXPECT_EQ(b.UnchooseAtCursor(), 0);
  EXPECT_EQ(b.InsertCode(u'x', 0, 0), CODE_OK);
  EXPECT_EQ(CodesOf(b), u"zhongxguoabc");
  EXPECT_TRUE(Invariants(b));
}

// The first open code, a, joins the last segment without a new character, so its codes go from 8
// to 9. Deleting 国 afterwards takes 3 + 1 = 4 codes, guoa, and leaves zhongbc.
TEST(InputCodeBuffer, ConsumingOneMoreCode) {
  InputCodeBuffer b;
  ChooseZhongguo(b);
  b.MoveCursor(-3);  // the boundary
  ASSERT_EQ(b.Edit(CODE_EDIT_CONSUME_ONE, 0), CODE_OK);
  EXPECT_EQ(b.ConsumedCount(), 9u);
  EXPECT_EQ(b.SegmentAt(0), InputCodeBuffer::MakeSegment(2, 2, 9));
  EXPECT_EQ(b.Cursor(), 2u);  // still the boundary, now before b
  EXPECT_TRUE(Invariants(b));
  // The extra code belongs to the last character when it is deleted.
  ASSERT_EQ(b.DeleteCodes(-1), -1);
  EXPECT_EQ(CodesOf(b), u"zhongbc");
  EXPECT_TRUE(Invariants(b));
}

// The filter mark is set by hand, as no filter step is run. Undoing it has to leave a last
// operation whose kind reads as codes.
TEST(InputCodeBuffer, UndoingAFilterStepMarksCodes) {
  InputCodeBuffer b;
  Type(b, u"ab");
  b.SetLastOperation(CODE_OP_FILTER);
  EXPECT_EQ(b.Edit(CODE_EDIT_UNDO_FILTER, 0), CODE_OK);
  EXPECT_EQ(b.LastOperation(), CODE_OP_CODES);
  EXPECT_EQ(CodeOperationKind(b.LastOperation()), CODE_KIND_CODES);
}

TEST(InputCodeBuffer, TheNewestOperationSteersBackspaceAlsoWhenTheLogIsFull) {
  InputCodeBuffer b;
  ASSERT_EQ(b.SetCodes(u"ab", 2), CODE_OK);
  // The steps alternate between positions 2 and 1, so none is clamped, and there are as many of
  // them as the log has places.
  for (u32 i = 0; i < InputCodeBuffer::kMaxHistory; ++i) b.MoveCursor(i % 2 ? 1 : -1);
  ASSERT_EQ(b.HistoryCount(), InputCodeBuffer::kMaxHistory);
  ASSERT_EQ(CodeOperationKind(b.LastOperation()), CODE_KIND_CURSOR);
  // The 64th operation is not logged but is the one backspace reads.
  ASSERT_EQ(b.AppendCode(u'c'), CODE_OK);
  EXPECT_EQ(b.HistoryCount(), InputCodeBuffer::kMaxHistory);
  // The last operation is kept apart from the log, so it is right even when the log had no room
  // for it.
  EXPECT_EQ(b.LastOperation(), CODE_OP_CODES | 1);
  EXPECT_EQ(CodeOperationKind(b.HistoryAt(InputCodeBuffer::kMaxHistory - 1)), CODE_KIND_CURSOR);
  // Edit 4 drops the newest entry, making room again.
  ASSERT_EQ(b.Edit(CODE_EDIT_DELETE_BEFORE, 1), CODE_OK);
  EXPECT_EQ(b.HistoryCount(), InputCodeBuffer::kMaxHistory - 1);
  EXPECT_EQ(CodesOf(b), u"ab");
  ASSERT_EQ(b.AppendCode(u'd'), CODE_OK);
  EXPECT_EQ(b.HistoryAt(InputCodeBuffer::kMaxHistory - 1), CODE_OP_CODES | 1);
}

// The capacity includes the closing 0: 6 holds all 5 units, 5 leaves room for 4, and 1 gives the
// empty text. With 0 there is no room even for the closing 0, so the call is refused.
TEST(InputCodeBuffer, ComposingTextIsCutAtTheCallersCapacity) {
  InputCodeBuffer b;
  ChooseZhongguo(b);
  const struct {
    u32 capacity;
    int result;
    std::u16string text;
  } rows[] = {{64, 5, u"中国abc"}, {6, 5, u"中国abc"}, {5, 4, u"中国ab"}, {1, 0, u""}, {0, CODE_REFUSED, u""}};
  for (const auto& row : rows) {
    SCOPED_TRACE("capacity " + std::to_string(row.capacity));
    // One unit longer than the call is told, so that the ~ behind the capacity shows a write that
    // goes too far.
    std::vector<u16> out(row.capacity + 1, u'~');
    EXPECT_EQ(b.GetCommittedAndRestText(out.data(), row.capacity), row.result);
    if (row.capacity > 0) {
      EXPECT_EQ(std::u16string(out.data()), row.text);
    }
    EXPECT_EQ(out[row.capacity], u'~');  // nothing at or past the capacity
  }
  EXPECT_EQ(b.GetCommittedAndRestText(nullptr, 64), CODE_REFUSED);

  // A full chosen text with 63 open codes fits the composing view's 384 units.
  InputCodeBuffer full;
  Held(full, 63);
  const std::u16string t255(255, u'字'), t128(128, u'字');
  ASSERT_EQ(full.AppendChosen(t255.data(), 255, nullptr, nullptr, 0), CODE_OK);
  ASSERT_EQ(full.AppendChosen(t128.data(), 128, nullptr, nullptr, 0), CODE_OK);
  auto view = std::make_unique<u16[]>(InputCodeBuffer::kChosenSlots);
  // 383 chosen units and 63 codes make 446, more than the view holds. The chosen text takes 383
  // places, the closing 0 the last one, and the open codes are cut off.
  EXPECT_EQ(full.GetCommittedAndRestText(view.get(), InputCodeBuffer::kChosenSlots), 383);
  EXPECT_EQ(view[383], 0);
}

// The window flag, edit mode and a choice are set first, so that Reset has something to undo
// before the comparison with a new buffer.
TEST(InputCodeBuffer, ResetClearsEverything) {
  InputCodeBuffer b;
  b.SetFloatWindowShown(true);
  b.SetEditMode(true);
  ChooseZhongguo(b);
  b.Reset();
  EXPECT_EQ(Describe(b), Describe(InputCodeBuffer{}));
  EXPECT_EQ(b.FloatMark(), InputCodeBuffer::kNoFloatMark);
}

}  // namespace
