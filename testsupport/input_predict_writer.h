// Writers of the next-letter prediction tables (adapt/input_predict_layout.h):
// lumo_ip.bin and lumo_ipusr.bin from a list of counts, with every header
// field open to override so that tests can damage one at a time.
#pragma once

#include <string>
#include <vector>

#include "adapt/input_predict_layout.h"
#include "runtime/types.h"

// One count: entry names three letters, '_' standing for no letter
// ("x__" counts words starting with x, "xia" the trigram x i a).
struct t_ipCount {
  std::string entry;
  u16 count = 0;
};

// The letter indexes of an entry name; false for a malformed name.
bool IpEntryIndexes(const std::string& entry, u32& a, u32& b, u32& c);

struct t_ipSysHeader {
  u32 headerSize = n_inputPredictLayout::sys::c_nMinHeaderSize;
  u32 dim = n_inputPredictLayout::c_nDim;
  u32 tableSize = n_inputPredictLayout::c_nTableSize;
};

// The header, then the 27 x 27 x 27 counts at the header size (the table
// written is always the standard one, whatever the header claims).
std::vector<u8> BuildIpImage(const std::vector<t_ipCount>& counts, const t_ipSysHeader& header = {});

struct t_ipUsrHeader {
  u32 magic = n_inputPredictLayout::usr::c_nMagic;
  u32 headerSize = n_inputPredictLayout::usr::c_nHeaderSize;
  u32 value = 0;
  u32 order = n_inputPredictLayout::usr::c_nOrder;
  u32 dim = n_inputPredictLayout::c_nDim;
  u32 changed = n_inputPredictLayout::usr::c_nChanged;
  u32 tableSize = n_inputPredictLayout::c_nTableSize;
};

// The seven header words, zeros up to the header size, then the table. A
// header size below 28 or beyond the block's room puts the table right after
// the seven words.
std::vector<u8> BuildIpUsrImage(const std::vector<t_ipCount>& counts, const t_ipUsrHeader& header = {});

struct t_sampleSources;
struct t_sampleStats;
// The sample lumo_ip.bin: the letter entries of every reading of the sample
// dictionary (its syllables spelled one after the other, learnt the way a
// commit is), weighted by the entries' weights and scaled so that the
// largest count is 65,535 (every counted entry keeps at least 1).
bool WriteSampleInputPredict(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
