// The web-address and e-mail adder over a written suffix dictionary.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../dict/usr_dict_fixture.h"
#include "convert/entry_loader.h"
#include "dict/url_email_dict.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/url_email_writer.h"

namespace {

using n_usrDictTest::SetFolder;

const u16* U(const std::u16string& s) { return reinterpret_cast<const u16*>(s.c_str()); }
std::u16string Text(const t_candEntry* e) {
  if (!e || !e->m_pWord) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
}

class t_loaderUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    t_urlMailImageDesc d;
    d.urls = {{u"www.example.org", 5}, {u"www.example.net", 3}, {u"wap.ex", 2}};
    d.mails = {{u"@example.org", 9}};
    d.suffixes = {"org", "net"};
    d.urlTriggers = ".";
    d.mailTriggers = "@";
    d.wordKey = 0x5A;
    std::vector<u8> image;
    ASSERT_TRUE(WriteUrlMailImage(d, image));
    ASSERT_TRUE(m_provider.SetFile("lumo_um.bin", image));
    m_um = std::make_unique<t_UrlMailInterface>(&m_heap);
    ASSERT_TRUE(m_um->IsAttached());
    t_parameters* p = t_parameters::GetInstance();
    p->SetInputType(INPUT_PINYIN);
    p->SetKeyboardType(KEYBOARD_26KEY);
    (void)p->GetCompInfoNonConst().ResetAll();
  }
  void TearDown() override {
    m_loader.reset();
    m_um.reset();
    t_parameters::DestroyInstance();
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }
  // Types input, matches it and offers the web addresses it completes.
  bool Offer(const std::u16string& input, bool singleFilter, FirstStrokeType stroke) {
    EXPECT_EQ(t_parameters::GetInstance()->SetInputStr(U(input)), 1);
    EXPECT_TRUE(m_um->CheckUrlMail(U(input), KEYBOARD_26KEY, false));
    int s = 0, e = 0;
    EXPECT_GT(m_um->GetMatchResultCount(e_dictWebAddress, s, e), 0);
    m_pageHeap = std::make_unique<t_heap>();
    m_out.assign(9, nullptr);
    m_array = std::make_unique<t_arrayWord>(m_out.data(), 0, 8, m_pageHeap.get());
    m_loader = std::make_unique<t_entryLoader>(&m_loaderHeap);
    t_entrySources src;
    src.urlMail = m_um.get();
    m_loader->SetSources(src);
    m_loader->SetPageHeap(m_pageHeap.get());
    m_loader->SetTrunk(m_array.get());
    if (singleFilter) m_loader->SetSingleFilter(true);
    m_loader->SetStrokeFilter(stroke);
    t_pysArc a{};
    a.start = 0;
    a.length = static_cast<i32>(input.size());
    a.kind = e_pysUrl;
    a.matchType = ARC_WHOLE;
    a.stage = s;
    a.wordCount = e - s;
    a.syllableCount = static_cast<i32>(input.size());
    a.prKey = 7;
    return m_loader->AddUrlMailEntry(m_array.get(), a.length, 0.75f, 250, &a, false);
  }

  t_tempDir m_dir{"vd_lum"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  t_heap m_heap, m_loaderHeap;
  std::unique_ptr<t_UrlMailInterface> m_um;
  std::unique_ptr<t_heap> m_pageHeap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
  std::unique_ptr<t_entryLoader> m_loader;
};

// Each completed address as a ranked word: its dictionary frequency on top
// of the offset and key, ids of its characters, a longer address marked,
// and the filters that keep or drop it.
TEST_F(t_loaderUrlTest, WebAddressesRankByTheirFrequencyAndPassTheirFilters) {
  struct t_row {
    const char* name;
    const char16_t* typed;
    bool singleFilter;
    FirstStrokeType stroke;
    std::vector<std::u16string> words;  // in page order
  } rows[] = {
      {"two completions", u"www.ex", false, e_strokeNone, {u"www.example.net", u"www.example.org"}},
      {"a short completion is not marked longer", u"wap.e", false, e_strokeNone, {u"wap.ex"}},
      // The single filter counts Chinese syllables: letters are none.
      {"the single filter keeps addresses", u"www.ex", true, e_strokeNone, {u"www.example.net", u"www.example.org"}},
      {"a stroke filter offers none", u"www.ex", false, e_strokeHeng, {}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::u16string typed = r.typed;
    EXPECT_EQ(Offer(typed, r.singleFilter, r.stroke), !r.words.empty());
    ASSERT_EQ(m_array->GetFreqEntryCount(), static_cast<int>(r.words.size()));
    for (size_t i = 0; i < r.words.size(); ++i) {
      const t_candEntry* e = m_array->GetFreqEntry(static_cast<int>(i));
      const std::u16string& w = r.words[i];
      SCOPED_TRACE(std::string(w.begin(), w.end()));
      EXPECT_EQ(Text(e), w);
      // The dictionary answers its stored byte above 255 (learnt suffixes below).
      const int stored = w == u"www.example.org" ? 5 : w == u"www.example.net" ? 3 : 2;
      EXPECT_EQ(m_um->GetWordFreqByIndex(e->m_nSourceIndex, e_dictWebAddress), 255 + stored);
      EXPECT_EQ(e->m_sSortScore, 250 + 7 + 255 + stored);
      EXPECT_EQ(e->m_eDictType, e_dictWebAddress);
      EXPECT_EQ(e->m_nUsrFreq, t_candEntry::sc_nNoFreq);
      EXPECT_EQ(e->m_fScore, 0.75f);
      EXPECT_EQ((e->m_uArcMatchType & 0x8000u) != 0, w.size() > 2 * typed.size());
      ASSERT_EQ(n_lstring::UnitLen(e->m_pPyIds), static_cast<int>(w.size()));
      for (size_t c = 0; c < w.size(); ++c) EXPECT_EQ(n_lstring::UnitAt(e->m_pPyIds, static_cast<int>(c)), t_entryLoader::GetPyID(w[c]));
    }
    EXPECT_EQ(m_array->GetPoolFree() + m_array->GetWordEntryCount(), m_array->GetPoolCapacity());
  }
}

}  // namespace
