// A readable form of what later stages read of the English input's words:
// its states, their words with freq and kind, and the next-key likelihoods,
// for tests and fuzz targets that compare English inputs.
#pragma once

#include <string>

class t_enInterface;

std::string EnglishStatesDump(const t_enInterface& en);
