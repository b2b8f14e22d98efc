// A data-file provider for tests, tools and benchmarks: serves the bytes of
// data-file slots from memory, filled from byte vectors or from the files of
// a folder. t_dictBaseProviderScope registers one for its lifetime.
//
// The named-block table keeps pointers into the bytes it was served, so a
// slot's bytes must not be replaced or dropped while a dictionary holds them:
// detach the dictionaries first.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/types.h"

class t_memoryDictProvider : public t_dictBaseProvider {
 public:
  t_memoryDictProvider() = default;
  ~t_memoryDictProvider();
  t_memoryDictProvider(const t_memoryDictProvider&) = delete;
  t_memoryDictProvider& operator=(const t_memoryDictProvider&) = delete;
  // A move hands the mapped files over.
  t_memoryDictProvider(t_memoryDictProvider&& other) noexcept { *this = std::move(other); }
  t_memoryDictProvider& operator=(t_memoryDictProvider&& other) noexcept;

  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override;
  // Reads the file at path into the slot; the bytes served before are kept
  // until the provider ends, since a named block may still point into them.
  bool ReloadSlot(unsigned slot, const u16* path) override;
  // The pages of a mapped file under the bytes; bytes served from memory stay.
  void ReleasePages(const u8* data, size_t size) override;

  // The bytes of the slot that fileName selects; false when it selects none.
  bool SetFile(const char* fileName, std::vector<u8> bytes);
  void SetSlot(unsigned slot, std::vector<u8> bytes);
  void ClearSlot(unsigned slot);
  // Serves every file of folder whose name selects a slot; answers how many.
  // The files are mapped read-only, as the engine maps its data files, so
  // only the pages a reader touches are resident; replace such a file only
  // by renaming a new one over it while it is served.
  int LoadFolder(const std::string& folder);

 private:
  struct t_map {
    void* addr = nullptr;
    size_t size = 0;
  };
  void Unmap(unsigned slot);
  bool MapFile(unsigned slot, const std::string& path);

  std::vector<u8> m_aSlot[kDataFileSlotCount];
  t_map m_aMap[kDataFileSlotCount];
  bool m_aSet[kDataFileSlotCount] = {};
  std::vector<std::vector<u8>> m_retiredBytes;
  std::vector<t_map> m_retiredMaps;
};

// Registers a provider and restores the previous one when it ends.
class t_dictBaseProviderScope {
 public:
  explicit t_dictBaseProviderScope(t_dictBaseProvider* provider);
  ~t_dictBaseProviderScope();
  t_dictBaseProviderScope(const t_dictBaseProviderScope&) = delete;
  t_dictBaseProviderScope& operator=(const t_dictBaseProviderScope&) = delete;

 private:
  t_dictBaseProvider* m_pPrevious;
};

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<u8>& out);
// Writes a whole file through a temporary in the same folder renamed over it.
bool WriteWholeFile(const std::string& path, const std::vector<u8>& bytes);
