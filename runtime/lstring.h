// Length-prefixed strings ("lstr"): a u16 little-endian length in BYTES, then
// that many bytes, with no terminator. Text lstrs hold UTF-16LE units; id lstrs
// hold one u16 per syllable or position. Everything here reads the prefix and
// the units byte by byte, so an lstr may start at any address.
//
// Comparison results: 2 / -2 when a unit differs (sign gives the order of the
// first differing unit, compared unsigned), 1 / -1 when one string is a proper
// prefix of the other (a longer / shorter), 0 when equal; the case-blind forms
// add -3, 3 and 4 for strings that differ only in ASCII letter case.
//
// Byte lstrs (CharCompare family only): a u8 length, then that many 8-bit chars.
#pragma once

#include "runtime/byte_cursor.h"
#include "runtime/types.h"

namespace n_lstring {

// Byte length stored in the prefix (the units' bytes, prefix excluded).
inline int ByteLen(const void* lstr) { return ReadLe16(static_cast<const u8*>(lstr)); }
// Number of whole 16-bit units.
inline int UnitLen(const void* lstr) { return ByteLen(lstr) / 2; }
// Bytes the whole lstr occupies, prefix included.
inline int TotalSize(const void* lstr) { return ByteLen(lstr) + 2; }
// First byte after the prefix.
inline const u8* Body(const void* lstr) { return static_cast<const u8*>(lstr) + 2; }
// Unit i of the lstr (i below UnitLen), read little-endian.
inline u16 UnitAt(const void* lstr, int i) { return ReadLe16(Body(lstr) + 2 * i); }
// True when an lstr starting at lstr lies wholly inside the avail bytes there.
inline bool FitsIn(const void* lstr, size_t avail) {
  return lstr && avail >= 2 && static_cast<size_t>(ByteLen(lstr)) <= avail - 2;
}

// Unit-by-unit comparison of two lstrs over the shorter length, then by length.
int Compare(const void* a, const void* b);

// As Compare, but a pair of units that are the same ASCII letter in different
// case does not end the comparison. After a difference of another kind: 2 / -2.
// Otherwise unequal lengths give 1 / -1 (length decides before case); equal
// lengths give 0 (identical), -3 (every case difference has the capital in a),
// 3 (every one has it in b) or 4 (both kinds).
int NoCapsCompare(const void* a, const void* b);

// The unit loop of NoCapsCompare over n units of two unit arrays (no prefix):
// the first difference that is not a letter-case difference gives -1 (a's unit
// smaller) or 1; after n units 0, -3, 3 or 4 as above. n = 0 gives 0.
int ewmemcmp(const void* a, const void* b, int n);

// Two raw unit arrays with their lengths in bytes: 2 / -2 at the first
// differing unit over the shorter length, else 1 / -1 / 0 by length.
int UicodeCompare(const void* a, int alenBytes, const void* b, int blenBytes);

// Copies the whole lstr src, prefix included, into dst of capacity bytes.
// Returns 1, or 0 (dst untouched) when src or dst is null or the lstr and its
// prefix do not fit in capacity.
int Copy(void* dst, int capacity, const void* src);

// Byte lstrs: bytes compared unsigned over the shorter length, 2 / -2 at a
// difference, else 1 / -1 / 0 by length. A null b gives 2 and a null a -2
// (two nulls are equal).
int CharCompare(const u8* a, const u8* b);
// As CharCompare with 'A'..'Z' taken as 'a'..'z'; any length up to 255.
int CharICompare(const u8* a, const u8* b);
// CharICompare, and when that finds the strings equal, CharCompare.
int CharCompareWithCase(const u8* a, const u8* b);

}  // namespace n_lstring
