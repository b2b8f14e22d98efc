/*
 * Groups entry ids by character so that the ids of one character form a contiguous slice.
 * AddOffset collects pairs and counts them per character, then BuildHash turns the counts into
 * start indexes and places the ids. ReadDataFromFile instead maps a stored index, and StartAt and
 * IdAt hide from the lookups which form is in use. Once either form is ready, additions are
 * ignored until Reset.
 */
#include "dict/stroke_index.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "dict/sys_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/dict_base_provider.h"

using namespace n_serDataLayout;

namespace {

// Counted in entries; growth by half then gives 75,000 and 112,500.
constexpr u32 c_nFirstListCapacity = 50000;

}  // namespace

t_bhHash* t_bhHash::ms_pInstance = nullptr;

t_bhHash* t_bhHash::Instance() {
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_bhHash();
  return ms_pInstance;
}

void t_bhHash::Delete() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_bhHash::t_bhHash() { Reset(); }

t_bhHash::~t_bhHash() {
  DropIds();
  std::free(m_pStart);
  std::free(m_pList);
}

// Leaves m_pStart and the collected pairs alone. The views must go together with m_cacheImage,
// since they point into it.
void t_bhHash::DropIds() {
  std::free(m_pIds);
  m_pIds = nullptr;
  m_nIdCount = 0;
  m_pStartView = nullptr;
  m_pIdView = nullptr;
  m_cacheImage.Destroy();
  m_bFromCache = false;
  m_bBuilt = false;
}

// The start array is kept and zeroed because AddOffset uses it as counters first. If it cannot be
// allocated, the next AddOffset for an indexed character marks the index as lost and BuildHash
// fails.
void t_bhHash::Reset() {
  DropIds();
  if (!m_pStart) m_pStart = static_cast<u32*>(std::calloc(c_nCodeCount, sizeof(u32)));
  if (m_pStart) std::memset(m_pStart, 0, sizeof(u32) * c_nCodeCount);
  std::free(m_pList);
  m_pList = nullptr;
  m_nListCapacity = 0;
  m_nListCount = 0;
  m_bLost = false;
}

bool t_bhHash::AddOffset(const t_unicodeAndOffset& entry) {
  if (m_bBuilt) return true;
  const u32 c = entry.m_nUnicode;
  // A character outside the indexed range is turned away without setting m_bLost, so it does not
  // spoil the build.
  if (c < c_nFirstCode || c >= c_nFirstCode + c_nCodeCount) return false;
  if (!m_pStart) {
    m_bLost = true;
    return false;
  }
  if (m_nListCount == m_nListCapacity) {
    // Grown by half rather than by a fixed step, so that a large dictionary
    // is not copied over and over.
    const u64 cap = m_nListCapacity ? u64{m_nListCapacity} + m_nListCapacity / 2 : c_nFirstListCapacity;
    // Keeps the byte size within 32 bits, which also lets the new capacity fit m_nListCapacity.
    if (cap > 0xFFFFFFFFu / sizeof(t_unicodeAndOffset)) {
      m_bLost = true;
      return false;
    }
    auto* grown = static_cast<t_unicodeAndOffset*>(std::realloc(m_pList, sizeof(t_unicodeAndOffset) * cap));
    // A failed realloc leaves the old block in m_pList, to be freed by Reset. m_bLost makes
    // BuildHash refuse, so an index with gaps is not built.
    if (!grown) {
      m_bLost = true;
      return false;
    }
    m_pList = grown;
    m_nListCapacity = static_cast<u32>(cap);
  }
  m_pList[m_nListCount++] = entry;
  ++m_pStart[c - c_nFirstCode];
  return true;
}

bool t_bhHash::BuildHash() {
  if (m_bBuilt) return true;
  u32* fill = nullptr;
  if (!m_bLost && m_pStart) {
    // Asks for at least one element because malloc(0) may return null, which would look like a
    // failure below.
    m_pIds = static_cast<u32*>(std::malloc(sizeof(u32) * (m_nListCount ? m_nListCount : 1)));
    // 32-bit fill counters: one character may head more than 65,535 entries.
    fill = static_cast<u32*>(std::calloc(c_nCodeCount, sizeof(u32)));
  }
  // m_pIds is still null when entries were lost, so this covers that case as well. Reset discards
  // the collected pairs; another attempt has to add them again.
  if (!m_pIds || !fill) {
    std::free(fill);
    Reset();
    return false;
  }
  // Turns counts into starts: 2, 0, 3 become 0, 2, 2, and the sum ends at 5.
  u32 sum = 0;
  for (u32 c = 0; c < c_nCodeCount; ++c) {
    const u32 n = m_pStart[c];
    m_pStart[c] = sum;
    sum += n;
  }
  // fill counts the ids already placed for a character, so they keep the order in which they were
  // added.
  for (u32 i = 0; i < m_nListCount; ++i) {
    const u32 c = m_pList[i].m_nUnicode - c_nFirstCode;
    m_pIds[m_pStart[c] + fill[c]++] = m_pList[i].m_nOffset;
  }
  std::free(fill);
  m_nIdCount = m_nListCount;
  m_bBuilt = true;
  return true;
}

u32 t_bhHash::StartAt(u32 i) const {
  if (!m_bBuilt || i >= c_nCodeCount) return 0;
  return m_bFromCache ? ReadLe32(m_pStartView + 4 * static_cast<size_t>(i)) : m_pStart[i];
}

u32 t_bhHash::IdAt(u32 i) const {
  if (!m_bBuilt || i >= m_nIdCount) return 0;
  return m_bFromCache ? ReadLe32(m_pIdView + 4 * static_cast<size_t>(i)) : m_pIds[i];
}

bool t_bhHash::Range(u16 code, t_range& r) const {
  const u32 c = code;
  if (!m_bBuilt || c < c_nFirstCode || c >= c_nFirstCode + c_nCodeCount) return false;
  const u32 i = c - c_nFirstCode;
  r.m_nBegin = StartAt(i);
  // The last character has no next start and ends at the id count. With three characters, starts
  // 0, 2, 2 and 5 ids, the slices are 0 to 2, an empty one, and 2 to 5.
  r.m_nEnd = i + 1 < c_nCodeCount ? StartAt(i + 1) : m_nIdCount;
  // A descending or overlong slice becomes empty, so the unsigned subtraction in the callers
  // cannot wrap.
  if (r.m_nEnd < r.m_nBegin || r.m_nEnd > m_nIdCount) r.m_nEnd = r.m_nBegin;
  return true;
}

int t_bhHash::GetOffsetNum(u16 code) const {
  t_range r;
  return Range(code, r) ? static_cast<int>(r.m_nEnd - r.m_nBegin) : 0;
}

int t_bhHash::GetOffset(u16 code, u32* ids, int max) const {
  t_range r;
  if (!ids || max <= 0 || !Range(code, r)) return 0;
  u32 n = r.m_nEnd - r.m_nBegin;
  if (n > static_cast<u32>(max)) n = static_cast<u32>(max);
  for (u32 i = 0; i < n; ++i) ids[i] = IdAt(r.m_nBegin + i);
  return static_cast<int>(n);
}

bool t_bhHash::StoreData2file(const u16* folder) const {
  if (!m_bBuilt || !folder || !folder[0]) return false;
  const t_sysDict* dict = t_sysDict::Instance();
  if (!dict) return false;
  // A file that already passes the check against this dictionary is kept and not rewritten.
  if (VerifySerDataFile(folder, c_szBhFile, *dict, VerifyBhFile) == e_serDataOk) return true;
  t_serDataSink out;
  if (!out.Open(folder, c_szBhFile)) return false;
  // Both branches write the same sequence of starts, id count and ids; a mapped index is passed on
  // as its stored bytes.
  if (m_bFromCache) {
    out.PutBytes(m_pStartView, 4 * c_nCodeCount);
    out.PutU32(m_nIdCount);
    out.PutBytes(m_pIdView, 4 * m_nIdCount);
  } else {
    out.PutU32s(m_pStart, c_nCodeCount);
    out.PutU32(m_nIdCount);
    out.PutU32s(m_pIds, m_nIdCount);
  }
  return out.Finish(dict->GetVersion());
}

bool t_bhHash::ReadDataFromFile() {
  if (m_bBuilt) return true;
  const t_sysDict* dict = t_sysDict::Instance();
  u16 path[t_DictFolderPath::c_nCapacity + 32];
  m_eCacheRefusal = e_serDataNoFile;
  if (!dict || !SerDataPath(t_DictFolderPath::ms_szSysDictFolderPath, c_szBhFile, path, sizeof path / sizeof path[0]))
    return false;
  // Checked in a local mapping first, so a missing or refused file leaves pairs already collected
  // in place for BuildHash.
  t_fileMapping image;
  if (!image.OpenFile(path, c_szBhBlock)) return false;
  t_bhSerData parts;
  m_eCacheRefusal = VerifyBhSerData(t_byteSpan{image.GetData(), image.GetSize()}, *dict, parts);
  if (m_eCacheRefusal != e_serDataOk) return false;
  // Reset has to come before the swap, because it destroys whatever m_cacheImage holds. The
  // pointers in parts refer to the mapping taken over here.
  Reset();
  m_cacheImage.Swap(image);
  m_pStartView = parts.m_starts.m_pData;
  m_pIdView = parts.m_ids.m_pData;
  m_nIdCount = parts.m_nCount;
  m_bFromCache = true;
  m_bBuilt = true;
  // The check read every id; a stroke lookup reads those of one character.
  ReleaseCheckedPages(m_cacheImage.GetData(), m_cacheImage.GetSize());
  return true;
}

// Turns a mapped index into heap arrays and lets go of the file; m_bBuilt stays set, so lookups go
// on. On failure Reset drops the mapped index too, and the caller has to load or build again.
bool t_bhHash::CopyOutOfCache() {
  if (!m_bFromCache) return true;
  const u32 count = m_nIdCount;
  u32* ids = static_cast<u32*>(std::malloc(sizeof(u32) * (count ? count : 1)));
  if (!ids || !m_pStart) {
    std::free(ids);
    Reset();
    return false;
  }
  // Both tables are copied before the mapping is destroyed, since the views read from it.
  for (u32 c = 0; c < c_nCodeCount; ++c) m_pStart[c] = ReadLe32(m_pStartView + 4 * static_cast<size_t>(c));
  for (u32 i = 0; i < count; ++i) ids[i] = ReadLe32(m_pIdView + 4 * static_cast<size_t>(i));
  m_pStartView = nullptr;
  m_pIdView = nullptr;
  m_cacheImage.Destroy();
  m_bFromCache = false;
  m_pIds = ids;
  m_nIdCount = count;
  return true;
}
