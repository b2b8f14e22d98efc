// The descriptive part of a cell-dictionary file's header as the input
// manager hands it to the shell: the word count and the four texts, each
// copied bounded and zero-terminated.
#pragma once

#include "celldict/qdix_layout.h"
#include "runtime/types.h"

struct s_cellDictHeader {
  // Extended plus grouped word counts, saturated at the largest u32.
  u32 m_nWordCount = 0;
  u16 m_szName[n_qdixLayout::c_nNameUnits + 1] = {};
  u16 m_szCategory[n_qdixLayout::c_nCategoryUnits + 1] = {};
  u16 m_szDescription[n_qdixLayout::c_nDescriptionUnits + 1] = {};
  u16 m_szExamples[n_qdixLayout::c_nExampleUnits + 1] = {};
};
