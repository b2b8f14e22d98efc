#include "convert/py_ct_interface.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "convert/candidate_ranking.h"
#include "convert/en_interface.h"
#include "decode/quantifiers.h"
#include "dict/py_dict_interface.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/usr_dict.h"
#include "dict/zhanlianyin.h"
#include "runtime/byte_writer.h"
#include "runtime/byte_cursor.h"
#include "runtime/parameters.h"
#include "runtime/record_stores.h"

namespace {

constexpr e_9KeyInputSplitType c_eNoSplit = static_cast<e_9KeyInputSplitType>(0);
// User-dictionary frequency mode of a conversion.
constexpr u8 c_nConvertFreqerMode = 190;
// Syllable ids of typed letters and digits, and of anything else.
constexpr i16 c_nFirstLetterId = 413;
constexpr i16 c_nFirstDigitId = 439;
constexpr i16 c_nOtherId = 449;

}  // namespace

t_pyCtInterface::t_pyCtInterface(t_heap* /*shared*/, t_pyDictInterface* dict) : m_pDict(dict) {
  // The linked-syllable table keeps its copies in an arena of its own: they
  // are read after this interface's page arena has been reset.
  if (!t_zhanlianyin::Instance(false)) m_bOwnZhanLianYin = t_zhanlianyin::Instance(true) != nullptr;
  m_pAltArray = std::make_unique<t_AlternativePyArray>();
  m_pPysList = std::make_unique<t_pysList>(sc_nListNodes, &m_heap);
  m_pListMaker = std::make_unique<t_pysListMaker>(&m_heap);
  m_pNetwork = std::make_unique<t_pyNetwork>(&m_netHeap);
  m_pSentence = std::make_unique<t_Sentence>(&m_sentenceHeap);
  m_pLoader = std::make_unique<t_entryLoader>(&m_heap);
}

t_pyCtInterface::~t_pyCtInterface() {
  // The loader's records and the filler's holds first, the arenas last.
  m_pLoader.reset();
  m_pListMaker.reset();
  m_pSentence.reset();
  m_pNetwork.reset();
  m_pPysList.reset();
  m_pAltArray.reset();
  if (m_bOwnZhanLianYin) t_zhanlianyin::Destroy();
}

int t_pyCtInterface::LoadDictionary() {
  if (!m_pDict || !m_pDict->LoadDict()) return 0;
  (void)LoadUsrBigramDict();
  if (m_services.tactic) (void)m_services.tactic->LoadUsrLegendDict(m_pDict);
  return 1;
}

static_assert(std::is_trivially_copyable_v<t_SyllableFilterInfo>, "the bar's records are copied as bytes");

int t_pyCtInterface::GetPyArray(t_SyllableFilterInfo* out, int capacity) const {
  if (!out || !m_pAltArray) return 0;
  int n = 0;
  for (int i = 0; i < m_pAltArray->GetAlternativePyArrayCount() && n < capacity; ++i) {
    const t_SyllableFilterInfo* r = m_pAltArray->GetAlternativePyArray(i);
    // In pieces: a copy of the whole record is a string instruction, and the
    // bar is copied at every key.
    if (r) record_stores::Copy<sizeof(t_SyllableFilterInfo)>(&out[n++], r);
  }
  return n;
}

const t_SyllableFilterInfo* t_pyCtInterface::GetAlternativeInfo(int i) const {
  return m_pAltArray ? m_pAltArray->GetAlternativePyArray(i) : nullptr;
}

int t_pyCtInterface::GetDigitalArray(t_SyllableFilterInfo* out, const u16* input) const {
  return m_pNetwork->GetDigitalArray(out, input);
}

int t_pyCtInterface::GetMaxPrBackPyStr(int node, u16* out, int& pyId) const {
  return m_pNetwork->GetMaxPrBackPyStr(node, out, pyId);
}

void t_pyCtInterface::SetSources(const t_pysSources& lists, const t_entrySources& loader,
                                 const t_sentenceDicts& sentence) {
  m_pListMaker->SetSources(lists);
  m_pPysList->SetSysSources(lists.sysTree, lists.sysDict);
  m_loaderSources = loader;
  m_bOwnSources = true;
  m_pSentence->SetDicts(sentence);
}

bool t_pyCtInterface::SetQuantifiers(bool on) {
  // The filler must not keep the table about to go.
  t_pysSources ls = m_pListMaker->GetSources();
  ls.quantifiers = nullptr;
  m_pListMaker->SetSources(ls);
  m_pQuantifiers.reset();
  if (!on) return true;
  m_pQuantifiers.reset(new (std::nothrow) t_quantifiers());
  return m_pQuantifiers && m_pQuantifiers->IsAttached();
}

void t_pyCtInterface::HandFacadeSources() {
  t_pysSources ls = m_pListMaker->GetSources();
  ls.quantifiers = m_pQuantifiers && m_pQuantifiers->IsAttached() ? m_pQuantifiers.get() : nullptr;
  m_pListMaker->SetSources(ls);
  t_sentenceDicts sd;
  sd.sysDict = t_sysDict::Instance();
  sd.sysTree = t_sysTree::Instance();
  sd.pyTree = t_pyTree::GetInstance();
  sd.en = m_pEnglish;
  if (m_pDict) {
    sd.nameData = m_pDict->GetNameData();
    sd.bigram = m_pDict->GetBigram();
  }
  // The sentence forgets its cached searches when any of these changed.
  m_pSentence->SetDicts(sd);
}

void t_pyCtInterface::HandLoaderSources() {
  if (m_bOwnSources) {
    m_pLoader->SetSources(m_loaderSources);
    return;
  }
  m_pLoader->SetDict(m_pDict);
  t_entrySources s = m_pLoader->GetSources();
  s.en = m_pEnglish;
  m_pLoader->SetSources(s);
}

void t_pyCtInterface::ClearMemory() {
  m_bConverted = false;
  if (m_pLoader) m_pLoader->Init();
  m_pageHeap.Reset();
  m_pNetwork->Clear();
  m_pNodes = nullptr;
  m_heap.Reset();
}

void t_pyCtInterface::ClearConvert() {
  m_bConverted = false;
  // A kept page is recorded as it would have been before the arena went.
  if (m_pLoader) m_pLoader->Shown().TakeKeptPage();
  m_pPysList->clear(static_cast<int>(t_parameters::GetInstance()->GetPynetNodeCount()));
  m_pNetwork->Clear();
  m_pNodes = nullptr;
  m_heap.Reset();
}

bool t_pyCtInterface::Convert() {
  t_parameters& params = *t_parameters::GetInstance();
  ClearConvert();
  if (!m_bOwnSources) HandFacadeSources();
  // A conversion that stops early must not leave the request of other text.
  // Cleared in pieces: one clear of the whole is a string instruction, and
  // every key clears it.
  record_stores::Clear<sizeof(m_aCloudRequest)>(m_aCloudRequest);
  t_node* nodes = nullptr;
  if (!m_pNetwork->Parse(m_pDict, nodes, m_pAltArray.get()) || !nodes) {
    m_pPysList->clear(0);
    return false;
  }
  m_pNodes = nodes;
  m_nUsrBlockMoves = t_usrDict::MovedBlocks();
  const int n = m_pNetwork->GetNodeCount();
  m_pPysList->clear(n);
  if (params.GetKeyboardType() == KEYBOARD_9KEY && params.GetSplitTypeFor9Key() == c_eNoSplit) return false;
  if (m_pDict && m_pDict->GetUsrDict()) (void)m_pDict->GetUsrDict()->InitUserFreqer(c_nConvertFreqerMode);
  m_pListMaker->fillPys(m_bOwnSources ? nullptr : m_pDict, nodes, m_pPysList.get(), false);
  if (params.Is9KeyCorrect() && m_pNetwork->ParseForCorrect(m_pPysList->GetMaxPyEnd() == n) > 0)
    m_pListMaker->fillPys(m_bOwnSources ? nullptr : m_pDict, nodes, m_pPysList.get(), true);
  if (params.IsZhengJu()) m_pSentence->SentenceProcess_DP(m_bOwnSources ? nullptr : m_pDict, nodes, m_pPysList.get());
  if (n > 2 && !m_pPysList->HaveWholeWord()) (void)m_pNetwork->ParseForEnInCn(m_pAltArray.get());
  m_bConverted = true;
  SetMatchInfo();
  return true;
}

int t_pyCtInterface::GetResult(t_candEntry** page) {
  const int n = GetConvertData(page);
  (void)n_candRanking::MoveOnFirstPage(page, n);
  FindFirstCandBeforeCaAdjust(page, n);
  return n;
}

int t_pyCtInterface::GetConvertData(t_candEntry** page) {
  t_parameters& params = *t_parameters::GetInstance();
  // A user dictionary's block moved since the lists were filled (a word was
  // learnt after the conversion): the lists name freed memory, and no page
  // is gathered from them until the next conversion.
  if (!m_pLoader || !page || m_pLoader->Shown().CheckCandFull() || t_usrDict::MovedBlocks() != m_nUsrBlockMoves) {
    params.SetHaveNextPage(false);
    return 0;
  }
  const int P = static_cast<int>(params.GetPageSize());
  m_pageHeap.Reset();
  HandLoaderSources();
  m_pLoader->SetPageHeap(&m_pageHeap);
  m_pLoader->SetHoldOwner(m_pListMaker.get());
  void* mem = m_pageHeap.Alloc(sizeof(t_arrayWord));
  if (!mem) {
    params.SetHaveNextPage(false);
    return 0;
  }
  // The array's pool takes P + 3 records (one beyond its slots).
  if (!m_pPageRecords || m_pPageRecords->GetCapacity() < P + 3)
    m_pPageRecords.reset(new (std::nothrow) t_classMemoryStore<t_candEntry>(P + 3));
  auto* trunk = new (mem) t_arrayWord(page, 0, P + 2, &m_pageHeap, m_pPageRecords.get());
  m_pLoader->SetTrunk(trunk->IsValid() ? trunk : nullptr);
  m_pLoader->SetFirstPage(params.GetPageStart() == 0);
  m_pLoader->CreateArrayWord(&m_pageHeap, page, false);
  auto* first = static_cast<t_candEntry*>(m_pageHeap.Alloc(sizeof(t_candEntry)));
  auto* firstWord = static_cast<u16*>(m_pageHeap.Alloc(sizeof(u16) * (t_entryLoader::sc_nFirstCandUnits + 1)));
  if (first && firstWord) {
    new (first) t_candEntry();
    first->m_nWordBytes = -1;
    firstWord[0] = 0;
    m_pLoader->SetFirstCandBuffer(first, firstWord);
  } else {
    m_pLoader->SetFirstCandBuffer(nullptr, nullptr);
  }
  const bool enState = English() && English()->CheckENState();
  const bool anyBundle = m_pNodes && m_pPysList->HaveElem();
  if (trunk->IsValid() && (anyBundle || enState || params.GetSplitTypeFor9Key() == c_eNoSplit))
    // A conversion that stopped early left the sentence of an earlier input.
    m_pLoader->FillWord(m_pPysList.get(), m_pNodes, m_bConverted ? m_pSentence.get() : nullptr, false);
  m_pListMaker->ReleaseHolds();
  bool has = false;
  int count = trunk->IsValid() ? trunk->FillCand(has, true) : 0;
  m_bHaveSyllableCand = has ? 1 : 0;
  params.SetHaveNextPage(static_cast<u32>(count) > static_cast<u32>(P));
  if (count > P) count = P;
  // Each record gets its own copies: slide syllables end where the typed
  // units end, not where the nodes do.
  // The texts the loader gave the records, before they are copied: the
  // shown words name the system words among them by these.
  const u16* built[t_shownWords::sc_nKeptIds];
  const bool named = count <= t_shownWords::sc_nKeptIds;
  for (int r = 0; named && r < count; ++r) built[r] = page[r] ? page[r]->m_pWord : nullptr;
  t_shownSyllables last;
  for (int r = 0; r < count; ++r)
    if (page[r]) FinishShownRecord(page[r], enState, &last);
  // Recorded when the next page of this input is gathered, which reads the
  // records first; a new input forgets them unread.
  m_pLoader->Shown().KeepPage(page, count, named ? built : nullptr);
  // The page's arrays live in the page heap: nothing may point into them.
  m_pLoader->SetTrunk(nullptr);
  trunk->~t_arrayWord();
  return count;
}

void t_pyCtInterface::FindFirstCandBeforeCaAdjust(t_candEntry* const* page, int n) {
  if (!m_pLoader || t_parameters::GetInstance()->GetPageStart() != 0) return;
  m_szFirstCandBeforeCa[0] = 0;
  m_nFirstCandBeforeCaPos = -1;
  const t_candEntry* f = m_pLoader->HasFirstCand() ? m_pLoader->GetFirstCand() : nullptr;
  if (!f || !f->m_pWord || f->m_nWordBytes < 0) return;
  const int units = f->m_nWordBytes / 2;
  if (units >= sc_nFirstCandBeforeCaUnits) return;
  std::memcpy(m_szFirstCandBeforeCa, f->m_pWord, sizeof(u16) * static_cast<size_t>(units));
  m_szFirstCandBeforeCa[units] = 0;
  for (int i = 0; page && i < n && i < sc_nFirstCandSearch; ++i) {
    const t_candEntry* e = page[i];
    if (e && e->m_pWord && e->m_nWordBytes == f->m_nWordBytes &&
        std::memcmp(e->m_pWord, f->m_pWord, static_cast<size_t>(f->m_nWordBytes)) == 0) {
      m_nFirstCandBeforeCaPos = i;
      return;
    }
  }
}

int t_pyCtInterface::GetFirstCandBeforeCaAdjust(u16* out) const {
  if (out) {
    int i = 0;
    for (; i + 1 < sc_nFirstCandBeforeCaUnits && m_szFirstCandBeforeCa[i]; ++i) out[i] = m_szFirstCandBeforeCa[i];
    out[i] = 0;
  }
  return m_nFirstCandBeforeCaPos;
}

const u16* t_pyCtInterface::GetShowString(i16 pyId, int start, int end, EDictType type) {
  if (type != e_dictQuantifier) return m_pNetwork->GetShowString(pyId, start, end);
  if (pyId >= 0 && pyId < c_nFirstLetterId) {
    // A syllable of a number reading: the first units of its spelling.
    const t_pyTree* tree = t_pyTree::GetInstance();
    const u16* spelling = tree && pyId < tree->GetSyllableCount() ? tree->GetSpelling(static_cast<u16>(pyId)) : nullptr;
    const int want = end - start;
    if (!spelling || want <= 0) return nullptr;
    int units = 0;
    while (units < want && units < tree->GetRowWidth() && spelling[units]) ++units;
    auto* s = static_cast<u16*>(m_pageHeap.Alloc(sizeof(u16) * (static_cast<size_t>(units) + 1)));
    if (!s) return nullptr;
    std::memcpy(s, spelling, sizeof(u16) * static_cast<size_t>(units));
    s[units] = 0;
    return s;
  }
  if (end - start != 1) return nullptr;
  if (pyId < c_nFirstLetterId || pyId >= c_nOtherId) return nullptr;
  auto* s = static_cast<u16*>(m_pageHeap.Alloc(sizeof(u16) * 2));
  if (!s) return nullptr;
  s[0] = pyId >= c_nFirstDigitId ? static_cast<u16>(u'0' + (pyId - c_nFirstDigitId))
                                 : static_cast<u16>(u'a' + (pyId - c_nFirstLetterId));
  s[1] = 0;
  return s;
}

i16 t_pyCtInterface::GetPyIdByChar(u16 ch) {
  if (ch >= u'a' && ch <= u'z') return static_cast<i16>(ch + 316);
  if (ch >= u'0' && ch <= u'9') return static_cast<i16>(ch + 391);
  return c_nOtherId;
}
