// Attaches arbitrary bytes, or a valid image written by the test writer and
// damaged by the input, as the web-address and e-mail data file
// (lumo_um.bin) or as the learnt e-mail suffix file (lumo_umusr.bin), then
// completes, reads and learns on whatever attaches. The first byte picks the
// file and the mode.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/url_email_dict.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/url_email_writer.h"

namespace {

// A small image description with several web addresses sharing a prefix, so completion has more
// than one match. Its wordKey is also handed to the user-file writer, so both valid files are
// written with the same key.
t_urlMailImageDesc Desc() {
  t_urlMailImageDesc d;
  d.urls = {{u"www.example.org", 5}, {u"www.example.net", 3}, {u"m.example.org", 1}};
  d.mails = {{u"@example.org", 9}, {u"@mail.example.com", 2}};
  d.suffixes = {"org", "com", "net"};
  d.urlTriggers = ".";
  d.mailTriggers = "@";
  d.wordKey = 0x21;
  return d;
}

// Bit 0 of the first byte takes the rest of the input raw. Otherwise each three bytes give a
// big-endian offset, wrapped into the image, and an XOR mask.
std::vector<u8> Damage(const std::vector<u8>& good, const uint8_t* data, size_t size) {
  std::vector<u8> img;
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
    return img;
  }
  img = good;
  for (size_t pos = 1; pos + 3 <= size && !img.empty(); pos += 3) {
    const size_t at = (static_cast<size_t>(data[pos]) << 8 | data[pos + 1]) % img.size();
    img[at] ^= data[pos + 2];
  }
  // Input sizes divisible by five also shorten the image. With size 10 there are three edits, and
  // the last byte is both the third mask and the cut: a value of 7 drops 7 bytes from a longer
  // image.
  if (size % 5 == 0 && !img.empty()) img.resize(img.size() - data[size - 1] % img.size());
  return img;
}

// CheckUrlMail runs before the result queries because they ask about the input it was given.
// Learning and deleting come last, after all lookups.
void Exercise(t_UrlMailInterface& um) {
  const char16_t* inputs[] = {u"www.ex", u"999.39", u"a@", u"me@ex", u"m.", u"www.zzz"};
  const EKeyboardType kbs[] = {KEYBOARD_26KEY, KEYBOARD_9KEY};
  const EDictType types[] = {e_dictWebAddress, e_dictMailSuffix, e_dictUsrMailSuffix};
  u16 out[t_UrlMailDict::sc_nMaxWordUnits];
  for (const char16_t* in : inputs)
    for (EKeyboardType kb : kbs) {
      (void)um.CheckUrlMail(reinterpret_cast<const u16*>(in), kb, true);
      for (EDictType t : types) {
        // Starting both at -1 makes the range empty if the call does not fill it in.
        int s = -1, e = -1;
        (void)um.GetMatchResultCount(t, s, e);
        // At most eight results are read per range, which bounds the run even if damage yields a
        // huge count.
        for (int i = s; i < e && i < s + 8; ++i) {
          (void)um.GetWordStrByIndex(i, t, out, t_UrlMailDict::sc_nMaxWordUnits);
          (void)um.GetWordLengthByIndex(i, t);
          (void)um.GetWordFreqByIndex(i, t);
        }
      }
    }
  (void)um.LearnWord(reinterpret_cast<const u16*>(u"someone@example.org"));
  (void)um.DeleteWord(reinterpret_cast<const u16*>(u"@example.org"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::vector<u8> goodImage, goodUsr;
  static std::string folder;
  if (goodImage.empty()) {
    (void)WriteUrlMailImage(Desc(), goodImage);
    (void)WriteUrlMailUsrFile({{u"@example.org", 3}, {u"@friends.net", 1}}, Desc().wordKey, goodUsr);
    char tmpl[] = "/tmp/vd_um_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) return 0;
    folder = tmpl;
  }
  // Bit 1 picks the learnt suffix file; bit 0 is left to Damage.
  const bool usr = data[0] & 2;
  t_memoryDictProvider provider;
  // Declared after the provider and before um, so um is destroyed first, then the scope, then the
  // provider.
  t_dictBaseProviderScope scope(&provider);
  CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  (void)WidenPathUtf8(folder.c_str(), t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity);
  const std::string usrFile = folder + "/lumo_umusr.bin";
  // Files left by an earlier run would make the result depend on input order.
  std::remove(usrFile.c_str());
  std::remove((usrFile + ".bad").c_str());
  if (usr) {
    // The system image stays valid here, so the damage under test is confined to the learnt file.
    provider.SetFile("lumo_um.bin", goodImage);
    const std::vector<u8> f = Damage(goodUsr, data, size);
    if (!WriteWholeFile(usrFile, f)) return 0;
  } else {
    provider.SetFile("lumo_um.bin", Damage(goodImage, data, size));
  }
  t_heap heap;
  t_UrlMailInterface um(&heap);
  Exercise(um);
  return 0;
}
