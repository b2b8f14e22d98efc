// A readable form of everything later stages read of a syllable network,
// for tests and fuzz targets that compare networks.
#pragma once

#include <string>

class t_pyNetwork;
class t_networkEnglish;

// In list order: per node its cover start, probabilities, skip flag and
// slide words, and its out- and in-lists arc by arc with every field and
// text.
std::string NetworkDump(const t_pyNetwork& net);

// NetworkDump of the current input of the settings parsed by a network made
// for it alone (over a key map of its own, no alternative list, no
// correction, no slide, the English input lent when given, which should be
// as fresh as the network); "refused" when the parse refuses. enInCn: the
// English-inside-Chinese pass follows the parse, as the conversion runs it.
std::string FreshNetworkDump(bool enInCn = false, t_networkEnglish* english = nullptr);
