/*
 * Turns the candidate records of one result page into what a caller shows: the word, its pinyin in
 * three spellings, correction marks, match lengths and a diagnostic text. A page is sized with
 * ResizeBuffer, given its records and a count, and then builds each element in its arena the first
 * time Element asks for it. Pinyin strings are put off further, to their first read, and are then
 * made from the current input and syllable network. Copying a page duplicates the records and
 * takes a snapshot of the input, the basis, so that the copy can still make its strings after the
 * input has moved on. Clearing or resizing a page, or setting its count, resets the arena, which
 * ends the life of every element and string handed out before.
 */
#include "engine/result_page.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "convert/compare_cand.h"
#include "decode/py_arc.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// Null until a query is set; QuerySingleWordUser then answers that there is no detector, and the
// diagnostic text leaves out its line about it.
t_singleWordUserQuery g_singleWordUserQuery = nullptr;

constexpr u16 c_uApostrophe = '\'';
constexpr u16 c_uLineFeed = 0x000A;
// The marker id that ends the description ids of an emoticon word.
constexpr u16 c_nEmoticonMarkerId = 482;
// The correction bits the diagnostic text reads.
constexpr u32 c_uCorrectMatch = ARC_KEY_CORRECT | ARC_WEAK_KEY;
// Bits of the fifth byte of a correction mark.
constexpr u8 c_uMarkPosInArcMask = 0x07;
constexpr u8 c_uMarkHidden = 0x20;
// The largest page anyone asks for is the association page (128); far
// beyond it a size is a mistake, not a request.
constexpr int c_nMaxPageCapacity = 1 << 16;

// Compares by range, so the English types must keep consecutive values. The answer also decides
// how a record's m_ppPyShowStrs is read: for these types it is a byte string, not an array of
// syllable texts.
bool IsEnglishType(u32 t) { return t >= e_dictEnglish && t <= e_dictEnglishC; }

bool IsQuotationMark(u16 c) { return c == '"' || c == 0x201C || c == 0x201D; }

// A text being built inside a fixed room: every write either fits whole,
// terminator kept, or is left out.
struct t_textRoom {
  u16* m_p;
  int m_nLen;
  int m_nCap;  // units, terminator included

  // One unit stays reserved for the terminator: with a room of 8 and 5 units held, 2 more fit (7
  // <= 7) and 3 do not.
  bool Fits(int n) const { return n >= 0 && m_nLen + n <= m_nCap - 1; }
  bool PutUnit(u16 c) {
    if (!Fits(1)) return false;
    m_p[m_nLen++] = c;
    m_p[m_nLen] = 0;
    return true;
  }
  // A length of 0 succeeds without touching s. Lengths are in 16-bit units, hence the doubling for
  // memcpy.
  bool Put(const u16* s, int n) {
    if (!Fits(n)) return false;
    if (n) std::memcpy(m_p + m_nLen, s, static_cast<size_t>(n) * 2);
    m_nLen += n;
    m_p[m_nLen] = 0;
    return true;
  }
  bool LastIs(u16 c) const { return m_nLen > 0 && m_p[m_nLen - 1] == c; }
};

// Writes what fits: for the diagnostic text, which is cut at its room. Once
// cut, the text stays as it is: it is the start of the whole text.
struct t_infoWriter {
  u16* m_p;
  int m_nLen = 0;
  int m_nCap;
  bool m_bCut = false;
  void Unit(u16 c) {
    if (m_bCut || m_nLen >= m_nCap - 1) {
      m_bCut = true;
      return;
    }
    m_p[m_nLen++] = c;
    m_p[m_nLen] = 0;
  }
  void Text(const u16* s) {
    for (; s && *s; ++s) Unit(*s);
  }
  // The digits come out lowest first and are written backwards: 305 is stored as 5, 0, 3. The do
  // loop runs once even for 0, so that 0 prints a digit, and 24 places hold the 20 digits of the
  // largest u64.
  void Number(u64 v) {
    u16 digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<u16>('0' + v % 10);
      v /= 10;
    } while (v);
    while (n) Unit(digits[--n]);
  }
  // After a cut the last unit may lie in the middle of the whole text, where a separator belongs,
  // so nothing is taken away then.
  void DropLast(u16 c) {
    if (!m_bCut && m_nLen > 0 && m_p[m_nLen - 1] == c) m_p[--m_nLen] = 0;
  }
};

// The result may be null (case 22); t_infoWriter::Text writes nothing for a null pointer. A value
// without a case gets the label of the default branch.
const u16* DictTypeName(const CVordaCoreResultElement& e) {
  switch (e.SourceDictType()) {
    case 1: return u"人名用户词";
    case 2: return u"拼音用户系统词";
    case 3: return u"拼音用户自造词";
    case 4: return u"热词";
    case 5:
    case 10: return u"通讯录词";
    case 6: return u"繁体用户词";
    case 7: return u"26键简拼";
    case 8: return u"用户特殊词";
    case 9: return u"单字母固首";
    case 12: return u"分环境用户词";
    case 13: return u"其他设备词库";
    case 14: return u"表情用户词";
    case 15: return u"用户词";
    case 16: return e.IsSysSpecial() ? u"系统特殊词" : u"拼音系统词";
    case 17: return u"英文系统词";
    case 18:
    case 19: return u"英语用户词";
    case 20: return u"拼音细胞词";
    case 21: return u"拼音云词库";
    case 22: return nullptr;  // written by the caller from the assembly bits
    case 23: return u"笔画系统词";
    case 24: return u"笔画用户词";
    case 25: return u"混输词";
    case 26: return u"符号预测词";
    case 27: return u"表情词";
    case 28: return u"错音提示词";
    case 29: return u"拆分输入词";
    case 30: return u"量词";
    case 31: return u"组装词";
    case 32: return u"系统二元";
    case 33: return u"用户二元";
    case 34: return u"联想调频";
    case 35: return u"联想小二元";
    case 39: return u"图片词";
    case 40: return u"图片用户词";
    case 42: return u"联想Trigger";
    case 45: return u"联想图片词";
    case 46: return u"联想图片用户词";
    case 47: return u"联想表情用户词";
    case 49: return u"云位表情词";
    case 50: return u"云位表情用户词";
    case 51: return u"联想云位表情用户词";
    case 55: return u"时间伴随词";
    default: return u"错误词库";
  }
}

// The tables of these are read in two ways: the match labels are written for each bit that is set,
// while the two re-scoring tables stop at their first hit, so the order of their rows is a
// priority.
struct t_bitLabel {
  u32 m_uBit;
  const u16* m_pLabel;
};

// In the order the diagnostic text lists them.
constexpr t_bitLabel c_aMatchLabels[] = {
    {ARC_WHOLE, u"拼音完全匹配，"},
    {ARC_PREFIX, u"前缀匹配，"},
    {ARC_KEY_CORRECT, u"按键纠错匹配，"},
    {ARC_WEAK_KEY, u"位置纠错匹配，"},
    {ARC_CORRECT_PAST_MARGIN, u"置首，"},
    {ARC_CORRECT_CACHED, u"命中Cache，"},
    {ARC_ENGLISH_WORD, u"全能键盘英文状态，"},
    {ARC_URL_MAIL, u"网址邮箱，"},
    {ARC_FUZZY, u"模糊音匹配，"},
    {ARC_COMPLETED, u"拼音别名，"},
    {ARC_PREFIX_AT_END, u"末字简拼，"},
    {ARC_EN_OR_NUM, u"混输，"},
    {ARC_9KEY_CORRECT, u"9键纠错"},
    {ARC_ONE_LETTER_PREFIX, u"超级简拼"},
    {ARC_NO_WHOLE, u"全简拼"},
    {ARC_ONLY_LAST_WHOLE, u"末尾简拼"},
};

// The first bit set names the re-scoring.
constexpr t_bitLabel c_aCaAdjustLabels[] = {
    {0x1, u"用户二元"}, {0x2, u"系统词"},           {0x4, u"系统二元"}, {0x8, u"调频二元"},
    {0x800, u"远距离调频二元"}, {0x1000, u"远距离二元"}, {0x8000, u"时间调频"},
};

// Single-character re-scoring, strongest first.
constexpr u32 c_uCaSingleLow = 16;
// The two bounds are compared with the whole value, not used as masks: 0x90 (144) lies inside,
// while a value with 0x800 set (2048 or more) lies above and gets no single-character line.
constexpr u32 c_uCaSingleHigh = 512;
// The rows are not in bit order: a value of 0x60 has both 0x20 and 0x40 set and is named by 0x20,
// which stands first.
constexpr t_bitLabel c_aCaSingleLabels[] = {
    {0x100, u"单字调频：系统词前缀"}, {0x80, u"单字调频：系统词"},   {0x20, u"单字调频：调频二元"},
    {0x40, u"单字调频：单字资源"},    {0x10, u"单字调频：用户二元"},
};

}  // namespace

// Hands back the query it replaces, so that a caller can set its own for a while and then restore
// the earlier one. Null removes the query.
t_singleWordUserQuery SetSingleWordUserQuery(t_singleWordUserQuery query) {
  t_singleWordUserQuery before = g_singleWordUserQuery;
  g_singleWordUserQuery = query;
  return before;
}

e_singleWordUser QuerySingleWordUser() {
  return g_singleWordUserQuery ? g_singleWordUserQuery() : e_singleWordUserNoDetector;
}

namespace {

// Where the shown word of a record lies once the legend before it is
// skipped: units of the record's own text, or the bytes of an English word.
struct t_shownWord {
  // At most one of the two pointers is set. Both point into the record, so they live no longer
  // than it does, and the length to read is n rather than up to a terminator.
  const u16* units = nullptr;
  const u8* bytes = nullptr;
  int n = 0;       // units (bytes) shown; 0 when nothing is
  int legend = 0;  // the legend the element keeps
};

// Shared by MakeWord, which copies the result into an element, and ShownWord, which reads it in
// place, so that both ways give the same word for a record.
t_shownWord ShownWordOf(const t_candEntry& e, int legendSize) {
  t_shownWord w;
  w.legend = legendSize;
  const u32 type = e.m_eDictType;
  // The record counts bytes, two to a unit. A missing word or a length of 0 gives 0 units, which
  // ends at the last test below with nothing shown.
  const int units = e.m_pWord && e.m_nWordBytes > 0 ? e.m_nWordBytes / 2 : 0;
  if (IsEnglishType(type)) {
    // A byte string led by its u8 length; a malloc copy of the record holds
    // it zero-terminated instead.
    const u8* led = reinterpret_cast<const u8*>(e.m_ppPyShowStrs);
    if (!led) return w;
    w.bytes = e.m_bOwnsData ? led : led + 1;
    w.n = e.m_bOwnsData ? static_cast<int>(std::strlen(reinterpret_cast<const char*>(led))) : led[0];
    return w;
  }
  if (type == e_dictHandwriteAssoc) {
    // The whole word is shown for this type, whatever legend the page has, and the element takes
    // over the 0.
    w.legend = 0;
  } else if (w.legend > 0 && w.legend < units) {
    // A word following an emoticon's context starts behind the mark that
    // opened it.
    const u16 c = e.m_pWord[w.legend];
    // A quotation mark counts only for the two emoticon types, '#' and '$' for any type that gets
    // here. The character alone is not enough: an id of the record must confirm it. With a legend
    // of 2, '#' at index 2 and an id of 482, the legend grows to 3.
    const bool quote = (type == e_dictSysCloudEmoticon || type == e_dictSysEmoticon) && IsQuotationMark(c);
    if (quote || c == '#' || c == '$') {
      bool marked = false;
      const int ids = e.m_pPyIds ? n_lstring::UnitLen(e.m_pPyIds) : 0;
      for (int i = 0; i < ids && !marked; ++i) {
        const u16 id = n_lstring::UnitAt(e.m_pPyIds, i);
        marked = id == c_nEmoticonMarkerId || (type == e_dictSysEmoticon && id == c_nSymbolId);
      }
      if (marked) ++w.legend;
    }
  }
  // The test comes after the mark was skipped, because that step can use up the word: 3 units with
  // a legend of 2 and a mark at index 2 leave a legend of 3.
  if (w.legend >= units) return w;  // nothing left to show
  w.units = e.m_pWord + w.legend;
  w.n = units - w.legend;
  return w;
}

}  // namespace

// ---------------------------------------------------------------------------
// The pinyin basis

// One step of the syllables after a candidate: whether they go on at a node
// and, when they do, the most probable syllable there and the input units
// it stands for.
struct t_restStep {
  // Tells "not read yet" from "read, and the syllables end here" (known, but not go). Both look
  // like a stop otherwise, and the second must not send the reader to the network again.
  bool known = false;
  bool go = false;
  u16 id = c_nSymbolId;
  int step = 0;
  int len = 0;
  const u16* text = nullptr;
};

// Made for every page copy, so MakeBasis sets only what is read: the input's
// first inputLen units (and a terminator) and the steps below StepCount();
// the elements read no unit at or past inputLen and no step at or past nodes.
struct t_pinyinBasis {
  // The arena that holds the basis itself. Step texts cached later go there too, so that they live
  // exactly as long as the steps that point to them.
  t_resultHeap* heap;
  u16 input[c_nMaxInputUnits + 1];
  int inputLen;
  int nodes;
  bool splitOne;
  bool doublePinyin;
  // By node; a step is read from the network the first time it is needed.
  // Room only: MakeBasis builds the steps below StepCount().
  union t_steps {
    t_steps() {}
    t_restStep at[c_nMaxInputUnits + 1];
  } steps;

  // The loops over nodes test against the same two limits, the node count and the size of the
  // array, so a node they accept always has a step that MakeBasis has built.
  int StepCount() const { return nodes < 0 ? 0 : nodes < c_nMaxInputUnits + 1 ? nodes : c_nMaxInputUnits + 1; }
};

// A view for the length of one call: input points into the basis or into the live parameters and
// is not copied.
struct CVordaCoreResultElement::t_input {
  const u16* input;
  int len;
  int nodes;
  bool splitOne;
  bool doublePinyin;
};

namespace {

// Reads the step at node from the network into s, its text into piece (of
// sc_nBackPyUnits units).
void ReadRestStep(const i_resultSyllableSource& source, int node, int inputLen, t_restStep& s, u16* piece) {
  s = t_restStep{};
  // Set before the early returns, so that a stop is remembered like any other answer.
  s.known = true;
  if (t_parameters::GetInstance()->CalSlideMatchCompLen(node, true) >= inputLen) return;
  piece[0] = 0;
  int pyId = c_nSymbolId;
  const int step = source.GetMaxPrBackPyStr(node, piece, pyId);
  // Because a step of 0 or less is taken as a stop, a step with go set moves forward by at least
  // 1. The loops in PrepareRest and AddRest depend on this to end.
  if (step <= 0) return;
  // Bounds the length taken below, whatever the source wrote into the buffer.
  piece[i_resultSyllableSource::sc_nBackPyUnits - 1] = 0;
  s.go = true;
  s.step = step;
  // An id that does not fit 16 bits becomes c_nSymbolId instead of being cut to some other id that
  // might look like a syllable.
  s.id = pyId >= 0 && pyId <= 0xFFFF ? static_cast<u16>(pyId) : c_nSymbolId;
  s.len = s_strlen16(piece);
  s.text = piece;
}

// The step at node: the basis's, read into it on first use (into live when
// the basis cannot keep its text), or read now into live without a basis.
const t_restStep* RestStep(const i_resultSyllableSource& source, t_pinyinBasis* basis, int node, int inputLen,
                           t_restStep& live, u16* piece) {
  if (basis && basis->steps.at[node].known) return &basis->steps.at[node];
  ReadRestStep(source, node, inputLen, live, piece);
  if (!basis) return &live;
  // The text still lies in the caller's piece, which the next read overwrites, so it is moved to
  // the arena before the step is kept. If the arena is full the step serves this call only and
  // stays unknown, to be read again the next time.
  if (live.len > 0) {
    u16* text = basis->heap->DupStrToSz(piece, static_cast<size_t>(live.len));
    if (!text) return &live;
    live.text = text;
  }
  basis->steps.at[node] = live;
  return &basis->steps.at[node];
}

// A basis in heap: other's when given, else the current input's.
t_pinyinBasis* MakeBasis(t_resultHeap& heap, const t_pinyinBasis* other) {
  void* mem = heap.Alloc(sizeof(t_pinyinBasis));
  if (!mem) return nullptr;
  // Default-initialised: the arrays are set below as far as they are read.
  auto* b = new (mem) t_pinyinBasis;
  b->heap = &heap;
  if (other) {
    b->inputLen = other->inputLen;
    // One unit more than the length, to bring the terminator along.
    std::memcpy(b->input, other->input, sizeof(u16) * (static_cast<size_t>(b->inputLen) + 1));
    b->nodes = other->nodes;
    b->splitOne = other->splitOne;
    b->doublePinyin = other->doublePinyin;
    for (int i = 0; i < b->StepCount(); ++i) {
      const t_restStep& s = other->steps.at[i];
      t_restStep& d = *new (&b->steps.at[i]) t_restStep();
      // A step the other basis never read stays unknown here and is read from the network when it
      // is first needed.
      if (!s.known) continue;
      d = s;
      if (s.len > 0) {
        d.text = heap.DupStrToSz(s.text, static_cast<size_t>(s.len));
        // Without its text the step would show a gap, so it goes back to unknown rather than being
        // kept half copied.
        if (!d.text) d = t_restStep{};
      }
    }
    return b;
  }
  const t_parameters* params = t_parameters::GetInstance();
  b->inputLen = params->GetInputLength();
  std::memcpy(b->input, params->GetInputStr(), sizeof(u16) * static_cast<size_t>(b->inputLen));
  b->input[b->inputLen] = 0;
  b->nodes = static_cast<int>(params->GetPynetNodeCount());
  b->splitOne = params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES;
  b->doublePinyin = params->IsSpKeyboardType();
  for (int i = 0; i < b->StepCount(); ++i) new (&b->steps.at[i]) t_restStep();
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// CVordaCoreResultElement

CVordaCoreResultElement::CVordaCoreResultElement(const i_resultSyllableSource* source, const t_candEntry* entry,
                                                 int legendSize, t_resultHeap& heap)
    : m_pSource(source), m_pEntry(entry), m_nLegendSize(legendSize > 0 ? legendSize : 0), m_pHeap(&heap) {
  // A null entry gives an element without word or pinyin; the accessors test m_pEntry and answer
  // with null, 0 or -1.
  if (m_pEntry) CreateParam(heap);
}

// Builds the element of a copied page. Its strings go into the new page's arena, so the two pages
// can be cleared independently, and the word is taken from other without applying the legend a
// second time.
CVordaCoreResultElement::CVordaCoreResultElement(const t_candEntry* entry, const CVordaCoreResultElement& other,
                                                 int legendSize, t_pinyinBasis* basis, t_resultHeap& heap)
    : m_pSource(other.m_pSource),
      m_pEntry(entry),
      m_nIndexInResult(other.m_nIndexInResult),
      m_nLegendSize(legendSize > 0 ? legendSize : 0),
      m_pHeap(&heap) {
  auto dup = [&heap](const u16* s) { return s ? heap.DupStrToSz(s, static_cast<size_t>(s_strlen16(s))) : nullptr; };
  // The word's length is known, and it is what WordLength() answers.
  if (other.m_pWord) m_pWord = heap.DupStrToSz(other.m_pWord, static_cast<size_t>(other.m_nWordUnits));
  m_nWordUnits = m_pWord ? other.m_nWordUnits : 0;
  if (entry && entry->IsCandCloudSmile()) m_pCloudSmileText = dup(other.m_pCloudSmileText);
  if (!other.m_pEntry) return;
  // A string other has made is copied. One it has not is made on first
  // read, from the copy's record and the basis, which hold what other would
  // have made it from; without them it is made from other now.
  const bool later = entry && basis && MakesTheSameStrings(*entry, *other.m_pEntry);
  // Indexed by kind, so the three enumerators must keep the values 0 to 2 in the order shown, as
  // typed, without separators, matching the choice of member in Pinyin(). Pinyin(kind) on other
  // makes a string that is still pending there.
  u16** texts[3] = {&m_pPinyin0, &m_pPinyin1, &m_pPinyin2};
  for (int kind = e_pinyinShown; kind <= e_pinyinNoSep; ++kind) {
    const u8 bit = static_cast<u8>(1u << kind);
    if (later && (other.m_uPinyinPending & bit))
      m_uPinyinPending = static_cast<u8>(m_uPinyinPending | bit);
    else
      *texts[kind] = dup(other.Pinyin(kind));
  }
  if (m_uPinyinPending) {
    m_pBasis = basis;
    // Reads the steps this candidate needs into the basis now, while the network can still answer
    // for this input. A string made later then finds them there.
    PrepareRest();
  }
}

// Asks whether a string made from entry would come out as from other. Only the presence of each
// syllable text is compared, not its content, which is enough where entry is a copy of other:
// {text, null} against {text, text} differs in slot 1, and the strings are then made at once from
// other.
bool CVordaCoreResultElement::MakesTheSameStrings(const t_candEntry& entry, const t_candEntry& other) {
  const int n = other.GetPyWordCount();
  if (entry.GetPyWordCount() != n) return false;
  // GetPyShowStr(i) of a syllable i < n is the array's slot i.
  u16* const* a = entry.m_ppPyShowStrs;
  u16* const* b = other.m_ppPyShowStrs;
  if (n == 0 || (!a && !b)) return true;
  if (!a || !b) return false;
  for (int i = 0; i < n; ++i)
    if ((a[i] != nullptr) != (b[i] != nullptr)) return false;
  return true;
}

// The basis goes first, so an element of a copied page keeps speaking of the input the page was
// copied for. Without a basis the answer follows the live parameters and changes as the user
// types.
CVordaCoreResultElement::t_input CVordaCoreResultElement::Input() const {
  if (m_pBasis)
    return {m_pBasis->input, m_pBasis->inputLen, m_pBasis->nodes, m_pBasis->splitOne, m_pBasis->doublePinyin};
  const t_parameters* params = t_parameters::GetInstance();
  return {params->GetInputStr(), params->GetInputLength(), static_cast<int>(params->GetPynetNodeCount()),
          params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES, params->IsSpKeyboardType()};
}

// Walks the same nodes as AddRest, from the end of the last syllable or from 0 without syllables,
// but writes no text: its effect is to fill the basis. With a start at node 3 and a step of 2, it
// reads the steps at 3 and 5 and goes on until one stops.
void CVordaCoreResultElement::PrepareRest() const {
  if (!m_pSource || !m_pBasis || !m_pEntry) return;
  const t_input in = Input();
  const int n = m_pEntry->GetPyWordCount();
  int node = n > 0 ? m_pEntry->GetSlidePySegment(n - 1) : 0;
  u16 piece[i_resultSyllableSource::sc_nBackPyUnits];
  t_restStep live;
  while (node >= 0 && node < in.nodes && node < c_nMaxInputUnits + 1) {
    const t_restStep* s = RestStep(*m_pSource, m_pBasis, node, in.len, live, piece);
    if (!s->go) break;
    node += s->step;
  }
}

void CVordaCoreResultElement::MakeWord(t_resultHeap& heap) {
  const t_shownWord w = ShownWordOf(*m_pEntry, m_nLegendSize);
  // Stored back because the legend may have been set to 0 or moved past a mark; CreateParam tests
  // the stored value next.
  m_nLegendSize = w.legend;
  if (w.n == 0) return;
  if (w.bytes) {
    m_pWord = static_cast<u16*>(heap.Alloc(static_cast<size_t>(w.n + 1) * 2));
    if (!m_pWord) return;
    // Each byte is widened to one unit.
    for (int i = 0; i < w.n; ++i) m_pWord[i] = w.bytes[i];
    m_pWord[w.n] = 0;
    m_nWordUnits = w.n;
    return;
  }
  m_pWord = heap.DupStrToSz(w.units, static_cast<size_t>(w.n));
  // The length drops to 0 when the copy failed, so that loops over m_nWordUnits never read a null
  // word.
  m_nWordUnits = m_pWord ? w.n : 0;
}

void CVordaCoreResultElement::CreateParam(t_resultHeap& heap) {
  // Has to come first: the tests below read the legend it settles and the word it makes.
  MakeWord(heap);
  const t_candEntry& e = *m_pEntry;
  if (e.IsCandCloudSmile() && e.GetPyShowStrOfCloud()) {
    const u16* s = e.GetPyShowStrOfCloud();
    m_pCloudSmileText = heap.DupStrToSz(s, static_cast<size_t>(s_strlen16(s)));
  }
  const u32 type = e.m_eDictType;
  if (IsPinyinDictType(type)) {
    // A word shown from behind a legend gets no pinyin at all; with no bit pending, Pinyin()
    // answers null for each kind.
    if (m_nLegendSize != 0) return;
    // Nothing is built yet, the bits merely note what Pinyin() has to make. The as-typed string is
    // promised for corrected matches alone, so for others that kind answers null.
    m_uPinyinPending = (1u << e_pinyinNoSep) | (1u << e_pinyinShown);
    if (e.m_uArcMatchType & (c_uCorrectMatch | ARC_9KEY_CORRECT)) m_uPinyinPending |= 1u << e_pinyinAsTyped;
  } else if (type == e_dictUsrMainC && m_pWord) {
    const int input = t_parameters::GetInstance()->GetInputLength();
    // The word itself stands in for the pinyin, cut to the length of the input: with 3 units
    // typed, a word of 5 gives its first 3.
    const int n = m_nWordUnits < input ? m_nWordUnits : input;
    m_pPinyin0 = heap.DupStrToSz(m_pWord, static_cast<size_t>(n));
  }
}

// Builds one string on the stack and copies it to the arena at its final length. The match bits
// pick how the candidate's syllables are spelled; what follows them is the same for each kind. The
// order matters: the rest continues behind the syllables, and the closing separator looks at the
// last unit of the finished text.
u16* CVordaCoreResultElement::NewPyStr(int type, t_resultHeap& heap) const {
  u16 buf[sc_nPinyinUnits];
  buf[0] = 0;
  t_text t{buf, 0, sc_nPinyinUnits};
  const u32 match = m_pEntry->m_uArcMatchType;
  bool separators = true;
  if (type == e_pinyinAsTyped) {
    if (match & c_uCorrectMatch)
      DecodeRightPy(t, true);
    else
      Decode(t, true);
  } else {
    separators = type != e_pinyinNoSep;
    if (match & ARC_9KEY_CORRECT)
      RestoreDigitPy(t, separators);
    else
      Decode(t, separators);
  }
  AddRest(t, separators);
  AddLastSep(t);
  return heap.DupStrToSz(buf, static_cast<size_t>(t.m_nLen));
}

// Makes two strings in one walk over the syllables and the network. It declines a 9-key
// correction, since those texts go through RestoreDigitPy, and Pinyin() then falls back to
// NewPyStr for the one kind asked for.
bool CVordaCoreResultElement::MakeShownAndNoSep(t_resultHeap& heap) const {
  if (m_pEntry->m_uArcMatchType & ARC_9KEY_CORRECT) return false;
  u16 shownBuf[sc_nPinyinUnits];
  u16 plainBuf[sc_nPinyinUnits];
  shownBuf[0] = 0;
  plainBuf[0] = 0;
  t_text texts[2] = {{shownBuf, 0, sc_nPinyinUnits}, {plainBuf, 0, sc_nPinyinUnits}};
  const bool separators[2] = {true, false};
  Decode(texts, separators, 2);
  AddRest(texts, separators, 2);
  AddLastSep(texts[0]);
  AddLastSep(texts[1]);
  m_pPinyin0 = heap.DupStrToSz(shownBuf, static_cast<size_t>(texts[0].m_nLen));
  m_pPinyin2 = heap.DupStrToSz(plainBuf, static_cast<size_t>(texts[1].m_nLen));
  return true;
}

void CVordaCoreResultElement::Decode(t_text& out, bool separators) const { Decode(&out, &separators, 1); }

// Writes the candidate's own syllables into up to sc_nLanes texts at once. The text of a syllable
// is looked up once for all lanes, while separators and room are judged for each lane, because a
// separator makes one text longer than the other.
void CVordaCoreResultElement::Decode(t_text* outs, const bool* separators, int lanes) const {
  t_textRoom rooms[sc_nLanes];
  u16 previousId[sc_nLanes] = {};
  bool any[sc_nLanes] = {};
  for (int k = 0; k < lanes; ++k) rooms[k] = t_textRoom{outs[k].m_p, outs[k].m_nLen, outs[k].m_nCap};
  const t_input in = Input();
  const u16* input = in.input;
  const int inputLen = in.len;
  auto apostropheAt = [&](int i) { return i >= 0 && i < inputLen && input[i] == c_uApostrophe; };
  const bool doublePinyin = in.doublePinyin;
  const int n = m_pEntry->GetPyWordCount();
  for (int i = 0; i < n; ++i) {
    const u16 id = m_pEntry->GetPyId(i);
    const u16* show = m_pEntry->GetPyShowStr(i);
    const bool hasShow = show && show[0];
    u16 one[2] = {0, 0};
    const u16* piece = nullptr;
    if (hasShow) {
      // A syllable without its own shown text is spelled from its id, by range: a pinyin syllable
      // from the source, then a letter, then a digit. An offset of 2 from c_nLetterIdBase gives
      // 'c'. An id from c_nSymbolId upwards has no spelling and is skipped.
      piece = show;
    } else if (id <= c_nMaxPinyinId) {
      piece = m_pSource ? m_pSource->PyIdToString(id) : nullptr;
    } else if (id < c_nDigitIdBase) {
      one[0] = static_cast<u16>('a' + (id - c_nLetterIdBase));
      piece = one;
    } else if (id < c_nSymbolId) {
      one[0] = static_cast<u16>('0' + (id - c_nDigitIdBase));
      piece = one;
    }
    if (!piece || !piece[0]) continue;  // an id without syllable text
    // The search for the end stops at the room of a lane. A piece that long cannot fit with its
    // terminator, so it is left out below.
    const int len = s_strnlen16(piece, outs[0].m_nCap);
    // Whether the user typed a separator where the piece starts: asked
    // once, by the first text that needs to know.
    int typedSep = -1;
    for (int k = 0; k < lanes; ++k) {
      t_textRoom& room = rooms[k];
      bool sep = false;
      if (separators[k] && any[k]) {
        sep = CheckAddSep(previousId[k], id);
        if (hasShow && !doublePinyin) {
          // A separator the user typed where the piece starts is kept.
          if (typedSep < 0) {
            // A lane has text only after an earlier piece, so i is at least 1 here. Both places
            // are asked because the separator may count to either side of the boundary: for
            // "xi'an" it is at index 2, found whether the second syllable starts at 2 or at 3.
            const int start = m_pEntry->GetSlidePySegment(i - 1);
            typedSep = apostropheAt(start - 1) || apostropheAt(start) ? 1 : 0;
          }
          if (typedSep) sep = true;
          if (room.LastIs(c_uApostrophe) || piece[0] == c_uApostrophe) sep = false;
        }
      }
      // A piece that does not fit is dropped whole together with its separator, and previousId
      // stays that of the last piece written, so a later, shorter piece is still joined correctly.
      if (!room.Fits(len + (sep ? 1 : 0))) continue;
      if (sep) (void)room.PutUnit(c_uApostrophe);
      (void)room.Put(piece, len);
      previousId[k] = id;
      any[k] = true;
    }
  }
  for (int k = 0; k < lanes; ++k) outs[k].m_nLen = rooms[k].m_nLen;
}

// Marks count letters without separators, and this finds the place in the built text. In "xi'an",
// position 2 is the 'a' at index 3, position 4 is the end at index 5, and position 5 gives -1.
// Without separators, position and index are the same.
int CVordaCoreResultElement::TextIndexOfPos(const t_text& t, int pos, bool separators) {
  if (pos < 0) return -1;
  if (!separators) return pos <= t.m_nLen ? pos : -1;
  int seen = 0;
  for (int i = 0; i < t.m_nLen; ++i) {
    if (t.m_p[i] == c_uApostrophe) continue;
    if (seen == pos) return i;
    ++seen;
  }
  return seen == pos ? t.m_nLen : -1;
}

// The layout of a mark as read here: byte 0 is the character, byte 1 holds the position in its
// upper six bits and the kind in its lower two, and byte 4 holds the position in the arc and the
// hidden bit. A byte 1 of 0x0E means position 3 and kind 2. Null stands for a missing mark.
const u8* CVordaCoreResultElement::Mark(int i) const {
  const t_candCorrectMarks* m = m_pEntry ? m_pEntry->m_pCorrectMarks : nullptr;
  if (!m || !m->m_pMarks || i < 0 || i >= m->m_nCount) return nullptr;
  return m->m_pMarks + static_cast<size_t>(i) * c_nCorrectMarkBytes;
}

namespace {

void RemoveAt(u16* p, int& len, int t) {
  std::memmove(p + t, p + t + 1, static_cast<size_t>(len - t) * 2);  // the terminator moves too
  --len;
}

// Appends when t equals the length. A full room leaves the text as it was; the move takes the
// terminator along.
bool InsertAt(u16* p, int& len, int cap, int t, u16 c) {
  if (len + 1 > cap - 1) return false;
  std::memmove(p + t + 1, p + t, static_cast<size_t>(len - t + 1) * 2);
  p[t] = c;
  ++len;
  return true;
}

}  // namespace

// Decodes the syllables as usual and then applies the first mark to the text. Without a mark the
// plain decoding stands.
void CVordaCoreResultElement::DecodeRightPy(t_text& out, bool separators) const {
  Decode(out, separators);
  const u8* mark = Mark(0);
  if (!mark) return;
  const u16 c = mark[0];
  // The index may be the end of the text, which suits an insertion but not the other kinds; they
  // test it against the length before they touch a unit.
  const int t = TextIndexOfPos(out, mark[1] >> 2, separators);
  if (t < 0) return;
  switch (mark[1] & 3) {
    case e_markReplace:
      if (t < out.m_nLen) out.m_p[t] = c;
      break;
    case e_markDelete:
      if (out.m_nLen - t >= 2) RemoveAt(out.m_p, out.m_nLen, t);
      break;
    case e_markInsert:
      (void)InsertAt(out.m_p, out.m_nLen, out.m_nCap, t, c);
      break;
    case e_markSwap:
      if (t + 1 < out.m_nLen) {
        const u16 x = out.m_p[t];
        out.m_p[t] = out.m_p[t + 1];
        out.m_p[t + 1] = x;
      }
      break;
  }
}

void CVordaCoreResultElement::RestoreDigitPy(t_text& out, bool separators) const {
  Decode(out, separators);
  const u8* mark = Mark(0);
  if (!mark) return;
  const int pos = mark[1] >> 2;
  const t_input in = Input();
  if (pos >= in.len) return;
  // The key's digit becomes the first letter on that key, so a typed '7' is shown as 'p'. A mark
  // that lies past the end of the input leaves the decoded text alone.
  const u16 letter = Trans9KeyTo26Key(in.input[pos]);
  const int t = TextIndexOfPos(out, pos, separators);
  if (t < 0) return;
  // The inverse of the correction: the letter of the key the user typed.
  switch (mark[1] & 3) {
    case e_markDelete:
      (void)InsertAt(out.m_p, out.m_nLen, out.m_nCap, t, letter);
      break;
    case e_markReplace:
      if (t < out.m_nLen) out.m_p[t] = letter;
      break;
    case e_markInsert:
      if (t < out.m_nLen) RemoveAt(out.m_p, out.m_nLen, t);
      break;
    case e_markSwap:
      if (t + 1 < out.m_nLen) {
        const u16 x = out.m_p[t];
        out.m_p[t] = out.m_p[t + 1];
        out.m_p[t + 1] = x;
      }
      break;
  }
}

void CVordaCoreResultElement::AddRest(t_text& out, bool separators) const { AddRest(&out, &separators, 1); }

// Appends the most probable syllables for the input that the candidate does not cover, starting at
// the node where its last syllable ends, or at 0 without syllables. Like Decode, it fills several
// lanes in one walk and writes each piece whole or not at all.
void CVordaCoreResultElement::AddRest(t_text* outs, const bool* separators, int lanes) const {
  if (!m_pSource) return;
  const t_input in = Input();
  t_textRoom rooms[sc_nLanes];
  for (int k = 0; k < lanes; ++k) rooms[k] = t_textRoom{outs[k].m_p, outs[k].m_nLen, outs[k].m_nCap};
  const int n = m_pEntry->GetPyWordCount();
  int node = n > 0 ? m_pEntry->GetSlidePySegment(n - 1) : 0;
  u16 previousId = n > 0 ? m_pEntry->GetPyId(n - 1) : c_nSymbolId;
  u16 piece[i_resultSyllableSource::sc_nBackPyUnits];
  t_restStep live;
  // Every step moves forward by at least one node. A swipe adds the nodes of
  // every path it may mean: the rest ends where the input does, not where
  // the other paths' nodes end.
  while (node >= 0 && node < in.nodes && node < c_nMaxInputUnits + 1) {
    const t_restStep* s = RestStep(*m_pSource, m_pBasis, node, in.len, live, piece);
    if (!s->go) break;
    const u16 id = s->id;
    const int len = s->len;
    if (len > 0) {
      // The user's own apostrophe at this node stands in the input already, so no separator is
      // added in front of the piece in this split mode.
      const bool typedSep = in.splitOne && node < in.len && in.input[node] == c_uApostrophe;
      for (int k = 0; k < lanes; ++k) {
        t_textRoom& room = rooms[k];
        bool sep = separators[k] && room.m_nLen > 0 && CheckAddSep(previousId, id);
        if (typedSep) sep = false;
        if (room.LastIs(c_uApostrophe) || s->text[0] == c_uApostrophe) sep = false;
        if (room.Fits(len + (sep ? 1 : 0))) {
          if (sep) (void)room.PutUnit(c_uApostrophe);
          (void)room.Put(s->text, len);
        }
      }
    }
    // Moves on even when the step had no text or its text did not fit, so the next separator is
    // judged against the syllable that really precedes it in the input.
    previousId = id;
    node += s->step;
  }
  for (int k = 0; k < lanes; ++k) outs[k].m_nLen = rooms[k].m_nLen;
}

// Keeps a separator typed at the very end of the input visible: for the input "ni'" the text "ni"
// becomes "ni'". It applies to the text without separators too, and a text that ends in one
// already is not given a second.
void CVordaCoreResultElement::AddLastSep(t_text& out) const {
  const t_input in = Input();
  if (in.len <= 0 || in.input[in.len - 1] != c_uApostrophe) return;
  t_textRoom room{out.m_p, out.m_nLen, out.m_nCap};
  if (!room.LastIs(c_uApostrophe)) (void)room.PutUnit(c_uApostrophe);
  out.m_nLen = room.m_nLen;
}

// Answers the name bits themselves, so a caller can tell them apart; not zero means a name.
u32 CVordaCoreResultElement::IsNameWord() const { return m_pEntry ? m_pEntry->m_uWordAttr & c_uAttrNameBits : 0; }

bool CVordaCoreResultElement::IsSysSpecial() const {
  return m_pEntry && (m_pEntry->m_uWordAttr & c_uAttrSysSpecial) != 0;
}

const u16* CVordaCoreResultElement::Pinyin(int type) const {
  if (!m_pEntry) return nullptr;
  const int kind = type == e_pinyinAsTyped || type == e_pinyinNoSep ? type : e_pinyinShown;
  // A reference to the member, so that the string made below is kept and later reads return the
  // same pointer.
  u16*& text = kind == e_pinyinAsTyped ? m_pPinyin1 : kind == e_pinyinNoSep ? m_pPinyin2 : m_pPinyin0;
  const u8 bit = static_cast<u8>(1u << kind);
  if (m_uPinyinPending & bit) {
    // The shown and the plain pinyin are read together (the composing text
    // and the text Enter commits): one pass makes both.
    constexpr u8 pair = (1u << e_pinyinShown) | (1u << e_pinyinNoSep);
    if (m_pHeap && (m_uPinyinPending & pair) == pair && kind != e_pinyinAsTyped && MakeShownAndNoSep(*m_pHeap)) {
      m_uPinyinPending = static_cast<u8>(m_uPinyinPending & ~pair);
      return text;
    }
    // Cleared before the attempt: if the arena is full the string stays null for good and is not
    // tried again at each read. For an element without a basis, this first read must come while
    // the input of the page is still the current one.
    m_uPinyinPending = static_cast<u8>(m_uPinyinPending & ~bit);
    if (m_pHeap) text = NewPyStr(kind, *m_pHeap);
  }
  return text;
}

int CVordaCoreResultElement::GetNotChineseCharCount() const {
  int n = 0;
  for (int i = 0; i < m_nWordUnits; ++i)
    if (!t_Hybrid::IsChinese(m_pWord[i])) ++n;
  return n;
}

int CVordaCoreResultElement::GetCorrectMarkNum() const {
  const t_candCorrectMarks* m = m_pEntry ? m_pEntry->m_pCorrectMarks : nullptr;
  return m && m->m_pMarks ? m->m_nCount : 0;
}

u32 CVordaCoreResultElement::GetCorrectMarkType(int i) const {
  const u8* m = Mark(i);
  return m ? static_cast<u32>(m[1] & 3) : static_cast<u32>(e_markNone);
}

int CVordaCoreResultElement::GetCorrectMarkPosBeforeSeg(int i) const {
  const u8* m = Mark(i);
  return m ? m[1] >> 2 : -1;
}

// Moves the position from letters to the shown text by adding the separators in front of it: with
// "xi'an", a replaced letter at position 2 is shown at index 3.
int CVordaCoreResultElement::GetCorrectMarkPos(int i) const {
  const u8* m = Mark(i);
  if (!m) return -1;
  const int pos = m[1] >> 2;
  return Pinyin(e_pinyinShown) ? pos + CalSepBeforePos(pos) : pos;
}

u16 CVordaCoreResultElement::GetCorrectMarkChar(int i) const {
  const u8* m = Mark(i);
  return m ? m[0] : 0;
}

int CVordaCoreResultElement::GetCorrectMarkPosInArc(int i) const {
  const u8* m = Mark(i);
  return m ? m[4] & c_uMarkPosInArcMask : 0;
}

bool CVordaCoreResultElement::GetCorrectMarkShowOrNot(int i) const {
  const u8* m = Mark(i);
  return m && (m[4] & c_uMarkHidden) == 0;
}

// Pinyin input takes the length stored in the record, which relies on the pinyin types standing
// first in InputType. For strokes, each character of the word uses up the strokes as far as its
// apostrophe: with "hs'pn'z" and a word of one unit, the result is 3. Too few apostrophes mean the
// whole input.
int CVordaCoreResultElement::MatchLength() const {
  if (!m_pEntry) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  const InputType type = params->GetInputType();
  if (type <= INPUT_PINYIN_INTERNAL) return m_pEntry->m_nMatchLen;
  if (type != INPUT_STROKE) return 0;
  const u16* input = params->GetInputStr();
  const int len = params->GetInputLength();
  int seen = 0;
  int end = len;
  for (int i = 0; i < len; ++i) {
    if (input[i] == c_uApostrophe && ++seen == m_nWordUnits) {
      end = i + 1;
      break;
    }
  }
  // Apostrophes alone behind the match count as used up, so "hs''" with one character gives 4 and
  // not 3, and no empty remainder is left.
  for (int i = end; i < len; ++i)
    if (input[i] != c_uApostrophe) return end;
  return len;
}

// For pinyin, the input units of syllable i alone: segment ends of 2 and 5 give 3 for i = 1. For
// strokes it is the end of group i counted from the start of the input, so "hs'pn'z" gives 6 for i
// = 1. English input counts as one piece, and an index that does not exist gives -1.
int CVordaCoreResultElement::MatchInputLength(int i) const {
  if (i < 0) return -1;
  const t_parameters* params = t_parameters::GetInstance();
  const InputType type = params->GetInputType();
  const int len = params->GetInputLength();
  if (type == INPUT_ENGLISH) return len;
  if (type == INPUT_STROKE) {
    const u16* input = params->GetInputStr();
    int seen = 0;
    for (int k = 0; k < len; ++k) {
      if (input[k] != c_uApostrophe) continue;
      if (seen == i) return k + 1;
      ++seen;
    }
    return i == seen ? len : -1;
  }
  if (type != INPUT_PINYIN && type != INPUT_PINYIN_CALC && type != INPUT_PINYIN_INTERNAL) return -1;
  if (!m_pEntry || i >= m_pEntry->GetPyWordCount()) return -1;
  return m_pEntry->GetPySegment(i) - (i > 0 ? m_pEntry->GetPySegment(i - 1) : 0);
}

// Counts the separators that stand before letter n by walking the shown and the plain text side by
// side. In "xi'an" against "xian", n = 1 gives 0 and n = 2 gives 1.
int CVordaCoreResultElement::CalSepBeforePos(int n) const {
  const u16* shown = Pinyin(e_pinyinShown);
  const u16* plain = Pinyin(e_pinyinNoSep);
  if (!shown || !plain) return 0;
  const int len2 = s_strlen16(plain);
  if (n < 0 || n > len2) return 0;
  bool keepLast = false;
  if (m_pEntry) {
    const t_parameters* params = t_parameters::GetInstance();
    const u32 match = m_pEntry->m_uArcMatchType;
    const bool corrected = (params->Is26KeyCorrect() && (match & c_uCorrectMatch)) ||
                           (params->Is9KeyCorrect() && (match & ARC_9KEY_CORRECT));
    const u32 t = GetCorrectMarkType(0);
    // For an inserted or deleted letter that is not at the start of its arc, the separator
    // directly at position n is left out of the count. The mark then stays with the syllable in
    // front: in "xi'an" with n = 2 the result is 0 instead of 1.
    keepLast = corrected && (t == e_markDelete || t == e_markInsert) && GetCorrectMarkPosInArc(0) != 0;
  }
  int count = 0;
  int j = 0;
  for (int i = 0; shown[i] && j <= n; ++i) {
    // An apostrophe that both texts have, such as one typed at the end, is an ordinary unit and
    // advances both. Since j goes no further than n, and n no further than the plain length,
    // plain[j] is at worst the terminator.
    if (shown[i] == c_uApostrophe && plain[j] != c_uApostrophe) {
      if (j < n || !keepLast) ++count;
      continue;
    }
    ++j;
  }
  return count;
}

// The letters are the first of each key from '2' to '9'. Anything else, such as '1' or a letter,
// comes back unchanged.
u16 CVordaCoreResultElement::Trans9KeyTo26Key(u16 key) {
  static constexpr u16 c_aFirstLetter[8] = {'a', 'd', 'g', 'j', 'm', 'p', 't', 'w'};
  return key >= '2' && key <= '9' ? c_aFirstLetter[key - '2'] : key;
}

// Two neighbours need a separator when at least one is a pinyin syllable; letters and digits in a
// row are written together.
bool CVordaCoreResultElement::CheckAddSep(u16 previousId, u16 id) {
  return previousId <= c_nMaxPinyinId || id <= c_nMaxPinyinId;
}

// ---------------------------------------------------------------------------
// CVordaCoreResult

CVordaCoreResult::CVordaCoreResult(const i_resultSyllableSource* source) : m_pSource(source) {}

// The records must be released before the array that leads to them is deleted.
CVordaCoreResult::~CVordaCoreResult() {
  ClearResult();
  delete[] m_ppEntries;
}

// A copy that fails leaves an empty page, since Copy clears what it had begun; the constructor
// gives no other sign of it.
CVordaCoreResult::CVordaCoreResult(const CVordaCoreResult& other) : m_pSource(other.m_pSource) {
  (void)Copy(other);
}

CVordaCoreResult& CVordaCoreResult::operator=(const CVordaCoreResult& other) {
  if (this != &other) {
    ClearResult();
    (void)Copy(other);
  }
  return *this;
}

// Needs the count of records still in place, which is why ClearResult sets it to 0 only
// afterwards. Records the page does not own are left untouched. The arena is reset last, because
// owned records live in it while their destructors run.
void CVordaCoreResult::FreeEntries() {
  if (m_bOwnsEntries && m_ppEntries) {
    for (int i = 0; i < m_nCount; ++i) {
      // The destructor frees what a malloc copy owns; a record that owns
      // nothing only goes with the arena, and clearing it would be lost work.
      if (m_ppEntries[i] && m_ppEntries[i]->m_bOwnsData) m_ppEntries[i]->~t_candEntry();
      m_ppEntries[i] = nullptr;
    }
  }
  m_bOwnsEntries = false;
  m_recordHeap.Reset();
}

// Drops the elements without running destructors: they, their strings and the basis all lie in
// m_heap. The pointers are cleared first so that nothing refers to the reset arena.
void CVordaCoreResult::ClearResultStack() {
  m_ppElements = nullptr;
  m_pBasis = nullptr;
  m_heap.Reset();
}

void CVordaCoreResult::ClearResult() {
  ClearResultStack();
  FreeEntries();
  // The array itself is kept for the next page of no more records.
  m_nCount = 0;
  m_nCapacity = 0;
}

// Empties the page and makes room for n records, all null; the caller then fills them and calls
// SetCount. A size of 0 or less is a valid empty page and answers 1, while 0 means the size was
// refused or memory ran out.
int CVordaCoreResult::ResizeBuffer(int n) {
  ClearResult();
  m_nLegendSize = 0;
  if (n <= 0) return 1;
  if (n > c_nMaxPageCapacity) return 0;
  if (n > m_nAllocated) {
    delete[] m_ppEntries;
    // Set to 0 before the allocation, so that after a failure the next call does not take the lost
    // array for usable room.
    m_nAllocated = 0;
    m_ppEntries = new (std::nothrow) t_candEntry*[static_cast<size_t>(n) + 1];
    if (!m_ppEntries) return 0;
    m_nAllocated = n;
  }
  for (int i = 0; i <= n; ++i) m_ppEntries[i] = nullptr;
  m_nCapacity = n;
  return 1;
}

void CVordaCoreResult::SetCount(int n) {
  // The element array was sized for the old count, so it is dropped before the count changes.
  ClearResultStack();
  m_nCount = n < 0 ? 0 : n > m_nCapacity ? m_nCapacity : n;
}

// An index out of range gives the first element, not null; null means an empty page or a full
// arena. The pointer stays the page's own.
CVordaCoreResultElement* CVordaCoreResult::Element(int i) {
  if (m_nCount <= 0 || !m_ppEntries) return nullptr;
  if (i < 0 || i >= m_nCount) i = 0;
  if (!m_ppElements) {
    m_ppElements = static_cast<CVordaCoreResultElement**>(m_heap.Alloc(sizeof(void*) * static_cast<size_t>(m_nCount)));
    if (!m_ppElements) return nullptr;
    for (int k = 0; k < m_nCount; ++k) m_ppElements[k] = nullptr;
  }
  if (!m_ppElements[i]) {
    void* mem = m_heap.Alloc(sizeof(CVordaCoreResultElement));
    if (!mem) return nullptr;
    m_ppElements[i] = new (mem) CVordaCoreResultElement(m_pSource, m_ppEntries[i], m_nLegendSize, m_heap);
    m_ppElements[i]->SetIndexInResult(i);
  }
  return m_ppElements[i];
}

// Reads the word without building an element, which spares the arena. The scratch buffer is filled
// only for an English word that has no element yet; otherwise the result points into the element
// or the record. It may be cut to capacity, so units tells where it ends.
const u16* CVordaCoreResult::ShownWord(int i, u16* scratch, int capacity, int& units) const {
  units = 0;
  const t_candEntry* e = Entry(i);
  if (!e || capacity <= 0) return nullptr;
  if (const CVordaCoreResultElement* made = m_ppElements ? m_ppElements[i] : nullptr) {
    units = std::min(made->WordLength(), capacity);
    return units > 0 ? made->Word() : nullptr;
  }
  const t_shownWord w = ShownWordOf(*e, m_nLegendSize);
  units = std::min(w.n, capacity);
  if (units <= 0) return nullptr;
  if (!w.bytes) return w.units;
  for (int k = 0; k < units; ++k) scratch[k] = w.bytes[k];
  return scratch;
}

// On failure the page is left empty and never half filled. The order below matters: ResizeBuffer
// sets the legend to 0 and ends the ownership of records, so both are set again after it.
bool CVordaCoreResult::Copy(const CVordaCoreResult& other) {
  if (&other == this) return true;
  ClearResult();
  m_pSource = other.m_pSource;
  std::memcpy(m_aEnMatchCount, other.m_aEnMatchCount, sizeof m_aEnMatchCount);
  if (other.m_nCapacity <= 0 || !other.m_ppEntries) {
    m_nLegendSize = other.m_nLegendSize;
    return true;
  }
  if (!ResizeBuffer(other.m_nCapacity)) return false;
  m_nLegendSize = other.m_nLegendSize;
  m_bOwnsEntries = true;
  // The elements of the other page are made there first: a record's own
  // texts are read only by its first element.
  auto& source = const_cast<CVordaCoreResult&>(other);
  // The records are copied into the record arena, but for English words:
  // only a malloc copy keeps the mark that their text has lost its length
  // byte, which the element and a further copy read.
  auto get = [](void* heap, size_t n) { return static_cast<t_resultHeap*>(heap)->Alloc(n); };
  for (int i = 0; i < other.m_nCount; ++i) {
    const t_candEntry* from = other.m_ppEntries[i];
    if (!from) continue;
    void* mem = m_recordHeap.Alloc(sizeof(t_candEntry));
    if (!mem) {
      ClearResult();
      return false;
    }
    t_candEntry* e = new (mem) t_candEntry();
    m_ppEntries[i] = e;
    // Raised with each record, so that ClearResult after a failure reaches exactly the records
    // made so far, this one included. Slots skipped as null are passed over there.
    m_nCount = i + 1;
    const bool copied = IsEnglishType(from->m_eDictType) ? from->Dup(*e) : from->Dup(*e, get, &m_recordHeap);
    if (!copied) {
      ClearResult();
      return false;
    }
  }
  m_nCount = other.m_nCount;
  if (m_nCount <= 0) return true;
  m_ppElements = static_cast<CVordaCoreResultElement**>(m_heap.Alloc(sizeof(void*) * static_cast<size_t>(m_nCount)));
  if (!m_ppElements) {
    ClearResult();
    return false;
  }
  // Without a basis (the arena ran out) every string is made at the copy.
  m_pBasis = MakeBasis(m_heap, other.m_pBasis);
  for (int i = 0; i < m_nCount; ++i) {
    m_ppElements[i] = nullptr;
    // May build the element in the other page's arena, so copying changes the source page even
    // though it is passed as const.
    const CVordaCoreResultElement* from = source.Element(i);
    void* mem = from ? m_heap.Alloc(sizeof(CVordaCoreResultElement)) : nullptr;
    if (!mem) {
      ClearResult();
      return false;
    }
    m_ppElements[i] = new (mem) CVordaCoreResultElement(m_ppEntries[i], *from, m_nLegendSize, m_pBasis, m_heap);
  }
  return true;
}

// A negative n writes nothing, and units of out past the stored counts are left as they are.
void CVordaCoreResult::GetEnMatchCount(u16* out, int n) const {
  if (!out) return;
  if (n > sc_nEnMatchCounts) n = sc_nEnMatchCounts;
  for (int i = 0; i < n; ++i) out[i] = m_aEnMatchCount[i];
}

// Answers the units written, terminator not counted. A null buffer, one too small or an index
// outside the page gives 0; unlike Element, a bad index does not fall back to the first record.
int CVordaCoreResult::GetResultElementInfo(int index, u16* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (capacity < sc_nMinInfoCapacity || index < 0 || index >= m_nCount) return 0;
  const CVordaCoreResultElement* e = Element(index);
  if (!e) return 0;
  t_infoWriter w{out, 0, capacity};
  out[0] = 0;
  w.Text(e->Word());
  w.Unit(c_uLineFeed);

  w.Text(u"词库：");
  if (e->SourceDictType() == e_dictSentence) {
    if (e->GetZuciInfo() & 0x80) w.Text(u"纠错组词，");
    w.Text((e->GetZuciInfo() & 0x40) ? u"二元组词" : u"整句组词");
  } else {
    w.Text(DictTypeName(*e));
  }
  w.Unit(c_uLineFeed);

  w.Text(u"匹配类型：");
  const u32 match = e->ArcMatchType();
  if (match == 0) {
    w.Text(u"无");
  } else {
    for (const t_bitLabel& l : c_aMatchLabels)
      if (match & l.m_uBit) w.Text(l.m_pLabel);
    // The labels bring their own comma, so the one behind the last label is taken off here.
    w.DropLast(u'，');
  }
  w.Unit(c_uLineFeed);

  w.Text(u"系统词频：");
  const i32 sys = e->GetSysFreq();
  if (sys == 0 || sys == t_candEntry::sc_sNoScore) {
    w.Text(u"无");
  } else {
    if (sys < 0) w.Unit('-');
    // Widened before the sign is turned, because the smallest i32 has no positive counterpart in
    // 32 bits: -2147483648 prints its full digits this way.
    w.Number(static_cast<u64>(sys < 0 ? -static_cast<i64>(sys) : sys));
  }
  w.Unit(c_uLineFeed);

  w.Text(u"用户词频：");
  const i32 usr = e->GetUsrFreq();
  if (usr == t_candEntry::sc_nNoFreq) {
    w.Text(u"无");
  } else {
    if (usr < 0) w.Unit('-');
    w.Number(static_cast<u64>(usr < 0 ? -static_cast<i64>(usr) : usr));
  }
  w.Unit(c_uLineFeed);

  w.Text(u"调频类型：");
  const u32 ca = e->IsCaAdjust();
  const u16* caLabel = u"无";
  // Stops at the first bit found: with 0x6 set, 0x2 gives the label and 0x4 is not mentioned.
  for (const t_bitLabel& l : c_aCaAdjustLabels) {
    if (ca & l.m_uBit) {
      caLabel = l.m_pLabel;
      break;
    }
  }
  w.Text(caLabel);

  const e_singleWordUser single = QuerySingleWordUser();
  if (single != e_singleWordUserNoDetector) {
    w.Unit(c_uLineFeed);
    w.Text(single == e_singleWordUserYes ? u"单字用户：是" : u"单字用户：否");
  }
  // This line is written in addition to the label above, since a value such as 0x12 has a bit in
  // both tables. The app category bit is asked first and hides the others.
  if (ca >= c_uCaSingleLow && ca <= c_uCaSingleHigh) {
    const u16* label = nullptr;
    if (ca & c_uCaAppCategory) {
      label = u"分环境调频：有";
    } else {
      for (const t_bitLabel& l : c_aCaSingleLabels) {
        if (ca & l.m_uBit) {
          label = l.m_pLabel;
          break;
        }
      }
    }
    if (label) {
      w.Unit(c_uLineFeed);
      w.Text(label);
    }
  }
  return w.m_nLen;
}
