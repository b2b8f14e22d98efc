// Arbitrary bytes as a cell-dictionary file compiled into the older cell
// table with a small work buffer, next to a well-formed file. The first two
// bytes pick the size limit; every table that is written must be accepted by
// the run-time reader of lumo_cell.bin (see below for the one exception).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "celldict/cell_table_build.h"
#include "dict/dict_folder_path.h"
#include "dict/single_word_dict_reader.h"
#include "dict/syllable_table.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace {

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

struct t_env {
  t_memoryDictProvider provider;
  std::vector<u8> sample;
  t_tempDir dir{"vd_cell_fuzz"};
  t_env() {
    t_uiImageDesc ui;
    ui.charsByPy.resize(413);
    const char* py[] = {"zhong", "guo", "ren", "wo", "men"};
    const char16_t chars[] = u"中国人我们";
    for (int i = 0; i < 5; ++i) ui.charsByPy[Py(py[i])].push_back(chars[i]);
    std::vector<u8> uiBytes, tb;
    (void)WriteUiImage(ui, uiBytes);
    (void)WriteTbImage(TbReadingsFromUi(ui), tb);
    provider.SetFile("lumo_ui.bin", uiBytes);
    provider.SetFile("lumo_tb.bin", tb);
    t_qdixDesc d;
    t_qdixGroup g;
    g.pyIds = {Py("zhong"), Py("guo")};
    t_qdixWord w;
    w.text = u"中国";
    g.words = {w};
    d.groups = {g};
    g.pyIds = {Py("wo"), Py("men")};
    g.words[0].text = u"我们";
    d.groups.push_back(g);
    d.headerI32 = {{300, 8}};
    t_qdixImage img;
    (void)WriteQdixImage(d, img);
    sample = img.bytes;
    (void)dir.Put("s.qdix", std::string(sample.begin(), sample.end()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_env env;
  t_dictBaseProviderScope scope(&env.provider);
  std::memcpy(t_DictFolderPath::ms_szSysDictFolderPath, u"/sys/", sizeof(u"/sys/"));
  // 16 KiB to 80 KiB: about the lower third fails in the work buffer.
  const u32 limit = size >= 2 ? 16384u + static_cast<u32>(data[0]) * 256 + data[1] : 65536u;
  std::string bytes = size >= 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2) : std::string();
  // Often the sample's header in front, so that the body is reached.
  if (size >= 3 && (data[2] & 1) && bytes.size() < env.sample.size())
    bytes = std::string(env.sample.begin(), env.sample.end()).replace(0, bytes.size(), bytes);
  (void)env.dir.Put("f.qdix", bytes);
  std::vector<u64> buffer(limit / 8 + 1);
  t_extDict_new b(limit, limit, reinterpret_cast<u8*>(buffer.data()), env.dir.Path16("").c_str());
  (void)b.AddQDX(env.dir.Path16("f.qdix").c_str());
  (void)b.AddQDX(env.dir.Path16("s.qdix").c_str());
  const int r = b.Build();
  if ((r == 1) != (b.GetError() == t_extDict_new::e_buildOk)) abort();
  if (r == 1) {
    std::string out = env.dir.Get("lumo_cell.bin");
    env.provider.SetFile("lumo_cell.bin", std::vector<u8>(out.begin(), out.end()));
    // Every table the build writes reads back.
    CSingleWordDictReader reader;
    if (!reader.Attach(u"/x/lumo_cell.bin", u"mem_cell_dic", nullptr, nullptr)) abort();
    reader.Reset();
  }
  t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
  return 0;
}
