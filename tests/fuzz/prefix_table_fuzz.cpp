// Fuzz target of the quanpin prefix table, the judge and the splitter:
// arbitrary bytes as lumo_prefix_table.bin (refused or not, the table must
// answer within its bounds), then letter strings judged and split.
//
// Input: one selector byte (bit 0: start from the generated table and flip
// bytes of it with the next bytes as {offset hi, offset lo, xor} triples up
// to a 0xFF marker; else the bytes up to the marker are the whole file),
// then the rest as letters and separators for the judge and the splitter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/str16.h"
#include "slide/coord_processer.h"
#include "slide/prefix_table_layout.h"
#include "slide/qp_judger.h"
#include "slide/qp_spliter.h"
#include "slide/qp_status_transfer_table.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/slide_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace n_prefixTableLayout;
  if (size < 1) return 0;
  static const std::vector<u8> good = BuildPrefixTableImage();
  size_t at = 1;
  std::vector<u8> file;
  if (data[0] & 1) {
    file = good;
    for (; at + 3 <= size && data[at] != 0xFF; at += 3) file[(data[at] << 8 | data[at + 1]) % file.size()] ^= data[at + 2];
  } else {
    for (; at < size && data[at] != 0xFF; ++at) file.push_back(data[at]);
  }
  if (at < size) ++at;
  t_memoryDictProvider provider;
  t_dictBaseProviderScope scope(&provider);
  (void)CombinePath(t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity, u"", u"/sys");
  (void)provider.SetFile("lumo_prefix_table.bin", file);
  t_qpStatusTransferTable::DestroyInstance();
  const t_qpStatusTransferTable* t = t_qpStatusTransferTable::Instance();
  if (!t) return 0;
  // The answer and the reason agree.
  if (t->IsInited() != (t->GetRefusal() == t_qpStatusTransferTable::e_accepted)) __builtin_trap();
  for (int s = 0; s < 256; ++s) {
    const u8 next = t->TransferStatus(static_cast<u8>(s), static_cast<u16>('a' + s % 26));
    if (next != c_nNoState && next >= c_nStateCount) __builtin_trap();
    if (!t->IsInited() && (next != c_nNoState || t->TransferToQuanpin(static_cast<u8>(s), 'a'))) __builtin_trap();
  }
  t_qpJudger judge;
  t_qpSpliter split;
  t_coordProcessRes nodes[30] = {};
  t_slidePathNode slots[30];
  int letters = 0;
  for (; at < size; ++at) {
    const u8 b = data[at];
    const u16 c = b % 28 == 26 ? '\'' : b % 28 == 27 ? static_cast<u16>(b) : static_cast<u16>('a' + b % 28);
    if (c == '\'' || (c >= 'a' && c <= 'z')) (void)judge.AppendLetter(c);
    if (c >= 'a' && c <= 'z' && letters < 30) {
      (void)split.AddLetter(static_cast<char>(c));
      nodes[letters].m_cKey = static_cast<u8>(c);
      slots[letters].m_pNode = &nodes[letters];
      ++letters;
    }
    if (split.GetSplitCount() > t_qpSpliter::sc_nMaxSplits || split.GetSplitCount() < 0) __builtin_trap();
  }
  for (int i = 0; i <= split.GetSplitCount(); ++i) {
    short ids[10];
    int n = 0;
    (void)split.getPyids(i, slots, letters, ids, n);
    if (n < 0 || n > 10) __builtin_trap();
  }
  volatile bool sink = judge.IsQuanpin() || judge.IsTailJianpin();
  (void)sink;
  return 0;
}
