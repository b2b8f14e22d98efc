// Arbitrary bytes as the result records of a cloud reply: the first byte
// picks the announced count, the rest are the records. An accepted reply
// must give candidates whose strings lie in the cloud arena and agree with
// their lengths; a refusal must name its cause and leave the earlier
// candidates (a well-formed reply parsed first) as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "convert/cloud_result.h"
#include "runtime/lstring.h"
#include "testsupport/cloud_result_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  t_cloudResult c;
  t_cloudReplyRecord seed;
  seed.word = u"早";
  seed.ids = {1};
  seed.ends = {1};
  const std::vector<u8> earlier = WriteCloudResultRecords({seed});
  if (c.ParseCloudResult(earlier.data(), static_cast<int>(earlier.size()), nullptr, 1) != 1) std::abort();
  t_candEntry* const held = c.GetRecord(0);
  const u32 gen = c.GetGeneration();

  const int count = size ? static_cast<int>(data[0] % 8) - 1 : 1;
  // An exact copy: a read past the bytes given is an overflow.
  std::vector<u8> records(data + (size ? 1 : 0), data + size);
  t_candEntry* out[8] = {};
  const u8* p = records.empty() ? earlier.data() : records.data();
  const int answer = c.ParseCloudResult(p, static_cast<int>(records.size()), out, count);
  if ((answer == 1) != (c.GetRefusal() == t_cloudResult::e_accepted)) std::abort();
  if (answer == 0) {
    if (c.GetCount() != 1 || c.GetRecord(0) != held || c.GetGeneration() != gen || out[0]) std::abort();
    return 0;
  }
  for (int i = 0; i < c.GetCount(); ++i) {
    const t_candEntry* e = c.GetRecord(i);
    if (!e || e != out[i] || e->m_eDictType != e_dictCloud || e->m_nWordBytes % 2) std::abort();
    volatile u16 sink = 0;
    for (int k = 0; k < e->m_nWordBytes / 2; ++k) sink = static_cast<u16>(sink ^ e->m_pWord[k]);
    for (int k = 0; k < n_lstring::UnitLen(e->m_pPyIds); ++k)
      sink = static_cast<u16>(sink ^ n_lstring::UnitAt(e->m_pPyIds, k));
    (void)sink;
  }
  return 0;
}
