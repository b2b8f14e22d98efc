// The context adjuster re-scores system and user words in the light of the
// words typed before them. It lives in a higher layer (adapt/); the loader
// reaches it only through this interface, which that layer or the engine
// registers. With none registered every word keeps the score the loader
// gave it, as when the adjuster has no context.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/types.h"

// What an adjuster answers when it did not raise the record.
constexpr int c_nContextNotApplied = -1;

class i_candContextAdjuster {
 public:
  virtual ~i_candContextAdjuster() = default;
  // The source kind of the arc whose words follow and the current app
  // category; read while the words are re-scored.
  virtual void SetArcContext(u32 arcKind, u32 appCategory) = 0;
  // Re-scores a system word: the kind of adjustment (above 0), or
  // c_nContextNotApplied.
  virtual int ContextAwareForSysWord(t_candEntry* e, u16 offset, i16 key, int placedUsrWords) = 0;
  // The same for a user word; ctxValue is the word's stored count field.
  virtual int ContextAwareForUsrWord(t_candEntry* e, u16 offset, i16 key, i16 ctxValue) = 0;
};

// The registered adjuster, null when none.
i_candContextAdjuster* CandContextAdjuster();
// Registers adjuster (null removes it) and returns the one registered
// before. Not synchronised: register before conversions run.
i_candContextAdjuster* SetCandContextAdjuster(i_candContextAdjuster* adjuster);

// Where the special context of the coming conversions goes: a sentence
// starts ("_FC_"), the previous input was a number ("_NUM_"), or none (an
// empty text). The context adjuster registers its own store while it
// exists; with none registered the text is dropped, as the adjuster would
// do without an instance. The store keeps at most 1023 bytes of a text.
using t_specialContextSink = void (*)(const char* text);
t_specialContextSink SpecialContextSink();
// Registers sink (null removes it) and returns the one registered before.
t_specialContextSink SetSpecialContextSink(t_specialContextSink sink);
