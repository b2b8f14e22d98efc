/*
 * Turns a reply of length-prefixed fields into candidate records in two passes: the whole reply is
 * first checked into views that point into the caller's bytes, then the leading records are copied
 * into an arena. Two arenas take turns. New records are built in the idle one while the current
 * set stays usable, so a refused reply or a full arena leaves the old candidates in place. Once
 * every record is built, the old set is dropped and the arenas change roles.
 */
#include "convert/cloud_result.h"

#include <cstring>
#include <new>

#include "runtime/byte_cursor.h"

using namespace n_cloudResultLayout;

// Build copies the buffer and its length field with no check of its own; this assertion and the
// limit in CheckEnvBlock bound that copy.
static_assert(c_nEnvBufferBytes <= static_cast<size_t>(t_candEntry::sc_nCloudEnvBytes),
              "an accepted environment buffer fits the candidate's");

const char* t_cloudResult::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoRecords: return "no records";
    case e_refusedCountPastReply: return "more records announced than the reply can hold";
    case e_refusedLengthPastReply: return "a length field runs past the reply";
    case e_refusedFieldPastReply: return "a field runs past the reply";
    case e_refusedOddWord: return "a word of an odd number of bytes";
    case e_refusedOddIds: return "syllable ids of an odd number of bytes";
    case e_refusedOddEnds: return "end positions of an odd number of bytes";
    case e_refusedOddDisplay: return "a display string of an odd number of bytes";
    case e_refusedNegativeDisplay: return "a display string of negative length";
    case e_refusedReservedPastReply: return "the reserved byte is missing";
    case e_refusedShortEnvBlock: return "an environment block without room for its count";
    case e_refusedEnvTagPastBlock: return "an environment tag runs past its block";
    case e_refusedEnvMaskPastBlock: return "an environment mask runs past its block";
    case e_refusedEnvLengthPastBlock: return "an environment length runs past its block";
    case e_refusedEnvBufferTooLong: return "an environment buffer of 127 bytes or more";
    case e_refusedEnvBufferPastBlock: return "an environment buffer runs past its block";
    case e_refusedTrailingBytes: return "bytes after the last record";
    case e_refusedNoMemory: return "the cloud arena ran out";
  }
  return "unknown";
}

// Returns false so that a check can record its reason and fail in one statement; in
// ParseCloudResult the false becomes the result 0.
bool t_cloudResult::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_cloudResult::CheckEnvBlock(const u8* block, size_t size, t_recordView& view) {
  view.m_bHasMask = false;
  view.m_uMask = 0;
  view.m_pEnvBuffer = nullptr;
  view.m_nEnvBufferBytes = 0;
  // An empty block is valid and carries neither item; a block of 1 byte is refused below, as its
  // count does not fit.
  if (size == 0) return true;
  const t_byteCursor c(block, size);
  u16 items = 0;
  if (!c.U16At(0, items)) return Refuse(e_refusedShortEnvBlock);
  size_t off = c_nFirstItemOffset;
  // Items past c_nMaxItemsRead are ignored without refusing the block. When a tag is repeated, the
  // later item overwrites the earlier one.
  for (int i = 0; i < items && i < c_nMaxItemsRead; ++i) {
    if (!c.Has(off, c_nTagSize)) return Refuse(e_refusedEnvTagPastBlock);
    const char tag[2] = {static_cast<char>(block[off]), static_cast<char>(block[off + 1])};
    if (tag[0] == c_szTagEnvMask[0] && tag[1] == c_szTagEnvMask[1]) {
      if (!c.U32At(off + c_nTagSize, view.m_uMask)) return Refuse(e_refusedEnvMaskPastBlock);
      view.m_bHasMask = true;
      off = EnvMaskItemEnd(off);
    } else if (tag[0] == c_szTagEnvBuffer[0] && tag[1] == c_szTagEnvBuffer[1]) {
      i16 len = 0;
      if (!c.I16At(off + c_nTagSize, len)) return Refuse(e_refusedEnvLengthPastBlock);
      // Taken as an int: the absolute value of -32768 does not fit an i16.
      const int n = len < 0 ? -static_cast<int>(len) : len;
      if (n >= c_nEnvBufferLimit) return Refuse(e_refusedEnvBufferTooLong);
      const size_t end = EnvBufferItemEnd(off, static_cast<size_t>(n));
      if (end > size) return Refuse(e_refusedEnvBufferPastBlock);
      // Points at the item's length field, not its data. That stored length may be negative, so
      // the size to use is m_nEnvBufferBytes.
      view.m_pEnvBuffer = block + off + c_nTagSize;
      view.m_nEnvBufferBytes = static_cast<u16>(n);
      off = end;
    } else {
      // An item of unknown size: nothing after it can be found.
      break;
    }
  }
  return true;
}

bool t_cloudResult::CheckRecords(const u8* records, size_t length, int count, t_recordView* kept, int keep) {
  // Every record takes at least c_nMinRecordBytes, so this also bounds the walk.
  if (static_cast<size_t>(count) > length / c_nMinRecordBytes) return Refuse(e_refusedCountPastReply);
  // Indexed by field number, so the order must follow the field enumeration.
  static const e_refusal c_aOdd[e_fieldCount] = {e_refusedOddWord, e_refusedOddIds, e_refusedOddEnds,
                                                 e_refusedOddDisplay};
  t_byteCursor c(records, length);
  for (int r = 0; r < count; ++r) {
    t_recordView view{};
    for (int f = 0; f < e_fieldCount; ++f) {
      const size_t at = c.Position();
      u16 bytes = 0;
      if (!c.TakeU16(bytes)) return Refuse(e_refusedLengthPastReply);
      // Tested before the odd check: a length of 0xFFFF reads as -1 and is reported as negative,
      // not as odd. The other fields take their length as unsigned.
      if (f == e_fieldDisplay && static_cast<i16>(bytes) < 0) return Refuse(e_refusedNegativeDisplay);
      if (bytes % 2 != 0) return Refuse(c_aOdd[f]);
      if (!c.Skip(bytes)) return Refuse(e_refusedFieldPastReply);
      // The view starts at the length field, which Build copies together with the text.
      view.m_apField[f] = records + at;
      view.m_anBytes[f] = bytes;
    }
    if (!c.Skip(c_nReservedSize)) return Refuse(e_refusedReservedPastReply);
    u16 blockBytes = 0;
    if (!c.TakeU16(blockBytes)) return Refuse(e_refusedLengthPastReply);
    const size_t blockAt = c.Position();
    if (!c.Skip(blockBytes)) return Refuse(e_refusedFieldPastReply);
    if (!CheckEnvBlock(records + blockAt, blockBytes, view)) return false;
    // Records beyond keep are still checked in full, so a malformed late record refuses the whole
    // reply.
    if (r < keep) kept[r] = view;
  }
  if (c.Remaining() != 0) return Refuse(e_refusedTrailingBytes);
  return true;
}

t_candEntry* t_cloudResult::Build(const t_recordView& v, t_heap& heap) {
  // A field copied with its length field and a zero unit after the text.
  auto copy = [&heap](const u8* field, u16 bytes) -> u8* {
    const size_t total = c_nLengthFieldSize + bytes;
    u8* p = static_cast<u8*>(heap.Alloc(total + 2));
    if (!p) return nullptr;
    std::memcpy(p, field, total);
    p[total] = p[total + 1] = 0;
    return p;
  };
  // The record is constructed only after every allocation has succeeded, so a null return leaves
  // no object to destroy; the caller resets the arena.
  void* mem = heap.Alloc(sizeof(t_candEntry));
  if (!mem) return nullptr;
  u8* word = copy(v.m_apField[e_fieldWord], v.m_anBytes[e_fieldWord]);
  u8* ids = copy(v.m_apField[e_fieldIds], v.m_anBytes[e_fieldIds]);
  u8* ends = copy(v.m_apField[e_fieldEnds], v.m_anBytes[e_fieldEnds]);
  u8* display = copy(v.m_apField[e_fieldDisplay], v.m_anBytes[e_fieldDisplay]);
  if (!word || !ids || !ends || !display) return nullptr;
  t_candEntry* e = new (mem) t_candEntry();
  e->m_pWord = reinterpret_cast<u16*>(word + c_nLengthFieldSize);
  e->m_nWordBytes = v.m_anBytes[e_fieldWord];
  // Counted in units of the word as sent: 6 bytes give 3. If an 8-byte display string replaces the
  // word below, m_nWordBytes becomes 8 and this stays 3.
  e->m_nMatchLen = v.m_anBytes[e_fieldWord] / 2;
  // Ids, ends and display keep their length field in front, while m_pWord points past it.
  e->m_pPyIds = ids;
  e->m_pPySegments = ends;
  e->m_ppPyShowStrs = nullptr;
  e->m_eDictType = e_dictCloud;
  e->m_pPyShowStrOfCloud = reinterpret_cast<u16*>(display);
  if (v.m_anBytes[e_fieldDisplay] != 0) {
    // The service's spelling of the word is shown; the match length stays.
    e->m_pWord = reinterpret_cast<u16*>(display + c_nLengthFieldSize);
    e->m_nWordBytes = v.m_anBytes[e_fieldDisplay];
    e->m_bCloudCorrect = 1;
  }
  if (v.m_bHasMask) e->m_uEnvInfoMaskOfCloud = v.m_uMask;
  if (v.m_pEnvBuffer) {
    // The length field goes in as the absolute value it was read as.
    u8* b = e->m_aEnvInfoBufferOfCloud;
    b[0] = static_cast<u8>(v.m_nEnvBufferBytes);
    b[1] = static_cast<u8>(v.m_nEnvBufferBytes >> 8);
    std::memcpy(b + c_nEnvBufferLengthSize, v.m_pEnvBuffer + c_nEnvBufferLengthSize, v.m_nEnvBufferBytes);
  }
  return e;
}

void t_cloudResult::DropRecords() {
  // The records were made by placement new in the arena, so their destructors are called by hand,
  // and before Reset gives up the memory.
  for (int i = 0; i < m_nCount; ++i) m_apRecord[i]->~t_candEntry();
  for (t_candEntry*& p : m_apRecord) p = nullptr;
  m_nCount = 0;
  m_aHeap[m_nActive].Reset();
  // Advances on every drop, even of an empty set.
  ++m_nGeneration;
}

// The last refusal code is left as it was.
void t_cloudResult::Clear() { DropRecords(); }

int t_cloudResult::ParseCloudResult(const u8* records, int length, t_candEntry** out, int count) {
  if (!records || length < 0) return Refuse(e_refusedNoRecords);
  if (count < 1) {
    // Every view of the old candidates goes with them.
    DropRecords();
    m_eRefusal = e_accepted;
    return 1;
  }
  t_recordView kept[sc_nMaxRecords];
  const int keep = count < sc_nMaxRecords ? count : sc_nMaxRecords;
  // On failure nothing has been touched yet: the old records, their arena and out keep their
  // contents.
  if (!CheckRecords(records, static_cast<size_t>(length), count, kept, keep)) return 0;
  const int spare = 1 - m_nActive;
  t_heap& heap = m_aHeap[spare];
  heap.Reset();
  t_candEntry* built[sc_nMaxRecords] = {};
  for (int i = 0; i < keep; ++i) {
    built[i] = Build(kept[i], heap);
    if (!built[i]) {
      // Only the records before i were constructed, so only those are destroyed.
      for (int k = 0; k < i; ++k) built[k]->~t_candEntry();
      heap.Reset();
      return Refuse(e_refusedNoMemory);
    }
  }
  // Must come before the switch of m_nActive, because it resets the active arena; after the switch
  // it would wipe the records just built.
  DropRecords();
  m_nActive = spare;
  for (int i = 0; i < keep; ++i) {
    m_apRecord[i] = built[i];
    // A non-null out needs room for the smaller of count and sc_nMaxRecords. The pointers belong
    // to this object and last until the next drop.
    if (out) out[i] = built[i];
  }
  m_nCount = keep;
  m_eRefusal = e_accepted;
  return 1;
}
