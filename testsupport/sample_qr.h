// The sample numeral, measure-word and date table lumo_qr.bin, from a table
// of the sample data's own (testsupport/sample_qr.cpp): the common measure
// words under their readings, a few two-syllable units, and the date and
// time patterns written with unit words (month and day, year, month and
// day, hour and minute, the n-th day).
#pragma once

#include <string>
#include <vector>

#include "testsupport/sample_data.h"

// The table writer of SampleTables().
bool WriteSampleQuantifiers(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats,
                            std::string* error);
