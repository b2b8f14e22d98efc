#include "dict/usr_dict_set.h"

#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "dict/app_category.h"
#include "dict/usr_dict_services.h"
#include "runtime/data_files_name.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {
constexpr int c_nMaxWordUnitsForPic = 64;
}  // namespace

t_usrDictInterface::t_usrDictInterface() {
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    m_apUsrDict[id] = new (std::nothrow) t_usrDict();
    if (!m_apUsrDict[id]) continue;
    m_apUsrDict[id]->SetStdUsrDictID(static_cast<e_StdUsrDictID>(id));
  }
  if (m_apUsrDict[e_usrDictMain]) m_apUsrDict[e_usrDictMain]->SetInputStr(true);
  if (m_apUsrDict[e_usrDictAppAll]) {
    m_apUsrDict[e_usrDictAppAll]->SetInputStr(true);
    m_apUsrDict[e_usrDictAppAll]->SetAppInfoSize(1);
  }
}

t_usrDictInterface::~t_usrDictInterface() {
  for (t_usrDict*& d : m_apUsrDict) {
    delete d;
    d = nullptr;
  }
}

bool t_usrDictInterface::InChat() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsAppChat();
}

bool t_usrDictInterface::CreateOne(u32 id) {
  const t_dataFilesName* names = t_dataFilesName::getInstance();
  t_usrDict* d = m_apUsrDict[id];
  if (!names || !d) return false;
  const t_usrDictFileInfo& r = names->m_usrDictInfo[id];
  const bool userFolder = id != e_usrDictSysSmile && id != e_usrDictSysCloudSmile;
  return d->Create(r.m_szFileName, r.m_szDataBlockName, r.m_szHeaderMapBlockName, r.m_nMaxDataSize,
                   r.m_nMaxWordCount, r.m_nInitWordCount, userFolder) == 1;
}

bool t_usrDictInterface::Create() {
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    if (id == e_usrDictTr) continue;
    if (!CreateOne(id)) return false;
  }
  if (i_usrDictAdaptServices* adapt = GetUsrDictAdaptServices()) {
    u32 single = 0, learn = 0;
    m_apUsrDict[e_usrDictMain]->GetSingleWordInfo(single, learn);
    adapt->InitInfoOfSingleWordUser(single, learn);
  }
  m_bCreated = true;
  if (m_apUsrDict[e_usrDictAppAll]->GetWordCount() == 0) LoadAppDataFromOldVersion();
  return true;
}

void t_usrDictInterface::LoadAppDataFromOldVersion() {
  t_parameters* p = t_parameters::GetInstance();
  if (!p) return;
  const u32 saved = p->GetAppCategoryID();
  static const struct {
    const u16* m_szFile;
    u32 m_nCategory;
  } c_aOld[] = {
      {u"lumo_usr_map.bin", e_appCatMap},
      {u"lumo_usr_vedio.bin", e_appCatMedia},
      {u"lumo_usr_app.bin", e_appCatApp},
      {u"lumo_usr_shop.bin", e_appCatShop}};
  for (const auto& f : c_aOld) {
    u16 path[512];
    if (!t_dataFilesName::catPathAndName(t_DictFolderPath::ms_szUsrDictFolderPath, f.m_szFile, path, 512)) continue;
    p->SetAppCategoryID(f.m_nCategory);
    (void)m_apUsrDict[e_usrDictAppAll]->LoadOldAppUsrDictToMem(path);
  }
  p->SetAppCategoryID(saved);
}

bool t_usrDictInterface::SetTraditional(bool on) {
  if (on) {
    if (!m_apUsrDict[e_usrDictTr]->IsLoaded() && !CreateOne(e_usrDictTr)) {
      m_bTraditional = false;
      return false;
    }
    m_bTraditional = true;
    return true;
  }
  t_usrDict* fresh = new (std::nothrow) t_usrDict();
  if (!fresh) return false;
  fresh->SetStdUsrDictID(e_usrDictTr);
  delete m_apUsrDict[e_usrDictTr];
  m_apUsrDict[e_usrDictTr] = fresh;
  m_bTraditional = false;
  return true;
}

bool t_usrDictInterface::Usable(u32 id) const {
  if (id >= c_nStdUsrDictCount || !m_apUsrDict[id] || !m_apUsrDict[id]->IsLoaded()) return false;
  if (id == e_usrDictTr && !m_bTraditional) return false;
  if (id == e_usrDictName) {
    const t_parameters* p = t_parameters::GetInstance();
    if (!p || !p->IsNameMode()) return false;
  }
  return true;
}

e_StdUsrDictID t_usrDictInterface::GetStdUsrDictID(EDictType type) {
  switch (type) {
    case e_dictUsrMain: case e_dictUsrMainB: case e_dictUsrMainC: return e_usrDictMain;
    case e_dictUsrName: return e_usrDictName;
    case e_dictUsrExtra: return e_usrDictEx;
    case e_dictUsrContacts: case e_dictUsrContactsB: return e_usrDictCm;
    case e_dictUsrTraditional: return e_usrDictTr;
    case e_dictUsrAppWide: return e_usrDictAppAll;
    case e_dictUsrOtherDevice: return e_usrDictOtherDev;
    case e_dictUsrPicture: case e_dictUsrPictureChat: return InChat() ? e_usrDictUsrPicChat : e_usrDictUsrPic;
    case e_dictPicture: return e_usrDictPic;
    case e_dictUsrCloudEmoticon: return e_usrDictCloudSmile;
    case e_dictSysEmoticon: return e_usrDictSysSmile;
    case e_dictSysCloudEmoticon: return e_usrDictSysCloudSmile;
    default: return e_usrDictNone;
  }
}

int t_usrDictInterface::Add(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary,
                            EDictType type) {
  const u32 id = GetStdUsrDictID(type);
  if (!Usable(id)) return 0;
  return m_apUsrDict[id]->Add(syllables, word, learner, secondary, type, false);
}

t_usrFreqer* t_usrDictInterface::GetUsrFreqer(EDictType type) {
  const u32 id = GetStdUsrDictID(type);
  return id < c_nStdUsrDictCount && m_apUsrDict[id] ? m_apUsrDict[id]->GetFreqer() : nullptr;
}

u32 t_usrDictInterface::GetUsrDictCount(EDictType type) {
  const u32 id = GetStdUsrDictID(type);
  if (!Usable(id)) return 0;
  return id == e_usrDictPic ? m_apUsrDict[id]->GetLiveWordCount() : m_apUsrDict[id]->GetWordCount();
}

int t_usrDictInterface::IsExistUsrWord(const u8* syllables, const u16* word, EDictType type) {
  const u32 id = GetStdUsrDictID(type);
  if (!m_bCreated || !Usable(id)) return 0;
  u16 freq = 0;
  u32 time = 0;
  int pos = -1;
  return m_apUsrDict[id]->WetherHasTheWord(syllables, word, freq, time, 0, &pos);
}

const u8* t_usrDictInterface::GetWordLstr(t_idWordSt id) {
  return GetWordLstr(id.m_nPos, static_cast<EDictType>(id.m_eType));
}

const u8* t_usrDictInterface::GetWordLstr(int index, EDictType type) {
  const u32 id = GetStdUsrDictID(type);
  if (!m_bCreated || !Usable(id)) return nullptr;
  return m_apUsrDict[id]->GetWordLstr(index);
}

const u8* t_usrDictInterface::GetWordLstr(unsigned i, const t_idWordSt* ids) {
  return ids ? GetWordLstr(ids[i]) : nullptr;
}

const u8* t_usrDictInterface::GetPyLstr(t_idWordSt w) {
  const u32 id = GetStdUsrDictID(static_cast<EDictType>(w.m_eType));
  if (!m_bCreated || !Usable(id)) return nullptr;
  return m_apUsrDict[id]->GetPyLstr(w.m_nPos);
}

const u8* t_usrDictInterface::GetInputLstr(unsigned i, const t_idWordSt* ids) {
  if (!ids) return nullptr;
  const u32 id = GetStdUsrDictID(static_cast<EDictType>(ids[i].m_eType));
  if (!m_bCreated || !Usable(id)) return nullptr;
  return m_apUsrDict[id]->GetInputLstr(ids[i].m_nPos);
}

int t_usrDictInterface::MatchPrefixStage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max,
                                         bool& hasLonger, e_StdUsrDictID id) {
  hasLonger = false;
  if (!Usable(id)) return 0;
  const int n = m_apUsrDict[id]->MatchPrefixStage(syllables, stages, out, max, hasLonger);
  for (int i = 0; i < n; ++i) out[i].m_eDict = static_cast<i32>(id);
  return n;
}

int t_usrDictInterface::UsrDictMatchPrefixStageByLen(const u8* syllables, const s_idStage* stages, t_ResultSt* out,
                                                     int max, bool& hasLonger) {
  hasLonger = false;
  if (!Usable(e_usrDictMain)) return 0;
  const int n = m_apUsrDict[e_usrDictMain]->MatchPrefixStageByLen(syllables, stages, out, max, hasLonger);
  for (int i = 0; i < n; ++i) out[i].m_eDict = e_usrDictMain;
  return n;
}

int t_usrDictInterface::MatchPrefixSubResultFromEx(const u8* syllables, u8** outSyllables, t_ResultSt* out,
                                                   int* counts, t_heap* heap) {
  if (!m_bCreated) return -1;
  if (!Usable(e_usrDictEx) || !heap || !out || !counts || !outSyllables) return 0;
  t_heapMemoryPool* pool = heap->GetPool();
  if (!pool) return 0;
  // Two scratch arrays of group starts and counts, from the arena's pool and
  // given back afterwards.
  const unsigned bytes = sc_nMaxExGroups * sizeof(int);
  const int blocks = static_cast<int>((bytes + pool->BlockSize() - 1) / pool->BlockSize());
  u8* a = pool->GetBlocks(blocks);
  u8* b = a ? pool->GetBlocks(blocks) : nullptr;
  if (!b) {
    if (a) pool->GiveBackBlock(a, blocks);
    return 0;
  }
  int* starts = reinterpret_cast<int*>(a);
  int* groupCounts = reinterpret_cast<int*>(b);
  const int n = m_apUsrDict[e_usrDictEx]->MatchPrefixSubResult(syllables, outSyllables, starts, groupCounts,
                                                               sc_nMaxExGroups, heap);
  counts[0] = 0;
  counts[2] = n;
  for (int i = 0; i < n; ++i) out[i] = {groupCounts[i], starts[i], e_usrDictEx};
  pool->GiveBackBlock(b, blocks);
  pool->GiveBackBlock(a, blocks);
  return n;
}

int t_usrDictInterface::GetWord(t_idWordSt* out, short* secondary, int* score, u16* freq, u32* time,
                                const t_ResultSt* result) {
  if (!m_bCreated || !result || !Usable(static_cast<u32>(result->m_eDict))) return 0;
  return m_apUsrDict[result->m_eDict]->GetWord(*result, out, secondary, score, freq, time);
}

int t_usrDictInterface::GetWordData(unsigned i, int* freq, int* time, short* secondary, e_StdUsrDictID id) {
  if (!m_bCreated || !Usable(id)) return 0;
  return m_apUsrDict[id]->GetWordData(static_cast<int>(i), freq, time, secondary);
}

const u8* t_usrDictInterface::GetPyLstr(unsigned i, e_StdUsrDictID id) {
  if (!m_bCreated || !Usable(id)) return nullptr;
  return m_apUsrDict[id]->GetPyLstr(static_cast<int>(i));
}

const u8* t_usrDictInterface::GetWordLstr(int i) {
  if (!m_bCreated || !Usable(e_usrDictMain)) return nullptr;
  return m_apUsrDict[e_usrDictMain]->GetWordLstr(i);
}

u8 t_usrDictInterface::GetUsrWordType(int i) {
  if (!m_bCreated || !Usable(e_usrDictMain)) return 0;
  return m_apUsrDict[e_usrDictMain]->GetWordType(i);
}

u8 t_usrDictInterface::GetPicWordType(int i) {
  const u32 id = InChat() ? e_usrDictUsrPicChat : e_usrDictUsrPic;
  if (!m_bCreated || !Usable(id)) return 0;
  return m_apUsrDict[id]->GetWordType(i);
}

int t_usrDictInterface::Delete(const u8* syllables, const u16* word, EDictType) {
  int any = 0;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id)
    if (id != e_usrDictOtherDev && Usable(id) && m_apUsrDict[id]->Delete(syllables, word) == 1) any = 1;
  return any;
}

int t_usrDictInterface::Restore() {
  int any = 0;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    if (id == e_usrDictEx || id == e_usrDictCm || id == e_usrDictOtherDev || !Usable(id)) continue;
    if (m_apUsrDict[id]->Restore() == 1) any = 1;
  }
  return any;
}

bool t_usrDictInterface::UpdateUsrDictOfShareMem() {
  bool all = true;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id)
    if (Usable(id) && !m_apUsrDict[id]->UpdateShareMemOfUsrDict()) all = false;
  return all;
}

int t_usrDictInterface::SaveUsrDict() {
  if (!UpdateUsrDictOfShareMem()) {
    NoteSave(e_saveNoImage);
    return 0;
  }
  int any = 0;
  e_saveResult all = e_saveNothing;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    if (id == e_usrDictOtherDev || !Usable(id)) continue;
    if (m_apUsrDict[id]->SaveUsrDict() == 1) any = 1;
    all = Fold(all, m_apUsrDict[id]->GetSaveResult());
  }
  NoteSave(all);
  return any;
}

int t_usrDictInterface::SaveOnlyTrUsrDict() {
  return Usable(e_usrDictTr) ? m_apUsrDict[e_usrDictTr]->SaveUsrDict() : 0;
}

int t_usrDictInterface::ClearUsrDict() {
  if (!UpdateUsrDictOfShareMem()) return 0;
  int any = 0;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    if (id == e_usrDictEx || id == e_usrDictCm || id == e_usrDictPic || id == e_usrDictSysSmile ||
        id == e_usrDictSysCloudSmile || !Usable(id))
      continue;
    if (m_apUsrDict[id]->ClearAll() == 1) any = 1;
  }
  return any;
}

int t_usrDictInterface::ClearCmDict() { return Usable(e_usrDictCm) ? m_apUsrDict[e_usrDictCm]->ClearAll() : 0; }

void t_usrDictInterface::ClearCacheDataOfUsrDict() {
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id)
    if (Usable(id)) m_apUsrDict[id]->ClearStageCache();
}

void t_usrDictInterface::ClearLastBlockInfoAppAll() {
  if (Usable(e_usrDictAppAll)) m_apUsrDict[e_usrDictAppAll]->ClearLastBlockInfo();
}

bool t_usrDictInterface::HasStdUsrWords(u32 id) const {
  if (!Usable(id)) return false;
  return id == e_usrDictPic ? m_apUsrDict[id]->GetLiveWordCount() > 0 : m_apUsrDict[id]->GetWordCount() > 0;
}

void t_usrDictInterface::HasStdUsrWordCount(bool* out) {
  if (!out) return;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) out[id] = HasStdUsrWords(id);
}

int t_usrDictInterface::InitUserFreqer(u8 mode) {
  if (!m_bCreated) return 0;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    t_usrDict* d = m_apUsrDict[id];
    if (!d || !d->IsLoaded() || (id == e_usrDictTr && !m_bTraditional)) continue;
    const u32 count = d->GetWordCount();
    u32 a = count ? d->GetLearnTotal() / count : 0;
    if (a == 0) a = 1;
    if (a > 0x7FFFFFFF / 12) a = 0x7FFFFFFF / 12;
    InitUsrFreqLearner(d->GetFreqer(), d->GetPseudoTime(), static_cast<int>(a), static_cast<int>(12 * a), mode);
  }
  return 1;
}

int t_usrDictInterface::SetFreqerBWord(bool b) {
  if (!m_bCreated) return 0;
  for (u32 id = 0; id < c_nStdUsrDictCount; ++id) {
    t_usrDict* d = m_apUsrDict[id];
    if (!d || !d->IsLoaded() || (id == e_usrDictTr && !m_bTraditional)) continue;
    d->GetFreqer()->m_bSteep = b ? 1 : 0;
  }
  return 1;
}

short t_usrDictInterface::CalculateUsrFreq(u16 freq, u32 time) {
  return static_cast<short>(CalculateUsrWordFreq(m_apUsrDict[e_usrDictMain]->GetFreqer(), freq, time));
}

short t_usrDictInterface::CalculateUsrFreqCA(u16 freq, u32 time) {
  return static_cast<short>(CalculateUsrWordFreqCA(m_apUsrDict[e_usrDictMain]->GetFreqer(), freq, time));
}

void t_usrDictInterface::ImportAndCalUsrInfo(e_StdUsrDictID id, int feature) {
  i_usrDictAdaptServices* adapt = GetUsrDictAdaptServices();
  if (!adapt || id >= c_nStdUsrDictCount || !m_apUsrDict[id] || !m_apUsrDict[id]->GetUsrIndexOfStart()) return;
  if (!adapt->ResetFeatureValue(feature)) return;
  t_usrDict* d = m_apUsrDict[id];
  for (u32 i = 0; i < d->GetWordCount(); ++i)
    if (d->GetWordFreq(static_cast<int>(i)))
      adapt->PushWordForFeature(reinterpret_cast<const u16*>(d->GetWordLstr(static_cast<int>(i))), feature);
}

int t_usrDictInterface::DeletePicWordById(const u16* word) {
  const u32 ids[] = {e_usrDictPic, e_usrDictUsrPic, e_usrDictUsrPicChat};
  for (u32 id : ids)
    if (!m_apUsrDict[id] || !m_apUsrDict[id]->IsLoaded()) return 0;
  int all = 1;
  for (u32 id : ids)
    if (m_apUsrDict[id]->DeleteByFullWord(word) != 1) all = 0;
  return all;
}

bool t_usrDictInterface::GetAllPicIds(u16* out, int cap) {
  if (!out || cap <= 0) return false;
  t_usrDict* d = m_apUsrDict[e_usrDictPic];
  if (!d || !d->GetUsrIndexOfStart()) return true;
  const u32 count = d->GetWordCount();
  std::memset(out, 0, sizeof(u16) * static_cast<size_t>(cap));
  i_usrDictTextServices* text = GetUsrDictTextServices();
  u32 n = 0;
  for (u32 i = 0; i < count; ++i) {
    if (!d->GetWordFreq(static_cast<int>(i))) continue;
    if (n >= static_cast<u32>(cap)) return false;  // more pictures than out holds
    const u8* w = d->GetWordLstr(static_cast<int>(i));
    const int len = n_lstring::UnitLen(w);
    // Pictures are stored as "ex" and four hexadecimal digits; older words
    // carry one more leading letter ("lex").
    int prefix = -1;
    if (len >= 2 && n_lstring::UnitAt(w, 0) == 'e' && n_lstring::UnitAt(w, 1) == 'x') prefix = 2;
    else if (len >= 3 && n_lstring::UnitAt(w, 0) == 'l' && n_lstring::UnitAt(w, 1) == 'e' &&
             n_lstring::UnitAt(w, 2) == 'x')
      prefix = 3;
    if (!text || prefix < 0) return false;
    u16 units[c_nMaxWordUnitsForPic];
    const int rest = len - prefix > c_nMaxWordUnitsForPic - 1 ? c_nMaxWordUnitsForPic - 1 : len - prefix;
    for (int k = 0; k < rest; ++k) units[k] = n_lstring::UnitAt(w, prefix + k);
    units[rest] = 0;
    u16 id = 0;
    if (text->PicIdFromHexText(units, rest, id) != i_usrDictTextServices::e_done) return false;
    out[n++] = id;
  }
  return true;
}
