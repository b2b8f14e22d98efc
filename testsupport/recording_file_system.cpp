/*
 * Tracks each temporary by path from its creation until a successful rename or removal, and logs a
 * rename of a tracked path under the target's file name. One mutex guards the tracked paths, the
 * refused names and both logs; the getters return copies, so a test can read them while a save
 * runs.
 */
#include "testsupport/recording_file_system.h"

#include <cstring>

std::string t_recordingFileSystem::NameOf(const char* path) {
  // Null gives an empty name; "/tmp/x.bin" gives "x.bin", and a path without a slash is returned
  // whole.
  if (!path) return std::string();
  const char* slash = std::strrchr(path, '/');
  return slash ? std::string(slash + 1) : std::string(path);
}

std::vector<std::string> t_recordingFileSystem::Replaced() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_replaced;
}

std::vector<std::string> t_recordingFileSystem::Refused() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_refusals;
}

void t_recordingFileSystem::ClearRecord() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_replaced.clear();
  m_refusals.clear();
}

void t_recordingFileSystem::FailReplacementOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (name.empty()) {
    m_refused.clear();
  } else {
    m_refused.insert(name);
  }
}

size_t t_recordingFileSystem::OpenTemporaries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_temporaries.size();
}

FILE* t_recordingFileSystem::CreateTemp(const char* target, unsigned perm, char* tmpPath, size_t capacity) {
  FILE* f = m_rInner.CreateTemp(target, perm, tmpPath, capacity);
  if (f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The path text is the key, so Rename and Remove match only when given the same spelling.
    m_temporaries.insert(tmpPath);
  }
  return f;
}

bool t_recordingFileSystem::Rename(const char* from, const char* to) {
  const std::string name = NameOf(to);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only a temporary taking its file's place is a replacement; other
    // renames (a refused file moved aside) pass unrecorded.
    if (!from || m_temporaries.count(from) == 0) return m_rInner.Rename(from, to);
    if (m_refused.count(name)) {
      // The inner rename is not called, so the temporary stays tracked until it is removed.
      m_refusals.push_back(name);
      return false;
    }
  }
  if (!m_rInner.Rename(from, to)) return false;
  // A failed rename has already returned, leaving the temporary tracked and nothing logged.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_temporaries.erase(from);
  m_replaced.push_back(name);
  return true;
}

bool t_recordingFileSystem::Remove(const char* path) {
  const bool ok = m_rInner.Remove(path);
  if (ok && path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_temporaries.erase(path);
  }
  return ok;
}
