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
  // The weight of the typed spellings that begin with its path, case aside.
  u64 typed = 0;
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

// Marks the places whose path could begin a pinyin input: syllables and
// then the beginning of one, letter case aside. tails holds what of the
// path follows its last whole syllable, for every way to read it so; path
// is the place's path in lower case, typed the weights of the spellings'
// beginnings.
void MarkPinyin(t_place& p, const std::string& path, const std::set<std::string>& tails, const t_syllables& syl,
                const std::map<std::string, u64>& typed) {
  p.pinyin = true;
  const auto it = typed.find(path);
  p.typed = it == typed.end() ? 0 : it->second;
  for (auto& [letter, kid] : p.kids) {
    const char c = static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter);
    std::set<std::string> next;
    for (const std::string& t : tails) {
      const std::string longer = t + c;
      if (!syl.begun.count(longer)) continue;
      next.insert(longer);
      if (syl.whole.count(longer)) next.insert(std::string());
    }
    if (!next.empty()) MarkPinyin(*kid, path + c, next, syl, typed);
  }
}

// Numbers the places in depth-first order.
void Number(t_place& p, size_t& next) {
  p.order = next++;
  for (auto& [letter, kid] : p.kids) Number(*kid, next);
}

// The places that are not pinyin whose parent is, in depth-first order.
void OtherRoots(t_place& p, std::vector<t_place*>& out) {
  for (auto& [letter, kid] : p.kids) {
    if (kid->pinyin)
      OtherRoots(*kid, out);
    else
      out.push_back(kid.get());
  }
}

// Forgets where the places went and which were marked pinyin.
void Unplace(t_place& p) {
  p.placed = false;
  p.pinyin = false;
  for (auto& [letter, kid] : p.kids) Unplace(*kid);
}

// Places every node and block after the root so that each lies within the
// child offset's reach of its parent. First the places whose path could
// begin a pinyin input, those the typed spellings begin with most often
// first, the rest depth first: a pinyin key walks the list along what was
// typed, so the places typing reads lie together at the image's start.
// Then the others depth first (children close to their parent, a subtree
// together), except that a place whose deadline draws near goes first.
bool Place(t_place& root, size_t start) {
  constexpr size_t kSlack = size_t{1} << 16;
  size_t pos = start;
  root.pos = pos;
  root.placed = true;
  pos += root.size;
  // Most typed first, then in depth-first order: a parent always before
  // its children, whose spellings are among its own.
  auto later = [](const t_place* a, const t_place* b) {
    return a->typed != b->typed ? a->typed < b->typed : a->order > b->order;
  };
  std::priority_queue<t_place*, std::vector<t_place*>, decltype(later)> pinyin(later);
  auto ready = [&](t_place& p) {
    for (auto& [letter, kid] : p.kids)
      if (kid->pinyin) pinyin.push(kid.get());
  };
  ready(root);
  while (!pinyin.empty()) {
    t_place* next = pinyin.top();
    pinyin.pop();
    if (pos - next->parent->pos > c_nChildOffsetMask) return false;
    next->pos = pos;
    next->placed = true;
    pos += next->size;
    ready(*next);
  }
  std::vector<t_place*> stack;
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
  auto queue = [&](const std::vector<t_place*>& places) {
    for (auto it = places.rbegin(); it != places.rend(); ++it) stack.push_back(*it);
    for (t_place* p : places) due.push({p->parent->pos + c_nChildOffsetMask, queued++, p});
  };
  auto push = [&](t_place& p) {
    std::vector<t_place*> kids;
    for (auto& [letter, kid] : p.kids) kids.push_back(kid.get());
    queue(kids);
  };
  std::vector<t_place*> roots;
  OtherRoots(root, roots);
  queue(roots);
  while (true) {
    while (!due.empty() && due.top().place->placed) due.pop();
    while (!stack.empty() && stack.back()->placed) stack.pop_back();
    t_place* next = nullptr;
    if (!due.empty() && due.top().deadline < pos + kSlack + due.top().place->size)
      next = due.top().place;
    else if (!stack.empty())
      next = stack.back();
    if (!next) break;
    if (pos - next->parent->pos > c_nChildOffsetMask) return false;
    next->pos = pos;
    next->placed = true;
    pos += next->size;
    push(*next);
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
                      e_enDictWriteError* why, const std::vector<t_enDictTypedSpelling>* typed) {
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
  // The weight of every beginning of a typed spelling, as long as a path.
  std::map<std::string, u64> begun;
  for (size_t i = 0; typed && i < typed->size(); ++i) {
    const t_enDictTypedSpelling& t = (*typed)[i];
    for (size_t n = 1; n <= t.letters.size() && n <= depth; ++n) begun[t.letters.substr(0, n)] += t.weight;
  }
  size_t rank = 0;
  Number(root, rank);
  MarkPinyin(root, std::string(), {std::string()}, t_syllables(), begun);
  if (!Place(root, c_nOffRoot)) {
    // Not every child within reach with the pinyin places first: depth
    // first alone, as any list that fits is laid out.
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
