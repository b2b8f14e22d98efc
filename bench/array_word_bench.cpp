// One page gathered: 2,000 candidates of mixed kinds offered to a page array
// of 33 (a page of 32), then the page written. The words are made once; each
// round takes records from the array's pool, as the loader does.
#include <benchmark/benchmark.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "convert/array_word.h"

namespace {

constexpr int c_nOffers = 2000;
constexpr int c_nArraySize = 33;

struct t_offer {
  std::u16string word;
  float score;
  u32 match;
  EDictType type;
  u32 freqType;
  i16 sortScore;
  i32 fixPos;
};

std::vector<t_offer> MakeOffers() {
  std::mt19937 rng(2000);
  const EDictType types[] = {e_dictSys, e_dictSys, e_dictSys, e_dictUsrMainB, e_dictUsrContacts, e_dictSysEmoticonA};
  std::vector<t_offer> v;
  for (int i = 0; i < c_nOffers; ++i) {
    t_offer o;
    // About a third of the words repeat, so the duplicate step is exercised.
    const int w = static_cast<int>(rng() % 1400);
    o.word = std::u16string(1, static_cast<char16_t>(0x4E00 + w % 700)) + std::u16string(1, static_cast<char16_t>(0x4E00 + w / 2));
    o.score = static_cast<float>(rng() % 1000) / 500.0f;
    o.match = (rng() & 1) ? ARC_WHOLE : (ARC_PREFIX | ARC_PREFIX_AT_END);
    o.type = types[rng() % 6];
    o.freqType = rng() % 8 == 0 ? e_freqUsrRanked : e_freqPlain;
    o.sortScore = static_cast<i16>(rng() % 3000);
    o.fixPos = rng() % 50 == 0 ? static_cast<i32>(1 + rng() % 5) : 0;
    v.push_back(o);
  }
  return v;
}

void BM_OfferAndFillPage(benchmark::State& state) {
  const std::vector<t_offer> offers = MakeOffers();
  std::vector<t_candEntry*> out(c_nArraySize + 1);
  t_heap heap;
  for (auto _ : state) {
    heap.Reset();
    void* place = heap.Alloc(sizeof(t_arrayWord));
    auto* array = new (place) t_arrayWord(out.data(), 0, c_nArraySize, &heap);
    for (const t_offer& o : offers) {
      t_candEntry* e = array->GetObject();
      if (!e) break;
      e->ClearSingleInfo();
      e->m_pWord = const_cast<u16*>(o.word.data());
      e->m_nWordBytes = static_cast<i32>(o.word.size() * 2);
      e->m_fScore = o.score;
      e->m_uArcMatchType = o.match;
      e->m_eDictType = o.type;
      e->m_eFreqType = o.fixPos ? static_cast<u32>(e_freqFixedPos) : o.freqType;
      e->m_sSortScore = o.sortScore;
      e->m_nFixPos = o.fixPos;
      e->m_eKeyboardType = 1;
      const bool kept = o.fixPos ? array->AddFixPosWord(e) : array->AddFreqWord(e);
      if (!kept) array->GiveBack(e);
    }
    bool exact = false;
    benchmark::DoNotOptimize(array->FillCand(exact, false));
    benchmark::DoNotOptimize(out.data());
    array->~t_arrayWord();
  }
  state.SetItemsProcessed(state.iterations() * c_nOffers);
}
BENCHMARK(BM_OfferAndFillPage);

}  // namespace
