#include "convert/single_word_data_reader.h"

#include <cstring>

#include "dict/mapped_table_attach.h"
#include "runtime/core_log.h"

using namespace n_bhLayout;

namespace {

// Number of leading strokes of a unit.
int StrokesOf(u16 unit) {
  int n = 0;
  while (n < c_nCodesPerUnit && CodeAt(unit, n) != 0) ++n;
  return n;
}

// A unit of concrete codes: bit 15 clear, codes 1..5 from the first on, then
// only zeros; at least one code, and all five when full is asked.
bool ValidCodeUnit(u16 unit, bool full) {
  if (unit & c_nMarkerBit) return false;
  const int s = StrokesOf(unit);
  if (s == 0 || (full && s != c_nCodesPerUnit)) return false;
  for (int i = 0; i < c_nCodesPerUnit; ++i) {
    const u16 c = CodeAt(unit, i);
    if (i < s ? c > c_nMaxStrokeCode : c != 0) return false;
  }
  return true;
}

// Keeps the first n codes of a unit.
u16 Prefix(u16 unit, int n) {
  u16 r = 0;
  for (int i = 0; i < n; ++i) r = WithCode(r, i, CodeAt(unit, i));
  return r;
}

int CompareLe(const u8* a, u32 na, const u8* b, u32 nb) {
  const u32 n = na < nb ? na : nb;
  for (u32 i = 0; i < n; ++i) {
    const u16 x = ReadLe16(a + 2 * i), y = ReadLe16(b + 2 * i);
    if (x != y) return x < y ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

u16 CodeOfStroke(u16 c) {
  if (c >= u'1' && c <= u'5') return static_cast<u16>(c - u'0');
  if (c == u'6') return c_nWildcardCode;
  return 0;
}

}  // namespace

void t_strokeCharBits::ClearAll() { std::memset(m_aBits, 0, sizeof m_aBits); }
void t_strokeCharBits::SetAll() { std::memset(m_aBits, 0xFF, sizeof m_aBits); }

const char* CSingleWordDataReader::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "attached";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the block cannot be opened";
    case e_refusedShortHeader: return "shorter than the header";
    case e_refusedVersion: return "wrong version";
    case e_refusedBitsPerCode: return "bits per stroke code is not 3";
    case e_refusedTableOrder: return "table offsets out of order";
    case e_refusedTablePastEnd: return "a table starts past the end";
    case e_refusedPrimarySize: return "primary index not whole records";
    case e_refusedPrimaryCount: return "too many primary records";
    case e_refusedSecondarySize: return "secondary table not whole units";
    case e_refusedItemsSize: return "items not whole";
    case e_refusedItemCount: return "too many items";
    case e_refusedKeyCodes: return "bad key codes";
    case e_refusedKeyOrder: return "keys not ascending";
    case e_refusedItemStart: return "bad item start";
    case e_refusedShortLink: return "bad link of a short key";
    case e_refusedSecondaryLink: return "bad secondary start";
    case e_refusedEntryUnits: return "bad secondary entry";
    case e_refusedEntryOrder: return "secondary entries not ascending";
    case e_refusedEntryUnterminated: return "secondary range without its last marker";
    case e_refusedMarkerIndex: return "bad marker item index";
  }
  return "?";
}

bool CSingleWordDataReader::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void CSingleWordDataReader::Detach() {
  m_image.Destroy();
  m_bLoaded = false;
  m_nKept = m_nVersion = m_nBitsPerCode = m_nRareThreshold = 0;
  m_nOffPrimary = m_nOffSecondary = m_nOffItems = 0;
  m_pPrimary = m_pSecondary = m_pItems = nullptr;
  m_nPrimaryCount = m_nSecondaryUnits = m_nItemUnits = 0;
}

bool CSingleWordDataReader::Attach(const u16* path) {
  return AttachMappedTable(*this, path, DataFileBlock(e_slotStroke), e_slotStroke);
}

u16 CSingleWordDataReader::Key(u32 i) const { return ReadLe16(m_pPrimary + c_nPrimaryRecordSize * i + c_nPrimaryOffKey); }
u16 CSingleWordDataReader::Link(u32 i) const { return ReadLe16(m_pPrimary + c_nPrimaryRecordSize * i + c_nPrimaryOffLink); }
u32 CSingleWordDataReader::ItemStart(u32 i) const {
  if (i >= m_nPrimaryCount) return m_nItemUnits;
  return ReadLe16(m_pPrimary + c_nPrimaryRecordSize * i + c_nPrimaryOffStart);
}
u16 CSingleWordDataReader::SecondaryUnit(u32 i) const { return ReadLe16(m_pSecondary + 2 * size_t{i}); }

bool CSingleWordDataReader::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 bits, prim, sec, items;
  if (!cur.Has(0, c_nHeaderSize) || !cur.U32At(c_nOffKept, m_nKept) || !cur.U32At(c_nOffVersion, m_nVersion) ||
      !cur.U32At(c_nOffBitsPerCode, bits) || !cur.U32At(c_nOffPrimary, prim) || !cur.U32At(c_nOffSecondary, sec) ||
      !cur.U32At(c_nOffItems, items) || !cur.U32At(c_nOffRareThreshold, m_nRareThreshold))
    return Refuse(e_refusedShortHeader);
  if (m_nVersion / c_nVersionDivisor != c_nVersionMajor) return Refuse(e_refusedVersion);
  if (bits != static_cast<u32>(c_nBitsPerCode)) return Refuse(e_refusedBitsPerCode);
  m_nBitsPerCode = bits;
  if (prim < c_nHeaderSize || sec < prim || items < sec) return Refuse(e_refusedTableOrder);
  if (u64{items} > cur.Size()) return Refuse(e_refusedTablePastEnd);
  if ((sec - prim) % c_nPrimaryRecordSize != 0 || sec == prim) return Refuse(e_refusedPrimarySize);
  if ((sec - prim) / c_nPrimaryRecordSize > c_nMaxPrimaryRecords) return Refuse(e_refusedPrimaryCount);
  if ((items - sec) % 2 != 0) return Refuse(e_refusedSecondarySize);
  if ((cur.Size() - items) % c_nItemSize != 0) return Refuse(e_refusedItemsSize);
  if ((cur.Size() - items) / 2 > c_nMaxItemUnits) return Refuse(e_refusedItemCount);
  m_nOffPrimary = prim;
  m_nOffSecondary = sec;
  m_nOffItems = items;
  m_pPrimary = cur.Data() + prim;
  m_pSecondary = cur.Data() + sec;
  m_pItems = cur.Data() + items;
  m_nPrimaryCount = static_cast<u32>((sec - prim) / c_nPrimaryRecordSize);
  m_nSecondaryUnits = (items - sec) / 2;
  m_nItemUnits = static_cast<u32>((cur.Size() - items) / 2);

  u32 prevStart = 0;
  u32 prevLink = 0;
  bool anyLink = false;
  for (u32 i = 0; i < m_nPrimaryCount; ++i) {
    const u16 key = Key(i);
    if (!ValidCodeUnit(key, false)) return Refuse(e_refusedKeyCodes);
    if (i > 0 && key <= Key(i - 1)) return Refuse(e_refusedKeyOrder);
    const u32 start = ItemStart(i);
    if (start % c_nItemUnits != 0 || start < prevStart || start > m_nItemUnits) return Refuse(e_refusedItemStart);
    prevStart = start;
  }
  for (u32 i = 0; i < m_nPrimaryCount; ++i) {
    const u16 key = Key(i);
    const int s = StrokesOf(key);
    const u32 link = Link(i);
    if (s < c_nCodesPerUnit) {
      // The keys that begin with a shorter key follow it directly (they sort
      // after it and before any other), so the link must end exactly them.
      if (link <= i || link > m_nPrimaryCount) return Refuse(e_refusedShortLink);
      if (link - 1 > i && Prefix(Key(link - 1), s) != key) return Refuse(e_refusedShortLink);
      if (link < m_nPrimaryCount && Prefix(Key(link), s) == key) return Refuse(e_refusedShortLink);
      continue;
    }
    if (link == c_nNoSecondary) continue;
    if (link >= m_nSecondaryUnits || (anyLink && link <= prevLink)) return Refuse(e_refusedSecondaryLink);
    anyLink = true;
    prevLink = link;
  }
  // Every group's secondary entries.
  for (u32 i = 0; i < m_nPrimaryCount; ++i) {
    u32 begin, end;
    if (!SecondaryRange(i, begin, end)) continue;
    const u32 groupItems = (ItemStart(i + 1) - ItemStart(i)) / c_nItemUnits;
    const u8* prevUnits = nullptr;
    u32 prevCount = 0, prevFirst = 0;
    u32 pos = begin;
    while (pos < end) {
      u32 count = 0;
      while (pos + count < end && !(SecondaryUnit(pos + count) & c_nMarkerBit)) ++count;
      if (pos + count >= end) return Refuse(e_refusedEntryUnterminated);
      if (count == 0 || count > c_nMaxFurtherUnits) return Refuse(e_refusedEntryUnits);
      // Every unit but the last holds five strokes.
      for (u32 k = 0; k < count; ++k)
        if (!ValidCodeUnit(SecondaryUnit(pos + k), k + 1 < count)) return Refuse(e_refusedEntryUnits);
      const u8* units = m_pSecondary + 2 * size_t{pos};
      const u32 first = SecondaryUnit(pos + count) & c_nMarkerIndexMask;
      if (first > groupItems || (prevUnits && first < prevFirst)) return Refuse(e_refusedMarkerIndex);
      if (prevUnits && CompareLe(prevUnits, prevCount, units, count) >= 0) return Refuse(e_refusedEntryOrder);
      prevUnits = units;
      prevCount = count;
      prevFirst = first;
      pos += count + 1;
    }
  }
  return true;
}

bool CSingleWordDataReader::SecondaryRange(u32 i, u32& begin, u32& end) const {
  if (i >= m_nPrimaryCount || StrokesOf(Key(i)) != c_nCodesPerUnit || Link(i) == c_nNoSecondary) return false;
  begin = Link(i);
  end = m_nSecondaryUnits;
  for (u32 j = i + 1; j < m_nPrimaryCount; ++j) {
    if (StrokesOf(Key(j)) == c_nCodesPerUnit && Link(j) != c_nNoSecondary) {
      end = Link(j);
      break;
    }
  }
  return begin < end;
}

bool CSingleWordDataReader::ReadEntry(u32 pos, u32 end, const u8*& units, u32& count, u32& firstItem,
                                      u32& next) const {
  count = 0;
  while (pos + count < end && !(SecondaryUnit(pos + count) & c_nMarkerBit)) ++count;
  if (pos + count >= end || count == 0) return false;
  units = m_pSecondary + 2 * size_t{pos};
  firstItem = SecondaryUnit(pos + count) & c_nMarkerIndexMask;
  next = pos + count + 1;
  return true;
}

u32 CSingleWordDataReader::FirstEntryStart(u32 i) const {
  u32 begin, end;
  if (!SecondaryRange(i, begin, end)) return ItemStart(i + 1);
  const u8* units;
  u32 count, first, next;
  if (!ReadEntry(begin, end, units, count, first, next)) return ItemStart(i + 1);
  return ItemStart(i) + first * static_cast<u32>(c_nItemUnits);
}

u32 CSingleWordDataReader::LowerBound(u16 key) const {
  u32 lo = 0, hi = m_nPrimaryCount;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    if (Key(mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int CSingleWordDataReader::ToNumber(const u16* strokes, int n, u16* out, int capacity) {
  int units = 0;
  for (int i = 0; i < n && strokes; ++i) {
    const int u = i / c_nCodesPerUnit;
    if (u >= capacity) break;
    if (u == units) out[units++] = 0;
    out[u] = WithCode(out[u], i % c_nCodesPerUnit, CodeOfStroke(strokes[i]));
  }
  return units;
}

int CSingleWordDataReader::Compare(const u16* a, const u16* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

bool CSingleWordDataReader::FindIndexByInput(u16 key, int& index) const {
  if (!m_bLoaded) {
    index = 0;
    return false;
  }
  const u32 lo = LowerBound(key);
  index = static_cast<int>(lo);
  return lo < m_nPrimaryCount && Key(lo) == key;
}

namespace {
constexpr int c_nMaxStrokes = 80;  // c_nMaxFurtherUnits + 1 units of five codes
constexpr int c_nMaxUnits = c_nMaxStrokes / c_nCodesPerUnit;
}  // namespace

bool CSingleWordDataReader::GetResult(const u16* strokes, int n, CSingleWordDataSearchResult& perfect,
                                      CSingleWordDataSearchResult& longer) const {
  perfect.Clear();
  longer.Clear();
  perfect.SetPerfect(true);
  longer.SetPerfect(false);
  if (!m_bLoaded || !strokes || n < 1 || n > c_nMaxStrokes) return false;
  u16 packed[c_nMaxUnits];
  for (int i = 0; i < n; ++i)
    if (CodeOfStroke(strokes[i]) == 0 || CodeOfStroke(strokes[i]) == c_nWildcardCode) return false;
  const int m = ToNumber(strokes, n, packed, c_nMaxUnits);
  const int lastPos = (n - 1) % c_nCodesPerUnit;
  if (n <= c_nCodesPerUnit) {
    const u16 key = packed[0];
    const u16 bound = WithCode(key, lastPos, static_cast<u16>(CodeAt(key, lastPos) + 1));
    const u32 lo = LowerBound(key), hi = LowerBound(bound);
    if (lo == hi) return false;
    u32 longFrom = ItemStart(lo);
    if (Key(lo) == key) {
      const u32 exactEnd = n < c_nCodesPerUnit ? ItemStart(lo + 1) : FirstEntryStart(lo);
      perfect.SetResult(ItemsAt(ItemStart(lo)), exactEnd - ItemStart(lo));
      longFrom = exactEnd;
    }
    longer.SetResult(ItemsAt(longFrom), ItemStart(hi) - longFrom);
    return !perfect.Empty() || !longer.Empty();
  }
  int index;
  if (!FindIndexByInput(packed[0], index)) return false;
  const u32 rec = static_cast<u32>(index);
  u32 pos, end;
  if (!SecondaryRange(rec, pos, end)) return false;
  // The further units typed, and the same with the last code raised by one.
  const u8* further = nullptr;
  u8 furtherBytes[2 * c_nMaxUnits];
  u8 boundBytes[2 * c_nMaxUnits];
  const u32 fm = static_cast<u32>(m - 1);
  for (u32 k = 0; k < fm; ++k) {
    u16 v = packed[k + 1];
    furtherBytes[2 * k] = static_cast<u8>(v);
    furtherBytes[2 * k + 1] = static_cast<u8>(v >> 8);
    if (k + 1 == fm) v = WithCode(v, lastPos, static_cast<u16>(CodeAt(v, lastPos) + 1));
    boundBytes[2 * k] = static_cast<u8>(v);
    boundBytes[2 * k + 1] = static_cast<u8>(v >> 8);
  }
  further = furtherBytes;
  const u32 groupStart = ItemStart(rec), groupEnd = ItemStart(rec + 1);
  u32 longBegin = 0, longEnd = 0;
  bool anyLonger = false;
  const u8* units;
  u32 count, first, next;
  bool have = ReadEntry(pos, end, units, count, first, next);
  while (have) {
    const u8* nUnits;
    u32 nCount, nFirst, nNext;
    const bool haveNext = ReadEntry(next, end, nUnits, nCount, nFirst, nNext);
    const u32 itemsBegin = groupStart + first * static_cast<u32>(c_nItemUnits);
    const u32 itemsEnd = haveNext ? groupStart + nFirst * static_cast<u32>(c_nItemUnits) : groupEnd;
    if (count >= fm && CompareLe(units, fm, further, fm) >= 0 && CompareLe(units, fm, boundBytes, fm) < 0) {
      if (count == fm && CompareLe(units, count, further, fm) == 0) {
        perfect.SetResult(ItemsAt(itemsBegin), itemsEnd - itemsBegin);
      } else {
        if (!anyLonger) longBegin = itemsBegin;
        longEnd = itemsEnd;
        anyLonger = true;
      }
    }
    if (!haveNext) break;
    units = nUnits;
    count = nCount;
    first = nFirst;
    next = nNext;
  }
  if (anyLonger && longEnd > longBegin) longer.SetResult(ItemsAt(longBegin), longEnd - longBegin);
  return !perfect.Empty() || !longer.Empty();
}

struct CSingleWordDataReader::t_collector {
  t_strokeCharBits* bits;
  u8* perfectItems = nullptr;
  u8* longerItems = nullptr;
  u32 perfectCount = 0;
  u32 longerCount = 0;
  bool marked = false;

  void Add(const u8* items, u32 units, bool toPerfect) {
    const u32 n = units / static_cast<u32>(c_nItemUnits);
    for (u32 k = 0; k < n; ++k) {
      const u8* item = items + c_nItemSize * k;
      if (bits) {
        bits->Set(ReadLe16(item + c_nItemOffChar));
        marked = true;
        continue;
      }
      u8* dst = toPerfect ? perfectItems : longerItems;
      u32& cnt = toPerfect ? perfectCount : longerCount;
      if (!dst || cnt >= static_cast<u32>(c_nMaxWildcardItems)) continue;
      std::memcpy(dst + c_nItemSize * cnt, item, c_nItemSize);
      ++cnt;
    }
  }
};

bool CSingleWordDataReader::GetResultForQcount(const u16* strokes, int n, CSingleWordDataSearchResult& perfect,
                                               CSingleWordDataSearchResult& longer, t_strokeCharBits* bits,
                                               t_heap& heap) const {
  perfect.Clear();
  longer.Clear();
  perfect.SetPerfect(true);
  longer.SetPerfect(false);
  if (!m_bLoaded || !strokes || n < 1 || n > c_nMaxStrokes) return false;
  u16 pattern[c_nMaxStrokes];
  int concrete = n;  // strokes before the first wildcard
  for (int i = 0; i < n; ++i) {
    pattern[i] = CodeOfStroke(strokes[i]);
    if (pattern[i] == 0) return false;
    if (pattern[i] == c_nWildcardCode && concrete == n) concrete = i;
  }
  t_collector col;
  col.bits = bits;
  if (!bits) {
    col.perfectItems = static_cast<u8*>(heap.Alloc(c_nItemSize * c_nMaxWildcardItems));
    col.longerItems = static_cast<u8*>(heap.Alloc(c_nItemSize * c_nMaxWildcardItems));
    if (!col.perfectItems || !col.longerItems) return false;
  }
  // Pattern code j matches stroke code c.
  auto matches = [&](int j, u16 c) { return c != 0 && (pattern[j] == c_nWildcardCode || pattern[j] == c); };
  u32 lo = 0, hi = m_nPrimaryCount;
  if (concrete > 0) {
    const int p = concrete < c_nCodesPerUnit ? concrete : c_nCodesPerUnit;
    u16 key = 0;
    for (int j = 0; j < p; ++j) key = WithCode(key, j, pattern[j]);
    lo = LowerBound(key);
    hi = LowerBound(WithCode(key, p - 1, static_cast<u16>(pattern[p - 1] + 1)));
  }
  u32 i = lo;
  while (i < hi) {
    const u16 key = Key(i);
    const int s = StrokesOf(key);
    const int head = n < c_nCodesPerUnit ? n : c_nCodesPerUnit;
    bool ok = s >= head;
    for (int j = 0; ok && j < head; ++j) ok = matches(j, CodeAt(key, j));
    if (!ok) {
      ++i;
      continue;
    }
    if (n <= c_nCodesPerUnit) {
      if (s < c_nCodesPerUnit) {
        const u32 link = Link(i);
        const u32 split = s == n ? ItemStart(i + 1) : ItemStart(i);
        col.Add(ItemsAt(ItemStart(i)), split - ItemStart(i), true);
        col.Add(ItemsAt(split), ItemStart(link) - split, false);
        i = link;
        continue;
      }
      const u32 split = n == c_nCodesPerUnit ? FirstEntryStart(i) : ItemStart(i);
      col.Add(ItemsAt(ItemStart(i)), split - ItemStart(i), true);
      col.Add(ItemsAt(split), ItemStart(i + 1) - split, false);
      ++i;
      continue;
    }
    // More than five strokes: the group's entries, matched code by code.
    u32 pos, end;
    if (s == c_nCodesPerUnit && SecondaryRange(i, pos, end)) {
      const u32 groupStart = ItemStart(i), groupEnd = ItemStart(i + 1);
      const u8* units;
      u32 count, first, next;
      bool have = ReadEntry(pos, end, units, count, first, next);
      while (have) {
        const u8* nUnits;
        u32 nCount, nFirst, nNext;
        const bool haveNext = ReadEntry(next, end, nUnits, nCount, nFirst, nNext);
        const u32 itemsBegin = groupStart + first * static_cast<u32>(c_nItemUnits);
        const u32 itemsEnd = haveNext ? groupStart + nFirst * static_cast<u32>(c_nItemUnits) : groupEnd;
        // Further strokes: full units, the last one possibly partial.
        const int total = c_nCodesPerUnit * static_cast<int>(count - 1) + StrokesOf(ReadLe16(units + 2 * (count - 1)));
        bool hit = c_nCodesPerUnit + total >= n;
        for (int j = c_nCodesPerUnit; hit && j < n; ++j) {
          const int f = j - c_nCodesPerUnit;
          hit = matches(j, CodeAt(ReadLe16(units + 2 * (f / c_nCodesPerUnit)), f % c_nCodesPerUnit));
        }
        if (hit) col.Add(ItemsAt(itemsBegin), itemsEnd - itemsBegin, c_nCodesPerUnit + total == n);
        if (!haveNext) break;
        units = nUnits;
        count = nCount;
        first = nFirst;
        next = nNext;
      }
    }
    ++i;
  }
  if (bits) return col.marked;
  if (col.perfectCount) perfect.SetResult(col.perfectItems, col.perfectCount * static_cast<u32>(c_nItemUnits));
  if (col.longerCount) longer.SetResult(col.longerItems, col.longerCount * static_cast<u32>(c_nItemUnits));
  return !perfect.Empty() || !longer.Empty();
}
