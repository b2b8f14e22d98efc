// The input session: the composition over the core engine, made by the input
// shell handle through the factory registered when the library loads. It
// derives from CVordaCoreEngine and answers the handle through
// i_inputShellImpl.
//
// Every operation of i_inputShellImpl is declared below with `override`,
// each beside its group, and defined in the session's source file named at
// the group.
//
// An operation whose name and parameters are also a core-engine member's
// (SetKeyboardType, GetCandidateProbableNum, GetFirstCandBeforeCaAdjust,
// DecideAddressType, ClearWriteBackTime, ...) is called inside the session as
// CVordaCoreEngine::Name(...), never unqualified.
#pragma once

#include "engine/composer_switch.h"
#include "engine/core_engine.h"
#include "engine/input_code_buffer.h"
#include "engine/pinyin_result.h"
#include "engine/result_page.h"
#include "engine/shell_page_cache.h"
#include "engine/shell_view.h"
#include "engine/vorda_input_shell.h"
#include "engine/word_buffer.h"
#include "runtime/comp_info.h"
#include "runtime/types.h"

class t_candidateRunWriter;

class VordaInputShellImpl : public CVordaCoreEngine, public i_inputShellImpl {
 public:
  // The shell's page size before the settings say otherwise.
  static constexpr int sc_nInitialPageSize = 32;

  // The engine over the two folders (zero-terminated); the page size
  // (kept within the settings' bounds) and pinyin input activated. A failed
  // activation still makes the session: it answers with empty pages until
  // an input type activates.
  VordaInputShellImpl(const u16* systemFolder, const u16* userFolder);
  // Releases the session when Release has not run.
  ~VordaInputShellImpl() override;

  // Makes a session for the handle (the registered factory).
  static i_inputShellImpl* Make(const u16* systemFolder, const u16* userFolder);

  // Re-applies the stored input type, then the stored keyboard.
  int Init() override;
  // Saves the user dictionaries, then deactivates input types 0, 4 and 1 in
  // that order. A second call does nothing.
  void Release() override;
  // Resets the committed word and activates the type; then the page size
  // is applied again and the renderer table made for the type. 0, or -1
  // when activation failed: the type before is kept and activated again,
  // so that conversions never run on a type that did not load.
  int SetInputType(InputType type) override;
  // Stores the keyboard (also in the composer), clears the engine's key map,
  // sets the engine's keyboard and makes the renderer table for it. 0.
  int SetKeyboardType(EKeyboardType keyboard) override;
  // The engine's hand-writing flag.
  void SetIsHW(bool on) override;
  // States 0 and 1 activate that input type (-1 when it fails, keeping the
  // type before) and make its renderer table; state 2 on shows the digit
  // bar in the code run. 0 otherwise.
  int SetSuperKeyboardState(u32 state, bool on) override;
  // The engine's double-pinyin scheme.
  void SelectDoubleInputScheme(int scheme) override;
  // The engine's version text (capacity units).
  int GetCoreVersion(u16* out, int capacity) override;

  InputType GetInputType() const { return m_eInputType; }
  EKeyboardType GetKeyboardType() const { return m_eKeyboardType; }
  int GetPageSize() const { return m_nPageSize; }

 protected:
  // As the public constructor over a given input manager (see the core
  // engine's protected constructor): the shell's tests.
  VordaInputShellImpl(const u16* systemFolder, const u16* userFolder, CInputManager* manager);

  // Saving the user data at release (engine/vorda_input_shell_settings.cpp):
  // every store, waiting briefly for a save already running. Virtual for
  // the shell's tests.
  virtual bool SaveUsrDict();

  // The word being committed (pinyin input).
  CVordaCoreWordBuffer m_commitWord;
  // Per-position input modes, caps, coordinates and syllable filters;
  // copied into the settings at each conversion.
  t_compInfo m_compInfo;
  InputType m_eInputType = INPUT_PINYIN;
  EKeyboardType m_eKeyboardType = KEYBOARD_9KEY;
  // The page size as the settings keep it.
  int m_nPageSize = sc_nInitialPageSize;
  bool m_bReleased = false;

  // ---- Keys, conversion, paging, filters and switches ----
  // Every key operation starts from a result-flags word of 0 and answers the
  // word it leaves (engine/shell_view.h); a refused key answers 0 and
  // changes nothing.
 public:
  // Room of the float page cache in candidates.
  static constexpr u32 sc_nPageCacheUnits = t_shellPageCache::kCandidateRoom;
  // Largest page size the shell takes: a page of records of at most 63
  // units and their counts fills the candidate run.
  static constexpr int sc_nMaxShellPageSize = 32;
  // Largest association page asked for.
  static constexpr int sc_nMaxAssociationLimit = 1024;
  static constexpr int sc_nInitialAssociationLimit = 128;
  // The composing text holds more than this many codes: no apostrophe
  // fits any more under pinyin input.
  static constexpr u32 sc_nFullComposing = InputCodeBuffer::kMaxCodes - 1;

  // Compose's key codes that are no characters, and its one text key.
  enum e_composeKey : u32 {
    e_keyFloatBackspace = 4,
    e_keyBackspace = 8,
    e_keyText = 0xF000,
  };
  // Bits of Compose's flags word.
  static constexpr u32 sc_uInputModeMask = 0x0F;  // e_KeyboardState
  static constexpr u32 sc_uUpperCaseKey = 0x10;
  // Refresh's argument: the low half says what, the high half which element.
  enum e_refreshKind : u32 {
    e_refreshComposing = 1,  // the composing and enter-commit texts for the element
    e_refreshConvert = 71,   // convert again
  };
  // The numbered settings of SetParameter (engine/vorda_input_shell_settings.cpp).
  enum e_shellSetting : int {
    e_settingNone0 = 0,
    e_settingNone1 = 1,
    e_settingFuzzy = 2,
    e_settingAssociationRounds = 3,
    e_settingEnSort = 4,
    e_settingEditMode = 5,
    e_settingTraditional = 6,
    e_settingFullJian = 7,
    e_settingCapsLock = 8,
    e_settingWholeSentence = 9,
    e_settingCloud = 10,
    e_settingPageSize = 11,
    e_settingAssociationLimit = 12,
    e_settingFloatPageCache = 13,
    e_settingHybrid = 14,
    e_settingRareWords = 15,
    e_settingNameMode = 16,
    e_settingContextAdjust = 17,
    e_settingBigram = 18,
    e_setting26KeyCorrect = 19,
    e_setting9KeyCorrect = 20,
    e_settingLetterPrediction = 21,
    e_settingAddressIdentify = 22,
    e_settingExtDict = 23,
    e_settingUrlMail = 24,
    e_settingChatApp = 25,
    e_settingInstantMsg = 26,
    e_setting9KeySplitWord = 27,
    e_settingLast = 27,  // keys above, and negative keys, do nothing
  };
  // Kinds of storeSerData2file and isSerDataFileLegal.
  enum e_serDataKind : int {
    e_serDataPinyin = 0,
    e_serDataStroke = 1,
    e_serDataBoth = 2,
  };
  // SetSuperKeyboardState's state that shows the digit bar.
  static constexpr u32 sc_nSuperKeyboardDigits = 2;

  int Compose(u32 key, u32 rawKey, u32 flags) override;
  int Compose(u32 key, const u16* text, u32 flags) override;
  int Compose(u32 key, u32 rawKey, u32 flags, i16 x, i16 y) override;
  int AddSlideInputPoint(u16 key, i16 x, i16 y, bool down, bool up, bool last) override;
  using CVordaCoreEngine::AddSlideInputPoint;

  using CVordaCoreEngine::PageDown;
  using CVordaCoreEngine::PageUp;
  using CVordaCoreEngine::SingleFilter;
  int PageUp() override;
  int PageDown() override;
  int PageFirst() override;
  int SingleFilter() override;
  int SetStrokeFilter(u32 type) override;
  int Refresh(u32 argument) override;
  int RefreshCandidates() override;
  // Moves the cursor of the composing text; the word is exactly
  // RESULT_CURSOR_ONLY.
  int MoveCursor(int delta);

  // Keys 0 to e_settingLast, each by its case: the shell's own keys go to
  // SetShellSetting, the others to the engine's setter; other keys answer 0
  // and change nothing.
  int SetParameter(int id, int value) override;
  // The keys the shell keeps itself (rounds, edit mode, full-jian, caps
  // lock, whole sentence, page size 1 to sc_nMaxShellPageSize, association
  // limit, float page cache); other keys answer 0.
  int SetShellSetting(int id, int value);
  // Key 19: 26-key correction, user correction with the device parameters,
  // position correction, all on or all off. 0.
  int Apply26KeyCorrect(bool on);
  void SetDeviceParams(int first, int second) override;
  int SetHardKBEnable(bool on) override;
  int SetFloatCandCodeWindowShown(bool shown) override;
  void setTime(u16 time) override;
  void SetSlideInput(bool on, const int (*keyCentres)[2]) override;
  void RecordSlideInput() override;
  void ClearWriteBackTime() override;
  // The user data saved now (no wait for another save).
  void SaveUserDict() override;
  void SaveUserDictOnlyTr() override;
  // Kinds e_serDataPinyin, e_serDataStroke, e_serDataBoth (both must hold);
  // 1 when done or legal, 0 otherwise and for other kinds.
  int storeSerData2file(const u16* folder, int kind) override;
  int isSerDataFileLegal(const u16* folder, int kind) override;

  // ---- Information queries (engine/vorda_input_shell_queries.cpp) ----
  // Kinds of GetCandidateInfo.
  enum e_candInfo : int {
    e_candInfoCategory = 1,     // the Java side's category of the candidate's dictionary
    e_candInfoWholeMatch = 2,   // the candidate takes every open code
    e_candInfoAssociation = 3,  // association mode
    e_candInfoName = 4,         // a name word
    e_candInfoHighlight = 5,    // shown highlighted
    e_candInfoCorrected = 6,    // shown with a correction
  };
  // Kinds of GetComposingInfo.
  enum e_composingInfo : int {
    e_composingCursor = 1,
    e_composingChosenLength = 2,
    e_composingLastCode = 3,
    e_composingOpenCount = 4,
    e_composingConsumed = 5,
    e_composingViewCursor = 6,
    e_composingLength = 7,
    e_composingFilterEnd = 8,
    e_composingBackspaceSlide = 9,
    e_composingSlideCodes = 10,
    e_composingFilterDetermined = 11,
    e_composingAssociationCommitted = 12,
  };
  // Kinds of GetCoreInfo.
  enum e_coreInfo : int {
    e_coreSingleWordUser = 0,
    e_corePseudoTime = 1,
    e_coreWriteBackTime = 2,
    e_coreSentenceState = 3,
    e_coreLastPageHadCandidates = 4,
  };
  // Kinds of GetResultElementType.
  enum e_elementBits : int {
    e_elementMatchBits = 0,
    e_elementAssemblyBits = 1,
  };
  // The match bits that GetCandidateInfo's highlight kind asks about.
  static constexpr int sc_nHighlightMask = 4;
  // Each answers 0. An index outside the candidates shown so far (negative
  // ones included) reads no element: the category kind then answers 1 with
  // value unset, the other kinds their "no candidate" value.
  int GetCandidateInfo(int index, int item, int& value) override;
  // Kinds 1 to 12; 0 for every other kind.
  int GetComposingInfo(int item, int& value) override;
  // Kinds 0 to 4; other kinds leave value unset.
  int GetCoreInfo(int item, int& value) override;
  // -1 without candidates or for an index outside those shown.
  int GetResultElementType(int index, int kind) override;
  // The re-scoring bits of a shown candidate; 0 otherwise.
  int IsContextAwareAdjustCandidate(int index) override;
  int IsTimeAwareAdjustCandidate(int index) override;

  // ---- Cloud and cell-dictionary entry points (engine/vorda_input_shell_info.cpp) ----
  // Outputs as engine/shell_output_layout.h lays them out; -1, with nothing
  // written, when the whole output does not fit the capacity.
  // The request, its length in the first two bytes and a 0 byte after it:
  // 0 for a request, -1 for an information-only one or none.
  int GetCloudParameter(u8* out, int capacity) override;
  // The reply's cloud candidates (count, flags, words): 0, or -1 for a null
  // argument, a refused reply or no candidate.
  int CloudPredict(const u8* reply, int length, u16* out, int capacity) override;
  // CloudPredict of the cached reply to the current request; -1 for none.
  int GetCloudCacheResult(const u8* key, int length, u16* out, int capacity) override;
  using CVordaCoreEngine::GetCloudCacheResult;
  // The environment mask and buffer of cloud candidate index: 0, or -1 for
  // a null out or an index outside the cloud candidates.
  int GetCloudQuillfenInfo(int index, u16* out, int capacity) override;
  // The four header texts of a cell-dictionary file: 0; -1 and out[0] = 0
  // when the file is refused or the texts do not fit.
  int GetCellDictInfo(const u16* path, u16* out, int capacity) override;
  int IsComposingFull() override;
  int GetCommittedLength() override;
  int GetUnCommittedLength() override;
  void Reset() override;
  // Caps lock: on marks every position not typed yet as upper case, off
  // unmarks them; positions already typed keep their case.
  void ToggleCapsLock(bool on);
  // Drops the composition: codes, composition state, slide input, composer
  // and the masks (the caps mask follows caps lock).
  void ResetComposer();
  // ResetComposer, a fresh composition state and cleared views; the word
  // says every view was rebuilt.
  void ClearContext();
  void KeepAllUnchanged() { m_view.resultFlags = 0; }

  // The eight renderers and commit entries chosen by input type and
  // keyboard; a null entry renders nothing (and a null InputInvalid never
  // marks a position invalid). AssembleFunctions
  // (engine/vorda_input_shell_paging.cpp) fills every entry; the functions
  // each entry may hold are named beside it, and a grep for the entry and
  // " =" (`grep -n 'commitInputCode =' engine/*.cpp`) finds every place it
  // changes.
  struct t_functions {
    // MakeComposingText_PY (pinyin, English), MakeComposingText_BH (strokes).
    int (VordaInputShellImpl::*makeComposingText)(u16* text, u32 capacity, u32& length, u32& cursor, int index,
                                                  i16* info) = nullptr;
    // MakeEnterCommitText_PY (pinyin, English).
    int (VordaInputShellImpl::*makeEnterCommitText)(u16* text, u32 capacity, u32& length, int index) = nullptr;
    // MakeCandidateWord_CN.
    int (VordaInputShellImpl::*makeCandidateWord)(u16* run, u32 room, u32& length, int start, int n) = nullptr;
    // MakeCandidateCode_PYPhone (pinyin, English), MakeCandidateCode_BH
    // (strokes), MakeCandidateCode_Digit (the digit bar, SetSuperKeyboardState).
    int (VordaInputShellImpl::*makeCandidateCode)(u16* run, u32 room, u32& length) = nullptr;
    // CommitInput_CN.
    int (VordaInputShellImpl::*commitInput)(int index) = nullptr;
    // CommitInput_PYOriginal (pinyin, English), CommitInput_BHOriginal (strokes).
    int (VordaInputShellImpl::*commitInputOriginal)() = nullptr;
    // CommitInputCode_PYPhone, CommitInputCode_Digit or CommitInputCode_STUB
    // as the code renderers found a bar (engine/vorda_input_shell_render.cpp),
    // CommitInputCode_BH (strokes).
    int (VordaInputShellImpl::*commitInputCode)(int index) = nullptr;
    // InputInvalid_PYPhone (nine-key pads), InputInvalid_BH (strokes),
    // InputInvalid_STUB.
    int (VordaInputShellImpl::*inputInvalid)(u16 code) = nullptr;
  };
  // Fills the table for the input type and keyboard: 0, or -1 for a type
  // other than 0, 1 and 4.
  int AssembleFunctions(InputType type, EKeyboardType keyboard);
  // One record for each element start to start + n - 1 of the current page
  // (those past the page are left out); 0.
  int MakeCandidateWord_CN(u16* run, u32 room, u32& length, int start, int n);
  // "1" to "6" and the apostrophe.
  static bool IsBihuaCode(u16 code);

 protected:
  // What AppendPYCode tells HandleCharacter.
  enum e_appendResult : int {
    e_appendRefused = -1,  // nothing appended, the views unchanged
    e_appendDone = 0,      // appended, nothing more to do
    e_appendConvert = -3,  // appended: convert
  };
  // A typed key's input mode from Compose's flags word; an unknown mode is
  // taken as an ordinary key.
  static u32 InputModeOfFlags(u32 flags);
  // The parts of construction the key handling needs.
  void InitKeyHandling();
  int HandleCharacter(u32 key, u32 rawKey, u32 flags, i16 x, i16 y);
  int AppendPYCode(u16 key, i16 x, i16 y, u32 mode, u16 rawKey);
  int AppendOneCode(u16 code, i16 x, i16 y, u32 mode, u16 rawKey);
  int HandleCharacters(const u16* text, u32 flags);
  // Converts the open codes and renders the first page, or the raw views.
  int HandleInputText();
  int HandleBackspace(u32 argument);
  int HandleFloatBackspace();
  int RemovePYCode();
  int HandleRefresh(u32 argument);
  // The input type activated, or the one before kept (and activated again)
  // when activation fails.
  bool ActivateInputType(InputType type);
  // Takes back the last chosen segment with its part of the committed word.
  bool UnchooseLast();
  // Bits of positions past the codes: caps as caps lock says, none invalid.
  void TrimMasks();
  void ClearPageState();
  // Renders candidates start to start + n - 1 of the current page into the run.
  void RenderCandidates(int start, int n);
  void RenderComposing(int index);
  void RenderCodes();
  void ShowRawViews();
  // Whether the n open codes are an arithmetic expression typed where the
  // board types digits and operators: the calculator mark of the conversion.
  bool TypesExpression(const u16* codes, int n) const;
  // The cloud candidates held in m_cloudResult into out; -1 when there are
  // none or they do not fit.
  int WriteCloudCandidates(u16* out, int capacity);
  // The element of a candidate shown so far; null for any other index.
  CVordaCoreResultElement* SeenElement(int index);
  // The word chosen so far becomes the half-chosen context of the next
  // conversion; an empty one ends it.
  void PassAboveContext(const CVordaCoreWordBuffer& word);
  // The page after the current one, or before it, as the engine turns it.
  int TurnPageDown();
  int TurnPageUp();
  int TurnAssociationPageDown();
  int TurnAssociationPageUp();
  int FilterDone(bool single);
  static constexpr u64 Bit(u32 position) { return position < 64 ? u64{1} << position : 0; }

  // The composer switches reach the shell through this.
  class t_composerHost final : public i_composerShell {
   public:
    explicit t_composerHost(VordaInputShellImpl& shell) : m_shell(shell) {}
    InputCodeBuffer& CodeBuffer() override { return m_shell.m_codeBuffer; }
    ComposerSlot& Composer() override { return m_shell.m_composer; }
    EKeyboardType KeyboardType() const override { return m_shell.m_eKeyboardType; }
    void SetApostropheGuard(bool on) override { m_shell.m_bApostropheGuard = on; }
    void SetSelectedIndex(int index) override { m_shell.m_nSelectedIndex = index; }
    void SetFullJianOn(bool on) override { m_shell.m_bFullJianOn = on; }

   private:
    VordaInputShellImpl& m_shell;
  };
  // The composition state asks the engine to drop a slide segment through this.
  class t_slideOwner final : public t_slideSegmentOwner {
   public:
    explicit t_slideOwner(CVordaCoreEngine& engine) : m_engine(engine) {}
    void DeleteLastSlideSegment() override { m_engine.DeleteLastSlideSegment(); }

   private:
    CVordaCoreEngine& m_engine;
  };

  // The current page, the page before the last turn or filter, and the
  // cloud results offered for a cloud commit. Their elements spell the
  // syllables through the manager and continue past a candidate's last
  // syllable with the network's most probable rest.
  CVordaCoreResult m_result{SyllableSource()};
  CVordaCoreResult m_prevResult{SyllableSource()};
  CVordaCoreResult m_cloudResult{SyllableSource()};
  // Where the page held in m_prevResult starts among all candidates.
  u32 m_nPrevResultStart = 0;
  t_shellPageCache m_pageCache;
  CVordaCorePinyinResult m_pinyinBar;
  CVordaCorePinyinResult m_digitBar;
  // The image of the word learnt last, exported to the Java side.
  u8 m_aWordData[n_wordBufferLayout::c_nImageSize] = {};
  t_shellView m_view = {};
  // Page state: candidates before the current page, on it, shown so far,
  // and all of them once the last page is known (else 0).
  u32 m_nPageStart = 0;
  u32 m_nPageCount = 0;
  u32 m_nSeenCount = 0;
  u32 m_nTotalCount = 0;
  InputCodeBuffer m_codeBuffer;
  ComposerSlot m_composer;
  u64 m_uCapsMask = 0;
  u64 m_uInvalidMask = 0;
  int m_nAssociationLimit = sc_nInitialAssociationLimit;
  int m_nSelectedIndex = -1;
  // Units of the word whose associations are shown; 0 on ordinary pages.
  u32 m_nAssociationLength = 0;
  int m_nAssociationRoundsMax = 0;
  int m_nAssociationRounds = 0;
  t_functions m_functions;
  bool m_bLastPageHadCandidates = false;
  bool m_bPageHasCandidates = false;
  // The last code appended is an apostrophe: another is refused.
  bool m_bApostropheGuard = false;
  bool m_bFullJianOn = false;
  bool m_bCapsLock = false;
  bool m_bFloatPageCache = false;
  bool m_bAssociationCommitted = false;
  // The append mode of the next committed word.
  i32 m_nNextAppendMode = 0;
  // Stroke input: the first code that is no stroke key, -1 while none is.
  i32 m_nStrokeRawStart = -1;
  bool m_bHardKeyboard = false;
  i32 m_aDeviceParams[2] = {2, 480};
  // A backspace removed a slide code (the information natives read it).
  static constexpr i32 sc_nBackspaceSlide = 4;
  i32 m_nBackspaceSlideMark = -1;
  t_composerHost m_composerHost{*this};
  t_slideOwner m_slideOwner{*this};

  // ---- Rendering and the getters of the views ----
  // Renderers never fail and never write past a view: a text is cut at the
  // capacity given (units of text; the view holds one more for the
  // terminator), and a run record that does not fit ends the run. Getters
  // copy at most what the caller's capacity holds, terminator included, and
  // always terminate when there is room for it.
 public:
  // Candidates numbered over all pages: the element of index on the current
  // page, on the page held as the page before, or on a cached page; in
  // association mode the element of the current page at index itself. Null
  // for any other index: the page it stood on is no longer held.
  CVordaCoreResultElement* GetResultElement(int index);

  // Units of the candidate run (units: room before the terminator) and the
  // number of candidates (at most maxCount); a null out answers the count.
  int GetCandidateWords(u16* out, int units, int maxCount) override;
  // The same for the code run.
  int GetCandidateCodes(u16* out, int units, int maxCount) override;
  // The composing text cut to capacity - 1 units: the units copied; a null
  // out answers the composing length, a capacity of 0 or less 0.
  int GetComposingText(u16* out, int capacity) override;
  // The committed word's pinyin the same way; 0 when none or invalidated.
  int GetCommitWordPinyin(u16* out, int capacity) override;
  // The text Enter commits; a null out answers the composing length.
  int GetEnterCommittedText(u16* out, int capacity) override;
  // Every code ("~" for a slide position) with the trailing separator: the
  // units written before the terminator; -1 for a null out.
  int GetInputText(u16* out, int capacity) override;
  // The x (y) of every code with the trailing separator's value.
  int GetInputTextRelativeX(i16* out, int capacity) override;
  int GetInputTextRelativeY(i16* out, int capacity) override;
  // The chosen text and the open codes, the syllable filters' texts over the
  // codes they cover, with the trailing separator: the length; -1 for null.
  int GetCommittedAndChoosenInputText(u16* out, int capacity) override;
  // The open codes: their count; -1 for a null out.
  int GetUnCommittedInputText(u16* out, int capacity) override;
  // The filters' text from the float mark to the filter end; 0 when the
  // mark lies outside the filters.
  int GetFloatSelectedCode(u16* out, int capacity) override;
  // Takes the next number syllable of the open codes as a filter and copies
  // its raw keys: the units written; 0 when nothing is left to filter.
  int GetNextDigitCandidateCode(u16* out, int capacity) override;
  // "pinyin as typed,word" of the first candidates with a key-correction
  // (position-correction) arc: that index, or -1.
  int GetKeyCorrectInfo(u16* out, int capacity) override;
  int GetPosCorrectInfo(u16* out, int capacity) override;
  // The indexes among the first three candidates with a nine-key correction.
  int GetPhoneKeyCorrectIndex(i16* out, int capacity) override;
  // "pinyin as typed,word" of candidate index of the page: index, or -1
  // when the page has no such candidate.
  int GetPhoneKeyCorrectInfo(u16* out, int index, int capacity) override;
  // Correction marks (e_correctInfoKind) as (type << 8) + position: the
  // number written.
  int GetCorrectInfo(int kind, int index, i16* out, int capacity) override;
  // The composing-info entries with a 0 entry after them, within capacity:
  // the correction-mark count.
  int GetComposingCorrectInfo(i16* out, int capacity);

  enum e_correctInfoKind : int {
    e_correctShown = 0,      // the shown marks, positions with separators
    e_correctAll = 1,        // every mark, positions as typed (pinyin input)
    e_correctComposing = 2,  // the composing-info entries
  };
  // The trailing separator's x value.
  static constexpr i16 sc_nTrailingSeparatorX = '0';
  // The stroke keys as the composing text shows them, "1" to "6".
  static constexpr u16 sc_aStrokeGlyphs[6] = {0x4E00, 0x4E28, 0x4E3F, 0x4E36, 0x3125, '*'};
  // The stroke keys on a hard keyboard, "1" to "6", and the apostrophe.
  static constexpr u16 sc_aStrokeHardKeys[6] = {'u', 'i', 'o', 'j', 'k', 'p'};
  static constexpr u16 sc_nStrokeHardApostrophe = 'l';

  // Copies at most n units of text into out (room for n + 1), apostrophes
  // as "1" and units below 256 lower-cased, zero-terminated; length the
  // units written.
  static void MakeRawCommittedText_PY9(u16* out, u32& length, const u16* text, u32 n);
  // Stroke input of at least 2 units ending in a unit that is no stroke key:
  // the stroke keys become the hard keyboard's letters.
  void TransformBihuaTextToEn(u16* text, u32& length) const;

 protected:
  int MakeComposingText_PY(u16* text, u32 capacity, u32& length, u32& cursor, int index, i16* info);
  int MakeComposingText_BH(u16* text, u32 capacity, u32& length, u32& cursor, int index, i16* info);
  int MakeEnterCommitText_PY(u16* text, u32 capacity, u32& length, int index);
  int MakeCandidateCode_PYPhone(u16* run, u32 room, u32& length);
  int MakeCandidateCode_Digit(u16* run, u32 room, u32& length);
  int MakeCandidateCode_PYQwerty(u16* run, u32 room, u32& length);
  int MakeCandidateCode_BH(u16* run, u32 room, u32& length);
  int MakeRawComposingText(u16* text, u32 capacity, u32& length);
  int MakeRawEnterCommitText_PY(u16* text, u32 capacity, u32& length);
  // The open codes (lower-cased from strokes on a hard keyboard) into input,
  // which holds InputCodeBuffer::kCodeSlots units; with none, the chosen
  // text goes to writer instead and the answer is false.
  bool OpenCodesForRaw(t_candidateRunWriter& writer, u16* input, u32& n) const;
  int MakeCandidateWord_CNRaw(u16* run, u32 room, u32& length);
  int MakeCandidateWord_BHRaw(u16* run, u32 room, u32& length);
  int InputInvalid_PYPhone(u16 code);
  int InputInvalid_BH(u16 code);
  // Never invalid.
  int InputInvalid_STUB(u16 code);
  // Commits nothing: the bar had no codes.
  int CommitInputCode_STUB(int index);

  // Chosen text and open codes into text, cut to capacity units.
  u32 RawComposing(u16* text, u32 capacity) const;
  // The chosen text and pinyin (when not empty, else the open codes) into
  // text, cut to capacity units: its length.
  u32 ComposingWith(u16* text, u32 capacity, const u16* pinyin) const;
  // Writes the bar's records into run; its element count.
  int WriteBar(const CVordaCorePinyinResult& bar, u16* run, u32 room, u32& length) const;
  // Upper-cases the units from `from` standing for codes whose caps bit is
  // set (text index from + k is open code consumedCount + k), while the
  // text is ASCII.
  void ApplyCaps(u16* text, u32 length, u32 from) const;
  // The composing text ends with an apostrophe that the input getters show
  // as a separator.
  bool HasTrailingSeparator() const;
  // The marks of element e as (type << 8) + position, at most capacity:
  // the number written.
  static int CorrectMarks(const CVordaCoreResultElement* e, bool shownOnly, i16* out, int capacity);
  // "pinyin as typed,word" of element i of the page; i, or -1.
  int CorrectionText(int i, u16* out, int capacity);
  // The page held as the page before and the cached pages no longer stand
  // for the candidate list.
  void ForgetKeptPages();

  // ---- Commit, association and the learning forwards ----
  // A commit consumes part of the open codes (the word becomes a chosen
  // segment and the rest is converted again) or all of them (the word is
  // learnt, then associations follow or the composition ends). The text
  // committed is left in the composing-text view. A commit the code buffer
  // or the committed word cannot take answers 0 and changes nothing.
 public:
  // Commit's mode and kind (the high bytes of the packed argument).
  enum e_commitMode : u32 {
    e_commitModeWord = 0,  // by kind
    e_commitModeCode = 1,  // an element of the code run (pinyin or digit bar)
  };
  enum e_commitKind : u32 {
    e_commitTyped = 0,      // the typed text, as Enter
    e_commitCandidate = 1,  // a candidate, or the typed text on an empty page
    e_commitDigits = 2,     // the typed codes as they are
  };
  // The kinds LearnWord(text, pinyin, kind, arg) takes.
  enum e_learnKind : int {
    e_learnNetwork = 5,      // a word and its pinyin from the network
    e_learnAddressList = 8,  // a contact's name
    e_learnCloud = 10,       // cloud result arg
  };
  // Which instant-message slots LearnInstantMsgWord sets.
  enum e_instantMsgSlots : int {
    e_instantMsgSecond = 0,
    e_instantMsgFirst = 1,
    e_instantMsgBoth = 2,
  };
  // Units of a committed text that is still learnt and followed by
  // associations.
  static constexpr u32 sc_nMaxLearntText = n_wordBufferLayout::c_nWordUnits;

  int Commit(u32 index, u32 mode, u32 kind) override;
  int CommitCloud(u32 index) override;
  int Associate(const u16* text, bool fromCloud) override;
  // Shows the page held (association candidates) from its first candidate.
  int AssociationDone();
  // Ends the composition: counters, page state and composer cleared.
  int CommitDone();
  // The committed word through the commit controller; 1.
  int LearnCommitWord(const CVordaCoreWordBuffer& word, bool successive);
  int InvalidateCommitWordPinyin() override;
  // The image of the word learnt last (n_wordBufferLayout::c_nImageSize bytes).
  const u8* GetWordData() const { return m_aWordData; }
  // Its compact form, cut to capacity bytes; 0, -1 for a null out or a
  // negative capacity.
  int GetWordData(u8* out, int capacity) override;
  // Nothing to take back here: 0.
  int RestoreLastWord() override;

  using CVordaCoreEngine::LearnWord;
  int LearnWord(const u16* word, const u16* pinyin, int mode, int value) override;
  // Images from the Java side of the length given, read by the validating
  // readers first.
  int LearnWord(const u8* buffer, int length) override;
  int LearnOldVersionWordBuffer(const u8* buffer, int length) override;
  int LearnBaseFormatWord(const u8* buffer, int length) override;
  // The candidate index addresses (GetResultElement); -1 for one it does
  // not address.
  int DeleteWord(int index) override;
  int hitInstantMsgWord(const u16* text) override;
  int LearnInstantMsgWord(const u16* text, bool flag, int n) override;
  int LearnExpressionWord(const u16* text, const u16* code, i16 id) override;
  int LearnExpressionWordUser(const u16* text, const u16* code, i16 id) override;
  int DeleteExpressionWord(const u16* text, const u16* code, i16 id) override;
  int LearnSmileWordUser(const u16* text, u16 id) override;
  int DeleteExpressionWordById(i16 id) override;
  int IsExistExpressionWord(const u16* text, i16 id) override;
  int GetExpressionWordCount() override;
  int GetAllExpressionIdList(u16* out, int capacity) override;
  void HandleUserInput(int kind, const u16* text) override;
  void ClearUserInput() override;
  using CVordaCoreEngine::EndSuccessiveInput;
  void EndSuccessiveInput() override;

 protected:
  int CommitInput_CN(int index);
  int CommitInput_PYOriginal();
  int CommitInput_BHOriginal();
  int CommitInput_Digits();
  int CommitInputCode_PYPhone(int index);
  int CommitInputCode_Digit(int index);
  int CommitInputCode_BH(int index);
  // The bar's element as a filter, then the open codes converted again.
  int CommitBarFilter(int index, bool digits);
  // The composing text becomes the text to commit (length units).
  void SetCommittedText(const u16* text, u32 length);
  // The syllable entries and code counts of a chosen segment of n
  // characters of element e that consumes `consumed` open codes, into ids and
  // counts (n units each): one of each for every character, the syllables
  // from the display pinyin under pinyin and English input, else the open
  // codes. When they are not there for every character, or the counts do
  // not add up to the codes consumed, the segment carries no syllables and
  // its first character takes every code.
  void SplitChosenCodes(const CVordaCoreResultElement& e, const u16* display, u32 n, u32 consumed, u16* ids,
                        u16* counts) const;
  // After a whole commit: associations for commitWord (or text, when given)
  // when asked for and found, else CommitDone.
  void FinishFullCommit(const u16* text, bool associate);

  // ---- Cell-dictionary builds (engine/vorda_input_shell_cell.cpp) ----
  // Folder, paths, counts, sizes and the output's capacity come from the
  // host: all are checked, and the room for the whole output measured,
  // before a build runs or its work buffer is had. A refused call writes
  // nothing and records why; outputs as engine/shell_output_layout.h says.
 public:
  enum e_cellBuildRefusal : int {
    e_cellBuildAccepted = 0,  // the build ran; its own result says how it went
    e_cellBuildNoOutput,      // a null output
    e_cellBuildNoFolder,      // a null folder
    e_cellBuildPathCount,     // a negative count, more paths than the build takes, or a count without paths
    e_cellBuildBadPath,       // a null path, or one whose row holds no terminator
    e_cellBuildWorkSize,      // a work size of 0, below 0 or above sc_nMaxCellWorkBytes
    e_cellBuildBudget,        // a negative file-size budget
    e_cellBuildOutputRoom,    // the output's capacity cannot take what the build may write
    e_cellBuildNoMemory,      // the work buffer could not be had
  };
  static const char* CellBuildRefusalText(e_cellBuildRefusal r);
  e_cellBuildRefusal GetCellBuildRefusal() const { return m_eCellBuildRefusal; }

  // Units of a path before its terminator, as the bridge's path rows hold
  // them: a path whose terminator is not among the first
  // sc_nCellPathMaxUnits + 1 units is refused, never read on.
  static constexpr int sc_nCellPathMaxUnits = 199;
  // Largest work buffer the older build is given. Its word records must end
  // below 2^20 bytes (the code index keeps 20-bit offsets) and it accounts
  // for 46 bytes of buffer a word, so the largest table the format holds
  // needs about 8 MiB; 16 MiB leaves room for the file nodes and the fixed
  // tables and is still one allocation a phone grants. More is no real
  // request, only a number that would take the memory of the host.
  static constexpr int sc_nMaxCellWorkBytes = 16 << 20;

  // The older cell table (toExtension false): folder/lumo_cell.bin from at
  // most CInputManager::sc_nMaxCellFiles paths, second the work buffer's
  // bytes (also the build's size limit) and first the file-size budget; the
  // registered files' records into text. 0, or -1 when refused or the build
  // failed. With toExtension, the extension build as BuildExtCellDict with
  // its result into text: 0 when the image was written, else -1.
  int BuildCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                    int textCapacity, bool toExtension) override;
  using CVordaCoreEngine::BuildCellDict;
  // The extension build (folder/lumo_ext.bin) from at most
  // s_cellDictInput::c_nMaxPaths paths; first and second are not used by
  // it. The build's result (1, -1, 0), also into text; 0 when refused: a
  // refused call built nothing, and -1 would tell the host that the words
  // passed the cap.
  int BuildExtCellDict(const u16* folder, int first, int second, const u16* const* paths, int pathCount, u16* text,
                       int textCapacity) override;

 protected:
  // The extension build behind both entries: its result, or 0 when refused.
  int RunExtCellBuild(const u16* folder, const u16* const* paths, int pathCount, u16* text, int textCapacity);
  // Records why and answers `answer`.
  int RefuseCellBuild(e_cellBuildRefusal why, int answer);
  e_cellBuildRefusal m_eCellBuildRefusal = e_cellBuildAccepted;

  // ---- Plain forwards and small entry points (engine/vorda_input_shell_forwards.cpp) ----
  // Each passes its arguments to the core engine once they are checked:
  // every capacity, length and index from the host is checked first, and an
  // output that does not fit is refused whole (-1, or 0 where the host reads
  // a truth value). Truth values go out as 1 and 0 where the host reads a
  // boolean, as 0 and -1 where it reads a result code.
 public:
  int GetCandidateProbableNum() override;
  // The first candidate before context re-scoring: its position, or -1
  // (out empty when it has room) when there is none or it does not fit.
  int GetFirstCandBeforeCaAdjust(u16* out, int capacity) override;
  int DecideAddressType(const u16* text) override;
  // The readings of text joined by apostrophes: 0, or -1 for a null text or
  // when they do not fit.
  int GetTextPinyin(u16* out, int capacity, const u16* text) override;
  // The tone string of a character, zero-terminated (empty when it has
  // none): its length, or -1 (out empty when it has room) when the whole
  // string does not fit.
  int GetHWMarkedPinyin(u16 character, bool flag, u16* out, int capacity) override;
  // 0 for a null or empty text, else the hand-writing association's pick.
  int SelectHWCandidate(const u16* text) override;
  // The exchange conversions, under the user-data lock: a path of 1 to
  // sc_nMaxPathUnits units read up to its length (or an earlier 0); the
  // engine's result (ChangeCmDict2UUD 1 or 0, the others a count or -1).
  int ChangeCmDict2UUD(const u16* path, int length) override;
  int MergeUUD2UsrDict(const u16* path, int length) override;
  int ChangeUUDs2UsrDict(const u16* path, int length) override;
  int ChangeUsrDict2UUD(const u16* path, int length) override;
  // The typing statistics, under the user-data lock: 1 or 0.
  int ResetInputStatis() override;
  // count words at a time in milliseconds given as its high and low halves.
  int InputStatisAddWord(int count, int timeHigh, int timeLow) override;
  // counters[0] the words typed in all, counters[1] the best speed; refused
  // (0, nothing written) below sc_nHistoryCounters of capacity.
  int GetHistoryInputStatis(int* counters, int capacity) override;
  float GetTotalWordLearnNum() override;
  // 0 when the patched image was built, else -1.
  int BuildUpdateApp(const char* source, const char* patch, const char* output) override;

  // Values GetHistoryInputStatis writes.
  static constexpr int sc_nHistoryCounters = 2;

  // The application in front: at most length units of name (an earlier 0
  // ends it) go to the engine's SetAppEnv; a null name or a negative length
  // changes nothing.
  void SetClientPackageName(const u16* name, int length) override;
  // The commit controller's entries, under the user-data lock: they reach
  // the context adjuster's context.
  void SetSentenceStart() override;
  void UpdateSelection(int selection) override;
  // Touch-correction learning with the committed word: count values of data
  // (length the values the host gave; count may not exceed it unless the
  // field reads no data), field 1 to 4, start and kind as the engine takes
  // them. 1 when anything was learnt, else 0.
  int ImportPosCorrectUsrInfo(const i16* data, int length, int count, int field, int start, int kind) override;
  // The name as the speech recogniser should see it, into out: 1, or 0
  // (out empty when it has room) when there is none or it does not fit.
  int ProfileNameForSpeechRecognition(const u16* text, u16* out, int capacity) override;

  // The diagnostic text of candidate index (numbered over all pages), read
  // from the page that holds it: its length, or 0 with an empty text (when
  // out has room) for an index that no page held now holds, and for a
  // capacity below CVordaCoreResult::sc_nMinInfoCapacity.
  int GetResultElementInfo(int index, u16* out, int capacity) override;
  // The next letters ranked after input (at most inputLength units, an
  // earlier 0 ends it, at most c_nMaxInputUnits): out takes the 26 letters,
  // flags the four strength-group sizes. The engine's answer, or -1 when
  // either output has less room or the input is null or longer.
  int GetNextSuggestKey_Pinyin(const u16* input, int inputLength, u16* out, int outCapacity, i8* flags,
                               int flagCapacity) override;
  // The 26 English match counts of the current page; nothing below 26 of
  // capacity.
  void GetNextSuggestKey_EN(u16* out, int capacity) override;

 protected:
  // The page that holds candidate index and the candidate's place on it, as
  // GetResultElement reads them (engine/vorda_input_shell_getters.cpp);
  // null when no page held now holds it.
  CVordaCoreResult* PageHolding(int index, int& local);
};
