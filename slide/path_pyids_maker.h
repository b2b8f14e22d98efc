// The pinyin-id decoder of an English letter path. Its list of decodings
// starts empty and nothing adds a first one, so an English path carries no
// pinyin ids and the language score of a split that cannot be formed. It
// holds no decoding storage for that reason: it is copied with every path.
#pragma once

#include "runtime/types.h"

class t_pathPyidsMaker {
 public:
  // Letters outside a to z are ignored; with the list empty nothing changes.
  void AddLetter(char letter, bool restart);
  // Ids of decoding i into out; 0 when i is no index of the list.
  int GetPyIDs(int i, short* out) const;
  // ms_cnIllegalSpliter when i is no index of the list.
  int GetLanguageScore(int i, bool isFinal) const;
  int Count() const { return m_nCount; }

 private:
  i32 m_nCount = 0;
};
