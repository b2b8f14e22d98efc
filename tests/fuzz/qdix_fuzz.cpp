// Arbitrary bytes as one or two cell-dictionary files, attached, merged and
// built into an extension image; every image that is built must pass the
// image verifier. The first byte picks how the files are made: the raw
// input; the input split in two; a valid header (counts from the input) in
// front of the input as the body; or sample files made by the writer and
// damaged with the input's bytes, so that mutations reach past the header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "celldict/ext_image_verifier.h"
#include "celldict/qdix_layout.h"
#include "celldict/qdx_builder.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace {

struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
  u32 U16() { return Byte() | static_cast<u32>(Byte()) << 8; }
  std::vector<u8> Rest() {
    std::vector<u8> v(data + pos, data + size);
    pos = size;
    return v;
  }
};

std::vector<u8> MakeSample(int k) {
  t_qdixDesc d = SampleQdixDesc({{"ni hao", u"你好", 3}, {"ni hao", u"拟好", 4}, {"ni", u"你", 2},
                                 {"zhong guo", u"中国", 1}, {"bei jing", u"北京", static_cast<float>(k)}},
                                static_cast<u16>(k + 1), k ? u"城市" : u"旅游");
  t_qdixExtRecord e;
  e.kind = n_qdixLayout::c_nPyKindLetters;
  e.pinyin = {u'a', u'b'};
  e.text = u"ab";
  d.extRecords = {e};
  t_qdixAttached a;
  a.key = u"k";
  a.pairs = {{u"x", u"y"}};
  a.pairs2 = {{u"z", u"w"}};
  d.attached = {a, a};
  d.delWords = {{u"删", {}}, {k ? u"除" : u"删", {}}};
  t_qdixImage img;
  (void)WriteQdixImage(d, img);
  return img.bytes;
}

// Written once: the writer is slow next to the code under test.
const std::vector<u8>& Sample(int k) {
  static const std::vector<u8> s0 = MakeSample(0), s1 = MakeSample(1);
  return k ? s1 : s0;
}

// XORs input bytes into the file at positions the input names, mostly past the header.
void Damage(std::vector<u8>& f, t_input& in) {
  const int edits = in.Byte() % 8;
  for (int e = 0; e < edits && !f.empty(); ++e) {
    size_t at = in.U16();
    at = (in.Byte() & 3) ? n_qdixLayout::c_nHeaderSize + at % (f.size() - n_qdixLayout::c_nHeaderSize) : at % f.size();
    f[at] ^= in.Byte();
  }
  if (in.Byte() & 1) f.resize(f.size() - (in.Byte() % (f.size() + 1)));
}

// A header that passes its own checks, with counts taken from the input.
std::vector<u8> HeaderFor(t_input& in, std::vector<u8> body) {
  t_qdixDesc d;
  d.groupWordCount = static_cast<i32>(in.Byte() % 16);
  d.extCount = static_cast<i32>(in.Byte() % 4);
  d.attachedCount = static_cast<i32>(in.Byte() % 4);
  d.delWordCount = static_cast<i32>(in.Byte() % 4);
  t_qdixImage img;
  (void)WriteQdixImage(d, img);
  std::vector<u8> f(img.bytes.begin(), img.bytes.begin() + static_cast<std::ptrdiff_t>(n_qdixLayout::c_nHeaderSize));
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

t_tempDir& Folder() {
  static t_tempDir dir("vd_qdix_fuzz");  // removed at exit
  return dir;
}

void BuildAndVerify(const std::vector<std::vector<u8>>& contents) {
  std::vector<std::unique_ptr<t_fileRead>> files;
  std::vector<t_fileRead*> ptrs;
  for (size_t i = 0; i < contents.size(); ++i) {
    const std::string name = "f" + std::to_string(i) + ".qdix";
    if (!Folder().Put(name, std::string(contents[i].begin(), contents[i].end()))) return;
    files.push_back(std::make_unique<t_fileRead>(i == 1));  // one whole-file reader, one stream
    if (files.back()->Open(Folder().Path16(name).c_str()) != 1) return;
    ptrs.push_back(files.back().get());
  }
  t_heap heap;
  t_qdxBuilder_ng builder(static_cast<int>(ptrs.size()), &heap);
  s_cellDictOutput out;
  if (!builder.Attach(ptrs.data(), nullptr, &out, &heap, 0)) return;
  u8* image = nullptr;
  u32 size = 0;
  if (!builder.Build(image, size, &heap)) return;
  t_extImageVerifier v;
  if (!v.Verify(image, size)) {
    std::fprintf(stderr, "built image refused by the verifier: reason %d\n", static_cast<int>(v.GetError()));
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || !Folder().IsValid()) return 0;
  t_input in{data + 1, size - 1};
  switch (data[0] % 5) {
    case 0:
      BuildAndVerify({in.Rest()});
      break;
    case 1: {
      const size_t cut = in.U16() % (in.size - in.pos + 1);
      std::vector<u8> rest = in.Rest();
      BuildAndVerify({std::vector<u8>(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(cut)),
                      std::vector<u8>(rest.begin() + static_cast<std::ptrdiff_t>(cut), rest.end())});
      break;
    }
    case 2: {
      if (in.Byte() & 1) {
        std::vector<u8> b = Sample(1);
        Damage(b, in);
        BuildAndVerify({HeaderFor(in, in.Rest()), b});
      } else {
        BuildAndVerify({HeaderFor(in, in.Rest())});
      }
      break;
    }
    default: {
      std::vector<u8> a = Sample(0), b = Sample(1);
      Damage(a, in);
      Damage(b, in);
      if (data[0] % 5 == 3)
        BuildAndVerify({a});
      else
        BuildAndVerify({a, b});
      break;
    }
  }
  return 0;
}
