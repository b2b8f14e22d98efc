// Shared set-up of the extension-dictionary tests: a provider that serves
// lumo_ext.bin from a temporary folder, read anew at every opening (so a
// rebuilt image is seen once the old block is given back) and kept while the
// test runs (so an old mapping stays valid), and images built from small
// word lists.
#pragma once

#include <deque>

#include "celldict/ext_dict.h"
#include "celldict_fixture.h"
#include "dict/usr_dict.h"
#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "testsupport/memory_dict_provider.h"

namespace n_cellDictTest {

class t_folderProvider : public t_dictBaseProvider {
 public:
  explicit t_folderProvider(const t_tempDir& dir) : m_rDir(dir) {}
  bool GetDictBase(unsigned slot, const u8*& data, size_t& size) override {
    if (static_cast<int>(slot) != FindDataFileSlot("lumo_ext.bin")) return false;
    std::vector<u8> bytes;
    if (!ReadWholeFile(m_rDir.Path("lumo_ext.bin"), bytes)) return false;
    m_served.push_back(std::move(bytes));
    data = m_served.back().data();
    size = m_served.back().size();
    ++m_nOpenings;
    return true;
  }
  int Openings() const { return m_nOpenings; }

 private:
  const t_tempDir& m_rDir;
  std::deque<std::vector<u8>> m_served;
  int m_nOpenings = 0;
};

inline t_qdixGroup Group(std::vector<u16> ids, std::vector<std::u16string> texts, float weight = 1) {
  t_qdixGroup g;
  g.pyIds = std::move(ids);
  for (auto& t : texts) {
    t_qdixWord w;
    w.text = t;
    w.weight = weight;
    g.words.push_back(w);
  }
  return g;
}

inline std::vector<u8> GroupFile(std::vector<t_qdixGroup> groups, u16 fileId = 1,
                                 std::vector<std::u16string> delWords = {}) {
  t_qdixDesc d;
  d.fileId = fileId;
  d.category = u"cat";
  d.groups = std::move(groups);
  for (auto& w : delWords) d.delWords.push_back({w, {}});
  return Bytes(d);
}

// An image built from the files, as bytes.
inline std::vector<u8> ImageOf(const std::vector<std::vector<u8>>& files) {
  t_build b;
  if (!b.Run(files)) return {};
  return std::vector<u8>(b.image, b.image + b.size);
}

inline std::vector<u8> Lstr(const std::vector<u16>& units) {
  std::vector<u8> l(2 + 2 * units.size());
  l[0] = static_cast<u8>(2 * units.size());
  l[1] = static_cast<u8>((2 * units.size()) >> 8);
  for (size_t i = 0; i < units.size(); ++i) {
    l[2 + 2 * i] = static_cast<u8>(units[i]);
    l[3 + 2 * i] = static_cast<u8>(units[i] >> 8);
  }
  return l;
}

struct t_extFixture {
  t_tempDir dir{"vd_ext"};
  t_folderProvider provider{dir};
  t_dictBaseProviderScope scope{&provider};
  t_heap heap;
  t_extDict_ng ext{nullptr, &heap};

  std::u16string ImagePath() const { return dir.Path16("lumo_ext.bin"); }
  bool Put(const std::vector<u8>& image) const { return dir.Put("lumo_ext.bin", std::string(image.begin(), image.end())); }
  bool Load(const std::vector<u8>& image) { return Put(image) && ext.Attach(ImagePath().c_str(), u"mem_ext_dict"); }
};

}  // namespace n_cellDictTest
