// The engine below the input shell: the session derives from it and reaches
// every conversion, paging, filter and settings service through its members.
// It owns two objects, the input manager and the commit controller, made on
// the first activation of an input type and destroyed with the engine; its
// destructor also tears down the process-wide singletons of the conversion
// core, in a fixed order.
//
// Threads: activation and deactivation run under the process mutex g_mutex
// (two threads activating at once load each dictionary once); every other
// member runs on the caller's thread without a lock. The dictionary flags of
// t_NoWaitingSimpleLock are atomic tickets: a conversion gives back its own
// reader holds when it ends (also after a failure) and never touches a
// writer's hold or the saving flag.
//
// Input types 5 (no conversion) and above: the settings keep the type that
// was asked for, also when activation refuses it, and every reader of the
// input type treats it as "nothing to convert": Convert answers an empty
// page (true for 5, false above), paging, filters and bars answer false or 0.
//
// For the shell's tests: the members the shell calls (conversion, paging,
// filters, bars, settings) are virtual, so that a
// fake engine with canned pages can stand under a session. A member with the
// name and parameters of an input-shell operation (engine/input_shell_ops.def:
// SetKeyboardType, GetCandidateProbableNum, GetFirstCandBeforeCaAdjust,
// DecideAddressType, ...) stays non-virtual: the session's operation of the
// same signature would otherwise override the engine's as well.
#pragma once

#include "decode/slide_user_interface.h"
#include "engine/core_controller.h"
#include "engine/word_buffer.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class CInputManager;
class CVordaCoreResult;
class CVordaCoreResultElement;
class CVordaCorePinyinResult;
class t_compInfo;
struct s_cellDictHeader;
struct s_cellDictInput;
struct s_cellDictOutput;

class CVordaCoreEngine : public i_coreControllerHost {
 public:
  // English sort order default, as the input manager's.
  static constexpr u32 sc_nDefaultEnSortType = 1;
  // Version needs room for this many units or more, terminator included.
  static constexpr int sc_nMinVersionCapacity = 100;
  // Units of a word whose tone GetWordTone gives; a longer word is refused.
  static constexpr int sc_nMaxToneWordUnits = 64;
  // Units of the shared tone-string buffer, terminator included.
  static constexpr int sc_nToneStringUnits = 128;
  // Records a pinyin or digit bar can take.
  static constexpr int sc_nBarRecords = 66;
  // Candidates the calculator road writes at most.
  static constexpr int sc_nCalculatorCandidates = 3;

  // Keeps the folders (SetDictFolder) and clears the four dictionary flags;
  // loads nothing.
  CVordaCoreEngine(const u16* systemFolder, const u16* userFolder);
  // Destroys the controller, then the input manager (the controller points
  // at it), then the singletons of the conversion core; clears the flags.
  ~CVordaCoreEngine() override;
  CVordaCoreEngine(const CVordaCoreEngine&) = delete;
  CVordaCoreEngine& operator=(const CVordaCoreEngine&) = delete;

  // ---- Lifecycle ----
  // Under g_mutex: the settings take the type first, the manager and the
  // controller are made when missing, the type's dictionaries load, and the
  // answer is the manager's EnableInput. False for types 5 and above (the
  // settings keep them), when an object cannot be made or a loader fails.
  virtual bool Active(InputType type);
  // Under g_mutex: releases the conversion object of types 0, 1 and 4 and
  // clears the controller.
  virtual void Deactive(InputType type);
  // Copies the folders into the process-wide paths (a null user folder
  // takes the system folder). False, changing nothing, for a null system
  // folder or a folder of t_DictFolderPath::c_nCapacity units or more.
  bool SetDictFolder(const u16* systemFolder, const u16* userFolder);
  // The version text (four lines: engine version and build, build date,
  // dictionary version, dictionary date) into out; its length in units, or
  // 0 without the manager or with a capacity below sc_nMinVersionCapacity
  // (out then holds only the terminator when it has room).
  virtual int Version(u16* out, int capacity);
  CInputManager* GetManager() const { return m_pManager; }
  t_VordaCoreController* GetController() const { return m_pController; }

  // ---- Settings ----
  // Members that need the input manager do nothing and answer false (0)
  // before the first activation, unless said.
  virtual void SetEnSortType(u32 order);
  u32 GetEnSortType() const { return m_nEnSortType; }
  void SetHighLightType(int mask) { m_nHighLightMask = mask; }
  virtual bool IsHighLightType(const CVordaCoreResultElement& element) const;
  virtual void Set9KeySplitWordOpen(bool on);
  virtual bool Is9KeySplitWordOpen() const;
  // The settings take it only while the manager exists.
  virtual bool SetChatApp(bool on);
  virtual bool Set9KeyCorrect(bool on);
  virtual bool Set26KeyCorrect(bool on);
  virtual bool SetPyInputPrediction(bool on);
  virtual bool SetUrlMail(bool on);
  virtual bool SetUsrCorrect(bool on, int first, int second, int third);
  virtual bool SetPositionCorrect(bool on);
  // The settings always; the stroke input when the manager exists.
  virtual bool SetRareWords(bool on);
  // On: the traditional-character converter is made; the effective value
  // (whether it exists) goes to the settings and the manager and is the
  // answer. Off: the converter is destroyed; false.
  virtual bool SetTraditional(bool on);
  virtual void SetHybrid(bool on);
  // The settings; with the manager and name mode on, its name tables load.
  virtual bool SetNameMode(bool on);
  virtual bool SetAddressIdentify(bool on);
  virtual bool SetContextAwareAdjust(bool on);
  bool GetContextAwareAdjust() const { return m_bContextAwareAdjust; }
  virtual bool SetBigram(bool on);
  virtual void SetZhengJu(bool on);
  // The settings; when on and the manager's cloud cache is closed, it opens.
  virtual bool SetCloud(bool on);
  // The settings keep the size within [c_nMinPageSize, c_nMaxPageSize];
  // answers the size kept, which the shell takes as its own page size.
  virtual int SetPageSize(int size);
  virtual void SetFuzzy(u32 bits);
  // The settings, then the manager's key map.
  void SetKeyboardType(EKeyboardType keyboard);
  // Keyboards 3 and 4 only (false for others, nothing changed); scheme 1 is
  // 2 on keyboard 4 and 12 on keyboard 3. The manager's answer.
  virtual bool SelectSpScheme(u32 scheme);
  // With the manager and 26-key correction on: the user's keys cleared, true.
  virtual bool ClearKeyMap();
  virtual bool SetExtDict(bool on);
  virtual bool SetIsHandWr(bool on);
  virtual bool GetIsHandWr() const;
  // The hand-writing association's pick while hand-writing is on and the
  // association exists; else 0.
  virtual int SelectHandWCandidate(const u16* text);
  virtual bool SetInstantMsgOn(bool on);
  virtual u32 GetAppId() const;
  virtual bool GetSentenceState() const;
  // The single-character users' detector while it exists; else false / 0.
  virtual bool IsSingleWordUser() const;
  float GetTotalWordLearnNum() const;
  // out: capacity units. False for a null or empty out; else out starts
  // empty and the manager's answer is given.
  virtual bool CalibrateName(const u16* name, u16* out, int capacity);
  int DecideAddressType(const u16* text);
  // Instant messages, through the manager to the conversion interface.
  virtual int SetInstantMsg(const u16* record, bool add, bool enable);
  virtual int GetInstantMsgForSelect(const u16* key);
  void ClearWriteBackTime();
  virtual u32 GetWriteBackTime();
  virtual u32 GetPseudoTime();
  // The extension-dictionary and cell-dictionary builds, through the manager.
  bool BuildUpdateApp(const char* source, const char* patch, const char* output);
  virtual int BuildExtDictForAndroid(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output);
  virtual bool BuildCellDict(const u16* folder, s_cellDictInput* input, s_cellDictOutput* output);
  virtual bool CellDictInfo(const u16* path, s_cellDictHeader& header);

  // ---- Conversion and paging ----
  // The first page of the input (at most c_nMaxInputUnits units) under
  // the composition state: true on success, also for an empty page. False,
  // with an empty page, without the manager, for a null or longer input,
  // when the page cannot be sized, when the conversion fails, and for
  // input types above 5. The conversion's reader holds are given back at
  // the end on every road that converted.
  virtual bool Convert(const u16* input, CVordaCoreResult& page, const t_compInfo& comp);
  // The previous page: false at the first page, when the page cannot be
  // sized, or for input types 5 and above (the page is then empty).
  virtual bool PageUp(CVordaCoreResult& page);
  // The next page: false at the last page; an empty next page is undone, so
  // a failed page-down leaves the page start where it was.
  virtual bool PageDown(CVordaCoreResult& page);
  virtual bool HasPrevPage() const;
  virtual bool HasNextPage() const;
  // First page of the candidates whose first stroke is stroke (0-5), under
  // pinyin input only; false leaves the page untouched.
  virtual bool StrokeFilter(u32 stroke, CVordaCoreResult& page);
  // First page restricted to single characters, under pinyin or English.
  virtual bool SingleFilter(CVordaCoreResult& page);
  // The pinyin bar of the current input (at most sc_nBarRecords records).
  virtual bool GetPyArray(CVordaCorePinyinResult& bar);
  // The letter choices of a nine-key digit string.
  virtual bool GetDigitalArray(CVordaCorePinyinResult& bar, const u16* digits);
  int GetCandidateProbableNum();
  // The first candidate before context re-scoring into out (capacity
  // units); its position after it, or -1.
  int GetFirstCandBeforeCaAdjust(u16* out, int capacity);

  // Slide input, forwarded to the manager; nothing without it.
  // keyCentres: 26 pairs (x, y), or null when switching off.
  bool SetSlideInput(bool on, e_SlideInputType type, const int (*keyCentres)[2]);
  virtual bool AddSlideInputPoint(int x, int y, e_SlideAddPointState state);
  bool RecordSlideTrace();
  void ResetSlideInput();
  void DeleteLastSlideSegment();

  // The readings of word (at most sc_nMaxToneWordUnits units) joined by
  // apostrophes into out (capacity units, terminator included): syllables
  // as spelt, letter ids as capitals, digit ids as digits. False for a null
  // argument, a longer word, a word without a reading or no room; out is
  // empty then when it has room.
  static bool GetWordTone(const u16* word, u16* out, int capacity);
  // The tone string of a character, "(zhōng,zhòng)" (with rareOnly only for
  // a rare one), in one process-wide buffer of sc_nToneStringUnits units:
  // the next call, from any session, overwrites it.
  static const u16* GetToneString(u16 character, bool rareOnly);

  // ---- Learning (the commit controller's host) ----
  // Defined with the learning (engine/core_engine_learn.cpp).
  bool LearnWord(const CVordaCoreWordBuffer& word, bool pick) override;
  void RestoreWord() override;
  void SetAboveContext(const CVordaCoreWordBuffer& word, int mode) override;
  // With the manager: the context adjuster's and the cloud's context are
  // forgotten (keep: the adjuster keeps its last sentence). True.
  bool EndSuccessiveInput(bool keep) override;
  void RestorePreThreeContext() override;

 protected:
  // As the public constructor; the first activation adopts manager (owned
  // from here on) instead of making one. For tests whose engine activates
  // while it is being constructed, where NewInputManager cannot be
  // overridden yet.
  CVordaCoreEngine(const u16* systemFolder, const u16* userFolder, CInputManager* manager);
  // Makes the input manager on the first activation; tests put a counting
  // fake here. Null when it cannot be made.
  virtual CInputManager* NewInputManager();

 private:
  // The settings' input type is one that converts (below 5).
  static bool ConvertingType();
  // The page sized to the settings' page size; false when it cannot be.
  static bool ResizeToPage(CVordaCoreResult& page);
  // Gives back the reader holds the conversion took.
  void ReleaseConversionHolds();

  CInputManager* m_pManager = nullptr;
  // The manager given to the protected constructor, until activation adopts it.
  CInputManager* m_pAdopted = nullptr;
  t_VordaCoreController* m_pController = nullptr;
  u32 m_nEnSortType = sc_nDefaultEnSortType;
  bool m_bContextAwareAdjust = false;
  int m_nHighLightMask = 0;
};
