/*
 * Checks the set that owns all the user dictionaries: how a word type picks its dictionary, and
 * what creating, learning, searching, saving, undoing and clearing do across them. The fixture
 * points the dictionary folders at a temporary one and resets the shared parameters, since chat,
 * name and traditional modes change routing or learning. Tests create the set, feed words through
 * Learn, and read the result back from the single dictionaries by id. Create has to succeed before
 * Learn can store anything.
 */
#include "dict/usr_dict_services.h"
#include "dict/usr_dict_set.h"
#include "runtime/parameters.h"
#include "usr_dict_fixture.h"

using namespace n_usrDictTest;

namespace {

class UsrDictSetTest : public UsrDictFixture {
 protected:
  void SetUp() override {
    // The base runs first so that the folders are in place before a test creates its set. The
    // parameters are one shared instance, so each mode is put to a known value here instead of
    // relying on what an earlier test left.
    UsrDictFixture::SetUp();
    m_params = t_parameters::GetInstance();
    ASSERT_NE(m_params, nullptr);
    m_params->SetNameMode(false);
    m_params->SetAppChat(false);
    m_params->SetAppCategoryID(0);
    m_params->SetTradition(false);
  }
  void TearDown() override {
    m_params->SetNameMode(false);
    m_params->SetAppChat(false);
    UsrDictFixture::TearDown();
  }
  // Learns text on syllables of the given count into the set as type.
  static int Learn(t_usrDictInterface& set, EDictType type, const std::u16string& text, int syllables = -1) {
    // A negative count means one syllable per unit of text, as ordinary words need. Ids run upward
    // from "ba", so 张三 is learnt on ba and the id after it. Picture and emoticon words pass 1,
    // because their text length need not match their syllables.
    std::vector<u16> ids;
    const int n = syllables < 0 ? static_cast<int>(text.size()) : syllables;
    for (int i = 0; i < n; ++i) ids.push_back(Py("ba") + static_cast<u16>(i));
    const std::vector<u8> syl = UsrSyllables(ids);
    t_userFreqAdd learner(1);
    return set.Add(syl.data(), text.c_str(), learner, 0, type);
  }
  static u32 Live(const t_usrDictInterface& set, e_StdUsrDictID id) { return set.GetDict(id)->GetLiveWordCount(); }

  t_parameters* m_params = nullptr;
};

TEST_F(UsrDictSetTest, RoutesEveryTypeToItsDictionary) {
  struct t_row {
    EDictType type;
    bool chat;
    e_StdUsrDictID id;
  } rows[] = {
      {e_dictUsrMain, false, e_usrDictMain},       {e_dictUsrMainB, false, e_usrDictMain},
      {e_dictUsrMainC, false, e_usrDictMain},      {e_dictUsrName, false, e_usrDictName},
      {e_dictUsrExtra, false, e_usrDictEx},        {e_dictUsrContacts, false, e_usrDictCm},
      {e_dictUsrContactsB, false, e_usrDictCm},    {e_dictUsrTraditional, false, e_usrDictTr},
      {e_dictUsrAppWide, false, e_usrDictAppAll},  {e_dictUsrOtherDevice, false, e_usrDictOtherDev},
      {e_dictUsrPicture, false, e_usrDictUsrPic},  {e_dictUsrPicture, true, e_usrDictUsrPicChat},
      {e_dictUsrPictureChat, false, e_usrDictUsrPic}, {e_dictUsrPictureChat, true, e_usrDictUsrPicChat},
      {e_dictPicture, false, e_usrDictPic},        {e_dictUsrCloudEmoticon, false, e_usrDictCloudSmile},
      {e_dictSysEmoticon, false, e_usrDictSysSmile}, {e_dictSysCloudEmoticon, false, e_usrDictSysCloudSmile},
      {e_dictSys, false, e_usrDictNone},           {e_dictCloud, false, e_usrDictNone},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << (r.chat ? " in chat" : ""));
    // The lookup is static and gets just the type, so the chat flag has to be set in the
    // parameters first. With it, e_dictUsrPicture moves from e_usrDictUsrPic to
    // e_usrDictUsrPicChat.
    m_params->SetAppChat(r.chat);
    EXPECT_EQ(t_usrDictInterface::GetStdUsrDictID(r.type), r.id);
  }
}

TEST_F(UsrDictSetTest, LearningLandsInTheRoutedDictionary) {
  t_usrDictInterface set;
  ASSERT_TRUE(set.Create());
  ASSERT_EQ(Learn(set, e_dictUsrPicture, u"[笑]", 1), 1);
  EXPECT_EQ(Live(set, e_usrDictUsrPic), 1u);
  m_params->SetAppChat(true);
  ASSERT_EQ(Learn(set, e_dictUsrPicture, u"[哭]", 1), 1);
  EXPECT_EQ(Live(set, e_usrDictUsrPicChat), 1u);
  EXPECT_EQ(Live(set, e_usrDictUsrPic), 1u);
  // Name mode off: the name dictionary neither learns nor answers.
  EXPECT_EQ(Learn(set, e_dictUsrName, u"张三"), 0);
  m_params->SetNameMode(true);
  EXPECT_EQ(Learn(set, e_dictUsrName, u"张三"), 1);
  const std::vector<u8> syl = UsrSyllables({Py("ba"), static_cast<u16>(Py("ba") + 1)});
  // Each stage holds one past the highest accepted id, then the lowest. The pair {ba + 1, ba}
  // therefore accepts exactly "ba".
  const s_idStage st[2] = {{static_cast<i16>(Py("ba") + 1), static_cast<i16>(Py("ba"))},
                           {static_cast<i16>(Py("ba") + 2), static_cast<i16>(Py("ba") + 1)}};
  t_ResultSt res[4];
  // Starts true so that the false expected at the end must have been written by a call.
  bool longer = true;
  EXPECT_EQ(set.MatchPrefixStage(syl.data(), st, res, 4, longer, e_usrDictName), 1);
  EXPECT_EQ(res[0].m_eDict, e_usrDictName);
  m_params->SetNameMode(false);
  EXPECT_EQ(set.MatchPrefixStage(syl.data(), st, res, 4, longer, e_usrDictName), 0);
  EXPECT_FALSE(longer);
  // Traditional: only while it is on.
  EXPECT_EQ(Learn(set, e_dictUsrTraditional, u"中國"), 0);
  // Switching the mode on loads the dictionary and switching it off unloads it, so the same word
  // is refused before and learnt after.
  ASSERT_TRUE(set.SetTraditional(true));
  EXPECT_EQ(Learn(set, e_dictUsrTraditional, u"中國"), 1);
  ASSERT_TRUE(set.SetTraditional(false));
  EXPECT_FALSE(set.GetDict(e_usrDictTr)->IsLoaded());
}

TEST_F(UsrDictSetTest, ClearSaveAndRestoreSpareTheirExceptions) {
  t_usrDictInterface set;
  ASSERT_TRUE(set.Create());
  struct t_row {
    EDictType type;
    e_StdUsrDictID id;
    int syllables;
    // Tells whether ClearUsrDict empties the dictionary. The extra, contacts, picture and system
    // emoticon dictionaries keep their words.
    bool cleared;
  } rows[] = {
      {e_dictUsrMain, e_usrDictMain, -1, true},         {e_dictUsrExtra, e_usrDictEx, -1, false},
      {e_dictUsrContacts, e_usrDictCm, -1, false},      {e_dictUsrAppWide, e_usrDictAppAll, -1, true},
      {e_dictUsrOtherDevice, e_usrDictOtherDev, -1, true}, {e_dictUsrPicture, e_usrDictUsrPic, 1, true},
      {e_dictPicture, e_usrDictPic, 1, false},          {e_dictUsrCloudEmoticon, e_usrDictCloudSmile, 1, true},
      {e_dictSysEmoticon, e_usrDictSysSmile, 1, false}, {e_dictSysCloudEmoticon, e_usrDictSysCloudSmile, 1, false},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.id);
    ASSERT_EQ(Learn(set, r.type, u"词语", r.syllables), 1);
  }
  ASSERT_EQ(set.SaveUsrDict(), 1);
  EXPECT_TRUE(m_dir.Exists("lumo_usr.bin"));
  EXPECT_TRUE(m_dir.Exists("lumo_cm.bin"));
  EXPECT_TRUE(m_dir.Exists("lumo_smile.bin"));
  EXPECT_FALSE(m_dir.Exists("lumo_usr_od.bin")) << "the other device's words are never written";
  // Undo after learning into the contacts dictionary undoes nothing there.
  ASSERT_EQ(Learn(set, e_dictUsrContacts, u"李四"), 1);
  // The contacts word was the last one learnt, yet Restore answers 0 and both contacts, 词语 and 李四,
  // stay.
  EXPECT_EQ(set.Restore(), 0);
  EXPECT_EQ(Live(set, e_usrDictCm), 2u);
  ASSERT_EQ(set.ClearUsrDict(), 1);
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(Live(set, r.id) == 0, r.cleared);
  }
  bool has[c_nStdUsrDictCount];
  set.HasStdUsrWordCount(has);
  EXPECT_TRUE(has[e_usrDictPic]);
  EXPECT_FALSE(has[e_usrDictName]);
}

TEST_F(UsrDictSetTest, AFailedCreateLeavesTheRestUncreated) {
  // A block of the ex dictionary's header name that is too small to be one.
  t_shareMem squatter;
  // The block must exist before set.Create and stay alive through it, since it is what makes the
  // ex dictionary fail. The main dictionary is created earlier and stays loaded, while those after
  // ex are not reached. The set can still be called afterwards: learning and counting answer 0 and
  // the ex search answers -1.
  ASSERT_EQ(squatter.CreateMem(u"mem_usr_ex_dict_header_map", 0), 1);
  t_usrDictInterface set;
  EXPECT_FALSE(set.Create());
  EXPECT_TRUE(set.GetDict(e_usrDictMain)->IsLoaded());
  EXPECT_FALSE(set.GetDict(e_usrDictEx)->IsLoaded());
  EXPECT_FALSE(set.GetDict(e_usrDictCm)->IsLoaded());
  EXPECT_FALSE(set.GetDict(e_usrDictSysCloudSmile)->IsLoaded());
  EXPECT_EQ(Learn(set, e_dictUsrContacts, u"张三"), 0);
  EXPECT_EQ(set.GetUsrDictCount(e_dictUsrContacts), 0u);
  EXPECT_EQ(set.InitUserFreqer(190), 0);
  EXPECT_EQ(set.MatchPrefixSubResultFromEx(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(UsrDictSetTest, ExtendingSearchOfTheExDictionary) {
  t_usrDictInterface set;
  ASSERT_TRUE(set.Create());
  ASSERT_EQ(Learn(set, e_dictUsrExtra, u"八"), 1);
  ASSERT_EQ(Learn(set, e_dictUsrExtra, u"八百"), 1);
  ASSERT_EQ(Learn(set, e_dictUsrExtra, u"把握"), 1);
  ASSERT_EQ(Learn(set, e_dictUsrExtra, u"八百里"), 1);
  t_heap heap;
  ASSERT_EQ(heap.Init(), 1);
  const std::vector<u8> syl = UsrSyllables({Py("ba")});
  std::vector<u8*> syls(t_usrDictInterface::sc_nMaxExGroups);
  std::vector<t_ResultSt> out(t_usrDictInterface::sc_nMaxExGroups);
  // Filled with 9 so that the zero expected in counts[0] must come from the search.
  int counts[5] = {9, 9, 9, 9, 9};
  // 八 lies on "ba" itself and is no extension. 八百 and 把握 share two syllables and form the first
  // group, 八百里 has three and forms the second, so four words give two groups.
  ASSERT_EQ(set.MatchPrefixSubResultFromEx(syl.data(), syls.data(), out.data(), counts, &heap), 2);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(out[0].m_nCount, 2) << "two words on ba + the next syllable";
  EXPECT_EQ(out[1].m_nCount, 1);
  EXPECT_EQ(out[0].m_eDict, e_usrDictEx);
}

// Stands in for the text service and reads four lowercase hex digits from the start of the text.
// For "00af" the id goes 0, 0, 10, 175. Shorter text or another character fails, and id may then
// hold a partial value.
class t_fakeText : public i_usrDictTextServices {
 public:
  e_answer ConvertWordToTraditional(const u16*, int, u16*, int) override { return e_notAvailable; }
  e_answer PicIdFromHexText(const u16* text, int len, u16& id) override {
    if (len < 4) return e_failed;
    id = 0;
    for (int i = 0; i < 4; ++i) {
      const u16 c = text[i];
      if (c >= '0' && c <= '9') id = static_cast<u16>(id * 16 + (c - '0'));
      else if (c >= 'a' && c <= 'f') id = static_cast<u16>(id * 16 + (c - 'a' + 10));
      else return e_failed;
    }
    return e_done;
  }
};

TEST_F(UsrDictSetTest, PictureIdsNeedTheTextService) {
  t_usrDictInterface set;
  ASSERT_TRUE(set.Create());
  // The letter "l" is no hex digit, so the fake can answer only when it is handed the text after
  // "lex".
  ASSERT_EQ(Learn(set, e_dictPicture, u"lex00af", 1), 1);
  ASSERT_EQ(Learn(set, e_dictPicture, u"lex0102", 1), 1);
  u16 ids[4] = {};
  EXPECT_FALSE(set.GetAllPicIds(ids, 4)) << "no answer is made up without the service";
  t_fakeText text;
  SetUsrDictTextServices(&text);
  EXPECT_TRUE(set.GetAllPicIds(ids, 4));
  // The service pointer is global while text is local, so it is cleared before text goes out of
  // scope.
  SetUsrDictTextServices(nullptr);
  // Comparing the sum, 175 + 258 = 433, leaves the order of the ids open.
  EXPECT_EQ(ids[0] + ids[1], 0x00AF + 0x0102);
  EXPECT_EQ(set.DeletePicWordById(u"lex00af"), 1);
  EXPECT_EQ(Live(set, e_usrDictPic), 1u);
}

}  // namespace
