// The head of a writable named block that carries a file's image (the user
// archive, the feature list). The block starts with t_shareMem's head area;
// its u32 words 0 and 1 hold the loaded stamps while the block carries the
// image, word 2 the image's length. The image follows the head. A later
// opener of the block takes the image instead of reading the file again.
#pragma once

#include "runtime/types.h"

namespace n_fileBlockLayout {

constexpr size_t c_nOffHeadStamp1 = 0;
constexpr size_t c_nOffHeadStamp2 = 4;
constexpr size_t c_nOffHeadImageSize = 8;
constexpr u32 c_nLoadedStamp1 = 20130710;
constexpr u32 c_nLoadedStamp2 = 20071015;

}  // namespace n_fileBlockLayout
