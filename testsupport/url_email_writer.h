// Writer of the web-address and e-mail suffix data file lumo_um.bin and of
// the learnt e-mail suffix file lumo_umusr.bin (dict/url_email_layout.h),
// from word lists the tests and the sample data state.
#pragma once

#include <string>
#include <vector>

#include "runtime/types.h"

struct t_urlMailWordDesc {
  std::u16string text;  // at most 63 units, each below 256 (stored as bytes)
  u8 freq = 1;
};
struct t_urlMailImageDesc {
  std::vector<t_urlMailWordDesc> urls;
  std::vector<t_urlMailWordDesc> mails;   // e-mail suffix words, each from its trigger symbol on
  std::vector<std::string> suffixes;      // known top-level suffixes, 1-6 lower-case letters
  std::string urlTriggers;                // trigger symbols of the web-address words
  std::string mailTriggers;               // of the e-mail suffix words
  u32 wordKey = 0;
  bool hasFreq = true;
  // The filter word of the web-address words; 0 computes it from their
  // first five units.
  u32 filter = 0;
};
// Sorts both indexes; false for a word too long or a unit above 255.
bool WriteUrlMailImage(const t_urlMailImageDesc& desc, std::vector<u8>& out, std::string* error = nullptr);

// A learnt-suffix file holding the words (each with its frequency byte).
bool WriteUrlMailUsrFile(const std::vector<t_urlMailWordDesc>& words, u32 wordKey, std::vector<u8>& out,
                         std::string* error = nullptr);
