#include <cmath>
#include <map>

#include "decode/input_adjuster.h"
#include "dict/syllable_table.h"
#include "runtime/num_utils.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/sample_data.h"

using namespace n_corLayout;

namespace {

// The correction model's cost scale: ln(p) / -0.0755682, held to 0..255.
u8 Cost(double p) {
  if (!(p > 0)) return 255;
  // The engine's own logarithm: the sample image must be the same on every build.
  const double c = e_log::__ieee754_log(p) / -0.0755682;
  return c < 0 ? 0 : (c > 255 ? 255 : static_cast<u8>(c));
}

// Synthetic error probabilities: a neighbouring key is the likely slip.
constexpr double c_pNeighbour = 0.02;
constexpr double c_pOtherKey = 0.001;
constexpr double c_pMissed = 0.004;        // a letter left out
constexpr double c_pDoubled = 0.01;        // an extra letter next to its neighbour or itself
constexpr double c_pExtra = 0.003;
constexpr double c_pSwap = 0.01;
// How much less likely a syllable typed as its first letter(s) is than typed whole.
constexpr double c_pAbbreviated = 0.1;

// Row and column of a digit on the nine-key pad ('1' top left).
void PadPlace(int digit, int& row, int& col) {
  row = (digit - 1) / 3;
  col = (digit - 1) % 3;
}
bool PadNeighbours(int a, int b) {  // digits numbered 0..7 for '2'..'9'
  int ra, ca, rb, cb;
  PadPlace(a + 2, ra, ca);
  PadPlace(b + 2, rb, cb);
  return a != b && std::abs(ra - rb) <= 1 && std::abs(ca - cb) <= 1;
}

}  // namespace

bool WriteSampleCorModel(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& /*stats*/,
                         std::string* error) {
  t_corImageDesc d;
  d.version = c_nSampleVersion;
  std::vector<u8> tri((c_nTrigramBits + 7) / 8, 0), four(c_nFourgramBits / 8, 0);
  std::vector<double> uni(c_nPinyinSyllableCount, 0), from(c_nPinyinSyllableCount, 0);
  std::map<std::pair<int, int>, double> pairs;
  double total = 0;
  for (const t_sampleEntry& e : src.entries) {
    std::string letters, digits;
    for (size_t i = 0; i < e.pyIds.size(); ++i) {
      const u16 id = e.pyIds[i];
      if (id >= c_nPinyinSyllableCount) continue;
      letters += g_szPinyinSyllable[id];
      uni[id] += static_cast<double>(e.weight);
      total += static_cast<double>(e.weight);
      if (i > 0 && e.pyIds[i - 1] < c_nPinyinSyllableCount) {
        pairs[{e.pyIds[i - 1], id}] += static_cast<double>(e.weight);
        from[e.pyIds[i - 1]] += static_cast<double>(e.weight);
      }
    }
    for (char c : letters) digits += NineKeyDigit(c);
    AddTrigrams(tri, letters);
    AddFourgrams(four, digits);
  }
  if (total <= 0) {
    if (error) *error = "no weighted readings";
    return false;
  }
  // The scorer names a one- or two-letter syllable prefix by an id past the
  // syllables: the letter's (ids 413 to 438), where "ch", "sh" and "zh" share
  // the ids of "a", "e" and "o".
  const u32 syllables = c_nPinyinSyllableCount;
  const u32 n = syllables + c_nLetters;
  d.pyCount = n;
  d.blocks[COR_BLOCK_TRIGRAM] = std::move(tri);
  d.blocks[COR_BLOCK_FOURGRAM] = std::move(four);
  // The prefix ids each syllable stands under.
  std::vector<std::vector<u32>> prefixIds(syllables);
  for (u32 s = 0; s < syllables; ++s) {
    const char* sp = g_szPinyinSyllable[s];
    prefixIds[s].push_back(syllables + static_cast<u32>(sp[0] - 'a'));
    if (sp[1] == 'h' && (sp[0] == 'c' || sp[0] == 's' || sp[0] == 'z'))
      prefixIds[s].push_back(syllables + (sp[0] == 'c' ? 0u : sp[0] == 's' ? 4u : 14u));
  }
  // A prefix stands for every syllable under it; an abbreviated syllable is
  // far less likely than a whole one, so a slip of one key costs less than
  // reading the slip as two abbreviations.
  std::vector<double> uniAll(uni), fromAll(from);
  uniAll.resize(n, 0);
  std::map<std::pair<int, int>, double> pairsAll = pairs;
  for (u32 s = 0; s < syllables; ++s)
    for (u32 p : prefixIds[s]) uniAll[p] += uni[s];
  for (const auto& [ab, c] : pairs)
    for (u32 p : prefixIds[static_cast<u32>(ab.second)]) pairsAll[{ab.first, static_cast<int>(p)}] += c;
  std::vector<u8>& ug = d.blocks[COR_BLOCK_UNIGRAM];
  ug.resize(n);
  for (u32 i = 0; i < n; ++i) ug[i] = Cost((i < syllables ? 1.0 : c_pAbbreviated) * uniAll[i] / total);
  // P(b | a), smoothed towards P(b) with the weight of an average entry; after
  // a prefix, whose syllable is unknown, P(b).
  const double k = total / static_cast<double>(src.entries.empty() ? 1 : src.entries.size());
  std::vector<u8>& bg = d.blocks[COR_BLOCK_BIGRAM];
  bg.resize(size_t{n} * n);
  for (u32 a = 0; a < n; ++a)
    for (u32 b = 0; b < n; ++b) {
      const double scale = b < syllables ? 1.0 : c_pAbbreviated;
      double pr;
      if (a < syllables) {
        const auto it = pairsAll.find({static_cast<int>(a), static_cast<int>(b)});
        const double c = it == pairsAll.end() ? 0 : it->second;
        pr = (c + k * uniAll[b] / total) / (fromAll[a] + k);
      } else {
        pr = uniAll[b] / total;
      }
      bg[size_t{a} * n + b] = Cost(scale * pr);
    }

  // Error tables: entry (previous, in the input, proposed); 26 for none.
  std::vector<u8> ids = TripleTable(255), x = TripleTable(255);
  for (int p = 0; p <= c_nNoLetter; ++p)
    for (int b = 0; b <= c_nNoLetter; ++b)
      for (int c = 0; c <= c_nNoLetter; ++c) {
        const u16 lb = static_cast<u16>('a' + b), lc = static_cast<u16>('a' + c), lp = static_cast<u16>('a' + p);
        double pr = 0;
        if (b < c_nLetters && c < c_nLetters) {
          pr = b == c ? 1.0 : (t_InputAdjuster::IsAdjacentLetter(lb, lc) ? c_pNeighbour : c_pOtherKey);
          SetTriple(x, p, b, c, b == c ? 255 : Cost(c_pSwap));
        } else if (b == c_nNoLetter && c < c_nLetters) {
          pr = c_pMissed;
        } else if (c == c_nNoLetter && b < c_nLetters) {
          pr = (p < c_nLetters && (b == p || t_InputAdjuster::IsAdjacentLetter(lp, lb))) ? c_pDoubled : c_pExtra;
        }
        SetTriple(ids, p, b, c, Cost(pr));
      }
  d.blocks[COR_BLOCK_IDS] = std::move(ids);
  d.blocks[COR_BLOCK_X] = std::move(x);
  std::vector<u8> e9 = Err9Table(255);
  const int digitsAndNone[] = {0, 1, 2, 3, 4, 5, 6, 7, c_nNoLetter};
  for (int p : digitsAndNone)
    for (int b : digitsAndNone)
      for (int c : digitsAndNone) {
        double pr = 0;
        if (b < c_nDigits && c < c_nDigits) {
          pr = b == c ? 1.0 : (PadNeighbours(b, c) ? c_pNeighbour : c_pOtherKey);
        } else if (b == c_nNoLetter && c < c_nDigits) {
          pr = c_pMissed;
        } else if (c == c_nNoLetter && b < c_nDigits) {
          pr = b == p ? c_pDoubled : c_pExtra;
        } else {
          continue;
        }
        e9[static_cast<size_t>(Err9Index(p, b, c))] = Cost(pr);
      }
  d.blocks[COR_BLOCK_ERR9] = std::move(e9);
  out = WriteCorImage(d);
  return true;
}
