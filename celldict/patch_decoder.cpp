#include "celldict/patch_decoder.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "celldict/qdx_parser.h"
#include "runtime/file_read.h"
#include "runtime/str16.h"

namespace {

t_xdelta3Decoder g_defaultDecoder;
i_patchDecoder* g_pDecoder = nullptr;
// One decode at a time: the decoder is an outside program, and two builds
// must not patch the same file at once.
std::mutex g_decodeMutex;

i64 NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<i64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A path from Java, narrowed: absolute, non-empty, text, shorter than PATH_MAX.
bool NarrowChecked(const u16* path, char (&out)[PATH_MAX]) {
  if (!path || path[0] == 0) return false;
  if (!NarrowPathUtf8(path, out, sizeof out)) return false;
  return out[0] == '/' && out[0] != '-';
}

bool RegularFile(const char* path, struct stat& st) { return lstat(path, &st) == 0 && S_ISREG(st.st_mode); }

// The folder of path (at least "/").
void FolderOf(const char* path, char (&out)[PATH_MAX]) {
  std::strcpy(out, path);
  char* slash = std::strrchr(out, '/');
  if (slash == out)
    out[1] = 0;
  else if (slash)
    *slash = 0;
}

void SyncFolder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

bool EndsWith(const char* s, const char* tail) {
  const size_t n = std::strlen(s), m = std::strlen(tail);
  return n >= m && std::strcmp(s + n - m, tail) == 0;
}

// The decoded file is a cell-dictionary file whose header and pinyin table read.
bool ResultReads(const char* path) {
  u16 wide[PATH_MAX];
  if (!WidenPathUtf8(path, wide, PATH_MAX)) return false;
  t_fileRead f;
  if (f.Open(wide) != 1) return false;
  t_heap heap;
  t_qdxParser_ng parser(&heap);
  const bool ok = parser.Attach(&f, 0, nullptr, false);
  f.Close();
  return ok;
}

using R = t_patchApply::e_refusal;

R Apply(const u16* source16, const u16* patch16, const u16* output16, bool newFile) {
  char source[PATH_MAX], patch[PATH_MAX], output[PATH_MAX];
  if (!NarrowChecked(source16, source) || !NarrowChecked(patch16, patch) ||
      (newFile && !NarrowChecked(output16, output)))
    return R::e_refusedPath;
  if (!newFile) std::strcpy(output, source);
  struct stat ss, ps;
  if (!RegularFile(source, ss) || !RegularFile(patch, ps)) return R::e_refusedNotRegular;
  if (static_cast<u64>(ss.st_size) > t_patchApply::c_nMaxFileBytes ||
      static_cast<u64>(ps.st_size) > t_patchApply::c_nMaxFileBytes)
    return R::e_refusedTooLarge;
  if (ss.st_dev == ps.st_dev && ss.st_ino == ps.st_ino) return R::e_refusedSameFile;
  if (newFile) {
    struct stat os;
    if (lstat(output, &os) == 0) {
      const bool same = (os.st_dev == ss.st_dev && os.st_ino == ss.st_ino) ||
                        (os.st_dev == ps.st_dev && os.st_ino == ps.st_ino);
      return same ? R::e_refusedSameFile : R::e_refusedOutputExists;
    }
  }
  char folder[PATH_MAX];
  FolderOf(output, folder);
  // The result may take what the file system has free less a reserve, and
  // at most the cap: the decoder stops there, never filling the disk.
  u64 limit = t_patchApply::c_nMaxFileBytes;
  bool roomBound = false;
  struct statvfs vs;
  if (statvfs(folder, &vs) == 0) {
    const u64 room = static_cast<u64>(vs.f_bavail) * vs.f_frsize;
    const u64 need = static_cast<u64>(ss.st_size) + static_cast<u64>(ps.st_size) + t_patchApply::c_nFreeReserveBytes;
    if (room < need) return R::e_refusedNoRoom;
    if (room - t_patchApply::c_nFreeReserveBytes < limit) {
      limit = room - t_patchApply::c_nFreeReserveBytes;
      roomBound = true;
    }
  }
  char temp[PATH_MAX];
  static const char c_szTempName[] = "/.vd_patch.XXXXXX";
  if (std::strlen(folder) + sizeof c_szTempName > sizeof temp) return R::e_refusedTemp;
  std::strcpy(temp, std::strcmp(folder, "/") == 0 ? "" : folder);
  std::strcat(temp, c_szTempName);

  std::lock_guard<std::mutex> lock(g_decodeMutex);
  const int fd = mkostemp(temp, O_CLOEXEC);  // 0600
  if (fd < 0) return R::e_refusedTemp;
  R result = R::e_accepted;
  // A replaced file keeps its permission bits, as every writer's does.
  if (!newFile && fchmod(fd, ss.st_mode & 07777) != 0) result = R::e_refusedTemp;
  struct stat ts;
  if (result == R::e_accepted) {
    switch (GetPatchDecoder().Decode(source, patch, fd, limit)) {
      case i_patchDecoder::e_decoded: break;
      case i_patchDecoder::e_failed: result = R::e_refusedDecode; break;
      case i_patchDecoder::e_overLimit: result = roomBound ? R::e_refusedNoRoom : R::e_refusedTooLarge; break;
    }
  }
  if (result == R::e_accepted) {
    if (fstat(fd, &ts) != 0 || static_cast<u64>(ts.st_size) > limit)
      result = roomBound ? R::e_refusedNoRoom : R::e_refusedTooLarge;
    else if (fsync(fd) != 0)
      result = R::e_refusedSync;
  }
  if (close(fd) != 0 && result == R::e_accepted) result = R::e_refusedSync;
  if (result == R::e_accepted && EndsWith(output, ".qdix") && !ResultReads(temp)) result = R::e_refusedResult;
  if (result == R::e_accepted) {
    if (newFile) {
      // link refuses an existing output, so nothing is overwritten.
      if (link(temp, output) != 0) result = R::e_refusedPlace;
    } else if (rename(temp, output) != 0) {
      result = R::e_refusedPlace;
    }
  }
  if (result != R::e_accepted || newFile) (void)unlink(temp);
  if (result == R::e_accepted) SyncFolder(folder);
  return result;
}

}  // namespace

bool t_xdelta3Decoder::IsAvailable() const { return m_szBinary && access(m_szBinary, X_OK) == 0; }

int t_xdelta3Decoder::PollChild(int pid, int& status) { return waitpid(pid, &status, WNOHANG); }

namespace {

// Kills the child and waits for it: it never stays a zombie.
void KillAndCollect(pid_t pid) {
  (void)kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Writes all n bytes to fd.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// In the child between fork and exec, where only async-signal-safe calls
// may be made: every descriptor above the standard three is closed.
void CloseAboveStandard(int maxFd) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
#endif
  for (int fd = 3; fd < maxFd; ++fd) (void)close(fd);
}

// Descriptors below which every open one lies.
int DescriptorBound() {
  rlimit rl;
  if (getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur > (1u << 20)) return 1 << 20;
  return static_cast<int>(rl.rlim_cur);
}

}  // namespace

i_patchDecoder::e_result t_xdelta3Decoder::Decode(const char* source, const char* patch, int out, u64 limit) {
  if (!m_szBinary || !source || !patch || out < 0) return e_failed;
  // Everything the child needs is made before the fork.
  // Decode, quiet, no external (de)compression, to standard output, against source.
  char a0[] = "xdelta3", a1[] = "-d", a2[] = "-q", a3[] = "-D", a4[] = "-R", a5[] = "-c", a6[] = "-s";
  char* argv[] = {a0, a1, a2, a3, a4, a5, a6, const_cast<char*>(source), const_cast<char*>(patch), nullptr};
  char* envp[] = {nullptr};
  const int maxFd = DescriptorBound();
  const int nullIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int nullOut = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int pipeFd[2] = {-1, -1};
  const bool ready = nullIn >= 0 && nullOut >= 0 && pipe2(pipeFd, O_CLOEXEC) == 0;
  pid_t pid = ready ? fork() : -1;
  if (pid == 0) {
    // dup2 clears close-on-exec on the copies.
    if (dup2(nullIn, 0) < 0 || dup2(pipeFd[1], 1) < 0 || dup2(nullOut, 2) < 0) _exit(127);
    CloseAboveStandard(maxFd);
    execve(m_szBinary, argv, envp);
    _exit(127);
  }
  if (nullIn >= 0) close(nullIn);
  if (nullOut >= 0) close(nullOut);
  if (pipeFd[1] >= 0) close(pipeFd[1]);
  if (pid < 0) {
    if (pipeFd[0] >= 0) close(pipeFd[0]);
    return e_failed;
  }

  const i64 deadline = NowMs() + m_nTimeoutMs;
  e_result result = e_decoded;
  u64 written = 0;
  static constexpr size_t c_nChunk = 64 * 1024;
  char buffer[c_nChunk];
  for (;;) {
    const i64 left = deadline - NowMs();
    if (left <= 0) {
      result = e_failed;
      break;
    }
    pollfd pf = {pipeFd[0], POLLIN, 0};
    const int p = poll(&pf, 1, static_cast<int>(left));
    if (p < 0 && errno == EINTR) continue;
    if (p <= 0) {
      result = e_failed;
      break;
    }
    const ssize_t n = read(pipeFd[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = e_failed;
      break;
    }
    if (n == 0) break;
    if (written + static_cast<u64>(n) > limit) {
      result = e_overLimit;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      result = e_failed;
      break;
    }
    written += static_cast<u64>(n);
  }
  close(pipeFd[0]);
  if (result != e_decoded) {
    KillAndCollect(pid);
    return result;
  }
  // The output has ended: the exit follows, within the time left.
  int status = 0;
  for (;;) {
    const int r = PollChild(pid, status);
    if (r == pid) break;
    if (r < 0 && errno == EINTR) continue;
    if (r != 0 || NowMs() >= deadline) {
      KillAndCollect(pid);
      return e_failed;
    }
    const timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? e_decoded : e_failed;
}

i_patchDecoder* SetPatchDecoder(i_patchDecoder* decoder) {
  i_patchDecoder* prev = g_pDecoder ? g_pDecoder : &g_defaultDecoder;
  g_pDecoder = decoder;
  return prev;
}

i_patchDecoder& GetPatchDecoder() { return g_pDecoder ? *g_pDecoder : g_defaultDecoder; }

const char* t_patchApply::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "applied";
    case e_refusedPath: return "path refused";
    case e_refusedNotRegular: return "not a regular file";
    case e_refusedTooLarge: return "file too large";
    case e_refusedSameFile: return "output names an input";
    case e_refusedOutputExists: return "output exists";
    case e_refusedNoRoom: return "no room";
    case e_refusedTemp: return "no temporary";
    case e_refusedDecode: return "decoder failed";
    case e_refusedResult: return "result does not read";
    case e_refusedSync: return "sync failed";
    case e_refusedPlace: return "rename failed";
  }
  return "?";
}

t_patchApply::e_refusal t_patchApply::ReplaceSource(const u16* source, const u16* patch) {
  return Apply(source, patch, nullptr, false);
}

t_patchApply::e_refusal t_patchApply::ToNewFile(const u16* source, const u16* patch, const u16* output) {
  return Apply(source, patch, output, true);
}
