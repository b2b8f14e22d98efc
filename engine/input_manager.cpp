#include "engine/input_manager.h"
#include "engine/pinyin_result.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <thread>

#include "adapt/asso_trigger.h"
#include "adapt/cloud_cache.h"
#include "adapt/context_aware_adjust.h"
#include "adapt/ct_adapt_services.h"
#include "adapt/input_predict.h"
#include "adapt/input_statistics.h"
#include "adapt/instant_msg.h"
#include "adapt/usr_archives.h"
#include "celldict/cell_dict_types.h"
#include "celldict/cell_table_build.h"
#include "celldict/ext_dict_build.h"
#include "convert/calculator.h"
#include "convert/en_interface.h"
#include "decode/network_correction.h"
#include "convert/entry_loader.h"
#include "convert/py_ct_interface.h"
#include "convert/single_word_input.h"
#include "decode/input_adjuster.h"
#include "decode/position_correct.h"
#include "decode/py_network.h"
#include "decode/usr_correct.h"
#include "dict/address_identify.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/single_word_hand_assoc.h"
#include "dict/stroke_index.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/traditional_convert_engine.h"
#include "engine/user_data_lock.h"
#include "runtime/core_log.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_read.h"
#include "runtime/lstring.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {

// The units of the word kept of an association request.
constexpr int c_nLegendWordUnits = 64;

bool IsPinyinConversionType(InputType t) {
  return t == INPUT_PINYIN || t == INPUT_ENGLISH || t == INPUT_PINYIN_CALC || t == INPUT_PINYIN_INTERNAL;
}

// The dictionary a word learnt with the given type goes to; e_dictNone for
// a type that is not learnt. The stroke type is answered by the caller.
EDictType LearntType(EDictType given) {
  switch (static_cast<u32>(given)) {
    case 1: case 2: case 3: case 6: case 7: case 8: case 9: case 12: case 14:
      return given;
    case 4: case 5: case 10: case 20: case 21: case 22: case 25: case 26: case 30: case 31: case 36: case 37:
    case 38:
      return e_dictUsrMainB;
    case 13: case 16: case 32: case 33: case 34: case 35: case 53:
      return e_dictUsrMain;
    case 27:
      return e_dictUsrPicture;
    case 39: case 40:
      return e_dictUsrPictureChat;
    case 49: case 50:
      return e_dictUsrCloudEmoticon;
    default:
      return e_dictNone;
  }
}

// The pinyin-id string (an n_lstring) of a word learnt as typed letters
// and digits: each letter becomes base + its place in the alphabet, each
// digit base + 26 + its value, a CJK ideograph keeps the id given for it.
// false for any other character, a word longer than maxIds, or given ids
// that do not reach an ideograph.
bool RebuildLetterIds(const u16* word, const u8* given, u16 base, u8* out, int maxIds) {
  const int n = s_strlen16(word);
  if (n < 1 || n > maxIds) return false;
  const int givenIds = given ? n_lstring::ByteLen(given) / 2 : 0;
  StoreLe16(out, static_cast<u32>(2 * n));
  for (int i = 0; i < n; ++i) {
    const u16 c = word[i];
    u16 id = 0;
    if (c >= u'a' && c <= u'z') {
      id = static_cast<u16>(base + (c - u'a'));
    } else if (c >= u'A' && c <= u'Z') {
      id = static_cast<u16>(base + (c - u'A'));
    } else if (c >= u'0' && c <= u'9') {
      id = static_cast<u16>(base + 26 + (c - u'0'));
    } else if (c >= 0x4E00 && c <= 0x9FFF && i < givenIds) {
      id = n_lstring::UnitAt(given, i);
    } else {
      return false;
    }
    StoreLe16(out + 2 + 2 * i, id);
  }
  return true;
}

// Copies the units of a word handed over as bytes (it need not be aligned)
// up to its terminator or capacity; answers the count, out terminated.
int ReadUnits(const u8* word, u16* out, int capacity) {
  int n = 0;
  for (; n < capacity; ++n) {
    u16 c = 0;
    std::memcpy(&c, word + 2 * static_cast<size_t>(n), sizeof(c));
    if (c == 0) break;
    out[n] = c;
  }
  out[n] = 0;
  return n;
}

void ToSimplified(u16* text, int units) {
  if (!t_parameters::GetInstance()->IsTradition()) return;
  if (const CTraditionalConvertEngine* trad = CTraditionalConvertEngine::GetInstance())
    trad->TraToSimConvertWord(text, units);
}

void CopyBounded(u16* dst, int capacity, const u8* src) {
  for (int i = 0; i < capacity; ++i) {
    u16 c = 0;
    std::memcpy(&c, src + 2 * static_cast<size_t>(i), sizeof(c));
    dst[i] = c;
    if (c == 0) return;
  }
  dst[capacity] = 0;
}

}  // namespace

const char* CInputManager::CellInfoRefusalText(e_cellInfoRefusal r) {
  switch (r) {
    case e_cellInfoNone: return "accepted";
    case e_cellInfoNoPath: return "no path";
    case e_cellInfoNoOpen: return "the file cannot be opened";
    case e_cellInfoShort: return "the file is shorter than its header";
    case e_cellInfoNoRead: return "the header could not be read";
  }
  return "unknown";
}

CInputManager::CInputManager(t_noObjects) {}

CInputManager::CInputManager() {
  m_pKeyMap.reset(new (std::nothrow) t_KeyMapping(&m_heap));
  if (m_pKeyMap) m_pCorrection.reset(new (std::nothrow) t_networkCorrectionPasses(m_pKeyMap.get()));
  MakePyObjects();
  MakeEnObject();
  // The stroke input is made when stroke input or its association is first
  // asked for: a pinyin session never needs its memory.
  m_pStatistics.reset(new (std::nothrow) t_inputStatistics());
  m_pAddress.reset(new (std::nothrow) t_cmAddressIdentify());
  m_pCalculator.reset(new (std::nothrow) t_calculator());
}

void CInputManager::MakePyObjects() {
  // The interface reads the facade: it goes first, the facade after it.
  // The old facade goes before the new one is made: a facade registers
  // process-wide services for its lifetime.
  m_pCtInterface.reset();
  m_pOwnServices.reset();
  m_pDict.reset();
  m_pDict.reset(new (std::nothrow) t_pyDictInterface(&m_dictHeap));
  if (!m_pDict) return;
  m_pCtInterface.reset(new (std::nothrow) t_pyCtInterface(&m_heap, m_pDict.get()));
  if (!m_bGivenServices) {
    // The cloud request builder and the association tactic belong to one
    // conversion interface: a fresh interface gets fresh ones.
    m_pOwnServices.reset(new (std::nothrow) t_ctAdaptServicesImpl());
    m_services = m_pOwnServices ? m_pOwnServices->Services() : t_ctAdaptServices();
  }
  if (m_pCtInterface) {
    m_pCtInterface->SetKeyMap(m_pKeyMap.get());
    m_pCtInterface->SetAdaptServices(m_services);
    LendCorrection();
  }
  m_bEnHandedOver = false;
}

void CInputManager::SetAdaptServices(const t_ctAdaptServices& services) {
  m_bGivenServices = true;
  m_services = services;
  if (m_pCtInterface) m_pCtInterface->SetAdaptServices(m_services);
}

void CInputManager::ForgetEnglish() {
  if (!m_pCtInterface) return;
  if (m_pCtInterface->GetNetwork()) m_pCtInterface->GetNetwork()->SetEnglish(nullptr);
  m_pCtInterface->SetEnglish(nullptr);
}

void CInputManager::MakeEnObject() {
  // The network and the conversion must not keep the English input they
  // are about to lose.
  ForgetEnglish();
  m_bEnHandedOver = false;
  m_pEnInterface.reset();
  m_pEnInterface.reset(new (std::nothrow) t_enInterface(&m_heap));
}

CSingleWordInput* CInputManager::BhInput() {
  if (!m_pBhInput) m_pBhInput.reset(new (std::nothrow) CSingleWordInput(m_heap));
  return m_pBhInput.get();
}

CInputManager::~CInputManager() {
  m_pCalculator.reset();
  t_InputAdjuster::DestroyInstance();
  t_PositionCorrect::DestroyInstance();
  t_UsrCorrect::DestroyInstance();
  SingleWordHandAssocController::DestroyInstance();
  t_cloudCache::DestroyInstance();
  m_pCloudCache = nullptr;
  m_bCloudCacheOpen = false;
  m_pPredict.reset();
  ForgetEnglish();
  m_pCtInterface.reset();
  m_pOwnServices.reset();
  m_pDict.reset();
  m_pEnInterface.reset();
  m_pBhInput.reset();
  m_pCorrection.reset();
  m_pKeyMap.reset();
  m_pStatistics.reset();
  m_pAddress.reset();
  // The shared heap goes with the members, after every borrower.
}

// ---- Lifecycle and loading ------------------------------------------------

bool CInputManager::InitPyInput() {
  if (!m_pDict || !m_pCtInterface) return false;
  bool justFailed = false;
  if (!m_bPyReady) {
    m_bPyReady = m_pDict->LoadDict();
    justFailed = !m_bPyReady;
    if (m_bPyReady) {
      // The user word pairs, then the association dictionary over them.
      // Their absence leaves pinyin input working without them.
      (void)m_pCtInterface->LoadUsrBigramDict();
      if (m_services.tactic) (void)m_services.tactic->LoadUsrLegendDict(m_pDict.get());
      // The user profile loads its archive with the rest of the user data, so
      // that a save before any commit writes it back as it was read.
      (void)t_usrArchives::GetInstance();
    }
  }
  // A missing or refused cache is not a fault: the tree is then built from
  // the system dictionary when the type is enabled.
  if (!justFailed && t_sysTree::Instance()) (void)t_sysTree::Instance()->ReadSysDictSerDataFromFile();
  t_assoTrigger* trigger = t_assoTrigger::Instance();
  if (!trigger) return false;
  // Without a trigger table the trigger words stay off; pinyin input works.
  (void)trigger->Init(m_pDict.get());
  m_pCtInterface->SetKeyMap(m_pKeyMap.get());
  if (m_pStatistics) (void)m_pStatistics->SetFolder();
  return m_bPyReady;
}

bool CInputManager::InitEnInput() {
  if (!m_pEnInterface) return false;
  if (!m_bEnReady) m_bEnReady = m_pEnInterface->init() != 0;
  if (m_pStatistics) (void)m_pStatistics->SetFolder();
  return m_bEnReady;
}

bool CInputManager::InitBhInput() {
  if (m_pStatistics) (void)m_pStatistics->SetFolder();
  if (!BhInput()) return false;
  if (!m_bBhReady) {
    m_bBhReady = m_pBhInput->InitDict();
    if (!m_bBhReady) return false;
  }
  if (t_bhHash::Instance()) (void)t_bhHash::Instance()->ReadDataFromFile();
  return m_bBhReady;
}

bool CInputManager::EnableInput(InputType type) {
  if (type == INPUT_PINYIN && !m_bPyReady) return false;
  if (type == INPUT_ENGLISH && !m_bEnReady) return false;
  if (type == INPUT_STROKE && !m_bBhReady) return false;
  t_sysDict* sys = t_sysDict::Instance();
  return sys && sys->OnlineMakeDict(type);
}

void CInputManager::ReleasePyInput() {
  MakePyObjects();
  m_bPyReady = false;
}

void CInputManager::ReleaseEnInput() {
  MakeEnObject();
  m_bEnReady = false;
}

void CInputManager::ReleaseBhInput() {
  if (!m_bBhReady) return;
  // A fresh one is made when stroke input is next asked for.
  m_pBhInput.reset();
  m_bBhReady = false;
}

void CInputManager::InitKeyboardType() {
  if (!m_pKeyMap) return;
  // The 26-key switch counts only on the 26-key keyboard.
  LendCorrection();
  t_parameters& params = *t_parameters::GetInstance();
  const EKeyboardType keyboard = params.GetKeyboardType();
  m_pKeyMap->UpdateKey(keyboard, false);
  if (params.IsSpKeyboardType()) {
    const EKeyboardType last = params.GetLastInputKeyboardType();
    if (last != KEYBOARD_26KEY_SP && last != KEYBOARD_9KEY_SP) {
      m_pKeyMap->ClearSelfSpKey();
      (void)m_pKeyMap->init_spkey();
      (void)m_pKeyMap->SelectSpScheme(SP_USER);
    }
  }
  if (m_bSlideOn && params.GetInputType() == INPUT_PINYIN && m_pCtInterface && m_pCtInterface->GetNetwork()) {
    if (keyboard == KEYBOARD_26KEY)
      (void)m_pCtInterface->GetNetwork()->SetSlideInput(true, SLIDE_INPUT_26KEY, m_aSlideCentres);
    else if (keyboard == KEYBOARD_9KEY)
      (void)m_pCtInterface->GetNetwork()->SetSlideInput(true, SLIDE_INPUT_9KEY, m_aSlideCentres);
  }
}

// ---- Conversion ------------------------------------------------------------

void CInputManager::ClearMemory() {
  if (m_pCtInterface) m_pCtInterface->ClearMemory();
  if (m_pEnInterface) m_pEnInterface->ClearMemory();
  if (m_pBhInput) m_pBhInput->ClearMemory();
  m_heap.Reset();
}

bool CInputManager::Convert() {
  t_parameters* params = t_parameters::GetInstance();
  if (!params) return false;
  ClearMemory();
  const InputType type = params->GetInputType();
  if (type == INPUT_STROKE && m_bBhReady && m_pBhInput) {
    m_pBhInput->Convert(params->GetInputStr());
    return true;
  }
  if (IsPinyinConversionType(type) && m_bPyReady && m_pCtInterface) {
    if (!m_bEnHandedOver && m_bEnReady && m_pEnInterface && m_pCtInterface->GetNetwork()) {
      // English typed among pinyin: the network makes its arcs, the
      // sentence and the loader read its words and states.
      m_pCtInterface->GetNetwork()->SetEnglish(m_pEnInterface.get());
      m_pCtInterface->SetEnglish(m_pEnInterface.get());
      m_bEnHandedOver = true;
    }
    (void)m_pCtInterface->Convert();
    return true;
  }
  return false;
}

int CInputManager::GetResult(t_candEntry** page) {
  const InputType type = t_parameters::GetInstance()->GetInputType();
  if (IsPinyinConversionType(type) && m_bPyReady && m_pCtInterface) return m_pCtInterface->GetResult(page);
  if (type == INPUT_STROKE && BhInput()) return m_pBhInput->GetResult(page);
  return 0;
}

int CInputManager::GetCalcularResult(t_candEntry** page) {
  ClearMemory();
  t_parameters* params = t_parameters::GetInstance();
  if (!params || !page || !m_pCalculator) return 0;
  u16 input[c_nMaxInputUnits + 1] = {};
  (void)s_strncpy16(input, params->GetInputStr(), c_nMaxInputUnits);
  input[c_nMaxInputUnits] = 0;
  const int inputLen = s_strlen16(input);
  t_heap arena(&m_heap);
  u16* result = static_cast<u16*>(arena.Alloc(sizeof(u16) * sc_nCalcResultUnits));
  if (!result) return 0;
  std::memset(result, 0, sizeof(u16) * sc_nCalcResultUnits);

  const u16* texts[sc_nCalcTexts] = {};
  int lens[sc_nCalcTexts] = {};
  int count = 1;
  texts[0] = input;
  lens[0] = inputLen;
  if (inputLen >= 2 && m_pCalculator->calcSzResult(input, result, sc_nCalcResultUnits - 1) == 1) {
    const int resultLen = s_strlen16(result);
    const bool endsWithEquals = input[inputLen - 1] == u'=';
    const int eqLen = inputLen + (endsWithEquals ? 0 : 1) + resultLen;
    u16* eq = static_cast<u16*>(m_heap.Alloc(sizeof(u16) * (static_cast<size_t>(eqLen) + 1)));
    if (!eq) return 0;
    std::memcpy(eq, input, sizeof(u16) * static_cast<size_t>(inputLen));
    int at = inputLen;
    if (!endsWithEquals) eq[at++] = u'=';
    std::memcpy(eq + at, result, sizeof(u16) * static_cast<size_t>(resultLen));
    eq[eqLen] = 0;
    texts[1] = result;
    lens[1] = resultLen;
    texts[2] = eq;
    lens[2] = eqLen;
    count = sc_nCalcTexts;
  }
  for (int i = 0; i < count; ++i) {
    // The records live on the shared heap until the next conversion; their
    // words are copied there too, since the arena and the input go first.
    void* mem = m_heap.Alloc(sizeof(t_candEntry));
    u16* word = m_heap.DupStrToSz(texts[i], static_cast<size_t>(lens[i]));
    // A segment string: one end position a character, position k for
    // character k.
    u8* seg = static_cast<u8*>(m_heap.Alloc(2 + 2 * static_cast<size_t>(lens[i])));
    if (!mem || !word || !seg) return 0;
    auto* e = new (mem) t_candEntry();
    const u16 segBytes = static_cast<u16>(2 * lens[i]);
    std::memcpy(seg, &segBytes, sizeof(segBytes));
    for (int k = 0; k < lens[i]; ++k) {
      const u16 pos = static_cast<u16>(k);
      std::memcpy(seg + 2 + 2 * k, &pos, sizeof(pos));
    }
    e->m_pWord = word;
    e->m_nWordBytes = 2 * lens[i];
    e->m_eDictType = e_dictUsrMainC;
    e->m_uArcMatchType = ARC_CALCULATOR;
    e->m_nMatchLen = inputLen;
    e->m_pPySegments = seg;
    e->m_nInputFreq = 128 + i;
    page[i] = e;
  }
  return count;
}

int CInputManager::GetEnMatchCount(u16* counts, int n) {
  if (t_parameters::GetInstance()->GetInputType() != INPUT_ENGLISH || !m_bEnReady || !m_pEnInterface) return 0;
  return m_pEnInterface->GetMatchCount(counts, n);
}

bool CInputManager::PyBarsAllowed() const {
  switch (t_parameters::GetInstance()->GetInputType()) {
    case INPUT_PINYIN: return m_bPyReady;
    case INPUT_ENGLISH: return m_bEnReady;
    case INPUT_PINYIN_CALC: return m_bPyReady || m_bEnReady;
    default: return false;
  }
}

static_assert(c_nMaxAlternativeChoices <= CVordaCorePinyinResult::sc_nMaxElements, "the bar holds every alternative");

int CInputManager::GetPyArray(t_SyllableFilterInfo* out) {
  // The bar holds more records than the alternatives list ever has.
  if (!PyBarsAllowed() || !m_pCtInterface || !out) return 0;
  return m_pCtInterface->GetPyArray(out);
}

int CInputManager::GetDigitalArray(t_SyllableFilterInfo* out, const u16* digits) {
  if (!PyBarsAllowed() || !m_pCtInterface || !m_pCtInterface->GetNetwork() || !out) return 0;
  return m_pCtInterface->GetNetwork()->GetDigitalArray(out, digits);
}

// ---- Learning --------------------------------------------------------------

bool CInputManager::LearnPyWord(const u8* pinyin, const u16* word, EDictType type, int freq, bool flag) {
  t_userDataGuard guard;
  if (type == e_dictStroke) {
    if (!m_bBhReady || !m_pBhInput || !word) return false;
    return m_pBhInput->LearnWord(word, s_strlen16(word));
  }
  EDictType learnt = LearntType(type);
  if (learnt == e_dictNone || !m_bPyReady || !m_pCtInterface || !word) return false;
  if (type != e_dictSentence) {
    if (t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(false)) ca->ClearLastSegInfoSentence();
  } else {
    m_pCtInterface->MarkSentenceAdjustInfo();
  }
  if (t_parameters::GetInstance()->IsTradition() && learnt != e_dictUsrPictureChat && learnt != e_dictUsrPicture)
    learnt = e_dictUsrTraditional;
  u8 ids[2 + 2 * sc_nMaxLearnIds] = {};
  const u8* learntIds = pinyin;
  if (type == e_dictCloud) {
    // Letters and digits are spelled by the syllable tree's count: without
    // the tree the ids would name syllables, so the word is refused.
    const t_pyTree* tree = t_pyTree::GetInstance();
    const int base = tree ? tree->GetSyllableCount() : 0;
    if (base <= 0) return false;
    if (!RebuildLetterIds(word, pinyin, static_cast<u16>(base), ids, sc_nMaxLearnIds)) return false;
    learntIds = ids;
  }
  return m_pCtInterface->LearnWord(learntIds, word, freq, learnt, flag) != 0;
}

bool CInputManager::LearnPyCmWord(const u16* text, int freq) {
  t_userDataGuard guard;
  if (!m_pCtInterface || !text) return false;
  t_heap arena(&m_heap);
  u8 scratch[sc_nCmScratchBytes] = {};
  return m_pCtInterface->LearnCmWord(text, scratch, 0, freq, &arena) != 0;
}

bool CInputManager::LearnPyNetWord(const u16* word, const u16* pinyinText, int freq) {
  t_userDataGuard guard;
  if (!m_bPyReady || !m_pDict || !word || !pinyinText) return false;
  t_NoWaitingSimpleLock& flag = t_NoWaitingSimpleLock::ms_ExRWLock;
  if (flag.IsHeld()) return false;
  t_NoWaitingSimpleLock::t_hold hold = flag.TryTake(t_NoWaitingSimpleLock::e_modeWriter);
  if (!hold) return false;
  t_heap arena(&m_heap);
  const int r = m_pDict->LearnWord(word, pinyinText, freq, &arena);
  (void)hold.Release();
  return r != 0;
}

bool CInputManager::LearnBhWord(const u16* word, int len) {
  t_userDataGuard guard;
  if (!m_bBhReady || !m_pBhInput || !word) return false;
  (void)m_pBhInput->LearnWord(word, len);
  return true;
}

bool CInputManager::DeleteBhWord(const u16* word, int len) {
  t_userDataGuard guard;
  if (!m_bBhReady || !m_pBhInput || !word) return false;
  (void)m_pBhInput->DeleteWord(word, len);
  return true;
}

bool CInputManager::DeletePyWord(const u8* pinyin, const u16* word, EDictType type) {
  t_userDataGuard guard;
  if (!m_bPyReady || !m_pCtInterface || !word) return false;
  return m_pCtInterface->DeleteWord(pinyin, word, type) != 0;
}

bool CInputManager::RestorePyWord() {
  t_userDataGuard guard;
  if (!m_bPyReady || !m_pCtInterface) return false;
  return m_pCtInterface->RestoreWord() != 0;
}

bool CInputManager::CalibrateName(const u16* name, u16* out) {
  if (!m_pCtInterface || !name || !out) return false;
  t_heap arena(&m_heap);
  return m_pCtInterface->CalibrateName(name, out, sc_nCalibrateUnits, &arena);
}

// ---- Association -----------------------------------------------------------

int CInputManager::GetLegendWord(t_candEntry** page, const u8* word, const u8* pinyin, int count, EDictType type,
                                 int wordLen, bool flag) {
  if (t_parameters::GetInstance()->GetInputType() != INPUT_PINYIN || !m_bPyReady || !m_pCtInterface || !page ||
      !word || !pinyin)
    return 0;
  if (!flag) m_heap.Reset();
  const u8* py = m_heap.LStrDup(pinyin);
  // The word: wordLen units, or all of it when no length is given; never
  // past its own terminator.
  u16 units[c_nLegendWordUnits + 1];
  int len = ReadUnits(word, units, c_nLegendWordUnits);
  if (wordLen >= 1 && wordLen < len) len = wordLen;
  u16* raw = m_heap.DupStrToSz(units, static_cast<size_t>(len));
  u16* copy = m_heap.DupStrToSz(units, static_cast<size_t>(len));
  if (!py || !raw || !copy) return 0;
  ToSimplified(copy, len);
  m_pCtInterface->ClearMemory();
  if (m_pEnInterface) m_pEnInterface->ClearMemory();
  return m_pCtInterface->LegendWord(page, copy, raw, py, count, m_heap, true, type, wordLen, flag);
}

int CInputManager::GetLegendWordNoPy(t_candEntry** page, const u8* word, int len, int count, EDictType type,
                                     bool flag) {
  if (flag || !page || !word) return 0;
  u16 units[c_nLegendWordUnits + 1];
  const int n = ReadUnits(word, units, c_nLegendWordUnits);
  if (n == 0) return 0;
  const InputType input = t_parameters::GetInstance()->GetInputType();
  if (t_pyCtInterface::CheckCandIsTheAtPunctuation(units) && m_pCtInterface && m_pEnInterface) {
    if (!m_bPyReady) return 0;
    m_heap.Reset();
    m_pCtInterface->ClearMemory();
    m_pEnInterface->ClearMemory();
    u16* copy = m_heap.DupStrToSz(units, static_cast<size_t>(n));
    if (!copy) return 0;
    return m_pCtInterface->LegendWordNoPy(page, copy, n, count, m_heap, type);
  }
  if (input == INPUT_STROKE) {
    if (!BhInput()) return 0;
    m_heap.Reset();
    u16* copy = m_heap.DupStrToSz(units, static_cast<size_t>(n));
    if (!copy) return 0;
    const int found =
        m_bPyReady && m_pCtInterface ? m_pCtInterface->LegendWordNoPyForHandWrite(page, copy, n, count, m_heap, type)
                                     : 0;
    const int total = m_pBhInput->LegendWordNoPy(copy, n);
    if (found <= 0) return m_pBhInput->GetLegendResult(page, 0, std::min(total, count));
    return AppendStrokeLegend(page, found, count, total, len);
  }
  if (!m_bPyReady || !m_pCtInterface) return 0;
  m_heap.Reset();
  u16* copy = m_heap.DupStrToSz(units, static_cast<size_t>(n));
  if (!copy) return 0;
  ToSimplified(copy, n);
  return m_pCtInterface->LegendWordNoPy(page, copy, n, count, m_heap, type);
}

int CInputManager::AppendStrokeLegend(t_candEntry** page, int found, int count, int total, int typedLen) {
  if (found >= count || total <= 0) return found;
  // Stroke candidates one at a time, each kept only when no pinyin-road
  // candidate continues the typed word the same way.
  t_candEntry* one[2] = {};
  int n = found;
  for (int i = 0; i < total && n < count; ++i) {
    if (m_pBhInput->GetLegendResult(one, i, i + 1) != 1 || !one[0] || !one[0]->m_pWord) continue;
    const t_candEntry* s = one[0];
    const int sUnits = s->m_nWordBytes / 2;
    const int skip = std::max(0, std::min(typedLen, sUnits));
    bool same = false;
    for (int k = 0; k < found && !same; ++k) {
      const t_candEntry* p = page[k];
      if (!p || !p->m_pWord) continue;
      const int pUnits = p->m_nWordBytes / 2;
      same = pUnits == sUnits - skip &&
             std::memcmp(p->m_pWord, s->m_pWord + skip, sizeof(u16) * static_cast<size_t>(pUnits)) == 0;
    }
    if (!same) page[n++] = one[0];
  }
  return n;
}

// ---- Cell dictionaries -----------------------------------------------------

bool CInputManager::ParseCellDictHeader(const u8* data, size_t size, s_cellDictHeader& header,
                                        e_cellInfoRefusal& why) {
  header = s_cellDictHeader();
  if (!data || size < n_qdixLayout::c_nHeaderSize) {
    why = e_cellInfoShort;
    return false;
  }
  const t_byteCursor cur(data, n_qdixLayout::c_nHeaderSize);
  u32 ext = 0, grouped = 0;
  if (!cur.U32At(n_qdixLayout::c_nOffExtCount, ext) || !cur.U32At(n_qdixLayout::c_nOffGroupWordCount, grouped)) {
    why = e_cellInfoNoRead;
    return false;
  }
  const u64 sum = u64{ext} + grouped;
  header.m_nWordCount = sum > std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max() : static_cast<u32>(sum);
  struct t_text {
    size_t off;
    int units;
    u16* out;
  } const texts[] = {
      {n_qdixLayout::c_nOffName, n_qdixLayout::c_nNameUnits, header.m_szName},
      {n_qdixLayout::c_nOffCategory, n_qdixLayout::c_nCategoryUnits, header.m_szCategory},
      {n_qdixLayout::c_nOffDescription, n_qdixLayout::c_nDescriptionUnits, header.m_szDescription},
      {n_qdixLayout::c_nOffExamples, n_qdixLayout::c_nExampleUnits, header.m_szExamples},
  };
  for (const t_text& t : texts) {
    t_byteSpan span;
    if (!cur.SpanAt(t.off, static_cast<size_t>(t.units), sizeof(u16), span)) {
      why = e_cellInfoNoRead;
      return false;
    }
    CopyBounded(t.out, t.units, span.m_pData);
  }
  why = e_cellInfoNone;
  return true;
}

bool CInputManager::CellDictInfo(const u16* path, s_cellDictHeader& header) {
  header = s_cellDictHeader();
  if (!path) {
    m_eCellInfoRefusal = e_cellInfoNoPath;
    return false;
  }
  t_fileRead file;
  if (file.Open(path) != 1) {
    m_eCellInfoRefusal = e_cellInfoNoOpen;
    return false;
  }
  return ParseCellDictHeader(file.Data(), static_cast<size_t>(file.GetFileSize()), header, m_eCellInfoRefusal);
}

bool CInputManager::BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  if (!m_bPyReady && !m_bEnReady && !m_bBhReady) return false;
  if (!input || !output || !folder) return false;
  if (input->m_nPathCount < 0 || input->m_nPathCount > sc_nMaxCellFiles) return false;
  t_extDict_new builder(input->m_nSizeLimit, input->m_nSecondLimit, input->m_pWorkBuffer, folder);
  for (int i = 0; i < input->m_nPathCount; ++i) (void)builder.AddQDX(input->m_apPaths[i]);
  const int built = builder.Build();
  i32 filesTaken = 0, wordCap = 0;
  output->m_pRegisteredFiles = builder.GetLoadQdixInfo(filesTaken, wordCap);
  output->m_nFileCount = filesTaken;
  output->m_nWordTotal = wordCap;
  return built == 1;
}

int CInputManager::BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output) {
  // Into the extension dictionary the conversion reads: the new image is
  // attached by the build itself, so the next key shows its words.
  if (!folder || !input || !output || !m_pCtInterface) return 0;
  return m_pCtInterface->BuildExtDictForAndroid(folder, input, output);
}

bool CInputManager::BuildUpdateApp(const char* source, const char* patch, const char* output) {
  return m_pDict && m_pDict->BuildUpdateApp(source, patch, output);
}

bool CInputManager::LoadExtDict() { return m_pDict && m_pDict->LoadExtDict(); }

int CInputManager::UnLoadExtDict() { return m_pDict ? m_pDict->UnLoadExtDict() : 0; }

// ---- Saving ----------------------------------------------------------------

bool CInputManager::WaitForSaveFlag(bool wait) const {
  const t_NoWaitingSimpleLock& flag = t_NoWaitingSimpleLock::ms_SaveDictRWLock;
  if (!flag.IsHeld()) return true;
  if (!wait) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(sc_nSaveWaitMs);
  while (flag.IsHeld() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !flag.IsHeld();
}

bool CInputManager::SaveUsrDict(bool waitForBusy) {
  t_userDataGuard guard;
  u32 failed = 0;
  if (m_bPyReady && m_pDict) {
    // Each user dictionary skips its save while another save holds the
    // flag: that skip is reported, after a short wait on release.
    if (WaitForSaveFlag(waitForBusy)) {
      (void)m_pDict->UsrDict_Save();
      if (t_saveReport::IsFailure(m_pDict->GetUsrDictSaveResult())) failed |= e_storeUsrDicts;
    } else {
      failed |= e_storeUsrDicts;
    }
    failed |= SaveBigramLegendAndTrigger();
    // The picture words are user dictionaries saved above: only the pairs.
    (void)m_pDict->SavePicDict(true);
    if (t_saveReport::IsFailure(m_pDict->GetPicSaveResult())) failed |= e_storePicture;
    const t_parameters& params = *t_parameters::GetInstance();
    if ((params.Is26KeyCorrect() || params.Is9KeyCorrect()) && t_UsrCorrect::PeekInstance()) {
      if (!t_UsrCorrect::PeekInstance()->SaveUsrDict()) failed |= e_storeUsrCorrect;
    }
    if (m_pPredict && m_pPredict->GetUsr()) {
      (void)m_pPredict->SavePyIPUsrDict();
      if (m_pPredict->GetUsr()->SaveFailed()) failed |= e_storePredict;
    }
    if (SingleWordHandAssocController::PeekInstance()) {
      if (!SingleWordHandAssocController::PeekInstance()->SaveUsrDict()) failed |= e_storeHandAssoc;
    }
    // The profile is made with the pinyin input, never here: a save may run
    // on another thread beside a conversion, and making it reads named blocks.
    if (t_usrArchives* profile = t_usrArchives::Instance()) {
      (void)profile->SaveData();
      if (t_saveReport::IsFailure(profile->GetSaveResult())) failed |= e_storeProfile;
    }
    if (t_InstantMsg* msg = t_InstantMsg::Existing()) {
      (void)msg->SaveInstantMsgDict();
      if (msg->SaveFailed()) failed |= e_storeInstantMsg;
    }
  }
  if (m_bBhReady && m_pBhInput && !m_pBhInput->SaveUsrDict()) failed |= e_storeStroke;
  if (!m_pStatistics || !m_pStatistics->Save()) failed |= e_storeStatistics;
  m_nSaveFailures = failed;
  if (failed) LogSaveFailures(failed);
  return failed == 0;
}

void CInputManager::LogSaveFailures(u32 failed) {
  // In the order of the e_store bits.
  static const char* const names[] = {
      "user dictionaries", "user correction", "letter prediction", "hand association", "stroke dictionary",
      "typing statistics", "instant messages", "word pairs", "associations", "trigger words",
      "picture word pairs", "user profile",
  };
  static_assert(sizeof names / sizeof names[0] == 12, "one name an e_store bit");
  char text[256] = {};
  size_t n = 0;
  for (u32 bit = 0; bit < sizeof names / sizeof names[0]; ++bit) {
    if (!(failed & 1u << bit)) continue;
    const int w = std::snprintf(text + n, sizeof text - n, "%s%s", n ? ", " : "", names[bit]);
    if (w < 0 || static_cast<size_t>(w) >= sizeof text - n) break;
    n += static_cast<size_t>(w);
  }
  LogSaveFailure(text);
}

u32 CInputManager::SaveBigramLegendAndTrigger() {
  u32 failed = 0;
  if (m_pCtInterface && m_pCtInterface->GetAdaptServices().context) {
    (void)m_pCtInterface->SaveUsrBigramDict();
    if (t_saveReport::IsFailure(m_pCtInterface->GetUsrBigramSaveResult())) failed |= e_storeUsrBigram;
  } else if (t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(false)) {
    (void)ca->SaveUsrBigramDict();
    if (ca->SaveFailed()) failed |= e_storeUsrBigram;
  }
  if (m_pCtInterface) {
    (void)m_pCtInterface->SaveLegendDict();
    if (t_saveReport::IsFailure(m_pCtInterface->GetLegendSaveResult())) failed |= e_storeLegend;
  }
  if (t_assoTrigger* trigger = t_assoTrigger::Existing()) {
    (void)trigger->SavePersonalTriggerDict();
    if (t_saveReport::IsFailure(trigger->GetPersonalSaveResult())) failed |= e_storeTrigger;
  }
  return failed;
}

bool CInputManager::SaveUsrDictOnlyTr() {
  t_userDataGuard guard;
  const bool written = m_bPyReady && m_pDict && m_pDict->UsrDict_SaveOnlyTr() == 1;
  (void)SaveBigramLegendAndTrigger();
  return written;
}

bool CInputManager::OpenCloudCache() {
  if (m_bCloudCacheOpen) return false;
  t_cloudCache* cache = t_cloudCache::GetInstance();
  if (!cache || !cache->Init()) return false;
  m_pCloudCache = cache;
  m_bCloudCacheOpen = true;
  return true;
}

// ---- Forwards: conversion interface -----------------------------------------

int CInputManager::SetInstantMsgOn(bool on) {
  if (!m_pCtInterface) return 0;
  t_InstantMsg* msg = t_InstantMsg::GetInstance();
  return msg ? msg->SetInstantMsgOn(on) : 0;
}

int CInputManager::GetInstantMsgForSelect(const u16* key) {
  if (!m_pCtInterface || !key) return 0;
  t_InstantMsg* msg = t_InstantMsg::Existing();
  return msg ? msg->GetInstantMsgForSelect(key) : 0;
}

int CInputManager::SetInstantMsg(const u16* record, bool add, bool enable) {
  t_userDataGuard guard;
  if (!m_pCtInterface || !record) return 0;
  t_InstantMsg* msg = t_InstantMsg::GetInstance();
  return msg ? msg->SetInstantMsg(record, s_strlen16(record), add, enable) : 0;
}

bool CInputManager::GetIsHandWr() {
  bool on = false;
  return m_pCtInterface && m_pCtInterface->GetIsHandWr(on) && on;
}

bool CInputManager::SetIsHandWr(bool on) { return m_pCtInterface && m_pCtInterface->SetIsHandWr(on) != 0; }

int CInputManager::DeletePicWordById(u16 id) { return m_pCtInterface ? m_pCtInterface->DeletePicWordById(id) : 0; }

bool CInputManager::GetAllPicIds(u16* out, int capacity) {
  return m_pCtInterface && out && m_pCtInterface->GetAllPicIds(out, capacity);
}

u32 CInputManager::GetPicWordCount() { return m_pCtInterface ? m_pCtInterface->GetPicWordCount() : 0; }

int CInputManager::IsExistWordPicture(const u8* pinyin, const u16* word) {
  return m_pCtInterface ? m_pCtInterface->IsExistWordPicture(pinyin, word) : 0;
}

int CInputManager::LearnWordSmileUsr(const u8* pinyin, const u16* word) {
  return m_pCtInterface ? m_pCtInterface->LearnWordSmileUsr(pinyin, word) : 0;
}

int CInputManager::DetetePictureAssocBigram(const u8* pinyin, const u16* word1, const u16* word2) {
  return m_pCtInterface ? m_pCtInterface->DetetePictureAssocBigram(pinyin, word1, word2) : 0;
}

int CInputManager::LearnCloudSmileAssocBigram(const u8* pinyin, const u16* word) {
  return m_pCtInterface ? m_pCtInterface->LearnCloudSmileAssocBigram(pinyin, word) : 0;
}

int CInputManager::LearnPictureAssocBigram(const u8* pinyin, const u16* word) {
  return m_pCtInterface ? m_pCtInterface->LearnPictureAssocBigram(pinyin, word) : 0;
}

bool CInputManager::SavePicDict() { return m_pCtInterface && m_pCtInterface->SavePicDict(false); }

bool CInputManager::RecordSlideTrace() {
  if (!m_pCtInterface) return false;
  m_pCtInterface->RecordSlideTrace();
  return true;
}

bool CInputManager::AddSlideInputPoint(int x, int y, e_SlideAddPointState state) {
  if (!m_pCtInterface) return false;
  m_pCtInterface->AddSlideInputPoint(x, y, state);
  return true;
}

void CInputManager::ClearWriteBackTime() {
  if (m_pCtInterface) m_pCtInterface->ClearWriteBackTime();
}

u32 CInputManager::GetWriteBackTime() { return m_pCtInterface ? m_pCtInterface->GetWriteBackTime() : 0; }

u32 CInputManager::GetPseudoTime() { return m_pCtInterface ? m_pCtInterface->GetPseudoTime() : 0; }

bool CInputManager::SetStrokeFilter(int stroke) {
  if (!m_pCtInterface || stroke < 0 || stroke > std::numeric_limits<u8>::max()) return false;
  m_pCtInterface->SetStrokeFilter(static_cast<FirstStrokeType>(stroke));
  return true;
}

bool CInputManager::SetSingleFilter(bool on) {
  if (!m_pCtInterface) return false;
  m_pCtInterface->SetSingleFilter(on);
  return true;
}

bool CInputManager::SetTraditional(bool on) {
  if (!m_pCtInterface) return false;
  m_pCtInterface->SetTraditional(on);
  return true;
}

bool CInputManager::LearnWordPictureUsr(const u8* pinyin, const u16* word, int len, int freq) {
  t_userDataGuard guard;
  if (!m_pCtInterface || !word || len < 1 || len >= sc_nMaxPicWordUnits) return false;
  return m_pCtInterface->LearnWordPictureUsr(pinyin, word, static_cast<u16>(freq), e_dictUsrPictureChat, len) != 0;
}

bool CInputManager::LearnWordPicture(const u8* pinyin, const u16* word, const u16* pic, int len, int freq) {
  t_userDataGuard guard;
  if (!m_pCtInterface || !word || !pic || len < 1 || len >= sc_nMaxPicWordUnits) return false;
  return m_pCtInterface->LearnWordPicture(pinyin, word, pic, freq, e_dictPicture, len) != 0;
}

bool CInputManager::DeleteLastSlideSegment() {
  if (!m_pCtInterface || !m_bSlideOn) return false;
  m_pCtInterface->DeleteLastSlideSegment();
  return true;
}

bool CInputManager::ResetSlideInput() {
  if (!m_pCtInterface || !m_bSlideOn) return false;
  m_pCtInterface->ResetSlideInput();
  return true;
}

int CInputManager::SetSlideInput(bool on, e_SlideInputType type, const int (*centres)[2]) {
  if (!m_pCtInterface) {
    m_bSlideOn = false;
    return 0;
  }
  m_bSlideOn = on;
  if (centres) std::memcpy(m_aSlideCentres, centres, sizeof(m_aSlideCentres));
  return m_pCtInterface->SetSlideInput(on, type, m_aSlideCentres);
}

int CInputManager::MergeUUD2UsrDict(const u16* path) {
  return m_pCtInterface ? m_pCtInterface->MergeUUD2UsrDict(path) : -1;
}

int CInputManager::ChangeUUDs2UsrDict(const u16* folder) {
  return m_pCtInterface ? m_pCtInterface->ChangeUUDs2UsrDict(folder) : -1;
}

int CInputManager::ChangeUsrDict2UUD(const u16* path) {
  return m_pCtInterface ? m_pCtInterface->ChangeUsrDict2UUD(path) : -1;
}

int CInputManager::ChangeCmDict2UUD(const u16* path) {
  return m_pCtInterface && m_pCtInterface->ChangeCmDict2UUD(path) ? 1 : 0;
}

int CInputManager::LearnMailSuffix(const u16* word) {
  return m_pDict && word ? m_pDict->LearnMailSuffix(word) : 0;
}

bool CInputManager::SetQuantifiers(bool on) { return m_pCtInterface && m_pCtInterface->SetQuantifiers(on); }

bool CInputManager::SetUrlMail(bool on) { return m_pDict && m_pDict->SetUrlMail(on); }

bool CInputManager::SetCaAdjust(bool on) {
  return m_bPyReady && m_pCtInterface && m_pCtInterface->SetCaAdjust(on) != 0;
}

u32 CInputManager::GetDictVersionAndData() {
  return m_bPyReady && m_pCtInterface ? m_pCtInterface->GetDictVersionAndData() : 0;
}

bool CInputManager::PinyinTypeReady() const {
  return t_parameters::GetInstance()->GetInputType() == INPUT_PINYIN && m_bPyReady && m_pCtInterface;
}

int CInputManager::SetCaPrecedeText(unsigned kind, u16* ids, u16* text, int n, bool a, bool b) {
  t_userDataGuard guard;
  return PinyinTypeReady() ? m_pCtInterface->SetCaPrecedeText(kind, ids, text, n, a, b) : 0;
}

int CInputManager::GetCandidateProbableNum() {
  return PinyinTypeReady() ? m_pCtInterface->GetCandidateProbableNum() : 0;
}

int CInputManager::GetFirstCandBeforeCaAdjust(u16* out) {
  return PinyinTypeReady() && out ? m_pCtInterface->GetFirstCandBeforeCaAdjust(out) : -1;
}

bool CInputManager::IsHaveSyllableCand() { return m_pCtInterface && m_pCtInterface->IsHaveSyllableCand(); }

int CInputManager::ParseCloudResult(u8* records, int length, t_candEntry** out, int count) {
  return m_pCtInterface ? m_pCtInterface->ParseCloudResult(records, length, out, count) : 0;
}

const u8* CInputManager::GetCloudParam() { return m_pCtInterface ? m_pCtInterface->GetCloudParam() : nullptr; }

bool CInputManager::LoadNameMode(unsigned mode) { return m_pCtInterface && m_pCtInterface->LoadNameMode(mode); }

bool CInputManager::SetBigram(bool on) {
  if (!m_pCtInterface) return false;
  (void)m_pCtInterface->SetBigram(on);
  return true;
}

int CInputManager::GetMaxPrBackPyStr(int node, u16* out, int& pyId) {
  pyId = -1;
  if (!m_bPyReady || !m_pCtInterface || !out) return 0;
  return m_pCtInterface->GetMaxPrBackPyStr(node, out, pyId);
}

void CInputManager::ClearAboveContextOfCloud() {
  if (m_pCtInterface) (void)m_pCtInterface->ClearAboveContextOfCloud();
}

void CInputManager::SetHalfChosenContextOfCloud(const u8* ids, const u16* word, int n) {
  if (m_pCtInterface) (void)m_pCtInterface->SetHalfChosenContextOfCloud(ids, word, n);
}

void CInputManager::SetAboveContextOfCloud(const u8* ids, const u16* word, int n) {
  if (m_pCtInterface) (void)m_pCtInterface->SetAboveContextOfCloud(ids, word, n);
}

bool CInputManager::SetAppEnv(const u16* appName) {
  if (!m_pCtInterface) return false;
  const int id = m_pDict ? m_pDict->GetAppCategoryID(appName) : -1;
  (void)m_pCtInterface->SetAppEnv(appName, id);
  return true;
}

void CInputManager::RestorePreThreeContext() {
  if (m_pCtInterface) m_pCtInterface->RestorePreThreeContext();
}

bool CInputManager::SetRareWords(bool on) {
  if (!m_bBhReady || !m_pBhInput) return false;
  m_pBhInput->SetRareWords(on);
  return true;
}

int CInputManager::SelectSpScheme(ESpType scheme) { return m_pKeyMap ? m_pKeyMap->SelectSpScheme(scheme) : 0; }

bool CInputManager::ClearSelfKey() {
  if (!m_pKeyMap) return false;
  m_pKeyMap->ClearSelfKey();
  return true;
}

// ---- Correction -------------------------------------------------------------

void CInputManager::LendCorrection() {
  if (!m_pCtInterface || !m_pCtInterface->GetNetwork()) return;
  const t_parameters* p = t_parameters::GetInstance();
  const bool on = p->Is9KeyCorrect() || p->Is26KeyCorrect();
  m_pCtInterface->GetNetwork()->SetCorrection(on ? m_pCorrection.get() : nullptr);
}

bool CInputManager::Set9KeyCorrect(bool on) {
  t_parameters::GetInstance()->Set9KeyCorrect(on);
  if (on && m_pKeyMap) {
    (void)m_pKeyMap->init_selfkey();
    (void)t_InputAdjuster::GetInstance();
    (void)t_UsrCorrect::GetInstance();
  }
  LendCorrection();
  return true;
}

bool CInputManager::Set26KeyCorrect(bool on) {
  t_parameters::GetInstance()->Set26KeyCorrect(on);
  if (on && m_pKeyMap) {
    (void)m_pKeyMap->init_selfkey();
    (void)t_InputAdjuster::GetInstance();
    (void)t_UsrCorrect::GetInstance();
    (void)t_PositionCorrect::GetInstance();
  }
  LendCorrection();
  return true;
}

bool CInputManager::SetUsrCorrect(bool on, int a, int b, int c) {
  if (!on) {
    t_UsrCorrect::DestroyInstance();
    return true;
  }
  t_UsrCorrect* usr = t_UsrCorrect::PeekInstance();
  if (!usr) return false;
  usr->SetParam(a, b, c);
  return true;
}

bool CInputManager::SetPostionCorrect(bool on) {
  if (on) return t_PositionCorrect::GetInstance() != nullptr;
  t_PositionCorrect::DestroyInstance();
  return true;
}

int CInputManager::ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds,
                                           int matchType) {
  t_userDataGuard guard;
  t_UsrCorrect* usr = t_UsrCorrect::PeekInstance();
  return usr && usr->ImportPosCorrectUsrInfo(data, count, field, kind, pyIds, matchType) ? 1 : 0;
}

// ---- Next-letter prediction -------------------------------------------------

bool CInputManager::SetPyInputPrediction(bool on, int size) {
  if (!on) {
    m_pPredict.reset();
    return true;
  }
  if (!m_pPredict) {
    m_pPredict.reset(new (std::nothrow) t_pyInputPredict(size));
    if (!m_pPredict) return false;
    (void)m_pPredict->LoadPyIPUsrDict();
  }
  return true;
}

int CInputManager::ImportPyIPUsrInfo(const u16* input) {
  t_userDataGuard guard;
  if (!m_pPredict || !input) return 0;
  return m_pPredict->ImportUsrInfo(input, c_nMaxInputUnits);
}

int CInputManager::GetPyInputPrediction(const u16* input, u16* letters, u8* groups) {
  if (!m_pPredict || !input || !letters || !groups) return 0;
  return m_pPredict->GetInputPredictResult(input, c_nMaxInputUnits, letters, sc_nPredictLetters, groups,
                                           sc_nPredictGroups);
}

// ---- Typing statistics and the address identifier ---------------------------

int CInputManager::GetHistoryInputStatis(unsigned& total, unsigned& best) {
  return m_pStatistics ? m_pStatistics->GetHistoryInputStatis(total, best) : 0;
}

int CInputManager::InputStatisAddWord(int count, unsigned high, unsigned low) {
  t_userDataGuard guard;
  return m_pStatistics ? m_pStatistics->AddWord(count, high, low) : 0;
}

bool CInputManager::ResetInputStatis() {
  t_userDataGuard guard;
  return m_pStatistics && m_pStatistics->ResetInputStatis();
}

int CInputManager::DecideAddressType(const u16* text) {
  return m_pAddress && text ? m_pAddress->Decide(text) : 0;
}

bool CInputManager::SetAddressIdentify(bool on) { return m_pAddress && m_pAddress->Set(on); }

// ---- Cached indexes and syllables -------------------------------------------

bool CInputManager::StoreSysAndBigramSerData2file(const u16* folder) {
  t_sysDict* sys = t_sysDict::Instance();
  return sys && folder && sys->StoreSysAndBigramSerData2file(folder);
}

bool CInputManager::StoreBhSerData2file(const u16* folder) {
  t_sysDict* sys = t_sysDict::Instance();
  return sys && folder && sys->StoreBhSerData2file(folder);
}

const u16* CInputManager::PyIdToString(int id) {
  if (!m_bPyReady) return nullptr;
  const t_pyTree* tree = t_pyTree::GetInstance();
  if (!tree || !tree->IsLoaded() || id < 0 || id >= tree->GetSyllableCount()) return nullptr;
  return tree->GetSpelling(static_cast<u16>(id));
}
