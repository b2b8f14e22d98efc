// The cached index files of the system folder (dict/ser_data_layout.h): the
// checks a cache passes before any index points into it, and the writer that
// stores one.
//
// A cache is used only when all of it holds: the trailer's checksum and
// version (the attached system dictionary's), the counts of the body against
// the file's length, the structure of what it holds, and its fit to the
// attached dictionary (every word id it lists names a record of that
// dictionary, with the reading length or uuid it is filed under; the first
// id of each character of the stroke index begins with that character). Each
// verifier answers the first failed rule as a named reason; a
// refused cache changes nothing, and its index is then built from the image.
#pragma once

#include "dict/ser_data_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/file_write.h"
#include "runtime/types.h"

class t_sysDict;
class t_sysTree;

enum e_serDataRefusal {
  e_serDataOk = 0,
  e_serDataNoDict,           // no system dictionary attached to check the cache against
  e_serDataNoFile,           // the cache's bytes could not be had (no file, no slot, no path)
  e_serDataShort,            // fewer bytes than the trailer
  e_serDataBadCrc,           // the stored checksum is not that of the body
  e_serDataBadVersion,       // built from another version of the system dictionary
  e_serDataBadLength,        // the body's counts do not add up to the file's length
  e_serDataBadTree,          // the serialised tree or its first-level tables fail their check
  e_serDataTreeWordMismatch, // a node lists an id that is no word of the dictionary with that many syllables
  e_serDataBadUuid,          // an entry names no word carrying its uuid
  e_serDataBadStartTable,    // the start indexes decrease or pass the id count
  e_serDataBadStrokeId,      // an id names no stroke-form record, or a character's first id does not begin with it
};

// The parts of a verified tree cache; the spans point into the checked bytes.
struct t_treeSerData {
  u32 m_nCapacity = 0;
  t_byteSpan m_tree;
  u32 m_aFirstPos[n_sysTreeLayout::c_nFirstLevelCount] = {};
  u32 m_aFirstIdx[n_sysTreeLayout::c_nFirstLevelCount] = {};
};
struct t_uuidSerData {
  u32 m_nMaxUuid = 0;
  t_byteSpan m_uuids;        // N + 1 little-endian u32
  t_byteSpan m_firstStroke;  // c_nCodeCount bytes
};
struct t_bhSerData {
  t_byteSpan m_starts;  // c_nCodeCount little-endian u32
  u32 m_nCount = 0;
  t_byteSpan m_ids;     // m_nCount little-endian u32
};

// Each verifier checks a whole cache file (trailer included) against dict and
// fills out only on e_serDataOk.
// With into, the tree checked is attached there once every rule holds, so
// that its structure is not walked a second time.
[[nodiscard]] e_serDataRefusal VerifyTreeSerData(t_byteSpan file, const t_sysDict& dict, t_treeSerData& out,
                                                 t_sysTree* into = nullptr);
// How much of the uuid cache VerifyUuidSerData checks against the
// dictionary: every entry, or none, each then checked when it is read
// (t_sysDict::UuidToOffset), so that reading the cache at open walks the
// file once and no record of the dictionary.
enum e_uuidEntryCheck {
  e_uuidEntriesNow,
  e_uuidEntriesWhenRead,
};
[[nodiscard]] e_serDataRefusal VerifyUuidSerData(t_byteSpan file, const t_sysDict& dict, t_uuidSerData& out,
                                                 e_uuidEntryCheck entries = e_uuidEntriesNow);
[[nodiscard]] e_serDataRefusal VerifyBhSerData(t_byteSpan file, const t_sysDict& dict, t_bhSerData& out);

// The verifiers above, over the file name in folder, read from disk (the
// store's question whether an existing cache can stay).
using t_serDataVerifier = e_serDataRefusal (*)(t_byteSpan file, const t_sysDict& dict);
[[nodiscard]] e_serDataRefusal VerifySerDataFile(const u16* folder, const u16* name, const t_sysDict& dict,
                                                 t_serDataVerifier verify);
e_serDataRefusal VerifyTreeFile(t_byteSpan file, const t_sysDict& dict);
e_serDataRefusal VerifyUuidFile(t_byteSpan file, const t_sysDict& dict);
e_serDataRefusal VerifyBhFile(t_byteSpan file, const t_sysDict& dict);

// folder joined with name; false when it does not fit in capacity units.
[[nodiscard]] bool SerDataPath(const u16* folder, const u16* name, u16* out, int capacity);

// Writes one cache file: the body in pieces, with the running checksum, then
// the trailer. The file replaces an older one only when every step succeeded
// (t_fileWrite's temporary and rename); after any failure the old file, or
// none, stays.
class t_serDataSink {
 public:
  // 0 when the path cannot be formed or the temporary cannot be created.
  [[nodiscard]] bool Open(const u16* folder, const u16* name);
  void PutU32(u32 v);
  // n host-order values, stored little-endian.
  void PutU32s(const u32* v, u32 n);
  void PutBytes(const void* data, u32 n);
  // Writes the trailer and puts the file in place; false when any step
  // failed (the old file stays).
  [[nodiscard]] bool Finish(u32 version);

 private:
  void Put(const u8* data, u32 n);

  t_fileWrite m_file;
  unsigned m_nCrc = 0;
  bool m_bFailed = false;
};
