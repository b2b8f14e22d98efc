// Writes or checks the syllable tree that a data folder's system dictionary
// builds, so that builds for different machines can be compared.
//   sys_tree_image <data folder> <file>           writes the tree to the file
//   sys_tree_image <data folder> --check <file>   attaches the file's tree (with
//                                                 its verification) and compares
//                                                 it with the one built here
// The file holds the serialised array's size (u32), the array, then the 451
// first-level positions and the 451 root-child indexes (u32 each), all
// little-endian: the tree as the syllable-tree cache keeps it, without the
// cache's own header and trailer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sys_tree_builder.h"

namespace {

constexpr int c_nTables = t_sysTree::c_nFirstLevelCount;

void PutLe32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

std::vector<u8> Image(const t_sysTree& tree) {
  const t_sysTree::t_buffer& b = tree.GetBuffer();
  std::vector<u8> out(4 + static_cast<size_t>(b.m_nSize) + 8 * c_nTables);
  PutLe32(out.data(), b.m_nSize);
  if (b.m_nSize) std::memcpy(out.data() + 4, b.m_pData, b.m_nSize);
  u8* p = out.data() + 4 + b.m_nSize;
  for (int i = 0; i < c_nTables; ++i) PutLe32(p + 4 * i, tree.GetFirstLevelPos()[i]);
  p += 4 * c_nTables;
  for (int i = 0; i < c_nTables; ++i) PutLe32(p + 4 * i, tree.GetFirstLevelIndex()[i]);
  return out;
}

// Attaches an image written by Image to tree; false for a file of another
// shape or bytes that fail the tree's verification.
bool AttachImage(const std::vector<u8>& image, t_sysTree& tree) {
  if (image.size() < 4) return false;
  const u32 size = ReadLe32(image.data());
  if (image.size() != 4 + static_cast<size_t>(size) + 8 * c_nTables) return false;
  std::vector<u32> pos(c_nTables), idx(c_nTables);
  const u8* p = image.data() + 4 + size;
  for (int i = 0; i < c_nTables; ++i) pos[i] = ReadLe32(p + 4 * i);
  p += 4 * c_nTables;
  for (int i = 0; i < c_nTables; ++i) idx[i] = ReadLe32(p + 4 * i);
  return tree.AttachSerialized(t_byteSpan{image.data() + 4, size}, 0, pos.data(), idx.data());
}

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s <data folder> <file>\n       %s <data folder> --check <file>\n", self, self);
  return 2;
}

int Run(int argc, char** argv) {
  const bool check = argc == 4 && std::strcmp(argv[2], "--check") == 0;
  if (!(argc == 3 && argv[2][0] != '-') && !check) return Usage(argv[0]);
  const std::string folder = argv[1];
  const std::string file = argv[argc - 1];
  t_memoryDictProvider provider;
  if (provider.LoadFolder(folder) == 0) {
    std::fprintf(stderr, "sys_tree_image: no data files in %s\n", folder.c_str());
    return 1;
  }
  t_dictBaseProviderScope scope(&provider);
  u16 folder16[512], path16[512];
  if (!WidenPathUtf8(folder.c_str(), folder16, 512) || !CombinePath(path16, 512, folder16, u"lumo_sys.bin")) {
    std::fprintf(stderr, "sys_tree_image: folder name too long\n");
    return 1;
  }
  if (!t_sysDict::Instance()->Attach(path16)) {
    std::fprintf(stderr, "sys_tree_image: %s/lumo_sys.bin does not attach\n", folder.c_str());
    return 1;
  }
  t_sysTree built;
  if (!BuildSysTree(*t_sysDict::Instance(), built)) {
    std::fprintf(stderr, "sys_tree_image: the syllable tree does not build (error %d)\n",
                 static_cast<int>(built.GetBuildError()));
    return 1;
  }
  const std::vector<u8> own = Image(built);
  if (!check) {
    if (!WriteWholeFile(file, own)) {
      std::fprintf(stderr, "sys_tree_image: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", file.c_str(), own.size());
    return 0;
  }
  std::vector<u8> theirs;
  if (!ReadWholeFile(file, theirs)) {
    std::fprintf(stderr, "sys_tree_image: cannot read %s\n", file.c_str());
    return 1;
  }
  t_sysTree attached;
  if (!AttachImage(theirs, attached)) {
    std::fprintf(stderr, "sys_tree_image: %s is not a tree this build accepts\n", file.c_str());
    return 1;
  }
  if (Image(attached) != own) {
    std::fprintf(stderr, "sys_tree_image: %s differs from the tree built here\n", file.c_str());
    return 1;
  }
  std::printf("%s: the same tree as built here\n", file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = Run(argc, argv);
  t_sysDict::Delete_S();
  return rc;
}
