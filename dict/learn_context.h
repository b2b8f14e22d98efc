// The previous committed word, which the picture and emoticon pair learning
// of the dictionary facade pairs with what the user chooses now. The context
// adjuster, a higher layer, keeps that word; it implements this interface
// and registers it at start-up. Until then the pair learning has no previous
// word and learns nothing, as after the first commit of a session.
#pragma once

#include "runtime/types.h"

class i_learnContextSource {
 public:
  // Units of each buffer GetPreContext fills (50 bytes).
  static constexpr int sc_nPreContextUnits = 25;

  virtual ~i_learnContextSource() = default;
  // The previous committed word: its syllable ids (plain units, no length
  // field) into syllables and its zero-terminated text into text, each of
  // sc_nPreContextUnits units. An empty text when there is none.
  virtual void GetPreContext(u16* syllables, u16* text) = 0;
};

// Registration (null unregisters); not owned.
void SetLearnContextSource(i_learnContextSource* s);
i_learnContextSource* GetLearnContextSource();
