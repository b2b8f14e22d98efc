#include "runtime/file_write.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "testsupport/temp_dir.h"

namespace {

class FileWrite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.IsValid()); }

  std::string Path(const std::string& name) const { return m_dir.Path(name); }
  std::u16string Path16(const std::string& name) const { return m_dir.Path16(name); }
  void Put(const std::string& name, const std::string& bytes) const { ASSERT_TRUE(m_dir.Put(name, bytes)); }
  std::string Get(const std::string& name) const { return m_dir.Get(name); }
  bool Exists(const std::string& name) const { return m_dir.Exists(name); }
  // No save of name left a temporary ("<name>." + six characters) behind.
  bool NoTemporaries(const std::string& name) const {
    for (const auto& e : std::filesystem::directory_iterator(m_dir.Folder())) {
      const std::string n = e.path().filename().string();
      if (n.size() == name.size() + 7 && n.compare(0, name.size() + 1, name + ".") == 0) return false;
    }
    return true;
  }
  unsigned Perm(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
  }

  t_tempDir m_dir{"vd_file_write"};
};

const u8* Bytes(const std::string& s) { return reinterpret_cast<const u8*>(s.data()); }
int Len(const std::string& s) { return static_cast<int>(s.size()); }

TEST_F(FileWrite, BuffersUpTo65535BytesAndWritesLargerBlocksDirectly) {
  struct Row {
    const char* name;
    std::vector<int> writes;
    int fileWritesBeforeClose;
  } rows[] = {
      {"65535 into an empty buffer stays buffered", {65535}, 0},
      {"65536 goes to the file at once", {65536}, 1},
      {"a full buffer is flushed before the next write", {10, 65535}, 1},
      {"the buffer is flushed before a large block", {10, 70000}, 2},
      {"many small writes are gathered", std::vector<int>(1000, 5), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    std::string all;
    t_fileWrite w;
    ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
    for (size_t i = 0; i < r.writes.size(); ++i) {
      const std::string piece(r.writes[i], static_cast<char>('a' + i % 26));
      unsigned written = 0;
      ASSERT_TRUE(w.Write(Bytes(piece), Len(piece), &written));
      EXPECT_EQ(written, piece.size());
      all += piece;
    }
    EXPECT_EQ(fs.Calls(e_fsWrite), r.fileWritesBeforeClose);
    ASSERT_EQ(w.Close(), 1);
    EXPECT_EQ(Get("f.bin"), all);
  }
}

TEST_F(FileWrite, AppendExtendsTheFileAndOtherModesReplaceIt) {
  struct Row {
    t_fileWrite::t_mode mode;
    std::string expect;
  } rows[] = {{t_fileWrite::sc_nModeAppend, "oldnewN"}, {1, "New"}, {0, "New"}, {2, "New"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    Put("f.bin", "old");
    t_fileWrite w;
    ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), r.mode));
    ASSERT_TRUE(w.Write(Bytes("new"), 3));
    // Appended bytes land at the end whatever the position, so a seek there
    // cannot be honoured.
    EXPECT_EQ(w.Seek(0), r.mode == t_fileWrite::sc_nModeAppend ? 0 : 1);
    ASSERT_TRUE(w.Write(Bytes("N"), 1));
    ASSERT_EQ(w.Close(), 1);
    EXPECT_EQ(Get("f.bin"), r.expect);
    EXPECT_TRUE(NoTemporaries("f.bin"));
  }
}

TEST_F(FileWrite, ReplacedFileAppearsOnlyAtClose) {
  Put("f.bin", "old");
  t_fileWrite w;
  ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
  ASSERT_TRUE(w.Write(Bytes("0123456789"), 10));
  EXPECT_EQ(w.Flush(), 1);
  EXPECT_EQ(Get("f.bin"), "old");
  // A header patched after the body, as the dictionary writers do.
  EXPECT_EQ(w.Seek(2), 1);
  ASSERT_TRUE(w.Write(Bytes("ab"), 2));
  ASSERT_EQ(w.Close(), 1);
  EXPECT_EQ(Get("f.bin"), "01ab456789");
  EXPECT_FALSE(w.Write(Bytes("x"), 1));
  EXPECT_EQ(w.Close(), 0);
}

TEST_F(FileWrite, AbandonedOrUnclosedReplacementKeepsTheOldFile) {
  for (bool abandon : {true, false}) {
    SCOPED_TRACE(abandon ? "abandoned" : "destroyed without Close");
    Put("f.bin", "old");
    {
      t_fileWrite w;
      ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
      ASSERT_TRUE(w.Write(Bytes(std::string(70000, 'x')), 70000));
      if (abandon) w.Abandon();
    }
    EXPECT_EQ(Get("f.bin"), "old");
    EXPECT_TRUE(NoTemporaries("f.bin"));
  }
  // Bytes appended are written out at the end all the same.
  {
    t_fileWrite w;
    ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeAppend));
    ASSERT_TRUE(w.Write(Bytes("+"), 1));
  }
  EXPECT_EQ(Get("f.bin"), "old+");
}

// Saves three blocks: one past the buffer, two that are buffered, so that every
// step of a save is reached more than once where it can be.
int SaveThreeBlocks(const std::u16string& path) {
  t_fileWrite w;
  if (!w.Open(path.c_str(), t_fileWrite::sc_nModeCreate)) return 0;
  const std::string big(70000, 'b'), small(100, 's'), full(65535, 'f');
  // Later writes are attempted after a failure too: the writer must keep
  // refusing rather than write a file with a hole.
  int ok = w.Write(Bytes(big), Len(big));
  ok &= w.Write(Bytes(small), Len(small));
  ok &= w.Write(Bytes(full), Len(full));
  return w.Close() & ok;
}

TEST_F(FileWrite, SaveFailingAtAnyStepLeavesTheOldFile) {
  const std::string expect = std::string(70000, 'b') + std::string(100, 's') + std::string(65535, 'f');
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  ASSERT_EQ(SaveThreeBlocks(Path16("f.bin")), 1);
  ASSERT_EQ(Get("f.bin"), expect);
  int calls[e_fsStepCount];
  for (int s = 0; s < e_fsStepCount; ++s) calls[s] = fs.Calls(static_cast<e_fileStep>(s));

  const struct {
    e_fileStep step;
    const char* name;
  } steps[] = {{e_fsOpen, "open"},   {e_fsWrite, "write"}, {e_fsFlush, "flush"},
               {e_fsSync, "fsync"},  {e_fsClose, "close"}, {e_fsRename, "rename"},
               {e_fsFreeSpace, "free space unknown"}};
  for (const auto& st : steps) {
    ASSERT_GT(calls[st.step], 0) << st.name;
    for (int n = 1; n <= calls[st.step]; ++n) {
      SCOPED_TRACE(std::string(st.name) + " #" + std::to_string(n));
      Put("f.bin", "old");
      fs.FailAt(st.step, n);
      const int result = SaveThreeBlocks(Path16("f.bin"));
      fs.FailAt(st.step, 0);
      if (st.step == e_fsFreeSpace) {
        // An unknown figure is not a reason to refuse; the writes still decide.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Get("f.bin"), expect);
      } else {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Get("f.bin"), "old");
      }
      EXPECT_TRUE(NoTemporaries("f.bin"));
    }
  }

  // Past the rename the new file is complete; only its durability is unconfirmed.
  Put("f.bin", "old");
  fs.FailAt(e_fsSyncFolder, 1);
  EXPECT_EQ(SaveThreeBlocks(Path16("f.bin")), 0);
  EXPECT_EQ(Get("f.bin"), expect);
}

TEST_F(FileWrite, NoRoomOnTheFileSystemIsRefused) {
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  fs.SetFreeSpace(100);

  Put("f.bin", "old");
  t_fileWrite w;
  ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
  ASSERT_TRUE(w.Write(Bytes(std::string(60, 'a')), 60));
  unsigned written = 99;
  EXPECT_FALSE(w.Write(Bytes(std::string(50, 'b')), 50, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(Get("f.bin"), "old");
  EXPECT_TRUE(NoTemporaries("f.bin"));

  // Appending: the refused write leaves nothing; bytes the file system has
  // no room for at a flush stay buffered until there is room.
  ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeAppend));
  EXPECT_FALSE(w.Write(Bytes(std::string(150, 'c')), 150));
  ASSERT_TRUE(w.Write(Bytes("12345"), 5));
  fs.SetFreeSpace(3);
  EXPECT_EQ(w.Flush(), 0);
  EXPECT_EQ(Get("f.bin"), "old");
  fs.SetFreeSpace(100);
  EXPECT_EQ(w.Flush(), 1);
  EXPECT_EQ(w.Close(), 1);
  EXPECT_EQ(Get("f.bin"), "old12345");

  // A whole save larger than the free space.
  EXPECT_EQ(SaveFileAtomically(Path16("f.bin").c_str(), Bytes(std::string(101, 'x')), 101), 0);
  EXPECT_EQ(Get("f.bin"), "old12345");
}

TEST_F(FileWrite, PathsAreUtf8AndNeverCutShort) {
  const std::string name = "\xE7\x94\xA8\xE6\x88\xB7.bin";  // 用户.bin
  const std::u16string path = Path16(name);
  ASSERT_EQ(SaveFileAtomically(path.c_str(), Bytes("data"), 4), 1);
  EXPECT_EQ(Get(name), "data");
  t_fileRead r;
  ASSERT_TRUE(r.Open(path.c_str()));
  EXPECT_EQ(r.GetFileSize(), 4);

  // Build a folder so that the path of "x" + fill is exactly 511 bytes.
  std::string sub = std::string(200, 'd');
  std::filesystem::create_directories(Path(sub + "/" + sub));
  const std::string folder = sub + "/" + sub + "/";
  const size_t fill = 511 - Path(folder).size();
  ASSERT_LT(fill, 250u);
  const std::string fits = folder + std::string(fill, 'n');
  ASSERT_EQ(Path(fits).size(), 511u);
  EXPECT_EQ(SaveFileAtomically(Path16(fits).c_str(), Bytes("ok"), 2), 1);
  EXPECT_EQ(Get(fits), "ok");
  // One byte more is refused, even though its first 511 bytes name a file.
  t_fileWrite w;
  EXPECT_FALSE(w.Open(Path16(fits + "n").c_str(), t_fileWrite::sc_nModeAppend));
  EXPECT_FALSE(w.Open(Path16(fits + "n").c_str(), t_fileWrite::sc_nModeCreate));
  EXPECT_FALSE(r.Open(Path16(fits + "n").c_str()));
  EXPECT_FALSE(Exists(fits + "n"));
  EXPECT_EQ(Get(fits), "ok");
}

TEST_F(FileWrite, OverlappingSavesOfOneFileEachCommitTheirWholeContent) {
  for (bool firstClosesFirst : {true, false}) {
    SCOPED_TRACE(firstClosesFirst ? "first writer closes first" : "second writer closes first");
    Put("f.bin", "old");
    t_fileWrite a, b;
    ASSERT_TRUE(a.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
    ASSERT_TRUE(b.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
    const std::string pa(5000, 'a'), pb(5000, 'b');
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(a.Write(Bytes(pa), Len(pa)));
      ASSERT_TRUE(b.Write(Bytes(pb), Len(pb)));
      ASSERT_EQ(a.Flush(), 1);
      ASSERT_EQ(b.Flush(), 1);
    }
    t_fileWrite& first = firstClosesFirst ? a : b;
    t_fileWrite& second = firstClosesFirst ? b : a;
    EXPECT_EQ(first.Close(), 1);
    EXPECT_EQ(second.Close(), 1);
    // The save closed last is the one in place, whole.
    EXPECT_EQ(Get("f.bin"), std::string(50000, firstClosesFirst ? 'b' : 'a'));
    EXPECT_TRUE(NoTemporaries("f.bin"));
  }
}

TEST_F(FileWrite, LinksAtTheTemporaryOrTheTargetAreNeverFollowed) {
  Put("victim", "precious");
  // The name every save once used for its temporary.
  ASSERT_EQ(symlink(Path("victim").c_str(), Path("f.bin.tmp").c_str()), 0);
  ASSERT_EQ(SaveFileAtomically(Path16("f.bin").c_str(), Bytes("new"), 3), 1);
  EXPECT_EQ(Get("f.bin"), "new");
  EXPECT_EQ(Get("victim"), "precious");

  // A link in place of the file itself is replaced, not written through.
  ASSERT_EQ(symlink(Path("victim").c_str(), Path("g.bin").c_str()), 0);
  ASSERT_EQ(SaveFileAtomically(Path16("g.bin").c_str(), Bytes("mine"), 4), 1);
  EXPECT_EQ(Get("victim"), "precious");
  EXPECT_EQ(Get("g.bin"), "mine");
  struct stat st;
  ASSERT_EQ(lstat(Path("g.bin").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Perm("g.bin"), t_fileWrite::sc_nNewFilePerm);

  // Appending refuses a link outright.
  ASSERT_EQ(symlink(Path("victim").c_str(), Path("h.log").c_str()), 0);
  t_fileWrite w;
  EXPECT_FALSE(w.Open(Path16("h.log").c_str(), t_fileWrite::sc_nModeAppend));
  EXPECT_EQ(Get("victim"), "precious");
}

TEST_F(FileWrite, ReplacementKeepsThePermissionBitsOfTheFileItReplaces) {
  const mode_t oldMask = umask(0);  // a new file must not take the process's mask
  struct Row {
    const char* name;
    unsigned before;  // 0: no file yet
    unsigned after;
  } rows[] = {{"new file", 0, 0600}, {"0600 stays 0600", 0600, 0600}, {"0640 stays 0640", 0640, 0640}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::filesystem::remove(Path("f.bin"));
    if (r.before) {
      Put("f.bin", "old");
      ASSERT_EQ(chmod(Path("f.bin").c_str(), r.before), 0);
    }
    ASSERT_EQ(SaveFileAtomically(Path16("f.bin").c_str(), Bytes("new"), 3), 1);
    EXPECT_EQ(Perm("f.bin"), r.after);
  }
  umask(oldMask);
}

TEST_F(FileWrite, FailedSeekOrFailedCleanUpKeepTheOldFileAndReportFailure) {
  t_faultyFileSystem fs;
  t_fileSystemScope scope(fs);
  {
    SCOPED_TRACE("header patch fails");
    Put("f.bin", "old");
    t_fileWrite w;
    ASSERT_TRUE(w.Open(Path16("f.bin").c_str(), t_fileWrite::sc_nModeCreate));
    ASSERT_TRUE(w.Write(Bytes("0123456789"), 10));
    fs.FailAt(e_fsSeek, 1);
    EXPECT_EQ(w.Seek(2), 0);
    // The file is spoilt: later writes and the close refuse.
    EXPECT_FALSE(w.Write(Bytes("ab"), 2));
    EXPECT_EQ(w.Close(), 0);
    EXPECT_EQ(Get("f.bin"), "old");
    EXPECT_TRUE(NoTemporaries("f.bin"));
  }
  {
    SCOPED_TRACE("a write fails and so does removing the temporary");
    Put("f.bin", "old");
    fs.FailAt(e_fsWrite, 1);
    fs.FailAt(e_fsRemove, 1);
    EXPECT_EQ(SaveFileAtomically(Path16("f.bin").c_str(), Bytes(std::string(70000, 'x')), 70000), 0);
    EXPECT_EQ(Get("f.bin"), "old");
    // The temporary could not be removed; it is a name of its own, so no
    // later save writes into it or mistakes it for the file.
    EXPECT_FALSE(NoTemporaries("f.bin"));
    fs.FailAt(e_fsWrite, 0);
    fs.FailAt(e_fsRemove, 0);
    EXPECT_EQ(SaveFileAtomically(Path16("f.bin").c_str(), Bytes("new"), 3), 1);
    EXPECT_EQ(Get("f.bin"), "new");
  }
}

}  // namespace

namespace {

TEST_F(FileWrite, OnlyRegularFilesAreOpenedAndAFifoNeverBlocks) {
  // Nobody ever opens the other end of the FIFO: a blocking open would wait forever.
  ASSERT_EQ(mkfifo(Path("fifo.bin").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(Path("folder.bin")));
  Put("plain.bin", "bytes");
  struct t_row {
    const char* name;
    const char* mode;
    bool opens;
  };
  const t_row rows[] = {
      {"fifo.bin", "rb", false}, {"fifo.bin", "wb", false}, {"fifo.bin", "ab", false},
      {"folder.bin", "rb", false}, {"plain.bin", "rb", true}, {"plain.bin", "ab", true},
  };
  for (const t_row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.mode);
    FILE* f = PosixFileSystem().Open(Path(row.name).c_str(), row.mode);
    EXPECT_EQ(f != nullptr, row.opens);
    if (!f) continue;
    // What was opened reads and writes as a blocking file does.
    EXPECT_EQ(fcntl(fileno(f), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_TRUE(PosixFileSystem().Close(f));
  }
  t_fileRead r;
  EXPECT_EQ(r.Open(Path16("fifo.bin").c_str()), 0);
}

}  // namespace

namespace {

TEST_F(FileWrite, EveryRefusedFileIsKeptUnderANumberOfItsOwn) {
  for (const char* bytes : {"first", "second", "third"}) {
    Put("u.bin", bytes);
    ASSERT_TRUE(SetRefusedFileAside(Path("u.bin").c_str())) << bytes;
    EXPECT_FALSE(Exists("u.bin"));
  }
  EXPECT_EQ(Get("u.bin.bad"), "first");
  EXPECT_EQ(Get("u.bin.bad.1"), "second");
  EXPECT_EQ(Get("u.bin.bad.2"), "third");
  // When every name is taken the file stays where it is.
  for (int k = 3; k < c_nMaxRefusedCopies; ++k) Put("u.bin.bad." + std::to_string(k), "older");
  Put("u.bin", "last");
  EXPECT_FALSE(SetRefusedFileAside(Path("u.bin").c_str()));
  EXPECT_EQ(Get("u.bin"), "last");
}

TEST_F(FileWrite, StaleTemporariesOfSavesAreRemovedAndNothingElse) {
  // Written an hour before this process started, as a save cut short by a kill leaves them.
  const auto old = [this](const std::string& name) {
    Put(name, "x");
    const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
  };
  old("lumo_usr.bin.aB3dE9");
  old("inputstatic.dat.Zz0000");
  old("lumo_usr.bin.bad");       // a refused file
  old("lumo_usr.bin.bad.1");
  old("notes.aB3dE9");           // no file name of ours before the suffix
  old("lumo_usr.bin.aB3dE");     // five characters
  old("lumo_usr.bin.aB3d-9");    // outside the alphabet
  Put("lumo_usr.bin.Q1w2E3", "a save of this process in progress");
  ASSERT_EQ(symlink(Path("lumo_usr.bin.bad").c_str(), Path("lumo_ex.bin.abcdef").c_str()), 0);
  EXPECT_EQ(RemoveStaleTemporaries(m_dir.Folder().c_str()), 2);
  EXPECT_FALSE(Exists("lumo_usr.bin.aB3dE9"));
  EXPECT_FALSE(Exists("inputstatic.dat.Zz0000"));
  for (const char* kept : {"lumo_usr.bin.bad", "lumo_usr.bin.bad.1", "notes.aB3dE9", "lumo_usr.bin.aB3dE",
                           "lumo_usr.bin.aB3d-9", "lumo_usr.bin.Q1w2E3", "lumo_ex.bin.abcdef"}) {
    EXPECT_TRUE(Exists(kept) || std::filesystem::is_symlink(Path(kept))) << kept;
  }
}

}  // namespace
