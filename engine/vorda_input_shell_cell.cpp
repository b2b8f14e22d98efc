// The session's cell-dictionary builds: the older cell table and the
// extension dictionary. What the host hands in (folder, path rows, their
// count, the sizes and the output's capacity) is checked before the build
// runs; the work buffer of the older build is had without throwing and given
// back once the records of its file list are written, since the list lives
// in it.
#include <memory>
#include <new>

#include "celldict/cell_dict_types.h"
#include "celldict/cell_table_build.h"
#include "celldict/ext_dict_build.h"
#include "engine/input_manager.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "runtime/str16.h"

namespace L = n_shellOutputLayout;

static_assert(t_extDict_new::c_nPathUnits <= static_cast<int>(L::c_nCellNameMaxUnits),
              "a file node's path fits a record");

namespace {

using e_refusal = VordaInputShellImpl::e_cellBuildRefusal;

// Units of a path before its terminator, or -1 when its row holds none.
// Reading stops at the terminator: a row is never read past it.
int PathUnits(const u16* path) {
  for (int i = 0; i <= VordaInputShellImpl::sc_nCellPathMaxUnits; ++i)
    if (path[i] == 0) return i;
  return -1;
}

// Checks the folder, the output and the paths, and takes the paths into the
// request; recordUnits (when given) the older build's output if every path
// comes back in its file list.
e_refusal TakeCellRequest(const u16* folder, const u16* const* paths, int pathCount, int maxPaths, const u16* out,
                          s_cellDictInput& input, size_t* recordUnits) {
  if (!out) return VordaInputShellImpl::e_cellBuildNoOutput;
  if (!folder) return VordaInputShellImpl::e_cellBuildNoFolder;
  if (pathCount < 0 || pathCount > maxPaths || (pathCount > 0 && !paths)) return VordaInputShellImpl::e_cellBuildPathCount;
  size_t units = 0;
  for (int i = 0; i < pathCount; ++i) {
    const int n = paths[i] ? PathUnits(paths[i]) : -1;
    if (n < 0) return VordaInputShellImpl::e_cellBuildBadPath;
    input.m_apPaths[i] = paths[i];
    units += L::CellRecordUnits(static_cast<size_t>(n));
  }
  input.m_nPathCount = pathCount;
  if (recordUnits) *recordUnits = units;
  return VordaInputShellImpl::e_cellBuildAccepted;
}

}  // namespace

const char* VordaInputShellImpl::CellBuildRefusalText(e_cellBuildRefusal r) {
  switch (r) {
    case e_cellBuildAccepted: return "accepted";
    case e_cellBuildNoOutput: return "no output";
    case e_cellBuildNoFolder: return "no folder";
    case e_cellBuildPathCount: return "a path count the build does not take";
    case e_cellBuildBadPath: return "a path missing or without its terminator";
    case e_cellBuildWorkSize: return "a work size outside 1 to the largest";
    case e_cellBuildBudget: return "a negative file-size budget";
    case e_cellBuildOutputRoom: return "the output does not fit";
    case e_cellBuildNoMemory: return "no memory for the work buffer";
  }
  return "unknown";
}

int VordaInputShellImpl::RefuseCellBuild(e_cellBuildRefusal why, int answer) {
  m_eCellBuildRefusal = why;
  return answer;
}

int VordaInputShellImpl::RunExtCellBuild(const u16* folder, const u16* const* paths, int pathCount, u16* text,
                                         int textCapacity) {
  s_cellDictInput input;
  const e_refusal why = TakeCellRequest(folder, paths, pathCount, s_cellDictInput::c_nMaxPaths, text, input, nullptr);
  if (why != e_cellBuildAccepted) return RefuseCellBuild(why, 0);
  if (textCapacity < static_cast<int>(L::c_nExtResultUnits)) return RefuseCellBuild(e_cellBuildOutputRoom, 0);
  m_eCellBuildRefusal = e_cellBuildAccepted;
  // The build adds to the counts it finds: the record starts cleared.
  s_cellDictOutput output;
  const int result = BuildExtDictForAndroid(folder, &input, &output);
  for (size_t i = 0; i < L::c_nExtResultUnits; ++i) text[i] = L::ExtResultUnit(result, i);
  return result;
}

int VordaInputShellImpl::BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths,
                                          int pathCount, u16* text, int textCapacity) {
  (void)first;
  (void)second;
  return RunExtCellBuild(folder, paths, pathCount, text, textCapacity);
}

int VordaInputShellImpl::BuildCellDict(const u16* folder, int first, int second, const u16* const* paths,
                                       int pathCount, u16* text, int textCapacity, bool toExtension) {
  if (toExtension) return RunExtCellBuild(folder, paths, pathCount, text, textCapacity) == 1 ? 0 : -1;

  s_cellDictInput input;
  size_t worst = 0;
  const e_refusal why = TakeCellRequest(folder, paths, pathCount, CInputManager::sc_nMaxCellFiles, text, input, &worst);
  if (why != e_cellBuildAccepted) return RefuseCellBuild(why, -1);
  if (second <= 0 || second > sc_nMaxCellWorkBytes) return RefuseCellBuild(e_cellBuildWorkSize, -1);
  if (first < 0) return RefuseCellBuild(e_cellBuildBudget, -1);
  // The list holds at most the files handed in: room for all of them, so
  // that no table is built whose list cannot be reported.
  if (textCapacity < 0 || worst > static_cast<size_t>(textCapacity)) return RefuseCellBuild(e_cellBuildOutputRoom, -1);

  // Whole u64 words: the builder wants its buffer aligned for pointers.
  const size_t words = (static_cast<size_t>(second) + sizeof(u64) - 1) / sizeof(u64);
  std::unique_ptr<u64[]> work(new (std::nothrow) u64[words]());
  if (!work) return RefuseCellBuild(e_cellBuildNoMemory, -1);
  input.m_nSizeLimit = static_cast<u32>(second);
  input.m_nSecondLimit = static_cast<u32>(first);
  input.m_pWorkBuffer = reinterpret_cast<u8*>(work.get());
  m_eCellBuildRefusal = e_cellBuildAccepted;
  s_cellDictOutput output;
  if (!BuildCellDict(folder, &input, &output)) return -1;

  // The file nodes live in the work buffer: the list is walked before it is
  // given back, and measured whole before the first unit is written.
  using t_node = t_extDict_new::t_qdxNode;
  const t_node* const head = static_cast<const t_node*>(output.m_pRegisteredFiles);
  size_t need = 0;
  int records = 0;
  for (const t_node* node = head; node && records < pathCount; node = node->m_pNext, ++records) {
    // A node holds a terminated path of at least one unit; anything else is
    // no list of this build's.
    const int n = s_strnlen16(node->m_szPath, t_extDict_new::c_nPathUnits);
    if (n <= 0 || n >= t_extDict_new::c_nPathUnits) return -1;
    need += L::CellRecordUnits(static_cast<size_t>(n));
  }
  if (need > static_cast<size_t>(textCapacity)) return RefuseCellBuild(e_cellBuildOutputRoom, -1);
  size_t at = 0;
  int k = 0;
  for (const t_node* node = head; node && k < records; node = node->m_pNext, ++k) {
    const size_t n = static_cast<size_t>(s_strnlen16(node->m_szPath, t_extDict_new::c_nPathUnits));
    text[at + L::c_nCellRecordOffLength] = static_cast<u16>(n);
    for (size_t i = 0; i < n; ++i) text[at + L::c_nCellRecordOffName + i] = node->m_szPath[i];
    text[at + L::c_nCellRecordOffName + n] = 0;
    at += L::CellRecordUnits(n);
  }
  return 0;
}
