/*
 * Merges the item lists of several stroke search results into one ordered list without comparing
 * items. SortResult sends the same items through BucketOf twice, to count and then to place, so
 * both walks must use one filter and get one bucket per item. CreateResultBitArray is a separate
 * pass that shares no state with the sort.
 */
#include "convert/single_word_result_sort.h"

#include "convert/single_word_data_user_dict.h"

namespace {

constexpr int c_nPerfectDivisor = 8;

int BucketOf(const CSingleWordDataSearchResult& r, int i, const CSingleWordDataUserDict* user) {
  const u16 score = r.GetScore(i);
  // Perfect results never ask the user dictionary; admitted scores 0 to 1499 land in buckets 0 to
  // 187.
  if (r.IsPerfect()) return score / c_nPerfectDivisor;
  if (user) {
    const u16 ch = r.GetChar(i);
    u16 freq, time;
    if (user->FindWord(&ch, 1, freq, time)) {
      const int s = user->RecordScore(freq, time);
      return s < CSingleWordResultSort::c_nBuckets ? s : CSingleWordResultSort::c_nBuckets - 1;
    }
  }
  return score;
}

}  // namespace

int CSingleWordResultSort::CreateResultBitArray(const CSingleWordDataSearchResult* results, int n,
                                                t_strokeCharBits& bits) {
  bits.ClearAll();
  int seen = 0;
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < results[k].GetDataNumber(); ++i) bits.Set(results[k].GetChar(i));
    seen += results[k].GetDataNumber();
  }
  return seen;
}

int CSingleWordResultSort::SortResult(const CSingleWordDataSearchResult* results, int n,
                                      const CSingleWordDataUserDict* userDict, t_strokeCharRecord* out, int max,
                                      bool showRare, u32 rareThreshold) {
  if (!out || max <= 0) return 0;
  // Counts per bucket, then their running starts.
  int starts[c_nBuckets + 1] = {};
  // Tests the raw score, not the bucket: a score of 1500 is dropped even if the user dictionary
  // holds the character.
  auto used = [&](u16 score) { return score < c_nBuckets && (showRare || score < rareThreshold); };
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < results[k].GetDataNumber(); ++i)
      if (used(results[k].GetScore(i))) ++starts[BucketOf(results[k], i, userDict) + 1];
  // Counts sit one place up, so the sum leaves in starts[b] the number of items in lower buckets.
  for (int b = 0; b < c_nBuckets; ++b) starts[b + 1] += starts[b];
  const int total = starts[c_nBuckets];
  // Place every item at its bucket's next slot; only the first max slots are kept.
  for (int k = 0; k < n; ++k) {
    for (int i = 0; i < results[k].GetDataNumber(); ++i) {
      if (!used(results[k].GetScore(i))) continue;
      const int b = BucketOf(results[k], i, userDict);
      const int slot = starts[b]++;
      // The key is the bucket, at most 1499, so the user bit stays clear.
      if (slot < max) out[slot] = {static_cast<u16>(b), results[k].GetChar(i)};
    }
  }
  return total < max ? total : max;
}
