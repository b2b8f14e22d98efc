// A key slot of a letter path: the key node it takes (a copy in the
// per-segment arena) and whether the path takes it as a turning key.
#pragma once

#include "runtime/types.h"

struct t_coordProcessRes;

struct t_slidePathNode {
  t_coordProcessRes* m_pNode = nullptr;
  u8 m_bTurning = 0;
};
