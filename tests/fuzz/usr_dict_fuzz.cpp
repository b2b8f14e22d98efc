// Loads arbitrary bytes as a user-dictionary file, then checks that whatever
// was accepted is consistent, saves it and reads the save back with the same
// words. The first byte picks a raw file or a valid file made by the writer
// and damaged with the input's bytes (so that mutations reach the records),
// and the dictionary (main, app-all with one byte of app info, emoticon).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "dict/usr_dict.h"
#include "runtime/file_system.h"
#include "testsupport/dict_folders.h"
#include "testsupport/fast_file_system.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_dict_writer.h"

namespace {

std::vector<u8> Valid(bool old) {
  t_usrDictFileContent content;
  content.m_bOld = old;
  content.m_nAppInfoBytes = old ? 0 : 1;
  content.m_nPseudoTime = 30;
  const char* py[] = {"zhong", "guo", "ren", "wo", "men"};
  for (int i = 0; i < 5; ++i) {
    t_usrWordEntry w;
    w.m_syllables = {static_cast<u16>(FindPinyinSyllable(py[i], static_cast<int>(std::string(py[i]).size())))};
    if (i % 2) w.m_syllables.push_back(7);
    w.m_word = std::u16string(w.m_syllables.size(), static_cast<char16_t>(0x4E00 + i));
    w.m_nFreq = static_cast<u16>(i + 1);
    w.m_nTime = static_cast<u32>(10 + i);
    w.m_input = {static_cast<u16>(i)};
    content.m_words.push_back(w);
  }
  SortUsrWords(content.m_words);
  return WriteUsrDictFile(content);
}

[[noreturn]] void Trap() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_tempDir* dir = new t_tempDir("vd_usr_fuzz");
  static t_fastFileSystem fs;
  static bool once = [] {
    SetFileSystem(&fs);
    SetDictFolder(t_DictFolderPath::ms_szUsrDictFolderPath, dir->Folder());
    SetDictFolder(t_DictFolderPath::ms_szSysDictFolderPath, dir->Folder());
    return true;
  }();
  (void)once;
  if (size == 0) return 0;
  const u8 mode = data[0];
  std::vector<u8> bytes;
  if (mode & 1) {
    bytes = Valid(mode & 2);
    // Damage: pairs of (offset, value) from the rest of the input.
    for (size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
      const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % (bytes.size() + 1);
      if (at == bytes.size()) bytes.resize(data[i + 2] % bytes.size());
      else bytes[at] = data[i + 2];
    }
  } else {
    bytes.assign(data + 1, data + size);
  }
  if (!dir->Put("f.bin", std::string(bytes.begin(), bytes.end()))) return 0;
  std::remove(dir->Path("f.bin.bad").c_str());
  const e_StdUsrDictID ids[] = {e_usrDictMain, e_usrDictAppAll, e_usrDictSysSmile};
  const e_StdUsrDictID id = ids[(mode >> 2) % 3];
  u32 words = 0;
  {
    t_usrDict d;
    d.SetStdUsrDictID(id);
    d.SetInputStr(id != e_usrDictSysSmile);
    if (id == e_usrDictAppAll) d.SetAppInfoSize(1);
    if (d.Create(u"f.bin", u"mem_fuzz_usr", u"mem_fuzz_usr_header_map", 524288, 2000, 500, true) != 1) Trap();
    const bool accepted = d.GetRefusal() == t_usrDict::e_accepted;
    if (!accepted && d.GetWordCount() != 0) Trap();
    if (!d.CheckData() || !d.IsUsrDictInMemLegal()) Trap();
    words = d.GetLiveWordCount();
    if (words && d.SaveUsrDict() != 1) Trap();
  }
  if (words) {
    t_usrDict again;
    again.SetStdUsrDictID(id);
    again.SetInputStr(id != e_usrDictSysSmile);
    if (id == e_usrDictAppAll) again.SetAppInfoSize(1);
    if (again.Create(u"f.bin", u"mem_fuzz_usr", u"mem_fuzz_usr_header_map", 524288, 2000, 500, true) != 1) Trap();
    if (again.GetRefusal() != t_usrDict::e_accepted || again.GetSkippedWordCount() != 0) Trap();
    if (again.GetLiveWordCount() != words) Trap();
  }
  return 0;
}
