// The set-up shared by the save tests that watch a whole session: a small
// data folder served from memory (testsupport/small_data_folder.h), a real
// system folder and user folder for the files the session saves, and the
// session over the real core engine, able to type and commit, with what
// teaches every adaptation store something.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "adapt/single_word_adjust.h"
#include "adapt/usr_archives.h"
#include "decode/usr_correct.h"
#include "dict/single_word_hand_assoc.h"
#include "engine/input_manager.h"
#include "engine/vorda_input_shell_impl.h"
#include "testsupport/instant_msg_writer.h"
#include "testsupport/small_data_folder.h"
#include "testsupport/small_data_session.h"
#include "testsupport/sys_words.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_profile_writer.h"

namespace n_saveSession {

inline u16 Py(const char* s) { return PinyinId(s); }
inline const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// What the session below teaches each store.
constexpr const char16_t* c_szStrokeWord = u"中国";
constexpr const char16_t* c_szMessageKey = u"nihao";
constexpr const char16_t* c_szMessageText = u"id7";
constexpr const char16_t* c_szPredictLetters = u"nihao";
constexpr const char16_t* c_szHandFirst = u"你";
constexpr const char16_t* c_szHandSecond = u"好";
constexpr const char16_t* c_szPictureWord = u"你好";
constexpr const char* c_szArchiveRecord = "style";
constexpr unsigned c_nStatisticsWords = 3;
constexpr unsigned c_nStatisticsTime = 1000;

// A touch record of "nihap" typed where "nihao" was meant: typed triples
// (letter, x, y), a '#', then the letters chosen.
inline std::vector<short> MistypedTouches() {
  std::vector<short> d;
  for (char c : std::string("nihap")) d.insert(d.end(), {static_cast<short>(c), 1, 2});
  d.push_back('#');
  for (char c : std::string("nihao")) d.push_back(static_cast<short>(c));
  return d;
}

// The session, able to type and commit.
class t_session : public t_viewedSession {
 public:
  using t_viewedSession::t_viewedSession;
  // The save the host waits on at release; true when no store failed.
  using VordaInputShellImpl::SaveUsrDict;
  // Types input and commits word from its page; false when it is not there.
  bool CommitWord(const std::u16string& input, const std::u16string& word) {
    (void)Type(input);
    const int at = Rank(word);
    if (at < 0) return false;
    (void)Commit(static_cast<u32>(at), 0, VordaInputShellImpl::e_commitCandidate);
    return true;
  }
};

class SaveSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sys.IsValid());
    ASSERT_TRUE(m_user.IsValid());
    m_data.Serve(WriteSmallDataFiles({
        {u"你好", {"ni", "hao"}, 9000}, {u"你", {"ni"}, 8000},   {u"泥", {"ni"}, 300},
        {u"好", {"hao"}, 7000},         {u"号", {"hao"}, 2000},  {u"你们", {"ni", "men"}, 5000},
        {u"们", {"men"}, 1000},         {u"中国", {"zhong", "guo"}, 6000}, {u"中", {"zhong"}, 5000},
        {u"国", {"guo"}, 4000},         {u"中国人", {"zhong", "guo", "ren"}, 3000}, {u"人", {"ren"}, 3000},
    }));
  }

  // The user profile keeps the archive it read: one to read back.
  void PutProfileArchive() {
    t_usrArchiveDesc desc;
    desc.records.push_back({c_szArchiveRecord, {1, 2, 3}});
    const std::vector<u8> bytes = WriteUsrArchiveFile(desc);
    ASSERT_TRUE(m_user.Put("lumo_ua.bin", std::string(bytes.begin(), bytes.end())));
  }

  // Makes the stores that exist only on request (each then loads its
  // file): the user correction, the next-letter prediction,
  // the handwriting association, the instant messages, the single-character
  // model and stroke input.
  void SwitchEveryStoreOn(t_session& s) {
    CInputManager* m = s.GetManager();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(s.SetParameter(VordaInputShellImpl::e_setting26KeyCorrect, 1), 0);
    ASSERT_TRUE(m->SetPyInputPrediction(true, CInputManager::sc_nDefaultPredictSize));
    ASSERT_TRUE(s.SetIsHandWr(true));
    // Made by the first handwriting pick otherwise.
    ASSERT_NE(SingleWordHandAssocController::GetInstance(), nullptr);
    ASSERT_EQ(m->SetInstantMsgOn(true), 1);
    // Made by the first commit otherwise.
    ASSERT_NE(t_singleWordAdjust::Instance(), nullptr);
    ASSERT_EQ(s.SetInputType(INPUT_STROKE), 0);
    ASSERT_EQ(s.SetInputType(INPUT_PINYIN), 0);
    // The pinyin input made the profile, which read its archive; a save writes it.
    ASSERT_TRUE(s.SaveUsrDict());
    ASSERT_NE(t_usrArchives::Instance(), nullptr);
  }

  // Teaches every adaptation store something, the way each learns: typing
  // and committing (user words, word pairs, associations, trigger words,
  // and, once the user types single characters, the splices),
  // touches reported by the host (user correction), letters, handwriting
  // picks, a pushed message, a stroke word, picture pairs and statistics.
  void LearnInEveryStore(t_session& s) {
    CInputManager* m = s.GetManager();
    ASSERT_NE(m, nullptr);
    SwitchEveryStoreOn(s);
    ASSERT_EQ(s.SetInputType(INPUT_STROKE), 0);
    ASSERT_TRUE(m->LearnBhWord(U(c_szStrokeWord), 2));
    ASSERT_EQ(s.SetInputType(INPUT_PINYIN), 0);
    ASSERT_TRUE(s.CommitWord(u"nihao", u"你好"));
    // Associations shown after a commit teach the association dictionary.
    ASSERT_EQ(s.SetParameter(VordaInputShellImpl::e_settingAssociationRounds, 1), 0);
    ASSERT_TRUE(s.CommitWord(u"zhongguo", u"中国"));
    ASSERT_FALSE(s.Run().empty()) << "associations follow";
    s.Reset();
    ASSERT_TRUE(s.CommitWord(u"ni", u"泥"));
    const std::vector<short> touches = MistypedTouches();
    const short pyIds[] = {4, static_cast<short>(Py("ni")), static_cast<short>(Py("hao"))};
    ASSERT_EQ(m->ImportPosCorrectUsrInfo(touches.data(), static_cast<int>(touches.size()),
                                         t_UsrCorrect::FIELD_ONE_CORRECTION, t_UsrCorrect::c_nImportKind, pyIds,
                                         t_UsrCorrect::c_nMatchFull),
              1);
    ASSERT_EQ(m->ImportPyIPUsrInfo(U(c_szPredictLetters)), 1);
    ASSERT_EQ(s.SelectHandWCandidate(U(c_szHandFirst)), 1);
    ASSERT_EQ(s.SelectHandWCandidate(U(c_szHandSecond)), 1);
    t_imRecord r;
    r.key = c_szMessageKey;
    r.text = c_szMessageText;
    r.startYear = 2000;
    r.endYear = 2099;
    std::vector<u16> record = BuildInstantMsgRecord(r);
    record.push_back(0);
    ASSERT_EQ(m->SetInstantMsg(record.data(), true, true), 1);
    const std::vector<u8> ids = IdString({Py("ni"), Py("hao")});
    ASSERT_EQ(m->LearnCloudSmileAssocBigram(ids.data(), U(c_szPictureWord)), 1);
    ASSERT_EQ(m->LearnPictureAssocBigram(ids.data(), U(c_szPictureWord)), 1);
    ASSERT_EQ(m->InputStatisAddWord(c_nStatisticsWords, 0, c_nStatisticsTime), 1);
    // Enough single characters in a row make a single-character user, whose
    // commits then teach the splices.
    const struct {
      const char16_t* input;
      const char16_t* word;
    } singles[] = {{u"ni", u"你"}, {u"hao", u"好"}, {u"zhong", u"中"}, {u"guo", u"国"}};
    for (int i = 0; i <= t_singleWordAdjust::sc_nMinJudged; ++i)
      ASSERT_TRUE(s.CommitWord(singles[i % 4].input, singles[i % 4].word));
    ASSERT_TRUE(t_singleWordAdjust::Existing()->DoSingleWordUserLearn());
  }

  // A session over the two folders with pinyin on a 26-key keyboard. The
  // system folder is a real one: the instant messages are written there.
  std::unique_ptr<t_session> Open() {
    const std::u16string sys = m_sys.Path16(""), user = m_user.Path16("");
    auto s = std::make_unique<t_session>(U(sys.c_str()), U(user.c_str()));
    const t_pinyinSwitch started = SwitchToPinyin26(*s);
    EXPECT_EQ(started.inputType, 0);
    EXPECT_EQ(started.keyboardType, 0);
    return s;
  }

  t_tempDir m_sys{"vd_save_sys"};
  t_tempDir m_user{"vd_save_user"};
  t_servedDataFolder m_data;
};

}  // namespace n_saveSession
