// t_qdxBuilder_ng: compiles the merged streams of a build into the
// extension-dictionary image (celldict/ext_image_layout.h). Duplicate words
// are folded into one candidate that keeps the label of every file, attached
// records of one key are folded into one record, and the whole image is laid
// out in one block of the caller's heap. The bytes depend only on the input
// files, not on the host: every sort is stable and every field is written
// byte by byte.
#pragma once

#include "celldict/qdx_merger.h"

class t_qdxBuilder_ng : public t_qdxMerger_ng {
 public:
  // heap: the build heap, whose pool the builder's own scratch heap borrows.
  t_qdxBuilder_ng(int fileCount, t_heap* heap);

  // Lays out the image of the attached files: true with image pointing at
  // size bytes from heap; false with image null and size 0 (GetError tells
  // why). Words with an empty pinyin or text are left out.
  [[nodiscard]] bool Build(u8*& image, u32& size, t_heap* heap);

  // Sorts the records by key and folds those of equal keys into one (pairs
  // held by both kept once; a fold stops adding pairs that would pass 255 in
  // a list or a total of 32767 bytes). Answers the number kept at the front
  // of records; n, with records unchanged, when n is 0, no heap is given or
  // memory runs out.
  int SortMergeAttachedRaws(ExtDictMem_AttachedRaw_ng* records, int n, t_heap* heap);

  // Bit of the hash filter: 1 for fewer than two syllables, else bit (second id mod 64).
  static u64 getHashFilter(const u8* pinyin);

 private:
  // Drains the files' attached records (a of them, as estimated) and folds them
  // by key; attSize is what the folded records take in the image.
  [[nodiscard]] bool CollectAttached(i64 a, t_heap* heap, ExtDictMem_AttachedRaw_ng*& att, int& attCount, u64& attSize);
  // The fold of two records of one key; null when memory runs out.
  u8* FoldAttached(const u8* k, const u8* n, t_heap* heap);

  t_heap m_heap;
};
