#include "convert/en_dict.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace n_enDictLayout;

// Checks one place: a node's head, child entries and record, or a suffix
// block's records. The places a node's entries lead to are entered in the
// dictionary's table as they are read, so a place reached twice, which
// could make a walk exponential or let two levels read one place
// differently, is refused; the table outlives one check, so two places
// checked at different times cannot share a child either.
class t_enDict::t_verifier {
 public:
  t_verifier(const t_enDict& dict, const t_byteCursor& image, u32 depth)
      : m_dict(dict), m_image(image), m_nDepth(depth) {}

  bool Place(size_t off, u32 level) { return level < m_nDepth ? Node(off, level) : Block(off); }

  e_attachError Why() const { return m_eWhy; }

 private:
  bool Node(size_t off, u32 level) {
    u8 head;
    if (!m_image.U8At(off, head)) return Fail(EN_ATTACH_NODE_PAST_END);
    const u32 n = head & c_nNodeChildMask;
    const size_t entries = off + c_nNodeHeadSize;
    t_byteSpan span;
    if (!m_image.SpanAt(entries, n, c_nChildEntrySize, span)) return Fail(EN_ATTACH_NODE_PAST_END);
    size_t own = c_nNodeHeadSize + span.m_nSize;
    if (head & c_nNodeWordEnd) {
      size_t size;
      if (!Record(off + own, size)) return false;
      own += size;
    }
    u32 lastLetter = 0;
    for (u32 i = 0; i < n; ++i) {
      const u32 e = ReadLe32(span.m_pData + i * c_nChildEntrySize);
      const u32 letter = ChildLetter(e);
      if (letter == 0) return Fail(EN_ATTACH_BAD_LETTER);
      if (letter <= lastLetter) return Fail(EN_ATTACH_LETTER_ORDER);
      lastLetter = letter;
      const size_t rel = ChildOffset(e);
      if (rel < own) return Fail(EN_ATTACH_CHILD_NOT_FORWARD);
      const size_t child = off + rel;
      if (!m_image.Has(child, 1)) return Fail(EN_ATTACH_CHILD_PAST_END);
      if (m_dict.FindPlace(child)) return Fail(EN_ATTACH_CHILD_SHARED);
      if (!m_dict.ReachPlace(child, level + 1)) return Fail(EN_ATTACH_NO_MEMORY);
    }
    return true;
  }

  bool Block(size_t off) {
    u8 m;
    if (!m_image.U8At(off, m)) return Fail(EN_ATTACH_CHILD_PAST_END);
    size_t pos = off + c_nBlockHeadSize;
    const u8* prev = nullptr;
    for (u32 i = 0; i < m; ++i) {
      size_t size;
      if (!Record(pos, size)) return false;
      const u8* rec = m_image.Data() + pos;
      if (prev && Compare(prev, rec) > 0) return Fail(EN_ATTACH_RECORD_ORDER);
      prev = rec;
      pos += size;
    }
    return true;
  }

  bool Record(size_t off, size_t& size) {
    u16 head;
    if (!m_image.U16At(off, head)) return Fail(EN_ATTACH_RECORD_PAST_END);
    const u32 len = n_enDictLayout::RecordSuffixLength(head);
    t_byteSpan suffix;
    if (!m_image.SpanAt(off + c_nRecordHeadSize, len, 1, suffix)) return Fail(EN_ATTACH_RECORD_PAST_END);
    for (u32 i = 0; i < len; ++i)
      if (suffix.m_pData[i] == 0 || suffix.m_pData[i] > c_nMaxLetter) return Fail(EN_ATTACH_BAD_LETTER);
    size = c_nRecordHeadSize + len;
    return true;
  }

  // Suffix order: bytes unsigned, a prefix before its extensions.
  static int Compare(const u8* a, const u8* b) {
    const u32 la = t_enDict::RecordSuffixLength(a), lb = t_enDict::RecordSuffixLength(b);
    const int c = std::memcmp(t_enDict::RecordSuffix(a), t_enDict::RecordSuffix(b), la < lb ? la : lb);
    if (c != 0) return c;
    return la < lb ? -1 : (la > lb ? 1 : 0);
  }

  bool Fail(e_attachError why) {
    m_eWhy = why;
    return false;
  }

  const t_enDict& m_dict;
  const t_byteCursor& m_image;
  u32 m_nDepth;
  e_attachError m_eWhy = EN_ATTACH_OK;
};

namespace {

size_t SlotOf(size_t off, u32 bits) {
  return static_cast<size_t>((static_cast<u64>(off) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

u64* t_enDict::FindPlace(size_t off) const {
  if (!m_pPlaces) return nullptr;
  const size_t mask = (size_t{1} << m_nPlaceBits) - 1;
  for (size_t i = SlotOf(off, m_nPlaceBits);; i = (i + 1) & mask) {
    u64& slot = m_pPlaces[i];
    if (slot == 0) return nullptr;
    if ((slot >> c_nPlaceOffsetShift) == off) return &slot;
  }
}

bool t_enDict::ReachPlace(size_t off, u32 level) const {
  // Offsets are below the image's size, which leaves the low byte free.
  if (!m_pPlaces || (m_nPlaceCount + 1) * 4 > (size_t{3} << m_nPlaceBits)) {
    const u32 bits = m_pPlaces ? m_nPlaceBits + 1 : c_nFirstPlaceBits;
    u64* grown = static_cast<u64*>(std::calloc(size_t{1} << bits, sizeof(u64)));
    if (!grown) return false;
    const size_t mask = (size_t{1} << bits) - 1;
    for (size_t i = 0; m_pPlaces && i < (size_t{1} << m_nPlaceBits); ++i) {
      const u64 slot = m_pPlaces[i];
      if (slot == 0) continue;
      size_t j = SlotOf(static_cast<size_t>(slot >> c_nPlaceOffsetShift), bits);
      while (grown[j] != 0) j = (j + 1) & mask;
      grown[j] = slot;
    }
    std::free(m_pPlaces);
    m_pPlaces = grown;
    m_nPlaceBits = bits;
  }
  const size_t mask = (size_t{1} << m_nPlaceBits) - 1;
  size_t i = SlotOf(off, m_nPlaceBits);
  while (m_pPlaces[i] != 0) {
    if ((m_pPlaces[i] >> c_nPlaceOffsetShift) == off) return false;
    i = (i + 1) & mask;
  }
  m_pPlaces[i] = (static_cast<u64>(off) << c_nPlaceOffsetShift) | (static_cast<u64>(level) << c_nPlaceLevelShift) |
                 c_nPlaceReached;
  ++m_nPlaceCount;
  return true;
}

void t_enDict::FreePlaces() const {
  std::free(m_pPlaces);
  m_pPlaces = nullptr;
  m_nPlaceBits = 0;
  m_nPlaceCount = 0;
  m_pLastPlace = nullptr;
  m_nLastLevel = -1;
}

void t_enDict::Detach() {
  m_image.Destroy();
  FreePlaces();
  m_cursor = t_byteCursor();
  m_nDepth = 0;
  m_pRoot = nullptr;
  m_pEnd = nullptr;
}

int t_enDict::Attach(const u16* path) {
  Detach();
  m_eAttachError = EN_ATTACH_NO_FILE;
  if (!path || !m_image.OpenFile(path, u"mem_sys_en_dic")) return 0;
  // The size is the mapping's own length, never a separate look at the file.
  const t_byteCursor image(m_image.GetData(), m_image.GetSize());
  u32 depth;
  if (!image.Has(0, c_nHeaderSize + c_nNodeHeadSize) || !image.U32At(c_nOffDepth, depth)) {
    m_eAttachError = EN_ATTACH_SHORT_HEADER;
  } else if (depth < c_nMinDepth || depth > c_nMaxDepth) {
    m_eAttachError = EN_ATTACH_BAD_DEPTH;
  } else if (!ReachPlace(c_nOffRoot, 0)) {
    m_eAttachError = EN_ATTACH_NO_MEMORY;
  } else {
    // The root and its entries now; every other place when a walk first
    // reads it, so opening reads only the root's bytes.
    m_cursor = image;
    m_nDepth = depth;
    m_pRoot = image.Data() + c_nOffRoot;
    m_pEnd = image.Data() + image.Size();
    m_eAttachError = EN_ATTACH_OK;
    if (Level(m_pRoot) != 0) {
      // Level keeps the first refusal since attach, here the root's.
      const e_attachError why = m_eAttachError;
      Detach();
      m_eAttachError = why;
      return 0;
    }
    return 1;
  }
  Detach();
  return 0;
}

int t_enDict::Level(const void* place) const {
  const u8* p = static_cast<const u8*>(place);
  if (!p || !m_pRoot) return -1;
  if (p == m_pLastPlace) return m_nLastLevel;
  if (p < m_pRoot || p >= m_pEnd) return -1;
  const size_t off = static_cast<size_t>(p - m_cursor.Data());
  u64* slot = FindPlace(off);
  if (!slot) return -1;
  const u32 level = static_cast<u32>(*slot >> c_nPlaceLevelShift) & c_nPlaceLevelMask;
  if ((*slot & c_nPlaceStateMask) == c_nPlaceReached) {
    t_verifier v(*this, m_cursor, m_nDepth);
    const bool ok = v.Place(off, level);
    // The check may have grown the table: find the slot again.
    slot = FindPlace(off);
    *slot = (*slot & ~u64{c_nPlaceStateMask}) | (ok ? c_nPlaceGood : c_nPlaceRefused);
    // The first refusal is the one kept.
    if (!ok && m_eAttachError == EN_ATTACH_OK) m_eAttachError = v.Why();
  }
  if ((*slot & c_nPlaceStateMask) != c_nPlaceGood) return -1;
  m_pLastPlace = p;
  m_nLastLevel = static_cast<int>(level);
  return m_nLastLevel;
}

const u8* t_enDict::FindIndex(const void* node, u16 c) const {
  const u8* p = static_cast<const u8*>(node);
  if (c == 0 || c > c_nMaxLetter) return nullptr;
  const int level = Level(p);
  if (level < 0 || static_cast<u32>(level) >= m_nDepth) return nullptr;
  u32 lo = 0, hi = ChildCount(p);
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* e = ChildEntry(p, mid);
    const u32 letter = ChildLetter(ReadLe32(e));
    if (letter == c) return e;
    if (letter < c)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

bool t_enDict::QX_t_MemoryCheck(const t_enInterface*, int count) { return count < c_nMaxWords; }

// NodeIterator

t_enDict::NodeIterator::NodeIterator(const t_enDict& dict, const u8* start, int startDepth, const u16* path)
    : m_pDict(&dict), m_pStart(start), m_nStartDepth(startDepth), m_nD(static_cast<int>(dict.GetDepth())) {
  if (m_nStartDepth < 0) m_nStartDepth = 0;
  if (m_nStartDepth > m_nD) m_nStartDepth = m_nD;
  for (int i = 0; i < m_nStartDepth; ++i) m_aPath[i] = path ? path[i] : 0;
  m_aPath[m_nStartDepth] = 0;
  if (dict.Level(m_pStart) != m_nStartDepth) m_pStart = nullptr;
}

int t_enDict::NodeIterator::GetLeafCount() const {
  const u8* p = Current();
  if (!p) return 0;
  if (GetDepth() < m_nD) return EndsWord(p) ? 1 : 0;
  return static_cast<int>(BlockCount(p));
}

const u8* t_enDict::NodeIterator::GetLeafData() const {
  const u8* p = Current();
  if (!p) return nullptr;
  return GetDepth() < m_nD ? NodeRecord(p) : BlockFirstRecord(p);
}

float t_enDict::NodeIterator::Frequency(u16 c) const {
  const u8* p = Current();
  if (!p || GetDepth() >= m_nD) return 0;
  const u8* e = m_pDict->FindIndex(p, c);
  if (!e) return 0;
  return std::pow(c_fChildWeightBase, static_cast<float>(ChildWeightCode(ReadLe32(e))));
}

bool t_enDict::NodeIterator::Next() {
  if (!m_pStart) return false;
  if (m_nTop < 0) {
    m_aStack[0] = {m_pStart, 0};
    m_nTop = 0;
    if (GetLeafCount() >= 1) return true;
  }
  while (m_nTop >= 0) {
    t_frame& f = m_aStack[m_nTop];
    const int depth = m_nStartDepth + m_nTop;
    if (depth < m_nD && f.nextChild < ChildCount(f.node)) {
      const u8* e = ChildEntry(f.node, f.nextChild++);
      const u8* child = Child(f.node, e);
      if (!m_pDict->Readable(child)) continue;
      m_aPath[depth] = static_cast<u16>(ChildLetter(ReadLe32(e)));
      m_aStack[m_nTop + 1] = {child, 0};
      ++m_nTop;
      m_aPath[depth + 1] = 0;
      if (GetLeafCount() >= 1) return true;
    } else {
      --m_nTop;
    }
  }
  // Exhausted: the walk stays at its end.
  m_pStart = nullptr;
  return false;
}

// LeafIterator

t_enDict::LeafIterator::LeafIterator(int depth, const u16* path, const u8* first, int count, int position)
    : m_nDepth(depth), m_pPath(path), m_pFirst(first), m_nCount(first ? count : 0), m_nPosition(position) {}

float t_enDict::LeafIterator::Frequency(u16 c) const {
  if (m_nPosition < 0) return 0;
  const u32 j = static_cast<u32>(m_nPosition);
  const u8* rec = m_pFirst;
  int i = 0;
  auto holds = [&](const u8* r) { return RecordSuffixLength(r) > j && RecordSuffix(r)[j] == c; };
  while (i < m_nCount && !holds(rec)) {
    rec = NextRecord(rec);
    ++i;
  }
  float sum = 0;
  while (i < m_nCount && holds(rec)) {
    sum += std::pow(c_fRecordWeightBase, static_cast<float>(RecordFreq(rec)));
    rec = NextRecord(rec);
    ++i;
  }
  return sum;
}

bool t_enDict::LeafIterator::Next() {
  if (m_bDone) return false;
  m_bDone = true;
  return true;
}
