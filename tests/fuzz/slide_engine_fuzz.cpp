// Fuzz target of the whole slide engine: arbitrary key centres, point
// streams (raw float bits: NaN, infinities and huge values occur) with
// gesture states, requests for paths with arbitrary filters while the finger
// moves and after, segment deletion and resets.
//
// Input: one selector byte (bit 0 nine-key layout, bit 1 QWERTY centres
// instead of raw ones), for raw centres 26 pairs of 32-bit centres, then
// 9-byte records: x and y (float bits) and an action byte whose low 3 bits
// pick first point, move, last point, a request (x's low bits pick the
// segment, y's the filter ids and count), deletion, reset or new centres,
// and whose high bits move the clock.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dict/dict_folder_path.h"
#include "runtime/mono_clock.h"
#include "runtime/str16.h"
#include "slide/qp_status_transfer_table.h"
#include "slide/slide_engine.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/slide_stages.h"
#include "testsupport/slide_tables.h"

namespace {

u32 Take32(const uint8_t* p) { return static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

float TakeFloat(const uint8_t* p) {
  const u32 bits = Take32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct t_fuzzState {
  t_fakeMonoClock clock{0};
  t_memoryDictProvider provider;
  t_fuzzState() {
    (void)provider.SetFile("lumo_prefix_table.bin", BuildPrefixTableImage());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_fuzzState* s = new t_fuzzState();
  if (size < 1) return 0;
  t_dictBaseProviderScope providerScope(&s->provider);
  t_monoClockScope clockScope(s->clock);
  (void)CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  const u8 selector = data[0];
  size_t at = 1;
  const e_SlideInputType kind = (selector & 1) ? e_slideKey9 : e_slideKey26;
  int centres[26][2];
  if (selector & 2) {
    QwertyCentres(centres);
  } else {
    if (size < at + 26 * 8) return 0;
    for (int i = 0; i < 26; ++i, at += 8) {
      centres[i][0] = static_cast<int>(Take32(data + at));
      centres[i][1] = static_cast<int>(Take32(data + at + 4));
    }
  }
  t_slideEngine* e = t_slideEngine::Instance();
  if (!e) return 0;
  if (!e->Init(kind, centres)) __builtin_trap();  // the table is in force
  for (; at + 9 <= size; at += 9) {
    const float x = TakeFloat(data + at);
    const float y = TakeFloat(data + at + 4);
    const u8 action = data[at + 8];
    s->clock.Advance(static_cast<i64>(action >> 3) * 4000);
    switch (action & 7) {
      case 0: e->AddPointWithState(x, y, e_slidePointFirst); break;
      case 1: e->AddPointWithState(x, y, e_slidePointMove); break;
      case 2: e->AddPointWithState(x, y, e_slidePointLast); break;
      case 3: {
        const u32 bx = Take32(data + at), by = Take32(data + at + 4);
        t_SlideFilterSyllableInfo f[12];
        for (int i = 0; i < 12; ++i) f[i].pyId = static_cast<u16>((by >> (i % 4 * 8)) % 450);
        const int filterCount = static_cast<int>(bx >> 8) % 14 - 1;
        int count = -1;
        const t_slideResPath* p = e->GetPathsWithFilter(static_cast<int>(bx % 11) - 1, count, filterCount, f);
        if (count < 0 || count > 15 || (count > 0 && !p)) __builtin_trap();
        for (int i = 0; i < count; ++i)
          if (p[i].syllableCount < 0 || p[i].syllableCount > 10 || p[i].letterCount > 30) __builtin_trap();
        for (unsigned seg = 0; seg < 9; ++seg)
          if (e->GetENWordCount(seg) < 0 || e->GetENWordCount(seg) > 3) __builtin_trap();
        break;
      }
      case 4: e->DeleteLastSlideSegment(); break;
      case 5: e->Reset(); break;
      case 6: e->SetKeyCenter(kind, centres); break;
      default: e->RecordSlideTrace(); break;
    }
  }
  // The engine stays for the next input, as it does across gestures.
  e->Reset();
  return 0;
}
