// The input shell handle: what the facade talks to. It owns the input session
// (the implementation), keeps the system and user folders so that it can make
// the session again, translates the Java side's keyboard and input kinds, and
// forwards every other call while a session exists. Without one, each call
// answers its "no session" result and does nothing.
//
// The session is reached only through i_inputShellImpl, made by a factory
// that the core engine registers; until one is registered no session can be
// made and the handle answers every call without one.
//
// Threads: the two saves may run on any thread beside every other call (the
// saving flag and the user-data lock keep them apart from conversion and
// learning); every other call holds the session lock for its whole run, so a
// call from a second thread waits for the one in progress instead of running
// beside it. Making and releasing the session waits for a save in progress.
#pragma once

#include <mutex>

#include "runtime/hybrid.h"
#include "runtime/types.h"

// The input session as the handle sees it.
class i_inputShellImpl {
 public:
  virtual ~i_inputShellImpl() = default;

  // Re-applies the stored input type and keyboard.
  virtual int Init() = 0;
  // Saves the user data and deactivates the input types.
  virtual void Release() = 0;
  virtual int SetKeyboardType(EKeyboardType keyboard) = 0;
  virtual int SetInputType(InputType type) = 0;
  virtual void SetIsHW(bool on) = 0;
  virtual int SetSuperKeyboardState(u32 state, bool on) = 0;
  virtual void SelectDoubleInputScheme(int scheme) = 0;

#define VD_SHELL_OP(R, NAME, IMPL, PARAMS, ARGS, NOIMPL) virtual R IMPL PARAMS = 0;
#define VD_SHELL_VOID(NAME, IMPL, PARAMS, ARGS) virtual void IMPL PARAMS = 0;
#include "engine/input_shell_ops.def"
#undef VD_SHELL_OP
#undef VD_SHELL_VOID
};

// Makes a session over the two folders (zero-terminated, at most 199 units
// each); null when it cannot. The session is deleted through its destructor.
using t_inputShellImplFactory = i_inputShellImpl* (*)(const u16* systemFolder, const u16* userFolder);

// Registers the factory (null clears it); returns the one registered before.
t_inputShellImplFactory SetInputShellImplFactory(t_inputShellImplFactory factory);

class VordaInputShell {
 public:
  // Folder capacity in units, terminator included; the facade's folder
  // records hold the same.
  static constexpr int kFolderUnits = 200;

  VordaInputShell();
  // Destroys a session still there without releasing it first.
  ~VordaInputShell();
  VordaInputShell(const VordaInputShell&) = delete;
  VordaInputShell& operator=(const VordaInputShell&) = delete;

  // Releases a session, keeps the folders and makes a new session from them.
  // -1, keeping no folder, when either is null or longer than 199 units (a
  // folder is never cut into another path); -1 when no session can be made;
  // 0 otherwise.
  int Init(const u16* systemFolder, const u16* userFolder);
  // Releases a session (saving its user data), makes a new one from the
  // folders kept and initialises it; 0, or -1 when there are no folders or
  // no session can be made.
  int Init();
  // Releases and destroys the session; nothing without one.
  void Release();
  bool HasImpl() const { return m_pImpl != nullptr; }

  // Java keyboard kind 0-7 (0 keeps the keyboard as it is): 0 for kind 0,
  // else the session's answer; -1 without a session or for another kind.
  int SetKeyboardType(u32 javaKind);
  // Java input kind 0-5, with the handwriting flag for kinds 4 and 5: the
  // session's answer; -1 without a session or for another kind.
  int SetInputType(u32 javaKind);
  // States 0-3: the session's answer; -1 without a session or for another state.
  int SetSuperKeyboardState(u32 state, bool on);
  // Passed on for schemes of 1 and more while a session exists.
  void SelectDoubleInputScheme(int scheme);

#define VD_SHELL_OP(R, NAME, IMPL, PARAMS, ARGS, NOIMPL) \
  R NAME PARAMS {                                        \
    const t_sessionLock lock(*this);                     \
    return m_pImpl ? m_pImpl->IMPL ARGS : NOIMPL;        \
  }
#define VD_SHELL_VOID(NAME, IMPL, PARAMS, ARGS) \
  void NAME PARAMS {                            \
    const t_sessionLock lock(*this);            \
    if (m_pImpl) m_pImpl->IMPL ARGS;            \
  }
#define VD_SHELL_ANY_THREAD(NAME, IMPL)                            \
  void NAME() {                                                    \
    const std::lock_guard<std::recursive_mutex> lock(m_saveMutex); \
    if (m_pImpl) m_pImpl->IMPL();                                  \
  }
#include "engine/input_shell_ops.def"
#undef VD_SHELL_OP
#undef VD_SHELL_VOID
#undef VD_SHELL_ANY_THREAD

  const u16* SystemFolder() const { return m_szSysFolder; }
  const u16* UserFolder() const { return m_szUsrFolder; }

 protected:
  // Holds the session lock for a scope; a holder may take it again.
  class t_sessionLock {
   public:
    explicit t_sessionLock(VordaInputShell& shell) : m_lock(shell.m_sessionMutex) {}

   private:
    std::lock_guard<std::recursive_mutex> m_lock;
  };

 private:
  // What making or releasing the session holds: the session lock, then the
  // save lock, so that no save runs in a session being destroyed.
  class t_lifetimeLock {
   public:
    explicit t_lifetimeLock(VordaInputShell& shell) : m_session(shell), m_save(shell.m_saveMutex) {}

   private:
    t_sessionLock m_session;
    std::lock_guard<std::recursive_mutex> m_save;
  };

  std::recursive_mutex m_sessionMutex;
  // Recursive: making a session releases the one before under the same hold.
  std::recursive_mutex m_saveMutex;
  i_inputShellImpl* m_pImpl = nullptr;
  u16 m_szSysFolder[kFolderUnits];
  u16 m_szUsrFolder[kFolderUnits];
};
