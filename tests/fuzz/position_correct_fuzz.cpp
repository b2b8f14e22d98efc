// Fuzz target of the touch-position model lumo_pos.bin. Byte 0 chooses
// whether the rest is the whole file or is mixed into a valid image (which
// keeps most inputs past the header checks); the attachment must agree with
// VerifyImage, and over what was attached the look-ups run with arbitrary
// keys and offsets and the sequence keys are built for an input of arbitrary
// units touched at arbitrary points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "decode/key_mapping.h"
#include "decode/position_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/position_correct_writer.h"

namespace {

using namespace n_posLayout;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

struct t_world {
  t_memoryDictProvider provider;
  t_heap pool;
  t_KeyMapping* keys = nullptr;
  std::vector<u8> base;

  t_world() {
    SetDictBaseProvider(&provider);
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    keys = new t_KeyMapping(&pool);
    t_posImageDesc d;
    d.blocks[POS_BLOCK_A] = {1, 2, 3};
    d.blocks[POS_BLOCK_BLANK] = PosBlankBlock({{-3, -2, 3, 2}, {-15, 15, 0, 1}});
    d.blocks[POS_BLOCK_CELLS] = PosCellBlock({{'a', 0, 0, 's', 500}, {'d', -4, 0, 's', 5}, {'2', 5, 5, '9', 990}});
    d.blocks[POS_BLOCK_USR] = PosUsrBlock({{'a', 0, 0, 3}, {'z', 5, 5, 65535}});
    base = WritePosImage(d);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* w = new t_world();
  if (size < 1) return 0;
  std::vector<u8> img;
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
  } else {
    img = w->base;
    for (size_t i = 1; i + 1 < size; i += 2) {
      if (img.empty()) break;
      img[(data[i] | (static_cast<size_t>(data[i + 1]) << 8)) % img.size()] ^= data[i + 1] | 1;
    }
    if (data[0] & 2) img.resize(img.size() - (data[0] >> 2) % img.size());
  }
  t_PositionCorrect::DestroyInstance();
  (void)w->provider.SetFile("lumo_pos.bin", img);
  t_posImage out;
  const t_PositionCorrect::e_refusal why = t_PositionCorrect::VerifyImage(img.data(), img.size(), out);
  t_PositionCorrect* pc = t_PositionCorrect::GetInstance();
  Check((pc != nullptr) == (why == t_PositionCorrect::e_accepted));
  // No bytes at all are no block to open.
  Check(t_PositionCorrect::LastRefusal() == why ||
        (img.empty() && t_PositionCorrect::LastRefusal() == t_PositionCorrect::e_refusedNoBlock));
  if (!pc) return 0;
  for (int b = 0; b < POS_BLOCK_COUNT; ++b) {
    Check(!out.block[b] || (out.block[b] >= img.data() && out.size[b] <= img.size() &&
                            static_cast<size_t>(out.block[b] - img.data()) <= img.size() - out.size[b]));
  }

  // Look-ups with arbitrary numbers.
  for (size_t i = 1; i + 3 < size && i < 64; i += 4) {
    const int key = static_cast<int8_t>(data[i]);
    const short x = static_cast<int8_t>(data[i + 1]) * 2;
    const short y = static_cast<int8_t>(data[i + 2]) * 2;
    const int entry = t_PositionCorrect::GetLetterOffset(key, x, y);
    Check(entry == -1 || (entry >= 0 && entry < c_nKeyCount * c_nCellsPerKey));
    const u16 c = pc->GetCorrectChar(entry ^ data[i + 3]);
    Check(c == 0 || (c >= 'a' && c <= 'z') || (c >= '1' && c <= '9'));
    const int p = pc->GetCorrectProbability(entry);
    Check(p >= 0 && p <= c_nMaxProb);
    Check(pc->GetUsrWeight(key, x, y) >= 0);
    (void)pc->GetBlankOffset(key, x, y);
    u16 chars[2];
    int probs[2];
    const int n = pc->GetCorrectInfor(static_cast<u16>(data[i + 3]), x, y, chars, probs);
    Check(n >= -1 && n <= 1);
  }

  // The sequence keys of an arbitrary input touched anywhere.
  t_parameters& params = *t_parameters::GetInstance();
  params.SetKeyboardType(KEYBOARD_26KEY);
  params.Set26KeyCorrect(true);
  params.Set26PosionCorrect(true);
  t_compInfo& comp = params.GetCompInfoNonConst();
  (void)comp.ResetAll();
  u16 input[c_nMaxInputUnits + 1] = {};
  i16 xs[c_nMaxInputUnits] = {}, ys[c_nMaxInputUnits] = {};
  int len = 0;
  for (size_t i = size > 40 ? size - 40 : 1; i + 2 < size && len < c_nMaxInputUnits; i += 3) {
    const u8 u = data[i];
    input[len] = u % 3 == 0 ? static_cast<u16>('a' + u % 26) : (u % 3 == 1 ? static_cast<u16>('2' + u % 8) : u);
    if (input[len] == 0) input[len] = 'a';
    xs[len] = static_cast<int8_t>(data[i + 1]);
    ys[len] = static_cast<int8_t>(data[i + 2]);
    ++len;
  }
  if (len == 0) return 0;
  (void)comp.SetCoordinate(0, len, xs, ys);
  if (!params.SetInputStr(input)) return 0;
  const int installed = pc->SetKeyMapsByPos(w->keys, w->pool);
  Check(installed >= 0 && installed <= t_PositionCorrect::c_nMaxFileAlternatives);
  Check(params.Is26PosionCorrect());
  w->keys->UpdateKey(KEYBOARD_26KEY, true);
  for (int p = 0; p < len; ++p) {
    const _keynode* k = w->keys->GetKeyByPos(p);
    Check(k != nullptr && k->count >= 1 && k->count <= 3);
    // The typed unit comes last, weighted 100 and up.
    Check(k->weights[k->count - 1] >= 100 && k->weights[k->count - 1] <= 200);
    for (int a = 0; a + 1 < k->count; ++a) Check(k->weights[a] < 100);
  }
  return 0;
}
