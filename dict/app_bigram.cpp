/*
 * Attaches a two-level sorted table and answers pair lookups in place from the mapped bytes.
 * LoadAppDict hands the object to the attach helper, Verify checks header, bounds and order, and
 * SearchAppBigram then binary-searches the outer entries and after them one inner list. The search
 * repeats none of these checks, so it relies on Verify having accepted the image and on m_bLoaded.
 */
#include "dict/app_bigram.h"

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"

using namespace n_appBigramLayout;

const char* t_appBigram::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "the system folder and the file name do not fit a path";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "fewer bytes than the header";
    case e_refusedFormat: return "the format field is not 1";
    case e_refusedOuterOutside: return "the outer entries run past the file";
    case e_refusedOuterUnsorted: return "outer uuids not strictly ascending";
    case e_refusedInnerOutside: return "an inner list runs past the file";
    case e_refusedInnerUnsorted: return "an inner list's uuids not strictly ascending";
  }
  return "unknown";
}

// m_pData points into the mapping, so it is cleared along with it; m_eRefusal is kept, so
// GetRefusal still answers after a reset.
void t_appBigram::Reset() {
  m_image.Destroy();
  m_bLoaded = false;
  m_nOuterCount = 0;
  m_pData = nullptr;
}

bool t_appBigram::LoadAppDict() {
  if (m_bLoaded) return true;
  return AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotAppBigram);
}

bool t_appBigram::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 format, outer;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffFormat, format) || !cur.U32At(c_nOffOuterCount, outer))
    return Refuse(e_refusedShortHeader);
  if (format != c_nFormat) return Refuse(e_refusedFormat);
  t_byteSpan outers;
  if (!cur.SpanAt(c_nDataStart, outer, c_nOuterSize, outers)) return Refuse(e_refusedOuterOutside);
  for (u32 i = 0; i < outer; ++i) {
    const u8* o = outers.m_pData + size_t{i} * c_nOuterSize;
    if (i > 0 && ReadLe32(o + c_nOuterOffUuid) <= ReadLe32(o - c_nOuterSize + c_nOuterOffUuid))
      return Refuse(e_refusedOuterUnsorted);
    t_byteSpan inner;
    // List offsets count from the data start: offset 16 and count 3 name bytes 32 to 43 of the
    // image.
    if (!cur.SpanAt(c_nDataStart + ReadLe16(o + c_nOuterOffList), ReadLe16(o + c_nOuterOffCount), c_nInnerSize, inner))
      return Refuse(e_refusedInnerOutside);
    // Order is judged on the uuid bits alone: 0x00300005 (uuid 5 with two flags) may stand before
    // 0x00000006. Lists of no or one entry pass without a comparison.
    for (size_t k = 1; k < inner.m_nSize / c_nInnerSize; ++k)
      if ((ReadLe32(inner.m_pData + k * c_nInnerSize) & c_nUuidMask) <=
          (ReadLe32(inner.m_pData + (k - 1) * c_nInnerSize) & c_nUuidMask))
        return Refuse(e_refusedInnerUnsorted);
  }
  m_nOuterCount = outer;
  m_pData = cur.Data() + c_nDataStart;
  return true;
}

u32 t_appBigram::SearchAppBigram(u32 firstUuid, u32 secondUuid) const {
  if (!m_bLoaded) return 0;
  // Signed bounds let an empty table give hi = -1, so the loop does not run.
  int lo = 0, hi = static_cast<int>(m_nOuterCount) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const u8* o = m_pData + static_cast<size_t>(mid) * c_nOuterSize;
    const u32 k = ReadLe32(o + c_nOuterOffUuid);
    if (k < firstUuid) {
      lo = mid + 1;
    } else if (k > firstUuid) {
      hi = mid - 1;
    } else {
      const u8* list = m_pData + ReadLe16(o + c_nOuterOffList);
      const u32 want = secondUuid & c_nUuidMask;
      int l = 0, h = static_cast<int>(ReadLe16(o + c_nOuterOffCount)) - 1;
      while (l <= h) {
        const int m = l + (h - l) / 2;
        const u32 e = ReadLe32(list + static_cast<size_t>(m) * c_nInnerSize);
        if ((e & c_nUuidMask) == want) return e;
        if ((e & c_nUuidMask) < want) {
          l = m + 1;
        } else {
          h = m - 1;
        }
      }
      // Outer uuids are unique, so no other entry could hold the pair.
      return 0;
    }
  }
  return 0;
}
