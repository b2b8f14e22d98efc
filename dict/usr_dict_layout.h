// The user-dictionary file and the writable block a user dictionary works in.
// Reader and block owner: t_usrDict (dict/usr_dict.h). Writer of test files:
// testsupport/usr_dict_writer.h. Prose: docs/formats/lumo_usr.md.
#pragma once

#include "runtime/types.h"

namespace n_usrDictLayout {

// ---- File ---------------------------------------------------------------
constexpr u32 c_nMagic = 0x55440102;     // written and read
constexpr u32 c_nMagicOld = 0x55440101;  // read only: 44-byte header, 8-byte fixed part
constexpr u32 c_nFileHeaderSize = 148;
constexpr u32 c_nOldFileHeaderSize = 44;
constexpr u32 c_nOffMagic = 0;
constexpr u32 c_nOffGroupCount = 20;
constexpr u32 c_nOffWordCount = 24;
constexpr u32 c_nOffSyllableBytes = 28;  // sum over groups of (syllable bytes + 2)
constexpr u32 c_nOffPseudoTime = 32;
constexpr u32 c_nOffLearnTotal = 36;  // written, not read back
constexpr u32 c_nOffFixedBytes = 40;
constexpr u32 c_nOffAppInfoBytes = 84;   // u16
constexpr u32 c_nOffWordInfoBytes = 86;  // u16
constexpr u32 c_nFixedBytes = 9;         // u16 freq, u16 secondary, u8 type, u32 time
constexpr u32 c_nOldFixedBytes = 8;      // u16 freq, u16 secondary (bits 0-10) | type << 11, u32 time
constexpr u32 c_nOldSecondaryMask = 0x7FF;
constexpr u32 c_nOldTypeShift = 11;

// Limits shared by learning, the check before a save and the loader, so that
// everything learnt loads again.
constexpr u32 c_nMaxSyllables = 24;
constexpr u32 c_nMaxSyllableBytes = 2 * c_nMaxSyllables;
constexpr u16 c_nMaxSyllableId = 482;
constexpr u32 c_nMaxWordUnits = 24;
constexpr u32 c_nMaxWordBytes = 2 * c_nMaxWordUnits;
// The system emoticon dictionaries store longer words (any even length that
// fits a record).
constexpr u32 c_nMaxEmoticonWordBytes = 0xFFFE;
constexpr u32 c_nMaxInputBytes = 2 * 24;       // input codes of one word
constexpr u32 c_nMaxCorrectionBytes = 2 * 24;  // always written empty
constexpr u32 c_nMaxAttachBytes = 255;         // app info or word info per word
constexpr u16 c_nCodeWithoutTyping = 0x401;    // input string of a word learnt without typed codes
constexpr u16 c_nMaxInputCode = 0x3FF;

// ---- Index record s_usrIndex (13 bytes, packed) ----------------------------
constexpr u32 c_nIndexRecordSize = 13;
constexpr u32 c_nIdxOffset = 0;     // u32 offset of the word record in the data area
constexpr u32 c_nIdxFreq = 4;       // u16; 0 marks a deleted word
constexpr u32 c_nIdxSecondary = 6;  // u16 (signed system frequency, or flags)
constexpr u32 c_nIdxType = 8;       // u8 EDictType
constexpr u32 c_nIdxTime = 9;       // u32 pseudo time of the last learning
// The file's fixed part is bytes 4-12 of the index record as they stand.
static_assert(c_nIdxFreq + c_nFixedBytes == c_nIndexRecordSize, "fixed part mirrors the index");

// Secondary-value flags of association words (EDictType 33).
constexpr u32 c_nSkipSyllableShift = 1;  // bits 1-4: leading syllables not typed
constexpr u32 c_nSkipSyllableMask = 0xF;
constexpr u32 c_nAssocFlag = 0x20;

// ---- Writable block ---------------------------------------------------------
constexpr u32 c_nBlockHead = 232;  // the named block's own head area
constexpr u32 c_nOffStamp1 = 0;
constexpr u32 c_nOffStamp2 = 4;
constexpr u32 c_nStamp1 = 20130710;
constexpr u32 c_nStamp2 = 20071015;
constexpr u32 c_nOffHeader = 8;   // t_UDMHeader, 224 bytes of u32 fields
constexpr u32 c_nHeaderBytes = 224;
// The block's layout serial (the reserved word of the block head): raised
// whenever index positions move, so that an object's undo record can tell
// that another object reordered the index.
constexpr u32 c_nOffLayoutSerial = 232;
constexpr u32 c_nOffIndex = 236;
constexpr u32 c_nPayloadHead = c_nOffIndex - c_nBlockHead;  // the 4 bytes before the index

// Header fields, by position in t_UDMHeader.
constexpr u32 HeaderField(u32 n) { return c_nOffHeader + 4 * n; }
constexpr u32 c_nOffWordCountMem = HeaderField(0);  // m_nWordCount
constexpr u32 c_nOffRecordBytes = HeaderField(2);   // m_nRecordBytes
constexpr u32 c_nOffUsedBytes = HeaderField(3);     // m_nUsedBytes
constexpr u32 c_nOffPseudoTimeMem = HeaderField(4); // m_nPseudoTime
constexpr u32 c_nOffLearnTotalMem = HeaderField(5); // m_nLearnTotal
constexpr u32 c_nOffTimeTotal = HeaderField(6);     // m_nTimeTotal
constexpr u32 c_nOffDataEnd = HeaderField(7);       // m_nDataEnd
constexpr u32 c_nOffSylReserve = HeaderField(8);    // m_nSylReserve
constexpr u32 c_nOffIndexCapacity = HeaderField(9); // m_nIndexCapacity
constexpr u32 c_nOffPayloadBytes = HeaderField(10); // m_nPayloadBytes
constexpr u32 c_nOffDataCapacity = HeaderField(11); // m_nDataCapacity
constexpr u32 c_nOffSingleCharTotal = HeaderField(13);
constexpr u32 c_nOffAssocTotal = HeaderField(15);
static_assert(c_nOffHeader + c_nHeaderBytes == c_nBlockHead, "header fills the block head");

// Header block: payload 228 bytes, the block version at block byte 232.
constexpr u32 c_nHeaderBlockPayload = 228;
constexpr u32 c_nOffVersion = 232;
constexpr int c_nVersionDigits = 8;

// Syllable reserve per word when sizing the data area: 2 at creation, then
// 4, 8, 16, 24.
constexpr u32 c_nFirstSylReserve = 2;
constexpr u32 c_nMaxSylReserve = 24;
constexpr u32 c_nGrowStep = 500;
constexpr u32 PerWordSize(u32 appInfo, u32 wordInfo, u32 sylReserve) { return appInfo + wordInfo + 6 + 6 * sylReserve; }
constexpr u32 IndexBytes(u32 capacity) { return c_nIndexRecordSize * capacity; }
// m_nUsedBytes of an empty dictionary.
constexpr u32 EmptyUsedBytes(u32 capacity) { return IndexBytes(capacity) + c_nPayloadHead; }
// Bytes of a word record: the five parts with their length prefixes.
constexpr u32 RecordSize(u32 wordBytes, u32 sylBytes, u32 inputBytes, u32 corrBytes, u32 attach) {
  return 8 + wordBytes + sylBytes + inputBytes + corrBytes + attach;
}
// Room left free at the data end while loading.
constexpr u32 c_nLoadSlack = 224;

// Time rebasing.
constexpr u32 c_nIllegalTime = 10000000;
constexpr u32 c_nRebasedTime = 1000000;

}  // namespace n_usrDictLayout
