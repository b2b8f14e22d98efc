// Shared set-up of the cell-dictionary tests: files written by the .qdix
// writer into a temporary folder and opened, and a build over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "celldict/attached_record.h"
#include "celldict/cell_weight.h"
#include "celldict/ext_image_layout.h"
#include "celldict/ext_image_verifier.h"
#include "celldict/qdx_builder.h"
#include "celldict/qdx_parser.h"
#include "dict/syllable_table.h"
#include "runtime/lstring.h"
#include "testsupport/qdix_writer.h"
#include "testsupport/temp_dir.h"

namespace n_cellDictTest {

inline u16 Py(const char* s) {
  const int id = FindPinyinSyllable(s, static_cast<int>(std::char_traits<char>::length(s)));
  // An unknown syllable fails the test but still returns 0, which is also the id of a real
  // syllable; the reported failure is what tells the two apart.
  EXPECT_GE(id, 0) << s;
  return static_cast<u16>(id < 0 ? 0 : id);
}

inline std::vector<u8> Bytes(const t_qdixDesc& d) {
  t_qdixImage img;
  std::string err;
  // The writer's own message is attached to the failure, and the caller still gets whatever bytes
  // the image holds.
  EXPECT_TRUE(WriteQdixImage(d, img, &err)) << err;
  return img.bytes;
}

inline std::u16string Text(const u8* lstr) {
  std::u16string s;
  // A null string yields an empty text, because the pointer is tested before its length is read.
  for (int i = 0; lstr && i < n_lstring::UnitLen(lstr); ++i) s.push_back(n_lstring::UnitAt(lstr, i));
  return s;
}
inline std::vector<u16> Units(const u8* lstr) {
  std::vector<u16> v;
  for (int i = 0; lstr && i < n_lstring::UnitLen(lstr); ++i) v.push_back(n_lstring::UnitAt(lstr, i));
  return v;
}

// Files of one test, each written once and opened for reading.
class t_qdxFiles {
 public:
  // Writes bytes as the next file and opens it; null when that failed.
  t_fileRead* Add(const std::vector<u8>& bytes) {
    // Numbered by the files kept so far, so one that could not be opened is overwritten by the
    // next.
    const std::string name = "f" + std::to_string(m_files.size()) + ".qdix";
    if (!m_dir.Put(name, std::string(bytes.begin(), bytes.end()))) return nullptr;
    auto f = std::make_unique<t_fileRead>();
    if (f->Open(m_dir.Path16(name).c_str()) != 1) return nullptr;
    m_files.push_back(std::move(f));
    // Both vectors grow together and keep the same order. The files live on the heap, so their
    // addresses survive growth, but the pointer returned by Array may not survive another Add.
    m_ptrs.push_back(m_files.back().get());
    return m_files.back().get();
  }
  t_fileRead* const* Array() const { return m_ptrs.data(); }
  int Count() const { return static_cast<int>(m_files.size()); }

 private:
  t_tempDir m_dir{"vd_cell"};
  std::vector<std::unique_ptr<t_fileRead>> m_files;
  std::vector<t_fileRead*> m_ptrs;
};

// A whole build over the given files; the image stays valid while the object lives.
struct t_build {
  // Members are destroyed in reverse order, so the builder goes before the files and the heap it
  // was given.
  t_heap heap;
  t_qdxFiles files;
  std::unique_ptr<t_qdxBuilder_ng> builder;
  s_cellDictOutput output;
  u8* image = nullptr;
  u32 size = 0;
  t_extImageVerifier verifier;

  bool Attach(const std::vector<std::vector<u8>>& contents, int hotIndex = -1) {
    // The whole set is added before the builder takes the count and the array; one file that fails
    // ends the attempt with no builder made.
    for (const auto& c : contents)
      if (!files.Add(c)) return false;
    builder = std::make_unique<t_qdxBuilder_ng>(files.Count(), &heap);
    return builder->Attach(files.Array(), nullptr, &output, &heap, hotIndex);
  }
  // Attaches and builds; true when the image was built and passes the verifier.
  bool Run(const std::vector<std::vector<u8>>& contents) {
    // A refused build returns false quietly, so a test can expect it and ask Error for the reason;
    // an image that was built but fails the verifier is reported as a test failure as well.
    if (!Attach(contents) || !builder->Build(image, size, &heap)) return false;
    const bool ok = verifier.Verify(image, size);
    EXPECT_TRUE(ok) << "verifier reason " << verifier.GetError();
    return ok;
  }
  // Without a builder, as after a file that could not be added, the answer is e_cellNotAttached.
  t_qdxMerger_ng::e_cellBuildError Error() const { return builder ? builder->GetError() : t_qdxMerger_ng::e_cellNotAttached; }
};

}  // namespace n_cellDictTest

namespace n_cellDictTest {

// Reads a verified image back through its layout.
struct t_imageView {
  // Borrowed, and read without bounds checks: the offsets stored in the image are followed as they
  // are, so pass one that the verifier has accepted.
  const u8* p = nullptr;
  u32 size = 0;

  u32 Hw(int i) const { return ReadLe32(p + 4 * static_cast<size_t>(i)); }
  const u8* InputRec(u32 i) const { return p + n_extImageLayout::c_nOffInputIndex + n_extImageLayout::c_nInputRecSize * i; }
  const u8* CandRec(u32 i) const { return p + Hw(n_extImageLayout::e_hwOffCand) + n_extImageLayout::c_nCandRecSize * i; }
  std::vector<u16> InputPinyin(u32 i) const {
    // Offsets in a record count from the start of their section, whose own place comes from the
    // header; the candidate words and labels below are found in the same way.
    return Units(p + Hw(n_extImageLayout::e_hwOffPinyin) + ReadLe32(InputRec(i) + n_extImageLayout::c_nInOffPinyin));
  }
  u32 InputFirst(u32 i) const { return ReadLe32(InputRec(i) + n_extImageLayout::c_nInOffFirstCand); }
  u32 InputCands(u32 i) const { return ReadLe16(InputRec(i) + n_extImageLayout::c_nInOffCandCount); }
  std::u16string CandWord(u32 i) const {
    return Text(p + Hw(n_extImageLayout::e_hwOffWord) + ReadLe32(CandRec(i) + n_extImageLayout::c_nCandOffWord));
  }
  float CandWeight(u32 i) const {
    return LoadWeight(CandRec(i) + n_extImageLayout::c_nCandOffAttr + n_extImageLayout::c_nAttrOffWeight);
  }
  u16 CandFlag(u32 i) const { return ReadLe16(CandRec(i) + n_extImageLayout::c_nCandOffAttr + n_extImageLayout::c_nAttrOffFlag); }
  // File id and category of every label of candidate i.
  std::vector<std::pair<u32, std::u16string>> CandLabels(u32 i) const {
    const u8* b = p + Hw(n_extImageLayout::e_hwOffLabel) + ReadLe32(CandRec(i) + n_extImageLayout::c_nCandOffLabel);
    std::vector<std::pair<u32, std::u16string>> out;
    const u16 n = ReadLe16(b);
    b += n_extImageLayout::c_nLabelCountSize;
    for (u16 k = 0; k < n; ++k) {
      // The length counts the bytes after itself, which is why the step to the next label is 2 +
      // len. What remains after c_nLabelLenBias is the name, at two bytes per unit, so len must
      // not be below that bias.
      const u16 len = ReadLe16(b);
      std::u16string name;
      for (size_t u = 0; u < (len - n_extImageLayout::c_nLabelLenBias) / 2; ++u)
        name.push_back(ReadLe16(b + n_extImageLayout::c_nLabelHeadSize + 2 * u));
      out.emplace_back(ReadLe32(b + 2), name);
      b += 2 + len;
    }
    return out;
  }
  u32 SlotFirst(u16 s) const {
    return ReadLe32(p + n_extImageLayout::c_nHeaderSize + n_extImageLayout::c_nHashSlotSize * s + n_extImageLayout::c_nSlotOffFirst);
  }
  u64 SlotFilter(u16 s) const {
    const u8* slot = p + n_extImageLayout::c_nHeaderSize + n_extImageLayout::c_nHashSlotSize * s;
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    return u64{ReadLe32(slot + n_extImageLayout::c_nSlotOffFilterLow)} | u64{ReadLe32(slot + n_extImageLayout::c_nSlotOffFilterHigh)} << 32;
  }
  // Attached record i: key, then each list as texts.
  struct t_att {
    std::u16string key;
    std::vector<std::u16string> lists[4];
  };
  t_att Attached(u32 i) const {
    // Two steps: the index section holds the offset of record i, and that offset counts from the
    // start of the attached section.
    const size_t off = ReadLe32(p + Hw(n_extImageLayout::e_hwOffAttachedIndex) + n_extImageLayout::c_nAttachedRecSize * i);
    const u8* r = p + Hw(n_extImageLayout::e_hwOffAttached) + off;
    const t_byteCursor c(r, ReadLe16(r) + n_extImageLayout::c_nStoredAttInnerBias);
    t_attachedView v;
    t_att a;
    // A record that does not parse comes back with an empty key and empty lists, so a comparison
    // in the test fails and no bad pointer is followed.
    if (!v.ParseStored(c, r[n_extImageLayout::c_nStoredAttOffP], r[n_extImageLayout::c_nStoredAttOffQ],
                       n_extImageLayout::c_nStoredAttOffKey))
      return a;
    a.key = Text(v.Key());
    // The first two lists hold P strings and the last two hold Q.
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < (l < 2 ? v.P() : v.Q()); ++k) a.lists[l].push_back(Text(v.Str(l, k)));
    return a;
  }
  std::vector<std::u16string> DelWords() const {
    std::vector<std::u16string> out;
    const u32 d = Hw(n_extImageLayout::e_hwDelWordCount);
    // The section opens with d offsets and the strings follow them; the offsets count from the
    // first string, not from the start of the section.
    const u8* strings = p + Hw(n_extImageLayout::e_hwOffDelWord) + n_extImageLayout::c_nDelOffsetSize * d;
    for (u32 i = 0; i < d; ++i)
      out.push_back(Text(strings + ReadLe32(p + Hw(n_extImageLayout::e_hwOffDelWord) + n_extImageLayout::c_nDelOffsetSize * i)));
    return out;
  }
};

}  // namespace n_cellDictTest
