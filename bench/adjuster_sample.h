// The set-up the context adjuster's and the single-character users'
// benchmarks share: the sample data served (from build/data when it holds
// the sample files, else built in memory), the dictionary facade over it for
// a 9-key pinyin user whose files live in a temporary folder, the context
// adjuster switched on, and a page of candidates made from system words.
#pragma once

#include <vector>

#include "adapt/context_aware_adjust.h"
#include "decode/py_arc.h"
#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "runtime/heap.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/sys_words.h"
#include "testsupport/temp_dir.h"

// A candidate of a page, reset before each pass.
struct t_benchCand {
  std::vector<u16> word;
  std::vector<u8> ids;
  t_candEntry e;
  i16 sysFreq = 0;
  EDictType type = e_dictSys;

  // Takes w's characters, reading, frequency and id.
  void From(const t_sysWord& w) {
    word.assign(w.text.begin() + 1, w.text.end());
    for (u16 u : w.ids) {
      ids.push_back(static_cast<u8>(u & 0xFF));
      ids.push_back(static_cast<u8>(u >> 8));
    }
    sysFreq = static_cast<i16>(w.freq);
    e.m_nSourceIndex = static_cast<i32>(w.id);
  }
  void Reset() {
    e.m_pWord = word.data();
    e.m_nWordBytes = static_cast<i32>(2 * word.size());
    e.m_pPyIds = ids.data();
    e.m_eDictType = type;
    e.m_nCoverLen = static_cast<i32>(word.size());
    e.m_nUsrFreq = type == e_dictSys ? t_candEntry::sc_nNoFreq : 600;
    e.m_sSortScore = sysFreq;
    e.m_uArcMatchType = ARC_WHOLE;
    e.m_eKeyboardType = KEYBOARD_9KEY;
    e.m_uCaAdjust = 0;
    e.ClearContextAdjust();
  }
};

struct t_adjusterSample {
  t_memoryDictProvider provider;
  t_tempDir user;
  t_heap heap;
  t_pyDictInterface* facade = nullptr;
  t_contextAwareAdjust* ca = nullptr;

  explicit t_adjusterSample(const char* userPrefix) : user(userPrefix) {}

  // Serves the data, loads the facade and switches the adjuster on;
  // madeAdjuster runs between making the adjuster and switching it on.
  // false when a step fails.
  template <class F>
  bool Open(F&& madeAdjuster) {
    SetDictBaseProvider(&provider);
    if (!ServeSampleData(provider, "build/data", 20) || !user.IsValid()) return false;
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/data");
    if (!WidenPathUtf8(user.Folder().c_str(), t_DictFolderPath::ms_szUsrDictFolderPath,
                       t_DictFolderPath::c_nCapacity))
      return false;
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
    facade = new t_pyDictInterface(&heap);
    if (!facade->LoadDict() || !t_sysDict::Instance()->OnlineMakeDict(INPUT_PINYIN)) return false;
    ca = t_contextAwareAdjust::Instance(true);
    if (!madeAdjuster() || !ca || !ca->SetContextAware(true)) return false;
    (void)ca->LoadUsrBigramDict();
    ca->SetDict(facade);
    return true;
  }
};
