// The session's cell-dictionary builds over the real core engine and input
// manager: cell-dictionary files written by the .qdix writer from small word
// lists are built into the older cell table and into the extension
// dictionary, and what the session writes for the host is read back by the
// output readers. Outputs are written into a zero-filled array (as the host's
// comes) followed by guard units that must stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "celldict/ext_dict_build.h"
#include "celldict/qdix_layout.h"
#include "dict/py_tree.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "engine/input_manager.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/no_waiting_simple_lock.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/sample_data.h"
#include "testsupport/shell_output_reader.h"
#include "testsupport/temp_dir.h"

namespace {

namespace L = n_shellOutputLayout;
using t_shell = VordaInputShellImpl;

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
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

class ShellCellBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_user.IsValid() && m_cells.IsValid() && m_out.IsValid());
    t_sampleSources src;
    const struct {
      const char16_t* word;
      std::vector<const char*> readings;
      u64 weight;
    } words[] = {
        {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},     {u"好", {"hao"}, 7000},
        {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000}, {u"国", {"guo"}, 4000},
    };
    for (const auto& w : words) {
      t_sampleEntry e;
      e.word = w.word;
      for (const char* r : w.readings) e.pyIds.push_back(Py(r));
      e.weight = w.weight;
      src.totalWeight += w.weight;
      src.entries.push_back(e);
    }
    t_sampleStats stats;
    for (const t_sampleTable& t : SampleTables()) {
      std::vector<u8> bytes;
      std::string why;
      if (t.write(src, bytes, stats, &why) && !bytes.empty()) m_provider.SetFile(t.fileName, std::move(bytes));
    }
    m_shell = std::make_unique<t_shell>(U(u"/sys"), U(m_user.Path16("")));
  }
  void TearDown() override {
    m_shell->Release();
    m_shell.reset();
    t_sysDict::Delete_S();
    t_pyTree::DestroyInstance();
    t_NoWaitingSimpleLock::ResetAll();
  }

  // A cell-dictionary file of the words ("pinyin", text) in the cell folder:
  // its path. The header states the code bytes its words need, as the older
  // build orders and budgets its files by them.
  std::u16string PutQdix(const std::string& name, const std::vector<t_qdixSampleWord>& words, u16 fileId) {
    std::string error;
    t_qdixDesc d = SampleQdixDesc(words, fileId, u"sample", &error);
    EXPECT_TRUE(error.empty()) << error;
    i32 codeBytes = 0;
    for (const t_qdixSampleWord& w : words)
      codeBytes += 2 * static_cast<i32>(1 + std::count(w.pinyin.begin(), w.pinyin.end(), ' '));
    d.headerI32.push_back({n_qdixLayout::c_nOffGroupCodeBytes, codeBytes});
    t_qdixImage img;
    EXPECT_TRUE(WriteQdixImage(d, img, &error)) << error;
    EXPECT_TRUE(m_cells.Put(name, std::string(img.bytes.begin(), img.bytes.end())));
    return m_cells.Path16(name);
  }
  std::u16string OutFolder() const { return m_out.Path16(""); }

  t_tempDir m_user{"vd_cell_usr"};
  t_tempDir m_cells{"vd_cell_in"};
  t_tempDir m_out{"vd_cell_out"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  std::unique_ptr<t_shell> m_shell;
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

}  // namespace
