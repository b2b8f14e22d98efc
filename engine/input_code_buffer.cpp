#include "engine/input_code_buffer.h"

#include <algorithm>

namespace {

template <typename T, u32 N>
void ClearFrom(T (&array)[N], u32 from) {
  std::fill(array + std::min(from, N), array + N, T{});
}

// Moves [to, count) of array down to from.
template <typename T, u32 N>
void CloseGap(T (&array)[N], u32 from, u32 to, u32 count) {
  std::copy(array + to, array + count, array + from);
  ClearFrom(array, count - (to - from));
}

bool HoldsZero(const u16* text, u32 n) { return std::find(text, text + n, u16{0}) != text + n; }

}  // namespace

void InputCodeBuffer::Reset() {
  m_consumedCount = 0;
  m_codeCount = 0;
  m_chosenLength = 0;
  m_chosenIdLength = 0;
  m_segmentCount = 0;
  m_lastUnchosenCodes = 0;
  m_floatMark = kNoFloatMark;
  m_cursor = 0;
  m_editMode = false;
  m_floatWindowShown = false;
  ClearFrom(m_x, 0);
  ClearFrom(m_y, 0);
  ClearFrom(m_slideFlag, 0);
  ClearFrom(m_codes, 0);
  ClearFrom(m_rawKeys, 0);
  ClearFrom(m_chosenText, 0);
  ClearFrom(m_chosenIds, 0);
  ClearFrom(m_chosenCodeCounts, 0);
  ClearFrom(m_segments, 0);
  ClearHistory();
}

void InputCodeBuffer::ClearHistory() {
  ClearFrom(m_history, 0);
  m_historyCount = 0;
  m_lastOperation = 0;
}

void InputCodeBuffer::Log(u32 word) {
  // The newest word steers backspace even when the log has no room left.
  m_lastOperation = word;
  if (m_historyCount < kMaxHistory) m_history[m_historyCount++] = word;
}

void InputCodeBuffer::SetFloatWindowShown(bool on) {
  m_floatWindowShown = on;
  if (!on) m_floatMark = kNoFloatMark;
}

t_codeTouch InputCodeBuffer::TouchAt(u32 i) const {
  if (i >= m_codeCount) return {};
  return {m_x[i], m_y[i], m_rawKeys[i], m_slideFlag[i]};
}

void InputCodeBuffer::WriteCode(u32 at, u16 code, const t_codeTouch& touch) {
  m_codes[at] = code;
  m_rawKeys[at] = touch.rawKey;
  m_x[at] = touch.x;
  m_y[at] = touch.y;
  m_slideFlag[at] = touch.slideFlag;
}

int InputCodeBuffer::SetCodes(const u16* text, u32 n, const t_codeTouch* touch) {
  ClearHistory();
  if (n > kMaxCodes || (n > 0 && (!text || HoldsZero(text, n)))) return CODE_REFUSED;
  Reset();
  for (u32 i = 0; i < n; ++i) WriteCode(i, text[i], touch ? touch[i] : t_codeTouch{});
  m_codeCount = n;
  m_cursor = n;
  return CODE_OK;
}

int InputCodeBuffer::AppendCodes(const u16* text, u32 n) {
  if (n > kMaxCodes - m_codeCount || (n > 0 && (!text || HoldsZero(text, n)))) return CODE_REFUSED;
  if (n == 0) return CODE_OK;
  for (u32 i = 0; i < n; ++i) WriteCode(m_codeCount + i, text[i], {0, 0, text[i], 0});
  m_codeCount += n;
  m_cursor = TextLength();
  Log(CODE_OP_CODES | n);
  return CODE_OK;
}

int InputCodeBuffer::AppendCode(u16 code) { return AppendCode(code, {0, 0, code, 0}); }

int InputCodeBuffer::AppendCode(u16 code, const t_codeTouch& touch) {
  if (code == 0 || m_codeCount >= kMaxCodes) return CODE_REFUSED;
  WriteCode(m_codeCount++, code, touch);
  m_cursor = TextLength();
  Log(CODE_OP_CODES | 1);
  return CODE_OK;
}

int InputCodeBuffer::InsertCode(u16 code, i16 x, i16 y) {
  if (code == 0 || m_codeCount >= kMaxCodes) return CODE_REFUSED;
  UnchooseAtCursor();
  const u32 at = m_consumedCount + (m_cursor - m_chosenLength);
  std::copy_backward(m_codes + at, m_codes + m_codeCount, m_codes + m_codeCount + 1);
  std::copy_backward(m_rawKeys + at, m_rawKeys + m_codeCount, m_rawKeys + m_codeCount + 1);
  std::copy_backward(m_x + at, m_x + m_codeCount, m_x + m_codeCount + 1);
  std::copy_backward(m_y + at, m_y + m_codeCount, m_y + m_codeCount + 1);
  std::copy_backward(m_slideFlag + at, m_slideFlag + m_codeCount, m_slideFlag + m_codeCount + 1);
  // The digit renderers read raw keys: an inserted code is its own.
  WriteCode(at, code, {x, y, code, 0});
  ++m_codeCount;
  ++m_cursor;
  Log(CODE_OP_CODES | 1);
  return CODE_OK;
}

void InputCodeBuffer::UnchooseLast() {
  const u32 word = m_segments[m_segmentCount - 1];
  const u32 chars = SegmentChars(word), ids = SegmentIds(word), codes = SegmentCodes(word);
  const u32 segmentStart = m_chosenLength - chars;
  // A cursor in this segment or in the codes keeps the code it stood before.
  const bool cursorFollows = m_cursor >= segmentStart;
  const u32 cursorCode = CodeIndexOf(m_cursor);

  m_chosenLength = segmentStart;
  ClearFrom(m_chosenText, m_chosenLength);
  ClearFrom(m_chosenCodeCounts, m_chosenLength);
  m_chosenIdLength -= ids;
  ClearFrom(m_chosenIds, m_chosenIdLength);
  m_consumedCount -= codes;
  m_lastUnchosenCodes = codes;
  m_segments[--m_segmentCount] = 0;
  m_lastOperation = CODE_OP_CODES;
  if (cursorFollows) m_cursor = m_chosenLength + (cursorCode - m_consumedCount);
}

int InputCodeBuffer::UnchooseAtCursor() {
  if (!CursorInChosen()) return 0;
  const u32 holding = MapPosition(m_cursor).segment;
  int count = 0;
  while (m_segmentCount > holding) {
    UnchooseLast();
    ++count;
  }
  return count;
}

int InputCodeBuffer::AppendChosen(const u16* text, u32 n, const u16* ids, const u16* codeCounts, u32 consumed) {
  const bool carriesIds = ids != nullptr;
  if (carriesIds != (codeCounts != nullptr)) return CODE_REFUSED;
  if (!text || n == 0 || n > kMaxSegmentField || n > kMaxChosenUnits - m_chosenLength ||
      m_segmentCount >= kSegmentSlots || HoldsZero(text, n))
    return CODE_REFUSED;
  if (carriesIds && (n > kMaxChosenIds - m_chosenIdLength || consumed > OpenCount())) return CODE_REFUSED;

  std::copy(text, text + n, m_chosenText + m_chosenLength);
  if (carriesIds) {
    std::copy(codeCounts, codeCounts + n, m_chosenCodeCounts + m_chosenLength);
    std::copy(ids, ids + n, m_chosenIds + m_chosenIdLength);
    m_chosenIdLength += n;
    m_consumedCount += consumed;
    // An unset mark (0xFFFF) counts as below every count.
    if (m_floatWindowShown && (m_floatMark == kNoFloatMark || m_consumedCount > m_floatMark))
      m_floatMark = static_cast<u16>(m_consumedCount);
    m_lastOperation = CODE_OP_CHOSEN;
    m_segments[m_segmentCount++] = MakeSegment(n, n, consumed);
  } else {
    m_segments[m_segmentCount++] = MakeSegment(n, 0, 0);
  }
  m_chosenLength += n;
  m_editMode = false;
  m_cursor = TextLength();
  return CODE_OK;
}

int InputCodeBuffer::GetCommittedAndRestText(u16* out, u32 capacity) const {
  if (!out || capacity == 0) return CODE_REFUSED;
  u32 n = 0;
  for (u32 i = 0; i < m_chosenLength && n + 1 < capacity; ++i) out[n++] = m_chosenText[i];
  for (u32 i = m_consumedCount; i < m_codeCount && n + 1 < capacity; ++i) out[n++] = m_codes[i];
  out[n] = 0;
  return static_cast<int>(n);
}

int InputCodeBuffer::PopCode() {
  if (m_codeCount == m_consumedCount) return CODE_REFUSED;
  RemoveCodeRange(m_codeCount - 1, m_codeCount);
  m_cursor = TextLength();
  return CODE_POPPED;
}

t_codePosition InputCodeBuffer::MapPosition(u32 p) const {
  t_codePosition r;
  p = std::min(p, TextLength());
  r.position = p;
  if (p >= m_chosenLength) {
    r.codeIndex = m_consumedCount + (p - m_chosenLength);
    return r;
  }
  u32 segment = m_segmentCount, startChar = m_chosenLength, startCode = m_consumedCount;
  while (p < startChar && segment > 0) {
    --segment;
    startChar -= SegmentChars(m_segments[segment]);
    startCode -= SegmentCodes(m_segments[segment]);
  }
  u32 codes = 0;
  for (u32 i = startChar; i < p; ++i) codes += m_chosenCodeCounts[i];
  // The per-character counts come from the caller and may claim more codes
  // than the segment consumed; the segment's own field is the bound.
  codes = std::min(codes, SegmentCodes(m_segments[segment]));
  r.codeIndex = startCode + codes;
  r.segment = segment;
  r.segmentCodes = codes;
  r.segmentChars = p - startChar;
  return r;
}

int InputCodeBuffer::MoveCursor(int delta) {
  const i64 target = std::clamp<i64>(static_cast<i64>(m_cursor) + delta, 0, TextLength());
  const int moved = static_cast<int>(target - m_cursor);
  m_cursor = static_cast<u32>(target);
  Log(CODE_OP_CURSOR | m_cursor);
  return moved;
}

void InputCodeBuffer::RemoveCodeRange(u32 from, u32 to) {
  CloseGap(m_codes, from, to, m_codeCount);
  CloseGap(m_rawKeys, from, to, m_codeCount);
  CloseGap(m_x, from, to, m_codeCount);
  CloseGap(m_y, from, to, m_codeCount);
  CloseGap(m_slideFlag, from, to, m_codeCount);
  m_codeCount -= to - from;
}

void InputCodeBuffer::RemoveChosenRange(u32 a, u32 b) {
  const u32 codeA = CodeIndexOf(a), codeB = CodeIndexOf(b);
  u32 kept = 0, idRead = 0, idWrite = 0, charStart = 0, codeStart = 0;
  for (u32 i = 0; i < m_segmentCount; ++i) {
    const u32 word = m_segments[i];
    const u32 chars = SegmentChars(word), ids = SegmentIds(word), codes = SegmentCodes(word);
    const u32 charEnd = charStart + chars, codeEnd = codeStart + codes;
    const u32 lo = std::max(a, charStart), hi = std::min(b, charEnd);
    const u32 charsCut = hi > lo ? hi - lo : 0;
    const u32 codeLo = std::max(codeA, codeStart), codeHi = std::min(codeB, codeEnd);
    const u32 codesCut = codeHi > codeLo ? codeHi - codeLo : 0;
    u32 idsKept = 0;
    for (u32 j = 0; j < ids; ++j) {
      const u32 at = charStart + j;
      if (at < a || at >= b) m_chosenIds[idWrite + idsKept++] = m_chosenIds[idRead + j];
    }
    idRead += ids;
    idWrite += idsKept;
    // A segment whose characters all go has all its codes inside [codeA, codeB).
    if (chars > charsCut) m_segments[kept++] = MakeSegment(chars - charsCut, idsKept, codes - codesCut);
    charStart = charEnd;
    codeStart = codeEnd;
  }
  ClearFrom(m_segments, kept);
  m_segmentCount = kept;
  ClearFrom(m_chosenIds, idWrite);
  m_chosenIdLength = idWrite;
  CloseGap(m_chosenText, a, b, m_chosenLength);
  CloseGap(m_chosenCodeCounts, a, b, m_chosenLength);
  m_chosenLength -= b - a;
  RemoveCodeRange(codeA, codeB);
  m_consumedCount -= codeB - codeA;
}

int InputCodeBuffer::DeleteCodes(int n) {
  const u32 total = TextLength();
  u32 a = m_cursor, b = m_cursor;
  if (n > 0) b = static_cast<u32>(std::min<i64>(total, static_cast<i64>(m_cursor) + n));
  if (n < 0) a = static_cast<u32>(std::max<i64>(0, static_cast<i64>(m_cursor) + n));
  if (a == b) return 0;
  // The open codes first: removing chosen characters shifts them.
  if (b > m_chosenLength) {
    const u32 from = m_consumedCount + (std::max(a, m_chosenLength) - m_chosenLength);
    RemoveCodeRange(from, m_consumedCount + (b - m_chosenLength));
  }
  if (a < m_chosenLength) RemoveChosenRange(a, std::min(b, m_chosenLength));
  m_cursor = a;
  const int deleted = static_cast<int>(b - a);
  return n > 0 ? deleted : -deleted;
}

int InputCodeBuffer::Edit(int op, int arg) {
  switch (op) {
    case CODE_EDIT_INSERT:
      if (arg < 1 || arg > 0xFFFF) return CODE_REFUSED;
      return InsertCode(static_cast<u16>(arg), 0, 0);
    case CODE_EDIT_APPEND:
      if (arg < 1 || arg > 0xFFFF) return CODE_REFUSED;
      return AppendCode(static_cast<u16>(arg));
    case CODE_EDIT_DELETE_AFTER:
      if (arg < 0) return CODE_DELETED_FEWER;
      return DeleteCodes(arg) == arg ? CODE_OK : CODE_DELETED_FEWER;
    case CODE_EDIT_DELETE_BEFORE:
      if (arg < 0) return CODE_DELETED_FEWER;
      if (m_historyCount > 0) m_history[--m_historyCount] = 0;
      return DeleteCodes(-arg) == -arg ? CODE_OK : CODE_DELETED_FEWER;
    case CODE_EDIT_UNCHOOSE:
      if (m_segmentCount == 0) return CODE_REFUSED;
      UnchooseLast();
      return CODE_OK;
    case CODE_EDIT_MOVE_TO: {
      const i64 delta = std::clamp<i64>(static_cast<i64>(arg) - m_cursor, -static_cast<i64>(kChosenSlots + kCodeSlots),
                                        kChosenSlots + kCodeSlots);
      return MoveCursor(static_cast<int>(delta));
    }
    case CODE_EDIT_UNDO_FILTER:
      m_lastOperation = CODE_OP_CODES;
      return CODE_OK;
    case CODE_EDIT_CONSUME_ONE: {
      if (m_segmentCount == 0 || OpenCount() == 0) return CODE_REFUSED;
      const bool inCodes = !CursorInChosen();
      const u32 cursorCode = CodeIndexOf(m_cursor);
      ++m_consumedCount;
      m_segments[m_segmentCount - 1] += MakeSegment(0, 0, 1);
      if (inCodes) m_cursor = m_chosenLength + (std::max(cursorCode, m_consumedCount) - m_consumedCount);
      return CODE_OK;
    }
    default:  // CODE_EDIT_NOTHING and anything unknown
      return CODE_OK;
  }
}
