/*
 * Keeps one shared record of the current input: its text, syllable ids and codes, each set
 * separately. The registered coder translates between text and codes, and the match functions use
 * it to rebuild text for comparison with the stored input. Code setters replace the whole code
 * list, whereas the text and id setters leave existing codes alone.
 */
#include "runtime/input_info.h"

#include <cstring>
#include <new>

#include "runtime/byte_cursor.h"
#include "runtime/hybrid.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace {
t_inputStrCodec* g_pInputStrCodec = nullptr;

// Compares two zero-terminated texts with their apostrophes left out.
bool EqualWithoutSeparators(const u16* a, const u16* b) {
  // Apostrophes are skipped before each comparison, the last included, so "xi'an" equals "xian"
  // and a trailing apostrophe makes no difference.
  for (;;) {
    while (*a == '\'') ++a;
    while (*b == '\'') ++b;
    if (*a != *b) return false;
    if (*a == 0) return true;
    ++a;
    ++b;
  }
}

// Maps 's' (index 18) to '7', for example. Units other than lower-case letters pass unchanged, so
// apostrophes remain for the comparison to skip.
u16 NineKeyDigit(u16 c) {
  static const char c_szKeyOfLetter[] = "22233344455566677778889999";
  return t_Hybrid::IsLower(c) ? static_cast<u16>(c_szKeyOfLetter[c - 'a']) : c;
}
}  // namespace

void SetInputStrCodec(t_inputStrCodec* codec) { g_pInputStrCodec = codec; }
t_inputStrCodec* GetInputStrCodec() { return g_pInputStrCodec; }

t_InputInfo* t_InputInfo::m_spInputInfo = nullptr;

// Created on first use, and again with default values after DeleteInputInfo; null when memory runs
// out.
t_InputInfo* t_InputInfo::Instance() {
  if (!m_spInputInfo) m_spInputInfo = new (std::nothrow) t_InputInfo();
  return m_spInputInfo;
}

void t_InputInfo::DeleteInputInfo() {
  delete m_spInputInfo;
  m_spInputInfo = nullptr;
}

void t_InputInfo::ClearCodes() {
  std::memset(m_aInputCodes, 0, sizeof m_aInputCodes);
  m_nInputCodeCount = 0;
}

int t_InputInfo::SetCurSzInput(const u16* s) {
  // The limit of 64 units leaves the last of the 65 array elements for the terminator.
  if (!s || s_strnlen16(s, sc_nMaxInputUnits + 1) > sc_nMaxInputUnits) return 0;
  std::memset(m_szCurInput, 0, sizeof m_szCurInput);
  s_strcpy16(m_szCurInput, s);
  return 1;
}

int t_InputInfo::GetCurSzInput(u16* out) const {
  if (!out) return 0;
  const int n = s_strlen16(m_szCurInput);
  std::memcpy(out, m_szCurInput, n * sizeof(u16));
  return n * 2;
}

int t_InputInfo::SetCurSzPyId(const void* lstr) {
  if (!lstr) return 0;
  const u8* p = static_cast<const u8*>(lstr);
  // The prefix counts bytes, so a length of 6 means three ids.
  const int n = ReadLe16(p) / 2;
  if (n > sc_nMaxPyIds) return 0;
  std::memset(m_szCurPyId, 0, sizeof m_szCurPyId);
  for (int i = 0; i < n; ++i) m_szCurPyId[i] = ReadLe16(p + 2 + 2 * i);
  m_nPyIdCount = n;
  return 1;
}

// Call SetCurSzPyId for the same word first, because the coder receives the stored ids. A missing
// segment or unusable coder returns before the old codes are cleared; a coding failure after that
// leaves none.
int t_InputInfo::SetCurSzInputOfCoreSeg(const u16* seg) {
  const t_inputStrCodec* coder = g_pInputStrCodec;
  if (!seg || !seg[0] || !coder || !coder->IsCoderValid()) return 0;
  ClearCodes();
  const int n = coder->GetCodeOfInputSeg(seg, m_szCurPyId, m_nPyIdCount, m_aInputCodes, sc_nMaxCodes);
  m_nInputCodeCount = n > 0 ? n : 0;
  return m_nInputCodeCount >= 1 ? 1 : 0;
}

// Clearing comes first, so a rejected id string also discards the previous codes.
void t_InputInfo::SetInputCodeByPyIds(const void* lstr) {
  ClearCodes();
  if (!g_pInputStrCodec || !lstr) return;
  const u8* p = static_cast<const u8*>(lstr);
  const int n = ReadLe16(p) / 2;
  if (n > sc_nMaxCodesFromIds) return;
  for (int i = 0; i < n; ++i) m_aInputCodes[i] = ReadLe16(p + 2 + 2 * i);
  m_nInputCodeCount = n;
}

void t_InputInfo::SetInputCodeOfJp() {
  ClearCodes();
  m_aInputCodes[0] = sc_nJpCode;
  m_nInputCodeCount = 1;
}

// The code list can hold more than this function hands out: 24 codes set from ids are stored, yet
// the answer here is 0. On failure, out and n stay untouched.
int t_InputInfo::GetSzInputCode(u16* out, int& n) const {
  if (!out || m_nInputCodeCount < 1 || m_nInputCodeCount > sc_nMaxStoredCodes) return 0;
  std::memcpy(out, m_aInputCodes, m_nInputCodeCount * sizeof(u16));
  n = m_nInputCodeCount;
  return 1;
}

bool t_InputInfo::IsInputCodesMatch(const void* codes, int n) const {
  if (n != m_nInputCodeCount) return false;
  // Two empty code lists match, even with a null pointer.
  if (n < 1) return true;
  if (!codes) return false;
  const u8* p = static_cast<const u8*>(codes);
  for (int i = 0; i < n; ++i)
    if (ReadLe16(p + 2 * i) != m_aInputCodes[i]) return false;
  return true;
}

int t_InputInfo::GetCurSzInputOfCoreSeg(u16* out, int outCapacity) const {
  const t_inputStrCodec* coder = g_pInputStrCodec;
  if (!out || outCapacity < 1 || !coder || !coder->IsCoderValid() || m_nInputCodeCount < 1) return 0;
  std::memset(out, 0, static_cast<size_t>(outCapacity) * sizeof(u16));
  return coder->GetInputStrByCodes(m_aInputCodes, m_nInputCodeCount, out, outCapacity);
}

// Rebuilds into the member scratch buffer, so unlike IsPefectMatch it cannot be const.
int t_InputInfo::IsRight() {
  const t_inputStrCodec* coder = g_pInputStrCodec;
  std::memset(m_szCoreSegInput, 0, sizeof m_szCoreSegInput);
  if (!coder ||
      !coder->GetInputStrByCodes(m_aInputCodes, m_nInputCodeCount, m_szCoreSegInput, sizeof m_szCoreSegInput / 2))
    return 0;
  if (m_szCurInput[0] == 0 && m_szCoreSegInput[0] == 0) return 1;
  return EqualWithoutSeparators(m_szCurInput, m_szCoreSegInput) ? 1 : 0;
}

int t_InputInfo::IsPefectMatch(const void* codes, int n) const {
  const t_inputStrCodec* coder = g_pInputStrCodec;
  if (!coder || !coder->IsCoderValid()) return 0;
  u16 rebuilt[130] = {};
  if (!coder->GetInputStrByCodes(codes, n, rebuilt, 130)) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  static const u16 c_szAbbrevMark[] = u"Pk";
  // A rebuilt "ni'hao" becomes "64'426" and so matches typed "64426". The exact text "Pk" is left
  // alone, since its 'k' would otherwise turn into '5'.
  if (params && params->GetKeyboardType() == KEYBOARD_9KEY && s_strcmp16(rebuilt, c_szAbbrevMark) != 0)
    for (u16* p = rebuilt; *p; ++p) *p = NineKeyDigit(*p);
  return EqualWithoutSeparators(rebuilt, m_szCurInput) ? 1 : 0;
}
