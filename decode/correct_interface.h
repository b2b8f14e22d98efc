// The decision over the correction arcs of a finished syllable network: the
// paths of arcs from the first node (at most 15 nodes deep) are scored with
// the pinyin language model of the key-correction model (unigram and bigram
// costs), the correction costs, the position error terms and the user's own
// syllable statistics; the best corrected path is compared with the best
// plain one, and the arcs of a correction that wins by enough are kept
// (`kept`), marked confident (0x100) past the sure margin, or left to be
// dropped with the other correction arcs. Costs are integers, smaller being
// better. Stateless: everything a search needs lives in its scratch arena.
#pragma once

#include "decode/py_arc.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_InputAdjuster;
class t_UsrCorrect;

class t_CorrectInterface {
 public:
  // Deepest node either search looks at.
  static constexpr int c_nMaxSearchNodes = 15;
  // Best scores before any path is complete.
  static constexpr int c_nNoScore26 = 1073741823;
  static constexpr int c_nNoScore9 = 2147483647;
  // A path probability below this drops the arc.
  static constexpr float c_fMinPathScore = 0.002f;
  // Cost of a probability at or below c_fMinPathScore.
  static constexpr int c_nFloorCost = 255;
  // Margins of the 26-key search: a second correction must win by more than
  // c_nTwoKeyMargin and is then stored c_nTwoKeyPenalty worse; past
  // c_nSureMargin26 a correction is confident; a substitution or deletion
  // under position correction needs more than c_nNeedMargin26.
  static constexpr int c_nTwoKeyMargin = 40;
  static constexpr int c_nTwoKeyPenalty = 41;
  static constexpr int c_nSureMargin26 = 36;
  static constexpr int c_nNeedMargin26 = 20;
  static constexpr int c_nPosMargin26 = 20;
  // Nine-key margins.
  static constexpr int c_nNeedMargin9 = 30;
  static constexpr int c_nSureMargin9 = 50;
  // The user model's neutral value.
  static constexpr int c_nUsrNeutral = 30;
  // The abbreviation penalty and the share of abbreviated commits from which
  // it applies.
  static constexpr int c_nJpPenalty = 100;
  static constexpr double c_dJpRatio = 0.55;
  // Bits of keyCorrect byte 4 written here.
  static constexpr u8 c_nAlsoPosBit = 0x08;
  static constexpr u8 c_nCoveredBit = 0x20;

  t_CorrectInterface() = default;

  // The 26-key decision over nodes[0..nodeCount]; posOn: this parse has
  // position alternatives (the sequence keys got file alternatives).
  // Subtrees of paths that cannot change the decision are skipped.
  void DepthSearchCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn) const;
  // The same decision from a walk of every path the pruning admits; slow
  // (exponential in the nodes), for tests that compare the two.
  void DepthSearchCorrectArcEveryPath(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn) const;
  // The nine-key decision.
  void DepthSearchDigitsCorrectArc(t_heap& scratch, t_node* nodes, int nodeCount) const;

  // The score of arc after prev at path index `index` (0 for the first arc,
  // prev then null), with the models the singletons hold now and the node
  // count of the settings.
  int CalculateLM(int index, const t_arcPy* prev, const t_arcPy* arc) const;
  int CalculateLMandPosEM(int index, const t_arcPy* prev, const t_arcPy* arc) const;
  // The cost of a probability: ln(x) / -0.0755682 truncated, 255 for x <= 0.
  static int CalGEM(float x);
  // The language-model id of an arc (letter ids for one- and two-letter prefixes).
  static int LmId(const t_arcPy* arc, int letterBase);
  // The parts of the two scores an arc adds whatever comes before it: its
  // key-correction cost, its position error term.
  static int CorrectionCost(const t_arcPy* arc);
  static int PosErrorCost(const t_arcPy* arc);

  static bool CheckNeedCorrect(const t_arcPy* arc, int margin);
  static bool CheckNeedCorrect9Key(t_arcPy* const* path, int margin);
  static bool CheckCorrectArcCovered(const t_arcPy* arc, const t_node* nodes, int nodeCount);
  static bool IsArcEqual(const t_arcPy* a, const t_arcPy* b);
  static bool CheckSame(const t_arcPy* arc, t_arcPy* const* best, t_arcPy* const* second);
  // Turns a position-correction arc into a marked correction: the shown
  // letters that differ from the typed ones become the typed ones, and the
  // first of them is recorded as a substitution.
  static void MakePosCorrectInfo(t_arcPy* arc);
  // The abbreviation penalty of a user who mostly types abbreviations.
  static void AdjustUbLMOfJpUsr(t_arcPy* const* path, int& keyScore, int& posScore);

  // What one search reads, fetched once per search.
  struct t_models {
    const t_InputAdjuster* adjuster = nullptr;
    const t_UsrCorrect* usr = nullptr;  // null unless it holds key data with learnt syllables
    bool keyboard26 = false;
    int cap = 0;         // min(node count, 15)
    int letterBase = 0;  // first letter id of the letter tree
  };
  static t_models Models(int nodeCount);
  static int CalculateLM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc);
  static int CalculateLMandPosEM(const t_models& m, int index, const t_arcPy* prev, const t_arcPy* arc);

 private:
  static void Search26(t_heap& scratch, t_node* nodes, int nodeCount, bool posOn, bool bounded);
};
