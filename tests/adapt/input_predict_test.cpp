#include "adapt/input_predict.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/file_system.h"
#include "runtime/str16.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace n_inputPredictLayout;

constexpr u16 c_nUnwritten = 0xEEEE;

struct t_ranking {
  int result = 0;
  std::u16string letters;  // the letters written, up to the first unwritten slot
  std::vector<int> groups;
};

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class InputPredict : public ::testing::Test {
 protected:
  InputPredict() {
    const std::u16string folder = m_dir.Path16("");
    (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, folder.c_str());
    (void)s_strcpy16(t_DictFolderPath::ms_szUsrDictFolderPath, folder.c_str());
  }
  ~InputPredict() override {
    t_DictFolderPath::ms_szSysDictFolderPath[0] = 0;
    t_DictFolderPath::ms_szUsrDictFolderPath[0] = 0;
  }

  void SetSys(const std::vector<u8>& image) { ASSERT_TRUE(m_provider.SetFile("lumo_ip.bin", image)); }
  void PutUsr(const std::vector<u8>& image) {
    ASSERT_TRUE(m_dir.Put("lumo_ipusr.bin", std::string(image.begin(), image.end())));
  }
  void RemoveUsr() { (void)std::remove(m_dir.Path("lumo_ipusr.bin").c_str()); }
  static t_ranking Rank(const t_pyInputPredict& p, const std::string& input) {
    const std::u16string in = U(input);
    u16 letters[c_nLetters];
    u8 groups[e_groupCount] = {0xEE, 0xEE, 0xEE, 0xEE};
    for (u16& l : letters) l = c_nUnwritten;
    t_ranking r;
    r.result = p.GetInputPredictResult(in.c_str(), static_cast<int>(in.size()), letters, c_nLetters, groups, e_groupCount);
    for (u16 l : letters) {
      if (l == c_nUnwritten) break;
      r.letters.push_back(static_cast<char16_t>(l));
    }
    r.groups.assign(groups, groups + e_groupCount);
    return r;
  }

  t_tempDir m_dir{"vd_input_predict"};
  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope{&m_provider};
};

TEST_F(InputPredict, SystemTableIsVerifiedWhenAttached) {
  struct t_row {
    const char* name;
    t_ipSysHeader header;
    size_t cut;  // bytes removed from the end
    t_pyInputPredict::e_refusal want;
  } rows[] = {
      {"valid", {}, 0, t_pyInputPredict::e_accepted},
      {"table inside the header", {20, 27, c_nTableSize}, 0, t_pyInputPredict::e_refusedHeaderSize},
      {"n of 26", {24, 26, c_nTableSize}, 0, t_pyInputPredict::e_refusedDim},
      {"n of 30 with the table it would need", {24, 30, c_nTableSize}, 0, t_pyInputPredict::e_refusedDim},
      {"table field too small", {24, 27, c_nTableSize - 2}, 0, t_pyInputPredict::e_refusedTableSize},
      {"table field absent", {24, 27, 0}, 0, t_pyInputPredict::e_refusedTableSize},
      {"table cut short", {}, 2, t_pyInputPredict::e_refusedPastEnd},
      {"table field beyond the image", {24, 27, c_nTableSize + 2}, 0, t_pyInputPredict::e_refusedPastEnd},
      {"T + L wraps in 32 bits", {0xFFFFFFF0u, 27, c_nTableSize}, 0, t_pyInputPredict::e_refusedPastEnd},
      {"L near 2^32", {24, 27, 0xFFFFFFFFu}, 0, t_pyInputPredict::e_refusedPastEnd},
      {"only part of the header", {}, c_nTableSize + 4, t_pyInputPredict::e_refusedShortHeader},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> image = BuildIpImage({{"xia", 7}}, r.header);
    image.resize(image.size() - r.cut);
    SetSys(image);
    t_pyInputPredict p(0);
    EXPECT_EQ(p.GetRefusal(), r.want);
    EXPECT_EQ(p.IsAttached(), r.want == t_pyInputPredict::e_accepted);
    EXPECT_EQ(p.GetValue('x' - 'a', 'i' - 'a', 0), r.want == t_pyInputPredict::e_accepted ? 7u : 0u);
  }
}

TEST_F(InputPredict, EveryProperPrefixOfTheSystemTableIsRefused) {
  const std::vector<u8> image = BuildIpImage({{"xia", 7}});
  for (size_t n = 0; n < image.size(); n += (n < 64 || n + 64 > image.size()) ? 1 : 97) {
    SCOPED_TRACE(n);
    SetSys(std::vector<u8>(image.begin(), image.begin() + static_cast<long>(n)));
    t_pyInputPredict p(0);
    EXPECT_FALSE(p.IsAttached());
    EXPECT_NE(p.GetRefusal(), t_pyInputPredict::e_accepted);
  }
}

TEST_F(InputPredict, WithoutSystemTableTheUserCountsAloneRank) {
  t_pyInputPredict p(0);
  EXPECT_EQ(p.GetRefusal(), t_pyInputPredict::e_refusedNoBlock);
  ASSERT_EQ(p.ImportUsrInfo(u"xian", 4), 1);
  const t_ranking r = Rank(p, "xi");
  EXPECT_EQ(r.letters.substr(0, 1), u"a");
  EXPECT_EQ(r.groups, (std::vector<int>{1, 0, 0, 25}));
}

TEST_F(InputPredict, RanksTheNextLetterFromTheEntryOfTheText) {
  struct t_row {
    const char* name;
    std::vector<t_ipCount> sys;
    std::vector<t_ipCount> usr;
    const char* input;
    std::u16string letters;
    std::vector<int> groups;
  } rows[] = {
      {"one letter: entries (x, L, none)", {{"xi_", 60}, {"xa_", 40}, {"xia", 500}}, {}, "x", u"iab", {2, 0, 0, 24}},
      {"two letters: entries (x, i, L)", {{"xia", 60}, {"xio", 40}, {"xi_", 500}}, {}, "xi", u"aob", {2, 0, 0, 24}},
      {"an apostrophe at the end is skipped", {{"xia", 60}, {"xio", 40}}, {}, "xi'", u"aob", {2, 0, 0, 24}},
      {"apostrophes between letters are skipped", {{"xia", 60}, {"xio", 40}}, {}, "x'i", u"aob", {2, 0, 0, 24}},
      {"the last two letters of a longer text", {{"ana", 60}, {"xia", 40}}, {}, "xian", u"ab", {1, 0, 0, 25}},
      {"capitals count as letters", {{"xia", 60}, {"xio", 40}}, {}, "XI", u"aob", {2, 0, 0, 24}},
      {"a digit at the end gives no weight", {{"xia", 60}}, {}, "xi1", u"", {0, 0, 0, 26}},
      {"a digit before the last letter gives no entry", {{"_ia", 60}, {"ia_", 60}}, {}, "1i", u"", {0, 0, 0, 26}},
      {"only apostrophes", {{"xia", 60}}, {}, "''", u"", {0, 0, 0, 26}},
      {"weights 50, 30, 20 stop at the fourth rank",
       {{"xia", 50}, {"xio", 30}, {"xiu", 20}}, {}, "xi", u"aoub", {2, 1, 0, 23}},
      {"a user count of 1 outweighs a system count of 1023", {{"xia", 1023}}, {{"xio", 1}}, "xi", u"oab", {2, 0, 0, 24}},
      {"shares of 5 and less are weak, and zero shares go on with the rest",
       {{"xia", 50}, {"xio", 45}, {"xiu", 5}}, {}, "xi", u"aoubcdefghijklmnpqrstvwxyz", {2, 0, 1, 23}},
      {"ranks from 6 on count with the rest",
       {{"xia", 17}, {"xib", 17}, {"xic", 17}, {"xid", 17}, {"xie", 16}, {"xif", 16}, {"xig", 16}},
       {}, "xi", u"abcdefghijklmnopqrstuvwxyz", {0, 6, 0, 20}},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    SetSys(BuildIpImage(r.sys));
    RemoveUsr();
    if (!r.usr.empty()) PutUsr(BuildIpUsrImage(r.usr));
    t_pyInputPredict p(0);
    ASSERT_TRUE(p.IsAttached());
    const t_ranking got = Rank(p, r.input);
    EXPECT_EQ(got.result, 4);
    EXPECT_EQ(got.letters, r.letters);
    EXPECT_EQ(got.groups, r.groups);
    int sum = 0;
    for (int g : got.groups) sum += g;
    EXPECT_EQ(sum, c_nLetters);
  }
}

TEST_F(InputPredict, UserCountsAboveTwentyFourBitsOfWeightKeepTheirShare) {
  // 20,000 user counts weigh 20,480,000, beyond 24 bits: the share must come
  // from the whole weight, or a 99 % letter looks like a 22 % one.
  SetSys(BuildIpImage({{"xiu", 1000}}));
  PutUsr(BuildIpUsrImage({{"xia", 20000}, {"xio", 1}}));
  t_pyInputPredict p(0);
  const t_ranking r = Rank(p, "xi");
  EXPECT_EQ(r.letters, u"ao");
  EXPECT_EQ(r.groups, (std::vector<int>{1, 0, 0, 25}));
}

TEST_F(InputPredict, QueriesAreBoundedByTheArraysGiven) {
  SetSys(BuildIpImage({{"xia", 60}, {"x__", 1}, {"xa_", 9}}));
  t_pyInputPredict p(0);
  u16 letters[c_nLetters];
  u8 groups[e_groupCount];
  const u16 in[] = {u'x', u'i'};
  EXPECT_EQ(p.GetInputPredictResult(nullptr, 2, letters, c_nLetters, groups, e_groupCount), 0);
  EXPECT_EQ(p.GetInputPredictResult(in, 2, letters, c_nLetters - 1, groups, e_groupCount), 0);
  EXPECT_EQ(p.GetInputPredictResult(in, 2, letters, c_nLetters, groups, e_groupCount - 1), 0);
  // The input ends where its length says, with no terminator after it.
  ASSERT_EQ(p.GetInputPredictResult(in, 1, letters, c_nLetters, groups, e_groupCount), 4);
  EXPECT_EQ(letters[0], u'a');
}

TEST_F(InputPredict, LearningRaisesTheEntriesOfACommittedText) {
  struct t_row {
    const char* text;
    int result;
    std::vector<std::string> raised;
    u32 changed;
  } rows[] = {
      {"xian", 1, {"x__", "xi_", "xia", "ian"}, 1},
      {"xi'an", 1, {"x__", "xi_", "i_a", "_an"}, 1},
      {"XIan", 1, {"x__", "xi_", "xia", "ian"}, 1},
      {"xi1an", 0, {"x__", "xi_"}, 0},
      {"", 0, {}, 0},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.text);
    RemoveUsr();
    t_pyInputPredict p(0);
    const std::u16string t = U(r.text);
    EXPECT_EQ(p.ImportUsrInfo(t.c_str(), static_cast<int>(t.size())), r.result);
    u64 total = 0;
    for (u32 a = 0; a < c_nDim; ++a)
      for (u32 b = 0; b < c_nDim; ++b)
        for (u32 c = 0; c < c_nDim; ++c) total += p.GetUsr()->GetUsrValue(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
    EXPECT_EQ(total, r.raised.size());
    for (const std::string& e : r.raised) {
      u32 a, b, c;
      ASSERT_TRUE(IpEntryIndexes(e, a, b, c));
      EXPECT_EQ(p.GetUsr()->GetUsrValue(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)), 1u) << e;
    }
    EXPECT_EQ(p.GetUsr()->GetChanged(), r.changed);
  }
  t_pyInputPredict p(0);
  EXPECT_EQ(p.ImportUsrInfo(nullptr, 4), 0);
  EXPECT_EQ(p.GetUsr()->SetUsrValue(27, 0, 0), 0);
  EXPECT_EQ(p.GetUsr()->SetUsrValue(0, -1, 0), 0);
  EXPECT_EQ(p.GetUsr()->GetUsrValue(0, 0, 27), 0u);
}

TEST_F(InputPredict, CountsStopAtTheirCeiling) {
  PutUsr(BuildIpUsrImage({{"xia", 0xFFFF}, {"x__", 0xFFFE}}));
  t_pyInputPredict p(0);
  ASSERT_EQ(p.ImportUsrInfo(u"xia", 3), 1);
  EXPECT_EQ(p.GetUsr()->GetUsrValue('x' - 'a', 'i' - 'a', 0), 0xFFFFu);
  EXPECT_EQ(p.GetUsr()->GetUsrValue('x' - 'a', c_nNoLetter, c_nNoLetter), 0xFFFFu);
  ASSERT_EQ(p.ImportUsrInfo(u"x", 1), 1);
  EXPECT_EQ(p.GetUsr()->GetUsrValue('x' - 'a', c_nNoLetter, c_nNoLetter), 0xFFFFu);
}

TEST_F(InputPredict, OnceXianWasCommittedXiRanksAFirst) {
  SetSys(BuildIpImage({{"xio", 3}, {"xia", 2}}));
  {
    t_pyInputPredict p(60);
    ASSERT_EQ(p.LoadPyIPUsrDict(), 1);
    EXPECT_EQ(Rank(p, "xi").letters.substr(0, 2), u"oa");
    ASSERT_EQ(p.ImportUsrInfo(u"xian", 4), 1);
    EXPECT_EQ(Rank(p, "xi").letters.substr(0, 1), u"a");
    ASSERT_EQ(p.SavePyIPUsrDict(), 1);
  }
  // Switched off and on again: the saved table is read back.
  t_pyInputPredict p(60);
  ASSERT_EQ(p.LoadPyIPUsrDict(), 1);
  EXPECT_EQ(p.GetUsr()->GetRefusal(), t_pyInputPredictUsr::e_accepted);
  EXPECT_EQ(Rank(p, "xi").letters.substr(0, 1), u"a");
}

TEST_F(InputPredict, RefusedUserFilesAreKeptAsideAndAFreshTableTakesTheirPlace) {
  const u32 tooLargeHeader = usr::c_nBlockRoom - c_nTableSize;  // T + L = 102,400
  struct t_row {
    const char* name;
    t_ipUsrHeader header;
    size_t cut;
    t_pyInputPredictUsr::e_refusal want;
  } rows[] = {
      {"header size 20", {usr::c_nMagic, 20}, 0, t_pyInputPredictUsr::e_refusedHeaderSize},
      {"header size 0xFFFFFFF0", {usr::c_nMagic, 0xFFFFFFF0u}, 0, t_pyInputPredictUsr::e_refusedHeaderSize},
      {"T + L = 102,400", {usr::c_nMagic, tooLargeHeader}, 0, t_pyInputPredictUsr::e_refusedTooLarge},
      {"magic", {0x12345678u}, 0, t_pyInputPredictUsr::e_refusedMagic},
      {"order 2", {usr::c_nMagic, usr::c_nHeaderSize, 0, 2}, 0, t_pyInputPredictUsr::e_refusedOrder},
      {"n = 30", {usr::c_nMagic, usr::c_nHeaderSize, 0, 3, 30}, 0, t_pyInputPredictUsr::e_refusedDim},
      {"table size", {usr::c_nMagic, usr::c_nHeaderSize, 0, 3, 27, 1, c_nTableSize - 2}, 0,
       t_pyInputPredictUsr::e_refusedTableSize},
      {"cut short", {}, 1, t_pyInputPredictUsr::e_refusedShortFile},
      {"cut inside the header", {}, c_nTableSize + 4, t_pyInputPredictUsr::e_refusedShortHeader},
      {"four bytes", {}, c_nTableSize + 24, t_pyInputPredictUsr::e_refusedShortHeader},
  };
  for (const t_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<u8> image = BuildIpUsrImage({{"xia", 9}}, r.header);
    image.resize(image.size() - r.cut);
    PutUsr(image);
    (void)std::remove(m_dir.Path("lumo_ipusr.bin.bad").c_str());
    {
      t_pyInputPredict p(60);
      t_pyInputPredictUsr* u = p.GetUsr();
      ASSERT_TRUE(u->IsAttached());
      EXPECT_EQ(u->GetRefusal(), r.want);
      EXPECT_EQ(u->GetUsrValue('x' - 'a', 'i' - 'a', 0), 0u);
      EXPECT_EQ(u->HeaderWord(usr::c_nOffValue), 60u);
      EXPECT_EQ(u->HeaderWord(usr::c_nOffHeaderSize), usr::c_nHeaderSize);
      EXPECT_EQ(u->GetChanged(), usr::c_nUnchanged);
      EXPECT_EQ(m_dir.Get("lumo_ipusr.bin.bad"), std::string(image.begin(), image.end()));
      EXPECT_FALSE(m_dir.Exists("lumo_ipusr.bin"));
      // Learning and saving writes a new file; the refused one stays aside.
      ASSERT_EQ(p.ImportUsrInfo(u"xi", 2), 1);
      ASSERT_EQ(p.SavePyIPUsrDict(), 1);
      EXPECT_EQ(m_dir.Get("lumo_ipusr.bin").size(), usr::c_nFreshFileSize);
      EXPECT_EQ(m_dir.Get("lumo_ipusr.bin.bad"), std::string(image.begin(), image.end()));
    }
  }
}

TEST_F(InputPredict, ARefusedFileThatCannotBeMovedAsideIsNeverOverwritten) {
  const std::vector<u8> image = BuildIpUsrImage({{"xia", 9}}, {0x12345678u});
  PutUsr(image);
  t_faultyFileSystem fs;
  fs.FailAt(e_fsRename, 1);
  t_fileSystemScope scope(fs);
  t_pyInputPredict p(0);
  EXPECT_EQ(p.GetUsr()->GetRefusal(), t_pyInputPredictUsr::e_refusedMagic);
  ASSERT_EQ(p.ImportUsrInfo(u"xi", 2), 1);
  fs.FailAt(e_fsRename, 1);
  EXPECT_EQ(p.SavePyIPUsrDict(), 0);
  EXPECT_EQ(p.GetUsr()->GetSaveResult(), t_pyInputPredictUsr::e_saveKept);
  EXPECT_EQ(m_dir.Get("lumo_ipusr.bin"), std::string(image.begin(), image.end()));
  // Once the file can be moved aside, the save goes through.
  EXPECT_EQ(p.SavePyIPUsrDict(), 1);
  EXPECT_EQ(m_dir.Get("lumo_ipusr.bin.bad"), std::string(image.begin(), image.end()));
}

TEST_F(InputPredict, SavesOnlyOnceSomethingWasLearnt) {
  {
    t_pyInputPredict p(60);
    EXPECT_EQ(p.SavePyIPUsrDict(), 0);
    EXPECT_EQ(p.GetUsr()->GetSaveResult(), t_pyInputPredictUsr::e_saveNothing);
    EXPECT_FALSE(m_dir.Exists("lumo_ipusr.bin"));
    ASSERT_EQ(p.ImportUsrInfo(u"xian", 4), 1);
    ASSERT_EQ(p.SavePyIPUsrDict(), 1);
  }
  const std::string file = m_dir.Get("lumo_ipusr.bin");
  ASSERT_EQ(file.size(), usr::c_nFreshFileSize);
  const u8* b = reinterpret_cast<const u8*>(file.data());
  EXPECT_EQ(ReadLe32(b + usr::c_nOffMagic), usr::c_nMagic);
  EXPECT_EQ(ReadLe32(b + usr::c_nOffValue), 60u);
  EXPECT_EQ(ReadLe32(b + usr::c_nOffChanged), usr::c_nChanged);
  EXPECT_EQ(ReadLe16(b + usr::c_nHeaderSize + EntryOffset('i' - 'a', 'a' - 'a', 'n' - 'a')), 1u);
}

TEST_F(InputPredict, TheSecondLoadKeepsTheCountsOfTheFirst) {
  PutUsr(BuildIpUsrImage({{"xia", 9}}, {usr::c_nMagic, usr::c_nHeaderSize, 77}));
  t_pyInputPredict p(60);
  ASSERT_EQ(p.ImportUsrInfo(u"xia", 3), 1);
  ASSERT_EQ(p.LoadPyIPUsrDict(), 1);
  EXPECT_EQ(p.GetUsr()->GetUsrValue('x' - 'a', 'i' - 'a', 0), 10u);
  EXPECT_EQ(p.GetUsr()->HeaderWord(usr::c_nOffValue), 77u);
  // A second object over the same block takes its contents, not the file's.
  t_pyInputPredict q(0);
  EXPECT_EQ(q.GetUsr()->GetUsrValue('x' - 'a', 'i' - 'a', 0), 10u);
}

TEST_F(InputPredict, AFailedSaveLeavesTheOldFileWhole) {
  t_pyInputPredict p(0);
  ASSERT_EQ(p.ImportUsrInfo(u"xian", 4), 1);
  ASSERT_EQ(p.SavePyIPUsrDict(), 1);
  const std::string old = m_dir.Get("lumo_ipusr.bin");
  ASSERT_EQ(p.ImportUsrInfo(u"xian", 4), 1);
  int calls[e_fsStepCount];
  {
    t_faultyFileSystem fs;
    t_fileSystemScope scope(fs);
    ASSERT_EQ(p.SavePyIPUsrDict(), 1);
    for (int s = 0; s < e_fsStepCount; ++s) calls[s] = fs.Calls(static_cast<e_fileStep>(s));
  }
  ASSERT_TRUE(m_dir.Put("lumo_ipusr.bin", old));
  const e_fileStep steps[] = {e_fsOpen, e_fsWrite, e_fsFlush, e_fsSync, e_fsClose, e_fsRename};
  for (e_fileStep step : steps) {
    ASSERT_GT(calls[step], 0) << step;
    for (int nth = 1; nth <= calls[step]; ++nth) {
      SCOPED_TRACE("step " + std::to_string(step) + " call " + std::to_string(nth));
      t_faultyFileSystem fs;
      fs.FailAt(step, nth);
      t_fileSystemScope scope(fs);
      EXPECT_EQ(p.SavePyIPUsrDict(), 0);
      EXPECT_EQ(p.GetUsr()->GetSaveResult(), t_pyInputPredictUsr::e_saveFailed);
      EXPECT_EQ(m_dir.Get("lumo_ipusr.bin"), old);
    }
  }
  ASSERT_EQ(p.SavePyIPUsrDict(), 1);
  EXPECT_NE(m_dir.Get("lumo_ipusr.bin"), old);
}

}  // namespace
