// The build day of a program that links the subsystem archives rather than
// libvordaime.so: the library's own source (build_date_stamp.cpp.in) holds the
// real day and overrides this one, so that a new day relinks the library alone.
#include "convert/engine_version.h"

__attribute__((weak)) const char* VordaimeBuildDate() { return "0000-00-00"; }
