// Association candidates: after a commit, the words that commonly follow the
// committed word, gathered from every source into one page-sized array. All
// memory comes from the heap the caller passes; every record goes back to
// the pool it was taken from.
#include <cstring>

#include "convert/array_word.h"
#include "convert/py_ct_interface.h"
#include "dict/py_dict_interface.h"
#include "dict/single_word_hand_assoc.h"
#include "dict/url_email_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"

namespace {

// Association sources, as m_nAssocLevel tells them apart.
enum e_assocLevel : i32 {
  e_levelHandWrite = 1,
  e_levelPictureB = 2,
  e_levelPicture = 3,
  e_levelExtEmoticon = 4,
  e_levelEmoticon = 5,
  e_levelTriggerPair = 6,
  e_levelUsrPair = 7,
  e_levelPrediction = 8,
  e_levelTrigger = 9,
  e_levelSystem = 10,
};
// Ids of a committed word the association works with (bytes of the ids'
// n_lstring below this are counted by the tactic).
constexpr int c_nMaxAssocIds = 24;
constexpr int c_nTacticIdBytes = 49;
// Room of the child arrays: emoticons, e-mail suffixes.
constexpr int c_nEmoticonSlots = 4;
constexpr int c_nMailSlots = 9;
constexpr int c_nMaxMailSuffixes = 8;
// Trigger words asked for.
constexpr int c_nMaxTriggerWords = 5;
// Hand-writing grams asked for.
constexpr int c_nMaxHandGrams = 128;
// Units of an association candidate's word.
constexpr int c_nMaxAssocUnits = 64;
constexpr i32 c_nMailUsrFreq = 0x0FFFFFFF;
constexpr i16 c_sTopSortScore = 32767;

bool IsPictureOrEmoticonType(EDictType t) {
  switch (t) {
    case e_dictUsrPicture:
    case e_dictSysEmoticon:
    case e_dictPicture:
    case static_cast<EDictType>(40):
    case e_dictPictureAssoc:
    case e_dictPictureAssocB:
    case e_dictPictureAssocC:
    case e_dictSysCloudEmoticon:
    case static_cast<EDictType>(50):
    case e_dictPictureAssocD:
      return true;
    default:
      return false;
  }
}

int Units(const u16* s, int max) {
  int n = 0;
  while (s && n <= max && s[n]) ++n;
  return n;
}

// A copy of n units (zero-terminated) in heap; null when it ran out.
u16* CopyUnits(const u16* s, int n, t_heap& heap) {
  auto* w = static_cast<u16*>(heap.Alloc(sizeof(u16) * (static_cast<size_t>(n) + 1)));
  if (!w) return nullptr;
  if (n) std::memcpy(w, s, sizeof(u16) * static_cast<size_t>(n));
  w[n] = 0;
  return w;
}

// An n_lstring of the ids given as plain values.
u8* MakeIds(const u16* a, int na, const u16* b, int nb, t_heap& heap) {
  const int n = na + nb;
  auto* ids = static_cast<u8*>(heap.Alloc(2 + 2 * static_cast<size_t>(n)));
  if (!ids) return nullptr;
  StoreLe16(ids, static_cast<u32>(2 * n));
  for (int i = 0; i < na; ++i) StoreLe16(ids + 2 + 2 * i, a[i]);
  for (int i = 0; i < nb; ++i) StoreLe16(ids + 2 + 2 * (na + i), b[i]);
  return ids;
}

// A length-only n_lstring (the pinyin segments of an association candidate).
u8* LengthOnly(int bytes, t_heap& heap) {
  auto* s = static_cast<u8*>(heap.Alloc(2));
  if (s) StoreLe16(s, static_cast<u32>(bytes));
  return s;
}

}  // namespace

// One association request: its inputs and the arrays it fills.
struct t_pyCtInterface::t_assoCall {
  const u16* word = nullptr;
  int wordUnits = 0;
  const u16* rawWord = nullptr;
  const u8* ids = nullptr;
  u16 idv[c_nMaxAssocIds] = {};
  int idCount = 0;
  t_heap* heap = nullptr;
  t_arrayWord* main = nullptr;
  EDictType type = e_dictNone;
  int wordChars = 0;
  bool withContext = false;
};

bool t_pyCtInterface::CheckCandIsTheAtPunctuation(const u16* word) { return word && word[0] == u'@' && word[1] == 0; }

bool t_pyCtInterface::SetPyIdForMailSuffix(u8* ids, int maxIds, const u16* text, int chars) {
  if (!ids || !text || chars < 0 || chars > maxIds) return false;
  StoreLe16(ids, static_cast<u32>(2 * chars));
  for (int i = 0; i < chars; ++i) {
    const u16 c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<u16>(text[i] - u'A' + u'a') : text[i];
    StoreLe16(ids + 2 + 2 * i, static_cast<u32>(static_cast<u16>(GetPyIdByChar(c))));
  }
  return true;
}

int t_pyCtInterface::MergeChildArrayWordIntoArrayWord(t_arrayWord* main, t_arrayWord* child, t_heap& heap) {
  if (!main || !child) return 0;
  int merged = 0;
  auto offer = [&](t_candEntry* src, bool fixed) {
    t_candEntry* e = main->GetObject();
    if (!e) return;
    if (!src->Dup(*e, heap)) {
      (void)main->GiveBack(e);
      return;
    }
    if (fixed ? main->AddFixPosWord(e) : main->AddFreqWord(e)) {
      ++merged;
    } else {
      (void)main->GiveBack(e);
    }
  };
  const int fixedCount = child->GetFixEntryCount();
  for (int i = 0; i < fixedCount; ++i)
    if (t_candEntry* src = child->GetFixEntry(i)) offer(src, true);
  const int freqCount = child->GetFreqEntryCount();
  for (int i = 0; i < freqCount; ++i)
    if (t_candEntry* src = child->GetFreqEntry(i)) offer(src, false);
  return merged;
}

int t_pyCtInterface::AddMailSuffixForTheAtPunctuation(t_assoCall& c, t_arrayWord* mail) {
  t_UrlMailInterface* um = m_pDict ? m_pDict->GetUrlMail() : nullptr;
  if (!um || !mail) return 0;
  static const u16 c_szProbe[] = {u'a', u'@', 0};
  if (!um->CheckUrlMail(c_szProbe, KEYBOARD_26KEY, false)) return 0;
  int added = 0;
  for (EDictType type : {e_dictUsrMailSuffix, e_dictMailSuffix}) {
    int start = 0;
    int end = 0;
    if (um->GetMatchResultCount(type, start, end) <= 0) continue;
    for (int i = start; i < end && added < c_nMaxMailSuffixes; ++i) {
      u16 text[c_nMaxAssocUnits + 1] = {};
      const int n = um->GetWordStrByIndex(i, type, text, c_nMaxAssocUnits + 1);
      if (n <= 1 || n > c_nMaxAssocUnits) continue;
      // The suffix without the at-sign it starts with.
      const int chars = n - 1;
      t_candEntry* e = mail->GetObject();
      if (!e) return added;
      e->ClearSingleInfo();
      u8* ids = static_cast<u8*>(c.heap->Alloc(2 + 2 * static_cast<size_t>(chars)));
      e->m_pWord = CopyUnits(text + 1, chars, *c.heap);
      if (!ids || !e->m_pWord || !SetPyIdForMailSuffix(ids, chars, text + 1, chars)) {
        (void)mail->GiveBack(e);
        continue;
      }
      e->m_nWordBytes = 2 * chars;
      e->m_pPyIds = ids;
      e->m_pPySegments = LengthOnly(2 * chars, *c.heap);
      e->m_eDictType = type;
      e->m_sSortScore = static_cast<i16>(um->GetWordFreqByIndex(i, type));
      e->m_eFreqType = type == e_dictUsrMailSuffix ? 5 : 6;
      e->m_nUsrFreq = c_nMailUsrFreq;
      e->m_fScore = 1.0f;
      if (mail->AddFreqWord(e)) {
        ++added;
      } else {
        (void)mail->GiveBack(e);
      }
    }
  }
  return added;
}

int t_pyCtInterface::AddTriggerWords(t_assoCall& c) {
  if (!m_services.trigger) return 0;
  t_ctTriggerWord words[c_nMaxTriggerWords];
  const int n = m_services.trigger->GetTriggerAssoWords(words, c_nMaxTriggerWords);
  int added = 0;
  for (int k = 0; k < n && k < c_nMaxTriggerWords; ++k) {
    const t_ctTriggerWord& t = words[k];
    const int tu = Units(t.word, t_ctTriggerWord::sc_nMaxUnits);
    if (tu == 0 || c.wordUnits + tu > c_nMaxAssocUnits || t.idCount < 0 || t.idCount > t_ctTriggerWord::sc_nMaxIds)
      continue;
    t_candEntry* e = c.main->GetObject();
    if (!e) break;
    e->ClearSingleInfo();
    u16 text[2 * c_nMaxAssocUnits];
    std::memcpy(text, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits));
    std::memcpy(text + c.wordUnits, t.word, sizeof(u16) * static_cast<size_t>(tu));
    e->m_pWord = CopyUnits(text, c.wordUnits + tu, *c.heap);
    e->m_pPyIds = MakeIds(c.idv, c.idCount, t.ids, t.idCount, *c.heap);
    if (!e->m_pWord || !e->m_pPyIds) {
      (void)c.main->GiveBack(e);
      break;
    }
    e->m_nWordBytes = 2 * (c.wordUnits + tu);
    e->m_pPySegments = LengthOnly(2 * (c.idCount + t.idCount), *c.heap);
    e->m_nMatchLen = 2 * tu;
    e->m_eDictType = e_dictTrigger;
    e->m_eFreqType = 10;
    e->m_sSortScore = c_sTopSortScore;
    e->m_fScore = 1.0f;
    e->m_nUsrFreq = -static_cast<i32>(t.weight * 1024.0f);
    e->m_uArcMatchType = 0x1;
    e->m_nAssocLevel = e_levelTrigger;
    if (c.main->AddFreqWord(e)) {
      ++added;
    } else {
      (void)c.main->GiveBack(e);
    }
  }
  return added;
}

int t_pyCtInterface::AddHandwriteAssociateEntries(t_assoCall& c) {
  SingleWordHandAssocController* hand = SingleWordHandAssocController::GetInstance();
  if (!hand) return 0;
  auto* grams = static_cast<t_SingleHandAssocBigram*>(c.heap->Alloc(sizeof(t_SingleHandAssocBigram) * c_nMaxHandGrams));
  if (!grams) return 0;
  int count = 0;
  u16 first[c_nMaxAssocUnits + 1] = {};
  std::memcpy(first, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits));
  if (!hand->GetSingleWordAssocGrams(first, grams, c_nMaxHandGrams, count, nullptr)) return 0;
  int added = 0;
  for (int k = 0; k < count && k < c_nMaxHandGrams; ++k) {
    const int gu = Units(grams[k].second, n_handAssocLayout::c_nTextUnits - 1);
    if (gu == 0 || gu >= n_handAssocLayout::c_nTextUnits) continue;
    t_candEntry* e = c.main->GetObject();
    if (!e) break;
    e->ClearSingleInfo();
    e->m_pWord = CopyUnits(grams[k].second, gu, *c.heap);
    e->m_pPyIds = MakeIds(c.idv, c.idCount, nullptr, 0, *c.heap);
    if (!e->m_pWord || !e->m_pPyIds) {
      (void)c.main->GiveBack(e);
      break;
    }
    e->m_nWordBytes = 2 * gu;
    e->m_pPySegments = LengthOnly(2 * c.idCount, *c.heap);
    e->m_eDictType = e_dictHandwriteAssoc;
    e->m_nUsrFreq = grams[k].useCount;
    e->m_fScore = 1.0f;
    e->m_nAssocLevel = e_levelHandWrite;
    if (c.main->AddFreqWord(e)) {
      ++added;
    } else {
      (void)c.main->GiveBack(e);
    }
  }
  return added;
}

int t_pyCtInterface::ContextLegendWord(t_assoCall&) { return 0; }
int t_pyCtInterface::SingleWordAssociate(t_assoCall&) { return 0; }
int t_pyCtInterface::SystemContinuations(t_assoCall&) { return 0; }
int t_pyCtInterface::AddPictureAssocBigram(t_assoCall&, EDictType) { return 0; }
int t_pyCtInterface::AddSmileEntries(t_assoCall&, t_arrayWord*, int, EDictType) { return 0; }
int t_pyCtInterface::AddExtSmileAsscoEntry(t_assoCall&) { return 0; }
int t_pyCtInterface::AddBigramPredictions(t_assoCall&) { return 0; }
int t_pyCtInterface::AddCellSingleWords(t_assoCall&) { return 0; }

int t_pyCtInterface::LegendWord(t_candEntry** out, const u16* word, const u16* rawWord, const u8* ids, int pageSize,
                                t_heap& heap, bool withContext, EDictType type, int wordChars,
                                bool cloudEmoticonOnly) {
  if (!out || !word || !ids || pageSize <= 0) return 0;
  t_assoCall c;
  c.word = word;
  c.wordUnits = Units(word, c_nMaxAssocUnits);
  if (c.wordUnits == 0 || c.wordUnits > c_nMaxAssocUnits) return 0;
  const int idBytes = ReadLe16(ids);
  if (idBytes % 2 || idBytes / 2 > c_nMaxAssocIds) return 0;
  c.idCount = idBytes / 2;
  for (int i = 0; i < c.idCount; ++i) c.idv[i] = static_cast<u16>(ReadLe16(ids + 2 + 2 * i));
  c.rawWord = rawWord;
  c.ids = ids;
  c.heap = &heap;
  c.type = type;
  c.wordChars = wordChars;
  c.withContext = withContext;
  const t_parameters& params = *t_parameters::GetInstance();

  if (cloudEmoticonOnly) {
    void* mem = heap.Alloc(sizeof(t_arrayWord));
    if (!mem) return 0;
    auto* cloud = new (mem) t_arrayWord(out, 0, 2, &heap);
    if (!cloud->IsValid()) return 0;
    cloud->SetArrayWordIsForAssoc(true);
    c.main = cloud;
    (void)AddSmileEntries(c, cloud, e_StdUsrDictID(12), e_dictSysCloudEmoticon);
    bool has = false;
    const int n = cloud->FillCand(has, false);
    cloud->~t_arrayWord();
    return n > 1 ? 1 : n;
  }

  void* memA = heap.Alloc(sizeof(t_arrayWord));
  if (!memA) return 0;
  auto* A = new (memA) t_arrayWord(out, 0, pageSize + 1, &heap);
  if (!A->IsValid()) return 0;
  A->SetArrayWordIsForAssoc(true);
  c.main = A;
  void* memE = heap.Alloc(sizeof(t_arrayWord));
  t_arrayWord* E = memE ? new (memE) t_arrayWord(out, 0, c_nEmoticonSlots, &heap) : nullptr;
  if (E && E->IsValid()) E->SetArrayWordIsForAssoc(true);
  void* memM = heap.Alloc(sizeof(t_arrayWord));
  t_arrayWord* M = memM ? new (memM) t_arrayWord(out, 0, c_nMailSlots, &heap) : nullptr;
  const bool at = CheckCandIsTheAtPunctuation(word);

  int found = 0;
  int pairs = 0;
  if (withContext) pairs = ContextLegendWord(c);
  int emoticons = E && E->IsValid() ? AddSmileEntries(c, E, e_StdUsrDictID(11), e_dictSysEmoticon) : 0;
  if (m_pDict && m_pDict->InitFreqers()) {
    (void)AddPictureAssocBigram(c, e_dictPictureAssoc);
    (void)AddPictureAssocBigram(c, e_dictPictureAssocB);
  }
  const int ext = AddExtSmileAsscoEntry(c);
  const int predictions = AddBigramPredictions(c);
  if (at && M && M->IsValid()) (void)AddMailSuffixForTheAtPunctuation(c, M);
  found = pairs + emoticons + ext + predictions;
  if (found < 32) {
    if (c.idCount == 1) {
      (void)SingleWordAssociate(c);
    } else {
      (void)SystemContinuations(c);
    }
  }
  const int cells = withContext ? AddCellSingleWords(c) : 0;
  if ((found + cells) > 0 && !IsPictureOrEmoticonType(type)) (void)AddTriggerWords(c);
  if (E && E->IsValid()) (void)MergeChildArrayWordIntoArrayWord(A, E, heap);
  if (M && M->IsValid()) (void)MergeChildArrayWordIntoArrayWord(A, M, heap);
  bool has = false;
  int count = A->FillCand(has, false);
  if (count > pageSize) count = pageSize;
  if (params.IsTradition()) A->TranSimCandToTra(&heap);
  if (!at && count > 0 && !IsPictureOrEmoticonType(type) && idBytes + 2 < c_nTacticIdBytes && m_services.tactic) {
    u16 idUnits[1 + c_nMaxAssocIds];
    idUnits[0] = static_cast<u16>(idBytes);
    std::memcpy(idUnits + 1, c.idv, sizeof(u16) * static_cast<size_t>(c.idCount));
    (void)m_services.tactic->UpdateLegendTouchFreq(idUnits, word);
    (void)m_services.tactic->StoreLegendResult(out, count);
  }
  if (M) M->~t_arrayWord();
  if (E) E->~t_arrayWord();
  A->~t_arrayWord();
  return count;
}

bool t_pyCtInterface::NoPyIds(const u16* word, int chars, u8* ids, int maxIds) const {
  if (!word || chars < 0 || chars > maxIds) return false;
  StoreLe16(ids, static_cast<u32>(2 * chars));
  for (int i = 0; i < chars; ++i) StoreLe16(ids + 2 + 2 * i, 0);
  return true;
}

int t_pyCtInterface::LegendWordNoPy(t_candEntry** out, const u16* word, int chars, int pageSize, t_heap& heap,
                                    EDictType type) {
  u8 ids[2 + 2 * c_nMaxAssocIds];
  if (!NoPyIds(word, chars, ids, c_nMaxAssocIds)) return 0;
  return LegendWord(out, word, nullptr, ids, pageSize, heap, true, type, 0, false);
}

int t_pyCtInterface::LegendWordForHandWrite(t_candEntry** out, const u16* word, const u8* ids, int pageSize,
                                            t_heap& heap, EDictType /*type*/) {
  if (!out || !word || !ids || pageSize <= 0) return 0;
  t_assoCall c;
  c.word = word;
  c.wordUnits = Units(word, c_nMaxAssocUnits);
  const int idBytes = ReadLe16(ids);
  if (c.wordUnits == 0 || c.wordUnits > c_nMaxAssocUnits || idBytes % 2 || idBytes / 2 > c_nMaxAssocIds) return 0;
  c.idCount = idBytes / 2;
  for (int i = 0; i < c.idCount; ++i) c.idv[i] = static_cast<u16>(ReadLe16(ids + 2 + 2 * i));
  c.ids = ids;
  c.heap = &heap;
  void* mem = heap.Alloc(sizeof(t_arrayWord));
  if (!mem) return 0;
  auto* A = new (mem) t_arrayWord(out, 0, pageSize, &heap);
  if (!A->IsValid()) return 0;
  A->SetArrayWordIsForAssoc(true);
  c.main = A;
  if (m_bHandWrite) (void)AddHandwriteAssociateEntries(c);
  bool has = false;
  const int count = A->FillCand(has, false);
  A->~t_arrayWord();
  return count;
}

int t_pyCtInterface::LegendWordNoPyForHandWrite(t_candEntry** out, const u16* word, int chars, int pageSize,
                                                t_heap& heap, EDictType type) {
  u8 ids[2 + 2 * c_nMaxAssocIds];
  if (!NoPyIds(word, chars, ids, c_nMaxAssocIds)) return 0;
  return LegendWordForHandWrite(out, word, ids, pageSize, heap, type);
}
