// The native context of a Java object: its Java int field holds a handle to
// its facade, never an address (an address does not fit 32 bits). A handle
// names a slot of a table of live facades together with a serial number, so
// that a stale or made-up value finds nothing rather than a freed or foreign
// object. 0 is never a handle. The table is locked: a finaliser may release a
// facade on its own thread.
#pragma once

namespace kest {
class IME;
}

namespace vordaime_jni {

// Most facades alive at once.
constexpr int kMaxFacades = 15;

// The handle of a newly registered facade (not owned here); 0 when the table is full.
int AddFacade(kest::IME* ime);
// The facade of a handle; null for 0, a stale handle or any other value.
kest::IME* FindFacadeByHandle(int handle);
// Takes the facade out of the table and returns it (the caller destroys it);
// null when the handle names none.
kest::IME* RemoveFacade(int handle);

}  // namespace vordaime_jni
