// Arbitrary bytes as an exchange file: read record by record (pinyin
// elements, words, frequency), checking that every answer agrees with its
// refusal and stays inside its buffer, then merged into a fresh user
// dictionary, which must stay consistent. The first byte picks a raw file or
// the writer's head followed by the input (so that mutations reach the
// records), and the element buffer's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "celldict/uud_exchange.h"
#include "celldict/uud_file.h"
#include "celldict/uud_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/usr_dict.h"
#include "runtime/file_system.h"
#include "testsupport/dict_folders.h"
#include "testsupport/fast_file_system.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/temp_dir.h"
#include "testsupport/uud_raw_writer.h"

using namespace n_uudLayout;

namespace {

[[noreturn]] void Trap() { __builtin_trap(); }

void ReadAll(const char* path, int max) {
  t_UUDReader r;
  if (r.OpenUUDAndReadHead(path) != t_UUDReader::e_openOk) {
    if (r.GetRefusal() == t_UUDReader::e_accepted) Trap();
    return;
  }
  for (int n = 0; n < 100000; ++n) {
    const int res = r.ReadRecord();
    if (res == t_UUDReader::e_readBad && r.GetRefusal() == t_UUDReader::e_accepted) Trap();
    if (res != t_UUDReader::e_readRecord) return;
    if (r.GetRecordType() != e_uudRecordWord) continue;
    u16 el[c_nFieldCapacity + 1];
    el[max] = 0x5A5A;  // a guard past the caller's buffer
    for (int k = 0; k < c_nFieldCapacity + 1; ++k) {
      e_UUDPyStrType type = e_uudPyNone;
      const int e = r.GetPyStrElement(el, max, &type);
      if (el[max] != 0x5A5A) Trap();
      if (e == 1) break;
      if (e < 0) {
        if (r.GetRefusal() == t_UUDReader::e_accepted) Trap();
        break;
      }
      if (type != e_uudPyChinese && type != e_uudPyCharactor) Trap();
      int len = 0;
      while (len < max && el[len]) ++len;
      if (len == max) Trap();  // unterminated
    }
    u16 words[c_nFieldCapacity];
    int freq = -1;
    if (!r.GetWords(words, c_nFieldCapacity) || !r.GetFreq(&freq) || freq < 0) Trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_uud_fuzz");
  static t_fastFileSystem fs;
  static t_memoryDictProvider* provider = new t_memoryDictProvider();
  static t_dictBaseProviderScope* scope = new t_dictBaseProviderScope(provider);  // for the whole run
  static t_pyTree* tree = new t_pyTree();
  static bool once = [] {
    SetFileSystem(&fs);
    SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir->Folder());
    SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir->Folder());
    std::vector<u8> img;
    if (!WritePyTreeImage(EnginePyTreeDesc(), img) || !provider->SetFile("lumo_py.bin", img)) Trap();
    if (!tree->Attach(u"/sys")) Trap();
    return true;
  }();
  (void)once;
  (void)scope;
  if (size == 0) return 0;
  const u8 mode = data[0];
  std::vector<u8> bytes;
  if (mode & 1) {
    t_uudRawDesc d;
    bytes = WriteUudRaw(d);
  }
  bytes.insert(bytes.end(), data + 1, data + size);
  if (!dir->Put("f.uud", std::string(bytes.begin(), bytes.end()))) return 0;
  const std::string path = dir->Path("f.uud");
  ReadAll(path.c_str(), 1 + (mode >> 1) % c_nFieldCapacity);

  std::remove(dir->Path("u.bin").c_str());
  t_usrDict d;
  d.SetStdUsrDictID(e_usrDictMain);
  if (d.Create(u"u.bin", u"mem_fuzz_uud", u"mem_fuzz_uud_header_map", 524288, 2000, 500, true) != 1) Trap();
  const std::u16string path16 = dir->Path16("f.uud");
  const int merged = MergeUUDIntoUsrDict(reinterpret_cast<const u16*>(path16.c_str()), &d, tree, e_dictUsrMainB);
  if (merged < -1) Trap();
  if (merged >= 0 && d.GetLiveWordCount() > static_cast<u32>(merged)) Trap();
  if (!d.CheckData() || !d.IsUsrDictInMemLegal()) Trap();
  return 0;
}
