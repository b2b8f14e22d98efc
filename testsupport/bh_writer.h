// Writers of the stroke tables for tests, fuzz targets, benchmarks and the
// sample data: lumo_bh.bin (convert/bh_layout.h) from a character list, and
// lumo_bhusr.bin (convert/bhusr_layout.h) from a record list.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_bhEntry {
  u16 ch = 0;
  std::string strokes;  // '1'..'5'
  u16 score = 0;
};

struct t_bhTableDesc {
  std::vector<t_bhEntry> entries;
  u32 rareThreshold = 1000;
  u32 version = 600000001;
};

// Sorts the characters by their strokes (then score, then list order) and
// lays the table out. false (with a reason) for an empty list, a stroke
// outside '1'..'5', a sequence past the table's limits or too many items.
bool WriteBhTable(const t_bhTableDesc& desc, std::vector<u8>& out, std::string* error = nullptr);

struct t_bhusrRecord {
  std::u16string word;
  u16 freq = 1;
  u16 time = 0;
};

struct t_bhusrDesc {
  std::vector<t_bhusrRecord> records;  // placed into their buckets, in ascending length
  u32 header1 = 0;
  u32 header2 = 0;
  u32 wordCount = 0;
  u32 time = 0;
  u32 totalFreq = 0;
};

std::vector<u8> WriteBhusrFile(const t_bhusrDesc& desc);
