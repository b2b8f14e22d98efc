// Layout of the cloud request, the bytes the host fetches after a conversion
// and sends to the cloud prediction service. Written by t_CloudInput
// (adapt/cloud_input.cpp), decoded for the tests by
// testsupport/cloud_request_decoder.cpp; docs/formats/cloud_request.md
// describes it in prose. All numbers are little-endian.
#pragma once

#include "runtime/types.h"

namespace n_cloudRequestLayout {

// Fixed head (9 bytes), then the input section of k = n + c bytes.
constexpr size_t c_nOffLength = 0;        // i16: L, this field and the check byte included; negative: information only
constexpr size_t c_nOffKind = 2;          // u8: c_nRequestKind
constexpr size_t c_nOffFuzzy = 3;         // u16: low 16 bits of the fuzzy-pinyin switches
constexpr size_t c_nOffKeyboard = 5;      // u8: keyboard type
constexpr size_t c_nOffTraditional = 6;   // u8: 1 for traditional output
constexpr size_t c_nOffHybridSp = 7;      // u8: cloud-hybrid bit, double-pinyin value above it
constexpr size_t c_nOffInputCount = 8;    // u8: k, the input section's bytes
constexpr size_t c_nOffInput = 9;         // k bytes
constexpr size_t c_nHeadSize = c_nOffInput;

constexpr u8 c_nRequestKind = 7;
constexpr u8 c_uHybridBit = 0x01;
constexpr int c_nSpValueShift = 1;
// The input section's count is one byte.
constexpr u32 c_nMaxInputSection = 255;
// Separates a chosen syllable's letters from what follows.
constexpr u8 c_uSyllableSeparator = '\'';
// Under the nine-key split type that makes '1' a separator, a typed
// separator goes out as the key the user pressed.
constexpr u8 c_uNineKeySeparator = '1';

// After the input section: the environment block, then the check byte.
constexpr size_t EnvLengthOffset(size_t k) { return c_nOffInput + k; }      // u16: E + 2
constexpr size_t EnvCountOffset(size_t k) { return c_nOffInput + k + 2; }   // u16: item count
constexpr size_t EnvItemsOffset(size_t k) { return c_nOffInput + k + 4; }   // E bytes of items
constexpr size_t CheckByteOffset(size_t k, size_t e) { return EnvItemsOffset(k) + e; }  // XOR of all bytes before it
constexpr size_t RequestLength(size_t k, size_t e) { return CheckByteOffset(k, e) + 1; }
// The environment length field counts itself but not the count field.
constexpr size_t c_nEnvLengthBias = 2;
// The shortest request: no input, no items.
constexpr size_t c_nMinRequestLength = RequestLength(0, 0);
static_assert(c_nMinRequestLength == 14, "L = 14 + n + c + E");

// Environment items: a two-letter tag, then data that carries its own length
// or terminator.
constexpr size_t c_nTagSize = 2;
constexpr size_t c_nItemAreaBytes = 512;
// An item is added only while the bytes used plus its data stay within this.
constexpr size_t c_nItemAreaLimit = 509;
constexpr size_t c_nMaxItemData = 128;
static_assert(c_nItemAreaLimit + c_nTagSize < c_nItemAreaBytes, "an accepted item always fits the area");

constexpr char c_szTagAppId[] = "aS";        // u16 application id
constexpr char c_szTagAppName[] = "au";      // UTF-16 package name, then a 16-bit zero
constexpr char c_szTagPinyin[] = "pl";       // context pinyin: u16 byte length, syllable ids
constexpr char c_szTagAbove[] = "wl";        // context text before the cursor: u16 byte length, units
constexpr char c_szTagHalfChosen[] = "Wl";   // half-chosen context text, as "wl"
constexpr char c_szTagRecentIds[] = "ol";    // an earlier word's ids: u16 byte length, ids
constexpr char c_szTagRecentText[] = "vl";   // the same word's text: u16 byte length, units

// The application item and the stored context.
constexpr size_t c_nAppItemBytes = 128;
constexpr size_t c_nMaxAppNameBytes = 124;   // 62 units, then the 16-bit zero
constexpr size_t c_nAppIdBytes = 2;
constexpr size_t c_nContextBytes = 52;
constexpr size_t c_nMaxContextCopy = 48;     // the length field and 23 units
constexpr size_t c_nLengthFieldSize = 2;
static_assert(c_nMaxAppNameBytes + 2 <= c_nMaxItemData, "an application name is never cut");
static_assert(c_nMaxContextCopy <= c_nMaxItemData, "a context is never cut");

// The conversion interface builds into a buffer of this size.
constexpr size_t c_nRequestBufferBytes = 512;

}  // namespace n_cloudRequestLayout
