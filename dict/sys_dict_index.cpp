// The indexes over the system dictionary image and their caches: the
// syllable tree, the stroke index, the uuid array and the first-stroke table,
// built by one walk of the records or taken from the cache files of the
// system folder after they pass every check (dict/ser_data.h).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dict/dict_folder_path.h"
#include "dict/ser_data.h"
#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/dict_base_provider.h"
#include "runtime/file_read.h"

using namespace n_sysDictLayout;
using namespace n_serDataLayout;

namespace {

constexpr int c_nPathUnits = t_DictFolderPath::c_nCapacity + 32;

bool IsSingleCharId(u32 id) { return (id & c_nSingleCharMark) == c_nSingleCharMark; }

// Whether a record's uuid goes into the uuid array: a character's record
// always holds one; a word's only with the flag.
bool EntersUuidArray(u32 id, const t_sysDict::t_wordInfo& info) {
  return (IsSingleCharId(id) || (info.flag & c_nFlagHasUuid)) && info.uuid >= 1;
}

void PutUuidEntry(u8* entries, u32 u, u32 id) {
  u8* p = entries + 4 * static_cast<size_t>(u);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(id >> (8 * i));
}

// Gathers every uuid entry of a walk into an array grown as larger uuids
// come; past c_nMaxGathered it gives up and the array is made by a walk of
// its own when asked for.
class t_uuidGatherer {
 public:
  static constexpr u32 c_nMaxGathered = 1u << 22;
  ~t_uuidGatherer() { std::free(m_pEntries); }
  void Add(u32 id, const t_sysDict::t_wordInfo& info) {
    if (m_bGaveUp || !EntersUuidArray(id, info)) return;
    const u32 u = info.uuid;
    if (u > m_nMax || !m_pEntries) {
      if (u > c_nMaxGathered) return GiveUp();
      u32 grown = m_pEntries ? std::max(u, std::min(2 * m_nMax, c_nMaxGathered)) : std::max(u, 4095u);
      u8* p = static_cast<u8*>(std::realloc(m_pEntries, 4 * (static_cast<size_t>(grown) + 1)));
      if (!p) return GiveUp();
      const size_t from = m_pEntries ? 4 * (static_cast<size_t>(m_nMax) + 1) : 0;
      std::memset(p + from, 0xFF, 4 * (static_cast<size_t>(grown) + 1) - from);  // every new entry none
      m_pEntries = p;
      m_nMax = grown;
    }
    PutUuidEntry(m_pEntries, u, id);
  }
  // Hands the array over; null when the gathering gave up.
  u8* Take(u32& maxUuid) {
    u8* p = m_pEntries;
    maxUuid = m_nMax;
    m_pEntries = nullptr;
    return p;
  }

 private:
  void GiveUp() {
    std::free(m_pEntries);
    m_pEntries = nullptr;
    m_bGaveUp = true;
  }
  u8* m_pEntries = nullptr;
  u32 m_nMax = 0;
  bool m_bGaveUp = false;
};

class t_treeFeeder : public t_sysDict::t_recordVisitor {
 public:
  t_treeFeeder(t_sysDict& dict, t_sysTree& tree, t_uuidGatherer* uuids)
      : m_dict(dict), m_tree(tree), m_pUuids(uuids) {}
  void OnRecord(u32 id, const t_sysDict::t_wordInfo& info) override {
    if (m_pUuids) m_pUuids->Add(id, info);
    t_pyIDAndOffset e;
    e.m_nSyllableCount = info.pyCount;
    for (int i = 0; i < info.pyCount && i < t_pyIDAndOffset::c_nMaxSyllables; ++i) e.m_aPyIds[i] = info.pyIds[i];
    e.m_nOffset = id;
    e.m_nFreq = info.freq;
    e.m_nFlag = info.flag;
    // A refused entry is counted by the tree; the build goes on.
    (void)m_tree.AddOffsetToTree(e);
    if (IsSingleCharId(id) && !(info.flag & c_nFlagRare)) m_dict.AddHanziStroke(info.word[0], info.firstStroke);
  }

 private:
  t_sysDict& m_dict;
  t_sysTree& m_tree;
  t_uuidGatherer* m_pUuids;
};

class t_strokeFeeder : public t_sysDict::t_recordVisitor {
 public:
  t_strokeFeeder(t_sysDict& dict, t_bhHash& hash) : m_dict(dict), m_hash(hash) {}
  void OnRecord(u32 id, const t_sysDict::t_wordInfo& info) override {
    t_unicodeAndOffset e;
    e.m_nUnicode = info.word[0];
    e.m_nOffset = m_dict.ConvertOffset(id);
    // A character outside the table is left out of the index on its own.
    if (!m_hash.AddOffset(e) && e.m_nUnicode >= t_bhHash::c_nFirstCode &&
        e.m_nUnicode < t_bhHash::c_nFirstCode + t_bhHash::c_nCodeCount)
      m_bFailed = true;
    if (IsSingleCharId(id) && !(info.flag & c_nFlagRare)) m_dict.AddHanziStroke(info.word[0], info.firstStroke);
  }
  bool m_bFailed = false;

 private:
  t_sysDict& m_dict;
  t_bhHash& m_hash;
};

class t_uuidFeeder : public t_sysDict::t_recordVisitor {
 public:
  t_uuidFeeder(u8* entries, u32 maxUuid) : m_pEntries(entries), m_nMax(maxUuid) {}
  void OnRecord(u32 id, const t_sysDict::t_wordInfo& info) override {
    if (EntersUuidArray(id, info) && info.uuid <= m_nMax) PutUuidEntry(m_pEntries, info.uuid, id);
  }

 private:
  u8* m_pEntries;
  u32 m_nMax;
};

}  // namespace

// ---- builds ----

bool t_sysDict::OnlineMakeDict(InputType type) {
  if (type == INPUT_PINYIN) {
    t_bhHash::Delete();
    return OnlineMakeTree();
  }
  if (type == INPUT_STROKE) {
    t_sysTree::Delete_S();
    return OnlineMakeForBhInput();
  }
  return true;
}

bool t_sysDict::OnlineMakeTree() {
  if (!m_bAttached) return false;
  t_sysTree* tree = t_sysTree::Instance();
  if (tree && tree->IsReady()) return true;
  // A tree that is not ready holds nothing worth keeping, a failed build included.
  t_sysTree::Delete_S();
  tree = t_sysTree::Instance();
  if (!tree) return false;
  // The word pairs mostly ask for the uuid array next: when none is made
  // yet, this walk gathers its entries too.
  t_uuidGatherer uuids;
  const bool gather = !m_pUuidToOffset && !m_pGatheredUuids;
  t_treeFeeder feeder(*this, *tree, gather ? &uuids : nullptr);
  if (!WalkRecords(feeder) || !tree->WriteTreeToFile()) {
    t_sysTree::Delete_S();
    return false;
  }
  if (gather) m_pGatheredUuids = uuids.Take(m_nGatheredMaxUuid);
  return true;
}

bool t_sysDict::OnlineMakeForBhInput() {
  if (!m_bAttached) return false;
  t_bhHash* hash = t_bhHash::Instance();
  if (!hash) return false;
  if (hash->IsBuilt()) return true;
  hash->Reset();
  t_strokeFeeder feeder(*this, *hash);
  if (!WalkRecords(feeder) || feeder.m_bFailed || !hash->BuildHash()) {
    hash->Reset();
    return false;
  }
  return true;
}

void t_sysDict::FillHanziStrokes() {
  const u32 count = GetSingleWordCount();
  t_wordInfo info;
  for (u32 n = 0; n < count; ++n)
    if (ReadSingle(n * m_nCharRecordSize, info) && !(info.flag & c_nFlagRare)) AddHanziStroke(info.word[0], info.firstStroke);
}

// ---- uuid array ----

bool t_sysDict::MakeUuidToOffset(u32 maxUuid) {
  if (!m_bAttached) {
    UnloadUuidToOffset();
    return false;
  }
  if (m_pUuidToOffset && m_nMaxUuid == maxUuid) return true;
  // What the tree's walk gathered is taken before the unload frees it.
  u8* gathered = m_pGatheredUuids;
  const u32 gatheredMax = m_nGatheredMaxUuid;
  m_pGatheredUuids = nullptr;
  m_nGatheredMaxUuid = 0;
  // One of another size (a cache written for another word-pair table) is
  // made anew: uuids past its end would be missing.
  UnloadUuidToOffset();
  const u64 bytes = 4 * (u64{maxUuid} + 1);
  if (bytes > SIZE_MAX) {
    std::free(gathered);
    return false;
  }
  u8* entries = nullptr;
  if (gathered) {
    // Cut or grown to this size: the uuids past maxUuid are left out as a
    // walk leaves them out, the new ones past the gathered end are none.
    entries = static_cast<u8*>(std::realloc(gathered, static_cast<size_t>(bytes)));
    if (!entries) {
      std::free(gathered);
      return false;
    }
    if (maxUuid > gatheredMax)
      std::memset(entries + 4 * (static_cast<size_t>(gatheredMax) + 1), 0xFF,
                  4 * static_cast<size_t>(maxUuid - gatheredMax));
  } else {
    entries = static_cast<u8*>(std::malloc(static_cast<size_t>(bytes)));
    if (!entries) return false;
    std::memset(entries, 0xFF, static_cast<size_t>(bytes));  // every entry c_nUuidNone
    t_uuidFeeder feeder(entries, maxUuid);
    (void)WalkRecords(feeder);
  }
  m_pUuidToOffset = entries;
  m_nMaxUuid = maxUuid;
  m_bUuidOwned = true;
  m_bUuidFromCache = false;
  return true;
}

void t_sysDict::UnloadUuidToOffset() {
  std::free(m_pGatheredUuids);
  m_pGatheredUuids = nullptr;
  m_nGatheredMaxUuid = 0;
  if (m_bUuidOwned) std::free(m_pUuidToOffset);
  m_pUuidToOffset = nullptr;
  m_nMaxUuid = 0;
  m_bUuidOwned = false;
  m_bUuidFromCache = false;
  // The image goes once nothing points into it.
  if (m_bFirstStrokeOwned || !m_pFirstStroke) m_uuidCacheImage.Destroy();
}

u32 t_sysDict::UuidToOffset(u32 u) const {
  if (!m_pUuidToOffset || u == 0 || u > m_nMaxUuid) return c_nUuidNone;
  const u32 id = ReadLe32(m_pUuidToOffset + 4 * static_cast<size_t>(u));
  // Reading the cache checked its file, not its entries: each is checked here.
  if (m_bUuidFromCache && id != c_nUuidNone && !IdCarriesUuid(id, u)) return c_nUuidNone;
  return id;
}

bool t_sysDict::ReadUuidAndStroke2Offset() {
  if (m_pUuidToOffset) return true;
  m_eUuidCacheRefusal = e_serDataNoFile;
  u16 path[c_nPathUnits];
  if (!SerDataPath(t_DictFolderPath::ms_szSysDictFolderPath, c_szUuidFile, path, c_nPathUnits)) return false;
  t_fileMapping image;
  if (!image.OpenFile(path, c_szUuidBlock)) return false;
  t_uuidSerData parts;
  m_eUuidCacheRefusal =
      VerifyUuidSerData(t_byteSpan{image.GetData(), image.GetSize()}, *this, parts, e_uuidEntriesWhenRead);
  if (m_eUuidCacheRefusal != e_serDataOk) return false;
  // The cache answers instead of what a tree's walk gathered.
  std::free(m_pGatheredUuids);
  m_pGatheredUuids = nullptr;
  m_nGatheredMaxUuid = 0;
  // Never written through: not owned.
  m_pUuidToOffset = const_cast<u8*>(parts.m_uuids.m_pData);
  m_nMaxUuid = parts.m_nMaxUuid;
  m_bUuidOwned = false;
  m_bUuidFromCache = true;
  // A table built here is kept; a view of an older image moves to the new one.
  if (!m_bFirstStrokeOwned) m_pFirstStroke = const_cast<u8*>(parts.m_firstStroke.m_pData);
  m_uuidCacheImage.Swap(image);
  // The check read every page; a lookup reads only the uuids it is asked for.
  ReleaseCheckedPages(m_uuidCacheImage.GetData(), m_uuidCacheImage.GetSize());
  return true;
}

// ---- stores ----

bool t_sysDict::StoreSysAndBigramSerData2file(const u16* folder) {
  t_sysTree* tree = t_sysTree::Instance();
  if (!tree || !tree->StoreSysDictSerData2file(folder)) return false;
  return StoreUuidAndStroke2Offset(folder);
}

bool t_sysDict::StoreBhSerData2file(const u16* folder) {
  const t_bhHash* hash = t_bhHash::Instance();
  return hash && hash->StoreData2file(folder);
}

bool t_sysDict::StoreUuidAndStroke2Offset(const u16* folder) {
  if (!folder || !folder[0]) return false;
  // A tree read from its cache filled no table: the characters give it.
  if (!m_pFirstStroke) FillHanziStrokes();
  if (!m_pFirstStroke) return false;
  // The cache stays when it passes every check and holds an array of the same size.
  {
    u16 path[t_fileRead::sc_nPathCapacity];
    t_fileRead existing;
    t_uuidSerData parts;
    if (SerDataPath(folder, c_szUuidFile, path, t_fileRead::sc_nPathCapacity) && existing.Open(path) &&
        existing.Data() &&
        VerifyUuidSerData(t_byteSpan{existing.Data(), static_cast<size_t>(existing.GetFileSize())}, *this, parts) ==
            e_serDataOk &&
        parts.m_nMaxUuid == GetMaxUuid())
      return true;
  }
  const u32 maxUuid = GetMaxUuid();
  if (u64{maxUuid} + 1 > 0xFFFFFFFFu / 4) return false;
  t_serDataSink out;
  if (!out.Open(folder, c_szUuidFile)) return false;
  out.PutU32(maxUuid);
  if (m_pUuidToOffset) {
    out.PutBytes(m_pUuidToOffset, 4 * (maxUuid + 1));
  } else {
    out.PutU32(c_nUuidNone);  // no array: uuid 0 alone, none
  }
  out.PutBytes(m_pFirstStroke, c_nCodeCount);
  return out.Finish(GetVersion());
}

// ---- views into the caches ----

void t_sysDict::DropSerDataViews() {
  t_sysTree* tree = t_sysTree::Instance();
  if (tree && tree->GetBuffer().m_bFromCache) (void)tree->CopyOutOfCache();
  t_bhHash* hash = t_bhHash::Instance();
  if (hash && hash->IsFromCache()) (void)hash->CopyOutOfCache();
  if (m_pFirstStroke && !m_bFirstStrokeOwned) {
    u8* own = static_cast<u8*>(std::malloc(c_nCodeCount));
    if (own) std::memcpy(own, m_pFirstStroke, c_nCodeCount);
    m_pFirstStroke = own;  // none when memory ran out: a later build fills it
    m_bFirstStrokeOwned = own != nullptr;
  }
  if (m_bUuidFromCache) {
    const u32 maxUuid = m_nMaxUuid;
    const size_t bytes = 4 * (static_cast<size_t>(maxUuid) + 1);
    u8* own = static_cast<u8*>(std::malloc(bytes));
    if (own) std::memcpy(own, m_pUuidToOffset, bytes);
    UnloadUuidToOffset();
    if (own) {
      m_pUuidToOffset = own;
      m_nMaxUuid = maxUuid;
      m_bUuidOwned = true;
    }
  }
  m_uuidCacheImage.Destroy();
}

// ---- the syllable tree's cache ----

bool t_sysTree::StoreSysDictSerData2file(const u16* folder) const {
  if (!m_bReady || !folder || !folder[0]) return false;
  const t_sysDict* dict = t_sysDict::Instance();
  if (!dict) return false;
  if (VerifySerDataFile(folder, c_szTreeFile, *dict, VerifyTreeFile) == e_serDataOk) return true;
  t_serDataSink out;
  if (!out.Open(folder, c_szTreeFile)) return false;
  out.PutU32(m_buffer.m_nCapacity);
  out.PutU32(m_buffer.m_nSize);
  out.PutBytes(m_buffer.m_pData, m_buffer.m_nSize);
  out.PutU32s(m_aFirstLevelPos, c_nFirstLevelCount);
  out.PutU32s(m_aFirstLevelIndex, c_nFirstLevelCount);
  return out.Finish(dict->GetVersion());
}

bool t_sysTree::ReadSysDictSerDataFromFile() {
  if (m_bReady) return true;
  m_eCacheRefusal = e_serDataNoFile;
  const t_sysDict* dict = t_sysDict::Instance();
  u16 path[c_nPathUnits];
  if (!dict || !SerDataPath(t_DictFolderPath::ms_szSysDictFolderPath, c_szTreeFile, path, c_nPathUnits)) return false;
  t_fileMapping image;
  if (!image.OpenFile(path, c_szTreeBlock)) return false;
  t_treeSerData parts;
  // The tree checked is attached here as it is: its structure is walked once.
  m_eCacheRefusal = VerifyTreeSerData(t_byteSpan{image.GetData(), image.GetSize()}, *dict, parts, this);
  if (m_eCacheRefusal != e_serDataOk) return false;
  m_buffer.m_cacheImage.Swap(image);
  // The check read every node; typing reads only the nodes of what is typed.
  ReleaseCheckedPages(m_buffer.m_cacheImage.GetData(), m_buffer.m_cacheImage.GetSize());
  return true;
}

bool t_sysTree::CopyOutOfCache() {
  if (!m_buffer.m_bFromCache) return true;
  const u32 size = m_buffer.m_nSize;
  u8* own = static_cast<u8*>(std::malloc(size ? size : 1));
  if (!own) {
    FreeBuffer();
    m_bReady = false;
    return false;
  }
  std::memcpy(own, m_buffer.m_pData, size);
  m_buffer.m_cacheImage.Destroy();
  m_buffer.m_pData = own;
  m_buffer.m_nCapacity = size;
  m_buffer.m_bOwned = true;
  m_buffer.m_bFromCache = false;
  return true;
}
