// The session's cell-dictionary builds over the real core engine and input
// manager: cell-dictionary files written by the .qdix writer from small word
// lists are built into the older cell table and into the extension
// dictionary, and what the session writes for the host is read back by the
// output readers. Outputs are written into a zero-filled array (as the host's
// comes) followed by guard units that must stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "celldict/ext_dict_build.h"
#include "celldict/qdix_layout.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "engine/ime.h"
#include "engine/input_manager.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/data_file_slots.h"
#include "runtime/no_waiting_simple_lock.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/shell_output_reader.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/temp_dir.h"

namespace {

namespace L = n_shellOutputLayout;
using t_shell = VordaInputShellImpl;

const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }

constexpr u16 c_nGuard = 0xA5A5;
constexpr size_t c_nGuardUnits = 8;
// Enough for the small files here, within the session's largest.
constexpr int c_nWorkBytes = 1 << 22;
constexpr int c_nFileBudget = 1 << 22;

// An output array of capacity units, zero-filled, with guards behind it.
struct t_out {
  explicit t_out(size_t capacity) : capacity(capacity), units(capacity + c_nGuardUnits, 0) {
    for (size_t i = capacity; i < units.size(); ++i) units[i] = c_nGuard;
  }
  u16* data() { return units.data(); }
  int cap() const { return static_cast<int>(capacity); }
  bool GuardsKept() const {
    for (size_t i = capacity; i < units.size(); ++i)
      if (units[i] != c_nGuard) return false;
    return true;
  }
  bool Untouched() const {
    for (size_t i = 0; i < capacity; ++i)
      if (units[i] != 0) return false;
    return GuardsKept();
  }
  size_t capacity;
  std::vector<u16> units;
};

// The small word list of the system data.
const std::vector<t_smallWord>& SystemWords() {
  static const std::vector<t_smallWord> words = {
      {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},     {u"好", {"hao"}, 7000},
      {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000}, {u"国", {"guo"}, 4000},
  };
  return words;
}

// A cell-dictionary file of the words ("pinyin", text) in the folder: its
// path. The header states the code bytes its words need, as the older build
// orders and budgets its files by them.
std::u16string PutQdix(const t_tempDir& folder, const std::string& name, const std::vector<t_qdixSampleWord>& words,
                       u16 fileId) {
  std::string error;
  t_qdixDesc d = SampleQdixDesc(words, fileId, u"sample", &error);
  EXPECT_TRUE(error.empty()) << error;
  i32 codeBytes = 0;
  for (const t_qdixSampleWord& w : words)
    codeBytes += 2 * static_cast<i32>(1 + std::count(w.pinyin.begin(), w.pinyin.end(), ' '));
  d.headerI32.push_back({n_qdixLayout::c_nOffGroupCodeBytes, codeBytes});
  t_qdixImage img;
  EXPECT_TRUE(WriteQdixImage(d, img, &error)) << error;
  EXPECT_TRUE(folder.Put(name, std::string(img.bytes.begin(), img.bytes.end())));
  return folder.Path16(name);
}

class ShellCellBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid() && m_cells.IsValid() && m_out.IsValid());
    m_data.Serve(WriteSmallDataFiles(SystemWords()));
    m_shell = NewServedSession<>(m_user.Path16(""));
  }
  void TearDown() override {
    m_shell->Release();
    m_shell.reset();
  }

  std::u16string PutQdix(const std::string& name, const std::vector<t_qdixSampleWord>& words, u16 fileId) {
    return ::PutQdix(m_cells, name, words, fileId);
  }
  std::u16string OutFolder() const { return m_out.Path16(""); }

  t_tempDir m_user{"vd_cell_usr"};
  t_tempDir m_cells{"vd_cell_in"};
  t_tempDir m_out{"vd_cell_out"};
  t_servedDataFolder m_data;
  std::unique_ptr<t_viewedSession> m_shell;
};

TEST_F(ShellCellBuildTest, OlderTableListsItsFilesWhenTheirRecordsFitAndNothingOneUnitShort) {
  // The smaller file (fewer code bytes) comes first in the build's list.
  const std::u16string big = PutQdix("big.qdix", {{"zhong guo", u"中国"}, {"ni hao", u"你好"}}, 1);
  const std::u16string small = PutQdix("small.qdix", {{"ni hao", u"你好"}}, 2);
  const std::vector<const u16*> rows = {U(big), U(small)};
  const size_t need = L::CellRecordUnits(big.size()) + L::CellRecordUnits(small.size());
  const struct {
    const char* name;
    int delta;
  } cases[] = {{"capacity - 1", -1}, {"capacity", 0}, {"capacity + 1", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)std::remove(m_out.Path("lumo_cell.bin").c_str());
    t_out out(need + c.delta);
    const int answer = m_shell->BuildCellDict(U(OutFolder()), c_nFileBudget, c_nWorkBytes, rows.data(), 2, out.data(),
                                              out.cap(), false);
    EXPECT_TRUE(out.GuardsKept());
    if (c.delta < 0) {
      EXPECT_EQ(answer, -1);
      EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildOutputRoom);
      EXPECT_TRUE(out.Untouched());
      EXPECT_FALSE(m_out.Exists("lumo_cell.bin")) << "no table is built whose list cannot be reported";
      continue;
    }
    ASSERT_EQ(answer, 0);
    EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildAccepted);
    EXPECT_TRUE(m_out.Exists("lumo_cell.bin"));
    t_cellBuildOut got;
    ASSERT_EQ(ReadCellBuildRecords(out.data(), out.capacity, got), e_shellOutputOk);
    EXPECT_EQ(got.paths, (std::vector<std::u16string>{small, big}));
    EXPECT_EQ(got.units, need);
  }
}

TEST_F(ShellCellBuildTest, ExtensionResultIsItsFourBytesWhenTheyFit) {
  const std::u16string a = PutQdix("a.qdix", {{"bei jing", u"北京"}, {"shang hai", u"上海"}}, 1);
  const std::u16string notCell = PutQdix("a.txt", {{"bei jing", u"北京"}}, 2);
  enum e_entry { e_ext, e_older };
  const struct {
    const char* name;
    e_entry entry;
    std::u16string path;
    size_t capacity;
    int answer;
    i32 result;  // read back; only when the output fits
  } cases[] = {
      {"ext entry, capacity - 1", e_ext, a, L::c_nExtResultUnits - 1, 0, 0},
      {"ext entry, capacity", e_ext, a, L::c_nExtResultUnits, 1, 1},
      {"ext entry, capacity + 1", e_ext, a, L::c_nExtResultUnits + 1, 1, 1},
      {"ext entry, no cell file: nothing built", e_ext, notCell, L::c_nExtResultUnits, 0, 0},
      {"older entry, capacity - 1", e_older, a, L::c_nExtResultUnits - 1, -1, 0},
      {"older entry, capacity", e_older, a, L::c_nExtResultUnits, 0, 1},
      {"older entry, capacity + 1", e_older, a, L::c_nExtResultUnits + 1, 0, 1},
      {"older entry, no cell file: nothing built", e_older, notCell, L::c_nExtResultUnits, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)std::remove(m_out.Path("lumo_ext.bin").c_str());
    const u16* row = U(c.path);
    t_out out(c.capacity);
    // The sizes are the older build's: the extension build takes none.
    const int answer = c.entry == e_ext
                           ? m_shell->BuildExtCellDict(U(OutFolder()), -5, -7, &row, 1, out.data(), out.cap())
                           : m_shell->BuildCellDict(U(OutFolder()), -5, -7, &row, 1, out.data(), out.cap(), true);
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(out.GuardsKept());
    if (c.capacity < L::c_nExtResultUnits) {
      EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildOutputRoom);
      EXPECT_TRUE(out.Untouched());
      EXPECT_FALSE(m_out.Exists("lumo_ext.bin"));
      continue;
    }
    EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildAccepted);
    i32 result = -2;
    ASSERT_EQ(ReadExtBuildResult(out.data(), out.capacity, result), e_shellOutputOk);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(m_out.Exists("lumo_ext.bin"), c.result == 1);
  }
}

// The build reaches the page at the next key: no reload call, no setting
// switched. The words are typed whole and in part; a rebuild without one of
// them drops it, a build that fails keeps the image before it.
TEST_F(ShellCellBuildTest, ExtensionWordsReachThePageAtTheNextKeyAndLeaveItWithTheirFile) {
  ASSERT_EQ(SwitchToPinyin26(*m_shell).inputType, 0);
  // Three readings, three input records of the image in reading order: a
  // whole reading typed hits record 0, the middle one or the last.
  const std::u16string a = PutQdix("a.qdix", {{"ni hao", u"泥壕"}, {"shang hai", u"尚海"}}, 1);
  const std::u16string b = PutQdix("b.qdix", {{"zhong guo", u"忠果"}, {"ni hao", u"你壕"}}, 2);
  const std::u16string bLess = PutQdix("b2.qdix", {{"zhong guo", u"忠果"}}, 2);
  const std::u16string folder = m_user.Path16("");
  auto build = [&](std::vector<std::u16string> files) {
    std::vector<const u16*> rows;
    for (const std::u16string& f : files) rows.push_back(U(f));
    t_out out(L::c_nExtResultUnits);
    const int r = m_shell->BuildExtCellDict(U(folder), 0, 0, rows.data(), static_cast<int>(rows.size()), out.data(),
                                            out.cap());
    m_shell->Reset();
    return r;
  };
  // Rank of word after typing input from scratch; -1 when it is not on the page.
  auto rank = [&](const std::u16string& input, const std::u16string& word) {
    m_shell->Reset();
    (void)m_shell->Type(input);
    return m_shell->Rank(word);
  };
  // rank -1: not on the page.
  struct t_row {
    const char* input;
    const char16_t* word;
    int rank;
  };
  auto check = [&](const char* stage, std::initializer_list<t_row> rows) {
    for (const t_row& r : rows) {
      SCOPED_TRACE(std::string(stage) + ": " + r.input);
      EXPECT_EQ(rank(std::u16string(r.input, r.input + std::strlen(r.input)), r.word), r.rank);
    }
  };
  check("before any build", {{"nihao", u"泥壕", -1}, {"nihao", u"你好", 0}, {"zhongguo", u"忠果", -1}});

  // The cell words carry the files' weights, ahead of the system's; the
  // earlier file's first.
  ASSERT_EQ(build({a, b}), 1);
  check("built from two files", {{"nihao", u"泥壕", 0},
                                 {"shanghai", u"尚海", 0},
                                 {"shangh", u"尚海", 0},
                                 {"nihao", u"你壕", 1},
                                 {"nihao", u"你好", 2},
                                 {"nihao", u"忠果", -1},
                                 {"nih", u"泥壕", 0},
                                 {"zhongguo", u"忠果", 0},
                                 {"zhongguo", u"中国", 1},
                                 {"zhongguo", u"泥壕", -1},
                                 {"zhongg", u"忠果", 0}});

  ASSERT_EQ(build({a, bLess}), 1);
  check("built again without 你壕", {{"nihao", u"泥壕", 0}, {"nihao", u"你壕", -1}, {"nihao", u"你好", 1},
                                    {"zhongguo", u"忠果", 0}});

  // A build of no cell file fails: the image before it stays attached.
  const std::u16string notCell = PutQdix("c.txt", {{"ni hao", u"你壕"}}, 3);
  ASSERT_EQ(build({notCell}), 0);
  check("after a failed build", {{"nihao", u"泥壕", 0}, {"nihao", u"你壕", -1}, {"zhongguo", u"忠果", 0}});
}

// The host may build on a thread of its own while the user types: the build
// refuses while a conversion reads the dictionary, and the conversion attaches
// what a build wrote (run under the thread sanitizer in CI).
TEST_F(ShellCellBuildTest, CellBuildBesideTypingOnAnotherThread) {
  ASSERT_EQ(SwitchToPinyin26(*m_shell).inputType, 0);
  const std::u16string a = PutQdix("a.qdix", {{"ni hao", u"泥壕"}}, 1);
  const std::u16string b = PutQdix("b.qdix", {{"zhong guo", u"忠果"}, {"ni hao", u"你壕"}}, 2);
  const std::u16string folder = m_user.Path16("");
  const std::vector<const u16*> one = {U(a)}, two = {U(a), U(b)};
  std::atomic<bool> stop{false};
  std::atomic<int> built{0}, refused{0};
  std::thread builder([&] {
    for (int i = 0; !stop.load(); ++i) {
      const std::vector<const u16*>& rows = i % 2 ? two : one;
      t_out out(L::c_nExtResultUnits);
      const int r = m_shell->BuildExtCellDict(U(folder), 0, 0, rows.data(), static_cast<int>(rows.size()),
                                              out.data(), out.cap());
      ++(r == 1 ? built : refused);
    }
  });
  // At least 200 conversions, and on until a few builds went through.
  for (int i = 0; i < 2000 && (i < 200 || built.load() < 4); ++i) {
    m_shell->Reset();
    (void)m_shell->Type(i % 2 ? u"nihao" : u"zhongg");
  }
  stop.store(true);
  builder.join();
  EXPECT_GE(built.load(), 4) << refused.load() << " refused";
  t_out out(L::c_nExtResultUnits);
  ASSERT_EQ(m_shell->BuildExtCellDict(U(folder), 0, 0, two.data(), 2, out.data(), out.cap()), 1);
  m_shell->Reset();
  (void)m_shell->Type(u"nihao");
  EXPECT_EQ(m_shell->Rank(u"泥壕"), 0);
  EXPECT_EQ(m_shell->Rank(u"你壕"), 1);
}

TEST_F(ShellCellBuildTest, ArgumentsFromTheHostAreRefusedBeforeTheBuild) {
  const std::u16string a = PutQdix("a.qdix", {{"ni hao", u"你好"}}, 1);
  // A row of exactly sc_nCellPathMaxUnits + 1 units and no terminator: read
  // past it and the sanitizer reports it.
  const std::vector<u16> unterminated(t_shell::sc_nCellPathMaxUnits + 1, u'a');
  const std::u16string folder = OutFolder();
  const std::vector<const u16*> many(s_cellDictInput::c_nMaxPaths + 1, U(a));
  struct t_case {
    const char* name;
    bool ext;
    const u16* folder;
    std::vector<const u16*> rows;
    int count;
    int first, second;
    bool noOut;
    t_shell::e_cellBuildRefusal why;
  };
  const u16* f = U(folder);
  const t_case cases[] = {
      {"null output", false, f, {U(a)}, 1, c_nFileBudget, c_nWorkBytes, true, t_shell::e_cellBuildNoOutput},
      {"null folder", false, nullptr, {U(a)}, 1, c_nFileBudget, c_nWorkBytes, false, t_shell::e_cellBuildNoFolder},
      {"negative count", false, f, {U(a)}, -1, c_nFileBudget, c_nWorkBytes, false, t_shell::e_cellBuildPathCount},
      {"more files than the older build takes", false, f, many, CInputManager::sc_nMaxCellFiles + 1, c_nFileBudget,
       c_nWorkBytes, false, t_shell::e_cellBuildPathCount},
      {"a count without paths", false, f, {}, 1, c_nFileBudget, c_nWorkBytes, false, t_shell::e_cellBuildPathCount},
      {"a null path", false, f, {U(a), nullptr}, 2, c_nFileBudget, c_nWorkBytes, false, t_shell::e_cellBuildBadPath},
      {"a row without terminator", false, f, {U(a), unterminated.data()}, 2, c_nFileBudget, c_nWorkBytes, false,
       t_shell::e_cellBuildBadPath},
      {"work size 0", false, f, {U(a)}, 1, c_nFileBudget, 0, false, t_shell::e_cellBuildWorkSize},
      {"negative work size", false, f, {U(a)}, 1, c_nFileBudget, -1, false, t_shell::e_cellBuildWorkSize},
      {"work size past the largest", false, f, {U(a)}, 1, c_nFileBudget, t_shell::sc_nMaxCellWorkBytes + 1, false,
       t_shell::e_cellBuildWorkSize},
      {"absurd work size", false, f, {U(a)}, 1, c_nFileBudget, INT_MAX, false, t_shell::e_cellBuildWorkSize},
      {"negative file budget", false, f, {U(a)}, 1, -1, c_nWorkBytes, false, t_shell::e_cellBuildBudget},
      {"ext: null folder", true, nullptr, {U(a)}, 1, 0, 0, false, t_shell::e_cellBuildNoFolder},
      {"ext: more paths than the build takes", true, f, many, s_cellDictInput::c_nMaxPaths + 1, 0, 0, false,
       t_shell::e_cellBuildPathCount},
      {"ext: a row without terminator", true, f, {unterminated.data()}, 1, 0, 0, false, t_shell::e_cellBuildBadPath},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_out out(4096);
    u16* o = c.noOut ? nullptr : out.data();
    const u16* const* rows = c.rows.empty() ? nullptr : c.rows.data();
    const int answer = c.ext ? m_shell->BuildExtCellDict(c.folder, c.first, c.second, rows, c.count, o, out.cap())
                             : m_shell->BuildCellDict(c.folder, c.first, c.second, rows, c.count, o, out.cap(), false);
    EXPECT_EQ(answer, c.ext ? 0 : -1);
    EXPECT_EQ(m_shell->GetCellBuildRefusal(), c.why) << t_shell::CellBuildRefusalText(m_shell->GetCellBuildRefusal());
    EXPECT_TRUE(out.Untouched());
    EXPECT_FALSE(m_out.Exists("lumo_cell.bin"));
    EXPECT_FALSE(m_out.Exists("lumo_ext.bin"));
  }
}

TEST_F(ShellCellBuildTest, LimitsThemselvesAreTaken) {
  // A path of the longest a row holds, the largest work size, the older
  // build's and the extension build's most paths.
  const std::string prefix = m_cells.Folder() + "/";
  const size_t nameBytes = static_cast<size_t>(t_shell::sc_nCellPathMaxUnits) - prefix.size();
  const std::string longName = std::string(nameBytes - 5, 'n') + ".qdix";
  const std::u16string longest = PutQdix(longName, {{"ni hao", u"你好"}}, 1);
  ASSERT_EQ(longest.size(), static_cast<size_t>(t_shell::sc_nCellPathMaxUnits));
  const std::vector<const u16*> twenty(CInputManager::sc_nMaxCellFiles, U(longest));
  const std::vector<const u16*> most(s_cellDictInput::c_nMaxPaths, U(longest));
  const std::u16string folder = OutFolder();

  t_out out(4096);
  EXPECT_EQ(m_shell->BuildCellDict(U(folder), c_nFileBudget, t_shell::sc_nMaxCellWorkBytes, twenty.data(),
                                   static_cast<int>(twenty.size()), out.data(), out.cap(), false),
            0);
  EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildAccepted);
  t_cellBuildOut got;
  ASSERT_EQ(ReadCellBuildRecords(out.data(), out.capacity, got), e_shellOutputOk);
  EXPECT_EQ(got.paths, std::vector<std::u16string>(twenty.size(), longest));

  t_out ext(L::c_nExtResultUnits);
  EXPECT_EQ(m_shell->BuildExtCellDict(U(folder), 0, 0, most.data(), static_cast<int>(most.size()), ext.data(),
                                      ext.cap()),
            1);
  EXPECT_EQ(m_shell->GetCellBuildRefusal(), t_shell::e_cellBuildAccepted);
}

// Through the bridge: the session made by Open over a system folder written
// from the word list, its outputs narrowed into the host's byte arrays.
TEST(ShellCellBuildBridgeTest, BridgeCarriesTheRecordsAndTheResultIntoBytes) {
  t_tempDir sys{"vd_cell_bsys"}, usr{"vd_cell_busr"}, cells{"vd_cell_bin"}, out{"vd_cell_bout"};
  ASSERT_TRUE(sys.IsValid() && usr.IsValid() && cells.IsValid() && out.IsValid());
  std::string failed;
  ASSERT_GT(WriteDataFolder(sys.Folder(), WriteSmallDataFiles(SystemWords()), &failed), 0) << failed;
  const std::u16string a = PutQdix(cells, "a.qdix", {{"ni hao", u"你好"}}, 1);
  const std::u16string b = PutQdix(cells, "b.qdix", {{"zhong guo", u"中国"}, {"ni hao", u"你好"}}, 2);
  const t_inputShellImplFactory previous = SetInputShellImplFactory(&VordaInputShellImpl::Make);
  {
    auto ime = std::make_unique<kest::IME>();
    const std::u16string s = sys.Path16("") + u"/", u = usr.Path16("") + u"/", c = cells.Path16("") + u"/";
    ASSERT_EQ(ime->Open(nullptr, U(s), static_cast<u32>(s.size()), U(u), static_cast<u32>(u.size()), U(c),
                        static_cast<u32>(c.size())),
              kest::OPEN_OK);
    const std::vector<const u16*> rows = {U(b), U(a)};
    const std::u16string folder = out.Path16("");

    // Records of 16-bit units, each unit's low byte, then a zero byte.
    std::vector<u8> bytes(L::CellRecordUnits(a.size()) + L::CellRecordUnits(b.size()) + 1, 0xEE);
    ASSERT_EQ(ime->BuildCellDict(U(folder), rows.data(), 2, c_nFileBudget, c_nWorkBytes, bytes.data(),
                                 static_cast<int>(bytes.size()), false),
              0);
    std::vector<u8> expected;
    for (const std::u16string* p : {&a, &b}) {
      expected.push_back(static_cast<u8>(p->size()));
      for (char16_t ch : *p) expected.push_back(static_cast<u8>(ch));
      expected.push_back(0);
    }
    expected.push_back(0);
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(out.Exists("lumo_cell.bin"));

    // The result's bytes up to its first zero byte, no terminator.
    std::vector<u8> result(8, 0xEE);
    EXPECT_EQ(ime->BuildExtCellDict(U(folder), rows.data(), 2, 0, 0, result.data(), static_cast<int>(result.size())),
              1);
    EXPECT_EQ(result, (std::vector<u8>{1, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_TRUE(out.Exists("lumo_ext.bin"));
  }
  SetInputShellImplFactory(previous);
  kest::DataFileMaps& maps = kest::DataFileMaps::Instance();
  maps.Package().Unmap();
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) maps.Files().Unmap(i);
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  t_NoWaitingSimpleLock::ResetAll();
}

}  // namespace
