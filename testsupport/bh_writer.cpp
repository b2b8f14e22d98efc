/*
 * Builds two binary stroke tables in memory. WriteBhTable packs strokes into units, sorts the
 * characters by them and groups those sharing a first unit under one primary record, whose link
 * leads either into the secondary table or past the record's own extensions. The grouping and the
 * links rest on that sort order. WriteBhusrFile spreads word records over buckets by first
 * character and stores where each bucket starts.
 */
#include "testsupport/bh_writer.h"

#include <algorithm>
#include <map>

#include "convert/bh_layout.h"
#include "convert/bhusr_layout.h"
#include "runtime/byte_writer.h"

using namespace n_bhLayout;

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Strokes fill each unit from its first code, and places left over stay 0, which no stroke uses; a
// shorter sequence thus sorts before those that extend it.
std::vector<u16> Pack(const std::string& strokes) {
  std::vector<u16> units;
  for (size_t i = 0; i < strokes.size(); ++i) {
    if (i % c_nCodesPerUnit == 0) units.push_back(0);
    units.back() = WithCode(units.back(), static_cast<int>(i % c_nCodesPerUnit), static_cast<u16>(strokes[i] - '0'));
  }
  return units;
}

struct t_item {
  std::vector<u16> units;
  u16 ch;
  u16 score;
  size_t order;
};

}  // namespace

bool WriteBhTable(const t_bhTableDesc& desc, std::vector<u8>& out, std::string* error) {
  if (desc.entries.empty()) return Fail(error, "no characters");
  std::vector<t_item> items;
  for (size_t i = 0; i < desc.entries.size(); ++i) {
    const t_bhEntry& e = desc.entries[i];
    if (e.strokes.empty()) return Fail(error, "a character without strokes");
    for (char c : e.strokes)
      if (c < '1' || c > '5') return Fail(error, "a stroke outside 1..5");
    if (e.strokes.size() > c_nCodesPerUnit * (1 + c_nMaxFurtherUnits)) return Fail(error, "too many strokes");
    items.push_back({Pack(e.strokes), e.ch, e.score, i});
  }
  // List order as the last key makes the result fixed, since std::sort may swap equal items.
  std::sort(items.begin(), items.end(), [](const t_item& a, const t_item& b) {
    if (a.units != b.units) return a.units < b.units;
    if (a.score != b.score) return a.score < b.score;
    return a.order < b.order;
  });
  if (items.size() * c_nItemUnits > c_nMaxItemUnits) return Fail(error, "too many items");

  struct t_record {
    u16 key;
    u16 link = 0;
    u32 start;
  };
  std::vector<t_record> records;
  std::vector<u16> secondary;
  for (size_t i = 0; i < items.size();) {
    const u16 key = items[i].units[0];
    const size_t groupBegin = i;
    size_t j = i;
    while (j < items.size() && items[j].units[0] == key) ++j;
    t_record r{key, 0, static_cast<u32>(groupBegin * c_nItemUnits)};
    const bool five = CodeAt(key, c_nCodesPerUnit - 1) != 0;
    // Only a full first unit can be followed by further ones. Its link is the place in the
    // secondary table where the group's further units begin, or c_nNoSecondary when no sequence
    // goes on.
    if (five) {
      r.link = c_nNoSecondary;
      for (size_t k = groupBegin; k < j; ++k) {
        if (items[k].units.size() < 2) continue;
        if (k > groupBegin && items[k].units == items[k - 1].units) continue;
        if (r.link == c_nNoSecondary) {
          if (secondary.size() >= c_nNoSecondary) return Fail(error, "secondary table too large");
          r.link = static_cast<u16>(secondary.size());
        }
        if (k - groupBegin > c_nMarkerIndexMask) return Fail(error, "group too large");
        // Each distinct sequence stores its further units, then a marker with the index of its
        // first item in the group. For units K, K A, K A, K B the table gains A, marker 1, B,
        // marker 3; the second K A is skipped above.
        secondary.insert(secondary.end(), items[k].units.begin() + 1, items[k].units.end());
        secondary.push_back(static_cast<u16>(c_nMarkerBit | (k - groupBegin)));
      }
    }
    records.push_back(r);
    i = j;
  }
  if (records.size() > c_nMaxPrimaryRecords) return Fail(error, "too many keys");
  // A shorter key links to the first record that does not begin with it.
  for (size_t i = 0; i < records.size(); ++i) {
    const u16 key = records[i].key;
    int s = 0;
    while (s < c_nCodesPerUnit && CodeAt(key, s)) ++s;
    if (s == c_nCodesPerUnit) continue;
    // The mask keeps the key's s leading codes. With keys 1, 11, 12 and 2, key 1 keeps one code,
    // passes 11 and 12 and links to record 3; when nothing else follows, the link equals the
    // record count.
    const u16 mask = static_cast<u16>(0x7FFF & ~((1u << CodeShift(s - 1)) - 1));
    size_t j = i + 1;
    while (j < records.size() && (records[j].key & mask) == key) ++j;
    records[i].link = static_cast<u16>(j);
  }

  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU32(c_nOffBitsPerCode, c_nBitsPerCode);
  w.PatchU32(c_nOffRareThreshold, desc.rareThreshold);
  w.PatchU32(c_nOffPrimary, static_cast<u32>(w.Size()));
  for (const t_record& r : records) {
    w.PutU16(r.key);
    w.PutU16(r.link);
    w.PutU16(r.start);
  }
  w.PatchU32(c_nOffSecondary, static_cast<u32>(w.Size()));
  for (u16 u : secondary) w.PutU16(u);
  w.PatchU32(c_nOffItems, static_cast<u32>(w.Size()));
  for (const t_item& it : items) {
    w.PutU16(it.ch);
    w.PutU16(it.score);
  }
  out = w.Take();
  return true;
}

std::vector<u8> WriteBhusrFile(const t_bhusrDesc& desc) {
  using namespace n_bhusrLayout;
  // The buckets hold pointers into desc.records; an empty word is dropped, since the choice of
  // bucket needs a first character.
  std::vector<std::vector<const t_bhusrRecord*>> buckets(c_nBucketCount);
  for (const t_bhusrRecord& r : desc.records)
    if (!r.word.empty()) buckets[r.word[0] & c_nBucketMask].push_back(&r);
  t_byteWriter w;
  w.PutZeros(c_nOffRecords);
  w.PatchU32(c_nOffHeader1, desc.header1);
  w.PatchU32(c_nOffHeader2, desc.header2);
  w.PatchU32(c_nOffWordCount, desc.wordCount);
  w.PatchU32(c_nOffTime, desc.time);
  w.PatchU32(c_nOffTotalFreq, desc.totalFreq);
  u32 start = 0;
  for (u32 b = 0; b < c_nBucketCount; ++b) {
    w.PatchU32(StartOffset(b), start);
    std::stable_sort(buckets[b].begin(), buckets[b].end(),
                     [](const t_bhusrRecord* a, const t_bhusrRecord* c) { return a->word.size() < c->word.size(); });
    for (const t_bhusrRecord* r : buckets[b]) {
      w.PutU16(static_cast<u32>(r->word.size()));
      for (char16_t c : r->word) w.PutU16(c);
      w.PutU16(r->freq);
      w.PutU16(r->time);
      start += static_cast<u32>(RecordUnits(static_cast<u32>(r->word.size())));
    }
  }
  // One start beyond the last bucket closes it, so each bucket ends where the next begins and an
  // empty one has two equal starts.
  w.PatchU32(StartOffset(c_nBucketCount), start);
  return w.Take();
}
