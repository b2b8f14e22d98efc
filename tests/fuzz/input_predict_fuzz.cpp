// Fuzz target of the next-letter prediction tables. Byte 0 chooses whether
// the rest becomes lumo_ip.bin or lumo_ipusr.bin, either as the whole file or
// mixed into a valid one (which keeps most inputs past the header checks);
// learning, ranking and a save then run over what was attached. A load must
// answer its refusal, and a ranking's groups must add up to 26.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "adapt/input_predict.h"
#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_inputPredictLayout;

std::vector<u8> Mix(const std::vector<u8>& base, const uint8_t* p, size_t n, uint8_t mode) {
  if (!(mode & 1) || n < 2) return std::vector<u8>(p, p + n);
  std::vector<u8> img = base;
  // Offsets favour the header, where every check lives.
  const size_t at = (mode & 4) ? p[0] % 32 : static_cast<size_t>(p[0] | (p[1] << 8)) * 2 % img.size();
  for (size_t i = 2; i < n; ++i) img[(at + i - 2) % img.size()] ^= p[i];
  if (mode & 2) img.resize(at + (p[1] << 8) % img.size());
  return img;
}

// A plain write: the fuzzer needs no durability.
void PutFile(const std::string& path, const std::vector<u8>& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) (void)std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<u8> c_sys = BuildIpImage({{"xia", 60}, {"xio", 40}, {"x__", 9}, {"xi_", 3}});
  static const std::vector<u8> c_usr = BuildIpUsrImage({{"xia", 0xFFFF}, {"ian", 2}});
  static t_tempDir s_dir("vd_fuzz_input_predict");
  if (size < 1) return 0;
  const bool sysTarget = (data[0] & 1) == 0;
  const uint8_t mode = data[0] >> 1;
  const uint8_t* p = data + 1;
  const size_t n = size - 1;

  t_memoryDictProvider provider;
  provider.SetFile("lumo_ip.bin", sysTarget ? Mix(c_sys, p, n, mode) : c_sys);
  t_dictBaseProviderScope scope(&provider);
  const std::u16string folder = s_dir.Path16("");
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, folder.c_str());
  (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, folder.c_str());
  (void)unlink(s_dir.Path("lumo_ipusr.bin.bad").c_str());
  PutFile(s_dir.Path("lumo_ipusr.bin"), sysTarget ? c_usr : Mix(c_usr, p, n, mode));

  {
    t_pyInputPredict predict(7);
    if (predict.IsAttached() != (predict.GetRefusal() == t_pyInputPredict::e_accepted)) __builtin_trap();
    t_pyInputPredictUsr* usr = predict.GetUsr();
    if (usr && usr->IsAttached() && usr->GetRefusal() != t_pyInputPredictUsr::e_accepted &&
        usr->GetUsrValue('x' - 'a', 'i' - 'a', 0) != 0)
      __builtin_trap();  // a refused file never leaves its counts behind
    (void)predict.LoadPyIPUsrDict();
    // The payload as typed and committed text.
    std::vector<u16> text(n < 64 ? n : 64);
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<u16>("abcxian'1"[p[i] % 9]);
    (void)predict.ImportUsrInfo(text.data(), static_cast<int>(text.size()));
    (void)predict.ImportUsrInfo(u"xian", 4);
    static const char16_t* const c_inputs[] = {u"x", u"xi", u"xi'", u"xian", u"x1", u"'"};
    for (const char16_t* in : c_inputs) {
      u16 letters[c_nLetters];
      u8 groups[e_groupCount];
      if (predict.GetInputPredictResult(in, s_strlen16(in), letters, c_nLetters, groups, e_groupCount) != 4)
        __builtin_trap();
      if (groups[0] + groups[1] + groups[2] + groups[3] != c_nLetters) __builtin_trap();
    }
    u16 letters[c_nLetters];
    u8 groups[e_groupCount];
    (void)predict.GetInputPredictResult(text.data(), static_cast<int>(text.size()), letters, c_nLetters, groups,
                                        e_groupCount);
    if ((mode & 0x38) == 0x38) (void)predict.SavePyIPUsrDict();  // now and then: a save syncs
  }
  return 0;
}
