// Attaches arbitrary bytes as lumo_qr.bin, or a valid table written by the
// test writer and damaged by the input, and runs every lookup and the date
// check on whatever attaches.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/quantifiers.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/qr_writer.h"

namespace {

u16 Py(const char* s) {
  return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s))));
}

// Built on the first call and shared by later inputs, so a caller has to copy it before changing
// bytes.
const std::vector<u8>& GoodImage() {
  static const std::vector<u8> img = [] {
    t_qrImageDesc d;
    d.singles = {{Py("ge"), {{u'个', 1}, {u'各', 2}}, true}, {Py("zhi"), {{u'只', 1}}, false}};
    d.multis = {{{u'公', u'斤', 1}, {Py("gong"), Py("jin")}}, {{u'千', u'克', u'米', 5}, {Py("qian"), Py("ke"), Py("mi")}}};
    d.dates = {{10, true, true, true, {{1, 12, u'月', Py("yue"), 3}, {1, 31, u'日', Py("ri"), 2}}},
               {12, true, false, true, {{0, 23, u'点', Py("dian"), 4}, {0, 59, 0, 0, 0}}},
               {13, true, false, false, {{1, 99, u'第', Py("di"), 2}, {0, 0, u'天', Py("tian"), 4}}}};
    std::vector<u8> b;
    (void)WriteQrImage(d, b);
    return b;
  }();
  return img;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<u8> py = [] {
    std::vector<u8> b;
    (void)WritePyTreeImage(EnginePyTreeDesc(), b);
    return b;
  }();
  t_memoryDictProvider provider;
  // Declared after the provider, so the scope ends before the provider it points to is destroyed.
  t_dictBaseProviderScope scope(&provider);
  CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  provider.SetFile("lumo_py.bin", py);
  std::vector<u8> img;
  size_t pos = 1;
  // With bit 0 set, the rest of the input is the whole file, which is empty for a one-byte input.
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
    pos = size;
  } else {
    img = GoodImage();
    while (pos + 3 <= size) {
      // The offset is big-endian and wraps at the image size: bytes 01 F6 give 502, which lands on
      // 2 in a 500-byte image. One or two leftover bytes are ignored.
      const size_t at = (static_cast<size_t>(data[pos]) << 8 | data[pos + 1]) % img.size();
      img[at] ^= data[pos + 2];
      pos += 3;
    }
  }
  provider.SetFile("lumo_qr.bin", img);
  {
    t_quantifiers q;
    if (q.IsAttached()) {
      bool multiple;
      for (int id = -1; id <= 450; ++id) {
        const int off = q.CheckQuantifiers(id, multiple);
        const int n = q.GetQuantifiersCount(id);
        // Reads the last unit of the range, at two units an entry: offset 10 with 3 entries reads
        // unit 15. A count that runs past the table shows up as a bad read here.
        if (off >= 0 && n > 0) (void)*q.GetWord(off + 2 * n - 1);
      }
      for (int len = 1; len <= 4; ++len) {
        const int ids[] = {Py("gong"), Py("jin"), Py("mi"), 0};
        int start;
        const int n = q.GetMutipleQuantifiersCount(ids, len, start);
        // An entry takes 2 * len + 1 units, so start 10 with 3 entries of length 2 reads unit 24.
        if (n > 0) (void)*q.GetWord(start + n * (2 * len + 1) - 1);
      }
      const char16_t* inputs[] = {u"3983157", u"8342630", u"3458426", u"12983", u"9"};
      int ends[t_quantifiers::c_nDateEndsCapacity];
      for (const char16_t* in : inputs) {
        // Only CheckDate moves p; guard ends the walk after 1000 calls if damaged data keeps it
        // from reaching the end.
        for (int p = 0, guard = 0; p < q.GetDateUnits() && guard < 1000; ++guard) {
          const int at = p;
          (void)q.CheckDate(in, 0, p, ends, t_quantifiers::c_nDateEndsCapacity, true);
          for (int j = 0; j < 8; ++j) (void)q.GetDateIndexPyId(at, j);
        }
      }
    }
  }
  // Dropped while the provider still exists, so the next input does not reuse a tree loaded
  // through this one.
  t_pyTree::DestroyInstance();
  return 0;
}
