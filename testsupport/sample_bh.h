// The sample stroke table lumo_bh.bin, from Debian's rime-data-stroke
// (stroke.dict.yaml, LGPL-3): each character of U+4E00 to U+9FFF with the
// first stroke sequence the file gives for it (the letters h s p n z are the
// stroke kinds 1 to 5), scored by the character's weight in the sample
// dictionary.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "testsupport/bh_writer.h"
#include "testsupport/sample_data.h"

constexpr const char* c_szStrokeDictPath = "/usr/share/rime-data/stroke.dict.yaml";

// A character's score is its cost in the sample dictionary times this, so
// that the costs (below 250) spread over the 1500 score buckets of stroke
// input, where a learnt character scores 150 to 675.
constexpr u16 c_nSampleScoreScale = 6;
// Characters the sample dictionary has no weight for score this much, the
// last bucket.
constexpr u16 c_nSampleUnweightedScore = 1499;

// Reads the stroke file at path into entries: false when it cannot be read
// or has no end of header.
bool LoadStrokeDict(const std::string& path, const t_sampleSources& src, t_bhTableDesc& out, std::string* error);

// The first stroke (1 to 5) of every character of the stroke file at path,
// from the first stroke order it gives: false when it cannot be read.
bool LoadFirstStrokes(const std::string& path, std::map<u16, u8>& out, std::string* error);

// The table writer of SampleTables(): the stroke file at c_szStrokeDictPath.
bool WriteSampleBh(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error);
