// Arbitrary bytes as lumo_ext.bin: attached through the named-block table,
// then every lookup asked with pinyin, stages and offsets taken from the
// input. The first byte picks the image: the raw input, or a sample image
// built from two cell dictionaries and damaged with the input's bytes, so
// that mutations reach the lookups of an image the verifier accepts. Traps
// when the attach answer and its reason disagree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "celldict/ext_dict.h"
#include "celldict/qdx_builder.h"
#include "dict/usr_dict.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace {

// Reads past the end give 0, so the lookups can go on drawing values after the input is used up.
struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
  u16 U16() { return static_cast<u16>(Byte() | Byte() << 8); }
  u32 U32() { return U16() | static_cast<u32>(U16()) << 16; }
};

// Describes two small cell dictionaries, writes them as files and has the builder merge them into
// one image. Answers an empty vector when a file can't be opened or the builder refuses.
std::vector<u8> BuildSample() {
  std::vector<std::vector<u8>> files;
  for (int k = 0; k < 2; ++k) {
    t_qdixDesc d;
    d.fileId = static_cast<u16>(k + 1);
    for (u16 a = 0; a < 6; ++a) {
      t_qdixGroup g;
      // Both files share first ids but no whole pair: group 1 of the first has 11, 21 and group 0
      // of the second 11, 20.
      g.pyIds = {static_cast<u16>(10 + a + k), static_cast<u16>(20 + a)};
      if (a == 5) g.pyIds = {482, static_cast<u16>(10 + k), 20};
      t_qdixWord w;
      w.text = {static_cast<char16_t>(0x4E00 + a), static_cast<char16_t>(0x4E10 + k)};
      w.weight = static_cast<float>(a);
      g.words = {w};
      d.groups.push_back(g);
    }
    // x is listed by both files, z only by the first and y only by the second.
    d.delWords = {{u"x", {}}, {k ? u"y" : u"z", {}}};
    t_qdixImage img;
    (void)WriteQdixImage(d, img);
    files.push_back(img.bytes);
  }
  t_tempDir dir("vd_ext_fuzz");
  std::vector<std::unique_ptr<t_fileRead>> readers;
  std::vector<t_fileRead*> ptrs;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = "f" + std::to_string(i) + ".qdix";
    (void)dir.Put(name, std::string(files[i].begin(), files[i].end()));
    // Owned through pointers, so the readers stay where they are when the vector grows and the
    // addresses in ptrs hold.
    readers.push_back(std::make_unique<t_fileRead>());
    if (readers.back()->Open(dir.Path16(name).c_str()) != 1) return {};
    ptrs.push_back(readers.back().get());
  }
  t_heap heap;
  t_qdxBuilder_ng builder(static_cast<int>(ptrs.size()), &heap);
  s_cellDictOutput out;
  u8* image = nullptr;
  u32 size = 0;
  if (!builder.Attach(ptrs.data(), nullptr, &out, &heap, -1) || !builder.Build(image, size, &heap)) return {};
  return std::vector<u8>(image, image + size);
}

const std::vector<u8>& Sample() {
  static const std::vector<u8> s = BuildSample();
  return s;
}

// Makes a pinyin string of 0 to maxUnits units behind a two-byte length in bytes, low byte first:
// 3 units give 6, 0 and 8 bytes in all.
std::vector<u8> Lstr(t_input& in, int maxUnits) {
  const int n = in.Byte() % (maxUnits + 1);
  std::vector<u8> l(2 + 2 * static_cast<size_t>(n));
  l[0] = static_cast<u8>(2 * n);
  l[1] = static_cast<u8>((2 * n) >> 8);
  for (int i = 0; i < n; ++i) {
    // About half the units fall in 10 to 25, which covers the ids of the sample's two-id groups;
    // the rest are free 16-bit values.
    const u16 v = static_cast<u16>(in.Byte() % 2 ? 10 + in.Byte() % 16 : in.U16());
    l[2 + 2 * static_cast<size_t>(i)] = static_cast<u8>(v);
    l[3 + 2 * static_cast<size_t>(i)] = static_cast<u8>(v >> 8);
  }
  return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  t_input in{data, size};
  std::vector<u8> image;
  if (in.Byte() % 2 == 0) {
    image.assign(data + in.pos, data + size);
    // The image takes the whole input, so later draws are 0: the lookups then ask with an empty
    // pinyin, stages from 0 to -1 and input index -1.
    in.pos = size;
  } else {
    image = Sample();
    const int edits = in.Byte() % 8;
    for (int e = 0; e < edits && !image.empty(); ++e) {
      const u32 at = in.U32() % image.size();
      image[at] ^= in.Byte();
    }
    if (in.Byte() == 0xFF && !image.empty()) image.resize(in.U32() % image.size());
  }
  t_memoryDictProvider provider;
  (void)provider.SetFile("lumo_ext.bin", image);
  t_dictBaseProviderScope scope(&provider);
  t_heap heap;
  {
    t_extDict_ng ext(nullptr, &heap);
    const bool ok = ext.Attach(u"/data/lumo_ext.bin", u"mem_ext_dict");
    if (ok != (ext.GetRefusal() == t_extDict_ng::e_accepted)) abort();
    // A refused attach doesn't end the run: the lookups below are asked of it too.
    for (int round = 0; round < 4; ++round) {
      const std::vector<u8> py = Lstr(in, 6);
      bool flag = false;
      int count = 0;
      int idx[t_extDict_ng::c_nMaxIndexes];
      s_idStage stages[6];
      for (auto& s : stages) {
        s.m_nFirst = static_cast<i16>(in.Byte());
        // A first of 10 gives an end of 9 to 16, so backward stages turn up too.
        s.m_nEnd = static_cast<i16>(s.m_nFirst + in.Byte() % 8 - 1);
      }
      (void)ext.FindLeft(py.data(), flag);
      (void)ext.MatchPrefixStage(py.data(), flag);
      const int r = ext.MatchPrefixStage1(py.data(), stages, flag, count, idx);
      // idx has c_nMaxIndexes slots, so a larger count would claim entries past its end.
      if (r >= 0 && (count < 0 || count > t_extDict_ng::c_nMaxIndexes)) abort();
      t_heap req(&heap);
      int* found = nullptr;
      if (ext.SearchCandBySubLstrPyInput(py.data(), count, found, req) == 1)
        for (int i = 0; i < count; ++i)
          if (!ext.GetExtInputIndex(found[i])) abort();
      u8* pinyin = nullptr;
      u8** words = nullptr;
      int *scores = nullptr, *labels = nullptr;
      const int n = ext.GetCandsByInputIndex(static_cast<int>(in.U16() % 64) - 1, pinyin, words, scores, labels, req);
      // labels is read only for the candidates just reported; an answer of 0 or less skips the
      // loop.
      for (int k = 0; k < n; ++k) {
        int* ids = nullptr;
        u8** names = nullptr;
        int m = 0;
        (void)ext.GetLabelByLabelIndex(static_cast<u32>(labels[k]), ids, names, m, req);
      }
      int* ids = nullptr;
      u8** names = nullptr;
      int m = 0;
      (void)ext.GetLabelByLabelIndex(in.U32() % 4096, ids, names, m, req);
      // No terminator follows the three units; the length passed is 0 to 3, so it never exceeds
      // them.
      const u16 word[3] = {in.U16(), in.U16(), in.U16()};
      (void)ext.IsInExtDelList(word, in.Byte() % 4);
      (void)ext.IsLongPredict(py.data());
      (void)ext.GetPyLstr(in.U32() % 8192);
      (void)ext.GetWordData(in.U32() % 8192);
      (void)ext.GetExtCandIndexForCompatible(static_cast<int>(in.U16() % 32) - 1);
    }
  }
  return 0;
}
