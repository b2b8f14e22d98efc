// Small pieces from an arena that is reset once per round, against the same
// pieces from new/delete: the shape of one key press's working memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/heap.h"

namespace {

// Piece sizes cycle through what a conversion asks for: ids, strings, records.
size_t PieceSize(int i) { return 8 + static_cast<size_t>((i * 37) % 120); }

void BM_HeapAllocReset(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  t_heap heap;
  for (auto _ : state) {
    for (int i = 0; i < pieces; ++i) {
      void* p = heap.Alloc(PieceSize(i));
      benchmark::DoNotOptimize(p);
    }
    heap.Reset();
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_HeapAllocReset)->Arg(64)->Arg(1024)->Arg(16384);

void BM_NewDelete(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  std::vector<u8*> held(static_cast<size_t>(pieces));
  for (auto _ : state) {
    for (int i = 0; i < pieces; ++i) {
      held[static_cast<size_t>(i)] = new u8[PieceSize(i)];
      benchmark::DoNotOptimize(held[static_cast<size_t>(i)]);
    }
    for (u8* p : held) delete[] p;
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_NewDelete)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace
