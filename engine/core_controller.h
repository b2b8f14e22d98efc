// The commit controller: sits between the input shell's commits and the core
// engine's learning. It remembers the last three committed words, records what
// the user deletes from the most recent one with backspace, and recognises a
// next commit that retypes the deleted characters: that commit is spliced
// onto the shortened word and the whole is learnt as one corrected word. It
// also turns the host's key-name events (backspace, enter, space, cursor
// keys, numbers, punctuation) into the ends of a successive input, which
// decide when a remembered commit is learnt and when the remembered context
// is dropped.
//
// Which word-buffer fields the controller reads:
// - the typed input of a commit is the display pinyin, PinyinText(): every
//   syllable's letters followed by one apostrophe, as the appends write it;
// - a commit's segments are the apostrophe-terminated runs of that text:
//   segment i is the i-th run, its letters the typed letters of character i.
//   An unterminated tail is no segment.
// - the stored end positions, EndPositions(), are positions in the input
//   codes. They agree with the runs only for full pinyin typed in full: for
//   double pinyin ("hk" shown as "hao") and corrected or abbreviated
//   candidates they count other units. The controller therefore never cuts
//   the text by them; it takes the bounds from the apostrophes, which lie in
//   the text it reads, and a run that is empty or longer than the record
//   comparison allows is a bad bound (no splice; cleared on backspace).
//
// A word the controller decides to learn goes straight to its learner
// (t_wordLearner, engine/core_engine_learner.h). The rest it asks of the
// core engine, the input manager and the adaptation singletons goes through
// i_coreControllerHost, which the core engine implements. The adaptation
// calls have default bodies here that go to the built singletons (context
// adjuster, trigger words, settings); a test host overrides them to observe
// them.
//
// Called only on the caller's thread; no locks. The controller allocates
// nothing of its own; its records and slots are members.
#pragma once

#include "engine/core_engine_learner.h"
#include "engine/word_buffer.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

// What the controller asks of the engine and the input manager.
class i_coreControllerHost {
 public:
  virtual ~i_coreControllerHost() = default;

  // ---- Core engine ---------------------------------------------------------
  // Undoes the learning of the most recent learnt word.
  virtual void RestoreWord() = 0;
  // Makes a word the context of the next conversion (mode 1: the word
  // before the cursor).
  virtual void SetAboveContext(const CVordaCoreWordBuffer& word, int mode) = 0;
  // Forgets the context of a successive input.
  virtual bool EndSuccessiveInput(bool keep) = 0;
  // The context adjuster takes back its left context.
  virtual void RestorePreThreeContext() = 0;

  // ---- Settings (defaults: the settings singleton) -------------------------
  virtual InputType CurrentInputType() const;
  virtual EKeyboardType CurrentKeyboardType() const;

  // ---- Adaptation (defaults: the built singletons) --------------------------
  // The context adjuster's special context: "_FC_", "_NUM_" or "".
  virtual void SetSpecialCA(const char* text);
  // The context adjuster forgets its half-chosen word.
  virtual void ClearHalfChosenInfo();
  // Whether the trigger words exist; while they do not, every commit and
  // key name is refused.
  virtual bool TriggerWordsExist();
  // pinyin: the word's syllable ids as 16-bit units, the first the byte
  // length; word: zero-terminated.
  virtual void TriggerLearnWord(const u16* pinyin, const u16* word, bool pending);
  virtual void TriggerBackSpace();
  virtual void TriggerClearContext();
};

class t_VordaCoreController {
 public:
  // Kinds of HandleUserInput.
  enum e_inputKind : int {
    e_kindCommit = 0,   // a committed word
    e_kindKeyName = 1,  // a key name or a typed text outside the composition
  };
  // The newest-slot value when no commit is remembered.
  static constexpr int sc_nNoSlot = 3;
  static constexpr int sc_nSlots = 3;
  static constexpr int sc_nMaxDeletions = 64;
  // Typed letters a deletion record keeps of one character, and its terminator.
  static constexpr int sc_nRecordLetters = 6;
  static constexpr int sc_nRecordUnits = sc_nRecordLetters + 1;
  // Separators in a row that drop the remembered commits.
  static constexpr int sc_nSeparatorsToClear = 3;
  // The longest segment the retype comparison reads.
  static constexpr int sc_nMaxCompareUnits = 127;
  // A spliced word stays within the room of a word built of candidates.
  static constexpr int sc_nMaxSplicedUnits = CVordaCoreWordBuffer::sc_nMaxElementWord;

  // host and learner must outlive the controller; a null host makes every
  // entry refuse. The learner learns every word the controller decides to
  // learn (the core engine's own, engine/core_engine_learner.h).
  t_VordaCoreController(i_coreControllerHost* host, t_wordLearner& learner);
  // Destroys the user-profile singleton.
  ~t_VordaCoreController();
  t_VordaCoreController(const t_VordaCoreController&) = delete;
  t_VordaCoreController& operator=(const t_VordaCoreController&) = delete;

  // The entry for every user input: kind 0 a commit (committed set, keyName
  // null), kind 1 a key name (keyName zero-terminated). pick is set when the
  // commit was picked among association candidates.
  bool HandleUserInput(int kind, const u16* keyName, const CVordaCoreWordBuffer* committed, bool pick);
  // Forgets everything; the result of the engine's EndSuccessiveInput(false).
  bool Clear();
  // A selection change reported by the host; 0 is ignored.
  void UpdateSelection(int v);
  // Marks the start of a sentence and forgets everything; true.
  bool SetSentenceStart();

  // Maps n bytes of letters to nine-key digits (a-c 2 ... w-z 9); other units
  // are copied. Nothing below 2 bytes. dst holds n / 2 units.
  static void Tran26KeyStrTo9Key(const u16* src, u16* dst, int n);
  // A trace hook that writes nothing.
  static void VORDALOGWchar(const u16*, const u16*) {}

  // Segment i of a word's typed input (see the top of this file): its start
  // in PinyinText() and its length. false when the word has no such
  // terminated run.
  static bool SegmentOf(const CVordaCoreWordBuffer& word, int i, int& start, int& length);
  static int SegmentCount(const CVordaCoreWordBuffer& word);

  // ---- For tests ----------------------------------------------------------
  int NewestSlot() const { return m_nNewest; }
  int SeparatorCount() const { return m_nSeparators; }
  int DeletionCount() const { return m_nDeletions; }
  int SelectionState() const { return m_nSelection; }
  bool InCommit() const { return m_bInCommit; }
  // Slot i (0-2) of the remembered commits.
  const CVordaCoreWordBuffer& Slot(int i) const { return m_aSlots[i < 0 || i >= sc_nSlots ? 0 : i]; }
  // Deletion record i, zero-terminated.
  const u16* DeletionRecord(int i) const { return m_aRecords[i < 0 || i >= sc_nMaxDeletions ? 0 : i]; }

 private:
  bool Handle(bool backspace, bool separator, bool clear, const CVordaCoreWordBuffer* committed, bool pick);
  bool HandleCand(bool pick);
  bool HandleNum(bool pick);
  bool HandlePunctuation(const u16* text, bool pick);
  bool HandlePunctuationOrSpace(bool pick);
  void HandleBackSpace();
  bool LearnWord(bool pick);
  // Undoes the newest commit's learning and appends the current commit to
  // it; false, with nothing changed, when the result would pass 24 units or
  // any room.
  bool Splice();
  bool IsSplice() const;
  void UpdateCandBuf(int mode);
  // Drops the one-character newest commit: the next older one becomes the
  // newest.
  void DropNewest();
  bool HasNewest() const { return m_nNewest >= 0 && m_nNewest < sc_nSlots; }
  CVordaCoreWordBuffer& Newest() { return m_aSlots[m_nNewest]; }
  const CVordaCoreWordBuffer& Newest() const { return m_aSlots[m_nNewest]; }
  bool IsPunctuationUnit(u16 c) const;
  void TriggerLearn(const CVordaCoreWordBuffer& word, bool pending);

  i_coreControllerHost* m_pHost;
  t_wordLearner& m_learner;
  i32 m_nNewest = sc_nNoSlot;
  i32 m_nSeparators = 0;
  i32 m_nDeletions = 0;
  u32 m_nSelection = 0;
  u16 m_aRecords[sc_nMaxDeletions][sc_nRecordUnits] = {};
  CVordaCoreWordBuffer m_aSlots[sc_nSlots];
  CVordaCoreWordBuffer m_current;
  bool m_bInCommit = false;
  u32 m_aPunctuation[16] = {};
  int m_nPunctuation = 0;
};
