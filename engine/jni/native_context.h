// The native context of a Java object: its Java int field holds a handle to
// its facade, never an address (an address does not fit 32 bits). A handle
// names a slot of a table of live facades together with a serial number, so
// that a stale or made-up value finds nothing rather than a freed or foreign
// object. 0 is never a handle. The table is locked: a finaliser may release a
// facade on its own thread.
//
// A facade found for a native stays alive until that native returns: each
// lookup holds a use of its slot, and removal waits for the uses to end, so
// a release on one host thread never frees the facade under a save running
// on another.
#pragma once

namespace kest {
class IME;
}

namespace vordaime_jni {

// Most facades alive at once.
constexpr int kMaxFacades = 15;

// A use of a facade: while it lives, RemoveFacade of its handle waits.
// Empty (get() null) when the handle named no facade.
class t_facadeUse {
 public:
  t_facadeUse() = default;
  ~t_facadeUse();
  t_facadeUse(t_facadeUse&& other) noexcept;
  t_facadeUse(const t_facadeUse&) = delete;
  t_facadeUse& operator=(const t_facadeUse&) = delete;
  t_facadeUse& operator=(t_facadeUse&&) = delete;

  kest::IME* get() const { return m_pIme; }

 private:
  friend t_facadeUse UseFacadeByHandle(int handle);
  t_facadeUse(int slot, kest::IME* ime) : m_nSlot(slot), m_pIme(ime) {}

  int m_nSlot = -1;
  kest::IME* m_pIme = nullptr;
};

// The handle of a newly registered facade (not owned here); 0 when the table is full.
int AddFacade(kest::IME* ime);
// A use of the facade of a handle; empty for 0, a stale handle or any other value.
[[nodiscard]] t_facadeUse UseFacadeByHandle(int handle);
// The facade of a handle, without holding it; null for 0, a stale handle or
// any other value.
kest::IME* FindFacadeByHandle(int handle);
// Takes the facade out of the table and returns it (the caller destroys it);
// null when the handle names none. New lookups of the handle find nothing at
// once; the call returns only when every use taken before has ended, so it
// must not be called while the same thread holds a use of the handle.
kest::IME* RemoveFacade(int handle);
// The uses of a handle's facade held right now; 0 for a handle that names none.
int FacadeUseCount(int handle);

}  // namespace vordaime_jni
