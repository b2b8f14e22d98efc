// The read-only mappings behind the 38 data-file slots: each slot is served
// either from its own file, mapped from a folder, or from its packed image
// inside one mapping of the application package (the span of the package
// file that holds the images). The state is process-wide: it outlives any one
// facade, and the named-block table keeps the addresses it was given.
//
// Bytes that a named block still points to are never unmapped: a re-map or a
// release retires the old mapping, which is unmapped once no named block
// overlaps it any more (checked at every later re-map and at exit).
//
// Unlocked: every call comes from the thread that drives the engine.
#pragma once

#include <cstddef>

#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/types.h"

namespace kest {

// One packed data image: where its bytes lie in the package file. A length
// of 0 means the slot has no packed image.
struct file_res_info_t {
  int descriptor;
  u32 offset;
  u32 length;
};

// The slot mapped from the cell-dictionary folder: a packed image never
// stands in for it.
constexpr unsigned kCellSlot = e_slotCell;
// The slots the engine maps again on its own: from their own folders, or
// when a setting switches them.
constexpr unsigned kBigramSlot = e_slotBigram;
constexpr unsigned kExtDictSlot = e_slotExt;
constexpr unsigned kBhSerDataSlot = e_slotBhSerData;
constexpr unsigned kSysSerDataSlot = e_slotSysSerData;
constexpr unsigned kBigramSerDataSlot = e_slotBigramSerData;

// The package span.
class DictMapping {
 public:
  // Checks each record against the file its descriptor refers to (a regular
  // file holding [offset, offset + length)); a record that fails, has length
  // 0 or lies in another file than the first good record is refused and
  // serves nothing. Maps the span of the good records, from the page below
  // the lowest offset to the page above the highest end, unless the span
  // already mapped covers them. Returns the number of records served, or -1
  // when good records exist but their span cannot be mapped.
  int Map(const file_res_info_t* records, unsigned count);
  // Drops the span (retired while named blocks use it) and every record.
  void Unmap();
  bool IsMapped() const { return m_pBase != nullptr; }
  // The packed image of slot; false when it has none.
  bool Slot(unsigned slot, const u8*& data, size_t& size) const;
  // ReleaseMappedPages over the span; false when the range is not in it.
  bool ReleasePages(const u8* data, size_t size) const { return ReleaseMappedPages(m_pBase, m_uMapLength, data, size); }

 private:
  struct t_record {
    u64 offset;
    u64 length;  // 0: nothing served
  };
  u8* m_pBase = nullptr;
  size_t m_uMapLength = 0;
  u64 m_uMapStart = 0;  // file offset of the first mapped byte
  u64 m_uDev = 0, m_uIno = 0;
  t_record m_records[kDataFileSlotCount] = {};
};

// The slots mapped from their own files.
class DictFileMapping {
 public:
  // Capacities of a joined data-file path, in units and in UTF-8 bytes: room
  // for a folder of up to 199 units, the '/' and the longest slot file name.
  static constexpr int kPathUnits = 512;
  static constexpr int kPathBytes = 2048;

  // Maps folder/<prefix of slot>bin (a '/' added unless the folder ends in
  // one; narrowed as UTF-8), retiring an earlier mapping of the slot first.
  // Returns 1 when mapped; 0 when the folder is null or empty, the file is
  // missing, empty or not a regular file, the path does not fit, or the
  // mapping fails: the slot is then unmapped.
  int MmapFile(unsigned slot, const u16* folder);
  // Unmaps the slot (retired while named blocks use it).
  void Unmap(unsigned slot);
  bool Slot(unsigned slot, const u8*& data, size_t& size) const;
  // ReleaseMappedPages over the slot's mapping that holds the range; false when none does.
  bool ReleasePages(const u8* data, size_t size) const {
    for (const t_slot& s : m_slots)
      if (ReleaseMappedPages(s.base, s.mapLength, data, size)) return true;
    return false;
  }

 private:
  struct t_slot {
    u8* base = nullptr;
    size_t mapLength = 0;
    size_t fileSize = 0;
  };
  t_slot m_slots[kDataFileSlotCount];
};

// The two tables of the process and the slot rule between them: a slot's own
// file wins; otherwise its packed image, except for the cell slot.
class DataFileMaps : public t_dictBaseProvider {
 public:
  static DataFileMaps& Instance();

  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override;
  // Maps the slot's own file again from the folder of path.
  bool ReloadSlot(unsigned slot, const u16* path) override;
  void ReleasePages(const u8* data, size_t size) override {
    if (!m_files.ReleasePages(data, size)) (void)m_package.ReleasePages(data, size);
  }

  DictMapping& Package() { return m_package; }
  DictFileMapping& Files() { return m_files; }

  // Hands a mapping over for unmapping; unmapped at once when no named block
  // overlaps it, else kept until a later sweep finds it unused.
  static void Retire(u8* base, size_t length);
  // Unmaps every retired mapping that is no longer used.
  static void Sweep();
  // Retired mappings still waiting (for tests).
  static int RetiredCount();

  ~DataFileMaps() override;

 private:
  DataFileMaps() = default;
  DictMapping m_package;
  DictFileMapping m_files;
};

}  // namespace kest
