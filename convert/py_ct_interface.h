// The pinyin conversion interface: the one object through which typed
// pinyin becomes pages of candidates. A key press is one Convert (network,
// syllable lists, sentence); a page is one GetResult, gathered from scratch
// over the lists, the words of earlier pages left out by the loader's
// shown-word records.
//
// Arenas: the conversion heap (network, lists, filler, loader) is reset per
// key press, the page heap (the page's arrays, word copies, show strings)
// per page, the sentence heap belongs to the sentence converter. Nothing is
// freed singly.
//
// The process-wide singletons the conversion reads (the context adjuster,
// the single-character model, the input-string coder, the reading table)
// have owners of their own: this object creates none and deletes none.
#pragma once

#include <memory>

#include "convert/entry_loader.h"
#include "convert/sentence.h"
#include "decode/alternative_py_array.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "decode/pys_list_maker.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyDictInterface;
class t_KeyMapping;

class t_pyCtInterface {
 public:
  // Bytes of the cloud request a conversion writes.
  static constexpr int sc_nCloudRequestBytes = 512;
  // Units of the word kept of the first candidate before re-ranking.
  static constexpr int sc_nFirstCandBeforeCaUnits = 32;
  // Records looked at for the first candidate after re-ranking.
  static constexpr int sc_nFirstCandSearch = 5;
  // Nodes the syllable lists are made for.
  static constexpr int sc_nListNodes = c_nPysMaxNodes;

  // dict: the dictionary facade (may be null: then the sources given with
  // SetSources are read). The interface does not own it.
  t_pyCtInterface(t_heap* shared, t_pyDictInterface* dict);
  ~t_pyCtInterface();
  t_pyCtInterface(const t_pyCtInterface&) = delete;
  t_pyCtInterface& operator=(const t_pyCtInterface&) = delete;

  // The dictionaries, for callers without a facade (tools, tests).
  void SetSources(const t_pysSources& lists, const t_entrySources& loader, const t_sentenceDicts& sentence);
  void SetKeyMap(t_KeyMapping* map) { m_pNetwork->SetKeyMap(map); }

  void ClearMemory();
  // The conversion of the input t_parameters holds. false when it stopped
  // early (the input refused, or a nine-key input without split): the lists
  // stay empty and the cloud request is cleared.
  bool Convert();
  // One page (the page t_parameters says is current) into page, which holds
  // at least page size + 1 pointers. Answers the records written.
  int GetResult(t_candEntry** page);
  void ClearConvert();
  // Gives back the flags the syllable-list filler holds in mode 1.
  void ReleaseHolds() {
    if (m_pListMaker) m_pListMaker->ReleaseHolds();
  }

  const u8* GetCloudParam() const { return m_aCloudRequest; }
  int GetCandidateProbableNum() const { return m_pLoader ? m_pLoader->GetProbableNum() : 0; }
  bool IsHaveSyllableCand() const { return m_bHaveSyllableCand != 0; }
  // Copies the first candidate before re-ranking (zero-terminated, out holds
  // sc_nFirstCandBeforeCaUnits units) and answers its position after it.
  int GetFirstCandBeforeCaAdjust(u16* out) const;
  // The pinyin shown for syllable pyId over input [start, end); null when none.
  const u16* GetShowString(i16 pyId, int start, int end, EDictType type);
  static i16 GetPyIdByChar(u16 ch);

  // Steps of GetResult, reachable for the callers that need them alone.
  int GetConvertData(t_candEntry** page);
  // The first-page move of whole-input Chinese candidates above letters
  // typed among them; 1 when it acted.
  int SortedCandidateAdjust(t_candEntry** page, int n) const;
  void FindFirstCandBeforeCaAdjust(t_candEntry* const* page, int n);

  t_entryLoader* GetLoader() { return m_pLoader.get(); }
  const t_pysList* GetLists() const { return m_pPysList.get(); }
  const t_Sentence* GetSentence() const { return m_pSentence.get(); }
  const t_node* GetNodes() const { return m_pNodes; }

 private:
  bool FirstRecordLetsMove(const t_candEntry* e) const;

  t_pyDictInterface* m_pDict;
  t_heap m_heap;
  t_node* m_pNodes = nullptr;
  std::unique_ptr<t_pysList> m_pPysList;
  std::unique_ptr<t_AlternativePyArray> m_pAltArray;
  t_heap m_pageHeap;
  t_heap m_sentenceHeap;
  t_heap m_netHeap;
  std::unique_ptr<t_pyNetwork> m_pNetwork;
  std::unique_ptr<t_pysListMaker> m_pListMaker;
  std::unique_ptr<t_Sentence> m_pSentence;
  u8 m_aCloudRequest[sc_nCloudRequestBytes] = {};
  u16 m_szFirstCandBeforeCa[sc_nFirstCandBeforeCaUnits] = {};
  i32 m_nFirstCandBeforeCaPos = -1;
  std::unique_ptr<t_entryLoader> m_pLoader;
  u8 m_bHaveSyllableCand = 0;
  bool m_bOwnSources = false;
  t_entrySources m_loaderSources;
};
