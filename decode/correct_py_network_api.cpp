/*
 * Adds candidate correction arcs for one input segment to the syllable network, in two ways. The
 * first builder asks the key-correction model for single-key proposals, applies each to its own
 * copy of the input, matches syllables on that text and converts their lengths back to typed
 * units. The second matches the typed input through the sequence keys and keeps the syllables that
 * need a weak key. Both check the range and call Init before matching, and both match into the
 * shared m_pEntries, so one batch of entries has to be used up before the next match call.
 */
#include "decode/correct_py_network_api.h"

#include <cstring>

#include "decode/input_adjuster.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

bool NoSlideSegment(const t_parameters* params) {
  return !params->GetCompInfo().HasSlideSegment(c_nCompMaxPositions, false);
}

}  // namespace

bool t_CorrectPyNetworkAPI::ReplaceCorrectMatchLength(t_KeyCorrectInfo info, int pos, short& len) {
  const int p = info.Pos();
  // Exclusive end of the syllable on the corrected text. The switch moves it so that the single
  // test e > p below means "takes in the correction" for every type.
  int e = pos + len;
  if (e > c_nMaxCorrectEnd || pos < 0 || pos > p) return false;
  switch (info.Type()) {
    case ADJUST_INS:
      --len;  // the inserted key was not typed
      break;
    case ADJUST_TRA:
      // Both exchanged keys must lie inside: with pos 0 and p 2, three letters give e = 2 and are
      // refused, four give e = 3 and pass. The length stays, since an exchange adds no key.
      --e;
      break;
    case ADJUST_DEL:
      // The dropped key belongs to the syllable even when it directly follows the last letter:
      // with pos 0, p 3 and three letters, e becomes 4 and the arc spans four typed units.
      ++e;  // the deleted key was typed
      ++len;
      break;
    default:
      break;
  }
  // An inserted key that is the whole syllable ends here too: one letter minus the insertion
  // leaves no typed unit to span.
  if (e <= p || len < 1) return false;
  return len <= c_nMaxCorrectedLetters;
}

bool t_CorrectPyNetworkAPI::AddCorrected(pyEntry& e, int j, int offset, t_KeyCorrectInfo info, bool nineKey,
                                         bool typedText) {
  short len = static_cast<short>(e.letterCount);
  if (!ReplaceCorrectMatchLength(info, j, len)) return false;
  // The position is stored relative to the start of the syllable. info is a copy, so the caller's
  // proposal keeps its absolute position for the next entry.
  info.SetArcPos(info.Pos() - j);
  e.flags |= nineKey ? ARC_9KEY_CORRECT : ARC_KEY_CORRECT;
  if (info.FromCache()) e.flags |= ARC_CORRECT_CACHED;
  e.letterCount = static_cast<u16>(len);
  // The text comes from the network's heap and not from m_heap, which holds this builder's
  // proposals, because the arc goes on pointing at it.
  if (typedText) {
    // The bar shows what was typed.
    u16* text = static_cast<u16*>(m_pNetHeap->Alloc(sizeof(u16) * (c_nEntryTextUnits + 1)));
    if (!text) return false;
    int n = 0;
    for (; n < len && j + n < m_nInputLength && n < c_nEntryTextUnits; ++n) text[n] = m_pInput[j + n];
    text[n] = 0;
    e.text = text;
    e.textUnits = static_cast<u8>(n);
  }
  return AddArc(e, j, offset, &info) > 0;
}

int t_CorrectPyNetworkAPI::CreatePyNetwork(int start, int end, int offset, bool cacheOnly) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !m_pKeyMap) return 0;
  if (!params->Is26KeyCorrect() && !params->Is9KeyCorrect()) return 0;
  if (!NoSlideSegment(params)) return 0;
  t_InputAdjuster* adjuster = t_InputAdjuster::GetInstance();
  if (!adjuster) return 0;
  // A node count given to the builder, zero included, takes precedence over the one in the
  // settings.
  const int nodes = m_nGivenNodeCount >= 0 ? m_nGivenNodeCount : static_cast<int>(params->GetPynetNodeCount());
  if (offset < 0 || start < 0 || start + offset >= end + offset || end + offset > nodes) return 0;
  if (!Init(start, end, offset, false)) return 0;
  const bool nineKey = m_eKeyboard == KEYBOARD_9KEY;
  const bool typedText = m_eKeyboard == KEYBOARD_26KEY;
  t_KeyCorrectInfoResult result(&m_heap);
  if (!adjuster->TryKeyCorrect(m_pInput, start, end, m_eKeyboard, cacheOnly, &result)) return 0;

  int added = 0;
  for (int i = 0; i < result.Count(); ++i) {
    const t_KeyCorrectInfo proposal = result.GetKeyCorrectInfo(i);
    int from = start, to = end;
    // Each proposal needs a fresh copy, because GetIndexResultParseInfo edits the text in place.
    // The two spare units leave room for an inserted key and the terminator.
    u16 text[c_nTextUnits] = {};
    (void)s_strncpy16(text, m_pInput, m_nInputLength < c_nMaxInputUnits ? m_nInputLength : c_nMaxInputUnits);
    // Also narrows the start positions: a substitution at 9 turns [0, 12) into [4, 10).
    if (!result.GetIndexResultParseInfo(i, from, to, text, c_nTextUnits)) continue;
    const int textLength = s_strnlen16(text, c_nTextUnits);
    const e_adjustType type = proposal.Type();
    // End of the segment on the corrected text, which is one unit longer after an insertion and
    // one shorter after a deletion.
    const int segEnd = type == ADJUST_INS ? end + 1 : (type == ADJUST_DEL ? end - 1 : end);
    if (from < 0) from = 0;
    for (int j = from; j < to && j < textLength; ++j) {
      const int nodeEnd = GetNodeEnd(j, segEnd, text);
      if (nodeEnd <= j) continue;
      // The unit before j is read from the corrected text, since the correction may have changed
      // it.
      if (j != 0 && !CheckNodeReachable(j + offset, text[j - 1], true)) continue;
      // No syllable from j takes in the correction: ReplaceCorrectMatchLength
      // would refuse every one.
      const int reach = nodeEnd + (type == ADJUST_DEL ? 1 : 0) - (type == ADJUST_TRA ? 1 : 0);
      if (j > proposal.Pos() || reach <= proposal.Pos()) continue;
      int n = MatchPySyllable(text + j, nodeEnd - j, m_pEntries, j, MATCH_KEY_WHOLE);
      for (int k = 0; k < n; ++k) {
        pyEntry& e = m_pEntries[k];
        if (IsArcCovered(e, j, to, offset) || (e.flags & ARC_FUZZY)) continue;
        if (AddCorrected(e, j, offset, proposal, nineKey, typedText)) ++added;
      }
      // Unfinished syllables are tried only at the end of the text, and on the 26-key keyboard
      // only for a cached correction.
      if (!(nineKey || (typedText && proposal.FromCache())) || nodeEnd != textLength) continue;
      n = MatchPySyllable(text + j, nodeEnd - j, m_pEntries, j, MATCH_KEY_PREFIX);
      const int segReach = type == ADJUST_DEL ? end - 1 : end;
      for (int k = 0; k < n; ++k) {
        pyEntry& e = m_pEntries[k];
        if (IsArcCovered(e, j, end, offset)) continue;
        // A prefix that stops before the end of the segment would leave an unfinished syllable in
        // the middle, so it stays only if it is also a whole syllable.
        if (j + e.letterCount < segReach && !(e.flags & ARC_WHOLE)) continue;
        if (AddCorrected(e, j, offset, proposal, nineKey, false)) ++added;
      }
    }
  }
  return added > 0 ? 1 : 0;
}

void t_PosCorrectPyNetworkAPI::CreatePyNetwork(int start, int end, int offset) {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params) return;
  const int nodes = m_nGivenNodeCount >= 0 ? m_nGivenNodeCount : static_cast<int>(params->GetPynetNodeCount());
  if (offset < 0 || start < 0 || start + offset >= end + offset || end + offset > nodes) return;
  if (!Init(start, end, offset, true)) return;
  std::memset(m_bVisited, 0, sizeof(m_bVisited));
  // The clamp comes after the range check and keeps the loop from reading past the input when the
  // segment reaches further than the typed units.
  if (end > m_nInputLength) end = m_nInputLength;
  for (int pos = start; pos < end; ++pos) {
    const int nodeEnd = GetNodeEnd(pos, end, m_pInput);
    if (nodeEnd <= pos) continue;
    // Whole syllables are added first, once per position. The prefix pass below then skips entries
    // marked whole, which this call has already considered.
    if (pos < kMaxPositions && !m_bVisited[pos]) (void)AddSubSyllableNetFromPos(pos, end, offset);
    m_nPrefixPos = pos;
    // At the first position there is no unit before it to pass.
    const u16 prev = pos > 0 ? m_pInput[pos - 1] : u16{0};
    if (!CheckNodeReachable(pos + offset, prev, false)) continue;
    const int n = MatchPySyllable(m_pInput + pos, nodeEnd - pos, m_pEntries, pos, MATCH_SEQ_PREFIX);
    for (int i = 0; i < n; ++i) {
      pyEntry& e = m_pEntries[i];
      // An entry without the weak mark is reachable through the typed keys alone and is not a
      // correction.
      if (!(e.flags & ARC_WEAK_KEY) || (e.flags & ARC_WHOLE)) continue;
      if (IsArcCovered(e, pos, end, offset)) continue;
      (void)AddArc(e, pos, offset, nullptr);
    }
  }
}

int t_PosCorrectPyNetworkAPI::AddSubSyllableNetFromPos(int pos, int end, int offset) {
  if (pos < 0 || pos >= kMaxPositions || pos >= m_nInputLength) return 0;
  m_bVisited[pos] = 1;
  const u16 prev = pos > 0 ? m_pInput[pos - 1] : u16{0};
  (void)CheckNodeReachable(pos + offset, prev, true);
  const int nodeEnd = GetNodeEnd(pos, end, m_pInput);
  if (nodeEnd <= pos) return 0;
  // The match runs on the typed input itself, because the alternatives come from the sequence
  // keys. No length conversion is therefore needed, and the arcs carry no correction record.
  const int n = MatchPySyllable(m_pInput + pos, nodeEnd - pos, m_pEntries, pos, MATCH_SEQ_WHOLE);
  for (int i = 0; i < n; ++i) {
    pyEntry& e = m_pEntries[i];
    if (!(e.flags & ARC_WEAK_KEY) || IsArcCovered(e, pos, end, offset)) continue;
    (void)AddArc(e, pos, offset, nullptr);
  }
  return 0;
}
