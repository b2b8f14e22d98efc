// Serves arbitrary bytes as one of the name and application tables
// (lumo_ndata.bin, lumo_cf.bin, lumo_name.bin, lumo_aid.bin), either as they
// come or as damage to a valid image, and asks the table a few questions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dict/address_identify.h"
#include "dict/app_category_list.h"
#include "dict/common_family.h"
#include "dict/name_data.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/name_tables_writer.h"

namespace {

// Registers its own provider on construction, so the object has to outlive each table that reads
// through it. The writers are chained with &&: after one fails, the later images stay empty and ok
// is false, which makes the target skip every input.
struct t_world {
  t_memoryDictProvider provider;
  std::vector<u8> valid[4];
  bool ok = false;

  t_world() {
    SetDictBaseProvider(&provider);
    t_nameDataDesc nd;
    nd.defaultScore = 3;
    nd.scores = {1, 2, 3, 4};
    // Ids run from 0 to 663 in steps of 17, with values cycling through 0 to 3.
    for (u32 i = 0; i < 40; ++i) nd.records[i * 17] = i % 4;
    ok = WriteNameDataImage(nd, valid[0]) && WriteCommonFamilyImage({u'王', u'李', u'张', u'赵', u'钱'}, valid[1]) &&
         WriteAddressImage({{u'王', {u'府', u'记'}}, {u'张', {}}, {u'李', {u'宁', u'记'}}}, valid[2]) &&
         WriteAppCategoryImage({{"org.example.maps", 5}, {"org.example.chat", 2}, {"a", 1}, {"net.sample.shop", 3}},
                               valid[3]);
  }
};

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and never deleted, so the registered provider stays valid from one input to the
  // next.
  static t_world* world = new t_world();
  if (!world->ok || size < 1) return 0;
  const int which = data[0] & 3;
  std::vector<u8> img;
  if (data[0] & 4) {
    img.assign(data + 1, data + size);
  } else {
    // Each three bytes give a little-endian offset, wrapped to the image, and an xor value. Bit 3
    // then cuts up to 15 bytes: 0x59 selects table 1, edits it and drops 5. The remainder is below
    // the size, so the image never becomes empty.
    img = world->valid[which];
    for (size_t i = 1; i + 2 < size; i += 3) img[(data[i] | data[i + 1] << 8) % img.size()] ^= data[i + 2];
    if (data[0] & 8) img.resize(img.size() - (data[0] >> 4) % img.size());
  }
  // The order must match valid[] and the switch cases.
  static const char* const names[] = {"lumo_ndata.bin", "lumo_cf.bin", "lumo_name.bin", "lumo_aid.bin"};
  world->provider.SetFile(names[which], img);
  // Also true when the edits cancel out or xor with zero; an unchanged image must attach.
  const bool same = img == world->valid[which];
  switch (which) {
    case 0: {
      t_NameData d;
      const bool ok = d.Attach(u"/sys/lumo_ndata.bin", u"mem_name_data_dic");
      if (ok != (d.GetRefusal() == t_NameData::e_accepted) || (same && !ok)) __builtin_trap();
      // Steps of 7 meet recorded ids only at multiples of 119, and run past the last one, 663.
      for (u32 id = 0; id < 800; id += 7) (void)d.FindNameScore(id);
      break;
    }
    case 1: {
      t_commonFamily f;
      const bool ok = f.Attach(u"/sys/lumo_cf.bin");
      if (ok != (f.GetRefusal() == t_commonFamily::e_accepted) || (same && !ok)) __builtin_trap();
      for (const char16_t* t : {u"王", u"钱", u"孙", u"", u"王李"}) (void)f.IsCommonFamily(U(t));
      break;
    }
    case 2: {
      t_cmAddressIdentify a;
      const bool ok = a.Attach(u"/sys");
      if (ok != (a.GetRefusal() == t_cmAddressIdentify::e_accepted) || (same && !ok)) __builtin_trap();
      for (const char16_t* t : {u"王府井", u"李宁店", u"王明", u"张三丰", u"小王", u"东西南北", u"钱"})
        (void)a.Decide(U(t));
      u32 s, c;
      (void)a.FindLeft(u'王', s, c);
      (void)a.FindRight(u'记', 0, 0xFFFFFFFF);
      break;
    }
    default: {
      t_appCategoryList l;
      const bool ok = l.Attach(u"/sys/lumo_aid.bin");
      if (ok != (l.GetRefusal() == t_appCategoryList::e_accepted) || (same && !ok)) __builtin_trap();
      const std::u16string longest(64, u'z');
      for (const char16_t* t : {u"org.example.maps", u"a", u"", u"net.sample.shop", u"b", longest.c_str()})
        (void)l.GetAppCategoryID(U(t));
      // Runs beyond 64, the longest name asked above.
      for (u32 n = 0; n < 70; ++n) (void)l.GetStartPosWithLen(n);
      break;
    }
  }
  // The table was local to its case and is already destroyed when the valid image returns for the
  // next input.
  world->provider.SetFile(names[which], world->valid[which]);
  return 0;
}
