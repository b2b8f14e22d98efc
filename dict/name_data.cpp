#include "dict/name_data.h"

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/name_data_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_nameDataLayout;

const char* t_NameData::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedScoreCount: return "more than 256 scores";
    case e_refusedPastEnd: return "scores or records past the end";
    case e_refusedScoreIndex: return "a score index past the scores";
  }
  return "unknown";
}

bool t_NameData::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_NameData::Reset() {
  m_image.Destroy();
  m_nScoreCount = 0;
  m_pRecords = nullptr;
  m_nRecordCount = 0;
  m_nDefaultScore = 0;
  m_bLoaded = false;
}

bool t_NameData::LoadNameData(int mode) {
  if (mode == 0) return false;
  if (m_bLoaded) return true;
  m_nMode = mode;
  return AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotNameData);
}

bool t_NameData::Attach(const u16* path, const u16* blockName) {
  return AttachMappedTable(*this, path, blockName, e_slotNameData);
}

bool t_NameData::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 scores, records;
  i32 def;
  t_byteSpan scoreSpan, recordSpan;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffScoreCount, scores) || !cur.U32At(c_nOffRecordCount, records) ||
      !cur.I32At(c_nOffDefaultScore, def))
    return Refuse(e_refusedShortHeader);
  if (scores > c_nMaxScores) return Refuse(e_refusedScoreCount);
  if (!cur.SpanAt(c_nHeaderSize, scores, c_nScoreSize, scoreSpan) ||
      !cur.SpanAt(RecordsOffset(scores), records, c_nRecordSize, recordSpan))
    return Refuse(e_refusedPastEnd);
  for (u32 i = 0; i < records; ++i)
    if (ReadLe32(recordSpan.m_pData + c_nRecordSize * i + c_nRecOffScoreIndex) >= scores)
      return Refuse(e_refusedScoreIndex);
  for (u32 i = 0; i < scores; ++i) m_aScores[i] = static_cast<i16>(ReadLe16(scoreSpan.m_pData + c_nScoreSize * i));
  m_nScoreCount = scores;
  m_pRecords = recordSpan.m_pData;
  m_nRecordCount = records;
  m_nDefaultScore = def;
  return true;
}

bool t_NameData::UnloadNameData() {
  Reset();
  return true;
}

i32 t_NameData::FindNameScore(u32 id) const {
  if (!m_bLoaded) return m_nDefaultScore;
  u32 lo = 0, hi = m_nRecordCount;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* r = m_pRecords + c_nRecordSize * mid;
    const u32 key = ReadLe32(r + c_nRecOffWordId);
    if (key == id) return m_aScores[ReadLe32(r + c_nRecOffScoreIndex)];  // verified below the count
    if (key < id) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return m_nDefaultScore;
}
