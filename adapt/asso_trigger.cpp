/*
 * Keeps a ring of recently committed words and, for each, two maps of words it triggers, then
 * merges those maps into ranked candidates. A commit fills the maps of a new ring element and then
 * learns pairs between it and the elements at least two places back; a backspace takes those pairs
 * back, shortens the word and learns again. GetTriggerAssoWords reads the ring without changing
 * its words and sums the weights per word. The maps hold pointers into their element's arena, so a
 * gathered entry is good only while the ring stays as it is.
 */
#include "adapt/asso_trigger.h"

#include <cstring>
#include <limits>
#include <new>

#include "dict/predict_bigram.h"
#include "dict/py_dict_interface.h"
#include "dict/sys_dict.h"
#include "dict/traditional_convert_engine.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_assoTrigger;

t_assoTrigger* t_assoTrigger::ms_pInstance = nullptr;

namespace {

// The marks after which a sentence goes on with new words: what was typed
// before them triggers the mark, and the context starts afresh.
constexpr u16 c_aPunctuation[8] = {',', '.', '!', '?', 0xFF0C, 0x3002, 0xFF01, 0xFF1F};

// A committed word longer than this is not measured further: it is far
// beyond every record anyway.
constexpr int c_nWordScanLimit = 0x7FFF;

bool TraditionalOn() {
  const t_parameters* p = t_parameters::GetInstance();
  return p && p->IsTradition();
}

int PyUnits(const u16* pinyin) { return n_lstring::UnitLen(pinyin); }

// The joined pinyin-id string and text of a pair; false when they do not
// fit the buffers (the callers' length limits keep them well inside).
bool Join(const u16* firstPy, const u16* firstWord, int firstLen, const u16* secondPy, const u16* secondWord,
          int secondLen, u16 (&py)[c_nPyUnits], u16 (&text)[c_nPyUnits]) {
  const int n = firstLen + secondLen;
  // The sum may reach 24: py then uses its 25 units for the length and 24 ids, and text has its
  // last unit left for the zero. The id strings must be as long as the texts, or the copies below
  // would read the wrong units.
  if (n >= c_nPyUnits || PyUnits(firstPy) != firstLen || PyUnits(secondPy) != secondLen) return false;
  // The length counts bytes. Words of 2 and 3 characters give py[0] = 10, with ids at 1 to 2 and 3
  // to 5.
  py[0] = static_cast<u16>(2 * n);
  std::memcpy(py + 1, firstPy + 1, 2 * static_cast<size_t>(firstLen));
  std::memcpy(py + 1 + firstLen, secondPy + 1, 2 * static_cast<size_t>(secondLen));
  std::memcpy(text, firstWord, 2 * static_cast<size_t>(firstLen));
  std::memcpy(text + firstLen, secondWord, 2 * static_cast<size_t>(secondLen));
  text[n] = 0;
  return true;
}

}  // namespace

// ---- Singleton ------------------------------------------------------------

t_assoTrigger* t_assoTrigger::Instance() {
  // A failed allocation gives null, and the next call tries again.
  if (!ms_pInstance) ms_pInstance = new (std::nothrow) t_assoTrigger();
  return ms_pInstance;
}

// Calling this twice does no harm. A later Instance builds a new object, which needs Init again.
void t_assoTrigger::DestroyIns() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_assoTrigger::t_assoTrigger() {
  m_pPersonal = new (std::nothrow) t_usrBigramDict(false);
  (void)m_gather.Init(4);
  for (t_UCWord& e : m_aCycle) e.Clear();
}

t_assoTrigger::~t_assoTrigger() { delete m_pPersonal; }

// Makes a ring slot ready for another word. The maps are emptied before the arena is reset because
// their keys and pinyin strings live in it.
void t_assoTrigger::t_UCWord::Clear() {
  length = 0;
  total = 0;
  word[0] = 0;
  pinyin[0] = 0;
  (void)general.Init(4);
  (void)personal.Init(4);
  arena.Reset();
}

// A missing facade or user dictionary does not stop loading. Word totals then stay 0, and personal
// pairs get the share of a word never learnt.
bool t_assoTrigger::Init(t_pyDictInterface* facade) {
  t_usrDict* main = nullptr;
  if (facade && facade->GetUsrDict()) main = facade->GetUsrDict()->GetDict(e_usrDictMain);
  return Init(main);
}

bool t_assoTrigger::Init(t_usrDict* mainDict) {
  // The main dictionary given to the first successful call stays; a later call does not replace
  // it.
  if (m_bLoaded) return true;
  // The table belongs to the dictionary facade, which attaches and deletes
  // it; it is looked up afresh at each use so that nothing here outlives it.
  const t_predictBigram* table = t_predictBigram::m_pGeneralTrigger;
  if (!table || !table->IsLoaded() || !m_pPersonal) return false;
  // The loaded flag is set after this has succeeded, so a failed load leaves the object idle and
  // Init can be called again.
  if (!m_pPersonal->LoadDict(e_usrBigramTrigger)) return false;
  m_pMainDict = mainDict;
  m_bLoaded = true;
  return true;
}

// ---- The cycle ------------------------------------------------------------

int t_assoTrigger::GetCycleArrayLen() const {
  // Equal indices mean either empty or full, and m_bFull tells which. With start 4 and write 1 the
  // length is (1 + 6 - 4) % 6 = 3.
  return m_bFull ? c_nCycleSize : (m_nWrite + c_nCycleSize - m_nStart) % c_nCycleSize;
}

void t_assoTrigger::ClearCycleArray() {
  // The elements keep their contents here; a slot is cleared when GetEmptyEleAndIncrease hands it
  // out again.
  m_nStart = 0;
  m_nWrite = 0;
  m_bFull = false;
}

t_assoTrigger::t_UCWord* t_assoTrigger::GetElementFromCycleArray(int i) {
  if (i < 0 || i >= GetCycleArrayLen()) return nullptr;
  // Counts back from the slot before the write index. With write at 2, element 0 is slot 1 and
  // element 3 is slot 4.
  return &m_aCycle[(m_nWrite + c_nCycleSize - 1 - i) % c_nCycleSize];
}

const t_assoTrigger::t_UCWord* t_assoTrigger::GetElementFromCycleArray(int i) const {
  return const_cast<t_assoTrigger*>(this)->GetElementFromCycleArray(i);
}

// Hands out the slot for a new newest word. In a full ring that slot holds the oldest word, so the
// start moves along with the write index: after six commits both are 0, and the seventh reuses
// slot 0 and leaves both at 1.
t_assoTrigger::t_UCWord* t_assoTrigger::GetEmptyEleAndIncrease() {
  t_UCWord* e = &m_aCycle[m_nWrite];
  e->Clear();
  m_nWrite = (m_nWrite + 1) % c_nCycleSize;
  if (m_bFull) m_nStart = (m_nStart + 1) % c_nCycleSize;
  if (m_nStart == m_nWrite) m_bFull = true;
  return e;
}

// Removes the newest element. The start index stays, so a full ring drops to five words, and a
// word overwritten earlier does not come back.
void t_assoTrigger::BackSpaceCycleArr() {
  if (GetCycleArrayLen() == 0) return;
  m_nWrite = (m_nWrite + c_nCycleSize - 1) % c_nCycleSize;
  m_bFull = false;
  m_aCycle[m_nWrite].Clear();
}

const u16* t_assoTrigger::GetCycleWord(int i) const {
  const t_UCWord* e = GetElementFromCycleArray(i);
  return e ? e->word : nullptr;
}

const u16* t_assoTrigger::GetCycleWordPinyin(int i) const {
  const t_UCWord* e = GetElementFromCycleArray(i);
  return e ? e->pinyin : nullptr;
}

// ---- Commits --------------------------------------------------------------

bool t_assoTrigger::IsPunctuation(const u16* pinyin, const u16* word) {
  // Byte length 2 means a single id. A symbol that is not in the list is handled as an ordinary
  // word.
  if (n_lstring::ByteLen(pinyin) != 2 || pinyin[1] != c_nSymbolId) return false;
  for (u16 c : c_aPunctuation)
    if (word[0] == c) return true;
  return false;
}

// Takes one commit through checking, conversion, and then one of three ways: remembered as
// pending, learnt as a mark that ends the context, or added to the ring. The pinyin must hold one
// id per character, otherwise the call changes nothing.
void t_assoTrigger::HandleUsrInputLearnWordTrigger(const u16* pinyin, const u16* word, bool pending) {
  if (!m_bLoaded || !pinyin || !word) return;
  const int len = s_strnlen16(word, c_nWordScanLimit);
  // An empty word would make an empty element, which the cycle reads as none.
  if (len == 0 || n_lstring::ByteLen(pinyin) != 2 * len) return;
  // Such a word does not fit an element. It ends the pending state but leaves the ring alone, so
  // the next word still follows the earlier ones.
  if (len > c_nMaxWordChars) {
    DropPending();
    return;
  }
  // Conversion works on a copy, and the pending word, the ring and the learnt pairs all take their
  // text from it. The caller's string is left untouched.
  u16 copy[c_nMaxWordChars + 1];
  std::memcpy(copy, word, 2 * static_cast<size_t>(len));
  copy[len] = 0;
  if (TraditionalOn())
    if (const CTraditionalConvertEngine* t = CTraditionalConvertEngine::GetInstance()) t->TraToSimConvertWord(copy, len);
  if (pending) {
    std::memcpy(m_aPending, copy, sizeof(copy));
    m_nPendingLen = len;
    return;
  }
  DropPending();
  if (IsPunctuation(pinyin, copy)) {
    // Learning reads the ring, so it must come before the context is cleared.
    LearnPunctation2PT(pinyin, copy[0]);
    ClearContext();
    return;
  }
  // From here the new word is element 0. Its maps are filled before LearnT2PT, which also raises
  // counts in this element when an earlier one holds the same word.
  t_UCWord* e = GetEmptyEleAndIncrease();
  std::memcpy(e->pinyin, pinyin, 2 * static_cast<size_t>(len + 1));
  std::memcpy(e->word, copy, sizeof(copy));
  e->length = static_cast<u16>(len);
  SetGT2UCWord(*e);
  SetPT2UCWord(*e);
  LearnT2PT();
}

void t_assoTrigger::HandleUsrInputbackSpace() {
  if (!m_bLoaded) return;
  DropPending();
  BackSpace();
}

void t_assoTrigger::ClearContext() {
  if (!m_bLoaded) return;
  ClearCycleArray();
  DropPending();
}

// The ring's personal maps hold counts taken from the dictionary. The context goes too, or the
// deleted pairs would still be offered.
void t_assoTrigger::DeleteGT() {
  if (!m_bLoaded) return;
  (void)m_pPersonal->ClearDict();
  ClearContext();
}

int t_assoTrigger::SavePersonalTriggerDict() { return m_bLoaded ? m_pPersonal->SaveDict() : 0; }

// ---- The maps of an element -----------------------------------------------

void t_assoTrigger::SetGT2UCWord(t_UCWord& e) {
  // Emptied first: after a backspace the map of the longer word must go
  // even when the shortened one has no id.
  (void)e.general.Init(4);
  // The arena is not reset here, because the personal map may still point into it; old strings
  // stay until Clear.
  if (e.length == 0 || !m_pIdSource) return;
  const t_predictBigram* table = t_predictBigram::m_pGeneralTrigger;
  const t_sysDict* sys = t_sysDict::Instance();
  if (!table || !table->IsLoaded() || !sys || !sys->IsAttached()) return;
  // Two steps lead to the table key: the source gives a word id, and the system dictionary turns
  // it into the offset the table is asked for. A word that fails either step keeps an empty
  // general map.
  const i32 id = m_pIdSource->CalculateID(e.pinyin, e.word);
  if (id < 0) return;
  const u32 key = sys->ConvertOffset(static_cast<u32>(id));
  if (key == n_sysDictLayout::c_nNoWord) return;
  t_preBigInfo entries[c_nGeneralPerWord];
  const int n = table->FindBigramPredict(key, entries, c_nGeneralPerWord);
  t_sysDict::t_wordInfo info;
  for (int k = 0; k < n; ++k) {
    const t_preBigInfo& en = entries[k];
    u16 text[c_nMaxWordChars + 1];
    u16 py[c_nPyUnits];
    int chars;
    // A non-zero kind carries a single character in value itself, so it must be non-zero and fit
    // 16 bits. It gets the symbol id as its pinyin.
    if (en.kind != 0) {
      if (en.value == 0 || en.value > 0xFFFF) continue;
      text[0] = static_cast<u16>(en.value);
      text[1] = 0;
      py[0] = 2;
      py[1] = c_nSymbolId;
      chars = 1;
    } else {
      // The table's entries are outside data: the word must be a system word
      // whose length agrees with the entry's ids and fits the records.
      chars = en.pyIdCount;
      if (chars < 1 || chars > c_nMaxWordChars || !sys->GetSysWord(en.value, info, INPUT_STROKE))
        continue;
      if (info.pyCount != chars || s_strnlen16(info.word, c_nMaxWordChars + 1) != chars) continue;
      std::memcpy(text, info.word, 2 * static_cast<size_t>(chars));
      text[chars] = 0;
      py[0] = static_cast<u16>(2 * chars);
      std::memcpy(py + 1, en.pyIds, 2 * static_cast<size_t>(chars));
    }
    t_mapValue v;
    // When the table lists a word twice, the later weight replaces the earlier one and the first
    // pinyin stays.
    if (e.general.Get(text, v)) {
      v.m_nCount = en.weight;
      (void)e.general.Set(text, v, false);
      continue;
    }
    // text and py end with this pass of the loop, so the map needs copies that live as long as the
    // element. When the arena has no room, the entries stored so far stay.
    u16* k16 = e.arena.DupStrToSz(text, static_cast<size_t>(chars));
    u16* p16 = static_cast<u16*>(e.arena.DupBin(py, 2 * static_cast<size_t>(chars + 1)));
    if (!k16 || !p16) return;
    (void)e.general.Set(k16, t_mapValue{en.weight, p16});
  }
}

// Rebuilds the personal map from the dictionary's pairs that begin with this word, cutting each
// pair back into its second word and pinyin.
void t_assoTrigger::SetPT2UCWord(t_UCWord& e) {
  (void)e.personal.Init(4);
  e.total = 0;
  if (e.length == 0) return;
  const size_t cap = c_nPersonalPerWord;
  t_usrBigramInfo info;
  // Five parallel arrays, where index p describes one pair. If one of them cannot be allocated the
  // match is skipped and the map stays empty.
  info.ppWords = static_cast<u16**>(m_workHeap.Alloc(cap * sizeof(u16*)));
  info.ppSyllables = static_cast<u16**>(m_workHeap.Alloc(cap * sizeof(u16*)));
  info.pFreq = static_cast<u16*>(m_workHeap.Alloc(cap * sizeof(u16)));
  info.pSecondary = static_cast<u16*>(m_workHeap.Alloc(cap * sizeof(u16)));
  info.pTime = static_cast<u32*>(m_workHeap.Alloc(cap * sizeof(u32)));
  info.nMax = static_cast<i32>(cap);
  if (info.ppWords && info.ppSyllables && info.pFreq && info.pSecondary && info.pTime) {
    u16 wordLstr[c_nPyUnits];
    wordLstr[0] = static_cast<u16>(2 * e.length);
    std::memcpy(wordLstr + 1, e.word, 2 * static_cast<size_t>(e.length));
    const int n = m_pPersonal->MatchPrefixWord(e.pinyin, wordLstr, info, &m_workHeap);
    const int first = e.length;
    for (int p = 0; p < n && p < info.nMax; ++p) {
      // A pair learnt once has not recorded its split yet; its text starts
      // with this word all the same.
      const u16 sec = info.pSecondary[p];
      const int split = (sec & n_usrBigramBits::c_nSplitMask) >> n_usrBigramBits::c_nSplitShift;
      // The same text can be split in different places. A pair recorded with split 2 belongs to
      // its two-character first word, so a one-character word that also begins the text passes it
      // over.
      if (sec != 0 && split != first) continue;
      const u16* text = info.ppWords[p];
      const u16* syl = info.ppSyllables[p];
      if (!text || !syl) continue;
      // A text of 5 characters after a first word of 2 leaves 3, copied from behind the length
      // unit and the first word. The syllables must leave the same number.
      const int chars = PyUnits(text) - first;
      if (chars < 1 || chars > c_nMaxWordChars || PyUnits(syl) - first != chars) continue;
      u16 second[c_nMaxWordChars + 1];
      u16 py[c_nPyUnits];
      std::memcpy(second, text + 1 + first, 2 * static_cast<size_t>(chars));
      second[chars] = 0;
      py[0] = static_cast<u16>(2 * chars);
      std::memcpy(py + 1, syl + 1 + first, 2 * static_cast<size_t>(chars));
      RaisePersonal(e, second, py, info.pFreq[p], true);
    }
  }
  // RaisePersonal has copied what it keeps into the element's arena, so the work memory can go.
  m_workHeap.Reset();
}

// A word already present keeps its pinyin and only its count changes. An absent one starts at
// count in either mode, unless its length is outside 1 to 23 or its ids do not match.
void t_assoTrigger::RaisePersonal(t_UCWord& e, const u16* word, const u16* pinyin, i32 count, bool setExactly) {
  t_mapValue v;
  if (e.personal.Get(word, v)) {
    v.m_nCount = setExactly ? count : v.m_nCount + count;
    (void)e.personal.Set(word, v, false);
    return;
  }
  const int chars = s_strnlen16(word, c_nMaxWordChars + 1);
  if (chars < 1 || chars > c_nMaxWordChars || PyUnits(pinyin) != chars) return;
  // Callers pass stack buffers or strings of another ring element, which may be overwritten while
  // this element lives on.
  u16* k16 = e.arena.DupStrToSz(word, static_cast<size_t>(chars));
  u16* p16 = static_cast<u16*>(e.arena.DupBin(pinyin, 2 * static_cast<size_t>(chars + 1)));
  if (!k16 || !p16) return;
  (void)e.personal.Set(k16, t_mapValue{count, p16});
}

// ---- Learning and backspace -----------------------------------------------

void t_assoTrigger::LearnT2PT() {
  const int len = GetCycleArrayLen();
  if (len < 3) return;
  t_UCWord& cur = *GetElementFromCycleArray(0);
  // After A B C D, D is element 0 and C element 1, so the pairs learnt are B-D and A-D.
  for (int k = 2; k < len; ++k) {
    t_UCWord& ek = *GetElementFromCycleArray(k);
    if (ek.length + cur.length > c_nMaxPairChars) continue;
    u16 py[c_nPyUnits], text[c_nPyUnits];
    if (!Join(ek.pinyin, ek.word, ek.length, cur.pinyin, cur.word, cur.length, py, text)) continue;
    (void)m_pPersonal->LearnTrigger(py, text, ek.length, false, false);
    // The map is raised along with the dictionary, so the next gathering sees the new count
    // without another match.
    RaisePersonal(ek, cur.word, cur.pinyin, 1, false);
    t_mapValue v;
    if (!ek.personal.Get(cur.word, v)) continue;
    // Elements holding the same earlier word must agree on the count. If it stands at 2 and 4 with
    // count n, the pass for 2 sets both to n + 1 and the pass for 4 sets both to n + 2.
    for (int j = 0; j < len; ++j) {
      if (j == k) continue;
      t_UCWord& ej = *GetElementFromCycleArray(j);
      if (s_strcmp16(ej.word, ek.word) == 0) RaisePersonal(ej, cur.word, cur.pinyin, v.m_nCount, true);
    }
  }
}

// The mark itself is not in the ring, so element 0 is the word right before it and the loop starts
// one further back. No map is raised, because the caller clears the context next.
void t_assoTrigger::LearnPunctation2PT(const u16* pinyin, u16 mark) {
  const int len = GetCycleArrayLen();
  if (len < 3) return;
  const u16 markText[2] = {mark, 0};
  for (int k = 1; k < len; ++k) {
    const t_UCWord& ek = *GetElementFromCycleArray(k);
    if (ek.length > c_nMaxPunctPairWord) continue;
    u16 py[c_nPyUnits], text[c_nPyUnits];
    if (!Join(ek.pinyin, ek.word, ek.length, pinyin, markText, 1, py, text)) continue;
    (void)m_pPersonal->LearnTrigger(py, text, ek.length, false, false);
  }
}

// Undoes the pairs of the newest word, cuts its last character, and learns the pairs of what
// remains. The undoing comes first because it needs the full text and ids.
void t_assoTrigger::BackSpace() {
  const int len = GetCycleArrayLen();
  if (len == 0) return;
  t_UCWord& e0 = *GetElementFromCycleArray(0);
  if (e0.length == 0) return;
  for (int k = 2; k < len; ++k) {
    t_UCWord& ek = *GetElementFromCycleArray(k);
    if (ek.length + e0.length > c_nMaxPairChars) continue;
    u16 py[c_nPyUnits], text[c_nPyUnits];
    if (!Join(ek.pinyin, ek.word, ek.length, e0.pinyin, e0.word, e0.length, py, text)) continue;
    if (t_usrBigramDictImpl* d = m_pPersonal->GetDict()) {
      // The split and flags are the ones LearnTrigger was given for this pair.
      d->SetPair(ek.length, false, false);
      (void)d->BackSpace(reinterpret_cast<const u8*>(py), text, 0);
    }
    t_mapValue v;
    if (ek.personal.Get(e0.word, v)) {
      v.m_nCount = v.m_nCount > 0 ? v.m_nCount - 1 : 0;
      (void)ek.personal.Set(e0.word, v, false);
    }
  }
  // The last character goes with its pinyin id, so that the pairs learnt
  // again below keep text and ids in step.
  --e0.length;
  e0.word[e0.length] = 0;
  e0.pinyin[0] = static_cast<u16>(2 * e0.length);
  // Nothing is left to learn, so the slot is given back and the word before becomes the newest.
  if (e0.length == 0) {
    BackSpaceCycleArr();
    return;
  }
  // The shortened word is a different key, so both of its maps are rebuilt. The personal one is
  // read after learning and thus includes the pairs just stored.
  LearnT2PT();
  SetGT2UCWord(e0);
  SetPT2UCWord(e0);
}

// ---- Gathering ------------------------------------------------------------

bool t_assoTrigger::Skipped(const u16* word, int i) const {
  if (!word || !word[0]) return true;
  if (m_nPendingLen > 0 && s_strcmp16(word, m_aPending) == 0) return true;
  // Leaves out words already typed two or more places after element i. For i = 3 elements 0 and 1
  // are compared; for i = 1 none is.
  for (int j = 0; j + 2 <= i; ++j)
    if (s_strcmp16(word, GetElementFromCycleArray(j)->word) == 0) return true;
  return false;
}

// Adds up the weights a word gets from different elements and from both maps; the pinyin seen
// first stays.
void t_assoTrigger::Gather(const u16* word, const u16* pinyin, float weight) {
  t_gatherValue v;
  if (m_gather.Get(word, v)) {
    v.m_fWeight += weight;
    (void)m_gather.Set(word, v, false);
    return;
  }
  (void)m_gather.Set(word, t_gatherValue{weight, pinyin});
}

void t_assoTrigger::TrivalGTMap(int i) {
  const t_UCWord& e = *GetElementFromCycleArray(i);
  e.general.ForEach([&](const u16* word, const t_mapValue& v) {
    // A frequency of 1024 becomes 0.5.
    if (!Skipped(word, i)) Gather(word, v.m_pPinyin, static_cast<float>(v.m_nCount) * c_fGeneralScale);
  });
}

void t_assoTrigger::TrivalPTMap(int i) {
  t_UCWord& e = *GetElementFromCycleArray(i);
  if (m_pMainDict) {
    u16 freq = 0;
    u32 time = 0;
    // The total is looked up at each gathering, since the user dictionary may have changed after
    // the commit. A word not found keeps its earlier total, which starts at 0.
    if (m_pMainDict->WetherHasTheWord(reinterpret_cast<const u8*>(e.pinyin), e.word, freq, time, 0, nullptr))
      e.total = freq;
  }
  const u32 total = e.total;
  e.personal.ForEach([&](const u16* word, const t_mapValue& v) {
    // A pair must have been learnt at least twice. With a total of 20, a count of 3 gives 0.15 and
    // the weight 1.15; with a total of 40, a count of 2 gives 0.05 and is dropped.
    if (v.m_nCount <= 1 || Skipped(word, i)) return;
    // A word the user never learnt has no uses to share: its triggers rank
    // above every other weight.
    const float r = total == 0 ? c_fUnlearntShare : static_cast<float>(v.m_nCount) / static_cast<float>(total);
    if (static_cast<double>(r) <= c_dMinShare) return;
    Gather(word, v.m_pPinyin, r + 1.0f);
  });
}

void t_assoTrigger::GetTriggerAssoWords(t_assoTriggerWord* out, int max, int& count) {
  // Set first, so that each early return reports no words.
  count = 0;
  if (!m_bLoaded) return;
  const int len = GetCycleArrayLen();
  if (len < 2) return;
  (void)m_gather.Init(4);
  // Element 0 is left out: its triggers are for words further on than the next one.
  for (int i = 1; i < len; ++i) {
    TrivalGTMap(i);
    TrivalPTMap(i);
  }
  int n = 0;
  m_gather.ForEach([&](const u16* word, const t_gatherValue& v) {
    // The limit applies in the map's visiting order, before ranking.
    if (n >= c_nMaxResults || !v.m_pPinyin) return;
    const int chars = s_strnlen16(word, c_nMaxWordChars + 1);
    if (chars < 1 || chars > c_nMaxWordChars || PyUnits(v.m_pPinyin) != chars) return;
    t_assoTriggerWord& r = m_aResult[n++];
    std::memcpy(r.word, word, 2 * static_cast<size_t>(chars));
    r.word[chars] = 0;
    r.length = static_cast<u16>(chars);
    std::memcpy(r.pinyin, v.m_pPinyin, 2 * static_cast<size_t>(chars + 1));
    r.weight = v.m_fWeight;
  });
  // Larger weight first, equal weights in gathering order. An insertion sort
  // of indices: stable, at most 256 records, and no allocation after a commit.
  u16 order[c_nMaxResults];
  for (int k = 0; k < n; ++k) {
    int j = k;
    // The strict comparison keeps equal weights in order: 1.2, 0.5, 1.2 gives the indices 0, 2, 1.
    while (j > 0 && m_aResult[k].weight > m_aResult[order[j - 1]].weight) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = static_cast<u16>(k);
  }
  // With no output array the count stays 0.
  if (!out) return;
  for (int k = 0; k < n && k < max; ++k) {
    out[k] = m_aResult[order[k]];
    ++count;
  }
}
