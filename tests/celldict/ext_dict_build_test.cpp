/*
 * Drives the build of the extension dictionary from a list of .qdix and .patch paths, and the
 * patch step below it, against real temporary folders. The build cases run through t_buildFixture,
 * which fills the input, calls the build and attaches the result, so a test can look up words
 * directly. A copying decoder stands in for the real one where patch matching and file replacement
 * matter; shell scripts take the place of the decoder's binary where the child process matters.
 * The installed decoder, the lock and the file system are shared by the process, so scope objects
 * restore or release them before the next case.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "celldict/ext_dict_build.h"
#include "celldict/patch_decoder.h"
#include "ext_dict_fixture.h"
#include "runtime/file_system.h"
#include "runtime/no_waiting_simple_lock.h"
#include "testsupport/core_log_reader.h"

using namespace n_cellDictTest;
using namespace n_extImageLayout;

namespace {

using P = t_patchApply::e_refusal;

// A decoder for the tests: the "patch" is the whole new file, or fails when
// it starts with "BAD".
class t_copyDecoder : public i_patchDecoder {
 public:
  // The old file is ignored, so a patch works on any source. The limit is tested before the write,
  // which leaves the output empty when the answer is e_overLimit, and a short write counts as a
  // failure.
  e_result Decode(const char*, const char* patch, int out, u64 limit) override {
    ++calls;
    std::vector<u8> bytes;
    if (!ReadWholeFile(patch, bytes)) return e_failed;
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "BAD", 3) == 0) return e_failed;
    if (bytes.size() > limit) return e_overLimit;
    return write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? e_decoded : e_failed;
  }
  int calls = 0;
};

// Installs a decoder and puts the previous one back at the end of the scope. The pointer is not
// owned, so the decoder has to be declared before the scope and outlive it.
class t_decoderScope {
 public:
  explicit t_decoderScope(i_patchDecoder* d) : m_pPrev(SetPatchDecoder(d)) {}
  ~t_decoderScope() { SetPatchDecoder(m_pPrev); }

 private:
  i_patchDecoder* m_pPrev;
};

std::vector<u8> WordFile(const std::vector<std::pair<std::vector<u16>, std::u16string>>& words, u32 version = 0,
                         u16 id = 1) {
  t_qdixDesc d;
  d.fileId = id;
  d.contentVersion = version;
  // Every word gets a group of its own, in the order given.
  for (const auto& w : words) d.groups.push_back(Group(w.first, {w.second}));
  return Bytes(d);
}

std::string Str(const std::vector<u8>& b) { return std::string(b.begin(), b.end()); }

// The files of the folder, by name.
std::vector<std::string> Listing(const t_tempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Folder())) names.push_back(e.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

// One build set-up: paths collects what Add registers, and Run can be called again on the same
// list to test a rebuild over an existing image.
struct t_buildFixture : t_extFixture {
  std::vector<std::u16string> paths;
  s_cellDictInput input;
  s_cellDictOutput output;

  std::u16string Add(const std::string& name, const std::vector<u8>* bytes = nullptr) {
    // Without bytes the path is still registered but no file is made, which is how a case gets a
    // file that does not open.
    if (bytes) {
      EXPECT_TRUE(dir.Put(name, Str(*bytes)));
    }
    paths.push_back(dir.Path16(name));
    return paths.back();
  }
  int Run() {
    input.m_nPathCount = static_cast<i32>(paths.size());
    // The input borrows the strings in paths, so the pointers are taken anew on each run, after
    // the vector has stopped growing. The second bound keeps a longer list from writing past the
    // array while the count still tells the true number.
    for (size_t i = 0; i < paths.size() && i < s_cellDictInput::c_nMaxPaths; ++i) input.m_apPaths[i] = paths[i].c_str();
    // Cleared first, so that a refused build cannot pass with the results of an earlier one.
    output = s_cellDictOutput{};
    const std::u16string folder = dir.Path16("");
    const int r = BuildExtDictForAndroid(ext, folder.substr(0, folder.size() - 1).c_str(), &input, &output);
    // What the next conversion does first.
    (void)ext.AttachBuilt();
    return r;
  }
  bool Finds(std::vector<u16> py) const {
    bool found = false;
    // Both parts are needed: an index alone does not say that the exact syllables were found.
    return ext.FindLeft(Lstr(py).data(), found) >= 0 && found;
  }
};

constexpr u16 A = 10, B = 20, C = 30;

TEST(t_extDictBuildTest, BuildCases) {
  const auto one = WordFile({{{A, B}, u"ab"}});
  const auto two = WordFile({{{A, C}, u"ac"}}, 0, 2);
  t_qdixDesc huge = SampleQdixDesc({}, 3, u"c");
  // Only the declared word count is huge; the file itself stays small. Two of them add up to
  // 4294967294, which a signed 32-bit sum would turn into -2 and let through a plain upper limit.
  huge.groupWordCount = 0x7FFFFFFF;
  const auto hugeFile = Bytes(huge);
  t_qdixDesc over = SampleQdixDesc({}, 4, u"c");
  // Checks the limit on the sum without overflow: 60001 + 60001 = 120002.
  over.groupWordCount = 60001;
  const auto overFile = Bytes(over);
  struct t_row {
    const char* name;
    std::vector<std::pair<std::string, const std::vector<u8>*>> files;
    int result;
    int fileCount;
  } rows[] = {
      {"one path not .qdix", {{"a.txt", &one}}, 0, 0},
      {"two files", {{"a.qdix", &one}, {"b.qdix", &two}}, 1, 2},
      {"a file that does not open is left out", {{"a.qdix", &one}, {"missing.qdix", nullptr}}, 1, 2},
      {"two files of 2^31-1 words", {{"a.qdix", &hugeFile}, {"b.qdix", &hugeFile}}, -1, 0},
      {"120002 words", {{"a.qdix", &overFile}, {"b.qdix", &overFile}}, -1, 0},
      {"only files that do not open", {{"missing.qdix", nullptr}}, 0, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_buildFixture f;
    for (const auto& file : r.files) f.Add(file.first, file.second);
    EXPECT_EQ(f.Run(), r.result);
    // The lock must be free again after each outcome, the refusals with 0 and -1 included.
    EXPECT_FALSE(t_NoWaitingSimpleLock::ms_ExtRWLock.IsHeld());
    EXPECT_EQ(f.ext.GetQdxCount(), 0);
    EXPECT_EQ(f.ext.IsLoaded(), r.result == 1);
    EXPECT_EQ(f.dir.Exists("lumo_ext.bin"), r.result == 1);
    if (r.result == 1) {
      // The count follows the paths that were given: the row with the missing file still expects
      // 2.
      EXPECT_EQ(f.output.m_nFileCount, r.fileCount);
      EXPECT_TRUE(f.Finds({A, B}));
      // A kilobyte is 1000 bytes here, rounded down, so an image of 1999 bytes would report 1.
      EXPECT_EQ(f.output.m_nImageKiloBytes, static_cast<i32>(f.dir.Get("lumo_ext.bin").size() / 1000));
      EXPECT_NE(f.output.m_pRegisteredFiles, nullptr);
    }
  }
}

TEST(t_extDictBuildTest, RefusedWhileTheFlagIsHeldAndForTooManyPaths) {
  t_buildFixture f;
  const auto one = WordFile({{{A, B}, u"ab"}});
  f.Add("a.qdix", &one);
  {
    // Even a hold in reader mode must make the build give up at once with 0. The inner block ends
    // the hold, so the last call can succeed.
    auto hold = t_NoWaitingSimpleLock::ms_ExtRWLock.TryTake(t_NoWaitingSimpleLock::e_modeReader);
    ASSERT_TRUE(hold);
    EXPECT_EQ(f.Run(), 0);
  }
  f.input.m_nPathCount = s_cellDictInput::c_nMaxPaths + 1;
  // Called directly, because Run would set the path count back to the real one. The last Run below
  // does just that and succeeds.
  EXPECT_EQ(BuildExtDictForAndroid(f.ext, f.dir.Path16("").c_str(), &f.input, &f.output), 0);
  EXPECT_EQ(UpdataExtDict(&f.input), 0);
  EXPECT_EQ(f.Run(), 1);
}

TEST(t_extDictBuildTest, AFailureBeforeTheRenameKeepsTheOldImage) {
  t_buildFixture f;
  const auto one = WordFile({{{A, B}, u"ab"}});
  const auto two = WordFile({{{A, C}, u"ac"}});
  f.Add("a.qdix", &one);
  ASSERT_EQ(f.Run(), 1);
  const std::string before = f.dir.Get("lumo_ext.bin");
  // The source now holds other words, so the lookups tell which image is in use.
  ASSERT_TRUE(f.dir.Put("a.qdix", Str(two)));
  {
    t_faultyFileSystem fs;
    // Makes the first rename fail, the step that would put the new image in place of the old one.
    // The scope ends with the block, so the next build meets a working file system.
    fs.FailAt(e_fsRename, 1);
    t_fileSystemScope scope(fs);
    EXPECT_EQ(f.Run(), 0);
  }
  EXPECT_EQ(f.dir.Get("lumo_ext.bin"), before);
  EXPECT_TRUE(f.ext.IsLoaded());
  // The old words still answer and the new ones do not: the failed build must leave both the file
  // and the loaded dictionary as they were.
  EXPECT_TRUE(f.Finds({A, B}));
  EXPECT_FALSE(f.Finds({A, C}));
  EXPECT_EQ(f.Run(), 1);  // and the next build replaces it
  EXPECT_TRUE(f.Finds({A, C}));
  EXPECT_FALSE(f.Finds({A, B}));
}

TEST(t_extDictBuildTest, PatchCases) {
  const auto oldFile = WordFile({{{A, B}, u"ab"}}, 1);
  const auto newFile = WordFile({{{A, C}, u"ac"}}, 2);
  std::vector<u8> bad = {'B', 'A', 'D'};
  // Does not start with BAD, so the copying decoder succeeds; what must stop this result is the
  // check of its content before the source is replaced.
  std::vector<u8> garbage(100, 7);
  struct t_row {
    const char* name;
    std::string source, patch;
    const std::vector<u8>* patchBytes;
    bool patched;
  } rows[] = {
      {"stem.patch", "hotcell_dict.qdix", "hotcell_dict.patch", &newFile, true},
      {"stem.qdix.patch", "a.qdix", "a.qdix.patch", &newFile, true},
      {"ab.patch leaves a.qdix alone", "a.qdix", "ab.patch", &newFile, false},
      {"b.patch has no source", "a.qdix", "b.patch", &newFile, false},
      {"decoder fails", "a.qdix", "a.patch", &bad, false},
      {"result is no cell dictionary", "a.qdix", "a.patch", &garbage, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    t_copyDecoder decoder;
    t_decoderScope ds(&decoder);
    t_buildFixture f;
    f.Add(r.source, &oldFile);
    f.Add(r.patch, r.patchBytes);
    // Bits unlike those of a freshly made file, so the later comparison shows whether a
    // replacement took over the bits of the source.
    ASSERT_EQ(chmod(f.dir.Path(r.source).c_str(), 0640), 0);
    // A patch that cannot be applied does not stop the build: it returns 1 and goes on with the
    // old source.
    EXPECT_EQ(f.Run(), 1);
    EXPECT_EQ(f.dir.Get(r.source), Str(r.patched ? newFile : oldFile));
    struct stat st;
    ASSERT_EQ(stat(f.dir.Path(r.source).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file's bits";
    EXPECT_TRUE(f.Finds(r.patched ? std::vector<u16>{A, C} : std::vector<u16>{A, B}));
    if (r.source == "hotcell_dict.qdix") {
      // The version comes from newFile, which declares 2 where oldFile has 1, so this also shows
      // that the patch was applied before the build read the file.
      EXPECT_EQ(f.output.m_nHotCellVersion, 2u);
    }
    std::vector<std::string> expect = {r.patch, r.source, "lumo_ext.bin"};
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(Listing(f.dir), expect);  // no temporary left behind
  }
}

TEST(t_extDictBuildTest, TwoRunsInARowBothApply) {
  t_copyDecoder decoder;
  t_decoderScope ds(&decoder);
  t_buildFixture f;
  const auto v1 = WordFile({{{A, B}, u"ab"}});
  const auto v2 = WordFile({{{A, C}, u"ac"}});
  const auto v3 = WordFile({{{B, C}, u"bc"}});
  f.Add("a.qdix", &v1);
  f.Add("a.patch", &v2);
  EXPECT_EQ(f.Run(), 1);
  EXPECT_TRUE(f.Finds({A, C}));
  // The first run turned a.qdix into v2 and left the patch in the folder. A new patch under the
  // same name must be applied over that result, which gives v3.
  ASSERT_TRUE(f.dir.Put("a.patch", Str(v3)));
  EXPECT_EQ(f.Run(), 1);
  EXPECT_TRUE(f.Finds({B, C}));
  EXPECT_EQ(f.dir.Get("a.qdix"), Str(v3));
}

TEST(t_extDictBuildTest, PatchPathRefusals) {
  t_copyDecoder decoder;
  t_decoderScope ds(&decoder);
  t_tempDir dir("vd_patch");
  const auto v1 = WordFile({{{A, B}, u"ab"}});
  ASSERT_TRUE(dir.Put("a.qdix", Str(v1)));
  ASSERT_TRUE(dir.Put("a.patch", Str(v1)));
  // The link leads to a regular file, so the refusal has to come from looking at the link itself
  // and not at its target.
  ASSERT_EQ(symlink(dir.Path("a.qdix").c_str(), dir.Path("link.qdix").c_str()), 0);
  ASSERT_EQ(mkdir(dir.Path("sub.qdix").c_str(), 0700), 0);
  const std::u16string src = dir.Path16("a.qdix"), patch = dir.Path16("a.patch");
  // The slash makes this PATH_MAX + 1 units; being absolute, the path can be refused for its
  // length alone.
  const std::u16string tooLong = u"/" + std::u16string(PATH_MAX, u'a');
  struct t_row {
    const char* name;
    std::u16string source, patch, output;
    P expect;
  } rows[] = {
      {"empty source", u"", patch, dir.Path16("o.qdix"), P::e_refusedPath},
      {"relative patch", src, u"a.patch", dir.Path16("o.qdix"), P::e_refusedPath},
      {"leading dash", u"-a.qdix", patch, dir.Path16("o.qdix"), P::e_refusedPath},
      {"over PATH_MAX", tooLong, patch, dir.Path16("o.qdix"), P::e_refusedPath},
      {"unpaired surrogate", dir.Path16("a") + u"\xD800.qdix", patch, dir.Path16("o.qdix"), P::e_refusedPath},
      {"source is a link", dir.Path16("link.qdix"), patch, dir.Path16("o.qdix"), P::e_refusedNotRegular},
      {"source is a folder", dir.Path16("sub.qdix"), patch, dir.Path16("o.qdix"), P::e_refusedNotRegular},
      {"missing patch", src, dir.Path16("none.patch"), dir.Path16("o.qdix"), P::e_refusedNotRegular},
      {"patch is the source", src, src, dir.Path16("o.qdix"), P::e_refusedSameFile},
      {"output is the source", src, patch, src, P::e_refusedSameFile},
      {"output is the patch", src, patch, patch, P::e_refusedSameFile},
      {"new file", src, patch, dir.Path16("o.qdix"), P::e_accepted},
      {"new file again: exists", src, patch, dir.Path16("o.qdix"), P::e_refusedOutputExists},
  };
  // The order of the rows matters: the last but one creates o.qdix, and the last needs to find it
  // there.
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(t_patchApply::ToNewFile(r.source.c_str(), r.patch.c_str(), r.output.c_str()), r.expect);
  }
  EXPECT_EQ(dir.Get("o.qdix"), Str(v1));
  struct stat st;
  ASSERT_EQ(stat(dir.Path("o.qdix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a new file";
  // Creates p.qdix, so the same call in the block below meets an existing output and must be
  // refused.
  EXPECT_TRUE(BuildUpdateApp(src.c_str(), patch.c_str(), dir.Path16("p.qdix").c_str()));
  {
    // The host hears only false: the reason is in the log.
    t_coreLogFolder log;
    ASSERT_TRUE(log.IsValid());
    EXPECT_FALSE(BuildUpdateApp(src.c_str(), patch.c_str(), dir.Path16("p.qdix").c_str()));
    EXPECT_NE(log.Text().find(std::string("application update patch refused: ") +
                              t_patchApply::RefusalText(P::e_refusedOutputExists)),
              std::string::npos)
        << log.Text();
  }
  // The copying decoder yields the bytes of v1 again, so this replacement is accepted without
  // changing the content.
  EXPECT_EQ(t_patchApply::ReplaceSource(src.c_str(), patch.c_str()), P::e_accepted);
}

// The real decoder, when the host has it.
TEST(t_extDictBuildTest, Xdelta3AppliesAndRefusesACorruptPatch) {
  t_xdelta3Decoder real;
  if (!real.IsAvailable()) GTEST_SKIP() << "no xdelta3";
  t_decoderScope ds(&real);
  t_tempDir dir("vd_xd");
  const auto oldFile = WordFile({{{A, B}, u"ab"}}, 1);
  const auto newFile = WordFile({{{A, B}, u"ab"}, {{A, C}, u"ac"}}, 2);
  ASSERT_TRUE(dir.Put("old", Str(oldFile)));
  ASSERT_TRUE(dir.Put("new", Str(newFile)));
  ASSERT_TRUE(dir.Put("a.qdix", Str(oldFile)));
  // Encodes the difference from old to new into p, overwriting it if it exists.
  const std::string cmd = "xdelta3 -e -f -s " + dir.Path("old") + " " + dir.Path("new") + " " + dir.Path("p");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string patch = dir.Get("p");
  ASSERT_FALSE(patch.empty());
  // Cutting the patch in half leaves a valid beginning and a missing end, so the decoder may
  // already have produced output before it fails; the listing below shows that none of it stays in
  // the folder.
  std::string corrupt = patch.substr(0, patch.size() / 2);
  ASSERT_TRUE(dir.Put("bad.patch", corrupt));
  ASSERT_TRUE(dir.Put("a.patch", patch));
  const std::u16string src = dir.Path16("a.qdix");
  EXPECT_EQ(t_patchApply::ReplaceSource(src.c_str(), dir.Path16("bad.patch").c_str()), P::e_refusedDecode);
  EXPECT_EQ(dir.Get("a.qdix"), Str(oldFile));
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"a.patch", "a.qdix", "bad.patch", "new", "old", "p"}));
  // Set after the refused attempt, so the check at the end covers the bits kept by the replacement
  // that succeeds.
  ASSERT_EQ(chmod(dir.Path("a.qdix").c_str(), 0644), 0);
  EXPECT_EQ(t_patchApply::ReplaceSource(src.c_str(), dir.Path16("a.patch").c_str()), P::e_accepted);
  EXPECT_EQ(dir.Get("a.qdix"), Str(newFile));
  struct stat st;
  ASSERT_EQ(stat(dir.Path("a.qdix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A stand-in for the decoder's binary: a shell script of the given body.
std::string Script(const t_tempDir& dir, const std::string& name, const std::string& body) {
  EXPECT_TRUE(dir.Put(name, "#!/bin/sh\n" + body + "\n"));
  EXPECT_EQ(chmod(dir.Path(name).c_str(), 0700), 0);
  return dir.Path(name);
}

// The output a decoder wrote into a fresh file, and its answer.
struct t_decoded {
  i_patchDecoder::e_result result;
  std::string output;
};
t_decoded DecodeToFile(i_patchDecoder& d, const t_tempDir& dir, u64 limit) {
  const std::string path = dir.Path("decoded");
  (void)unlink(path.c_str());
  // O_EXCL, after the unlink, ensures a new empty file. Close-on-exec matters for the descriptor
  // case: this one must not turn up in the child under its own number.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  EXPECT_GE(fd, 0);
  // The scripts do not read their arguments, so /dev/null serves as both the old file and the
  // patch.
  t_decoded r{d.Decode("/dev/null", "/dev/null", fd, limit), ""};
  close(fd);
  r.output = dir.Get("decoded");
  return r;
}

// The child's exit is polled through a wait that fails.
class t_failingWaitDecoder : public t_xdelta3Decoder {
 public:
  using t_xdelta3Decoder::t_xdelta3Decoder;
  int pid = -1;

 protected:
  // Notes the child's id for the test and then reports a failed wait, without collecting the
  // child. The decoder has to cope with a process that is still running.
  int PollChild(int child, int&) override {
    pid = child;
    errno = ECHILD;
    return -1;
  }
};

TEST(t_extDictBuildTest, TheDecoderChildIsBoundedAndAlwaysCollected) {
  t_tempDir dir("vd_child");
  using D = i_patchDecoder;
  {
    SCOPED_TRACE("killed at its time limit");
    // With exec the sleep takes the place of the shell, so killing the child ends the sleep itself
    // and leaves no grandchild behind.
    const std::string slowBin = Script(dir, "slow", "exec sleep 10");
    t_xdelta3Decoder slow(slowBin.c_str(), 200);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(DecodeToFile(slow, dir, 1024).result, D::e_failed);
    // The script would run for 10 seconds, so finishing in under 8 shows that the decoder ended it
    // and did not wait it out.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
  }
  {
    SCOPED_TRACE("a missing binary");
    t_xdelta3Decoder missing("/nonexistent/xdelta3");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_EQ(DecodeToFile(missing, dir, 1024).result, D::e_failed);
  }
  {
    SCOPED_TRACE("endless output stops at the limit");
    const std::string endlessBin = Script(dir, "endless", "exec cat /dev/zero");
    t_xdelta3Decoder endless(endlessBin.c_str());
    const t_decoded r = DecodeToFile(endless, dir, 100000);
    EXPECT_EQ(r.result, D::e_overLimit);
    // The limit binds the file as well as the answer: what was written before the stop may not
    // exceed it.
    EXPECT_LE(r.output.size(), 100000u);
  }
  {
    SCOPED_TRACE("a wait that fails: the child is killed and collected");
    // Closing its output makes the child look finished while it still runs, which brings the
    // decoder to the wait that fails.
    const std::string dBin = Script(dir, "lingers", "exec sleep 10 >&-");
    t_failingWaitDecoder d(dBin.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(DecodeToFile(d, dir, 1024).result, D::e_failed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
    ASSERT_GT(d.pid, 0);
    // Not even a zombie is left.
    EXPECT_EQ(kill(d.pid, 0), -1);
    // A zombie would still accept signal 0, so ESRCH shows that the process was collected and not
    // merely killed.
    EXPECT_EQ(errno, ESRCH);
  }
  {
    SCOPED_TRACE("the child holds the standard descriptors only");
    // Two descriptors of this process without close-on-exec.
    const int a = open("/dev/null", O_RDONLY), b = open("/dev/null", O_RDONLY);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_EQ(dup2(a, 57), 57);
    // Copies made by dup2 do not have close-on-exec set, so the child would inherit them unless
    // the decoder closes them. A number as high as 200 catches a loop over just the first few
    // descriptors.
    ASSERT_EQ(dup2(b, 200), 200);
    const std::string listerBin = Script(dir, "lister", "exec ls /proc/self/fd");
    t_xdelta3Decoder lister(listerBin.c_str());
    const t_decoded r = DecodeToFile(lister, dir, 1024);
    // Closed before the ASSERT, which could otherwise leave the function with the descriptors
    // open.
    for (int fd : {a, b, 57, 200}) close(fd);
    ASSERT_EQ(r.result, D::e_decoded);
    std::vector<std::string> fds;
    std::istringstream in(r.output);
    for (std::string fd; in >> fd;) fds.push_back(fd);
    std::sort(fds.begin(), fds.end());
    // ls's own descriptor of the folder it lists is 3.
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3"}));
  }
}

// A patch that would expand past the cap stops at the cap: the source as it
// was, no temporary left.
TEST(t_extDictBuildTest, APatchThatExpandsPastTheCapLeavesTheSourceAndNoTemporary) {
  t_tempDir dir("vd_cap");
  const std::string endlessBin = Script(dir, "endless", "exec cat /dev/zero");
  t_xdelta3Decoder endless(endlessBin.c_str());
  t_decoderScope ds(&endless);
  const auto v1 = WordFile({{{A, B}, u"ab"}});
  ASSERT_TRUE(dir.Put("a.qdix", Str(v1)));
  // The content does not matter, since the script ignores it; a tiny patch shows that the cap
  // applies to the output and not to the patch's own size.
  ASSERT_TRUE(dir.Put("a.patch", "small"));
  // Taken before the attempt, so a temporary file left behind would show as an extra name.
  const std::vector<std::string> before = Listing(dir);
  EXPECT_EQ(t_patchApply::ReplaceSource(dir.Path16("a.qdix").c_str(), dir.Path16("a.patch").c_str()),
            P::e_refusedTooLarge);
  EXPECT_EQ(dir.Get("a.qdix"), Str(v1));
  EXPECT_EQ(Listing(dir), before);
}

}  // namespace
