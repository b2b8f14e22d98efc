// The POSIX file system without the syncs, for fuzz targets and benchmarks
// that save many times: nothing there needs durability, and the syncs would
// make every input take milliseconds.
#pragma once

#include <cstdio>

#include "runtime/file_system.h"

class t_fastFileSystem : public t_faultyFileSystem {
 public:
  bool Sync(FILE*) override { return true; }
  bool SyncFolder(const char*) override { return true; }
};
