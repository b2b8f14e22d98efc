#include "engine/core_controller.h"

#include <cstring>
#include <initializer_list>

#include "adapt/asso_trigger.h"
#include "adapt/committed_word.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/usr_archives.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

constexpr u16 c_uApostrophe = '\'';
// The special context texts of the context adjuster.
constexpr const char c_szSentenceStart[] = "_FC_";
constexpr const char c_szAfterNumber[] = "_NUM_";
constexpr const char c_szNoSpecial[] = "";
// The marker the current input takes for an input that was not typed.
constexpr u16 c_szNotTyped[] = u"Pk";
// Keyboards whose commits the controller follows.
bool IsFollowedKeyboard(EKeyboardType k) {
  return k == KEYBOARD_9KEY || k == KEYBOARD_26KEY || k == KEYBOARD_26KEY_SP || k == KEYBOARD_9KEY_SP;
}

// Word types by what the controller does with them.
enum e_ctrlWordType : u32 {
  e_typeEmoticonWord = 14,
  e_typeAssoPicture = 27,
  e_typeCloudA = 28,     // cleared before anything else
  e_typeCloudB = 29,
  e_typeEmail = 36,
  e_typeEmailSuffixA = 37,
  e_typeEmailSuffixB = 38,
  e_typePictureA = 39,   // no trigger learning, no splice, no deletion record
  e_typePictureB = 40,
  e_typeStickerA = 45,
  e_typeStickerB = 46,
  e_typeStickerC = 47,
  e_typeCloudWord = 49,
  e_typeCloudSmileA = 50,
  e_typeCloudSmileB = 51,
  e_typeIgnored = 54,    // never reaches the controller's state
};

// Types whose characters need not match their syllables.
bool MayDifferInLength(u32 t) {
  switch (t) {
    case e_typeEmoticonWord: case e_typeAssoPicture: case e_typeEmail: case e_typeEmailSuffixA:
    case e_typeEmailSuffixB: case e_typePictureA: case e_typePictureB: case e_typeStickerA:
    case e_typeStickerB: case e_typeStickerC: case e_typeCloudWord: case e_typeCloudSmileA:
    case e_typeCloudSmileB:
      return true;
    default:
      return false;
  }
}

// Types that are neither spliced nor shortened by backspace.
bool IsWholeOnly(u32 t) {
  switch (t) {
    case e_typeEmoticonWord: case e_typeAssoPicture: case e_typePictureA: case e_typePictureB:
    case e_typeStickerA: case e_typeStickerB: case e_typeStickerC:
      return true;
    default:
      return false;
  }
}

bool SkipsTriggerWords(u32 t) {
  return t == e_typePictureA || t == e_typePictureB || t == e_typeStickerA || t == e_typeStickerB;
}

// Compares a 16-bit zero-terminated text with an ASCII name.
bool IsName(const u16* text, const char* name) {
  int i = 0;
  for (; name[i]; ++i)
    if (text[i] != static_cast<u8>(name[i])) return false;
  return text[i] == 0;
}

bool IsAnyName(const u16* text, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (IsName(text, n)) return true;
  return false;
}

// The syllable ids of a word as a 16-bit length-prefixed string.
struct t_pinyinUnits {
  u16 units[1 + n_wordBufferLayout::c_nIdUnits] = {};
  explicit t_pinyinUnits(const CVordaCoreWordBuffer& w) {
    const int n = w.IdByteLength() / 2;
    units[0] = static_cast<u16>(2 * n);
    for (int i = 0; i < n; ++i) units[1 + i] = w.IdAt(i);
  }
};

}  // namespace

// ---- Host defaults ---------------------------------------------------------

InputType i_coreControllerHost::CurrentInputType() const {
  const t_parameters* p = t_parameters::GetInstance();
  return p ? p->GetInputType() : INPUT_NONE;
}

EKeyboardType i_coreControllerHost::CurrentKeyboardType() const {
  const t_parameters* p = t_parameters::GetInstance();
  return p ? p->GetKeyboardType() : KEYBOARD_NONE;
}

void i_coreControllerHost::SetSpecialCA(const char* text) { t_contextAwareAdjust::SetSpecialCA(text); }

void i_coreControllerHost::ClearHalfChosenInfo() {
  if (t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(false)) ca->ClearHalfChosenInfo();
}

bool i_coreControllerHost::TriggerWordsExist() { return t_assoTrigger::Instance() != nullptr; }

void i_coreControllerHost::TriggerLearnWord(const u16* pinyin, const u16* word, bool pending) {
  if (t_assoTrigger* t = t_assoTrigger::Instance()) t->HandleUsrInputLearnWordTrigger(pinyin, word, pending);
}

void i_coreControllerHost::TriggerBackSpace() {
  if (t_assoTrigger* t = t_assoTrigger::Instance()) t->HandleUsrInputbackSpace();
}

void i_coreControllerHost::TriggerClearContext() {
  if (t_assoTrigger* t = t_assoTrigger::Instance()) t->ClearContext();
}

// ---- Controller ------------------------------------------------------------

t_VordaCoreController::t_VordaCoreController(i_coreControllerHost* host, t_wordLearner& learner)
    : m_pHost(host), m_learner(learner) {
  static const u16 c_aPunctuation[] = {u',', u'.', u'!', u'?', u'\uFF0C', u'\u3002', u'\uFF01', u'\uFF1F'};
  for (u16 c : c_aPunctuation) m_aPunctuation[m_nPunctuation++] = c;
  for (CVordaCoreWordBuffer& s : m_aSlots) s.Reset();
  m_current.Reset();
}

t_VordaCoreController::~t_VordaCoreController() { t_usrArchives::DestroyInstance(); }

bool t_VordaCoreController::IsPunctuationUnit(u16 c) const {
  for (int i = 0; i < m_nPunctuation; ++i)
    if (m_aPunctuation[i] == c) return true;
  return false;
}

int t_VordaCoreController::SegmentCount(const CVordaCoreWordBuffer& word) {
  const u16* text = word.PinyinText();
  const int units = word.PinyinByteLength() / 2;
  int n = 0;
  for (int i = 0; i < units; ++i)
    if (text[i] == c_uApostrophe) ++n;
  return n;
}

bool t_VordaCoreController::SegmentOf(const CVordaCoreWordBuffer& word, int i, int& start, int& length) {
  start = 0;
  length = 0;
  if (i < 0) return false;
  const u16* text = word.PinyinText();
  const int units = word.PinyinByteLength() / 2;
  int from = 0;
  int seen = 0;
  for (int at = 0; at < units; ++at) {
    if (text[at] != c_uApostrophe) continue;
    if (seen == i) {
      const int n = at - from;
      if (n <= 0 || n > sc_nMaxCompareUnits) return false;
      start = from;
      length = n;
      return true;
    }
    ++seen;
    from = at + 1;
  }
  return false;
}

void t_VordaCoreController::Tran26KeyStrTo9Key(const u16* src, u16* dst, int n) {
  if (!src || !dst || n < 2) return;
  static const char c_aKeys[] = "22233344455566677778889999";
  for (int i = 0; i < n / 2; ++i) {
    const u16 c = src[i];
    dst[i] = c >= 'a' && c <= 'z' ? static_cast<u16>(c_aKeys[c - 'a']) : c;
  }
}

bool t_VordaCoreController::HandleUserInput(int kind, const u16* keyName, const CVordaCoreWordBuffer* committed,
                                            bool pick) {
  if (!m_pHost) return false;
  if (committed && committed->Type() == e_typeIgnored) return true;
  // The first commit makes the profile and loads its archive.
  if (t_usrArchives* ua = t_usrArchives::GetInstance()) {
    if (committed) {
      s_committedWord w;
      w.m_pWord = committed->Word();
      w.m_nWordSize = committed->WordSize();
      w.m_bAssociation = pick;
      ua->PushUsrInput(&w);
    } else {
      ua->PushUsrInput(nullptr);
    }
  }
  m_nSelection = 0;

  const InputType input = m_pHost->CurrentInputType();
  if (input == INPUT_STROKE) return committed ? m_learner.LearnWord(*committed, pick) : false;
  if (input != INPUT_PINYIN && input != INPUT_ENGLISH) return false;
  if (!IsFollowedKeyboard(m_pHost->CurrentKeyboardType())) return false;

  if (kind == e_kindCommit) return committed ? Handle(false, false, false, committed, pick) : false;
  if (t_InputInfo* info = t_InputInfo::Instance()) {
    info->SetCurSzInput(c_szNotTyped);
    info->SetCurSzInputOfCoreSeg(c_szNotTyped);
    info->SetArcInfoOfCand(1);
  }
  if (kind != e_kindKeyName) return true;
  if (!keyName) return false;

  if (IsAnyName(keyName, {"backspace", "BackSpace"})) return Handle(true, false, false, nullptr, false);
  if (IsAnyName(keyName, {"enter", "fc", "tab", "left", "down"})) {
    m_pHost->SetSpecialCA(c_szSentenceStart);
    return Handle(false, false, true, nullptr, false);
  }
  if (IsAnyName(keyName, {"cut", "cutall", "Return", "right", "up"})) return Handle(false, false, true, nullptr, false);
  if (IsAnyName(keyName, {"space", "Space"})) {
    m_pHost->SetSpecialCA(c_szSentenceStart);
    return Handle(false, true, false, nullptr, false);
  }
  if (IsAnyName(keyName, {"num", "Number"})) {
    m_pHost->TriggerClearContext();
    HandleNum(pick);
    return true;
  }
  if (IsAnyName(keyName, {"selectall", "ReType"})) return true;
  HandlePunctuation(keyName, pick);
  return true;
}

bool t_VordaCoreController::Handle(bool backspace, bool separator, bool clear, const CVordaCoreWordBuffer* committed,
                                   bool pick) {
  if (!m_pHost->TriggerWordsExist()) return false;
  if (committed) {
    if (committed->Type() == e_typeCloudA || committed->Type() == e_typeCloudB) {
      Clear();
      return false;
    }
    m_current.Reset();
    if (m_current.Append(*committed) == 1 && HandleCand(pick)) {
      if (!SkipsTriggerWords(m_current.Type())) TriggerLearn(m_current, pick);
      return true;
    }
    Clear();
    return false;
  }
  m_pHost->ClearHalfChosenInfo();
  if (backspace) {
    HandleBackSpace();
    m_pHost->TriggerBackSpace();
  }
  if (separator) {
    HandlePunctuationOrSpace(pick);
    m_pHost->TriggerClearContext();
  }
  if (clear) {
    Clear();
    m_pHost->TriggerClearContext();
  }
  return true;
}

void t_VordaCoreController::TriggerLearn(const CVordaCoreWordBuffer& word, bool pending) {
  const t_pinyinUnits py(word);
  m_pHost->TriggerLearnWord(py.units, word.Word(), pending);
}

bool t_VordaCoreController::HandleCand(bool pick) {
  m_bInCommit = true;
  const u32 type = m_current.Type();
  if (m_current.WordSize() != m_current.IdByteLength() / 2 && !MayDifferInLength(type)) {
    Clear();
    return false;
  }
  if (m_nSeparators > 0) Clear();

  if (IsSplice() && !IsWholeOnly(type)) {
    if (Splice()) {
      m_pHost->SetAboveContext(Newest(), 1);
      m_nDeletions -= m_current.WordSize();
      if (m_nDeletions <= 0) {
        LearnWord(false);
        m_nDeletions = 0;
      } else {
        m_nSeparators = 0;
      }
      return true;
    }
    // A splice that would pass the room of a word is a plain commit: the
    // shortened word is learnt as it is and the retyped part on its own.
  }

  if (m_nDeletions > 0 && HasNewest()) LearnWord(pick);
  UpdateCandBuf(0);
  LearnWord(pick);
  m_nDeletions = 0;
  m_nSeparators = 0;
  return true;
}

bool t_VordaCoreController::Splice() {
  CVordaCoreWordBuffer spliced = Newest();
  if (spliced.WordSize() + m_current.WordSize() > sc_nMaxSplicedUnits || spliced.Append(m_current) != 1) return false;
  m_pHost->RestoreWord();
  Newest() = spliced;
  return true;
}

void t_VordaCoreController::UpdateCandBuf(int mode) {
  if (mode != 0) return;
  if (m_nNewest >= 1 && m_nNewest <= sc_nNoSlot) {
    --m_nNewest;
    m_aSlots[m_nNewest] = m_current;
  } else {
    m_aSlots[2] = m_aSlots[1];
    m_aSlots[1] = m_aSlots[0];
    m_aSlots[0] = m_current;
    m_nNewest = 0;
  }
  m_nSeparators = 0;
}

bool t_VordaCoreController::LearnWord(bool pick) {
  if (HasNewest()) {
    m_learner.LearnWord(Newest(), pick);
    m_pHost->SetSpecialCA(c_szNoSpecial);
  }
  return true;
}

bool t_VordaCoreController::IsSplice() const {
  if (m_pHost->CurrentInputType() != INPUT_PINYIN || m_nDeletions < 1 || m_nSeparators != 0) return false;
  const int segments = SegmentCount(m_current);
  const int k = m_nDeletions < segments ? m_nDeletions : segments;
  if (k <= 0) return false;
  const bool nineKey = m_pHost->CurrentKeyboardType() == KEYBOARD_9KEY ||
                       m_pHost->CurrentKeyboardType() == KEYBOARD_9KEY_SP;
  for (int i = 0; i < k; ++i) {
    const u16* record = m_aRecords[m_nDeletions - 1 - i];
    int start = 0;
    int length = 0;
    if (!SegmentOf(m_current, i, start, length)) return false;
    const int recordLength = s_strnlen16(record, sc_nRecordUnits);
    const int m = recordLength < length ? recordLength : length;
    if (m > sc_nMaxCompareUnits) return false;
    u16 a[sc_nMaxCompareUnits];
    u16 b[sc_nMaxCompareUnits];
    std::memcpy(a, record, static_cast<size_t>(m) * 2);
    std::memcpy(b, m_current.PinyinText() + start, static_cast<size_t>(m) * 2);
    if (nineKey) {
      Tran26KeyStrTo9Key(a, a, 2 * m);
      Tran26KeyStrTo9Key(b, b, 2 * m);
    }
    if (std::memcmp(a, b, static_cast<size_t>(m) * 2) != 0) return false;
  }
  return true;
}

void t_VordaCoreController::DropNewest() {
  ++m_nNewest;
  m_pHost->RestorePreThreeContext();
}

void t_VordaCoreController::HandleBackSpace() {
  if (m_pHost->CurrentInputType() != INPUT_PINYIN) {
    Clear();
    return;
  }
  m_bInCommit = false;
  if (m_nSeparators > 0) {
    --m_nSeparators;
    if (m_nSeparators == 0 && HasNewest()) m_pHost->SetAboveContext(Newest(), 1);
    return;
  }
  if (!HasNewest() || m_nDeletions >= sc_nMaxDeletions || IsWholeOnly(Newest().Type())) {
    Clear();
    return;
  }
  if (m_nDeletions == 0) m_pHost->RestoreWord();

  CVordaCoreWordBuffer& word = Newest();
  const int segments = SegmentCount(word);
  if (word.IdByteLength() / 2 > segments || segments == 0) {
    m_nDeletions = 0;
    m_nSeparators = 0;
    if (word.WordSize() > 1) {
      word.BackSpace();
      m_pHost->SetAboveContext(word, 1);
      m_nDeletions = 1;
    } else if (m_nNewest < 2) {
      DropNewest();
    }
    // A one-character word in slot 2 stays where it is.
    return;
  }

  int start = 0;
  int length = 0;
  if (!SegmentOf(word, segments - 1, start, length)) {
    Clear();
    return;
  }
  u16* record = m_aRecords[m_nDeletions];
  const int n = length < sc_nRecordLetters ? length : sc_nRecordLetters;
  std::memset(record, 0, sizeof m_aRecords[0]);
  std::memcpy(record, word.PinyinText() + start, static_cast<size_t>(n) * 2);
  if (word.WordSize() > 1) {
    word.BackSpace();
    m_pHost->SetAboveContext(word, 1);
    m_nSeparators = 0;
    ++m_nDeletions;
  } else if (m_nNewest < 2) {
    DropNewest();
    m_nDeletions = 0;
    m_nSeparators = 0;
  } else {
    Clear();
  }
}

bool t_VordaCoreController::HandlePunctuationOrSpace(bool pick) {
  m_bInCommit = false;
  if (m_nDeletions > 0 && HasNewest()) LearnWord(pick);
  m_nDeletions = 0;
  if (++m_nSeparators >= sc_nSeparatorsToClear) Clear();
  return m_pHost->EndSuccessiveInput(false);
}

bool t_VordaCoreController::HandlePunctuation(const u16* text, bool pick) {
  if (text[0] && !text[1] && IsPunctuationUnit(text[0])) {
    if (m_current.ConstructWordBufForPunctution(text) != 1) return false;
    HandleCand(pick);
    m_pHost->SetSpecialCA(c_szSentenceStart);
    const u16 pinyin[2] = {2, c_nSymbolId};
    m_pHost->TriggerLearnWord(pinyin, text, false);
    return true;
  }
  m_pHost->SetSpecialCA(c_szSentenceStart);
  return Handle(false, true, false, nullptr, false);
}

bool t_VordaCoreController::HandleNum(bool pick) {
  m_current.ConstructWordForNum();
  HandleCand(pick);
  m_pHost->SetSpecialCA(c_szAfterNumber);
  return true;
}

bool t_VordaCoreController::Clear() {
  m_nNewest = sc_nNoSlot;
  m_bInCommit = false;
  m_nSeparators = 0;
  m_nDeletions = 0;
  m_nSelection = 0;
  std::memset(m_aRecords, 0, sizeof m_aRecords);
  for (CVordaCoreWordBuffer& s : m_aSlots) s.Reset();
  return m_pHost ? m_pHost->EndSuccessiveInput(false) : false;
}

void t_VordaCoreController::UpdateSelection(int v) {
  if (v == 0 || !m_pHost) return;
  if (m_nSelection == 1) {
    Clear();
    return;
  }
  m_nSelection = 1;
  if (!m_bInCommit && m_nDeletions == 0 && m_nSeparators >= 1 && v >= 2) Clear();
}

bool t_VordaCoreController::SetSentenceStart() {
  if (!m_pHost) return true;
  m_pHost->SetSpecialCA(c_szSentenceStart);
  Clear();
  return true;
}
