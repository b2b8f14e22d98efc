// Layout of the serialised syllable tree, the index of the system dictionary
// by pinyin ids. Written by t_sysTree's build (dict/sys_tree.cpp) and kept in
// the syllable-tree cache; read in place by t_sysTree's queries.
// docs/formats/sys_tree.md describes the format in prose.
//
// One byte array, numbers little-endian and unaligned, positions are byte
// offsets from its start. Node records are laid out breadth-first, the root
// at 0; each is
//   u16 header: bits 0-8 child count, bits 9-15 word-id count;
//   one u32 per child, in ascending pinyin id: bits 23-31 the child's pinyin
//     id, bits 0-22 the child's record position relative to this record;
//   one u32 per word id (pinyin-form system word id), ascending frequency.
#pragma once

#include "runtime/types.h"

namespace n_sysTreeLayout {

constexpr u32 c_nHeaderSize = 2;
constexpr u32 c_nEntrySize = 4;
constexpr int c_nChildCountBits = 9;
constexpr u32 c_nMaxChildren = (1u << c_nChildCountBits) - 1;  // 511
constexpr u32 c_nMaxWordIds = 127;                             // 7 bits
constexpr int c_nChildIdShift = 23;
constexpr u32 c_nChildPosMask = (1u << c_nChildIdShift) - 1;   // 23 bits
// First-syllable tables: position and root-child index by pinyin id 0-450.
constexpr int c_nFirstLevelCount = 451;

// Sentinels: the position answered for no node, and the pinyin id of the
// root (which stands for no syllable).
constexpr u32 c_nNoNode = 0xFFFFFFFF;
constexpr u16 c_nRootPyId = 0xFFFF;

constexpr size_t ChildEntryOffset(u32 i) { return c_nHeaderSize + c_nEntrySize * static_cast<size_t>(i); }
constexpr u16 MakeHeader(u32 children, u32 ids) { return static_cast<u16>((ids << c_nChildCountBits) + children); }
constexpr u32 HeaderChildren(u16 h) { return h & c_nMaxChildren; }
constexpr u32 HeaderIds(u16 h) { return static_cast<u32>(h) >> c_nChildCountBits; }
constexpr u32 RecordSize(u32 children, u32 ids) { return c_nHeaderSize + c_nEntrySize * (children + ids); }
constexpr u32 MakeChildEntry(u32 pyId, u32 relPos) { return (pyId << c_nChildIdShift) + relPos; }
constexpr u32 ChildEntryId(u32 e) { return e >> c_nChildIdShift; }
constexpr u32 ChildEntryPos(u32 e) { return e & c_nChildPosMask; }

}  // namespace n_sysTreeLayout
