// The choices of the pinyin bar: after the network is built, the syllables,
// prefixes, letters, digits and symbols whose arcs start at the first
// position the user has not decided yet, plus single letters that no arc
// carries. Each choice is kept in the form of a syllable filter, so that the
// one the user picks goes back into the composition state as it is.
//
// Owned by the pinyin conversion interface, which hands it to every parse of
// the network (t_pyNetwork::Parse and ParseForEnInCn) and reads the records
// for the pinyin bar. The records copy their texts, so they outlive the
// network's arena; the list of one parse stays until the next.
#pragma once

#include "decode/py_arc.h"
#include "decode/py_network_seams.h"
#include "runtime/comp_info.h"
#include "runtime/types.h"

class t_InsertPyArc;

constexpr int c_nMaxAlternativeChoices = 40;

// Flags of a single letter or digit that no arc carries.
enum e_alternativeLetterFlags : u32 {
  ALT_LETTER_SINGLE = 0x1,  // one syllable id (a letter, a digit, a whole syllable)
  ALT_LETTER_RANGE = 0x2,   // the id range of a letter's syllables
};

class t_AlternativePyArray final : public t_alternativePySeam {
 public:
  t_AlternativePyArray() { ClearAlternativePyInfo(); }
  t_AlternativePyArray(const t_AlternativePyArray&) = delete;
  t_AlternativePyArray& operator=(const t_AlternativePyArray&) = delete;

  void ClearAlternativePyInfo();
  void SetParams(t_node* nodes, int nodeCount, const t_InsertPyArc* insert) override;
  // Builds the list for the node after the user's last filter (or the one
  // before it when that filter reaches the end of the input); 1 when the
  // previous list was kept instead, else 0.
  int CreateAlternativePyArray() override;
  bool CheckResetLastFilter() override;
  // The last filter reaches the end and the list is to be kept: the list
  // starts before the end of the filters and does not continue a slide
  // segment the filter left unfinished.
  bool CheckKeepLastFilter() const;

  int GetAlternativePyArrayCount() const { return static_cast<int>(m_nCount); }
  // Record i; null outside 0..count-1.
  const t_SyllableFilterInfo* GetAlternativePyArray(int i) const;
  // Start of record i; 0 outside.
  int GetArrayStart(unsigned i) const;

  // The network node after user filter count - 1 - k (0 when there is none),
  // with the nodes slide segments add before it.
  int GetCreateStartNode(unsigned k) const { return StartNode(k, false); }
  // The same, first stepping back over apostrophes typed just before the
  // filter's end while '1' separates nine-key syllables.
  int GetCreateStartNodeFor9KeySplit(unsigned k) const { return StartNode(k, true); }

  void AddArrayInNetwork(int node);
  void AddArrayNotInNetwork(int node);
  void AddPrefixSingleChar(int node);
  // Whether the arc makes a new choice; a slide arc with the text of an
  // existing slide choice may improve that choice instead.
  bool CheckAddArc(const t_arcPy* arc);
  void AddAlternativePyInfo(const t_arcPy* arc);
  bool AlreadyContain(const u16* text, const t_arcPy* arc);
  bool IsDeleteHalfSlide() const;

  // Lower-case letters first, then upper-case letters, digits and the rest;
  // within a class the longer text first, then flags exactly 1, then the
  // order of the texts.
  static int cmpArrayStruct(const void* a, const void* b);

 private:
  void SortRecords();
  int StartNode(unsigned k, bool nineKeySplit) const;
  // Input position (relative) of a network node, slide expansion undone.
  static int InputPosOfNode(int node);
  static int AbsolutePosOfNode(int node);
  // The text a choice of arc shows, into out (c_nFilterTextUnits units).
  static void ChoiceText(const t_arcPy* arc, u16* out);
  // The next record, blank and counted, to be filled where it lies; null
  // when the list is full.
  t_SyllableFilterInfo* NewRecord();

  t_SyllableFilterInfo m_aRecords[c_nMaxAlternativeChoices];
  u32 m_nCount = 0;
  t_node* m_pNodes = nullptr;
  int m_nNodeCount = 0;
  const t_InsertPyArc* m_pInsertPyArc = nullptr;
  u8 m_bHasSlide = 0;  // a slide arc was taken at the start node
};
