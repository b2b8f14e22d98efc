// One page rendered: 32 candidate records of two to four syllables, their
// elements made with the three pinyin strings, then the page cleared for the
// next key press. Reports the general-heap allocations of a warm page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "dict/syllable_table.h"
#include "engine/result_page.h"
#include "runtime/parameters.h"
#include "testsupport/cand_builder.h"

namespace {

constexpr int c_nPage = 32;

class t_tableSource final : public i_resultSyllableSource {
 public:
  t_tableSource() {
    // Widening the whole table here, before timing starts, lets PyIdToString hand out a pointer
    // without building a string; that pointer holds as long as this source lives.
    for (int id = 0; id < c_nPinyinSyllableCount; ++id)
      for (const char* s = g_szPinyinSyllable[id]; *s; ++s) m_spell[id].push_back(static_cast<u16>(*s));
  }
  // An id past the table gives null, not an empty string.
  const u16* PyIdToString(u16 id) const override { return id < c_nPinyinSyllableCount ? m_spell[id].c_str() : nullptr; }
  // Gives an empty string and 0 for every call, leaving the last argument untouched.
  int GetMaxPrBackPyStr(int, u16* out, int&) const override {
    out[0] = 0;
    return 0;
  }

 private:
  std::u16string m_spell[c_nPinyinSyllableCount];
};

void BM_RenderPage(benchmark::State& state) {
  t_parameters* p = t_parameters::GetInstance();
  p->SetKeyboardType(KEYBOARD_26KEY);
  p->SetInputType(INPUT_PINYIN);
  (void)p->SetInputStr(u"zhongguorenmin");
  // One node per letter typed: "zhongguorenmin" has 14.
  p->SetPynetNodeCount(14);
  t_tableSource source;
  t_candBuilder cands;
  std::vector<t_candEntry*> entries;
  for (int i = 0; i < c_nPage; ++i) {
    // Lengths cycle 2, 3, 4 with the record number.
    const int n = 2 + i % 3;
    std::vector<u16> ids, ends;
    for (int k = 0; k < n; ++k) {
      ids.push_back(static_cast<u16>((i * 37 + k * 101) % c_nPinyinSyllableCount));
      // Each syllable spans three keys: four of them end at 3, 6, 9 and 12, within the 14 nodes
      // set above.
      ends.push_back(static_cast<u16>(3 * (k + 1)));
    }
    entries.push_back(cands.Make(t_candFields()
                                     .Word(std::u16string(static_cast<size_t>(n), static_cast<char16_t>(0x4E00 + i)))
                                     .Match(i % 4 == 0 ? 0x5u : 0x1u)
                                     .PyIds(ids)
                                     .Segments(ends)));
  }
  // Declared outside the loop so that whatever the page keeps after ClearResult serves the next
  // iteration, and after source, so it is destroyed first.
  CVordaCoreResult page(&source);
  long allocs = 0;
  for (auto _ : state) {
    const long before = n_allocCounter::Count();
    if (!page.ResizeBuffer(c_nPage)) state.SkipWithError("resize");
    for (int i = 0; i < c_nPage; ++i) page.Entries()[i] = entries[i];
    page.SetCount(c_nPage);
    for (int i = 0; i < c_nPage; ++i) {
      const CVordaCoreResultElement* e = page.Element(i);
      benchmark::DoNotOptimize(e ? e->Pinyin(e_pinyinShown) : nullptr);
    }
    page.ClearResult();
    // Overwritten, not summed: the counter shows the last iteration alone, so the first page's
    // set-up allocations drop out once a second one runs.
    allocs = n_allocCounter::Count() - before;
  }
  state.counters["allocs_per_page"] = static_cast<double>(allocs);
  // The library may call this function several times, so each call fetches the instance and sets
  // it up again at the top.
  t_parameters::DestroyInstance();
}
BENCHMARK(BM_RenderPage);

}  // namespace
