// A data-file provider for tests, tools and benchmarks: serves the bytes of
// data-file slots from memory, filled from byte vectors or from the files of
// a folder. t_dictBaseProviderScope registers one for its lifetime.
//
// The named-block table keeps pointers into the bytes it was served, so a
// slot's bytes must not be replaced or dropped while a dictionary holds them:
// detach the dictionaries first.
#pragma once

#include <string>
#include <vector>

#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/types.h"

class t_memoryDictProvider : public t_dictBaseProvider {
 public:
  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override;

  // The bytes of the slot that fileName selects; false when it selects none.
  bool SetFile(const char* fileName, std::vector<u8> bytes);
  void SetSlot(unsigned slot, std::vector<u8> bytes);
  void ClearSlot(unsigned slot);
  // Reads every file of folder whose name selects a slot; answers how many.
  int LoadFolder(const std::string& folder);

 private:
  std::vector<u8> m_aSlot[kDataFileSlotCount];
  bool m_aSet[kDataFileSlotCount] = {};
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
