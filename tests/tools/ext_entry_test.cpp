// Extension-dictionary words from a built image, through the registered
// extension dictionary, into a candidate page: the fields the image stores
// reach the records as the adder ranks them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../celldict/ext_dict_fixture.h"
#include "celldict/cell_dict_registration.h"
#include "celldict/ext_image_layout.h"
#include "convert/entry_loader.h"
#include "dict/cell_dict_services.h"
#include "runtime/parameters.h"

namespace {

using namespace n_cellDictTest;
using namespace n_extImageLayout;

// The stored length counts bytes, so it is halved to get UTF-16 units. A null record or one
// without a word gives an empty string, so a missing entry fails a comparison instead of being
// dereferenced.
std::u16string Text(const t_candEntry* e) {
  if (!e || !e->m_pWord) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}

t_qdixExtRecord Record(const std::u16string& text, i16 fixPos, u16 value, float weight) {
  t_qdixExtRecord r;
  r.pinyin = {10, 20};
  r.text = text;
  // The signed position is taken as its bit pattern before being split, low byte first. The value
  // below is split the same way: 600 is 0x0258 and is stored as 0x58, 0x02.
  const u16 f = static_cast<u16>(fixPos);
  r.attr[c_nAttrOffFixPos] = static_cast<u8>(f);
  r.attr[c_nAttrOffFixPos + 1] = static_cast<u8>(f >> 8);
  r.attr[c_nAttrOffValue] = static_cast<u8>(value);
  r.attr[c_nAttrOffValue + 1] = static_cast<u8>(value >> 8);
  r.attr[c_nAttrOffRank] = 9;
  r.SetWeight(weight);
  return r;
}

TEST(ExtEntryTest, ImageWordsReachThePageRankedOrFixed) {
  RegisterCellDictionaries();
  t_parameters* p = t_parameters::GetInstance();
  p->SetInputType(INPUT_PINYIN);
  p->SetKeyboardType(KEYBOARD_26KEY);
  (void)p->GetCompInfoNonConst().ResetAll();
  t_qdixDesc d;
  // One record for each case: a weight with no value, a fixed position of 2 with value 40, and a
  // value of 600 with no weight.
  d.extRecords = {Record(u"甲乙", 0, 0, 300), Record(u"丙丁", 2, 40, 0), Record(u"戊己", 0, 600, 0)};
  t_extFixture f;
  ASSERT_TRUE(f.Put(ImageOf({Bytes(d)})));
  std::unique_ptr<i_extDict> ext(GetExtDictFactory()(&f.heap));
  ASSERT_TRUE(ext && ext->Attach(f.ImagePath().c_str(), u"mem_ext_dict"));

  t_heap pageHeap, loaderHeap;
  std::vector<t_candEntry*> out(9, nullptr);
  t_arrayWord page(out.data(), 0, 8, &pageHeap);
  t_entryLoader loader(&loaderHeap);
  t_entrySources s;
  s.extDict = ext.get();
  loader.SetSources(s);
  loader.SetPageHeap(&pageHeap);
  loader.SetTrunk(&page);
  t_pysArc arc{};
  // The length matches the two pinyin ids that Record gives each word.
  arc.length = 2;
  arc.kind = e_pysExt;
  arc.matchType = ARC_WHOLE;
  arc.prKey = 11;
  arc.extIndex = 0;
  ASSERT_TRUE(loader.addExtEntry(&page, 2, 0.5f, &arc, false));
  ASSERT_EQ(page.GetFreqEntryCount(), 2);
  EXPECT_EQ(Text(page.GetFreqEntry(0)), u"甲乙");
  // With no value of its own the word scores 311, which is its weight of 300 plus the arc's prKey
  // of 11. The next word's own value of 600 comes through unchanged.
  EXPECT_EQ(page.GetFreqEntry(0)->m_sSortScore, 311);
  EXPECT_EQ(Text(page.GetFreqEntry(1)), u"戊己");
  EXPECT_EQ(page.GetFreqEntry(1)->m_sSortScore, 600);
  // Only the record with a non-zero fixed position lands here, which is why the ranked list above
  // holds two of the three.
  ASSERT_EQ(page.GetFixEntryCount(), 1);
  const t_candEntry* fixed = page.GetFixEntry(0);
  EXPECT_EQ(Text(fixed), u"丙丁");
  EXPECT_EQ(fixed->m_nFixPos, 2);
  EXPECT_EQ(fixed->m_sSortScore, 40);
  // This is the rank byte that Record writes into the attributes.
  EXPECT_EQ(fixed->m_nUsrFreq, 9);
  // The records keep their own copies once the image is gone.
  ext->UnLoadExtDict();
  EXPECT_EQ(Text(page.GetFreqEntry(0)), u"甲乙");
  ASSERT_NE(page.GetFreqEntry(0)->m_pPyIds, nullptr);
  EXPECT_EQ(n_lstring::UnitAt(page.GetFreqEntry(0)->m_pPyIds, 1), 20);
  // The parameters are a shared instance, so the input type and keyboard set above must not reach
  // a later test.
  t_parameters::DestroyInstance();
}

}  // namespace
