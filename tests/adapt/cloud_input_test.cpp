#include "adapt/cloud_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adapt/cloud_input_layout.h"
#include "runtime/parameters.h"
#include "testsupport/cloud_request_decoder.h"

namespace {

using namespace n_cloudRequestLayout;

// Three made-up package names stand in for the cloud service's table; their
// ids are their rows, 1 to 3, whatever order they sort in.
const char* const c_aAppNames[] = {"org.example.notes", "com.example.chat", "net.example.mail"};

class t_cloudInputTest : public ::testing::Test {
 protected:
  t_cloudInputTest() {
    t_parameters::DestroyInstance();
    m_p = t_parameters::GetInstance();
    m_p->SetKeyboardType(KEYBOARD_26KEY);
    m_p->SetInputType(INPUT_PINYIN);
    m_p->SetFuzzyInfo(0x00A1B2C3);
    SetInput(u"ni");
    SetCloudAppNameTable(c_aAppNames, 3);
  }
  ~t_cloudInputTest() override {
    SetCloudAppNameTable(nullptr, 0);
    t_parameters::DestroyInstance();
  }

  void SetInput(const u16* s) {
    ASSERT_EQ(m_p->SetInputStr(s), 1);
    m_p->SetPynetNodeCount(static_cast<u32>(m_p->GetInputLength()));
  }
  void Choose(const u16* letters, u8 start, u16 id = 100) {
    t_SyllableFilterInfo f;
    f.m_nFirstId = id;
    f.m_nEndId = static_cast<u16>(id + 1);
    f.m_nStart = start;
    f.m_nEnd = static_cast<u8>(start + std::char_traits<char16_t>::length(letters));
    std::memcpy(f.m_szText, letters, std::char_traits<char16_t>::length(letters) * sizeof(u16));
    ASSERT_EQ(m_p->GetCompInfoNonConst().SetSyllableFilter(f), 1);
  }
  // Serialises into a 512-byte buffer with the computed length as capacity,
  // as the conversion interface does, and decodes the result.
  t_decodedCloudRequest Request(bool contextOnly = false) {
    t_decodedCloudRequest d;
    const u32 L = m_in.CalcSerializedLength();
    EXPECT_GT(L, 0u);
    m_buffer.assign(c_nRequestBufferBytes, 0xEE);
    EXPECT_EQ(m_in.SerializeTo(reinterpret_cast<char*>(m_buffer.data()), static_cast<int>(L), contextOnly), 1)
        << t_CloudInput::RefusalText(m_in.GetRefusal());
    m_buffer.resize(L);
    EXPECT_EQ(DecodeCloudRequest(m_buffer.data(), m_buffer.size(), d), e_requestAccepted);
    EXPECT_EQ(static_cast<u32>(d.m_nLength), L);
    return d;
  }
  // The refusal of a SerializeTo into a roomy buffer, which must stay untouched.
  t_CloudInput::e_refusal Refusal(bool contextOnly = false, int capacity = static_cast<int>(c_nRequestBufferBytes)) {
    std::vector<u8> buf(c_nRequestBufferBytes, 0xEE);
    const int r = m_in.SerializeTo(reinterpret_cast<char*>(buf.data()), capacity, contextOnly);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(buf, std::vector<u8>(c_nRequestBufferBytes, 0xEE));
    return m_in.GetRefusal();
  }
  static const t_cloudRequestItem* Item(const t_decodedCloudRequest& d, const char* tag) {
    for (const t_cloudRequestItem& it : d.m_items)
      if (it.m_sTag == tag) return &it;
    return nullptr;
  }
  // An item of a new request; it lives until the next one.
  const t_cloudRequestItem* Fresh(bool contextOnly, const char* tag) {
    m_last = Request(contextOnly);
    return Item(m_last, tag);
  }
  static std::vector<u8> Le16s(std::vector<unsigned> units) {
    std::vector<u8> b;
    for (unsigned u : units) {
      b.push_back(static_cast<u8>(u));
      b.push_back(static_cast<u8>(u >> 8));
    }
    return b;
  }
  // An n_lstring of ids and a counted text for the context setters.
  static std::vector<u8> Pinyin(int ids, unsigned first = 10) {
    std::vector<unsigned> u = {static_cast<unsigned>(2 * ids)};
    for (int i = 0; i < ids; ++i) u.push_back(first + static_cast<unsigned>(i));
    return Le16s(u);
  }
  static std::vector<u16> Text(int chars) {
    std::vector<u16> t = {static_cast<u16>(chars)};
    for (int i = 0; i < chars; ++i) t.push_back(static_cast<u16>(0x4E00 + i));
    return t;
  }

  t_parameters* m_p = nullptr;
  t_CloudInput m_in;
  std::vector<u8> m_buffer;
  t_decodedCloudRequest m_last;
};

TEST_F(t_cloudInputTest, PlainInputIsByteExact) {
  Request();
  std::vector<u8> want = {16, 0, c_nRequestKind, 0xC3, 0xB2, KEYBOARD_26KEY, 0, c_uHybridBit, 2, 'n', 'i', 2, 0, 0, 0};
  u8 x = 0;
  for (u8 b : want) x ^= b;
  want.push_back(x);
  EXPECT_EQ(m_buffer, want);
}

TEST_F(t_cloudInputTest, InputSectionRows) {
  struct t_row {
    const char* name;
    const u16* input;
    std::vector<const u16*> chosen;
    bool nineKeySplit;
    std::string section;
  };
  const t_row rows[] = {
      {"one chosen syllable", u"zhongguo", {u"zhong"}, false, "zhong'guo"},
      {"two chosen syllables", u"zhongguoren", {u"zhong", u"guo"}, false, "zhong'guo'ren"},
      {"all chosen", u"nihao", {u"ni", u"hao"}, false, "ni'hao'"},
      {"nine-key separator", u"64194", {}, true, "64194"},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    m_p->GetCompInfoNonConst().ResetAll();
    m_p->SetKeyboardType(r.nineKeySplit ? KEYBOARD_9KEY : KEYBOARD_26KEY);
    m_p->Set9KeySplitWordOpen(r.nineKeySplit);
    SetInput(r.input);
    u8 at = 0;
    for (const u16* c : r.chosen) {
      Choose(c, at);
      at = static_cast<u8>(at + std::char_traits<char16_t>::length(c));
    }
    const t_decodedCloudRequest d = Request();
    EXPECT_EQ(d.m_sInput, r.section);
    EXPECT_EQ(d.m_nKeyboard, r.nineKeySplit ? KEYBOARD_9KEY : KEYBOARD_26KEY);
  }
}

TEST_F(t_cloudInputTest, ChosenLettersPastTheInputAreRefused) {
  SetInput(u"zhong");
  m_p->SetPynetNodeCount(4);  // fewer positions than the chosen letters
  Choose(u"zhong", 0);
  EXPECT_EQ(m_in.CalcSerializedLength(), 0u);
  EXPECT_EQ(Refusal(), t_CloudInput::e_refusedChosenPastInput);
}

TEST_F(t_cloudInputTest, RefusalsLeaveTheBufferUntouched) {
  EXPECT_EQ(Refusal(false, static_cast<int>(m_in.CalcSerializedLength()) - 1), t_CloudInput::e_refusedCapacity);
  EXPECT_EQ(Refusal(true), t_CloudInput::e_refusedNoContext);
  EXPECT_EQ(m_in.SerializeTo(nullptr, 512, false), 0);
  EXPECT_EQ(m_in.GetRefusal(), t_CloudInput::e_refusedNoBuffer);

  m_p->GetCompInfoNonConst().SetInputMode(1, 2, KEYBOARD_STATE_SYMBOL);
  EXPECT_EQ(Refusal(), t_CloudInput::e_refusedInputMode);
  m_p->GetCompInfoNonConst().ResetAll();

  Choose(u"n", 0, c_nLetterIdBase + 13);
  EXPECT_EQ(Refusal(), t_CloudInput::e_refusedNotPinyinFilter);
  m_p->GetCompInfoNonConst().ResetAll();

  m_p->SetKeyboardType(KEYBOARD_26KEY_SP);
  Request();  // double pinyin without a chosen syllable goes out
  Choose(u"ni", 0);
  EXPECT_EQ(Refusal(), t_CloudInput::e_refusedSpChosen);

  m_p->SetPynetNodeCount(0);
  EXPECT_EQ(m_in.CalcSerializedLength(), 0u);
  EXPECT_EQ(Refusal(), t_CloudInput::e_refusedNoInput);
}

TEST_F(t_cloudInputTest, DoublePinyinValue) {
  struct t_row {
    EKeyboardType keyboard;
    u32 scheme;
    bool hybrid;
    u8 byte;
  };
  const t_row rows[] = {
      {KEYBOARD_26KEY, 5, true, c_uHybridBit},          {KEYBOARD_26KEY_SP, 4, true, 1 | (2 << c_nSpValueShift)},
      {KEYBOARD_26KEY_SP, 9, false, 7 << c_nSpValueShift}, {KEYBOARD_9KEY_SP, 13, false, 2 << c_nSpValueShift},
      {KEYBOARD_9KEY_SP, 18, true, 1 | (7 << c_nSpValueShift)}, {KEYBOARD_26KEY_SP, 2, false, 1 << c_nSpValueShift},
      {KEYBOARD_26KEY_SP, 10, false, 1 << c_nSpValueShift},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "keyboard " << r.keyboard << " scheme " << r.scheme);
    m_p->SetKeyboardType(r.keyboard);
    m_p->SetSpScheme(r.scheme);
    m_p->SetCloudHybrid(r.hybrid);
    EXPECT_EQ(Request().m_nHybridSp, r.byte);
  }
}

TEST_F(t_cloudInputTest, ApplicationItems) {
  // A listed name goes out as its row number in the service's order.
  const std::u16string chat = u"com.example.chat";
  EXPECT_EQ(m_in.SetAppEnv(chat.c_str(), static_cast<int>(chat.size())), 1);
  const t_cloudRequestItem* it = Fresh(false, c_szTagAppId);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->m_data, Le16s({2}));

  // A count running past the terminator stops at it: the name is still found.
  EXPECT_EQ(m_in.SetAppEnv(u"net.example.mail\0junk", 21), 1);
  it = Fresh(false, c_szTagAppId);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->m_data, Le16s({3}));

  // A prefix of a listed name is another application.
  EXPECT_EQ(m_in.SetAppEnv(u"com.example", 11), 1);
  it = Fresh(false, c_szTagAppName);
  ASSERT_NE(it, nullptr);
  std::vector<unsigned> want(u"com.example", u"com.example" + 11);
  want.push_back(0);
  EXPECT_EQ(it->m_data, Le16s(want));

  // A 70-unit name is cut to 124 bytes and its terminator.
  const std::u16string longName(70, u'x');
  EXPECT_EQ(m_in.SetAppEnv(longName.c_str(), 70), 1);
  it = Fresh(false, c_szTagAppName);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->m_data.size(), c_nMaxAppNameBytes + 2);
  EXPECT_EQ(it->m_data[c_nMaxAppNameBytes], 0);
  EXPECT_EQ(it->m_data[c_nMaxAppNameBytes + 1], 0);

  // Null changes nothing; no units clears the application.
  EXPECT_EQ(m_in.SetAppEnv(nullptr, 5), 0);
  EXPECT_NE(Fresh(false, c_szTagAppName), nullptr);
  EXPECT_EQ(m_in.SetAppEnv(chat.c_str(), 0), 0);
  EXPECT_TRUE(Request().m_items.empty());
}

TEST_F(t_cloudInputTest, WithoutANameTableEveryApplicationGoesByName) {
  SetCloudAppNameTable(nullptr, 0);
  t_CloudInput in;
  EXPECT_EQ(in.SetAppEnv(u"com.example.chat", 16), 1);
  std::vector<u8> buf(c_nRequestBufferBytes);
  const u32 L = in.CalcSerializedLength();
  ASSERT_EQ(in.SerializeTo(reinterpret_cast<char*>(buf.data()), static_cast<int>(L), false), 1);
  t_decodedCloudRequest d;
  ASSERT_EQ(DecodeCloudRequest(buf.data(), L, d), e_requestAccepted);
  ASSERT_EQ(d.m_items.size(), 1u);
  EXPECT_EQ(d.m_items[0].m_sTag, c_szTagAppName);
}

TEST_F(t_cloudInputTest, ContextItems) {
  const std::vector<u8> py = Pinyin(2);
  const std::vector<u16> text = Text(2);
  ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 3), 1);
  t_decodedCloudRequest d = Request(true);
  ASSERT_EQ(d.m_items.size(), 2u);
  EXPECT_EQ(d.m_items[0].m_sTag, c_szTagPinyin);
  EXPECT_EQ(d.m_items[0].m_data, Le16s({4, 10, 11}));
  EXPECT_EQ(d.m_items[1].m_sTag, c_szTagAbove);
  EXPECT_EQ(d.m_items[1].m_data, Le16s({4, 0x4E00, 0x4E01}));

  ASSERT_EQ(m_in.SetHalfChosenContextOfCloud(py.data(), text.data(), 3), 1);
  EXPECT_NE(Fresh(true, c_szTagHalfChosen), nullptr);

  // Units that disagree with the pinyin refuse the word and drop the old one.
  EXPECT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 4), 0);
  EXPECT_TRUE(Request().m_items.empty());
  EXPECT_EQ(Refusal(true), t_CloudInput::e_refusedNoContext);

  // A 30-character word keeps 23 ids and characters, and says so.
  const std::vector<u8> py30 = Pinyin(30);
  const std::vector<u16> text30 = Text(30);
  ASSERT_EQ(m_in.SetAboveContextOfCloud(py30.data(), text30.data(), 31), 1);
  d = Request(true);
  const size_t kept = (c_nMaxContextCopy - c_nLengthFieldSize) / 2;
  const t_cloudRequestItem* pl = Item(d, c_szTagPinyin);
  const t_cloudRequestItem* wl = Item(d, c_szTagAbove);
  ASSERT_TRUE(pl && wl);
  EXPECT_EQ(pl->m_data.size(), c_nMaxContextCopy);
  EXPECT_EQ(pl->m_data[0], 2 * kept);
  EXPECT_EQ(wl->m_data.size(), c_nMaxContextCopy);
  EXPECT_EQ(wl->m_data[0], 2 * kept);
  EXPECT_EQ(wl->m_data[c_nMaxContextCopy - 2], static_cast<u8>(0x4E00 + kept - 1));

  struct t_bad {
    const char* name;
    std::vector<u8> py;
    std::vector<u16> text;
    int units;
  };
  const t_bad bad[] = {
      {"empty pinyin", Le16s({0}), Text(1), 1},
      {"pinyin length 256", Le16s({256}), Text(1), 129},
      {"empty text", Pinyin(1), {0, 0x4E00}, 2},
      {"no units", Pinyin(1), Text(1), 0},
  };
  for (const t_bad& b : bad) {
    SCOPED_TRACE(b.name);
    ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 3), 1);
    EXPECT_EQ(m_in.SetAboveContextOfCloud(b.py.data(), b.text.data(), b.units), 0);
    EXPECT_TRUE(Request().m_items.empty());
  }
  EXPECT_EQ(m_in.SetAboveContextOfCloud(nullptr, text.data(), 3), 0);

  ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 3), 1);
  EXPECT_EQ(m_in.ClearAboveContextOfCloud(), 1);
  EXPECT_TRUE(Request().m_items.empty());
}

TEST_F(t_cloudInputTest, RecentWords) {
  const std::vector<u8> py = Pinyin(1);
  const std::vector<u16> text = Text(1);
  ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 2), 1);
  // Rows newest first; the second newest starts with syllable id 0.
  t_cloudRecentWords w;
  const u16 ids[3][2] = {{7, 8}, {0, 5}, {9, 9}};
  const u16 chars[3][2] = {{u'今', u'天'}, {u'我', u'们'}, {u'你', u'好'}};
  for (int r = 0; r < 3; ++r) {
    w.m_aLength[r] = 2;
    std::memcpy(w.m_aPyIds[r], ids[r], sizeof ids[r]);
    std::memcpy(w.m_aText[r], chars[r], sizeof chars[r]);
  }
  struct t_row {
    const char* name;
    int count;
    int newest;
    bool items;
    std::vector<u8> ol, vl;
  };
  const t_row rows[] = {
      {"one word", 1, 2, false, {}, {}},
      {"two words: the row past them goes out empty", 2, 1, true, Le16s({0}), Le16s({0})},
      {"three words: the one before the newest", 3, 0, true, Le16s({4, 0, 5}), Le16s({4, u'我', u'们'})},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    w.m_nCount = r.count;
    w.m_nNewestIndex = r.newest;
    m_in.SetRecentWords(&w);
    const t_decodedCloudRequest d = Request();
    const t_cloudRequestItem* ol = Item(d, c_szTagRecentIds);
    const t_cloudRequestItem* vl = Item(d, c_szTagRecentText);
    ASSERT_EQ(ol != nullptr, r.items);
    ASSERT_EQ(vl != nullptr, r.items);
    if (!r.items) continue;
    EXPECT_EQ(ol->m_data, r.ol);
    EXPECT_EQ(vl->m_data, r.vl);
    ASSERT_EQ(d.m_items.size(), 4u);
    EXPECT_EQ(d.m_items[2].m_sTag, c_szTagRecentIds);  // after "pl" and "wl"
  }
  // Without a context word the recent words are not sent.
  m_in.ClearAboveContextOfCloud();
  EXPECT_TRUE(Request().m_items.empty());
  // Without an adjuster neither.
  ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 2), 1);
  m_in.SetRecentWords(nullptr);
  EXPECT_EQ(Request().m_items.size(), 2u);
}

TEST_F(t_cloudInputTest, SecondSerializeIsTheSame) {
  const std::vector<u8> py = Pinyin(2);
  const std::vector<u16> text = Text(2);
  ASSERT_EQ(m_in.SetAboveContextOfCloud(py.data(), text.data(), 3), 1);
  ASSERT_EQ(m_in.SetAppEnv(u"com.example.chat", 16), 1);
  const u32 L = m_in.CalcSerializedLength();
  std::vector<u8> first(L), second(L);
  ASSERT_EQ(m_in.SerializeTo(reinterpret_cast<char*>(first.data()), static_cast<int>(L), false), 1);
  // No CalcSerializedLength in between: SerializeTo rebuilds what it sends.
  ASSERT_EQ(m_in.SerializeTo(reinterpret_cast<char*>(second.data()), static_cast<int>(L), false), 1);
  EXPECT_EQ(first, second);
  t_decodedCloudRequest d;
  EXPECT_EQ(DecodeCloudRequest(second.data(), second.size(), d), e_requestAccepted);
  EXPECT_EQ(d.m_items.size(), 3u);
}

TEST_F(t_cloudInputTest, InformationOnlyKeepsTheCheckByteOfThePositiveLength) {
  Request();
  std::vector<u8> req = m_buffer;
  ASSERT_TRUE(t_CloudInput::MarkInformationOnly(reinterpret_cast<char*>(req.data()), static_cast<int>(req.size())));
  t_decodedCloudRequest d;
  ASSERT_EQ(DecodeCloudRequest(req.data(), req.size(), d), e_requestAccepted);
  EXPECT_TRUE(d.m_bInformationOnly);
  EXPECT_EQ(static_cast<size_t>(d.m_nLength), req.size());
  EXPECT_EQ(req.back(), m_buffer.back());
  EXPECT_FALSE(t_CloudInput::MarkInformationOnly(reinterpret_cast<char*>(req.data()), static_cast<int>(req.size())));
  EXPECT_FALSE(t_CloudInput::MarkInformationOnly(reinterpret_cast<char*>(m_buffer.data()), 3));
}

TEST_F(t_cloudInputTest, DecoderRefusesDamagedRequests) {
  ASSERT_EQ(m_in.SetAppEnv(u"com.example", 11), 1);
  Request();
  const size_t k = m_buffer[c_nOffInputCount];
  struct t_row {
    const char* name;
    size_t offset;
    u8 value;
    e_cloudRequestRefusal why;
  };
  const t_row rows[] = {
      {"length past the bytes", c_nOffLength, static_cast<u8>(m_buffer.size() + 1), e_requestPastBuffer},
      {"length below the shortest", c_nOffLength, 13, e_requestLengthTooSmall},
      {"kind", c_nOffKind, 8, e_requestKind},
      {"environment length", EnvLengthOffset(k), 1, e_requestSections},
      {"item count", EnvCountOffset(k), 2, e_requestItemCount},
      {"item tag", EnvItemsOffset(k), 'x', e_requestItemTag},
      {"check byte", m_buffer.size() - 1, static_cast<u8>(m_buffer.back() ^ 1), e_requestCheckByte},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> b = m_buffer;
    b[r.offset] = r.value;
    t_decodedCloudRequest d;
    EXPECT_EQ(DecodeCloudRequest(b.data(), b.size(), d), r.why);
  }
  t_decodedCloudRequest d;
  for (size_t n = 0; n < m_buffer.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(DecodeCloudRequest(m_buffer.data(), n, d), e_requestAccepted);
  }
}

}  // namespace
