/*
 * Derives an image from fuzz bytes read in order through one cursor, so equal inputs give equal
 * images.
 */
#include "testsupport/fuzz_image.h"

std::vector<u8> FuzzImage(bool damage, t_fuzzInput& in, const std::vector<u8>& good, t_damageShape shape) {
  if (!damage) {
    std::vector<u8> img(in.data, in.data + in.size);
    in.pos = in.size;
    return img;
  }
  std::vector<u8> img = good;
  const int edits = in.Byte() % 8;
  for (int e = 0; e < edits; ++e) {
    size_t at = in.Byte();
    if (shape.offsetBytes == 2) at = at << 8 | in.Byte();
    at %= img.size();
    img[at] ^= in.Byte();
  }
  // The remainder is at most the image size, so the cut can empty the image without wrapping.
  if (in.Byte() & 1) img.resize(img.size() - (static_cast<size_t>(in.Byte()) << shape.cutShift) % (img.size() + 1));
  return img;
}
