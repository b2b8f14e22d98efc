/*
 * Keeps learnt word pairs in one user dictionary per handle. LoadDict picks the file, block names
 * and limits by type from a table and creates the dictionary; the other calls forward to it and
 * have a fixed answer or do nothing while none is loaded. Learning and exact lookup check the pair
 * rule, then hand over the split and flags with SetPair, because the overridden WordCompare and
 * UpdateWord read them from members. Those members stay set until the next SetPair, so calls on
 * one handle must not overlap.
 */
#include "dict/usr_bigram_dict.h"

#include <cstring>
#include <new>

#include "dict/traditional_convert_engine.h"
#include "dict/usr_dict_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"

using namespace n_usrBigramBits;

namespace {

struct t_bigramConfig {
  const char16_t* m_szFile;
  const char16_t* m_szBlock;
  const char16_t* m_szHeaderBlock;
  int m_nMaxBytes;
  int m_nMaxWords;
  int m_nCapacity;
  bool m_bInputStr;
  u32 m_nWordInfo;
  u32 m_nAppInfo;
};

// Indexed directly by e_UsrBigramType, so the rows must keep the order of that enum.
const t_bigramConfig c_aConfig[c_nUsrBigramTypeCount] = {
    {u"lumo_usrbg.bin", u"mem_user_bigram", u"mem_usr_bigram_dict_header_map", 524288, 10000, 2000, true, 0, 0},
    {u"lumo_s3_usrbg.bin", u"mem_splice_3_user_bigram", u"mem_usr_bigram_splice_3_dict_header_map", 524288, 10000,
     2000, false, 0, 0},
    {u"lumo_s4_usrbg.bin", u"mem_splice_4_user_bigram", u"mem_usr_bigram_splice_4_dict_header_map", 524288, 10000,
     2000, false, 0, 0},
    {u"lumo_asso_personaltg.bin", u"mem_asso_personaltg_dic", u"mem_usr_trigger_dict_head_map", 262144, 5000, 2000,
     false, 0, 0},
    {u"lumo_usr_dca_bigram.bin", u"mem_dca_usr_bigram", u"mem_usr_dca_usr_bigram_header_map", 786432, 15000, 2000,
     false, 1, 0},
    {u"lumo_usr_a_bigram.bin", u"mem_usr_a_bigram", u"mem_usr_app_usr_bigram_header_map", 131072, 3000, 500, false,
     0, 1},
    {u"lumo_pea.bin", u"mem_pic_assoc_bigram", u"mem_pic_assoc_dict_header_map", 131072, 3000, 2000, false, 0, 0},
    {u"lumo_pea_usr.bin", u"mem_pic_assoc_usr_bigram", u"mem_pic_assoc_usr_dict_header_map", 131072, 3000, 2000,
     false, 0, 0},
    {u"lumo_pea_usr_chat.bin", u"mem_pic_assoc_usr_bigram_chat", u"mem_pic_assoc_usr_dict_chat_header_map", 131072,
     3000, 2000, false, 0, 0},
    {u"lumo_asso_csusr.bin", u"mem_user_cloud_smile_legend_dict", u"mem_cloud_smile_assoc_usr_dict_header_map", 65536,
     1000, 500, false, 0, 0},
};

const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }

// An association pair stored as 0x26 gives (0x26 & 0x1E) >> 1 = 3.
int SplitOf(u16 secondary) { return (secondary & c_nSplitMask) >> c_nSplitShift; }

// The pair rule shared by learning and lookup: a split of at most 15 units,
// "whole" exactly when there is no split, and a syllable string of at most
// 48 bytes.
bool PairRuleHolds(const u16* syllables, int splitLen, bool whole) {
  if (!syllables) return false;
  if (splitLen < 0 || splitLen > c_nMaxSplit) return false;
  if (whole != (splitLen == 0)) return false;
  return n_lstring::ByteLen(syllables) <= c_nMaxSyllableBytes;
}

bool TraditionalOn() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsTradition();
}

}  // namespace

// ---- t_usrBigramDictImpl -------------------------------------------------

int t_usrBigramDictImpl::WordCompare(const u8* word, const u8* stored, u16 secondary) {
  const int c = n_lstring::NoCapsCompare(word, stored);
  // Equal texts are told apart by where they split, so AB+C and A+BC are different entries. A
  // secondary value of 0 holds no pair bits and leaves the decision to the text.
  if (c != 0 || secondary == 0) return c;
  const int storedSplit = SplitOf(secondary);
  if (storedSplit > m_nSplitLen) return -2;
  if (storedSplit < m_nSplitLen) return 2;
  return 0;
}

int t_usrBigramDictImpl::UpdateWord(u8* rec, int pos, short secondary, u32 time, u16 freq) {
  using namespace n_usrDictLayout;
  // The base keeps the undo record, raises the time and replaces the
  // frequency; the secondary value is this dictionary's own, so it is put
  // back afterwards.
  const u16 stored = ReadLe16(rec + c_nIdxSecondary);
  u16 next;
  if (stored != 0) {
    if (SplitOf(stored) != m_nSplitLen) return 0;
    // Flags are only added: a pair once learnt as an association stays one when it is learnt again
    // without the flag.
    next = static_cast<u16>(stored | (m_bAssoc ? c_nAssoc : 0) | (m_bWhole ? c_nWhole : 0));
  } else {
    // Split 3 with the association flag is stored as 0x20 + (3 << 1) = 0x26. A whole pair has
    // split 0 but sets 0x40, so a pair that meets the rule never stores 0, which the test above
    // takes as unset.
    next = static_cast<u16>((m_bAssoc ? c_nAssoc : 0) + (m_nSplitLen << c_nSplitShift) + (m_bWhole ? c_nWhole : 0));
  }
  const int r = t_usrDict::UpdateWord(rec, pos, static_cast<short>(stored), time, freq);
  (void)secondary;
  StoreLe16(rec + c_nIdxSecondary, next);
  return r;
}

// ---- t_usrBigramDict -----------------------------------------------------

t_usrBigramDict::~t_usrBigramDict() { delete m_pDict; }

bool t_usrBigramDict::LoadDict(e_UsrBigramType type) {
  if (type >= c_nUsrBigramTypeCount) return true;
  const bool replaces = type == e_usrBigramDca || type == e_usrBigramApp;
  // The other types keep the loaded dictionary, even if it was loaded for a different type.
  if (m_pDict && !replaces) return true;
  if (m_pDict) {
    // Replacing must not lose what was learnt since the last save.
    (void)m_pDict->SaveUsrDict();
    delete m_pDict;
    m_pDict = nullptr;
  }
  const t_bigramConfig& c = c_aConfig[type];
  t_usrBigramDictImpl* d = new (std::nothrow) t_usrBigramDictImpl();
  if (!d) return false;
  // Except for the context store, the dictionary takes the handle's type at this moment; a later
  // SetBigramDictType changes only the type that LearnWord passes on.
  d->SetDictType(type == e_usrBigramContext ? e_dictUsrBigramAssoc : m_eDictType);
  d->SetInputStr(c.m_bInputStr);
  d->SetWordInfoSize(c.m_nWordInfo);
  d->SetAppInfoSize(c.m_nAppInfo);
  if (!d->Create(U(c.m_szFile), U(c.m_szBlock), U(c.m_szHeaderBlock), c.m_nMaxBytes, c.m_nMaxWords, c.m_nCapacity,
                 true)) {
    delete d;
    return false;
  }
  // The handle takes ownership only after Create has succeeded. A failed replacement leaves it
  // empty, since the old dictionary is already deleted.
  m_pDict = d;
  return true;
}

int t_usrBigramDict::UnloadDict() {
  delete m_pDict;
  m_pDict = nullptr;
  return 1;
}

int t_usrBigramDict::ReLoadDict() { return m_pDict ? m_pDict->LoadUsrDict(true) : 0; }
int t_usrBigramDict::SaveDict() { return m_pDict ? m_pDict->SaveUsrDict() : 0; }
int t_usrBigramDict::ClearDict() { return m_pDict ? m_pDict->ClearAll() : 0; }
int t_usrBigramDict::RestoreDict() { return m_pDict ? m_pDict->Restore() : 1; }

int t_usrBigramDict::Learn(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole,
                           EDictType type) {
  if (!syllables || !word) return 1;
  // Tested ahead of the pair rule, which checks the length too, because only this case answers 0,
  // even with no dictionary loaded.
  if (n_lstring::ByteLen(syllables) > c_nMaxSyllableBytes) return 0;
  if (!m_pDict || !PairRuleHolds(syllables, splitLen, whole)) return 1;
  constexpr int c_nMaxUnits = static_cast<int>(n_usrDictLayout::c_nMaxWordUnits);
  u16 copy[c_nMaxUnits + 1];
  int len = 0;
  // The word ends with a zero unit, whereas the syllable string carries its length in front.
  // Working on a copy keeps the conversion below away from the caller's text.
  while (len < c_nMaxUnits && word[len]) {
    copy[len] = word[len];
    ++len;
  }
  if (word[len]) return 1;  // longer than any stored word
  copy[len] = 0;
  if (TraditionalOn()) {
    if (const CTraditionalConvertEngine* e = CTraditionalConvertEngine::GetInstance()) {
      // Converts at most as many units as the syllable string has: with 2 syllable units and a
      // text of 5, only the first 2. The limit to len keeps the converter inside the copied text.
      int n = n_lstring::UnitLen(syllables);
      if (n > len) n = len;
      e->TraToSimConvertWord(copy, n);
    }
  }
  // Must come before Add, so that records are compared and updated with this pair's split and
  // flags.
  m_pDict->SetPair(splitLen, assoc, whole);
  t_userFreqAdd learner(1);
  (void)m_pDict->Add(reinterpret_cast<const u8*>(syllables), copy, learner, 0, type, false);
  return 1;
}

int t_usrBigramDict::LearnWord(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole) {
  return Learn(syllables, word, splitLen, assoc, whole, m_eDictType);
}

int t_usrBigramDict::LearnTrigger(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole) {
  (void)Learn(syllables, word, splitLen, assoc, whole, e_dictTrigger);
  // Learn's 0 for an overlong syllable string is dropped here, so the answer is always 1.
  return 1;
}

int t_usrBigramDict::IsUsrBigram(const u16* syllables, const u16* word, short splitLen, bool whole, u16& freq,
                                 u32& time, int wordInfo) {
  if (!m_pDict || !word || !PairRuleHolds(syllables, splitLen, whole)) return 0;
  // Passing false for the association flag does not narrow the search, since WordCompare looks
  // only at the split.
  m_pDict->SetPair(splitLen, false, whole);
  return m_pDict->WetherHasTheWord(reinterpret_cast<const u8*>(syllables), word, freq, time, wordInfo, nullptr);
}

int t_usrBigramDict::IsUsrBigramWithInputStrInfo(const u16* syllables, const u16* word, short splitLen, bool whole,
                                                 u16& freq, u32& time, int wordInfo, u16& typedFreq,
                                                 u32& typedTime) {
  if (!m_pDict || !word || !PairRuleHolds(syllables, splitLen, whole)) return 0;
  m_pDict->SetPair(splitLen, false, whole);
  return m_pDict->SearchWordInfo(reinterpret_cast<const u8*>(syllables), word, freq, time, wordInfo, typedFreq,
                                 typedTime)
             ? 1
             : 0;
}

int t_usrBigramDict::MatchPrefixWord(const u16* syllables, const u16* word, t_usrBigramInfo& info, t_heap* heap) {
  if (!m_pDict || !syllables || !word) return 0;
  // Two length bytes and 96 text bytes, or 48 units. A longer prefix finds nothing, but only in
  // traditional mode, where the copy is needed.
  constexpr int c_nCopyBytes = 98;
  u8 copy[c_nCopyBytes];
  const u16* prefix = word;
  if (TraditionalOn()) {
    const int bytes = n_lstring::ByteLen(word);
    if (bytes + 2 > c_nCopyBytes) return 0;
    std::memcpy(copy, word, static_cast<size_t>(bytes) + 2);
    if (const CTraditionalConvertEngine* e = CTraditionalConvertEngine::GetInstance()) {
      u16 units[c_nCopyBytes / 2];
      const int n = bytes / 2;
      // Only the text after the length word is converted, in place and with the same unit count,
      // so the copied length stays valid.
      for (int i = 0; i < n; ++i) units[i] = ReadLe16(copy + 2 + 2 * i);
      e->TraToSimConvertWord(units, n);
      for (int i = 0; i < n; ++i) StoreLe16(copy + 2 + 2 * i, units[i]);
    }
    prefix = reinterpret_cast<const u16*>(copy);
  }
  return m_pDict->MatchPrefixWord(syllables, prefix, info.ppSyllables, info.ppWords, info.pFreq, info.pSecondary,
                                  info.pTime, info.nMax, heap);
}

int t_usrBigramDict::DeleteWord(const u8* syllables, const u16* word) {
  return m_pDict ? m_pDict->Delete(syllables, word) : 0;
}

int t_usrBigramDict::DeleteByWordSuffix(const u16* suffix) {
  return m_pDict ? m_pDict->DeleteByWordSuffix(suffix) : 0;
}

u32 t_usrBigramDict::GetPseudoTime() const { return m_pDict ? m_pDict->GetPseudoTime() : 0; }

int t_usrBigramDict::Average() const {
  // Callers must have checked m_pDict; it is used here without a test.
  const u32 words = m_pDict->GetWordCount();
  if (words == 0) return 1;
  const u32 avg = m_pDict->GetLearnTotal() / words;
  // The cap keeps twelve times the average inside an int: 12 * 0x7FFFFFF is 1610612724. A total of
  // 35 over 10 words gives 3, and an average below 1 counts as 1.
  return avg < 1 ? 1 : static_cast<int>(avg > 0x7FFFFFF ? 0x7FFFFFF : avg);
}

bool t_usrBigramDict::GetTimeAvgMaxFreq(u32& now, int& avg, int& max) const {
  if (!m_pDict) return false;
  now = m_pDict->GetPseudoTime();
  avg = Average();
  // The maximum is taken as twelve times the average, so 3 gives 36; an empty dictionary gives 12.
  max = m_pDict->GetWordCount() == 0 || avg <= 0 ? 12 : 12 * avg;
  return true;
}

u32 t_usrBigramDict::GetMaxInputFreq() const {
  if (!m_pDict) return 0;
  // The same figure as max in GetTimeAvgMaxFreq, but 0 when no dictionary is loaded.
  return m_pDict->GetWordCount() == 0 ? 12 : 12u * static_cast<u32>(Average());
}

void t_usrBigramDict::GetAssocAndUsrBigramNum(u32& assocTotal, u32& learnTotal) const {
  // With no dictionary loaded, both totals keep the values the caller put in.
  if (m_pDict) m_pDict->GetAssocAndUsrBigramNum(assocTotal, learnTotal);
}

void t_usrBigramDict::ResetLastBolckInfo() {
  if (m_pDict) m_pDict->ClearLastBlockInfo();
}

void t_usrBigramDict::SetAppInfoSize(u32 n) {
  // The handle does not remember the size: without a dictionary the call has no effect, and one
  // created later starts from the table's value.
  if (m_pDict) m_pDict->SetAppInfoSize(n);
}

void t_usrBigramDict::SetWordInfo(u32 n) {
  if (m_pDict) m_pDict->SetWordInfoSize(n);
}
