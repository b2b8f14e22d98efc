// Attaches arbitrary bytes as lumo_bh.bin, or a valid stroke table written by
// the test writer and damaged by the input, then runs stroke conversions and
// every search on whatever attaches. The answer and its reason must agree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/single_word_data_reader.h"
#include "convert/single_word_input.h"
#include "dict/dict_folder_path.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/bh_writer.h"
#include "testsupport/memory_dict_provider.h"

namespace {

// Built on the first call and then shared as const; the caller copies it before applying any
// damage.
const std::vector<u8>& GoodImage() {
  static const std::vector<u8> img = [] {
    t_bhTableDesc d;
    // Only 禾, with 60, lies above this value; the other entries run from 1 to 25.
    d.rareThreshold = 50;
    // Five of the stroke strings begin with 12345, so one typed prefix has several longer
    // continuations.
    d.entries = {{u'一', "1", 1},       {u'二', "11", 5},        {u'十', "12", 3},     {u'木', "1234", 4},
                 {u'本', "12341", 6},   {u'甲', "12345", 20},    {u'乙', "123451", 21}, {u'丙', "1234512", 22},
                 {u'丁', "123452", 23}, {u'己', "12345123451", 25}, {u'人', "34", 2},  {u'禾', "31234", 60}};
    std::vector<u8> b;
    (void)WriteBhTable(d, b);
    return b;
  }();
  return img;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static t_memoryDictProvider provider;
  static t_dictBaseProviderScope scope(&provider);
  static t_heap owner;
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  // Mode: raw bytes, or the good image with the input xor-ed over it; the
  // last 16 bytes (at most) become stroke text.
  const size_t textLen = size > 16 ? 16 : size - 1;
  const u8* body = data + 1;
  // Text is taken first: with 10 bytes, 9 are text and none are image, and only from 18 bytes on
  // does the body get anything. With 20 bytes the body is data[1] to data[3].
  const size_t bodyLen = size - 1 - textLen;
  std::vector<u8> img;
  if (data[0] & 1) {
    img = GoodImage();
    // The position is a single byte, so edits land in the first 256 bytes of the image.
    for (size_t i = 0; i + 1 < bodyLen; i += 2) img[body[i] % img.size()] ^= body[i + 1];
    // Takes off at most 63 bytes, and the remainder keeps at least one.
    if (data[0] & 2) img.resize(img.size() - (data[0] >> 2) % img.size());
  } else {
    img.assign(body, body + bodyLen);
  }
  u16 strokes[17];
  for (size_t i = 0; i < textLen; ++i) {
    const u8 b = data[size - textLen + i];
    strokes[i] = b % 8 == 7 ? u'\'' : static_cast<u16>(u'1' + b % 7);  // '1'..'6' and the apostrophe
  }
  strokes[textLen] = 0;
  provider.SetFile("lumo_bh.bin", img);
  {
    CSingleWordDataReader reader;
    const bool ok = reader.Attach(u"/sys/lumo_bh.bin");
    if (ok != (reader.GetRefusal() == CSingleWordDataReader::e_accepted)) __builtin_trap();
    if (ok) {
      t_heap heap(&owner);
      // Counts the strokes before the first apostrophe, so 12'3 gives 2, and text that starts with
      // an apostrophe gives 0.
      int n = 0;
      while (strokes[n] && strokes[n] != u'\'') ++n;
      CSingleWordDataSearchResult p, l;
      (void)reader.GetResult(strokes, n, p, l);
      for (int i = 0; i < p.GetDataNumber(); ++i) (void)p.GetChar(i);
      for (int i = 0; i < l.GetDataNumber(); ++i) (void)l.GetScore(i);
      (void)reader.GetResultForQcount(strokes, n, p, l, nullptr, heap);
      // The same search runs again with a cleared bit set instead of a null pointer, to cover both
      // ways of calling it.
      t_strokeCharBits bits;
      bits.ClearAll();
      (void)reader.GetResultForQcount(strokes, n, p, l, &bits, heap);
    }
  }
  {
    // The second stage starts after the direct reader is gone and takes the whole text,
    // apostrophes included.
    CSingleWordInput input(owner);
    (void)input.InitDict();
    t_parameters::GetInstance()->SetPageSize(8);
    t_parameters::GetInstance()->InitPageStart();
    input.Convert(strokes);
    t_candEntry* out[32];
    // Three pages of 8 ask for 24 candidates, twice the 12 characters in the good table; one step
    // back follows.
    for (int page = 0; page < 3; ++page) {
      const int n = input.GetResult(out);
      for (int i = 0; i < n; ++i)
        if (out[i]->m_nWordBytes <= 0) __builtin_trap();
      t_parameters::GetInstance()->UpdatePageStartByPageDown();
    }
    t_parameters::GetInstance()->UpdatePageStartByPageUp();
    (void)input.GetResult(out);
  }
  // The provider is static, so this run's image would otherwise stay in it after the call.
  provider.SetFile("lumo_bh.bin", {});
  return 0;
}
