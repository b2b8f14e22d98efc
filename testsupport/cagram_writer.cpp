/*
 * Turns lists of context n-grams into one table image: a header with the length table, one ref per
 * context id and kind, then the entries themselves. Entries are first gathered into sorted maps,
 * which both order the lists and expose duplicates. Refs are worked out from those maps, and the
 * entries are then written in the same order, so the two passes must walk the maps alike. A
 * failure returns before out is assigned.
 */
#include "testsupport/cagram_writer.h"

#include <algorithm>
#include <map>

#include "dict/cagram_layout.h"
#include "runtime/byte_writer.h"

using namespace n_cagramLayout;

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool WriteCagramImage(const t_cagramImageDesc& desc, std::vector<u8>& out, std::string* error) {
  const std::vector<t_cagramWriterEntry>* kinds[e_listCount] = {&desc.pairs, &desc.triples, &desc.distances};
  u32 count = desc.contextCount;
  if (count == 0)
    for (const auto* k : kinds)
      for (const t_cagramWriterEntry& e : *k) count = std::max({count, e.first, e.second, e.third});
  // Per kind: first id -> key -> value.
  std::map<u32, std::map<u32, u16>> lists[e_listCount];
  for (int k = 0; k < e_listCount; ++k) {
    for (const t_cagramWriterEntry& e : *kinds[k]) {
      const bool triple = k == e_listTriple;
      if (e.first < 1 || e.first > count || e.second < 1 || e.second > count || (triple && (e.third < 1 || e.third > count)))
        return Fail(error, "a context id outside 1 to the context count");
      if (e.second > 0xFFFF || e.third > 0xFFFF) return Fail(error, "a key id above 16 bits");
      const u32 key = triple ? TripleKey(e.second, e.third) : e.second;
      if (!lists[k][e.first].emplace(key, e.value).second) return Fail(error, "an n-gram given twice");
    }
  }
  // Slot 0 holds length 0, so a ref left at zero for an id without a list stands for an empty one.
  std::vector<u32> lengthTable = {0};
  auto lengthIndex = [&](u32 length, u32& index) {
    auto it = std::find(lengthTable.begin(), lengthTable.end(), length);
    if (it == lengthTable.end()) {
      if (lengthTable.size() >= c_nLengthCount) return false;
      it = lengthTable.insert(lengthTable.end(), length);
    }
    index = static_cast<u32>(it - lengthTable.begin());
    return true;
  };
  std::vector<u32> refs(static_cast<size_t>(count) * e_listCount, 0);
  u32 entryCount[e_listCount] = {};
  for (int k = 0; k < e_listCount; ++k) {
    for (const auto& [id, keys] : lists[k]) {
      u32 index;
      if (!lengthIndex(static_cast<u32>(keys.size()), index)) return Fail(error, "more than 512 distinct list lengths");
      // Only the start has to fit the ref; the last list may run past that bound.
      if (entryCount[k] >= (u32{1} << (32 - c_nRefStartShift))) return Fail(error, "a list start beyond 20 bits");
      // Refs are grouped by id, then kind: id 1 takes the first e_listCount slots, id 2 the next.
      // The start counts entries within the kind, not bytes.
      refs[static_cast<size_t>(id - 1) * e_listCount + k] = MakeRef(index, entryCount[k]);
      entryCount[k] += static_cast<u32>(keys.size());
    }
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffContextCount, count);
  w.PatchU32(c_nOffPairCount, entryCount[e_listPair]);
  w.PatchU32(c_nOffTripleCount, entryCount[e_listTriple]);
  for (size_t i = 0; i < lengthTable.size(); ++i) w.PatchU16(c_nOffLengthTable + 2 * i, lengthTable[i]);
  for (u32 r : refs) w.PutU32(r);
  for (int k = 0; k < e_listCount; ++k) {
    for (const auto& [id, keys] : lists[k]) {
      for (const auto& [key, value] : keys) {
        // A triple's key joins two ids and takes 32 bits, so its entry is 6 bytes against 4 for
        // the other kinds.
        if (k == e_listTriple) {
          w.PutU32(key);
        } else {
          w.PutU16(key);
        }
        w.PutU16(value);
      }
    }
  }
  out = w.Take();
  return true;
}
