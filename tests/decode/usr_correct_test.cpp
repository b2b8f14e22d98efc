/*
 * Checks how the input corrector learns from typed letters set against chosen ones, how counts
 * become terms and costs, and how its two parts, touch positions and key edits, survive saving,
 * loading and damaged files. The fixture points the process-wide user folder at a temporary
 * directory and rebuilds the singleton, so a new instance reads what lies there. Data goes in
 * through an import or a part's setters and comes back through count queries. Loaded counts are
 * shared with later handles until a save, so tests destroy the instance before they expect a file
 * to be read.
 */
#include "decode/usr_correct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/byte_writer.h"
#include "runtime/file_system.h"
#include "runtime/str16.h"
#include "testsupport/temp_dir.h"
#include "testsupport/usr_correct_writer.h"

namespace {

using namespace n_usrCorrectLayout;

// Maps 'a' to 'z' onto 0 to 25, the letter index the count queries take. An unused letter in a row
// is 0, which gives -97, so such a value must not reach a lookup.
int L(char c) { return c - 'a'; }

// Typed triples (letter, x, y) with the offsets 1, 2 (a cell every key has),
// the '#' that ends them, then the chosen part: plain letters, or triples when
// retyped.
std::vector<short> ImportData(const std::string& typed, const std::string& chosen, bool chosenTriples) {
  // Typed "wo" against chosen "wo" gives w, 1, 2, o, 1, 2, '#', w, o: nine shorts. With
  // chosenTriples each chosen letter is followed by 3, 4 and the length becomes 13.
  std::vector<short> d;
  for (char c : typed) d.insert(d.end(), {static_cast<short>(c), 1, 2});
  d.push_back('#');
  for (char c : chosen) {
    d.push_back(static_cast<short>(c));
    if (chosenTriples) d.insert(d.end(), {3, 4});
  }
  return d;
}

// The zero coordinates are filler: what counts for the edit check is that letters stand three
// shorts apart.
std::vector<short> Triples(const std::string& s) {
  std::vector<short> d;
  for (char c : s) d.insert(d.end(), {static_cast<short>(c), 0, 0});
  return d;
}

// Gives each test a user folder of its own. The folder path and the corrector are process-wide, so
// the destructor drops the instance and clears the path before the directory member is destroyed.
class UsrCorrect : public ::testing::Test {
 protected:
  UsrCorrect() {
    // Members are initialised before the constructor body runs, so the directory's path can be
    // read here.
    const std::u16string usr = m_dir.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, usr.c_str());
  }
  ~UsrCorrect() override {
    t_UsrCorrect::DestroyInstance();
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }
  // The new instance keeps nothing from the one before except what it loads from the user folder.
  // EXPECT_NE does not stop a test, so callers assert on the pointer before they use it.
  t_UsrCorrect* Fresh() {
    t_UsrCorrect::DestroyInstance();
    t_UsrCorrect* u = t_UsrCorrect::GetInstance();
    EXPECT_NE(u, nullptr);
    return u;
  }
  // ASSERT_TRUE in a helper returns from the helper only: after a failed write the test is marked
  // as failed but goes on.
  void Put(const std::string& name, const std::vector<u8>& b) {
    ASSERT_TRUE(m_dir.Put(name, std::string(b.begin(), b.end())));
  }

  t_tempDir m_dir{"vd_usr_correct"};
};

TEST(FindAdjustType, ClassifiesOneEdit) {
  // The wanted value is the edit that turns typed into chosen: "hao" for "ao" has a letter to
  // delete, "ao" for "hao" one to insert. Stride 0 means plain chosen letters, and 2 means two
  // shorts to skip after a letter. Stride 3 gives ADJUST_NONE even for the swap that 0 and 2
  // recognise, as do three differing letters or an empty side.
  struct Row {
    const char* typed;
    const char* chosen;
    int stride;
    int want;
  } rows[] = {
      {"oa", "ao", 0, ADJUST_TRA},    {"x", "y", 0, ADJUST_SUB},      {"hao", "ao", 0, ADJUST_DEL},
      {"ao", "hao", 0, ADJUST_INS},   {"ab", "b", 0, ADJUST_DEL},     {"pa", "oa", 0, ADJUST_SUB},
      {"abc", "xyz", 0, ADJUST_NONE}, {"oa", "ao", 2, ADJUST_TRA},    {"ao", "hao", 2, ADJUST_INS},
      {"oa", "ao", 3, ADJUST_NONE},   {"", "ao", 0, ADJUST_NONE},     {"oa", "", 0, ADJUST_NONE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typed) + " / " + r.chosen + " stride " + std::to_string(r.stride));
    const std::vector<short> t = Triples(r.typed);
    std::vector<short> c;
    for (const char* p = r.chosen; *p; ++p) {
      c.push_back(static_cast<short>(*p));
      // For "ao" this builds a, 0, 0, o: four shorts, against six on the typed side.
      if (r.stride == 2 && p[1]) c.insert(c.end(), {0, 0});  // the last triple may end at its letter
    }
    // data() of an empty vector may be null, so the empty rows pass the address of a real short
    // with length 0.
    const short none = 0;
    EXPECT_EQ(t_UsrCorrect::FindAdjustType(t.empty() ? &none : t.data(), static_cast<int>(t.size()),
                                           c.empty() ? &none : c.data(), static_cast<int>(c.size()), r.stride),
              r.want);
  }
}

TEST_F(UsrCorrect, ImportsWhatWasTypedAgainstWhatWasChosen) {
  // Touches and corrections are counted apart. The substitution in "nihap" keeps five touches and
  // adds a correction, the extra letter of "niihao" leaves five of six, and the swap in "nihoa"
  // leaves three of five. Retyping the letter adds one touch, six instead of five.
  struct Row {
    const char* name;
    std::string typed, chosen;
    int field, kind;
    bool result;
    u32 touches, corrections;
    int type;  // the one correction learnt, or ADJUST_NONE
    char typedLetter, prevLetter, meant;
  } rows[] = {
      {"as typed", "nihao", "nihao", 3, 2, true, 5, 0, ADJUST_NONE, 0, 0, 0},
      {"an extra typed letter", "niihao", "nihao", 1, 2, true, 5, 1, ADJUST_DEL, 'i', 'i', 0},
      {"typed longer than chosen", "nihaoma", "niha", 1, 2, true, 4, 0, ADJUST_NONE, 0, 0, 0},
      {"a transposition", "nihoa", "nihao", 1, 2, true, 3, 1, ADJUST_TRA, 'o', 'h', 'a'},
      {"a substitution also teaches the touch", "nihap", "nihao", 1, 2, true, 5, 1, ADJUST_SUB, 'p', 'a', 'o'},
      {"a missed letter", "nhao", "nihao", 1, 2, true, 3, 1, ADJUST_INS, 'h', 'n', 'i'},
      {"a retyped letter", "nihap", "nihao", 2, 2, true, 6, 1, ADJUST_SUB, 'p', 'a', 'o'},
      {"another kind learns nothing", "nihap", "nihao", 1, 1, false, 0, 0, ADJUST_NONE, 0, 0, 0},
      {"an unknown field", "nihap", "nihao", 7, 2, false, 0, 0, ADJUST_NONE, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    t_UsrCorrect* u = Fresh();
    ASSERT_NE(u, nullptr);
    // Field 2 is the one whose chosen part comes as triples; the other rows pass plain letters.
    const std::vector<short> d = ImportData(r.typed, r.chosen, r.field == 2);
    // The first short is a length in bytes: 4 covers the two ids of two bytes each.
    const short ids[] = {4, 100, 200};  // two syllable ids, length-prefixed
    EXPECT_EQ(u->ImportPosCorrectUsrInfo(d.data(), static_cast<int>(d.size()), r.field, r.kind, ids, 0x1),
              r.result);
    EXPECT_EQ(u->PosPart()->GetCount(), r.touches);
    EXPECT_EQ(u->KeyPart()->GetCount(), r.corrections);
    // Rows without a correction turn 0 into -97 here, and the default case below keeps those
    // values away from the queries.
    const int t = L(r.typedLetter), p = L(r.prevLetter), m = L(r.meant);
    // Index 26, one past z, stands for no letter: nothing was meant for a deletion, nothing was
    // typed for an insertion. Swaps have counts of their own, read through GetCountEMEx.
    switch (r.type) {
      case ADJUST_SUB: EXPECT_EQ(u->KeyPart()->GetCountEMIDS(t, m, p), 1u); break;
      case ADJUST_DEL: EXPECT_EQ(u->KeyPart()->GetCountEMIDS(t, 26, p), 1u); break;
      case ADJUST_INS: EXPECT_EQ(u->KeyPart()->GetCountEMIDS(26, m, p), 1u); break;
      case ADJUST_TRA: EXPECT_EQ(u->KeyPart()->GetCountEMEx(t, m, p), 1u); break;
      default: break;
    }
    // The current syllable comes first in the query and the one before it second, so the ids 100,
    // 200 are looked up as (200, 100).
    if (r.field == 3) {
      EXPECT_EQ(u->KeyPart()->GetBGLMIdCount(200, 100), 1u);
    }
  }
}

TEST_F(UsrCorrect, SubstitutionTouchesRecordWhatWasMeant) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  const std::vector<short> d = ImportData("nihap", "nihao", false);
  ASSERT_TRUE(u->ImportPosCorrectUsrInfo(d.data(), static_cast<int>(d.size()), 1, 2, nullptr, 0));
  u16 chars[8];
  int counts[8];
  int total = 0;
  // The touch is filed under the typed key p at the offsets 1, 2 that ImportData writes, yet the
  // character kept there is o, the chosen one. The key is given as a letter index, while the
  // characters come back as character codes.
  ASSERT_EQ(u->GetUsrPos(L('p'), 1, 2, chars, counts, total), 1);
  EXPECT_EQ(chars[0], u'o');
  EXPECT_EQ(total, 1);
}

TEST_F(UsrCorrect, SyllableTermBands) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  t_InputAdjusterUsr* k = u->KeyPart();
  EXPECT_EQ(u->GetUsrLM(5, 6, -1, -1), 0);  // no data at all
  // One count for another id is enough to leave the no-data case: from here an id without counts
  // gives 50 instead of 0.
  ASSERT_TRUE(k->IncreaseUsrLM(1, -1));
  // The term does not simply fall as confirmations grow: 0 gives 50, 1 and 2 give 0, 3 and 7 give
  // 25, and from there it drops through 20, 10 and 5 to 0 at 28.
  struct Row {
    int confirmed;
    int want;
  } rows[] = {{0, 50}, {1, 0}, {2, 0}, {3, 25}, {7, 25}, {8, 20}, {22, 10}, {27, 5}, {28, 0}, {32, 0}, {33, 0}};
  int id = 10;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.confirmed);
    // A new id for each row, 11 to 21, keeps one row's counts out of the next.
    ++id;
    // The count of the id alone and that of the pair after 7 rise together, so both lookups below
    // must land in the same band.
    for (int i = 0; i < r.confirmed; ++i) {
      ASSERT_TRUE(k->IncreaseUsrLM(id, -1));
      ASSERT_TRUE(k->IncreaseUsrLM(id, 7));
    }
    // The arc from id to id + 1 covers one syllable; -1, -1 stands for no arc before it.
    EXPECT_EQ(u->GetUsrLM(id, id + 1, -1, -1), r.want);
    EXPECT_EQ(u->GetUsrLM(id, id + 1, 7, 8), r.want);
  }
  // Id 11 belongs to the row with 0 confirmations and gave 50 as a single syllable, so the 0 here
  // comes from the width of the arc, not from a missing count.
  EXPECT_EQ(u->GetUsrLM(11, 13, -1, -1), 0);  // an arc of two syllables
  EXPECT_EQ(u->GetUsrLM(11, 12, 7, 9), 0);    // after an arc of two syllables
  // An unseen id within the table gives 50, as 11 did; 440 lies outside and gives 0.
  EXPECT_EQ(u->GetUsrLM(440, 441, -1, -1), 0);
  // Pair numbers reach past the table's end: reads count 0, writes are refused.
  EXPECT_EQ(k->GetBGLMIdCount(439, 439), 0u);
  EXPECT_FALSE(k->IncreaseUsrLM(439, 439));
  EXPECT_TRUE(k->IncreaseUsrLM(439, -1));
  // Lowering stops at 0.
  ASSERT_TRUE(k->ReduceUsrLM(1, -1));
  // Id 1 was raised once, so the first lowering already reached 0. This one has nothing left to
  // take and still reports success.
  ASSERT_TRUE(k->ReduceUsrLM(1, -1));
  EXPECT_EQ(k->GetLMIdCount(1), 0u);
}

TEST_F(UsrCorrect, CorrectionCostUsesTheOwnCountOnlyWhenSeenTwice) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  t_InputAdjusterUsr* k = u->KeyPart();
  EXPECT_EQ(u->GetUsrEMInsDelSub(L('p'), L('o'), L('a')), 0);
  // These 998 unrelated corrections and the one after them make the total of 999 used in the first
  // cost; a further one makes it 1000 for the second.
  for (int i = 0; i < 998; ++i) ASSERT_TRUE(k->SetEMInDelSub(L('q'), L('w'), L('e')));
  ASSERT_TRUE(k->SetEMInDelSub(L('p'), L('o'), L('a')));
  // Once: the count without the previous letter, not halved.
  EXPECT_EQ(u->GetUsrEMInsDelSub(L('p'), L('o'), L('a')), t_InputAdjusterUsr::CalUsrCorrectCost(1, 999, false));
  ASSERT_TRUE(k->SetEMInDelSub(L('p'), L('o'), L('a')));
  // Twice: its own count, halved.
  EXPECT_EQ(u->GetUsrEMInsDelSub(L('p'), L('o'), L('a')), t_InputAdjusterUsr::CalUsrCorrectCost(2, 1000, true));
  // Without this the equality above would also hold if both sides were 0.
  EXPECT_GT(t_InputAdjusterUsr::CalUsrCorrectCost(2, 1000, true), 0);
  EXPECT_EQ(t_InputAdjusterUsr::CalUsrCorrectCost(0, 1000, false), 0);  // infinite cost, capped past 53
}

TEST_F(UsrCorrect, TouchesOfOneCellKeepTheNewestCharacterInTheCell) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  t_PositionCorrectUsr* p = u->PosPart();
  ASSERT_TRUE(p->SetUsrData(L('s'), 3, 3, L('s')));
  ASSERT_TRUE(p->SetUsrData(L('s'), 3, 3, L('a')));
  ASSERT_TRUE(p->SetUsrData(L('s'), 3, 3, L('d')));
  ASSERT_TRUE(p->SetUsrData(L('s'), 3, 3, L('s')));  // found along the chain
  u16 chars[8];
  int counts[8];
  int total = 0;
  // The newest character comes first: d, a, s. The second touch of s raised its count to 2 but
  // left it in its old place at the end, so three entries hold four touches.
  ASSERT_EQ(p->GetUsrData(L('s'), 3, 3, chars, counts, total), 3);
  EXPECT_EQ(std::u16string(chars, 3), u"das");
  EXPECT_EQ(counts[2], 2);
  EXPECT_EQ(total, 4);
  // 'a' was recorded in this key's other cell: a touch here is dropped.
  ASSERT_TRUE(p->SetUsrData(L('s'), -40, -40, L('f')));
  EXPECT_FALSE(p->SetUsrData(L('s'), -40, -40, L('a')));
  EXPECT_FALSE(p->SetUsrData(L('s'), 51, 0, L('a')));  // offsets beyond the key
  // Four touches in the first cell and the f in the other make 5; the two refused touches are not
  // counted.
  EXPECT_EQ(p->GetCount(), 5u);
}

TEST_F(UsrCorrect, RatioOfAbbreviatedCommits) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  // A length of 2 bytes, then one syllable id.
  const short one[] = {2, 5};
  for (int i = 0; i < 4; ++i) u->SetArcMatchType(t_UsrCorrect::c_nMatchAbbrev, one);
  // Four abbreviated commits alone give 0.0, not 1.0; the full commit that follows makes five and
  // brings the ratio to 4 / 5.
  EXPECT_EQ(u->GetRatioOfJp(), 0.0);
  u->SetArcMatchType(t_UsrCorrect::c_nMatchFull, one);
  EXPECT_DOUBLE_EQ(u->GetRatioOfJp(), 4.0 / 5);
  for (int i = 0; i < 20; ++i) u->SetArcMatchType(t_UsrCorrect::c_nMatchFull, one);
  u->SetArcMatchType(t_UsrCorrect::c_nMatchMixed, one);  // mixed with one syllable counts as abbreviated
  // By now 26 commits were made and the ratio covers the last 20: 19 full ones and the mixed one.
  // Over all 26 it would be 5 / 26.
  EXPECT_DOUBLE_EQ(u->GetRatioOfJp(), 1.0 / 20);
}

// Hands the corrector a scripted commit history and leaves the rest of the caller's arrays as they
// were. Those arrays hold 3 rows of 64, so a test must keep commits to three rows of at most 64
// ids.
class t_testContext : public t_usrCorrectContext {
 public:
  std::vector<std::vector<u16>> commits;
  int GetPreThreeContext(u16 pyIds[3][64], u16 words[3][64], int* info) override {
    (void)words;
    (void)info;
    for (size_t i = 0; i < commits.size() && i < 3; ++i)
      for (size_t j = 0; j < commits[i].size(); ++j) pyIds[i][j] = commits[i][j];
    return static_cast<int>(commits.size());
  }
};

TEST_F(UsrCorrect, RejectedCommitLowersItsLastPair) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  t_InputAdjusterUsr* k = u->KeyPart();
  EXPECT_FALSE(u->ImportPosCorrectUsrInfo(nullptr, 0, 4, 2, nullptr, 0));  // no context adjuster
  // Both pairs start with a count of 1, so a single lowering shows as 0. The current syllable is
  // given first, the previous one second.
  ASSERT_TRUE(k->IncreaseUsrLM(30, 20));
  ASSERT_TRUE(k->IncreaseUsrLM(20, 9));
  t_testContext ctx;
  SetUsrCorrectContext(&ctx);
  // The last two ids, 20 then 30, are the pair that gets lowered.
  ctx.commits = {{10, 20, 30}};
  EXPECT_TRUE(u->ImportPosCorrectUsrInfo(nullptr, 0, 4, 2, nullptr, 0));
  EXPECT_EQ(k->GetBGLMIdCount(30, 20), 0u);
  // The first row has a single id, so its predecessor comes from the next row: the first entry
  // there, 9, makes the pair (20, 9).
  ctx.commits = {{20}, {9, 8}};
  EXPECT_TRUE(u->ImportPosCorrectUsrInfo(nullptr, 0, 4, 2, nullptr, 0));
  EXPECT_EQ(k->GetBGLMIdCount(20, 9), 0u);
  // ctx is a local registered by its address, so the registration has to end before it goes out of
  // scope. The checks since it was set are EXPECTs, so a failure still gets here.
  SetUsrCorrectContext(nullptr);
}

TEST_F(UsrCorrect, SaveAndReloadKeepsEveryCount) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  e_usrSaveResult pr, kr;
  EXPECT_TRUE(u->SaveUsrDict(&pr, &kr));  // nothing learnt: nothing written
  EXPECT_EQ(pr, USR_SAVE_NOTHING);
  EXPECT_EQ(kr, USR_SAVE_NOTHING);
  EXPECT_FALSE(m_dir.Exists("lumo_keycr.bin"));
  const std::vector<short> d = ImportData("nihap", "nihao", false);
  ASSERT_TRUE(u->ImportPosCorrectUsrInfo(d.data(), static_cast<int>(d.size()), 1, 2, nullptr, 0));
  const short ids[] = {2, 77};
  const std::vector<short> same = ImportData("wo", "wo", false);
  // Adds syllable 77 and the touches w and o to the five touches of "nihap", which makes the 7
  // expected after the reload. Nothing was mistyped, so the corrections stay at 1.
  ASSERT_TRUE(u->ImportPosCorrectUsrInfo(same.data(), static_cast<int>(same.size()), 3, 2, ids, 0x1));
  u->SetParam(7, 8, 9);
  ASSERT_TRUE(u->SaveUsrDict(&pr, &kr));
  EXPECT_EQ(pr, USR_SAVE_DONE);
  EXPECT_EQ(kr, USR_SAVE_DONE);
  const std::string keyFile = m_dir.Get("lumo_keycr.bin"), posFile = m_dir.Get("lumo_poscr.bin");
  // A header and three tables of constant size: the file's length does not depend on how much was
  // learnt.
  EXPECT_EQ(keyFile.size(), key::c_nHeaderSize + key::c_nEditSize + key::c_nSwapSize + key::c_nSylSize);

  u = Fresh();  // the blocks went with the old instance: this one reads the files
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->KeyPart()->IsUsrDataAttach());
  EXPECT_TRUE(u->PosPart()->IsUsrDataAttach());
  EXPECT_EQ(u->KeyPart()->GetCount(), 1u);
  EXPECT_EQ(u->KeyPart()->GetCountEMIDS(L('p'), L('o'), L('a')), 1u);
  EXPECT_EQ(u->KeyPart()->GetLMIdCount(77), 1u);
  EXPECT_EQ(u->PosPart()->GetCount(), 7u);
  // 7, 8 and 9 were given to SetParam before the save and must come back from the file.
  EXPECT_TRUE(u->PosPart()->CheckFile(60, 7, 8, 9));
  ASSERT_TRUE(u->SaveUsrDict(&pr, &kr));  // the same image again
  EXPECT_EQ(m_dir.Get("lumo_keycr.bin"), keyFile);
  EXPECT_EQ(m_dir.Get("lumo_poscr.bin"), posFile);

  // A save lets the next load read the file again, with its parameters.
  u->LoadUsrDict(60, 7, 8, 9);
  EXPECT_EQ(u->PosPart()->GetRefusal(), t_usrCorrectPart::e_accepted);
  EXPECT_EQ(u->PosPart()->GetCount(), 7u);
}

TEST_F(UsrCorrect, AFailedSaveLeavesTheOldFileWhole) {
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  const std::vector<short> d = ImportData("nihap", "nihao", false);
  ASSERT_TRUE(u->ImportPosCorrectUsrInfo(d.data(), static_cast<int>(d.size()), 1, 2, nullptr, 0));
  ASSERT_TRUE(u->SaveUsrDict());
  const std::string oldKey = m_dir.Get("lumo_keycr.bin"), oldPos = m_dir.Get("lumo_poscr.bin");
  // Learning the same data again puts memory ahead of the disk: two corrections against one.
  // Otherwise a failed save could not be told from one that wrote the same bytes.
  ASSERT_TRUE(u->ImportPosCorrectUsrInfo(d.data(), static_cast<int>(d.size()), 1, 2, nullptr, 0));

  int calls[e_fsStepCount];
  {
    // A clean save's calls, counted without keeping its files.
    t_tempDir other("vd_usr_correct_count");
    const std::u16string path = other.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, path.c_str());
    // Counts how often a successful save makes each kind of file call; the loop below uses these
    // numbers as its limits.
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    ASSERT_TRUE(u->SaveUsrDict());
    for (int s = 0; s < e_fsStepCount; ++s) calls[s] = fs.Calls(static_cast<e_fileStep>(s));
    // Later saves and comparisons use the fixture's directory, so the folder is switched back
    // before the temporary one goes out of scope.
    const std::u16string mine = m_dir.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, mine.c_str());
  }
  const e_fileStep steps[] = {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename};
  for (e_fileStep step : steps) {
    // The failure moves through the calls one at a time, so it strikes during the first part's
    // save in some rows and during the second's in others.
    for (int nth = 1; nth <= calls[step]; ++nth) {
      SCOPED_TRACE("step " + std::to_string(step) + " call " + std::to_string(nth));
      t_faultyFileSystem fs;
      fs.FailAt(step, nth);
      t_fileSystemScope scope(fs);
      e_usrSaveResult pr, kr;
      // One failing part is enough for false. The other may have been written, so each part has
      // its own result and only a failed one is compared with its old file.
      EXPECT_FALSE(u->SaveUsrDict(&pr, &kr));
      EXPECT_TRUE(pr == USR_SAVE_FAILED || kr == USR_SAVE_FAILED);
      if (pr == USR_SAVE_FAILED) {
        EXPECT_EQ(m_dir.Get("lumo_poscr.bin"), oldPos);
      }
      if (kr == USR_SAVE_FAILED) {
        EXPECT_EQ(m_dir.Get("lumo_keycr.bin"), oldKey);
      }
      // Restore the old files for the next row, whatever the other part did.
      ASSERT_TRUE(m_dir.Put("lumo_poscr.bin", oldPos));
      ASSERT_TRUE(m_dir.Put("lumo_keycr.bin", oldKey));
    }
  }
  // Nothing learnt was lost: the block still holds it and a clean save writes it.
  ASSERT_TRUE(u->SaveUsrDict());
  u = Fresh();
  ASSERT_NE(u, nullptr);
  // One correction from before the first save and one from after it.
  EXPECT_EQ(u->KeyPart()->GetCount(), 2u);
}

TEST_F(UsrCorrect, RefusesDamagedFilesAndKeepsThemAside) {
  // A local called key does not get in the way of key:: inside the lambda, since a name before ::
  // is looked up only among namespaces and types.
  const std::vector<u8> key = [] {
    t_keyCrDesc d;
    d.total = 1;
    d.edit[key::EditIndex(L('a'), L('p'), L('o'))] = 1;
    return WriteKeyCrFile(d);
  }();
  const std::vector<u8> pos = [] {
    t_posCrDesc d;
    d.total = 1;
    return WritePosCrFile(d);
  }();
  // Both helpers return changed copies, so key and pos stay whole for the other rows. patch leaves
  // the bytes alone if four of them do not fit at the offset.
  auto patch = [](std::vector<u8> b, size_t off, u32 v) {
    if (off + 4 <= b.size()) StoreLe32(b.data() + off, v);
    return b;
  };
  auto cut = [](const std::vector<u8>& b, size_t n) { return std::vector<u8>(b.begin(), b.begin() + n); };
  std::vector<u8> keyHuge = key;
  // The header is still valid here; one byte more than the block holds is what leads to the
  // refusal.
  keyHuge.resize(key::c_nBlockSize + 1, 0);
  // Sizes whose sum in 32 bits wraps to a small number (36 + 2 x 39366 - 1).
  const std::vector<u8> keyWrap = patch(key, key::c_nOffSylSize, 0xFFFFFFFFu);
  using P = t_usrCorrectPart;
  struct Row {
    const char* name;
    const char* file;
    std::vector<u8> bytes;
    P::e_refusal why;
  } rows[] = {
      {"key: cut inside the size word", "lumo_keycr.bin", cut(key, 6), P::e_refusedShortHeader},
      {"key: cut inside the header", "lumo_keycr.bin", cut(key, 20), P::e_refusedShortHeader},
      {"key: cut inside the tables", "lumo_keycr.bin", cut(key, key.size() - 1), P::e_refusedShortFile},
      {"key: header size 4", "lumo_keycr.bin", patch(key, key::c_nOffHeaderSize, 4), P::e_refusedHeaderSize},
      {"key: huge header size", "lumo_keycr.bin", patch(key, key::c_nOffHeaderSize, 0xFFFFFFFFu),
       P::e_refusedHeaderSize},
      {"key: small edit table", "lumo_keycr.bin", patch(key, key::c_nOffEditSize, 100), P::e_refusedTableTooSmall},
      {"key: huge table", "lumo_keycr.bin", patch(key, key::c_nOffSwapSize, 0xFFFFFFFFu), P::e_refusedTooLarge},
      {"key: sizes that wrap 32 bits", "lumo_keycr.bin", keyWrap, P::e_refusedTooLarge},
      {"key: a file larger than the block", "lumo_keycr.bin", keyHuge, P::e_refusedTooLarge},
      {"pos: cut inside the header", "lumo_poscr.bin", cut(pos, 30), P::e_refusedShortHeader},
      {"pos: cut inside the tables", "lumo_poscr.bin", cut(pos, pos.size() - 1), P::e_refusedShortFile},
      {"pos: version 59", "lumo_poscr.bin", patch(pos, pos::c_nOffVersion, 59), P::e_refusedVersion},
      {"pos: header size 39", "lumo_poscr.bin", patch(pos, pos::c_nOffHeaderSize, 39), P::e_refusedHeaderSize},
      {"pos: small key table", "lumo_poscr.bin", patch(pos, pos::c_nOffKeySize, 100), P::e_refusedTableTooSmall},
      {"pos: used bytes not whole records", "lumo_poscr.bin", patch(pos, pos::c_nOffUsed, 7), P::e_refusedUsed},
      {"pos: huge used bytes", "lumo_poscr.bin", patch(pos, pos::c_nOffUsed, 0xFFFFFFFCu), P::e_refusedTooLarge},
      {"pos: huge cell table", "lumo_poscr.bin", patch(pos, pos::c_nOffCellSize, 0xFFFFFFF0u), P::e_refusedTooLarge},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The instance of the last row goes before the new files are placed, so GetInstance below has
    // to load them.
    t_UsrCorrect::DestroyInstance();
    const std::string other = std::string(r.file) == "lumo_keycr.bin" ? "lumo_poscr.bin" : "lumo_keycr.bin";
    // The last row's save left new files behind. Writing both again gives each row one damaged
    // file next to one good one.
    Put(r.file, r.bytes);
    Put(other, other == "lumo_keycr.bin" ? key : pos);
    t_UsrCorrect* u = t_UsrCorrect::GetInstance();
    ASSERT_NE(u, nullptr);
    const bool isKey = std::string(r.file) == "lumo_keycr.bin";
    // The two parts have different types, so one branch is cast to the common base and the other
    // converts to it.
    t_usrCorrectPart* part = isKey ? static_cast<t_usrCorrectPart*>(u->KeyPart()) : u->PosPart();
    t_usrCorrectPart* good = isKey ? static_cast<t_usrCorrectPart*>(u->PosPart()) : u->KeyPart();
    EXPECT_EQ(part->GetRefusal(), r.why);
    EXPECT_FALSE(part->IsUsrDataAttach());
    EXPECT_EQ(good->GetRefusal(), t_usrCorrectPart::e_accepted);
    // Both images were written with a total of 1, so 0 shows that nothing of the refused file was
    // taken over.
    EXPECT_EQ(isKey ? u->KeyPart()->GetCount() : u->PosPart()->GetCount(), 0u);  // a fresh image
    // The refused file was moved aside whole, and a save of new data does not touch it.
    EXPECT_FALSE(m_dir.Exists(r.file));
    // Rows for the same file follow one another, so a .bad file is often there already; it must
    // now hold this row's bytes.
    EXPECT_EQ(m_dir.Get(std::string(r.file) + ".bad"), std::string(r.bytes.begin(), r.bytes.end()));
    // Each part needs something learnt, since a part with nothing new writes no file and the last
    // check expects the file to exist again.
    ASSERT_TRUE(u->PushUsrAdjustEMInfo(L('p'), L('a'), L('o'), ADJUST_SUB));
    ASSERT_TRUE(u->PushUsrPositionInfo(L('p'), 0, 0, L('o')));
    ASSERT_TRUE(u->SaveUsrDict());
    EXPECT_EQ(m_dir.Get(std::string(r.file) + ".bad"), std::string(r.bytes.begin(), r.bytes.end()));
    EXPECT_TRUE(m_dir.Exists(r.file));
  }
}

TEST_F(UsrCorrect, ParametersOfThePositionFileMustMatchTheLoader) {
  t_posCrDesc d;
  d.params[0] = 4;
  d.params[1] = 5;
  d.params[2] = 6;
  d.total = 3;
  Put("lumo_poscr.bin", WritePosCrFile(d));
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->PosPart()->GetRefusal(), t_usrCorrectPart::e_accepted);  // three zeros accept any
  // Create would take over a block that is still loaded without reading the file, so the instance
  // that accepted it has to go first.
  t_UsrCorrect::DestroyInstance();
  t_PositionCorrectUsr p;
  const std::u16string path = m_dir.Path16("lumo_poscr.bin");
  // Only the last parameter differs, 7 against the stored 6. Create still succeeds with a refused
  // file; the reason has to be asked for separately.
  ASSERT_TRUE(p.Create(path.c_str(), nullptr, 60, 4, 5, 7));
  EXPECT_EQ(p.GetRefusal(), t_usrCorrectPart::e_refusedParams);
}

TEST_F(UsrCorrect, PathsThatDoNotFitAreRefused) {
  // Long enough to fill the 511 characters copied below, which leaves no room to append a file
  // name.
  std::u16string longFolder(600, u'a');
  longFolder[0] = u'/';
  (void)s_strncpy16(t_DictFolderPath::ms_szUsrDictFolderPath, longFolder.c_str(), 511);
  t_UsrCorrect* u = Fresh();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->KeyPart()->GetRefusal(), t_usrCorrectPart::e_refusedNoPath);
  ASSERT_TRUE(u->PushUsrPositionInfo(L('a'), 0, 0, L('a')));
  e_usrSaveResult pr, kr;
  // Only the position part has learnt something. The key part reports that it has nothing to save
  // although its path does not fit either.
  EXPECT_FALSE(u->SaveUsrDict(&pr, &kr));
  EXPECT_EQ(pr, USR_SAVE_NO_PATH);
  EXPECT_EQ(kr, USR_SAVE_NOTHING);
}

TEST_F(UsrCorrect, ASecondHandleTakesTheLoadedBlockAsItIs) {
  const std::u16string path = m_dir.Path16("lumo_keycr.bin");
  t_InputAdjusterUsr a;
  ASSERT_TRUE(a.Create(path.c_str(), nullptr, 60));
  ASSERT_TRUE(a.SetEMInDelSub(L('p'), L('o'), L('a')));
  t_InputAdjusterUsr b;
  // Nothing was saved yet, so the count of 1 seen through b can only come from the block that a
  // filled.
  ASSERT_TRUE(b.Create(path.c_str(), nullptr, 60));
  EXPECT_EQ(b.GetCountEMIDS(L('p'), L('o'), L('a')), 1u);
  EXPECT_EQ(b.GetCount(), 1u);
  // After a save the next Create reads the file, which holds the same counts.
  ASSERT_EQ(a.SaveUsrDict(path.c_str()), USR_SAVE_DONE);
  t_InputAdjusterUsr c;
  ASSERT_TRUE(c.Create(path.c_str(), nullptr, 60));
  EXPECT_EQ(c.GetRefusal(), t_usrCorrectPart::e_accepted);
  EXPECT_EQ(c.GetCountEMIDS(L('p'), L('o'), L('a')), 1u);
}

}  // namespace
