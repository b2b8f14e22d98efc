#include "convert/single_word_input.h"

#include <cstring>
#include <new>

#include "dict/cell_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u16 c_nFirstHan = 0x4E00;
constexpr u16 c_nLastHan = 0x9FFF;
constexpr u16 c_nFrequentKey = 200;  // a character key below this makes its words 8 times stronger
constexpr int c_nFrequentDivisor = 8;
constexpr int c_nMinWordLen = 2;
constexpr int c_nMaxSysWordLen = 8;
constexpr int c_nCellStopPositions = 3;  // up to this many positions a longer cell word ends the scan
constexpr int c_nMaxIndexes = 8;
constexpr int c_nCharRecordUnits = 2;    // list 1: {key, character}

bool IsHan(u16 c) { return c >= c_nFirstHan && c <= c_nLastHan; }
bool AllHan(const u16* w, int len) {
  for (int i = 0; i < len; ++i)
    if (!IsHan(w[i])) return false;
  return true;
}
u16 ClampKey(int v) { return static_cast<u16>(v < 0 ? 0 : (v > c_nStrokeKeyMask ? c_nStrokeKeyMask : v)); }
int RecordUnits(int list) { return list + 1; }
int ListCapacity(int list) {
  return list == 1 ? CSingleWordInput::c_nMaxChars : CSingleWordInput::c_nWordListUnits / RecordUnits(list);
}

}  // namespace

CSingleWordInput::CSingleWordInput(t_heap& owner) : m_heap(&owner), m_candHeap(&owner) {}

// The system dictionary and its stroke index are the facade's: pinyin input
// uses the same objects, so they are left as they are.
CSingleWordInput::~CSingleWordInput() = default;

bool CSingleWordInput::InitDict() {
  const u16* sys = t_DictFolderPath::ms_szSysDictFolderPath;
  const u16* usr = t_DictFolderPath::ms_szUsrDictFolderPath;
  s_strncpy16(m_szSysFolder, sys, c_nPathCapacity - 1);
  m_szSysFolder[c_nPathCapacity - 1] = 0;
  u16 path[c_nPathCapacity];
  if (usr[0] && CombinePath(path, c_nPathCapacity, usr, u"lumo_bhusr.bin")) (void)m_userDict.Attach(path);
  if (CombinePath(path, c_nPathCapacity, sys, u"lumo_ui.bin")) (void)m_ui.Attach(path);
  if (CombinePath(path, c_nPathCapacity, sys, u"lumo_tb.bin")) (void)m_unicodeIndex.Attach(path);
  bool ok = CombinePath(path, c_nPathCapacity, sys, u"lumo_bh.bin") && m_dataReader.Attach(path);
  if (ok) {
    t_sysDict* dict = t_sysDict::Instance();
    ok = dict && CombinePath(path, c_nPathCapacity, sys, u"lumo_sys.bin") && dict->Attach(path);
    // Longer words need the stroke index: from its cache, else built here.
    t_bhHash* hash = t_bhHash::Instance();
    if (ok && hash && !hash->IsBuilt() && !hash->ReadDataFromFile()) (void)dict->OnlineMakeForBhInput();
  }
  if (CombinePath(path, c_nPathCapacity, sys, u"lumo_cell.bin")) (void)m_dictReader.Attach(path, u"mem_cell_dic", nullptr, nullptr);
  m_bInit = true;
  return ok;
}

void CSingleWordInput::ReloadUsrDict() {
  if (!m_bInit) return;
  (void)m_dictReader.Reattach(nullptr, nullptr);
  (void)m_userDict.ReAttach();
}

void CSingleWordInput::ClearMemory() {
  m_heap.Reset();
  m_candHeap.Reset();
  for (int i = 0; i < c_nListCount; ++i) {
    m_aList[i] = nullptr;
    m_aListCount[i] = 0;
  }
  m_nPageFirstLen = m_nPageFirstIdx = m_nResumeLen = m_nResumeIdx = 0;
  m_nResumeCount = -1;
  m_nPassed = 0;
  m_pBits = nullptr;
  m_nPositions = 0;
  m_pIds = nullptr;
  m_nIdCapacity = 0;
  m_pLegend = nullptr;
  m_pLegendText = nullptr;
  m_nLegendCount = 0;
  m_nLegendTextUsed = 0;
  m_nLegendResumeIdx = -1;
  m_nLegendReached = 0;
  m_bLegendEnded = false;
}

bool CSingleWordInput::Search(const t_group& g, CSingleWordDataSearchResult& perfect,
                              CSingleWordDataSearchResult& longer, t_strokeCharBits* bits) {
  if (g.wildcard) return m_dataReader.GetResultForQcount(g.strokes, g.len, perfect, longer, bits, m_heap);
  const bool found = m_dataReader.GetResult(g.strokes, g.len, perfect, longer);
  if (found && bits) {
    const CSingleWordDataSearchResult both[2] = {perfect, longer};
    CSingleWordResultSort::CreateResultBitArray(both, 2, *bits);
  }
  return found;
}

// The typed strokes cut at the apostrophes into at most c_nMaxGroups groups
// (the rest are read but not kept); 0 when a unit is not a stroke or a group
// is too long to search.
int CSingleWordInput::SplitGroups(const u16* strokes, t_group* groups) {
  int count = 0;
  const u16* p = strokes;
  for (;;) {
    const u16* begin = p;
    bool wild = false;
    while (*p && *p != u'\'') {
      if (*p < u'1' || *p > u'6') return 0;
      wild = wild || *p == u'6';
      ++p;
    }
    if (count < c_nMaxGroups) {
      if (p - begin > c_nMaxGroupStrokes) return 0;
      groups[count++] = {begin, static_cast<int>(p - begin), wild};
    }
    if (!*p) break;
    ++p;  // past the apostrophe; one at the very end opens a free position
  }
  return count;
}

// Each later group marks the characters its strokes allow at its position (an
// empty one allows all); then every character listed for the first position
// brings its words. Without room the input stays one position.
void CSingleWordInput::SearchLaterPositions(const t_group* groups, int count, const u16* chars) {
  m_pBits = static_cast<t_strokeCharBits*>(m_heap.Alloc(sizeof(t_strokeCharBits) * (c_nMaxGroups - 1)));
  auto* done = static_cast<t_strokeCharBits*>(m_heap.Alloc(sizeof(t_strokeCharBits)));
  if (!m_pBits || !done) {
    m_pBits = nullptr;
    m_nPositions = 1;
    return;
  }
  for (int g = 1; g < count; ++g) {
    t_strokeCharBits& bits = m_pBits[g - 1];
    if (groups[g].len == 0) {
      bits.SetAll();
      continue;
    }
    bits.ClearAll();
    CSingleWordDataSearchResult pr, lr;
    (void)Search(groups[g], pr, lr, &bits);
  }
  for (int i = 1; i < c_nListCount; ++i) {
    if (i == 1) continue;
    m_aList[i] = m_heap.Alloc(sizeof(u16) * c_nWordListUnits);
    if (!m_aList[i]) {
      for (int k = 2; k < c_nListCount; ++k) m_aList[k] = nullptr;
      break;
    }
  }
  done->ClearAll();
  if (!m_aList[2]) return;
  for (int i = 0; i < m_aListCount[1]; ++i) {
    const u16 key = chars[c_nCharRecordUnits * i];
    const u16 c = chars[c_nCharRecordUnits * i + 1];
    if (done->Test(c)) continue;  // a character listed twice brings its words once
    done->Set(c);
    AddWordsOf(c, key, count);
  }
}

// List 1 keeps the characters that can be shown, once each.
void CSingleWordInput::KeepShownChars(u16* chars) {
  auto* seen = static_cast<t_strokeCharBits*>(m_heap.Alloc(sizeof(t_strokeCharBits)));
  if (!seen) {
    m_aListCount[1] = 0;
    return;
  }
  seen->ClearAll();
  const u32 rare = m_dataReader.GetRareThreshold();
  int kept = 0;
  for (int i = 0; i < m_aListCount[1]; ++i) {
    const u16 key = chars[c_nCharRecordUnits * i];
    const u16 c = chars[c_nCharRecordUnits * i + 1];
    if (!IsHan(c) || seen->Test(c) || !IsRareWord(key, static_cast<int>(rare))) continue;
    seen->Set(c);
    chars[c_nCharRecordUnits * kept] = key;
    chars[c_nCharRecordUnits * kept + 1] = c;
    ++kept;
  }
  m_aListCount[1] = kept;
}

void CSingleWordInput::Convert(const u16* strokes) {
  ClearMemory();
  if (!strokes || !strokes[0]) return;  // nothing typed: nothing to offer
  t_group groups[c_nMaxGroups];
  const int count = SplitGroups(strokes, groups);
  if (count == 0) return;  // not strokes: nothing to offer
  // The first group: an empty one stands for any stroke, and a group of
  // wildcards alone says nothing exact.
  bool exact = true;
  t_group first = groups[0];
  if (first.len == 0) {
    first = {u"6", 1, true};
    exact = false;
  } else if (first.wildcard) {
    exact = false;
    for (int i = 0; i < first.len; ++i) exact = exact || first.strokes[i] != u'6';
  }
  CSingleWordDataSearchResult results[2];
  if (!Search(first, results[0], results[1], nullptr)) return;
  if (!exact) {
    results[0].SetPerfect(false);
    results[1].SetPerfect(false);
  }
  auto* chars = static_cast<u16*>(m_heap.Alloc(sizeof(u16) * c_nCharRecordUnits * c_nMaxChars));
  if (!chars) return;
  static_assert(sizeof(t_strokeCharRecord) == sizeof(u16) * c_nCharRecordUnits, "list 1 records are two units");
  m_aList[1] = chars;
  m_aListCount[1] = CSingleWordResultSort::SortResult(results, 2, &m_userDict,
                                                      reinterpret_cast<t_strokeCharRecord*>(chars), c_nMaxChars,
                                                      m_bRareWords != 0, m_dataReader.GetRareThreshold());
  m_nPositions = count;
  if (count > 1) SearchLaterPositions(groups, count, chars);
  KeepShownChars(chars);
}

bool CSingleWordInput::Allowed(const u16* word, int len) const {
  if (len > m_nPositions || !m_pBits) return false;
  for (int i = 1; i < len; ++i)
    if (!m_pBits[i - 1].Test(word[i])) return false;
  return true;
}

int CSingleWordInput::UserScoreKey(u16 freq, u16 time) const { return m_userDict.RecordScore(freq, time); }

void CSingleWordInput::AddWordsOf(u16 c, u16 charKey, int positions) {
  const int div = charKey < c_nFrequentKey ? c_nFrequentDivisor : 1;
  // The user's words.
  const u16* recs;
  int units;
  if (m_userDict.GetResult(c, recs, units)) {
    int pos = 0;
    while (pos < units) {
      const int len = recs[pos];
      if (len > positions) break;
      if (pos + len + 3 > units) break;
      const u16* w = recs + pos + 1;
      if (len >= c_nMinWordLen && w[0] == c && Allowed(w, len))
        InsertWord(len, static_cast<u16>(ClampKey(UserScoreKey(w[len], w[len + 1]) / div) | c_nStrokeUserKeyBit), w);
      pos += len + 3;
    }
  }
  // The system dictionary's words through the stroke index.
  const t_sysDict* dict = t_sysDict::Instance();
  const t_bhHash* hash = t_bhHash::Instance();
  if (dict && dict->IsAttached() && hash && hash->IsBuilt()) {
    const int n = hash->GetOffsetNum(c);
    if (n > m_nIdCapacity) {
      m_pIds = static_cast<u32*>(m_heap.Alloc(sizeof(u32) * static_cast<size_t>(n)));
      m_nIdCapacity = m_pIds ? n : 0;
    }
    const int got = m_pIds ? hash->GetOffset(c, m_pIds, m_nIdCapacity) : 0;
    t_sysDict::t_wordInfo info;
    for (int k = 0; k < got; ++k) {
      if (!dict->GetSysWord(m_pIds[k], info, INPUT_STROKE)) continue;
      const int len = info.pyCount;
      if (len < c_nMinWordLen || len > c_nMaxSysWordLen || len > positions || info.word[0] != c) continue;
      if (!Allowed(info.word, len)) continue;
      InsertWord(len, ClampKey(info.freq / div), info.word);
    }
  }
  // The cell table's words, listed by the character's table indexes.
  if (m_dictReader.IsValidDict() && m_unicodeIndex.IsAttached() && m_ui.IsAttached()) {
    int indexes[c_nMaxIndexes];
    const int ni = m_unicodeIndex.UnicodeToIndex(c, indexes, c_nMaxIndexes, -1, 0);
    for (int x = 0; x < ni; ++x) {
      u32 data, length;
      if (indexes[x] < 0 || indexes[x] > 0xFFFF || !m_dictReader.GetCellResult(static_cast<u16>(indexes[x]), data, length))
        continue;
      const u64 end = u64{data} + length;
      u64 pos = data;
      while (pos < end) {
        int len;
        u16 value;
        if (!m_dictReader.GetWordEntry(static_cast<u32>(pos), len, value)) break;
        const u64 next = pos + n_cellLayout::WordEntrySize(len);
        if (len < c_nMinWordLen) break;
        if (len > positions) {
          if (positions <= c_nCellStopPositions) break;
          pos = next;
          continue;
        }
        u16 word[c_nMaxGroups];
        word[0] = c;
        bool ok = true;
        for (int k = 1; ok && k < len; ++k) {
          const u16 code = m_dictReader.WordCharCode(static_cast<u32>(pos), k);
          ok = code >= n_cellLayout::c_nCodeBase && m_ui.GetUnicodeFromCode(code - n_cellLayout::c_nCodeBase, word[k]);
        }
        if (ok && Allowed(word, len)) InsertWord(len, ClampKey(value / div), word);
        pos = next;
      }
    }
  }
}

void CSingleWordInput::InsertWord(int len, u16 key, const u16* word) {
  if (len < c_nMinWordLen || len >= c_nListCount || !m_aList[len]) return;
  u16* list = static_cast<u16*>(m_aList[len]);
  const int ru = RecordUnits(len);
  const int cap = ListCapacity(len);
  int& n = m_aListCount[len];
  if (n == cap) {
    if ((key & c_nStrokeKeyMask) >= (list[ru * (n - 1)] & c_nStrokeKeyMask)) return;
    --n;  // the last record makes room
  }
  // After the records of the same key: the first with a greater one.
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if ((list[ru * mid] & c_nStrokeKeyMask) <= (key & c_nStrokeKeyMask)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  std::memmove(list + ru * (lo + 1), list + ru * lo, sizeof(u16) * static_cast<size_t>(ru) * static_cast<size_t>(n - lo));
  list[ru * lo] = key;
  std::memcpy(list + ru * lo + 1, word, sizeof(u16) * static_cast<size_t>(len));
  ++n;
}

u16* CSingleWordInput::WordRecord(int list, int i) const {
  return static_cast<u16*>(m_aList[list]) + RecordUnits(list) * i;
}

bool CSingleWordInput::RecordShown(int list, int i) const {
  const u16* r = WordRecord(list, i);
  if (!AllHan(r + 1, list)) return false;
  for (int j = 0; j < i; ++j)
    if (std::memcmp(WordRecord(list, j) + 1, r + 1, sizeof(u16) * static_cast<size_t>(list)) == 0) return false;
  return true;
}

bool CSingleWordInput::LaterSame(int list, int i) const {
  const u16* r = WordRecord(list, i);
  for (int j = i + 1; j < m_aListCount[list]; ++j)
    if (std::memcmp(WordRecord(list, j) + 1, r + 1, sizeof(u16) * static_cast<size_t>(list)) == 0) return true;
  return false;
}

bool CSingleWordInput::NextShown(t_cursor& c) const {
  while (c.list >= 1) {
    if (!m_aList[c.list] || c.index >= m_aListCount[c.list]) {
      --c.list;
      c.index = 0;
      continue;
    }
    if (RecordShown(c.list, c.index)) return true;
    ++c.index;
  }
  c.list = 0;
  return false;
}

bool CSingleWordInput::MakeCand(t_candEntry*& out, const u16* word, int len, u16 key, EDictType type) {
  void* mem = m_candHeap.Alloc(sizeof(t_candEntry));
  u16* text = m_candHeap.DupStrToSz(word, static_cast<size_t>(len));
  if (!mem || !text) return false;
  t_candEntry* e = new (mem) t_candEntry();
  e->m_pWord = text;
  e->m_nWordBytes = 2 * len;
  e->m_sSortScore = static_cast<i16>(key & c_nStrokeKeyMask);
  e->m_eDictType = type;
  out = e;
  return true;
}

int CSingleWordInput::GetResult(t_candEntry** out) {
  t_parameters* params = t_parameters::GetInstance();
  if (!out || !params) return 0;
  m_candHeap.Reset();
  params->SetHaveNextPage(true);
  if (m_aListCount[1] == 0) {
    params->SetHaveNextPage(false);
    return 0;
  }
  const int start = static_cast<int>(params->GetPageStart());
  const int size = static_cast<int>(params->GetPageSize());
  t_cursor c{c_nListCount - 1, 0};
  int reached = 0;
  if (start != 0 && start == m_nResumeCount) {
    c = {m_nResumeLen, m_nResumeIdx};
    reached = start;
  } else {
    // From the beginning (also when paging back): the page is always
    // [start, start + size) of one fixed sequence.
    while (reached < start && NextShown(c)) {
      ++c.index;
      ++reached;
    }
    if (reached < start) {
      params->SetHaveNextPage(false);
      return 0;
    }
  }
  m_nPageFirstLen = c.list;
  m_nPageFirstIdx = c.index;
  int written = 0;
  while (written < size && NextShown(c)) {
    const u16* r = WordRecord(c.list, c.index);
    const EDictType type = (r[0] & c_nStrokeUserKeyBit) && !LaterSame(c.list, c.index) ? e_dictStrokeB : e_dictStroke;
    if (!MakeCand(out[written], r + 1, c.list, r[0], type)) break;
    ++written;
    ++c.index;
  }
  t_cursor peek = c;
  if (!NextShown(peek)) params->SetHaveNextPage(false);
  m_nResumeLen = c.list;
  m_nResumeIdx = c.index;
  m_nResumeCount = start + written;
  m_nPassed = m_nResumeCount;
  return written;
}

void CSingleWordInput::InsertLegend(u16 key, const u16* word, int len) {
  if (m_nLegendCount >= c_nMaxLegendWords || m_nLegendTextUsed + static_cast<u32>(len) > c_nLegendTextUnits) return;
  int lo = 0, hi = m_nLegendCount;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if ((m_pLegend[mid].key & c_nStrokeKeyMask) <= (key & c_nStrokeKeyMask)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  std::memmove(m_pLegend + lo + 1, m_pLegend + lo, sizeof(t_legendRecord) * static_cast<size_t>(m_nLegendCount - lo));
  m_pLegend[lo] = {key, static_cast<u16>(len), m_nLegendTextUsed};
  std::memcpy(m_pLegendText + m_nLegendTextUsed, word, sizeof(u16) * static_cast<size_t>(len));
  m_nLegendTextUsed += static_cast<u32>(len);
  ++m_nLegendCount;
}

int CSingleWordInput::LegendWordNoPy(const u16* word, int len) {
  m_nLegendCount = 0;
  m_nLegendTextUsed = 0;
  m_nLegendResumeIdx = -1;
  m_nLegendReached = 0;
  m_bLegendEnded = false;
  if (!word || len <= 0 || len >= c_nMaxLegendLen) return 0;
  if (!m_pLegend) {
    m_pLegend = static_cast<t_legendRecord*>(m_heap.Alloc(sizeof(t_legendRecord) * c_nMaxLegendWords));
    m_pLegendText = static_cast<u16*>(m_heap.Alloc(sizeof(u16) * c_nLegendTextUnits));
    if (!m_pLegend || !m_pLegendText) {
      m_pLegend = nullptr;
      return 0;
    }
  }
  const size_t bytes = sizeof(u16) * static_cast<size_t>(len);
  const u16* recs;
  int units;
  if (m_userDict.GetResult(word[0], recs, units)) {
    int pos = 0;
    while (pos < units) {
      const int l = recs[pos];
      if (pos + l + 3 > units) break;
      const u16* w = recs + pos + 1;
      if (l > len && l <= c_nMaxLegendLen && std::memcmp(w, word, bytes) == 0)
        InsertLegend(static_cast<u16>(ClampKey(UserScoreKey(w[l], w[l + 1])) | c_nStrokeUserKeyBit), w, l);
      pos += l + 3;
    }
  }
  const t_sysDict* dict = t_sysDict::Instance();
  const t_bhHash* hash = t_bhHash::Instance();
  if (dict && dict->IsAttached() && hash && hash->IsBuilt()) {
    const int n = hash->GetOffsetNum(word[0]);
    u32* ids = n > 0 ? static_cast<u32*>(m_heap.Alloc(sizeof(u32) * static_cast<size_t>(n))) : nullptr;
    const int got = ids ? hash->GetOffset(word[0], ids, n) : 0;
    t_sysDict::t_wordInfo info;
    for (int k = 0; k < got; ++k) {
      if (!dict->GetSysWord(ids[k], info, INPUT_STROKE)) continue;
      const int l = info.pyCount;
      if (l <= len || l > c_nMaxLegendLen || std::memcmp(info.word, word, bytes) != 0) continue;
      InsertLegend(ClampKey(info.freq), info.word, l);
    }
  }
  return m_nLegendCount;
}

int CSingleWordInput::GetLegendResult(t_candEntry** out, int start, int end) {
  if (!out || start < 0 || end <= start || !m_pLegend) return 0;
  int idx;
  int reached;
  if (start == 0) {
    idx = 0;
    reached = 0;
  } else if (start == m_nLegendReached && !m_bLegendEnded) {
    idx = m_nLegendResumeIdx < 0 ? 0 : m_nLegendResumeIdx;
    reached = start;
  } else {
    return 0;  // not the next page, or the list has ended: never the list again from its start
  }
  m_candHeap.Reset();
  int written = 0;
  for (; reached < end && idx < m_nLegendCount; ++idx) {
    const t_legendRecord& r = m_pLegend[idx];
    bool dup = false;
    for (int j = 0; j < idx && !dup; ++j)
      dup = m_pLegend[j].len == r.len &&
            std::memcmp(m_pLegendText + m_pLegend[j].text, m_pLegendText + r.text, sizeof(u16) * r.len) == 0;
    if (dup) continue;
    if (!MakeCand(out[written], m_pLegendText + r.text, r.len, r.key,
                  (r.key & c_nStrokeUserKeyBit) ? e_dictStrokeB : e_dictStroke))
      break;
    ++written;
    ++reached;
  }
  if (idx >= m_nLegendCount) {
    m_nLegendResumeIdx = -1;
    m_nLegendReached = end;
    m_bLegendEnded = true;
  } else {
    m_nLegendResumeIdx = idx;
    m_nLegendReached = reached;
  }
  return written;
}
