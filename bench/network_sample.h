// The set-up the syllable network's benchmarks and those over it share: the
// sample data served at "/data" (from build/data when it holds the sample
// files, else built in memory), the key map and the network; with the
// syllable lists, the system dictionary's tree and the lists' filler over it.
#pragma once

#include <string>

#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "decode/pys_list_maker.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_tree_builder.h"

struct t_networkSample {
  t_memoryDictProvider provider;
  t_heap pool;
  t_KeyMapping* keys = nullptr;
  t_pyNetwork* net = nullptr;

  // Serves the data and makes the network; false without data or when the
  // syllable tree did not load.
  bool OpenNetwork() {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 2)) return false;
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    keys = new t_KeyMapping(&pool);
    net = new t_pyNetwork(&pool);
    net->SetKeyMap(keys);
    return t_pyTree::GetInstance()->IsLoaded();
  }
};

struct t_pysListSample : t_networkSample {
  t_heap conversion;  // the lists' and filler's arena, its own pool
  t_sysTree tree;
  t_pysList* list = nullptr;
  t_pysListMaker* maker = nullptr;

  // The network, then the system words' tree and the lists over it.
  bool OpenLists() {
    if (!OpenNetwork()) return false;
    if (!t_sysDict::Instance()->Attach(u"/data/lumo_sys.bin") || !BuildSysTree(*t_sysDict::Instance(), tree))
      return false;
    list = new t_pysList(c_nPysMaxNodes, &conversion);
    list->SetSysSources(&tree, t_sysDict::Instance());
    maker = new t_pysListMaker(&conversion);
    t_pysSources s;
    s.sysTree = &tree;
    s.sysDict = t_sysDict::Instance();
    maker->SetSources(s);
    return true;
  }
};

// An ASCII line as 16-bit units.
inline std::u16string Widen(const char* s) {
  std::u16string r;
  for (; *s; ++s) r += static_cast<u16>(*s);
  return r;
}
