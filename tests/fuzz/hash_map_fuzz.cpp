// Serialised hash-map images from outside bytes: the reader must refuse or
// read safely, in every key and value form. Each input is tried as an image
// itself and as edits (offset, xor) to a valid image, which reaches past the
// header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/hash_map.h"
#include "testsupport/hash_map_image.h"

namespace {

const std::vector<u8>& ValidImage() {
  static const std::vector<u8> image = [] {
    static const u16* const keys[] = {u"zhong", u"zh", u"", u"\u4E2D\u6587", u"abcdefgh", u"x", u"yy", u"zzz", u"w"};
    static const u16* const values[] = {u"1", u"", u"empty", u"v", u"long value text", u"a", u"b", u"c", u"d"};
    t_hashMap<const u16*, 512, 4> map;
    std::vector<u8> out;
    if (!map.Init(4)) return out;
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) (void)map.Set(keys[i], values[i]);
    t_hashMapSerializeMaker<const u16*, 512, 4> maker(map);
    out.resize(maker.GetSerializedLen());
    (void)maker.Serialize2Buf(reinterpret_cast<char*>(out.data()), static_cast<unsigned>(out.size()));
    return out;
  }();
  return image;
}

void Exercise(const u8* data, size_t size) {
  static const t_hashMapSerialReader::e_keyForm kKeys[] = {t_hashMapSerialReader::KEY_STR16,
                                                           t_hashMapSerialReader::KEY_STR8};
  static const t_hashMapSerialReader::e_valueForm kValues[] = {t_hashMapSerialReader::VALUE_STR16,
                                                               t_hashMapSerialReader::VALUE_I32};
  for (auto k : kKeys) {
    for (auto v : kValues) {
      t_hashMapSerialReader r;
      const bool attached = r.Attach(data, size, k, v);
      // A refusal always names its cause.
      if (attached != (r.GetRefusal() == t_hashMapSerialReader::e_accepted)) __builtin_trap();
      if (!attached) continue;
      t_hashMapSerialReader::t_entry e;
      (void)r.Find(u"zhong", e);
      (void)r.Find(u"", e);
      (void)r.Find("zh", e);
      r.ForEach([&](const t_hashMapSerialReader::t_entry& x) {
        // Every entry met by the walk is found again by its key.
        if (k != t_hashMapSerialReader::KEY_STR8 || x.m_key.m_nSize >= 64) return;
        char key[64];
        for (size_t i = 0; i < x.m_key.m_nSize; ++i) key[i] = static_cast<char>(x.m_key.m_pData[i]);
        key[x.m_key.m_nSize] = 0;
        t_hashMapSerialReader::t_entry again;
        if (!r.Find(key, again)) __builtin_trap();
      });
    }
  }
}

// Many records over one long key: edits to it reach the key checks with
// records that all point into one string.
const std::vector<u8>& SharedKeyImage() {
  static const std::vector<u8> image = BuildSharedKeyHashMapImage(2000, 4000);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(data, size);
  std::vector<u8> edited = (size > 0 && data[0] == 0xFF) ? SharedKeyImage() : ValidImage();
  if (edited.empty()) return 0;
  for (size_t i = 0; i + 2 < size; i += 3) {
    const size_t off = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % (edited.size() + 1);
    if (off == edited.size()) {
      edited.pop_back();  // a shorter image
      if (edited.empty()) return 0;
      continue;
    }
    edited[off] ^= data[i + 2];
  }
  std::vector<u8> exact(edited);  // its own allocation, so that ASan sees any overread
  Exercise(exact.data(), exact.size());
  return 0;
}
