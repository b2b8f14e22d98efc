#include "dict/py_dict_interface.h"

#include <cstring>
#include <new>

#include "dict/app_bigram.h"
#include "dict/app_category_list.h"
#include "dict/bigram_dict.h"
#include "dict/common_family.h"
#include "dict/dict_folder_path.h"
#include "dict/input_str_coder.h"
#include "dict/lumo_ui.h"
#include "dict/name_data.h"
#include "dict/predict_bigram.h"
#include "dict/py_tree.h"
#include "dict/rand_data_reader.h"
#include "dict/single_word_associate.h"
#include "dict/single_word_dict_reader.h"
#include "dict/single_word_sys.h"
#include "dict/smile_dict_reader.h"
#include "dict/sys_dict.h"
#include "dict/table_unicode_index.h"
#include "dict/time_aware_dict.h"
#include "dict/tone_word.h"
#include "dict/traditional_convert_engine.h"
#include "dict/url_email_dict.h"
#include "dict/usr_dict_services.h"
#include "runtime/data_files_name.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

bool IsPureDigitEntry(const i16* syllables) {
  if (!syllables) return true;
  const int n = n_lstring::UnitLen(syllables);
  constexpr u16 c_nDigitZero = 439;
  for (int i = 0; i < n; ++i)
    if (n_lstring::UnitAt(syllables, i) != c_nDigitZero) return false;
  return true;
}

int FindPosInWStr(const u16* text, u16 c) {
  if (!text) return -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] == c) return i;
  return -1;
}

// The text services the user dictionaries ask of the read-only tables.
class t_facadeTextServices final : public i_usrDictTextServices {
 public:
  e_answer ConvertWordToTraditional(const u16* word, int len, u16* out, int cap) override {
    const CTraditionalConvertEngine* e = CTraditionalConvertEngine::GetInstance();
    if (!e) return e_notAvailable;
    if (!word || !out || len < 0 || cap <= len) return e_failed;
    return e->ConvertWordWithNoHeap(word, len, out, cap) ? e_done : e_failed;
  }
  e_answer PicIdFromHexText(const u16* text, int len, u16& id) override {
    // Exactly the four digits that follow the picture prefix.
    if (!text || len < 4) return e_failed;
    return t_toneWord::convHexStrToPicId(text, id) ? e_done : e_failed;
  }
};

namespace {

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }


// Why a table did not attach: no reader, no path that fits, or the reader's
// own reason (read only when there was a reader and a path to try).
template <class T, class F>
const char* Why(const T* reader, const u16* path, F readerReason) {
  if (!reader) return "no memory";
  if (!path) return "the path does not fit";
  return readerReason();
}

bool InChat() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsAppChat();
}

}  // namespace

t_pyDictInterface::t_pyDictInterface(t_heap* heap) : m_pHeap(heap) {
  m_pUsrDict = new (std::nothrow) t_usrDictInterface();
  m_pCellReader = new (std::nothrow) CSingleWordDictReader();
  m_pSysSingleWord = new (std::nothrow) t_sysDict_SingleWord();
  m_pUi = new (std::nothrow) t_lumo_Ui();
  m_pUnicodeIndex = new (std::nothrow) CTableUnicodeIndex();
  m_pSplitInput = new (std::nothrow) CSmileDictReader();
  if (t_extDictFactory make = GetExtDictFactory()) m_pExtDict = make(heap);
  m_pRandData = new (std::nothrow) t_RandDataReader();
  m_pCommonFamily = new (std::nothrow) t_commonFamily();
  m_pAppCategory = new (std::nothrow) t_appCategoryList();
  m_pNameData = new (std::nothrow) t_NameData();
  m_pBigram = new (std::nothrow) t_Bigram();
  m_pAppBigram = new (std::nothrow) t_appBigram();
  for (t_usrBigramDict*& p : m_apPicBigram) p = new (std::nothrow) t_usrBigramDict(false);
  for (t_usrFreqer& f : m_aPicFreqer) f = t_usrFreqer{};
  if (!t_predictBigram::m_pPredictBigram) t_predictBigram::m_pPredictBigram = new (std::nothrow) t_predictBigram();
  (void)t_sysDict::Instance();
  m_pTextServices = new (std::nothrow) t_facadeTextServices();
  if (m_pTextServices && !GetUsrDictTextServices()) SetUsrDictTextServices(m_pTextServices);
}

t_pyDictInterface::~t_pyDictInterface() {
  if (m_pTextServices && GetUsrDictTextServices() == m_pTextServices) SetUsrDictTextServices(nullptr);
  delete m_pTextServices;
  delete m_pUrlMail;
  for (t_usrBigramDict* p : m_apPicBigram) delete p;
  delete m_pAppBigram;
  delete m_pBigram;
  delete m_pNameData;
  delete m_pAppCategory;
  delete m_pCommonFamily;
  delete m_pRandData;
  delete m_pExtDict;
  delete m_pSplitInput;
  delete m_pUnicodeIndex;
  delete m_pUi;
  delete m_pSysSingleWord;
  delete m_pCellReader;
  delete m_pUsrDict;
  // The tables only this facade attaches go with it; the system dictionary
  // and the syllable tree stay (see the header).
  delete t_predictBigram::m_pPredictBigram;
  t_predictBigram::m_pPredictBigram = nullptr;
  delete t_predictBigram::m_pGeneralTrigger;
  t_predictBigram::m_pGeneralTrigger = nullptr;
  t_timeAwareDict::DestroyInstance();
  t_singleWordAssociate::DestroyInstance();
}

void t_pyDictInterface::Record(e_attachStep step, const char* name, bool required, bool attached, const char* why) {
  t_attachRecord& r = m_aAttach[step];
  r.m_szName = name;
  r.m_bRequired = required;
  r.m_bTried = true;
  r.m_bAttached = attached;
  r.m_szWhy = attached ? "" : (why ? why : "not attached");
}

namespace {

enum e_dataFolder { e_sysFolder, e_usrFolder, e_noFile };

// One table the facade attaches: its file (or what the step makes), where the
// file lives and whether the facade can work without it.
struct t_dataFileRow {
  t_pyDictInterface::e_attachStep step;
  const char* name;
  e_dataFolder folder;
  bool required;
};

using S = t_pyDictInterface;
// The tables in the fixed order they attach: the cell table reads the random
// numbers and the character codes, so both come before it.
constexpr t_dataFileRow c_aDataFiles[] = {
    {S::e_stepRand, "rand.bin", e_sysFolder, true},
    {S::e_stepSysDict, "lumo_sys.bin", e_sysFolder, true},
    {S::e_stepTimeAware, "lumo_tam.bin", e_sysFolder, true},
    {S::e_stepSingleAssoc, "lumo_shw.bin", e_sysFolder, true},
    {S::e_stepPredict, "lumo_pred.bin", e_sysFolder, true},
    {S::e_stepTrigger, "lumo_asso_trigger.bin", e_sysFolder, false},
    {S::e_stepUi, "lumo_ui.bin", e_sysFolder, true},
    {S::e_stepSwSys, "lumo_sw_sys.bin", e_sysFolder, true},
    {S::e_stepSplitInput, "lumo_splt.bin", e_sysFolder, true},
    {S::e_stepTb, "lumo_tb.bin", e_sysFolder, true},
    {S::e_stepPyTree, "lumo_py.bin", e_noFile, true},  // loaded with the syllable tree
    {S::e_stepExt, "lumo_ext.bin", e_usrFolder, false},
    {S::e_stepCell, "lumo_cell.bin", e_usrFolder, false},
    {S::e_stepCommonFamily, "lumo_cf.bin", e_sysFolder, false},
    {S::e_stepAppCategory, "lumo_aid.bin", e_sysFolder, false},
    {S::e_stepUsrDicts, "user dictionaries", e_noFile, true},
    {S::e_stepInputStr, "lumo_InputStr.bin", e_sysFolder, false},
    {S::e_stepPicBigram, "picture pair dictionaries", e_noFile, true},
};
static_assert(sizeof c_aDataFiles / sizeof c_aDataFiles[0] == S::e_stepCount, "one row a step");

constexpr bool RowsInStepOrder() {
  for (int i = 0; i < S::e_stepCount; ++i)
    if (c_aDataFiles[i].step != i) return false;
  return true;
}
static_assert(RowsInStepOrder(), "the rows follow the steps");

// The row's file in its folder; false for a row without a file or a path that
// does not fit.
bool RowPath(const t_dataFileRow& r, u16 (&out)[512]) {
  if (r.folder == e_noFile) return false;
  u16 name[64] = {};
  for (int i = 0; r.name[i]; ++i) {
    if (i + 1 >= 64) return false;
    name[i] = static_cast<u8>(r.name[i]);
  }
  const u16* folder =
      r.folder == e_sysFolder ? t_DictFolderPath::ms_szSysDictFolderPath : t_DictFolderPath::ms_szUsrDictFolderPath;
  return t_dataFilesName::catPathAndName(folder, name, out, 512) != 0;
}

}  // namespace

bool t_pyDictInterface::LoadDict() {
  bool ok = true;
  for (const t_dataFileRow& r : c_aDataFiles) {
    u16 path[512] = {};
    const bool havePath = RowPath(r, path);
    const char* why = nullptr;
    const bool attached = AttachStep(r.step, havePath ? path : nullptr, why);
    if (!attached && !why) why = r.folder != e_noFile && !havePath ? "the path does not fit" : "missing or refused";
    Record(r.step, r.name, r.required, attached, why);
    if (r.required && !attached) ok = false;
  }
  return ok;
}

bool t_pyDictInterface::AttachStep(e_attachStep step, const u16* path, const char*& why) {
  switch (step) {
    case e_stepRand: {
      const bool a = m_pRandData && path && m_pRandData->Attach(path);
      why = Why(m_pRandData, path, [this] { return t_RandDataReader::RefusalText(m_pRandData->GetRefusal()); });
      return a;
    }
    case e_stepSysDict: {
      t_sysDict* d = t_sysDict::Instance();
      const bool a = d && path && d->Attach(path);
      why = Why(d, path, [d] { return t_sysDict::RefusalText(d->GetRefusal()); });
      return a;
    }
    case e_stepTimeAware: {
      t_timeAwareDict* d = t_timeAwareDict::Instance();
      const bool a = d && path && d->Attach(path, U(u"mem_timeaware_dic"));
      why = Why(d, path, [d] { return t_timeAwareDict::RefusalText(d->GetRefusal()); });
      return a;
    }
    case e_stepSingleAssoc: {
      t_singleWordAssociate* d = t_singleWordAssociate::Instance();
      const bool a = d && path && d->Attach(path, U(u"mem_singleword_associate_dic"));
      why = Why(d, path, [d] { return t_singleWordAssociate::RefusalText(d->GetRefusal()); });
      return a;
    }
    case e_stepPredict:
    case e_stepTrigger: {
      const bool predict = step == e_stepPredict;
      t_predictBigram*& slot = predict ? t_predictBigram::m_pPredictBigram : t_predictBigram::m_pGeneralTrigger;
      if (!slot) slot = new (std::nothrow) t_predictBigram();
      t_predictBigram* d = slot;
      const bool a = d && path && d->Attach(path, U(predict ? u"mem_prebigram_dic" : u"mem_general_trigger_dic"));
      why = Why(d, path, [d] { return t_predictBigram::RefusalText(d->GetRefusal()); });
      return a;
    }
    case e_stepUi: {
      const bool a = m_pUi && path && m_pUi->Attach(path);
      why = Why(m_pUi, path, [this] { return t_lumo_Ui::RefusalText(m_pUi->GetRefusal()); });
      return a;
    }
    case e_stepSwSys: {
      const bool a = m_pSysSingleWord && path && m_pSysSingleWord->Attach(path);
      why = Why(m_pSysSingleWord, path,
                [this] { return t_sysDict_SingleWord::RefusalText(m_pSysSingleWord->GetRefusal()); });
      return a;
    }
    case e_stepSplitInput: {
      const bool a = m_pSplitInput && path && m_pSplitInput->Attach(path, U(u"mem_splitinput_dic"));
      why = Why(m_pSplitInput, path, [this] { return CSmileDictReader::RefusalText(m_pSplitInput->GetRefusal()); });
      return a;
    }
    case e_stepTb: {
      const bool a = m_pUnicodeIndex && path && m_pUnicodeIndex->Attach(path);
      why = Why(m_pUnicodeIndex, path,
                [this] { return CTableUnicodeIndex::RefusalText(m_pUnicodeIndex->GetRefusal()); });
      return a;
    }
    case e_stepPyTree: {
      t_pyTree* t = t_pyTree::GetInstance();
      why = t ? t_pyTree::RefusalText(t->GetRefusal()) : "no memory";
      return t && t->IsLoaded();
    }
    case e_stepExt:
      if (path) {
        std::memcpy(m_szExtDictPath, path, sizeof m_szExtDictPath);
      } else {
        m_szExtDictPath[0] = 0;
      }
      if (!m_pExtDict) why = "no extension dictionary service";
      return path && m_pExtDict && m_pExtDict->Attach(m_szExtDictPath, U(u"mem_ext_dict"));
    case e_stepCell: {
      const bool a =
          m_pCellReader && m_pRandData && path && m_pCellReader->Attach(path, U(u"mem_cell_dic"), m_pRandData, m_pUi);
      why = Why(m_pCellReader, path,
                [this] { return CSingleWordDictReader::RefusalText(m_pCellReader->GetRefusal()); });
      return a;
    }
    case e_stepCommonFamily: {
      const bool a = m_pCommonFamily && path && m_pCommonFamily->Attach(path);
      why = Why(m_pCommonFamily, path, [this] { return t_commonFamily::RefusalText(m_pCommonFamily->GetRefusal()); });
      return a;
    }
    case e_stepAppCategory: {
      const bool a = m_pAppCategory && path && m_pAppCategory->Attach(path);
      why = Why(m_pAppCategory, path, [this] { return t_appCategoryList::RefusalText(m_pAppCategory->GetRefusal()); });
      return a;
    }
    case e_stepUsrDicts:
      why = "a user dictionary cannot be created";
      return m_pUsrDict && m_pUsrDict->Create();
    case e_stepInputStr: {
      t_InputStrCoder* c = t_InputStrCoder::Instance();
      return c && path && c->SetDictPath(path) && c->InitInputStrCoder() == 1;
    }
    case e_stepPicBigram: {
      bool a = true;
      const e_UsrBigramType types[4] = {e_usrBigramPic, e_usrBigramPicUsr, e_usrBigramPicUsrChat,
                                        e_usrBigramCloudSmile};
      for (int i = 0; i < 4; ++i)
        if (!m_apPicBigram[i] || !m_apPicBigram[i]->LoadDict(types[i])) a = false;
      why = "a pair dictionary cannot be created";
      return a;
    }
    case e_stepCount:
      break;
  }
  return false;
}

bool t_pyDictInterface::SetBigram(bool on) {
  t_sysDict* d = t_sysDict::Instance();
  if (!m_pBigram || !d) return false;
  if (!on) {
    (void)m_pBigram->UnloadBigram();
    d->UnloadUuidToOffset();
    return false;
  }
  if (!m_pBigram->LoadBigram()) return false;
  if (!d->MakeUuidToOffset(m_pBigram->GetLeftCount())) {
    (void)m_pBigram->UnloadBigram();
    return false;
  }
  return true;
}

bool t_pyDictInterface::SetUrlMail(bool on) {
  if (!on) {
    delete m_pUrlMail;
    m_pUrlMail = nullptr;
    return true;
  }
  if (m_pUrlMail && m_pUrlMail->IsAttached()) return true;
  delete m_pUrlMail;
  m_pUrlMail = new (std::nothrow) t_UrlMailInterface(m_pHeap);
  return m_pUrlMail && m_pUrlMail->IsAttached();
}

bool t_pyDictInterface::LoadNameMode(unsigned mode) {
  return m_pNameData && m_pNameData->LoadNameData(static_cast<int>(mode));
}

void t_pyDictInterface::SetTraditional(bool on) {
  if (m_pUsrDict) (void)m_pUsrDict->SetTraditional(on);
}

int t_pyDictInterface::GetAppCategoryID(const u16* appName) const {
  if (!m_pAppCategory || !m_pAppCategory->IsAttached()) return 0;
  return m_pAppCategory->GetAppCategoryID(appName);
}

bool t_pyDictInterface::SetAppEnv(const u16* appName) {
  if (m_pAppCategory)
    if (t_parameters* p = t_parameters::GetInstance()) p->SetAppCategoryID(static_cast<u32>(GetAppCategoryID(appName)));
  if (m_pUsrDict) m_pUsrDict->ClearLastBlockInfoAppAll();
  return m_pAppBigram && m_pAppBigram->LoadAppDict();
}

bool t_pyDictInterface::LoadExtDict() {
  return m_pExtDict && m_szExtDictPath[0] && m_pExtDict->Attach(m_szExtDictPath, U(u"mem_ext_dict"));
}

int t_pyDictInterface::UnLoadExtDict() {
  if (m_pExtDict && m_pExtDict->IsLoaded()) m_pExtDict->UnLoadExtDict();
  return 1;
}

bool t_pyDictInterface::UsrDict_Reload() {
  if (!m_pUsrDict || !m_pUsrDict->UpdateUsrDictOfShareMem()) return false;
  const bool cell = m_pCellReader && m_pCellReader->Reattach(m_pRandData, m_pUi);
  const bool ext = m_pExtDict && m_pExtDict->Reattach();
  const bool url = m_pUrlMail && m_pUrlMail->Attach();
  return cell || ext || url;
}

int t_pyDictInterface::UsrDict_Save() {
  t_saveReport::e_saveResult all = t_saveReport::e_saveNothing;
  if (m_pUrlMail) {
    (void)m_pUrlMail->SaveUsrDict();
    if (const t_MailUsrDict* mail = m_pUrlMail->GetMailUsrDict()) all = mail->GetSaveResult();
  }
  const int written = m_pUsrDict ? m_pUsrDict->SaveUsrDict() : 0;
  if (m_pUsrDict) all = t_saveReport::Fold(all, m_pUsrDict->GetSaveResult());
  m_eUsrDictSave = all;
  return written;
}

bool t_pyDictInterface::PicDictsReady() const {
  if (!m_pUsrDict) return false;
  for (const t_usrBigramDict* p : m_apPicBigram)
    if (!p) return false;
  return true;
}

bool t_pyDictInterface::SavePicDict(bool pairsOnly) {
  m_ePicSave = t_saveReport::e_saveNothing;
  if (!PicDictsReady()) return false;
  bool all = true;
  if (!pairsOnly) {
    const e_StdUsrDictID ids[3] = {e_usrDictPic, e_usrDictUsrPic, e_usrDictUsrPicChat};
    for (e_StdUsrDictID id : ids) {
      t_usrDict* d = m_pUsrDict->GetDict(id);
      if (!d || d->SaveUsrDict() != 1) all = false;
      if (d) m_ePicSave = t_saveReport::Fold(m_ePicSave, d->GetSaveResult());
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (m_apPicBigram[i]->SaveDict() != 1) all = false;
    m_ePicSave = t_saveReport::Fold(m_ePicSave, m_apPicBigram[i]->GetSaveResult());
  }
  return all;
}

int t_pyDictInterface::SaveCloudSmileDict() {
  const int written = m_apPicBigram[3] ? m_apPicBigram[3]->SaveDict() : 0;
  m_eCloudSmileSave = m_apPicBigram[3] ? m_apPicBigram[3]->GetSaveResult() : t_saveReport::e_saveNothing;
  return written;
}
int t_pyDictInterface::UsrDict_SaveOnlyTr() { return m_pUsrDict ? m_pUsrDict->SaveOnlyTrUsrDict() : 0; }

int t_pyDictInterface::UsrDict_Restore() { return m_pUsrDict ? m_pUsrDict->Restore() : 0; }
int t_pyDictInterface::UsrDict_Delete(const u8* syllables, const u16* word, EDictType type) {
  return m_pUsrDict && word ? m_pUsrDict->Delete(syllables, word, type) : 0;
}
int t_pyDictInterface::ClearCmDict() { return m_pUsrDict ? m_pUsrDict->ClearCmDict() : 0; }
int t_pyDictInterface::UsrDict_ClearAll() { return m_pUsrDict ? m_pUsrDict->ClearUsrDict() : 0; }
int t_pyDictInterface::IsExistUsrWord(const u8* syllables, const u16* word, EDictType type) {
  return m_pUsrDict ? m_pUsrDict->IsExistUsrWord(syllables, word, type) : 0;
}
bool t_pyDictInterface::GetAllPicIds(u16* out, int cap) { return m_pUsrDict && m_pUsrDict->GetAllPicIds(out, cap); }
u32 t_pyDictInterface::GetPicWordCount() { return m_pUsrDict ? m_pUsrDict->GetUsrDictCount(e_dictPicture) : 0; }
void t_pyDictInterface::ImportAndCalUsrInfo(e_StdUsrDictID id, int feature) {
  if (m_pUsrDict) m_pUsrDict->ImportAndCalUsrInfo(id, feature);
}
u32 t_pyDictInterface::GetPseudoTime() const {
  const t_usrDict* d = m_pUsrDict ? m_pUsrDict->GetDict(e_usrDictMain) : nullptr;
  return d && d->IsLoaded() ? d->GetPseudoTime() : 0;
}
u32 t_pyDictInterface::GetWriteBackTime() const {
  const t_usrDict* d = m_pUsrDict ? m_pUsrDict->GetDict(e_usrDictMain) : nullptr;
  return d ? d->GetDeclineCount() : 0;
}
void t_pyDictInterface::ClearWriteBackTime() {
  if (t_usrDict* d = m_pUsrDict ? m_pUsrDict->GetDict(e_usrDictMain) : nullptr) d->ClearDeclineCount();
}
u32 t_pyDictInterface::GetDictVersionAndData() const {
  const t_sysDict* d = t_sysDict::Instance();
  return d ? d->GetVersion() : 0;
}
int t_pyDictInterface::LearnMailSuffix(const u16* text) { return m_pUrlMail ? m_pUrlMail->LearnWord(text) : 0; }

t_usrBigramDict* t_pyDictInterface::GetPicAssocUsrDict() const { return m_apPicBigram[InChat() ? 2 : 1]; }
t_usrFreqer* t_pyDictInterface::GetPicAssocUsrFreqer() { return &m_aPicFreqer[InChat() ? 2 : 1]; }

t_usrFreqer* t_pyDictInterface::GetUsrFreqerByPicDictType(EDictType type) {
  switch (type) {
    case e_dictPictureAssoc: return &m_aPicFreqer[0];
    case e_dictPictureAssocB:
    case e_dictPictureAssocC: return GetPicAssocUsrFreqer();
    case e_dictPictureAssocD: return &m_aPicFreqer[3];
    default: return nullptr;
  }
}

int t_pyDictInterface::LegendWordWithUsrgram(EDictType type, const u16* syllables, const u16* word,
                                             t_usrBigramInfo& info, t_heap& heap) {
  t_usrBigramDict* d = nullptr;
  if (type == e_dictPictureAssoc) d = m_apPicBigram[0];
  else if (type == e_dictPictureAssocB) d = GetPicAssocUsrDict();
  else if (type == e_dictPictureAssocD) d = m_apPicBigram[3];
  return d ? d->MatchPrefixWord(syllables, word, info, &heap) : 0;
}

bool t_pyDictInterface::InitFreqers() {
  auto init = [](t_usrBigramDict* d, t_usrFreqer& f) {
    u32 now = 0;
    int avg = 0, max = 0;
    if (!d || !d->GetTimeAvgMaxFreq(now, avg, max)) return false;
    f.m_nNow = now;
    f.m_nBase = avg;
    if (max > f.m_nMax) f.m_nMax = max;
    f.m_nRange = f.m_nMax - avg == 0 ? 1 : f.m_nMax - avg;
    f.m_dWeight = 0;
    f.m_dRest = 1;
    return true;
  };
  const bool a = init(m_apPicBigram[0], m_aPicFreqer[0]);
  const bool b = init(GetPicAssocUsrDict(), *GetPicAssocUsrFreqer());
  const bool c = init(m_apPicBigram[3], m_aPicFreqer[3]);
  return a && b && c;
}

int t_pyDictInterface::MergeUUD2UsrDict(const u16* path) {
  i_cellDictServices* s = GetCellDictServices();
  return s ? s->MergeUUD2UsrDict(*this, path) : -1;
}
int t_pyDictInterface::MergeUUD2UsrDict(const u16* path, t_usrDict* dict, EDictType type) {
  i_cellDictServices* s = GetCellDictServices();
  return s ? s->MergeUUD2UsrDict(*this, path, dict, type) : -1;
}
int t_pyDictInterface::ChangeUUDs2UsrDict(const u16* folder) {
  i_cellDictServices* s = GetCellDictServices();
  return s ? s->ChangeUUDs2UsrDict(*this, folder) : -1;
}
int t_pyDictInterface::ChangeUsrDict2UUD(const u16* path) {
  i_cellDictServices* s = GetCellDictServices();
  return s ? s->ChangeUsrDict2UUD(*this, path) : -1;
}
bool t_pyDictInterface::ChangeCmDict2UUD(const u16* path) {
  i_cellDictServices* s = GetCellDictServices();
  return s && s->ChangeCmDict2UUD(*this, path);
}
int t_pyDictInterface::BuildExtDictForAndroid(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output) {
  return m_pExtDict ? m_pExtDict->Build(dir, input, output) : 0;
}
bool t_pyDictInterface::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  i_cellDictServices* s = GetCellDictServices();
  return s && s->BuildUpdateApp(*this, source, patch, output);
}
