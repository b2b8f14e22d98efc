#include "adapt/legend_tactic.h"

#include <cstring>
#include <new>

#include "dict/usr_legend_dict.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"

using namespace n_legendTactic;

t_LegendTactic::t_LegendTactic() = default;

t_LegendTactic::~t_LegendTactic() { delete m_pDict; }

int t_LegendTactic::LoadUsrLegendDict(t_pyDictInterface* facade) {
  if (m_pDict) return 1;
  t_usrLegendDict* d = new (std::nothrow) t_usrLegendDict(facade);
  if (!d) return 0;
  if (!d->CreateInUserFolder()) {
    delete d;
    return 0;
  }
  m_pDict = d;
  return 1;
}

int t_LegendTactic::SaveLegendDict() { return m_pDict ? m_pDict->SaveUsrDict() : 0; }

t_saveReport::e_saveResult t_LegendTactic::GetLegendSaveResult() const {
  return m_pDict ? m_pDict->GetSaveResult() : t_saveReport::e_saveNothing;
}

int t_LegendTactic::ClearLegendUsrDict() { return m_pDict ? m_pDict->ClearAll() : 0; }

int t_LegendTactic::UpdateLegendTouchFreq(const u16* pinyin, const u16* word) {
  // The word counted is the context word handed in: the tactic's own
  // context is never set, and counting it would add an empty word each round.
  if (!m_pDict || !pinyin || !word) return 0;
  return m_pDict->UpdateLegendTouchFreq(pinyin, word, GetLegendUseFreq());
}

int t_LegendTactic::StoreLegendResult(t_candEntry** cands, int n) {
  m_nRecords = n < 1 ? 0 : (n < c_nRecords ? n : c_nRecords);
  if (n < 1 || !cands) return 1;
  const int contextPy = n_lstring::ByteLen(m_aContextPinyin);
  const int contextWord = 2 * s_strnlen16(m_aContextWord, c_nRecordUnits);
  for (int i = 0; i < m_nRecords; ++i) {
    std::memset(m_aRecordPinyin[i], 0, sizeof(m_aRecordPinyin[i]));
    std::memset(m_aRecordWord[i], 0, sizeof(m_aRecordWord[i]));
    const t_candEntry* c = cands[i];
    if (!c) continue;
    const u8* ids = c->GetPyIdStr();
    if (!ids || !c->m_pWord || c->m_nWordBytes < 0) continue;
    const int pyRest = n_lstring::ByteLen(ids) - contextPy;
    const int wordRest = c->m_nWordBytes - contextWord;
    if (pyRest < 0 || wordRest < 0) continue;
    // A remainder longer than a record is cut to whole units; the word record
    // keeps one unit for its terminator.
    int pyBytes = pyRest < c_nRecordBytes ? pyRest : c_nRecordBytes;
    int wordBytes = wordRest < c_nRecordBytes - 2 ? wordRest : c_nRecordBytes - 2;
    pyBytes &= ~1;
    wordBytes &= ~1;
    std::memcpy(m_aRecordPinyin[i], ids + 2 + contextPy, static_cast<size_t>(pyBytes));
    std::memcpy(m_aRecordWord[i], reinterpret_cast<const u8*>(c->m_pWord) + contextWord,
                static_cast<size_t>(wordBytes));
  }
  return 1;
}

int t_LegendTactic::GetLegendInfo(const u16* pinyin, const u16* word, int& index, int& touch, int& use) {
  if (m_pDict && pinyin && word && m_pDict->GetLegendInfo(pinyin, word, index, touch, use)) return 1;
  index = -1;
  touch = 0;
  use = 0;
  return 0;
}

int t_LegendTactic::UpdateLegendUseFreq(const u16* pinyin, const u16* word, int freq) {
  if (!m_pDict || !pinyin || !word) return 0;
  return m_pDict->UpdateLegendUseFreq(pinyin, word, freq);
}

int t_LegendTactic::IsHitLastLegend(const u16* pinyin, const u16* word) {
  if (!m_bPending) return 0;
  m_bPending = false;
  if (!pinyin || !word || m_nRecords == 0) return 0;
  for (int i = 0; i < m_nRecords; ++i) {
    if (s_strcmp16(word, m_aRecordWord[i]) != 0) continue;
    if (GetLegendInfo(m_aContextPinyin, m_aContextWord, m_nIndex, m_nTouchFreq, m_nUseFreq))
      (void)UpdateLegendUseFreq(m_aContextPinyin, m_aContextWord, m_nUseFreq + 1);
    return 1;
  }
  return 0;
}

const u16* t_LegendTactic::GetRecordPinyin(int i) const {
  return i >= 0 && i < m_nRecords ? m_aRecordPinyin[i] : nullptr;
}

const u16* t_LegendTactic::GetRecordWord(int i) const { return i >= 0 && i < m_nRecords ? m_aRecordWord[i] : nullptr; }
