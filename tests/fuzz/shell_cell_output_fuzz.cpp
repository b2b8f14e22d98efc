// Arbitrary path rows, counts, sizes and output capacities through the
// session's BuildCellDict and BuildExtCellDict, over an input manager whose
// builds answer what the input says: a file list of arbitrary paths (empty,
// long, or filling the node without a terminator) and any 32-bit result. A
// refused call must leave the array untouched; an accepted one must read
// back whole within the capacity. Guard units behind the capacity must stay
// as they were, and every path the manager is handed must be one of the
// rows, terminated within its row.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "celldict/cell_dict_types.h"
#include "celldict/cell_table_build.h"
#include "celldict/ext_dict_build.h"
#include "engine/input_manager.h"
#include "engine/shell_output_layout.h"
#include "engine/vorda_input_shell_impl.h"
#include "testsupport/fuzz_image.h"
#include "testsupport/shell_output_reader.h"

namespace {

namespace L = n_shellOutputLayout;
using t_node = t_extDict_new::t_qdxNode;

constexpr u16 c_nGuard = 0xA5A5;
constexpr size_t c_nGuardUnits = 8;

class t_cellManagerFake : public CInputManager {
 public:
  t_cellManagerFake() : CInputManager(t_noObjects{}) {}

  bool BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) override {
    Check(folder, input);
    if (input->m_nPathCount > sc_nMaxCellFiles || !input->m_pWorkBuffer || input->m_nSizeLimit == 0) __builtin_trap();
    // The whole work buffer is the session's to give.
    std::memset(input->m_pWorkBuffer, 0x5A, input->m_nSizeLimit);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].m_pNext = &nodes[i + 1];
    if (!nodes.empty()) nodes.back().m_pNext = nullptr;
    output->m_pRegisteredFiles = nodes.empty() ? nullptr : nodes.data();
    return result != 0;
  }
  int BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) override {
    Check(folder, input);
    (void)output;
    return result;
  }

  std::vector<t_node> nodes;
  i32 result = 0;
  const u16* const* rows = nullptr;
  int rowCount = 0;

 private:
  void Check(const u16* folder, const s_cellDictInput* input) const {
    if (!folder || !input || input->m_nPathCount != rowCount) __builtin_trap();
    for (int i = 0; i < rowCount; ++i) {
      if (input->m_apPaths[i] != rows[i]) __builtin_trap();
      bool ended = false;
      for (int k = 0; k <= VordaInputShellImpl::sc_nCellPathMaxUnits && !ended; ++k) ended = rows[i][k] == 0;
      if (!ended) __builtin_trap();
    }
  }
};

class t_fuzzShell : public VordaInputShellImpl {
 public:
  explicit t_fuzzShell(t_cellManagerFake* fake)
      : VordaInputShellImpl(reinterpret_cast<const u16*>(u"/nonexistent"), nullptr, fake), m_pFake(fake) {}
  t_cellManagerFake* m_pFake;
};

t_fuzzShell* Shell() {
  static t_fuzzShell* shell = new t_fuzzShell(new t_cellManagerFake);
  return shell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  t_fuzzInput in{data, size};
  t_fuzzShell* shell = Shell();
  t_cellManagerFake* fake = shell->m_pFake;

  const u8 mode = in.Byte();
  const int capacity = static_cast<int>(in.Byte()) * 8 + (in.Byte() % 8) - 8;
  const int count = static_cast<int>(in.Byte() % 26) - 2;
  static const int c_aWorkSizes[] = {-1, 0, 64, 4096, VordaInputShellImpl::sc_nMaxCellWorkBytes + 1};
  const int workSize = c_aWorkSizes[in.Byte() % 5];
  const int budget = static_cast<int>(in.Byte()) - 8;
  const u8 r = in.Byte();
  fake->result = r < 200 ? r % 3 - 1 : static_cast<i32>(0x01010101u * r);

  // The rows: each of the length a byte gives; past the longest path a row
  // holds none has its terminator within the row.
  const int rowCount = count > 0 ? count : 0;
  std::vector<std::vector<u16>> rowUnits(static_cast<size_t>(rowCount));
  std::vector<const u16*> rows(static_cast<size_t>(rowCount));
  for (int i = 0; i < rowCount; ++i) {
    const size_t len = in.Byte();
    std::vector<u16>& row = rowUnits[static_cast<size_t>(i)];
    for (size_t k = 0; k < len; ++k) row.push_back(static_cast<u16>('a' + k % 26));
    if (len <= static_cast<size_t>(VordaInputShellImpl::sc_nCellPathMaxUnits)) row.push_back(0);
    rows[static_cast<size_t>(i)] = (mode & 0x10) && i == 0 ? nullptr : row.data();
  }
  fake->rows = rows.data();
  fake->rowCount = rowCount;

  // The list the older build hands back.
  fake->nodes.assign(in.Byte() % 24, t_node{});
  for (t_node& node : fake->nodes) {
    const u8 b = in.Byte();
    const size_t len = b == 255 ? static_cast<size_t>(t_extDict_new::c_nPathUnits) : b * 2u;
    for (size_t k = 0; k < len && k < static_cast<size_t>(t_extDict_new::c_nPathUnits); ++k)
      node.m_szPath[k] = static_cast<u16>(0x4E00 + k);
  }

  const size_t cap = capacity > 0 ? static_cast<size_t>(capacity) : 0;
  std::vector<u16> out(cap + c_nGuardUnits, 0);
  for (size_t i = cap; i < out.size(); ++i) out[i] = c_nGuard;
  const u16* folder = (mode & 0x20) ? nullptr : reinterpret_cast<const u16*>(u"/f");
  const u16* const* rowPtr = (mode & 0x40) ? nullptr : rows.data();
  u16* o = (mode & 0x80) ? nullptr : out.data();

  const int which = mode % 3;
  int answer = 0;
  if (which == 0) answer = shell->BuildCellDict(folder, budget, workSize, rowPtr, count, o, capacity, false);
  if (which == 1) answer = shell->BuildCellDict(folder, budget, workSize, rowPtr, count, o, capacity, true);
  if (which == 2) answer = shell->BuildExtCellDict(folder, budget, workSize, rowPtr, count, o, capacity);

  for (size_t i = cap; i < out.size(); ++i)
    if (out[i] != c_nGuard) __builtin_trap();
  const bool refused = shell->GetCellBuildRefusal() != VordaInputShellImpl::e_cellBuildAccepted;
  const bool wrote = which == 0 ? answer == 0 : !refused;
  if (!wrote) {
    for (size_t i = 0; i < cap; ++i)
      if (out[i] != 0) __builtin_trap();
    return 0;
  }
  if (which == 0) {
    t_cellBuildOut got;
    if (ReadCellBuildRecords(out.data(), cap, got) != e_shellOutputOk || got.units > cap) __builtin_trap();
    if (got.paths.size() > static_cast<size_t>(count) || got.paths.size() > fake->nodes.size()) __builtin_trap();
  } else {
    i32 result = 0;
    if (ReadExtBuildResult(out.data(), cap, result) != e_shellOutputOk || result != fake->result) __builtin_trap();
    const int expected = which == 2 ? fake->result : (fake->result == 1 ? 0 : -1);
    if (answer != expected) __builtin_trap();
  }
  return 0;
}
