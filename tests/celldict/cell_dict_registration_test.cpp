#include "celldict/cell_dict_registration.h"

#include "dict/cell_dict_services.h"
#include "ext_dict_fixture.h"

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

}  // namespace
