// Association candidates: after a commit, the words that commonly follow the
// committed word, gathered from every source into one page-sized array. All
// memory comes from the heap the caller passes; every record goes back to
// the pool it was taken from.
#include <cstring>

#include "convert/array_word.h"
#include "convert/py_ct_interface.h"
#include "dict/cell_layout.h"
#include "dict/lumo_ui.h"
#include "dict/predict_bigram.h"
#include "dict/single_word_dict_reader.h"
#include "dict/py_dict_interface.h"
#include "dict/single_word_associate.h"
#include "dict/single_word_tone_string.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/user_freq_add.h"
#include "dict/single_word_hand_assoc.h"
#include "dict/url_email_dict.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/num_utils.h"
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
// LegendWord tests idBytes + 2 against this limit, so the length field counts too: 23 ids give 46
// + 2 = 48 and pass, 24 ids give 50 and the tactic is not told.
constexpr int c_nTacticIdBytes = 49;
// Room of the child arrays: emoticons, e-mail suffixes.
constexpr int c_nEmoticonSlots = 4;
// One slot more than the suffixes asked for, as the main array of LegendWord has one slot more
// than the page.
constexpr int c_nMailSlots = 9;
constexpr int c_nMaxMailSuffixes = 8;
// Trigger words asked for.
constexpr int c_nMaxTriggerWords = 5;
// Hand-writing grams asked for.
constexpr int c_nMaxHandGrams = 128;
// Units of an association candidate's word.
constexpr int c_nMaxAssocUnits = 64;
// Also given to the extension-dictionary candidates, so it is not special to mail suffixes.
constexpr i32 c_nMailUsrFreq = 0x0FFFFFFF;
constexpr i16 c_sTopSortScore = 32767;
// Committed ids of this many bytes or more get no user word pairs.
constexpr int c_nContextIdBytes = 16;
// Pairs and emoticon results asked for.
constexpr int c_nMaxPairs = 2048;
// Counts the ids of the whole pair, the committed ones included; it sizes the stack arrays the
// pairs are copied into, so longer pairs have to be skipped before copying.
constexpr int c_nMaxPairIds = 48;
constexpr int c_nMaxSmileResults = 1024;
constexpr int c_nMaxSmileWords = 64;
constexpr int c_nMaxExtInputs = 256;
constexpr int c_nMaxPredictions = 10;
constexpr int c_nMaxNodeWords = 256;
// Records of one syllable's cell list looked at.
constexpr int c_nMaxCellScan = 3000;
// The id that marks an extension-dictionary association record.
constexpr u16 c_nExtAssocMarker = 482;
// System flag of the words offered as longer continuations.
constexpr u8 c_nSysContinuationFlag = 0x40;
// Ids: the last syllable, the first digit, anything else.
constexpr u16 c_nLastSyllableId = 412;
constexpr u16 c_nDigitFirstId = 439;
constexpr u16 c_nOtherCharId = 449;

// LegendWord applies this to the type its caller passes in, not to the new candidates. A true
// answer keeps trigger words out and leaves the tactic untouched.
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

// Returns max + 1 when no zero is met in the first max + 1 units, so a caller can tell "too long"
// from "exactly max": with max 64, a 70-unit string gives 65. A null string gives 0.
int Units(const u16* s, int max) {
  int n = 0;
  while (s && n <= max && s[n]) ++n;
  return n;
}

// A copy of n units (zero-terminated) in heap; null when it ran out.
u16* CopyUnits(const u16* s, int n, t_heap& heap) {
  // The extra unit holds the terminating zero. Zero units are allowed and yield an empty string,
  // not null.
  auto* w = static_cast<u16*>(heap.Alloc(sizeof(u16) * (static_cast<size_t>(n) + 1)));
  if (!w) return nullptr;
  if (n) std::memcpy(w, s, sizeof(u16) * static_cast<size_t>(n));
  w[n] = 0;
  return w;
}

// An n_lstring of the ids given as plain values.
u8* MakeIds(const u16* a, int na, const u16* b, int nb, t_heap& heap) {
  // The layout is a two-byte length in bytes, then two bytes per id, low byte first: ids 5 and 7
  // become 4 0 5 0 7 0. An array whose count is 0 may be null, as it is never read.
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
  // Just the two length bytes are allocated, whatever length they state; nothing may be read
  // behind them.
  auto* s = static_cast<u8*>(heap.Alloc(2));
  if (s) StoreLe16(s, static_cast<u32>(bytes));
  return s;
}

}  // namespace

// One association request: its inputs and the arrays it fills.
struct t_pyCtInterface::t_assoCall {
  // Zero-terminated, and between 1 and 64 units long once the entry methods have checked it. The
  // sources copy it into fixed stack arrays and rely on that bound.
  const u16* word = nullptr;
  int wordUnits = 0;
  // May be null. ContextLegendWord prefers it to word while traditional output is off.
  const u16* rawWord = nullptr;
  // The same ids as idv, still in their length-prefixed form; AddSmileEntries hands them to the
  // user dictionary like this.
  const u8* ids = nullptr;
  u16 idv[c_nMaxAssocIds] = {};
  int idCount = 0;
  t_heap* heap = nullptr;
  // Must be set before a source is called, since most of them take their records from this array
  // and offer them back to it.
  t_arrayWord* main = nullptr;
  EDictType type = e_dictNone;
  int wordChars = 0;
  bool withContext = false;
};

// Just the one-unit word counts; "@a" does not. For a match, LegendWord adds mail suffixes and
// skips the tactic.
bool t_pyCtInterface::CheckCandIsTheAtPunctuation(const u16* word) { return word && word[0] == u'@' && word[1] == 0; }

// The buffer needs 2 + 2 * maxIds bytes to match the check. More characters than maxIds are
// refused before anything is written, while zero characters write a length of 0 and succeed.
bool t_pyCtInterface::SetPyIdForMailSuffix(u8* ids, int maxIds, const u16* text, int chars) {
  if (!ids || !text || chars < 0 || chars > maxIds) return false;
  StoreLe16(ids, static_cast<u32>(2 * chars));
  for (int i = 0; i < chars; ++i) {
    // Capitals are folded for the id lookup alone, so "QQ" gets the ids of "qq" while the text the
    // candidate shows keeps its case.
    const u16 c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<u16>(text[i] - u'A' + u'a') : text[i];
    StoreLe16(ids + 2 + 2 * i, static_cast<u32>(static_cast<u16>(GetPyIdByChar(c))));
  }
  return true;
}

// Copies the child's records into records of main's own pool, so the child keeps its own and can
// be destroyed on its own. The result counts the copies main accepted, not the entries the child
// held.
int t_pyCtInterface::MergeChildArrayWordIntoArrayWord(t_arrayWord* main, t_arrayWord* child, t_heap& heap) {
  if (!main || !child) return 0;
  int merged = 0;
  auto offer = [&](t_candEntry* src, bool fixed) {
    // With main's pool empty the entry is dropped quietly and the loop goes on with the next one.
    t_candEntry* e = main->GetObject();
    if (!e) return;
    if (!src->Dup(*e, heap)) {
      (void)main->GiveBack(e);
      return;
    }
    // A copy stays of the kind it had in the child: fixed entries are added by position, the
    // others compete by rank.
    if (fixed ? main->AddFixPosWord(e) : main->AddFreqWord(e)) {
      ++merged;
    } else {
      (void)main->GiveBack(e);
    }
  };
  // Fixed entries are offered ahead of the ranked ones, so they get first use of the free records
  // in main's pool.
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
  // The calls below take no query text; they read the matches this lookup leaves behind, so it has
  // to run first. The letter before the at-sign merely makes the probe look like the start of an
  // address.
  if (!um->CheckUrlMail(c_szProbe, KEYBOARD_26KEY, false)) return 0;
  int added = 0;
  // User suffixes come first and both types share the limit of eight, so eight accepted user
  // suffixes leave no room for the others.
  for (EDictType type : {e_dictUsrMailSuffix, e_dictMailSuffix}) {
    int start = 0;
    int end = 0;
    if (um->GetMatchResultCount(type, start, end) <= 0) continue;
    for (int i = start; i < end && added < c_nMaxMailSuffixes; ++i) {
      u16 text[c_nMaxAssocUnits + 1] = {};
      // The count includes the at-sign: "@ab.com" has n = 7, which leaves 6 characters and a word
      // of 12 bytes. With n = 1 nothing would follow the at-sign.
      const int n = um->GetWordStrByIndex(i, type, text, c_nMaxAssocUnits + 1);
      if (n <= 1 || n > c_nMaxAssocUnits) continue;
      // The suffix without the at-sign it starts with.
      const int chars = n - 1;
      t_candEntry* e = mail->GetObject();
      if (!e) return added;
      e->ClearSingleInfo();
      u8* ids = static_cast<u8*>(c.heap->Alloc(2 + 2 * static_cast<size_t>(chars)));
      e->m_pWord = CopyUnits(text + 1, chars, *c.heap);
      // All three conditions are tested together so that a half-built record goes back to the pool
      // instead of being offered.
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

// Each trigger word is appended to the committed word, and its ids to the committed ids, so the
// candidate carries the joined text. LegendWord calls this after the other sources, because it
// depends on their having found something.
int t_pyCtInterface::AddTriggerWords(t_assoCall& c) {
  if (!m_services.trigger) return 0;
  t_ctTriggerWord words[c_nMaxTriggerWords];
  const int n = m_services.trigger->GetTriggerAssoWords(words, c_nMaxTriggerWords);
  int added = 0;
  for (int k = 0; k < n && k < c_nMaxTriggerWords; ++k) {
    const t_ctTriggerWord& t = words[k];
    const int tu = Units(t.word, t_ctTriggerWord::sc_nMaxUnits);
    // The joined text has to fit 64 units: 60 committed units leave room for a trigger word of at
    // most 4.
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
    // A failed allocation ends the loop, but the entries accepted so far stay in the array and in
    // the count.
    if (!e->m_pWord || !e->m_pPyIds) {
      (void)c.main->GiveBack(e);
      break;
    }
    e->m_nWordBytes = 2 * (c.wordUnits + tu);
    e->m_pPySegments = LengthOnly(2 * (c.idCount + t.idCount), *c.heap);
    // Covers the appended part alone: a trigger word of 3 units gives 6.
    e->m_nMatchLen = 2 * tu;
    e->m_eDictType = e_dictTrigger;
    e->m_eFreqType = 10;
    e->m_sSortScore = c_sTopSortScore;
    e->m_fScore = 1.0f;
    // The sign is turned round, so a lower weight gives a higher frequency: a weight of -2.5
    // becomes 2560, a weight of 1 becomes -1024.
    e->m_nUsrFreq = SaturateToI32(-static_cast<double>(t.weight) * 1024.0);
    e->m_uArcMatchType = ARC_WHOLE;
    e->m_nAssocLevel = e_levelTrigger;
    if (c.main->AddFreqWord(e)) {
      ++added;
    } else {
      (void)c.main->GiveBack(e);
    }
  }
  return added;
}

// The candidate's word is just the text that follows the committed word, yet its ids are those of
// the committed word; the two do not describe the same characters.
int t_pyCtInterface::AddHandwriteAssociateEntries(t_assoCall& c) {
  SingleWordHandAssocController* hand = SingleWordHandAssocController::GetInstance();
  if (!hand) return 0;
  auto* grams = static_cast<t_SingleHandAssocBigram*>(c.heap->Alloc(sizeof(t_SingleHandAssocBigram) * c_nMaxHandGrams));
  if (!grams) return 0;
  int count = 0;
  // One unit longer than the longest word and zero-filled, so the copy stays terminated even at 64
  // units.
  u16 first[c_nMaxAssocUnits + 1] = {};
  std::memcpy(first, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits));
  if (!hand->GetSingleWordAssocGrams(first, grams, c_nMaxHandGrams, count, nullptr)) return 0;
  int added = 0;
  for (int k = 0; k < count && k < c_nMaxHandGrams; ++k) {
    // With this maximum the scan stays within the c_nTextUnits units of the field. A text without
    // a terminator comes back as c_nTextUnits and is skipped by the next line.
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

// Offers e to array (ranked); gives it back to array's pool when refused.
static int Offer(t_arrayWord* array, t_candEntry* e) {
  // The 0 or 1 returned lets callers add up what was taken. After a 0 the record belongs to the
  // pool again and must not be touched.
  if (array->AddFreqWord(e)) return 1;
  (void)array->GiveBack(e);
  return 0;
}

// A candidate of word (units) and ids (plain values) from array's pool, with
// the fields every association candidate shares; null when the pool or the
// heap ran out (nothing is then held).
static t_candEntry* NewAssoc(t_arrayWord* array, t_heap& heap, const u16* word, int units, const u16* ids, int nIds,
                             EDictType type, i32 level) {
  t_candEntry* e = array->GetObject();
  if (!e) return nullptr;
  // Records return to the pool when they are refused, so one handed out here may have been used
  // for an earlier candidate.
  e->ClearSingleInfo();
  e->m_pWord = CopyUnits(word, units, heap);
  e->m_pPyIds = MakeIds(ids, nIds, nullptr, 0, heap);
  // The segment length always follows the id count, even where the word holds just the text after
  // the committed word.
  e->m_pPySegments = LengthOnly(2 * nIds, heap);
  if (!e->m_pWord || !e->m_pPyIds || !e->m_pPySegments) {
    (void)array->GiveBack(e);
    return nullptr;
  }
  e->m_nWordBytes = 2 * units;
  e->m_eDictType = type;
  e->m_fScore = 1.0f;
  e->m_nAssocLevel = level;
  e->m_bMultiSyllable = nIds > 1 ? 1 : 0;
  return e;
}

// The pairs of an n_lstring-of-units result set that start with the
// committed ids and word: count of them, each read by the visitor.
struct t_pairView {
  const u16* ids;  // n_lstring (units)
  const u16* word;
  u16 freq;
  // Packs several things: the id position at which the pair splits into its two words, and a flag
  // that marks an association pair.
  u16 secondary;
  u32 time;
};

// Slots without a word or ids are passed over, so a caller that doesn't know how many were filled
// can ask for all of them. The result is n itself, not the number of pairs visited.
template <class F>
static int ReadPairs(const t_usrBigramInfo& info, int n, F visit) {
  for (int i = 0; i < n && i < info.nMax; ++i) {
    if (!info.ppWords || !info.ppSyllables || !info.ppWords[i] || !info.ppSyllables[i]) continue;
    t_pairView v{info.ppSyllables[i], info.ppWords[i], info.pFreq ? info.pFreq[i] : u16{0},
                 info.pSecondary ? info.pSecondary[i] : u16{0}, info.pTime ? info.pTime[i] : 0u};
    visit(v);
  }
  return n;
}

static bool MakePairArrays(t_usrBigramInfo& info, int n, t_heap& heap) {
  info.ppWords = static_cast<u16**>(heap.Alloc(sizeof(u16*) * static_cast<size_t>(n)));
  info.ppSyllables = static_cast<u16**>(heap.Alloc(sizeof(u16*) * static_cast<size_t>(n)));
  info.pFreq = static_cast<u16*>(heap.Alloc(sizeof(u16) * static_cast<size_t>(n)));
  info.pSecondary = static_cast<u16*>(heap.Alloc(sizeof(u16) * static_cast<size_t>(n)));
  info.pTime = static_cast<u32*>(heap.Alloc(sizeof(u32) * static_cast<size_t>(n)));
  info.nMax = n;
  if (!info.ppWords || !info.ppSyllables || !info.pFreq || !info.pSecondary || !info.pTime) return false;
  // ReadPairs recognises an unused slot by these nulls. The number arrays are left unset, which is
  // fine as they are read just for slots that have both pointers.
  for (int i = 0; i < n; ++i) info.ppWords[i] = info.ppSyllables[i] = nullptr;
  return true;
}

// The committed word and ids as n_lstrings of units.
static void CommittedLstrs(const u16* word, int units, const u16* ids, int nIds, u16* wordL, u16* idsL) {
  // The first unit is the length in bytes, so two units store 4. Nothing is checked here: the
  // targets need room for units + 1 and nIds + 1 units.
  wordL[0] = static_cast<u16>(2 * units);
  std::memcpy(wordL + 1, word, sizeof(u16) * static_cast<size_t>(units));
  idsL[0] = static_cast<u16>(2 * nIds);
  std::memcpy(idsL + 1, ids, sizeof(u16) * static_cast<size_t>(nIds));
}

// Looks up the learned pairs whose first word is the committed one and offers their second word.
// The result counts the matching pairs, including those too weak to be offered, and LegendWord
// uses it to judge how much was found.
int t_pyCtInterface::ContextLegendWord(t_assoCall& c) {
  i_ctContextAdjuster* ctx = m_services.context;
  // Seven ids make 14 bytes and pass; eight make 16 and end the search here.
  if (!ctx || 2 * c.idCount >= c_nContextIdBytes) return 0;
  const u16* w = c.rawWord && !t_parameters::GetInstance()->IsTradition() ? c.rawWord : c.word;
  // Measured anew, since the raw word may have another length than c.word.
  const int units = Units(w, c_nMaxAssocUnits);
  if (units == 0 || units > c_nMaxAssocUnits) return 0;
  u16 wordL[1 + c_nMaxAssocUnits];
  u16 idsL[1 + c_nMaxAssocIds];
  CommittedLstrs(w, units, c.idv, c.idCount, wordL, idsL);
  t_usrBigramInfo info;
  if (!MakePairArrays(info, c_nMaxPairs, *c.heap)) return 0;
  if (!ctx->LegendWordWithUsrgram(idsL, wordL, info, c.heap)) return 0;
  u32 now = 0;
  int avg = 0;
  int max = 0;
  t_usrFreqer learner;
  // Without these figures now stays 0, which makes each trigger pair below get the frequency 1.
  if (ctx->GetTimeAvgMaxFreq(now, avg, max)) InitUsrFreqLearner(&learner, now, avg, max, 0);
  int found = 0;
  int added = 0;
  ReadPairs(info, info.nMax, [&](const t_pairView& v) {
    // The pair has to split exactly where the committed word ends. With two committed ids, a pair
    // of five ids split after the third belongs to a longer first word and is skipped.
    const int split = (v.secondary & n_usrBigramBits::c_nSplitMask) >> n_usrBigramBits::c_nSplitShift;
    const int pairIds = ReadLe16(reinterpret_cast<const u8*>(v.ids)) / 2;
    const int pairUnits = ReadLe16(reinterpret_cast<const u8*>(v.word)) / 2;
    if (split != c.idCount || pairIds <= c.idCount || pairUnits <= units || pairIds > c_nMaxPairIds ||
        pairUnits > c_nMaxAssocUnits)
      return;
    // Counted ahead of the frequency test, so a pair used once still adds to the result although
    // no candidate comes of it.
    ++found;
    const bool trigger = (v.secondary & n_usrBigramBits::c_nAssoc) != 0;
    u16 idv[c_nMaxPairIds];
    for (int i = 0; i < pairIds; ++i) idv[i] = ReadLe16(reinterpret_cast<const u8*>(v.ids) + 2 + 2 * i);
    // Ordinary pairs need a frequency of at least 2 and must not end in the digit id; trigger
    // pairs are exempt from both.
    if (!trigger && (v.freq < 2 || idv[pairIds - 1] == static_cast<u16>(c_nDigitFirstId))) return;
    u16 text[c_nMaxAssocUnits];
    for (int i = 0; i < pairUnits; ++i) text[i] = ReadLe16(reinterpret_cast<const u8*>(v.word) + 2 + 2 * i);
    // The word is just the part after the committed one, while the ids are those of the whole
    // pair.
    t_candEntry* e = NewAssoc(c.main, *c.heap, text + units, pairUnits - units, idv, pairIds,
                              trigger ? e_dictTriggerPairAssoc : e_dictUsrBigramAssoc,
                              trigger ? e_levelTriggerPair : e_levelUsrPair);
    if (!e) return;
    if (trigger) {
      // For a trigger pair this is its age, not a use count: now 100 and time 40 give 60. A time
      // that is not earlier than now gives 1, which also avoids wrapping the unsigned difference.
      e->m_nUsrFreq = now > v.time ? static_cast<i32>(now - v.time) : 1;
    } else {
      e->m_nUsrFreq = CalculateUsrWordFreq(&learner, v.freq, v.time);
    }
    // Only the ids after the committed ones count: five ids with two committed give 6 bytes.
    e->m_nMatchLen = 2 * (pairIds - c.idCount);
    e->m_eFreqType = 1;
    e->m_sSortScore = c_sTopSortScore;
    added += Offer(c.main, e);
  });
  (void)added;
  return found;
}

// Works like ContextLegendWord, but on the picture dictionaries and with ids checked one by one.
// LegendWord calls it once InitFreqers has succeeded and leaves its result out of the found total.
int t_pyCtInterface::AddPictureAssocBigram(t_assoCall& c, EDictType type) {
  if (!m_pDict) return 0;
  u16 wordL[1 + c_nMaxAssocUnits];
  u16 idsL[1 + c_nMaxAssocIds];
  CommittedLstrs(c.word, c.wordUnits, c.idv, c.idCount, wordL, idsL);
  t_usrBigramInfo info;
  if (!MakePairArrays(info, c_nMaxPairs, *c.heap)) return 0;
  const int n = m_pDict->LegendWordWithUsrgram(type, idsL, wordL, info, *c.heap);
  if (n <= 0) return 0;
  t_usrFreqer* learner = m_pDict->GetUsrFreqerByPicDictType(type);
  const bool chat = t_parameters::GetInstance()->IsAppChat();
  int added = 0;
  ReadPairs(info, n, [&](const t_pairView& v) {
    const u8* ids = reinterpret_cast<const u8*>(v.ids);
    const u8* word = reinterpret_cast<const u8*>(v.word);
    const int pairIds = ReadLe16(ids) / 2;
    const int pairUnits = ReadLe16(word) / 2;
    // The text has to be longer than the committed word, but the id count may be equal, so a pair
    // whose second part has no ids of its own is still accepted.
    if (pairIds < c.idCount || pairIds > c_nMaxPairIds || pairUnits <= c.wordUnits || pairUnits > c_nMaxAssocUnits)
      return;
    for (int i = 0; i < c.idCount; ++i)
      if (ReadLe16(ids + 2 + 2 * i) != c.idv[i]) return;
    u16 text[c_nMaxAssocUnits];
    for (int i = 0; i < pairUnits; ++i) text[i] = ReadLe16(word + 2 + 2 * i);
    const u16* rest = text + c.wordUnits;
    const int restUnits = pairUnits - c.wordUnits;
    const bool ex = restUnits >= 2 && rest[0] == u'e' && rest[1] == u'x';
    EDictType t = type;
    i32 level = e_levelPictureB;
    if (type == e_dictPictureAssoc) {
      level = e_levelPicture;
    } else if (type == e_dictPictureAssocB) {
      // The second picture dictionary holds two kinds, told apart by their text: a rest that
      // starts with "ex" keeps the type, any other becomes e_dictPictureAssocC.
      t = ex ? e_dictPictureAssocB : e_dictPictureAssocC;
    }
    // Entries starting with "ex" are offered in chat applications alone, unless the type is
    // e_dictPictureAssocD.
    if (ex && !chat && type != e_dictPictureAssocD) return;
    u16 idv[c_nMaxPairIds];
    for (int i = 0; i < pairIds; ++i) idv[i] = ReadLe16(ids + 2 + 2 * i);
    t_candEntry* e = NewAssoc(c.main, *c.heap, rest, restUnits, idv, pairIds, t, level);
    if (!e) return;
    // Without a learner the frequency is 1, and a calculated value below 1 is raised to 1.
    const int f = learner ? CalculateUsrWordFreq(learner, v.freq, v.time) : 1;
    e->m_nUsrFreq = f < 1 ? 1 : f;
    e->m_sSortScore = c_sTopSortScore;
    e->m_eFreqType = 1;
    added += Offer(c.main, e);
  });
  return added;
}

// The target array is a parameter because LegendWord collects emoticons in a small array of their
// own, or in the cloud array, before they compete for the page.
int t_pyCtInterface::AddSmileEntries(t_assoCall& c, t_arrayWord* array, int dictId, EDictType type) {
  t_usrDictInterface* usr = m_pDict ? m_pDict->GetUsrDict() : nullptr;
  if (!usr || !usr->IsCreated() || !array || c.idCount == 0) return 0;
  s_idStage stages[c_nMaxAssocIds];
  for (int i = 0; i < c.idCount; ++i) {
    // Each stage covers a single id: for id 30 the bounds are 30 and 31.
    stages[i].m_nFirst = static_cast<i16>(c.idv[i]);
    stages[i].m_nEnd = static_cast<i16>(c.idv[i] + 1);
  }
  auto* results = static_cast<t_ResultSt*>(c.heap->Alloc(sizeof(t_ResultSt) * c_nMaxSmileResults));
  if (!results) return 0;
  bool longer = false;
  const int n = usr->MatchPrefixStage(c.ids, stages, results, c_nMaxSmileResults, longer,
                                      static_cast<e_StdUsrDictID>(dictId));
  int added = 0;
  for (int r = 0; r < n && r < c_nMaxSmileResults; ++r) {
    t_ResultSt result = results[r];
    // The count is cut on a copy of the result before GetWord sees it, since the five arrays below
    // hold 64 entries each.
    if (result.m_nCount > c_nMaxSmileWords) result.m_nCount = c_nMaxSmileWords;
    t_idWordSt ids[c_nMaxSmileWords];
    short secondary[c_nMaxSmileWords];
    int score[c_nMaxSmileWords];
    u16 freq[c_nMaxSmileWords];
    u32 time[c_nMaxSmileWords];
    const int listed = usr->GetWord(ids, secondary, score, freq, time, &result);
    for (int k = 0; k < listed && k < c_nMaxSmileWords; ++k) {
      const u8* w = usr->GetWordLstr(ids[k]);
      if (!w) continue;
      // For a key word of 2 units the stored text needs at least 4, so that something follows the
      // quote, and at most 63.
      const int stored = ReadLe16(w) / 2;
      // key word, a double quote, then the emoticon; shorter than 64 units.
      if (stored <= c.wordUnits + 1 || stored >= c_nMaxAssocUnits) continue;
      u16 text[c_nMaxAssocUnits];
      for (int i = 0; i < stored; ++i) text[i] = ReadLe16(w + 2 + 2 * i);
      if (std::memcmp(text, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits)) != 0 ||
          text[c.wordUnits] != u'"')
        continue;
      t_candEntry* e = NewAssoc(array, *c.heap, text, stored, c.idv, c.idCount, type, e_levelEmoticon);
      if (!e) return added;
      const int extra = stored - c.wordUnits;
      // The extra data starts at the quote: 5 stored units with a key word of 2 leave 3 units, or
      // 6 bytes. If the copy fails, the candidate is still offered, with a data length of 0.
      e->m_pExtData = reinterpret_cast<u8*>(CopyUnits(text + c.wordUnits, extra, *c.heap));
      e->m_nExtDataBytes = e->m_pExtData ? 2 * extra : 0;
      // A backslash right after the quote raises the score from 1.1 to 1.2.
      e->m_fScore = stored > c.wordUnits + 1 && text[c.wordUnits + 1] == u'\\' ? 1.2f : 1.1f;
      e->m_eFreqType = 1;
      e->m_sSortScore = static_cast<i16>(freq[k]);
      e->m_nUsrFreq = t_candEntry::sc_nNoFreq;
      added += Offer(array, e);
    }
  }
  return added;
}

// Entries of the extension dictionary hold the key word, a mark and the payload in one text. The
// mark decides whether the candidate counts as an emoticon or as a prediction.
int t_pyCtInterface::AddExtSmileAsscoEntry(t_assoCall& c) {
  i_extDict* ext = m_pDict ? m_pDict->GetExtDict() : nullptr;
  if (!ext || !ext->IsLoaded()) return 0;
  u16 idsL[1 + c_nMaxAssocIds];
  idsL[0] = static_cast<u16>(2 * c.idCount);
  std::memcpy(idsL + 1, c.idv, sizeof(u16) * static_cast<size_t>(c.idCount));
  int count = 0;
  int* indexes = nullptr;
  if (ext->SearchCandBySubLstrPyInput(idsL, count, indexes, *c.heap) <= 0 || !indexes) return 0;
  int added = 0;
  for (int r = 0; r < count && r < c_nMaxExtInputs; ++r) {
    u16* py = nullptr;
    u16** words = nullptr;
    int* freqs = nullptr;
    int* labels = nullptr;
    const int n = ext->GetCandsByInputIndex(indexes[r], py, words, freqs, labels, *c.heap);
    if (n <= 0 || !py || !words || !freqs) continue;
    const u8* pyB = reinterpret_cast<const u8*>(py);
    const int pyIds = ReadLe16(pyB) / 2;
    // Inputs that don't begin with the marker id are ordinary extension words, not associations.
    // The lower bound of 1 ensures that there is an id to compare.
    if (pyIds < 1 || pyIds > c_nMaxPairIds || ReadLe16(pyB + 2) != c_nExtAssocMarker) continue;
    u16 idv[c_nMaxPairIds];
    // The marker is dropped: ids 482, 10, 11 become 10, 11, which is why pyIds - 1 is passed on
    // below.
    for (int i = 1; i < pyIds; ++i) idv[i - 1] = ReadLe16(pyB + 2 + 2 * i);
    for (int k = 0; k < n; ++k) {
      const u8* w = reinterpret_cast<const u8*>(words[k]);
      if (!w) continue;
      const int units = ReadLe16(w) / 2;
      if (units <= c.wordUnits || units > c_nMaxAssocUnits) continue;
      u16 text[c_nMaxAssocUnits];
      for (int i = 0; i < units; ++i) text[i] = ReadLe16(w + 2 + 2 * i);
      if (std::memcmp(text, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits)) != 0) continue;
      const u16 mark = text[c.wordUnits];
      if (mark != u'#' && mark != u'$') continue;
      const bool emoticon = mark == u'$';
      t_candEntry* e = NewAssoc(c.main, *c.heap, text, units, idv, pyIds - 1, emoticon ? e_dictSysEmoticon : e_dictCell,
                                emoticon ? e_levelExtEmoticon : e_levelPrediction);
      if (!e) return added;
      // Shares the memory of the word instead of copying it, so changing either in place changes
      // both.
      e->m_pExtData = reinterpret_cast<u8*>(e->m_pWord);
      e->m_nExtDataBytes = 2 * units;
      // Cut to the largest i16 before the cast; a larger value would otherwise wrap and could turn
      // negative.
      e->m_sSortScore = static_cast<i16>(freqs[k] > 32767 ? 32767 : freqs[k]);
      e->m_nUsrFreq = c_nMailUsrFreq;
      e->m_eFreqType = 1;
      added += Offer(c.main, e);
    }
  }
  return added;
}

// The committed word goes through two translations: the context turns ids and text into a word id,
// the system dictionary turns that into the offset by which predictions are stored. Failing at
// either step means no predictions.
int t_pyCtInterface::AddBigramPredictions(t_assoCall& c) {
  t_predictBigram* predict = t_predictBigram::m_pPredictBigram;
  t_sysDict* sys = t_sysDict::Instance();
  i_ctContextAdjuster* ctx = m_services.context;
  if (!predict || !predict->IsLoaded() || !sys || !ctx) return 0;
  u16 wordL[1 + c_nMaxAssocUnits];
  u16 idsL[1 + c_nMaxAssocIds];
  CommittedLstrs(c.word, c.wordUnits, c.idv, c.idCount, wordL, idsL);
  const i32 id = ctx->CalculateID(idsL, wordL);
  if (id < 0) return 0;
  const u32 offset = sys->ConvertOffset(static_cast<u32>(id));
  if (offset == 0xFFFFFFFFu) return 0;
  t_preBigInfo entries[c_nMaxPredictions];
  const int n = predict->FindBigramPredict(offset, entries, c_nMaxPredictions);
  int added = 0;
  for (int k = 0; k < n && k < c_nMaxPredictions; ++k) {
    const t_preBigInfo& p = entries[k];
    // Twice the normal room, because the prediction is appended behind a committed word that may
    // already fill 64 units.
    u16 text[2 * c_nMaxAssocUnits];
    u16 idv[2 * c_nMaxAssocIds];
    std::memcpy(text, c.word, sizeof(u16) * static_cast<size_t>(c.wordUnits));
    std::memcpy(idv, c.idv, sizeof(u16) * static_cast<size_t>(c.idCount));
    int units = c.wordUnits;
    int nIds = c.idCount;
    int matchLen = 1;
    // A prediction of kind 1 carries one literal unit in value, which gets the catch-all id. Any
    // other kind carries the id of a system word.
    if (p.kind == 1) {
      text[units++] = static_cast<u16>(p.value);
      idv[nIds++] = static_cast<u16>(c_nOtherCharId);
    } else {
      t_sysDict::t_wordInfo info;
      // The word's id count must equal the one stored with the prediction; a mismatch is skipped.
      // The count is also used as the number of units, one unit per id.
      if (!sys->GetSysWord(p.value, info, INPUT_STROKE) || info.pyCount != p.pyIdCount || info.pyCount == 0 ||
          units + info.pyCount > c_nMaxAssocUnits || nIds + info.pyCount > 2 * c_nMaxAssocIds)
        continue;
      for (int i = 0; i < info.pyCount; ++i) {
        text[units++] = info.word[i];
        idv[nIds++] = info.pyIds[i];
      }
      matchLen = 2 * info.pyCount;
    }
    t_candEntry* e = NewAssoc(c.main, *c.heap, text, units, idv, nIds, e_dictSysBigramPredict, e_levelPrediction);
    if (!e) break;
    // The score follows the position in the result list, from 101 to at most 110. A skipped
    // prediction leaves a gap, as k still moves on.
    e->m_sSortScore = static_cast<i16>(101 + k);
    e->m_nMatchLen = matchLen;
    added += Offer(c.main, e);
  }
  return added;
}

int t_pyCtInterface::SingleWordAssociate(t_assoCall& c) {
  t_singleWordAssociate* table = t_singleWordAssociate::Instance();
  t_sysDict* sys = t_sysDict::Instance();
  if (!table || !table->IsLoaded() || !sys || c.wordUnits < 1) return 0;
  const u8* list = nullptr;
  const int n = table->GetSingleWordAssociate(c.word[0], list);
  int added = 0;
  // Words are taken from index 1 on, so a list with n = 1 offers nothing.
  for (int i = 1; i < n && list; ++i) {
    t_sysDict::t_wordInfo info;
    if (!sys->GetSysWord(t_singleWordAssociate::GetWordId(list, i), info, INPUT_STROKE)) continue;
    // The table is keyed by the character alone, so the first id is compared to keep out words in
    // which the character has another reading than the committed one.
    if (info.pyCount == 0 || info.pyIds[0] != c.idv[0] || info.pyCount > c_nMaxAssocUnits) continue;
    t_candEntry* e = NewAssoc(c.main, *c.heap, info.word, info.pyCount, info.pyIds, info.pyCount, e_dictSys,
                              e_levelSystem);
    if (!e) break;
    e->m_sSortScore = static_cast<i16>(info.freq);
    e->m_nMatchLen = 2 * info.pyCount;
    added += Offer(c.main, e);
  }
  return added;
}

// Finds the tree node of the committed ids and walks its subtree, so all words met start with the
// same ids. The text still has to be compared, as different words share the same ids.
int t_pyCtInterface::SystemContinuations(t_assoCall& c) {
  t_sysTree* tree = t_sysTree::Instance();
  t_sysDict* sys = t_sysDict::Instance();
  if (!tree || !sys || c.idCount == 0) return 0;
  u32 pos = 0;
  if (!tree->SearchNode(c.idv, c.idCount, pos)) return 0;
  const int n = c.idCount;
  int added = 0;
  t_sysTree::t_subtreeIterator it(pos, tree);
  u32 wordIds[c_nMaxNodeWords];
  while (it.Next()) {
    const int got = tree->GetOffset(it.GetNode(), wordIds, c_nMaxNodeWords);
    for (int k = 0; k < got; ++k) {
      t_sysDict::t_wordInfo info;
      if (!sys->GetSysWord(wordIds[k], info, INPUT_PINYIN) || info.pyCount <= n) continue;
      if (std::memcmp(info.word, c.word, sizeof(u16) * static_cast<size_t>(n)) != 0) continue;
      const int more = info.pyCount - n;
      const bool flagged = (info.flag & c_nSysContinuationFlag) != 0;
      // Shorter additions are always taken, longer ones need the flag. With two committed ids, one
      // more character passes freely and two or three more need the flag; with three ids, one or
      // two pass freely and three or more need it.
      const bool take = more < n || (flagged && (n < 3 ? (more == n || more == n + 1) : more >= n));
      if (!take) continue;
      // Drops words whose ids all lie above the last syllable id; a single real syllable is enough
      // to keep a word.
      bool allLetters = true;
      for (int i = 0; i < info.pyCount; ++i) allLetters = allLetters && info.pyIds[i] > c_nLastSyllableId;
      if (allLetters) continue;
      t_candEntry* e = NewAssoc(c.main, *c.heap, info.word, info.pyCount, info.pyIds, info.pyCount, e_dictSys,
                                e_levelSystem);
      if (!e) return added;
      e->m_sSortScore = static_cast<i16>(info.freq);
      e->m_nMatchLen = 2 * info.pyCount;
      added += Offer(c.main, e);
    }
  }
  return added;
}

// Reads the cell dictionary's records for the first committed id one after another and keeps those
// that continue the committed word in both text and ids.
int t_pyCtInterface::AddCellSingleWords(t_assoCall& c) {
  const CSingleWordDictReader* cell = m_pDict ? m_pDict->GetCellReader() : nullptr;
  const t_lumo_Ui* ui = m_pDict ? m_pDict->GetUi() : nullptr;
  if (!cell || !ui || !cell->IsValidDict() || c.idCount == 0) return 0;
  const int n = c.idCount;
  u32 pos = 0;
  u32 length = 0;
  if (!cell->GetPyResult(c.idv[0], pos, length)) return 0;
  const u32 end = pos + length;
  int added = 0;
  // The limit counts the records read, not the ones accepted, so it bounds the work for a syllable
  // with a long list.
  for (int scanned = 0; pos < end && scanned < c_nMaxCellScan; ++scanned) {
    int chars = 0;
    u16 value = 0;
    if (!cell->GetWordEntry(pos, chars, value)) break;
    const u32 at = pos;
    // The position moves on before any test, so that a skipped record can't stall the loop; the
    // record itself is still read through its start in at.
    pos += static_cast<u32>(n_cellLayout::WordEntrySize(chars));
    // Longer than the committed word, at most three times as long.
    if (chars <= n || chars > 3 * n || chars > c_nMaxAssocUnits) continue;
    u16 text[c_nMaxAssocUnits];
    u16 idv[c_nMaxAssocUnits];
    bool ok = true;
    for (int k = 0; k < chars && ok; ++k) {
      const u16 code = cell->WordCharCode(at, k);
      ok = code >= n_cellLayout::c_nCodeBase &&
           ui->GetUnicodeFromCode(static_cast<u32>(code - n_cellLayout::c_nCodeBase), text[k]);
      if (ok) idv[k] = ui->GetPyidFromCode(static_cast<u32>(code - n_cellLayout::c_nCodeBase));
    }
    // ok has to be tested first: after a code that couldn't be converted, text and idv are filled
    // only in part.
    if (!ok || std::memcmp(text, c.word, sizeof(u16) * static_cast<size_t>(n)) != 0 ||
        std::memcmp(idv, c.idv, sizeof(u16) * static_cast<size_t>(n)) != 0)
      continue;
    t_candEntry* e = NewAssoc(c.main, *c.heap, text, chars, idv, chars, e_dictCell, e_levelSystem);
    if (!e) break;
    e->m_sSortScore = static_cast<i16>(value);
    e->m_nMatchLen = 0;
    added += Offer(c.main, e);
  }
  return added;
}

// Runs the sources in a fixed order into one main and two small arrays, merges the small ones,
// fills out and then informs the tactic. Bad input and a main array that can't be built both give
// 0; a missing small array just drops its source.
int t_pyCtInterface::LegendWord(t_candEntry** out, const u16* word, const u16* rawWord, const u8* ids, int pageSize,
                                t_heap& heap, bool withContext, EDictType type, int wordChars,
                                bool cloudEmoticonOnly) {
  if (!out || !word || !ids || pageSize <= 0) return 0;
  t_assoCall c;
  c.word = word;
  c.wordUnits = Units(word, c_nMaxAssocUnits);
  // A word that is too long is refused, not cut, since a shortened key would find the
  // continuations of another word.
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

  // A separate short path: the one source is the cloud emoticon dictionary, and at most one
  // candidate is reported although the array has two slots.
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
    // The object sits in heap memory through placement new, so its destructor is called by hand
    // and nothing is deleted.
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
  // The small array is given the same out, but FillCand is called on A alone; the entries reach
  // the page through the merge below.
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
  // Picture pairs and mail suffixes are left out of this sum, so they neither hold back the system
  // words nor bring in trigger words.
  found = pairs + emoticons + ext + predictions;
  // The system dictionary is a fallback for when the other sources found fewer than 32. A single
  // id uses the ready-made table, longer words search the tree.
  if (found < 32) {
    if (c.idCount == 1) {
      (void)SingleWordAssociate(c);
    } else {
      (void)SystemContinuations(c);
    }
  }
  const int cells = withContext ? AddCellSingleWords(c) : 0;
  // System words don't count here either: if they are all there is, no trigger words are added.
  if ((found + cells) > 0 && !IsPictureOrEmoticonType(type)) (void)AddTriggerWords(c);
  // The merges have to come after the sources and before FillCand, or the emoticons and suffixes
  // would miss the page.
  if (E && E->IsValid()) (void)MergeChildArrayWordIntoArrayWord(A, E, heap);
  if (M && M->IsValid()) (void)MergeChildArrayWordIntoArrayWord(A, M, heap);
  bool has = false;
  int count = A->FillCand(has, false);
  // The array has one slot more than the page, so a full one is cut back to the size the caller
  // asked for.
  if (count > pageSize) count = pageSize;
  // Conversion comes before StoreLegendResult, so the tactic is given the candidates in the form
  // the user sees.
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
  // Callers size ids for maxIds entries, so a longer word fails before anything is written.
  if (!word || chars < 0 || chars > maxIds) return false;
  // Each character's first reading; one without a reading gets id 0.
  const CSingleWordToneString* tones = CSingleWordToneString::Instance();
  StoreLe16(ids, static_cast<u32>(2 * chars));
  for (int i = 0; i < chars; ++i) {
    CSingleWordToneString::t_reading r{0, 0};
    // Three characters with the middle one unknown give a length of 6 and the ids a, 0, b; the
    // positions still match the characters.
    const bool known = tones && tones->IsLoaded() && tones->GetReadings(word[i], &r, 1) > 0;
    StoreLe16(ids + 2 + 2 * i, known ? r.pyId : 0);
  }
  return true;
}

// Words of more than 24 characters give 0. The word must still be zero-terminated, because
// LegendWord measures it itself and doesn't get chars.
int t_pyCtInterface::LegendWordNoPy(t_candEntry** out, const u16* word, int chars, int pageSize, t_heap& heap,
                                    EDictType type) {
  u8 ids[2 + 2 * c_nMaxAssocIds];
  if (!NoPyIds(word, chars, ids, c_nMaxAssocIds)) return 0;
  return LegendWord(out, word, nullptr, ids, pageSize, heap, true, type, 0, false);
}

// Has a single source, the hand-writing grams, and neither context nor tactic takes part. The ids
// are not used for the search; they are just copied into the candidates.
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
  // With hand-writing off the array stays empty, but it is still filled out and destroyed in the
  // usual way.
  if (m_bHandWrite) (void)AddHandwriteAssociateEntries(c);
  bool has = false;
  const int count = A->FillCand(has, false);
  A->~t_arrayWord();
  return count;
}

// A character without a reading doesn't stop the search, since the grams are looked up by text;
// its id is simply 0 in the candidates.
int t_pyCtInterface::LegendWordNoPyForHandWrite(t_candEntry** out, const u16* word, int chars, int pageSize,
                                                t_heap& heap, EDictType type) {
  u8 ids[2 + 2 * c_nMaxAssocIds];
  if (!NoPyIds(word, chars, ids, c_nMaxAssocIds)) return 0;
  return LegendWordForHandWrite(out, word, ids, pageSize, heap, type);
}
