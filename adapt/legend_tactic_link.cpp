#include "adapt/legend_tactic_link.h"

#include <new>

std::unique_ptr<i_legendTactic> MakeLegendTactic() {
  return std::unique_ptr<i_legendTactic>(new (std::nothrow) t_legendTacticLink());
}
