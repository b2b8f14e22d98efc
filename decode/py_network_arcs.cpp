// Arcs of chosen syllables, letters and digits, symbols and English words.
#include <cstring>

#include "decode/py_network.h"
#include "decode/py_network_api.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Apostrophes typed after a unit are folded into that unit's arc, so the arc can span more than
// one input position.
constexpr u16 c_uApostrophe = u'\'';
// Ids a chosen syllable may carry: syllables, letters, digits and the symbol.
constexpr int c_nChosenIdLimit = c_nSymbolIdEnd + 1;

const t_compInfo& Comp() { return t_parameters::GetInstance()->GetCompInfo(); }

u16 Lower(u16 c) { return t_Hybrid::IsUpper(c) ? static_cast<u16>(c - 'A' + 'a') : c; }

// What the test of a letter or digit asks of its segment and of the
// parameters: the same for every unit of a segment, so asked once for them.
struct t_enNumRules {
  bool alternative;  // an alternative segment refuses only English input's digits 2-9
  bool english;
  bool hasText;     // the segment's text names the unit each position must be
  bool digitsOnly;  // a number segment or calculator input
  bool noDigits;    // English pieces of a 26-key Chinese input
};

// Only the first unit of the segment's text is looked at: an empty text sets no per-position
// demand, and the typed key alone decides.
t_enNumRules EnNumRules(const t_SplitSegInfo& seg) {
  const t_parameters* params = t_parameters::GetInstance();
  const EKeyboardType kb = params->GetKeyboardType();
  t_enNumRules r;
  r.alternative = seg.type == SPLIT_ALTERNATIVE;
  r.english = params->GetInputType() == INPUT_ENGLISH;
  r.hasText = seg.text[0] != 0;
  r.digitsOnly = seg.type == SPLIT_NUMBER || params->GetInputType() == INPUT_PINYIN_CALC;
  r.noDigits = (kb == KEYBOARD_26KEY || kb == KEYBOARD_26KEY_SP) &&
               (seg.type == SPLIT_EN_IN_CN || seg.type == SPLIT_EN_OR_NUM);
  return r;
}

// Tests run from cheapest to narrowest. An alternative segment is settled first, without looking
// at the position, the text or the chosen units: under English input '5' is refused, while '1' and
// 'a' pass.
bool AcceptsEnNum(const t_enNumRules& r, u16 ch, const t_SplitSegInfo& seg, int pos, const u16* chosen) {
  const bool digit = t_Hybrid::IsNumber(ch);
  if (r.alternative) return !(r.english && ch >= '2' && ch <= '9');
  const int at = pos - seg.start;
  // The last unit of the chosen buffer is its terminator, so a position that would fall on it or
  // beyond is refused before chosen is indexed.
  if (at < 0 || at >= c_nChoosenBufferUnits - 1) return false;
  if (r.hasText) {
    // ch comes from the key table before any lowering, so adding 32 lets 'A' (65) match a text 'a'
    // (97). A position past the text's capacity reads as 0 and so matches no letter or digit.
    const u16 unit = at < c_nSplitTextUnits ? seg.text[at] : u16{0};
    if (unit != ch && unit != ch + 32) return false;
  }
  // Zero means no choice was made at this position. Otherwise the chosen unit must equal ch, or be
  // its lower-case form: chosen 'b' (98) less 32 gives 'B' (66).
  if (chosen[at] != 0 && chosen[at] != ch && chosen[at] - 32 != ch) return false;
  return !(digit ? r.noDigits : r.digitsOnly);
}

}  // namespace

// Turns a segment with a settled id range [pyIdFrom, pyIdTo) into arcs in one of three ways: one
// arc per unit, a fuzzy rematch of its text, or a single arc over the whole segment. An empty,
// reversed or out-of-range id range adds nothing.
void t_pyNetwork::CreateChoosenPyNetwork(t_SplitSegInfo* seg, t_heap& scratch) {
  (void)scratch;
  if (!seg || !m_pNodes) return;
  const int from = seg->pyIdFrom;
  const int to = seg->pyIdTo;
  if (!(from >= 0 && from < to && to < c_nChosenIdLimit)) return;
  const int s = seg->start + static_cast<int>(seg->slideOffset);
  const int e = seg->end + static_cast<int>(seg->slideOffset);
  const int length = e - s;
  if (length < 1) return;
  const int textLen = s_strnlen16(seg->text, c_nSplitTextUnits);
  // Each position gets its own one-unit arc with the same id range. Text shorter than the segment
  // leaves the later arcs with empty text: "ab" over three positions gives "a", "b" and "".
  if (seg->filterFlags & ARC_PER_UNIT) {
    for (int k = 0; k < length; ++k) {
      u16* text = DupText(seg->text + (k < textLen ? k : textLen), k < textLen ? 1 : 0);
      (void)AddArc(s + k, s + k + 1, 1, seg->filterFlags, static_cast<i16>(from), static_cast<i16>(to), c_fArcProb,
                   1.0f, false, c_nChosenScore16, nullptr, text, seg);
    }
    return;
  }
  const t_parameters* params = t_parameters::GetInstance();
  // Without fuzzy bits a rematch has no neighbours to find, and number or letter segments are not
  // syllables. Those cases, and a rematch that adds no arc, fall through to the single arc below,
  // so the chosen ids are still offered.
  if (params->GetFuzzyInfo() != 0 && !(seg->filterFlags & c_uFilterNumOrLetter)) {
    UpdateKey(false);
    t_ChosenPyNetworkAPI api(&m_heap, m_pNodes, m_nNodeCount);
    api.SetKeyMap(m_pKeyMap);
    // The builder takes input positions and the offset separately. Passing s and e here would
    // count the slide offset twice.
    if (api.CreatePyNetwork(seg->start, seg->end, static_cast<int>(seg->slideOffset), seg->text)) return;
  }
  (void)AddArc(s, e, length, seg->filterFlags, static_cast<i16>(from), static_cast<i16>(to), c_fArcProb, 1.0f, false,
               c_nChosenScore16, nullptr, DupText(seg->text, textLen), seg);
}

// Adds one arc for each letter or digit the key at a position can stand for and the segment's
// rules accept. Positions p index the input; p + offset is the network node.
void t_pyNetwork::AddEnAndNumArc(t_SplitSegInfo* seg) {
  if (!seg || !m_pNodes) return;
  const t_parameters* params = t_parameters::GetInstance();
  const t_compInfo& comp = Comp();
  const u16* input = params->GetInputStr();
  const int length = params->GetInputLength();
  const int offset = static_cast<int>(seg->slideOffset);
  const EKeyboardType kb = params->GetKeyboardType();
  const bool english = params->GetInputType() == INPUT_ENGLISH;
  const bool oneSeparates = params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES;
  // Typed units are left out here, so only the user's syllable filters restrict a position. The
  // buffer and the rules are prepared once and serve every position.
  u16 chosen[c_nChoosenBufferUnits];
  (void)DealChoosen(chosen, seg, false);
  const t_enNumRules rules = EnNumRules(*seg);
  for (int p = seg->start; p < seg->end && p + offset < m_nNodeCount && p < length; ++p) {
    EnNumArray pairs[c_nMaxEnNumPerKey];
    const auto device = static_cast<e_InputDevice>(comp.GetInputDevice(p, false));
    const int n = t_Hybrid::EnNumKeyCount(input[p], pairs, c_nLetterIdBase, kb, device);
    // What depends on the position alone, looked up once for its units.
    const int start = p + offset;
    // A negative slide offset can put the first positions before node 0; they are skipped, and
    // later positions may still fit.
    if (start < 0) continue;
    // Both stay -1 until a unit is accepted, so a position whose units are all refused never asks
    // for them, and the others ask once.
    int end = -1;
    int caps = -1;
    for (int i = 0; i < n; ++i) {
      if (!AcceptsEnNum(rules, pairs[i].m_cUnit, *seg, p, chosen)) continue;
      if (end < 0) {
        end = start + 1;
        // Following apostrophes have no arc of their own to cross, so this arc reaches past them:
        // with offset 0, "a'b" gives 'a' an arc from node 0 to 2 with a letter count of 2. They
        // are left alone in English input, when the key one separates, and in symbol state.
        if (!english && !oneSeparates && comp.GetInputMode(p, false) != KEYBOARD_STATE_SYMBOL) {
          while (end < m_nNodeCount && end - offset < length && input[end - offset] == c_uApostrophe) ++end;
        }
      }
      u16 unit = pairs[i].m_cUnit;
      // Lowering comes after the acceptance test, which relies on the upper-case form. Only the
      // shown letter changes; the arc keeps the id of the key table.
      if (t_Hybrid::IsUpper(unit)) {
        if (caps < 0) caps = comp.GetCaps(p, false) ? 1 : 0;
        if (!caps) unit = Lower(unit);
      }
      // The letter lies in the arc's own piece (end <= node count by the loops above).
      t_arcPy* arc = NewArc(&m_heap, &unit, 1);
      if (!arc) continue;
      FillAndLink(arc, start, end, end - start, ARC_WHOLE | ARC_EN_OR_NUM, static_cast<i16>(pairs[i].m_nId),
                  static_cast<i16>(pairs[i].m_nId + 1), c_fArcProb, 1.0f, false, 0, nullptr, seg);
    }
  }
}

// Deals the chosen units afresh on every call. A caller testing several units of one segment
// should deal them once and use the overload that takes them.
bool t_pyNetwork::CheckAddEnNum(u16 ch, const t_SplitSegInfo* seg, int pos) const {
  if (!seg) return false;
  u16 chosen[c_nChoosenBufferUnits];
  (void)DealChoosen(chosen, seg, false);
  return CheckAddEnNum(ch, seg, pos, chosen);
}

bool t_pyNetwork::CheckAddEnNum(u16 ch, const t_SplitSegInfo* seg, int pos, const u16* chosen) const {
  if (!seg || !chosen) return false;
  return AcceptsEnNum(EnNumRules(*seg), ch, *seg, pos, chosen);
}

// Fills out with one unit per segment position, zero where nothing is known, and answers how many
// units the filters wrote. Typed units are not counted, so 0 can come with a filled buffer.
int t_pyNetwork::DealChoosen(u16* out, const t_SplitSegInfo* seg, bool withTyped) const {
  if (!out || !seg) return 0;
  // Cleared in two pieces: one clear of the whole buffer is compiled into a
  // string instruction, slow to start for so few bytes, on every segment.
  constexpr size_t c_nFirstPiece = 32;
  static_assert(c_nChoosenBufferUnits > static_cast<int>(c_nFirstPiece));
  std::memset(out, 0, sizeof(u16) * c_nFirstPiece);
  std::memset(out + c_nFirstPiece, 0, sizeof(u16) * (c_nChoosenBufferUnits - c_nFirstPiece));
  const int segLen = seg->end - seg->start;
  if (segLen < 1 || segLen > c_nMaxInputUnits) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  constexpr int room = c_nChoosenBufferUnits - 1;
  if (withTyped) {
    const u16* input = params->GetInputStr();
    const int length = params->GetInputLength();
    for (int k = 0; k < segLen && seg->start + k < length; ++k) {
      const u16 c = input[seg->start + k];
      // Stops at the first unit that is neither letter nor digit, leaving zeros from there on;
      // AddEnStateArc reads that gap as a segment it cannot use.
      if (!t_Hybrid::IsChar(c) && !t_Hybrid::IsNumber(c)) break;
      out[k] = Lower(c);
    }
  }
  const t_compInfo& comp = Comp();
  const int filters = comp.GetSyllableFilterCount(false);
  int units = 0;
  for (int i = 0; i < filters; ++i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    // Filters for digits and higher ids are passed over, as are those that do not overlap the
    // segment. The rest overwrite typed units, so a choice wins over the raw input.
    if (f.m_nFirstId >= c_nDigitIdBase || f.m_nStart >= seg->end || f.m_nEnd <= seg->start) continue;
    // A filter that starts before the segment writes only its part inside it.
    const int at = f.m_nStart - seg->start;
    for (int k = 0; k < c_nFilterTextUnits && f.m_szText[k]; ++k) {
      // With a filter starting at 3 and a segment at 5, at is -2: the first two letters are
      // skipped and the third lands in out[0].
      if (at + k < 0) continue;
      if (at + k >= room) break;
      out[at + k] = f.m_szText[k];
      ++units;
    }
  }
  return units;
}

// Gives every symbol of a key its own arc. All of them carry the same symbol id, so only the text
// tells them apart.
void t_pyNetwork::AddSymbolStateArc(t_SplitSegInfo* seg) {
  if (!seg || !m_pNodes) return;
  const t_parameters* params = t_parameters::GetInstance();
  const t_compInfo& comp = Comp();
  const u16* input = params->GetInputStr();
  const int length = params->GetInputLength();
  const int offset = static_cast<int>(seg->slideOffset);
  const bool english = params->GetInputType() == INPUT_ENGLISH;
  for (int p = seg->start; p < seg->end && p < length; ++p) {
    u16 symbols[t_symbolInterface::kMaxSymbolsPerKey];
    const u32 n = m_symbol.FindSymbolKeyCount(input[p], symbols);
    // Unlike in AddEnAndNumArc, end is an input position until the offset is added, and the symbol
    // state is asked at the apostrophe itself: one typed as a symbol ends the run and keeps its
    // own arc.
    int end = p + 1;
    if (!english) {
      while (end < length && input[end] == c_uApostrophe && comp.GetInputMode(end, false) != KEYBOARD_STATE_SYMBOL)
        ++end;
    }
    const int start = p + offset;
    // Later positions end no earlier than this one, so once an arc would pass the last node the
    // rest are given up too.
    if (end + offset > m_nNodeCount) break;
    for (u32 i = 0; i < n; ++i) {
      t_arcPy proto;
      proto.start = start;
      proto.end = end + offset;
      proto.letterCount = end + offset - start;
      proto.matchType = ARC_WHOLE | ARC_PER_UNIT;
      proto.pyIdFirst = static_cast<i16>(c_nSymbolId);
      proto.pyIdEnd = static_cast<i16>(c_nSymbolIdEnd);
      proto.prob = c_fArcProb;
      proto.score = proto.matchScore = 1.0f;
      proto.text = DupText(&symbols[i], 1);
      (void)NewLinkedArc(&m_heap, m_pNodes, proto, false);
    }
  }
}

void t_pyNetwork::AddEnStateArc(t_SplitSegInfo* seg, t_heap& scratch) {
  (void)scratch;
  if (!seg || !m_pEnglish) return;
  u16 buffer[c_nChoosenBufferUnits];
  const int chosen = DealChoosen(buffer, seg, true);
  // A zero inside the segment cuts the string short, so "ab'c" with no filter over the apostrophe
  // measures 2 against 4 and goes no further. English matching needs a unit for every position.
  if (s_strlen16(buffer) < seg->end - seg->start) return;
  const int length = t_parameters::GetInstance()->GetInputLength();
  m_pEnglish->InitUKData();
  // The third argument tells whether input continues after the segment; the fourth is the number
  // of filter-written units, not the length of the buffer.
  m_pEnglish->ConvertForPY(*this, buffer, seg->end < length, chosen, *seg);
}
