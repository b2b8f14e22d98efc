#include "convert/en_dict.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace n_enDictLayout;

// Checks a node and, with descend, everything below it. Every place (node or
// suffix block) is marked when it is reached, so a place reached twice, which
// could make the walk exponential or let two levels read one place
// differently, is refused; the marks outlive one check, so two subtrees
// checked at different times cannot share a place either.
class t_enDict::t_verifier {
 public:
  t_verifier(const t_byteCursor& image, u32 depth, u8* marks) : m_image(image), m_nDepth(depth), m_pMarks(marks) {}

  // The place a child entry of a node at level leads to, and all below it.
  bool Below(size_t child, u32 level) { return level + 1 < m_nDepth ? Node(child, level + 1, true) : Block(child); }

  bool Node(size_t off, u32 level, bool descend) {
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
      if (!Mark(child)) return false;
      if (descend && !Below(child, level)) return false;
    }
    return true;
  }

  e_attachError Why() const { return m_eWhy; }

 private:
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

  bool Mark(size_t off) {
    u8& byte = m_pMarks[off >> 3];
    const u8 bit = static_cast<u8>(1u << (off & 7));
    if (byte & bit) return Fail(EN_ATTACH_CHILD_SHARED);
    byte |= bit;
    return true;
  }

  bool Fail(e_attachError why) {
    m_eWhy = why;
    return false;
  }

  const t_byteCursor& m_image;
  u32 m_nDepth;
  u8* m_pMarks;
  e_attachError m_eWhy = EN_ATTACH_OK;
};

void t_enDict::Detach() {
  m_image.Destroy();
  std::free(m_pMarks);
  m_pMarks = nullptr;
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
  } else {
    // calloc leaves the pages of the marks untouched until a subtree's
    // check writes them.
    m_pMarks = static_cast<u8*>(std::calloc(image.Size() / 8 + 1, 1));
    if (!m_pMarks) {
      m_eAttachError = EN_ATTACH_NO_MEMORY;
    } else {
      // The root and its entries now; each subtree of the root when a walk
      // first enters it, so opening reads only the root's bytes.
      t_verifier v(image, depth, m_pMarks);
      m_eAttachError = v.Node(c_nOffRoot, 0, false) ? EN_ATTACH_OK : v.Why();
    }
  }
  if (m_eAttachError != EN_ATTACH_OK) {
    Detach();
    return 0;
  }
  m_cursor = image;
  m_nDepth = depth;
  m_pRoot = image.Data() + c_nOffRoot;
  m_pEnd = image.Data() + image.Size();
  for (u8& state : m_aSubtree) state = c_nSubtreeUnchecked;
  return 1;
}

bool t_enDict::SubtreeReadable(u32 i) const {
  if (!m_pRoot || i >= ChildCount(m_pRoot)) return false;
  u8& state = m_aSubtree[i];
  if (state == c_nSubtreeUnchecked) {
    const size_t child = c_nOffRoot + ChildOffset(ReadLe32(ChildEntry(m_pRoot, i)));
    t_verifier v(m_cursor, m_nDepth, m_pMarks);
    const bool ok = v.Below(child, 0);
    state = ok ? c_nSubtreeGood : c_nSubtreeRefused;
    // The first refusal is the one kept.
    if (!ok && m_eAttachError == EN_ATTACH_OK) m_eAttachError = v.Why();
  }
  return state == c_nSubtreeGood;
}

const u8* t_enDict::FindIndex(const void* node, u16 c) const {
  const u8* p = static_cast<const u8*>(node);
  if (!p || !m_pRoot || p < m_pRoot || p >= m_pEnd || c == 0 || c > c_nMaxLetter) return nullptr;
  u32 lo = 0, hi = ChildCount(p);
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* e = ChildEntry(p, mid);
    const u32 letter = ChildLetter(ReadLe32(e));
    if (letter == c) return p != m_pRoot || SubtreeReadable(mid) ? e : nullptr;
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
  if (!dict.IsAttached()) m_pStart = nullptr;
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
      const u32 i = f.nextChild++;
      if (f.node == m_pDict->GetRoot() && !m_pDict->SubtreeReadable(i)) continue;
      const u8* e = ChildEntry(f.node, i);
      m_aPath[depth] = static_cast<u16>(ChildLetter(ReadLe32(e)));
      m_aStack[m_nTop + 1] = {Child(f.node, e), 0};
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
