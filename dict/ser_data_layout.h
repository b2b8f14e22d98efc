// Layout of the three cached index files of the system folder, shared by
// their readers and writers (dict/sys_dict_index.cpp, dict/stroke_index.cpp,
// with the checks and the file writer of dict/ser_data.cpp), the
// test writer (testsupport/ser_data_writer.cpp), the tests and the fuzz
// target. docs/formats/ser_data.md describes them in prose; the trailer that
// ends each file is runtime/file_crc.h's (docs/formats/crc_trailer.md).
//
// All numbers are little-endian u32 unless said otherwise, without gaps.
#pragma once

#include "dict/sys_tree_layout.h"
#include "runtime/types.h"

namespace n_serDataLayout {

// The trailer: u32 checksum of every byte before it, u32 version of the
// system dictionary the cache was built from (0 when none was attached).
constexpr size_t c_nTrailerSize = 8;
constexpr size_t c_nTrailerOffCrc = 0;      // from the trailer's start
constexpr size_t c_nTrailerOffVersion = 4;  // from the trailer's start

// Code points covered by the first-stroke table and the stroke index.
constexpr u32 c_nFirstCode = 0x4E00;
constexpr u32 c_nCodeCount = 20896;  // U+4E00 to U+9F9F

// lumo_sys_serdata.bin: the syllable tree.
//   u32 capacity of the tree buffer when written (kept, not otherwise used)
//   u32 S, the tree's length in bytes
//   S bytes of serialised tree (dict/sys_tree_layout.h)
//   451 u32 first-level positions, 451 u32 first-level indexes
constexpr size_t c_nTreeOffCapacity = 0;
constexpr size_t c_nTreeOffSize = 4;
constexpr size_t c_nTreeOffTree = 8;
constexpr size_t c_nTreeTableSize = 4 * static_cast<size_t>(n_sysTreeLayout::c_nFirstLevelCount);
// Body length for a tree of s bytes.
constexpr u64 TreeBodySize(u64 s) { return c_nTreeOffTree + s + 2 * c_nTreeTableSize; }

// lumo_bigram_serdata.bin: the uuid array and the first-stroke table.
//   u32 N, the largest uuid
//   N + 1 u32: per uuid 0 to N the pinyin-form word id with that uuid, or
//     c_nUuidNone (uuid 0 is never a word's, so entry 0 is always none)
//   c_nCodeCount bytes: first stroke per code point, 0 for none
constexpr size_t c_nUuidOffMax = 0;
constexpr size_t c_nUuidOffArray = 4;
constexpr u32 c_nUuidNone = 0xFFFFFFFF;  // word id 0 is a real word: it cannot mean none
constexpr u64 UuidBodySize(u64 maxUuid) { return c_nUuidOffArray + 4 * (maxUuid + 1) + c_nCodeCount; }

// lumo_bh_serdata.bin: the stroke index.
//   c_nCodeCount u32 start indexes, one per code point, into the ids
//   u32 M, the id count
//   M u32 stroke-form word ids grouped by first character
constexpr size_t c_nBhOffStart = 0;
constexpr size_t c_nBhOffCount = 4 * static_cast<size_t>(c_nCodeCount);  // 83,584
constexpr size_t c_nBhOffIds = c_nBhOffCount + 4;
constexpr u64 BhBodySize(u64 ids) { return c_nBhOffIds + 4 * ids; }

// File names in the system folder and block names of the named-block table.
constexpr const char16_t* c_szTreeFile = u"lumo_sys_serdata.bin";
constexpr const char16_t* c_szTreeBlock = u"mem_new_sys_dic_serdata";
constexpr const char16_t* c_szUuidFile = u"lumo_bigram_serdata.bin";
constexpr const char16_t* c_szUuidBlock = u"mem_new_bigram_dic_serdata";
constexpr const char16_t* c_szBhFile = u"lumo_bh_serdata.bin";
constexpr const char16_t* c_szBhBlock = u"mem_new_bh_dic_serdata";

}  // namespace n_serDataLayout
