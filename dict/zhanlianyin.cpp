#include "dict/zhanlianyin.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/zhanlianyin_layout.h"
#include "runtime/core_log.h"
#include "runtime/hash_map.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_zlyLayout;

t_zlyValueIterator::t_zlyValueIterator(const t_byteCursor& image, u32 recordOffset) : m_image(image) {
  u16 n;
  if (!m_image.U16At(size_t{recordOffset} + c_nRecOffCount, n)) return;
  m_nCount = n;
  m_nPos = size_t{recordOffset} + c_nRecWordsStart;
  ReadCurrent();
}

void t_zlyValueIterator::ReadCurrent() {
  u16 len;
  m_bCurrentWhole = m_image.U16At(m_nPos, len) && m_image.Has(m_nPos + 2, size_t{2} * len);
  m_nLength = m_bCurrentWhole ? len : 0;
}

bool t_zlyValueIterator::GetWord(u16* out, int capacity) const {
  if (!out || capacity < 1) return false;
  out[0] = 0;
  if (!HasNext() || m_nLength + 1 > capacity) return false;
  for (int i = 0; i < m_nLength; ++i) out[i] = ReadLe16(m_image.Data() + m_nPos + 2 + 2 * i);
  out[m_nLength] = 0;
  return true;
}

bool t_zlyValueIterator::Equals(const u16* word, int len) const {
  if (!HasNext() || len != m_nLength) return false;
  for (int i = 0; i < len; ++i)
    if (ReadLe16(m_image.Data() + m_nPos + 2 + 2 * i) != word[i]) return false;
  return true;
}

void t_zlyValueIterator::Next() {
  if (!HasNext()) return;
  m_nPos += 2 + size_t{2} * m_nLength;
  ++m_nIndex;
  if (m_nIndex < m_nCount) ReadCurrent();
}

t_zhanlianyin* t_zhanlianyin::ms_pInstance = nullptr;

t_zhanlianyin* t_zhanlianyin::Instance(bool create) {
  if (!ms_pInstance && create) {
    ms_pInstance = new (std::nothrow) t_zhanlianyin();
    // Without the table every call does nothing; the instance stays.
    if (ms_pInstance) (void)ms_pInstance->Init();
  }
  return ms_pInstance;
}

void t_zhanlianyin::Destroy() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

const char* t_zhanlianyin::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedNoBuckets: return "no buckets";
    case e_refusedPartSize: return "entry parts too small for their offsets";
    case e_refusedBucketsPastEnd: return "buckets past the end";
    case e_refusedEntriesPastEnd: return "a bucket's entries past the end";
  }
  return "unknown";
}

bool t_zhanlianyin::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_zhanlianyin::DropKept() {
  // A record's destructor is its Clear: the arena takes the memory back.
  for (int i = 0; i < m_nKeptRoom; ++i) m_pKept[i].Clear();
  m_pKept = nullptr;
  m_nKeptRoom = 0;
  m_nKept = 0;
  (void)m_heap.Init();  // gives every piece of the kept copies back
}

void t_zhanlianyin::Detach() {
  DropKept();
  m_image.Destroy();
  m_nBuckets = m_nKeyPart = m_nStride = 0;
  m_nFirstScreen = 0;
  m_bLoaded = false;
}

bool t_zhanlianyin::Init() { return Attach(t_DictFolderPath::ms_szSysDictFolderPath); }

bool t_zhanlianyin::Attach(const u16* folder) { return AttachSlotTable(*this, folder, e_slotZhanlianyin); }

bool t_zhanlianyin::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 k, a, b;
  t_byteSpan buckets;
  if (!cur.U32At(c_nOffBucketCount, k) || !cur.U32At(c_nOffKeyPartSize, a) || !cur.U32At(c_nOffValuePartSize, b) ||
      !cur.Has(0, c_nHeaderSize))
    return Refuse(e_refusedShortHeader);
  if (k == 0) return Refuse(e_refusedNoBuckets);
  if (a < c_nMinPartSize || b < c_nMinPartSize || a > 0xFFFF || b > 0xFFFF) return Refuse(e_refusedPartSize);
  if (!cur.SpanAt(c_nHeaderSize, k, c_nBucketSize, buckets)) return Refuse(e_refusedBucketsPastEnd);
  for (u32 i = 0; i < k; ++i) {
    const u8* bk = buckets.m_pData + c_nBucketSize * i;
    const i16 n = static_cast<i16>(ReadLe16(bk + c_nBucketOffCount));
    t_byteSpan entries;
    if (n > 0 && !cur.SpanAt(ReadLe32(bk + c_nBucketOffFirst), static_cast<size_t>(n), size_t{a} + b, entries))
      return Refuse(e_refusedEntriesPastEnd);
  }
  m_nBuckets = k;
  m_nKeyPart = a;
  m_nStride = a + b;
  return true;
}

bool t_zhanlianyin::FindRecord(const u16* input, u32& recordOffset) const {
  if (!m_bLoaded || !input) return false;
  const t_byteCursor cur = Image();
  const int len = s_strlen16(input);
  const u8* bk = cur.Data() + BucketOffset(HashKey16(input) % m_nBuckets);
  const i16 n = static_cast<i16>(ReadLe16(bk + c_nBucketOffCount));
  const u32 first = ReadLe32(bk + c_nBucketOffFirst);
  for (i16 e = 0; e < n; ++e) {
    const size_t entry = first + size_t{m_nStride} * static_cast<size_t>(e);  // verified at attach
    const u32 keyOff = ReadLe32(cur.Data() + entry + c_nEntryOffKey);
    // The key and its terminator must lie in the image; a key that runs off
    // the end matches nothing.
    int i = 0;
    u16 unit = 0;
    bool same = true;
    for (; i <= len; ++i) {
      if (!cur.U16At(size_t{keyOff} + 2 * size_t(i), unit)) {
        same = false;
        break;
      }
      if (unit != (i < len ? input[i] : 0)) {
        same = false;
        break;
      }
    }
    if (!same) continue;
    recordOffset = ReadLe32(cur.Data() + entry + m_nKeyPart);
    return true;
  }
  return false;
}

void t_zhanlianyin::CalZhanLianYin(t_candEntry* const* page, int count) {
  CalZhanLianYin(t_parameters::GetInstance()->GetInputStr(), page, count);
}

void t_zhanlianyin::CalZhanLianYin(const u16* input, t_candEntry* const* page, int count) {
  if (!m_bLoaded) return;
  DropKept();
  u32 record;
  if (!page || !FindRecord(input, record)) return;
  const t_byteCursor cur = Image();
  // The page index of each match, found first: the records are made for
  // the matches there are.
  int matches = 0;
  for (int i = 0; i < count && i < c_nMaxKept && matches < c_nMaxKept; ++i) {
    const t_candEntry* cand = page[i];
    if (!cand || !cand->m_pWord) continue;
    const int len = static_cast<int>(cand->m_nWordBytes / 2);
    for (t_zlyValueIterator it(cur, record); it.HasNext() && matches < c_nMaxKept; it.Next())
      if (it.Equals(cand->m_pWord, len)) m_aPageIndex[matches++] = i;
  }
  if (matches == 0) return;
  static_assert(alignof(t_candEntry) <= c_nHeapAlign, "the arena aligns the records");
  void* room = m_heap.Alloc(sizeof(t_candEntry) * static_cast<size_t>(matches));
  if (!room) return;  // out of memory: nothing kept
  m_pKept = static_cast<t_candEntry*>(room);
  for (int k = 0; k < matches; ++k) new (&m_pKept[k]) t_candEntry();
  m_nKeptRoom = matches;
  // A match whose copy finds no memory is not kept; the indexes close up.
  for (int k = 0; k < matches; ++k)
    if (page[m_aPageIndex[k]]->Dup(m_pKept[m_nKept], m_heap)) m_aPageIndex[m_nKept++] = m_aPageIndex[k];
}

void t_zhanlianyin::SetFirstScreenCandNum(int n) {
  if (m_bLoaded) m_nFirstScreen = n;
}

t_candEntry* t_zhanlianyin::GetEntry(int& count) {
  count = 0;
  if (!m_bLoaded || m_nKept == 0) return nullptr;
  int first = 0;
  while (first < m_nKept && m_aPageIndex[first] < m_nFirstScreen) ++first;
  if (first == m_nKept) return nullptr;
  count = m_nKept - first;
  return &m_pKept[first];
}
