// Stroke input on the sample data: Convert plus the first page for inputs of
// 1, 3, 6 and 12 strokes, with wildcards and with a second character group;
// and the calculator on a 60-unit expression. The data comes from build/data
// when it holds the sample files (tools/make_sample_data), else it is built
// in memory from the Debian packages during set-up.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "convert/calculator.h"
#include "convert/single_word_input.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"

namespace {

struct t_sample {
  t_memoryDictProvider provider;
  t_heap owner;
  CSingleWordInput* input = nullptr;
  bool ok = false;

  t_sample() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 2)) return;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
    input = new CSingleWordInput(owner);
    ok = input->InitDict();
    t_parameters::GetInstance()->SetPageSize(8);
  }
};

// Built once and kept for the whole run: the benchmarks only read it.
t_sample& Sample() {
  static t_sample* s = new t_sample();
  return *s;
}

void Stroke(benchmark::State& state, const char16_t* strokes) {
  t_sample& s = Sample();
  if (!s.ok) {
    state.SkipWithError("no sample data");
    return;
  }
  t_candEntry* out[32];
  int n = 0;
  for (auto _ : state) {
    t_parameters::GetInstance()->InitPageStart();
    s.input->Convert(strokes);
    n = s.input->GetResult(out);
    benchmark::DoNotOptimize(n);
  }
  state.counters["candidates"] = n;
}

void BM_Calculator(benchmark::State& state) {
  // 60 units.
  const std::u16string expr = u"(12.5+3*4)/2-sqrt(16)+max(1,2,3)*avg(4,5)^2-ln(10)+3!+sin(1)";
  t_calculator calc;
  u16 out[64];
  for (auto _ : state) benchmark::DoNotOptimize(calc.calcSzResult(expr.c_str(), out, 64));
  state.counters["units"] = static_cast<double>(expr.size());
}

}  // namespace

BENCHMARK_CAPTURE(Stroke, strokes1, u"1");
BENCHMARK_CAPTURE(Stroke, strokes3, u"251");
BENCHMARK_CAPTURE(Stroke, strokes6, u"251112");
BENCHMARK_CAPTURE(Stroke, strokes12, u"251112211154");
BENCHMARK_CAPTURE(Stroke, wildcard1, u"6");
BENCHMARK_CAPTURE(Stroke, wildcard3, u"2616");
BENCHMARK_CAPTURE(Stroke, wildcard6, u"251662");
BENCHMARK_CAPTURE(Stroke, twoGroups, u"3235534'");
BENCHMARK_CAPTURE(Stroke, threeGroups, u"32'2'1");
BENCHMARK(BM_Calculator);
