#include "convert/array_word.h"

#include <cmath>
#include <cstring>

#include "convert/cand_seams.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u32 c_uCorrectBits = ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT;
constexpr u32 c_aCorrectKinds[t_arrayWord::sc_nCorrectKinds] = {ARC_KEY_CORRECT, ARC_WEAK_KEY, ARC_9KEY_CORRECT};
// Candidates of this type are shown as their producer wrote them, also with
// traditional output.
constexpr u32 c_nKeepScriptType = 26;
// What a nine-key abbreviation subject is given for the moment while it is
// weighed against the entry at c_nJpTargetIndex.
constexpr i32 c_nJpTrialUsrFreq = 595;
constexpr int c_nJpTargetIndex = 3;
constexpr int c_nJpMinEntries = 5;
// Units of an instant message shown after its leading unit.
constexpr int c_nInstantMsgUnits = 6;
constexpr int c_nInstantMsgMax = 16;
constexpr float c_fSureScore = 1.0f;
// Syllable ids of the letters a to z.
constexpr u16 c_nFirstLetterId = 413;
constexpr u16 c_nLastLetterId = 438;

bool Has(u32 bits, u32 mask) { return (bits & mask) != 0; }

int Units(int bytes) { return bytes > 0 ? bytes / 2 : 0; }

bool IsMark(u16 c) { return c == '"' || c == '#' || c == '$'; }

// Walks the units of a word's key.
class t_keyCursor {
 public:
  t_keyCursor(const u16* w, int bytes, e_wordKeyKind kind) : m_p(w), m_n(w ? Units(bytes) : 0), m_kind(kind) {}
  bool Next(u16& c) {
    while (m_i < m_n) {
      const u16 u = m_p[m_i++];
      if (m_kind == e_keyNoNotes && u == '(') {
        while (m_i < m_n && m_p[m_i] != ')') ++m_i;
        if (m_i < m_n) ++m_i;  // the ')'
        continue;
      }
      if (m_kind == e_keyNoMarks && IsMark(u)) continue;
      c = u;
      return true;
    }
    return false;
  }

 private:
  const u16* m_p;
  int m_n;
  int m_i = 0;
  e_wordKeyKind m_kind;
};

int Extract(const u16* src, u16* dst, int bytes, int capacity, e_wordKeyKind kind) {
  t_keyCursor c(src, bytes, kind);
  int n = 0;
  u16 u = 0;
  while (c.Next(u)) {
    if (dst && n < capacity - 1) dst[n] = u;
    ++n;
  }
  if (dst && capacity > 0) dst[n < capacity - 1 ? n : capacity - 1] = 0;
  return n;
}

template <class T>
void MoveUp(T* a, int from, int count) {
  if (count > from) std::memmove(a + from + 1, a + from, static_cast<size_t>(count - from) * sizeof(T));
}

template <class T>
void MoveDown(T* a, int at, int count) {
  if (count > at + 1) std::memmove(a + at, a + at + 1, static_cast<size_t>(count - at - 1) * sizeof(T));
}

}  // namespace

t_arrayWord::t_arrayWord(t_candEntry** out, int start, int n, t_heap* heap, t_classMemoryStore<t_candEntry>* store)
    : m_pHeap(heap), m_nStart(start > 0 ? start : 0), m_nCapacity(n > 1 ? n - 1 : 0), m_ppOut(out) {
  const int size = n > 1 ? n : 1;
  m_nListSlots = m_nStart + size;
  m_nWordSlots = m_nStart + size + 2;
  if (!heap) return;
  m_pWord = static_cast<t_wordSlot*>(heap->Alloc(sizeof(t_wordSlot) * static_cast<size_t>(m_nWordSlots)));
  m_ppFix = static_cast<t_candEntry**>(heap->Alloc(sizeof(t_candEntry*) * static_cast<size_t>(m_nListSlots)));
  m_ppFreq = static_cast<t_candEntry**>(heap->Alloc(sizeof(t_candEntry*) * static_cast<size_t>(m_nListSlots)));
  m_pFreqPinned = static_cast<u8*>(heap->Alloc(static_cast<size_t>(m_nListSlots)));
  if (!m_pWord || !m_ppFix || !m_ppFreq || !m_pFreqPinned) return;
  std::memset(m_pFreqPinned, 0, static_cast<size_t>(m_nListSlots));
  std::memset(static_cast<void*>(m_pWord), 0, sizeof(t_wordSlot) * static_cast<size_t>(m_nWordSlots));
  std::memset(m_ppFix, 0, sizeof(t_candEntry*) * static_cast<size_t>(m_nListSlots));
  std::memset(m_ppFreq, 0, sizeof(t_candEntry*) * static_cast<size_t>(m_nListSlots));
  m_bValid = m_pool.Init(heap, m_nStart + size + 1, store);
}

bool t_arrayWord::GiveBack(t_candEntry* e) { return m_pool.GiveBack(e); }

// ---- word keys

int t_arrayWord::WordCompare(const u16* a, int aBytes, const u16* b, int bBytes) {
  if (aBytes >= 2 && bBytes >= 2 && a && b) {
    const int n = Units(aBytes < bBytes ? aBytes : bBytes);
    for (int i = 0; i < n; ++i) {
      if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
  }
  return aBytes > bBytes ? 1 : aBytes < bBytes ? -1 : 0;
}

int t_arrayWord::WordKeyCompare(const u16* a, int aBytes, e_wordKeyKind ka, const u16* b, int bBytes,
                                e_wordKeyKind kb) {
  if (ka == e_keyPlain && kb == e_keyPlain) {
    // Two plain keys (nearly every candidate) skip nothing: their units
    // compare directly, the byte counts after them.
    const int nx = a ? Units(aBytes) : 0;
    const int ny = b ? Units(bBytes) : 0;
    const int n = nx < ny ? nx : ny;
    for (int i = 0; i < n; ++i) {
      if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    if (nx != ny) return nx > ny ? 1 : -1;
    const int lx = a && aBytes > 0 ? aBytes : 0;
    const int ly = b && bBytes > 0 ? bBytes : 0;
    return lx > ly ? 1 : lx < ly ? -1 : 0;
  }
  t_keyCursor x(a, aBytes, ka), y(b, bBytes, kb);
  int nx = 0, ny = 0;
  for (;;) {
    u16 cx = 0, cy = 0;
    const bool hx = x.Next(cx), hy = y.Next(cy);
    if (!hx || !hy) {
      if (hx != hy) return hx ? 1 : -1;
      break;
    }
    ++nx;
    ++ny;
    if (cx != cy) return cx > cy ? 1 : -1;
  }
  // Equal units: a plain key's odd trailing byte still tells two words apart.
  const int lx = ka == e_keyPlain && a ? (aBytes > 0 ? aBytes : 0) : 2 * nx;
  const int ly = kb == e_keyPlain && b ? (bBytes > 0 ? bBytes : 0) : 2 * ny;
  return lx > ly ? 1 : lx < ly ? -1 : 0;
}

int t_arrayWord::KeyUnits(const u16* word, int bytes, e_wordKeyKind kind) {
  // A plain key skips nothing: its units are the word's.
  if (kind == e_keyPlain) return word ? Units(bytes) : 0;
  return Extract(word, nullptr, bytes, 0, kind);
}

int t_arrayWord::ExtractChineseChar(const u16* src, u16* dst, int bytes, int capacity) {
  return Extract(src, dst, bytes, capacity, e_keyNoNotes);
}

int t_arrayWord::ExtractChineseCharFromSmileCand(const u16* src, u16* dst, int bytes, int capacity) {
  return Extract(src, dst, bytes, capacity, e_keyNoMarks);
}

e_wordKeyKind t_arrayWord::KeyKindOf(u32 type) const {
  if (type == e_dictSysEmoticonA || type == e_dictSysEmoticonB) return e_keyNoNotes;
  if (m_bForAssoc && (type == e_dictCell || type == e_dictSysEmoticon || type == e_dictSysCloudEmoticon ||
                      type == e_dictUsrCloudEmoticon)) {
    return e_keyNoMarks;
  }
  return e_keyPlain;
}

// ---- word list

u32 t_arrayWord::WordKeyHash(const u16* word, int bytes, e_wordKeyKind kind) {
  // FNV-1a over the key's units, then the length WordKeyCompare breaks a
  // tie of units with: two keys it calls equal hash alike.
  u32 h = 2166136261u;
  int len = 0;
  if (kind == e_keyPlain) {
    const int n = word ? Units(bytes) : 0;
    for (int i = 0; i < n; ++i) h = (h ^ word[i]) * 16777619u;
    len = word && bytes > 0 ? bytes : 0;
  } else {
    t_keyCursor c(word, bytes, kind);
    u16 u = 0;
    while (c.Next(u)) {
      h = (h ^ u) * 16777619u;
      len += 2;
    }
  }
  return (h ^ static_cast<u32>(len)) * 16777619u;
}

int t_arrayWord::FindWord(const u16* word, int bytes, e_wordKeyKind kind, u32 hash) const {
  // Newest first: where a word is held twice (the whole sentence is checked
  // against the lists, not the keys) the later entry answers.
  // Most words offered are held by no entry: the map of the hashes ever
  // taken (a bit is left set when its entry goes) turns them away unscanned.
  if (!(m_uHashMap & HashBit(hash))) return -1;
  for (int i = m_nWordCount - 1; i >= 0; --i) {
    const t_wordSlot& s = m_pWord[i];
    if (s.hash == hash && WordKeyCompare(s.e->m_pWord, s.e->m_nWordBytes, s.kind, word, bytes, kind) == 0) return i;
  }
  return -1;
}

bool t_arrayWord::FindCandByWord(const u16* word, int bytes, int& pos, EDictType type) const {
  const e_wordKeyKind kind = KeyKindOf(type);
  pos = FindWord(word, bytes, kind, WordKeyHash(word, bytes, kind));
  return pos >= 0;
}

t_candEntry* t_arrayWord::FindHeld(const t_candEntry* e) const {
  int pos = 0;
  if (!FindCandByWord(e->m_pWord, e->m_nWordBytes, pos, e->m_eDictType)) return nullptr;
  return m_pWord[pos].e;
}

int t_arrayWord::WordIndexOf(const t_candEntry* e) const {
  for (int i = m_nWordCount - 1; i >= 0; --i) {
    if (m_pWord[i].e == e) return i;
  }
  return -1;
}

bool t_arrayWord::InsertWord(t_candEntry* e, e_wordKeyKind kind) {
  return InsertWord(e, kind, WordKeyHash(e->m_pWord, e->m_nWordBytes, kind));
}

bool t_arrayWord::InsertWord(t_candEntry* e, e_wordKeyKind kind, u32 hash) {
  if (m_nWordCount >= m_nWordSlots) return false;
  m_pWord[m_nWordCount++] = t_wordSlot{e, hash, kind};
  m_uHashMap |= HashBit(hash);
  return true;
}

void t_arrayWord::EraseWord(int i) {
  if (i < 0 || i >= m_nWordCount) return;
  MoveDown(m_pWord, i, m_nWordCount);
  --m_nWordCount;
}

// ---- lists

bool t_arrayWord::Offerable(const t_candEntry* e) {
  // A score that is not a number has no place in a ranked list.
  return e && !std::isnan(e->m_fScore);
}

int t_arrayWord::FreqUpperBound(const t_candEntry* e) const {
  if (m_nPinnedCount > 0) {
    // Before the first ranked entry e beats: the pinned ones are no guide.
    for (int i = 0; i < m_nFreqCount; ++i) {
      if (!m_pFreqPinned[i] && CompareFreqCand(e, m_ppFreq[i]) > 0) return i;
    }
    return m_nFreqCount;
  }
  // Most offers that enter rank below every entry held (words come best
  // first within a match): the last entry is weighed first. The list is in
  // order, so e beats a run of entries at its end or none, and the search
  // of the rest answers what a search of the whole list would.
  int lo = 0, hi = m_nFreqCount;
  if (hi > 0) {
    if (CompareFreqCand(e, m_ppFreq[hi - 1]) <= 0) return hi;
    --hi;
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareFreqCand(e, m_ppFreq[mid]) > 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

int t_arrayWord::FixUpperBound(const t_candEntry* e) const {
  int lo = 0, hi = m_nFixCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (::FixPosCompare(e, m_ppFix[mid]) > 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

int t_arrayWord::FixLowerBound(const t_candEntry* e) const {
  int lo = 0, hi = m_nFixCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (::FixPosCompare(m_ppFix[mid], e) > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void t_arrayWord::InsertFreqAt(t_candEntry* e, int i, bool pinned) {
  MoveUp(m_ppFreq, i, m_nFreqCount);
  MoveUp(m_pFreqPinned, i, m_nFreqCount);
  m_ppFreq[i] = e;
  m_pFreqPinned[i] = pinned ? 1 : 0;
  if (pinned) ++m_nPinnedCount;
  ++m_nFreqCount;
}

void t_arrayWord::InsertFixAt(t_candEntry* e, int i) {
  MoveUp(m_ppFix, i, m_nFixCount);
  m_ppFix[i] = e;
  ++m_nFixCount;
}

void t_arrayWord::EraseFreq(int i) {
  if (m_pFreqPinned[i]) --m_nPinnedCount;
  MoveDown(m_ppFreq, i, m_nFreqCount);
  MoveDown(m_pFreqPinned, i, m_nFreqCount);
  --m_nFreqCount;
}

void t_arrayWord::EraseFix(int i) {
  MoveDown(m_ppFix, i, m_nFixCount);
  --m_nFixCount;
}

void t_arrayWord::RemoveCand(t_candEntry* e) {
  EraseWord(WordIndexOf(e));
  const int f = FindFreqEntry(e);
  if (f >= 0) {
    EraseFreq(f);
  } else {
    const int x = FindFixEntry(e);
    if (x >= 0) EraseFix(x);
  }
  Release(e);
}

void t_arrayWord::Release(t_candEntry* e) {
  // The pool zero-fills every record it hands out: only one that owns data
  // has anything to give up first.
  if (e->m_bOwnsData) e->ClearSingleInfo();
  m_pool.GiveBack(e);
}

void t_arrayWord::DeleteLastFreq() {
  // RemoveCand of the last entry, whose place in the lists is known: a full
  // array drops one for nearly every word it takes.
  if (m_nFreqCount <= 0) return;
  t_candEntry* e = m_ppFreq[m_nFreqCount - 1];
  EraseWord(WordIndexOf(e));
  EraseFreq(m_nFreqCount - 1);
  Release(e);
}

t_candEntry* t_arrayWord::DeleteFix(int i) {
  if (i < 0 || i >= m_nFixCount) return nullptr;
  t_candEntry* e = m_ppFix[i];
  EraseWord(WordIndexOf(e));
  EraseFix(i);
  e->ClearSingleInfo();
  e->m_nLinkTag = 0;
  e->m_pLinkArc = nullptr;
  return e;
}

void t_arrayWord::Reposition(t_candEntry* e) {
  int i = FindFreqEntry(e);
  if (i >= 0) {
    if (m_pFreqPinned[i]) return;  // stays where it was put
    int p = i - 1, q = i + 1;
    while (p >= 0 && m_pFreqPinned[p]) --p;
    while (q < m_nFreqCount && m_pFreqPinned[q]) ++q;
    const bool above = p >= 0 && CompareFreqCand(e, m_ppFreq[p]) > 0;
    const bool below = q < m_nFreqCount && CompareFreqCand(e, m_ppFreq[q]) < 0;
    if (!above && !below) return;
    EraseFreq(i);
    InsertFreqAt(e, FreqUpperBound(e));
    return;
  }
  i = FindFixEntry(e);
  if (i < 0) return;
  const bool above = i > 0 && ::FixPosCompare(e, m_ppFix[i - 1]) > 0;
  const bool below = i + 1 < m_nFixCount && ::FixPosCompare(e, m_ppFix[i + 1]) < 0;
  if (!above && !below) return;
  EraseFix(i);
  InsertFixAt(e, FixUpperBound(e));
}

t_candEntry* t_arrayWord::GetFreqEntry(int i) const { return i >= 0 && i < m_nFreqCount ? m_ppFreq[i] : nullptr; }

t_candEntry* t_arrayWord::GetFixEntry(int i) const { return i >= 0 && i < m_nFixCount ? m_ppFix[i] : nullptr; }

t_candEntry* t_arrayWord::GetWordEntry(int i) const { return i >= 0 && i < m_nWordCount ? m_pWord[i].e : nullptr; }

int t_arrayWord::FindFreqEntry(const t_candEntry* e) const {
  if (!e) return -1;
  // The entry stands among those that rank equal to it, unless a merge
  // changed it since; then a full scan finds it.
  int lo = 0, hi = m_nFreqCount;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareFreqCand(m_ppFreq[mid], e) > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  for (int i = lo; i < m_nFreqCount && CompareFreqCand(m_ppFreq[i], e) == 0; ++i) {
    if (m_ppFreq[i] == e) return i;
  }
  for (int i = 0; i < m_nFreqCount; ++i) {
    if (m_ppFreq[i] == e) return i;
  }
  return -1;
}

int t_arrayWord::FindFixEntry(const t_candEntry* e) const {
  for (int i = 0; e && i < m_nFixCount; ++i) {
    if (m_ppFix[i] == e) return i;
  }
  return -1;
}

int t_arrayWord::FindFixCandAt(const t_candEntry* e) const {
  for (int j = m_nFixCount - 1; j >= 0; --j) {
    if (CompareFreqCand(m_ppFix[j], e) >= 0) return j;
  }
  return -1;
}

// ---- queries

bool t_arrayWord::CheckFull() const { return IsFull(); }

bool t_arrayWord::CheckNeedNotAdd(const t_candEntry* e) const {
  if (!e || !IsFreqListFull()) return false;
  return CompareFreqCand(e, m_ppFreq[m_nFreqCount - 1]) <= 0;
}

bool t_arrayWord::ScoreBelowFullList(float score) const {
  if (m_bForAssoc || !IsFreqListFull()) return false;
  // As the ranking compares scores: one that is not a number is below every
  // number (the lists hold none).
  const float last = m_ppFreq[m_nFreqCount - 1]->m_fScore;
  if (std::isnan(last)) return false;
  return std::isnan(score) || score < last;
}

bool t_arrayWord::CheckFreqWord2Insert(const t_candEntry* e) const {
  if (!IsFull()) return true;
  const u32 t = e->m_eDictType;
  if (t == e_dictUsrContacts || t == e_dictSysEmoticonA || t == e_dictSysEmoticonB) return true;
  return m_nFreqCount > 0 && CompareFreqCand(e, m_ppFreq[m_nFreqCount - 1]) > 0;
}

int t_arrayWord::GetCorrectCount(u32 kind) const {
  for (int i = 0; i < sc_nCorrectKinds; ++i) {
    if (c_aCorrectKinds[i] == kind) return m_nCorrectCount[i];
  }
  return 0;
}

void t_arrayWord::AddCorrectCount(u32 kind) {
  for (int i = 0; i < sc_nCorrectKinds; ++i) {
    if (c_aCorrectKinds[i] == kind) ++m_nCorrectCount[i];
  }
}

bool t_arrayWord::CheckCorrectPlaceFirst(int endPos) const {
  if (m_nFreqCount == 0) return false;
  const t_candEntry* f = m_ppFreq[0];
  if (f->m_nMatchLen != endPos) return true;
  if (Has(f->m_uArcMatchType, ARC_WHOLE | ARC_PREFIX_AT_END)) return false;
  return f->m_nInputFreq <= 0;
}

bool t_arrayWord::CheckHasENCompleteCand(int endPos) const {
  for (int i = 0; i < m_nFreqCount; ++i) {
    const t_candEntry* e = m_ppFreq[i];
    if (e->m_nMatchLen != endPos || !Has(e->m_uArcMatchType, ARC_EN_OR_NUM) || !e->m_pPyIds) continue;
    const int n = n_lstring::UnitLen(e->m_pPyIds);
    if (n < 1) continue;
    bool letters = true;
    for (int k = 0; k < n && letters; ++k) {
      const u16 id = n_lstring::UnitAt(e->m_pPyIds, k);
      letters = id >= c_nFirstLetterId && id <= c_nLastLetterId;
    }
    if (letters) return true;
  }
  return false;
}

void t_arrayWord::FindSyllableAndUsrFreq(u32 arcFlags, const u8* arcPyIds, int endPos, bool& exactTop,
                                         bool& otherPinyinTop) const {
  if (m_nFreqCount == 0) return;
  const t_candEntry* f = m_ppFreq[0];
  exactTop = Has(f->m_uArcMatchType, ARC_WHOLE | ARC_PREFIX_AT_END) && !Has(f->m_uArcMatchType, ARC_EN_OR_NUM) &&
             f->m_nMatchLen == endPos && !Has(arcFlags, ARC_9KEY_CORRECT);
  otherPinyinTop = f->m_nMatchLen == endPos && f->m_nInputFreq > 2 && f->m_pPyIds && arcPyIds &&
                   n_lstring::Compare(f->m_pPyIds, arcPyIds) != 0;
}

// ---- offers

namespace {

// Types 1 to 9 come from the user dictionaries.
constexpr u32 c_nLastUsrDictType = 9;

bool IsUsrWordType(u32 t) { return t == e_dictUsrMain || t == e_dictUsrMainB || t == e_dictUsrTraditional; }
bool IsUsrOrTradOnly(u32 t) { return t == e_dictUsrMainB || t == e_dictUsrTraditional; }
bool IsFuzzy(const t_candEntry* e) { return Has(e->m_uArcMatchType, ARC_FUZZY); }

}  // namespace

t_arrayWord::e_dupResult t_arrayWord::HandleAgainOfFreq(t_candEntry* e, t_candEntry* old, bool& resort,
                                                        t_candEntry*& survivor) {
  resort = false;
  survivor = nullptr;
  if (!old) return e_dupNew;
  survivor = old;
  bool merged = false;

  // A fuzzy match never displaces an exact one of the same word.
  if (IsFuzzy(e) != IsFuzzy(old) && (e->m_fScore < old->m_fScore || (e->m_fScore == old->m_fScore && IsFuzzy(e)))) {
    if ((e->m_eDictType == e_dictSys && IsUsrOrTradOnly(old->m_eDictType)) ||
        (old->m_eDictType == e_dictSys && IsUsrOrTradOnly(e->m_eDictType))) {
      old->m_eDictType = e_dictUsrMain;
      resort = true;
      return e_dupMerged;
    }
    return e_dupRefused;
  }

  const bool eWasSys = e->m_eDictType == e_dictSys;
  bool paired = false;
  if (e->m_eDictType == e_dictSysEmoticonA) {
    if (old->m_eDictType != e_dictSysEmoticonA) return e_dupRefused;
  } else {
    if (old->m_eDictType == e_dictSysEmoticonA && old->m_nMatchLen <= e->m_nMatchLen) {
      RemoveCand(old);
      survivor = nullptr;
      return e_dupNew;
    }
    if (old->m_eDictType == e_dictSysEmoticonB && e->m_eDictType != e_dictSysEmoticonB) return e_dupRefused;
    // The same word from a user dictionary and the system dictionary: one
    // user-system word with the system word's sort score.
    if ((IsUsrWordType(e->m_eDictType) && old->m_eDictType == e_dictSys) ||
        (e->m_eDictType == e_dictSys && IsUsrWordType(old->m_eDictType))) {
      t_candEntry* sys = e->m_eDictType == e_dictSys ? e : old;
      t_candEntry* usr = sys == e ? old : e;
      usr->m_sSortScore = sys->m_sSortScore;
      e->m_eDictType = old->m_eDictType = e_dictUsrMain;
      merged = resort = paired = true;
    }
  }
  if (e->m_eDictType == e_dictUsrContacts || old->m_eDictType == e_dictUsrContacts) {
    e->m_eDictType = old->m_eDictType = e_dictUsrContacts;
    e->m_uWordAttr = old->m_uWordAttr = e->m_uWordAttr | old->m_uWordAttr;
    merged = resort = true;
  }

  // A context-adjusted system word takes over the user entry's record with
  // the adjustment applied to it.
  if ((paired || eWasSys) && old->m_eDictType >= e_dictUsrName && old->m_eDictType <= c_nLastUsrDictType &&
      Has(e->m_uCaAdjust, c_uCaApp | c_uCaAppCategory)) {
    const bool eName = Has(e->m_uWordAttr, c_uAttrName);
    const u16 eCa = e->m_uCaAdjust;
    const i32 eUsr = e->m_nUsrFreq;
    e->Copy(old);
    if (eName) e->m_uWordAttr |= c_uAttrName;
    // An unset key stays unset: lowering it would make it look like one.
    const bool set = e->m_nUsrFreq != t_candEntry::sc_nNoFreq;
    if (Has(eCa, c_uCaAppCategory) && !Has(old->m_uCaAdjust, c_uCaAppCategory)) {
      const bool whole = Has(e->m_uArcMatchType, ARC_WHOLE) ||
                         (Has(e->m_uArcMatchType, ARC_PREFIX_AT_END) && e->m_nWordBytes > 2);
      if (set) e->m_nUsrFreq -= whole ? 300 : 200;
      e->m_uCaAdjust |= c_uCaAppCategory;
    }
    if (Has(eCa, c_uCaApp) && !Has(old->m_uCaAdjust, c_uCaApp)) {
      if (set) e->m_nUsrFreq -= 500;
      e->m_uCaAdjust |= c_uCaApp;
    }
    if (eUsr < e->m_nUsrFreq) e->m_nUsrFreq = eUsr - 100;
  }

  if (old->m_eFreqType != e_freqFixedPos && CompareFreqCand(e, old) > 0) {
    if (old->m_eFreqType == e_freqUsrRanked && old->m_eDictType == e_dictUsrName) {
      const bool eRanked = e->m_eFreqType == e_freqUsrRanked;
      e->m_eFreqType = e_freqUsrRanked;
      e->m_nUsrFreq = eRanked && e->m_nUsrFreq < old->m_nUsrFreq ? e->m_nUsrFreq : old->m_nUsrFreq;
    }
    if (old->m_sSortScore < e->m_sSortScore && e->m_uWordAttr == 0) e->m_sSortScore = old->m_sSortScore;
    if (Has(old->m_uWordAttr, c_uAttrNameBits)) e->m_uWordAttr |= c_uAttrName;
    RemoveCand(old);
    survivor = nullptr;
    return e_dupNew;
  }
  return merged ? e_dupMerged : e_dupRefused;
}

bool t_arrayWord::AddFreqWord(t_candEntry* e) {
  // A fixed-slot record belongs to AddFixPosWord: refusing it before the
  // duplicate step keeps it from displacing an entry it would not replace.
  if (!m_bValid || !Offerable(e) || e->m_eFreqType == e_freqFixedPos) return false;
  // Against a full list the offer is weighed against the last entry once:
  // when no held entry shares its word nothing changes before the drop
  // below, which would weigh the same two records again.
  const bool full = IsFull();
  const u32 t = e->m_eDictType;
  const bool weighed = full && t != e_dictUsrContacts && t != e_dictSysEmoticonA && t != e_dictSysEmoticonB;
  if (weighed && (m_nFreqCount == 0 || CompareFreqCand(e, m_ppFreq[m_nFreqCount - 1]) <= 0)) return false;
  bool resort = false;
  t_candEntry* survivor = nullptr;
  // The key is hashed once for the duplicate search and the insert, unless
  // a merge changed the word or its kind in between.
  const u16* word = e->m_pWord;
  const int bytes = e->m_nWordBytes;
  const e_wordKeyKind kind = KeyKindOf(e->m_eDictType);
  const u32 hash = WordKeyHash(word, bytes, kind);
  const int held = FindWord(word, bytes, kind, hash);
  // A word no entry holds is new: only a held one is weighed against it.
  switch (held < 0 ? e_dupNew : HandleAgainOfFreq(e, m_pWord[held].e, resort, survivor)) {
    case e_dupRefused:
      if (survivor && resort) Reposition(survivor);
      return false;
    case e_dupMerged:
      if (survivor) Reposition(survivor);
      return false;
    case e_dupNew:
      break;
  }
  if (IsFull()) {
    const bool beats = held < 0 && weighed && full;
    if (!beats && (m_nFreqCount == 0 || CompareFreqCand(e, m_ppFreq[m_nFreqCount - 1]) <= 0)) return false;
    DeleteLastFreq();
  }
  const int at = FreqUpperBound(e);
  if (at == m_nFreqCount) {
    // Below every entry, as most offers are: nothing moves.
    m_ppFreq[at] = e;
    m_pFreqPinned[at] = 0;
    ++m_nFreqCount;
  } else {
    InsertFreqAt(e, at);
  }
  const e_wordKeyKind now = KeyKindOf(e->m_eDictType);
  const bool same = now == kind && e->m_pWord == word && e->m_nWordBytes == bytes;
  if (!InsertWord(e, now, same ? hash : WordKeyHash(e->m_pWord, e->m_nWordBytes, now))) {
    EraseFreq(at);
    return false;
  }
  return true;
}

bool t_arrayWord::AddFixPosWord(t_candEntry* e) {
  if (!m_bValid || !Offerable(e)) return false;
  t_parameters* params = t_parameters::GetInstance();
  if (params && params->IsNameMode() && Has(e->m_uArcMatchType, ARC_KEY_CORRECT | ARC_WEAK_KEY) &&
      !Has(e->m_uWordAttr, c_uAttrNameBits)) {
    return false;
  }
  if (t_candEntry* old = FindHeld(e)) {
    if (Has(e->m_uArcMatchType, c_uCorrectBits) && m_nFreqCount > 0 && m_ppFreq[0] == old) {
      bool slot1 = false;
      for (int i = 0; i < m_nFixCount && !slot1; ++i) slot1 = m_ppFix[i]->m_nFixPos == 1;
      if (!slot1) e->m_nFixPos = 1;
    }
    if ((Has(e->m_uArcMatchType, ARC_KEY_CORRECT) && Has(old->m_uArcMatchType, ARC_WEAK_KEY)) ||
        (Has(e->m_uArcMatchType, ARC_WEAK_KEY) && Has(old->m_uArcMatchType, ARC_KEY_CORRECT))) {
      old->m_uArcMatchType |= ARC_KEY_CORRECT | ARC_WEAK_KEY;
      return false;
    }
    if ((IsUsrOrTradOnly(e->m_eDictType) && old->m_eDictType == e_dictSys) ||
        (e->m_eDictType == e_dictSys && IsUsrOrTradOnly(old->m_eDictType))) {
      e->m_eDictType = old->m_eDictType = e_dictUsrMain;
      Reposition(old);
    }
    if (e->m_eDictType == e_dictAsTyped) {
      e->m_eDictType = old->m_eDictType;
      e->m_uWordAttr = old->m_uWordAttr;
    }
    if (FindFixEntry(old) >= 0 && ::FixPosCompare(e, old) <= 0) {
      // old keeps its slot; e merged into it and is the caller's to give back.
      if (e->m_eDictType == e_dictUsrContacts) old->m_eDictType = e_dictUsrContacts;
      return false;
    }
    if (old->m_eDictType == e_dictUsrContacts) e->m_eDictType = e_dictUsrContacts;
    // When e cannot enter a full fixed list, old stays: the word keeps one
    // entry rather than none.
    if (FindFixEntry(old) < 0 && m_nFixCount >= Limit() && ::FixPosCompare(e, m_ppFix[m_nFixCount - 1]) <= 0) {
      return false;
    }
    RemoveCand(old);
  }
  if (m_nFixCount >= Limit()) {
    if (::FixPosCompare(e, m_ppFix[m_nFixCount - 1]) <= 0) return false;
    RemoveCand(m_ppFix[m_nFixCount - 1]);
  }
  if (IsFull()) DeleteLastFreq();
  e->m_eFreqType = e_freqFixedPos;
  const int at = FixUpperBound(e);
  InsertFixAt(e, at);
  if (!InsertWord(e, KeyKindOf(e->m_eDictType))) {
    EraseFix(at);
    return false;
  }
  return true;
}

bool t_arrayWord::AddFixPosFreqWord(int pos, t_candEntry* e) {
  if (!m_bValid || !Offerable(e)) return false;
  t_candEntry* dup = nullptr;
  for (int i = 0; i < m_nFreqCount; ++i) {
    if (::FixWordCompare(m_ppFreq[i], e) == 0) {
      if (i == 0) return false;
      dup = m_ppFreq[i];
      break;
    }
  }
  for (int i = 0; i < m_nFixCount; ++i) {
    if (::FixWordCompare(m_ppFix[i], e) == 0) return false;
  }
  // The displaced duplicate goes back to the pool, or a page of such
  // candidates would drain it.
  if (dup) RemoveCand(dup);
  // One entry beyond the page is allowed, for this candidate; never a second.
  if (Total() > Limit()) {
    if (m_nFreqCount == 0) return false;
    DeleteLastFreq();
  }
  if (pos < 0) pos = 0;
  if (pos > m_nFreqCount) pos = m_nFreqCount;
  InsertFreqAt(e, pos, true);
  if (!InsertWord(e, e_keyPlain)) {
    EraseFreq(pos);
    return false;
  }
  return true;
}

t_candEntry* t_arrayWord::UpdateFixPosWord(t_candEntry* e, e_wordFreqType type) {
  (void)type;  // corrections past their quota always take a fixed slot
  if (!m_bValid || !Offerable(e)) return nullptr;
  int noted = -1;
  for (int j = m_nFixCount - 1; j >= 0 && noted < 0; --j) {
    if (m_ppFix[j]->m_eFreqType == e_freqFixedPos && m_ppFix[j]->m_nFixPos == e->m_nFixPos) noted = j;
  }
  bool anyAtSlot = false;
  for (int i = 0; i < m_nWordCount && !anyAtSlot; ++i) {
    anyAtSlot = m_pWord[i].e->m_eFreqType == e_freqFixedPos && m_pWord[i].e->m_nFixPos == e->m_nFixPos;
  }
  const bool nineKey = Has(e->m_uArcMatchType, ARC_9KEY_CORRECT);
  if (!nineKey && (noted < 0 || !anyAtSlot)) return nullptr;
  if (t_candEntry* held = FindHeld(e)) {
    if (e->m_eDictType == e_dictUsrContacts) held->m_eDictType = e_dictUsrContacts;
    return e;
  }
  e->m_eFreqType = e_freqFixedPos;
  const int j = FindFixCandAt(e);
  if (j >= m_nFixCount - 1) return e;
  // Where its rank puts it, kept inside the run of its own slot so the
  // fixed list stays in slot order.
  int at = j + 1;
  const int lo = FixLowerBound(e), hi = FixUpperBound(e);
  if (at < lo) at = lo;
  if (at > hi) at = hi;
  InsertFixAt(e, at);
  if (!InsertWord(e, KeyKindOf(e->m_eDictType))) {
    EraseFix(at);
    return e;
  }
  return DeleteFix(m_nFixCount - 1);
}

// ---- the page

void t_arrayWord::SetNoMarkCmDict() {
  for (int i = 0; i < m_nWordCount; ++i) {
    t_candEntry* e = m_pWord[i].e;
    if (e->m_eDictType == e_dictUsrContacts && Has(e->m_uWordAttr, c_uAttrNoContactsMark)) {
      e->m_eDictType = e_dictUsrContactsB;
    }
  }
}

void t_arrayWord::AjustEndJpCand() {
  if (m_nFreqCount < c_nJpMinEntries || m_ppFreq[0]->m_eKeyboardType != c_nKeyboardNineKey) return;
  const t_candEntry* first = m_ppFreq[0];
  if (Has(first->m_uArcMatchType, ARC_PREFIX) && !Has(first->m_uArcMatchType, ARC_WHOLE)) {
    if (!Has(first->m_uWordAttr, c_uAttrSysSpecial) || !Has(m_ppFreq[1]->m_uArcMatchType, ARC_WHOLE | ARC_PREFIX)) {
      return;
    }
  }
  int subject = -1;
  for (int i = 1; i < m_nFreqCount && m_ppFreq[i]->m_fScore >= c_fSureScore; ++i) {
    const t_candEntry* e = m_ppFreq[i];
    const u32 m = e->m_uArcMatchType;
    const bool exactOnly = Has(m, ARC_WHOLE) && !Has(m, ARC_PREFIX);
    if (!exactOnly && !Has(m, ARC_RANK_AS_WHOLE) && Has(m, ARC_PREFIX_AT_END) &&
        (e->m_nWordBytes <= 2 || !Has(e->m_uCaAdjust, c_uCaApp)) && e->m_eKeyboardType == c_nKeyboardNineKey &&
        !Has(e->m_uWordAttr, c_uAttrSysSpecial) && e->m_uCaUsrScored == 0 && e->m_uCaNgram == 0 &&
        (e->m_eDictType == e_dictUsrMain || e->m_eDictType == e_dictUsrMainB)) {
      subject = i;
      break;
    }
  }
  if (subject <= c_nJpTargetIndex) return;
  t_candEntry* s = m_ppFreq[subject];
  const EDictType type = s->m_eDictType;
  const u32 attr = s->m_uWordAttr;
  const i32 usr = s->m_nUsrFreq;
  s->m_eDictType = e_dictUsrMain;
  s->m_uWordAttr |= c_uAttrSysSpecial;
  s->m_nUsrFreq = c_nJpTrialUsrFreq;
  const bool up = CompareFreqCand(s, m_ppFreq[c_nJpTargetIndex]) > 0;
  s->m_eDictType = type;
  s->m_uWordAttr = attr;
  s->m_nUsrFreq = usr;
  if (!up) return;
  const u8 pinned = m_pFreqPinned[subject];
  std::memmove(m_ppFreq + c_nJpTargetIndex + 1, m_ppFreq + c_nJpTargetIndex,
               static_cast<size_t>(subject - c_nJpTargetIndex) * sizeof(t_candEntry*));
  std::memmove(m_pFreqPinned + c_nJpTargetIndex + 1, m_pFreqPinned + c_nJpTargetIndex,
               static_cast<size_t>(subject - c_nJpTargetIndex));
  m_ppFreq[c_nJpTargetIndex] = s;
  m_pFreqPinned[c_nJpTargetIndex] = pinned;
}

bool t_arrayWord::WriteOut(t_candEntry* e, bool& hasExact) {
  if (!e) return false;
  m_ppOut[m_nOutCount++] = e;
  if (e->m_fScore >= c_fSureScore && Has(e->m_uArcMatchType, ARC_WHOLE)) hasExact = true;
  return true;
}

int t_arrayWord::FillCand(bool& hasExact, bool withInstantMsg) {
  m_nOutCount = 0;
  if (!m_bValid || !m_ppOut) return 0;
  SetNoMarkCmDict();
  AjustEndJpCand();
  if (m_nStart == 0) hasExact = false;
  int fi = 0, qi = 0;
  const auto next = [&](int slot) -> t_candEntry* {
    if (fi < m_nFixCount && (m_ppFix[fi]->m_nFixPos <= slot || qi >= m_nFreqCount)) return m_ppFix[fi++];
    if (qi < m_nFreqCount) return m_ppFreq[qi++];
    return nullptr;
  };
  for (int s = 1; s <= m_nStart; ++s) {
    if (!next(s)) return 0;
  }
  for (int m = m_nStart + 1; m <= m_nStart + m_nCapacity; ++m) {
    if (!WriteOut(next(m), hasExact)) break;
  }
  if (withInstantMsg) FillInstanCand();
  return m_nOutCount;
}

void t_arrayWord::FillInstanCand() {
  i_instantMsgSource& im = InstantMsgSource();
  if (!m_pHeap || m_nOutCount == 0 || m_nCapacity == 1 || !im.CheckInstantMsgOn()) return;
  for (int i = 0; i < m_nOutCount && i != m_nCapacity - 1; ++i) {
    t_candEntry* w = m_ppOut[i];
    const int units = (w->m_nWordBytes & 0xFFFF) / 2;
    u16* key = w->m_pWord ? m_pHeap->DupStrToSz(w->m_pWord, static_cast<size_t>(units)) : nullptr;
    if (!key) return;
    if (!im.CheckKeyExists(key, e_instantMsgTriggerCand)) continue;
    const u16* msg = nullptr;
    if (im.GetInstantMsgForCand(key, msg, c_nInstantMsgMax) != 0 || !msg) return;
    if (!w->m_pPyIds || !w->m_pPySegments) return;
    // At most six units after the leading one, and never past the message.
    const int shown = msg[0] ? s_strnlen16(msg + 1, c_nInstantMsgUnits) : 0;
    if (shown == 0) continue;
    t_candEntry* ne = m_pool.GetObject();
    if (!ne) return;
    ne->ClearSingleInfoOfZeroed();
    ne->m_eDictType = e_dictInstantMessage;
    ne->m_nUsrFreq = w->m_nUsrFreq;
    ne->m_eKeyboardType = w->m_eKeyboardType;
    ne->m_eFreqType = w->m_eFreqType;
    ne->m_fScore = w->m_fScore;
    ne->m_uWordAttr = w->m_uWordAttr;
    ne->m_sSortScore = w->m_sSortScore;
    ne->m_uArcMatchType = w->m_uArcMatchType;
    ne->m_nMatchLen = w->m_nMatchLen;
    ne->m_pWord = m_pHeap->DupStrToSz(msg + 1, static_cast<size_t>(shown));
    ne->m_nWordBytes = shown * 2;
    ne->m_pPyIds = m_pHeap->LStrDup(w->m_pPyIds);
    ne->m_pPySegments = m_pHeap->LStrDup(w->m_pPySegments);
    if (!ne->m_pWord || !ne->m_pPyIds || !ne->m_pPySegments) {
      m_pool.GiveBack(ne);
      return;
    }
    if (m_nOutCount < m_nCapacity) {
      MoveUp(m_ppOut, i + 1, m_nOutCount);
      m_ppOut[i + 1] = ne;
      ++m_nOutCount;
    } else {
      t_candEntry* off = m_ppOut[m_nOutCount - 1];
      MoveUp(m_ppOut, i + 1, m_nOutCount - 1);
      m_ppOut[i + 1] = ne;
      // A held entry leaves the lists before its record is free again.
      if (WordIndexOf(off) >= 0) {
        RemoveCand(off);
      } else {
        off->ClearSingleInfo();
        m_pool.GiveBack(off);
      }
    }
    ++i;
  }
}

void t_arrayWord::TranSimCandToTra(t_heap* heap) {
  t_parameters* params = t_parameters::GetInstance();
  if (!heap || !params || !params->IsTradition()) return;
  i_tradWordConverter& conv = TradWordConverter();
  for (int i = 0; i < m_nOutCount; ++i) {
    t_candEntry* e = m_ppOut[i];
    if (!e || e->m_eDictType == c_nKeepScriptType || !e->m_pWord || e->m_nWordBytes < 2) continue;
    u16* tra = conv.ConvertWord(e->m_pWord, e->m_nWordBytes / 2, *heap);
    if (!tra) continue;
    e->m_pWordAlt = e->m_pWord;  // the simplified text, for learning and context
    e->m_pWord = tra;
  }
}
