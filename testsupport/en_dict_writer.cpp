#include "testsupport/en_dict_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>

#include "convert/en_dict_layout.h"
#include "dict/syllable_table.h"
#include "runtime/num_utils.h"

using namespace n_enDictLayout;

namespace {

struct t_place {
  bool block = false;
  bool ends = false;
  u32 freq = 0;
  std::map<u8, std::unique_ptr<t_place>> kids;               // nodes
  std::vector<std::pair<std::string, u32>> records;          // blocks
  double weight = 0;
  size_t size = 0;
  size_t pos = 0;
  const t_place* parent = nullptr;
  bool placed = false;
  // Its path, letter case aside, could begin a pinyin input.
  bool pinyin = false;
  // It is or lies under a pinyin place of two letters or more that no
  // word's spelling begins with: an input of that path reads its subtree.
  bool walked = false;
  // How often pinyin typing is expected to read it (in no unit: only the
  // order counts); 0 when nothing says it is read.
  double reads = 0;
  // Its rank in depth-first order.
  size_t order = 0;
};

// The sample image must come out byte for byte the same on every build, so
// the weights use no libm: a power by squaring and the engine's own
// logarithm, whose results do not depend on the platform.
double WordWeight(u32 f) {
  double result = 1;
  double base = static_cast<double>(c_fRecordWeightBase);
  for (; f; f >>= 1) {
    if (f & 1u) result *= base;
    base *= base;
  }
  return result;
}

void Measure(t_place& p) {
  if (p.block) {
    std::sort(p.records.begin(), p.records.end());
    p.size = c_nBlockHeadSize;
    for (const auto& r : p.records) {
      p.size += c_nRecordHeadSize + r.first.size();
      p.weight += WordWeight(r.second);
    }
    return;
  }
  p.size = c_nNodeHeadSize + c_nChildEntrySize * p.kids.size() + (p.ends ? c_nRecordHeadSize : 0);
  if (p.ends) p.weight += WordWeight(p.freq);
  for (auto& [letter, kid] : p.kids) {
    kid->parent = &p;
    Measure(*kid);
    p.weight += kid->weight;
  }
}

u32 WeightCode(double share) {
  if (!(share > 0)) return c_nChildWeightMask;
  const double v = e_log::__ieee754_log(share) / e_log::__ieee754_log(static_cast<double>(c_fChildWeightBase));
  if (!(v > 0)) return 0;
  return v >= c_nChildWeightMask ? c_nChildWeightMask : static_cast<u32>(std::lround(v));
}

// The pinyin syllables and every beginning of one.
struct t_syllables {
  std::set<std::string> whole, begun;
  t_syllables() {
    for (const char* s : g_szPinyinSyllable) {
      whole.insert(s);
      for (const char* e = s + 1; e <= s + std::char_traits<char>::length(s); ++e) begun.emplace(s, e);
    }
  }
};

char Lower(u8 letter) { return static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter); }

// Marks the places whose path could begin a pinyin input: syllables and
// then the beginning of one, letter case aside. tails holds what of the
// path follows its last whole syllable, for every way to read it so.
void MarkPinyin(t_place& p, const std::set<std::string>& tails, const t_syllables& syl) {
  p.pinyin = true;
  for (auto& [letter, kid] : p.kids) {
    const char c = Lower(letter);
    std::set<std::string> next;
    for (const std::string& t : tails) {
      const std::string longer = t + c;
      if (!syl.begun.count(longer)) continue;
      next.insert(longer);
      if (syl.whole.count(longer)) next.insert(std::string());
    }
    if (!next.empty()) MarkPinyin(*kid, next, syl);
  }
}

// The shares of inputs that begin with each beginning of a spelling, as
// long as a path: the weights over their total, so that the two kinds of
// use weigh alike whatever their unit.
std::map<std::string, double> BeginShares(const std::vector<t_enDictTypedSpelling>& spellings, u32 depth) {
  std::map<std::string, u64> begun;
  u64 total = 0;
  for (const t_enDictTypedSpelling& t : spellings) {
    if (t.letters.empty() || t.weight == 0) continue;
    total += t.weight;
    for (size_t n = 1; n <= t.letters.size() && n <= depth; ++n) begun[t.letters.substr(0, n)] += t.weight;
  }
  std::map<std::string, double> shares;
  for (const auto& [letters, weight] : begun)
    shares.emplace(letters, static_cast<double>(weight) / static_cast<double>(total));
  return shares;
}

// What the words' spellings weigh beside the beginnings of inputs, and what
// share of the inputs that reach a place with no word under it go on to
// read its subtree (an input is looked for there only while it is typed).
constexpr double c_fWordShare = 0.3;
constexpr double c_fSubtreeShare = 0.3;
// An input of fewer letters is never looked for among the English words.
constexpr size_t c_nSubtreeLetters = 2;

// Sets how often pinyin typing reads each place: a pinyin place as often as
// inputs begin with its path, a place under a pinyin place that no word's
// spelling begins with (the input is then looked for in its whole subtree)
// a share of that, and marks the latter walked. under is what the places
// above p give its subtree, walked whether one of them is such a place.
void CountReads(t_place& p, std::string& path, double under, bool walked, const std::map<std::string, double>& begun,
                const std::map<std::string, double>& words) {
  double own = 0;
  if (p.pinyin && !path.empty()) {
    const auto b = begun.find(path);
    const auto w = words.find(path);
    own = (b == begun.end() ? 0.0 : b->second) + (w == words.end() ? 0.0 : w->second * c_fWordShare);
    if (w == words.end() && path.size() >= c_nSubtreeLetters) {
      under = std::max(under, own * c_fSubtreeShare);
      walked = true;
    }
  }
  p.walked = walked;
  p.reads = std::max(own, under);
  for (auto& [letter, kid] : p.kids) {
    path.push_back(Lower(letter));
    CountReads(*kid, path, under, walked, begun, words);
    path.pop_back();
  }
}

// Numbers the places in depth-first order.
void Number(t_place& p, size_t& next) {
  p.order = next++;
  for (auto& [letter, kid] : p.kids) Number(*kid, next);
}

// Forgets where the places went, which were marked pinyin or walked and
// how often they are read.
void Unplace(t_place& p) {
  p.placed = false;
  p.pinyin = false;
  p.walked = false;
  p.reads = 0;
  for (auto& [letter, kid] : p.kids) Unplace(*kid);
}

// Places every node and block after the root so that each lies within the
// child offset's reach of its parent. First the places pinyin typing reads,
// the most often read first, then in depth-first order: a pinyin key walks
// the list along what was typed, and the places read for short, common
// beginnings lie together at the image's start, a subtree read whole
// together after them. Then the other places whose path could begin a pinyin
// input, and the subtrees such an input reads whole, depth first, then all
// others depth first (children close to their parent, a subtree together);
// in any of these a place whose deadline draws near goes first.
bool Place(t_place& root, size_t start) {
  constexpr size_t kSlack = size_t{1} << 16;
  size_t pos = start;
  root.pos = pos;
  root.placed = true;
  pos += root.size;
  // Most read first, then in depth-first order: a parent, read at least as
  // often as its children, always before them.
  auto lessRead = [](const t_place* a, const t_place* b) {
    return a->reads != b->reads ? a->reads < b->reads : a->order > b->order;
  };
  // Taking the first in depth-first order among the places whose parent is
  // placed lays them out depth first.
  auto later = [](const t_place* a, const t_place* b) { return a->order > b->order; };
  std::priority_queue<t_place*, std::vector<t_place*>, decltype(lessRead)> read(lessRead);
  // The places read, those that pinyin could reach or a subtree read whole
  // holds, and the rest.
  std::priority_queue<t_place*, std::vector<t_place*>, decltype(later)> pinyin(later), other(later);
  // Equal deadlines go in the order they were queued, never by address, so
  // that the image is the same on every build.
  struct t_due {
    size_t deadline;
    u64 order;
    t_place* place;
    bool operator>(const t_due& o) const {
      return deadline != o.deadline ? deadline > o.deadline : order > o.order;
    }
  };
  std::priority_queue<t_due, std::vector<t_due>, std::greater<t_due>> due;
  u64 queued = 0;
  auto ready = [&](t_place& p) {
    for (auto& [letter, kid] : p.kids) {
      t_place* k = kid.get();
      if (k->reads > 0)
        read.push(k);
      else
        (k->pinyin || k->walked ? pinyin : other).push(k);
      due.push({p.pos + c_nChildOffsetMask, queued++, k});
    }
  };
  auto first = [](auto& queue) -> t_place* {
    while (!queue.empty() && queue.top()->placed) queue.pop();
    return queue.empty() ? nullptr : queue.top();
  };
  ready(root);
  while (true) {
    t_place* next = first(read);
    if (!next) next = first(pinyin);
    if (!next) next = first(other);
    if (!next) break;
    while (!due.empty() && due.top().place->placed) due.pop();
    if (!due.empty() && due.top().deadline < pos + kSlack + due.top().place->size) next = due.top().place;
    if (pos - next->parent->pos > c_nChildOffsetMask) return false;
    next->pos = pos;
    next->placed = true;
    pos += next->size;
    ready(*next);
  }
  return true;
}

void Serialise(const t_place& p, std::vector<u8>& out) {
  u8* at = out.data() + p.pos;
  if (p.block) {
    *at++ = static_cast<u8>(p.records.size());
    for (const auto& [suffix, freq] : p.records) {
      const u16 head = MakeRecordHead(freq, static_cast<u32>(suffix.size()));
      *at++ = static_cast<u8>(head);
      *at++ = static_cast<u8>(head >> 8);
      for (char c : suffix) *at++ = static_cast<u8>(c);
    }
    return;
  }
  *at++ = static_cast<u8>((p.ends ? c_nNodeWordEnd : 0) | p.kids.size());
  for (const auto& [letter, kid] : p.kids) {
    const u32 e = MakeChildEntry(static_cast<u32>(kid->pos - p.pos), WeightCode(kid->weight / p.weight), letter);
    for (int i = 0; i < 4; ++i) *at++ = static_cast<u8>(e >> (8 * i));
  }
  if (p.ends) {
    const u16 head = MakeRecordHead(p.freq, 0);
    *at++ = static_cast<u8>(head);
    *at++ = static_cast<u8>(head >> 8);
  }
  for (const auto& [letter, kid] : p.kids) Serialise(*kid, out);
}

bool Fail(e_enDictWriteError* why, e_enDictWriteError e) {
  if (why) *why = e;
  return false;
}

}  // namespace

bool EnDictWordFits(const std::string& word, u32 depth) {
  if (word.empty() || depth < c_nMinDepth || depth > c_nMaxDepth) return false;
  for (char c : word)
    if (c == 0 || static_cast<u8>(c) > c_nMaxLetter) return false;
  return word.size() <= depth || word.size() - depth <= c_nMaxSuffix;
}

bool WriteEnDictImage(const std::vector<t_enDictWriterWord>& words, u32 depth, std::vector<u8>& out,
                      e_enDictWriteError* why, const t_enDictPinyinUse* use) {
  out.clear();
  if (why) *why = EN_WRITE_OK;
  if (depth < c_nMinDepth || depth > c_nMaxDepth) return Fail(why, EN_WRITE_BAD_DEPTH);
  // Smaller code wins for a word given twice.
  std::map<std::string, u32> unique;
  for (const t_enDictWriterWord& w : words) {
    if (w.word.empty()) return Fail(why, EN_WRITE_EMPTY_WORD);
    for (char c : w.word)
      if (c == 0 || static_cast<u8>(c) > c_nMaxLetter) return Fail(why, EN_WRITE_BAD_LETTER);
    if (w.word.size() > depth && w.word.size() - depth > c_nMaxSuffix) return Fail(why, EN_WRITE_SUFFIX_TOO_LONG);
    if (w.freq > c_nFreqMask) return Fail(why, EN_WRITE_FREQ_TOO_LARGE);
    auto [it, fresh] = unique.emplace(w.word, w.freq);
    if (!fresh) it->second = std::min(it->second, w.freq);
  }
  t_place root;
  for (const auto& [word, freq] : unique) {
    t_place* p = &root;
    const size_t trie = std::min<size_t>(word.size(), depth);
    for (size_t k = 0; k < trie; ++k) {
      auto& kid = p->kids[static_cast<u8>(word[k])];
      if (!kid) {
        kid = std::make_unique<t_place>();
        kid->block = k + 1 == depth;
      }
      p = kid.get();
    }
    if (p->block) {
      p->records.emplace_back(word.substr(depth), freq);
      if (p->records.size() > c_nMaxBlockRecords) return Fail(why, EN_WRITE_BLOCK_TOO_LARGE);
    } else {
      p->ends = true;
      p->freq = freq;
    }
  }
  Measure(root);
  size_t rank = 0;
  Number(root, rank);
  MarkPinyin(root, {std::string()}, t_syllables());
  if (use) {
    std::string path;
    CountReads(root, path, 0, false, BeginShares(use->begun, depth), BeginShares(use->words, depth));
  }
  if (!Place(root, c_nOffRoot)) {
    // Not every child within reach with the places pinyin reads first:
    // depth first alone, as any list that fits is laid out.
    Unplace(root);
    if (!Place(root, c_nOffRoot)) return Fail(why, EN_WRITE_OFFSET_TOO_FAR);
  }
  size_t end = c_nOffRoot + root.size;
  std::vector<const t_place*> all = {&root};
  for (size_t i = 0; i < all.size(); ++i) {
    end = std::max(end, all[i]->pos + all[i]->size);
    for (const auto& [letter, kid] : all[i]->kids) all.push_back(kid.get());
  }
  out.assign(end, 0);
  for (int i = 0; i < 4; ++i) out[c_nOffDepth + i] = static_cast<u8>(depth >> (8 * i));
  Serialise(root, out);
  return true;
}
