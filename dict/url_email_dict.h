// Completion of web addresses and e-mail addresses while they are typed: a
// read-only dictionary of web-address words and one of e-mail suffix words
// (both in "lumo_um.bin"), and a user dictionary of learnt e-mail suffixes
// ("lumo_umusr.bin"). Each dictionary has two sorted offset indexes over one
// record area, a 26-key order and a nine-key order, so that letters and
// phone-pad digits find the same words. Layouts: dict/url_email_layout.h.
//
// Every read goes through the image's own sizes: a section whose blocks do
// not add up to its total, or that runs past the image, leaves the
// dictionary unattached; a record outside its block reads as empty. The
// user file is checked against the slots and record area of its block
// before it is used, and learning never writes past the record area.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/mem_sharable.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_UrlMailDict {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoFile,            // the data file has no image
    e_refusedShortHeader,       // shorter than the file header
    e_refusedSectionOutside,    // the section header or its blocks run past the image
    e_refusedSectionTotal,      // the blocks do not add up to the section's total
    e_refusedNoBlock,           // the user block cannot be made
    e_refusedUserHeader,        // user file shorter than its header, or of another header size
    e_refusedUserCounts,        // user counts above the slots, or a record area larger than the block's
    e_refusedUserSize,          // user file length differs from what its counts need
  };
  static const char* RefusalText(e_refusal r);

  // Longest text a read may produce: the typed prefix and a record, with
  // the terminator.
  static constexpr int sc_nMaxWordUnits = 128;

  t_UrlMailDict() = default;
  virtual ~t_UrlMailDict() = default;
  t_UrlMailDict(const t_UrlMailDict&) = delete;
  t_UrlMailDict& operator=(const t_UrlMailDict&) = delete;

  virtual bool Attach() = 0;
  virtual bool CheckTrigger(const u16* input, EKeyboardType kb, bool allowTyped) = 0;

  void SetKeyBoardType(EKeyboardType kb);
  // out = the comparison code of each unit of in (at most 63), terminated;
  // false for a longer input.
  static bool ChangeStrForCmp(const u16* in, u16* out, int cap, bool nineKey);
  int BinarySearchResult(const u16* input, bool prefix);
  int GetIndexStart() const { return m_nMatchStart; }
  int GetIndexOutEnd() const { return m_nMatchEnd; }
  bool IsAttached() const { return m_bAttached; }
  // out (cap units) = the typed prefix and the record's text, terminated;
  // answers the length written.
  int GetWordStrByIndex(int i, u16* out, int cap) const;
  int GetWordLengthByIndex(int i) const;
  int GetWordFreqByIndex(int i) const;
  // Position of the last trigger symbol of the text; -1 when none.
  int GetFirstTriggerSymNum(const u16* text) const;
  e_refusal GetRefusal() const { return m_eRefusal; }

 protected:
  enum e_selection { e_selNone, e_selNineKey, e_selFullKey };
  struct t_record {
    const u8* m_pText = nullptr;
    u32 m_nLen = 0;
    u8 m_nFreq = 0;
    bool m_bReadable = false;
  };

  // Attaches a section of a lumo_um.bin image: header at sectionOff.
  bool AttachSection(u32 sectionWordOffset, bool second);
  bool Refuse(e_refusal why);
  void ClearBlocks();
  // The selected index's entry i: a record offset, or -1.
  i64 IndexEntry(int i) const;
  int SelectedCount() const;
  t_record RecordAt(i64 offset) const;
  u16 Unit(u8 b) const { return static_cast<u16>((b ^ m_nDecodeKey) & 0xFFFF); }
  // The record's comparison codes; false when unreadable.
  bool RecordCodes(i64 offset, u16* codes, int& n) const;
  bool IsTriggerSym(u16 c) const;
  void SetTyped(const u16* text, int len);
  int TypedLen() const;

  e_selection m_eSel = e_selNone;
  t_fileMapping m_image;
  bool m_bAttached = false;
  u32 m_aWord[4] = {};
  bool m_bHasFreq = false;
  u32 m_nDecodeKey = 0;
  i32 m_nTotal = 0, m_nCountA = 0, m_nCountB = 0, m_nCountC = 0, m_nCountD = 0, m_nSizeE = 0;
  const u8* m_pA = nullptr;
  const u8* m_pB = nullptr;
  u8* m_pC = nullptr;
  u8* m_pD = nullptr;
  u8* m_pE = nullptr;
  i32 m_nMatchStart = -1;
  i32 m_nMatchEnd = -1;
  i32 m_nLow = 0, m_nProbe = 0, m_nHigh = 0;
  u16 m_szTyped[64] = {};
  e_refusal m_eRefusal = e_accepted;
};

class t_UrlDict final : public t_UrlMailDict {
 public:
  bool Attach() override;
  bool CheckTrigger(const u16* input, EKeyboardType kb, bool allowTyped) override;
  int GetFirstTriggerSymNum(const u16* text) const;
  bool CheckBloomFilter(u16 c, int position) const;
};

class t_MailDict : public t_UrlMailDict {
 public:
  bool Attach() override;
  bool CheckTrigger(const u16* input, EKeyboardType kb, bool allowTyped) override;
  u32 GetWordKey() const { return m_aWord[3]; }
  int GetTriggerSymCount() const { return m_nCountB; }
  const u8* GetTriggerSym() const { return m_pB; }
  bool IsMailSuffix(const u16* s) const;
  int GetLearnMailSuffixStart(const u16* text) const;
};

class t_MailUsrDict final : public t_MailDict, public t_saveReport {
 public:
  t_MailUsrDict();
  bool Attach() override;
  void SetParam(u32 wordKey, int triggerCount, const u8* triggerSymbols, t_heap* heap);
  int AddWord(const u16* word);
  void AddFreq(i64 offset);
  bool DelWord(const u16* word);
  void ClearWordData(i64 offset);
  bool DelLowerQuarter();
  // True when the next word might not fit: more than 1000 words, no free
  // slot, or a record area without room for the longest record.
  bool CheckFull() const;
  // true when the file was written; GetSaveResult tells why not (nothing
  // learnt is e_saveNothing).
  bool SaveUsrDict();
  bool ClearUsrDict();
  int GetCountC() const { return m_nCountC; }
  int GetCountD() const { return m_nCountD; }
  int GetSizeE() const { return m_nSizeE; }

 private:
  u8* Image() const;
  void WriteHeader();
  void PlaceBlocks();
  bool LoadFile();
  void AfterRefusedFile();
  bool WriteFile(bool empty);
  bool HasRoomFor(u32 textUnits) const;
  void InsertEntry(u8* block, i32& count, int pos, u32 value);
  void RemoveRange(u8* block, i32& count, int start, int end);
  // Where the last exact search says a new entry belongs.
  int InsertPosition() const;

  t_heap* m_pHeap = nullptr;
  t_shareMem m_block;
  u16 m_szPath[512] = {};
  const u8* m_pTriggers = nullptr;
};

class t_UrlMailInterface {
 public:
  explicit t_UrlMailInterface(t_heap* heap);
  ~t_UrlMailInterface();
  t_UrlMailInterface(const t_UrlMailInterface&) = delete;
  t_UrlMailInterface& operator=(const t_UrlMailInterface&) = delete;

  bool Attach();
  bool IsAttached() const;
  bool CheckUrlMail(const u16* input, EKeyboardType kb, bool allowTyped);
  int GetMatchResultCount(EDictType type, int& start, int& end) const;
  int GetWordStrByIndex(int i, EDictType type, u16* out, int cap) const;
  int GetWordLengthByIndex(int i, EDictType type) const;
  int GetWordFreqByIndex(int i, EDictType type) const;
  int LearnWord(const u16* text);
  bool SaveUsrDict();
  bool ClearUsrDict();
  bool DeleteWord(const u16* word);

  t_UrlDict* GetUrlDict() const { return m_pUrl; }
  t_MailDict* GetMailDict() const { return m_pMail; }
  t_MailUsrDict* GetMailUsrDict() const { return m_pMailUsr; }

 private:
  const t_UrlMailDict* DictOf(EDictType type) const;

  t_UrlDict* m_pUrl = nullptr;
  t_MailDict* m_pMail = nullptr;
  t_MailUsrDict* m_pMailUsr = nullptr;
};

// The difference of two little-endian u32 values a - b.
int CompareInt(const void* a, const void* b);
