// How often the user was shown each association candidate after a commit,
// and how often they chose it: a user dictionary whose frequency counts the
// showings ("touch") and whose secondary value holds the use count. The
// association tactic owns it and creates it with the constants below.
#pragma once

#include "dict/usr_dict.h"
#include "runtime/types.h"

class t_pyDictInterface;

class t_usrLegendDict final : public t_usrDict {
 public:
  static constexpr const char16_t* sc_szFile = u"lumo_usr_legend_dic.bin";
  static constexpr const char16_t* sc_szBlock = u"mem_user_legend_dict";
  static constexpr const char16_t* sc_szHeaderBlock = u"mem_usr_assoc_dict_header_map";
  static constexpr int sc_nMaxBytes = 524288;
  static constexpr int sc_nMaxWords = 5000;
  static constexpr int sc_nCapacity = 5000;

  // Keeps input strings when a facade is given.
  explicit t_usrLegendDict(t_pyDictInterface* facade);

  // t_usrDict::Create with the constants above, in the user folder.
  [[nodiscard]] int CreateInUserFolder();

  // One more showing; the use count rises to useFreq when that is larger.
  int UpdateLegendTouchFreq(const u16* syllables, const u16* word, int useFreq);
  // Sets the use count of a shown association: 1, or 0 when it is absent.
  int UpdateLegendUseFreq(const u16* syllables, const u16* word, int useFreq);
  // 1 and the showings and use count of the association; 0 when absent.
  int GetLegendInfo(const u16* syllables, const u16* word, int& pos, int& touchFreq, int& useFreq);
  // 1 and the index position of the live association; 0 when absent, and
  // pos -1 when the word and syllable lengths differ.
  int Search(const u16* syllables, const u16* word, int& pos);

 protected:
  // Later time first: a full dictionary keeps the most recently shown.
  void UsrWordSort(PySortData* data, int n) override;
};
