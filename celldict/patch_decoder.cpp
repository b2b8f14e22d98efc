#include "celldict/patch_decoder.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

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
  struct statvfs vs;
  if (statvfs(folder, &vs) == 0) {
    const u64 room = static_cast<u64>(vs.f_bavail) * vs.f_frsize;
    if (room < static_cast<u64>(ss.st_size) + static_cast<u64>(ps.st_size)) return R::e_refusedNoRoom;
  }
  char temp[PATH_MAX];
  static const char c_szTempName[] = "/.vd_patch.XXXXXX";
  if (std::strlen(folder) + sizeof c_szTempName > sizeof temp) return R::e_refusedTemp;
  std::strcpy(temp, std::strcmp(folder, "/") == 0 ? "" : folder);
  std::strcat(temp, c_szTempName);

  std::lock_guard<std::mutex> lock(g_decodeMutex);
  const int fd = mkstemp(temp);  // 0600
  if (fd < 0) return R::e_refusedTemp;
  R result = R::e_accepted;
  struct stat ts;
  if (!GetPatchDecoder().Decode(source, patch, fd))
    result = R::e_refusedDecode;
  else if (fstat(fd, &ts) != 0 || static_cast<u64>(ts.st_size) > t_patchApply::c_nMaxFileBytes)
    result = R::e_refusedTooLarge;
  else if (fsync(fd) != 0)
    result = R::e_refusedSync;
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

bool t_xdelta3Decoder::Decode(const char* source, const char* patch, int out) {
  if (!m_szBinary || !source || !patch || out < 0) return false;
  posix_spawn_file_actions_t fa;
  if (posix_spawn_file_actions_init(&fa) != 0) return false;
  bool ok = posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&fa, out, 1) == 0 &&
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0) == 0;
  // Decode, quiet, no external (de)compression, to standard output, against source.
  char a0[] = "xdelta3", a1[] = "-d", a2[] = "-q", a3[] = "-D", a4[] = "-R", a5[] = "-c", a6[] = "-s";
  char* argv[] = {a0, a1, a2, a3, a4, a5, a6, const_cast<char*>(source), const_cast<char*>(patch), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  if (ok) ok = posix_spawn(&pid, m_szBinary, &fa, nullptr, argv, envp) == 0;
  posix_spawn_file_actions_destroy(&fa);
  if (!ok) return false;
  const i64 deadline = NowMs() + m_nTimeoutMs;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return false;
    if (NowMs() >= deadline) {
      kill(pid, SIGKILL);
      (void)waitpid(pid, &status, 0);
      return false;
    }
    const timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
