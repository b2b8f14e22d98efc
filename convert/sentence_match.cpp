// Word matching of the whole-sentence converter: the syllable records, the
// system-dictionary search of a chain, and the items of the words found.
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "convert/en_interface.h"
#include "convert/sentence.h"
#include "dict/name_data.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/hybrid.h"
#include "runtime/parameters.h"

namespace {

// Show-string code.
constexpr u32 c_uShowApostrophe = 0x80000000u;  // the text ended with an apostrophe
constexpr u32 c_uShowRaw = 0x40000000u;         // bits 0-15 hold the first unit alone
constexpr u32 c_uShowRawUnitMask = 0xFFFF;
// Six codes of five bits fill bits 0 to 29, which leaves bits 30 and 31 for the two flags above.
// More units or wider codes would run into those flags.
constexpr int c_nShowBits = 5;
constexpr u32 c_uShowCodeMask = 0x1F;
constexpr int c_nShowPackedUnits = 6;
// Letters take codes 1 to 26 and 0 ends the text, so the two extra characters start at 27.
constexpr u32 c_uShowCodeApostrophe = 27;
constexpr u32 c_uShowCodeOne = 28;

// Cost rules of the items.
constexpr u32 c_nPenaltyScale = 800;        // cost of a whole penalty, spread over the syllables
constexpr u32 c_nLatinCharCost = 2048;      // a lone letter or digit
constexpr u32 c_nLatinWordCost = 800;       // a short word of letters or digits
constexpr u32 c_nSingleCharCost = 50;       // any one-character word
// The highest cost that still takes the single-character surcharge: 65484 + 50 = 65534, so the sum
// stays below 0xFFFF and cannot wrap in the 16-bit cost field.
constexpr u32 c_nSingleCharCostBound = 65484;
constexpr u32 c_nNameOtherCost = 2048;      // name mode: a word without a name flag
constexpr u32 c_nSymbolCost = 1024;
constexpr int c_nMaxSameRun = 5;            // repeated letters up to this length cost more

// System-dictionary flags (full layout).
constexpr u8 c_uSysFlagNameFirst = 0x8;   // may start a name
constexpr u8 c_uSysFlagNamePart = 0x4;    // may be part of a name
// Decides which pass of FillNameItems takes a word. A word carrying just 0x2 counts as a name word
// there, though its item gets neither the start nor the part flag.
constexpr u8 c_uSysFlagNameAny = 0x2 | 0x4 | 0x8;

// The digits 2 to 9 as syllable ids: arcs of nine-key digit keys.
constexpr int c_nDigitKeyIdFirst = c_nDigitIdBase + 2;
// Input mode of a position where the digit was typed as a digit.
constexpr u32 c_nInputModeDigit = 2;

constexpr int c_nLetters = 26;
constexpr int c_nLettersAndDigits = 36;
constexpr u16 c_nCaseDistance = 'a' - 'A';

// A word's uuid is its word-pair key: words store one under a flag, single
// characters always do, and the decoded record answers 0 where none is stored.
bool HasUuid(const t_sysDict::t_wordInfo& info) { return info.uuid != 0; }

bool IsLatin(u16 c) { return c < 0x80 && (t_Hybrid::IsChar(c) || t_Hybrid::IsNumber(c)); }

// Room for the walk's iterators, of which a search makes only those of the
// levels its chain has.
union t_treeIterators {
  // The search builds iterators in place and runs no destructor on them, which is acceptable only
  // while the type has nothing to release.
  static_assert(std::is_trivially_destructible_v<t_sysTree::t_treeIterator>, "iterators are left as they are");
  // Constructs no array element. SearchSysDictByDmiV2 builds levels 0 to k by placement new before
  // it uses them, and the levels above k must not be read.
  t_treeIterators() {}
  t_sysTree::t_treeIterator a[t_Sentence::c_nMaxTreeLevels];
};

}  // namespace

// A found system word and what its item refers to.
struct t_Sentence::t_wordPick {
  t_sysDict::t_wordInfo info;
  int chars = 0;
  // Read together with kind: a dictionary word id for SENTENCE_WORD_SYS, a packed input range from
  // TransferSymbolInfo2Offset for SENTENCE_WORD_SYMBOL.
  u32 wordRef = 0;
  int kind = SENTENCE_WORD_SYS;
  bool latin = false;
};

t_Sentence::t_Sentence(t_heap* heap) {
  // Records are read only below m_nDmiTotal, and each is written by FillDmi
  // as the total passes it. The caches are made at their first use: until
  // then there is nothing to clear either.
  if (heap) m_pDmi = static_cast<tagTDictMatchInfo*>(heap->Alloc(sizeof(tagTDictMatchInfo) * c_nMaxDmi));
  m_pNode[0] = tagTMatrixNode();
}

// An allocation that fails leaves its pointer null. ExtendDmi then searches without that cache and
// tries again at the next first syllable.
void t_Sentence::MakeStartCaches() {
  if (!m_pHalfCache) m_pHalfCache = new (std::nothrow) t_HalfItemCache();
  if (!m_pItemCache) m_pItemCache = new (std::nothrow) t_ItemCache();
}

// The record area was taken from the heap handed to the constructor, so it is not deleted here.
t_Sentence::~t_Sentence() {
  delete m_pHalfCache;
  delete m_pItemCache;
  delete[] m_pSearchMemo;
  delete[] m_pWordFacts;
}

// Identifies the word data by more than the two object addresses: the version, the single-word
// count and the tree's buffer address and size also reveal new data loaded into the same objects.
// Fields of an absent dictionary keep their defaults.
t_Sentence::t_cacheStamp t_Sentence::StampOf(const t_sentenceDicts& dicts) const {
  t_cacheStamp s;
  s.sysDict = dicts.sysDict;
  s.sysTree = dicts.sysTree;
  if (dicts.sysDict) {
    s.version = dicts.sysDict->GetVersion();
    s.chars = dicts.sysDict->GetSingleWordCount();
  }
  if (dicts.sysTree) {
    s.treeBytes = dicts.sysTree->GetBuffer().m_pData;
    s.treeSize = dicts.sysTree->GetBuffer().m_nSize;
  }
  return s;
}

// The stamp covers just the system dictionary and its tree, because the search memo, the word
// facts and the item memo are derived from those two. Setting the same pair again keeps what has
// been learned.
void t_Sentence::SetDicts(const t_sentenceDicts& dicts) {
  m_dicts = dicts;
  const t_cacheStamp s = StampOf(dicts);
  if (!(s == m_stamp)) {
    ClearItemCaches();
    m_stamp = s;
  }
}

// Entries are reset in place and the tables stay allocated. The ring of memo ids needs no reset,
// since it is read solely through search memo entries, which are reset here.
void t_Sentence::ClearItemCaches() {
  if (m_pHalfCache) m_pHalfCache->Clear();
  if (m_pItemCache) m_pItemCache->Clear();
  if (m_pSearchMemo) std::fill(m_pSearchMemo, m_pSearchMemo + (1 << c_nSearchMemoBits), t_searchMemo());
  if (m_pWordFacts) std::fill(m_pWordFacts, m_pWordFacts + (1 << c_nWordFactsBits), t_wordFacts());
  if (m_pItemMemo) std::fill(m_pItemMemo.get(), m_pItemMemo.get() + (1 << c_nItemMemoBits), t_itemMemo());
  for (t_pathWord& w : m_aPathWord) w.known = false;
  // A position without cache lookups would not show that the words changed.
  m_bHeld = false;
}

// The caches and memos survive this: they are keyed by syllable ids and word ids and hold no
// record index that could go stale.
void t_Sentence::ResetMatchRecords() {
  // A record is written again before the total passes it.
  m_nDmiTotal = 0;
  m_nItemCount = 0;
  m_bHeld = false;
}

// Ids below this belong to the syllable tree. From here on come 26 letters and then ten digits,
// which is the span LatinId tests. Without a syllable tree the base is 0.
int t_Sentence::LetterBase() const { return m_dicts.pyTree ? m_dicts.pyTree->GetSyllableCount() : 0; }

// Hands out a cleared slot but does not count it. The caller raises m_nItemCount once the item is
// filled, so a slot that is not counted is handed out again. Null means the array is full.
tagTDataItem* t_Sentence::NextItem() {
  if (m_nItemCount >= c_nMaxItems) return nullptr;
  m_aItem[m_nItemCount] = tagTDataItem();
  return &m_aItem[m_nItemCount];
}

// ---- records ----

int t_Sentence::PrevOf(int i) const {
  if (!ValidDmi(i) || m_pDmi[i].IsFirst()) return -1;
  // Records only point back, to a record written before them; anything else
  // ends the chain.
  const int p = m_pDmi[i].PrevIndex();
  // The strictly smaller index is what ends every walk over a chain: from record 7 at most seven
  // steps are possible, even if a stored link were corrupt.
  return p < i ? p : -1;
}

// Gives 0 for -1 or an invalid index. ExtendDmi adds 1 for the syllable being appended, so a
// path's first syllable has length 1.
int t_Sentence::GetDmiNumOnPath(short d) const {
  int n = 0;
  for (int i = ValidDmi(d) ? d : -1; i >= 0; i = PrevOf(i)) ++n;
  return n;
}

// The pointers refer into the record area. A result of 0 covers both an invalid d and a chain
// longer than cap; a chain of exactly cap records is accepted.
int t_Sentence::CollectChain(int d, const tagTDictMatchInfo** chain, int cap) const {
  // One walk back, last syllable first, then turned round.
  int n = 0;
  for (int i = ValidDmi(static_cast<short>(d)) ? d : -1; i >= 0; i = PrevOf(i)) {
    // Tested before the write, so the array is not overrun; a chain that is too long is given up
    // whole instead of being cut.
    if (n == cap) return 0;
    chain[n++] = &m_pDmi[i];
  }
  std::reverse(chain, chain + n);
  return n;
}

// Packs one syllable into the bit fields. The weights and the length saturate at their field
// limits, but the ids are merely masked, so an id that is too large would silently turn into
// another one. ExtendDmi therefore checks the id range before it calls this.
void t_Sentence::FillDmi(tagTDictMatchInfo* rec, short prev, u16 first, u16 end, int length, u32 showCode,
                         int incomplete, int fuzzy, int corrected, int hasLonger) {
  if (!rec) return;
  using R = tagTDictMatchInfo;
  // A long chain of prefix arcs keeps the largest weight the field holds, so
  // that it never looks cheap again.
  const int inc = std::clamp(incomplete, 0, R::c_nMaxIncomplete);
  const int fz = std::clamp(fuzzy, 0, static_cast<int>(R::c_nFuzzyMask));
  rec->showCode = showCode;
  rec->m_uIds = static_cast<u16>(inc | ((first & R::c_nPyIdMask) << R::c_nPyIdFirstShift));
  rec->m_uRange = static_cast<u16>((end & R::c_nPyIdMask) | (fz << R::c_nFuzzyShift) |
                                   ((corrected ? 1 : 0) << R::c_nCorrectedShift));
  rec->m_uInput = static_cast<u8>((std::clamp(length, 0, R::c_nMaxInputLength) & R::c_nInputLengthMask) |
                                  ((hasLonger ? 1 : 0) << R::c_nHasLongerShift));
  // A negative prev marks the first syllable of a path and is stored as the reserved value that
  // PrevOf recognises through IsFirst.
  rec->m_uPrev = static_cast<u16>(prev < 0 ? R::c_nNoPrev : (prev & R::c_nPrevMask));
}

bool t_Sentence::LatinId(int id) const {
  const int base = LetterBase();
  return id >= base && id < base + c_nLettersAndDigits;
}

// True when the new syllable and the chain's last one are both letters or digits and a separator
// was typed directly before start. At start 0 there is no earlier character, and start - 1 would
// wrap to a huge unsigned index.
bool t_Sentence::CheckSeparatorAmongEnglish(short pyIdFirst, short d, int start) const {
  if (start <= 0 || !ValidDmi(d)) return false;
  if (!LatinId(pyIdFirst) || !LatinId(m_pDmi[d].PyIdFirst())) return false;
  return t_Hybrid::IsSeparator(t_parameters::GetInstance()->GetInputChar(static_cast<unsigned>(start - 1)));
}

// Appends one syllable to the chain ending at d, or starts a chain when d is -1. On 1 the new
// record sits at the old m_nDmiTotal and count items lie in m_aItem. A result of 1 with count 0 is
// normal: no word ends here, but longer ones go on. On 0 no record was added.
int t_Sentence::ExtendDmi(short d, short first, short end, int length, u16* text, int& count, int incomplete,
                          int fuzzy, t_arcPy* arc) {
  count = 0;
  m_nItemCount = 0;
  bool found = false;
  if (!arc || !m_pDmi) return 0;
  const tagTDictMatchInfo* rec = nullptr;
  bool corrected = arc->Has(ARC_KEY_CORRECT);
  if (d != -1) {
    if (!ValidDmi(d)) return 0;
    rec = &m_pDmi[d];
    // The flag was set from the search that made this record. Without it no word continues past
    // this point, so the extension is dropped before any further search.
    if (!rec->HasLonger()) return 0;
    // Each record stores the sums for its whole chain, so adding the last record's weights is
    // enough and the chain need not be walked.
    incomplete += rec->IncompleteCount();
    fuzzy += rec->FuzzyCount();
    corrected = corrected || rec->Corrected();
  }
  // An incomplete syllable weighs 1 and a fuzzy one 0.8: two incomplete syllables give 2.0, two
  // fuzzy ones 1.6. The sum for the whole path is taken before FillDmi clamps the weights.
  const float penalty = static_cast<float>(incomplete) + 0.8f * static_cast<float>(fuzzy);
  // Stops when the record area is full, when the path is too fuzzy, or when it mixes incomplete
  // and fuzzy syllables; the two kinds are not combined on one path.
  if (m_nDmiTotal >= c_nMaxDmi || fuzzy > tagTDictMatchInfo::c_nMaxFuzzy || (incomplete > 0 && fuzzy > 0)) return 0;
  // On nine-key layouts a path with incomplete weight 2 still passes, while weight 3 is dropped.
  if (t_parameters::GetInstance()->Is9KeyOr9KeySpType() && penalty > 2.0f) return 0;
  // Once a continued path is this incomplete, the prefix stands for its first id alone: a range 40
  // to 52 shrinks to 40 to 41, which keeps the walk from fanning out further.
  if (incomplete > tagTDictMatchInfo::c_nMaxIncomplete && rec) end = static_cast<short>(first + 1);
  // The record keeps 9-bit ids.
  if (first < 0 || end <= first || end > tagTDictMatchInfo::c_nMaxPyId) return 0;
  // An index of 0 or more sends the arc to the English dictionary, and the system dictionary is
  // then not searched for it.
  const int en = m_dicts.en ? m_dicts.en->GetEnStateIndex(arc) : -1;
  // From here length covers the input of the whole chain. The symbol and English checks rely on
  // this when they subtract InputLength from the arc's start to find where the word begins.
  if (rec) length += rec->InputLength();
  if (length <= 0 || length > tagTDictMatchInfo::c_nMaxInputLength) return 0;

  if (en >= 0) {
    count = FillENDataItem(d, length, penalty, arc, en, found);
  } else {
    u32 ids[c_nRangeSearchWords];
    int n = 0;
    const bool several = end - first > 1;
    // A range of ids comes from a prefix and a single id from one syllable; each has its own word
    // limit. The ids array is sized by the range limit.
    const int max = several ? c_nRangeSearchWords : c_nSearchWords;
    const u16 ch = arc->text ? arc->text[0] : 0;
    if (!rec) MakeStartCaches();
    // The two caches serve just the first syllable of a path. Ranges are kept by first id, end and
    // typed letter; single ids need no more than the id, as end is then first + 1. Longer chains
    // rely on the search memo.
    if (!rec && several && m_pHalfCache) {
      const bool hit = m_pHalfCache->IsItemInCache(first, end, ch);
      if (hit) {
        n = m_pHalfCache->GetItemInCache(first, end, ch, ids);
        // A hit reports found without walking the tree, while a miss takes it from the walk.
        // Whether a lookup hits can therefore affect the record's HasLonger flag, which is why
        // ReplayCacheLookups insists on the same hits.
        found = true;
      } else {
        n = SearchSysDictByDmiV2(-1, first, end, ids, max, found);
        if (m_pHalfCache->NeedItemInCache(first)) (void)m_pHalfCache->PutItemInCache(first, end, ch, ids, n);
      }
      // Logged after the store, with the hit state from before it, so that a replay sees the
      // lookup as it really went.
      LogCacheLookup(true, first, end, ch, hit, ids, n);
    } else if (!rec && !several && m_pItemCache) {
      const bool hit = m_pItemCache->IsItemInCache(first);
      if (hit) {
        n = m_pItemCache->GetItemInCache(first, ids);
        found = true;
      } else {
        n = SearchSysDictByDmiV2(-1, first, end, ids, max, found);
        if (m_pItemCache->NeedItemInCache(first)) (void)m_pItemCache->PutItemInCache(first, ids, n);
      }
      LogCacheLookup(false, first, end, ch, hit, ids, n);
    } else {
      n = SearchSysDictByDmiV2(d, first, end, ids, max, found);
    }
    if (n > 0) {
      count = FillDataItem(ids, GetDmiNumOnPath(d) + 1, n, penalty, corrected ? 1 : 0,
                           const_cast<tagTDictMatchInfo*>(rec), arc);
    } else if (!rec && arc->Has(ARC_PER_UNIT)) {
      // Reached when the dictionary has no word for a typed symbol at the start of a path: the
      // symbol then becomes an item of its own, so the path can still pass over it.
      count = FillDataItemForSymbol(1, penalty, arc);
    }
  }
  // A record is worth keeping if a word ends here or a longer one continues; with neither, the
  // path is dead.
  if (count == 0 && !found) return 0;
  // The show code is reused when text is the very pointer m_pShowText. Contents are not compared,
  // so m_nShowCode has to belong to what that buffer holds at the moment.
  FillDmi(&m_pDmi[m_nDmiTotal], d, static_cast<u16>(first), static_cast<u16>(end), length,
          text && text == m_pShowText ? m_nShowCode : EncodeShowStr(text), incomplete, fuzzy, corrected ? 1 : 0,
          found ? 1 : 0);
  ++m_nDmiTotal;
  return 1;
}

// Once the log is full, further lookups are dropped and m_bLookupsFit is cleared to tell that the
// log is incomplete.
void t_Sentence::LogCacheLookup(bool range, int first, int end, u16 ch, bool hit, const u32* ids, int n) {
  if (!m_bLogLookups) return;
  if (m_nLookupTotal >= c_nMaxCacheLookups) {
    m_bLookupsFit = false;
    return;
  }
  t_cacheLookup& l = m_aLookup[m_nLookupTotal++];
  l.first = static_cast<u16>(first);
  l.end = static_cast<u16>(end);
  l.ch = ch;
  l.range = range;
  l.hit = hit;
  // Ids are kept for misses alone, as those are what a replay has to store; a hit changes nothing
  // in the cache.
  l.count = static_cast<u8>(hit ? 0 : std::clamp(n, 0, c_nItemCacheIds));
  std::copy(ids, ids + l.count, l.ids);
}

// Repeats the effect of position p's logged lookups on the caches without searching. The first
// pass only checks that each lookup would hit or miss as before; the second does the stores. A
// false result therefore leaves both caches untouched. p must be at least 1, because the
// position's first entry is found at p - 1.
bool t_Sentence::ReplayCacheLookups(int p) {
  const int first = m_aLookupEnd[p - 1];
  const int last = m_aLookupEnd[p];
  // Nothing was looked up at this position, so it repeats trivially, even if the caches were never
  // made.
  if (first == last) return true;
  if (!m_pHalfCache || !m_pItemCache) return false;
  // What the lookups before this one stored, as the caches would hold it:
  // a letter's range slot, and the ids the one-id cache took.
  struct t_slot {
    bool set = false;
    u16 first = 0;
    u16 end = 0;
    bool filled = false;
  };
  t_slot letter[t_HalfItemCache::c_nLetters];
  u16 taken[c_nMaxCacheLookups];
  int takenCount = 0;
  for (int i = first; i < last; ++i) {
    const t_cacheLookup& l = m_aLookup[i];
    bool hit = false;
    if (l.range) {
      const bool valid = l.ch >= 'a' && l.ch <= 'z' && l.first < c_nItemCacheIdBound && l.end > l.first;
      const t_slot* s = valid ? &letter[l.ch - 'a'] : nullptr;
      // A letter holds one range at a time, so a store simulated earlier hides the real cache. If
      // 'b' stored 10 to 20 and then 10 to 15, a new lookup of 10 to 20 must miss, whatever the
      // cache held at the beginning.
      hit = s && s->set ? s->filled && s->first == l.first && s->end == l.end
                        : m_pHalfCache->IsItemInCache(l.first, l.end, l.ch);
      if (hit != l.hit) return false;
      // An empty result still claims the letter's slot but is marked unfilled, so a repeat of the
      // same lookup counts as a miss.
      if (!hit && valid) letter[l.ch - 'a'] = t_slot{true, l.first, l.end, l.count > 0};
    } else {
      hit = m_pItemCache->IsItemInCache(l.first) || std::find(taken, taken + takenCount, l.first) != taken + takenCount;
      if (hit != l.hit) return false;
      // At most one id is added per logged lookup, so the array, as long as the log, cannot
      // overflow.
      if (!hit && l.count > 0 && m_pItemCache->NeedItemInCache(l.first)) taken[takenCount++] = l.first;
    }
  }
  // Every lookup came out as recorded, so the stores can be made in their original order.
  for (int i = first; i < last; ++i) {
    const t_cacheLookup& l = m_aLookup[i];
    if (l.hit) continue;
    if (l.range) {
      if (m_pHalfCache->NeedItemInCache(l.first)) (void)m_pHalfCache->PutItemInCache(l.first, l.end, l.ch, l.ids, l.count);
    } else if (m_pItemCache->NeedItemInCache(l.first)) {
      (void)m_pItemCache->PutItemInCache(l.first, l.ids, l.count);
    }
  }
  return true;
}

// ---- the system dictionary ----

int t_Sentence::SearchSysDictByDmiV2(int d, u16 first, u16 end, u32* ids, int max, bool& found) {
  // Finds the words spelled by chain d plus the range first to end, where end is excluded. A
  // depth-first walk takes one tree level per syllable, and the words at the last level compete in
  // a bounded heap. The ids come back in the heap's sorted order. found tells whether a matching
  // node has children, meaning that longer words exist.
  found = false;
  const t_sysTree* tree = m_dicts.sysTree;
  const t_sysDict* dict = m_dicts.sysDict;
  if (!ids || max <= 0 || !tree || !tree->IsReady() || !dict || first >= end) return 0;
  max = std::min(max, c_nRangeSearchWords);
  const tagTDictMatchInfo* chain[c_nMaxTreeLevels - 1];
  int k = 0;
  if (d != -1) {
    if (!ValidDmi(d)) return 0;
    // A chain grown through letter records is not bounded by the tree's
    // depth; one beyond the walk's levels spells no word.
    k = CollectChain(d, chain, c_nMaxTreeLevels - 1);
    // For a valid d this means the chain was too long for the walk.
    if (k == 0) return 0;
  }
  u16 lo[c_nMaxTreeLevels];
  u16 hi[c_nMaxTreeLevels];
  for (int i = 0; i < k; ++i) {
    lo[i] = static_cast<u16>(chain[i]->PyIdFirst());
    hi[i] = static_cast<u16>(chain[i]->PyIdEnd());
  }
  // The new syllable is the deepest level. A record with ids 12 to 13 followed by an arc with 40
  // to 52 gives k = 1, lo = {12, 40} and hi = {13, 52}.
  lo[k] = first;
  hi[k] = end;
  // The same walk answers the same words: the tree and the dictionary are
  // those of the memo until the caches are cleared.
  t_searchMemo* memo = nullptr;
  if (!m_pSearchMemo && k < c_nMemoLevels) m_pSearchMemo = new (std::nothrow) t_searchMemo[1 << c_nSearchMemoBits];
  if (m_pSearchMemo && k < c_nMemoLevels) {
    u32 h = 2166136261u ^ static_cast<u32>(max);
    // Mixes every bound of the path, and the top bits pick the one entry this search may use.
    // Different searches can share an entry, so the full key is compared below, and a later result
    // simply replaces an earlier one.
    for (int i = 0; i <= k; ++i) h = ((h ^ lo[i]) * 16777619u ^ hi[i]) * 16777619u;
    memo = &m_pSearchMemo[h >> (32 - c_nSearchMemoBits)];
    // The ids live in a shared ring that later results overwrite, so an entry counts only while
    // fewer than a full ring has followed its start. With a ring of 1024 ids, for instance, a
    // result starting at 100 can be read until the total passes 1124. The masking needs a ring
    // size that is a power of two. Empty results need no ring.
    if (memo->levels == k + 1 && memo->max == max && std::equal(lo, lo + k + 1, memo->lo) &&
        std::equal(hi, hi + k + 1, memo->hi) &&
        (memo->count == 0 || (m_pMemoIds && m_nMemoIdsWritten - memo->start <= c_nMemoIdRing))) {
      found = memo->found;
      for (int i = 0; i < memo->count; ++i) ids[i] = m_pMemoIds[(memo->start + static_cast<u32>(i)) & (c_nMemoIdRing - 1)];
      return memo->count;
    }
  }

  t_topNByHeap<tag_tSortItem, tCompCandSys, c_nRangeSearchWords>& heap = m_searchHeap;
  heap.Reserve(max);
  t_treeIterators room;
  t_sysTree::t_treeIterator* its = room.a;
  for (int i = 0; i <= k; ++i) new (&its[i]) t_sysTree::t_treeIterator(tree);
  u32 nodeIds[c_nRangeSearchWords];
  int level = 0;
  // Starts below the root at position 0. From here on, on tells whether the iterator of the
  // current level stands on a child within its range.
  bool on = its[0].Begin(0, lo[0], hi[0]);
  while (true) {
    if (!on) {
      // This level is used up: go back to the parent and take its next child. Running out at level
      // 0 ends the walk.
      if (level == 0) break;
      --level;
      on = its[level].Next();
      continue;
    }
    const u32 pos = its[level].GetChildPos();
    if (level == k) {
      // Set even if the node has no words of its own, so that a path in the middle of a word can
      // be extended.
      if (tree->GetChildNum(pos) > 0) found = true;
      const int m = tree->GetOffset(pos, nodeIds, max);
      // The tree keeps a node's ids by frequency, most frequent first: once
      // the full heap refuses one (its value above the top's, which a
      // refusal leaves), it would refuse every later one.
      for (int i = 0; i < m; ++i)
        if (!heap.Insert(tag_tSortItem{nodeIds[i], dict->GetSysWordFreq(nodeIds[i])})) break;
      // A child with nothing in the next syllable's range is passed over in favour of its sibling;
      // otherwise the walk goes down one level.
      on = its[level].Next();
    } else if (its[level + 1].Begin(pos, lo[level + 1], hi[level + 1])) {
      ++level;
    } else {
      on = its[level].Next();
    }
  }
  t_unsetArray<tag_tSortItem, c_nRangeSearchWords> sorted;
  const int n = heap.GetSortedData(sorted.begin());
  for (int i = 0; i < n; ++i) ids[i] = sorted[i].wordId;
  // The ring is made when the first non-empty result is to be kept. If that fails, empty results
  // can still be remembered.
  if (memo && n > 0 && !m_pMemoIds) m_pMemoIds.reset(new (std::nothrow) u32[c_nMemoIdRing]);
  if (memo && (n == 0 || m_pMemoIds)) {
    memo->levels = static_cast<u8>(k + 1);
    memo->count = static_cast<u8>(n);
    memo->found = found;
    memo->max = static_cast<u8>(max);
    std::copy(lo, lo + k + 1, memo->lo);
    std::copy(hi, hi + k + 1, memo->hi);
    // The start is the running count of ids written, not a slot number; the difference from the
    // current count shows later whether the ids have been overwritten.
    memo->start = m_nMemoIdsWritten;
    for (int i = 0; i < n; ++i) m_pMemoIds[(m_nMemoIdsWritten + static_cast<u32>(i)) & (c_nMemoIdRing - 1)] = ids[i];
    m_nMemoIdsWritten += static_cast<u32>(n);
  } else if (memo) {
    // No ring to hold the ids: level count 0 matches no search, since a search has at least one
    // level.
    memo->levels = 0;
  }
  return n;
}

// Spreads the penalty over the syllables, so the same weight hurts a long word less. Penalty 1
// over 3 syllables adds 800 / 3, cut to 266, and a cost of 1000 becomes 1266.
u16 t_Sentence::AddPenalty(u32 cost, float penalty, int length) {
  if (penalty == 0.0f) return static_cast<u16>(std::min<u32>(cost, 0xFFFF));
  const float add = penalty * static_cast<float>(c_nPenaltyScale) / static_cast<float>(std::max(length, 1));
  // Written as a negation so that a NaN is caught along with negative values; both leave the cost
  // without a penalty.
  if (!(add >= 0.0f)) return static_cast<u16>(std::min<u32>(cost, 0xFFFF));
  // Tested before the conversion, because turning a float beyond the integer's range into u32 is
  // undefined.
  if (add >= 65535.0f) return 0xFFFF;
  return SatAdd(cost, static_cast<u32>(add));
}

// Decodes the word and decides whether it may become an item on this path. After false, pick may
// be partly overwritten and must not be used; on success kind, wordRef and latin are all set anew,
// so one pick can serve a whole loop. PickFacts repeats these decisions and has to stay in step.
bool t_Sentence::PickWord(u32 id, int length, const tagTDictMatchInfo* d, const t_arcPy* arc,
                          t_wordPick& pick) const {
  if (!m_dicts.sysDict || !m_dicts.sysDict->GetSysWord(id, pick.info, INPUT_PINYIN)) return false;
  pick.chars = std::min<int>(pick.info.pyCount, 64);
  if (pick.chars <= 0) return false;
  if (NotSameSymbol(pick.info.word, d, arc, length)) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  if (pick.chars == 1 && arc->pyIdFirst >= c_nDigitKeyIdFirst && arc->pyIdEnd < c_nSymbolId) {
    // A digit key read as a one-character word only where the user chose it
    // or typed it as a digit.
    const t_compInfo& comp = params.GetCompInfo();
    if (!(comp.GetFilterEnd(64, false) > arc->start || comp.GetInputMode(arc->start, false) == c_nInputModeDigit))
      return false;
  }
  // The item refers to the typed unit in the input rather than to the dictionary word, so what was
  // typed is what the reference leads back to.
  if (arc->Has(ARC_PER_UNIT) && pick.chars == 1) {
    pick.kind = SENTENCE_WORD_SYMBOL;
    pick.wordRef = TransferSymbolInfo2Offset(arc->start, arc->start + 1);
    pick.latin = true;
  } else {
    pick.kind = SENTENCE_WORD_SYS;
    pick.wordRef = id;
    pick.latin = false;
    // Looks at no more characters than the path has syllables, and no more than the word has.
    for (int i = 0; i < std::min(length, pick.chars); ++i) pick.latin = pick.latin || IsLatin(pick.info.word[i]);
  }
  return true;
}

// Turns word ids into items in m_aItem, in the order of ids, and returns their number. Name mode
// has its own rules; otherwise an item memo, the kept word facts or a full decode supplies the
// words, and one shared routine computes the costs.
int t_Sentence::FillDataItem(u32* ids, int length, int n, float penalty, int corrected, tagTDictMatchInfo* d,
                             t_arcPy* arc) {
  m_nItemCount = 0;
  if (!ids || !arc || n <= 0 || length <= 0) return 0;
  n = std::min(n, c_nMaxItems);
  if (t_parameters::GetInstance()->IsNameMode()) return FillNameItems(ids, length, n, penalty, corrected, d, arc);
  const int base = (penalty > 0 ? SENTENCE_ITEM_PENALTY : 0) | (corrected ? SENTENCE_ITEM_CORRECTED : 0);
  // Without a symbol typed on the path no word is refused for its text:
  // what the items need of a word is kept by id.
  const bool symbols = SymbolOnPath(d, arc, length);
  if (!symbols && !m_pWordFacts) m_pWordFacts = new (std::nothrow) t_wordFacts[1 << c_nWordFactsBits];
  // An item list can be kept only if it follows from the ids, length, penalty and correction
  // alone. A per-unit arc puts its input position into the items, and a digit key depends on what
  // the user has chosen so far, so both are left out.
  const bool keepable = !symbols && m_pWordFacts && n <= c_nItemMemoWords && !arc->Has(ARC_PER_UNIT) &&
                        !(arc->pyIdFirst >= c_nDigitKeyIdFirst && arc->pyIdEnd < c_nSymbolId);
  if (keepable && !m_pItemMemo) m_pItemMemo.reset(new (std::nothrow) t_itemMemo[1 << c_nItemMemoBits]);
  t_itemMemo* memo = nullptr;
  u32 penaltyBits = 0;
  // The penalty is compared by its bits, which makes the memo key exact.
  std::memcpy(&penaltyBits, &penalty, sizeof penaltyBits);
  if (keepable && m_pItemMemo) {
    u32 h = ((2166136261u ^ static_cast<u32>(length)) * 16777619u ^ penaltyBits) * 16777619u ^ static_cast<u32>(corrected);
    for (int i = 0; i < n; ++i) h = (h ^ ids[i]) * 16777619u;
    memo = &m_pItemMemo[h >> (32 - c_nItemMemoBits)];
    if (memo->n == n && memo->length == length && memo->corrected == (corrected ? 1 : 0) &&
        memo->penalty == penaltyBits && std::equal(ids, ids + n, memo->ids)) {
      std::copy(memo->items, memo->items + memo->count, m_aItem);
      m_nItemCount = memo->count;
      return m_nItemCount;
    }
  }
  // The kept facts of the words are fetched together, not one miss after another.
  if (!symbols && m_pWordFacts) {
    for (int i = 0; i < n; ++i) __builtin_prefetch(&m_pWordFacts[WordFactsIndex(ids[i])]);
  }
  // The penalty adds the same to every word of the path.
  const bool penalised = penalty != 0.0f;
  // The same calculation as in AddPenalty, done once for the whole list. The two must stay equal,
  // or name mode and normal mode would weigh a penalty differently.
  const float penaltyAdd = penalised ? penalty * static_cast<float>(c_nPenaltyScale) / static_cast<float>(std::max(length, 1)) : 0.0f;
  const bool penaltyAdds = penalised && penaltyAdd >= 0.0f;
  const bool penaltyFills = penaltyAdds && penaltyAdd >= 65535.0f;
  const u32 penaltyUnits = penaltyAdds && !penaltyFills ? static_cast<u32>(penaltyAdd) : 0;
  auto fill = [&](tagTDataItem& item, const t_wordFacts& f, u32 wordRef, bool latin, int kind) {
    const int chars = f.chars;
    const bool uuid = f.uuid != 0;
    // Surcharges come after the penalty and add up. A lone letter with frequency 300 and no
    // penalty costs 300 + 2048 + 800 + 50 = 3198, because a single character also counts as a run
    // of equal ones. Two equal letters pay 800 twice.
    u32 cost = penaltyFills ? 0xFFFF : (penaltyAdds ? SatAdd(f.freq, penaltyUnits) : std::min<u32>(f.freq, 0xFFFF));
    const bool anyLatin = f.firstLatin < chars;
    if (chars == 1 && IsLatin(f.first)) cost = SatAdd(cost, c_nLatinCharCost);
    if (chars == 2 && anyLatin) cost = SatAdd(cost, c_nLatinWordCost);
    if (chars <= c_nMaxSameRun && f.allSame && anyLatin) cost = SatAdd(cost, c_nLatinWordCost);
    if (chars == 1 && cost <= c_nSingleCharCostBound) cost += c_nSingleCharCost;
    item.cost = static_cast<u16>(cost);
    item.wordRef = wordRef;
    item.uuid = f.uuid;
    item.Set(chars, latin, base | (uuid ? SENTENCE_ITEM_HAS_UUID : 0), kind);
  };
  if (!symbols && m_pWordFacts && !arc->Has(ARC_PER_UNIT) &&
      !(arc->pyIdFirst >= c_nDigitKeyIdFirst && arc->pyIdEnd < c_nSymbolId)) {
    // Neither a digit key nor a typed symbol: every word the dictionary
    // reads is an item of a system word.
    for (int i = 0; i < n && m_nItemCount < c_nMaxItems; ++i) {
      const t_wordFacts* f = FactsFor(ids[i]);
      if (!f || !f->Ok()) continue;
      // firstLatin is 0xFF for a word without letters or digits, which is above any length here,
      // so the comparison is then false.
      fill(m_aItem[m_nItemCount++], *f, ids[i], f->firstLatin < std::min<int>(length, f->chars), SENTENCE_WORD_SYS);
    }
  } else {
    t_wordPick pick;
    for (int i = 0; i < n; ++i) {
      t_wordFacts f;
      t_factsPick fp;
      // With a symbol on the path the word's text must be compared, and without the table there
      // are no kept facts; both cases decode the word through PickWord.
      if (symbols || !m_pWordFacts) {
        if (!PickWord(ids[i], length, d, arc, pick)) continue;
        f = FactsOf(ids[i], pick.info);
        f.chars = static_cast<u8>(pick.chars);
        fp.latin = pick.latin;
        fp.kind = pick.kind;
        fp.wordRef = pick.wordRef;
      } else if (!PickFacts(ids[i], length, arc, f, fp)) {
        continue;
      }
      tagTDataItem* item = NextItem();
      if (!item) break;
      fill(*item, f, fp.wordRef, fp.latin, fp.kind);
      ++m_nItemCount;
    }
  }
  // Reached on a miss only, as a hit has already returned. keepable limited n to the memo's
  // capacity, and there are no more items than ids, so both copies fit.
  if (memo) {
    memo->n = static_cast<u8>(n);
    memo->count = static_cast<u8>(m_nItemCount);
    memo->length = static_cast<u8>(length);
    memo->corrected = corrected ? 1 : 0;
    memo->penalty = penaltyBits;
    std::copy(ids, ids + n, memo->ids);
    std::copy(m_aItem, m_aItem + m_nItemCount, memo->items);
  }
  return m_nItemCount;
}

// Reduces a word to what the cost rules need. firstLatin is the position of the first letter or
// digit, so one comparison answers for any length: with a digit at index 1, a path of length 1 is
// not Latin and one of length 2 is.
t_Sentence::t_wordFacts t_Sentence::FactsOf(u32 id, const t_sysDict::t_wordInfo& info) {
  t_wordFacts f;
  f.id = id;
  f.freq = info.freq;
  f.uuid = info.uuid;
  const int chars = std::min<int>(info.pyCount, 64);
  f.chars = static_cast<u8>(std::max(chars, 0));
  f.first = info.word[0];
  f.firstLatin = 0xFF;
  f.allSame = true;
  for (int c = 0; c < chars; ++c) {
    if (f.firstLatin == 0xFF && IsLatin(info.word[c])) f.firstLatin = static_cast<u8>(c);
    f.allSame = f.allSame && info.word[c] == info.word[0];
  }
  return f;
}

// A word that cannot be read is kept as well, as default facts marked known, so its failure is
// remembered. Callers still have to test Ok(). Null is returned only when there is no dictionary.
const t_Sentence::t_wordFacts* t_Sentence::ReadFacts(u32 id, t_wordFacts& e) {
  if (!m_dicts.sysDict) return nullptr;
  t_sysDict::t_wordInfo info;
  const bool read = m_dicts.sysDict->GetSysWord(id, info, INPUT_PINYIN);
  e = read ? FactsOf(id, info) : t_wordFacts();
  e.id = id;
  e.known = true;
  return &e;
}

// Does not compare typed symbols with the word, so it may be used only where SymbolOnPath is
// false.
bool t_Sentence::PickFacts(u32 id, int length, const t_arcPy* arc, t_wordFacts& f, t_factsPick& pick) {
  const t_wordFacts* e = FactsFor(id);
  // What PickWord decides, from the kept facts.
  if (!e || !e->Ok()) return false;
  f = *e;
  if (f.chars == 1 && arc->pyIdFirst >= c_nDigitKeyIdFirst && arc->pyIdEnd < c_nSymbolId) {
    const t_compInfo& comp = t_parameters::GetInstance()->GetCompInfo();
    if (!(comp.GetFilterEnd(64, false) > arc->start || comp.GetInputMode(arc->start, false) == c_nInputModeDigit))
      return false;
  }
  if (arc->Has(ARC_PER_UNIT) && f.chars == 1) {
    pick.kind = SENTENCE_WORD_SYMBOL;
    pick.wordRef = TransferSymbolInfo2Offset(arc->start, arc->start + 1);
    pick.latin = true;
  } else {
    pick.kind = SENTENCE_WORD_SYS;
    pick.wordRef = id;
    pick.latin = f.firstLatin < std::min<int>(length, f.chars);
  }
  return true;
}

// Takes words with a name flag if any can be used, and falls back to the others only when the
// first pass leaves no item. The cap applies in the order of ids: once it is reached, later words
// are not scored at all.
int t_Sentence::FillNameItems(u32* ids, int length, int n, float penalty, int corrected, const tagTDictMatchInfo* d,
                              t_arcPy* arc) {
  const int base = (penalty > 0 ? SENTENCE_ITEM_PENALTY : 0) | (corrected ? SENTENCE_ITEM_CORRECTED : 0);
  t_wordPick pick;
  auto fill = [&](tagTDataItem& item, u32 cost, int flags) {
    cost = AddPenalty(cost, penalty, length);
    if (pick.chars == 1 && IsLatin(pick.info.word[0])) cost = SatAdd(cost, c_nLatinCharCost);
    item.cost = static_cast<u16>(cost);
    item.wordRef = pick.wordRef;
    item.uuid = pick.info.uuid;
    const bool uuid = HasUuid(pick.info);
    item.Set(pick.chars, pick.latin, base | flags | (uuid ? SENTENCE_ITEM_HAS_UUID : 0), pick.kind);
  };
  // Pass 1: the words with a name flag, scored by the name data, best first.
  for (int i = 0; i < n && m_nItemCount < c_nMaxNameItems; ++i) {
    if (!PickWord(ids[i], length, d, arc, pick) || !(pick.info.flag & c_uSysFlagNameAny)) continue;
    // Without name data every flagged word scores 0, and the items then stay in the order of ids
    // unless penalties or Latin surcharges separate them.
    const i32 score = m_dicts.nameData ? m_dicts.nameData->FindNameScore(m_dicts.sysDict->ConvertOffset(ids[i])) : 0;
    tagTDataItem item;
    fill(item, static_cast<u32>(std::clamp<i32>(score, 0, 0xFFFF)),
         ((pick.info.flag & c_uSysFlagNameFirst) ? SENTENCE_ITEM_NAME_START : 0) |
             ((pick.info.flag & c_uSysFlagNamePart) ? SENTENCE_ITEM_NAME_PART : 0));
    // Placed after the items of equal cost.
    int at = m_nItemCount;
    // The strict comparison keeps equal costs in their order of arrival. Into costs 100, 300, 300
    // a new 200 goes to index 1, while a new 300 goes to the end.
    while (at > 0 && m_aItem[at - 1].cost > item.cost) {
      m_aItem[at] = m_aItem[at - 1];
      --at;
    }
    m_aItem[at] = item;
    ++m_nItemCount;
  }
  if (m_nItemCount > 0) return m_nItemCount;
  // Pass 2: no word carries a name flag; every word starts from one cost.
  for (int i = 0; i < n && m_nItemCount < c_nMaxNameItems; ++i) {
    if (!PickWord(ids[i], length, d, arc, pick) || (pick.info.flag & c_uSysFlagNameAny)) continue;
    tagTDataItem& item = m_aItem[m_nItemCount];
    fill(item, c_nNameOtherCost, 0);
    // A single character ends at 2048 + 50 = 2098 without a penalty, behind longer words at 2048.
    // The first pass has no such surcharge.
    if (pick.chars == 1 && item.cost <= c_nSingleCharCostBound) item.cost = static_cast<u16>(item.cost + c_nSingleCharCost);
    ++m_nItemCount;
  }
  return m_nItemCount;
}

// length counts the arc too, so at most length - 1 records are visited: for length 3, the arc, d
// and the record before d.
bool t_Sentence::SymbolOnPath(const tagTDictMatchInfo* d, const t_arcPy* arc, int length) const {
  if (!arc || length <= 0) return false;
  if (static_cast<u16>(arc->pyIdFirst) == c_nSymbolId) return true;
  int idx = -1;
  // The chain can be walked by index only. A record outside the live area gets no index, so it is
  // examined alone.
  if (d && m_pDmi && d >= m_pDmi && d < m_pDmi + m_nDmiTotal) idx = static_cast<int>(d - m_pDmi);
  const tagTDictMatchInfo* cur = d;
  for (int i = std::min(length, 64) - 2; i >= 0 && cur; --i) {
    if (static_cast<u16>(cur->PyIdFirst()) == c_nSymbolId) return true;
    idx = idx >= 0 ? PrevOf(idx) : -1;
    cur = idx >= 0 ? &m_pDmi[idx] : nullptr;
  }
  return false;
}

// True means the word must be refused. It lists each character's syllable id and the input
// position where it ends, and has the parameters compare these with the word. Both lists start
// with their size in bytes: length 3 stores 6, followed by three 16-bit values.
bool t_Sentence::NotSameSymbol(const u16* word, const tagTDictMatchInfo* d, const t_arcPy* arc, int length) const {
  if (!arc || !word || length <= 0) return false;
  // Only the characters typed as symbols are compared with the word: a
  // word with none (nearly every word) is never refused.
  if (!SymbolOnPath(d, arc, length)) return false;
  constexpr int c_nMaxChars = 64;
  length = std::min(length, c_nMaxChars);
  u8 idStr[2 + 2 * c_nMaxChars];
  u8 endStr[2 + 2 * c_nMaxChars];
  StoreLe16(idStr, static_cast<u16>(2 * length));
  StoreLe16(endStr, static_cast<u16>(2 * length));
  // InputLength covers the whole chain, so this is where the word's input begins. With an arc
  // starting at 5 and records of length 2 and 5, the word starts at 0 and its syllables end at 2,
  // 5 and the arc's end.
  const int wordStart = arc->start - (d ? d->InputLength() : 0);
  StoreLe16(idStr + 2 + 2 * (length - 1), static_cast<u16>(arc->pyIdFirst));
  StoreLe16(endStr + 2 + 2 * (length - 1), static_cast<u16>(arc->end));
  // The index of d, to walk its chain; a record outside the area stands alone.
  int idx = -1;
  if (d && m_pDmi && d >= m_pDmi && d < m_pDmi + m_nDmiTotal) idx = static_cast<int>(d - m_pDmi);
  const tagTDictMatchInfo* cur = d;
  for (int i = length - 2; i >= 0; --i) {
    // Where the chain is shorter than the path, the remaining places get id 0 and the word's start
    // as their end.
    u16 id = 0;
    int end = wordStart;
    if (cur) {
      id = static_cast<u16>(cur->PyIdFirst());
      end = wordStart + cur->InputLength();
      idx = idx >= 0 ? PrevOf(idx) : -1;
      cur = idx >= 0 ? &m_pDmi[idx] : nullptr;
    }
    StoreLe16(idStr + 2 + 2 * i, id);
    StoreLe16(endStr + 2 + 2 * i, static_cast<u16>(std::max(end, 0)));
  }
  // One unit longer than the longest text and filled with zeros, so the copy is terminated in
  // every case.
  u16 copy[c_nMaxChars + 1] = {};
  for (int i = 0; i < length && word[i]; ++i) copy[i] = word[i];
  return !t_parameters::GetInstance()->GetSameSymbol(idStr, endStr, copy, c_nMaxChars + 1);
}

// ---- English words and symbols ----

int t_Sentence::GetEnWordIndex(int d, t_arcPy* arc, int en, bool& found) const {
  // Returns the word's index only when the arc completes it. -1 with found set means the letters
  // agree so far and the word goes on, which makes ExtendDmi keep a record without items; -1
  // without found ends the path.
  found = false;
  const t_enInterface* eng = m_dicts.en;
  if (!eng || !arc || (d != -1 && !ValidDmi(d))) return -1;
  const t_enInterface::t_enState s = eng->GetEnStateInfo(en);
  if (s.wordCount == 0 || !(s.start < s.end && s.end <= 64)) return -1;
  if (arc->start < s.start || arc->start >= s.end) return -1;
  // The chain must begin exactly where the English state begins; otherwise its letters would be
  // compared at the wrong positions of the word.
  const int wordStart = arc->start - (d >= 0 ? m_pDmi[d].InputLength() : 0);
  if (wordStart != s.start) return -1;
  const int base = LetterBase();
  for (int i = d; i >= 0; i = PrevOf(i)) {
    if (PrevOf(i) < 0) break;  // the chain's first record is not looked at
    // Records after the first must be letters: a syllable or a digit inside the chain rules the
    // word out.
    if (m_pDmi[i].PyIdFirst() < base || m_pDmi[i].PyIdEnd() > base + c_nLetters) return -1;
  }
  const u16* word = eng->GetEnDictWord(s.firstWord);
  const int len = eng->GetEnDictLength(s.firstWord);
  // For a state starting at 3 and an arc at 5 this is 2, so the arc's first unit is compared with
  // the word's third letter.
  const int at = arc->start - s.start;
  if (!word || !arc->text || at >= len) return -1;
  const u16 unit = arc->text[0];
  // The second test lets a lowercase letter stand for a capital in the dictionary, 'a' for 'A'. An
  // uppercase letter typed for a lowercase one does not match.
  if (unit != word[at] && unit != static_cast<u16>(word[at] + c_nCaseDistance)) return -1;
  if (arc->end == s.end) return s.firstWord;
  found = true;
  return -1;
}

// Yields at most one item, whose wordRef is an English index; the kind keeps it apart from a
// system word id. The penalty sets a flag but leaves the cost alone, which is the word's frequency
// held within 16 bits.
int t_Sentence::FillENDataItem(int d, int length, float penalty, t_arcPy* arc, int en, bool& found) {
  m_nItemCount = 0;
  const int idx = GetEnWordIndex(d, arc, en, found);
  if (idx < 0) return 0;
  tagTDataItem* item = NextItem();
  if (!item) return 0;
  item->cost = static_cast<u16>(std::clamp<i32>(m_dicts.en->GetEnDictFreq(idx), 0, 0xFFFF));
  item->wordRef = static_cast<u32>(idx);
  item->Set(length, true, penalty > 0 ? SENTENCE_ITEM_PENALTY : 0, SENTENCE_WORD_EN);
  m_nItemCount = 1;
  return 1;
}

// The item points at the arc's stretch of input instead of a dictionary word. Without a penalty it
// costs 1024 + 50 = 1074; the penalty is not spread, so a weight of 1 makes it 1874.
int t_Sentence::FillDataItemForSymbol(int count, float penalty, t_arcPy* arc) {
  m_nItemCount = 0;
  if (count <= 0 || !arc || !arc->Has(ARC_PER_UNIT) || arc->end <= arc->start) return 0;
  tagTDataItem* item = NextItem();
  if (!item) return 0;
  u32 cost = AddPenalty(c_nSymbolCost, penalty, 1);
  if (cost <= c_nSingleCharCostBound) cost += c_nSingleCharCost;
  item->cost = static_cast<u16>(cost);
  item->wordRef = TransferSymbolInfo2Offset(arc->start, arc->end);
  item->Set(1, true, penalty > 0 ? SENTENCE_ITEM_PENALTY : 0, SENTENCE_WORD_SYMBOL);
  m_nItemCount = 1;
  return 1;
}

// Start goes into the low half and end into the high half: 3 and 4 give 0x00040003. Positions
// beyond 65535 would lose their upper bits.
u32 t_Sentence::TransferSymbolInfo2Offset(int start, int end) {
  return (static_cast<u32>(end & 0xFFFF) << 16) + static_cast<u32>(start & 0xFFFF);
}

void t_Sentence::TransferOffset2SymbolInfo(int& start, int& end, u32 ref) {
  start = static_cast<int>(ref & 0xFFFF);
  end = static_cast<int>(ref >> 16);
}

// ---- show strings ----

u32 t_Sentence::EncodeShowStr(const u16* text) {
  // Packs a short text into 32 bits, first character lowest. "ni'" gives 14 for n, 9 << 5 for i
  // and the apostrophe flag, together 0x8000012E. Null gives 0, the same as an empty text.
  if (!text) return 0;
  int n = 0;
  while (n < c_nArcTextCapacity && text[n]) ++n;
  u32 code = 0;
  if (n > 0 && t_Hybrid::IsSeparator(text[n - 1])) {
    // One trailing separator moves into the flag and takes no packed place, so six letters and an
    // apostrophe still fit. A text that is a lone separator becomes the flag alone.
    code |= c_uShowApostrophe;
    --n;
  }
  if (n == 0) return code;
  auto packable = [](u16 c) { return t_Hybrid::IsLower(c) || t_Hybrid::IsSeparator(c) || t_Hybrid::IsOne(c); };
  // The first unit alone where the packed form cannot hold the text.
  bool raw = t_Hybrid::IsUpper(text[0]) || t_Hybrid::IsNumber(text[0]) || (n == 1 && !t_Hybrid::IsLower(text[0])) ||
             n > c_nShowPackedUnits;
  for (int i = 0; i < n && !raw; ++i) raw = !packable(text[i]);
  // The rest of the text is lost in this form: seven lowercase letters decode to the first one.
  if (raw) return code | c_uShowRaw | text[0];
  for (int i = 0; i < n; ++i) {
    const u16 c = text[i];
    const u32 v = t_Hybrid::IsLower(c) ? static_cast<u32>(c - 'a' + 1)
                                       : (t_Hybrid::IsSeparator(c) ? c_uShowCodeApostrophe : c_uShowCodeOne);
    code |= v << (c_nShowBits * i);
  }
  return code;
}

// Reverses EncodeShowStr and returns the length without the terminator. out needs room for eight
// units: six packed ones, the apostrophe and the closing zero.
int t_Sentence::DecodeShowStr(u16* out, u32 code) {
  if (!out) return 0;
  int w = 0;
  if (code & c_uShowRaw) {
    const u16 unit = static_cast<u16>(code & c_uShowRawUnitMask);
    if (unit) out[w++] = unit;
  } else {
    for (int i = 0; i < c_nShowPackedUnits; ++i) {
      const u32 v = (code >> (c_nShowBits * i)) & c_uShowCodeMask;
      // Code 0 marks the end of a text shorter than six units; codes above 28 are not assigned and
      // end it too.
      if (v == 0 || v > c_uShowCodeOne) break;
      out[w++] = v == c_uShowCodeApostrophe ? u16{'\''} : (v == c_uShowCodeOne ? u16{'1'} : static_cast<u16>('a' + v - 1));
    }
  }
  if (code & c_uShowApostrophe) out[w++] = '\'';
  out[w] = 0;
  return w;
}
