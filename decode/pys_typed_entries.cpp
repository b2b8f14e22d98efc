// The matches of the syllable lists that no dictionary holds: the typed
// number in several readings (with a measure word after it, as a telephone
// or chat-account number, as a percentage, as a date), a run of symbols typed
// in symbol mode, the English words that slide input found, and the entry
// that shows the engine's version for a hidden trigger text (typed on
// purpose: it stays, so that support can ask for the version without a
// settings page). Added at the end of the first fill, never in the
// correction pass.
#include <algorithm>
#include <cstring>

#include "decode/pys_list_maker.h"
#include "decode/quantifiers.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "runtime/comp_info.h"
#include "runtime/hybrid.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Head unit of a pure-number record and of a symbol record.
constexpr u16 c_nNumberRecordHead = 128;
constexpr u16 c_nSymbolRecordHead = 256;
// Bits of the number readings.
constexpr u32 c_nNumberBits = ARC_NUMBER | ARC_EN_OR_NUM | ARC_WHOLE;
// Stands in for the whole-match bits when the last syllable of a measure word is typed only in
// part: ARC_PREFIX_AT_END takes the place of ARC_WHOLE.
constexpr u32 c_nPartialMeasureBits = ARC_NUMBER | ARC_EN_OR_NUM | ARC_PREFIX_AT_END;
// Score and penalty of a symbol run.
constexpr float c_fSymbolScore = 0.8f;
constexpr i32 c_nSymbolPenalty = 4097;
// Measure words looked for once the walk passes this position...
constexpr int c_nMeasureLimitFrom = 3;
// ...while fewer than this many were added.
constexpr int c_nMeasureLimit = 6;
// Lowest score a measure word far from the number gets.
constexpr float c_fMeasureScoreFloor = 0.05f;
// Digit lengths of a telephone and a chat-account number.
constexpr int c_nPhoneDigits = 11;
constexpr int c_nChatDigits = 9;
// Arc bits that keep a trigger syllable out.
constexpr u32 c_nCheatForbiddenBits = ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_PREFIX | ARC_PER_UNIT | ARC_FUZZY;
// Bits of a slide English word.
constexpr u32 c_nSlideEnBits = ARC_SLIDE | ARC_EN_OR_NUM | ARC_WHOLE;
// Slide English words offered at most, and the highest frequency field
// (a cost) a word may have to be offered.
constexpr int c_nSlideEnMaxWords = 3;
constexpr u16 c_nSlideEnMaxFreq = 1053;
// Offsets of a stage compared when a slide word's stage is checked.
constexpr int c_nSlideEnStageCheck = 32;

// Accepts the ASCII sign, the full-width one (U+FF05) and the small form (U+FE6A).
bool IsPercent(u16 c) { return c == '%' || c == 0xFF05 || c == 0xFE6A; }
// Digits fall into two classes because on a nine-key pad 2 to 9 also stand for letters, while 0
// and 1 do not. A typed 0 or 1 is therefore the evidence that a number was meant.
bool Is01(u16 c) { return c == '0' || c == '1'; }
bool Is29(u16 c) { return c >= '2' && c <= '9'; }

const t_parameters& Params() { return *t_parameters::GetInstance(); }
const u16* Input() { return Params().GetInputStr(); }
int InputLen() { return Params().GetInputLength(); }
u32 Mode(int pos) { return Params().GetCompInfo().GetInputMode(pos, false); }

}  // namespace

// The second text is the first one typed on nine keys (z=9, e=3, i=4, c=2, e=3, n=6), and the
// third switches to digits after the first syllable. Each must stay c_nVersionCheatUnits long,
// since the comparison tests for exactly that length.
const char16_t* const c_aVersionCheatTexts[3] = {u"zeicen", u"934236", u"zei236"};
// Both syllables have three letters, which is where the fixed node numbers 0, 3 and 6 in
// FillCheats come from. Another split would need those changed too.
const char* const c_aVersionCheatSyllables[2] = {"zei", "cen"};

// The record takes n + 2 units: for n = 3 the head is at 0, the characters at 1 to 3 and the
// closing 0 at 4. Only the characters are masked. Null comes back for a missing heap, a negative n
// or a failed allocation, and the callers then drop their match.
const u16* t_pysListMaker::MakeRecord(u16 head, const u16* chars, int n) {
  if (!m_pHeap || n < 0) return nullptr;
  u16* r = static_cast<u16*>(m_pHeap->Alloc(sizeof(u16) * (static_cast<size_t>(n) + 2)));
  if (!r) return nullptr;
  r[0] = head;
  for (int i = 0; i < n; ++i) r[1 + i] = PysMaskChar(chars[i]);
  r[n + 1] = 0;
  return r;
}

int t_pysListMaker::DigitAt(int pos) const {
  const u16* in = Input();
  // A typed digit wins over any filter. Filters are asked only when the unit is something else or
  // pos lies outside the input.
  if (pos >= 0 && pos < InputLen() && t_Hybrid::IsNumber(in[pos])) return in[pos] - '0';
  const t_compInfo& comp = Params().GetCompInfo();
  const int n = comp.GetSyllableFilterCount(false);
  for (int i = 0; i < n; ++i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    // Filter ranges are half-open, and the first filter covering pos decides: if it shows no digit
    // the answer is -1, even if a later filter covers the same position.
    if (pos < f.m_nStart || pos >= f.m_nEnd) continue;
    if (f.m_nFirstId >= c_nDigitIdBase && f.m_nFirstId < c_nDigitIdBase + 10) return f.m_nFirstId - c_nDigitIdBase;
    if (t_Hybrid::IsNumber(f.m_szText[0])) return f.m_szText[0] - '0';
    return -1;
  }
  return -1;
}

// ---- Input tests --------------------------------------------------------------

int t_pysListMaker::GetLast0or1Pos() const {
  // The scan covers only positions that have both a node and a typed unit, and it ends at the
  // first one typed in symbol mode. For "3015" the answer is 2, the place of the 1; with no 0 or 1
  // it is -1.
  const u16* in = Input();
  const int n = std::min(m_pList->GetNodeCount(), InputLen());
  int last = -1;
  for (int p = 0; p < n && Mode(p) != KEYBOARD_STATE_SYMBOL; ++p) {
    if (Is01(in[p])) last = p;
  }
  return last;
}

// Returns the position where a number starting at from ends, or -1 when there is none to speak of.
// Callers use the result as an exclusive end. It can equal from, so a result of 0 means an empty
// number and has to be tested for.
int t_pysListMaker::CheckContinuousNumber(int from) const {
  const u16* in = Input();
  const int len = InputLen();
  if (from < 0 || from >= len) return -1;
  // In longer input, four digits from 2 to 9 in a row are taken as spelling rather than number,
  // and the number ends where that run began. "10234567" from 0 gives 2, leaving "10"; "1023"
  // gives 4, because its run is only two long.
  if (len > 3) {
    int run = 0, runStart = from, pos = from;
    for (; pos < len && Mode(pos) != KEYBOARD_STATE_SYMBOL; ++pos) {
      if (Is01(in[pos])) {
        // A 0 or 1 breaks the run, so the count of four starts afresh behind it.
        run = 0;
      } else if (Is29(in[pos])) {
        if (run == 0) runStart = pos;
        if (++run == 4) return runStart;
      } else {
        break;
      }
    }
    return pos;
  }
  // Up to three units are too few for the run test, so a 0 or 1 is required instead: "203" gives
  // 3, "23" gives -1.
  bool seen01 = false;
  int pos = from;
  for (; pos < len && t_Hybrid::IsNumber(in[pos]); ++pos) seen01 = seen01 || Is01(in[pos]);
  return seen01 ? pos : -1;
}

int t_pysListMaker::GetCanbeNumCount(int from) const {
  const u16* in = Input();
  const int n = std::min(m_pList->GetNodeCount(), InputLen());
  int count = 0;
  // Only digits as typed count here; a letter key that could stand for a digit ends the count, as
  // does a mode above KEYBOARD_STATE_KEEP. FillQuantifiers adds the result to the filtered digits
  // to see whether the two together cover the whole input.
  for (int p = std::max(from, 0); p < n && Mode(p) <= KEYBOARD_STATE_KEEP && t_Hybrid::IsNumber(in[p]); ++p) ++count;
  return count;
}

// True when some node before pos has no outgoing arc for a digit, so that no unbroken number can
// lead up to pos. For pos 0 there is nothing to check and the answer is false.
bool t_pysListMaker::CheckNoNum(int pos) const {
  for (int node = 0; node < pos && node < m_pList->GetNodeCount(); ++node) {
    bool digit = false;
    t_heapLink& out = m_pNodes[node].outArcs;
    for (auto p = out.GetHeadPos(); const t_arcPy* a = ArcAt(p); p = t_heapLink::GetNextPos(p)) {
      if (a->pyIdFirst >= c_nDigitIdBase && a->pyIdFirst < c_nDigitIdBase + 10) {
        digit = true;
        break;
      }
    }
    if (!digit) return true;
  }
  return false;
}

bool t_pysListMaker::CheckPhoneNumber() const {
  const u16* in = Input();
  // The length is tested first, so in[0] is read only when there are units to read.
  if (InputLen() != c_nPhoneDigits || in[0] != '1') return false;
  for (int i = 0; i < c_nPhoneDigits; ++i) {
    if (!t_Hybrid::IsNumber(in[i])) return false;
  }
  return true;
}

bool t_pysListMaker::CheckChatNumber() const {
  const u16* in = Input();
  if (InputLen() != c_nChatDigits || in[0] == '0') return false;
  for (int i = 0; i < c_nChatDigits; ++i) {
    if (!t_Hybrid::IsNumber(in[i])) return false;
  }
  return true;
}

bool t_pysListMaker::CheckDotNumber() const {
  const u16* in = Input();
  for (int i = 0; i < InputLen(); ++i) {
    if (in[i] == '.') return true;
  }
  return false;
}

// Returns how many units stand before the only percent sign, or 0 when the input is no percentage.
// "12.5%" gives 4; "%5", "5%%" and "1.2.3%" give 0. Units behind the sign are not looked at.
int t_pysListMaker::GetPercentNumCount() const {
  const u16* in = Input();
  const int len = InputLen();
  int at = -1;
  for (int i = 0; i < len; ++i) {
    if (!IsPercent(in[i])) continue;
    if (at >= 0) return 0;
    at = i;
  }
  if (at < 0) return 0;
  const EKeyboardType kb = Params().GetKeyboardType();
  int dots = 0;
  for (int i = 0; i < at; ++i) {
    if (in[i] == '.') {
      if (++dots > 1) return 0;
    } else if (!t_Hybrid::CanbeNumber(in[i], kb)) {
      return 0;
    }
  }
  return at;
}

// ---- Numbers ------------------------------------------------------------------

bool t_pysListMaker::AddPureNumber(int start, int end, e_QuantifiersType type) {
  const int len = InputLen();
  // The end is held against the node count as well as the input length. The arrays below have
  // c_nPysMaxNodes places, so this relies on the node count not exceeding that.
  if (start < 0 || end > len || start >= end || end > m_pList->GetNodeCount()) return false;
  if (!t_quantifiers::CheckShowQuantifiers()) return false;
  const u16* in = Input();
  const EKeyboardType kb = Params().GetKeyboardType();
  u16 chars[c_nPysMaxNodes], ids[c_nPysMaxNodes], ends[c_nPysMaxNodes];
  const int n = end - start;
  for (int i = 0; i < n; ++i) {
    u16 c = in[start + i];
    // A letter key that stands for a digit is replaced before the id is chosen, so record and id
    // agree. Units that still are no digits, such as a dot or percent sign, stay as typed and get
    // c_nSymbolId.
    if (!t_Hybrid::IsNumber(c) && t_Hybrid::CanbeNumber(c, kb)) c = t_Hybrid::GetNumberFrom26Key(c);
    chars[i] = c;
    ids[i] = t_Hybrid::IsNumber(c) ? static_cast<u16>(c - '0' + c_nDigitIdBase) : c_nSymbolId;
    ends[i] = static_cast<u16>(start + i + 1);
  }
  t_pysArcFields f;
  f.start = start;
  f.end = end;
  f.kind = e_pysNumber;
  f.matchType = c_nNumberBits;
  f.wordCount = 1;
  f.syllableCount = n;
  f.pExtra = MakeRecord(c_nNumberRecordHead, chars, n);
  f.pPyIds = MakeIds(ids, n);
  f.pPySegments = MakeIds(ends, n);
  // The score falls with the input left over: all of it taken gives 1, 4 of 6 units give 1 - 2/4 =
  // 0.5, and it drops below zero once more units remain than were taken.
  f.score = 1.0f - static_cast<float>(len - end) / static_cast<float>(end);
  f.quantType = type;
  if (!f.pExtra || !f.pPyIds || !f.pPySegments) return false;
  return m_pList->AddPysArcCommon(f) != nullptr;
}

// Writes one match for the number before the arcs plus the m syllables of the measure word, where
// arcs are consecutive. For "3ge" with one arc from node 1 to 3, the ids are the digit 3 and the
// syllable of the arc, the ends 1 and 3.
bool t_pysListMaker::AddQuantifiersPysArc(const t_arcPy* const* arcs, int entry, int m, float score) {
  const t_quantifiers* q = m_sources.quantifiers;
  if (!q || m < 1 || !t_quantifiers::CheckShowQuantifiers()) return false;
  const u16* word = q->GetWord(entry);
  if (!word) return false;
  const int s = arcs[0]->start;
  // Bounds both arrays: one place for each position before the word and one for each arc.
  if (s + m > c_nPysMaxNodes) return false;
  u16 ids[c_nPysMaxNodes], ends[c_nPysMaxNodes];
  // A measure word counts only after a number that runs from the first position.
  for (int pos = 0; pos < s; ++pos) {
    const int digit = DigitAt(pos);
    if (digit < 0) return false;
    ids[pos] = static_cast<u16>(c_nDigitIdBase + digit);
    ends[pos] = static_cast<u16>(pos + 1);
  }
  for (int k = 0; k < m; ++k) {
    ids[s + k] = static_cast<u16>(arcs[k]->pyIdFirst);
    ends[s + k] = static_cast<u16>(arcs[k]->end);
  }
  t_pysArcFields f;
  // The match starts at the word's first arc, although its ids and ends also cover the digits from
  // position 0.
  f.start = s;
  f.end = arcs[m - 1]->end;
  f.kind = e_pysNumber;
  // Testing the last arc is enough, because FillQuantifiers lets an arc with ARC_PREFIX through
  // only when it ends at the last node.
  f.matchType = arcs[m - 1]->Has(ARC_PREFIX) ? c_nPartialMeasureBits : c_nNumberBits;
  f.wordCount = 1;
  f.syllableCount = s + m;
  // No record is built here; the match is given the word as the table returned it.
  f.pExtra = word;
  f.pPyIds = MakeIds(ids, s + m);
  f.pPySegments = MakeIds(ends, s + m);
  f.score = score;
  f.quantType = e_quantMeasureWord;
  if (!f.pPyIds || !f.pPySegments) return false;
  return m_pList->AddPysArcCommon(f) != nullptr;
}

// Looks for measure words first, because whether one reaches the end of the input (reachedEnd)
// decides which plain number readings are offered after them. The percentage comes last and is
// tried on every keyboard.
bool t_pysListMaker::FillQuantifiers() {
  const t_quantifiers* q = m_sources.quantifiers;
  const t_parameters& params = Params();
  if (params.GetInputType() != INPUT_PINYIN || !q || !q->IsAttached()) return false;
  const t_compInfo& comp = params.GetCompInfo();
  const int n = m_pList->GetNodeCount();
  const int c = comp.GetContinuousNumFilterCount(false);
  const int f = comp.GetFilterEnd(64, false);  // the end of the last filter
  // From here on one value serves both as the count of leading number filters and as the position
  // behind them, which is why the two have to agree.
  if (c != f) return false;
  const int p = GetLast0or1Pos();
  const int cn = CheckContinuousNumber(c);
  const int cc = GetCanbeNumCount(c);
  const bool qwerty = params.Is26KeyOr26KeySpType();
  bool added = false;
  bool reachedEnd = false;
  int measures = 0;
  // An arc a measure word may stand on.
  auto usable = [n](const t_arcPy* a, bool perUnitToo) {
    if (a->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY)) return false;
    if (perUnitToo && a->Has(ARC_PER_UNIT)) return false;
    // An unfinished syllable is accepted only at the very end of the input, where more letters may
    // still follow.
    return !(a->Has(ARC_PREFIX) && a->end < n);
  };
  auto offer = [&](const t_arcPy* const* arcs, int entry, int m, float score) {
    // A refused word counts neither towards the limit nor as reaching the end.
    if (!AddQuantifiersPysArc(arcs, entry, m, score)) return;
    added = true;
    ++measures;
    if (arcs[m - 1]->end == n) reachedEnd = true;
  };
  // The walk needs either a 0 or 1 with something typed behind it, or digits already fixed by
  // filters. For "1043" on nine keys p is 1 and cn is 4, so it starts at node 1; a measure word
  // spelled by "43" from node 2 scores 1 - 0.1 * 2 = 0.8.
  if ((p >= 0 && cn > 0 && p < n - 1) || f > 0) {
    for (int pos = std::max(p, 0); pos < n; ++pos) {
      // With letter keys a measure word must start no later than right behind the filtered digits.
      if (qwerty && pos > f) break;
      // The limit is tested between positions only, so one position may take the count past it.
      if (pos >= c_nMeasureLimitFrom && measures >= c_nMeasureLimit) break;
      // A gap in the digits lies before every later position too, so the walk ends here instead of
      // moving on.
      if (CheckNoNum(pos)) break;
      t_heapLink& out = m_pNodes[pos].outArcs;
      for (auto ap = out.GetHeadPos(); const t_arcPy* a = ArcAt(ap); ap = t_heapLink::GetNextPos(ap)) {
        if (!usable(a, true) || a->end > n) continue;
        // An arc carries a half-open range of syllable ids, and an unfinished syllable may cover
        // many, so each id is looked up by itself.
        for (int id = std::max<int>(a->pyIdFirst, 0); id < a->pyIdEnd; ++id) {
          bool multiple = false;
          const int e = q->CheckQuantifiers(id, multiple);
          if (e >= 0) {
            // Each position between the filtered digits and the word costs 0.1; the floor takes
            // over from a distance of ten.
            const float score = std::max(c_fMeasureScoreFloor, 1.0f - 0.1f * static_cast<float>(a->start - f));
            const int k = q->GetQuantifiersCount(id);
            // The entries of one syllable lie two apart in the table, those of a syllable pair
            // five apart, hence the steps 2 * j here and 5 * j below.
            for (int j = 0; j < k; ++j) offer(&a, e + 2 * j, 1, score);
          }
          // The syllable can also begin a two-syllable word; that needs at least one more arc
          // behind it.
          if (!multiple || a->end >= n) continue;
          t_heapLink& out2 = m_pNodes[a->end].outArcs;
          for (auto bp = out2.GetHeadPos(); const t_arcPy* b = ArcAt(bp); bp = t_heapLink::GetNextPos(bp)) {
            // Unlike the first arc, the second may carry ARC_PER_UNIT.
            if (!usable(b, false) || b->end > n) continue;
            for (int id2 = std::max<int>(b->pyIdFirst, 0); id2 < b->pyIdEnd; ++id2) {
              const int pair[2] = {id, id2};
              int start = 0;
              // The call sets start to the first entry of the pair. The score below is relative:
              // with the word at node 4 and f = 2 it is 1 - 2/4 = 0.5. The separate case for node
              // 0 also avoids a division by zero.
              const int k = q->GetMutipleQuantifiersCount(pair, 2, start);
              // At the first node nothing lies between number and word.
              const float score =
                  a->start == 0 ? 1.0f
                                : std::max(c_fMeasureScoreFloor,
                                           1.0f - static_cast<float>(a->start - f) / static_cast<float>(a->start));
              const t_arcPy* both[2] = {a, b};
              for (int j = 0; j < k; ++j) offer(both, start + 5 * j, 2, score);
            }
          }
        }
      }
    }
  }
  // The plain number and date readings are offered only on nine keys. The |= form evaluates its
  // right side each time, so one reading that was added does not keep the next from being tried.
  if (params.Is9KeyOr9KeySpType()) {
    if (CheckPhoneNumber()) added |= AddPureNumber(0, n, e_quantPhone);
    if (c >= 1) {
      if (CheckChatNumber()) added |= AddPureNumber(0, n, e_quantChatAccount);
      added |= AddPureNumber(0, c, e_quantLeadingFilters);
      // Filtered digits and typed digits together reach the last node, so the whole input can be
      // read as one number.
      if (c + cc == n) added |= AddPureNumber(0, n, e_quantWholeNumber);
      if (CheckDotNumber()) added |= AddPureNumber(0, n, e_quantDecimal);
    }
    // The typed number must run past the filtered digits; a shorter one is already covered by the
    // reading up to c.
    if (p >= 0 && f < cn) {
      if (reachedEnd) {
        // A measure word already explains the tail, so a run of five or more digits that takes the
        // whole input is not offered again as a bare number. The reading up to the last 0 or 1 is
        // still added.
        if (!(cn >= 5 && cn == n)) added |= AddPureNumber(0, cn, e_quantUpTo01);
        added |= AddPureNumber(0, p + 1, e_quantUpTo01);
      } else {
        added |= AddPureNumber(0, cn, e_quantUpTo01);
        // Without such a word the short reading is added only when the last 0 or 1 is among the
        // first four positions.
        if (p <= 3) added |= AddPureNumber(0, p + 1, e_quantUpTo01);
      }
    }
    // Not under the test above: a date needs no 0 or 1 (the 0 or 1 only
    // forces patterns that are not shown directly).
    added |= AddDate(f);
  }
  const int k = GetPercentNumCount();
  // k counts the units before the sign; the extra one takes the sign itself into the match.
  if (k > 0) added |= AddPureNumber(0, k + 1, e_quantPercent);
  return added;
}

// ---- Dates --------------------------------------------------------------------

bool t_pysListMaker::AddDate(int first) {
  const t_quantifiers* q = m_sources.quantifiers;
  if (!q || !q->IsAttached()) return false;
  const bool force = GetLast0or1Pos() >= 0;
  bool added = false;
  int pattern = 0;
  for (int i = 0; i < q->GetDateWordCount(); ++i) {
    // CheckDate takes pattern by reference and nothing else in the loop moves it, so the index it
    // had before the call is kept: that is the pattern the ends belong to.
    const int at = pattern;
    int ends[t_quantifiers::c_nDateEndsCapacity];
    if (q->CheckDate(Input(), first, pattern, ends, t_quantifiers::c_nDateEndsCapacity, force)) {
      added |= AddDatePysArc(at, ends);
    }
  }
  return added;
}

// Writes the digits from prevEnd up to and including position last, one unit each, and moves
// prevEnd behind them. On failure u may be half written, so the caller has to give up the whole
// match.
bool t_pysListMaker::AddDatePysArcNumPart(int last, t_dateUnits& u) const {
  const int nodes = m_pList->GetNodeCount();
  for (int pos = u.prevEnd; pos <= last; ++pos) {
    const int digit = DigitAt(pos);
    if (digit < 0 || pos >= nodes || u.n >= t_dateUnits::c_nCapacity) return false;
    u.ids[u.n] = static_cast<u16>(c_nDigitIdBase + digit);
    u.chars[u.n] = static_cast<u16>('0' + digit);
    u.ends[u.n] = static_cast<u16>(pos + 1);
    ++u.n;
  }
  u.prevEnd = last + 1;
  return true;
}

// Writes the unit word of one segment as a single unit, however many keys spell it. False when the
// pattern has no word there or the unit arrays are full.
bool t_pysListMaker::AddDatePysArcHzPart(int pattern, int seg, t_dateUnits& u) const {
  const t_quantifiers* q = m_sources.quantifiers;
  const int word = q->GetDateIndexWord(pattern, seg);
  if (word == 0 || u.n >= t_dateUnits::c_nCapacity) return false;
  // A word typed only in part would end beyond the input, so its end is cut to the node count. In
  // "3983157" the last word starts at 6; with a spelling of two letters it would end at 8 and is
  // cut to 7.
  const int end = std::min(u.prevEnd + q->GetDateIndexPyLen(pattern, seg), m_pList->GetNodeCount());
  u.ids[u.n] = static_cast<u16>(q->GetDateIndexPyId(pattern, seg));
  u.chars[u.n] = static_cast<u16>(word);
  u.ends[u.n] = static_cast<u16>(end);
  ++u.n;
  u.prevEnd = end;
  return true;
}

// The match shows one unit per digit and one per unit word: "3983157" on
// nine keys (3 yue 15 ri) gives 3, 月, 1, 5, 日. The units written must be
// as many as the pattern has: the digits CheckDate counted in ends[0] plus
// one unit word per number, one word more for a pattern that starts with
// its word, one less for an incomplete pattern, whose last number has no
// word after it. The count is of digits and words alike: compared with the
// digits alone, no pattern with a unit word would ever show its date.
bool t_pysListMaker::AddDatePysArc(int pattern, const int* ends) {
  // ends[0] is the number of digits, and ends[k + 1] the position of the last digit of number k.
  // For "3983157" that is {3, 0, 5}: digit 3, word up to 4, digits 1 and 5, word up to 7. Five
  // units are written, and expected is 3 + 2 + 0 = 5.
  const t_quantifiers* q = m_sources.quantifiers;
  if (!q || !ends || !t_quantifiers::CheckShowQuantifiers()) return false;
  const int segs = q->GetDateSegCount(pattern);
  const bool startsWithNum = q->IsDateStartWithNum(pattern);
  const bool complete = q->IsDateComplete(pattern);
  // A pattern that starts with its word has no number in the first segment, so it has one number
  // fewer than segments.
  const int levels = startsWithNum ? segs : segs - 1;
  if (levels < 1 || levels > t_quantifiers::c_nMaxDateLevels) return false;
  const int expected = ends[0] + levels + (startsWithNum ? (complete ? 0 : -1) : 1);
  t_dateUnits u;
  if (!startsWithNum && !AddDatePysArcHzPart(pattern, 0, u)) return false;
  for (int k = 0; k < levels; ++k) {
    // A number ending before prevEnd would lie inside the word just written, so the pattern does
    // not fit.
    if (ends[k + 1] < u.prevEnd || !AddDatePysArcNumPart(ends[k + 1], u)) return false;
    if (startsWithNum && k == levels - 1 && !complete) break;
    // When a leading word has used segment 0, the word behind number k belongs to segment k + 1.
    if (!AddDatePysArcHzPart(pattern, startsWithNum ? k : k + 1, u)) return false;
  }
  // The test for zero also protects the read of the last end below.
  if (u.n != expected || u.n == 0) return false;
  t_pysArcFields f;
  f.start = 0;
  f.end = u.ends[u.n - 1];
  f.kind = e_pysNumber;
  f.matchType = c_nNumberBits;
  f.wordCount = 1;
  f.syllableCount = u.n;
  // The head of a date record carries the frequency of its pattern, where the other number records
  // have a fixed head.
  f.pExtra = MakeRecord(static_cast<u16>(q->GetDateFreq(pattern)), u.chars, u.n);
  f.pPyIds = MakeIds(u.ids, u.n);
  f.pPySegments = MakeIds(u.ends, u.n);
  f.score = 1.0f;
  f.quantType = e_quantDate;
  if (!f.pExtra || !f.pPyIds || !f.pPySegments) return false;
  return m_pList->AddPysArcCommon(f) != nullptr;
}

// ---- Symbols ------------------------------------------------------------------

bool t_pysListMaker::AddSymbolCand(int start, int end) {
  const int len = InputLen();
  if (start < 0 || start >= end || end > m_pList->GetNodeCount()) return false;
  const u16* in = Input();
  const t_compInfo& comp = Params().GetCompInfo();
  const int filters = comp.GetSyllableFilterCount(false);
  u16 chars[c_nPysMaxNodes], ids[c_nPysMaxNodes], ends[c_nPysMaxNodes];
  const int n = end - start;
  for (int i = 0; i < n; ++i) {
    const int pos = start + i;
    // The unit the position's symbol filter shows, else the typed one.
    u16 shown = pos < len ? in[pos] : u16{0};
    for (int k = 0; k < filters; ++k) {
      const t_SyllableFilterInfo fi = comp.GetSyllableFilterInfo(static_cast<u32>(k), false);
      // Only a filter made for single units and with a text of its own replaces the typed
      // character; the first such filter wins.
      if (pos >= fi.m_nStart && pos < fi.m_nEnd && (fi.m_uFlags & ARC_PER_UNIT) && fi.m_szText[0]) {
        shown = fi.m_szText[0];
        break;
      }
    }
    chars[i] = shown;
    ids[i] = c_nSymbolId;
    ends[i] = static_cast<u16>(pos + 1);
  }
  t_pysArcFields f;
  f.start = start;
  f.end = end;
  f.kind = e_pysSymbol;
  f.matchType = ARC_WHOLE;
  f.wordCount = 1;
  f.syllableCount = n;
  f.pExtra = MakeRecord(c_nSymbolRecordHead, chars, n);
  f.pPyIds = MakeIds(ids, n);
  f.pPySegments = MakeIds(ends, n);
  f.score = c_fSymbolScore;
  f.penalty = c_nSymbolPenalty;
  if (!f.pExtra || !f.pPyIds || !f.pPySegments) return false;
  return m_pList->AddPysArcCommon(f) != nullptr;
}

bool t_pysListMaker::FillSymbol() {
  const int n = m_pList->GetNodeCount();
  int e = 0;
  for (int node = 0; node < n;) {
    int next = -1;
    t_heapLink& out = m_pNodes[node].outArcs;
    for (auto p = out.GetHeadPos(); const t_arcPy* a = ArcAt(p); p = t_heapLink::GetNextPos(p)) {
      // There is no break, so the last fitting arc in the list decides the next node. Requiring
      // the end to lie behind the node makes sure that the outer loop comes to an end.
      if (a->Has(ARC_PER_UNIT) && a->end > node && a->end <= n) next = a->end;
    }
    if (next < 0) break;
    e = next;
    node = next;
  }
  // The run starts at node 0 and stops at the first node without such an arc, so it may cover just
  // the front of the input. With nothing found e stays 0 and no match is made.
  return e > 0 && AddSymbolCand(0, e);
}

// ---- Slide English words ----------------------------------------------------------

i32 t_pysListMaker::SlideEnStage(u32 offset) const {
  // Goes from the word's offset to its syllable ids and from those to the stage in the tree,
  // because the lists address system words by stage.
  const t_sysTree* tree = m_sources.sysTree;
  const t_sysDict* dict = m_sources.sysDict;
  if (!tree || !dict || !tree->IsReady()) return -1;
  t_sysDict::t_wordInfo info;
  if (dict->GetSysWord(offset, info, INPUT_PINYIN) == 0 || info.pyCount == 0 || info.pyCount > 64) return -1;
  u32 pos = 0;
  if (!tree->SearchNode(info.pyIds, info.pyCount, pos)) return -1;
  // A stage of many words is taken on the spelling alone; a small one must
  // hold the word (an offset of another dictionary build finds none).
  const int k = tree->GetOffsetNum(pos);
  if (k <= 0) return -1;
  if (k <= c_nSlideEnStageCheck) {
    u32 ids[c_nSlideEnStageCheck];
    // The stage has no more words than the array has places here, so all of them are compared.
    const int n = tree->GetOffset(pos, ids, c_nSlideEnStageCheck);
    if (std::find(ids, ids + n, offset) == ids + n) return -1;
  }
  return static_cast<i32>(pos);
}

bool t_pysListMaker::FillSlideEN() {
  const t_slideEnWords* words = m_pNodes[0].slideEnWords;
  const t_sysTree* tree = m_sources.sysTree;
  const t_sysDict* dict = m_sources.sysDict;
  if (!words || words->count <= 0 || !tree || !dict) return false;
  // Once the user has fixed syllables by a filter, the words found from the slide are no longer
  // offered.
  if (Params().GetCompInfo().GetSyllableFilterCount(false) != 0) return false;
  const int added0 = Params().GetSlideAddNodeCount(0);
  // The match ends one node behind the count of nodes the slide added; a negative count is treated
  // like 0, giving node 1.
  const int e = added0 < 0 ? 1 : added0 + 1;
  if (e > m_pList->GetNodeCount()) return false;
  bool added = false;
  const int count = std::min({words->count, c_nSlideEnMaxWords, t_slideEnWords::kMaxWords});
  for (int i = 0; i < count; ++i) {
    const i32 stage = SlideEnStage(words->offsets[i]);
    if (stage == -1) continue;
    const int k = tree->GetOffsetNum(static_cast<u32>(stage));
    u32 firstWord = 0;
    // The first word stands for its stage: its frequency decides whether the stage is offered, and
    // its letters give the ids of the match.
    if (k <= 0 || tree->GetOffset(static_cast<u32>(stage), &firstWord, 1) != 1) continue;
    t_sysDict::t_wordInfo info;
    // The frequency field is a cost, so a larger value means a rarer word, and words above the
    // limit are left out.
    if (dict->GetSysWord(firstWord, info, INPUT_PINYIN) == 0 || info.freq > c_nSlideEnMaxFreq) continue;
    const int n = std::min<int>(info.pyCount, c_nPysMaxNodes);
    if (n <= 0) continue;
    u16 ids[c_nPysMaxNodes], ends[c_nPysMaxNodes];
    for (int j = 0; j < n; ++j) {
      const u16 c = info.word[j];
      if (c >= 'a' && c <= 'z') {
        ids[j] = static_cast<u16>(c_nLetterIdBase + (c - 'a'));
      } else if (c >= 'A' && c <= 'Z') {
        // Capitals share the ids of the small letters, so case does not matter.
        ids[j] = static_cast<u16>(c_nLetterIdBase + (c - 'A'));
      } else if (t_Hybrid::IsNumber(c)) {
        ids[j] = static_cast<u16>(c_nDigitIdBase + (c - '0'));
      } else {
        ids[j] = c_nSymbolId;
      }
      // A slide can have fewer nodes than the word has letters, so the ends climb by one and then
      // stay at e. Five letters with e = 2 get 0, 1, 2, 2, 2. The last end is set to e separately,
      // since a word shorter than the slide would not reach it.
      ends[j] = static_cast<u16>(std::min(j, e));
    }
    ends[n - 1] = static_cast<u16>(e);
    t_pysArcFields f;
    f.start = e - 1;
    f.end = e;
    f.kind = e_pysSys;
    f.matchType = c_nSlideEnBits;
    f.wordCount = k;
    f.syllableCount = n;
    f.stage = stage;
    f.pPyIds = MakeIds(ids, n);
    f.pPySegments = MakeIds(ends, n);
    f.score = 1.0f;
    // punish runs in step with offsets, so both are read with the same i.
    f.penalty = words->punish[i];
    if (!f.pPyIds || !f.pPySegments) continue;
    added |= m_pList->AddPysArcForSys(f) != nullptr;
  }
  return added;
}

// ---- The version entry -----------------------------------------------------------

bool t_pysListMaker::CheckShowVersionCheat(const u16* input) {
  if (!input) return false;
  for (const char16_t* t : c_aVersionCheatTexts) {
    int i = 0;
    while (i <= c_nVersionCheatUnits && input[i] == static_cast<u16>(t[i]) && t[i]) ++i;
    // The loop stops at the closing 0 of the text, so i is 6 only when all six units agree. The
    // test of the next input unit then refuses longer input such as "zeicenx". The input must be
    // closed by a 0.
    if (i == c_nVersionCheatUnits && input[i] == 0) return true;
  }
  return false;
}

bool t_pysListMaker::CheckPyArcSyllableInNetwork(int start, int end, short pyId) const {
  if (start < 0 || end > m_pList->GetNodeCount() || start >= end) return false;
  t_heapLink& out = m_pNodes[start].outArcs;
  for (auto p = out.GetHeadPos(); const t_arcPy* a = ArcAt(p); p = t_heapLink::GetNextPos(p)) {
    // The range has to hold this one id alone, so an arc for an unfinished syllable, which covers
    // several, does not count.
    if (a->end == end && a->pyIdFirst == pyId && a->pyIdEnd == pyId + 1 && !a->Has(c_nCheatForbiddenBits)) return true;
  }
  return false;
}

bool t_pysListMaker::FillCheats() {
  const u16* in = Input();
  if (InputLen() > c_nPysMaxNodes || !CheckShowVersionCheat(in)) return false;
  u16 ids[2];
  for (int i = 0; i < 2; ++i) {
    const char* s = c_aVersionCheatSyllables[i];
    // The ids are looked up by spelling, so they follow the syllable table; a spelling missing
    // there ends the step.
    const int id = FindPinyinSyllable(s, static_cast<int>(std::strlen(s)));
    if (id < 0) return false;
    ids[i] = static_cast<u16>(id);
  }
  // The text alone is not enough, because digits can be split into syllables in other ways: the
  // network must hold both syllables exactly at these nodes.
  if (!CheckPyArcSyllableInNetwork(0, 3, static_cast<short>(ids[0])) ||
      !CheckPyArcSyllableInNetwork(3, 6, static_cast<short>(ids[1]))) {
    return false;
  }
  const u16 ends[2] = {3, 6};
  t_pysArcFields f;
  // As with measure words, the match starts at its last part while ids and ends describe it from
  // the first node.
  f.start = 3;
  f.end = InputLen();
  f.kind = e_pysVersion;
  f.matchType = ARC_WHOLE;
  f.pPyIds = MakeIds(ids, 2);
  f.pPySegments = MakeIds(ends, 2);
  f.score = 1.0f;
  f.extIndex = static_cast<u32>(-1);
  if (!f.pPyIds || !f.pPySegments) return false;
  return m_pList->AddPysArcForUsr(f) != nullptr;
}
