// The gathering walk of one page: the matches the syllable-list filler left
// on the network, from the last node back (so that words covering the whole
// input are offered first), each routed to its adder and to the trunk or a
// side array; then the side arrays mixed in, the corrections at their slots
// and the whole sentence on top.
#include <cstring>
#include <new>

#include "convert/entry_loader.h"
#include "convert/en_interface.h"
#include "convert/sentence.h"
#include "decode/py_arc.h"
#include "decode/pys_list_maker.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/comp_info.h"
#include "runtime/parameters.h"

namespace {

// The nine-key input was not split into syllables at all.
constexpr e_9KeyInputSplitType c_eNoSplit = static_cast<e_9KeyInputSplitType>(0);
// The sentence's flag byte: English words typed among the Chinese.
constexpr u8 c_nSentenceEnInCn = 0x40;
// A match that only covers the start of a syllable.
constexpr u32 c_nPartialMatch = ARC_PREFIX;

bool SkipsPartial(u32 kind) {
  return kind == e_pysSysEmoticon || kind == e_pysPicture || kind == e_pysUsrPicture || kind == 6;
}

// The chosen number or letters: a fixed-slot word of its own frequency kind.
constexpr u32 c_nChosenFreqType = 2;
constexpr i16 c_sChosenSortScore = 128;

bool IsUrlMail(u32 kind) { return kind == e_pysUrl || kind == e_pysMail || kind == e_pysUrlMail; }

}  // namespace

constexpr i32 t_entryLoader::ms_cunArrayLimit[t_entryLoader::e_sides];

bool t_entryLoader::IsArcCountUnderLimit(int count, u32 kind) {
  switch (kind) {
    case e_pysUsr:
      return count < sc_nUsrArcLimit;
    case e_pysSys:
    case e_pysCellSingle:
    case e_pysSysEmoticon:
    case c_nPysKindWalkEmoticon:
    case e_pysSysCloudEmoticon:
      return count < sc_nSysArcLimit;
    case e_pysSingleWord:
      return !t_parameters::GetInstance()->IsRareWord() || count < sc_nSysArcLimit;
    default:
      return true;
  }
}

bool t_entryLoader::CheckNumOrSymbol(const t_pysArc* arc) {
  if (!arc) return false;
  return arc->Has(ARC_PER_UNIT) || (arc->Has(ARC_EN_OR_NUM) && arc->length == 1);
}

bool t_entryLoader::CheckTooManyMultipleWords() const {
  const t_parameters& p = *t_parameters::GetInstance();
  const u32 size = p.GetPageSize() ? p.GetPageSize() : 1;
  return p.GetPageStart() / size > 2 || p.GetPageStart() > 47;
}

i16 t_entryLoader::SaturateArcScore(i32 offset, u16 key) {
  // The offset and the 16-bit key together may pass the field: saturate.
  const i32 v = offset + static_cast<i32>(key);
  return v > 32767 ? static_cast<i16>(32767) : static_cast<i16>(v);
}

i16 t_entryLoader::WalkOffset(int i, int n, const t_node* nodes) {
  if (!nodes || i >= n) return 0;
  const double best = static_cast<double>(nodes[0].prBack) * static_cast<double>(nodes[n].prFwd);
  const double here = static_cast<double>(nodes[i].prBack) * static_cast<double>(nodes[i].prFwd);
  return best * 0.999 > here ? sc_sEarlyEndOffset : 0;
}

t_arrayWord* t_entryLoader::GetTargetArrayWord(const t_pysArc* arc) {
  t_arrayWord* a = m_pTrunk;
  if (arc) {
    const u32 k = arc->kind;
    if (k == e_pysSplitEmoticon || k == e_pysSysCloudEmoticon) {
      a = SideArray(e_sideCloud);
    } else if (arc->Has(ARC_LONGER_WORD)) {
      a = SideArray(e_sideLongWord);
    } else if (k == e_pysMail || k == e_pysUrlMail) {
      a = SideArray(e_sideMail);
    } else if (k == e_pysSysEmoticon || k == e_pysPicture || k == e_pysUsrPicture) {
      a = SideArray(e_sidePicture);
    }
  }
  return a && a->GetPageSize() > 0 ? a : nullptr;
}

t_arrayWord* t_entryLoader::SideArray(int k) {
  t_sideArray& s = m_aSide[k];
  if (s.array || s.capacity < 0 || !m_pSideHeap) return s.array;
  const int capacity = s.capacity;
  s.capacity = -1;  // made once a page, or not at all
  void* mem = m_pSideHeap->Alloc(sizeof(t_arrayWord));
  if (!mem) return nullptr;
  auto* a = new (mem) t_arrayWord(m_ppSideOut, 0, capacity + 1, m_pSideHeap);
  if (!a->IsValid()) {
    a->~t_arrayWord();
    return nullptr;
  }
  s.array = a;
  return a;
}

void t_entryLoader::CreateArrayWord(t_heap* heap, t_candEntry** out, bool cloudOnly) {
  const t_parameters& p = *t_parameters::GetInstance();
  ReleaseArrayWords();
  m_pSideHeap = heap;
  m_ppSideOut = out;
  for (int k = 0; k < e_sides; ++k) {
    t_sideArray& s = m_aSide[k];
    if (p.GetPageStart() == 0) {
      s.quota = ms_cunArrayLimit[k];
      s.entered = 0;
      s.enteredBefore = 0;
    }
    if (cloudOnly != (k == e_sideCloud) || !heap) continue;
    int capacity = s.quota;
    if (!p.IsGetNextPage()) capacity += s.entered;
    if (p.GetPageStart() < p.GetLastPageStart()) capacity += s.enteredBefore;
    s.capacity = capacity;
    // The cloud form's caller reads its array whether or not a match came.
    if (k == e_sideCloud) (void)SideArray(k);
  }
}

void t_entryLoader::ReleaseArrayWords() {
  for (t_sideArray& s : m_aSide) {
    if (s.array) s.array->~t_arrayWord();
    s.array = nullptr;
    s.capacity = -1;
  }
}

int t_entryLoader::MixFreqCandFromArrayWords() {
  int total = 0;
  for (t_sideArray& s : m_aSide) {
    int n = 0;
    t_arrayWord* side = s.array;
    if (side && m_pTrunk) {
      const int count = side->GetFreqEntryCount();
      for (int i = 0; i < count; ++i) {
        const t_candEntry* src = side->GetFreqEntry(i);
        t_candEntry* e = src ? m_pTrunk->GetObject() : nullptr;
        if (!e) break;
        e->Copy(src);
        if (m_pTrunk->AddFreqWord(e)) {
          ++n;
        } else {
          (void)m_pTrunk->GiveBack(e);
        }
      }
    }
    s.enteredBefore = s.entered;
    s.entered = n;
    s.quota -= n < s.quota ? n : s.quota;
    total += n;
  }
  return total;
}

bool t_entryLoader::CheckShowSentence(unsigned& pos, const t_Sentence* sentence, const t_pysList* lists) const {
  if (!m_pTrunk || !m_bFirstPage || !sentence || sentence->GetSentenceChars() <= 0) return false;
  pos = 0;
  const t_candEntry* first = m_pTrunk->GetFreqEntry(0);
  const t_parameters& p = *t_parameters::GetInstance();
  if (!first || first->m_nMatchLen != p.GetInputLength()) return true;
  if (first->m_eDictType == e_dictAsTyped) {
    pos = 1;
    return true;
  }
  // Only web addresses and e-mail, none of them a dictionary word, cover
  // the whole input: the typed text keeps the first place.
  const int n = static_cast<int>(p.GetPynetNodeCount());
  const t_pysBundle* b = lists ? lists->GetHead(n) : nullptr;
  bool onlyUrl = b != nullptr;
  for (; b && onlyUrl; b = b->next)
    for (const t_pysArc* a = b->firstArc; a && onlyUrl; a = a->next)
      onlyUrl = IsUrlMail(a->kind) && a->stage == -1;
  if (onlyUrl) pos = 1;
  return true;
}

bool t_entryLoader::addSentenceEntry(t_arrayWord* array, const t_Sentence* sentence, const t_pysList*,
                                     unsigned pos) {
  const t_parameters& p = *t_parameters::GetInstance();
  if (!array || !sentence || !p.IsZhengJu()) return false;
  const int chars = sentence->GetSentenceChars();
  t_heap* heap = WordHeap();
  if (chars <= 0 || !heap) return false;
  t_candEntry* e = array->GetObject();
  if (!e) return false;
  u16* word = CopyText(sentence->GetSentence(), chars);
  if (word && p.IsTradition() && m_sources.trad) {
    u16* trad = static_cast<u16*>(heap->Alloc(sizeof(u16) * (static_cast<size_t>(chars) + 1)));
    if (trad && m_sources.trad->ConvertWordWithNoHeap(word, chars, trad, chars + 1)) word = trad;
  }
  // Ids, per-character show strings and end positions.
  const u8* ids = sentence->GetSentencePyIds();
  const int idBytes = ids ? ReadLe16(ids) : 0;
  u8* idCopy = static_cast<u8*>(heap->Alloc(static_cast<size_t>(idBytes) + 2));
  u8* ends = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(chars)));
  auto** shows = static_cast<u16**>(heap->Alloc(sizeof(u16*) * static_cast<size_t>(chars)));
  if (!word || !idCopy || !ends || !shows) {
    GiveBack(array, e);
    return false;
  }
  std::memcpy(idCopy, ids, static_cast<size_t>(idBytes) + 2);
  StoreLe16(ends, static_cast<u32>(2 * chars));
  const u16* input = p.GetInputStr();
  const int inputLen = p.GetInputLength();
  const bool sp = p.IsSpKeyboardType();
  for (int i = 1; i <= chars; ++i) {
    u32 end = sentence->GetInputEnd(i);
    // An end on a typed apostrophe belongs after it.
    if (!sp && input && static_cast<int>(end) < inputLen && input[end] == u'\'') ++end;
    StoreLe16(ends + 2 * i, end);
    shows[i - 1] = const_cast<u16*>(sentence->GetShowStr(i));
  }
  e->m_pWord = word;
  e->m_nWordBytes = 2 * chars;
  e->m_pPyIds = idCopy;
  e->m_pPySegments = ends;
  e->m_ppPyShowStrs = shows;
  e->m_eDictType = e_dictSentence;
  e->m_uZuciInfo = sentence->GetSentenceInfo();
  SetEntryCompMatchLen(e, static_cast<int>(sentence->GetInputEnd(chars)), true);
  const bool drop = CheckStrokeFilter(word[0], chars > 0 && idBytes >= 2 ? static_cast<short>(ReadLe16(ids + 2)) : -1) ||
                    (m_bSingleFilter && chars > 1);
  if (drop || !array->AddFixPosFreqWord(static_cast<int>(pos), e)) {
    GiveBack(array, e);
    return false;
  }
  UpdateFirstCand(e, static_cast<int>(pos));
  return true;
}

// Each kind of arc has its own adder; some kinds are offered only on a
// whole-input arc or under a setting.
void t_entryLoader::AddArcEntry(t_arrayWord* target, int endNode, int lastNode, float p, i16 score,
                                const t_pysArc* arc, bool restrict) {
  const t_parameters& params = *t_parameters::GetInstance();
  switch (arc->kind) {
    case e_pysSys:
    case c_nPysKindWalkEmoticon:
      (void)addSysEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysSplitEmoticon:
      if (endNode == lastNode) (void)addSysEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysSingleWord:
      if (params.IsRareWord()) (void)addSysEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysCellSingle:
      if ((params.GetInputType() != INPUT_ENGLISH && params.GetInputType() != INPUT_PINYIN_CALC) ||
          arc->Has(ARC_EN_OR_NUM))
        (void)addSysEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysNumber:
    case e_pysSymbol:
      (void)addQuantifiersOrSymbolEntry(target, endNode, p, score, arc);
      break;
    case e_pysUrl:
    case e_pysMail:
    case e_pysUrlMail:
      (void)AddUrlMailEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysSysCloudEmoticon:
      if (endNode == lastNode) (void)addSysSmilesEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysSysEmoticon:
      (void)addSysSmilesEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysUsr:
    case e_pysPicture:
    case e_pysUsrPicture:
      (void)addUsrEntry(target, endNode, p, score, arc, restrict);
      break;
    case e_pysExt:
      // Slide matches offer no extension word; the adder answers
      // nothing while no extension dictionary is loaded.
      if (!arc->Has(ARC_SLIDE)) (void)addExtEntry(target, endNode, p, arc, restrict);
      break;
    default:
      break;
  }
}

void t_entryLoader::PlaceSentenceAndEnglish(const t_pysList* lists, t_Sentence* sentence) {
  const t_parameters& params = *t_parameters::GetInstance();
  // English typed among Chinese: beside a sentence of one Chinese and one
  // English segment the English word is ranked like the others. Where
  // the pinyin reads as a sentence the sentence stays first and the
  // English words covering the input follow it; otherwise those words
  // take the top slots and stand in for the sentence. The letters as
  // typed are a candidate too, but never ahead of a sentence or a word.
  bool skipSentence = false;
  bool englishAfter = false;
  int wordsPlaced = 0;
  const bool pinyin = params.GetInputType() == INPUT_PINYIN;
  if (pinyin) {
    if (sentence && sentence->GetSentenceSegNum() == 2 && (sentence->GetSentenceInfo() & c_nSentenceEnInCn)) {
      (void)AddEnStateCandForCn(true);
    } else if (sentence && sentence->ReadsWholeInput(lists ? lists->GetNodeCount() : 0)) {
      englishAfter = true;
    } else {
      wordsPlaced = AddEnStateCandForCn(false, 0, e_enWordsOnly);
      skipSentence = wordsPlaced > 0;
    }
  }
  unsigned pos = 0;
  const bool sentenceShown =
      !skipSentence && CheckShowSentence(pos, sentence, lists) && addSentenceEntry(m_pTrunk, sentence, lists, pos);
  // Fixed slots count from 1: the sentence stands at slot pos + 1, the
  // words placed above at slots 1 to wordsPlaced.
  if (englishAfter) {
    (void)AddEnStateCandForCn(false, static_cast<int>(pos) + 2);
  } else if (pinyin) {
    // Without a sentence or a word above them the letters still follow
    // the best Chinese candidate, when there is one.
    const int after = sentenceShown ? static_cast<int>(pos) + 2 : std::max(wordsPlaced + 1, 2);
    (void)AddEnStateCandForCn(false, after, e_enLettersOnly);
  }
}

void t_entryLoader::FillWord(t_pysList* lists, const t_node* nodes, t_Sentence* sentence, bool cloudOnly) {
  const t_parameters& params = *t_parameters::GetInstance();
  m_nProbableNum = 2;
  // A new gathering: what the slots say of earlier ones is forgotten.
  if (++m_nGathering == 0) {
    for (t_sysPlaced& s : m_aSysPlaced) s = t_sysPlaced{};
    m_nGathering = 1;
  }
  if (m_bFirstPage)
    for (i32& n : m_nFirstPageUsr) n = 0;
  const bool restrict = CheckTooManyMultipleWords() && !cloudOnly;
  SetQuantifiers(lists && lists->HaveQuantifiers());
  const bool enState = m_sources.en && m_sources.en->CheckENState();
  if (params.GetKeyboardType() == KEYBOARD_9KEY && params.GetSplitTypeFor9Key() == c_eNoSplit && !cloudOnly) {
    (void)AddNumCandFor9KeySplit();
  } else {
    if (enState) (void)AddEnStateCand();
    const int n = lists ? lists->GetNodeCount() : 0;
    int count = 0;
    for (int i = n; i >= 1 && nodes; --i) {
      const i16 offset = WalkOffset(i, n, nodes);
      SetExactMatch(i == n);
      const float p = nodes[i].prBack;
      for (const t_pysBundle* b = lists->GetHead(i); b; b = b->next) {
        for (const t_pysArc* arc = b->firstArc; arc; arc = arc->next) {
          const u32 kind = arc->kind;
          if (kind == e_pysVersion) {
            (void)addCheatsEntry(m_pTrunk, i, p, SaturateArcScore(offset, arc->prKey), arc);
            continue;
          }
          if (SkipsPartial(kind) && arc->Has(c_nPartialMatch)) continue;
          if (enState && !CheckNumOrSymbol(arc) && kind != e_pysUsr && !(kind >= e_pysUrl && kind <= e_pysUrlMail))
            continue;
          if (!IsArcCountUnderLimit(count, kind) && m_pTrunk && m_pTrunk->CheckFull()) continue;
          const i16 score = SaturateArcScore(offset, arc->prKey);
          SetWalkArcCount(count);
          if (FindNBestCorrectArc(arc, i, p, score)) continue;
          t_arrayWord* target = GetTargetArrayWord(arc);
          ++count;
          if (!target) continue;
          AddArcEntry(target, i, n, p, score, arc, restrict);
        }
      }
    }
    SetWalkArcCount(count);
    (void)MixFreqCandFromArrayWords();
    if (!cloudOnly) {
      if (!enState) {
        AddPosArcWhenSame();
        AddCorrectResult(e_correctKey);
        AddCorrectResult(e_correctPos);
        if (!sentence || !(sentence->GetSentenceInfo() & c_nSentenceEnInCn)) AddCorrectResult(e_correct9Key);
      }
      if (m_bFirstPage) (void)AddChoosenNumOrEn();
      PlaceSentenceAndEnglish(lists, sentence);
    }
  }
  // The cloud form has no trunk to mix into: its caller reads the cloud side
  // array and releases it.
  if (!cloudOnly) ReleaseArrayWords();
  // Only the holds this conversion's filler took: a saver's flag stays its own.
  if (m_pHoldOwner) m_pHoldOwner->ReleaseHolds();
}

bool t_entryLoader::AddChoosenNumOrEn() {
  const t_parameters& params = *t_parameters::GetInstance();
  const t_compInfo& comp = params.GetCompInfo();
  if (!m_pTrunk || comp.GetFilterEnd(c_uFilterNumOrLetter, false) == 0) return false;
  int filters = 0;
  const int n = params.GetNumOrEnChoosenEnd(filters);
  if (n <= 0 || n > c_nCompMaxFilters) return false;
  u16 word[c_nCompMaxFilters];
  u16 ids[c_nCompMaxFilters];
  u16 ends[c_nCompMaxFilters];
  int units = 0;
  for (int i = 0; i < filters && units < n; ++i) {
    const t_SyllableFilterInfo f = comp.GetSyllableFilterInfo(static_cast<u32>(i), false);
    if (f.m_nEnd == 0 || f.m_szText[0] == 0) break;
    if (!(f.m_uFlags & c_uFilterSymbolRun)) {
      word[units] = f.m_szText[0];
      ids[units] = GetPyID(f.m_szText[0]);
      ends[units] = f.m_nEnd;
      ++units;
      continue;
    }
    for (int k = 0; k < c_nFilterTextUnits && f.m_szText[k] && units < n; ++k) {
      word[units] = f.m_szText[k];
      ids[units] = c_nSymbolId;
      ends[units] = static_cast<u16>(f.m_nStart + k + 1);
      ++units;
    }
  }
  t_heap* heap = WordHeap();
  if (units == 0 || !heap) return false;
  t_candEntry* e = m_pTrunk->GetObject();
  if (!e) return false;
  u16* text = CopyText(word, units);
  u8* idStr = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(units)));
  u8* endStr = static_cast<u8*>(heap->Alloc(2 + 2 * static_cast<size_t>(units)));
  if (!text || !idStr || !endStr) {
    GiveBack(m_pTrunk, e);
    return false;
  }
  StoreLe16(idStr, static_cast<u32>(2 * units));
  StoreLe16(endStr, static_cast<u32>(2 * units));
  for (int k = 0; k < units; ++k) {
    StoreLe16(idStr + 2 + 2 * k, ids[k]);
    StoreLe16(endStr + 2 + 2 * k, ends[k]);
  }
  const int nodes = static_cast<int>(params.GetPynetNodeCount());
  e->m_pWord = text;
  e->m_nWordBytes = 2 * units;
  e->m_pPyIds = idStr;
  e->m_pPySegments = endStr;
  e->m_eDictType = e_dictAsTyped;
  e->m_fScore = 1.0f;
  e->m_eFreqType = c_nChosenFreqType;
  e->m_nFixPos = 1;
  e->m_uArcMatchType = 0;
  e->m_sSortScore = c_sChosenSortScore;
  e->m_nMatchLen = ends[units - 1] < nodes ? ends[units - 1] : nodes;
  if (!m_pTrunk->AddFixPosWord(e)) {
    GiveBack(m_pTrunk, e);
    return false;
  }
  return true;
}
