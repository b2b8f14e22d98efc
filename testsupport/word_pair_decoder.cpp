/*
 * Turns typed letters into the cheapest word sequence under a word-pair model. The constructor
 * numbers the words, mixes dictionary weights and corpus counts into unigrams, indexes entries by
 * their joined spelling and totals the pairs by left word. Decode then runs a beam search over
 * letter positions, pricing each step with PairCost plus the entry's reading cost, and follows
 * back links to recover the words. All probabilities are held as negative logarithms when summed,
 * so lower is better.
 */
#include "testsupport/word_pair_decoder.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "dict/syllable_table.h"
#include "testsupport/utf8_text.h"

t_wordPairDecoder::t_wordPairDecoder(const t_sampleSources& src) {
  // Id 0 is taken first for the sentence boundary, which lets WordId use 0 for an unknown word as
  // well.
  m_words.emplace_back();
  m_unigram.push_back(0.0);
  // Gives a word its id, adding it on first sight; m_words and m_unigram grow together so that one
  // id indexes both.
  auto id = [&](const std::u16string& w) {
    const auto it = m_ids.find(w);
    if (it != m_ids.end()) return it->second;
    const u32 n = static_cast<u32>(m_words.size());
    m_ids.emplace(w, n);
    m_words.push_back(w);
    m_unigram.push_back(0.0);
    return n;
  };
  // An entry's share of the mixture: its part of the dictionary's weight and
  // its word's corpus count split over the readings by their weights.
  std::unordered_map<std::u16string, u64> wordWeight, readings;
  for (const t_sampleEntry& e : src.entries) {
    wordWeight[e.word] += e.weight;
    ++readings[e.word];
  }
  const double total = src.totalWeight ? static_cast<double>(src.totalWeight) : 1.0;
  const bool counts = src.hasCorpus && src.corpus.totalWords > 0;
  const double counted = counts ? static_cast<double>(src.corpus.totalWords) : 1.0;
  const double dictShare = counts ? 0.5 : 1.0;
  std::vector<double> entryP(src.entries.size());
  for (size_t i = 0; i < src.entries.size(); ++i) {
    const t_sampleEntry& e = src.entries[i];
    double count = 0;
    if (counts) {
      const auto c = src.corpus.words.find(e.word);
      if (c != src.corpus.words.end()) count = static_cast<double>(c->second);
    }
    const u64 ww = wordWeight[e.word];
    // When all readings of a word weigh 0 they share its count equally, so three such readings get
    // a third each.
    const double share = ww ? static_cast<double>(e.weight) / static_cast<double>(ww) : 1.0 / static_cast<double>(readings[e.word]);
    // The floor of 0.5 keeps an entry of weight 0 above zero probability, so its logarithm below
    // stays finite. With counts, a word's only reading of weight 20 in 100, counted 30 times in
    // 300, gets 0.5 * 0.2 + 0.5 * 0.1 = 0.15.
    entryP[i] = dictShare * std::max(static_cast<double>(e.weight), 0.5) / total + (1.0 - dictShare) * count * share / counted;
    m_unigram[id(e.word)] += entryP[i];
  }
  // Needs a second pass, because the divisor is the word's unigram summed over all its entries.
  // Entries of 0.3 and 0.1 for one word give reading costs of -ln 0.75 and -ln 0.25.
  for (size_t i = 0; i < src.entries.size(); ++i) {
    const t_sampleEntry& e = src.entries[i];
    std::string spelling;
    // Syllables are joined without a separator, so different splits of the same letters share one
    // key.
    for (u16 py : e.pyIds) spelling += g_szPinyinSyllable[py];
    const u32 w = id(e.word);
    m_bySpelling[spelling].push_back({w, -std::log(entryP[i] / m_unigram[w])});
    m_nMaxSpelling = std::max(m_nMaxSpelling, spelling.size());
  }
  if (counts) {
    u64 ends = 0;
    for (const t_corpusPair& p : src.corpus.pairs) {
      // An empty side stands for the sentence start or end. Corpus words absent from the
      // dictionary get an id here but no spelling, so Decode never proposes them.
      const u32 l = p.left.empty() ? 0 : id(p.left);
      const u32 r = p.right.empty() ? 0 : id(p.right);
      m_pairs[Key(l, r)] += p.count;
      if (r == 0) ends += p.count;
    }
    m_unigram[0] = (1.0 - dictShare) * static_cast<double>(ends) / counted;
    // Sized only after the pairs are read, since they may have added words. Equal pairs are
    // already merged in m_pairs, so each key counts as one distinct right word.
    m_left.assign(m_words.size(), t_left());
    for (const auto& [key, count] : m_pairs) {
      t_left& l = m_left[static_cast<u32>(key >> 32)];
      l.total += count;
      ++l.distinct;
    }
  }
  // Without counts this fills the table with zero totals, which PairCost takes as the sign to back
  // off.
  m_left.resize(m_words.size());
}

std::unique_ptr<t_wordPairDecoder> t_wordPairDecoder::Load(const std::string& dictPath, const std::string& countsFolder,
                                                           std::string* error) {
  t_sampleSources src;
  t_sampleStats stats;
  if (!LoadPinyinSimpDict(dictPath, src, stats, error) || !LoadCorpusCounts(countsFolder, src.corpus, error)) return nullptr;
  src.hasCorpus = true;
  return std::make_unique<t_wordPairDecoder>(src);
}

u32 t_wordPairDecoder::WordId(const std::u16string& word) const {
  const auto it = m_ids.find(word);
  return it == m_ids.end() ? 0 : it->second;
}

// Interpolates the discounted pair count with the unigram. For a pair seen 3 times, a left total
// of 10 with 4 distinct right words and a unigram of 0.01, the probability is 2.25 / 10 + 0.75 * 4
// / 10 * 0.01 = 0.228, a cost of about 1.48.
double t_wordPairDecoder::PairCost(u32 left, u32 right) const {
  const double uni = right < m_unigram.size() ? m_unigram[right] : 0.0;
  if (m_bUnigramOnly || (!m_bBoundaries && (left == 0 || right == 0))) return right == 0 ? 0.0 : -std::log(uni);
  const t_left l = left < m_left.size() ? m_left[left] : t_left();
  if (l.total == 0) return -std::log(uni);
  const auto it = m_pairs.find(Key(left, right));
  const double seen = it == m_pairs.end() ? 0.0 : std::max(static_cast<double>(it->second) - c_dDiscount, 0.0);
  const double lt = static_cast<double>(l.total);
  return -std::log(seen / lt + c_dDiscount * static_cast<double>(l.distinct) / lt * uni);
}

std::u16string t_wordPairDecoder::Decode(const std::string& typed) const {
  std::string s;
  for (char c : typed)
    if (c >= 'a' && c <= 'z') s += c;
  const size_t n = s.size();
  if (n == 0) return u"";
  struct t_hyp {
    double cost;
    u32 word;
    int fromPos;
    int fromHyp;
  };
  // at[i] holds the partial sentences that spell exactly the first i letters.
  std::vector<std::vector<t_hyp>> at(n + 1);
  at[0].push_back({0.0, 0, -1, -1});
  for (size_t i = 0; i < n; ++i) {
    std::vector<t_hyp>& here = at[i];
    if (here.empty()) continue;
    // Every step moves forward by at least one letter, so at[i] is complete when i is reached.
    // Sorting and cutting must come before the extensions, because fromHyp stores indexes into
    // this final order. The word id breaks ties, so equal costs give a repeatable order.
    std::sort(here.begin(), here.end(), [](const t_hyp& a, const t_hyp& b) {
      return a.cost != b.cost ? a.cost < b.cost : a.word < b.word;
    });
    if (here.size() > static_cast<size_t>(c_nBeam)) here.resize(c_nBeam);
    for (size_t len = 1; len <= m_nMaxSpelling && i + len <= n; ++len) {
      const auto found = m_bySpelling.find(s.substr(i, len));
      if (found == m_bySpelling.end()) continue;
      std::vector<t_hyp>& there = at[i + len];
      for (const t_entry& e : found->second) {
        t_hyp best{0.0, e.word, -1, -1};
        for (size_t h = 0; h < here.size(); ++h) {
          const double c = here[h].cost + PairCost(here[h].word, e.word) + e.readingCost;
          if (best.fromHyp < 0 || c < best.cost) best = {c, e.word, static_cast<int>(i), static_cast<int>(h)};
        }
        // One hypothesis a last word: the cheaper of two readings stays.
        auto same = std::find_if(there.begin(), there.end(), [&](const t_hyp& x) { return x.word == e.word; });
        if (same == there.end()) {
          there.push_back(best);
        } else if (best.cost < same->cost) {
          *same = best;
        }
      }
    }
  }
  const std::vector<t_hyp>& last = at[n];
  if (last.empty()) return u"";
  int best = -1;
  double bestCost = 0;
  for (size_t h = 0; h < last.size(); ++h) {
    const double c = last[h].cost + PairCost(last[h].word, 0);
    if (best < 0 || c < bestCost) {
      best = static_cast<int>(h);
      bestCost = c;
    }
  }
  std::vector<u32> words;
  // Follows the links from the end; stopping at position 0 leaves out the start marker, and the
  // words come out last first.
  for (int pos = static_cast<int>(n), h = best; pos > 0;) {
    const t_hyp& x = at[pos][h];
    words.push_back(x.word);
    pos = x.fromPos;
    h = x.fromHyp;
  }
  std::u16string out;
  for (auto it = words.rbegin(); it != words.rend(); ++it) out += m_words[*it];
  return out;
}

t_evalTotals EvalReferenceLines(const t_wordPairDecoder& decoder, std::istream& in, std::ostream* out, long maxLines) {
  return EvalPinyinLines(
      [&decoder](const std::string& pinyin, std::u16string& sentence) {
        sentence = decoder.Decode(pinyin);
        // Reports success even when nothing could be decoded, passing the empty sentence on.
        return true;
      },
      in, out, maxLines);
}
