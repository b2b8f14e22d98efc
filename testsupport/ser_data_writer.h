// Writer of the three cached index files (dict/ser_data_layout.h) from plain
// values or from built indexes, for the tests, the fuzz seeds, the benchmarks
// and the sample-data tool. Every image ends with a correct trailer; Reseal
// puts one on an image a test has damaged, so that the damage reaches the
// checks behind the checksum.
#pragma once

#include <vector>

#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/types.h"

struct t_treeSerDataDesc {
  u32 capacity = 0;
  std::vector<u8> tree;
  std::vector<u32> firstPos;  // 451 entries; missing ones are written as 0
  std::vector<u32> firstIdx;
};
struct t_uuidSerDataDesc {
  std::vector<u32> entries;    // uuid 0 to N; N = size - 1 (an empty vector writes N = 0, none)
  std::vector<u8> firstStroke;  // 20,896 bytes; missing ones are written as 0
};
struct t_bhSerDataDesc {
  std::vector<u32> starts;  // 20,896 entries; missing ones repeat the last (or 0)
  std::vector<u32> ids;
};

std::vector<u8> WriteTreeSerData(const t_treeSerDataDesc& d, u32 version);
std::vector<u8> WriteUuidSerData(const t_uuidSerDataDesc& d, u32 version);
std::vector<u8> WriteBhSerData(const t_bhSerDataDesc& d, u32 version);

// The descriptions of built indexes (a tree that is ready, a built stroke
// index, the dictionary's uuid array and first-stroke table).
t_treeSerDataDesc DescribeTree(const t_sysTree& tree);
t_uuidSerDataDesc DescribeUuids(const t_sysDict& dict);
t_bhSerDataDesc DescribeBhHash(const t_bhHash& hash);

// Recomputes the checksum of an image of at least 8 bytes.
void ResealSerData(std::vector<u8>& image);
// Little-endian u32 at off of an image, read and patched.
u32 SerDataU32(const std::vector<u8>& image, size_t off);
void PatchSerDataU32(std::vector<u8>& image, size_t off, u32 v);
