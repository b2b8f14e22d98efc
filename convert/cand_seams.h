// Two services the candidate array calls that live elsewhere: converting a
// page's words to traditional characters (by default the system tables of
// CTraditionalConvertEngine; tests install their own), and the instant
// messages the app pushes (subsystem 6 registers them; until then the
// feature is off and the array leaves the page as it wrote it).
#pragma once

#include "runtime/heap.h"
#include "runtime/types.h"

class i_tradWordConverter {
 public:
  virtual ~i_tradWordConverter() = default;
  // units traditional characters for the units of word, taken from heap (not
  // terminated); null when no conversion is available or the arena is full.
  virtual u16* ConvertWord(const u16* word, int units, t_heap& heap) = 0;
};

// The converter the array uses now; never null.
i_tradWordConverter& TradWordConverter();
// Installs converter (null restores the system tables) and returns the one
// installed before. Not synchronised: install before use.
i_tradWordConverter* SetTradWordConverter(i_tradWordConverter* converter);

// Trigger kinds of an instant-message key.
enum e_instantMsgTrigger : int {
  e_instantMsgTriggerCand = 1,  // shown beside a candidate
  e_instantMsgTriggerAny = 3,
};

class i_instantMsgSource {
 public:
  virtual ~i_instantMsgSource() = default;
  virtual bool CheckInstantMsgOn() = 0;
  // The key is known for the trigger kind and its message has not expired.
  virtual bool CheckKeyExists(const u16* key, e_instantMsgTrigger kind) = 0;
  // 0 with msg at the message (a leading unit, then the zero-terminated
  // text) of at most maxUnits units; -1 when there is none.
  virtual int GetInstantMsgForCand(const u16* key, const u16*& msg, int maxUnits) = 0;
};

i_instantMsgSource& InstantMsgSource();
i_instantMsgSource* SetInstantMsgSource(i_instantMsgSource* source);
