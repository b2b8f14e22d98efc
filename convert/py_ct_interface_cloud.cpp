// The cloud side of the conversion interface: the request written at the
// end of every conversion, the candidates made of a cloud reply and the
// local candidates shown beside them.
#include <cstring>

#include "convert/en_interface.h"
#include "convert/py_ct_interface.h"
#include "dict/py_dict_interface.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/parameters.h"
#include "runtime/record_stores.h"

namespace {

// A sentence of this many single characters, characters or segments is
// too complex to trust without asking the cloud.
constexpr int c_nComplexSingleChars = 3;
constexpr int c_nComplexChars = 7;
constexpr int c_nComplexSegments = 3;
// A simple sentence whose scaled score is at most this is good enough.
constexpr int c_nGoodSentenceScore = 649;

bool SendsInformationOnly(EKeyboardType k) {
  return k == KEYBOARD_9KEY || k == KEYBOARD_26KEY || k == KEYBOARD_26KEY_SP || k == KEYBOARD_9KEY_SP;
}

}  // namespace

void t_pyCtInterface::SetMatchInfo() {
  HandleCloud();
  if (!m_services.context) return;
  const t_parameters& params = *t_parameters::GetInstance();
  m_services.context->PrepareForInput(m_pDict, params.GetInputLength(), params.GetInputLengthWithoutSeg());
}

void t_pyCtInterface::HandleCloud() {
  const t_parameters& params = *t_parameters::GetInstance();
  const int n = m_pNetwork->GetNodeCount();
  const bool whole = m_pPysList->HasWholeInputWord(n);
  const bool endsHere = m_pPysList->GetHead(n) != nullptr;
  const bool one = params.IsZhengJu() && m_pSentence->GetSentenceLen(n) == 1;
  record_stores::Clear<sizeof(m_aCloudRequest)>(m_aCloudRequest);
  const bool complex = m_pSentence->GetSentenceSingleWordNum() >= c_nComplexSingleChars ||
                       m_pSentence->GetSentenceChars() >= c_nComplexChars ||
                       m_pSentence->GetSentenceSegNum() >= c_nComplexSegments;
  bool skip;
  if (one || m_pSentence->GetSentenceEndPos() != n) {
    skip = true;
  } else if ((endsHere && !whole) || (!endsHere && complex)) {
    skip = false;
  } else if (endsHere) {
    skip = true;
  } else {
    skip = m_pSentence->GetSentenceScaledScore() <= c_nGoodSentenceScore;
  }
  i_cloudRequestBuilder* builder = m_services.cloud;
  if (!builder) return;
  const bool full = params.IsCloud() && !skip;
  if (!full && !SendsInformationOnly(params.GetKeyboardType())) return;
  const u32 length = builder->CalcSerializedLength();
  if (length == 0 || length > sizeof(m_aCloudRequest)) return;
  if (!builder->SerializeTo(m_aCloudRequest, static_cast<int>(length), m_pPysList->IsSingleCharAtEnd())) {
    record_stores::Clear<sizeof(m_aCloudRequest)>(m_aCloudRequest);
    return;
  }
  if (!full && !builder->MarkInformationOnly(m_aCloudRequest, static_cast<int>(sizeof(m_aCloudRequest))))
    record_stores::Clear<sizeof(m_aCloudRequest)>(m_aCloudRequest);
}

int t_pyCtInterface::ParseCloudResult(const u8* records, int length, t_candEntry** out, int count) {
  return m_cloudResult.ParseCloudResult(records, length, out, count);
}

int t_pyCtInterface::ClearAboveContextOfCloud() {
  return m_services.cloud ? m_services.cloud->ClearAboveContextOfCloud() : 0;
}

int t_pyCtInterface::SetAboveContextOfCloud(const u8* ids, const u16* word, int units) {
  return m_services.cloud ? m_services.cloud->SetAboveContextOfCloud(ids, word, units) : 0;
}

int t_pyCtInterface::SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int units) {
  return m_services.cloud ? m_services.cloud->SetHalfChosenContextOfCloud(ids, word, units) : 0;
}

void t_pyCtInterface::FinishShownRecord(t_candEntry* e, bool enState, t_shownSyllables* last) {
  const t_parameters& params = *t_parameters::GetInstance();
  const int units = e->m_pWord && e->m_nWordBytes > 0 ? e->m_nWordBytes / 2 : 0;
  auto* w = static_cast<u16*>(m_pageHeap.Alloc(sizeof(u16) * (static_cast<size_t>(units) + 1)));
  if (w) {
    if (units) std::memcpy(w, e->m_pWord, sizeof(u16) * static_cast<size_t>(units));
    w[units] = 0;
    e->m_pWord = w;
  }
  if (e->m_eDictType == e_dictSentence) return;
  const u8* ends = e->m_pPySegments;
  const u8* ids = e->m_pPyIds;
  if (!ends) return;
  const int syllables = (ReadLe16(ends) & 0xFF) / 2;
  if ((e->m_uArcMatchType & ARC_SLIDE) && syllables > 0) {
    const int segs = ReadLe16(ends) / 2;
    u8* slide = static_cast<u8*>(m_pageHeap.Alloc(4 + 2 * static_cast<size_t>(segs)));
    if (slide) {
      StoreLe16(slide, static_cast<u32>(2 * segs));
      for (int u = 0; u < segs; ++u)
        StoreLe16(slide + 2 + 2 * u, static_cast<u32>(params.CalSlideMatchCompLen(e->GetPySegment(u), true)));
      StoreLe16(slide + 2 + 2 * segs, 0);
      e->m_pSlidePySegments = slide;
    }
  }
  if (enState) {
    auto** shows = static_cast<u16**>(m_pageHeap.Alloc(sizeof(u16*) * (static_cast<size_t>(units) + 1)));
    for (int k = 0; shows && k < units; ++k) {
      auto* s = static_cast<u16*>(m_pageHeap.Alloc(sizeof(u16) * 2));
      if (s) {
        s[0] = e->m_pWord[k];
        s[1] = 0;
      }
      shows[k] = s;
    }
    if (shows) e->m_ppPyShowStrs = shows;
    return;
  }
  if (syllables <= 0 || !ids) return;
  auto** shows = static_cast<u16**>(m_pageHeap.Alloc(sizeof(u16*) * static_cast<size_t>(syllables)));
  if (!shows) return;
  // A number reading's strings are made afresh for each record.
  const bool shared = last && e->m_eDictType != e_dictQuantifier;
  if (shared && last->shows && last->ids == ids && last->ends == ends) {
    std::memcpy(shows, last->shows, sizeof(u16*) * static_cast<size_t>(syllables));
    e->m_ppPyShowStrs = shows;
    return;
  }
  int previous = 0;
  const int idCount = ReadLe16(ids) / 2;
  for (int k = 0; k < syllables; ++k) {
    shows[k] = nullptr;
    const i16 id = k < idCount ? static_cast<i16>(ReadLe16(ids + 2 + 2 * k)) : static_cast<i16>(-1);
    if (id == -1) continue;
    const int end = ReadLe16(ends + 2 + 2 * k);
    // The network answers every type but a number reading's directly.
    shows[k] = const_cast<u16*>(e->m_eDictType == e_dictQuantifier ? GetShowString(id, previous, end, e->m_eDictType)
                                                                    : m_pNetwork->GetShowString(id, previous, end));
    previous = end;
  }
  e->m_ppPyShowStrs = shows;
  if (shared) *last = t_shownSyllables{ids, ends, shows};
}

int t_pyCtInterface::GetShowInCloudData(t_candEntry** out, unsigned max) {
  if (!m_pLoader || !out) return 0;
  HandLoaderSources();
  m_pLoader->SetPageHeap(&m_pageHeap);
  m_pLoader->SetHoldOwner(m_pListMaker.get());
  m_pLoader->SetTrunk(nullptr);
  m_pLoader->CreateArrayWord(&m_pageHeap, out, true);
  t_arrayWord* side = m_pLoader->GetSide(t_entryLoader::e_sideCloud).array;
  if (!side) return 0;
  if (m_pNodes && m_pPysList->HaveElem()) m_pLoader->FillWord(m_pPysList.get(), m_pNodes, m_pSentence.get(), true);
  m_pListMaker->ReleaseHolds();
  (void)m_pLoader->AddZhanLianYinEntry(side);
  bool has = false;
  m_bHaveSyllableCand = 0;
  int count = side->FillCand(has, false);
  if (count < 0) count = 0;
  if (static_cast<unsigned>(count) > max) count = static_cast<int>(max);
  const bool enState = English() && English()->CheckENState();
  for (int r = 0; r < count; ++r)
    if (out[r]) FinishShownRecord(out[r], enState);
  // The side arrays live in the page heap: nothing may keep pointing at them.
  m_pLoader->ReleaseArrayWords();
  return count;
}
