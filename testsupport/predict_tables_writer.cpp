#include "testsupport/predict_tables_writer.h"

#include <algorithm>
#include <set>

#include "dict/app_bigram_layout.h"
#include "dict/hash_key_layout.h"
#include "dict/hash_key_table.h"
#include "dict/predict_layout.h"
#include "runtime/byte_writer.h"

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool WritePredictImage(std::vector<t_predKeyDesc> keys, std::vector<u8>& out, std::string* error) {
  using namespace n_predictLayout;
  out.clear();
  std::stable_sort(keys.begin(), keys.end(), [](const t_predKeyDesc& a, const t_predKeyDesc& b) { return a.key < b.key; });
  t_byteWriter index, data;
  for (size_t i = 0; i < keys.size(); ++i) {
    const t_predKeyDesc& k = keys[i];
    if (i > 0 && keys[i - 1].key == k.key) return Fail(error, "key listed twice");
    if (k.entries.size() > 255) return Fail(error, "more than 255 entries of a key");
    if (data.Size() > 0xFFFFFF) return Fail(error, "entry data beyond 24-bit offsets");
    index.PutU32(k.key);
    index.PutU8(static_cast<u8>(data.Size()));
    index.PutU8(static_cast<u8>(data.Size() >> 8));
    index.PutU8(static_cast<u8>(data.Size() >> 16));
    index.PutU8(static_cast<u8>(k.entries.size()));
    for (const t_predEntryDesc& e : k.entries) {
      if (e.single) {
        data.PutU16(c_nShortKindBit | (e.weight & c_nWeightMask));
        data.PutU16(e.value);
        continue;
      }
      if (e.pyIds.size() > static_cast<size_t>(c_nMaxPyIds)) return Fail(error, "more than 15 pinyin ids");
      data.PutU16((static_cast<u32>(e.pyIds.size()) << c_nPyCountShift) | (e.weight & c_nWeightMask));
      for (u16 id : e.pyIds) data.PutU16(id);
      data.PutU32(e.value);
    }
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU16(c_nOffHeaderSize, c_nHeaderSize);
  w.PatchU16(c_nOffFormat, c_nFormat);
  w.PatchU32(c_nOffEntryCount, static_cast<u32>(keys.size()));
  w.PatchU32(c_nOffIndexRecordSize, c_nIndexRecordSize);
  w.PutBytes(index.Bytes().data(), index.Size());
  w.PutBytes(data.Bytes().data(), data.Size());
  out = w.Take();
  return true;
}

bool WriteAppBigramImage(const std::vector<t_appPairDesc>& pairs, std::vector<u8>& out, std::string* error) {
  using namespace n_appBigramLayout;
  out.clear();
  std::vector<t_appPairDesc> sorted = pairs;
  std::stable_sort(sorted.begin(), sorted.end(), [](const t_appPairDesc& a, const t_appPairDesc& b) {
    return a.first != b.first ? a.first < b.first : (a.second & c_nUuidMask) < (b.second & c_nUuidMask);
  });
  std::vector<std::pair<u32, std::vector<u32>>> outer;
  for (const t_appPairDesc& p : sorted) {
    if (outer.empty() || outer.back().first != p.first) outer.push_back({p.first, {}});
    const u32 e = (p.second & c_nUuidMask) | (p.flags & ~c_nUuidMask);
    if (!outer.back().second.empty() && (outer.back().second.back() & c_nUuidMask) == (e & c_nUuidMask))
      return Fail(error, "pair listed twice");
    outer.back().second.push_back(e);
  }
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffFormat, c_nFormat);
  w.PatchU32(c_nOffOuterCount, static_cast<u32>(outer.size()));
  size_t list = outer.size() * c_nOuterSize;
  for (const auto& [first, inner] : outer) {
    if (list > 0xFFFF || inner.size() > 0xFFFF) return Fail(error, "inner lists beyond 16-bit offsets");
    w.PutU32(first);
    w.PutU16(static_cast<u32>(inner.size()));
    w.PutU16(static_cast<u32>(list));
    list += inner.size() * c_nInnerSize;
  }
  for (const auto& o : outer)
    for (u32 e : o.second) w.PutU32(e);
  out = w.Take();
  return true;
}

bool WriteHashKeyImage(const t_hashKeyImageDesc& desc, std::vector<u8>& out, std::string* error) {
  using namespace n_hashKeyLayout;
  out.clear();
  if (desc.buckets == 0) return Fail(error, "no buckets");
  const u32 keyPart = desc.charKeys ? c_nKeyCharSize : c_nKeyOffsetSize;
  std::vector<std::vector<const t_hashKeyEntryDesc*>> buckets(desc.buckets);
  for (const t_hashKeyEntryDesc& e : desc.entries) {
    if (desc.charKeys && e.key.size() != 1) return Fail(error, "a character key is one unit");
    const u32 h = t_hashKeyTable::HashUnits(e.key.data(), static_cast<int>(e.key.size()));
    buckets[h % desc.buckets].push_back(&e);
    if (buckets[h % desc.buckets].size() > 0x7FFF) return Fail(error, "bucket too full");
  }
  const size_t stride = keyPart + desc.valueSize;
  const size_t entriesAt = c_nHeaderSize + buckets.size() * c_nBucketSize;
  size_t keysAt = entriesAt + desc.entries.size() * stride;
  t_byteWriter w, keys;
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffBucketCount, desc.buckets);
  w.PatchU32(c_nOffKeyPart, keyPart);
  w.PatchU32(c_nOffValuePart, desc.valueSize);
  size_t at = entriesAt;
  for (const auto& b : buckets) {
    w.PutU32(static_cast<u32>(b.empty() ? 0 : at));
    w.PutU16(static_cast<u32>(b.size()));
    at += b.size() * stride;
  }
  for (const auto& b : buckets) {
    for (const t_hashKeyEntryDesc* e : b) {
      if (desc.charKeys) {
        w.PutU16(e->key[0]);
      } else {
        w.PutU32(static_cast<u32>(keysAt + keys.Size()));
        keys.PutU16(static_cast<u32>(2 * e->key.size()));
        for (u16 u : e->key) keys.PutU16(u);
      }
      std::vector<u8> v = e->value;
      v.resize(desc.valueSize, 0);
      w.PutBytes(v.data(), v.size());
    }
  }
  w.PutBytes(keys.Bytes().data(), keys.Size());
  out = w.Take();
  return true;
}

t_hashKeyEntryDesc TimeAwareEntry(const std::u16string& word, u16 tag, u16 freq) {
  t_hashKeyEntryDesc e;
  e.key.assign(word.begin(), word.end());
  e.key.push_back(tag);
  e.value = {static_cast<u8>(freq), static_cast<u8>(freq >> 8)};
  return e;
}
