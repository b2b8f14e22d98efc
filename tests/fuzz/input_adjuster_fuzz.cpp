// Fuzz target of the key correction model and the user correction files.
// Byte 0 chooses what the rest becomes: lumo_cor.bin, lumo_keycr.bin or
// lumo_poscr.bin, either as the whole file or mixed into a valid one (which
// keeps most inputs past the header checks); a correction search, the
// language-model look-ups, a learning call fed with the same bytes and the
// touch statistics then run over what was attached.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/input_adjuster.h"
#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/str16.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_correct_writer.h"

namespace {

using namespace n_corLayout;

std::vector<u8> BaseModel() {
  t_corImageDesc d;
  d.pyCount = 4;
  d.blocks[COR_BLOCK_TRIGRAM] = TrigramBitmap({"nihaonihao", "womenzhongguo"});
  d.blocks[COR_BLOCK_UNIGRAM] = {1, 2, 3, 4};
  d.blocks[COR_BLOCK_BIGRAM] = std::vector<u8>(16, 5);
  d.blocks[COR_BLOCK_IDS] = TripleTable(90);
  d.blocks[COR_BLOCK_X] = TripleTable(60);
  d.blocks[COR_BLOCK_DOT] = std::vector<u8>(c_nTripleTableEntries * 2, 1);
  d.blocks[COR_BLOCK_CACHE26] = Cache26({{"nihoa", ADJUST_TRA, 3, 0}, {"wp", ADJUST_SUB, 1, 'o'}});
  d.blocks[COR_BLOCK_CACHE9] = Cache9({{"6446", ADJUST_INS, 3, '2'}});
  d.blocks[COR_BLOCK_FOURGRAM] = FourgramBitmap({"64426", "9636"});
  d.blocks[COR_BLOCK_REVDIGIT] = {1, 2};
  d.blocks[COR_BLOCK_ERR9] = Err9Table(30);
  return WriteCorImage(d);
}

// Without its syllable table (size 0 stands for the default, all zero), which
// keeps the file small.
std::vector<u8> BaseKeyFile() {
  t_keyCrDesc d;
  d.syl.clear();
  d.total = 3;
  d.uniTotal = 2;
  d.edit[n_usrCorrectLayout::key::EditIndex(7, 14, 0)] = 2;
  return WriteKeyCrFile(d);
}

std::vector<u8> BasePosFile() {
  t_posCrDesc d;
  d.total = 3;
  d.keyMask[0] = 3;
  d.cells[55] = {0, 2, 1};
  d.overflow = {{1, 1, 0}};
  return WritePosCrFile(d);
}

// Mixes the payload into base at a 16-bit offset; bit 1 of the mode cuts
// the result there as well.
std::vector<u8> Mix(const std::vector<u8>& base, const uint8_t* p, size_t n, uint8_t mode) {
  if (!(mode & 1) || n < 2 || base.empty()) return std::vector<u8>(p, p + n);
  std::vector<u8> img = base;
  const size_t at = static_cast<size_t>(p[0] | (p[1] << 8)) * 8 % img.size();
  for (size_t i = 2; i < n; ++i) img[(at + i - 2) % img.size()] ^= p[i];
  if (mode & 2) img.resize(at);
  return img;
}

volatile int g_sink;

// A plain write: the fuzzer needs no durability, and fsync would dominate.
void PutFile(const std::string& path, const std::vector<u8>& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) (void)std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<u8> c_model = BaseModel(), c_key = BaseKeyFile(), c_pos = BasePosFile();
  static t_tempDir s_dir("vd_fuzz_adjuster");
  if (size < 1) return 0;
  const uint8_t target = data[0] % 3, mode = data[0] >> 2;
  const uint8_t* p = data + 1;
  const size_t n = size - 1;

  t_memoryDictProvider provider;
  provider.SetFile("lumo_cor.bin", target == 0 ? Mix(c_model, p, n, mode) : c_model);
  t_dictBaseProviderScope scope(&provider);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  // Only the file under test is there (the other part starts fresh); with the
  // model under test there is no user folder at all, and so no file access.
  const std::u16string usr = s_dir.Path16("");
  (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, target == 0 ? u"" : usr.c_str());
  if (target != 0) {
    const char* other = target == 1 ? "lumo_poscr.bin" : "lumo_keycr.bin";
    (void)unlink(s_dir.Path(other).c_str());
    if (target == 1) PutFile(s_dir.Path("lumo_keycr.bin"), Mix(c_key, p, n, mode));
    if (target == 2) PutFile(s_dir.Path("lumo_poscr.bin"), Mix(c_pos, p, n, mode));
    (void)unlink(s_dir.Path("lumo_keycr.bin.bad").c_str());
    (void)unlink(s_dir.Path("lumo_poscr.bin.bad").c_str());
  }

  t_UsrCorrect* u = t_UsrCorrect::GetInstance();
  if (u) {
    // The payload as learning data, with its first units as ids.
    std::vector<short> units(n / 2);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<short>(p[2 * i] | (p[2 * i + 1] << 8));
    const int count = static_cast<int>(units.size());
    // A well-formed length-prefixed id string over the first units.
    std::vector<short> ids(1, 0);
    for (size_t i = 0; i < units.size() && i < 8; ++i) ids.push_back(units[i]);
    ids[0] = static_cast<short>(2 * (ids.size() - 1));
    const short none = 0;
    for (int field = 1; field <= 3; ++field)
      g_sink = g_sink + u->ImportPosCorrectUsrInfo(units.empty() ? &none : units.data(), count, field, 2, ids.data(),
                                                   count > 0 ? units[0] : 0);
    u16 chars[8];
    int counts[8];
    int total = 0;
    for (int k = 0; k < 26; k += 5) g_sink = g_sink + u->GetUsrPos(k, -3, 5, chars, counts, total);
    g_sink = g_sink + u->GetUsrLM(5, 6, -1, -1) + u->GetUsrLM(439, 440, 438, 439) + u->GetUsrEMEx(14, 0, 7);
  }
  if (t_InputAdjuster* a = t_InputAdjuster::GetInstance()) {
    t_heap heap;
    t_KeyCorrectInfoResult res(&heap);
    static const char16_t* const c_inputs26[] = {u"nihoa", u"wp", u"womenzhonggou", u"nihaonihao'wo"};
    for (const char16_t* in : c_inputs26) {
      const int len = s_strlen16(in);
      for (int from = 0; from < 2; ++from) {
        (void)a->TryKeyCorrect(in, from, len, KEYBOARD_26KEY, false, &res);
        for (int i = 0; i < res.Count(); ++i) {
          u16 text[80] = {};
          (void)s_strncpy16(text, in, 76);
          (void)res.GetCorCandCompNew(i, text, 80);
        }
      }
    }
    (void)a->TryKeyCorrect(u"64436", 0, 5, KEYBOARD_9KEY, false, &res);
    (void)a->TryKeyCorrect(u"6446", 3, 4, KEYBOARD_9KEY, false, &res);
    g_sink = g_sink + a->DotProductAnticipation() + a->FindInvalidLetterPosByTgm() + a->GetugmLM(3) +
             a->GetbgmLM(3, 3) + a->GetRevBitMap9key(1);
  }
  t_InputAdjuster::DestroyInstance();
  t_UsrCorrect::DestroyInstance();
  return 0;
}
