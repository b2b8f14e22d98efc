/*
 * Builds the pinyin bar's choices from the arcs leaving one network node and from the input typed
 * there. CreateAlternativePyArray derives the node from the user's filters, then keeps the old
 * list or refills and sorts it. An arc passes CheckAddArc before AddAlternativePyInfo writes its
 * record; single letters follow unless m_bHasSlide was set on the way. SetParams has to come
 * first, because the nodes are only pointed to, not copied.
 */
#include "decode/alternative_py_array.h"

#include <cstring>
#include <type_traits>

#include "decode/insert_py_arc.h"
#include "dict/py_tree.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// A record copied in pieces of at most 64 bytes: one copy of the whole
// record is compiled into a string instruction, slow to start for its size,
// and the choices copy a few records for every conversion.
void CopyRecord(void* to, const void* from) {
  constexpr size_t c_nPiece = 64;
  static_assert(std::is_trivially_copyable_v<t_SyllableFilterInfo>, "records are copied as bytes");
  // The third copy takes whatever is left, so the record must be 129 to 192 bytes; a size under
  // 128 would make the unsigned remainder wrap.
  static_assert(sizeof(t_SyllableFilterInfo) > 2 * c_nPiece && sizeof(t_SyllableFilterInfo) <= 3 * c_nPiece);
  u8* t = static_cast<u8*>(to);
  const u8* f = static_cast<const u8*>(from);
  std::memcpy(t, f, c_nPiece);
  std::memcpy(t + c_nPiece, f + c_nPiece, c_nPiece);
  std::memcpy(t + 2 * c_nPiece, f + 2 * c_nPiece, sizeof(t_SyllableFilterInfo) - 2 * c_nPiece);
}

// A blank record, cleared in the same pieces.
void ClearRecord(t_SyllableFilterInfo& r) {
  constexpr size_t c_nPiece = 64;
  u8* t = reinterpret_cast<u8*>(&r);
  std::memset(t, 0, c_nPiece);
  std::memset(t + c_nPiece, 0, c_nPiece);
  // Relies on the size check in CopyRecord for the length of this last piece.
  std::memset(t + 2 * c_nPiece, 0, sizeof(t_SyllableFilterInfo) - 2 * c_nPiece);
}

constexpr u16 c_uApostrophe = u'\'';
// The last unit of a filter text is its terminator.
constexpr int c_nTextUnits = c_nFilterTextUnits - 1;
// A letter's id is its code plus this; a digit's id likewise.
constexpr int c_nLetterIdShift = c_nLetterIdBase - 'a';
constexpr int c_nDigitIdShift = c_nDigitIdBase - '0';

const t_compInfo& Comp() { return t_parameters::GetInstance()->GetCompInfo(); }

bool IsLower(u16 c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(u16 c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(u16 c) { return c >= u'0' && c <= u'9'; }
// The id ranges lie end to end: letters stop where digits begin, and digits stop at the symbol id.
bool IsLetterId(int id) { return id >= c_nLetterIdBase && id < c_nDigitIdBase; }
bool IsDigitId(int id) { return id >= c_nDigitIdBase && id < c_nSymbolId; }

// Compares whole texts: a mere prefix does not match, and a shorter s stops the walk at its own
// terminator.
bool Is(const u16* s, const char* t) {
  for (; *t; ++s, ++t)
    if (*s != static_cast<u16>(*t)) return false;
  return *s == 0;
}

bool NineKeyOneSeparates() { return t_parameters::GetInstance()->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES; }

int TextClass(const u16* s) {
  if (IsLower(s[0])) return 0;
  if (IsUpper(s[0])) return 1;
  if (IsDigit(s[0])) return 2;
  return 3;
}

// The letters each nine-key digit stands for, '2' first.
const char* const c_aNineKeyLetters[8] = {"abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};

}  // namespace

void t_AlternativePyArray::ClearAlternativePyInfo() {
  // Only the records below the count are ever read, and a push writes a
  // whole record.
  m_nCount = 0;
}

void t_AlternativePyArray::SetParams(t_node* nodes, int nodeCount, const t_InsertPyArc* insert) {
  m_pNodes = nodes;
  // A null table counts as 0 nodes, so a start node of 0 already reaches the end.
  m_nNodeCount = nodes && nodeCount > 0 ? nodeCount : 0;
  m_pInsertPyArc = insert;
}

const t_SyllableFilterInfo* t_AlternativePyArray::GetAlternativePyArray(int i) const {
  return i >= 0 && i < static_cast<int>(m_nCount) ? &m_aRecords[i] : nullptr;
}

int t_AlternativePyArray::GetArrayStart(unsigned i) const { return i < m_nCount ? m_aRecords[i].m_nStart : 0; }

int t_AlternativePyArray::InputPosOfNode(int node) {
  return t_parameters::GetInstance()->CalSlideMatchCompLen(node, false);
}

// Records store absolute positions, while the input text is indexed by the relative ones of
// InputPosOfNode; the two must not be mixed.
int t_AlternativePyArray::AbsolutePosOfNode(int node) { return Comp().GetAbsoluteIndex(InputPosOfNode(node), false); }

int t_AlternativePyArray::StartNode(unsigned k, bool nineKeySplit) const {
  const t_parameters* params = t_parameters::GetInstance();
  const t_compInfo& comp = params->GetCompInfo();
  const int filters = comp.GetSyllableFilterCount(false);
  // Filters are counted back from the last: with 3 filters, k 0 reads filter 2 and k 1 reads
  // filter 1.
  const int f = filters - 1 - static_cast<int>(k);
  if (f < 0 || k >= static_cast<unsigned>(c_nCompMaxFilters)) return 0;
  const t_SyllableFilterInfo filter = comp.GetSyllableFilterInfo(static_cast<u32>(f), false);
  int end = filter.m_nEnd;
  // A filter that is itself a separator keeps its end, as stepping back would cross the unit it
  // covers. For another one from 0 to 3 with an apostrophe at index 2 the end becomes 2; the loop
  // stops at the filter's start at the latest.
  if (nineKeySplit && NineKeyOneSeparates() && !Is(filter.m_szText, "'") && !Is(filter.m_szText, "1")) {
    const u16* input = params->GetInputStr();
    while (end > filter.m_nStart && end > 0 && end <= params->GetInputLength() && input[end - 1] == c_uApostrophe)
      --end;
  }
  if (!m_pInsertPyArc || !params->IsSlideOpen()) return end;
  if (filter.m_uFlags & c_uFilterSlide) return end + m_pInsertPyArc->GetSlideNodeAddCount(filter.m_slideInfo);
  // seg advances at each slide position before the filter, even when that segment adds nothing. A
  // segment of 4 nodes adds 3, because its input position already counts as one.
  int seg = 0;
  for (int p = 0; p < filter.m_nStart && p < c_nCompMaxPositions; ++p) {
    if (comp.GetInputMode(p, false) != KEYBOARD_STATE_SLIDE) continue;
    const int nodes = m_pInsertPyArc->GetSegNodeEnd(seg++);
    if (nodes >= 2) end += nodes - 1;
  }
  return end;
}

int t_AlternativePyArray::CreateAlternativePyArray() {
  int start = GetCreateStartNode(0);
  int start9 = GetCreateStartNodeFor9KeySplit(0);
  // Nothing is left to choose after the last filter: either the old list stands, or both starts
  // move back together to the filter before.
  if (start >= m_nNodeCount) {
    if (CheckKeepLastFilter()) return 1;
    start = GetCreateStartNode(1);
    start9 = GetCreateStartNodeFor9KeySplit(1);
  }
  // CheckKeepLastFilter reads the old records, so the clearing has to wait until here.
  ClearAlternativePyInfo();
  if (!m_pNodes) return 0;
  // The order matters: this call sets m_bHasSlide, which the next one reads, and the texts it
  // lists keep equal single letters out.
  AddArrayInNetwork(start);
  AddArrayNotInNetwork(start);
  if (NineKeyOneSeparates()) {
    // Also tries the nodes stepped back over: with start9 at 2 and start at 4, nodes 2 and 3. A
    // slide arc taken at start stops these too.
    for (int p = start9 < 0 ? 0 : start9; p < start; ++p) AddArrayNotInNetwork(p);
  }
  SortRecords();
  return 0;
}

bool t_AlternativePyArray::CheckKeepLastFilter() const {
  if (!m_pNodes || m_nCount == 0) return false;
  // Record 0 speaks for the whole list here, which is why an empty list is turned away first.
  if (m_aRecords[0].m_nStart >= Comp().GetFilterEnd(c_nCompMaxFilters, true)) return false;
  return !IsDeleteHalfSlide();
}

// For a non-null node table this asks the same questions as CreateAlternativePyArray and changes
// nothing, so a change to the keep rule there must be matched here.
bool t_AlternativePyArray::CheckResetLastFilter() {
  if (!m_pNodes || GetCreateStartNode(0) < m_nNodeCount) return false;
  return !CheckKeepLastFilter();
}

bool t_AlternativePyArray::IsDeleteHalfSlide() const {
  const t_compInfo& comp = Comp();
  const int filters = comp.GetSyllableFilterCount(true);
  if (m_nCount == 0 || filters <= 0) return false;
  const t_SyllableFilterInfo last = comp.GetSyllableFilterInfo(static_cast<u32>(filters - 1), true);
  const t_SyllableFilterInfo& first = m_aRecords[0];
  // Holds when the first record and the last filter are slide syllables of the same saved segment
  // and the filter is not that segment's last syllable.
  return (first.m_uFlags & c_uFilterSlide) && (last.m_uFlags & c_uFilterSlide) &&
         first.m_slideInfo.m_nSavedSegment == last.m_slideInfo.m_nSavedSegment && !last.m_slideInfo.m_bLastSyllable;
}

void t_AlternativePyArray::AddArrayInNetwork(int node) {
  // Cleared before the guard, so that a refused node does not leave the flag of the previous build
  // behind.
  m_bHasSlide = 0;
  // Node m_nNodeCount may be read too, so the table must hold one entry more than the count.
  if (!m_pNodes || node < 0 || node > m_nNodeCount) return;
  for (auto pos = m_pNodes[node].outArcs.GetHeadPos(); const t_arcPy* a = ArcAt(pos);
       pos = t_heapLink::GetNextPos(pos)) {
    if (!CheckAddArc(a)) continue;
    if (a->Has(ARC_SLIDE)) m_bHasSlide = 1;
    AddAlternativePyInfo(a);
  }
}

void t_AlternativePyArray::AddArrayNotInNetwork(int node) {
  if (!m_bHasSlide) AddPrefixSingleChar(node);
}

// Leaves out empty for a null arc, an arc without text, or a symbol arc that starts outside the
// input.
void t_AlternativePyArray::ChoiceText(const t_arcPy* arc, u16* out) {
  out[0] = 0;
  if (!arc) return;
  if (!arc->Has(ARC_PER_UNIT)) {
    if (arc->text) (void)s_strncpy16(out, arc->text, c_nTextUnits);
    return;
  }
  // A symbol choice shows the whole run typed at its start.
  const t_parameters* params = t_parameters::GetInstance();
  const int pos = InputPosOfNode(arc->start);
  const int length = params->GetInputLength();
  if (pos < 0 || pos >= length) return;
  int run = static_cast<int>(Comp().GetSymbolLength(pos, false));
  // Cut first to the rest of the input, then to the text room: with length 5, pos 3 and a run of
  // 4, two units are copied.
  if (run > length - pos) run = length - pos;
  if (run > c_nTextUnits) run = c_nTextUnits;
  if (run < 1) run = 1;
  (void)s_strncpy16(out, params->GetInputStr() + pos, run);
}

// Tests the input type's rules first, then the correction and fuzzy marks, then the text. This is
// more than a question: through AlreadyContain it can change a stored slide record while answering
// false.
bool t_AlternativePyArray::CheckAddArc(const t_arcPy* arc) {
  if (!arc) return false;
  const t_parameters* params = t_parameters::GetInstance();
  // Without input there is no typed position to judge by, so the arc passes with no further test,
  // not even for duplicates.
  if (params->GetInputLength() == 0) return true;
  const u32 mode = Comp().GetInputMode(InputPosOfNode(arc->start), false);
  const int id = arc->pyIdFirst;
  switch (params->GetInputType()) {
    case INPUT_ENGLISH:
      if (!arc->Has(ARC_PER_UNIT) && mode == 1 && !IsLetterId(id)) return false;
      break;
    case INPUT_PINYIN:
      if (arc->Has(ARC_EN_OR_NUM) && id < c_nDigitIdBase) return false;
      // An incomplete syllable is offered only as one letter or as ch, sh or zh, apostrophes not
      // counted: "zh'" has 2 letters and passes, "xi" has 2 and is refused.
      if (!arc->Has(ARC_WHOLE) && arc->text) {
        int letters = 0;
        // The third unit stays 0 as the terminator that Is needs; letters past the second are
        // counted but not stored.
        u16 bare[3] = {0, 0, 0};
        for (const u16* p = arc->text; *p && letters < c_nArcTextCapacity; ++p) {
          if (*p == c_uApostrophe) continue;
          if (letters < 2) bare[letters] = *p;
          ++letters;
        }
        if (letters >= 2 && !(letters == 2 && (Is(bare, "ch") || Is(bare, "sh") || Is(bare, "zh")))) return false;
      }
      break;
    case INPUT_PINYIN_CALC:
      if (!(IsDigitId(id) && arc->Has(ARC_EN_OR_NUM | ARC_PER_UNIT))) return false;
      break;
    default:
      break;
  }
  if (arc->Has(ARC_KEY_CORRECT | ARC_WEAK_KEY | ARC_9KEY_CORRECT)) return false;
  const bool sp = params->IsSpKeyboardType();
  if (arc->Has(ARC_FUZZY) && !sp) return false;
  u16 text[c_nFilterTextUnits];
  ChoiceText(arc, text);
  if (AlreadyContain(text, arc)) return false;
  // On such a keyboard a text starting with '0' passes only as the digit 0 itself, whose id is
  // c_nDigitIdBase.
  if (sp && text[0] == u'0' && id != c_nDigitIdBase) return false;
  return true;
}

bool t_AlternativePyArray::AlreadyContain(const u16* text, const t_arcPy* arc) {
  if (!text) return false;
  for (u32 i = 0; i < m_nCount; ++i) {
    t_SyllableFilterInfo& r = m_aRecords[i];
    if (s_strcmp16(r.m_szText, text) != 0) continue;
    // Unless both sides are slide choices, equal text is simply a duplicate; a null arc always
    // ends here.
    if (!arc || !arc->Has(ARC_SLIDE) || !(r.m_uFlags & c_uFilterSlide)) return true;
    // Two slide syllables of one text: the one that ends its segment wins,
    // then the one of the better (earlier) path.
    const bool newLast = arc->slideRef.m_bLastSyllable != 0;
    const bool oldLast = r.m_slideInfo.m_bLastSyllable != 0;
    if (!newLast && oldLast) return true;
    // On a tie the stored path stays: a stored index of 2 holds against 2 or 5 and gives way to 1.
    if (newLast == oldLast && r.m_slideInfo.m_nPathIndex <= arc->slideRef.m_nPathIndex) return true;
    // The new arc improves the record in place: the end can only grow and the slide data is
    // replaced, while ids, flags and start stay. The answer is still true, so that no second
    // record is added.
    const int end = AbsolutePosOfNode(arc->end);
    if (end > r.m_nEnd) r.m_nEnd = static_cast<u8>(end);
    r.m_slideInfo = arc->slideRef;
    return true;
  }
  return false;
}

t_SyllableFilterInfo* t_AlternativePyArray::NewRecord() {
  if (m_nCount >= static_cast<u32>(c_nMaxAlternativeChoices)) return nullptr;
  t_SyllableFilterInfo& r = m_aRecords[m_nCount++];
  // The slot can hold a record of an earlier list. Callers rely on the zeros: a single letter
  // writes only unit 0 of its text and gets its terminator from here.
  ClearRecord(r);
  return &r;
}

void t_AlternativePyArray::AddAlternativePyInfo(const t_arcPy* arc) {
  if (!arc || !arc->text || !arc->text[0]) return;
  if (NineKeyOneSeparates() && Is(arc->text, "'")) return;
  const t_parameters* params = t_parameters::GetInstance();
  const int pos = InputPosOfNode(arc->start);
  const u32 mode = Comp().GetInputMode(pos, false);
  // The records are filled where they lie.
  auto head = [&](t_SyllableFilterInfo& r) {
    r.m_nFirstId = static_cast<u16>(arc->pyIdFirst);
    r.m_nEndId = static_cast<u16>(arc->pyIdEnd);
    // Positions are kept in one byte, so they must not exceed 255.
    r.m_nStart = static_cast<u8>(AbsolutePosOfNode(arc->start));
    r.m_nEnd = static_cast<u8>(AbsolutePosOfNode(arc->end));
    r.m_uFlags = arc->matchType;
  };
  // A lone letter in English input is offered in both cases with the same ids, 'a' also as 'A'.
  // The upper-case record is taken first, so when one slot is left the lower-case one is dropped.
  if (params->GetInputType() == INPUT_ENGLISH && IsLower(arc->text[0]) && !arc->text[1] && (mode == 0 || mode == 1)) {
    if (t_SyllableFilterInfo* upper = NewRecord()) {
      head(*upper);
      upper->m_szText[0] = static_cast<u16>(arc->text[0] - u'a' + u'A');
    }
  }
  t_SyllableFilterInfo* record = NewRecord();
  if (!record) return;
  t_SyllableFilterInfo& r = *record;
  head(r);
  if (arc->Has(ARC_PER_UNIT)) {
    ChoiceText(arc, r.m_szText);
    r.m_nStart = static_cast<u8>(Comp().GetAbsoluteIndex(pos, false));
    // The end follows the shown run instead of the arc: 3 units from absolute position 4 end at 7.
    r.m_nEnd = static_cast<u8>(r.m_nStart + s_strlen16(r.m_szText));
  } else {
    (void)s_strncpy16(r.m_szText, arc->text, c_nTextUnits);
    // Trailing apostrophes are cut from the text only: "xi'" shows as "xi", while m_nEnd still
    // covers what the arc spans. A text of apostrophes alone keeps one.
    if (!params->IsSpKeyboardType()) {
      int n = s_strlen16(r.m_szText);
      while (n > 1 && r.m_szText[n - 1] == c_uApostrophe) r.m_szText[--n] = 0;
    }
    if (arc->Has(ARC_SLIDE)) r.m_slideInfo = arc->slideRef;
  }
}

// Offers what the key typed at the node can stand for: letters for nine-key and 26-key pinyin, the
// digit for nine-key English. Other combinations add nothing.
void t_AlternativePyArray::AddPrefixSingleChar(int node) {
  const t_parameters* params = t_parameters::GetInstance();
  const int length = params->GetInputLength();
  const int pos = InputPosOfNode(node);
  if (node < 0 || pos < 0 || pos >= length) return;
  const u16* input = params->GetInputStr();
  const u16 ch = input[pos];
  const u32 mode = Comp().GetInputMode(pos, false);
  const InputType type = params->GetInputType();
  const EKeyboardType kb = params->GetKeyboardType();
  // Apostrophes after the character belong to its choice: for a character at 3 with apostrophes at
  // 4 and 5, end is 6.
  int end = pos + 1;
  while (end < length && input[end] == c_uApostrophe) ++end;
  const t_pyTree* tree = t_pyTree::GetInstance();

  // Kept digits and letters, and symbols, are not read as pinyin: no letter
  // is offered there.
  const bool notPinyin = mode == KEYBOARD_STATE_KEEP || mode == KEYBOARD_STATE_SYMBOL || type == INPUT_PINYIN_CALC;
  auto offer = [&](u16 letter, int first, int endId, bool checkMode) {
    if (m_nCount >= static_cast<u32>(c_nMaxAlternativeChoices)) return;
    if (checkMode && notPinyin && first < c_nDigitIdBase) return;
    const u16 text[2] = {letter, 0};
    // With no arc given, any record of the same text blocks the letter, so choices from the
    // network take precedence.
    if (AlreadyContain(text, nullptr)) return;
    t_SyllableFilterInfo* r = NewRecord();
    if (!r) return;
    r->m_nFirstId = static_cast<u16>(first);
    r->m_nEndId = static_cast<u16>(endId);
    r->m_nStart = static_cast<u8>(Comp().GetAbsoluteIndex(pos, false));
    r->m_nEnd = static_cast<u8>(Comp().GetAbsoluteIndex(end, false));
    // An id range from 10 to 11 holds one id and is single; 10 to 15 is a range. CompareRecords
    // puts the single ones first among texts of equal class and length.
    r->m_uFlags = endId - first == 1 ? ALT_LETTER_SINGLE : ALT_LETTER_RANGE;
    r->m_szText[0] = letter;
  };
  // A letter offered by the id range of its syllables, or by its letter id
  // where the tree has none (byLetterId forces the letter id).
  auto offerLetter = [&](u16 letter, bool byLetterId, bool skipWithoutRange) {
    const t_pyTree::Node* n = (!byLetterId && tree) ? tree->Next(tree->Root(), letter) : nullptr;
    // An empty id range counts as none: the nine-key caller then skips the letter, the 26-key
    // caller falls back to its letter id.
    if (n && t_pyTree::FirstId(n) < t_pyTree::EndId(n)) {
      offer(letter, t_pyTree::FirstId(n), t_pyTree::EndId(n), true);
    } else if (byLetterId || !skipWithoutRange) {
      const int id = letter + c_nLetterIdShift;
      offer(letter, id, id + 1, true);
    }
  };

  if (type == INPUT_PINYIN && kb == KEYBOARD_9KEY && params->GetSplitTypeFor9Key() != SPLIT_9KEY_ONE_IS_KEY) {
    if (ch < u'2' || ch > u'9') return;
    for (const char* l = c_aNineKeyLetters[ch - u'2']; *l; ++l) {
      const u16 letter = static_cast<u16>(*l);
      // No pinyin syllable starts with i, u or v, so these go in by letter id without asking the
      // tree. Key '4' thus tries g and h by their syllables and i by its letter id.
      offerLetter(letter, letter == u'i' || letter == u'u' || letter == u'v', true);
    }
  } else if (type == INPUT_PINYIN && kb == KEYBOARD_26KEY) {
    if (IsLower(ch)) offerLetter(ch, false, false);
  } else if (type == INPUT_ENGLISH && kb == KEYBOARD_9KEY) {
    if (ch < u'2' || ch > u'9') return;
    const int id = ch + c_nDigitIdShift;
    // The digit is offered in every input mode, hence no mode check.
    offer(ch, id, id + 1, false);
  }
}

namespace {

// What the record order compares before the texts themselves.
struct t_sortKey {
  int textClass;
  int units;
  bool single;
};

t_sortKey SortKeyOf(const t_SyllableFilterInfo& r) {
  return {TextClass(r.m_szText), s_strnlen16(r.m_szText, c_nTextUnits), r.m_uFlags == ALT_LETTER_SINGLE};
}

int CompareRecords(const t_sortKey& kx, const t_SyllableFilterInfo& x, const t_sortKey& ky,
                   const t_SyllableFilterInfo& y) {
  if (kx.textClass != ky.textClass) return kx.textClass - ky.textClass;
  // Turned round so that the longer text comes first: "xian" against "xi" gives 2 - 4 = -2.
  if (kx.units != ky.units) return ky.units - kx.units;
  if (kx.single != ky.single) return kx.single ? -1 : 1;
  const int d = s_strcmp16(x.m_szText, y.m_szText);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

// A stable insertion sort of the record order (the list holds a few
// records): equal records keep the order they were added in, as the merge
// sort of the C library keeps them, and the records move once. Each record's
// class and length are read once, not at every comparison.
void t_AlternativePyArray::SortRecords() {
  const u32 n = m_nCount < static_cast<u32>(c_nMaxAlternativeChoices) ? m_nCount : c_nMaxAlternativeChoices;
  u8 order[c_nMaxAlternativeChoices];
  t_sortKey keys[c_nMaxAlternativeChoices];
  for (u32 i = 0; i < n; ++i) keys[i] = SortKeyOf(m_aRecords[i]);
  u32 firstMoved = n;
  // Sorts indexes only, leaving the records in place. If record 3 belongs at place 1 of four,
  // order becomes 0, 3, 1, 2 and firstMoved is 1.
  for (u32 i = 0; i < n; ++i) {
    u32 j = i;
    // The strict comparison stops at an equal record, which is what keeps equal ones in the order
    // they were added.
    while (j > 0 && CompareRecords(keys[order[j - 1]], m_aRecords[order[j - 1]], keys[i], m_aRecords[i]) > 0) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = static_cast<u8>(i);
    if (j != i && j < firstMoved) firstMoved = j;
  }
  if (firstMoved >= n) return;
  // The records before the first that moved stay where they are.
  alignas(t_SyllableFilterInfo) unsigned char sorted[sizeof(t_SyllableFilterInfo) * c_nMaxAlternativeChoices];
  constexpr size_t c_nSize = sizeof(t_SyllableFilterInfo);
  // Goes through a buffer, because writing straight into m_aRecords would overwrite records that
  // later places still have to read.
  for (u32 i = firstMoved; i < n; ++i) CopyRecord(sorted + (i - firstMoved) * c_nSize, &m_aRecords[order[i]]);
  for (u32 i = firstMoved; i < n; ++i) CopyRecord(&m_aRecords[i], sorted + (i - firstMoved) * c_nSize);
}

// Gives the same order as SortRecords, since both go through CompareRecords; here the keys are
// worked out anew at each call.
int t_AlternativePyArray::cmpArrayStruct(const void* a, const void* b) {
  const t_SyllableFilterInfo& x = *static_cast<const t_SyllableFilterInfo*>(a);
  const t_SyllableFilterInfo& y = *static_cast<const t_SyllableFilterInfo*>(b);
  return CompareRecords(SortKeyOf(x), x, SortKeyOf(y), y);
}
