/*
 * Creates the dictionary parts, attaches their data files through one table of rows, and forwards
 * saving, user-word and exchange calls to the part that does the work. The constructor allocates
 * without throwing, so a part can be null; the forwarding methods test for that and answer with a
 * neutral value such as 0, false or -1. LoadDict must run after construction: it walks
 * sc_aDataFiles in order and files one record per step. The picture and emoticon pair dictionaries
 * and their frequency data are two parallel arrays, and index 0 to 3 means the same kind in both.
 * The prediction tables are static pointers shared with code outside the object, while most other
 * parts are plain members.
 */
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
#include "runtime/data_file_slots.h"
#include "runtime/data_files_name.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

// Null and zero-length strings both count as pure. Otherwise the first other id decides: {439,
// 439} gives true, {439, 440} gives false at i = 1.
bool IsPureDigitEntry(const i16* syllables) {
  if (!syllables) return true;
  const int n = n_lstring::UnitLen(syllables);
  constexpr u16 c_nDigitZero = 439;
  for (int i = 0; i < n; ++i)
    if (n_lstring::UnitAt(syllables, i) != c_nDigitZero) return false;
  return true;
}

// The loop ends at the terminator before comparing it, so searching for 0 gives -1 and not the
// length. In "abca", 'a' gives 0, the first hit.
int FindPosInWStr(const u16* text, u16 c) {
  if (!text) return -1;
  for (int i = 0; text[i]; ++i)
    if (text[i] == c) return i;
  return -1;
}

// The text services the user dictionaries ask of the read-only tables.
class t_facadeTextServices final : public i_usrDictTextServices {
 public:
  // The missing engine is tested before the arguments, so e_notAvailable wins even over a null
  // word. The capacity must exceed len, which leaves room for one unit after the text: a word of 4
  // units needs cap of 5 or more.
  e_answer ConvertWordToTraditional(const u16* word, int len, u16* out, int cap) override {
    const CTraditionalConvertEngine* e = CTraditionalConvertEngine::GetInstance();
    if (!e) return e_notAvailable;
    if (!word || !out || len < 0 || cap <= len) return e_failed;
    return e->ConvertWordWithNoHeap(word, len, out, cap) ? e_done : e_failed;
  }
  e_answer PicIdFromHexText(const u16* text, int len, u16& id) override {
    // Exactly the four digits that follow the picture prefix.
    if (!text || len < 4) return e_failed;
    // The converter gets no length, so the test above is what guarantees it four units to read. A
    // longer text is accepted.
    return t_toneWord::convHexStrToPicId(text, id) ? e_done : e_failed;
  }
};

namespace {

// Without a parameters object the answer is false, so callers fall back to the picture pairs used
// outside chat.
bool InChat() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsAppChat();
}

}  // namespace

// No file is opened for the parts made here; a failed allocation just leaves a null pointer, which
// the matching LoadDict step later reports as "no memory".
t_pyDictInterface::t_pyDictInterface(t_heap* heap) : m_pHeap(heap) {
  m_pUsrDict = new (std::nothrow) t_usrDictInterface();
  m_pCellReader = new (std::nothrow) CSingleWordDictReader();
  m_pSysSingleWord = new (std::nothrow) t_sysDict_SingleWord();
  m_pUi = new (std::nothrow) t_lumo_Ui();
  m_pUnicodeIndex = new (std::nothrow) CTableUnicodeIndex();
  m_pSplitInput = new (std::nothrow) CSmileDictReader();
  // The factory has to be registered before the facade is built. Without one m_pExtDict stays null
  // and the extension step records that there is no service.
  if (t_extDictFactory make = GetExtDictFactory()) m_pExtDict = make(heap);
  m_pRandData = new (std::nothrow) t_RandDataReader();
  m_pCommonFamily = new (std::nothrow) t_commonFamily();
  m_pAppCategory = new (std::nothrow) t_appCategoryList();
  m_pNameData = new (std::nothrow) t_NameData();
  m_pBigram = new (std::nothrow) t_Bigram();
  m_pAppBigram = new (std::nothrow) t_appBigram();
  for (t_usrBigramDict*& p : m_apPicBigram) p = new (std::nothrow) t_usrBigramDict(false);
  for (t_usrFreqer& f : m_aPicFreqer) f = t_usrFreqer{};
  // Created only when absent because the pointer is static and may already hold a table. The
  // trigger table is not made here; its attach step creates it on demand.
  if (!t_predictBigram::m_pPredictBigram) t_predictBigram::m_pPredictBigram = new (std::nothrow) t_predictBigram();
  (void)t_sysDict::Instance();
  m_pTextServices = new (std::nothrow) t_facadeTextServices();
  // Services registered earlier by someone else are left in place. The destructor makes the
  // matching test, so only this facade's own registration is withdrawn.
  if (m_pTextServices && !GetUsrDictTextServices()) SetUsrDictTextServices(m_pTextServices);
}

t_pyDictInterface::~t_pyDictInterface() {
  // Withdrawn before the delete that follows, so the user dictionaries, destroyed further down,
  // cannot reach a deleted service through the registered pointer.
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
  // The null matters: the constructor and AttachPredictTable create a table only when the pointer
  // is null, so a stale one would be used again by the next facade.
  t_predictBigram::m_pPredictBigram = nullptr;
  delete t_predictBigram::m_pGeneralTrigger;
  t_predictBigram::m_pGeneralTrigger = nullptr;
  t_timeAwareDict::DestroyInstance();
  t_singleWordAssociate::DestroyInstance();
}

// A later run of the same step overwrites its record. m_bTried separates a step that failed from
// one that has not run.
void t_pyDictInterface::Record(e_attachStep step, const char* name, bool required, bool attached, const char* why) {
  t_attachRecord& r = m_aAttach[step];
  r.m_szName = name;
  r.m_bRequired = required;
  r.m_bTried = true;
  r.m_bAttached = attached;
  // Steps hand over a reason even on success, for example the fixed text of the user dictionary
  // step, so it is blanked here. A failure without a reason gets a generic one.
  r.m_szWhy = attached ? "" : (why ? why : "not attached");
}

namespace {

using S = t_pyDictInterface;
using t_answer = S::t_attachAnswer;

// What a reader told: attached, or its own named reason.
template <class R>
t_answer Answer(const R* reader, bool attached) {
  // Callers run the attach inside the argument list, guarded by the same pointer. It has therefore
  // finished when GetRefusal is read here, and a null reader always arrives with attached false.
  if (!reader) return {false, "no memory"};
  return {attached, R::RefusalText(reader->GetRefusal())};
}

// The pointer is taken by reference so that a new table lands in the static member. A refused
// table stays allocated but unloaded, and a repeated LoadDict attaches the same object again.
t_answer AttachPredictTable(t_predictBigram*& table, const u16* path, const u16* block) {
  if (!table) table = new (std::nothrow) t_predictBigram();
  return Answer(table, table && table->Attach(path, block));
}

}  // namespace

// The tables in the fixed order they attach: the cell table reads the random
// numbers and the character codes, so both come before it. A row's slot
// names its file and block (runtime/data_file_slots.h).
const t_pyDictInterface::t_dataFileRow t_pyDictInterface::sc_aDataFiles[] = {
    {e_stepRand, e_slotRand, e_sysFolder, true, nullptr,
     [](S& f, const u16* path, const u16*) {
       return Answer(f.m_pRandData, f.m_pRandData && f.m_pRandData->Attach(path));
     }},
    {e_stepSysDict, e_slotSysDict, e_sysFolder, true, nullptr,
     [](S&, const u16* path, const u16*) {
       t_sysDict* d = t_sysDict::Instance();
       return Answer(d, d && d->Attach(path));
     }},
    {e_stepTimeAware, e_slotTimeAware, e_sysFolder, true, nullptr,
     [](S&, const u16* path, const u16* block) {
       t_timeAwareDict* d = t_timeAwareDict::Instance();
       return Answer(d, d && d->Attach(path, block));
     }},
    {e_stepSingleAssoc, e_slotSingleAssoc, e_sysFolder, true, nullptr,
     [](S&, const u16* path, const u16* block) {
       t_singleWordAssociate* d = t_singleWordAssociate::Instance();
       return Answer(d, d && d->Attach(path, block));
     }},
    {e_stepPredict, e_slotPredict, e_sysFolder, true, nullptr,
     [](S&, const u16* path, const u16* block) {
       return AttachPredictTable(t_predictBigram::m_pPredictBigram, path, block);
     }},
    {e_stepTrigger, e_slotTrigger, e_sysFolder, false, nullptr,
     [](S&, const u16* path, const u16* block) {
       return AttachPredictTable(t_predictBigram::m_pGeneralTrigger, path, block);
     }},
    {e_stepUi, e_slotUi, e_sysFolder, true, nullptr,
     [](S& f, const u16* path, const u16*) { return Answer(f.m_pUi, f.m_pUi && f.m_pUi->Attach(path)); }},
    {e_stepSwSys, e_slotSwSys, e_sysFolder, true, nullptr,
     [](S& f, const u16* path, const u16*) {
       return Answer(f.m_pSysSingleWord, f.m_pSysSingleWord && f.m_pSysSingleWord->Attach(path));
     }},
    {e_stepSplitInput, e_slotSplitInput, e_sysFolder, true, nullptr,
     [](S& f, const u16* path, const u16* block) {
       return Answer(f.m_pSplitInput, f.m_pSplitInput && f.m_pSplitInput->Attach(path, block));
     }},
    {e_stepTb, e_slotTb, e_sysFolder, true, nullptr,
     [](S& f, const u16* path, const u16*) {
       return Answer(f.m_pUnicodeIndex, f.m_pUnicodeIndex && f.m_pUnicodeIndex->Attach(path));
     }},
    // Loaded with the syllable tree; the step asks that it is.
    {e_stepPyTree, e_slotPyTree, e_noFile, true, nullptr,
     [](S&, const u16*, const u16*) {
       const t_pyTree* t = t_pyTree::GetInstance();
       return Answer(t, t && t->IsLoaded());
     }},
    // The path is kept for LoadExtDict even when this attach fails.
    {e_stepExt, e_slotExt, e_usrFolder, false, nullptr,
     [](S& f, const u16* path, const u16* block) -> t_answer {
       // Copies all 512 units without looking for the terminator. That holds because path points
       // at LoadDict's own buffer, which has the same capacity and is zero-filled first; a shorter
       // source would be read past its end.
       if (path) {
         std::memcpy(f.m_szExtDictPath, path, sizeof f.m_szExtDictPath);
       } else {
         // An empty path makes LoadExtDict answer false without trying to attach.
         f.m_szExtDictPath[0] = 0;
       }
       if (!f.m_pExtDict) return {false, "no extension dictionary service"};
       // Attaches from the kept copy, since the buffer behind path lasts only for one pass of
       // LoadDict's loop. With a null path nothing is attached, and LoadDict replaces the
       // service's reason with its own.
       const bool attached = path && f.m_pExtDict->Attach(f.m_szExtDictPath, block);
       return {attached, f.m_pExtDict->GetRefusalText()};
     }},
    {e_stepCell, e_slotCell, e_usrFolder, false, nullptr,
     [](S& f, const u16* path, const u16* block) -> t_answer {
       // The cell reader needs the random-number object, so its absence is reported before the
       // reader is called. m_pUi is handed on as it is, null included.
       if (!f.m_pRandData) return {false, "no memory"};
       return Answer(f.m_pCellReader, f.m_pCellReader && f.m_pCellReader->Attach(path, block, f.m_pRandData, f.m_pUi));
     }},
    {e_stepCommonFamily, e_slotCommonFamily, e_sysFolder, false, nullptr,
     [](S& f, const u16* path, const u16*) {
       return Answer(f.m_pCommonFamily, f.m_pCommonFamily && f.m_pCommonFamily->Attach(path));
     }},
    {e_stepAppCategory, e_slotAppCategory, e_sysFolder, false, nullptr,
     [](S& f, const u16* path, const u16*) {
       return Answer(f.m_pAppCategory, f.m_pAppCategory && f.m_pAppCategory->Attach(path));
     }},
    {e_stepUsrDicts, c_eNoSlot, e_noFile, true, "user dictionaries",
     [](S& f, const u16*, const u16*) -> t_answer {
       if (!f.m_pUsrDict) return {false, "no memory"};
       // The reason is passed whether or not Create succeeds; Record drops it on success.
       return {f.m_pUsrDict->Create(), "a user dictionary cannot be created"};
     }},
    // Plain text, read whole by the coder.
    {e_stepInputStr, e_slotInputStr, e_sysFolder, false, nullptr,
     [](S&, const u16* path, const u16*) -> t_answer {
       t_InputStrCoder* c = t_InputStrCoder::Instance();
       if (!c) return {false, "no memory"};
       // The path has to be set first, because InitInputStrCoder takes none. Only an answer of
       // exactly 1 from it counts as attached.
       if (!path || !c->SetDictPath(path)) return {false, "the path does not fit"};
       return {c->InitInputStrCoder() == 1, "the file cannot be opened or read"};
     }},
    {e_stepPicBigram, c_eNoSlot, e_noFile, true, "picture pair dictionaries",
     [](S& f, const u16*, const u16*) -> t_answer {
       // This order fixes what each index of m_apPicBigram means: 0 picture, 1 user picture, 2
       // user picture in chat, 3 cloud emoticon. Other methods use these numbers directly, so
       // reordering the list would load the wrong dictionary behind them.
       const e_UsrBigramType types[4] = {e_usrBigramPic, e_usrBigramPicUsr, e_usrBigramPicUsrChat,
                                         e_usrBigramCloudSmile};
       bool all = true;
       // No early exit: after one failure the remaining dictionaries are still loaded and stay
       // usable.
       for (int i = 0; i < 4; ++i)
         if (!f.m_apPicBigram[i] || !f.m_apPicBigram[i]->LoadDict(types[i])) all = false;
       return {all, "a pair dictionary cannot be created"};
     }},
};

// A row with c_eNoSlot must carry a part name, or the slot count itself would be looked up as a
// slot.
const char* t_pyDictInterface::RowName(const t_dataFileRow& r) {
  return r.m_szPart ? r.m_szPart : DataFileName(r.m_eSlot);
}

bool t_pyDictInterface::RowPath(const t_dataFileRow& r, u16 (&out)[t_dataFilesName::kPathCapacity]) {
  // Returning here also keeps c_eNoSlot away from the file name lookup below, as the rows without
  // a slot all use e_noFile.
  if (r.m_eFolder == e_noFile) return false;
  const u16* folder = r.m_eFolder == e_sysFolder ? t_DictFolderPath::ms_szSysDictFolderPath
                                                 : t_DictFolderPath::ms_szUsrDictFolderPath;
  return t_dataFilesName::catPathAndName(folder, DataFileName16(r.m_eSlot), out, t_dataFilesName::kPathCapacity) != 0;
}

// A failure never stops the loop. If the prediction table is refused the answer becomes false, yet
// the later steps still run; if the optional trigger table is refused, only its record shows it.
bool t_pyDictInterface::LoadDict() {
  // Catches a missing or extra row at compile time, but not a step listed twice or rows in the
  // wrong order.
  static_assert(sizeof sc_aDataFiles / sizeof sc_aDataFiles[0] == e_stepCount, "one row a step");
  bool ok = true;
  for (const t_dataFileRow& r : sc_aDataFiles) {
    u16 path[t_dataFilesName::kPathCapacity] = {};
    const bool havePath = RowPath(r, path);
    const u16* block = r.m_eSlot == c_eNoSlot ? nullptr : DataFileBlock(r.m_eSlot);
    t_attachAnswer a = r.m_pAttach(*this, havePath ? path : nullptr, block);
    // Replaces the reader's reason, since it was given a null path and cannot tell why. Rows
    // without a file are excluded because a null path is normal for them.
    if (!a.m_bAttached && r.m_eFolder != e_noFile && !havePath) a.m_szWhy = "the path does not fit";
    Record(r.m_eStep, RowName(r), r.m_bRequired, a.m_bAttached, a.m_szWhy);
    if (r.m_bRequired && !a.m_bAttached) ok = false;
  }
  return ok;
}

// The answer is whether the bigram is in use afterwards, so switching it off gives false as well.
bool t_pyDictInterface::SetBigram(bool on) {
  t_sysDict* d = t_sysDict::Instance();
  if (!m_pBigram || !d) return false;
  if (!on) {
    (void)m_pBigram->UnloadBigram();
    d->UnloadUuidToOffset();
    return false;
  }
  if (!m_pBigram->LoadBigram()) return false;
  // The map is sized from the loaded bigram's left count, so loading comes first. If the map
  // cannot be made the bigram is unloaded again, so the two are never left half on.
  if (!d->MakeUuidToOffset(m_pBigram->GetLeftCount())) {
    (void)m_pBigram->UnloadBigram();
    return false;
  }
  return true;
}

// Switching off always succeeds, also when nothing was on. Switching on keeps an attached object
// and replaces one that exists but is not attached.
bool t_pyDictInterface::SetUrlMail(bool on) {
  if (!on) {
    delete m_pUrlMail;
    m_pUrlMail = nullptr;
    return true;
  }
  if (m_pUrlMail && m_pUrlMail->IsAttached()) return true;
  delete m_pUrlMail;
  m_pUrlMail = new (std::nothrow) t_UrlMailInterface(m_pHeap);
  // The state is read straight after construction, with no separate attach call. On failure the
  // unattached object is kept, so a non-null m_pUrlMail does not prove that it is usable.
  return m_pUrlMail && m_pUrlMail->IsAttached();
}

bool t_pyDictInterface::LoadNameMode(unsigned mode) {
  return m_pNameData && m_pNameData->LoadNameData(static_cast<int>(mode));
}

void t_pyDictInterface::SetTraditional(bool on) {
  if (m_pUsrDict) (void)m_pUsrDict->SetTraditional(on);
}

// 0 stands for no usable category table, and SetAppEnv stores that 0 like any other category.
int t_pyDictInterface::GetAppCategoryID(const u16* appName) const {
  if (!m_pAppCategory || !m_pAppCategory->IsAttached()) return 0;
  return m_pAppCategory->GetAppCategoryID(appName);
}

// The category is stored before the application's pair dictionary is loaded, and that load takes
// no name. The answer reflects the load alone; a missing category table does not make it false.
bool t_pyDictInterface::SetAppEnv(const u16* appName) {
  if (m_pAppCategory)
    if (t_parameters* p = t_parameters::GetInstance()) p->SetAppCategoryID(static_cast<u32>(GetAppCategoryID(appName)));
  if (m_pUsrDict) m_pUsrDict->ClearLastBlockInfoAppAll();
  return m_pAppBigram && m_pAppBigram->LoadAppDict();
}

// Works only after LoadDict's extension step has stored the path; until then the path is empty and
// the answer is false.
bool t_pyDictInterface::LoadExtDict() {
  return m_pExtDict && m_szExtDictPath[0] && m_pExtDict->Attach(m_szExtDictPath, DataFileBlock(e_slotExt));
}

int t_pyDictInterface::UnLoadExtDict() {
  if (m_pExtDict && m_pExtDict->IsLoaded()) m_pExtDict->UnLoadExtDict();
  return 1;
}

bool t_pyDictInterface::UsrDict_Reload() {
  // The user dictionaries are refreshed first, and a failure there leaves the other three
  // untouched.
  if (!m_pUsrDict || !m_pUsrDict->UpdateUsrDictOfShareMem()) return false;
  const bool cell = m_pCellReader && m_pCellReader->Reattach(m_pRandData, m_pUi);
  const bool ext = m_pExtDict && m_pExtDict->Reattach();
  const bool url = m_pUrlMail && m_pUrlMail->Attach();
  // The three calls are made in separate statements so that each one runs; joined directly with
  // ||, the first success would skip the rest.
  return cell || ext || url;
}

// The return value covers the user dictionary set only. The e-mail dictionary is saved first and
// shows up in the folded result, which starts from "nothing" on each call.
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

// Asks only that the objects exist, not that they are loaded. All four are needed, so SavePicDict
// can use the array without null tests.
bool t_pyDictInterface::PicDictsReady() const {
  if (!m_pUsrDict) return false;
  for (const t_usrBigramDict* p : m_apPicBigram)
    if (!p) return false;
  return true;
}

bool t_pyDictInterface::SavePicDict(bool pairsOnly) {
  // Reset before the early return, so a refused call does not leave the result of an earlier save
  // behind.
  m_ePicSave = t_saveReport::e_saveNothing;
  if (!PicDictsReady()) return false;
  bool all = true;
  if (!pairsOnly) {
    const e_StdUsrDictID ids[3] = {e_usrDictPic, e_usrDictUsrPic, e_usrDictUsrPicChat};
    for (e_StdUsrDictID id : ids) {
      t_usrDict* d = m_pUsrDict->GetDict(id);
      // Any answer other than 1 makes the total false, but the loop goes on so that one failure
      // does not keep the others from being saved. A missing dictionary also counts against the
      // total and adds nothing to the folded result.
      if (!d || d->SaveUsrDict() != 1) all = false;
      if (d) m_ePicSave = t_saveReport::Fold(m_ePicSave, d->GetSaveResult());
    }
  }
  // Stops before index 3, the cloud emoticon pairs, which SaveCloudSmileDict writes and reports
  // separately.
  for (int i = 0; i < 3; ++i) {
    if (m_apPicBigram[i]->SaveDict() != 1) all = false;
    m_ePicSave = t_saveReport::Fold(m_ePicSave, m_apPicBigram[i]->GetSaveResult());
  }
  return all;
}

int t_pyDictInterface::SaveCloudSmileDict() {
  const int written = m_apPicBigram[3] ? m_apPicBigram[3]->SaveDict() : 0;
  // Read after the save above, because the dictionary keeps the outcome of its last save.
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
  // 0 also stands for a main dictionary that is absent or not loaded.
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

// The index is chosen anew on each call, 2 in chat and 1 elsewhere, so a kept pointer goes out of
// date when the application kind changes. GetPicAssocUsrFreqer must choose the same way, or
// frequencies would be scaled with another dictionary's figures.
t_usrBigramDict* t_pyDictInterface::GetPicAssocUsrDict() const { return m_apPicBigram[InChat() ? 2 : 1]; }
t_usrFreqer* t_pyDictInterface::GetPicAssocUsrFreqer() { return &m_aPicFreqer[InChat() ? 2 : 1]; }

// The result points into this object, so it must not be deleted or outlive the facade. Types other
// than the four picture pair types give null.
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
  // A type without a branch above, or a dictionary that was not created, answers 0 and leaves info
  // untouched.
  return d ? d->MatchPrefixWord(syllables, word, info, &heap) : 0;
}

// Of the two user picture entries only the one for the current application kind is set up, so a
// switch into or out of chat needs another call.
bool t_pyDictInterface::InitFreqers() {
  auto init = [](t_usrBigramDict* d, t_usrFreqer& f) {
    u32 now = 0;
    int avg = 0, max = 0;
    // On failure the entry keeps its earlier values.
    if (!d || !d->GetTimeAvgMaxFreq(now, avg, max)) return false;
    f.m_nNow = now;
    f.m_nBase = avg;
    // The maximum only grows over repeated calls. With 80 kept from before and now an average of
    // 20 and a maximum of 50, it stays 80 and the range becomes 60.
    if (max > f.m_nMax) f.m_nMax = max;
    // Never lets the range be 0: when average and maximum are both 5 and nothing higher was seen
    // before, it is 1.
    f.m_nRange = f.m_nMax - avg == 0 ? 1 : f.m_nMax - avg;
    f.m_dWeight = 0;
    f.m_dRest = 1;
    return true;
  };
  // Stored one by one so that all three are initialised even when the first fails.
  const bool a = init(m_apPicBigram[0], m_aPicFreqer[0]);
  const bool b = init(GetPicAssocUsrDict(), *GetPicAssocUsrFreqer());
  const bool c = init(m_apPicBigram[3], m_aPicFreqer[3]);
  return a && b && c;
}

// -1 means that no cell service is registered; any other value is the service's own answer. The
// facade passes itself along so the service can reach its dictionaries.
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
  // Goes to the extension dictionary and not to the cell services, so it depends on the factory
  // having been registered before construction.
  return m_pExtDict ? m_pExtDict->Build(dir, input, output) : 0;
}
bool t_pyDictInterface::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  i_cellDictServices* s = GetCellDictServices();
  return s && s->BuildUpdateApp(*this, source, patch, output);
}
