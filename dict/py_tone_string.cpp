#include "dict/py_tone_string.h"

#include "dict/py_tree.h"

namespace {

int VowelColumn(u16 c) {
  for (int i = 0; i < t_pyToneString::c_nVowelCount; ++i)
    if (t_pyToneString::c_aVowels[i] == c) return i;
  return -1;
}

}  // namespace

bool t_pyToneString::pyToneToString(u16 pyId, u16 tone, u16* out, int capacity) {
  const t_pyTree* tree = t_pyTree::GetInstance();
  if (!tree) {
    if (out && capacity > 0) out[0] = 0;
    return false;
  }
  return pyToneToString(*tree, pyId, tone, out, capacity);
}

bool t_pyToneString::pyToneToString(const t_pyTree& tree, u16 pyId, u16 tone, u16* out, int capacity) {
  if (!out || capacity < 1) return false;
  out[0] = 0;
  const u16* letters = tree.IsLoaded() ? tree.GetSpelling(pyId) : nullptr;
  if (!letters) return false;
  int len = 0;
  int marked = -1;      // position of the vowel that takes the mark
  bool settled = false;  // the mark's place is final
  for (; letters[len] != 0; ++len) {
    if (len + 1 >= capacity) {
      out[0] = 0;
      return false;
    }
    const u16 c = letters[len];
    out[len] = c;
    if (settled) continue;
    if (c == 'v' && letters[len + 1] == 'e') {
      // The engine spells lüe and nüe as lve and nve: the e carries the mark,
      // as it does after a u that stands for ü.
      out[len] = c_nUUmlaut;
    } else if (c == 'a' || c == 'o' || c == 'v') {
      marked = len;
      settled = true;
    } else if (c == 'e') {
      marked = len;
      settled = true;
      if (len >= 1 && out[len - 1] == 'u') {
        const u16 before = len >= 2 ? out[len - 2] : 0;
        if (before != 'q' && before != 'j' && before != 'x' && before != 'y') out[len - 1] = c_nUUmlaut;
      }
    } else if (c == 'i' || c == 'u') {
      settled = marked >= 0;  // a second i or u keeps the mark for good
      marked = len;
    }
  }
  out[len] = 0;
  if (marked >= 0 && tone >= 1 && tone <= 4) out[marked] = c_aMarked[tone - 1][VowelColumn(out[marked])];
  return true;
}
