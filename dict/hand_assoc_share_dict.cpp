#include "dict/hand_assoc_share_dict.h"

#include <algorithm>
#include <cstring>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_read.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_handAssocLayout;

namespace {

u32 LoadU32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void PutU32(u8* p, u32 v) { std::memcpy(p, &v, sizeof v); }

int CompareText(const u16* a, const u16* b) { return s_strncmp16(a, b, c_nTextUnits); }

// Most used first, then most recent, then the table's order.
bool MoreUsed(const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
  if (a.useCount != b.useCount) return a.useCount > b.useCount;
  if (a.timeStamp != b.timeStamp) return a.timeStamp > b.timeStamp;
  return CompareHandAssoc(a, b) < 0;
}

// The order of the followers handed out: most used first, then by texts.
bool BeforeAsFollower(const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
  if (a.useCount != b.useCount) return a.useCount > b.useCount;
  return CompareHandAssoc(a, b) < 0;
}

void DecodeRecord(const u8* p, t_SingleHandAssocBigram& r) {
  for (int i = 0; i < c_nTextUnits; ++i) {
    r.first[i] = ReadLe16(p + c_nOffFirst + 2 * i);
    r.second[i] = ReadLe16(p + c_nOffSecond + 2 * i);
  }
  // A text longer than 5 units keeps its first 5.
  r.first[c_nMaxTextLength] = r.second[c_nMaxTextLength] = 0;
  r.useCount = ReadLe16(p + c_nOffUseCount);
  r.padding = 0;
  r.timeStamp = ReadLe32(p + c_nOffTimeStamp);
}

void EncodeRecord(const t_SingleHandAssocBigram& r, u8* p) {
  std::memset(p, 0, c_nRecordSize);
  for (int i = 0; i < c_nTextUnits; ++i) {
    StoreLe16(p + c_nOffFirst + 2 * i, r.first[i]);
    StoreLe16(p + c_nOffSecond + 2 * i, r.second[i]);
  }
  StoreLe16(p + c_nOffUseCount, r.useCount);
  StoreLe32(p + c_nOffTimeStamp, r.timeStamp);
}

}  // namespace

void CopyHandAssocText(u16 (&dst)[c_nTextUnits], const u16* src) {
  int n = 0;
  for (; src && n < c_nMaxTextLength && src[n] != 0; ++n) dst[n] = src[n];
  for (; n < c_nTextUnits; ++n) dst[n] = 0;
}

int CompareHandAssoc(const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
  const int c = CompareText(a.first, b.first);
  return c != 0 ? c : CompareText(a.second, b.second);
}

HandAssocShareDict::HandAssocShareDict(const u16* blockName, const u16* fileName)
    : m_szBlockName(blockName), m_szFileName(fileName) {}

t_SingleHandAssocBigram* HandAssocShareDict::Records() const {
  return reinterpret_cast<t_SingleHandAssocBigram*>(m_block.GetData() + c_nBlockOffRecords);
}

bool HandAssocShareDict::IsUsable() const {
  const u8* d = m_block.GetData();
  return m_bLoaded && d && LoadU32(d + c_nBlockOffStamp1) == c_nStamp1 && LoadU32(d + c_nBlockOffStamp2) == c_nStamp2;
}

u32 HandAssocShareDict::GetCount() const {
  return IsUsable() ? std::min(LoadU32(m_block.GetData() + c_nBlockOffCount), c_nBlockRoom) : 0;
}

u32 HandAssocShareDict::GetCounter() const { return IsUsable() ? LoadU32(m_block.GetData() + c_nBlockOffCounter) : 0; }

void HandAssocShareDict::SetCount(u32 n) { PutU32(m_block.GetData() + c_nBlockOffCount, n); }

const t_SingleHandAssocBigram* HandAssocShareDict::GetRecord(u32 i) const {
  return i < GetCount() ? Records() + i : nullptr;
}

HandAssocShareDict::e_loadResult HandAssocShareDict::Load(const u16* folder) {
  if (m_bLoaded) return e_loadOk;
  if (!folder || !CombinePath(m_szPath, 512, folder, m_szFileName)) return e_loadNoPath;
  if (!m_block.CreateMem(m_szBlockName, static_cast<int>(c_nBlockSize - t_shareMem::kHeaderArea)))
    return e_loadNoBlock;
  u8* d = m_block.GetData();
  if (LoadU32(d + c_nBlockOffStamp1) == c_nStamp1 && LoadU32(d + c_nBlockOffStamp2) == c_nStamp2) {
    m_bLoaded = true;  // another instance loaded the table
    return e_loadOk;
  }
  // Each record is read into its place in the block: never more than the
  // block holds, whatever the file's count says.
  u32 count = 0, counter = 0;
  t_fileRead file(true);
  u8 header[c_nFileHeaderSize];
  if (file.Open(m_szPath) && file.Read(header, static_cast<int>(c_nFileHeaderSize))) {
    const i32 stored = static_cast<i32>(ReadLe32(header + c_nFileOffCount));
    if (stored < 0) {
      m_block.Destroy();
      return e_loadNegativeCount;
    }
    counter = ReadLe32(header + c_nFileOffCounter);
    const u32 want = std::min(static_cast<u32>(stored), c_nMaxRecords);
    t_SingleHandAssocBigram* recs = Records();
    u8 raw[c_nRecordSize];
    while (count < want && file.Read(raw, static_cast<int>(c_nRecordSize))) DecodeRecord(raw, recs[count++]);
    // The table is searched by halves: put it in order and keep one record a pair.
    std::sort(recs, recs + count, [](const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
      const int c = CompareHandAssoc(a, b);
      return c != 0 ? c < 0 : a.useCount > b.useCount;
    });
    count = static_cast<u32>(std::unique(recs, recs + count,
                                         [](const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
                                           return CompareHandAssoc(a, b) == 0;
                                         }) -
                             recs);
  }
  file.Close();
  SetCount(count);
  PutU32(d + c_nBlockOffCounter, counter);
  PutU32(d + c_nBlockOffStamp1, c_nStamp1);
  PutU32(d + c_nBlockOffStamp2, c_nStamp2);
  m_bLoaded = true;
  return e_loadOk;
}

bool HandAssocShareDict::Find(const t_SingleHandAssocBigram& key, u32& pos) const {
  const t_SingleHandAssocBigram* r = Records();
  u32 lo = 0, hi = GetCount();
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const int c = CompareHandAssoc(r[mid], key);
    if (c == 0) {
      pos = mid;
      return true;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  pos = lo;
  return false;
}

void HandAssocShareDict::Trim() {
  t_SingleHandAssocBigram* r = Records();
  const u32 n = GetCount();
  std::sort(r, r + n, MoreUsed);
  const u32 kept = std::min(n, c_nTrimmedRecords);
  std::sort(r, r + kept, [](const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b) {
    return CompareHandAssoc(a, b) < 0;
  });
  SetCount(kept);
}

bool HandAssocShareDict::LearnHandAssocBigram(const t_SingleHandAssocBigram& key) {
  if (!IsUsable()) return false;
  u32 pos;
  if (!Find(key, pos)) {
    if (GetCount() >= c_nMaxRecords) {
      Trim();
      (void)Find(key, pos);
    }
    t_SingleHandAssocBigram* r = Records();
    const u32 n = GetCount();
    std::memmove(r + pos + 1, r + pos, sizeof(t_SingleHandAssocBigram) * (n - pos));
    r[pos] = t_SingleHandAssocBigram();
    std::memcpy(r[pos].first, key.first, sizeof key.first);
    std::memcpy(r[pos].second, key.second, sizeof key.second);
    SetCount(n + 1);
  }
  t_SingleHandAssocBigram& rec = Records()[pos];
  if (rec.useCount < 0xFFFF) ++rec.useCount;
  u8* d = m_block.GetData();
  const u32 counter = LoadU32(d + c_nBlockOffCounter);
  rec.timeStamp = counter;
  PutU32(d + c_nBlockOffCounter, counter + 1);
  return true;
}

bool HandAssocShareDict::GetHandAssocGrams(const t_SingleHandAssocBigram& key, t_SingleHandAssocBigram* out, int max,
                                           int& count, DictMeta* meta) {
  count = 0;
  if (!IsUsable() || !out) return false;
  const t_SingleHandAssocBigram* r = Records();
  const u32 n = GetCount();
  u32 lo = 0, hi = n;  // the first record whose first text is not below the key's
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    if (CompareText(r[mid].first, key.first) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  u32 end = lo;
  while (end < n && CompareText(r[end].first, key.first) == 0) ++end;
  // The best max of the run, picked in order without copying it: each pick
  // is the best record that comes after the one picked before.
  const t_SingleHandAssocBigram* last = nullptr;
  while (count < max) {
    const t_SingleHandAssocBigram* best = nullptr;
    for (u32 i = lo; i < end; ++i) {
      if (last && !BeforeAsFollower(*last, r[i])) continue;
      if (!best || BeforeAsFollower(r[i], *best)) best = &r[i];
    }
    if (!best) break;
    out[count] = t_SingleHandAssocBigram();
    std::memcpy(out[count].first, best->first, sizeof best->first);
    std::memcpy(out[count].second, best->second, sizeof best->second);
    if (meta) meta[count] = {best->useCount, best->timeStamp};
    ++count;
    last = best;
  }
  return true;
}

bool HandAssocShareDict::DeleteHandAssocBigram(const t_SingleHandAssocBigram& key) {
  if (!IsUsable()) return false;
  u32 pos;
  if (!Find(key, pos)) return false;
  t_SingleHandAssocBigram* r = Records();
  const u32 n = GetCount();
  std::memmove(r + pos, r + pos + 1, sizeof(t_SingleHandAssocBigram) * (n - pos - 1));
  SetCount(n - 1);
  return true;
}

bool HandAssocShareDict::Save() const {
  if (!IsUsable()) return false;
  t_fileWrite w;
  if (!w.Open(m_szPath, t_fileWrite::sc_nModeCreate)) return false;
  const u32 n = GetCount();
  u8 header[c_nFileHeaderSize];
  StoreLe32(header + c_nFileOffCount, n);
  StoreLe32(header + c_nFileOffCounter, GetCounter());
  bool ok = w.Write(header, static_cast<int>(c_nFileHeaderSize)) == 1;
  u8 raw[c_nRecordSize];
  for (u32 i = 0; ok && i < n; ++i) {
    EncodeRecord(Records()[i], raw);
    ok = w.Write(raw, static_cast<int>(c_nRecordSize)) == 1;
  }
  if (!ok) {
    w.Abandon();
    return false;
  }
  return w.Close() == 1;
}
