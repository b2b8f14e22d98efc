// The composing state of one composition inside the input shell: the codes
// typed so far (letters, digits, apostrophes, stroke codes) with their raw
// keys, touch coordinates and slide flags, and in front of them the text of
// the segments the user has already chosen while the rest is still open. It
// keeps a cursor, an editing dispatcher with numbered operations and a short
// history of operation words whose newest one steers backspace. It converts
// nothing and calls nothing outside itself.
//
// Capacities are part of the data model: 63 codes, 383 units of chosen text,
// 64 syllable ids, 255 characters, ids or codes per segment, 63 logged
// operations. Whatever would not fit is refused and nothing changes.
//
// Positions. The cursor and every position handed in or out lie on the line
// of the composing text as it is shown: the chosen characters 0 to
// chosenLength - 1, then the open codes, so that position chosenLength + k is
// open code consumedCount + k. A position below chosenLength stands in the
// chosen text, any other in the codes; the end of the chosen text and the
// start of the open codes are the one position chosenLength. Segments that
// consumed no codes (or many) therefore never make two positions meet.
//
// Invariants after every operation: consumedCount <= codeCount <= 63; the
// segments' character, id and code fields add up to chosenLength,
// chosenIdLength and consumedCount; the cursor lies in 0 to chosenLength +
// open codes; every unit past the last code or chosen character is 0.
#pragma once

#include "runtime/types.h"

// Operation words: the kind in the high 16 bits, an argument in the low 16.
enum e_CodeOperation : u32 {
  CODE_OP_CODES = 0x40000,   // | n: n codes appended or inserted; alone: an un-choice or an undone filter step
  CODE_OP_CHOSEN = 0x50000,  // a segment was chosen (never logged)
  CODE_OP_CURSOR = 0x60000,  // | p: the cursor was moved to position p
  CODE_OP_FILTER = 0x80000,  // a syllable filter was chosen (written by the shell)
};

// Kinds of operation words, as backspace tells them apart.
enum e_CodeOperationKind : u32 {
  CODE_KIND_CODES = CODE_OP_CODES >> 16,
  CODE_KIND_CHOSEN = CODE_OP_CHOSEN >> 16,
  CODE_KIND_CURSOR = CODE_OP_CURSOR >> 16,
  CODE_KIND_FILTER = CODE_OP_FILTER >> 16,
};

constexpr u32 CodeOperationKind(u32 word) { return word >> 16; }

// Operations of InputCodeBuffer::Edit.
enum e_CodeEditOp : int {
  CODE_EDIT_INSERT = 1,         // InsertCode(arg, 0, 0)
  CODE_EDIT_APPEND = 2,         // AppendCode(arg)
  CODE_EDIT_DELETE_AFTER = 3,   // DeleteCodes(arg)
  CODE_EDIT_DELETE_BEFORE = 4,  // drops the newest history entry, then DeleteCodes(-arg)
  CODE_EDIT_UNCHOOSE = 5,       // un-chooses the last segment
  CODE_EDIT_MOVE_TO = 6,        // MoveCursor(arg - cursor)
  CODE_EDIT_NOTHING = 7,
  CODE_EDIT_UNDO_FILTER = 8,    // lastOperation becomes CODE_OP_CODES
  CODE_EDIT_CONSUME_ONE = 9,    // the last segment consumes the next open code
};

// Results of the buffer's operations.
enum e_CodeResult : int {
  CODE_OK = 0,
  CODE_REFUSED = -1,       // no room, nothing to act on, or a bad argument; nothing changed
  CODE_DELETED_FEWER = 1,  // Edit 3 or 4 deleted fewer units than asked
  CODE_POPPED = 1,         // PopCode dropped a code
};

// The touch data kept beside each code.
struct t_codeTouch {
  i16 x = 0;
  i16 y = 0;
  u16 rawKey = 0;     // the key as typed, before case folding or mapping
  u16 slideFlag = 0;  // 1 when a slide gesture produced the code
};

// The values MapPosition gives for one position.
struct t_codePosition {
  u32 codeIndex = 0;      // the code the position stands before
  u32 position = 0;       // the position itself (clamped to the end)
  u32 segment = 0;        // segment holding it (segmentCount at the end of the chosen text); 0 in the codes
  u32 segmentCodes = 0;   // codes from that segment's start to the position; 0 in the codes
  u32 segmentChars = 0;   // characters from that segment's start to the position; 0 in the codes
};

class InputCodeBuffer {
 public:
  static constexpr u32 kMaxCodes = 63;
  static constexpr u32 kCodeSlots = kMaxCodes + 1;  // a 0 unit follows the last code
  static constexpr u32 kMaxChosenUnits = 383;
  static constexpr u32 kChosenSlots = kMaxChosenUnits + 1;
  static constexpr u32 kMaxChosenIds = 64;
  static constexpr u32 kSegmentSlots = 384;
  static constexpr u32 kMaxSegmentField = 0xFF;  // characters, ids and codes of one segment
  static constexpr u32 kMaxHistory = 63;
  static constexpr u16 kNoFloatMark = 0xFFFF;
  static constexpr u16 kApostrophe = '\'';

  InputCodeBuffer() { Reset(); }

  // Every count, the cursor and both flags to 0, no float mark, every array
  // and the history cleared.
  void Reset();

  // Replaces the whole buffer by n codes (n <= 63, no 0 unit; text may be
  // null when n is 0) with the given touch data, or with cleared touch data
  // when touch is null; the cursor goes to the end. The history is emptied
  // in every case, also when the codes are refused (more than 63 units, a 0
  // unit, a null text) and the contents stay as they were.
  [[nodiscard]] int SetCodes(const u16* text, u32 n, const t_codeTouch* touch = nullptr);

  // Appends n codes, each its own raw key, without coordinates; the cursor
  // goes to the end and CODE_OP_CODES | n is logged. Refused whole when the
  // buffer would pass 63 codes or the text holds a 0 unit.
  [[nodiscard]] int AppendCodes(const u16* text, u32 n);
  // Appends one code (its own raw key, no coordinates); cursor to the end,
  // logs CODE_OP_CODES | 1. Refused for a 0 code or a full buffer.
  [[nodiscard]] int AppendCode(u16 code);
  // The same with the key handler's touch data.
  [[nodiscard]] int AppendCode(u16 code, const t_codeTouch& touch);
  // Inserts a code (its own raw key, slide flag 0) at the cursor, first
  // un-choosing the segments from the one the cursor stands in (see
  // UnchooseAtCursor); the cursor moves past it and CODE_OP_CODES | 1 is
  // logged. Refused, changing nothing, for a 0 code or a full buffer.
  [[nodiscard]] int InsertCode(u16 code, i16 x, i16 y);
  // With the cursor in the chosen text: un-chooses the segment holding it and
  // every later one, newest first, and puts the cursor before the code the
  // position corresponded to. Returns the number of segments un-chosen.
  int UnchooseAtCursor();

  // Appends a chosen segment of n characters (1 to 255). With ids and
  // codeCounts (n entries each) the segment also carries n syllable ids and
  // n per-character code counts and consumes the next `consumed` open codes;
  // the float mark is raised to the new consumedCount while the float window
  // is shown, and lastOperation becomes CODE_OP_CHOSEN. With both null the
  // segment carries neither and consumes nothing. Either way edit mode ends
  // and the cursor goes to the end. Refused, changing nothing, when the text
  // would pass 383 units, the ids 64, the segments 384, `consumed` the open
  // codes, when only one of ids and codeCounts is given, or the text holds a
  // 0 unit.
  [[nodiscard]] int AppendChosen(const u16* text, u32 n, const u16* ids, const u16* codeCounts, u32 consumed);

  // Writes the chosen text followed by the open codes into out, cut to
  // capacity - 1 units and zero-terminated; returns the units written, or -1
  // (writing nothing) for a null out or a capacity of 0.
  int GetCommittedAndRestText(u16* out, u32 capacity) const;

  // Drops the last open code and puts the cursor at the end: CODE_POPPED, or
  // CODE_REFUSED when no code is open.
  int PopCode();

  // Where position p lies (positions past the end count as the end).
  t_codePosition MapPosition(u32 p) const;

  // Moves the cursor by delta across the chosen text and the codes, clamped
  // to both ends, and logs CODE_OP_CURSOR | the new position. Returns the
  // signed distance moved.
  int MoveCursor(int delta);

  // Deletes n units after the cursor (n > 0) or before it (n < 0), across the
  // chosen text and the open codes, clamped to both ends; the cursor ends at
  // the start of what was deleted. Deleted chosen characters take the codes
  // they consumed with them. Returns the signed number of units deleted.
  int DeleteCodes(int n);

  // The numbered editing operations (e_CodeEditOp). The argument of 6 is a
  // position of the composing text. Results: 1 and 2 as their operations
  // (CODE_REFUSED for a code outside 1-0xFFFF); 3 and 4 CODE_OK when arg
  // units were deleted, else CODE_DELETED_FEWER (a negative arg deletes
  // nothing); 5 and 9 CODE_OK, or CODE_REFUSED without a segment (9 also
  // without an open code); 6 the distance moved; 7, 8 and any other op
  // CODE_OK. Ops other than 1-9 do nothing.
  int Edit(int op, int arg);

  // The shell's own switches and marks.
  void SetEditMode(bool on) { m_editMode = on; }
  // Switching the float window off also clears the float mark.
  void SetFloatWindowShown(bool on);
  void SetFloatMark(u16 mark) { m_floatMark = mark; }
  // The shell records its own operation words (a filter step) here.
  void SetLastOperation(u32 word) { m_lastOperation = word; }
  // Empties the history and lastOperation.
  void ClearHistory();

  u32 ConsumedCount() const { return m_consumedCount; }
  u32 CodeCount() const { return m_codeCount; }
  u32 OpenCount() const { return m_codeCount - m_consumedCount; }
  u32 ChosenLength() const { return m_chosenLength; }
  u32 ChosenIdLength() const { return m_chosenIdLength; }
  u32 SegmentCount() const { return m_segmentCount; }
  u32 LastUnchosenCodes() const { return m_lastUnchosenCodes; }
  u16 FloatMark() const { return m_floatMark; }
  // Cursor as a position of the composing text (see Positions above).
  u32 Cursor() const { return m_cursor; }
  bool CursorInChosen() const { return m_cursor < m_chosenLength; }
  bool EditMode() const { return m_editMode; }
  bool FloatWindowShown() const { return m_floatWindowShown; }
  u32 HistoryCount() const { return m_historyCount; }
  u32 HistoryAt(u32 i) const { return i < m_historyCount ? m_history[i] : 0; }
  u32 LastOperation() const { return m_lastOperation; }

  // Views of the arrays. Codes, raw keys, coordinates, slide flags, the
  // chosen text and the per-character code counts are followed by 0 units;
  // the ids are not terminated once 64 are held.
  const u16* Codes() const { return m_codes; }
  const u16* RawKeys() const { return m_rawKeys; }
  const i16* X() const { return m_x; }
  const i16* Y() const { return m_y; }
  const u16* SlideFlags() const { return m_slideFlag; }
  const u16* ChosenText() const { return m_chosenText; }
  const u16* ChosenIds() const { return m_chosenIds; }
  const u16* ChosenCodeCounts() const { return m_chosenCodeCounts; }
  // Touch data of code i; all zero past the codes.
  t_codeTouch TouchAt(u32 i) const;

  // Segment word: bits 0-7 characters, 8-15 syllable ids, 16-23 codes.
  u32 SegmentAt(u32 i) const { return i < m_segmentCount ? m_segments[i] : 0; }
  static constexpr u32 SegmentChars(u32 word) { return word & 0xFF; }
  static constexpr u32 SegmentIds(u32 word) { return (word >> 8) & 0xFF; }
  static constexpr u32 SegmentCodes(u32 word) { return (word >> 16) & 0xFF; }
  static constexpr u32 MakeSegment(u32 chars, u32 ids, u32 codes) { return chars | ids << 8 | codes << 16; }

 private:
  u32 TextLength() const { return m_chosenLength + OpenCount(); }
  // Code index of a position on the composing-text line, 0 to TextLength().
  u32 CodeIndexOf(u32 p) const { return MapPosition(p).codeIndex; }
  // Records an operation word: always the newest, logged while there is room.
  void Log(u32 word);
  // Un-chooses the last segment; the caller has checked that one exists.
  void UnchooseLast();
  // Removes codes [from, to) from every per-code array.
  void RemoveCodeRange(u32 from, u32 to);
  // Removes chosen characters [a, b) (a < b <= chosenLength) with the codes
  // they consumed and mends the segments.
  void RemoveChosenRange(u32 a, u32 b);
  void WriteCode(u32 at, u16 code, const t_codeTouch& touch);

  u32 m_consumedCount;
  u32 m_codeCount;
  u32 m_chosenLength;
  u32 m_chosenIdLength;
  u32 m_segmentCount;
  u32 m_lastUnchosenCodes;
  u16 m_floatMark;
  u32 m_cursor;
  bool m_editMode;
  bool m_floatWindowShown;
  i16 m_x[kCodeSlots];
  i16 m_y[kCodeSlots];
  u16 m_slideFlag[kCodeSlots];
  u16 m_codes[kCodeSlots];
  u16 m_rawKeys[kCodeSlots];
  u16 m_chosenText[kChosenSlots];
  u16 m_chosenIds[kMaxChosenIds];
  u16 m_chosenCodeCounts[kChosenSlots];  // one per chosen character, 0 for segments without ids
  u32 m_segments[kSegmentSlots];
  u32 m_history[kMaxHistory + 1];
  u32 m_historyCount;
  u32 m_lastOperation;
};
