// Reads arbitrary bytes as a word-buffer image (and as a base word-buffer
// image) and works every edit on whatever is read. With an odd first byte the
// input damages a valid image made by the buffer's own writer instead, so
// that mutations reach past the length checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base_word_buffer.h"
#include "engine/word_buffer.h"
#include "runtime/parameters.h"

namespace {

struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
};

const std::vector<u8>& GoodImage() {
  static const std::vector<u8> image = [] {
    t_parameters::GetInstance()->SetInputType(INPUT_PINYIN);
    CVordaCoreWordBuffer b;
    (void)b.Append(u"ni'hao", nullptr, CVordaCoreWordBuffer::e_appendLetters);
    (void)b.Append(u"#9", nullptr, CVordaCoreWordBuffer::e_appendAsIs);
    std::vector<u8> img(n_wordBufferLayout::c_nImageSize);
    (void)b.WriteImage(img.data(), img.size());
    return img;
  }();
  return image;
}

void Work(CVordaCoreWordBuffer& b, t_input& in) {
  u8 ids[CVordaCoreWordBuffer::sc_nLastIdsBytes];
  u16 word[CVordaCoreWordBuffer::sc_nLastWordUnits];
  const CVordaCoreWordBuffer copy = b;
  (void)b.Append(copy);
  for (int step = in.Byte() % 8; step > 0; --step) {
    switch (in.Byte() % 4) {
      case 0: b.Back(); break;
      case 1: b.BackSpace(); break;
      case 2: (void)b.GetLastAppendPyAndWord(ids, word); break;
      default: (void)b.Append(u"a'1", nullptr, 1 + in.Byte() % 3); break;
    }
  }
  // Whatever the edits left, the buffer writes an image it reads back.
  std::vector<u8> img(n_wordBufferLayout::c_nImageSize);
  if (!b.WriteImage(img.data(), img.size())) __builtin_trap();
  CVordaCoreWordBuffer again;
  if (!again.ReadImage(img.data(), img.size())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_input in{data + 1, size - 1};
  std::vector<u8> img;
  if (data[0] & 1) {
    img = GoodImage();
    const int edits = in.Byte() % 8;
    for (int e = 0; e < edits; ++e) {
      const size_t at = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % img.size();
      img[at] ^= in.Byte();
    }
    if (in.Byte() & 1) img.resize(img.size() - in.Byte() % (img.size() + 1));
  } else {
    img.assign(in.data, in.data + in.size);
  }
  CVordaCoreWordBuffer b;
  const bool read = b.ReadImage(img.data(), img.size());
  // A refusal always names its cause.
  if (read != (b.GetRefusal() == CVordaCoreWordBuffer::e_accepted)) __builtin_trap();
  if (read) Work(b, in);

  CVordaCoreBaseWordBuffer base;
  const bool baseRead = base.ReadImage(img.data(), img.size());
  if (baseRead != (base.GetRefusal() == CVordaCoreBaseWordBuffer::e_accepted)) __builtin_trap();
  if (baseRead) {
    std::vector<u8> out(n_baseWordBufferLayout::c_nImageSize);
    if (!base.WriteImage(out.data(), out.size())) __builtin_trap();
    CVordaCoreBaseWordBuffer again;
    if (!again.ReadImage(out.data(), out.size())) __builtin_trap();
  }
  return 0;
}
