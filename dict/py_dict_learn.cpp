// The learning paths of the dictionary facade: what the user committed,
// imported, received from another device or chose as a picture becomes user
// dictionary entries here. Every text from the Java side is bounded before
// it is read or copied.
#include <new>

#include "dict/learn_context.h"
#include "dict/lumo_ui.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/table_unicode_index.h"
#include "dict/tone_word.h"
#include "dict/usr_dict_layout.h"
#include "runtime/byte_writer.h"
#include "runtime/hybrid.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"

namespace {

constexpr int c_nMaxWordUnits = t_pyDictInterface::sc_nMaxLearnUnits;
constexpr int c_nMaxIds = t_pyDictInterface::sc_nMaxLearnSyllables;
constexpr int c_nPre = i_learnContextSource::sc_nPreContextUnits;
static_assert(2 * c_nMaxIds == static_cast<int>(n_usrDictLayout::c_nMaxSyllableBytes),
              "a learnt word has as many syllables as a user dictionary holds");
static_assert(c_nMaxWordUnits == static_cast<int>(n_usrDictLayout::c_nMaxWordUnits),
              "a learnt word is as long as a user dictionary holds");
static_assert(t_pyDictInterface::sc_nMaxCharReadings >= CSingleWordToneString::c_nMaxReadings,
              "every toned reading of a character is kept");

// Character-index codes from this value on name a reading's code in the
// character-reading table; below c_nSymbolId they are syllable ids already.
constexpr int c_nIndexCodeBase = 0x4000;

// Units of text before its terminator; limit + 1 when there are more than
// limit (the caller refuses it then without reading further).
int BoundedLen(const u16* text, int limit) {
  if (!text) return 0;
  int n = 0;
  while (n <= limit && text[n]) ++n;
  return n;
}

// A syllable string of n ids into dst (an n_lstring, 1 + n units).
void PutIds(u16* dst, const u16* ids, int n) {
  u8* p = reinterpret_cast<u8*>(dst);
  StoreLe16(p, static_cast<u16>(2 * n));
  for (int i = 0; i < n; ++i) StoreLe16(p + 2 + 2 * i, ids[i]);
}

// Visits the reading combinations of n characters like an odometer, the
// first character's readings varying slowest, at most limit of them; stops
// early when visit answers false. The number visited.
template <typename F>
int ForEachCombination(const u16 (*readings)[t_pyDictInterface::sc_nMaxCharReadings], const int* counts, int n,
                       int limit, F visit) {
  for (int i = 0; i < n; ++i)
    if (counts[i] <= 0) return 0;
  int digit[c_nMaxWordUnits] = {};
  u16 ids[c_nMaxWordUnits];
  int visited = 0;
  while (visited < limit) {
    for (int i = 0; i < n; ++i) ids[i] = readings[i][digit[i]];
    ++visited;
    if (!visit(ids)) break;
    int k = n - 1;
    while (k >= 0 && ++digit[k] == counts[k]) digit[k--] = 0;
    if (k < 0) break;
  }
  return visited;
}

// Copies the units of a word n_lstring, zero-terminated, when they fit.
bool CopyWordOut(const u8* lstr, u16* out, int capacity) {
  if (!lstr || !out) return false;
  const int n = n_lstring::UnitLen(lstr);
  if (n + 1 > capacity) return false;
  for (int i = 0; i < n; ++i) out[i] = n_lstring::UnitAt(lstr, i);
  out[n] = 0;
  return true;
}

}  // namespace

int t_pyDictInterface::UsrDict_Add(const u8* syllables, const u16* word, short secondary, EDictType type,
                                   short value, int mode) {
  if (!m_pUsrDict) return 0;
  const u16 v = static_cast<u16>(value);
  switch (mode) {
    case e_addMax: {
      t_userFreqMax learner(v);
      return m_pUsrDict->Add(syllables, word, learner, secondary, type);
    }
    case e_addReplace: {
      t_userFreqReplace learner(v);
      return m_pUsrDict->Add(syllables, word, learner, secondary, type);
    }
    default: {
      t_userFreqAdd learner(1);
      return m_pUsrDict->Add(syllables, word, learner, secondary, type);
    }
  }
}

bool t_pyDictInterface::CharReadings(const u16* word, int len, u16 (*readings)[sc_nMaxCharReadings],
                                     int* counts) const {
  const CSingleWordToneString* tone = CSingleWordToneString::Instance();
  const bool useTone = tone && tone->IsLoaded();
  const bool useIndex = m_pUnicodeIndex && m_pUnicodeIndex->IsAttached() && m_pUi && m_pUi->IsAttached();
  if (!useTone && !useIndex) return false;
  for (int i = 0; i < len; ++i) {
    if (useTone) {
      u16 ids[sc_nMaxCharReadings + 1];
      counts[i] = tone->GetPyidsByUniCode(word[i], ids, sc_nMaxCharReadings + 1);
      for (int k = 0; k < counts[i]; ++k) readings[i][k] = ids[k];
      continue;
    }
    int codes[CTableUnicodeIndex::c_nMaxIndexes];
    const int n = m_pUnicodeIndex->UnicodeToIndex(word[i], codes, CTableUnicodeIndex::c_nMaxIndexes, -1,
                                                  c_nLetterIdBase);
    int m = 0;
    for (int k = 0; k < n && m < sc_nMaxCharReadings; ++k) {
      u32 id = 0xFFFF;
      if (codes[k] >= 0 && codes[k] < c_nSymbolId) {
        id = static_cast<u32>(codes[k]);
      } else if (codes[k] >= c_nIndexCodeBase) {
        // A code the reading table does not hold answers 0xFFFF.
        id = m_pUi->GetPyidFromCode(static_cast<u32>(codes[k] - c_nIndexCodeBase));
      }
      if (id < c_nSymbolId) readings[i][m++] = static_cast<u16>(id);
    }
    counts[i] = m;
  }
  return true;
}

bool t_pyDictInterface::LearnWord(const u16* word, EDictType type, int secondary, t_heap* /*heap*/) {
  const int len = BoundedLen(word, sc_nMaxLearnUnits);
  if (len == 0 || len > sc_nMaxLearnUnits) return false;
  u16 readings[sc_nMaxLearnUnits][sc_nMaxCharReadings];
  int counts[sc_nMaxLearnUnits] = {};
  if (!CharReadings(word, len, readings, counts)) return false;
  ForEachCombination(readings, counts, len, sc_nMaxCombinations, [&](const u16* ids) {
    u16 syl[1 + sc_nMaxLearnSyllables];
    PutIds(syl, ids, len);
    (void)UsrDict_Add(reinterpret_cast<const u8*>(syl), word, static_cast<short>(secondary), type, 1, e_addStep);
    return true;
  });
  return true;
}

int t_pyDictInterface::LearnWordByText(const u16* word, const u16* pinyin, u16 separator, short secondary,
                                       short value, EDictType type, int mode) {
  const int textLen = BoundedLen(pinyin, sc_nMaxPinyinTextUnits);
  if (textLen == 0 || textLen > sc_nMaxPinyinTextUnits) return 0;
  const int wordLen = BoundedLen(word, sc_nMaxLearnUnits);
  if (wordLen == 0 || wordLen > sc_nMaxLearnUnits) return 0;
  const t_pyTree* tree = t_pyTree::GetInstance();
  u16 ids[sc_nMaxLearnSyllables];
  int n = 0;
  for (int start = 0; start <= textLen;) {
    int end = start;
    while (end < textLen && pinyin[end] != separator) ++end;
    const int pieceLen = end - start;
    // Refused before anything is added: a user word holds no more ids.
    if (n == sc_nMaxLearnSyllables) return 0;
    const u16 c = pinyin[start];
    if (pieceLen == 1 && c >= u'0' && c <= u'9') {
      ids[n++] = static_cast<u16>(c - u'0' + c_nDigitIdBase);
    } else if (pieceLen == 1 && c >= u'A' && c <= u'Z') {
      ids[n++] = static_cast<u16>(c - u'A' + c_nLetterIdBase);
    } else {
      if (!tree || !tree->IsLoaded() || pieceLen == 0) return 0;
      u16 letters[sc_nMaxPinyinTextUnits + 1];
      for (int i = 0; i < pieceLen; ++i) letters[i] = pinyin[start + i];
      letters[pieceLen] = 0;
      const t_pyTree::Node* node = tree->Find(letters);
      if (!node || !t_pyTree::IsWholeSyllable(node)) return 0;
      const u16 id = t_pyTree::FirstId(node);
      if (id >= c_nSymbolId) return 0;
      ids[n++] = id;
    }
    start = end + 1;
  }
  u16 syl[1 + sc_nMaxLearnSyllables];
  PutIds(syl, ids, n);
  // A bounded copy: the word is the caller's and is read once here.
  u16 copy[sc_nMaxLearnUnits + 1];
  for (int i = 0; i < wordLen; ++i) copy[i] = word[i];
  copy[wordLen] = 0;
  if (separator == sc_cImportSeparator) {
    if (t_InputInfo* info = t_InputInfo::Instance()) info->SetInputCodeByPyIds(syl);
  }
  return UsrDict_Add(reinterpret_cast<const u8*>(syl), copy, secondary, type, value, mode);
}

int t_pyDictInterface::LearnWord(const u16* word, const u16* pinyin, int secondary, t_heap* /*heap*/, short value,
                                 EDictType type, int mode) {
  return LearnWordByText(word, pinyin, sc_cImportSeparator, static_cast<short>(secondary), value, type, mode);
}

int t_pyDictInterface::LearnWord(const u16* word, const u16* pinyin, int secondary, t_heap* /*heap*/) {
  return LearnWordByText(word, pinyin, sc_cNetworkSeparator, static_cast<short>(secondary), 1, e_dictUsrExtra,
                         e_addStep);
}

bool t_pyDictInterface::ComposePictureAssocBigram(const u16* preIds, const u16* preText, const u8* picSyllables,
                                                  const u16* picWord, t_pairText& out) {
  if (!preIds || !preText || !picSyllables || !picWord) return false;
  const int pre = BoundedLen(preText, c_nPre - 1);
  const int picIds = n_lstring::UnitLen(picSyllables);
  const int pic = BoundedLen(picWord, sc_nMaxLearnUnits);
  if (pre > c_nPre - 1 || pre + picIds > sc_nMaxLearnSyllables || pre + pic > sc_nMaxLearnUnits) return false;
  u16 ids[sc_nMaxLearnSyllables];
  for (int i = 0; i < pre; ++i) ids[i] = preIds[i];
  for (int i = 0; i < picIds; ++i) ids[pre + i] = n_lstring::UnitAt(picSyllables, i);
  PutIds(out.m_aSyllables, ids, pre + picIds);
  for (int i = 0; i < pre; ++i) out.m_szText[i] = preText[i];
  for (int i = 0; i < pic; ++i) out.m_szText[pre + i] = picWord[i];
  out.m_szText[pre + pic] = 0;
  out.m_nSplit = pre;
  return true;
}

bool t_pyDictInterface::ComposePictureAssocBigramForDelete(const u8* syllables, const u16* word1, const u16* word2,
                                                           t_pairText& out) {
  if (!syllables || !word1 || !word2) return false;
  const int n = n_lstring::UnitLen(syllables);
  const int a = BoundedLen(word1, sc_nMaxLearnUnits), b = BoundedLen(word2, sc_nMaxLearnUnits);
  if (2 * n > sc_nMaxLearnSyllables || a + b > sc_nMaxLearnUnits) return false;
  u16 ids[sc_nMaxLearnSyllables];
  for (int i = 0; i < n; ++i) ids[i] = ids[n + i] = n_lstring::UnitAt(syllables, i);
  PutIds(out.m_aSyllables, ids, 2 * n);
  for (int i = 0; i < a; ++i) out.m_szText[i] = word1[i];
  for (int i = 0; i < b; ++i) out.m_szText[a + i] = word2[i];
  out.m_szText[a + b] = 0;
  out.m_nSplit = a;
  return true;
}

int t_pyDictInterface::LearnContextPair(t_usrBigramDict* dict, const u8* syllables, const u16* word) {
  i_learnContextSource* src = GetLearnContextSource();
  if (!dict || !src) return 0;
  u16 preIds[c_nPre] = {};
  u16 preText[c_nPre] = {};
  src->GetPreContext(preIds, preText);
  // Whatever the source wrote, the text ends inside its buffer.
  preText[c_nPre - 1] = 0;
  t_pairText pair;
  if (!ComposePictureAssocBigram(preIds, preText, syllables, word, pair) || pair.m_nSplit == 0) return 0;
  return dict->LearnWord(pair.m_aSyllables, pair.m_szText, pair.m_nSplit, false, false);
}

int t_pyDictInterface::LearnPictureAssocBigram(const u8* picSyllables, const u16* picWord) {
  return LearnContextPair(GetPicAssocUsrDict(), picSyllables, picWord);
}

int t_pyDictInterface::LearnCloudSmileAssocBigram(const u8* syllables, const u16* word) {
  return LearnContextPair(m_apPicBigram[3], syllables, word);
}

int t_pyDictInterface::AddPictureAssocBigram(const u8* syllables, const u16* word1, const u16* word2) {
  t_pairText pair;
  if (!m_apPicBigram[0] || !ComposePictureAssocBigramForDelete(syllables, word1, word2, pair)) return 0;
  return m_apPicBigram[0]->LearnWord(pair.m_aSyllables, pair.m_szText, pair.m_nSplit, false, false);
}

int t_pyDictInterface::DetetePictureAssocBigram(const u8* syllables, const u16* word1, const u16* word2) {
  t_pairText pair;
  if (!ComposePictureAssocBigramForDelete(syllables, word1, word2, pair)) return 0;
  const u8* syl = reinterpret_cast<const u8*>(pair.m_aSyllables);
  // A pair is learnt into one of the three, so requiring all three to hold
  // it would report every real delete as a failure: the pair is gone once
  // each has been asked, so any one that held it makes the delete a success.
  int deleted = 0;
  for (int i = 0; i < 3; ++i) {
    if (m_apPicBigram[i] && m_apPicBigram[i]->DeleteWord(syl, pair.m_szText) > 0) deleted = 1;
  }
  return deleted;
}

int t_pyDictInterface::DeletePicWordById(u16 id) {
  u16 hex[5];
  t_toneWord::convPicIdToHexStr(id, hex);
  const u16 word[] = {u'e', u'x', hex[0], hex[1], hex[2], hex[3], 0};
  bool all = true;
  int last = m_pUsrDict ? m_pUsrDict->DeletePicWordById(word) : 0;
  if (!last) all = false;
  for (int i = 0; i < 3; ++i) {
    last = m_apPicBigram[i] ? m_apPicBigram[i]->DeleteByWordSuffix(word) : 0;
    if (i < 2 && !last) all = false;
  }
  return all ? last : 0;
}

bool t_pyDictInterface::CalibrateName(const u16* name, u16* out, int outCapacity, t_heap* heap) {
  const int len = BoundedLen(name, sc_nMaxLearnUnits);
  if (len == 0 || len > sc_nMaxLearnUnits || !out || outCapacity < 1 || !heap || !m_pUsrDict) return false;
  const CSingleWordToneString* tone = CSingleWordToneString::Instance();
  if (!tone || !tone->IsLoaded()) return false;
  t_usrDict* mainDict = m_pUsrDict->GetDict(e_usrDictMain);
  t_usrDict* cmDict = m_pUsrDict->GetDict(e_usrDictCm);
  if (!mainDict || !cmDict) return false;
  u16 readings[sc_nMaxLearnUnits][sc_nMaxCharReadings];
  int counts[sc_nMaxLearnUnits] = {};
  if (!CharReadings(name, len, readings, counts)) return false;

  auto* cmResults = static_cast<t_ResultSt*>(heap->Alloc(sizeof(t_ResultSt) * sc_nMaxCalibrateResults));
  auto* mainResults = static_cast<t_ResultSt*>(heap->Alloc(sizeof(t_ResultSt) * sc_nMaxCalibrateResults));
  if (!cmResults || !mainResults) return false;
  // A run of one syllable string holds at most this many words (GetWord).
  constexpr int c_nRunWords = 64;
  const u8* mainWords[sc_nMaxCalibrateMainWords];
  int mainScores[sc_nMaxCalibrateMainWords];
  bool matched = false, fallback = false;
  int best = 0;
  ForEachCombination(readings, counts, len, sc_nMaxCombinations, [&](const u16* ids) {
    u16 syl[1 + sc_nMaxLearnSyllables];
    PutIds(syl, ids, len);
    const u8* sylBytes = reinterpret_cast<const u8*>(syl);
    s_idStage stages[sc_nMaxLearnSyllables];
    for (int i = 0; i < len; ++i) stages[i] = {static_cast<i16>(ids[i] + 1), static_cast<i16>(ids[i])};
    bool longer = false;
    const int cmN =
        m_pUsrDict->MatchPrefixStage(sylBytes, stages, cmResults, sc_nMaxCalibrateResults, longer, e_usrDictCm);
    if (cmN <= 0) return true;
    const int mainN = m_pUsrDict->MatchPrefixStage(sylBytes, stages, mainResults, sc_nMaxCalibrateResults, longer,
                                                   e_usrDictMain);
    int nMain = 0;
    t_idWordSt got[c_nRunWords];
    int scores[c_nRunWords];
    for (int r = 0; r < mainN && nMain < sc_nMaxCalibrateMainWords; ++r) {
      const int n = m_pUsrDict->GetWord(got, nullptr, scores, nullptr, nullptr, &mainResults[r]);
      for (int k = 0; k < n && nMain < sc_nMaxCalibrateMainWords; ++k) {
        if (const u8* w = mainDict->GetWordLstr(got[k].m_nPos)) {
          mainWords[nMain] = w;
          mainScores[nMain++] = scores[k];
        }
      }
    }
    bool matchedHere = false;
    const u8* firstCm = nullptr;
    for (int r = 0; r < cmN; ++r) {
      const int n = m_pUsrDict->GetWord(got, nullptr, nullptr, nullptr, nullptr, &cmResults[r]);
      for (int k = 0; k < n; ++k) {
        const u8* cw = cmDict->GetWordLstr(got[k].m_nPos);
        if (!cw) continue;
        if (!firstCm) firstCm = cw;
        for (int m = 0; m < nMain; ++m) {
          if (n_lstring::Compare(cw, mainWords[m]) != 0) continue;
          matchedHere = true;
          if ((!matched || mainScores[m] < best) && CopyWordOut(cw, out, outCapacity)) {
            matched = true;
            best = mainScores[m];
          }
        }
      }
    }
    if (!matchedHere && !matched && CopyWordOut(firstCm, out, outCapacity)) fallback = true;
    return true;
  });
  return matched || fallback;
}
