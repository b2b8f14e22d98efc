// Layout of lumo_py.bin, the letter tree of the pinyin syllables, shared by
// its reader (dict/py_tree.cpp) and its writer (testsupport/py_tree_writer.cpp).
// docs/formats/lumo_py.md describes the format in prose.
//
// All numbers little-endian. After a 16-byte header comes the spelling table
// (row i holds the letters of pinyin id i as 16-bit units, zero-terminated,
// W units a row), then the letter-tree nodes. Node offsets are u16 counted
// from the first node, which is the root.
#pragma once

#include "runtime/types.h"

namespace n_pyTreeLayout {

constexpr size_t c_nOffVersion = 4;     // u32
constexpr size_t c_nOffRowWidth = 12;   // u16 W, units per spelling row
constexpr size_t c_nOffIdCount = 14;    // u16 N, number of pinyin ids
constexpr size_t c_nHeaderSize = 16;
constexpr size_t c_nUnitSize = 2;  // a spelling unit, u16
constexpr size_t RowOffset(u32 id, u32 rowWidth) { return c_nHeaderSize + c_nUnitSize * id * rowWidth; }
constexpr size_t TreeOffset(u32 idCount, u32 rowWidth) { return RowOffset(idCount, rowWidth); }

// Version rule: version / 10,000,000 between 40 and 60 inclusive.
constexpr u32 c_nVersionDivisor = 10000000;
constexpr u32 c_nVersionMin = 40;
constexpr u32 c_nVersionMax = 60;

// Node: byte 0 flags, u16 first id under the prefix, u16 end of the id range
// (exclusive), then the children and then the links, 3 bytes each.
constexpr size_t c_nNodeHeadSize = 5;
constexpr size_t c_nOffFirstId = 1;
constexpr size_t c_nOffEndId = 3;
constexpr size_t c_nEntrySize = 3;  // u8 letter or rule, u16 node offset
constexpr size_t c_nOffEntryNode = 1;
// Node offsets are 16 bits: at most this many can be named.
constexpr size_t c_nMaxNodeOffsets = 65536;
constexpr u8 c_nWholeSyllableBit = 0x80;
constexpr int c_nChildShift = 2;
constexpr u32 c_nMaxChildren = 31;  // bits 2-6
constexpr u32 c_nMaxLinks = 3;      // bits 0-1

constexpr u8 MakeNodeFlags(bool whole, u32 children, u32 links) {
  return static_cast<u8>((whole ? c_nWholeSyllableBit : 0) | (children << c_nChildShift) | links);
}
constexpr u32 NodeChildren(u8 flags) { return (flags >> c_nChildShift) & c_nMaxChildren; }
constexpr u32 NodeLinks(u8 flags) { return flags & c_nMaxLinks; }
constexpr size_t NodeSize(u32 children, u32 links) { return c_nNodeHeadSize + c_nEntrySize * (children + links); }
// Entry i of a node: its children first, then its links.
constexpr size_t EntryOffset(u32 i) { return c_nNodeHeadSize + c_nEntrySize * i; }

}  // namespace n_pyTreeLayout
