#include "dict/predict_bigram.h"

#include <cstring>

#include "dict/mapped_table_attach.h"

using namespace n_predictLayout;

const char* t_predictBigram::RefusalText(e_refusal e) {
  switch (e) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path or block name";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedHeaderSize: return "the header size field is not 36";
    case e_refusedFormat: return "the format field is not 60";
    case e_refusedRecordSize: return "the index record size is not 8";
    case e_refusedIndexOutside: return "the index runs past the file";
    case e_refusedUnsorted: return "index keys not strictly ascending";
    case e_refusedEntryOutside: return "a key's entries run past the entry data";
  }
  return "unknown";
}

t_predictBigram* t_predictBigram::m_pPredictBigram = nullptr;
t_predictBigram* t_predictBigram::m_pGeneralTrigger = nullptr;

namespace {
u32 ReadLe24(const u8* p) { return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16); }
}  // namespace

void t_predictBigram::Reset() {
  m_image.Destroy();
  m_bLoaded = false;
  std::memset(m_aHeader, 0, sizeof(m_aHeader));
  m_nEntries = 0;
  m_pIndex = nullptr;
  m_entryData = t_byteCursor();
}

bool t_predictBigram::Attach(const u16* path, const u16* blockName) {
  // The prediction table and the general trigger table share this reader.
  const bool trigger = path && FindDataFileSlot16(path) == static_cast<int>(e_slotTrigger);
  return AttachMappedTable(*this, path, blockName, trigger ? e_slotTrigger : e_slotPredict);
}

bool t_predictBigram::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  t_byteSpan head;
  if (!cur.SpanAt(0, 1, c_nHeaderSize, head)) return Refuse(e_refusedShortHeader);
  std::memcpy(m_aHeader, head.m_pData, c_nHeaderSize);
  u16 headerSize, format;
  u32 count, recSize;
  if (!cur.U16At(c_nOffHeaderSize, headerSize) || !cur.U16At(c_nOffFormat, format) ||
      !cur.U32At(c_nOffEntryCount, count) || !cur.U32At(c_nOffIndexRecordSize, recSize))
    return Refuse(e_refusedShortHeader);
  if (headerSize != c_nHeaderSize) return Refuse(e_refusedHeaderSize);
  if (format != c_nFormat) return Refuse(e_refusedFormat);
  if (recSize != c_nIndexRecordSize) return Refuse(e_refusedRecordSize);
  t_byteSpan index;
  if (!cur.SpanAt(c_nHeaderSize, count, c_nIndexRecordSize, index)) return Refuse(e_refusedIndexOutside);
  const size_t dataStart = c_nHeaderSize + index.m_nSize;
  m_pIndex = index.m_pData;
  if (!cur.SubAt(dataStart, cur.Size() - dataStart, m_entryData)) return Refuse(e_refusedIndexOutside);
  // A key's entries are checked when they are first read (FindBigramPredict),
  // so attaching reads the index alone; the run that lies last in the data
  // is checked here, so that a file cut short still fails its load.
  size_t lastPos = 0;
  int lastCount = 0;
  for (u32 i = 0; i < count; ++i) {
    const u8* rec = m_pIndex + size_t{i} * c_nIndexRecordSize;
    if (i > 0 && ReadLe32(rec + c_nRecOffKey) <= ReadLe32(rec - c_nIndexRecordSize + c_nRecOffKey))
      return Refuse(e_refusedUnsorted);
    const size_t pos = ReadLe24(rec + c_nRecOffOffset);
    if (rec[c_nRecOffCount] > 0 && pos >= lastPos) {
      lastPos = pos;
      lastCount = rec[c_nRecOffCount];
    }
  }
  if (!RunFits(lastPos, lastCount)) return Refuse(e_refusedEntryOutside);
  m_nEntries = count;
  return true;
}

bool t_predictBigram::RunFits(size_t pos, int count) const {
  for (int e = 0; e < count; ++e) {
    size_t size;
    if (!DecodeEntry(pos, nullptr, size)) return false;
    pos += size;
  }
  return true;
}

bool t_predictBigram::DecodeEntry(size_t pos, t_preBigInfo* info, size_t& size) const {
  u16 h;
  if (!m_entryData.U16At(pos, h)) return false;
  if (h & c_nShortKindBit) {
    u16 v;
    if (!m_entryData.U16At(pos + 2, v)) return false;
    size = c_nShortEntrySize;
    if (info) {
      *info = t_preBigInfo();
      info->kind = 1;
      info->weight = h & c_nWeightMask;
      info->value = v;
    }
    return true;
  }
  const int ids = (h >> c_nPyCountShift) & c_nPyCountMask;
  u32 v;
  if (!m_entryData.U32At(pos + 2 + 2 * static_cast<size_t>(ids), v)) return false;
  size = LongEntrySize(ids);
  if (info) {
    *info = t_preBigInfo();
    info->weight = h & c_nWeightMask;
    info->value = v;
    info->pyIdCount = static_cast<u16>(ids);
    for (int i = 0; i < ids; ++i) info->pyIds[i] = ReadLe16(m_entryData.Data() + pos + 2 + 2 * i);
  }
  return true;
}

int t_predictBigram::BisearchPredict(u32 key, int low, int high, int& offset) const {
  offset = -1;
  if (!m_bLoaded || m_nEntries == 0) return 0;
  if (low < 0) low = 0;
  if (high < 0 || static_cast<u32>(high) >= m_nEntries) high = static_cast<int>(m_nEntries) - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const u8* rec = m_pIndex + static_cast<size_t>(mid) * c_nIndexRecordSize;
    const u32 k = ReadLe32(rec + c_nRecOffKey);
    if (k == key) {
      offset = static_cast<int>(ReadLe24(rec + c_nRecOffOffset));
      return rec[c_nRecOffCount];
    }
    if (k < key) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return 0;
}

int t_predictBigram::FindBigramPredict(u32 key, t_preBigInfo* out, int max) const {
  if (!m_bLoaded || !out || max < 1) return 0;
  int offset;
  const int count = BisearchPredict(key, 0, static_cast<int>(m_nEntries) - 1, offset);
  // A key whose run does not lie whole in the data answers nothing.
  if (count > 0 && !RunFits(static_cast<size_t>(offset), count)) return 0;
  int n = 0;
  size_t pos = static_cast<size_t>(offset);
  for (; n < count && n < max; ++n) {
    size_t size;
    if (!DecodeEntry(pos, &out[n], size)) break;
    pos += size;
  }
  return n;
}
