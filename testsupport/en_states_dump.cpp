/*
 * Flattens the states into text, one line each, followed by 26 match counts, so that two inputs
 * can be compared as strings.
 */
#include "testsupport/en_states_dump.h"

#include "convert/en_interface.h"

std::string EnglishStatesDump(const t_enInterface& en) {
  std::string r;
  for (int s = 0; s < en.GetStateCount(); ++s) {
    const t_enInterface::t_enState st = en.GetEnStateInfo(s);
    r += "state " + std::to_string(st.start) + "-" + std::to_string(st.end) + ":";
    for (int i = st.firstWord; i < st.firstWord + st.wordCount; ++i) {
      r += ' ';
      const u16* w = en.GetEnDictWord(i);
      // A null word prints no letters but keeps its freq and type; differing units from 0x80 up
      // look alike.
      for (int k = 0; w && k < en.GetEnDictLength(i); ++k) r += w[k] < 0x80 ? static_cast<char>(w[k]) : '?';
      r += "/" + std::to_string(en.GetEnDictFreq(i)) + "/" + std::to_string(en.GetEnDictType(i));
    }
    r += '\n';
  }
  u16 match[26] = {};
  (void)en.GetMatchCount(match, 26);
  r += "match";
  for (u16 m : match) r += " " + std::to_string(m);
  return r;
}
