// The engine below the input shell: the session derives from it and reaches
// every conversion, paging, filter and settings service through its members.
// It owns two objects, the input manager and the commit controller, made on
// the first activation of an input type and destroyed with the engine, and
// the learner of committed words (engine/core_engine_learner.h); its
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
// filters, bars, settings) are virtual, so that a fake engine with canned
// pages can stand under a session. A member with the name and parameters of
// an input-shell operation (i_inputShellImpl, engine/vorda_input_shell.h:
// SetKeyboardType, GetCandidateProbableNum, GetFirstCandBeforeCaAdjust,
// DecideAddressType, ...) stays non-virtual: the session's operation of the
// same signature would otherwise override the engine's as well.
#pragma once

#include "decode/slide_user_interface.h"
#include "engine/core_controller.h"
#include "engine/core_engine_learner.h"
#include "engine/result_syllable_source.h"
#include "engine/word_buffer.h"
#include "runtime/cand_entry.h"
#include "runtime/hybrid.h"
#include "runtime/types.h"

class CInputManager;
class CVordaCoreBaseWordBuffer;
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
  // What the result pages of a session ask while they prepare their pinyin
  // strings: answered by the input manager once it exists. A page outlives
  // no engine, and the answer follows the manager made on the first
  // activation, so a page may be built before it.
  const i_resultSyllableSource* SyllableSource() const { return &m_syllableSource; }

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

  // ---- Saving (engine/core_engine_save.cpp) ----
  // Every store in the manager's order under the user-data lock; true only
  // when none failed or was skipped. False without the manager. waitForBusy:
  // a user-dictionary save held by another save is waited for briefly.
  bool SaveUsrDict(bool waitForBusy = false);
  // The traditional user dictionary and the pair and trigger stores; true
  // when the traditional user dictionary was written. False without the
  // manager.
  bool SaveUsrDictOnlyTr();
  // The pinyin caches into folder: pinyin activated, whole-sentence
  // conversion and word pairs switched on (they stay so). True on success.
  bool StorePYSerData2file(const u16* folder);
  // The pinyin caches, then stroke input activated (it stays the input
  // type) and its cache; a failed first part leaves stroke input alone.
  bool StoreSerData2file(const u16* folder);
  bool StoreBHSerData2file(const u16* folder);
  // Whether the folder's caches carry a sound trailer with the attached
  // system dictionary's version (0 while none is attached). No loaded
  // object is needed.
  static bool IsPYSerFileLegal(const u16* folder);
  static bool IsBHSerFileLegal(const u16* folder);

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
  // Defined with the learning (engine/core_engine_learn.cpp). The
  // controller learns through the engine's learner (m_learner), which it is
  // given when it is made; these are what else it asks of the engine.
  void RestoreWord() override;
  void SetAboveContext(const CVordaCoreWordBuffer& word, int mode) override;
  // With the manager: the context adjuster's and the cloud's context are
  // forgotten (keep: the adjuster keeps its last sentence). True.
  bool EndSuccessiveInput(bool keep) override;
  void RestorePreThreeContext() override;

  // ---- Learning and association (engine/core_engine_learn.cpp) ----
  // Every word buffer is checked against its rooms before it is read; one
  // that does not fit is refused (false, 0 or -1) with nothing learnt.
  //
  // The typed input of a committed word is its display pinyin (PinyinText,
  // an apostrophe after each segment) without the last apostrophe, as the
  // commit controller reads it; the current input takes "Pk" instead when
  // the word has none or more than t_InputInfo::sc_nMaxInputUnits units. A
  // word counts as typed one unit a syllable when its stored end positions
  // hold one for each character and the last is the word's length.

  // Units of a word that is learnt, kept as context or followed by
  // associations.
  static constexpr int sc_nMaxLearnUnits = CVordaCoreWordBuffer::sc_nMaxElementWord;
  // Association pages are sized for 1 to this many candidates; any other
  // count gives no association.
  static constexpr int sc_nMaxAssociations = 1024;
  // Units of a path the exchange conversions take.
  static constexpr int sc_nMaxPathUnits = 512;
  // Units of the pinyin text of a word learnt from the network.
  static constexpr int sc_nMaxNetPinyinUnits = 64;
  // Bytes of the pinyin string of a base word buffer that is learnt.
  static constexpr int sc_nMaxBasePinyinBytes = 47;
  // Touch-correction learning: fields 1 to 4 (4 needs no touch data), kinds
  // 0 to 2.
  static constexpr int sc_nPosCorrectFields = 4;
  static constexpr int sc_nMaxPosCorrectKind = 2;

  // Kinds of the context adjuster's precede text.
  enum e_precedeKind : int {
    e_precedeCommit = 0,        // a committed word (or, with no word, no context)
    e_precedeHalfChosen = 1,    // a half-chosen word
    e_precedeEmpty = 2,         // an empty context
    e_precedeBeforeCursor = 3,  // the word before the cursor
  };
  // Modes of SetAboveContext.
  enum e_contextMode : int {
    e_contextHalfChosen = 0,
    e_contextBeforeCursor = 1,
  };

  // The engine's learner (t_wordLearner, engine/core_engine_learner.h)
  // learns the word; LearnWord_Py is its pinyin part.
  bool LearnWord(const CVordaCoreWordBuffer& word, bool pick);
  bool LearnWord_Py(const CVordaCoreWordBuffer& word, bool pick);
  // A word-buffer image from the Java side (size bytes), read by the
  // validating reader first; false when it is refused.
  bool LearnWordImage(const u8* image, size_t size, bool pick);
  // Association candidates after a committed word, or after a plain text
  // (cut to sc_nMaxLearnUnits units), into page, which is emptied first.
  // True when there are any.
  bool WordPrediction(const CVordaCoreWordBuffer& word, CVordaCoreResult& page, int count);
  bool WordPrediction(const u16* text, CVordaCoreResult& page, int count);
  // Deletes a candidate's word from its user dictionary.
  bool DeleteWord(const CVordaCoreResultElement& element);

  // The compact form of a committed word; false, base cleared, when a
  // string does not fit its area.
  bool ConvertCoreBufferToBaseWordBuffer(const CVordaCoreWordBuffer& word, CVordaCoreBaseWordBuffer& base,
                                         bool mark) const;
  bool LearnBaseWordBufferToUsrDict(const CVordaCoreBaseWordBuffer& base) const;
  // A base image from the Java side (size bytes), read by the validating
  // reader first; false when it is refused.
  bool LearnBaseWordImage(const u8* image, size_t size) const;
  // A word-buffer image learnt in its compact form.
  bool LearnOldWordImage(const u8* image, size_t size) const;
  // word and pinyin: length-prefixed strings.
  bool IsCandAndDictMatch(EDictType type, const u8* word, const u8* pinyin) const;

  // The commit controller's entries; without it false (SetSentenceStart:
  // true).
  bool HandleUserInput(int kind, const u16* keyName, const CVordaCoreWordBuffer* committed, bool pick);
  void UpdateSelection(int v);
  bool ClearUserInput();
  bool SetSentenceStart() const;

  // Learning services the Java side drives, through the manager (false, 0
  // or -1 without it). Pinyin texts are syllables joined by apostrophes;
  // picture words are stored as "ex" (emoticons "\u") and the id in four
  // hexadecimal digits.
  bool LearnWordSmileUsr(const u16* pinyinText, u16 picId);
  // The picture learnt one above the system word's frequency (saturating at
  // the field's top), or at 2047 when the word is no system word.
  bool LearnWordPictureUsr(const u16* pinyinText, const u16* word, u16 picId);
  // As above, the word tried as given, in lower case, then in upper case.
  bool LearnWordPicture(const u16* pinyinText, const u16* word, u16 picId);
  bool DeleteWordPicture(const u16* pinyinText, const u16* word, u16 picId);
  int IsExistWordPicture(const u16* pinyinText, u16 picId);
  int DeletePicWordById(u16 id);
  bool GetAllPicIds(u16* out, int capacity);
  u32 GetPicWordCount();
  bool SavePicDict();
  int LearnCloudSmileAssocBigram(const u8* pinyin, const u16* word);
  int LearnPictureAssocBigram(const u8* pinyin, const u16* word);
  // Refused for a word of more than sc_nMaxLearnUnits units or a pinyin text
  // of more than sc_nMaxNetPinyinUnits.
  bool LearnWordNetWork(const u16* word, const u16* pinyinText, int freq);
  bool LearnWordAddressList(const u16* text, int freq);
  // The path cut to len units (1 to sc_nMaxPathUnits, else -1; 0 for
  // ChangeCmDict2UUD).
  int MergeUUD2UsrDict(const u16* path, int len);
  int ChangeUUDs2UsrDict(const u16* path, int len);
  int ChangeUsrDict2UUD(const u16* path, int len);
  int ChangeCmDict2UUD(const u16* path, int len);
  // count units of touch data for field 1-4; start is only checked (not
  // negative); the word's ids and match bits go with it.
  int ImportPosCorrectUsrInfo(const i16* points, int count, int field, int start, int kind,
                              const CVordaCoreWordBuffer& word);
  // letters: room for 26 units, ranked; groups: 4 strength-group sizes.
  int GetPyInputPrediction(const u16* input, u16* letters, u8* groups);
  int GetHistoryInputStatis(unsigned& total, unsigned& best);
  int InputStatisAddWord(int count, unsigned high, unsigned low);
  bool ResetInputStatis();

 private:
  bool WordPredictionImpl(const CVordaCoreWordBuffer& word, CVordaCoreResult& page, int count, bool flag);
  // Empties the page and sizes it for count candidates following a word of
  // followedUnits; false (page empty) for a count outside 1-1024.
  static bool SizeAssociationPage(CVordaCoreResult& page, int count, int followedUnits);

 public:
  // ---- Cloud request, cloud reply and cloud cache ----
  // The engine never talks to the network: the host fetches the request the
  // last pinyin conversion prepared, sends it, and hands the reply back;
  // replies are kept in the cloud cache (adapt/cloud_cache.h) under their
  // request, so that the same request is answered locally next time. Every
  // reply byte is outside data (engine/cloud_reply_layout.h).
  //
  // Why the last ParseCloudResult refused its reply.
  enum e_cloudReplyRefusal {
    e_cloudReplyAccepted = 0,    // parsed, the page holds the cloud candidates
    e_cloudReplyNoManager,       // no input manager yet
    e_cloudReplyNull,            // no reply bytes
    e_cloudReplyShort,           // shorter than the reply header
    e_cloudReplyTooLong,         // longer than a positive length field can state
    e_cloudReplyLengthMismatch,  // the length field is not the reply's length minus the field
    e_cloudReplyNoResults,       // an announced result count of 0
    e_cloudReplyNegativeCount,   // a result count that reads as a negative number
    e_cloudReplyKind,            // the kind is not the reply kind
    e_cloudReplyPage,            // the page could not be sized
    e_cloudReplyRecords,         // the conversion interface refused the result records
  };
  static const char* CloudReplyRefusalText(e_cloudReplyRefusal r);
  e_cloudReplyRefusal GetCloudReplyRefusal() const { return m_eCloudReplyRefusal; }
  // Bytes of the longest reply the cache keeps, and so of the copy
  // GetCloudCacheResult hands out.
  static constexpr int sc_nCloudCacheReplyBytes = 256;

  // Copies the current request into buffer (size bytes): its length field
  // L, negative for an information-only request, and -1 (nothing copied)
  // without the manager, while cloud input is off, under an input type
  // other than pinyin, for a null buffer or when |L| bytes do not fit.
  virtual int GetCloudParam(char* buffer, int size);
  // Takes a reply of length bytes: the page is emptied, the header checked
  // (GetCloudReplyRefusal names a refusal) and the records after it become
  // at most three cloud candidates (type 21). Nonzero on success; 0 leaves
  // the page empty. Only a reply that parsed is cached, under the current
  // request, and only when the cache does not hold that request yet.
  [[nodiscard]] virtual int ParseCloudResult(unsigned char* reply, int length, CVordaCoreResult& page);
  // Opens the cache singleton once: true when it was opened now; false when
  // it was open already, without the manager, or when it cannot be made.
  virtual bool OpenCloudCache();
  virtual bool IsCloudCacheOpen() const;
  // Stores a request/reply pair; false without both or a closed cache, and
  // the cache's own answer otherwise.
  virtual bool AddCloudResultToCache(const char* request, int requestLength, const unsigned char* reply,
                                     unsigned int replyLength);
  // The cached reply of the current request (buffer is only the caller's
  // sign that it asks: its bytes are not read): null with length 0 for a
  // null buffer, a size below 1, a closed cache, no request or a miss. The
  // reply is a copy that stays until the next call, so a later Add that
  // evicts the pair does not touch it.
  virtual const unsigned char* GetCloudCacheResult(const char* buffer, int size, unsigned int& length);
  // The application in front: units of name, read up to its first 0 (and
  // at most c_nAppNameUnits - 1), go to the manager zero-terminated.
  virtual bool SetAppEnv(const u16* name, int units);
  // The context word of the next requests, through the manager: pinyin an
  // id string, text a unit count followed by the units, units the units of
  // text with its count unit (the request builder checks the three agree).
  virtual void SetAboveContextOfCloud(const u8* pinyin, const u16* text, int units);
  virtual void SetHalfChosenContextOfCloud(const u8* pinyin, const u16* text, int units);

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

  // The cloud members' state (engine/core_engine_cloud.cpp).
  int RefuseCloudReply(e_cloudReplyRefusal why, CVordaCoreResult& page);
  // The current request into buffer (capacity bytes): its length, 0 for
  // none, or -1 when it cannot be fetched.
  int FetchCloudRequest(char* buffer, int capacity);
  e_cloudReplyRefusal m_eCloudReplyRefusal = e_cloudReplyAccepted;
  unsigned char m_aCloudCacheReply[sc_nCloudCacheReplyBytes] = {};

  // Forwards a page's questions to the manager; nothing while there is none.
  class t_managerSyllableSource final : public i_resultSyllableSource {
   public:
    explicit t_managerSyllableSource(const CVordaCoreEngine& engine) : m_engine(engine) {}
    const u16* PyIdToString(u16 id) const override;
    int GetMaxPrBackPyStr(int node, u16* out, int& pyId) const override;

   private:
    const CVordaCoreEngine& m_engine;
  };

  CInputManager* m_pManager = nullptr;
  // What a committed word teaches, over the manager above (read at each call).
  t_wordLearner m_learner{m_pManager};
  t_managerSyllableSource m_syllableSource{*this};
  // The manager given to the protected constructor, until activation adopts it.
  CInputManager* m_pAdopted = nullptr;
  t_VordaCoreController* m_pController = nullptr;
  u32 m_nEnSortType = sc_nDefaultEnSortType;
  bool m_bContextAwareAdjust = false;
  int m_nHighLightMask = 0;
};
