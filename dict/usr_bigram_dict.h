// Word pairs the user taught the engine: a word together with the word
// committed before it, a personal association trigger, or a picture or cloud
// emoticon chosen after a word. Each store is a user dictionary of the usual
// file format (dict/usr_dict.h) whose words are whole pairs: the text is the
// previous word followed by the current one, the syllable string likewise,
// and bits of the secondary value record where the pair splits.
#pragma once

#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

enum e_UsrBigramType : u32 {
  e_usrBigramContext = 0,       // lumo_usrbg.bin
  e_usrBigramSplice3 = 1,       // lumo_s3_usrbg.bin
  e_usrBigramSplice4 = 2,       // lumo_s4_usrbg.bin
  e_usrBigramTrigger = 3,       // lumo_asso_personaltg.bin
  e_usrBigramDca = 4,           // lumo_usr_dca_bigram.bin
  e_usrBigramApp = 5,           // lumo_usr_a_bigram.bin
  e_usrBigramPic = 6,           // lumo_pea.bin
  e_usrBigramPicUsr = 7,        // lumo_pea_usr.bin
  e_usrBigramPicUsrChat = 8,    // lumo_pea_usr_chat.bin
  e_usrBigramCloudSmile = 9,    // lumo_asso_csusr.bin
};
constexpr u32 c_nUsrBigramTypeCount = 10;

// Bits of a pair record's secondary value.
namespace n_usrBigramBits {
constexpr u16 c_nSplitShift = 1;    // bits 1-4: the split length
constexpr u16 c_nSplitMask = 0x1E;
constexpr u16 c_nAssoc = 0x20;      // an association pair
constexpr u16 c_nWhole = 0x40;      // a whole pair without split
constexpr int c_nMaxSplit = 15;
constexpr int c_nMaxSyllableBytes = 48;
}  // namespace n_usrBigramBits

// The pairs MatchPrefixWord found; the caller provides the arrays (nMax each).
struct t_usrBigramInfo {
  u16** ppWords = nullptr;      // copies of the pair texts (n_lstring, in the heap)
  u16** ppSyllables = nullptr;  // copies of their syllable strings
  u16* pFreq = nullptr;
  u16* pSecondary = nullptr;
  u32* pTime = nullptr;
  i32 nMax = 0;
};

// The user dictionary behind one handle.
class t_usrBigramDictImpl final : public t_usrDict {
 public:
  t_usrBigramDictImpl() = default;

  // The pair being learnt or looked up.
  void SetPair(int splitLen, bool assoc, bool whole) {
    m_nSplitLen = splitLen;
    m_bAssoc = assoc;
    m_bWhole = whole;
  }

 protected:
  int WordCompare(const u8* word, const u8* stored, u16 secondary) override;
  int UpdateWord(u8* rec, int pos, short secondary, u32 time, u16 freq) override;

 private:
  i32 m_nSplitLen = 0;
  bool m_bAssoc = false;
  bool m_bWhole = false;
};

class t_usrBigramDict {
 public:
  // The flag is kept for the callers' form; nothing reads it.
  explicit t_usrBigramDict(bool /*flag*/ = false) {}
  ~t_usrBigramDict();
  t_usrBigramDict(const t_usrBigramDict&) = delete;
  t_usrBigramDict& operator=(const t_usrBigramDict&) = delete;

  // Creates the dictionary of the type in the user folder. A loaded handle
  // answers true; types 4 and 5 replace a loaded dictionary (saving its
  // pairs first). A type outside 0-9 answers true and loads nothing.
  bool LoadDict(e_UsrBigramType type);
  int UnloadDict();
  int ReLoadDict();
  // 1 when the file was written; GetSaveResult tells why not (no dictionary
  // loaded is e_saveNothing).
  int SaveDict();
  t_saveReport::e_saveResult GetSaveResult() const {
    return m_pDict ? m_pDict->GetSaveResult() : t_saveReport::e_saveNothing;
  }
  int ClearDict();
  int RestoreDict();
  bool IsLoaded() const { return m_pDict != nullptr; }
  t_usrBigramDictImpl* GetDict() const { return m_pDict; }

  // Learns a pair with the handle's type: 0 when the syllable string is
  // longer than 48 bytes, otherwise 1 (also when the pair was refused).
  int LearnWord(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole);
  int LearnTrigger(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole);
  int IsUsrBigram(const u16* syllables, const u16* word, short splitLen, bool whole, u16& freq, u32& time,
                  int wordInfo);
  int IsUsrBigramWithInputStrInfo(const u16* syllables, const u16* word, short splitLen, bool whole, u16& freq,
                                  u32& time, int wordInfo, u16& typedFreq, u32& typedTime);
  int MatchPrefixWord(const u16* syllables, const u16* word, t_usrBigramInfo& info, t_heap* heap);
  int DeleteWord(const u8* syllables, const u16* word);
  int DeleteByWordSuffix(const u16* suffix);

  u32 GetPseudoTime() const;
  bool GetTimeAvgMaxFreq(u32& now, int& avg, int& max) const;
  u32 GetMaxInputFreq() const;
  void GetAssocAndUsrBigramNum(u32& assocTotal, u32& learnTotal) const;
  void ResetLastBolckInfo();
  void SetAppInfoSize(u32 n);
  void SetWordInfo(u32 n);
  void SetBigramDictType(EDictType t) { m_eDictType = t; }
  EDictType GetBigramDictType() const { return m_eDictType; }

 private:
  int Learn(const u16* syllables, const u16* word, int splitLen, bool assoc, bool whole, EDictType type);
  // Average learnt frequency per word; 1 for an empty dictionary.
  int Average() const;

  t_usrBigramDictImpl* m_pDict = nullptr;
  EDictType m_eDictType = e_dictUsrBigramAssoc;
};
