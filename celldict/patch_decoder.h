// Delta patches of cell-dictionary files. A patch (VCDIFF) is decoded by the
// host's xdelta3 program, run as a child process behind the i_patchDecoder
// seam; the engine holds no decoder of its own. The caller's paths come from
// Java and are checked before anything is opened; the result is written into
// a fresh temporary beside the destination and takes the destination's place
// only when the decoder exited cleanly and the result passed its checks, so a
// failure leaves every file as it was and no temporary behind.
#pragma once

#include "runtime/types.h"

class i_patchDecoder {
 public:
  enum e_result {
    e_decoded = 0,  // the whole result was written
    e_failed,       // the decoder failed, timed out or could not be run
    e_overLimit,    // the result would pass the limit: stopped there
  };
  virtual ~i_patchDecoder() = default;
  // Decodes patch against source, writing the result to the open descriptor
  // out, at most limit bytes of it.
  [[nodiscard]] virtual e_result Decode(const char* source, const char* patch, int out, u64 limit) = 0;
};

// Debian's xdelta3 as a child process: an argument vector (no shell), an
// empty environment (xdelta3 reads options from one), standard input and
// error on /dev/null, standard output into a pipe that the engine reads and
// counts into out, no other descriptor of the process (every one above the
// standard three is closed before the program starts), and a time limit.
// The child is killed as soon as its output passes the limit, the time
// runs out or a wait for it fails, and it is always collected. Success is
// a normal exit with status 0.
class t_xdelta3Decoder : public i_patchDecoder {
 public:
  static constexpr const char* c_szDefaultBinary = "/usr/bin/xdelta3";
  static constexpr int c_nDefaultTimeoutMs = 30000;

  explicit t_xdelta3Decoder(const char* binary = c_szDefaultBinary, int timeoutMs = c_nDefaultTimeoutMs)
      : m_szBinary(binary), m_nTimeoutMs(timeoutMs) {}
  e_result Decode(const char* source, const char* patch, int out, u64 limit) override;
  // The binary exists and may be executed.
  bool IsAvailable() const;

 protected:
  // The wait for the child's exit without blocking (waitpid with WNOHANG):
  // the child's pid once it has exited, 0 while it runs, -1 when the wait
  // fails. A seam for the tests; after a failure the child is killed and
  // collected all the same.
  virtual int PollChild(int pid, int& status);

 private:
  const char* m_szBinary;
  int m_nTimeoutMs;
};

// The decoder every patch goes through; by default a t_xdelta3Decoder of
// c_szDefaultBinary (a host that ships its own binary registers a decoder of
// that path). Answers the previous one; null restores the default.
i_patchDecoder* SetPatchDecoder(i_patchDecoder* decoder);
i_patchDecoder& GetPatchDecoder();

class t_patchApply {
 public:
  enum e_refusal {
    e_accepted = 0,         // the destination holds the decoded file
    e_refusedPath,          // a path is null, empty, relative, starts with '-', is not text or passes PATH_MAX
    e_refusedNotRegular,    // the source or the patch is no regular file (links included)
    e_refusedTooLarge,      // the source, the patch or the result passes c_nMaxFileBytes
    e_refusedSameFile,      // the output names the source or the patch
    e_refusedOutputExists,  // the output of a new file exists already
    e_refusedNoRoom,        // too little free space for the inputs and c_nFreeReserveBytes, or for the result
    e_refusedTemp,          // no temporary could be made beside the destination
    e_refusedDecode,        // the decoder failed, timed out or was killed
    e_refusedResult,        // the result is not a cell-dictionary file whose header reads
    e_refusedSync,          // the result could not be synced to disk
    e_refusedPlace,         // the rename (or link) into place failed
  };
  static const char* RefusalText(e_refusal r);

  // Cap of each file involved.
  static constexpr u64 c_nMaxFileBytes = 64ull << 20;
  // Free space a result never takes: the decoder stops before the file
  // system is this full.
  static constexpr u64 c_nFreeReserveBytes = 4ull << 20;

  // Decodes patch against source and replaces source by the result, which
  // takes the source's permission bits.
  [[nodiscard]] static e_refusal ReplaceSource(const u16* source, const u16* patch);
  // Decodes patch against source into output, which must not exist yet
  // (made 0600).
  [[nodiscard]] static e_refusal ToNewFile(const u16* source, const u16* patch, const u16* output);
};
