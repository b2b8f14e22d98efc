// The web-address and e-mail suffix dictionaries and the learnt suffixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/url_email_dict.h"
#include "dict/url_email_layout.h"
#include "runtime/heap.h"
#include "tests/dict/usr_dict_fixture.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/url_email_writer.h"

namespace {

using n_usrDictTest::SetFolder;
using E = t_UrlMailDict::e_refusal;

t_urlMailImageDesc SampleDesc() {
  t_urlMailImageDesc d;
  d.urls = {{u"www.example.org", 5}, {u"www.example.net", 3}, {u"wap.example.com", 2}, {u"m.example.org", 1}};
  d.mails = {{u"@example.org", 9}, {u"@example.net", 4}, {u"@mail.example.com", 2}};
  d.suffixes = {"org", "net", "com", "info"};
  d.urlTriggers = ".";
  d.mailTriggers = "@";
  d.wordKey = 0x5A;
  return d;
}

void Put32(std::vector<u8>& v, size_t off, u32 x) {
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<u8>(x >> (8 * i));
}

class UrlMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    ASSERT_TRUE(WriteUrlMailImage(SampleDesc(), m_image));
  }
  void TearDown() override {
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }
  void Serve(const std::vector<u8>& img) { ASSERT_TRUE(m_provider.SetFile("lumo_um.bin", img)); }
  static std::u16string Word(const t_UrlMailInterface& um, int i, EDictType t) {
    u16 out[t_UrlMailDict::sc_nMaxWordUnits];
    um.GetWordStrByIndex(i, t, out, t_UrlMailDict::sc_nMaxWordUnits);
    return std::u16string(reinterpret_cast<const char16_t*>(out));
  }
  static std::vector<std::u16string> Matches(const t_UrlMailInterface& um, EDictType t) {
    int s = -1, e = -1;
    std::vector<std::u16string> out;
    if (um.GetMatchResultCount(t, s, e) <= 0) return out;
    for (int i = s; i < e; ++i) out.push_back(Word(um, i, t));
    return out;
  }
  const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

  t_tempDir m_dir{"vd_um"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
  std::vector<u8> m_image;
  t_heap m_heap;
};

TEST_F(UrlMailTest, CompletesWebAddressesFromLettersAndDigits) {
  Serve(m_image);
  t_UrlMailInterface um(&m_heap);
  ASSERT_TRUE(um.IsAttached());
  ASSERT_TRUE(um.CheckUrlMail(U(u"www.ex"), KEYBOARD_26KEY, false));
  EXPECT_EQ(Matches(um, e_dictWebAddress), (std::vector<std::u16string>{u"www.example.net", u"www.example.org"}));
  // Upper case finds lower-case records.
  ASSERT_TRUE(um.CheckUrlMail(U(u"WWW.EXAMPLE.O"), KEYBOARD_26KEY, false));
  EXPECT_EQ(Matches(um, e_dictWebAddress), (std::vector<std::u16string>{u"www.example.org"}));
  // The nine-key order: 'w' is on key 9, 'e' and 'x' on 3 and 9.
  ASSERT_TRUE(um.CheckUrlMail(U(u"999.39"), KEYBOARD_9KEY, false));
  EXPECT_EQ(Matches(um, e_dictWebAddress).size(), 2u);
  // A digit does not match the letter of its key in the 26-key order.
  EXPECT_FALSE(um.CheckUrlMail(U(u"999.39"), KEYBOARD_26KEY, false));
  int s, e;
  EXPECT_EQ(um.GetMatchResultCount(e_dictWebAddress, s, e), 0);
}

TEST_F(UrlMailTest, TypedWebAddressAndFilter) {
  // Position 0 lets only 'w' and its key's digit '9' through.
  t_urlMailImageDesc desc = SampleDesc();
  desc.filter = 36u | (0x3Fu << 6) | (0x3Fu << 12) | (0x3Fu << 18) | (0x3Fu << 24);
  std::vector<u8> img;
  ASSERT_TRUE(WriteUrlMailImage(desc, img));
  Serve(img);
  t_UrlMailInterface um(&m_heap);
  ASSERT_TRUE(um.CheckUrlMail(U(u"www.zzz"), KEYBOARD_26KEY, true));
  int s, e;
  ASSERT_EQ(um.GetMatchResultCount(e_dictWebAddress, s, e), 1);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(Word(um, -1, e_dictWebAddress), u"www.zzz");
  EXPECT_EQ(um.GetWordFreqByIndex(-1, e_dictWebAddress), 255);
  EXPECT_FALSE(um.CheckUrlMail(U(u"www.zzz"), KEYBOARD_26KEY, false));
  // 'q' at position 0 fails the filter: the trigger after it is not seen.
  EXPECT_FALSE(um.CheckUrlMail(U(u"q.example"), KEYBOARD_26KEY, false));
  EXPECT_EQ(um.GetUrlDict()->GetFirstTriggerSymNum(U(u"q.example")), -1);
  EXPECT_EQ(um.GetUrlDict()->GetFirstTriggerSymNum(U(u"www.ex")), 3);
}

TEST_F(UrlMailTest, MailSuffixesAfterTheTrigger) {
  Serve(m_image);
  t_UrlMailInterface um(&m_heap);
  ASSERT_TRUE(um.CheckUrlMail(U(u"a@"), KEYBOARD_26KEY, true));
  EXPECT_EQ(Matches(um, e_dictMailSuffix),
            (std::vector<std::u16string>{u"a@example.net", u"a@example.org", u"a@mail.example.com"}));
  int s, e;
  ASSERT_GT(um.GetMatchResultCount(e_dictMailSuffix, s, e), 0);
  EXPECT_EQ(um.GetWordFreqByIndex(s, e_dictMailSuffix), 255 + 4);
  // Never on nine keys.
  EXPECT_FALSE(um.CheckUrlMail(U(u"a@"), KEYBOARD_9KEY, true));
}

TEST_F(UrlMailTest, LearnsMailSuffixesAndKeepsThemAcrossSaves) {
  Serve(m_image);
  {
    t_UrlMailInterface um(&m_heap);
    struct {
      const char16_t* text;
      bool learnt;
    } rows[] = {
        {u"someone@friends.org", true},  {u"no-at-sign.org", false},  {u"a@b@c.org", false},
        {u"a@a.b.c.d.org", false},       {u"a@b..org", false},        {u"a@b.org.", false},
        {u"a@b.example", false},         {u"a@b.xyz", false},         {u"@home.net", true},
        {u"ab@", false},                 {u"ab@x", false},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)));
      const int before = um.GetMailUsrDict()->GetCountC();
      um.LearnWord(U(r.text));
      EXPECT_EQ(um.GetMailUsrDict()->GetCountC() - before, r.learnt ? 1 : 0);
    }
    um.LearnWord(U(u"other@friends.org"));  // the same suffix: its frequency rises
    ASSERT_TRUE(um.CheckUrlMail(U(u"me@fr"), KEYBOARD_26KEY, true));
    int s, e;
    ASSERT_EQ(um.GetMatchResultCount(e_dictUsrMailSuffix, s, e), 1);
    EXPECT_EQ(Word(um, s, e_dictUsrMailSuffix), u"me@friends.org");
    EXPECT_EQ(um.GetWordFreqByIndex(s, e_dictUsrMailSuffix), 255 - 2);
    ASSERT_TRUE(um.SaveUsrDict());
  }
  // A new process: the block is gone, the file holds the words.
  t_UrlMailInterface um(&m_heap);
  EXPECT_EQ(um.GetMailUsrDict()->GetCountC(), 2);
  ASSERT_TRUE(um.CheckUrlMail(U(u"x@ho"), KEYBOARD_26KEY, false));
  EXPECT_EQ(Matches(um, e_dictUsrMailSuffix), (std::vector<std::u16string>{u"x@home.net"}));
}

TEST_F(UrlMailTest, FrequencyStopsAt254) {
  Serve(m_image);
  t_UrlMailInterface um(&m_heap);
  for (int i = 0; i < 300; ++i) um.LearnWord(U(u"a@b.org"));
  ASSERT_TRUE(um.CheckUrlMail(U(u"z@b"), KEYBOARD_26KEY, false));
  int s, e;
  ASSERT_EQ(um.GetMatchResultCount(e_dictUsrMailSuffix, s, e), 1);
  EXPECT_EQ(um.GetWordFreqByIndex(s, e_dictUsrMailSuffix), 1);
}

TEST_F(UrlMailTest, TrimsTheLeastUsedWhenFull) {
  Serve(m_image);
  t_UrlMailInterface um(&m_heap);
  t_MailUsrDict* d = um.GetMailUsrDict();
  auto word = [](int i) {
    std::u16string w = u"u@h";
    for (int k = 0; k < 4; ++k) w.push_back(static_cast<char16_t>('a' + (i >> (4 * k)) % 16));
    return w + u".org";
  };
  for (int i = 0; i < 1001; ++i) {
    um.LearnWord(U(word(i).c_str()));
    if (i == 5) um.LearnWord(U(word(5).c_str()));  // used twice: kept
  }
  ASSERT_EQ(d->GetCountC(), 1001);
  ASSERT_TRUE(d->CheckFull());
  ASSERT_TRUE(um.SaveUsrDict());
  EXPECT_EQ(d->GetCountC(), 1001 - 256);
  ASSERT_TRUE(um.CheckUrlMail(U((u"x" + word(5).substr(1)).c_str()), KEYBOARD_26KEY, false));
  int s, e;
  EXPECT_EQ(um.GetMatchResultCount(e_dictUsrMailSuffix, s, e), 1);
  // Oldest of the least used go first.
  EXPECT_FALSE(um.CheckUrlMail(U((u"x" + word(0).substr(1)).c_str()), KEYBOARD_26KEY, false));
  EXPECT_TRUE(um.CheckUrlMail(U((u"x" + word(1000).substr(1)).c_str()), KEYBOARD_26KEY, false));
}

TEST_F(UrlMailTest, NeverWritesPastTheRecordArea) {
  Serve(m_image);
  t_UrlMailInterface um(&m_heap);
  t_MailUsrDict* d = um.GetMailUsrDict();
  // Long words fill the record area long before 1000 words.
  std::u16string base = u"@";
  base.append(54, u'k');
  int learnt = 0;
  for (int i = 0; i < 700; ++i) {
    std::u16string w = base;
    for (int k = 0; k < 4; ++k) w.push_back(static_cast<char16_t>('a' + (i >> (4 * k)) % 16));
    w += u".org";
    const int before = d->GetCountC();
    um.LearnWord(U(w.c_str()));
    learnt += d->GetCountC() - before;
    ASSERT_LE(static_cast<u32>(d->GetSizeE()), n_urlMailLayout::c_nUsrRecordArea);
  }
  EXPECT_GT(learnt, 600);
  EXPECT_LT(learnt, 700);
}

TEST_F(UrlMailTest, RefusedImagesLeaveTheDictionariesOut) {
  using namespace n_urlMailLayout;
  struct {
    const char* name;
    bool mail;  // the e-mail section is the one refused
    void (*spoil)(std::vector<u8>&);
    E why;
  } rows[] = {
      {"short header", false, [](std::vector<u8>& i) { i.resize(20); }, E::e_refusedShortHeader},
      {"section total", false, [](std::vector<u8>& i) { Put32(i, c_nOffUrlSection, 7); }, E::e_refusedSectionTotal},
      {"total wraps", false, [](std::vector<u8>& i) {
         Put32(i, c_nOffUrlSection + c_nSecCountA, 0x40000000);
         Put32(i, c_nOffUrlSection + c_nSecTotal, 0);
       }, E::e_refusedSectionTotal},
      {"section past the end", false, [](std::vector<u8>& i) { Put32(i, c_nOffDataOffset, 0x7FFFFFF0); },
       E::e_refusedSectionOutside},
      {"e-mail header past the end", true, [](std::vector<u8>& i) { Put32(i, c_nOffUrlHeaderWords, 0x3FFFFFFF); },
       E::e_refusedSectionOutside},
      {"e-mail section past the end", true, [](std::vector<u8>& i) { Put32(i, c_nOffUrlSection, 0xFFFFFF00); },
       E::e_refusedSectionOutside},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> img = m_image;
    r.spoil(img);
    Serve(img);
    t_UrlDict url;
    t_MailDict mail;
    t_UrlMailDict& d = r.mail ? static_cast<t_UrlMailDict&>(mail) : url;
    EXPECT_FALSE(d.Attach());
    EXPECT_EQ(d.GetRefusal(), r.why);
    EXPECT_FALSE(d.CheckTrigger(U(u"www.ex"), KEYBOARD_26KEY, false));
    EXPECT_FALSE(d.CheckTrigger(U(u"a@"), KEYBOARD_26KEY, true));
  }
  // Records pointing outside the record area read as empty.
  std::vector<u8> img = m_image;
  const u32 c = c_nFileHeaderBytes + 2 * c_nSectionBytes + 4 /*A*/ + 4 /*B*/;
  Put32(img, c, 0xFFFFFF);
  Serve(img);
  t_UrlDict url;
  ASSERT_TRUE(url.Attach());
  url.SetKeyBoardType(KEYBOARD_26KEY);
  u16 out[t_UrlMailDict::sc_nMaxWordUnits];
  EXPECT_EQ(url.GetWordStrByIndex(0, out, t_UrlMailDict::sc_nMaxWordUnits), 0);
  EXPECT_EQ(url.GetWordFreqByIndex(0), 0xFFFFFF + 1);
}

TEST_F(UrlMailTest, RefusedUserFileIsKeptAside) {
  Serve(m_image);
  struct {
    const char* name;
    void (*spoil)(std::vector<u8>&);
    E why;
  } rows[] = {
      {"short", [](std::vector<u8>& f) { f.resize(10); }, E::e_refusedUserHeader},
      {"header size", [](std::vector<u8>& f) { Put32(f, 4, 32); }, E::e_refusedUserHeader},
      {"too many words", [](std::vector<u8>& f) { Put32(f, 16, 2000); }, E::e_refusedUserCounts},
      {"record area", [](std::vector<u8>& f) { Put32(f, 24, 60000); }, E::e_refusedUserCounts},
      {"truncated", [](std::vector<u8>& f) { f.resize(f.size() - 3); }, E::e_refusedUserSize},
  };
  std::vector<u8> good;
  ASSERT_TRUE(WriteUrlMailUsrFile({{u"@example.org", 3}}, SampleDesc().wordKey, good));
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> f = good;
    r.spoil(f);
    ASSERT_TRUE(m_dir.Put("lumo_umusr.bin", std::string(f.begin(), f.end())));
    t_UrlMailInterface um(&m_heap);
    EXPECT_EQ(um.GetMailUsrDict()->GetRefusal(), r.why);
    EXPECT_EQ(um.GetMailUsrDict()->GetCountC(), 0);
    EXPECT_TRUE(m_dir.Exists("lumo_umusr.bin.bad"));
    EXPECT_FALSE(m_dir.Exists("lumo_umusr.bin"));
    EXPECT_FALSE(um.SaveUsrDict()) << "nothing to save: no empty file replaces the user's";
  }
  ASSERT_TRUE(m_dir.Put("lumo_umusr.bin", std::string(good.begin(), good.end())));
  t_UrlMailInterface um(&m_heap);
  EXPECT_EQ(um.GetMailUsrDict()->GetRefusal(), E::e_accepted);
  ASSERT_TRUE(um.CheckUrlMail(U(u"me@ex"), KEYBOARD_26KEY, false));
  int s, e;
  EXPECT_EQ(um.GetMatchResultCount(e_dictUsrMailSuffix, s, e), 1);
}

}  // namespace
