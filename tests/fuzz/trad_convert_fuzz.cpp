// Serves arbitrary bytes as trid.bin or trid_to_sim.bin, either as they come
// or as damage to a valid image, and converts a few words both ways. The
// engine must refuse or convert within its images and buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dict/traditional_convert_engine.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/trad_convert_writer.h"

namespace {

// Built once and kept for the whole process, because the provider it installs must outlive the
// engine of each run. The ok flag records whether both valid images could be written; without them
// no input is tried.
struct t_world {
  t_memoryDictProvider provider;
  std::vector<u8> valid[2];
  bool ok = false;

  t_world() {
    SetDictBaseProvider(&provider);
    t_tridDesc d;
    d.chars[u'发'] = {u'發', u'髮'};
    d.chars[u'头'] = {u'頭'};
    d.chars[u'后'] = {u'後', u'后'};
    // Seven variants against the four slots the harness offers, so a conversion has more to report
    // than fits.
    d.chars[u'干'] = {u'幹', u'乾', u'干', u'榦', u'杆', u'簳', u'亁'};
    for (u16 c = 0x4E00; c < 0x4E80; c += 3) d.chars[c] = {static_cast<u16>(c + 1)};
    d.words = {{u"头发", u"頭髮"}, {u"皇后", u"皇后"}, {u"理发店", u"理髮店"}, {u"发", u"髮"}};
    const std::map<u16, u16> pairs = {{u'乾', u'干'}, {u'後', u'后'}, {u'發', u'发'}, {u'頭', u'头'}, {u'髮', u'发'}};
    ok = WriteTridImage(d, valid[0]) && WriteTridToSimImage(pairs, valid[1]);
    provider.SetFile("trid.bin", valid[0]);
    provider.SetFile("trid_to_sim.bin", valid[1]);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* world = new t_world();
  if (!world->ok || size < 1) return 0;
  // Bit 0 picks the file, bit 1 takes the input raw, and bit 2 shortens a damaged image.
  const int which = data[0] & 1;
  std::vector<u8> img;
  if (data[0] & 2) {
    img.assign(data + 1, data + size);
  } else {
    img = world->valid[which];
    // Each three bytes are a little-endian offset, wrapped into the image, and an XOR mask.
    for (size_t i = 1; i + 2 < size; i += 3) img[(data[i] | data[i + 1] << 8) % img.size()] ^= data[i + 2];
    // A first byte of 0x2C cuts 0x2C >> 3 = 5 bytes; the modulo leaves at least one byte.
    if (data[0] & 4) img.resize(img.size() - (data[0] >> 3) % img.size());
  }
  static const char* const names[] = {"trid.bin", "trid_to_sim.bin"};
  CTraditionalConvertEngine engine;
  world->provider.SetFile(names[which], img);
  const bool loaded = engine.Attach(u"/sys");
  if (loaded != (engine.GetRefusal() == CTraditionalConvertEngine::e_accepted)) __builtin_trap();
  // Without the forward table nothing is kept, whatever the reverse one held.
  if (loaded && engine.HasReverse() != (engine.GetReverseRefusal() == CTraditionalConvertEngine::e_accepted))
    __builtin_trap();
  // An image equal to the valid one, whether no edit was made or the edits cancelled out, must be
  // accepted.
  if (img == world->valid[which] && !(which == 0 ? loaded : engine.HasReverse())) __builtin_trap();
  if (loaded) {
    t_heap heap;
    u16 variants[4];
    int count;
    const char16_t* words[] = {u"头发", u"发", u"理发店", u"干后头发皇后一丁七", u"\u4E00\u4E03"};
    for (const char16_t* w : words) {
      const u16* word = reinterpret_cast<const u16*>(w);
      const int n = static_cast<int>(std::char_traits<char16_t>::length(w));
      (void)engine.ConvertWord(word, n, variants, 4, count, heap);
      if (count > 4) __builtin_trap();
      u16 out[16];
      (void)engine.ConvertWordWithNoHeap(word, n, out, 16);
      engine.TraToSimConvertWord(out, n);
      (void)engine.WetherAreSimToTriWord(word, out);
    }
    // A stride of 97 samples 676 code units over the whole 16-bit range, which keeps each run
    // short.
    for (u32 c = 0; c < 0x10000; c += 97) (void)engine.ConvertChar(static_cast<u16>(c), variants, 4, count);
  }
  engine.Detach();
  // The valid image goes back so that the next input, which may pick the other file, meets only
  // its own damage.
  world->provider.SetFile(names[which], world->valid[which]);
  return 0;
}
