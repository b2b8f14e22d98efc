// Writers of the prediction tables (lumo_pred.bin, lumo_asso_trigger.bin),
// the application word-pair table (lumo_abg.bin) and the hashed key table
// (lumo_tam.bin, and the association part of lumo_shw.bin), from lists the
// tests and the sample data state.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_predEntryDesc {
  bool single = true;  // a single character (u16 value) or a word with its reading
  u16 weight = 0;      // 10 bits
  u32 value = 0;
  std::vector<u16> pyIds;  // a word's reading, at most 15 ids
};
struct t_predKeyDesc {
  u32 key = 0;
  std::vector<t_predEntryDesc> entries;  // at most 255
};
// Keys are sorted by the writer; false for a key listed twice, too many
// entries or ids, or entry data beyond the 24-bit offsets.
bool WritePredictImage(std::vector<t_predKeyDesc> keys, std::vector<u8>& out, std::string* error = nullptr);

struct t_appPairDesc {
  u32 first = 0;
  u32 second = 0;  // 20 bits
  u32 flags = 0;   // the flag bits 20-30 of the inner entry
};
// false for a pair listed twice or an inner list beyond the 16-bit offsets.
bool WriteAppBigramImage(const std::vector<t_appPairDesc>& pairs, std::vector<u8>& out,
                         std::string* error = nullptr);

struct t_hashKeyEntryDesc {
  std::vector<u16> key;  // the key units; for a character-keyed table one unit
  std::vector<u8> value;
};
struct t_hashKeyImageDesc {
  bool charKeys = false;  // entries hold the key character instead of a key offset
  u32 buckets = 64;
  u32 valueSize = 2;  // B; every value is padded or cut to it
  std::vector<t_hashKeyEntryDesc> entries;
};
// Writes the table; its offsets count from its first byte.
bool WriteHashKeyImage(const t_hashKeyImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);
// A time-aware table entry: the word's units then the tag, with a u16 value.
t_hashKeyEntryDesc TimeAwareEntry(const std::u16string& word, u16 tag, u16 freq);
