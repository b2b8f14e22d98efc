// The adders of the candidate loader: system and user words, numbers,
// quantifiers and symbols, the version entry, the nine-key digits and the
// traditional alternatives of a converted word.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "convert/cand_context_seam.h"
#include "convert/engine_version.h"
#include "convert/entry_loader.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/traditional_convert_engine.h"
#include "dict/user_freq_add.h"
#include "dict/usr_dict_set.h"
#include "dict/zhanlianyin.h"
#include "runtime/byte_writer.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Attribute bits the adders set.
constexpr u32 c_nAttrRankedAbbrev = 0x1;
constexpr u32 c_nAttrContactsShown = 0x80;
// The syllable id of the digit 0: a one-syllable user match on it is no word.
constexpr u16 c_nIdDigitZero = c_nDigitIdBase;
// An input code of this one unit marks a word typed as nine-key initials.
constexpr u16 c_nJpInputCode = 0x401;
// Costs of the small producers.
constexpr int c_nVersionCostBase = 1024;
constexpr int c_n9KeySplitCost = 128;
constexpr u32 c_n9KeySplitMatch = ARC_WHOLE | ARC_EN_OR_NUM;
// App-dictionary words rise by base + perFreq x their frequency (1 to 200)
// in the app categories that know them.
constexpr int c_nAppRankFreqMax = 200;
// A lifted rank of exactly 0 would read as the unranked learner value.
constexpr int c_nAppRankZeroStandIn = 2;
struct t_appRankLift {
  u32 category;
  int base;
  int perFreq;
};
constexpr t_appRankLift c_aAppRankLift[] = {
    {e_appCatMap, 600, 50}, {e_appCatMedia, 600, 50}, {e_appCatApp, 600, 50}, {e_appCatShop, 300, 1}, {e_appCatName, 600, 100},
};

u16 IdAt(const u8* ids, int i) { return ids && i < n_lstring::UnitLen(ids) ? n_lstring::UnitAt(ids, i) : 0; }
bool IsCorrected(u32 bits) { return (bits & c_nArcBitsCorrected) != 0; }

// (int)(e^(1 - freq) x penalty), kept finite.
i64 PerfectPenalty(u32 freq, i32 penalty) {
  const double v = std::exp(1.0 - static_cast<double>(freq)) * static_cast<double>(penalty);
  if (!(v < 1e12)) return static_cast<i64>(1e12);
  if (!(v > -1e12)) return static_cast<i64>(-1e12);
  return static_cast<i64>(v);
}

// User types the context adjuster leaves alone.
bool UsrTypeAdjusted(u32 type) {
  switch (type) {
    case e_dictUsrExtra:
    case e_dictUsrContacts:
    case e_dictPicture:
    case e_dictUsrPictureChat:
    case e_dictUsrPicture:
    case e_dictPictureAssoc:
    case e_dictPictureAssocB:
    case e_dictPictureAssocC:
    case e_dictUsrCloudEmoticon:
    case e_dictPictureAssocD:
      return false;
    default:
      return true;
  }
}

}  // namespace

t_entryLoader::t_entryLoader(t_heap* heap) : m_pHeap(heap), m_shown(heap) {
  m_shown.SetSysWordNamer(
      [](const void* loader, const t_candEntry* e, const u16* text) {
        return static_cast<const t_entryLoader*>(loader)->SysWordOf(e, text);
      },
      this);
  Init();
}

t_entryLoader::~t_entryLoader() { Init(); }

void t_entryLoader::Init() {
  m_bSingleFilter = false;
  m_bHasQuantifiers = false;
  m_nProbableNum = 2;
  m_eStrokeFilter = e_strokeNone;
  for (t_correctList& l : m_aCorrect) l.count = 0;
  for (i32& n : m_nFirstPageUsr) n = 10;
  m_bExactTop = true;
  m_bOtherPinyinTop = true;
  m_nTradAltCount = 0;
  m_bFirstCandSaved = false;
  m_shown.InitOffset();
}

void t_entryLoader::SetDict(t_pyDictInterface* dict) {
  t_entrySources s;
  s.sysTree = t_sysTree::Instance();
  s.sysDict = t_sysDict::Instance();
  s.trad = CTraditionalConvertEngine::GetInstance();
  s.zhanLianYin = t_zhanlianyin::Instance(false);
  if (dict) {
    s.usrDict = dict->GetUsrDict();
    s.nameData = dict->GetNameData();
    s.singleWord = dict->GetSysSingleWord();
    s.extDict = dict->GetExtDict();
    s.urlMail = dict->GetUrlMail();
    s.ui = dict->GetUi();
  }
  m_sources = s;
}

u16* t_entryLoader::CopyText(const u16* text, int units) const {
  t_heap* heap = WordHeap();
  if (!heap || !text || units < 0) return nullptr;
  u16* p = static_cast<u16*>(heap->Alloc(sizeof(u16) * (static_cast<size_t>(units) + 1)));
  if (!p) return nullptr;
  // Most words of a page are one character: no call for a copy of one unit.
  if (units == 1)
    p[0] = text[0];
  else
    std::memcpy(p, text, sizeof(u16) * static_cast<size_t>(units));
  p[units] = 0;
  return p;
}

void t_entryLoader::GiveBack(t_arrayWord* array, t_candEntry* e) {
  if (array && e) (void)array->GiveBack(e);
}

u16 t_entryLoader::GetPyID(u16 ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<u16>(ch - 'a' + c_nLetterIdBase);
  if (ch >= 'A' && ch <= 'Z') return static_cast<u16>(ch - 'A' + c_nLetterIdBase);
  if (ch >= '0' && ch <= '9') return static_cast<u16>(ch - '0' + c_nDigitIdBase);
  return c_nSymbolId;
}

void t_entryLoader::SetPyByCharactor(u16* ids, const u16* chars, int n) {
  if (!ids || !chars) return;
  for (int i = 0; i < n; ++i) {
    const u16 c = chars[i];
    if (t_Hybrid::IsNumber(c)) {
      ids[i] = static_cast<u16>(c - '0' + c_nDigitIdBase);
    } else if (t_Hybrid::IsLower(c)) {
      ids[i] = static_cast<u16>(c - 'a' + c_nLetterIdBase);
    } else if (t_Hybrid::IsUpper(c)) {
      ids[i] = static_cast<u16>(c - 'A' + c_nLetterIdBase);
    } else {
      ids[i] = c_nSymbolId;
    }
  }
}

void t_entryLoader::SetSpecialCA(const char* text) {
  // The store bounds the copy; the sink is absent while no adjuster exists.
  if (t_specialContextSink sink = SpecialContextSink()) sink(text ? text : "");
}

// ---- Date and time companions -----------------------------------------------------

bool t_entryLoader::CheckIsAddDateTimeCompanion(const t_candEntry* e) const {
  if (!e || !m_bExactMatch || t_parameters::GetIsHalfChosen()) return false;
  const EDictType t = e->m_eDictType;
  if (t != e_dictUsrMain && t != e_dictSys && t != e_dictUsrMainB && t != e_dictUsrOtherDevice) return false;
  return t_DateTimeNow::IsDateTimeCompanionWord(e);
}

bool t_entryLoader::TryAddDateTimeCompanion(t_arrayWord* array, const t_candEntry* e) {
  t_heap* heap = WordHeap();
  if (!array || !heap || !CheckIsAddDateTimeCompanion(e)) return false;
  t_candEntry* c = array->GetObject();
  if (!c) return false;
  m_dateTime.BackUp();
  const u16* text = m_dateTime.GetDateTimeCompanionStr(e);
  const int units = text ? s_strnlen16(text, t_DateTimeNow::m_cnTextUnits) : 0;
  // An unreadable clock gives no text: no companion rather than an empty one.
  u16* word = units > 0 && e->Dup(*c, *heap) ? CopyText(text, units) : nullptr;
  if (!word) {
    m_dateTime.Restore();
    GiveBack(array, c);
    return false;
  }
  c->m_pWord = word;
  c->m_nWordBytes = 2 * units;
  // Just behind its word.
  if (e->m_eDictType == e_dictSys) {
    c->m_sSortScore = SaturateSortScore(static_cast<i64>(e->m_sSortScore) + 1);
  } else if (e->m_nUsrFreq != t_candEntry::sc_nNoFreq) {
    c->m_nUsrFreq = SaturateUsrRank(static_cast<i64>(e->m_nUsrFreq) + 1);
  }
  c->m_eDictType = e_dictDateTime;
  if (!array->AddFreqWord(c)) {
    m_dateTime.Restore();
    GiveBack(array, c);
    return false;
  }
  return true;
}

// ---- First candidate -----------------------------------------------------------

void t_entryLoader::UpdateFirstCand(t_candEntry* e, int pos) {
  if (!e || !m_bFirstPage || !m_pTrunk || !m_pFirstCand || pos >= 1) return;
  if (pos == -1 && m_bFirstCandSaved && m_pTrunk->FreqCompareInterface(e, m_pFirstCand) <= 0) return;
  SaveTempFirstCand(*e);
}

void t_entryLoader::SaveTempFirstCand(const t_candEntry& e) {
  if (!m_pFirstCand || !m_pFirstCandWord) return;
  m_pFirstCand->Copy(&e);
  int units = e.m_pWord ? e.m_nWordBytes / 2 : 0;
  if (units > sc_nFirstCandUnits) units = sc_nFirstCandUnits;
  if (units < 0) units = 0;
  if (units) std::memcpy(m_pFirstCandWord, e.m_pWord, sizeof(u16) * static_cast<size_t>(units));
  m_pFirstCandWord[units] = 0;
  m_pFirstCand->m_pWord = m_pFirstCandWord;
  m_pFirstCand->m_nWordBytes = 2 * units;
  m_bFirstCandSaved = true;
}

// ---- Placement -------------------------------------------------------------------

bool t_entryLoader::Place(t_arrayWord* array, t_candEntry* e, const t_pysArc* arc, short offset, i16 key, bool usr,
                          i16 ctx) {
  const int kind = CorrectKindOf(e->m_uArcMatchType);
  const bool adjust = !usr || UsrTypeAdjusted(e->m_eDictType);
  int r = c_nContextNotApplied;
  if (adjust) {
    UpdateFirstCand(e, -1);
    r = usr ? n_candRanking::RescoreUsrWord(e, static_cast<u16>(offset), key, ctx)
            : n_candRanking::RescoreSysWord(e, static_cast<u16>(offset), key, m_nFirstPageUsr[kind + 1]);
  }
  if (kind < 0) {
    if (!array->AddFreqWord(e)) {
      GiveBack(array, e);
      return false;
    }
    if (usr && m_bFirstPage) ++m_nFirstPageUsr[0];
    return true;
  }
  // A corrected word carries its correction marks into the page.
  if (arc->pKeyCorrect) {
    t_heap* heap = WordHeap();
    auto* marks = heap ? static_cast<t_candCorrectMarks*>(heap->Alloc(sizeof(t_candCorrectMarks))) : nullptr;
    const int bytes = arc->pKeyCorrect->m_nCount * c_nCorrectMarkBytes;
    u8* body = marks && bytes ? static_cast<u8*>(heap->Alloc(static_cast<size_t>(bytes))) : nullptr;
    if (marks && (body || bytes == 0)) {
      if (bytes) std::memcpy(body, arc->pKeyCorrect->m_pMarks, static_cast<size_t>(bytes));
      marks->m_nCount = arc->pKeyCorrect->m_nCount;
      marks->m_pMarks = body;
      e->m_pCorrectMarks = marks;
    }
  }
  if (m_bOtherPinyinTop || (r <= 0 && m_bExactTop) || !AddCorrectWord(e, array)) {
    GiveBack(array, e);
    return false;
  }
  if (usr && m_bFirstPage) ++m_nFirstPageUsr[kind + 1];
  return true;
}

// ---- System words ----------------------------------------------------------------

t_candEntry& t_entryLoader::FreshProbe() {
  t_candEntry& q = m_sysProbe;
  q.m_uWordAttr = 0;
  q.m_nUsrFreq = t_candEntry::sc_nNoFreq;
  q.m_eFreqType = e_freqPlain;
  q.m_pWord = nullptr;
  q.m_nWordBytes = 0;
  q.m_pLinkArc = nullptr;
  q.m_pSlideInfo = nullptr;
  q.m_uCaAdjust = 0;
  q.m_uCaUsrScored = 0;
  q.m_uCaNgram = 0;
  q.m_nAssocLevel = t_candEntry::sc_nNoFreq;
  return q;
}

bool t_entryLoader::addSysEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                bool restrict) {
  const t_sysTree* tree = m_sources.sysTree;
  const t_sysDict* dict = m_sources.sysDict;
  if (!array || !arc) return false;
  switch (arc->kind) {
    case e_pysSingleWord:
      return AddRareWords(array, endNode, p, offset, arc, restrict);
    case e_pysCellSingle:
      return AddCellSingle(array, endNode, p, offset, arc, restrict);
    case e_pysSysEmoticon:
    case e_pysSysCloudEmoticon:
    case e_pysSplitEmoticon:
    case c_nPysKindWalkEmoticon:
      return addSysSmilesEntry(array, endNode, p, offset, arc, restrict);
    default:
      break;
  }
  if (!tree || !dict || arc->kind != e_pysSys || arc->stage < 0) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  int want = arc->wordCount;
  if (want > sc_nMaxSysWordIds) want = sc_nMaxSysWordIds;
  if (want <= 0) return false;
  const u32 stage = static_cast<u32>(arc->stage);
  const int n = std::min(tree->GetOffsetNum(stage), want);
  m_nProbableNum += n;
  n_candRanking::SetRescoreContext(e_pysSys, params.GetAppCategoryID());
  const bool corrected = IsCorrected(arc->matchType);
  // A match whose words all keep its score (only a one-character letter or
  // symbol match may change it) and whose score is below a full page's
  // last: the first word it could read would end it, so none is read.
  if (!corrected && !arc->Has(ARC_EN_OR_NUM | ARC_PER_UNIT) && array->ScoreBelowFullList(p)) return false;
  // Against a full page most matches end at their first word or two: the
  // rest of the ids are read when the walk gets to them.
  constexpr int c_nFirstIds = 4;
  const int first = array->IsFreqListFull() ? std::min(n, c_nFirstIds) : n;
  int fetched = n > 0 ? tree->GetOffset(stage, m_aSysWordIds, first) : 0;
  const i64 arcCost = static_cast<i64>(arc->prKey) + n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType());
  const i16 key = SaturateSortScore(arcCost);
  bool placed = false;
  // What every word of the match shares, weighed once: a plain match (no
  // slide, letter or per-unit bits) outside name mode costs a word its
  // frequency and the match's cost, unless the word names the running
  // application's category; its length is where the match ends.
  const bool slide = arc->Has(ARC_SLIDE);
  const bool plainCost = !params.IsNameMode() && !arc->Has(ARC_EN_OR_NUM | ARC_PER_UNIT | ARC_SLIDE);
  const u32 category = params.GetAppCategoryID();
  const auto score = [&](t_candEntry* x, u32 id, u16 freq, u8 aca, int chars) {
    if (plainCost && !(category & aca)) {
      x->m_sSortScore = SaturateSortScore(static_cast<i64>(freq) + arcCost);
      return true;
    }
    return CalcSysEntryScore(x, id, freq, aca, chars, arc);
  };
  const auto matchLen = [&](t_candEntry* x) {
    if (!slide) {
      x->m_nMatchLen = endNode;
      x->m_nCoverLen = endNode;
      return;
    }
    SetEntrySlideInfo(x, arc);
    SetEntryCompMatchLen(x, endNode, false);
  };
  // Under a short prefix nearly every word of nearly every match ranks below
  // a full page. Before a word is decoded and given a record, its ranking
  // fields alone are weighed the way the full build below weighs it (the
  // same fields, the same cost, the same array test): a word that cannot
  // enter ends the match there, as it always did, for the cost of reading
  // its frequency. A word that may enter is built in full and weighed again.
  t_sysDict::t_wordRank rank;
  const bool shownById = !params.IsTradition() && m_shown.AnyShown();
  for (int k = 0; k < n; ++k) {
    if (k == fetched) fetched += tree->GetOffset(stage, m_aSysWordIds + k, n - k, k);
    if (k >= fetched) break;
    const u32 id = m_aSysWordIds[k];
    // Only a full page can turn a word away.
    const bool probed = !corrected && array->IsFreqListFull();
    if (probed) {
      // A record that cannot be read is passed over, here as below.
      if (!dict->GetSysWordRank(id, rank) || rank.pyCount == 0 || rank.pyCount > 64) continue;
      t_candEntry& probe = FreshProbe();
      probe.m_uWordAttr = rank.flag;
      probe.m_eDictType = e_dictSys;
      probe.m_fScore = p;
      probe.m_uArcMatchType = arc->matchType;
      probe.m_eKeyboardType = params.GetKeyboardType();
      probe.m_nWordBytes = 2 * rank.pyCount;
      probe.m_pPyIds = const_cast<u8*>(arc->pPyIds);
      probe.m_pPySegments = const_cast<u8*>(arc->pPySegments);
      matchLen(&probe);
      if (!score(&probe, id, rank.freq, rank.acaId, rank.pyCount)) continue;
      if (array->CheckNeedNotAdd(&probe)) break;
    }
    // A word an earlier page showed, as the text this loader gave it, is
    // turned away by its id, undecoded, where the build below would turn it
    // away: a decode that succeeded once succeeds again, a probe answers
    // what the record would, and only a full page turns a word away
    // uncorrected.
    if (shownById && m_shown.ShowsSysWord(id + 1)) {
      if (array->GetPoolFree() <= 0 || (corrected && m_bOtherPinyinTop)) break;
      continue;
    }
    t_candEntry* e = array->GetObject();
    if (!e) break;
    e->ClearSingleInfoOfZeroed();
    t_sysDict::t_wordInfo& info = m_sysWord;
    // A record that cannot be read is passed over.
    if (!dict->GetSysWord(id, info, INPUT_PINYIN) || info.pyCount == 0 || info.pyCount > 64) {
      GiveBack(array, e);
      continue;
    }
    const int chars = info.pyCount;
    e->m_uWordAttr = info.flag;
    e->m_sSortScore = SaturateSortScore(info.freq);
    e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
    e->m_eFreqType = e_freqPlain;
    e->m_eDictType = e_dictSys;
    e->m_fScore = p;
    e->m_uArcMatchType = arc->matchType;
    e->m_eKeyboardType = params.GetKeyboardType();
    e->m_nWordBytes = 2 * chars;
    e->m_pPyIds = const_cast<u8*>(arc->pPyIds);
    e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
    e->m_nSourceIndex = static_cast<i32>(id);
    matchLen(e);
    if (corrected && m_bOtherPinyinTop) {
      GiveBack(array, e);
      break;
    }
    if (!score(e, id, info.freq, info.acaId, chars)) {
      GiveBack(array, e);
      continue;
    }
    // Later words of the match rank no higher. A probe of the same rank
    // fields was weighed just now with the same answer, against the same
    // page: the record differs from it only in fields the ranking reads not.
    const bool asProbed = probed && rank.flag == info.flag && rank.freq == info.freq && rank.acaId == info.acaId &&
                          rank.pyCount == info.pyCount;
    if (!corrected && !asProbed && array->CheckNeedNotAdd(e)) {
      GiveBack(array, e);
      break;
    }
    // A word an earlier page showed is turned away by its characters before
    // they are copied (the filters below are only tests, and this is one of
    // them); under traditional output the converted word is the one asked.
    const bool trad = params.IsTradition();
    if (!trad && m_shown.AnyShown() && m_shown.CheckAndAddWordKey(info.word, 2 * chars, e_dictSys)) {
      GiveBack(array, e);
      continue;
    }
    e->m_pWord = CopyText(info.word, chars);
    if (!e->m_pWord) {
      GiveBack(array, e);
      break;
    }
    if (trad) (void)addTradEntry1(e, WordHeap());
    if (IsSysCandAllowed(e, info.firstStroke, restrict, trad)) {
      GiveBack(array, e);
      continue;
    }
    const u16* text = e->m_pWord;
    if (!Place(array, e, arc, offset, key, false, 0)) continue;
    placed = true;
    if (!trad) m_aSysPlaced[SysPlacedSlot(e)] = t_sysPlaced{e, text, id, m_nGathering};
    if (m_bExactMatch) (void)TryAddDateTimeCompanion(array, e);
    if (trad && e->m_eFreqType != e_freqFixedPos) (void)addTradEntry2(array, e);
  }
  return placed;
}

// ---- User words -----------------------------------------------------------------

int t_entryLoader::MergeCandWithInput(int listed) {
  t_usrDictInterface* usr = m_sources.usrDict;
  m_nMerged = 0;
  m_nCodes = 0;
  for (int i = 0; i < listed && i < sc_nMaxUsrWords; ++i) {
    const u8* word = usr->GetWordLstr(m_aUsrIds[i]);
    if (!word) continue;
    const i32 type = m_aUsrIds[i].m_eType == static_cast<i32>(e_dictUsrMain) ? static_cast<i32>(e_dictUsrMainB) : m_aUsrIds[i].m_eType;
    t_usrMerged* m = nullptr;
    for (int j = 0; j < m_nMerged && !m; ++j) {
      const t_usrMerged& o = m_aMerged[j];
      if (o.type == type && n_lstring::ByteLen(o.word) == n_lstring::ByteLen(word) &&
          std::memcmp(n_lstring::Body(o.word), n_lstring::Body(word), static_cast<size_t>(n_lstring::ByteLen(word))) == 0) {
        m = &m_aMerged[j];
      }
    }
    if (!m) {
      m = &m_aMerged[m_nMerged++];
      *m = t_usrMerged{};
      m->pos = m_aUsrIds[i].m_nPos;
      m->type = type;
      m->word = word;
      m->value = m_aUsrValue[i];
      m->countField = m_aUsrFreq[i];
    }
    m->freq += m_aUsrFreq[i];
    if (m_aUsrTime[i] > m->time) m->time = m_aUsrTime[i];
    const u8* code = usr->GetInputLstr(static_cast<unsigned>(i), m_aUsrIds);
    if (!code || m->codes >= sc_nMaxInputCodes || m_nCodes >= sc_nMaxUsrWords) continue;
    bool known = false;
    for (i16 c = m->firstCode; c >= 0 && !known; c = m_aCodes[c].next) {
      const u8* o = m_aCodes[c].code;
      if (n_lstring::ByteLen(o) == n_lstring::ByteLen(code) &&
          std::memcmp(n_lstring::Body(o), n_lstring::Body(code), static_cast<size_t>(n_lstring::ByteLen(code))) == 0) {
        m_aCodes[c].freq += m_aUsrFreq[i];
        known = true;
      }
    }
    if (known) continue;
    t_usrCode& nc = m_aCodes[m_nCodes];
    nc.code = code;
    nc.freq = m_aUsrFreq[i];
    nc.next = m->firstCode;
    m->firstCode = static_cast<i16>(m_nCodes++);
    ++m->codes;
  }
  return m_nMerged;
}

void t_entryLoader::FillUsrRank(t_candEntry* e, const t_usrMerged& w, const t_pysArc* arc, short offset,
                                bool& perfect) {
  const t_parameters& params = *t_parameters::GetInstance();
  u32 inputFreq = w.freq;
  perfect = false;
  bool abbreviated = false;
  const t_InputInfo* input = t_InputInfo::Instance();
  for (i16 c = w.firstCode; c >= 0; c = m_aCodes[c].next) {
    const u8* code = m_aCodes[c].code;
    const int units = n_lstring::UnitLen(code);
    if (units == 1 && n_lstring::UnitAt(code, 0) == c_nJpInputCode) {
      abbreviated = true;
    } else if (!perfect && units > 0 && input && input->IsPefectMatch(n_lstring::Body(code), units)) {
      inputFreq = m_aCodes[c].freq;
      perfect = true;
    }
  }
  if (inputFreq > 65535) inputFreq = 65535;
  t_usrFreqer* freqer = m_sources.usrDict->GetUsrFreqer(static_cast<EDictType>(e->m_eDictType));
  i64 rank = freqer ? CalculateUsrWordFreq(freqer, static_cast<u16>(inputFreq), w.time) : 0;
  const i64 penalty = n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType());
  if (!perfect) {
    rank += penalty + arc->prKey;
    if (e->m_eDictType == e_dictUsrContacts) {
      e->m_sSortScore = SaturateSortScore(static_cast<i64>(e->m_sSortScore) + arc->prKey + penalty);
    }
    if (abbreviated) {
      rank -= penalty;
      if (params.GetKeyboardType() == KEYBOARD_9KEY && arc->Has(ARC_PREFIX_AT_END)) rank -= arc->prKey;
      e->m_uWordAttr |= c_nAttrRankedAbbrev;
    }
  } else {
    e->m_uArcMatchType |= ARC_RANK_AS_WHOLE;
    rank += PerfectPenalty(inputFreq, static_cast<i32>(penalty));
  }
  rank += offset;
  e->m_nInputFreq = static_cast<i32>(inputFreq);
  e->m_nUsrFreq = e->m_eFreqType == e_freqPlain ? t_candEntry::sc_nNoFreq : SaturateUsrRank(rank);
}

// A word learnt in apps of the current category ranks higher there, the
// more so the more often it was typed.
void t_entryLoader::LiftAppWideRank(t_candEntry* e, u32 category) {
  i64 f = e->m_nInputFreq < 1 ? 1 : (e->m_nInputFreq > c_nAppRankFreqMax ? c_nAppRankFreqMax : e->m_nInputFreq);
  i64 rank = e->m_nUsrFreq;
  bool applied = false;
  for (const t_appRankLift& l : c_aAppRankLift) {
    if (l.category != category) continue;
    rank -= l.base + l.perFreq * f;
    if (category == e_appCatName) e->m_uWordAttr |= c_uAttrName;
    applied = true;
  }
  if (applied) {
    if (rank == 0) rank = c_nAppRankZeroStandIn;
    e->m_nUsrFreq = SaturateUsrRank(rank);
    e->m_uCaAdjust |= c_uCaAppCategory;
  }
}

bool t_entryLoader::addUsrEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                bool restrict) {
  t_usrDictInterface* usr = m_sources.usrDict;
  if (!array || !arc || !usr || !usr->IsCreated()) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  if (arc->syllableCount == 1 && IdAt(arc->pPyIds, 0) == c_nIdDigitZero) return false;
  (void)usr->SetFreqerBWord(arc->syllableCount > 1);
  t_ResultSt result = arc->wordRef;
  if (result.m_nCount > sc_nMaxUsrWords) result.m_nCount = sc_nMaxUsrWords;
  const int listed = usr->GetWord(m_aUsrIds, m_aUsrValue, m_aUsrRank, m_aUsrFreq, m_aUsrTime, &result);
  if (listed <= 0) return false;
  m_nProbableNum += listed;
  n_candRanking::SetRescoreContext(arc->kind, params.GetAppCategoryID());
  const int merged = MergeCandWithInput(listed);
  bool placed = false;
  for (int k = 0; k < merged; ++k) {
    const t_usrMerged& w = m_aMerged[k];
    const int units = n_lstring::UnitLen(w.word);
    u16 buf[65];
    if (units <= 0 || units > 64) continue;
    for (int i = 0; i < units; ++i) buf[i] = n_lstring::UnitAt(w.word, i);
    u32 type = static_cast<u32>(w.type);
    if (!IsCandAndDictMatch(type, buf, units, arc->pPyIds)) continue;
    if (type == e_dictUsrPictureChat && (!params.IsAppChat() || arc->Has(ARC_PREFIX))) continue;
    t_candEntry* e = array->GetObject();
    if (!e) break;
    e->ClearSingleInfoOfZeroed();
    if (type == e_dictUsrContactsB) {
      type = e_dictUsrContacts;
      e->m_uWordAttr |= c_nAttrContactsShown;
    }
    if (type == e_dictUsrContacts || type == e_dictUsrName) e->m_uWordAttr |= c_uAttrName;
    e->m_eDictType = static_cast<EDictType>(type);
    e->m_uArcMatchType = arc->matchType;
    e->m_eKeyboardType = params.GetKeyboardType();
    if (type == e_dictUsrExtra || type == e_dictUsrContacts || type == e_dictPicture) {
      e->m_eFreqType = e_freqPlain;
    } else if (type == e_dictUsrOtherDevice) {
      e->m_eFreqType = e_freqUsrOrderedB;
    } else {
      e->m_eFreqType = e_freqUsrRanked;
    }
    e->m_fScore = p;
    e->m_sSortScore = SaturateSortScore(static_cast<i64>(w.value) + (type == e_dictPicture ? 0 : offset));
    e->m_bMultiSyllable = arc->syllableCount > 1 ? 1 : 0;
    e->m_nWordBytes = 2 * units;
    e->m_pPyIds = const_cast<u8*>(arc->pPyIds);
    e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
    SetEntrySlideInfo(e, arc);
    // The field holds a system word id, which a user word's position is
    // not: the context adjuster finds the id when it re-scores the word, and
    // learning finds it from the reading otherwise.
    e->m_nSourceIndex = -1;
    SetEntryCompMatchLen(e, endNode, false);
    if (!usr->GetUsrFreqer(static_cast<EDictType>(type))) {
      GiveBack(array, e);
      continue;
    }
    bool perfect = false;
    FillUsrRank(e, w, arc, offset, perfect);
    if (type == e_dictUsrAppWide && e->m_nUsrFreq != t_candEntry::sc_nNoFreq) {
      LiftAppWideRank(e, params.GetAppCategoryID());
    }
    if (arc->Has(ARC_SLIDE)) {
      e->m_sSortScore = SaturateSortScore(static_cast<i64>(e->m_sSortScore) + arc->penalty);
      if (e->m_nUsrFreq != t_candEntry::sc_nNoFreq) e->m_nUsrFreq = SaturateUsrRank(static_cast<i64>(e->m_nUsrFreq) + arc->penalty);
    }
    e->m_pWord = CopyText(buf, units);
    if (!e->m_pWord) {
      GiveBack(array, e);
      break;
    }
    const bool drop = !SameSymbolOk(e) || CheckStrokeFilter(buf[0], static_cast<short>(IdAt(arc->pPyIds, 0))) ||
                      ((e->m_uArcMatchType & ARC_EN_OR_NUM) && params.GetCompInfo().CheckBreakChoosen(e->m_nMatchLen)) ||
                      CheckSingleFilter(e, restrict) || ShownBefore(e);
    if (drop) {
      GiveBack(array, e);
      continue;
    }
    const i16 key = SaturateSortScore(static_cast<i64>(arc->prKey) +
                                      PerfectPenalty(static_cast<u32>(e->m_nInputFreq),
                                                     n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType())));
    // Converted before it is offered: the array keys the word it holds.
    const bool trad = params.IsTradition() && type != e_dictUsrContacts && type != e_dictUsrTraditional &&
                      addTradEntry1(e, WordHeap());
    if (!Place(array, e, arc, offset, key, true, static_cast<i16>(w.countField))) continue;
    placed = true;
    if (m_bExactMatch) (void)TryAddDateTimeCompanion(array, e);
    if (trad && e->m_eFreqType != e_freqFixedPos) (void)addTradEntry2(array, e);
  }
  return placed;
}

// ---- Numbers, quantifiers and symbols ------------------------------------------------

bool t_entryLoader::addQuantifiersOrSymbolEntry(t_arrayWord* array, int endNode, float p, short offset,
                                                const t_pysArc* arc) {
  if (!array || !arc || !arc->pExtra || (arc->kind != e_pysNumber && arc->kind != e_pysSymbol)) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  if (arc->kind == e_pysSymbol) {
    int count = 0;
    if (arc->End() <= params.GetNumOrEnChoosenEnd(count)) return false;
  }
  const u16* rec = static_cast<const u16*>(arc->pExtra);
  u16 word[c_nPysMaxNodes + 2];
  int units = 0;
  // The typed characters before the match.
  const bool nine = params.Is9KeyOr9KeySpType();
  for (int pos = 0; pos < arc->start && units < c_nPysMaxNodes; ++pos) {
    word[units++] = nine ? params.GetInputChar(static_cast<unsigned>(pos))
                         : params.GetSingleFilterShow(static_cast<unsigned>(pos), ARC_EN_OR_NUM);
  }
  i64 base;
  if (arc->quantType == e_quantMeasureWord) {
    // A measure word: the character of the quantifier table, as stored.
    word[units++] = rec[0];
    base = 0;
  } else {
    // A number or symbol record: its head, then the masked characters.
    base = static_cast<i64>((rec[0] >> 8) * 256 + (rec[0] & 0xFF));
    for (int i = 1; rec[i] && units < c_nPysMaxNodes; ++i) word[units++] = PysMaskChar(rec[i]);
  }
  if (units == 0) return false;
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  e->ClearSingleInfoOfZeroed();
  e->m_eDictType = arc->kind == e_pysNumber ? e_dictQuantifier : e_dictSys;
  e->m_eFreqType = e_freqPlain;
  e->m_uWordAttr = 0;
  e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
  e->m_sSortScore = SaturateSortScore(base + arc->penalty + offset);
  e->m_fScore = arc->quantType == e_quantLeadingFilters ? 1.0f : p;
  e->m_uArcMatchType = arc->matchType;
  e->m_eKeyboardType = params.GetKeyboardType();
  e->m_pPyIds = const_cast<u8*>(arc->pPyIds);
  e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
  SetEntrySlideInfo(e, arc);
  e->m_nWordBytes = 2 * units;
  SetEntryCompMatchLen(e, endNode, false);
  t_heap* heap = WordHeap();
  auto* link = heap ? static_cast<t_candLinkArc*>(heap->Alloc(sizeof(t_candLinkArc))) : nullptr;
  e->m_pWord = CopyText(word, units);
  if (!link || !e->m_pWord) {
    GiveBack(array, e);
    return false;
  }
  *link = t_candLinkArc{};
  link->start = arc->start;
  link->length = arc->length;
  link->quantType = arc->quantType;
  link->quantFlag = arc->quantType == e_quantLeadingFilters ? 1 : 0;
  e->m_pLinkArc = link;
  ++m_nProbableNum;
  if (!array->AddFreqWord(e)) {
    GiveBack(array, e);
    return false;
  }
  return true;
}

// ---- The version entry -----------------------------------------------------------

int t_entryLoader::MakeVersionText(u16* out, int capacity) {
  if (!out || capacity < sc_nVersionUnits + 1) return 0;
  int n = 0;
  out[n++] = 'v';
  const char* v = VORDAIME_VERSION_TEXT;
  for (int i = 0; i < 3; ++i) out[n++] = static_cast<u16>(v[i] ? v[i] : '0');
  out[n++] = '_';
  const char* d = VORDAIME_BUILD_DATE;
  for (int i = 0; i < 10; ++i) out[n++] = static_cast<u16>(d[i] ? d[i] : '0');
  out[n++] = '_';
  long build = VORDAIME_BUILD_NUMBER;
  if (build < 0) build = 0;
  build %= 100000;
  for (int i = 4; i >= 0; --i) {
    out[n + i] = static_cast<u16>('0' + build % 10);
    build /= 10;
  }
  n += 5;
  out[n] = 0;
  return n;
}

bool t_entryLoader::addCheatsEntry(t_arrayWord* array, int endNode, float /*p*/, short offset, const t_pysArc* arc) {
  if (!array || !arc || m_eStrokeFilter != e_strokeNone) return false;
  u16 text[sc_nVersionUnits + 1];
  const int units = MakeVersionText(text, sc_nVersionUnits + 1);
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  e->ClearSingleInfoOfZeroed();
  e->m_eDictType = e_dictSpecial;
  e->m_eFreqType = e_freqLate;
  e->m_fScore = 1.0f;
  e->m_sSortScore = SaturateSortScore(static_cast<i64>(arc->prKey) + c_nVersionCostBase + offset);
  e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
  e->m_uArcMatchType = arc->matchType;
  e->m_eKeyboardType = t_parameters::GetInstance()->GetKeyboardType();
  e->m_pPyIds = const_cast<u8*>(arc->pPyIds);
  e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
  SetEntrySlideInfo(e, arc);
  e->m_nWordBytes = 2 * units;
  SetEntryCompMatchLen(e, endNode, false);
  e->m_pWord = CopyText(text, units);
  if (!e->m_pWord || !array->AddFreqWord(e)) {
    GiveBack(array, e);
    return false;
  }
  return true;
}

// ---- Nine-key digits -------------------------------------------------------------

bool t_entryLoader::AddNumCandFor9KeySplit() {
  t_arrayWord* array = m_pTrunk;
  t_heap* heap = WordHeap();
  const t_parameters& params = *t_parameters::GetInstance();
  const int n = params.GetInputLength();
  if (!array || !heap || n <= 0 || n > c_nMaxInputUnits) return false;
  u16 digits[c_nMaxInputUnits];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const u16 c = params.GetInputChar(static_cast<unsigned>(i));
    if (t_Hybrid::IsNumber(c)) digits[count++] = c;
  }
  if (count == 0) return false;
  auto* ids = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(count)));
  auto* ends = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(count)));
  auto* shows = static_cast<u16**>(heap->Alloc(sizeof(u16*) * static_cast<size_t>(count)));
  u16* word = CopyText(digits, count);
  if (!ids || !ends || !shows || !word) return false;
  StoreLe16(ids, static_cast<u16>(2 * count));
  StoreLe16(ends, static_cast<u16>(2 * count));
  for (int i = 0; i < count; ++i) {
    StoreLe16(ids + 2 + 2 * i, GetPyID(digits[i]));
    StoreLe16(ends + 2 + 2 * i, static_cast<u16>(i + 1));
    shows[i] = CopyText(&digits[i], 1);
    if (!shows[i]) return false;
  }
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  e->ClearSingleInfoOfZeroed();
  e->m_eDictType = e_dictAsTyped;
  e->m_eFreqType = e_freqPlain;
  e->m_fScore = 1.0f;
  e->m_uArcMatchType = c_n9KeySplitMatch;
  e->m_sSortScore = c_n9KeySplitCost;
  e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
  e->m_eKeyboardType = params.GetKeyboardType();
  e->m_pWord = word;
  e->m_nWordBytes = 2 * count;
  e->m_pPyIds = ids;
  e->m_pPySegments = ends;
  e->m_ppPyShowStrs = shows;
  e->m_nMatchLen = n;
  if (!array->AddFreqWord(e)) {
    GiveBack(array, e);
    return false;
  }
  return true;
}

// ---- Traditional output -------------------------------------------------------------

bool t_entryLoader::TradConvert(t_candEntry* e, u16* alternatives, u16& count, t_heap* heap) {
  count = 0;
  const CTraditionalConvertEngine* trad = m_sources.trad;
  if (!e || !e->m_pWord || !heap || !trad || e->m_nWordBytes < 2) return false;
  int variants = 0;
  u16* out = trad->ConvertWord(e->m_pWord, e->m_nWordBytes / 2, alternatives, sc_nTradAlt, variants, *heap);
  if (!out) return false;
  u16* terminated = CopyText(out, e->m_nWordBytes / 2);
  if (!terminated) return false;
  e->m_pWordAlt = e->m_pWord;
  e->m_pWord = terminated;
  count = static_cast<u16>(variants < 0 ? 0 : (variants > sc_nTradAlt ? sc_nTradAlt : variants));
  return true;
}

bool t_entryLoader::addTradEntry1(t_candEntry* e, t_heap* heap) {
  m_nTradAltCount = 0;
  if (!e || !t_parameters::GetInstance()->IsTradition()) return false;
  switch (e->m_eDictType) {
    case e_dictSysEmoticon:
    case e_dictSysEmoticonA:
    case e_dictSysEmoticonB:
    case e_dictSysCloudEmoticon:
    case e_dictUsrCloudEmoticon:
      return false;
    default:
      break;
  }
  return TradConvert(e, m_aTradAlt, m_nTradAltCount, heap);
}

bool t_entryLoader::addTradEntry2(t_arrayWord* array, t_candEntry* e) {
  if (!array || !e || e->m_nWordBytes != 2 || m_nTradAltCount <= 1) return false;
  const bool sys = e->m_eDictType == e_dictSys;
  const bool usrAdjusted = e->m_eDictType == e_dictUsrMain || e->m_eDictType == e_dictUsrMainB ||
                           e->m_eDictType == e_dictUsrTraditional;
  bool placed = false;
  for (int k = 1; k < m_nTradAltCount && k < sc_nTradAlt; ++k) {
    t_candEntry* alt = array->GetObject();
    if (!alt) break;
    alt->Copy(e);
    alt->m_pWord = CopyText(&m_aTradAlt[k], 1);
    alt->m_nWordBytes = 2;
    if (!alt->m_pWord) {
      GiveBack(array, alt);
      break;
    }
    if (sys) (void)n_candRanking::RescoreSysWord(alt, 0, 0, m_nFirstPageUsr[0]);
    if (usrAdjusted) (void)n_candRanking::RescoreUsrWord(alt, 0, 0, 2);
    if (CheckStrokeFilter(alt->m_pWord[0], static_cast<short>(IdAt(alt->m_pPyIds, 0))) || !array->AddFreqWord(alt)) {
      GiveBack(array, alt);
      continue;
    }
    placed = true;
  }
  return placed;
}
