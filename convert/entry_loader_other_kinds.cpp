// The adders of the candidates that are no plain dictionary word: rare
// characters, emoticons, web addresses and e-mail, English words and the
// linked-syllable candidates beside a cloud result.
#include <cstring>

#include "convert/en_interface.h"
#include "convert/entry_loader.h"
#include "dict/lumo_ui.h"
#include "dict/single_word_sys.h"
#include "dict/smile_layout.h"
#include "dict/url_email_dict.h"
#include "dict/usr_dict_set.h"
#include "dict/zhanlianyin.h"
#include "runtime/byte_writer.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

namespace {

// Rare characters rank after every ordinary one.
constexpr int c_nRareWordCost = 1400;
// A cost of this or more marks an emoticon of the second kind, whose cost is
// the low bits.
constexpr int c_nSmileSecondKindFrom = 2048;
// The low eleven bits: a cost of 2100 passes the limit above and is kept as 2100 - 2048 = 52.
constexpr int c_nSmileCostMask = 0x7FF;
// English words.
constexpr int c_nEnCostMax = 2047;
// A one-unit word with this frequency gets a score of 0 in MakeEnCand; a longer word with it still
// scores 1.
constexpr i32 c_nEnNoFreq = 65535;
// The most fixed slots one call of AddEnStateCandForCn fills.
constexpr int c_nEnFixedMax = 4;
// Units of the longest English word made a candidate.
constexpr int c_nEnMaxUnits = 64;
// At exactly this many nodes only words of exactly as many units are pinned; at other counts a
// longer word will do too.
constexpr int c_nEnExactNodes = 3;
// Web addresses longer than twice the typed units rank after their equals
// (ARC_LONGER_WORD).
constexpr int c_nUrlMaxUnits = 64;
// Units of a single-character-table match at and above this are table codes.
constexpr u16 c_nCellCodeBase = 16384;

// A missing list and an index past its end both read as 0, so a caller that must tell them from a
// real id checks IdCount first.
u16 IdAt(const u8* ids, int i) { return ids && i < n_lstring::UnitLen(ids) ? n_lstring::UnitAt(ids, i) : 0; }
int IdCount(const u8* ids) { return ids ? n_lstring::UnitLen(ids) : 0; }
bool IsCorrected(u32 bits) { return (bits & c_nArcBitsCorrected) != 0; }

// An n_lstring of n units from the heap.
u8* MakeLstr(t_heap* heap, const u16* units, int n) {
  // The length prefix holds bytes in 16 bits: 32767 units make 65534 bytes, the most that fits.
  // Zero units are allowed and give an empty string, not null.
  if (!heap || n < 0 || n > 32767) return nullptr;
  auto* p = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(n)));
  if (!p) return nullptr;
  StoreLe16(p, static_cast<u32>(2 * n));
  for (int i = 0; i < n; ++i) StoreLe16(p + 2 + 2 * i, units[i]);
  return p;
}

// The fields every plain candidate of a match takes: its kind, the match's
// probability, bits, keyboard, syllable ids and segments, and the cost as
// its sort score; no user frequency and no single-character marks. e is a
// record the array's pool has just handed out.
void FillPlainEntry(t_candEntry* e, EDictType type, float p, i64 cost, const t_pysArc* arc) {
  e->ClearSingleInfoOfZeroed();
  e->m_eDictType = type;
  e->m_eFreqType = e_freqPlain;
  e->m_fScore = p;
  e->m_sSortScore = SaturateSortScore(cost);
  e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
  e->m_uArcMatchType = arc->matchType;
  e->m_eKeyboardType = t_parameters::GetInstance()->GetKeyboardType();
  // Ids and segments are borrowed from the match, not copied, so they must stay alive as long as
  // the entry. The text, its byte count and the match length are left for the caller to set.
  e->m_pPyIds = const_cast<u8*>(arc->pPyIds);
  e->m_pPySegments = const_cast<u8*>(arc->pPySegments);
}

// The kind of the match decides the type; the listed type counts only for a kind not named here.
EDictType SmileType(u32 kind, EDictType listed) {
  switch (kind) {
    case e_pysSysEmoticon:
    case c_nPysKindWalkEmoticon:
      return e_dictSysEmoticon;
    case e_pysSplitEmoticon:
      return e_dictSysEmoticonB;
    case e_pysSysCloudEmoticon:
      return e_dictSysCloudEmoticon;
    default:
      return listed;
  }
}

}  // namespace

// ---- Rare characters ---------------------------------------------------------------

bool t_entryLoader::AddRareWords(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                 bool restrict) {
  const t_parameters& params = *t_parameters::GetInstance();
  // Rare characters need the setting, a table run in pExtra and a match without corrections.
  if (!params.IsRareWord() || !arc->pExtra || arc->wordCount <= 0 || IsCorrected(arc->matchType)) return false;
  const u8* entries = static_cast<const u8*>(arc->pExtra);
  const i64 jp = n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType());
  // Place gets this key without the rare-character surcharge or the slide penalty; only the
  // ranking cost below carries them.
  const i16 key = SaturateSortScore(static_cast<i64>(arc->prKey) + jp);
  // With a prKey of 100 and no penalties the base is 1500, so the characters cost 1500, 1501, 1502
  // and so on: the table's order becomes the ranking order.
  const i64 base = static_cast<i64>(arc->prKey) + c_nRareWordCost + jp + (arc->Has(ARC_SLIDE) ? arc->penalty : 0);
  // The whole run is counted at once, before the tests below can cut the walk short.
  m_nProbableNum += arc->wordCount;
  // Every character below takes the match's score: below a full page's
  // last, the first one would end the walk.
  if (array->ScoreBelowFullList(p)) return false;
  bool placed = false;
  for (int k = 0; k < arc->wordCount; ++k) {
    const i64 cost = base + k;
    // Costs only rise with k, so the first one filtered out ends the walk instead of being
    // skipped.
    if (PosFilterByFreq(arc->matchType, cost)) break;
    // The array test below on the ranking fields alone, before a record is
    // taken: a short prefix's full page turns most characters away here.
    if (array->IsFreqListFull()) {
      // The probe takes no record from the pool, so a refusal leaves nothing to give back. Its
      // fields must stay in step with FillPlainEntry and the word length set below; otherwise a
      // character could be judged here on other values than its record would carry.
      t_candEntry& probe = FreshProbe();
      probe.m_eDictType = e_dictSys;
      probe.m_fScore = p;
      probe.m_sSortScore = SaturateSortScore(cost);
      probe.m_uArcMatchType = arc->matchType;
      probe.m_eKeyboardType = params.GetKeyboardType();
      probe.m_pPyIds = const_cast<u8*>(arc->pPyIds);
      probe.m_pPySegments = const_cast<u8*>(arc->pPySegments);
      probe.m_nWordBytes = 2;
      SetEntryCompMatchLen(&probe, endNode, false);
      if (array->CheckNeedNotAdd(&probe)) break;
    }
    t_candEntry* e = array->GetObject();
    if (!e) break;
    const u16 ch = t_sysDict_SingleWord::EntryChar(entries, k);
    // The record ranks as the probe did: against a full page it was weighed
    // just now, and against one that is not full nothing is turned away.
    FillPlainEntry(e, e_dictSys, p, cost, arc);
    e->m_nWordBytes = 2;
    SetEntryCompMatchLen(e, endNode, false);
    const u8 stroke = t_sysDict_SingleWord::EntryFirstStroke(entries, k);
    bool drop = CheckSingleFilter(e, restrict);
    if (m_eStrokeFilter != e_strokeNone) {
      // In traditional mode the filter is asked about the character and its first syllable id.
      // Otherwise the stroke stored in the table is compared directly, and a stored stroke of 0
      // passes whatever filter is set.
      drop = drop || (params.IsTradition() ? CheckStrokeFilter(ch, static_cast<short>(IdAt(arc->pPyIds, 0)))
                                           : (stroke != 0 && stroke != m_eStrokeFilter));
    }
    // Text is copied only for a character that passed the filters, so dropped ones use no heap.
    // The test below looks at drop and the null text before ShownBefore, which therefore gets only
    // entries with text.
    e->m_pWord = drop ? nullptr : CopyText(&ch, 1);
    if (drop || !e->m_pWord || ShownBefore(e)) {
      GiveBack(array, e);
      continue;
    }
    if (Place(array, e, arc, offset, key, false, 0)) placed = true;
  }
  return placed;
}

// ---- The single-character table ---------------------------------------------------

bool t_entryLoader::AddCellSingle(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                  bool restrict) {
  const t_lumo_Ui* ui = m_sources.ui;
  const u8* head = static_cast<const u8*>(arc->pExtra);
  const int n = IdCount(arc->pPyIds);
  // The limit of 64 is the size of the two local arrays filled below.
  if (!ui || !ui->IsAttached() || !head || n <= 0 || n > 64) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  u16 chars[64], ids[64];
  for (int i = 0; i < n; ++i) {
    // A code outside the table names no character: the match is passed over.
    const u16 unit = IdAt(arc->pPyIds, i);
    // The match's id list holds table codes here, not syllable ids: unit 16389 stands for code 5.
    // Each code yields one character and one syllable id, and a single bad code refuses the whole
    // word before any record is taken.
    if (unit < c_nCellCodeBase) return false;
    const u32 code = unit - c_nCellCodeBase;
    if (code >= ui->GetDataSize() || !ui->GetUnicodeFromCode(code, chars[i])) return false;
    ids[i] = ui->GetPyidFromCode(code);
    if (ids[i] > c_nMaxPinyinId) return false;
  }
  // The low four bits of the first byte and the whole second byte form a 12-bit value: bytes 0x12
  // and 0x34 give 256 * 2 + 52 = 564. Offset, abbreviation penalty and match key are added to it.
  i64 cost = static_cast<i64>(offset) + 256 * (head[0] & 0xF) + head[1] +
             n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType()) + arc->prKey;
  if (arc->Has(ARC_SLIDE)) cost += arc->penalty;
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  FillPlainEntry(e, e_dictCell, p, cost, arc);
  // This replaces the list FillPlainEntry borrowed from the match, which holds codes, with the
  // syllable ids looked up above. A failed allocation is caught by the test below, ahead of the
  // filters.
  e->m_pPyIds = MakeLstr(WordHeap(), ids, n);
  e->m_pWord = CopyText(chars, n);
  e->m_nWordBytes = 2 * n;
  SetEntryCompMatchLen(e, endNode, false);
  ++m_nProbableNum;
  if (!e->m_pPyIds || !e->m_pWord || CheckStrokeFilter(chars[0], static_cast<short>(ids[0])) || ShownBefore(e) ||
      CheckSingleFilter(e, restrict)) {
    GiveBack(array, e);
    return false;
  }
  // The key leaves out the stored value, the offset and the slide penalty, which are in the sort
  // score already set.
  const i16 key = SaturateSortScore(static_cast<i64>(arc->prKey) + n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType()));
  return Place(array, e, arc, offset, key, false, 0);
}

// ---- Emoticons ---------------------------------------------------------------------

bool t_entryLoader::AddSplitSmile(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc) {
  const u8* rec = static_cast<const u8*>(arc->pExtra);
  if (!rec || arc->Has(ARC_KEY_CORRECT)) return false;
  const t_parameters& params = *t_parameters::GetInstance();
  // The id count sits in the top bits of the first byte and tells where the length field lies; the
  // text units follow that field directly. The remaining bits of the byte belong to the cost.
  const int n = rec[0] >> n_smileLayout::c_nIdCountShift;
  const int m = ReadLe16(rec + n_smileLayout::CandLengthOffset(n));
  // The upper bound is the size of the local text buffer, so it has to be tested before the copy
  // loop.
  if (m <= 0 || m > n_smileLayout::c_nMaxCandLength) return false;
  i64 cost = 256 * (rec[0] & n_smileLayout::c_nValueHighMask) + rec[1];
  cost += offset + n_candRanking::AbbreviationPenalty(arc->matchType, params.GetKeyboardType()) + arc->prKey;
  if (arc->Has(ARC_SLIDE)) cost += arc->penalty;
  EDictType type = SmileType(arc->kind, e_dictSysEmoticonB);
  // The test is made on the full sum, so offset and penalties count towards the limit. A sum of
  // 2100 gives the second kind with a cost of 52, and the filter and the ranking below see that
  // 52.
  if (cost >= c_nSmileSecondKindFrom) {
    type = e_dictSysEmoticonA;
    cost &= c_nSmileCostMask;
  }
  if (PosFilterByFreq(arc->matchType, cost)) return false;
  u16 text[n_smileLayout::c_nMaxCandLength];
  const u8* units = rec + n_smileLayout::CandLengthOffset(n) + 2;
  for (int i = 0; i < m; ++i) text[i] = ReadLe16(units + 2 * i);
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  FillPlainEntry(e, type, p, cost, arc);
  e->m_nWordBytes = 2 * m;
  SetEntryCompMatchLen(e, endNode, false);
  e->m_pWord = CopyText(text, m);
  ++m_nProbableNum;
  if (!e->m_pWord || ShownBefore(e) || !array->AddFreqWord(e)) {
    GiveBack(array, e);
    return false;
  }
  return true;
}

bool t_entryLoader::addSysSmilesEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                      bool /*restrict*/) {
  if (!array || !arc || !arc->Has(ARC_WHOLE)) return false;
  const u32 kind = arc->kind;
  if (kind != e_pysSysEmoticon && kind != c_nPysKindWalkEmoticon && kind != e_pysSysCloudEmoticon && kind != e_pysSplitEmoticon) return false;
  // A cloud emoticon matched by prefix is let through only if the prefix is at the end and the
  // match has at least two ids.
  if (kind == e_pysSysCloudEmoticon && arc->Has(ARC_PREFIX) &&
      (!arc->Has(ARC_PREFIX_AT_END) || IdCount(arc->pPyIds) < 2)) {
    return false;
  }
  // The middle syllable must be one: a match without ids has none to read.
  const int ids = IdCount(arc->pPyIds);
  // The index rounds down: one id reads index 0, two or three read index 1.
  if (ids <= 0 || IdAt(arc->pPyIds, ids / 2) > c_nSymbolId) return false;
  // The walk's own emoticon kinds carry their one emoticon in the match.
  if (kind == e_pysSplitEmoticon || kind == c_nPysKindWalkEmoticon) return AddSplitSmile(array, endNode, p, offset, arc);

  t_usrDictInterface* usr = m_sources.usrDict;
  if (!usr || !usr->IsCreated()) return false;
  // A copy, so that cutting the count leaves the match as it was.
  t_ResultSt result = arc->wordRef;
  if (result.m_nCount > sc_nMaxUsrWords) result.m_nCount = sc_nMaxUsrWords;
  // The five member arrays run in parallel: index k is the same word in each. They are shared
  // scratch space that the next lookup through them overwrites, so what an entry needs is taken
  // from them inside this loop.
  const int listed = usr->GetWord(m_aUsrIds, m_aUsrValue, m_aUsrRank, m_aUsrFreq, m_aUsrTime, &result);
  // A result of zero or less adds nothing here, and the loop below does not run.
  m_nProbableNum += listed > 0 ? listed : 0;
  bool placed = false;
  for (int k = 0; k < listed; ++k) {
    const u8* w = usr->GetWordLstr(m_aUsrIds[k]);
    if (!w) continue;
    // The stored string may be longer than the text: m_aUsrValue gives the text's units, and what
    // lies behind them is extra data, kept for cloud emoticons only.
    const int stored = n_lstring::UnitLen(w);
    const int units = m_aUsrValue[k];
    // The text's length is stored beside it; one that does not fit is no text.
    if (units <= 0 || units > stored || units > 64) continue;
    u16 text[64];
    for (int i = 0; i < units; ++i) text[i] = n_lstring::UnitAt(w, i);
    EDictType type = SmileType(kind, static_cast<EDictType>(m_aUsrIds[k].m_eType));
    // The cost is the listed frequency plus at most the slide penalty; unlike in AddSplitSmile,
    // the offset, the match key and the abbreviation penalty are not added.
    i64 cost = m_aUsrFreq[k];
    if (arc->Has(ARC_SLIDE)) cost += arc->penalty;
    if (cost >= c_nSmileSecondKindFrom) {
      type = e_dictSysEmoticonA;
      cost &= c_nSmileCostMask;
    }
    if (PosFilterByFreq(arc->matchType, cost) || !IsCandAndDictMatch(type, text, units, arc->pPyIds)) continue;
    t_candEntry* e = array->GetObject();
    if (!e) break;
    FillPlainEntry(e, type, p, cost, arc);
    e->m_nWordBytes = 2 * units;
    e->m_nSourceIndex = m_aUsrIds[k].m_nPos;
    SetEntryCompMatchLen(e, endNode, false);
    e->m_pWord = CopyText(text, units);
    // With 10 stored units and 6 of text, the last 4 units are copied as 8 bytes. If that
    // allocation fails the emoticon is still offered, without its extra data.
    if (kind == e_pysSysCloudEmoticon && stored > units && WordHeap()) {
      const int extra = 2 * (stored - units);
      e->m_pExtData = static_cast<u8*>(WordHeap()->Alloc(static_cast<size_t>(extra)));
      if (e->m_pExtData) {
        std::memcpy(e->m_pExtData, n_lstring::Body(w) + 2 * units, static_cast<size_t>(extra));
        e->m_nExtDataBytes = extra;
      }
    }
    if (!e->m_pWord || ShownBefore(e) || !array->AddFreqWord(e)) {
      GiveBack(array, e);
      continue;
    }
    placed = true;
  }
  return placed;
}

// ---- Web addresses and e-mail ---------------------------------------------------------

bool t_entryLoader::AddUrlMailEntry(t_arrayWord* array, int endNode, float p, short offset, const t_pysArc* arc,
                                    bool restrict) {
  t_UrlMailInterface* um = m_sources.urlMail;
  // Under a stroke filter no address or mail suffix is offered at all.
  if (!array || !arc || !um || !um->IsAttached() || m_eStrokeFilter != e_strokeNone) return false;
  EDictType type;
  switch (arc->kind) {
    case e_pysUrl: type = e_dictWebAddress; break;
    case e_pysMail: type = e_dictMailSuffix; break;
    case e_pysUrlMail: type = e_dictUsrMailSuffix; break;
    default: return false;
  }
  const t_parameters& params = *t_parameters::GetInstance();
  t_heap* heap = WordHeap();
  const int typed = arc->syllableCount;
  bool placed = false;
  for (int k = 0; k < arc->wordCount; ++k) {
    // The match names a run of neighbouring list indices: a stage of 40 with a wordCount of 3
    // reads 40, 41 and 42. The index means something only together with the type chosen above.
    const int i = arc->stage + k;
    u16 text[c_nUrlMaxUnits + 1];
    const int len = um->GetWordLengthByIndex(i, type);
    // The buffer has one unit more than the longest word allowed. A word that is too long or
    // cannot be read is skipped without ending the run.
    if (len <= 0 || len > c_nUrlMaxUnits || um->GetWordStrByIndex(i, type, text, c_nUrlMaxUnits + 1) <= 0) continue;
    u16 ids[c_nUrlMaxUnits], ends[c_nUrlMaxUnits];
    for (int c = 0; c < len; ++c) {
      ids[c] = GetPyID(text[c]);
      // Units beyond the typed ones all end where the input ends: 3 typed units and a word of 6
      // give 1, 2, 3, 3, 3, 3.
      ends[c] = static_cast<u16>(c < typed ? c + 1 : typed);
    }
    t_candEntry* e = array->GetObject();
    if (!e) break;
    e->ClearSingleInfoOfZeroed();
    e->m_eDictType = type;
    e->m_eFreqType = e_freqPlain;
    e->m_fScore = p;
    // With 5 typed units a word of 11 gets the mark and one of 10 does not. The mark goes on this
    // entry alone; the match keeps its own bits.
    e->m_uArcMatchType = arc->matchType | (len > 2 * typed ? u32{ARC_LONGER_WORD} : 0u);
    e->m_sSortScore = SaturateSortScore(static_cast<i64>(offset) + arc->prKey + um->GetWordFreqByIndex(i, type));
    e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
    e->m_eKeyboardType = params.GetKeyboardType();
    e->m_pPyIds = MakeLstr(heap, ids, len);
    e->m_pPySegments = MakeLstr(heap, ends, len);
    e->m_pWord = CopyText(text, len);
    e->m_nWordBytes = 2 * len;
    e->m_nSourceIndex = i;
    SetEntryCompMatchLen(e, endNode, false);
    ++m_nProbableNum;
    // Failed allocations are tested first, so the checks after them see a complete entry.
    // AddFreqWord comes last because it puts the entry into the list, after which it must not be
    // given back here.
    if (!e->m_pPyIds || !e->m_pPySegments || !e->m_pWord || !CheckUMCand(e) || ShownBefore(e) ||
        CheckSingleFilter(e, restrict) || !array->AddFreqWord(e)) {
      GiveBack(array, e);
      continue;
    }
    placed = true;
  }
  return placed;
}

// ---- English words ---------------------------------------------------------------

t_candEntry* t_entryLoader::MakeEnCand(t_arrayWord* array, int word, int end) {
  const t_enInterface* en = m_sources.en;
  // The callers have already checked that the English source exists. The entry returned is in no
  // list yet: the caller must add it or give it back. Null means an unusable word, an empty pool
  // or a failed allocation, and the callers end their walk on it.
  const u16* text = en->GetEnDictWord(word);
  const int len = en->GetEnDictLength(word);
  if (!text || len <= 0 || len > c_nEnMaxUnits) return nullptr;
  t_heap* heap = WordHeap();
  u16 ids[c_nEnMaxUnits], ends[c_nEnMaxUnits];
  for (int c = 0; c < len; ++c) {
    ids[c] = GetPyID(text[c]);
    // Ends are capped at the end of the input: a word of 5 units with end 3 gives 1, 2, 3, 3, 3,
    // while one of 3 units with end 5 gives 1, 2, 3.
    ends[c] = static_cast<u16>(c + 1 < end ? c + 1 : end);
  }
  t_candEntry* e = array->GetObject();
  if (!e) return nullptr;
  e->ClearSingleInfoOfZeroed();
  const i32 freq = en->GetEnDictFreq(word);
  // A listed English word becomes an ordinary dictionary entry, and any other type becomes
  // as-typed. AddEnStateCandForCn tells words from letters by this field.
  e->m_eDictType = en->GetEnDictType(word) == e_dictEnglish ? e_dictSys : e_dictAsTyped;
  e->m_eFreqType = e_freqPlain;
  e->m_fScore = (len == 1 && freq == c_nEnNoFreq) ? 0.0f : 1.0f;
  e->m_uArcMatchType = ARC_ENGLISH_WORD;
  // Frequencies are capped, so the no-frequency value 65535 ranks as 2047, level with the
  // costliest words.
  e->m_sSortScore = SaturateSortScore(freq < c_nEnCostMax ? freq : c_nEnCostMax);
  e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
  e->m_eKeyboardType = t_parameters::GetInstance()->GetKeyboardType();
  e->m_pWord = CopyText(text, len);
  e->m_nWordBytes = 2 * len;
  e->m_pPyIds = MakeLstr(heap, ids, len);
  e->m_pPySegments = MakeLstr(heap, ends, len);
  e->m_nMatchLen = end;
  if (!e->m_pWord || !e->m_pPyIds || !e->m_pPySegments) {
    GiveBack(array, e);
    return nullptr;
  }
  return e;
}

bool t_entryLoader::AddEnStateCand() {
  const t_enInterface* en = m_sources.en;
  if (!m_pTrunk || !en || en->GetStateCount() <= 0) return false;
  // Only the first English state is read; its words are neighbours in the English dictionary,
  // starting at firstWord.
  const t_enInterface::t_enState s = en->GetEnStateInfo(0);
  bool placed = false;
  for (int k = 0; k < s.wordCount; ++k) {
    t_candEntry* e = MakeEnCand(m_pTrunk, s.firstWord + k, s.end);
    if (!e) break;
    // A word the ranking does not need ends the walk, whereas one that AddFreqWord refuses is
    // merely skipped.
    if (m_pTrunk->CheckNeedNotAdd(e)) {
      GiveBack(m_pTrunk, e);
      break;
    }
    if (!m_pTrunk->AddFreqWord(e)) {
      GiveBack(m_pTrunk, e);
      continue;
    }
    placed = true;
  }
  return placed;
}

// Offers English words beside Chinese candidates, in one of two ways. With asRanked the first word
// accepted is ranked by frequency and the call ends; otherwise up to four entries are pinned to
// slots from firstSlot on. The result counts pinned entries only, so a ranked word also returns 0,
// and FillWord relies on the count to decide whether words replace the sentence.
int t_entryLoader::AddEnStateCandForCn(bool asRanked, int firstSlot, e_enKinds kinds) {
  const t_enInterface* en = m_sources.en;
  if (!m_pTrunk || !en || en->GetStateCount() <= 0) return 0;
  const t_enInterface::t_enState s = en->GetEnStateInfo(0);
  const int nodes = static_cast<int>(t_parameters::GetInstance()->GetPynetNodeCount());
  int fixed = 0;
  for (int k = 0; k < s.wordCount && fixed < c_nEnFixedMax; ++k) {
    const int w = s.firstWord + k;
    if (!asRanked) {
      const int len = en->GetEnDictLength(w);
      // With 4 nodes a word needs 4 units or more; with 3 nodes it needs exactly 3. Ranked words
      // skip this test.
      if (len < nodes || (nodes == c_nEnExactNodes && len != c_nEnExactNodes)) continue;
    }
    // A word of the kind not asked for is passed over unmade, where it could
    // be made (a word that cannot be made ends the walk, as below).
    if (kinds != e_enAll && m_pTrunk->GetPoolFree() > 0 && en->GetEnDictWord(w) && en->GetEnDictLength(w) > 0 &&
        en->GetEnDictLength(w) <= c_nEnMaxUnits && (en->GetEnDictType(w) != e_dictEnglish) != (kinds == e_enLettersOnly))
      continue;
    t_candEntry* e = MakeEnCand(m_pTrunk, w, s.end);
    if (!e) break;
    const bool letters = e->m_eDictType == e_dictAsTyped;
    // The same choice made on the finished entry, for whatever the cheaper test above let through.
    if ((kinds == e_enWordsOnly && letters) || (kinds == e_enLettersOnly && !letters)) {
      GiveBack(m_pTrunk, e);
      continue;
    }
    if (asRanked) {
      // One ranked word is enough; a refused one is given back and the next is tried.
      if (m_pTrunk->AddFreqWord(e)) return 0;
      GiveBack(m_pTrunk, e);
      continue;
    }
    // Words all ask for firstSlot itself, while the letters move down by the entries already
    // pinned: with firstSlot 1 and two words placed, the letters ask for slot 3.
    e->m_eFreqType = e_freqFixedPos;
    // The letters as typed stand behind every English word they spell.
    e->m_nFixPos = firstSlot + (e->m_eDictType == e_dictAsTyped ? fixed : 0);
    if (!m_pTrunk->AddFixPosWord(e)) {
      GiveBack(m_pTrunk, e);
      continue;
    }
    // Only accepted entries count, so a refused one neither uses up the limit nor moves the
    // letters down.
    ++fixed;
  }
  return fixed;
}

// ---- Linked syllables ---------------------------------------------------------------

bool t_entryLoader::AddZhanLianYinEntry(t_arrayWord* side) {
  t_zhanlianyin* z = m_sources.zhanLianYin;
  if (!side || !z) return false;
  int count = 0;
  // The call sets count and returns the first of that many entries lying side by side, which the
  // loop indexes directly.
  const t_candEntry* first = z->GetEntry(count);
  if (!first || count <= 0) return false;
  bool placed = false;
  for (int k = 0; k < count; ++k) {
    t_candEntry* e = side->GetObject();
    if (!e) break;
    // The side array gets its own record, so the source's entries stay unchanged. The type is set
    // after the copy, which would otherwise overwrite it.
    e->Copy(&first[k]);
    e->m_eDictType = e_dictLinkedSyllable;
    // A refusal of either sort skips just this entry; the ones after it are still tried.
    if (side->CheckNeedNotAdd(e) || !side->AddFreqWord(e)) {
      GiveBack(side, e);
      continue;
    }
    placed = true;
  }
  return placed;
}
