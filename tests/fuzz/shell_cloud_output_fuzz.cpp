// Arbitrary reply bytes and output capacities through the session's
// CloudPredict, GetCloudCacheResult and GetCloudQuillfenInfo. The first bytes
// pick the capacities and whether the reply is written well-formed from the
// rest (so that accepted replies and the cache are reached); the output must
// be refused with the array untouched, or read back whole within the
// capacity. A unit written past the capacity lands in the guard units after
// it, which must stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "adapt/cloud_cache.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_manager_fake.h"
#include "testsupport/cloud_reply_writer.h"
#include "testsupport/shell_output_reader.h"

namespace {

constexpr u16 c_nGuard = 0xA5A5;
constexpr size_t c_nGuardUnits = 8;

class t_fuzzShell : public VordaInputShellImpl {
 public:
  explicit t_fuzzShell(t_cloudManagerFake* fake)
      : VordaInputShellImpl(reinterpret_cast<const u16*>(u"/nonexistent"), nullptr, fake), m_pFake(fake) {}
  t_cloudManagerFake* m_pFake;
};

t_fuzzShell* Shell() {
  static t_fuzzShell* shell = [] {
    auto* s = new t_fuzzShell(new t_cloudManagerFake);
    if (!s->OpenCloudCache()) __builtin_trap();
    return s;
  }();
  return shell;
}

// Runs one entry into an array of capacity units with guards after it.
template <class F, class R>
void Check(int capacity, F run, R read) {
  const size_t cap = capacity > 0 ? static_cast<size_t>(capacity) : 0;
  std::vector<u16> out(cap + c_nGuardUnits, c_nGuard);
  const int r = run(out.data(), capacity);
  for (size_t i = cap; i < out.size(); ++i)
    if (out[i] != c_nGuard) __builtin_trap();
  if (r == -1) {
    for (size_t i = 0; i < cap; ++i)
      if (out[i] != c_nGuard) __builtin_trap();
    return;
  }
  if (r != 0) __builtin_trap();
  size_t units = 0;
  if (!read(out.data(), cap, units) || units > cap) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  t_fuzzShell* shell = Shell();
  t_parameters* settings = t_parameters::GetInstance();
  settings->SetInputType(INPUT_PINYIN);
  settings->SetCloud(true);
  t_cloudCache::GetInstance()->Reset();

  // A fixed request, so that an accepted reply is cached under it.
  std::vector<u8> request(24);
  for (size_t i = 0; i < request.size(); ++i) request[i] = static_cast<u8>(i * 5 + 1);
  StoreLe16(request.data(), static_cast<u32>(request.size()));
  shell->m_pFake->SetRequest(request);

  const int predictCap = static_cast<int>(data[0]) - 8;
  const int envCap = static_cast<int>(data[1] % 80) - 4;
  const uint8_t mode = data[2];
  const int index = static_cast<int>(data[3] % 6) - 1;
  std::vector<u8> reply(data + 4, data + size);
  if (mode & 0x80) reply = WriteCloudReplyFromBytes(data + 4, size - 4, 1 + (mode & 3), 8, 40);
  const size_t n = reply.size();
  std::unique_ptr<u8[]> exact(new u8[n ? n : 1]);
  if (n) std::memcpy(exact.get(), reply.data(), n);
  const int length = (mode & 0x40) ? static_cast<int>(n) - (mode & 7) : static_cast<int>(n);

  auto readCandidates = [](const u16* out, size_t cap, size_t& units) {
    t_cloudCandidatesOut got;
    if (ReadCloudCandidates(out, cap, got) != e_shellOutputOk) return false;
    units = got.units;
    return true;
  };
  Check(predictCap, [&](u16* out, int cap) { return shell->CloudPredict(exact.get(), length < 0 ? 0 : length, out, cap); },
        readCandidates);
  Check(envCap, [&](u16* out, int cap) { return shell->GetCloudQuillfenInfo(index, out, cap); },
        [](const u16* out, size_t cap, size_t& units) {
          t_cloudEnvOut got;
          if (ReadCloudEnv(out, cap, got) != e_shellOutputOk) return false;
          units = got.units;
          return true;
        });
  const u8 key[1] = {1};
  Check(predictCap, [&](u16* out, int cap) { return shell->GetCloudCacheResult(key, 1, out, cap); }, readCandidates);
  return 0;
}
