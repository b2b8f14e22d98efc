// Serves arbitrary bytes as one of the three cached index files and has the
// engine read it against a small system dictionary; whatever is taken is
// looked up. The first byte picks the cache and whether the input is the
// file itself or damages a valid cache (then sealed again or not), so that
// the mutations reach past the checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/dict_folder_path.h"
#include "dict/ser_data_layout.h"
#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/ser_data_writer.h"
#include "testsupport/sys_dict_writer.h"

namespace {

struct t_input {
  const u8* data;
  size_t size;
  size_t pos = 0;
  u8 Byte() { return pos < size ? data[pos++] : 0; }
};

u16 Py(const char* s) {
  return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s))));
}

struct t_world {
  t_memoryDictProvider provider;
  std::vector<u8> caches[3];
  bool ok = false;

  t_world() {
    SetDictBaseProvider(&provider);
    s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys");
    t_sysDictImageDesc d;
    d.uuidWidth = 8;
    const char16_t chars[] = u"我们的中国人\u9F9F\u4E00";
    const char* py[] = {"wo", "men", "de", "zhong", "guo", "ren", "gui", "yi"};
    for (int i = 0; i < 8; ++i) {
      t_sysDictWriterChar c;
      c.code = chars[i];
      c.pyId = Py(py[i]);
      c.freq = 10u * i;
      c.firstStroke = static_cast<u32>(i % 6);
      c.uuid = static_cast<u32>(i + 3);
      d.chars.push_back(c);
    }
    for (std::vector<u32> w : {std::vector<u32>{0, 1}, {0, 1, 2}, {3, 4, 5}, {6, 6}, {7, 3}}) {
      t_sysDictWriterWord word;
      word.chars = w;
      word.freq = static_cast<u32>(w.size() * 7);
      word.flag = 0x10;
      word.uuid = static_cast<u32>(w[0] + 1);
      d.words.push_back(word);
    }
    t_sysDictImage img;
    if (!WriteSysDictImage(d, img)) return;
    provider.SetFile("lumo_sys.bin", img.bytes);
    t_sysDict& dict = *t_sysDict::Instance();
    if (!dict.Attach(u"/sys/lumo_sys.bin") || !dict.OnlineMakeTree() || !dict.MakeUuidToOffset(12) ||
        !dict.OnlineMakeForBhInput())
      return;
    caches[0] = WriteTreeSerData(DescribeTree(*t_sysTree::Instance()), dict.GetVersion());
    caches[1] = WriteUuidSerData(DescribeUuids(dict), dict.GetVersion());
    caches[2] = WriteBhSerData(DescribeBhHash(*t_bhHash::Instance()), dict.GetVersion());
    ok = true;
  }
};

void DropIndexes() {
  t_sysDict::Instance()->DropSerDataViews();
  t_sysDict::Instance()->UnloadUuidToOffset();
  t_sysTree::Delete_S();
  t_bhHash::Delete();
}

void Exercise(t_input& in) {
  const t_sysDict& d = *t_sysDict::Instance();
  t_sysDict::t_wordInfo info;
  u32 ids[64];
  for (int k = 0; k < 8; ++k) {
    u16 reading[3];
    const int n = in.Byte() % 3 + 1;
    for (int i = 0; i < n; ++i) reading[i] = static_cast<u16>(in.Byte() | ((in.Byte() & 1) << 8));
    bool children;
    const int got = t_sysTree::Instance()->SearchOffset(reading, n, ids, 64, children);
    for (int i = 0; i < got; ++i) (void)d.GetSysWord(ids[i], info, INPUT_PINYIN);
  }
  for (u32 code : {0x6211u, 0x4E00u, 0x9F9Fu, 0x4E2Du, 0x4E00u + in.Byte() * 80u}) {
    const int got = t_bhHash::Instance()->GetOffset(static_cast<u16>(code), ids, 64);
    for (int i = 0; i < got; ++i) (void)d.GetSysWord(ids[i], info, INPUT_STROKE);
    (void)d.GetHzStroke(static_cast<u16>(code));
  }
  for (u32 u = 0; u < 16; ++u) (void)d.GetSysWord(d.UuidToOffset(u), info, INPUT_PINYIN);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* world = new t_world();
  if (!world->ok || size < 1) return 0;
  t_input in{data + 1, size - 1};
  // The stroke cache is picked seldom: its fixed 83 KiB table makes each
  // checksum slow under the fuzzer's instrumentation.
  const int pick = data[0] & 15;
  const int which = pick < 11 ? 0 : pick < 15 ? 1 : 2;
  const int mode = (data[0] >> 4) % 3;  // 0 the input as the file, 1 damaged, 2 damaged and sealed
  std::vector<u8> img;
  if (mode == 0) {
    img.assign(in.data, in.data + in.size);
    in.pos = in.size;
  } else {
    img = world->caches[which];
    const int edits = in.Byte() % 8 + 1;
    for (int e = 0; e < edits; ++e) {
      size_t at = 0;
      for (int k = 0; k < 3; ++k) at = at << 8 | in.Byte();
      img[at % img.size()] ^= in.Byte();
    }
    if (in.Byte() & 1) img.resize(img.size() - in.Byte() % img.size());
    if (mode == 2) ResealSerData(img);
  }
  static const char* const names[] = {"lumo_sys_serdata.bin", "lumo_bigram_serdata.bin", "lumo_bh_serdata.bin"};
  DropIndexes();
  world->provider.SetFile(names[which], img);
  t_sysDict& dict = *t_sysDict::Instance();
  const bool read = which == 0   ? t_sysTree::Instance()->ReadSysDictSerDataFromFile()
                    : which == 1 ? dict.ReadUuidAndStroke2Offset()
                                 : t_bhHash::Instance()->ReadDataFromFile();
  // A valid image must be taken, and taken only when its checksum holds.
  if (img == world->caches[which] && !read) __builtin_trap();
  if (read) Exercise(in);
  DropIndexes();
  return 0;
}
