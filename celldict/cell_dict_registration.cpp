#include "celldict/cell_dict_registration.h"

#include <new>

#include "celldict/cell_weight.h"
#include "celldict/ext_dict.h"
#include "celldict/ext_dict_build.h"
#include "celldict/uud_exchange.h"
#include "dict/cell_dict_services.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/usr_dict_set.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

namespace {

t_usrDict* UsrDictOf(t_pyDictInterface& facade, e_StdUsrDictID id) {
  t_usrDictInterface* set = facade.GetUsrDict();
  return set ? set->GetDict(id) : nullptr;
}

class t_cellDictServices : public i_cellDictServices {
 public:
  int MergeUUD2UsrDict(t_pyDictInterface& facade, const u16* path) override {
    return MergeUUD2UsrDict(facade, path, UsrDictOf(facade, e_usrDictMain), e_dictUsrMainB);
  }
  int MergeUUD2UsrDict(t_pyDictInterface&, const u16* path, t_usrDict* dict, EDictType type) override {
    if (!dict) return -1;
    return MergeUUDIntoUsrDict(path, dict, t_pyTree::GetInstance(), type);
  }
  int ChangeUUDs2UsrDict(t_pyDictInterface& facade, const u16* folder) override {
    t_usrDict* dict = UsrDictOf(facade, e_usrDictOtherDev);
    if (!dict) return -1;
    return MergeUUDFolderIntoUsrDict(folder, dict, t_pyTree::GetInstance(), facade.GetHeap());
  }
  int ChangeUsrDict2UUD(t_pyDictInterface& facade, const u16* path) override {
    return ExportUsrDictToUUD(path, UsrDictOf(facade, e_usrDictMain), t_pyTree::GetInstance(), true);
  }
  bool ChangeCmDict2UUD(t_pyDictInterface& facade, const u16* path) override {
    return ExportUsrDictToUUD(path, UsrDictOf(facade, e_usrDictCm), t_pyTree::GetInstance(), false) >= 0;
  }
  bool BuildUpdateApp(t_pyDictInterface&, const char* source, const char* patch, const char* output) override {
    u16 s[t_extDict_ng::c_nQdxPathUnits], p[t_extDict_ng::c_nQdxPathUnits], o[t_extDict_ng::c_nQdxPathUnits];
    if (!source || !patch || !output || !WidenPathUtf8(source, s, t_extDict_ng::c_nQdxPathUnits) ||
        !WidenPathUtf8(patch, p, t_extDict_ng::c_nQdxPathUnits) ||
        !WidenPathUtf8(output, o, t_extDict_ng::c_nQdxPathUnits)) {
      LogAttachRefusal("application update patch", "a path is missing, not UTF-8 or too long");
      return false;
    }
    return ::BuildUpdateApp(s, p, o);
  }
};

// The extension dictionary as the facade and the conversion reach it. The
// image's strings are length-prefixed units; arrays of them are handed on
// as the unit pointers the callers read, taken from the caller's heap.
class t_extDictAdapter : public i_extDict {
 public:
  // The dictionary's own heap (its file list and the build's scratch) has
  // a pool of its own: a build on another thread never allocates from the
  // pool the conversion resets. Lookups take the caller's heap.
  t_extDictAdapter() : m_dict(nullptr, nullptr) {}

  bool Attach(const u16* path, const u16* blockName) override { return m_dict.Attach(path, blockName); }
  bool Reattach() override { return m_dict.Reattach(); }
  int Build(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output) override {
    return dir && input && output ? ::BuildExtDictForAndroid(m_dict, dir, input, output) : 0;
  }
  bool AttachBuilt() override { return m_dict.AttachBuilt(); }
  void UnLoadExtDict() override { m_dict.UnLoadExtDict(); }
  bool IsLoaded() const override { return m_dict.IsLoaded(); }
  const char* GetRefusalText() const override { return t_extDict_ng::RefusalText(m_dict.GetRefusal()); }
  int MatchPrefixStage1(const u8* ids, const s_idStage* ranges, bool& more, int& count,
                        int* inputIndexes) override {
    return m_dict.MatchPrefixStage1(ids, ranges, more, count, inputIndexes);
  }
  int SearchCandBySubLstrPyInput(const u16* ids, int& count, int*& indexes, t_heap& heap) override {
    return m_dict.SearchCandBySubLstrPyInput(reinterpret_cast<const u8*>(ids), count, indexes, heap);
  }
  int GetCandsByInputIndex(int index, u16*& pyIds, u16**& words, int*& freqs, int*& labels,
                           t_heap& heap) override {
    u8* py = nullptr;
    u8** lstrs = nullptr;
    const int n = m_dict.GetCandsByInputIndex(index, py, lstrs, freqs, labels, heap);
    pyIds = reinterpret_cast<u16*>(py);
    words = n > 0 ? UnitPointers(lstrs, n, heap) : nullptr;
    return n > 0 && !words ? 0 : n;
  }
  int GetLabelByLabelIndex(int index, int*& ids, u16**& labels, int& count, t_heap& heap) override {
    if (index < 0) return 0;
    u8** names = nullptr;
    const int n = m_dict.GetLabelByLabelIndex(static_cast<u32>(index), ids, names, count, heap);
    labels = n > 0 ? UnitPointers(names, n, heap) : nullptr;
    return n > 0 && !labels ? 0 : n;
  }
  i32 GetExtBinVersion() const override { return m_dict.GetExtBinVersion(); }
  const u8* GetWordData(int offset) const override {
    return offset < 0 ? nullptr : m_dict.GetWordData(static_cast<u32>(offset));
  }
  const u8* GetExtInputIndex(int i) const override { return m_dict.GetExtInputIndex(i); }
  const u8* GetExtCandIndexForCompatible(int i) const override { return m_dict.GetExtCandIndexForCompatible(i); }
  const u8* GetPyLstr(int offset) const override {
    return offset < 0 ? nullptr : m_dict.GetPyLstr(static_cast<u32>(offset));
  }
  bool IsInExtDelList(const u8* word, unsigned bytes) const override {
    // The callers' bytes need not be aligned for 16-bit units.
    constexpr unsigned c_nMaxUnits = 256;
    if (!word || bytes % 2 != 0 || bytes / 2 > c_nMaxUnits) return false;
    u16 units[c_nMaxUnits];
    for (unsigned i = 0; i < bytes / 2; ++i) units[i] = ReadLe16(word + 2 * i);
    return m_dict.IsInExtDelList(units, bytes / 2);
  }
  int GetExtWord(int input, int k, t_extWordRec& out) const override {
    using namespace n_extImageLayout;
    out = t_extWordRec{};
    const u8* rec = m_dict.GetExtInputIndex(input);
    if (!rec) return 0;
    const int count = static_cast<i16>(ReadLe16(rec + c_nInOffCandCount));
    if (count <= 0) return 0;
    if (k < 0 || k >= count) return count;
    const i64 cand = i64{ReadLe32(rec + c_nInOffFirstCand)} + k;
    if (cand > 0x7FFFFFFF) return count;
    const u8* c = m_dict.GetExtCandIndexForCompatible(static_cast<int>(cand));
    if (!c) return count;
    const u8* py = m_dict.GetPyLstr(ReadLe32(rec + c_nInOffPinyin));
    const u8* word = m_dict.GetWordData(ReadLe32(c + c_nCandOffWord));
    if (!py || !word) return count;
    const u8* attr = c + (m_dict.GetExtBinVersion() == static_cast<i32>(c_nOldVersion) ? c_nOldCandOffAttr : c_nCandOffAttr);
    out.word = word;
    out.pyIds = py;
    out.fixPos = static_cast<i16>(ReadLe16(attr + c_nAttrOffFixPos));
    out.value = ReadLe16(attr + c_nAttrOffValue);
    out.rank = static_cast<i32>(ReadLe32(attr + c_nAttrOffRank));
    out.freq = LoadWeight(attr + c_nAttrOffWeight);
    return count;
  }

 private:
  static u16** UnitPointers(u8** lstrs, int n, t_heap& heap) {
    if (!lstrs) return nullptr;
    u16** out = static_cast<u16**>(heap.Alloc(sizeof(u16*) * static_cast<size_t>(n)));
    if (!out) return nullptr;
    for (int i = 0; i < n; ++i) out[i] = reinterpret_cast<u16*>(lstrs[i]);
    return out;
  }

  t_extDict_ng m_dict;
};

i_extDict* MakeExtDict(t_heap* heap) { return heap ? new (std::nothrow) t_extDictAdapter() : nullptr; }

}  // namespace

void RegisterCellDictionaries() {
  static t_cellDictServices services;
  SetCellDictServices(&services);
  SetExtDictFactory(&MakeExtDict);
}
