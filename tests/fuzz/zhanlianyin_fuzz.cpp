// Serves arbitrary bytes as lumo_zly.bin, either as they come or as damage
// to a valid image, and runs a page of candidates through it for a few
// inputs. The table must refuse or answer within its image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dict/zhanlianyin.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/zhanlianyin_writer.h"

namespace {

// Holds the words, the candidates that point into them and the page of pointers to those
// candidates. None of the three vectors may be resized after construction, or the pointers would
// dangle.
struct t_world {
  t_memoryDictProvider provider;
  std::vector<u8> valid;
  std::vector<std::u16string> words = {u"知道", u"指导", u"事", u"是", u"直到", u"知道"};
  std::vector<t_candEntry> cands;
  std::vector<t_candEntry*> page;
  bool ok = false;

  t_world() : cands(6) {
    SetDictBaseProvider(&provider);
    t_zlyDesc d;
    d.buckets = 5;
    // The repeated word, here and in the page, exercises duplicates; the key below it has no words
    // at all.
    d.keys[u"zhidao"] = {u"知道", u"指导", u"知道"};
    d.keys[u"shi"] = {u"事", u"是"};
    d.keys[u"a"] = {};
    ok = WriteZlyImage(d, valid);
    for (size_t i = 0; i < words.size(); ++i) {
      cands[i].m_pWord = reinterpret_cast<u16*>(&words[i][0]);
      // The length is in bytes, two for each UTF-16 unit, so a two-character word gives 4.
      cands[i].m_nWordBytes = static_cast<i32>(2 * words[i].size());
      page.push_back(&cands[i]);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* world = new t_world();
  if (!world->ok || size < 1) return 0;
  std::vector<u8> img;
  if (data[0] & 1) {
    img.assign(data + 1, data + size);
  } else {
    img = world->valid;
    for (size_t i = 1; i + 2 < size; i += 3) img[(data[i] | data[i + 1] << 8) % img.size()] ^= data[i + 2];
    // A first byte of 0x16 has bit 1 set and cuts 0x16 >> 2 = 5 bytes, leaving at least one.
    if (data[0] & 2) img.resize(img.size() - (data[0] >> 2) % img.size());
  }
  world->provider.SetFile("lumo_zly.bin", img);
  // One table serves all runs, so attaching after an earlier Detach or refusal is exercised too.
  static t_zhanlianyin* table = new t_zhanlianyin();
  const bool ok = table->Attach(u"/sys");
  if (ok != (table->GetRefusal() == t_zhanlianyin::e_accepted)) __builtin_trap();
  if (img == world->valid && !ok) __builtin_trap();
  // The queries run even when Attach refused, so a table without an image must cope with them. The
  // last input is not a key of the valid image.
  for (const char16_t* input : {u"zhidao", u"shi", u"a", u"x"}) {
    table->CalZhanLianYin(reinterpret_cast<const u16*>(input), world->page.data(), 6);
    table->SetFirstScreenCandNum(2);
    int count;
    (void)table->GetEntry(count);
    if (count > t_zhanlianyin::c_nMaxKept) __builtin_trap();
    u32 record;
    // The record is walked only after a successful lookup, since it is unset otherwise.
    if (table->FindRecord(reinterpret_cast<const u16*>(input), record)) {
      u16 out[8];
      for (t_zlyValueIterator it(table->Image(), record); it.HasNext(); it.Next()) (void)it.GetWord(out, 8);
    }
  }
  table->Detach();
  world->provider.SetFile("lumo_zly.bin", world->valid);
  return 0;
}
