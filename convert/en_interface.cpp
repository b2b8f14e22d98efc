#include "convert/en_interface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_enDictLayout;

namespace {

constexpr char c_szLetterCase[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";
constexpr const char* c_aDigitRows[10] = {"0 ",      "1',-.",   "2ABCabc", "3DEFdef",  "4GHIghi",
                                          "5JKLjkl", "6MNOmno", "7PQRSpqrs", "8TUVtuv", "9WXYZwxyz"};
// Letters of the digit keys 2..9, for the nine-key likelihoods.
constexpr const char* c_aKeyLetters[10] = {"", "", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};

bool IsUpper(u16 c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(u16 c) { return c >= 'a' && c <= 'z'; }
u16 ToLower(u16 c) { return IsUpper(c) ? static_cast<u16>(c - 'A' + 'a') : c; }
u16 ToUpper(u16 c) { return IsLower(c) ? static_cast<u16>(c - 'a' + 'A') : c; }

// Longest word EmitWord builds: a path of a whole segment, or D letters and a suffix.
constexpr int c_nWordBuffer = t_enInterface::c_nMaxTextUnits + static_cast<int>(c_nMaxSuffix) + 1;

}  // namespace

struct t_enInterface::t_keptSearch {
  // Words and units of all kept words together; a search that finds more
  // (a short text in English input, say) is not kept and walks every time.
  // Inside pinyin a walk finds a few dozen words at most.
  static constexpr int kWords = 512;
  static constexpr u32 kUnits = 4096;
  struct t_word {
    i32 base;
    u32 first;  // in units
    u16 len;
  };
  bool valid = false;
  // Set while recording when a word could not be added or kept: the list is
  // then not the whole answer of its text.
  bool incomplete = false;
  const u8* root = nullptr;
  u32 attachSerial = 0;
  EKeyboardType keyboard = KEYBOARD_NONE;
  int chosen = 0;
  // text[0, baseLen) is the text the walk ran for, text[0, curLen) the last
  // text answered; both answers are kept.
  int baseLen = 0;
  int curLen = 0;
  u16 text[t_enInterface::c_nMaxTextUnits] = {};
  // The walk's words, in the walk's order.
  int count = 0;
  u32 used = 0;
  t_word words[kWords] = {};
  u16 units[kUnits] = {};
  // The last answer: indexes of words, in the same order.
  int curCount = 0;
  u16 cur[kWords] = {};
};

u16 t_letterCaseAlternatives::GetAlternative(u16 key, int i) const {
  if (i < 0 || i > 1) return 0;
  u16 lower = ToLower(key);
  if (!IsLower(lower)) return 0;
  return static_cast<u16>(c_szLetterCase[(lower - 'a') * 2 + i]);
}

u16 t_digitKeyAlternatives::GetAlternative(u16 key, int i) const {
  if (key < '0' || key > '9' || i < 0 || i >= c_nMaxAlternatives) return 0;
  const char* row = c_aDigitRows[key - '0'];
  if (static_cast<size_t>(i) >= std::strlen(row)) return 0;
  return static_cast<u16>(row[i]);
}

t_enInterface::t_enInterface(t_heap* owner) : m_heap(owner ? owner : &m_heapOwner) {
  std::memset(m_fLetterScore, 0, sizeof(m_fLetterScore));
}

t_enInterface::~t_enInterface() {
  ForgetWords();
  m_heap.Reset();
  m_enDict.Detach();
}

int t_enInterface::init() {
  ++m_nAttachSerial;
  if (m_pKept) m_pKept->valid = false;
  u16 path[t_DictFolderPath::c_nCapacity + 16];
  int ok = 0;
  if (CombinePath(path, static_cast<int>(sizeof(path) / sizeof(path[0])), t_DictFolderPath::ms_szSysDictFolderPath,
                  u"sys_en.bin"))
    ok = m_enDict.Attach(path);
  else
    m_enDict.Detach();
  m_bLoaded = ok ? 1 : 0;
  return ok;
}

void t_enInterface::ForgetWords() {
  m_pStates = nullptr;
  m_pWords = nullptr;
  m_nStateCount = 0;
  m_nWordCount = 0;
}

void t_enInterface::InitForUK() {
  ForgetWords();
  m_heap.Reset();
  std::memset(m_fLetterScore, 0, sizeof(m_fLetterScore));
}

void t_enInterface::InitUKData() {
  if (m_nStateCount != 0) return;
  ForgetWords();
  m_heap.Reset();
  std::memset(m_fLetterScore, 0, sizeof(m_fLetterScore));
  void* words = m_heap.Alloc(sizeof(t_enWord) * c_nWordRecords);
  void* states = m_heap.Alloc(sizeof(t_enState) * c_nStateRecords);
  if (!words || !states) {
    m_heap.Reset();
    return;
  }
  // Not cleared: a record is written whole when it is added and read only
  // below the counts, and clearing 2,000 words costs more than the key.
  m_pWords = static_cast<t_enWord*>(words);
  m_pStates = static_cast<t_enState*>(states);
}

void t_enInterface::ClearMemory() {
  // The states and words live in the arena: they go with it.
  ForgetWords();
  m_heap.Reset();
}

void t_enInterface::ConvertForPY(t_pyNetwork& net, const u16* text, bool notLast, int chosenUnits,
                                 const t_SplitSegInfo& seg) {
  (void)net;  // the words are recorded as a state; the network reads it back through the readers
  (void)ConvertForPY(text, notLast, chosenUnits, &seg);
}

int t_enInterface::ConvertForPY(const u16* text, bool exact, int chosen, const t_SplitSegInfo* seg) {
  if (!text || !text[0] || !seg || !m_pWords || !m_pStates) return 0;
  if (m_nStateCount >= static_cast<u32>(c_nMaxStates)) return 0;
  int len = 0;
  while (len <= c_nMaxTextUnits && text[len]) ++len;
  if (len > c_nMaxTextUnits) return 0;
  chosen = std::clamp(chosen, 0, len);
  const int first = GetTotalWordCount();
  m_nWordCount = static_cast<u16>(first);

  const EKeyboardType kb = t_parameters::GetInstance()->GetKeyboardType();
  const bool nineKey = kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP;
  const bool fullKey = kb == KEYBOARD_26KEY || kb == KEYBOARD_26KEY_SP;
  const t_letterCaseAlternatives letterCase;
  const t_digitKeyAlternatives digits;
  if (nineKey) {
    m_nMode = EN_MODE_NINE_KEY;
    AddSingleKeyWords(text[0], digits);
    SearchForPY(text, len, digits, chosen, exact);
    bool sameLength = false;
    for (int i = first; i < m_nWordCount && !sameLength; ++i) sameLength = Length(m_pWords[i].word) == len;
    if (!sameLength) AddOriginalInput(text, len);
  } else if (fullKey) {
    m_nMode = EN_MODE_26_KEY;
    AddOriginalInput(text, len);
    AddSingleKeyWords(text[0], letterCase);
    // Only the first state's search is kept: a later one starts behind
    // other states' words, where the list may fill at another point.
    const bool keep = first == 0 && !exact;
    if (!keep || !SearchFromKept(text, len, letterCase, chosen)) {
      if (keep && !m_pKept) m_pKept.reset(new (std::nothrow) t_keptSearch());
      t_keptSearch* k = keep ? m_pKept.get() : nullptr;
      if (k) {
        k->valid = false;
        k->incomplete = false;
        k->count = 0;
        k->used = 0;
      }
      m_bKeeping = k != nullptr;
      SearchForPY(text, len, letterCase, chosen, exact);
      m_bKeeping = false;
      if (k) {
        k->valid = !k->incomplete && m_enDict.IsAttached() && len <= static_cast<int>(c_nMaxWordLength);
        k->root = m_enDict.GetRoot();
        k->attachSerial = m_nAttachSerial;
        k->keyboard = kb;
        k->chosen = chosen;
        k->baseLen = k->curLen = len;
        std::memcpy(k->text, text, sizeof(u16) * static_cast<size_t>(len));
        k->curCount = k->count;
        for (int i = 0; i < k->count; ++i) k->cur[i] = static_cast<u16>(i);
      }
    }
    SetMatchCount(text, len);
  } else {
    return 0;
  }
  ChangeCaps(first, seg->start, len);
  RomoveRepeatForPY(first, nineKey);
  const int count = m_nWordCount - first;
  if (count <= 0) return 0;
  std::sort(m_pWords + first, m_pWords + m_nWordCount, QX_t_enDict_Cmp_Freq);
  t_enState& s = m_pStates[m_nStateCount++];
  s.wordCount = static_cast<u16>(count);
  s.firstWord = static_cast<u16>(first);
  s.start = seg->start;
  s.end = seg->end;
  return 1;
}

bool t_enInterface::addEnArc(int len, i32 base, const u16* word, int matched, EDictType type) {
  if (m_nWordCount >= c_nWordRecords || len <= 0 || len > 0xFFFF) return false;
  u16* text = static_cast<u16*>(m_heap.Alloc(sizeof(u16) * (static_cast<size_t>(len) + 2)));
  if (!text) return false;
  text[0] = static_cast<u16>(len);
  std::memcpy(text + 1, word, sizeof(u16) * static_cast<size_t>(len));
  text[len + 1] = 0;
  t_enWord& w = m_pWords[m_nWordCount++];
  w.freq = (len - matched) * c_nFreqPerExtraLetter + base;
  w.word = text;
  w.dictType = type;
  if (len > matched && matched >= 0) {
    const u16 next = ToLower(word[matched]);
    if (IsLower(next)) m_fLetterScore[next - 'a'] += LogS(w.freq);
  }
  return true;
}

void t_enInterface::AddOriginalInput(const u16* text, int len) {
  if (!CanAdd()) return;
  u16 buf[c_nMaxTextUnits];
  const bool firstLetters = t_parameters::GetInstance()->GetKeyboardType() == KEYBOARD_9KEY;
  for (int i = 0; i < len; ++i) {
    u16 c = text[i];
    if (firstLetters && c >= '2' && c <= '9') c = static_cast<u16>(c_aKeyLetters[c - '0'][0]);
    buf[i] = c;
  }
  (void)addEnArc(len, 0, buf, len, e_dictNone);
}

void t_enInterface::AddSingleKeyWords(u16 key, const t_keyAlternatives& alt) {
  if (!CanAdd()) return;
  for (int i = 0; i < t_digitKeyAlternatives::c_nMaxAlternatives; ++i) {
    const u16 c = alt.GetAlternative(key, i);
    if (!c) break;
    if (c >= '2' && c <= '9') continue;
    if (IsUpper(key) && IsLower(c)) continue;
    (void)addEnArc(1, c_nSingleKeyFreq, &c, 1, e_dictNone);
  }
}

bool t_enInterface::CheckChosenSame(const u16* text, const u16* word, int wordLen, int chosen) {
  for (int k = 0; k < chosen; ++k)
    if (IsUpper(text[k]) && (k >= wordLen || word[k] != text[k])) return false;
  return true;
}

bool t_enInterface::EmitWord(const u16* path, int pathLen, const u8* rec, const u16* text, int len, int chosen,
                             bool exact) {
  const int suffix = static_cast<int>(t_enDict::RecordSuffixLength(rec));
  const int wordLen = pathLen + suffix;
  if (exact && wordLen != len) return true;
  if (wordLen > c_nWordBuffer) return true;
  u16 word[c_nWordBuffer];
  for (int i = 0; i < pathLen; ++i) word[i] = path[i];
  const u8* s = t_enDict::RecordSuffix(rec);
  for (int i = 0; i < suffix; ++i) word[pathLen + i] = s[i];
  if (!CheckChosenSame(text, word, wordLen, chosen)) return true;
  if (!CanAdd()) {
    if (m_bKeeping) m_pKept->incomplete = true;
    return false;
  }
  const i32 base = static_cast<i32>(t_enDict::RecordFreq(rec));
  if (addEnArc(wordLen, base, word, len, e_dictEnglish)) {
    if (m_bKeeping) KeepWord(word, wordLen, base);
  } else if (m_bKeeping) {
    m_pKept->incomplete = true;
  }
  return true;
}

void t_enInterface::KeepWord(const u16* word, int len, i32 base) {
  t_keptSearch& k = *m_pKept;
  if (k.count >= t_keptSearch::kWords || len <= 0 || k.used + static_cast<u32>(len) > t_keptSearch::kUnits) {
    k.incomplete = true;
    return;
  }
  std::memcpy(k.units + k.used, word, sizeof(u16) * static_cast<size_t>(len));
  k.words[k.count++] = {base, k.used, static_cast<u16>(len)};
  k.used += static_cast<u32>(len);
}

bool t_enInterface::SearchFromKept(const u16* text, int len, const t_keyAlternatives& alt, int chosen) {
  t_keptSearch* k = m_pKept.get();
  if (!k || !k->valid) return false;
  const int base = k->baseLen;
  if (k->root != m_enDict.GetRoot() || k->attachSerial != m_nAttachSerial || !m_enDict.IsAttached() ||
      k->keyboard != t_parameters::GetInstance()->GetKeyboardType() || k->chosen != chosen || chosen > base ||
      len < base || len > static_cast<int>(c_nMaxWordLength) ||
      std::memcmp(k->text, text, sizeof(u16) * static_cast<size_t>(base)) != 0)
    return false;
  // A text that goes on from the last answered one filters that answer;
  // any other that goes on from the walked text (a backspace, a unit
  // changed behind it) filters the walk's words.
  const bool onFromLast =
      len >= k->curLen &&
      std::memcmp(k->text + base, text + base, sizeof(u16) * static_cast<size_t>(k->curLen - base)) == 0;
  const int from = onFromLast ? k->curLen : base;
  // The walk tries each unit's alternatives in their order under every
  // path; a word holds at most one of them there.
  u16 alts[t_enInterface::c_nMaxTextUnits][2];
  bool none = false;
  for (int p = from; p < len; ++p) {
    alts[p][0] = alt.GetAlternative(text[p], 0);
    alts[p][1] = alts[p][0] ? alt.GetAlternative(text[p], 1) : u16{0};
    none |= alts[p][0] == 0;
  }
  const int n = none ? 0 : (onFromLast ? k->curCount : k->count);
  int out = 0;
  bool room = true;
  for (int i = 0; i < n; ++i) {
    const u16 index = onFromLast ? k->cur[i] : static_cast<u16>(i);
    const t_keptSearch::t_word& w = k->words[index];
    if (w.len < len) continue;
    const u16* units = k->units + w.first;
    int p = from;
    while (p < len && (units[p] == alts[p][0] || (alts[p][1] && units[p] == alts[p][1]))) ++p;
    if (p < len) continue;
    k->cur[out++] = index;
    // The walk stops at a full list; the answer stays whole for the next key.
    if (room && !CanAdd()) room = false;
    if (room) (void)addEnArc(w.len, w.base, units, len, e_dictEnglish);
  }
  k->curCount = out;
  std::memcpy(k->text + base, text + base, sizeof(u16) * static_cast<size_t>(len - base));
  k->curLen = len;
  ++m_nKeptSearches;
  return true;
}

bool t_enInterface::EmitRecords(const u16* path, int pathLen, const u8* first, int count, const u16* text, int len,
                                int chosen, bool exact) {
  const u8* rec = first;
  for (int i = 0; i < count; ++i, rec = t_enDict::NextRecord(rec))
    if (!EmitWord(path, pathLen, rec, text, len, chosen, exact)) return false;
  return true;
}

namespace {

// Whether rec's suffix, from its start, holds the n letters of path and more
// than n letters in all (when `longer`) or at least n.
bool SuffixStartsWith(const u8* rec, const u16* path, u32 n, bool longer) {
  const u32 len = t_enDict::RecordSuffixLength(rec);
  if (longer ? len <= n : len < n) return false;
  const u8* s = t_enDict::RecordSuffix(rec);
  for (u32 i = 0; i < n; ++i)
    if (s[i] != path[i]) return false;
  return true;
}

}  // namespace

void t_enInterface::SearchForPY(const u16* text, int len, const t_keyAlternatives& alt, int chosen, bool exact) {
  if (!m_enDict.IsAttached() || len <= 0 || len > static_cast<int>(c_nMaxWordLength)) return;
  const int depth = static_cast<int>(m_enDict.GetDepth());
  const t_letterCaseAlternatives letterCase;
  // One frame a position: the node to descend from (below D) or the suffix
  // records still to look through (from D on), and the next alternative.
  struct t_frame {
    const u8* node;
    const u8* rec;
    int left;
    int alt;
  };
  t_frame frames[c_nMaxTextUnits + 1];
  u16 path[c_nMaxTextUnits + 1];
  int p = 0;
  frames[0] = {m_enDict.GetRoot(), nullptr, 0, 0};
  while (p >= 0) {
    if (p == len) {
      const t_frame& f = frames[len];
      bool room = true;
      if (len < depth) {
        if (exact) {
          if (m_enDict.Readable(f.node) && t_enDict::EndsWord(f.node))
            room = EmitWord(path, len, t_enDict::NodeRecord(f.node), text, len, chosen, true);
        } else {
          t_enDict::NodeIterator it(m_enDict, f.node, len, path);
          while (room && it.Next())
            room = EmitRecords(it.GetPath(), it.GetDepth(), it.GetLeafData(), it.GetLeafCount(), text, len, chosen,
                               false);
        }
      } else {
        // The run of records that carry the path's letters past D.
        const u32 j = static_cast<u32>(len - depth);
        const u8* rec = f.rec;
        int run = 0;
        for (const u8* r = rec; run < f.left && SuffixStartsWith(r, path + depth, j, false); r = t_enDict::NextRecord(r))
          ++run;
        t_enDict::LeafIterator it(depth, path, rec, run, static_cast<int>(j));
        while (room && it.Next())
          room = EmitRecords(it.GetPath(), it.GetDepth(), it.GetLeafData(), it.GetLeafCount(), text, len, chosen, exact);
      }
      if (!room) return;  // the word list is full: nothing more can be added
      --p;
      continue;
    }
    t_frame& f = frames[p];
    const t_keyAlternatives& a = p < chosen ? static_cast<const t_keyAlternatives&>(letterCase) : alt;
    const u16 c = f.alt < t_digitKeyAlternatives::c_nMaxAlternatives ? a.GetAlternative(text[p], f.alt++) : 0;
    if (!c) {
      --p;
      continue;
    }
    t_frame& next = frames[p + 1];
    if (p < depth) {
      const u8* e = m_enDict.FindIndex(f.node, c);
      if (!e) continue;
      const u8* child = t_enDict::Child(f.node, e);
      if (p + 1 < depth) {
        next = {child, nullptr, 0, 0};
      } else {
        if (!m_enDict.Readable(child)) continue;
        next = {nullptr, t_enDict::BlockFirstRecord(child), static_cast<int>(t_enDict::BlockCount(child)), 0};
      }
    } else {
      // The first record that carries the path's letters past D and c after them.
      const u32 j = static_cast<u32>(p - depth);
      const u8* r = f.rec;
      int left = f.left;
      while (left > 0 && !(SuffixStartsWith(r, path + depth, j, true) && t_enDict::RecordSuffix(r)[j] == c)) {
        r = t_enDict::NextRecord(r);
        --left;
      }
      if (left == 0) continue;
      next = {nullptr, r, left, 0};
    }
    path[p] = c;
    ++p;
  }
}

void t_enInterface::SetMatchCount(const u16* text, int len) {
  if (!m_enDict.IsAttached() || len <= 0) return;
  const int depth = static_cast<int>(m_enDict.GetDepth());
  u16 lower[c_nMaxTextUnits];
  for (int i = 0; i < len; ++i) lower[i] = ToLower(text[i]);
  const u8* node = m_enDict.GetRoot();
  const int walk = len < depth ? len : depth;
  t_matchWalk& kept = m_matchWalk;
  if (kept.root != node || kept.attachSerial != m_nAttachSerial) {
    kept.root = node;
    kept.attachSerial = m_nAttachSerial;
    kept.len = 0;
  }
  int k = 0;
  while (k < walk && k < kept.len && kept.letters[k] == lower[k]) node = kept.nodes[k++];
  kept.len = k;
  for (; k < walk; ++k) {
    const u8* e = m_enDict.FindIndex(node, lower[k]);
    if (!e) return;
    node = t_enDict::Child(node, e);
    kept.letters[k] = lower[k];
    kept.nodes[k] = node;
    kept.len = k + 1;
  }
  if (len < depth) {
    // The weights of the node's letters in one pass over its entries (each
    // letter has one at most), not a lookup for each of 52 letters.
    if (m_enDict.Level(node) != len) return;
    float lowerWeight[26] = {}, upperWeight[26] = {};
    for (u32 i = 0; i < t_enDict::ChildCount(node); ++i) {
      const u32 e = ReadLe32(t_enDict::ChildEntry(node, i));
      const u16 c = static_cast<u16>(ChildLetter(e));
      float* weight = IsLower(c) ? &lowerWeight[c - 'a'] : IsUpper(c) ? &upperWeight[c - 'A'] : nullptr;
      if (weight) *weight = std::pow(c_fChildWeightBase, static_cast<float>(ChildWeightCode(e)));
    }
    for (int l = 0; l < 26; ++l) m_fLetterScore[l] += c_fMatchCountScale * (lowerWeight[l] + upperWeight[l]);
    return;
  }
  // Past D the walk ends in a suffix block: the letters are weighted by the
  // records of the run that continue past the text, as shares of their total
  // weight, the same scale as a node's child weights.
  if (!m_enDict.Readable(node)) return;
  const u32 j = static_cast<u32>(len - depth);
  const u8* rec = t_enDict::BlockFirstRecord(node);
  int left = static_cast<int>(t_enDict::BlockCount(node));
  while (left > 0 && !SuffixStartsWith(rec, lower + depth, j, true)) {
    rec = t_enDict::NextRecord(rec);
    --left;
  }
  int run = 0;
  float total = 0;
  for (const u8* r = rec; run < left && SuffixStartsWith(r, lower + depth, j, true); r = t_enDict::NextRecord(r)) {
    total += std::pow(c_fRecordWeightBase, static_cast<float>(t_enDict::RecordFreq(r)));
    ++run;
  }
  if (run == 0 || !(total > 0)) return;
  const t_enDict::LeafIterator it(depth, lower, rec, run, static_cast<int>(j));
  for (int l = 0; l < 26; ++l)
    m_fLetterScore[l] += c_fMatchCountScale *
                         (it.Frequency(static_cast<u16>('a' + l)) + it.Frequency(static_cast<u16>('A' + l))) / total;
}

void t_enInterface::ChangeCaps(int first, int segStart, int len) {
  const t_compInfo& comp = t_parameters::GetInstance()->GetCompInfo();
  bool caps[c_nMaxTextUnits];
  bool any = false;
  for (int k = 0; k < len; ++k) any |= caps[k] = comp.GetCaps(segStart + k, false);
  if (!any) return;
  for (int i = first; i < m_nWordCount; ++i) {
    u16* w = m_pWords[i].word + 1;
    const int n = std::min(Length(m_pWords[i].word), len);
    for (int k = 0; k < n; ++k)
      if (caps[k]) w[k] = ToUpper(w[k]);
  }
}

namespace {

bool SameUnits(const u16* a, const u16* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, sizeof(u16) * a[0]) == 0;
}

bool IsSingleKeyWord(const t_enInterface::t_enWord& w) {
  return w.dictType == e_dictNone && w.freq == t_enInterface::c_nSingleKeyFreq;
}

}  // namespace

void t_enInterface::RomoveRepeatForPY(int first, bool nineKey) {
  const int end = m_nWordCount;
  if (end - first < 2) return;
  std::sort(m_pWords + first, m_pWords + end, QX_t_enDict_Cmp_Word);
  int out = first;
  for (int i = first + 1; i < end; ++i) {
    t_enWord& cur = m_pWords[out];
    const t_enWord& w = m_pWords[i];
    const bool sameFirst = cur.word[1] == w.word[1];
    if (SameUnits(cur.word, w.word)) {
      const bool dict = cur.dictType == e_dictEnglish || w.dictType == e_dictEnglish;
      if (w.freq < cur.freq) cur = w;
      if (dict) cur.dictType = e_dictEnglish;
    } else if (nineKey && sameFirst && IsSingleKeyWord(cur)) {
      cur = w;
    } else if (nineKey && sameFirst && IsSingleKeyWord(w)) {
      // dropped into the entry
    } else {
      m_pWords[++out] = w;
    }
  }
  m_nWordCount = static_cast<u16>(out + 1);
}

bool t_enInterface::QX_t_enDict_Cmp_Freq(const t_enWord& a, const t_enWord& b) {
  if (a.freq != b.freq) return a.freq < b.freq;
  if (a.word[0] != b.word[0]) return a.word[0] < b.word[0];
  return std::lexicographical_compare(a.word + 1, a.word + 1 + a.word[0], b.word + 1, b.word + 1 + b.word[0]);
}

bool t_enInterface::QX_t_enDict_Cmp_Word(const t_enWord& a, const t_enWord& b) {
  if (a.word[0] != b.word[0]) return a.word[0] < b.word[0];
  const u16* pa = a.word + 1;
  const u16* pb = b.word + 1;
  for (int i = 0; i < a.word[0]; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i];
  return a.freq < b.freq;
}

// Readers

t_enInterface::t_enState t_enInterface::GetEnStateInfo(int i) const {
  if (!m_pStates || i < 0 || i >= static_cast<int>(m_nStateCount)) return t_enState{0, 0, 0, 0};
  return m_pStates[i];
}

int t_enInterface::GetEnStateIndex(int start, int end) const {
  if (!m_pStates || start >= end) return -1;
  for (u32 i = 0; i < m_nStateCount; ++i)
    if (m_pStates[i].start <= start && end <= m_pStates[i].end) return static_cast<int>(i);
  return -1;
}

int t_enInterface::GetEnStateIndex(const t_arcPy* arc) const {
  if (!arc || t_parameters::GetInstance()->GetInputType() != INPUT_ENGLISH) return -1;
  return GetEnStateIndex(arc->start, arc->end);
}

int t_enInterface::GetTotalWordCount() const {
  if (!m_pStates || m_nStateCount == 0) return 0;
  const t_enState& last = m_pStates[m_nStateCount - 1];
  return last.firstWord + last.wordCount;
}

const u16* t_enInterface::GetEnDictWord(int i) const {
  if (!m_pWords || i < 0 || i >= GetTotalWordCount()) return nullptr;
  return Units(m_pWords[i].word);
}

int t_enInterface::GetEnDictLength(int i) const {
  if (!m_pWords || i < 0 || i >= GetTotalWordCount()) return 0;
  return Length(m_pWords[i].word);
}

i32 t_enInterface::GetEnDictFreq(int i) const {
  if (!m_pWords || i < 0 || i >= GetTotalWordCount()) return 0;
  return m_pWords[i].freq;
}

EDictType t_enInterface::GetEnDictType(int i) const {
  if (!m_pWords || i < 0 || i >= GetTotalWordCount()) return e_dictNone;
  return m_pWords[i].dictType;
}

bool t_enInterface::CheckENState() const {
  if (t_parameters::GetInstance()->GetInputType() != INPUT_ENGLISH || !m_pStates || m_nStateCount == 0) return false;
  return m_pStates[0].start == 0 && m_pStates[0].wordCount >= 1;
}

int t_enInterface::GetMatchCount(u16* out, int keys) const {
  if (!out) return 0;
  if (keys == 26) {
    for (int i = 0; i < 26; ++i) out[i] = InvLogS(m_fLetterScore[i]);
    return 1;
  }
  if (keys == 9) {
    for (int d = 2; d <= 9; ++d) {
      u32 sum = 0;
      for (const char* l = c_aKeyLetters[d]; *l; ++l) sum += InvLogS(m_fLetterScore[*l - 'a']);
      out[d] = static_cast<u16>(sum > 0xFFFF ? 0xFFFF : sum);
    }
    return 1;
  }
  return 0;
}

float t_enInterface::LogS(i32 n) {
  if (n <= 500) return 9752.874f - 18.460678f * static_cast<float>(n);
  if (n <= 600) return 2558.8298f - 4.0725899f * static_cast<float>(n);
  if (n <= 700) return 654.34521f - 0.89844900f * static_cast<float>(n);
  if (n <= 800) return 164.17509f - 0.19820599f * static_cast<float>(n);
  return 9.3504629f - 0.004675f * static_cast<float>(n);
}

u16 t_enInterface::InvLogS(float f) {
  if (std::isnan(f)) return 0xFFFF;
  double v;
  const double d = f;
  if (f >= 522.53479f)
    v = (9752.874 - d) / 18.460678;
  else if (d >= 115.2759)
    v = (2558.8298 - d) / 4.0725899;
  else if (d >= 25.4316)
    v = (654.34521 - d) / 0.89844900;
  else if (d >= 5.6103)
    v = (164.17509 - d) / 0.19820599;
  else
    v = (9.3504629 - d) / 0.004675;
  // Summed scores run far outside the table: clamp, never wrap.
  if (!(v > 0)) return 0;
  if (v >= 65535.0) return 0xFFFF;
  return static_cast<u16>(v);
}
