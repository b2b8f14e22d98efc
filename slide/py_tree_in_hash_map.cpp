#include "slide/py_tree_in_hash_map.h"

#include <new>

#include "slide/syllable_hash_image.h"

t_pyTreeInHashMap* t_pyTreeInHashMap::ms_pInstance = nullptr;

t_pyTreeInHashMap* t_pyTreeInHashMap::Instance() {
  if (!ms_pInstance) {
    t_pyTreeInHashMap* p = new (std::nothrow) t_pyTreeInHashMap();
    if (!p) return nullptr;
    if (!p->m_reader.Attach(c_aSyllableHashImage, sizeof c_aSyllableHashImage, t_hashMapSerialReader::KEY_STR8,
                            t_hashMapSerialReader::VALUE_I32)) {
      delete p;
      return nullptr;
    }
    ms_pInstance = p;
  }
  return ms_pInstance;
}

void t_pyTreeInHashMap::DestroyIns() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

int t_pyTreeInHashMap::Find(const char* spelling) const {
  if (!spelling || !spelling[0]) return sc_nAbsent;
  t_hashMapSerialReader::t_entry e;
  return m_reader.Find(spelling, e) ? e.m_nValue : sc_nAbsent;
}
