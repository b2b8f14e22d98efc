#include "celldict/cell_dict_registration.h"

#include "celldict/uud_exchange.h"
#include "dict/cell_dict_services.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/usr_dict_set.h"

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
  int BuildExtDict(t_pyDictInterface&, const u16*, const u16*) override { return 0; }
  int BuildExtDictForAndroid(t_pyDictInterface&, const u16*, const u16*, const u16*) override { return 0; }
  bool BuildUpdateApp(t_pyDictInterface&, const char*, const char*, const char*) override { return false; }
};

}  // namespace

void RegisterCellDictionaries() {
  static t_cellDictServices services;
  SetCellDictServices(&services);
}
