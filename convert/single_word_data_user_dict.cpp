/*
 * Holds learnt words in memory, in buckets chosen by the masked low bits of the first character,
 * and reads and writes them as one little-endian file. A record is a run of u16 units: the length,
 * the characters, a frequency and a time stamp, with the records of a bucket in ascending length.
 * Attach remembers the path and lets Load fill the buckets; AddWord and DeleteWord then change
 * memory alone, and SaveUsrDict or ClearUsrDict writes the whole image back. Time is a counter
 * that AddWord advances, and AdjectDict sets it back together with the stamps while dropping old
 * records.
 */
#include "convert/single_word_data_user_dict.h"

#include <cstdlib>
#include <cstring>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_bhusrLayout;

namespace {

// Inc and Sub stop at the ends of the u32 range instead of wrapping: Sub(3, 5) is 0. The totals
// come from the file without being compared with the records, so a subtraction may exceed what is
// there.
u32 Inc(u32 v) { return v == 0xFFFFFFFFu ? v : v + 1; }
u32 Sub(u32 v, u32 d) { return v > d ? v - d : 0; }

// The largest k in 0..15 with 2^k < v, or -1 when there is none.
int LargestPowerBelow(u32 v) {
  // For v = 5 the powers 1, 2 and 4 are below it and 8 is not, so the answer is 2. For v = 0 or 1
  // the loop never runs and -1 remains.
  int k = -1;
  for (int i = 0; i < 16 && (u32{1} << i) < v; ++i) k = i;
  return k;
}

}  // namespace

const char* CSingleWordDataUserDict::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "read";
    case e_refusedNoPath: return "no path";
    case e_refusedPathTooLong: return "path too long";
    case e_refusedUnreadable: return "cannot be read";
    case e_refusedShortFile: return "shorter than the header";
    case e_refusedClock: return "learning clock out of range";
    case e_refusedFirstStart: return "first bucket does not start at 0";
    case e_refusedStartOrder: return "bucket starts go back";
    case e_refusedBucketSize: return "bucket too long";
    case e_refusedTotalPastEnd: return "records run past the end";
    case e_refusedRecordLength: return "bad record length";
    case e_refusedRecordPastBucket: return "record runs past its bucket";
    case e_refusedRecordBucket: return "record in another character's bucket";
    case e_refusedRecordOrder: return "records not in ascending length";
  }
  return "?";
}

CSingleWordDataUserDict::~CSingleWordDataUserDict() { FreeAll(); }

bool CSingleWordDataUserDict::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void CSingleWordDataUserDict::FreeAll() {
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    // A bucket without a block has length and capacity 0 already.
    if (!m_apData[b]) continue;
    std::free(m_apData[b]);
    m_apData[b] = nullptr;
    m_aLen[b] = m_aCap[b] = 0;
  }
}

void CSingleWordDataUserDict::Empty() {
  FreeAll();
  m_nHeader1 = m_nHeader2 = m_nWordCount = m_nTime = m_nTotalFreq = 0;
}

bool CSingleWordDataUserDict::Attach(const u16* path) {
  if (!path) return Refuse(e_refusedNoPath);
  if (s_strnlen16(path, c_nPathCapacity) >= c_nPathCapacity) {
    m_szPath[0] = 0;
    return Refuse(e_refusedPathTooLong);
  }
  // The path is stored before the file is looked at, so a missing file can be created by the first
  // save.
  s_strcpy16(m_szPath, path);
  m_eRefusal = e_accepted;
  char narrow[t_fileRead::sc_nPathCapacity];
  if (!NarrowPathUtf8(m_szPath, narrow, sizeof narrow)) return Refuse(e_refusedPathTooLong);
  unsigned perm;
  if (!FileSystem().RegularFileMode(narrow, perm)) return true;  // no file yet: nothing learnt so far
  t_fileRead file;
  e_refusal why;
  if (!file.Open(m_szPath)) {
    why = e_refusedUnreadable;
  } else {
    why = Load(file.Data(), static_cast<size_t>(file.GetFileSize()));
    file.Close();
  }
  if (why == e_accepted) return true;
  if (why == e_refusedUnreadable) {
    // Not known to be bad: the file stays where it is, and no save may
    // replace what could not be read.
    m_szPath[0] = 0;
    LogAttachRefusal("lumo_bhusr.bin", RefusalText(why));
    return Refuse(why);
  }
  // The file is kept for a look later; the dictionary starts afresh.
  (void)SetRefusedFileAside(narrow);
  // A failed check leaves the buckets as they were before the load, so they are emptied here. The
  // path stays set, and the next save writes a new file under it.
  Empty();
  LogAttachRefusal("lumo_bhusr.bin", RefusalText(why));
  return Refuse(why);
}

bool CSingleWordDataUserDict::ReAttach() {
  if (!m_szPath[0]) return false;
  // Attach copies its argument into m_szPath, so it is given a separate copy rather than the
  // member itself.
  u16 path[c_nPathCapacity];
  s_strcpy16(path, m_szPath);
  return Attach(path);
}

// Works in two passes: the image is checked completely, then copied. A refusal by the checks
// therefore leaves the present contents untouched.
CSingleWordDataUserDict::e_refusal CSingleWordDataUserDict::Load(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  if (!cur.Has(0, c_nOffRecords)) return e_refusedShortFile;
  u32 h1, h2, words, time, total;
  if (!cur.U32At(c_nOffHeader1, h1) || !cur.U32At(c_nOffHeader2, h2) || !cur.U32At(c_nOffWordCount, words) ||
      !cur.U32At(c_nOffTime, time) || !cur.U32At(c_nOffTotalFreq, total))
    return e_refusedShortFile;
  if (time > c_nMaxClock) return e_refusedClock;
  // Bucket b covers units starts[b] up to starts[b + 1]; the extra last entry is the total of all
  // units.
  u32 starts[c_nBucketCount + 1];
  for (u32 i = 0; i <= c_nBucketCount; ++i) {
    if (!cur.U32At(StartOffset(i), starts[i])) return e_refusedShortFile;
    if (i == 0 && starts[0] != 0) return e_refusedFirstStart;
    if (i > 0 && starts[i] < starts[i - 1]) return e_refusedStartOrder;
    // The order check above must come first, or this unsigned difference could wrap.
    if (i > 0 && starts[i] - starts[i - 1] > c_nMaxBucketUnits) return e_refusedBucketSize;
  }
  t_byteSpan records;
  if (!cur.SpanAt(c_nOffRecords, starts[c_nBucketCount], 2, records)) return e_refusedTotalPastEnd;
  // Verify every bucket before anything is replaced.
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    u32 pos = starts[b];
    u32 prevLen = 0;
    while (pos < starts[b + 1]) {
      const u32 len = ReadLe16(records.m_pData + 2 * size_t{pos});
      if (len == 0 || len > c_nMaxWordLen) return e_refusedRecordLength;
      // Summed in u64 so that it cannot wrap, and checked before the first character is read
      // below.
      if (u64{pos} + RecordUnits(len) > starts[b + 1]) return e_refusedRecordPastBucket;
      // Find searches only the bucket of a word's first character, so a record filed elsewhere
      // could never be found.
      if ((ReadLe16(records.m_pData + 2 * (size_t{pos} + 1)) & c_nBucketMask) != b) return e_refusedRecordBucket;
      // Find stops at the first longer record, so a shorter one behind it would be out of reach.
      // Equal lengths may follow each other.
      if (len < prevLen) return e_refusedRecordOrder;
      prevLen = len;
      pos += static_cast<u32>(RecordUnits(len));
    }
  }
  FreeAll();
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    const u32 len = starts[b + 1] - starts[b];
    if (!len) continue;
    // The bucket size was checked above, so this fails only for lack of memory. That says nothing
    // against the file, hence the answer that makes Attach leave it in place.
    if (!Reserve(b, len)) {
      Empty();
      return e_refusedUnreadable;
    }
    for (u32 k = 0; k < len; ++k) m_apData[b][k] = ReadLe16(records.m_pData + 2 * (size_t{starts[b]} + k));
    m_aLen[b] = len;
  }
  m_nHeader1 = h1;
  m_nHeader2 = h2;
  m_nWordCount = words;
  m_nTime = time;
  m_nTotalFreq = total;
  return e_accepted;
}

// Grows in whole steps of c_nBucketStep. When realloc fails, the old block and its capacity remain
// valid. Success may move the block, so pointers into the bucket must be fetched again.
bool CSingleWordDataUserDict::Reserve(u32 bucket, u32 units) {
  if (units <= m_aCap[bucket]) return true;
  if (units > c_nMaxBucketUnits) return false;
  const u32 cap = (units + c_nBucketStep - 1) / c_nBucketStep * c_nBucketStep;
  void* p = std::realloc(m_apData[bucket], size_t{cap} * sizeof(u16));
  if (!p) return false;
  m_apData[bucket] = static_cast<u16*>(p);
  m_aCap[bucket] = cap;
  return true;
}

// Hands out the whole bucket without comparing any record with ch. The pointer leads into the live
// block and holds only until the dictionary next changes; for an empty bucket the outputs are left
// unset.
bool CSingleWordDataUserDict::GetResult(u16 ch, const u16*& records, int& units) const {
  const u32 b = ch & c_nBucketMask;
  if (!m_aLen[b]) return false;
  records = m_apData[b];
  units = static_cast<int>(m_aLen[b]);
  return true;
}

// Answers the unit index of the record's length field, or -1. Callers must have checked that word
// is not null and len is in range.
int CSingleWordDataUserDict::Find(const u16* word, u32 len) const {
  const u32 b = word[0] & c_nBucketMask;
  const u16* d = m_apData[b];
  u32 pos = 0;
  while (pos < m_aLen[b]) {
    const u32 l = d[pos];
    if (l > len) break;
    if (l == len && std::memcmp(d + pos + 1, word, len * sizeof(u16)) == 0) return static_cast<int>(pos);
    pos += static_cast<u32>(RecordUnits(l));
  }
  return -1;
}

bool CSingleWordDataUserDict::FindWord(const u16* word, int len, u16& freq, u16& time) const {
  if (!word || len < 1 || static_cast<u32>(len) > c_nMaxWordLen) return false;
  const int pos = Find(word, static_cast<u32>(len));
  if (pos < 0) return false;
  const u16* r = m_apData[word[0] & c_nBucketMask] + pos;
  freq = r[len + 1];
  time = r[len + 2];
  return true;
}

bool CSingleWordDataUserDict::AddWord(const u16* word, int len) {
  // Ageing moves and removes records, so it has to run before Find yields a position.
  if (m_nTime >= c_nMaxClock) AdjectDict();
  m_nTime = m_nTime < c_nMaxClock ? m_nTime + 1 : m_nTime;
  m_nTotalFreq = Inc(m_nTotalFreq);
  m_nWordCount = Inc(m_nWordCount);
  if (!word || len < 1 || static_cast<u32>(len) > c_nMaxWordLen) return false;
  const u32 b = word[0] & c_nBucketMask;
  const int found = Find(word, static_cast<u32>(len));
  if (found >= 0) {
    u16* r = m_apData[b] + found;
    if (r[len + 1] < c_nMaxFreq) ++r[len + 1];
    r[len + 2] = static_cast<u16>(m_nTime);
    return true;
  }
  const u32 need = static_cast<u32>(RecordUnits(static_cast<u32>(len)));
  if (!Reserve(b, m_aLen[b] + need)) return false;
  u16* d = m_apData[b];
  // The new record goes behind those of the same or a shorter length: with lengths 1, 2, 2, 3 a
  // new 2 lands just before the 3.
  u32 pos = 0;
  while (pos < m_aLen[b] && d[pos] <= static_cast<u32>(len)) pos += static_cast<u32>(RecordUnits(d[pos]));
  std::memmove(d + pos + need, d + pos, (m_aLen[b] - pos) * sizeof(u16));
  d[pos] = static_cast<u16>(len);
  std::memcpy(d + pos + 1, word, static_cast<size_t>(len) * sizeof(u16));
  d[pos + len + 1] = 1;
  d[pos + len + 2] = static_cast<u16>(m_nTime);
  m_aLen[b] += need;
  return true;
}

// Closes the gap in place and keeps the capacity; pos must be the start of a record. The following
// record, if there is one, then begins at pos.
void CSingleWordDataUserDict::RemoveAt(u32 bucket, u32 pos) {
  u16* d = m_apData[bucket];
  const u32 len = d[pos];
  const u32 units = static_cast<u32>(RecordUnits(len));
  m_nTotalFreq = Sub(m_nTotalFreq, d[pos + len + 1]);
  m_nWordCount = Sub(m_nWordCount, 1);
  std::memmove(d + pos, d + pos + units, (m_aLen[bucket] - pos - units) * sizeof(u16));
  m_aLen[bucket] -= units;
}

bool CSingleWordDataUserDict::DeleteWord(const u16* word, int len) {
  if (!word || len < 1 || static_cast<u32>(len) > c_nMaxWordLen) return false;
  const int pos = Find(word, static_cast<u32>(len));
  if (pos < 0) return false;
  RemoveAt(word[0] & c_nBucketMask, static_cast<u32>(pos));
  return true;
}

void CSingleWordDataUserDict::AdjectDict() {
  if (m_nTime <= c_nAgeStart) return;
  // c_nAgeStart must not be less than c_nAgeKeep or c_nAgeShift, or this subtraction and the one
  // at the end would wrap.
  const u32 oldest = m_nTime - c_nAgeKeep;
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    u32 pos = 0;
    while (pos < m_aLen[b]) {
      u16* r = m_apData[b] + pos;
      const u32 len = r[0];
      const u32 units = static_cast<u32>(RecordUnits(len));
      u16& time = r[len + 2];
      if (time < oldest) {
        // The last record of a bucket, and a very long bucket, are left as they are.
        if (pos + units >= m_aLen[b] || m_aLen[b] > c_nAgeBucketLimit) break;
        // The next record has moved to pos, so pos does not advance.
        RemoveAt(b, pos);
        continue;
      }
      // Shifted along with the clock to preserve the record's age; smaller stamps stay, as
      // subtracting would wrap them.
      if (time > c_nAgeShift) time = static_cast<u16>(time - c_nAgeShift);
      pos += units;
    }
  }
  m_nTime -= c_nAgeShift;
}

// With age 100 and frequency 5, s1 is 6 and s2 is 2, giving 300 + 150 - 20 = 430. A frequency of 0
// or 1 has no power below it and borrows s1: 300 + 150 - 60 = 390. A stamp not behind the clock
// counts as age 0.
int CSingleWordDataUserDict::RecordScore(u16 freq, u16 time) const {
  const u32 age = m_nTime > time ? m_nTime - time : 0;
  int s1 = LargestPowerBelow(age);
  if (s1 < 0) s1 = 0;
  int s2 = LargestPowerBelow(freq);
  if (s2 < 0) s2 = s1;
  return 300 + 25 * s1 - 10 * s2;
}

// Produces the layout Load reads, with bucket starts counted in units, not bytes. On success the
// caller owns the block and releases it with std::free.
bool CSingleWordDataUserDict::BuildImage(u8** out, size_t& size) const {
  u64 total = 0;
  for (u32 b = 0; b < c_nBucketCount; ++b) total += m_aLen[b];
  size = c_nOffRecords + 2 * static_cast<size_t>(total);
  u8* p = static_cast<u8*>(std::malloc(size));
  if (!p) return false;
  StoreLe32(p + c_nOffHeader1, m_nHeader1);
  StoreLe32(p + c_nOffHeader2, m_nHeader2);
  StoreLe32(p + c_nOffWordCount, m_nWordCount);
  StoreLe32(p + c_nOffTime, m_nTime);
  StoreLe32(p + c_nOffTotalFreq, m_nTotalFreq);
  u32 start = 0;
  u8* rec = p + c_nOffRecords;
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    StoreLe32(p + StartOffset(b), start);
    for (u32 k = 0; k < m_aLen[b]; ++k, rec += 2) StoreLe16(rec, m_apData[b][k]);
    start += m_aLen[b];
  }
  StoreLe32(p + StartOffset(c_nBucketCount), start);
  *out = p;
  return true;
}

bool CSingleWordDataUserDict::Write() {
  u8* image = nullptr;
  size_t size = 0;
  if (!BuildImage(&image, size)) return false;
  // The size is passed on as an int, so a larger image is refused before the cast.
  const bool ok = size <= 0x7FFFFFFF && SaveFileAtomically(m_szPath, image, static_cast<int>(size)) == 1;
  std::free(image);
  return ok;
}

bool CSingleWordDataUserDict::SaveUsrDict() {
  // Attach clears the path when the file could not be read, which blocks saving here.
  if (!m_szPath[0]) return false;
  AdjectDict();
  return Write();
}

bool CSingleWordDataUserDict::ClearUsrDict() {
  if (!m_szPath[0]) return false;
  AdjectDict();
  // Only the lengths drop to 0; blocks and capacities stay for later words and are released by
  // FreeAll.
  for (u32 b = 0; b < c_nBucketCount; ++b) m_aLen[b] = 0;
  return Write();
}
