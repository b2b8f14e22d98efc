/*
 * Attaches the scored word-pair image and looks pairs up in the mapped bytes. Verify copies the
 * header and the score table into the object and keeps pointers to the left and right records. A
 * left record names two adjacent runs of right records, each searched as sorted by uuid, and a
 * right record holds an index into the scores. Lists bounds those runs for a left word, and the
 * lookups by left word start from what it gives. Reset changes the serial, and cached lookups or a
 * t_followers from the dropped image are void from then on.
 */
#include "dict/bigram_dict.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/ser_data_layout.h"
#include "dict/sys_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_bigramLayout;

namespace {

// The difference of two 16-bit scores may need 17 bits: 20000 - (-20000) = 40000 comes back as
// 32767.
i16 SaturateI16(i32 v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<i16>(v);
}

u32 ReadLe24(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16);
}

}  // namespace

const char* t_Bigram::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "header size is not 48";
    case e_refusedFormat: return "format is not 1";
    case e_refusedNoScores: return "score count 0";
    case e_refusedScoreCount: return "more than 26 scores";
    case e_refusedLeftRecordSize: return "left record smaller than 7 bytes";
    case e_refusedRightRecordSize: return "right record smaller than 3 bytes";
    case e_refusedScoresPastEnd: return "score table past the end of the image";
    case e_refusedLeftPastEnd: return "left records past the end of the image";
    case e_refusedRightPastEnd: return "right records past the end of the image";
  }
  return "unknown";
}

bool t_Bigram::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

// One counter serves all t_Bigram objects, so an object built where another stood gets a different
// number; the atomic keeps two threads from drawing the same one.
u32 t_Bigram::NextSerial() {
  static std::atomic<u32> s_nSerial{0};
  return ++s_nSerial;
}

// Taking a new serial voids cached lookups of the dropped image. m_eRefusal is left alone, so the
// reason for a refusal outlasts the reset.
void t_Bigram::Reset() {
  m_nSerial = NextSerial();
  m_image.Destroy();
  m_bLoaded = false;
  std::memset(m_aHeader, 0, sizeof(m_aHeader));
  std::memset(m_aScore, 0, sizeof(m_aScore));
  m_nScoreCount = 0;
  m_nDefaultScore = 0;
  m_nLeftCount = m_nRightCount = 0;
  m_nLeftRecordSize = m_nRightRecordSize = 0;
  m_nScoreMask = 0;
  m_pLeft = m_pRight = nullptr;
}

bool t_Bigram::LoadBigram() {
  if (!m_bLoaded) {
    // Resets and logs when refused.
    (void)AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotBigram);
  }
  // The uuid array comes from its cache when there is one; without it the
  // caller builds one for GetLeftCount() uuids.
  if (t_sysDict* dict = t_sysDict::Instance()) (void)dict->ReadUuidAndStroke2Offset();
  return m_bLoaded;
}

int t_Bigram::UnloadBigram() {
  Reset();
  return 1;
}

bool t_Bigram::Attach(const u16* path, const u16* blockName) {
  if (m_bLoaded) return true;
  return AttachMappedTable(*this, path, blockName, e_slotBigram);
}

// Members are filled while later checks may still refuse, so after a false they hold parts of the
// refused image until Reset clears them.
bool t_Bigram::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  t_byteSpan head;
  if (!cur.SpanAt(0, 1, c_nHeaderSize, head)) return Refuse(e_refusedShortHeader);
  std::memcpy(m_aHeader, head.m_pData, c_nHeaderSize);
  u16 headerSize = 0, format = 0, scores = 0;
  u8 leftSize = 0, rightSize = 0;
  i16 defaultScore = 0;
  if (!cur.U16At(c_nOffHeaderSize, headerSize) || !cur.U16At(c_nOffFormat, format) ||
      !cur.U32At(c_nOffLeftCount, m_nLeftCount) || !cur.U32At(c_nOffRightCount, m_nRightCount) ||
      !cur.U8At(c_nOffLeftRecordSize, leftSize) || !cur.U8At(c_nOffRightRecordSize, rightSize) ||
      !cur.U8At(c_nOffScoreMask, m_nScoreMask) || !cur.U16At(c_nOffScoreCount, scores) ||
      !cur.I16At(c_nOffDefaultScore, defaultScore))
    return Refuse(e_refusedShortHeader);
  if (headerSize != c_nHeaderSize) return Refuse(e_refusedHeaderSize);
  if (format != c_nFormat) return Refuse(e_refusedFormat);
  // The table's range reads its last score, and the copy has room for 26.
  if (scores == 0) return Refuse(e_refusedNoScores);
  if (scores > c_nMaxScores) return Refuse(e_refusedScoreCount);
  // Larger records are accepted, since lookups step by the stored size and read the fields at
  // fixed offsets from the record's start.
  if (leftSize < c_nMinLeftRecordSize) return Refuse(e_refusedLeftRecordSize);
  if (rightSize < c_nMinRightRecordSize) return Refuse(e_refusedRightRecordSize);
  m_nScoreCount = scores;
  m_nDefaultScore = defaultScore;
  m_nLeftRecordSize = leftSize;
  m_nRightRecordSize = rightSize;

  // The body is read in sequence with no gaps: with 10 scores and 5 left records of 7 bytes,
  // scores take bytes 48 to 67, left records 68 to 102, and right records begin at 103.
  t_byteCursor body(data, size);
  if (!body.Seek(c_nHeaderSize)) return Refuse(e_refusedScoresPastEnd);
  for (u32 i = 0; i < m_nScoreCount; ++i)
    if (!body.TakeI16(m_aScore[i])) return Refuse(e_refusedScoresPastEnd);
  t_byteSpan left, right;
  if (!body.TakeSpan(m_nLeftCount, m_nLeftRecordSize, left)) return Refuse(e_refusedLeftPastEnd);
  if (!body.TakeSpan(m_nRightCount, m_nRightRecordSize, right)) return Refuse(e_refusedRightPastEnd);
  m_pLeft = left.m_pData;
  m_pRight = right.m_pData;
  // A left record's lists are checked when a lookup reads them (Lists), so
  // attaching reads the header alone.
  return true;
}

// Left uuids count from 1, so uuid 3 with 7-byte records is read at byte 14 of the left records.
// On false, lists may already be filled in and must not be used.
bool t_Bigram::Lists(u32 left, t_lists& lists) const {
  if (!m_pLeft || left < 1 || left > m_nLeftCount) return false;
  const u8* p = m_pLeft + static_cast<size_t>(left - 1) * m_nLeftRecordSize;
  lists.m_nFirst = ReadLe16(p + c_nLeftFirstLength);
  lists.m_nSecond = ReadLe16(p + c_nLeftSecondLength);
  lists.m_nStart = ReadLe24(p + c_nLeftStart);
  // Every lookup goes through here: a word whose lists run past the right
  // records has none.
  return u64{lists.m_nStart} + lists.m_nFirst + lists.m_nSecond <= m_nRightCount;
}

// first and last are both included; last is below m_nRightCount, so last + 1 cannot wrap.
// scoreIndex is written only on a hit.
bool t_Bigram::FindRightId(u32 right, u32 first, u32 last, u8& scoreIndex) const {
  if (!m_bLoaded || first >= m_nRightCount || last >= m_nRightCount || first > last) return false;
  const u32 key = right & c_nMaxRightUuid;
  u32 lo = first, hi = last + 1;  // [lo, hi)
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* rec = m_pRight + static_cast<size_t>(mid) * m_nRightRecordSize;
    const u32 u = ReadLe16(rec + c_nRightUuid);
    if (u == key) {
      // The masked index can still lie past the score table; whoever uses it has to compare it
      // with m_nScoreCount.
      scoreIndex = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
      return true;
    }
    if (u < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

bool t_Bigram::FindIndex(u32 left, u32 right, u8& scoreIndex) const {
  t_lists l;
  // Bits above the second-list bit name no word: they must not alias one.
  if (!m_bLoaded || right < 1 || (right & ~(c_nMaxRightUuid | c_nSecondListBit)) != 0 || !Lists(left, l)) return false;
  u32 start = l.m_nStart, length = l.m_nFirst;
  // The second list follows the first: with start 100 and 3 words in the first, 0x10005 is sought
  // as 5 from record 103.
  if (right & c_nSecondListBit) {
    start += l.m_nFirst;
    length = l.m_nSecond;
  }
  if (length == 0) return false;
  return FindRightId(right, start, start + length - 1, scoreIndex);
}

// A refused word gives zero counts, so searches and walks over the result end at once. The
// positions belong to the image attached now and must not be used with a later one.
t_Bigram::t_followers t_Bigram::Followers(u32 left) const {
  t_followers f;
  t_lists l;
  if (!m_bLoaded || !Lists(left, l)) return f;
  f.m_nFirstStart = l.m_nStart;
  f.m_nFirstCount = l.m_nFirst;
  f.m_nSecondStart = l.m_nStart + l.m_nFirst;
  f.m_nSecondCount = l.m_nSecond;
  return f;
}

i16 t_Bigram::FindFollowerBigram(const t_followers& f, u32 right) const {
  // The checks of FindIndex and FindRightId; Followers hands out only lists
  // inside the right records.
  if (!m_bLoaded || right < 1 || (right & ~(c_nMaxRightUuid | c_nSecondListBit)) != 0) return m_nDefaultScore;
  const bool second = (right & c_nSecondListBit) != 0;
  u32 lo = second ? f.m_nSecondStart : f.m_nFirstStart;
  u32 hi = lo + (second ? f.m_nSecondCount : f.m_nFirstCount);  // [lo, hi)
  const u32 key = right & c_nMaxRightUuid;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* rec = m_pRight + static_cast<size_t>(mid) * m_nRightRecordSize;
    const u32 u = ReadLe16(rec + c_nRightUuid);
    if (u == key) {
      const u8 index = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
      return index < m_nScoreCount ? m_aScore[index] : m_nDefaultScore;
    }
    if (u < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return m_nDefaultScore;
}

// Starts from the default score because a word absent from both lists gets it: with a default of
// -50, pairs of -30 and -80 give -80, and a lone -30 gives -50.
i16 t_Bigram::LowestFollowerScore(const t_followers& f) const {
  i16 low = m_nDefaultScore;
  if (!m_bLoaded) return low;
  // Followers hands out only lists inside the right records.
  const u32 starts[2] = {f.m_nFirstStart, f.m_nSecondStart};
  const u32 counts[2] = {f.m_nFirstCount, f.m_nSecondCount};
  for (int l = 0; l < 2; ++l) {
    for (u32 i = starts[l]; i < starts[l] + counts[l]; ++i) {
      const u8* rec = m_pRight + static_cast<size_t>(i) * m_nRightRecordSize;
      const u8 index = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
      if (index < m_nScoreCount) low = std::min(low, m_aScore[index]);
    }
  }
  return low;
}

// Several words may share a bit, so a set bit has to be confirmed by FindFollowerBigram, while a
// clear one settles the matter. bits needs room for words elements; they are cleared before the
// load test, so an unloaded table yields an empty set.
i16 t_Bigram::FollowerBits(const t_followers& f, u64* bits, int words) const {
  std::fill(bits, bits + words, u64{0});
  i16 low = m_nDefaultScore;
  if (!m_bLoaded) return low;
  // Followers hands out only lists inside the right records.
  const u32 starts[2] = {f.m_nFirstStart, f.m_nSecondStart};
  const u32 counts[2] = {f.m_nFirstCount, f.m_nSecondCount};
  for (int l = 0; l < 2; ++l) {
    // Right records store 16 bits of the uuid; the list bit is put back so that the hash equals
    // the one a caller computes from the full right uuid.
    const u32 second = l == 1 ? c_nSecondListBit : 0;
    for (u32 i = starts[l]; i < starts[l] + counts[l]; ++i) {
      const u8* rec = m_pRight + static_cast<size_t>(i) * m_nRightRecordSize;
      const u32 bit = FollowerBit(ReadLe16(rec + c_nRightUuid) | second, words);
      bits[bit / 64] |= u64{1} << (bit % 64);
      const u8 index = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
      if (index < m_nScoreCount) low = std::min(low, m_aScore[index]);
    }
  }
  return low;
}

i16 t_Bigram::LowestScore() const {
  i16 low = m_nDefaultScore;
  if (!m_bLoaded) return low;
  for (u32 i = 0; i < m_nScoreCount; ++i) low = std::min(low, m_aScore[i]);
  return low;
}

// A pair stored with the default score looks the same as an absent one; FindBigramWithScore tells
// them apart.
i16 t_Bigram::FindBigram(u32 left, u32 right) const {
  i16 score;
  if (FindBigramWithScore(left, right, score)) return score;
  return m_nDefaultScore;
}

bool t_Bigram::FindBigramWithScore(u32 left, u32 right, i16& score) const {
  u8 index;
  if (!FindIndex(left, right, index) || index >= m_nScoreCount) return false;
  score = m_aScore[index];
  return true;
}

// range is set on every path, score only on true. With a first score of -20, a last of -500 and a
// pair at -200, range is 480 and score 300.
bool t_Bigram::DecideBigramWithScoreAndRange(u32 left, u32 right, i16& range, i16& score) const {
  if (!m_bLoaded) {
    range = 0;
    return false;
  }
  const i32 last = m_aScore[m_nScoreCount - 1];  // the count is at least 1
  range = SaturateI16(m_aScore[0] - last);
  i16 found;
  if (!FindBigramWithScore(left, right, found) || found >= c_nStrongScoreBelow) return false;
  score = SaturateI16(found - last);
  return true;
}

// second only adds the list bit to the copied uuids; the caller has to pass the range that belongs
// to that list. Records 10 to 14 with max 3 yield 10, 11 and 12.
int t_Bigram::FindRightUuidAndScore(u32 first, u32 last, u32* uuids, u8* scoreIndexes, int max, bool second) const {
  if (!m_bLoaded || !uuids || !scoreIndexes || max < 1 || first >= m_nRightCount || last >= m_nRightCount ||
      first > last)
    return 0;
  int n = 0;
  for (u32 i = first; i <= last && n < max; ++i, ++n) {
    const u8* rec = m_pRight + static_cast<size_t>(i) * m_nRightRecordSize;
    uuids[n] = ReadLe16(rec + c_nRightUuid) | (second ? c_nSecondListBit : 0);
    scoreIndexes[n] = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
  }
  return n;
}

int t_Bigram::FindAllRightGram(u32 left, u32*& ids, i16*& scores, t_heap& heap) const {
  ids = nullptr;
  scores = nullptr;
  t_lists l;
  if (!m_bLoaded || !Lists(left, l) || l.m_nFirst == 0) return 0;
  const t_sysDict* dict = t_sysDict::Instance();
  if (!dict) return 0;
  u32* outIds = static_cast<u32*>(heap.Alloc(sizeof(u32) * l.m_nFirst));
  i16* outScores = static_cast<i16*>(heap.Alloc(sizeof(i16) * l.m_nFirst));
  if (!outIds || !outScores) return 0;
  int n = 0;
  for (u32 i = 0; i < l.m_nFirst; ++i) {
    const u8* rec = m_pRight + static_cast<size_t>(l.m_nStart + i) * m_nRightRecordSize;
    const u32 uuid = ReadLe16(rec + c_nRightUuid);
    const u8 index = static_cast<u8>(rec[c_nRightScoreIndex] & m_nScoreMask);
    // The uuid array is made for m_nLeftCount uuids, so larger ones are dropped before it is
    // asked.
    if (uuid < 1 || uuid > m_nLeftCount || index >= m_nScoreCount) continue;
    const u32 id = dict->UuidToOffset(uuid);
    if (id == n_serDataLayout::c_nUuidNone) continue;
    outIds[n] = id;
    outScores[n] = m_aScore[index];
    ++n;
  }
  // Handed out only now, so both stay null on the early returns above. The count may still be 0
  // with both set, when no follower was kept.
  ids = outIds;
  scores = outScores;
  return n;
}
