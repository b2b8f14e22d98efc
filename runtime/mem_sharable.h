// Named memory blocks. No dictionary reads its data file itself: it asks a
// process-wide table for a block by name, either a read-only image of a data
// file whose bytes the engine facade has mapped (served through the
// t_dictBaseProvider seam), or a zeroed writable block that its owner fills
// from and saves to its file. Blocks are reference counted, so two objects
// that open one name share one block.
//
// The table is unlocked: every call comes from the thread that drives the
// engine. Its storage is constant-initialised, so it is usable from any other
// file's static initialiser and is never reset behind a user's back.
#pragma once

#include <cstddef>

#include "runtime/types.h"

class t_memSharable {
 public:
  // Capacity of the table, and of a block name in units (terminator included).
  static constexpr int kMaxEntries = 100;
  static constexpr int kNameCapacity = 512;
  // Data-file images up to this size are copied into memory of the table's
  // own when they are opened; larger ones are read in the facade's mapping,
  // whose files are replaced by rename, never rewritten in place, and are
  // resident only where a reader reads them.
  static constexpr size_t kOwnedCopyLimit = 64 * 1024;

  // Why the last Create left the handle without a block. Create answers
  // through Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,           // the handle holds a block
    e_refusedNoName,          // null name
    e_refusedLongName,        // a name of 512 units or more
    e_refusedTooSmall,        // the entry of that name is smaller than the size asked for
    e_refusedReadOnly,        // a writable request for a read-only data-file image
    e_refusedUnknownName,     // no entry of that name, and neither a file name nor create
    e_refusedTableFull,       // all kMaxEntries entries in use
    e_refusedNoMemory,        // the zeroed block could not be allocated
    e_refusedNoSlot,          // the file name names no data-file slot
    e_refusedNoProvider,      // no provider of data-file bytes is registered
    e_refusedNoBytes,         // the provider has no bytes for the slot
    e_refusedViewTableFull,   // all kMaxEntries unshared views in use
    e_refusedNegativeSize,    // CreateMem with a negative size
  };
  // A short text naming a refusal, for tools and the core log.
  static const char* RefusalText(e_refusal r);

  t_memSharable() = default;
  ~t_memSharable() { Destroy(); }
  // A handle owns one reference; a copy would release it twice.
  t_memSharable(const t_memSharable&) = delete;
  t_memSharable& operator=(const t_memSharable&) = delete;

  // The block's first byte; null when the handle holds no block. The bytes of
  // a data-file image are read-only (they lie in the facade's mapping) even
  // though the pointer is not const; only blocks made without a file name may
  // be written.
  u8* GetData() const { return m_pData; }
  // The block's length in bytes: the slot's length for a data-file image, the
  // allocated size for a writable block; 0 when the handle holds no block.
  size_t GetSize() const { return m_uSize; }
  bool IsValid() const { return m_pData != nullptr; }

  // Releases the current block, then takes the block called `name`:
  // - an entry of that name already in the table is shared (its count grows);
  //   a request without a file name refuses an entry smaller than `size`
  //   bytes, and when `create` is set (a writable request) one that is a
  //   read-only data-file image;
  // - else without a file name and with `create`, a zeroed block of `size`
  //   bytes is made and registered (from 16 KiB on, on pages of its own that
  //   are resident only once written);
  // - else with a file name, the file's own name selects a data-file slot
  //   whose bytes the registered provider serves; they are registered under
  //   `name` (copied first when at most kOwnedCopyLimit bytes), except under
  //   "mem_gram_dic", which is never registered or shared: each such opening
  //   asks the provider again.
  // Returns 1 when the handle holds a block afterwards, else 0 with a null
  // handle: null name or a name of more than 511 units, unknown name without
  // `create`, no matching slot, no provider or no bytes for the slot, full
  // table, failed allocation; GetRefusal tells which. The last four arguments
  // are not used.
  int Create(bool create, const u16* name, unsigned size, const u16* fileName, unsigned, unsigned,
             unsigned, unsigned);
  int Create(bool create, const u16* name, unsigned size, const u16* fileName) {
    return Create(create, name, size, fileName, 0, 0, 0, 0);
  }
  // Drops the handle's reference: the last reference to a registered block
  // removes its entry (later entries move down, keeping the table dense) and
  // frees the block when the table allocated it. Nothing for a null handle.
  void Destroy();

  e_refusal GetRefusal() const { return m_eRefusal; }

  // Number of table entries in use.
  static int GetTableLength();
  // What entry i of the table holds, for the benchmarks that report the
  // engine's memory by block: its name, its length, whether the table
  // allocated it (a writable block) or it lies in the facade's bytes (a
  // data-file image).
  struct t_blockInfo {
    const u16* name;
    const u8* data;
    size_t size;
    bool owned;
    bool image;
  };
  // false past the last entry.
  static bool GetBlockInfo(int i, t_blockInfo& out);

 protected:
  // Exchanges what two handles hold; reference counts are unchanged.
  void SwapHandle(t_memSharable& other);
  // The refusal funnel of Create: records why and answers 0.
  int Refuse(e_refusal why);

 private:
  struct t_entry;
  friend bool IsDictBaseInUse(const u8* data, size_t size);

  static t_entry* FindByName(const u16* name);
  static t_entry* FindById(u64 id);
  // Registers a block under name (nameLen units); false with a full table.
  static bool Append(const u16* name, int nameLen, u8* data, size_t size, bool owned, bool image, bool paged,
                     u64& id);
  void Take(u8* data, size_t size, u64 id, bool unsharedView);

  u8* m_pData = nullptr;
  size_t m_uSize = 0;
  // The entry this handle holds a reference to, by its serial number, which
  // stays with the entry when the table is compacted. 0 for no entry.
  u64 m_uEntryId = 0;
  // Set for a "mem_gram_dic" opening, which is tallied apart from the table so
  // that the provider still learns that the bytes are in use.
  bool m_bUnsharedView = false;
  e_refusal m_eRefusal = e_accepted;

  static t_entry m_FilemappingTable[kMaxEntries];
  static i32 m_FilemappingTableLength;
};

// Read-only images of data files, opened by file name.
class t_fileMapping : public t_memSharable {
 public:
  // The image of the data file `fileName` under `blockName`.
  int OpenFile(const u16* fileName, const u16* blockName) { return Create(true, blockName, 0, fileName); }
  void Swap(t_fileMapping& other) { SwapHandle(other); }
};

// Writable blocks, created or opened by name.
class t_shareMem : public t_memSharable {
 public:
  // Extra bytes at the start of every writable block, a header area that the
  // block's users fill.
  static constexpr int kHeaderArea = 232;

  // A writable block of size + 232 bytes, or the existing block of that name
  // when it is writable and at least that large. 0 for a negative size.
  int CreateMem(const u16* name, int size);
  // Only an existing block of that name.
  int OpenMem(const u16* name) { return Create(false, name, 0, nullptr); }
  void Swap(t_shareMem& other) { SwapHandle(other); }
};
