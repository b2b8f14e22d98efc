// End to end over the real engine: a session types, commits and is taught
// by the host, saves and is released; a new session over the same folders
// reads back, store by store, what the first one learnt. Each row reads its
// store's own contents (not a file's presence), and must differ from what
// the store read before anything was learnt, so a row that passes without
// its file being written and read again is impossible.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/ct_adapt_services.h"
#include "adapt/input_predict.h"
#include "adapt/input_predict_layout.h"
#include "adapt/single_word_adjust.h"
#include "convert/py_ct_interface.h"
#include "convert/single_word_input.h"
#include "decode/usr_correct.h"
#include "dict/py_dict_interface.h"
#include "dict/single_word_hand_assoc.h"
#include "dict/usr_legend_dict.h"
#include "tests/tools/shell_save_session.h"

namespace {

using namespace n_saveSession;

std::string Count(const t_usrDict* d) { return d ? std::to_string(d->GetWordCount()) : "none"; }
std::string Count(const t_usrBigramDict* d) { return d ? Count(d->GetDict()) : "none"; }

// One store's contents as text, for comparing before and after a reopen.
struct t_readOut {
  const char* store;
  std::function<std::string(CInputManager&)> read;
  // false for a store that keeps what it read and learns nothing that lasts.
  bool learns = true;
};

const std::vector<t_readOut>& ReadOuts() {
  static const std::vector<t_readOut> rows = {
      {"user dictionary",
       [](CInputManager& m) {
         t_pyDictInterface* d = m.GetDictInterface();
         return d && d->GetUsrDict() ? Count(d->GetUsrDict()->GetDict(e_usrDictMain)) : "none";
       }},
      {"context adjuster word pairs",
       [](CInputManager&) {
         t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(false);
         if (!ca) return std::string("none");
         u32 assoc = 0, pairs = 0;
         ca->GetAssocAndUsrBigramNum(assoc, pairs);
         return std::to_string(assoc) + "/" + std::to_string(pairs) + "/" + Count(&ca->GetDcaDict());
       }},
      {"single-character splices",
       [](CInputManager&) {
         t_singleWordAdjust* sw = t_singleWordAdjust::Existing();
         return sw ? Count(&sw->GetSplice3Dict()) + "/" + Count(&sw->GetSplice4Dict()) : "none";
       }},
      {"association",
       [](CInputManager& m) {
         const t_pyCtInterface* ct = m.GetCtInterface();
         auto* own = ct ? dynamic_cast<t_ctAdaptServicesImpl*>(ct->GetAdaptServices().tactic) : nullptr;
         return own ? Count(own->Tactic().GetDict()) : "none";
       }},
      {"emoticon association",
       [](CInputManager& m) {
         t_pyDictInterface* d = m.GetDictInterface();
         return d ? Count(d->GetCloudSmileAssocUsrDict()) : "none";
       }},
      {"trigger words",
       [](CInputManager&) {
         t_assoTrigger* t = t_assoTrigger::Existing();
         return t ? Count(t->GetPersonalDict()) : "none";
       }},
      {"picture pairs",
       [](CInputManager& m) {
         t_pyDictInterface* d = m.GetDictInterface();
         if (!d) return std::string("none");
         std::string out;
         for (int i = 0; i < 3; ++i) out += Count(d->GetPicBigram(i)) + "/";
         return out;
       }},
      {"user correction",
       [](CInputManager&) {
         t_UsrCorrect* u = t_UsrCorrect::PeekInstance();
         if (!u) return std::string("none");
         u16 chars[8] = {};
         int counts[8] = {};
         int total = 0;
         const int n = u->GetUsrPos('p' - 'a', 1, 2, chars, counts, total);
         return std::to_string(n) + ":" + std::to_string(chars[0]) + "x" + std::to_string(total);
       }},
      {"next-letter prediction",
       [](CInputManager& m) {
         t_pyInputPredict* p = m.GetPredict();
         if (!p || !p->GetUsr()) return std::string("none");
         const int n = t_pyInputPredict::LetterIndex('n'), i = t_pyInputPredict::LetterIndex('i'),
                   h = t_pyInputPredict::LetterIndex('h');
         return std::to_string(p->GetUsr()->GetUsrValue(n, i, n_inputPredictLayout::c_nNoLetter)) + "/" +
                std::to_string(p->GetUsr()->GetUsrValue(n, i, h));
       }},
      {"hand association",
       [](CInputManager&) {
         SingleWordHandAssocController* h = SingleWordHandAssocController::PeekInstance();
         if (!h) return std::string("none");
         t_SingleHandAssocBigram out[4] = {};
         int count = 0;
         if (!h->GetSingleWordAssocGrams(U(c_szHandFirst), out, 4, count, nullptr) || count < 1)
           return std::string("0");
         return std::to_string(count) + ":" + std::to_string(out[0].second[0]);
       }},
      {"user profile archive",
       [](CInputManager&) {
         t_usrArchives* a = t_usrArchives::Instance();
         if (!a) return std::string("none");
         const int at = a->FileHandler().GetDataInfoIndex(c_szArchiveRecord);
         const auto* r = at < 0 ? nullptr : a->FileHandler().GetRecord(static_cast<u32>(at));
         return r ? std::string(reinterpret_cast<const char*>(r->m_pData), r->m_nSize) : std::string("absent");
       },
       false},
      {"stroke user dictionary",
       [](CInputManager& m) {
         CSingleWordInput* bh = m.GetBhInput();
         if (!bh) return std::string("none");
         u16 freq = 0, time = 0;
         return bh->UserDict().FindWord(U(c_szStrokeWord), 2, freq, time) ? std::to_string(freq) : "absent";
       }},
      {"typing statistics",
       [](CInputManager& m) {
         unsigned total = 0, best = 0;
         (void)m.GetHistoryInputStatis(total, best);
         return std::to_string(total);
       }},
  };
  return rows;
}

std::vector<std::string> ReadAll(CInputManager& m) {
  std::vector<std::string> out;
  for (const t_readOut& r : ReadOuts()) out.push_back(r.read(m));
  return out;
}

class ShellSaveReopenTest : public SaveSessionTest {
 protected:
  // A first session: what every store reads before learning and after,
  // then the save and the release.
  void LearnSaveAndRelease() {
    PutProfileArchive();
    std::unique_ptr<t_session> s = Open();
    SwitchEveryStoreOn(*s);
    m_fresh = ReadAll(*s->GetManager());
    LearnInEveryStore(*s);
    m_learnt = ReadAll(*s->GetManager());
    ASSERT_TRUE(s->SaveUsrDict());
    s->Release();
  }
  std::vector<std::string> Reopened() {
    std::unique_ptr<t_session> s = Open();
    SwitchEveryStoreOn(*s);
    std::vector<std::string> out = ReadAll(*s->GetManager());
    s->Release();
    return out;
  }

  std::vector<std::string> m_fresh, m_learnt;
};

TEST_F(ShellSaveReopenTest, EveryStoreReadsBackWhatWasLearnt) {
  ASSERT_NO_FATAL_FAILURE(LearnSaveAndRelease());
  const std::vector<std::string> reopened = Reopened();
  for (size_t i = 0; i < ReadOuts().size(); ++i) {
    SCOPED_TRACE(ReadOuts()[i].store);
    EXPECT_NE(m_learnt[i], "none") << "the store exists";
    if (ReadOuts()[i].learns) {
      EXPECT_NE(m_learnt[i], m_fresh[i]) << "the session taught the store";
    }
    EXPECT_EQ(reopened[i], m_learnt[i]);
  }
}

// The control: without the saved files a new session reads what fresh
// stores read, so nothing above came back from memory the release left.
TEST_F(ShellSaveReopenTest, WithoutTheSavedFilesNothingComesBack) {
  ASSERT_NO_FATAL_FAILURE(LearnSaveAndRelease());
  for (const t_tempDir* dir : {&m_user, &m_sys}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir->Folder(), ec)) std::filesystem::remove(e.path(), ec);
  }
  PutProfileArchive();
  EXPECT_EQ(Reopened(), m_fresh);
}

}  // namespace
