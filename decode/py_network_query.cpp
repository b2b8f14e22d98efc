// What the pinyin bar, the input manager and the arc removal ask of a
// finished network.
#include "decode/py_network.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u16 c_uApostrophe = u'\'';

bool SameText(const u16* a, const u16* b) {
  // A null text matches only another null, which keeps s_strcmp16 from being given one.
  if (!a || !b) return a == b;
  return s_strcmp16(a, b) == 0;
}

// The letter a nine-key digit stands for on the pinyin bar while no arc
// gives one.
u16 NineKeyLetter(u16 c) {
  static const char c_szLetters[] = "bdgjmptz";
  // '5' is three past '2' and gives 'j'; characters outside '2' to '9' come back unchanged.
  return (c >= '2' && c <= '9') ? static_cast<u16>(c_szLetters[c - '2']) : c;
}

}  // namespace

// Returns the arc's own text pointer, not a copy, so it is good only as long as the arc's text is.
// Null means no arc fits.
const u16* t_pyNetwork::GetShowString(i16 pyId, int node, int endPos) const {
  if (!m_pNodes || node < 0 || node > m_nNodeCount) return nullptr;
  // The typed input is looked at only for an arc that ends one unit off:
  // the page asks this of every record it shows, and most end where asked.
  auto apostropheAt = [](int i) {
    const t_parameters* params = t_parameters::GetInstance();
    return i >= 0 && i < params->GetInputLength() && params->GetInputStr()[i] == c_uApostrophe;
  };
  for (auto pos = m_pNodes[node].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (!a->HoldsId(pyId) || !a->text) continue;
    // With endPos 4, an arc ending at 3 fits if input[3] is an apostrophe, and one ending at 5 if
    // input[4] is. The first fitting arc in list order wins, even if a later one ends exactly at
    // 4.
    if (a->end == endPos || (a->end == endPos - 1 && apostropheAt(a->end)) ||
        (a->end == endPos + 1 && apostropheAt(endPos)))
      return a->text;
  }
  return nullptr;
}

// Relies on CalcPrBack having filled prBack. On the early returns pyId is left as the caller set
// it, so it must not be read after them.
int t_pyNetwork::GetMaxPrBackPyStr(int node, u16* out, int& pyId) const {
  if (!out) return 0;
  out[0] = 0;
  if (!m_pNodes || node < 0 || node >= m_nNodeCount) return 0;
  const t_arcPy* best = nullptr;
  for (auto pos = m_pNodes[node].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (a->end > m_nNodeCount) break;
    // Ranks arcs by the back reach of their end node, not by their own prob. On a tie the earlier
    // arc stays, unless it is a letter or digit arc and the newcomer is not.
    if (!best || m_pNodes[a->end].prBack > m_pNodes[best->end].prBack ||
        (m_pNodes[a->end].prBack == m_pNodes[best->end].prBack && best->Has(ARC_EN_OR_NUM) &&
         !a->Has(ARC_EN_OR_NUM)))
      best = a;
  }
  int slideLen = 0;
  if (best && best->text) {
    (void)s_strncpy16(out, best->text, c_nArcTextCapacity - 1);
    pyId = best->pyIdFirst;
    // A slid syllable reports the input units it spans, which can differ from the length of its
    // text.
    if (best->Has(ARC_SLIDE)) slideLen = best->end - best->start;
  }
  // Also taken when the best arc has empty text. On nine keys an input of '5' shows 'j' with pyId
  // 0; past the end of the input c is 0, so the text stays empty and the result is 0.
  if (out[0] == 0) {
    const t_parameters* params = t_parameters::GetInstance();
    const u16 c = node < params->GetInputLength() ? params->GetInputStr()[node] : u16{0};
    const bool nineKey = params->Is9KeyOr9KeySpType();
    out[0] = nineKey ? NineKeyLetter(c) : c;
    out[1] = 0;
    pyId = (t_Hybrid::IsLower(c) || (c >= '2' && c <= '9')) ? 0 : c_nSymbolId;
  }
  return slideLen ? slideLen : s_strlen16(out);
}

// Follows one path from node 0: pyIds and ends are parallel, and ends[i] is the node where
// syllable i + 1 is looked up.
bool t_pyNetwork::CheckPyInNetWork(const u8* pyIds, const u8* ends) const {
  if (!pyIds || !ends || !m_pNodes) return false;
  const int count = n_lstring::UnitLen(pyIds);
  if (count < 1 || count != n_lstring::UnitLen(ends)) return false;
  int from = 0;
  for (int i = 0; i < count; ++i) {
    if (!NodeInside(from)) return false;
    const int id = n_lstring::UnitAt(pyIds, i);
    bool covered = false;
    for (auto pos = m_pNodes[from].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos) ; pos = t_heapLink::GetNextPos(pos)) {
      if (a->HoldsId(id)) {
        covered = true;
        break;
      }
    }
    if (!covered) return false;
    from = n_lstring::UnitAt(ends, i);
  }
  return true;
}

// Equal means the same span and the same first and last ids. The text must match too, unless the
// arc found in the list is fuzzy.
bool t_pyNetwork::IsExistArcInNode(const t_arcPy* arc) const {
  if (!arc || !m_pNodes || !NodeInside(arc->start)) return false;
  for (auto pos = m_pNodes[arc->start].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (a->start == arc->start && a->end == arc->end && a->pyIdFirst == arc->pyIdFirst &&
        a->pyIdEnd == arc->pyIdEnd && (SameText(a->text, arc->text) || a->Has(ARC_FUZZY)))
      return true;
  }
  return false;
}

// Offers growing pieces of the input, each starting where the last syllable filter ends.
int t_pyNetwork::GetDigitalArray(t_SyllableFilterInfo* out, const u16* input) const {
  if (!out || !input) return 0;
  const t_compInfo& comp = t_parameters::GetInstance()->GetCompInfo();
  const int filters = comp.GetSyllableFilterCount(false);
  const int fe = filters > 0 ? comp.GetSyllableFilterInfo(static_cast<u32>(filters - 1), false).m_nEnd : 0;
  const int limit = s_strnlen16(input, c_nMaxInputUnits);
  const int a = comp.GetAbsoluteIndex(0, false);
  int count = 0;
  for (int p = fe; p < limit && count < c_nMaxDigitChoices;) {
    int last = p;
    // A symbol run is taken whole, so no choice ends inside it. A run length of 0 or 1 counts as
    // one unit, which keeps p moving forward.
    if (comp.GetInputMode(p, false) == KEYBOARD_STATE_SYMBOL) {
      const int run = static_cast<int>(comp.GetSymbolLength(p, false));
      last = p + (run > 1 ? run - 1 : 0);
      if (last >= limit) last = limit - 1;
    }
    // Keeps the pieces whose last step starts within four units of fe, and the one reaching the
    // end. For "234567" with fe 0 and no symbols these are "2", "23", "234", "2345" and "234567",
    // if c_nMaxDigitChoices leaves room.
    if (p <= fe + 3 || last == limit - 1) {
      t_SyllableFilterInfo& r = out[count++];
      const int units = last - fe + 1;
      for (int k = 0; k < units && k < c_nFilterTextUnits - 1; ++k) r.m_szText[k] = input[fe + k];
      // Long pieces are cut to fit the field with their terminator, while m_nEnd below still gives
      // the full extent, one past the last unit.
      r.m_szText[units < c_nFilterTextUnits - 1 ? units : c_nFilterTextUnits - 1] = 0;
      r.m_nStart = static_cast<u8>(a + fe);
      r.m_nEnd = static_cast<u8>(a + last + 1);
    }
    p = last + 1;
  }
  return count;
}
