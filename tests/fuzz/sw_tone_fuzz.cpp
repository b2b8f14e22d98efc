// Serves arbitrary bytes as lumo_sw_ts.bin, either as they come or as damage
// to a valid image, and asks every character of the image's range (and a few
// outside it) for its readings and tone string through the engine's letter
// tree. The reader must refuse or answer within its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/single_word_tone_string.h"
#include "dict/syllable_table.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/sw_tone_writer.h"

namespace {

struct t_world {
  t_memoryDictProvider provider;
  std::vector<u8> valid;
  bool ok = false;

  t_world() {
    SetDictBaseProvider(&provider);
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    std::vector<u8> py;
    if (!WritePyTreeImage(EnginePyTreeDesc(), py)) return;
    provider.SetFile("lumo_py.bin", py);
    t_swToneDesc d;
    for (u16 c = 0x4E00; c < 0x4E40; ++c) {
      std::vector<t_swToneReading>& r = d.chars[c];
      for (u16 k = 0; k <= c % 4; ++k) r.push_back({static_cast<u16>((c * 7 + k) % 420), static_cast<u16>(k + 1)});
    }
    ok = WriteSwToneImage(d, valid);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* world = new t_world();
  if (!world->ok || size < 1) return 0;
  std::vector<u8> img;
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
  } else {
    img = world->valid;
    for (size_t i = 1; i + 2 < size; i += 3) img[(data[i] | data[i + 1] << 8) % img.size()] ^= data[i + 2];
    if (data[0] & 2) img.resize(img.size() - data[0] % img.size());
  }
  CSingleWordToneString::DestroyInstance();
  world->provider.SetFile("lumo_sw_ts.bin", img);
  CSingleWordToneString& t = *CSingleWordToneString::Instance();
  if (t.IsLoaded() != (t.GetRefusal() == CSingleWordToneString::e_accepted)) __builtin_trap();
  if (img == world->valid && !t.IsLoaded()) __builtin_trap();
  u16 out[48];
  u16 ids[20];
  for (u32 c = 0x4DF0; c < 0x4E50; ++c) {
    t.GetToneString(static_cast<u16>(c), false, out, 1 + static_cast<int>(c % 48));
    (void)t.GetPyidsByUniCode(static_cast<u16>(c), ids, 1 + static_cast<int>(c % 20));
  }
  for (u32 c : {0u, 0x30u, 0x61u, 0xFFFFu}) (void)t.GetPyidsByUniCode(static_cast<u16>(c), ids, 20);
  CSingleWordToneString::DestroyInstance();
  return 0;
}
