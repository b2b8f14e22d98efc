// Brings a file's image into a writable named block (adapt/file_block_layout.h),
// once per block: an opener of a block that already carries the image takes
// it as it is. The caller verifies the image and stamps the block only when
// it accepts it, so that a refused image is never shared.
#pragma once

#include "runtime/byte_cursor.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

enum e_fileBlockLoad {
  e_fileBlockRead = 0,     // the file was read into the block now
  e_fileBlockShared,       // the block already carried the image (stamped)
  e_fileBlockNoFile,       // no file at the path
  e_fileBlockUnreadable,   // the file exists but could not be read
  e_fileBlockTooLarge,     // the file is larger than the room allowed
  e_fileBlockNoBlock,      // the named block could not be had
};

// Takes the block `name` and the image of the file at path in it. room is
// the block's room (0: the file's size); maxSize the largest file read. image
// covers the bytes read (or shared); it is empty for every other result. The
// block stays held for all results but e_fileBlockNoBlock.
e_fileBlockLoad LoadFileBlock(t_shareMem& block, const u16* name, const u16* path, size_t room, size_t maxSize,
                              t_byteSpan& image);
// Marks the block as carrying an image of size bytes (accepted), or not.
void StampFileBlock(t_shareMem& block, size_t size, bool on);

// What is done with a user file that was refused: it is renamed to its path
// with the suffix ".bad" (numbered beside earlier ones, RefusedFileName in
// runtime/file_write.h), which no save writes, so that the next save neither
// overwrites it nor is blocked by it. True when done.
bool PutFileAside(const u16* path);
