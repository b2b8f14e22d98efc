// The in-memory forms a cell-dictionary build passes from the file readers
// through the merge to the image builder, and the result record of a build.
// Every piece lives in the build's t_heap and is released with it; the forms
// are ordinary structs, sized with sizeof, and never stored as they are.
#pragma once

#include "celldict/qdix_layout.h"
#include "runtime/types.h"

// One source of a word: the file it came from and that file's category.
struct ExtDictMem_Label_ng {
  ExtDictMem_Label_ng* m_pNext = nullptr;  // the sources of merged duplicates
  u32 m_nFileId = 0;
  // The first units of the file's category, zero-filled; no terminator when
  // the category has c_nLabelCategoryUnits units or more.
  u16 m_aCategory[n_qdixLayout::c_nLabelCategoryUnits] = {};
};

// One word.
struct ExtDictMem_WordRaw_ng {
  u8* m_pPinyin = nullptr;  // lstr of syllable ids
  u8* m_pWord = nullptr;    // lstr of text
  ExtDictMem_Label_ng* m_pLabels = nullptr;
  u8* m_pAttr = nullptr;    // n_qdixLayout::c_nAttrSize bytes
};

// A whole attached record, its leading total included; its inner layout was
// checked when it was read.
struct ExtDictMem_AttachedRaw_ng {
  u8* m_pRecord = nullptr;
};

// A deleted word: lstr of text.
struct ExtDictMem_DelWord_ng {
  u8* m_pWord = nullptr;
};

// What a build reports to its caller. The caller clears it first: the file
// readers add to the counts they find.
struct s_cellDictOutput {
  // Head of the extension dictionary's list of registered files (set by the
  // caller that owns that list).
  const void* m_pRegisteredFiles = nullptr;
  i32 m_nFileCount = 0;
  // Header word counts of the attached files, each file's counts checked
  // against its size; summed in 64 bits.
  i64 m_nWordTotal = 0;
  u32 m_nHotCellVersion = 0;
  i32 m_nImageKiloBytes = 0;  // image size / 1000, rounded down
};
