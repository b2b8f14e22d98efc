#include "adapt/file_block.h"

#include <cstring>

#include "adapt/file_block_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_fileBlockLayout;

namespace {

constexpr size_t c_nHead = t_shareMem::kHeaderArea;

bool Stamped(const t_shareMem& block, size_t& size) {
  const t_byteCursor head(block.GetData(), block.GetSize());
  u32 s1, s2, len;
  if (!head.U32At(c_nOffHeadStamp1, s1) || !head.U32At(c_nOffHeadStamp2, s2) ||
      !head.U32At(c_nOffHeadImageSize, len))
    return false;
  if (s1 != c_nLoadedStamp1 || s2 != c_nLoadedStamp2) return false;
  // A stamp written by another opener still cannot claim more than the block.
  if (!head.Has(c_nHead, len)) return false;
  size = len;
  return true;
}

bool FileExists(const u16* path) {
  char narrow[t_fileRead::sc_nPathCapacity];
  unsigned perm;
  return NarrowPathUtf8(path, narrow, sizeof narrow) && FileSystem().RegularFileMode(narrow, perm);
}

}  // namespace

e_fileBlockLoad LoadFileBlock(t_shareMem& block, const u16* name, const u16* path, size_t room, size_t maxSize,
                              t_byteSpan& image) {
  image = t_byteSpan{};
  size_t size = 0;
  if (block.OpenMem(name) && Stamped(block, size)) {
    image.m_pData = block.GetData() + c_nHead;
    image.m_nSize = size;
    return e_fileBlockShared;
  }
  block.Destroy();
  t_fileRead file(true);
  const bool open = path && path[0] && file.Open(path);
  if (room) {
    if (!block.CreateMem(name, static_cast<int>(room))) return e_fileBlockNoBlock;
  }
  if (!open) return path && path[0] && FileExists(path) ? e_fileBlockUnreadable : e_fileBlockNoFile;
  const size_t fileSize = static_cast<size_t>(file.GetFileSize());
  if (fileSize > maxSize || (room && fileSize > room)) return e_fileBlockTooLarge;
  if (!room && !block.CreateMem(name, static_cast<int>(fileSize))) return e_fileBlockNoBlock;
  if (block.GetSize() < c_nHead + fileSize) return e_fileBlockNoBlock;
  if (fileSize && !file.Read(block.GetData() + c_nHead, static_cast<int>(fileSize))) return e_fileBlockUnreadable;
  image.m_pData = block.GetData() + c_nHead;
  image.m_nSize = fileSize;
  return e_fileBlockRead;
}

void StampFileBlock(t_shareMem& block, size_t size, bool on) {
  if (block.GetSize() < c_nHead) return;
  u8* head = block.GetData();
  StoreLe32(head + c_nOffHeadStamp1, on ? c_nLoadedStamp1 : 0);
  StoreLe32(head + c_nOffHeadStamp2, on ? c_nLoadedStamp2 : 0);
  StoreLe32(head + c_nOffHeadImageSize, on ? static_cast<u32>(size) : 0);
}

bool PutFileAside(const u16* path) {
  if (!path) return false;
  char from[t_fileRead::sc_nPathCapacity];
  return NarrowPathUtf8(path, from, sizeof from) && SetRefusedFileAside(from);
}
