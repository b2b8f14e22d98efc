// Attaches arbitrary bytes as sys_en.bin and runs the English matching on
// whatever attaches: a few 26-key and nine-key segments and the next-letter
// scores, a walk of the whole trie, and the segments again. Odd first bytes
// start from a valid image made by the writer and damage it with the input's
// bytes, so that the mutations reach past the header checks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/en_interface.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "testsupport/en_dict_writer.h"
#include "testsupport/memory_dict_provider.h"

namespace {

struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
};

void Damage(std::vector<u8>& img, t_input& in) {
  const int edits = in.Byte() % 8;
  for (int e = 0; e < edits && !img.empty(); ++e) {
    const size_t at = (static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % img.size();
    img[at] ^= in.Byte();
  }
  if (in.Byte() & 1) img.resize(img.size() - (in.Byte() % (img.size() + 1)));
}

const std::vector<u8>& Good(u32 depth) {
  static std::vector<u8> images[4];
  std::vector<u8>& img = images[depth % 4];
  if (img.empty()) {
    const std::vector<t_enDictWriterWord> words = {
        {"a", 5},    {"an", 9},      {"and", 1},   {"ant", 300}, {"anteater", 900}, {"the", 2},
        {"then", 4}, {"thy", 200},   {"The", 30},  {"I", 3},     {"it's", 80},      {"good", 7},
        {"home", 8}, {"hello", 4095}, {"he", 40},  {"if", 60},   {"tie", 11},       {"vie", 12},
    };
    (void)WriteEnDictImage(words, depth % 4 + 1, img);
  }
  return img;
}

void WalkAll(const t_enDict& dict) {
  t_enDict::NodeIterator walk(dict, dict.GetRoot(), 0, nullptr);
  for (int guard = 0; walk.Next() && guard < 200000; ++guard) {
    const u8* rec = walk.GetLeafData();
    for (int i = 0; i < walk.GetLeafCount(); ++i) rec = t_enDict::NextRecord(rec);
    (void)walk.Frequency('a');
  }
}

void Convert(t_enInterface& en, t_input& in) {
  static const EKeyboardType kKeyboards[] = {KEYBOARD_26KEY, KEYBOARD_9KEY, KEYBOARD_26KEY_SP, KEYBOARD_9KEY_SP};
  static const char kKeys26[] = "abcdefghijklmnopqrstuvwxyzTHE'";
  static const char kKeys9[] = "0123456789";
  en.InitForUK();
  for (int seg = 0; seg < 4; ++seg) {
    const EKeyboardType kb = kKeyboards[in.Byte() % 4];
    t_parameters::GetInstance()->SetKeyboardType(kb);
    const bool nine = kb == KEYBOARD_9KEY || kb == KEYBOARD_9KEY_SP;
    u16 text[12];
    const int n = in.Byte() % 10 + 1;
    for (int i = 0; i < n; ++i)
      text[i] = static_cast<u16>(nine ? kKeys9[in.Byte() % 10] : kKeys26[in.Byte() % (sizeof(kKeys26) - 1)]);
    text[n] = 0;
    t_SplitSegInfo s{};
    s.start = static_cast<u8>(seg * 10);
    s.end = static_cast<u8>(seg * 10 + n);
    en.InitUKData();
    (void)en.ConvertForPY(text, (in.Byte() & 1) != 0, in.Byte() % 3, &s);
  }
  for (int i = 0; i < en.GetTotalWordCount(); ++i) {
    const u16* w = en.GetEnDictWord(i);
    for (int k = 0; w && k < en.GetEnDictLength(i); ++k) (void)w[k];
  }
  u16 out[26];
  (void)en.GetMatchCount(out, 26);
  (void)en.GetMatchCount(out, 9);
}

// The searches first, so that they meet places no walk has checked yet;
// then the whole trie, and the searches again over what it checked.
void Exercise(t_enInterface& en, t_input& in) {
  Convert(en, in);
  WalkAll(en.GetEnDict());
  Convert(en, in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  t_input in{data + 1, size - 1};
  std::vector<u8> img;
  if (data[0] & 1) {
    img = Good(data[0] >> 1);
    Damage(img, in);
  } else {
    img.assign(in.data, in.data + in.size);
  }
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  static const u16 folder[] = u"/sys";
  for (int i = 0; i < 5; ++i) t_DictFolderPath::ms_szSysDictFolderPath[i] = folder[i];
  (void)provider.SetFile("sys_en.bin", img);
  t_parameters::GetInstance()->SetInputType(INPUT_ENGLISH);
  {
    t_heap owner;
    t_enInterface en(&owner);
    (void)en.init();
    Exercise(en, in);
  }
  t_parameters::DestroyInstance();
  return 0;
}
