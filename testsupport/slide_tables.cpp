/*
 * Builds two lookup images from one set of spellings, the syllable table plus three umlaut forms.
 * For the hash image, SyllableHashEntries fixes the entries and their order, and
 * BuildSyllableHashImage spreads them over buckets. For the prefix table, MinimalAutomaton merges
 * prefixes that continue alike and numbers the states, and BuildPrefixTableImage writes them out.
 * Nothing is cached, so every call works from the table again.
 */
#include "testsupport/slide_tables.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "dict/syllable_table.h"
#include "runtime/byte_writer.h"
#include "runtime/hash_map.h"
#include "runtime/hash_map_layout.h"
#include "slide/prefix_table_layout.h"

namespace {

// The sorted order is relied on: the prefix test in MinimalAutomaton looks only at the next
// greater spelling.
std::set<std::string> Spellings() {
  std::set<std::string> s;
  for (const char* p : g_szPinyinSyllable) s.insert(p);
  s.insert("jve");
  s.insert("qve");
  s.insert("xve");
  return s;
}

// The automaton: per state its 26 transitions (-1: none) and end mask.
struct t_automaton {
  std::vector<std::vector<int>> next;
  std::vector<u32> mask;
};

t_automaton MinimalAutomaton() {
  const std::set<std::string> spellings = Spellings();
  // Strings that start with p sort directly after p, so the first greater spelling settles it. p
  // itself does not count: jv continues because of jve, while jve does not.
  auto continues = [&](const std::string& p) {
    auto it = spellings.upper_bound(p);
    return it != spellings.end() && it->compare(0, p.size(), p) == 0;
  };
  // Equivalence classes of prefixes by their row: end bits and the classes reached.
  std::map<std::vector<int>, int> classOf;
  std::vector<std::vector<int>> rows;
  std::map<std::string, int> memo;
  // Returns the class of a prefix. The classes of the longer prefixes are found first, so two
  // equal rows mean equal continuations all the way down. For example jv, qv and xv can each only
  // add a final e, and so share one class. The lambda is passed to itself because it cannot call
  // itself by name.
  auto canon = [&](auto&& self, const std::string& p) -> int {
    auto m = memo.find(p);
    if (m != memo.end()) return m->second;
    // Two slots per letter: whether adding it completes a spelling, and the class reached or -1.
    // The end mark belongs to the transition, so a spelling with nothing after it needs no state.
    std::vector<int> row(26 * 2);
    for (int l = 0; l < 26; ++l) {
      const std::string q = p + static_cast<char>('a' + l);
      row[2 * l] = spellings.count(q) ? 1 : 0;
      row[2 * l + 1] = continues(q) ? self(self, q) : -1;
    }
    // emplace adds only an unseen row, and its number is the current size of rows, so a class
    // number is also its index there.
    auto it = classOf.emplace(row, static_cast<int>(rows.size()));
    if (it.second) rows.push_back(row);
    memo[p] = it.first->second;
    return it.first->second;
  };
  // Classes are numbered with the deepest first, which puts the root last. The walk below
  // renumbers them so that the root is state 0, and order[i] holds the class of state i.
  const int root = canon(canon, "");
  // Breadth-first numbering from the root.
  std::map<int, int> number;
  std::deque<int> queue{root};
  number[root] = 0;
  std::vector<int> order{root};
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    for (int l = 0; l < 26; ++l) {
      const int t = rows[static_cast<size_t>(c)][2 * l + 1];
      if (t >= 0 && !number.count(t)) {
        number[t] = static_cast<int>(order.size());
        order.push_back(t);
        queue.push_back(t);
      }
    }
  }
  t_automaton a;
  for (int c : order) {
    std::vector<int> next(26, -1);
    u32 mask = 0;
    for (int l = 0; l < 26; ++l) {
      const std::vector<int>& row = rows[static_cast<size_t>(c)];
      // Bit l stands for the letter 'a' + l: the state after jv, where only e completes a
      // spelling, has the mask 0x10.
      if (row[2 * l]) mask |= 1u << l;
      if (row[2 * l + 1] >= 0) next[static_cast<size_t>(l)] = number[row[2 * l + 1]];
    }
    a.next.push_back(next);
    a.mask.push_back(mask);
  }
  return a;
}

}  // namespace

std::vector<std::pair<std::string, int>> SyllableHashEntries() {
  std::vector<std::pair<std::string, int>> out;
  for (int i = 0; i < c_nPinyinSyllableCount; ++i) out.emplace_back(g_szPinyinSyllable[i], i);
  const int jue = FindPinyinSyllable("jue", 3), que = FindPinyinSyllable("que", 3), xue = FindPinyinSyllable("xue", 3);
  out.emplace_back("jve", jue);
  out.emplace_back("qve", que);
  out.emplace_back("xve", xue);
  const std::set<std::string> spellings = Spellings();
  // The set drops prefixes shared by several spellings and sorts the rest. A prefix that is itself
  // a spelling is left out, as it already has its id above.
  std::set<std::string> prefixes;
  for (const std::string& s : spellings)
    for (size_t n = 1; n < s.size(); ++n)
      if (!spellings.count(s.substr(0, n))) prefixes.insert(s.substr(0, n));
  for (const std::string& p : prefixes) out.emplace_back(p, -1);
  return out;
}

std::vector<u8> BuildSyllableHashImage() {
  using namespace n_hashMapLayout;
  const std::vector<std::pair<std::string, int>> entries = SyllableHashEntries();
  std::vector<std::vector<size_t>> byBucket(c_nSyllableHashBuckets);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& k = entries[i].first;
    byBucket[MurmurHash(k.data(), static_cast<int>(k.size())) % c_nSyllableHashBuckets].push_back(i);
  }
  // The entry records follow the bucket table, and the key strings follow the records. Both
  // offsets are known before anything is written, so the fixed part is reserved as zeros and
  // patched while the strings are appended.
  const u32 entries0 = static_cast<u32>(EntriesOffset(c_nSyllableHashBuckets));
  const u32 strings0 = entries0 + static_cast<u32>(entries.size() * c_nEntrySize);
  t_byteWriter w;
  w.PutZeros(strings0);
  w.PatchU32(c_nOffMagic, c_nMagic);
  w.PatchU32(c_nOffBucketCount, c_nSyllableHashBuckets);
  w.PatchU32(c_nOffKeyWidth, c_nRefWidth);
  w.PatchU32(c_nOffValueWidth, c_nRefWidth);
  u32 record = entries0;
  for (u32 b = 0; b < c_nSyllableHashBuckets; ++b) {
    const std::vector<size_t>& list = byBucket[b];
    // record runs on across buckets, so a bucket's entries lie side by side and its first offset
    // and count are enough to find them. An empty bucket needs the marker, since record would
    // point at a later bucket's entry.
    w.PatchU32(BucketOffset(b) + c_nOffBucketFirst, list.empty() ? c_nEmptyBucket : record);
    w.PatchU16(BucketOffset(b) + c_nOffBucketEntries, static_cast<u32>(list.size()));
    for (size_t i : list) {
      // The current size is the offset at which the key is about to be appended, so this must come
      // before PutBytes.
      w.PatchU32(record + c_nOffEntryKey, static_cast<u32>(w.Size()));
      // The -1 of a prefix is stored as 0xFFFFFFFF.
      w.PatchU32(record + c_nOffEntryValue, static_cast<u32>(entries[i].second));
      w.PutBytes(entries[i].first.data(), entries[i].first.size());
      w.PutU8(0);
      record += c_nEntrySize;
    }
  }
  w.AlignTo(4);
  // Patched after the alignment, so the total includes the padding.
  w.PatchU32(c_nOffTotalLength, static_cast<u32>(w.Size()));
  return w.Take();
}

std::vector<u8> BuildPrefixTableImage() {
  using namespace n_prefixTableLayout;
  const t_automaton a = MinimalAutomaton();
  std::vector<u8> out(c_nFileSize, 0);
  // Only the transitions are filled with c_nNoState; the end masks behind them keep the 0 from the
  // constructor.
  std::fill(out.begin(), out.begin() + static_cast<long>(c_nTransitionsSize), c_nNoState);
  for (size_t s = 0; s < a.next.size() && s < static_cast<size_t>(c_nStateCount); ++s) {
    for (int l = 0; l < c_nLetterCount; ++l) {
      const int t = a.next[s][static_cast<size_t>(l)];
      out[TransitionOffset(static_cast<int>(s), l)] = t < 0 ? c_nNoState : static_cast<u8>(t);
    }
    StoreLe32(out.data() + EndMaskOffset(static_cast<int>(s)), a.mask[s]);
  }
  return out;
}

// Counts the states of the automaton itself, so a growth past c_nStateCount shows here, while
// BuildPrefixTableImage stops writing at that bound.
int PrefixTableStateCount() { return static_cast<int>(MinimalAutomaton().next.size()); }
