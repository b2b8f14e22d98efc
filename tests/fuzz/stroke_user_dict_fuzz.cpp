// Reads arbitrary bytes, or a valid user stroke dictionary damaged by the
// input, as lumo_bhusr.bin, runs a stroke conversion over a small stroke
// table, learns, saves and reads the saved file back: a refused file must be
// kept aside, and a file the dictionary saved must be read back whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/single_word_input.h"
#include "dict/dict_folder_path.h"
#include "runtime/file_system.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/bh_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

std::vector<u8> GoodTable() {
  t_bhTableDesc d;
  d.entries = {{u'一', "1", 1}, {u'十', "12", 3}, {u'木', "1234", 4}, {u'本', "12341", 6}, {u'人', "34", 2}};
  std::vector<u8> b;
  (void)WriteBhTable(d, b);
  return b;
}

std::vector<u8> GoodUser() {
  t_bhusrDesc d;
  d.time = 12000;
  d.wordCount = 4;
  d.records = {{u"十", 3, 100}, {u"十木", 2, 11000}, {u"木本", 1, 50}, {u"木", 9, 11900}};
  return WriteBhusrFile(d);
}

// The saves of a fuzz run need not reach the disk: syncing is skipped, every
// other step is the real one.
class t_unsyncedFileSystem : public t_faultyFileSystem {
 public:
  bool Sync(FILE*) override { return true; }
  bool SyncFolder(const char*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static t_memoryDictProvider provider;
  static t_dictBaseProviderScope scope(&provider);
  static t_heap owner;
  static t_tempDir dir("vd_bhusr_fuzz");
  static t_unsyncedFileSystem fs;
  static t_fileSystemScope fsScope(fs);
  static const std::vector<u8> table = GoodTable();
  static const std::vector<u8> good = GoodUser();
  provider.SetFile("lumo_bh.bin", table);
  s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
  const std::u16string folder = dir.Path16("x");
  CombinePath(t_DictFolderPath::ms_szUsrDictFolderPath, t_DictFolderPath::c_nCapacity, u"",
              folder.substr(0, folder.size() - 2).c_str());
  std::vector<u8> file;
  if (data[0] & 1) {
    file = good;
    for (size_t i = 1; i + 2 < size; i += 3) file[(data[i] | data[i + 1] << 8) % file.size()] ^= data[i + 2];
    if (data[0] & 2) file.resize(file.size() - (data[0] >> 2) * 64 % file.size());
  } else {
    file.assign(data + 1, data + size);
  }
  (void)unlink(dir.Path("lumo_bhusr.bin.bad").c_str());
  if (!dir.Put("lumo_bhusr.bin", std::string(file.begin(), file.end()))) return 0;
  {
    CSingleWordInput input(owner);
    (void)input.InitDict();
    CSingleWordDataUserDict& user = input.UserDict();
    const CSingleWordDataUserDict::e_refusal why = user.GetRefusal();
    const bool aside = dir.Exists("lumo_bhusr.bin.bad");
    if ((why != CSingleWordDataUserDict::e_accepted && why != CSingleWordDataUserDict::e_refusedUnreadable) != aside)
      __builtin_trap();
    t_parameters::GetInstance()->SetPageSize(8);
    t_parameters::GetInstance()->InitPageStart();
    for (const char16_t* s : {u"12'", u"1'6", u"6"}) {
      input.Convert(s);
      t_candEntry* out[32];
      (void)input.GetResult(out);
    }
    (void)input.LegendWordNoPy(u"十", 1);
    t_candEntry* out[8];
    (void)input.GetLegendResult(out, 0, 8);
    (void)input.LearnWord(u"十木", 2);
    if ((data[0] & 4) && user.GetPath()[0] && user.SaveUsrDict()) {
      CSingleWordDataUserDict again;
      if (!again.Attach(user.GetPath()) || again.GetWordCount() != user.GetWordCount()) __builtin_trap();
    }
  }
  return 0;
}
