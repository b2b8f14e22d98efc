/*
 * Turns pair counts into a scored bigram image in two steps. BigramDescFromCounts discounts the
 * counts, measures each pair's cost against its right word's own and quantizes the costs to a
 * table of levels, with a default score for absent pairs. WriteBigramImage checks such a
 * description, sorts its pairs and writes header, scores, left records and right records. Both
 * return false with a reason on refused input, and set the output only once their checks have
 * passed.
 */
#include "testsupport/bigram_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "dict/bigram_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/num_utils.h"

using namespace n_bigramLayout;

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

i16 ClampI16(double v) {
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<i16>(std::lround(v));
}

// The index of the level nearest v (levels in descending order; the higher
// level on a tie).
u8 NearestLevel(const std::vector<i16>& levels, double v) {
  size_t best = 0;
  for (size_t i = 1; i < levels.size(); ++i)
    if (std::fabs(levels[i] - v) < std::fabs(levels[best] - v)) best = i;
  return static_cast<u8>(best);
}

}  // namespace

bool WriteBigramImage(const t_bigramImageDesc& desc, std::vector<u8>& out, std::string* error) {
  if (desc.leftRecordSize < c_nMinLeftRecordSize || desc.rightRecordSize < c_nMinRightRecordSize)
    return Fail(error, "a record size below its fields");
  u32 leftCount = desc.leftCount;
  if (leftCount == 0)
    for (const t_bigramWriterPair& p : desc.pairs) leftCount = std::max(leftCount, p.left);
  // (left, list, right) -> score index, in the stored order.
  std::map<std::tuple<u32, int, u32>, u8> sorted;
  for (const t_bigramWriterPair& p : desc.pairs) {
    if (p.left < 1 || p.left > leftCount) return Fail(error, "a left uuid outside 1 to the left count");
    // The list bit is split from the uuid, so the same right word may stand once in each list of a
    // left word without being a duplicate.
    const u32 uuid = p.right & ~c_nSecondListBit;
    if (uuid < 1 || uuid > c_nMaxRightUuid) return Fail(error, "a right uuid of 0 or above 16 bits");
    const int list = (p.right & c_nSecondListBit) ? 1 : 0;
    if (!sorted.emplace(std::make_tuple(p.left, list, uuid), p.scoreIndex).second)
      return Fail(error, "a pair given twice");
  }
  std::vector<u32> lengths(2 * static_cast<size_t>(leftCount), 0);
  for (const auto& [key, index] : sorted) ++lengths[2 * (std::get<0>(key) - 1) + std::get<1>(key)];
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU16(c_nOffHeaderSize, desc.headerSize);
  w.PatchU16(c_nOffFormat, desc.format);
  w.PatchU32(c_nOffLeftCount, leftCount);
  w.PatchU32(c_nOffRightCount, static_cast<u32>(sorted.size()));
  w.PatchU8(c_nOffLeftRecordSize, desc.leftRecordSize);
  w.PatchU8(c_nOffRightRecordSize, desc.rightRecordSize);
  w.PatchU8(c_nOffScoreMask, desc.scoreMask);
  w.PatchU16(c_nOffScoreCount, static_cast<u32>(desc.scores.size()));
  w.PatchU16(c_nOffDefaultScore, static_cast<u16>(desc.defaultScore));
  for (i16 s : desc.scores) w.PutU16(static_cast<u16>(s));
  // start counts the right records before this left word. The map's order puts a left word's first
  // list directly ahead of its second, so one start serves both.
  u64 start = 0;
  for (u32 u = 0; u < leftCount; ++u) {
    const u32 first = lengths[2 * u], second = lengths[2 * u + 1];
    if (first > 0xFFFF || second > 0xFFFF) return Fail(error, "a list longer than 65,535");
    if (start > c_nMaxListStart) return Fail(error, "a list start beyond 24 bits");
    w.PutU16(first);
    w.PutU16(second);
    // The 24-bit start is split low byte first: 0x012345 becomes 0x45, then 0x0123.
    w.PutU8(static_cast<u32>(start));
    w.PutU16(static_cast<u32>(start >> 8));
    w.PutZeros(desc.leftRecordSize - c_nMinLeftRecordSize);
    start += first + second;
  }
  for (const auto& [key, index] : sorted) {
    w.PutU16(std::get<2>(key));
    w.PutU8(index);
    w.PutZeros(desc.rightRecordSize - c_nMinRightRecordSize);
  }
  out = w.Take();
  return true;
}

bool BigramDescFromCounts(const std::vector<t_pairCount>& counts, const std::vector<double>& unigram,
                          t_bigramImageDesc& out, t_bigramScoreStats* stats, std::string* error,
                          const t_bigramScoreModel& model) {
  t_bigramScoreStats local;
  t_bigramScoreStats& st = stats ? *stats : local;
  st = t_bigramScoreStats();
  if (counts.empty()) return Fail(error, "no pairs");
  // The negated comparisons also refuse NaN. A discount below 1 keeps count minus discount
  // positive for every count of 1 or more, so the logarithm below has a positive argument.
  if (!(model.unit > 0) || !(model.discount > 0) || !(model.discount < 1)) return Fail(error, "a unit or discount out of range");
  struct t_left {
    u64 total = 0;
    u64 distinct = 0;
  };
  std::map<u32, t_left> left;
  for (const t_pairCount& c : counts) {
    if (c.count == 0) return Fail(error, "a pair counted 0 times");
    if (c.right != 0 && (c.right >= unigram.size() || !(unigram[c.right] > 0)))
      return Fail(error, "a right word without a probability");
    // The totals take in right 0 and followers dropped later, so the probabilities are relative to
    // everything counted after the left word.
    t_left& l = left[c.left];
    l.total += c.count;
    ++l.distinct;
  }
  // A word's followers beyond what one list can hold: the most frequent stay.
  std::vector<t_pairCount> kept;
  for (const t_pairCount& c : counts)
    if (c.right != 0) kept.push_back(c);
  if (kept.empty()) return Fail(error, "no pairs");
  std::sort(kept.begin(), kept.end(), [](const t_pairCount& a, const t_pairCount& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.count != b.count) return a.count > b.count;
    return a.right < b.right;
  });
  std::vector<t_pairCount> stored;
  u32 run = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    // run is the place within the left word's list, from 1; the 65,535th follower still stays,
    // which is the limit WriteBigramImage sets for a list.
    run = (i > 0 && kept[i].left == kept[i - 1].left) ? run + 1 : 1;
    if (run > 0xFFFF) {
      ++st.droppedLong;
      continue;
    }
    stored.push_back(kept[i]);
  }
  // The cost a pair adds over its right word's own, in units:
  //   (ln P(right) - ln P(right | left)) / unit + offset.
  std::vector<double> raw(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const t_pairCount& c = stored[i];
    const t_left& l = left[c.left];
    const double total = static_cast<double>(l.total);
    // Absolute discounting mixed with the unigram. Count 19 of 20, 2 distinct followers, discount
    // 0.75 and a unigram of 0.1 give 18.25/20 + 0.075 * 0.1 = 0.92, and ln(0.1/0.92) is about
    // -2.22: a pair likelier than its right word alone lowers the cost.
    const double conditional = (static_cast<double>(c.count) - model.discount) / total +
                               model.discount * static_cast<double>(l.distinct) / total * unigram[c.right];
    raw[i] = (e_log::__ieee754_log(unigram[c.right]) - e_log::__ieee754_log(conditional)) / model.unit + model.offset;
  }
  // The back-off of an absent pair: the cost of the mass the discount leaves
  // each left word, averaged over where that mass is spent.
  double massCost = 0, mass = 0;
  for (const auto& [u, l] : left) {
    // alpha is the share left to unseen followers, and m weighs it by the left word's total: 2
    // distinct followers in 20 at discount 0.75 give alpha 0.075 and m 1.5.
    const double alpha = model.discount * static_cast<double>(l.distinct) / static_cast<double>(l.total);
    const double m = alpha * static_cast<double>(l.total);
    massCost += m * -e_log::__ieee754_log(alpha);
    mass += m;
  }
  out = t_bigramImageDesc();
  out.defaultScore = ClampI16(massCost / mass / model.unit + model.offset);
  // Evenly spaced levels between the 0.1 and 99.9 percentiles, from the
  // highest (index 0) down; scores outside saturate to the end levels.
  std::vector<double> order = raw;
  std::sort(order.begin(), order.end());
  const size_t n = order.size();
  // The indexes round outward: 1501 scores leave out one at each end, while a short list keeps its
  // full range.
  const double lo = std::max(order[static_cast<size_t>(0.001 * static_cast<double>(n - 1))], -32768.0);
  const double hi = std::min(order[static_cast<size_t>(std::ceil(0.999 * static_cast<double>(n - 1)))], 32767.0);
  // A range under one unit gets a single level at hi, which also avoids dividing by levels - 1 =
  // 0.
  const int levels = hi - lo >= 1.0 ? c_nMaxScores : 1;
  out.scores.resize(levels);
  for (int i = 0; i < levels; ++i)
    out.scores[i] = ClampI16(levels == 1 ? hi : hi - (hi - lo) * i / (levels - 1));
  for (size_t i = 0; i < stored.size(); ++i) {
    // Compared before clamping, so a score exactly on lo or hi does not count as saturated.
    if (raw[i] < lo) ++st.saturatedLow;
    if (raw[i] > hi) ++st.saturatedHigh;
    out.pairs.push_back({stored[i].left, stored[i].right, NearestLevel(out.scores, std::clamp(raw[i], lo, hi))});
  }
  st.pairs = out.pairs.size();
  return true;
}
