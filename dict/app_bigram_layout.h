// Layout of lumo_abg.bin, the application word-pair table, shared by its
// reader (dict/app_bigram.cpp), its writer
// (testsupport/predict_tables_writer.cpp), the tests and the fuzz target.
// docs/formats/lumo_abg.md describes the format in prose.
//
// All numbers are little-endian. A 16-byte header, then from the data start
// (byte 16) O outer entries sorted by the first word's uuid, and the inner
// lists they name, each sorted by the second word's uuid (bits 0-19).
#pragma once

#include <cstddef>

#include "runtime/types.h"

namespace n_appBigramLayout {

constexpr size_t c_nHeaderSize = 16;
constexpr size_t c_nOffFormat = 4;      // u32, must be 1
constexpr size_t c_nOffOuterCount = 12; // u32 O
constexpr u32 c_nFormat = 1;
constexpr size_t c_nDataStart = 16;

// Outer entry: u32 first uuid, u16 inner count, u16 offset of the inner list
// from the data start.
constexpr size_t c_nOuterSize = 8;
constexpr size_t c_nOuterOffUuid = 0;
constexpr size_t c_nOuterOffCount = 4;
constexpr size_t c_nOuterOffList = 6;
constexpr size_t c_nInnerSize = 4;

// Inner entry: bits 0-19 the second word's uuid, then one flag a bit.
constexpr u32 c_nUuidMask = 0xFFFFF;
enum e_appBigramBit {
  e_bitName = 20,
  e_bitShop = 21,
  e_bitApp = 22,
  e_bitMusic = 23,
  e_bitMap = 24,
  e_bit26Qt = 25,  // 26-key, full pinyin typed as whole syllables
  e_bit26Jp = 26,  // 26-key, initials only
  e_bit26Qp = 27,  // 26-key, full pinyin
  e_bit9Qt = 28,
  e_bit9Jp = 29,
  e_bit9Qp = 30,
};

}  // namespace n_appBigramLayout
