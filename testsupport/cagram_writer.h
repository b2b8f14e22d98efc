// Writer of lumo_cagram.bin, the context n-gram table (dict/cagram_layout.h),
// for the tests and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

// One n-gram of context ids: first, second (and third for a triple), and its
// value (n_cagramLayout::MakeValue per keyboard, or'ed together).
struct t_cagramWriterEntry {
  u32 first = 0;
  u32 second = 0;
  u32 third = 0;
  u16 value = 0;
};

struct t_cagramImageDesc {
  u32 contextCount = 0;  // 0: the largest context id of the entries
  std::vector<t_cagramWriterEntry> pairs;
  std::vector<t_cagramWriterEntry> triples;
  std::vector<t_cagramWriterEntry> distances;
};

// Lays the table out: each kind's lists in context-id order, each sorted by
// its key; the length table holds the distinct list lengths, 0 first. false,
// with a reason in error, for an id outside 1 to the context count or above
// 16 bits in a key, an n-gram given twice, more than 512 distinct lengths, or
// a list start beyond 20 bits.
bool WriteCagramImage(const t_cagramImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
