// The dictionary facade over the complete sample data folder: it spans the
// sample-data builder, so it lives with the tools' tests.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "celldict/cell_dict_registration.h"
#include "celldict/uud_file.h"
#include "dict/app_category_list.h"
#include "dict/cell_dict_services.h"
#include "dict/common_family.h"
#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/rand_data_reader.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/time_aware_dict.h"
#include "dict/url_email_dict.h"
#include "runtime/heap.h"
#include "runtime/parameters.h"
#include "tests/tools/sample_folder_fixture.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sample_data.h"
#include "testsupport/temp_dir.h"

namespace {

using t_step = t_pyDictInterface::e_attachStep;

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// The system dictionary and the syllable tree outlive a facade; the fixture
// drops them after each test, which starts them anew over its own images.
class DictFacadeTest : public t_sampleFolderTest {
 protected:
  DictFacadeTest() : t_sampleFolderTest("vd_facade") {}
  void ServeAll() { m_data.Serve(*m_pFiles); }
};

TEST_F(DictFacadeTest, AttachesTheCompleteFolderAndAnswersThroughEveryTable) {
  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  for (int s = 0; s < t_step::e_stepCount; ++s) {
    const auto& r = f.GetAttachRecord(static_cast<t_step>(s));
    SCOPED_TRACE(r.m_szName);
    EXPECT_TRUE(r.m_bTried);
    const bool optionalUserFile = s == t_step::e_stepExt || s == t_step::e_stepCell || s == t_step::e_stepInputStr;
    if (!optionalUserFile) {
      EXPECT_TRUE(r.m_bAttached) << r.m_szWhy;
    }
  }
  EXPECT_FALSE(f.GetAttachRecord(t_step::e_stepExt).m_bAttached) << "no extension dictionary service registered";
  EXPECT_NE(f.GetDictVersionAndData(), 0u);
  EXPECT_NE(f.GetRandData()->GetRandData(), nullptr);
  EXPECT_EQ(t_timeAwareDict::Instance()->GetTimeAwareFreq(U(u"早上好"), 3, 1), 500u);
  EXPECT_TRUE(t_predictBigram::m_pPredictBigram->IsLoaded());
  EXPECT_TRUE(f.GetCommonFamily()->IsLoaded());
  EXPECT_EQ(f.GetAppCategoryID(U(u"org.example.shop")), 2);
  EXPECT_TRUE(t_pyTree::GetInstance()->IsLoaded());
  EXPECT_TRUE(f.GetUsrDict()->IsCreated());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.GetPicBigram(i)->IsLoaded());
  ASSERT_TRUE(f.SetUrlMail(true));
  ASSERT_TRUE(f.GetUrlMail()->CheckUrlMail(U(u"www.ex"), KEYBOARD_26KEY, false));
  int s = 0, e = 0;
  EXPECT_EQ(f.GetUrlMail()->GetMatchResultCount(e_dictWebAddress, s, e), 3);
  EXPECT_TRUE(f.SetAppEnv(U(u"org.example.chat")));
  EXPECT_EQ(t_parameters::GetInstance()->GetAppCategoryID(), 1u);
  EXPECT_TRUE(f.LoadNameMode(1));
  // The word-pair table is written only with the corpus counts.
  EXPECT_EQ(f.SetBigram(true), m_pFiles->count("lumo_bigram.bin") == 1);
  // The engine registers the cell-dictionary services for the process: an
  // earlier test in this process may have made one.
  i_cellDictServices* registered = GetCellDictServices();
  SetCellDictServices(nullptr);
  EXPECT_EQ(f.MergeUUD2UsrDict(U(u"/x.uud")), -1) << "no exchange service registered";
  EXPECT_FALSE(f.ChangeCmDict2UUD(U(u"/x.uud")));
  EXPECT_EQ(f.BuildExtDictForAndroid(U(u"/d"), nullptr, nullptr), 0);
  SetCellDictServices(registered);
}

// The word searches stop reading a node's ids at the first that cannot
// enter their best few: the syllable tree the facade attaches (from the
// folder's cache) must list every node's words most frequent first, by the
// frequency the system dictionary gives them.
TEST_F(DictFacadeTest, EveryTreeNodeListsItsWordsMostFrequentFirst) {
  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  // The cache, read as the input manager reads it after the load.
  t_sysTree* tree = t_sysTree::Instance();
  const t_sysDict* dict = t_sysDict::Instance();
  ASSERT_TRUE(tree && dict && tree->ReadSysDictSerDataFromFile());
  ASSERT_TRUE(tree->IsReady());
  t_sysTree::t_subtreeIterator walk(0, tree);
  int nodes = 0, ids = 0;
  std::vector<u32> at(127);
  while (walk.Next()) {
    const int n = tree->GetOffset(walk.GetNode(), at.data(), static_cast<int>(at.size()));
    ++nodes;
    ids += n;
    for (int i = 1; i < n; ++i)
      ASSERT_LE(dict->GetSysWordFreq(at[i - 1]), dict->GetSysWordFreq(at[i])) << "node " << walk.GetNode() << " id " << i;
  }
  EXPECT_GT(nodes, 10000);
  EXPECT_GT(ids, 40000);
}

TEST_F(DictFacadeTest, LearntPairAndMailAddressSurviveSaveAndReload) {
  const std::vector<u16> syl{6, PinyinId("ni"), PinyinId("hao"), PinyinId("ma")};
  {
    t_pyDictInterface f(&m_heap);
    ASSERT_TRUE(f.LoadDict());
    ASSERT_TRUE(f.SetUrlMail(true));
    ASSERT_EQ(f.GetPicAssocUsrDict()->LearnWord(syl.data(), U(u"你好吗"), 2, false, false), 1);
    f.LearnMailSuffix(U(u"someone@friends.org"));
    // The pair dictionaries that learnt nothing have nothing to save.
    EXPECT_FALSE(f.SavePicDict(true));
    EXPECT_TRUE(m_dir.Exists("lumo_pea_usr.bin"));
    EXPECT_FALSE(m_dir.Exists("lumo_usr_pe.bin")) << "only the pairs";
    f.UsrDict_Save();
  }
  t_sysDict::Delete_S();
  t_pyTree::DestroyInstance();
  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  u16 freq = 0;
  u32 time = 0;
  EXPECT_EQ(f.GetPicAssocUsrDict()->IsUsrBigram(syl.data(), U(u"你好吗"), 2, false, freq, time, 0), 1);
  ASSERT_TRUE(f.SetUrlMail(true));
  ASSERT_TRUE(f.GetUrlMail()->CheckUrlMail(U(u"me@fr"), KEYBOARD_26KEY, false));
  int s = 0, e = 0;
  EXPECT_EQ(f.GetUrlMail()->GetMatchResultCount(e_dictUsrMailSuffix, s, e), 1);
  EXPECT_TRUE(f.InitFreqers());
}

TEST_F(DictFacadeTest, ChatApplicationsHaveTheirOwnPictureLearner) {
  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  t_parameters* p = t_parameters::GetInstance();
  ASSERT_NE(p, nullptr);
  p->SetAppChat(false);
  t_usrFreqer* outside = f.GetUsrFreqerByPicDictType(e_dictPictureAssocB);
  p->SetAppChat(true);
  EXPECT_NE(f.GetUsrFreqerByPicDictType(e_dictPictureAssocB), outside);
  EXPECT_EQ(f.GetPicAssocUsrDict(), f.GetPicBigram(2));
  p->SetAppChat(false);
  EXPECT_EQ(f.GetUsrFreqerByPicDictType(e_dictNone), nullptr);
}

TEST_F(DictFacadeTest, EachTableMissingOrCorruptIsLeftOut) {
  struct {
    const char* file;
    t_step step;
    bool required;
  } rows[] = {
      {"rand.bin", t_step::e_stepRand, true},
      {"lumo_sys.bin", t_step::e_stepSysDict, true},
      {"lumo_tam.bin", t_step::e_stepTimeAware, true},
      {"lumo_shw.bin", t_step::e_stepSingleAssoc, true},
      {"lumo_pred.bin", t_step::e_stepPredict, true},
      {"lumo_asso_trigger.bin", t_step::e_stepTrigger, false},
      {"lumo_ui.bin", t_step::e_stepUi, true},
      {"lumo_sw_sys.bin", t_step::e_stepSwSys, true},
      {"lumo_splt.bin", t_step::e_stepSplitInput, true},
      {"lumo_tb.bin", t_step::e_stepTb, true},
      {"lumo_py.bin", t_step::e_stepPyTree, true},
      {"lumo_cf.bin", t_step::e_stepCommonFamily, false},
      {"lumo_aid.bin", t_step::e_stepAppCategory, false},
  };
  for (const auto& r : rows) {
    for (bool corrupt : {false, true}) {
      SCOPED_TRACE(std::string(r.file) + (corrupt ? " corrupt" : " missing"));
      ServeAll();
      if (corrupt) {
        std::vector<u8> bad = m_pFiles->at(r.file);
        bad.resize(1);  // shorter than any header, and than one random value
        m_provider.SetFile(r.file, bad);
      } else {
        m_provider.SetFile(r.file, {});
      }
      {
        t_pyDictInterface f(&m_heap);
        EXPECT_EQ(f.LoadDict(), !r.required);
        EXPECT_FALSE(f.GetAttachRecord(r.step).m_bAttached);
        EXPECT_STRNE(f.GetAttachRecord(r.step).m_szWhy, "");
        EXPECT_STRNE(f.GetAttachRecord(r.step).m_szWhy, "missing or refused");
        if (r.step == t_step::e_stepUi) {
          EXPECT_STREQ(f.GetAttachRecord(r.step).m_szWhy, corrupt ? "fewer bytes than the header" : "the block cannot be opened");
        }
        // The rest still attached and answers.
        for (int s = 0; s < t_step::e_stepCount; ++s) {
          if (s == r.step || s == t_step::e_stepExt || s == t_step::e_stepCell || s == t_step::e_stepInputStr)
            continue;
          EXPECT_TRUE(f.GetAttachRecord(static_cast<t_step>(s)).m_bAttached) << f.GetAttachRecord(static_cast<t_step>(s)).m_szName;
        }
        EXPECT_EQ(f.GetAppCategoryID(U(u"org.example.shop")), r.step == t_step::e_stepAppCategory ? 0 : 2);
        EXPECT_TRUE(f.GetUsrDict()->IsCreated());
      }
      t_sysDict::Delete_S();
      t_pyTree::DestroyInstance();
    }
  }
}

TEST_F(DictFacadeTest, ExchangeFilesGoThroughTheRegisteredCellServices) {
  RegisterCellDictionaries();
  const std::u16string in = m_dir.Path16("in.uud"), out = m_dir.Path16("out.uud");
  t_UUDWriter w;
  ASSERT_EQ(w.OpenUUD(U(in.c_str())), t_UUDWriter::e_writeOk);
  ASSERT_TRUE(w.AddPyStrChinese(U(u"ni")));
  ASSERT_TRUE(w.AddPyStrChinese(U(u"hao")));
  ASSERT_TRUE(w.SetWords(U(u"你好")));
  ASSERT_TRUE(w.SetFreq(7));
  ASSERT_EQ(w.WriteRecord(), t_UUDWriter::e_writeOk);
  ASSERT_TRUE(w.CloseUUD());

  t_pyDictInterface f(&m_heap);
  ASSERT_TRUE(f.LoadDict());
  EXPECT_EQ(f.MergeUUD2UsrDict(U(in.c_str())), 1);
  EXPECT_EQ(f.ChangeUsrDict2UUD(U(out.c_str())), 1);
  EXPECT_TRUE(f.ChangeCmDict2UUD(U(m_dir.Path16("cm.uud").c_str())));
  // The export reads back as the record that went in.
  t_UUDReader r;
  ASSERT_EQ(r.OpenUUDAndReadHead(m_dir.Path("out.uud").c_str()), t_UUDReader::e_openOk);
  ASSERT_EQ(r.ReadRecord(), t_UUDReader::e_readRecord);
  u16 words[16];
  ASSERT_TRUE(r.GetWords(words, 16));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(words)), u"你好");
  int freq = 0;
  ASSERT_TRUE(r.GetFreq(&freq));
  EXPECT_EQ(freq, 7);
}

}  // namespace
