#include "celldict/ext_dict.h"

#include <cmath>
#include <cstring>

#include "celldict/cell_weight.h"
#include "celldict/ext_image_verifier.h"
#include "dict/usr_dict.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/lstring.h"

using namespace n_extImageLayout;

namespace {

// Units of a zero-terminated path below cap; -1 when it reaches cap.
int PathUnits(const u16* p, int cap) {
  for (int i = 0; i < cap; ++i)
    if (p[i] == 0) return i;
  return -1;
}

// An lstr built on the stack: prefix, then up to Cap units.
template <int Cap>
struct t_stackLstr {
  u8 bytes[2 + 2 * Cap];
  void SetLen(int units) { StoreLe16(bytes, static_cast<u16>(2 * units)); }
  void Set(int i, u16 v) { StoreLe16(bytes + 2 + 2 * i, v); }
};

// A weight as an i32, truncated toward zero; NaN gives 0, the rest is clamped.
i32 WeightToInt(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483520.0f) return 2147483520;
  if (f <= -2147483520.0f) return -2147483520;
  return static_cast<i32>(f);
}

}  // namespace

const char* t_extDict_ng::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path";
    case e_refusedLongPath: return "path too long";
    case e_refusedNoBlock: return "no bytes for the file";
    case e_refusedImage: return "image refused by the verifier";
  }
  return "?";
}

t_extDict_ng::t_extDict_ng(u8* buffer, t_heap* heap) : m_heap(heap ? heap : &m_ownPool), m_pBuffer(buffer) {}

t_extDict_ng::~t_extDict_ng() { UnLoadExtDict(); }

bool t_extDict_ng::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_extDict_ng::AddQDX(const u16* path, u32 id) {
  if (!path || path[0] == 0 || m_nQdxCount >= c_nMaxRegistered) return false;
  const int n = PathUnits(path, c_nQdxPathUnits);
  if (n < 0) return false;
  auto* node = static_cast<t_qdxNode*>(m_heap.Alloc(sizeof(t_qdxNode)));
  if (!node) return false;
  std::memcpy(node->m_szPath, path, sizeof(u16) * static_cast<size_t>(n));
  node->m_szPath[n] = 0;
  node->m_nId = id;
  node->m_pNext = m_pQdxList;
  m_pQdxList = node;
  ++m_nQdxCount;
  return true;
}

void t_extDict_ng::ClearQdxInfo() {
  m_pQdxList = nullptr;
  m_nQdxCount = 0;
}

void t_extDict_ng::Detach() {
  m_block.Destroy();
  m_pImage = nullptr;
  m_nImageSize = 0;
  m_bAttached = false;
  m_bHasDelWords = false;
}

bool t_extDict_ng::Attach(const u16* path, const u16* blockName) {
  Detach();
  m_eBlockRefusal = t_memSharable::e_accepted;
  m_nImageError = 0;
  if (!path || path[0] == 0) return Refuse(e_refusedNoPath);
  const int n = PathUnits(path, c_nImagePathUnits);
  if (n < 0) return Refuse(e_refusedLongPath);
  if (path != m_szImagePath) {
    std::memcpy(m_szImagePath, path, sizeof(u16) * static_cast<size_t>(n));
    m_szImagePath[n] = 0;
  }
  // A block of that name held by the previous image would be shared instead
  // of the file being mapped anew.
  m_prevBlock.Destroy();
  if (!m_block.OpenFile(m_szImagePath, blockName)) {
    m_eBlockRefusal = m_block.GetRefusal();
    LogAttachRefusal(DataFileName(e_slotExt), RefusalText(e_refusedNoBlock));
    return Refuse(e_refusedNoBlock);
  }
  t_extImageVerifier v;
  if (!v.Verify(m_block.GetData(), m_block.GetSize())) {
    m_nImageError = v.GetError();
    m_block.Destroy();
    LogAttachRefusal(DataFileName(e_slotExt), RefusalText(e_refusedImage));
    return Refuse(e_refusedImage);
  }
  m_pImage = m_block.GetData();
  m_nImageSize = m_block.GetSize();
  m_bAttached = true;
  m_bHasDelWords = static_cast<i32>(Hw(e_hwDelWordCount)) > 0;
  m_eRefusal = e_accepted;
  return true;
}

bool t_extDict_ng::Reattach() {
  if (m_szImagePath[0] == 0) return Refuse(e_refusedNoPath);
  return Attach(m_szImagePath, DataFileBlock(e_slotExt));
}

void t_extDict_ng::ReleaseBuildNodes() {
  ClearQdxInfo();
  m_heap.Reset();
}

bool t_extDict_ng::AttachBuilt() {
  if (!m_bBuilt.exchange(false, std::memory_order_acq_rel)) return false;
  (void)ReloadDataFile(m_szBuiltPath);
  // The old block is given back first: under the same name it would be shared.
  if (Attach(m_szBuiltPath, DataFileBlock(e_slotExt))) return true;
  LogAttachRefusal(DataFileName(e_slotExt), "the new image did not attach");
  return false;
}

void t_extDict_ng::ClearExt() {
  if (m_bAttached) {
    m_prevBlock.Destroy();
    m_prevBlock.Swap(m_block);
    std::memcpy(m_szPrevPath, m_szImagePath, sizeof m_szPrevPath);
  }
  Detach();
  m_szImagePath[0] = 0;
}

void t_extDict_ng::DelOldExt() {
  m_prevBlock.Destroy();
  m_szPrevPath[0] = 0;
}

bool t_extDict_ng::Recovery() {
  if (!m_prevBlock.IsValid()) return false;
  Detach();
  m_block.Swap(m_prevBlock);
  std::memcpy(m_szImagePath, m_szPrevPath, sizeof m_szImagePath);
  m_szPrevPath[0] = 0;
  // The block passed the verifier when it was attached and has not changed.
  m_pImage = m_block.GetData();
  m_nImageSize = m_block.GetSize();
  m_bAttached = true;
  m_bHasDelWords = static_cast<i32>(Hw(e_hwDelWordCount)) > 0;
  m_eRefusal = e_accepted;
  return true;
}

void t_extDict_ng::UnLoadExtDict() {
  ClearExt();
  DelOldExt();
  m_block.Destroy();
}

// --- accessors ---

i32 t_extDict_ng::GetExtBinVersion() const { return m_pImage ? static_cast<i32>(Hw(e_hwVersion)) : 0; }

const u8* t_extDict_ng::GetExtInputIndex(int i) const {
  if (!m_pImage || i < 0 || static_cast<u32>(i) >= Hw(e_hwInputCount)) return nullptr;
  return m_pImage + c_nOffInputIndex + c_nInputRecSize * static_cast<size_t>(i);
}

const u8* t_extDict_ng::GetExtCandIndex(int i) const {
  if (!m_pImage || i < 0 || static_cast<u32>(i) >= Hw(e_hwCandCount)) return nullptr;
  return m_pImage + Hw(e_hwOffCand) + c_nCandRecSize * static_cast<size_t>(i);
}

const u8* t_extDict_ng::GetExtCandIndexForCompatible(int i) const {
  if (!m_pImage || i < 0 || static_cast<u32>(i) >= Hw(e_hwCandCount)) return nullptr;
  size_t rec;
  switch (Hw(e_hwVersion)) {
    case c_nVersion: rec = c_nCandRecSize; break;
    case c_nOldVersion: rec = c_nOldCandRecSize; break;
    default: return nullptr;
  }
  const t_byteCursor img(m_pImage, m_nImageSize);
  t_byteSpan s;
  if (!img.SpanAt(Hw(e_hwOffCand) + rec * static_cast<size_t>(i), 1, rec, s)) return nullptr;
  return s.m_pData;
}

const u8* t_extDict_ng::GetPyLstr(u32 offset) const {
  if (!m_pImage) return nullptr;
  const t_byteCursor sec(m_pImage + Hw(e_hwOffPinyin), Hw(e_hwOffWord) - Hw(e_hwOffPinyin));
  t_byteSpan s;
  return sec.LstrAt(offset, s) ? s.m_pData : nullptr;
}

const u8* t_extDict_ng::GetWordData(u32 offset) const {
  if (!m_pImage) return nullptr;
  const t_byteCursor sec(m_pImage + Hw(e_hwOffWord), Hw(e_hwOffLabel) - Hw(e_hwOffWord));
  t_byteSpan s;
  return sec.LstrAt(offset, s) ? s.m_pData : nullptr;
}

const u8* t_extDict_ng::InputPinyin(u32 i) const {
  return m_pImage + Hw(e_hwOffPinyin) + ReadLe32(m_pImage + c_nOffInputIndex + c_nInputRecSize * i + c_nInOffPinyin);
}

void t_extDict_ng::FirstIdBounds(u16 id, i64& lower, i64& upper) const {
  const i64 n = Hw(e_hwInputCount);
  const u8* slots = m_pImage + c_nHeaderSize;
  lower = ReadLe32(slots + c_nHashSlotSize * id + c_nSlotOffFirst);
  upper = n - 1;
  for (int s = id + 1; s < c_nHashSlots; ++s) {
    const u8* slot = slots + c_nHashSlotSize * static_cast<size_t>(s);
    if (ReadLe32(slot + c_nSlotOffFilterLow) | ReadLe32(slot + c_nSlotOffFilterHigh)) {
      upper = i64{ReadLe32(slot + c_nSlotOffFirst)} - 1;
      break;
    }
  }
}

// --- lookups ---

int t_extDict_ng::FindLeft(const u8* pinyin, bool& found) const {
  if (!pinyin || !m_pImage || Hw(e_hwInputCount) == 0 || n_lstring::UnitLen(pinyin) == 0) return -1;
  const u16 first = n_lstring::UnitAt(pinyin, 0);
  if (first > c_nMaxFirstId) return -1;
  i64 low, high;
  FirstIdBounds(first, low, high);
  while (low <= high) {
    const i64 mid = (low + high) / 2;
    const int c = n_lstring::Compare(pinyin, InputPinyin(static_cast<u32>(mid)));
    if (c == 0) {
      found = true;
      return static_cast<int>(mid);
    }
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  found = false;
  return static_cast<int>(high);
}

int t_extDict_ng::MatchPrefix(const u8* pinyin, int start, bool& flag) const {
  if (!pinyin || !m_pImage || Hw(e_hwInputCount) == 0) return -1;
  const i64 n = Hw(e_hwInputCount);
  if (n_lstring::UnitLen(pinyin) == 0 || n_lstring::UnitAt(pinyin, 0) > c_nMaxFirstId) {
    flag = false;
    return -1;
  }
  i64 lower, high;
  FirstIdBounds(n_lstring::UnitAt(pinyin, 0), lower, high);
  i64 low = start > lower ? start : lower;
  flag = false;
  i64 hit = -1, from, to;
  while (low <= high) {
    const i64 mid = (low + high) / 2;
    const int c = n_lstring::Compare(pinyin, InputPinyin(static_cast<u32>(mid)));
    if (c == 0) {
      hit = mid;
      break;
    }
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  if (hit >= 0 && high > low) {
    from = low + 1;
    to = high;
  } else {
    from = high;
    to = low + 1;
  }
  if (from < 0) from = 0;
  if (to > n - 1) to = n - 1;
  for (i64 i = from; i <= to; ++i) {
    const int c = n_lstring::Compare(pinyin, InputPinyin(static_cast<u32>(i)));
    if (c == 0 || c == -1) {
      flag = true;
      break;
    }
  }
  return static_cast<int>(hit);
}

int t_extDict_ng::CompareStagePy_Ext_L(const u8* pinyin, const u8* record, const s_idStage* stages) {
  const int pn = n_lstring::UnitLen(pinyin), rn = n_lstring::UnitLen(record);
  const int n = pn < rn ? pn : rn;
  for (int i = 0; i < n; ++i) {
    const u16 ru = n_lstring::UnitAt(record, i);
    const int width = stages[i].m_nEnd - stages[i].m_nFirst;
    if (width < 2) {
      const u16 pu = n_lstring::UnitAt(pinyin, i);
      if (pu > ru) return 2;
      if (pu < ru) return -2;
    } else {
      if (static_cast<int>(ru) < stages[i].m_nFirst) return 2;
      if (static_cast<int>(ru) >= stages[i].m_nEnd) return -2;
    }
  }
  if (pn == rn) return 0;
  return pn < rn ? -1 : 1;
}

int t_extDict_ng::MatchPrefixStage1(const u8* pinyin, const s_idStage* stages, bool& found, int& count,
                                    int* indexes) const {
  if (!m_pImage || !m_bAttached || !pinyin || !indexes) return -1;
  const int units = n_lstring::UnitLen(pinyin);
  if (units > c_nMaxStageUnits || (units > 0 && !stages)) {
    found = false;
    return -1;
  }
  // The upper corner: the last id of each stage's range. Units behind a stage
  // of no width keep the pinyin's own ids, which the stage comparison
  // matches exactly.
  t_stackLstr<c_nMaxStageUnits> corner;
  corner.SetLen(units);
  bool wide = false;
  int read = 0;
  for (; read < units; ++read) {
    const int width = stages[read].m_nEnd - stages[read].m_nFirst;
    corner.Set(read, static_cast<u16>(stages[read].m_nEnd - 1));
    if (width <= 0) {
      ++read;
      break;
    }
    if (width > 1) wide = true;
  }
  for (int i = read; i < units; ++i) corner.Set(i, n_lstring::UnitAt(pinyin, i));
  if (!wide) {
    const int r = MatchPrefixStage(pinyin, found);
    if (r == -1) {
      count = 0;
      return -1;
    }
    count = 1;
    indexes[0] = r;
    return r;
  }
  const i64 n = Hw(e_hwInputCount);
  bool eq = false, unused = false;
  i64 lower = FindLeft(pinyin, eq);
  if (!eq) lower += 1;
  if (lower < 0) lower = 0;
  i64 upper = FindLeft(corner.bytes, unused);
  if (upper > n - 1) upper = n - 1;
  if (upper < lower) {
    found = false;
    count = 0;
    return -1;
  }
  count = 0;
  for (i64 i = lower; i <= upper; ++i) {
    const int c = CompareStagePy_Ext_L(pinyin, InputPinyin(static_cast<u32>(i)), stages);
    if (c == 0) {
      found = true;
      indexes[count++] = static_cast<int>(i);
      if (count == c_nMaxIndexes) break;
    } else if (c == -1) {
      found = true;
    }
  }
  return count;
}

int t_extDict_ng::SearchCandBySubLstrPyInput(const u8* units, int& count, int*& indexes, t_heap& heap) const {
  if (!units || !m_pImage || Hw(e_hwInputCount) == 0) return 0;
  const int k = n_lstring::UnitLen(units);
  if (k > c_nMaxKeyUnits) return 0;
  t_stackLstr<c_nMaxKeyUnits + 1> key;
  key.SetLen(k + 1);
  key.Set(0, c_nAssocMarkerId);
  for (int i = 0; i < k; ++i) key.Set(i + 1, n_lstring::UnitAt(units, i));
  const i64 n = Hw(e_hwInputCount);
  i64 low, high;
  FirstIdBounds(c_nAssocMarkerId, low, high);
  i64 start = -1;
  while (low <= high) {
    const i64 mid = (low + high) / 2;
    const int c = n_lstring::Compare(key.bytes, InputPinyin(static_cast<u32>(mid)));
    if (c == 0) {
      start = mid;
      break;
    }
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  if (start < 0) start = high;
  if (start < 0) start = 0;
  count = 0;
  if (start > n - 1) return 0;
  int found[c_nMaxIndexes];
  int got = 0;
  for (i64 i = start; i < n && got < c_nMaxIndexes; ++i) {
    const int c = n_lstring::Compare(key.bytes, InputPinyin(static_cast<u32>(i)));
    if (c == -1)
      found[got++] = static_cast<int>(i);
    else if (c != 0 && got > 0)
      break;
  }
  if (got == 0) return 0;
  auto* out = static_cast<int*>(heap.Alloc(sizeof(int) * static_cast<size_t>(got)));
  if (!out) return 0;
  std::memcpy(out, found, sizeof(int) * static_cast<size_t>(got));
  indexes = out;
  count = got;
  return 1;
}

int t_extDict_ng::GetCandsByInputIndex(int i, u8*& pinyin, u8**& words, int*& scores, int*& labels,
                                       t_heap& heap) const {
  if (!m_pImage || Hw(e_hwVersion) == c_nOldVersion) return 0;
  const u8* rec = GetExtInputIndex(i);
  if (!rec) return 0;
  const int count = static_cast<i16>(ReadLe16(rec + c_nInOffCandCount));
  if (count <= 0) return 0;
  const u32 first = ReadLe32(rec + c_nInOffFirstCand);
  pinyin = heap.LStrDup(InputPinyin(static_cast<u32>(i)));
  if (!pinyin) return 0;
  words = static_cast<u8**>(heap.Alloc(sizeof(u8*) * static_cast<size_t>(count)));
  scores = static_cast<int*>(heap.Alloc(sizeof(int) * static_cast<size_t>(count)));
  labels = static_cast<int*>(heap.Alloc(sizeof(int) * static_cast<size_t>(count)));
  if (!words || !scores || !labels) return 0;
  for (int k = 0; k < count; ++k) {
    const u8* cand = GetExtCandIndex(static_cast<int>(first + static_cast<u32>(k)));
    if (!cand) return 0;
    const u8* w = GetWordData(ReadLe32(cand + c_nCandOffWord));
    if (!w) return 0;
    words[k] = heap.LStrDup(w);
    if (!words[k]) return 0;
    scores[k] = WeightToInt(LoadWeight(cand + c_nCandOffAttr + c_nAttrOffWeight));
    labels[k] = static_cast<int>(ReadLe32(cand + c_nCandOffLabel));
  }
  return count;
}

int t_extDict_ng::GetLabelByLabelIndex(u32 offset, int*& ids, u8**& names, int& count, t_heap& heap) const {
  if (!m_pImage) return 0;
  const t_byteCursor sec(m_pImage + Hw(e_hwOffLabel), Hw(e_hwOffAttached) - Hw(e_hwOffLabel));
  u16 n = 0;
  if (!sec.U16At(offset, n)) return 0;
  count = n;
  if (n == 0) return 0;
  ids = static_cast<int*>(heap.Alloc(sizeof(int) * n));
  names = static_cast<u8**>(heap.Alloc(sizeof(u8*) * n));
  if (!ids || !names) return 0;
  size_t at = size_t{offset} + c_nLabelCountSize;
  for (u16 k = 0; k < n; ++k) {
    u16 len = 0;
    u32 id = 0;
    // Each entry stays inside the label section, and its length covers its file id.
    if (!sec.U16At(at, len) || len < c_nLabelLenBias || !sec.Has(at + 2, len) || !sec.U32At(at + 2, id)) return 0;
    ids[k] = static_cast<int>(id);
    names[k] = heap.DupBinToLstr(sec.Data() + at + c_nLabelHeadSize, size_t{len} - c_nLabelLenBias);
    if (!names[k]) return 0;
    at += 2 + size_t{len};
  }
  return n;
}

int t_extDict_ng::CompareDelWord_Ext_L(const u16* a, unsigned an, const u8* lstr) {
  const unsigned bn = static_cast<unsigned>(n_lstring::UnitLen(lstr));
  const unsigned n = an < bn ? an : bn;
  for (unsigned i = 0; i < n; ++i) {
    const u16 b = n_lstring::UnitAt(lstr, static_cast<int>(i));
    if (a[i] != b) return a[i] < b ? -1 : 1;
  }
  if (an == bn) return 0;
  return an < bn ? -1 : 1;
}

bool t_extDict_ng::IsInExtDelList(const u16* word, unsigned units) const {
  if (!m_pImage || !m_bHasDelWords || !word) return false;
  const u32 d = Hw(e_hwDelWordCount);
  const u8* offs = m_pImage + Hw(e_hwOffDelWord);
  const u8* strings = offs + c_nDelOffsetSize * d;
  i64 low = 0, high = i64{d} - 1;
  while (low <= high) {
    const i64 mid = (low + high) / 2;
    const int c = CompareDelWord_Ext_L(word, units, strings + ReadLe32(offs + c_nDelOffsetSize * static_cast<size_t>(mid)));
    if (c == 0) return true;
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return false;
}

bool t_extDict_ng::IsLongPredict(const u8* pinyin) const {
  if (!pinyin) return false;
  const int n = n_lstring::UnitLen(pinyin);
  if (n < 4) return false;
  int syllables = 0;
  for (int i = 0; i < n; ++i)
    if (n_lstring::UnitAt(pinyin, i) <= c_nMaxSyllableId) ++syllables;
  return syllables < n ? syllables > 2 : syllables > 3;
}
