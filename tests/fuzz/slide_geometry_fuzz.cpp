// Fuzz target of the slide engine's geometric stages: arbitrary key centres and
// streams of host points (raw float bits, so NaN, infinities and huge values
// occur) with gesture states, through the smoother, the turning-point detector
// and the key-node processor, as the engine runs them, with trial ends during
// a gesture and analysed points fed straight to the processor.
//
// Input: one selector byte (bit 0 nine-key layout, bit 1 QWERTY centres
// instead of raw ones, bit 2 raw centres straight into the processor), then,
// for raw centres, 26 pairs of 32-bit centres, then 9-byte records: x and y
// (float bits), an action byte whose low 3 bits pick first point, last point,
// move, trial end or a raw analysed point, and whose high bits move the clock.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/mono_clock.h"
#include "testsupport/slide_stages.h"

namespace {

enum e_action { e_actFirst, e_actLast, e_actMove, e_actTrial, e_actRaw, e_actCount };

u32 Take32(const uint8_t* p) { return static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

float TakeFloat(const uint8_t* p) {
  const u32 bits = Take32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

struct t_fuzzState {
  t_fakeMonoClock clock{0};
  t_slideConst* c = t_slideConst::Instance();
  // Made once: ring slots are never given back to the arena.
  t_slideStageRun run{c};
  t_slideGDDetector2 backupDetector{c};
  t_slideInpuCoordProcesser backupProcessor{c};
};

void Trial(t_fuzzState& s) {
  s.backupDetector.CopyFromOther(s.run.detector);
  s.backupProcessor.CopyFromOther(s.run.processor);
  u8 flags[c_nSlideMaxKeys];
  std::memcpy(flags, s.c->m_aFirstKeyFlags, sizeof flags);
  s.run.Finish();
  std::memcpy(s.c->m_aFirstKeyFlags, flags, sizeof flags);
  s.run.processor.CopyFromOther(s.backupProcessor);
  s.run.detector.CopyFromOther(s.backupDetector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_fuzzState* s = new t_fuzzState();
  if (!s->c || !s->run.IsValid() || size < 1) return 0;
  t_monoClockScope scope(s->clock);
  s->run.record = false;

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
  if (!s->run.Install(kind, centres) && (selector & 4)) {
    // Centres the engine would refuse, installed anyway: the processor clamps them.
    s->c->m_nKeyboardKind = kind;
    (void)s->run.processor.SetKeyCenter(centres);
  }
  s->run.Begin();

  for (; at + 9 <= size; at += 9) {
    const float x = TakeFloat(data + at);
    const float y = TakeFloat(data + at + 4);
    const u8 action = data[at + 8];
    s->clock.Advance(static_cast<i64>(action >> 3) * 4000);
    switch ((action & 7) % e_actCount) {
      case e_actFirst:
        s->run.Begin();
        s->run.AddPoint(x, y);
        break;
      case e_actLast:
        s->run.AddPoint(x, y);
        s->run.Finish();
        break;
      case e_actMove:
        s->run.AddPoint(x, y);
        break;
      case e_actTrial:
        Trial(*s);
        break;
      case e_actRaw: {
        const t_gdDetectRes r = {static_cast<i32>(Take32(data + at)), static_cast<i32>(Take32(data + at + 4)),
                                 static_cast<i32>(action >> 3) % 4, x, y};
        s->run.processor.AddCoord(r);
        t_coordProcessRes nodes[4];
        int count = 0;
        s->run.processor.GetKeyNodes(nodes, 4, count);
        break;
      }
    }
    volatile float sink = s->run.detector.GetLatestTrivalLen();
    (void)sink;
  }
  s->run.Finish();
  return 0;
}
