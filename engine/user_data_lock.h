// The one lock over the user data in memory. The host may save on a thread
// other than the one that types, while the stores below the engine (the
// context adjuster, the trigger words, the association tactic, the
// single-character counts, the letter prediction, the instant messages, the
// typing statistics) take no lock of their own. Every entry that writes into
// those stores and the save that reads them out hold it for their whole run.
//
// Recursive: a commit's learning reaches several entries that each hold it.
// Never held by a conversion, which only reads the stores between commits on
// the typing thread.
#pragma once

#include <mutex>

std::recursive_mutex& UserDataMutex();

// Holds the lock for a scope.
class t_userDataGuard {
 public:
  t_userDataGuard() : m_lock(UserDataMutex()) {}
  t_userDataGuard(const t_userDataGuard&) = delete;
  t_userDataGuard& operator=(const t_userDataGuard&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> m_lock;
};
