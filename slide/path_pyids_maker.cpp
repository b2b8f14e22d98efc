#include "slide/path_pyids_maker.h"

#include "slide/slide_const.h"

void t_pathPyidsMaker::AddLetter(char, bool) {}

int t_pathPyidsMaker::GetPyIDs(int, short*) const { return 0; }

int t_pathPyidsMaker::GetLanguageScore(int, bool) const { return t_slideConst::ms_cnIllegalSpliter; }
