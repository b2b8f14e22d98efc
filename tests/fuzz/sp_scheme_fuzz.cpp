// Fuzz target of the lumo_sp.bin reader: every scheme section of the image is
// built and every key of both tables is walked. An input whose first byte is
// even is the image itself; an odd one gives a 16-bit offset and bytes that
// are mixed into the image of the built-in schemes there, which keeps most
// inputs past the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/key_mapping.h"
#include "decode/sp_scheme.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/parameters.h"
#include "testsupport/sp_scheme_writer.h"

namespace {

class t_fuzzProvider : public t_dictBaseProvider {
 public:
  const u8* data = nullptr;
  size_t size = 0;
  bool GetDictBase(unsigned slot, const u8*& out, size_t& outSize) override {
    if (static_cast<int>(slot) != FindDataFileSlot("lumo_sp.bin") || size == 0) return false;
    out = data;
    outSize = size;
    return true;
  }
};

volatile unsigned g_sink;

void WalkTable(const t_KeyMapping& map, u16 first, u16 last) {
  u16 out[t_KeyMapping::kShowLettersCapacity];
  for (u32 c = first; c <= last; ++c) {
    const _keynode* k = map.GetKeyByChar(static_cast<u16>(c));
    if (!k) continue;
    for (int j = 0; j < k->count; ++j) {
      for (const u16* p = k->letters[j]; *p; ++p) g_sink = g_sink + *p;
      map.FindOriginalInputLetters(k->letters[j], out, static_cast<u16>(c), k->weights[j]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<u8> c_builtin = [] {
    std::vector<u8> img;
    (void)WriteSpImage(BuiltinSpImageDesc(), img);
    return img;
  }();
  std::vector<u8> image;
  if (size >= 3 && (data[0] & 1) && !c_builtin.empty()) {
    image = c_builtin;
    const size_t at = static_cast<size_t>(data[1] | (data[2] << 8)) % image.size();
    for (size_t i = 3; i < size; ++i) image[(at + i - 3) % image.size()] ^= data[i];
    if (data[0] & 2) image.resize(at);  // cut short there as well
  } else {
    image.assign(data, data + size);
  }
  t_fuzzProvider provider;
  provider.data = image.data();
  provider.size = image.size();
  SetDictBaseProvider(&provider);
  {
    // A refusal always names its cause.
    t_shuangPin sp;
    if (sp.IsAttached() != (sp.GetRefusal() == t_shuangPin::e_accepted)) __builtin_trap();
  }
  {
    t_heap pool;
    t_KeyMapping map(&pool);
    t_parameters* params = t_parameters::GetInstance();
    static const ESpType c_schemes[] = {SP_9KEY_2, SP_9KEY_4, SP_9KEY_5, SP_9KEY_6, SP_9KEY_7, SP_9KEY_8, SP_9KEY_9};
    for (ESpType scheme : c_schemes) {
      (void)map.SelectSpScheme(scheme);
      params->SetKeyboardType(KEYBOARD_26KEY_SP);
      map.UpdateKey(KEYBOARD_26KEY_SP, false);
      WalkTable(map, 0, 0xFF);
      params->SetKeyboardType(KEYBOARD_9KEY_SP);
      map.UpdateKey(KEYBOARD_9KEY_SP, false);
      WalkTable(map, 0, 0xFF);
    }
  }
  t_parameters::DestroyInstance();
  SetDictBaseProvider(nullptr);
  return 0;
}
