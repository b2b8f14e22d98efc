// Layout of lumo_ext.bin, the extension-dictionary image, shared by its
// builder (celldict/qdx_builder.cpp), its verifier (celldict/ext_image_verifier.cpp),
// the tests and the fuzz target. docs/formats/lumo_ext.md describes it in prose.
//
// Little-endian, one contiguous block; every field is written and read byte
// by byte, so the bytes do not depend on the host's struct layout or pointer size.
#pragma once

#include "runtime/types.h"

namespace n_extImageLayout {

constexpr u32 c_nVersion = 20140424;
// An older layout (18-byte candidate records without label offsets); not
// built, and refused by the verifier.
constexpr u32 c_nOldVersion = 20111111;

// Header: 16 u32 words.
enum e_headerWord : int {
  e_hwVersion = 0,
  e_hwSlotCount,       // c_nHashSlots
  e_hwInputCount,      // input-index records (distinct pinyin strings)
  e_hwCandCount,       // candidate-index records (distinct words)
  e_hwAttachedCount,   // attached-index records
  e_hwDelWordCount,    // deleted words
  e_hwOffHash,         // c_nHeaderSize
  e_hwOffInput,        // c_nOffInputIndex
  e_hwOffCand,         // input + c_nInputRecSize x input count
  e_hwOffAttachedIndex,// cand + c_nCandRecSize x cand count
  e_hwOffPinyin,       // attached index + c_nAttachedRecSize x attached count
  e_hwOffWord,
  e_hwOffLabel,
  e_hwOffAttached,
  e_hwOffDelWord,
  e_hwOffDelWordCopy,  // the same value as e_hwOffDelWord
  e_hwCount
};
constexpr size_t c_nHeaderSize = 4 * e_hwCount;  // 64

// Hash table, indexed by the first syllable id of a pinyin string.
constexpr int c_nHashSlots = 483;
// The last slot's id marks association entries.
constexpr u16 c_nAssocMarkerId = 482;
constexpr size_t c_nHashSlotSize = 12;
constexpr size_t c_nSlotOffFirst = 0;       // u32 first input record
constexpr size_t c_nSlotOffFilterLow = 4;   // u32
constexpr size_t c_nSlotOffFilterHigh = 8;  // u32
constexpr size_t c_nOffInputIndex = c_nHeaderSize + c_nHashSlots * c_nHashSlotSize;  // 5860

// Input-index record.
constexpr size_t c_nInputRecSize = 10;
constexpr size_t c_nInOffPinyin = 0;     // u32 offset in the pinyin section
constexpr size_t c_nInOffFirstCand = 4;  // u32
constexpr size_t c_nInOffCandCount = 8;  // u16, read as signed by the run time
constexpr int c_nMaxCandsPerPinyin = 32767;

// Candidate-index record.
constexpr size_t c_nCandRecSize = 22;
constexpr size_t c_nOldCandRecSize = 18;
constexpr size_t c_nCandOffWord = 0;   // u32 offset in the word section
constexpr size_t c_nCandOffLabel = 4;  // u32 offset in the label section
constexpr size_t c_nCandOffAttr = 8;   // 14 attribute bytes
// The older record: the word offset, then the same attribute bytes.
constexpr size_t c_nOldCandOffAttr = 4;
constexpr size_t c_nAttrSize = 14;
constexpr size_t c_nAttrOffFlag = 0;     // u16
constexpr size_t c_nAttrOffWeight = 10;  // single-precision weight
// The attribute fields the candidate loader ranks by. The flag is the fixed
// position (as i16: positive places the word at that slot).
constexpr size_t c_nAttrOffFixPos = c_nAttrOffFlag;
constexpr size_t c_nAttrOffValue = 2;  // u16 stored cost
constexpr size_t c_nAttrOffRank = 4;   // i32 stored user rank

// Attached-index record: u32 offset in the attached section. Each attached
// record is stored without its leading total, so it starts with its inner
// length (the bytes after it, minus 2): u16 L, u8 p, u8 q, key, lists.
constexpr size_t c_nAttachedRecSize = 4;
constexpr size_t c_nStoredAttOffInner = 0;
constexpr size_t c_nStoredAttOffP = 2;
constexpr size_t c_nStoredAttOffQ = 3;
constexpr size_t c_nStoredAttOffKey = 4;
// The stored record spans its inner length plus this many bytes.
constexpr size_t c_nStoredAttInnerBias = 2;

// Label block: u16 label count, then per label u16 byte length (4 + 2 x name
// units), u32 file id, the name's units.
constexpr size_t c_nLabelCountSize = 2;
constexpr size_t c_nLabelHeadSize = 6;
constexpr size_t c_nLabelLenBias = 4;  // the byte length counts the file id
constexpr int c_nMaxLabelsPerCand = 0xFFFF;

// Deleted words: u32 offsets (from the start of the strings), then lstrs.
constexpr size_t c_nDelOffsetSize = 4;

// Hash filter: bit 0 for one syllable, else bit (second id mod 64).
constexpr int c_nFilterBits = 64;

}  // namespace n_extImageLayout
