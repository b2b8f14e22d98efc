// A readable form of everything later stages read of a syllable network,
// for tests and fuzz targets that compare networks.
#pragma once

#include <string>

class t_pyNetwork;

// In list order: per node its cover start, probabilities, skip flag and
// slide words, and its out- and in-lists arc by arc with every field and
// text.
std::string NetworkDump(const t_pyNetwork& net);

// NetworkDump of the current input of the settings parsed by a network made
// for it alone (over a key map of its own, no alternative list, no
// correction, no English, no slide); "refused" when the parse refuses.
std::string FreshNetworkDump();
