#include "dict/name_data.h"

#include "dict/dict_folder_path.h"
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
  // A path as long as the folder may be: the folder holds up to 512 units.
  u16 path[t_DictFolderPath::c_nCapacity];
  if (!CombinePath(path, t_DictFolderPath::c_nCapacity, t_DictFolderPath::ms_szSysDictFolderPath, u"lumo_ndata.bin")) {
    Reset();
    Refuse(e_refusedNoPath);
    LogAttachRefusal("lumo_ndata.bin", RefusalText(m_eRefusal));
    return false;
  }
  return Attach(path, u"mem_name_data_dic");
}

bool t_NameData::Attach(const u16* path, const u16* blockName) {
  Reset();
  bool ok = false;
  if (!path || !blockName) {
    Refuse(e_refusedNoPath);
  } else if (!m_image.OpenFile(path, blockName)) {
    Refuse(e_refusedNoBlock);
  } else {
    const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
    u32 scores, records;
    i32 def;
    t_byteSpan scoreSpan, recordSpan;
    if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffScoreCount, scores) ||
        !cur.U32At(c_nOffRecordCount, records) || !cur.I32At(c_nOffDefaultScore, def)) {
      Refuse(e_refusedShortHeader);
    } else if (scores > c_nMaxScores) {
      Refuse(e_refusedScoreCount);
    } else if (!cur.SpanAt(c_nHeaderSize, scores, c_nScoreSize, scoreSpan) ||
               !cur.SpanAt(RecordsOffset(scores), records, c_nRecordSize, recordSpan)) {
      Refuse(e_refusedPastEnd);
    } else {
      ok = true;
      for (u32 i = 0; ok && i < records; ++i)
        if (ReadLe32(recordSpan.m_pData + c_nRecordSize * i + c_nRecOffScoreIndex) >= scores)
          ok = Refuse(e_refusedScoreIndex);
      if (ok) {
        for (u32 i = 0; i < scores; ++i) m_aScores[i] = static_cast<i16>(ReadLe16(scoreSpan.m_pData + c_nScoreSize * i));
        m_nScoreCount = scores;
        m_pRecords = recordSpan.m_pData;
        m_nRecordCount = records;
        m_nDefaultScore = def;
      }
    }
  }
  if (!ok) {
    Reset();
    LogAttachRefusal("lumo_ndata.bin", RefusalText(m_eRefusal));
    return false;
  }
  m_eRefusal = e_accepted;
  m_bLoaded = true;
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
