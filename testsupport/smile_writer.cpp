/*
 * Builds an emoticon image in memory: a header, the pinyin index, the code buckets, the code
 * entries and one shared data block. Entries are first sorted into lists by pinyin id and the
 * codes by bucket. The data block is filled before the index is written, because both index and
 * code entries hold positions in it. The output is set only at the end, so a failure leaves it
 * empty.
 */
#include "testsupport/smile_writer.h"

#include <algorithm>
#include <map>

#include "dict/smile_layout.h"
#include "runtime/byte_writer.h"

using namespace n_smileLayout;

namespace {
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}
}  // namespace

bool WriteSmileImage(const t_smileImageDesc& desc, std::vector<u8>& out, std::string* error) {
  out.clear();
  if (desc.pyCount > c_nMaxPyCount) return Fail(error, "too many pinyin ids");
  std::vector<std::vector<const t_smileEntryDesc*>> lists(desc.pyCount);
  for (const t_smileEntryDesc& e : desc.entries) {
    const int list = e.listPyId >= 0 ? e.listPyId : (e.pyIds.empty() ? -1 : e.pyIds[0]);
    if (list < 0 || static_cast<u32>(list) >= desc.pyCount) return Fail(error, "entry without a list");
    if (e.pyIds.size() > static_cast<size_t>(c_nMaxIds)) return Fail(error, "more than 15 pinyin ids");
    if (e.cand.size() > static_cast<size_t>(c_nMaxCandLength)) return Fail(error, "candidate over 127 units");
    lists[list].push_back(&e);
  }
  // Code data first: the last list runs to the end of the entry data.
  std::vector<t_smileCodeDesc> codes = desc.codes;
  // Orders by bucket first, so that the codes of one bucket stand together, and then by the whole
  // code, which brings duplicates side by side for the check below.
  std::stable_sort(codes.begin(), codes.end(), [](const t_smileCodeDesc& a, const t_smileCodeDesc& b) {
    return (a.code & c_nBucketMask) != (b.code & c_nBucketMask) ? (a.code & c_nBucketMask) < (b.code & c_nBucketMask)
                                                                : a.code < b.code;
  });
  t_byteWriter data, codeEntries;
  std::vector<u32> buckets(codes.empty() ? 0 : c_nBucketCount, 0);
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0 && codes[i].code == codes[i - 1].code) return Fail(error, "code listed twice");
    // Only the start of a code's data has to fit the position field; the bytes themselves may run
    // past it.
    if (data.Size() > c_nCodePosMask) return Fail(error, "code data beyond 20-bit positions");
    // Only the code's top four bits are kept beside the position, since the bucket already tells
    // the rest.
    codeEntries.PutU32((static_cast<u32>(codes[i].code >> 12) << c_nCodeHighShift) | static_cast<u32>(data.Size()));
    data.PutBytes(codes[i].data.data(), codes[i].data.size());
  }
  for (u32 bk = 0, i = 0; bk < buckets.size(); ++bk) {
    while (i < codes.size() && (codes[i].code & c_nBucketMask) < bk) ++i;
    // A bucket holds the number of its first code, and an empty one the number where the next
    // begins. Codes in buckets 1, 1 and 3 give 0, 0, 2, 2 and then 3 for all later buckets.
    buckets[bk] = i;
  }
  std::vector<u32> index(desc.pyCount, 0);
  std::vector<bool> has(desc.pyCount, false);
  for (u32 p = 0; p < desc.pyCount; ++p) {
    index[p] = static_cast<u32>(data.Size());
    has[p] = !lists[p].empty();
    for (const t_smileEntryDesc* e : lists[p]) {
      // The first byte shares the id count with the value's high bits: the value 0x123 puts 1 here
      // and 0x23 in the next byte. Value bits beyond the mask are dropped.
      data.PutU8(static_cast<u8>((e->pyIds.size() << c_nIdCountShift) | ((e->value >> 8) & c_nValueHighMask)));
      data.PutU8(static_cast<u8>(e->value));
      for (u16 id : e->pyIds) data.PutU16(id);
      data.PutU16(static_cast<u32>(e->cand.size()));
      for (char16_t c : e->cand) data.PutU16(c);
    }
  }
  // An id without a list repeats the position before it; the first id, having
  // none before it, points at the end, which no later list passes.
  for (u32 p = 0; p < desc.pyCount; ++p) {
    if (has[p]) continue;
    // This needs a second pass, as the end is known only once all lists are written. With three
    // ids and only id 1 filling bytes 10 to 30, the index is 30, 10, 10.
    index[p] = p == 0 ? static_cast<u32>(data.Size()) : index[p - 1];
  }
  t_byteWriter w;
  // The header is reserved as zeros, and each offset is patched in just before its section is
  // appended, when the size so far is that section's offset.
  w.PutZeros(c_nHeaderSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU32(c_nOffPyIndex, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffPyCount, desc.pyCount);
  for (u32 v : index) w.PutU32(v);
  w.PatchU32(c_nOffBuckets, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffBucketCount, static_cast<u32>(buckets.size()));
  for (u32 v : buckets) w.PutU32(v);
  w.PatchU32(c_nOffCodes, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffCodeCount, static_cast<u32>(codes.size()));
  w.PutBytes(codeEntries.Bytes().data(), codeEntries.Size());
  w.PatchU32(c_nOffData, static_cast<u32>(w.Size()));
  w.PatchU32(c_nOffDataLength, static_cast<u32>(data.Size()));
  w.PutBytes(data.Bytes().data(), data.Size());
  out = w.Take();
  return true;
}
