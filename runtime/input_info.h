// The current input of the word being learnt or looked up: the typed input,
// that input coded as input-string codes, the word's syllable ids, how its
// syllables matched and a distance mark for the context adjuster. The user
// dictionaries store the codes next to a learnt word and later ask whether a
// candidate was typed exactly that way.
#pragma once

#include "runtime/types.h"

// Codes of typed input pieces, implemented by the dictionary layer's
// input-string coder, which registers itself while it exists.
class t_inputStrCodec {
 public:
  virtual bool IsCoderValid() const = 0;
  // Codes seg (pieces cut at apostrophes) into at most codeCapacity codes,
  // using the word's pyIdCount syllable ids for pieces coded letter by
  // letter. The number of codes; 0 on failure or when they would not fit.
  virtual int GetCodeOfInputSeg(const u16* seg, const u16* pyIds, int pyIdCount, u16* codes,
                                int codeCapacity) const = 0;
  // The texts of n codes (read unit by unit, any alignment) written to out
  // and terminated; outCapacity counts the terminator. 1 on success, 0 when
  // a code is unknown or the text would not fit.
  virtual int GetInputStrByCodes(const void* codes, int n, u16* out, int outCapacity) const = 0;

 protected:
  ~t_inputStrCodec() = default;
};

// Registers the coder (null when it goes away). Not owned.
void SetInputStrCodec(t_inputStrCodec* codec);
t_inputStrCodec* GetInputStrCodec();

class t_InputInfo {
 public:
  static constexpr int sc_nMaxInputUnits = 64;
  static constexpr int sc_nMaxPyIds = 64;
  static constexpr int sc_nMaxCodes = 64;
  static constexpr int sc_nMaxCodesFromIds = 24;
  static constexpr int sc_nMaxStoredCodes = 23;  // GetSzInputCode answers only below 24
  static constexpr u16 sc_nJpCode = 1025;        // the word was typed as initials

  static t_InputInfo* Instance();
  static void DeleteInputInfo();

  // 0 for null or more than 64 units (the old input stays); else 1.
  int SetCurSzInput(const u16* s);
  // Copies the input without terminator; its length in bytes.
  int GetCurSzInput(u16* out) const;
  const u16* GetCurSzInputPtr() const { return m_szCurInput; }
  // The syllable ids of a length-prefixed id string. 0 for null or more than
  // 64 ids (nothing changed); else 1.
  int SetCurSzPyId(const void* lstr);
  const u16* GetCurPyIds() const { return m_szCurPyId; }
  int GetCurPyIdCount() const { return m_nPyIdCount; }
  // Codes the word's input segment; 1 when at least one code resulted.
  int SetCurSzInputOfCoreSeg(const u16* seg);
  // With a coder registered and at most 24 ids, the ids themselves become the
  // codes; otherwise the codes are cleared.
  void SetInputCodeByPyIds(const void* lstr);
  void SetInputCodeOfJp();
  // 1 with the codes copied out when 1-23 are stored; else 0.
  int GetSzInputCode(u16* out, int& n) const;
  // The stored codes are exactly these n (read unit by unit).
  bool IsInputCodesMatch(const void* codes, int n) const;
  // The input rebuilt from the stored codes into out (outCapacity units,
  // terminator included); 0 without a valid coder or codes.
  int GetCurSzInputOfCoreSeg(u16* out, int outCapacity = 64) const;
  // The stored codes rebuild the stored input (apostrophes aside).
  int IsRight();
  // The given codes rebuild the stored input (apostrophes aside); on the
  // nine-key keyboard the rebuilt letters are compared as their key digits.
  int IsPefectMatch(const void* codes, int n) const;

  void SetArcInfoOfCand(u32 arcMatchType) { m_eArcMatchType = arcMatchType; }
  u32 GetArcInfoOfCand() const { return m_eArcMatchType; }
  void SetDCADis(int d) { m_nDcaDis = d; }
  int GetDCADis() const { return m_nDcaDis; }
  int GetInputCodeCount() const { return m_nInputCodeCount; }
  const u16* GetInputCodes() const { return m_aInputCodes; }

 private:
  t_InputInfo() = default;
  ~t_InputInfo() = default;
  t_InputInfo(const t_InputInfo&) = delete;
  t_InputInfo& operator=(const t_InputInfo&) = delete;
  void ClearCodes();

  static t_InputInfo* m_spInputInfo;

  u32 m_eArcMatchType = 1;
  i32 m_nDcaDis = 0;
  u16 m_szCurInput[sc_nMaxInputUnits + 1] = {};
  // Scratch for the input rebuilt from codes.
  u16 m_szCoreSegInput[130] = {};
  u16 m_szCurPyId[sc_nMaxPyIds] = {};
  u16 m_aInputCodes[sc_nMaxCodes] = {};
  i32 m_nInputCodeCount = 0;
  i32 m_nPyIdCount = 0;
};
