// The seam through which the named-block table obtains the bytes of a data-file
// slot. The engine facade, which maps the data files, registers itself here at
// start-up; tests register providers that serve slots from files or memory.
// The runtime never links against the engine.
#pragma once

#include "runtime/types.h"

class t_dictBaseProvider {
 public:
  virtual ~t_dictBaseProvider() = default;
  // The bytes of data-file slot `slot` (0-37): true with data and size set when
  // the slot has bytes; false when it has none. The bytes stay valid until the
  // provider re-maps the slot, which it announces to the named-block table first.
  virtual bool GetDictBase(unsigned slot, const u8*& data, size_t& size) = 0;
  // The engine has replaced the file of slot at path (a complete new file
  // renamed into place, as the extension build writes lumo_ext.bin): serve
  // its bytes from now on. Bytes served before stay valid while a named
  // block points into them. false when the provider does not take that
  // file; it then serves what it served before.
  virtual bool ReloadSlot(unsigned slot, const u16* path) {
    (void)slot;
    (void)path;
    return false;
  }
  // The engine will not read [data, data + size), bytes this provider
  // served, again soon: it copied them into memory of its own, or read them
  // once to check them and will come back only to some. A provider whose
  // bytes are a read-only mapping of a file lets the mapping's pages under
  // them go, as the kernel may under memory pressure anyway; a later read
  // finds them in the file again. Others do nothing.
  virtual void ReleasePages(const u8* data, size_t size) {
    (void)data;
    (void)size;
  }
};

// Gives back the pages of a read-only file mapping [mapBase, mapBase +
// mapLength) (page-aligned, as mmap answers it) that [data, data + size)
// touches, when the range lies inside it: a private mapping that was never
// written reads the same bytes from the file when a page is touched again.
// false, doing nothing, for a range outside the mapping.
bool ReleaseMappedPages(const u8* mapBase, size_t mapLength, const u8* data, size_t size);

// ReleasePages of the registered provider: a reader calls it once a check
// that walked a whole image is done, so that the check leaves resident only
// what the reader goes on to read. Nothing without a provider.
void ReleaseCheckedPages(const u8* data, size_t size);

// ReloadSlot of the registered provider for the slot that path's file name
// selects; false without a provider or a slot.

// Registers the provider (null clears it). Not owned.
bool ReloadDataFile(const u16* path);

void SetDictBaseProvider(t_dictBaseProvider* provider);
t_dictBaseProvider* GetDictBaseProvider();

// Asked by the provider before it unmaps or re-maps bytes it served: true while
// a named block still points into [data, data + size), in which case the
// bytes must stay mapped. Implemented by the named-block table.
bool IsDictBaseInUse(const u8* data, size_t size);
