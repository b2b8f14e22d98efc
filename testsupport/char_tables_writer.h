// Writers of the character and reading tables: lumo_ui.bin, lumo_tb.bin,
// lumo_sw_sys.bin, lumo_shw.bin and rand.bin (dict/char_tables_layout.h),
// from lists the tests and the sample data state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/types.h"

// Characters by pinyin id: charsByPy[p] are the characters read p, in code
// order; ids past the list have none.
struct t_uiImageDesc {
  u32 pyCount = 413;
  std::vector<std::vector<u16>> charsByPy;
};
bool WriteUiImage(const t_uiImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);

// One reading of a character in the index: its index (16384 and up) and
// pinyin id.
struct t_tbReading {
  u16 index = 0;
  u16 pyId = 0;
};
// Characters of U+4E00 to U+9FBA with their readings in list order. A lone
// reading whose index is 16385 to 49151 is stored in the per-character index,
// others in the list table.
bool WriteTbImage(const std::map<u16, std::vector<t_tbReading>>& chars, std::vector<u8>& out,
                  std::string* error = nullptr);
// The index of every code of a character-code table: code + 16384.
std::map<u16, std::vector<t_tbReading>> TbReadingsFromUi(const t_uiImageDesc& ui);

struct t_swSysChar {
  u16 unicode = 0;
  u8 info = 0;  // bits 0-2 the first stroke
};
struct t_swSysImageDesc {
  u32 version = 600000001;
  u32 pyCount = 413;
  std::vector<std::vector<t_swSysChar>> charsByPy;
};
bool WriteSwSysImage(const t_swSysImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);

// Characters of U+4E00 to U+9F9F with the system word ids associated with
// them (at most 255 each).
bool WriteShwImage(const std::map<u16, std::vector<u32>>& lists, u32 buckets, std::vector<u8>& out,
                   std::string* error = nullptr);

// count values from a fixed generator seeded with seed.
std::vector<u8> WriteRandImage(u32 count, u32 seed);
