#include "celldict/cell_dict_registration.h"

#include <array>
#include <memory>

#include "celldict/ext_image_layout.h"
#include "dict/cell_dict_services.h"
#include "ext_dict_fixture.h"
#include "runtime/lstring.h"

using namespace n_cellDictTest;

namespace {

constexpr u16 A = 10, B = 20;

// What the dictionaries reach once this layer registered: the extension
// dictionary through the facade's interface, with its strings as unit
// pointers and unaligned deleted words read safely.
TEST(CellDictRegistration, TheExtensionDictionaryAnswersThroughTheFacadesInterface) {
  RegisterCellDictionaries();
  ASSERT_NE(GetCellDictServices(), nullptr);
  ASSERT_NE(GetExtDictFactory(), nullptr);
  t_extFixture f;
  ASSERT_TRUE(f.Put(ImageOf({GroupFile({Group({A, B}, {u"x", u"y"}, 7)}, 3, {u"zz"})})));
  i_extDict* ext = GetExtDictFactory()(&f.heap);
  ASSERT_NE(ext, nullptr);
  EXPECT_FALSE(ext->IsLoaded());
  ASSERT_TRUE(ext->Attach(f.ImagePath().c_str(), u"mem_ext_dict"));
  ASSERT_TRUE(ext->IsLoaded());
  u16* py = nullptr;
  u16** words = nullptr;
  int *scores = nullptr, *labels = nullptr;
  ASSERT_EQ(ext->GetCandsByInputIndex(0, py, words, scores, labels, f.heap), 2);
  EXPECT_EQ(n_lstring::UnitLen(py), 2);
  EXPECT_EQ(n_lstring::UnitAt(words[1], 0), u'y');
  int* ids = nullptr;
  u16** names = nullptr;
  int count = 0;
  ASSERT_EQ(ext->GetLabelByLabelIndex(labels[0], ids, names, count, f.heap), 1);
  EXPECT_EQ(ids[0], 3);
  EXPECT_EQ(ext->GetLabelByLabelIndex(-1, ids, names, count, f.heap), 0);
  const u8 deleted[] = {0, 'z', 0, 'z', 0};  // "zz" at an odd address
  EXPECT_TRUE(ext->IsInExtDelList(deleted + 1, 4));
  EXPECT_FALSE(ext->IsInExtDelList(deleted + 1, 3));
  EXPECT_EQ(ext->GetWordData(-1), nullptr);
  ext->UnLoadExtDict();
  EXPECT_FALSE(ext->IsLoaded());
  delete ext;
}

// The attribute fields the candidate loader ranks by, decoded by this layer
// from a built image: each field at its place, signed where it is signed,
// and nothing answered outside the input record or the index.
TEST(CellDictRegistration, ExtensionWordsAreDecodedWithTheirRankingFields) {
  using namespace n_extImageLayout;
  RegisterCellDictionaries();
  auto put16 = [](std::array<u8, c_nAttrSize>& a, size_t at, u32 v) {
    a[at] = static_cast<u8>(v);
    a[at + 1] = static_cast<u8>(v >> 8);
  };
  t_qdixDesc d;
  t_qdixExtRecord fixed;
  fixed.pinyin = {A, B};
  fixed.text = u"fx";
  put16(fixed.attr, c_nAttrOffFixPos, 3);
  put16(fixed.attr, c_nAttrOffValue, 0xFFF0);  // above the i16 range: read unsigned
  put16(fixed.attr, c_nAttrOffRank, 0xFFFE);    // rank -2 over four bytes
  put16(fixed.attr, c_nAttrOffRank + 2, 0xFFFF);
  fixed.SetWeight(5);
  t_qdixExtRecord ranked;
  ranked.pinyin = {A, B};
  ranked.text = u"rk";
  put16(ranked.attr, c_nAttrOffFixPos, 0xFFFF);  // -1: not fixed
  put16(ranked.attr, c_nAttrOffValue, 77);
  ranked.SetWeight(1234);
  d.extRecords = {fixed, ranked};
  t_extFixture f;
  ASSERT_TRUE(f.Put(ImageOf({Bytes(d)})));
  std::unique_ptr<i_extDict> ext(GetExtDictFactory()(&f.heap));
  ASSERT_TRUE(ext && ext->Attach(f.ImagePath().c_str(), u"mem_ext_dict"));
  t_extWordRec w;
  ASSERT_EQ(ext->GetExtWord(0, 0, w), 2);
  ASSERT_NE(w.word, nullptr);
  // The fold keeps the records in build order.
  EXPECT_EQ(n_lstring::UnitAt(w.word, 0), u'f');
  ASSERT_NE(w.pyIds, nullptr);
  EXPECT_EQ(n_lstring::UnitLen(w.pyIds), 2);
  EXPECT_EQ(n_lstring::UnitAt(w.pyIds, 1), B);
  EXPECT_EQ(w.fixPos, 3);
  EXPECT_EQ(w.value, 0xFFF0);
  EXPECT_EQ(w.rank, -2);
  EXPECT_EQ(w.freq, 5.0f);
  ASSERT_EQ(ext->GetExtWord(0, 1, w), 2);
  ASSERT_NE(w.word, nullptr);
  EXPECT_EQ(n_lstring::UnitAt(w.word, 0), u'r');
  EXPECT_EQ(w.fixPos, -1);
  EXPECT_EQ(w.value, 77);
  EXPECT_EQ(w.freq, 1234.0f);
  EXPECT_EQ(ext->GetExtWord(0, 2, w), 2);
  EXPECT_EQ(w.word, nullptr);
  EXPECT_EQ(ext->GetExtWord(0, -1, w), 2);
  EXPECT_EQ(w.word, nullptr);
  EXPECT_EQ(ext->GetExtWord(1, 0, w), 0);
  EXPECT_EQ(ext->GetExtWord(-1, 0, w), 0);
  ext->UnLoadExtDict();
  EXPECT_EQ(ext->GetExtWord(0, 0, w), 0);
  EXPECT_EQ(w.word, nullptr);
}

}  // namespace
