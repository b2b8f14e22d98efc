// Reports which tables the dictionary facade attaches from a data folder and
// why any was refused.
//   attach_report <data folder> [user folder]
// Without a user folder the user dictionaries are made in a fresh temporary
// one. Exits 1 when a table the conversion needs did not attach.
#include <cstdio>
#include <string>

#include "dict/dict_folder_path.h"
#include "dict/py_dict_interface.h"
#include "dict/url_email_dict.h"
#include "runtime/heap.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <data folder> [user folder]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  t_memoryDictProvider provider;
  if (provider.LoadFolder(folder) == 0) {
    std::fprintf(stderr, "attach_report: no data files in %s\n", folder.c_str());
    return 1;
  }
  t_dictBaseProviderScope scope(&provider);
  t_tempDir temp("vd_attach_report");
  const std::string user = argc == 3 ? std::string(argv[2]) : temp.Folder();
  if (!WidenPathUtf8(folder.c_str(), t_DictFolderPath::ms_szSysDictFolderPath, t_DictFolderPath::c_nCapacity) ||
      !WidenPathUtf8(user.c_str(), t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity)) {
    std::fprintf(stderr, "attach_report: folder name too long\n");
    return 1;
  }
  t_heap heap;
  t_pyDictInterface facade(&heap);
  const bool ok = facade.LoadDict();
  for (int s = 0; s < t_pyDictInterface::e_stepCount; ++s) {
    const auto& r = facade.GetAttachRecord(static_cast<t_pyDictInterface::e_attachStep>(s));
    std::printf("%-26s %-9s %s%s\n", r.m_szName, r.m_bRequired ? "required" : "optional",
                r.m_bAttached ? "attached" : "refused: ", r.m_bAttached ? "" : r.m_szWhy);
  }
  const bool url = facade.SetUrlMail(true);
  const t_UrlMailInterface* um = facade.GetUrlMail();
  std::printf("%-26s %-9s %s%s\n", "lumo_um.bin", "optional", url ? "attached" : "refused: ",
              url || !um ? "" : t_UrlMailDict::RefusalText(um->GetUrlDict()->GetRefusal()));
  std::printf("%s\n", ok ? "all required tables attached" : "a required table did not attach");
  return ok ? 0 : 1;
}
