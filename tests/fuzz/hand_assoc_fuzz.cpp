// Writes arbitrary bytes as lumo_swab.bin, loads the hand association from
// it, and learns, asks, deletes and saves. The table must stay in order and
// within its block whatever the file held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dict/hand_assoc_share_dict.h"
#include "testsupport/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_hand_assoc_fuzz");
  static const std::u16string folder = [] {
    std::u16string f = dir->Path16("");
    f.pop_back();
    return f;
  }();
  // A plain write: the input needs no durability.
  std::FILE* f = std::fopen(dir->Path("lumo_swab.bin").c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  HandAssocShareDict t(u"mem_single_word_hand_assoc", u"lumo_swab.bin");
  if (t.Load(reinterpret_cast<const u16*>(folder.c_str())) != HandAssocShareDict::e_loadOk) return 0;
  if (t.GetCount() > n_handAssocLayout::c_nMaxRecords) __builtin_trap();
  for (u32 i = 1; i < t.GetCount(); ++i)
    if (CompareHandAssoc(*t.GetRecord(i - 1), *t.GetRecord(i)) >= 0) __builtin_trap();
  t_SingleHandAssocBigram key = {};
  for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
    key.first[0] = static_cast<u16>(0x4E00 + data[i] % 8);
    key.second[0] = static_cast<u16>(0x4E00 + data[i + 1] % 8);
    (void)t.LearnHandAssocBigram(key);
    if (data[i] & 1) (void)t.DeleteHandAssocBigram(key);
  }
  t_SingleHandAssocBigram out[4];
  DictMeta meta[4];
  int count;
  (void)t.GetHandAssocGrams(key, out, 4, count, meta);
  if (count > 4) __builtin_trap();
  // Saving syncs the disk: one input in 128 saves.
  if ((size & 127) == 0 && !t.Save()) __builtin_trap();
  return 0;
}
