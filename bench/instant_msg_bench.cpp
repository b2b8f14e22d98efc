// The instant-message step of one page: the 32 words of a page each asked
// whether they carry a live candidate message and, when they do, for its
// content, with 200 messages stored. Reports the general-heap allocations
// per page (none are expected).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adapt/instant_msg.h"
#include "alloc_counter.h"
#include "dict/dict_folder_path.h"
#include "runtime/wall_clock.h"
#include "testsupport/instant_msg_writer.h"

namespace {

constexpr int c_nMessages = 200;
constexpr int c_nPage = 32;

std::u16string Word(int i) {
  return std::u16string{static_cast<char16_t>(0x4E00 + i % 500), static_cast<char16_t>(0x4E00 + i / 3)};
}

void BM_GetInstantMsgForCandPage(benchmark::State& state) {
  t_localTime today;
  today.year = 2026, today.month = 6, today.day = 15;
  t_fakeWallClock clock(today);
  t_wallClockScope clockScope(clock);
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  t_InstantMsg* im = t_InstantMsg::GetInstance();
  for (int i = 0; i < c_nMessages; ++i) {
    t_imRecord r;
    r.text = u"id";
    r.key = Word(i * 5);
    const std::vector<u16> units = BuildInstantMsgRecord(r);
    (void)im->SetInstantMsg(units.data(), static_cast<int>(units.size()), true, false);
  }
  (void)im->SetInstantMsg(nullptr, 0, true, true);  // answers on again
  // One page: every fourth word carries a message.
  std::vector<std::u16string> page;
  for (int i = 0; i < c_nPage; ++i) page.push_back(Word(i % 4 == 0 ? i * 5 : i * 5 + 1));
  u16 out[16];
  long pages = 0;
  int found = 0;
  const long allocsBefore = n_allocCounter::Count();
  for (auto _ : state) {
    found = 0;
    for (const std::u16string& w : page) {
      if (!im->CheckKeyExists(w.c_str(), e_imTriggerCand)) continue;
      found += im->GetInstantMsgForCand(w.c_str(), out, static_cast<int>(sizeof(out))) == 0;
    }
    benchmark::DoNotOptimize(found);
    ++pages;
  }
  state.counters["messages_per_page"] = found;
  state.counters["allocs_per_page"] = static_cast<double>(n_allocCounter::Count() - allocsBefore) / static_cast<double>(pages ? pages : 1);
  t_InstantMsg::DestroyInstance();
}
BENCHMARK(BM_GetInstantMsgForCandPage);

}  // namespace
