#include "adapt/cloud_input.h"

#include <algorithm>
#include <cstring>

#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/comp_info.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_cloudRequestLayout;

namespace {

// Letters of a chosen syllable, as the request writes them.
int FilterLetters(const t_SyllableFilterInfo& f) { return s_strnlen16(f.m_szText, c_nFilterTextUnits - 1); }

}  // namespace

const char* t_CloudInput::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoSettings: return "no settings";
    case e_refusedNoInput: return "no network node";
    case e_refusedChosenPastInput: return "chosen syllables longer than the input";
    case e_refusedInputSection: return "input section too long for its count";
    case e_refusedNoBuffer: return "no buffer";
    case e_refusedCapacity: return "request longer than the capacity";
    case e_refusedNoContext: return "context-only request without a context";
    case e_refusedSpChosen: return "double pinyin with a chosen syllable";
    case e_refusedInputMode: return "input position not in normal mode";
    case e_refusedNotPinyinFilter: return "chosen syllable not pinyin";
  }
  return "unknown";
}

t_CloudInput::t_CloudInput() {
  std::memset(m_aEnvItems, 0, sizeof m_aEnvItems);
  std::memset(m_aAppItem, 0, sizeof m_aAppItem);
  std::memset(m_aContextText, 0, sizeof m_aContextText);
  std::memset(m_aContextPinyin, 0, sizeof m_aContextPinyin);
}

bool t_CloudInput::ConstructAppNameIdList() {
  if (!m_bAppListBuilt) {
    m_appList.Init();
    m_bAppListBuilt = true;
  }
  return m_appList.Count() > 0;
}

int t_CloudInput::SetAppEnv(const u16* name, int units) {
  if (!name) return 0;
  std::memset(m_aAppItem, 0, sizeof m_aAppItem);
  m_nAppItemLen = 0;
  m_bAppIdKnown = false;
  if (units < 1) return 0;
  // The host's count may run past the name's terminator: the name ends there.
  const int len = s_strnlen16(name, units);
  ConstructAppNameIdList();
  const int id = m_appList.GetAppId(name, len);
  if (id >= 0) {
    StoreLe16(m_aAppItem, static_cast<u32>(id));
    m_nAppItemLen = c_nAppIdBytes;
    m_bAppIdKnown = true;
    return 1;
  }
  const int copied = std::min(len, static_cast<int>(c_nMaxAppNameBytes / 2));
  for (int i = 0; i < copied; ++i) StoreLe16(m_aAppItem + 2 * i, name[i]);
  StoreLe16(m_aAppItem + 2 * copied, 0);
  m_nAppItemLen = static_cast<u16>(2 * copied + 2);
  return 1;
}

int t_CloudInput::SetContext(const u8* pinyin, const u16* text, int units, bool above) {
  ClearAboveContextOfCloud();
  if (!pinyin || !text || units < 1) return 0;
  const u32 pinyinBytes = ReadLe16(pinyin);
  if ((pinyinBytes & 0xFF) == 0 || text[0] == 0) return 0;
  if (static_cast<i64>(pinyinBytes) != 2 * static_cast<i64>(units) - 2) return 0;
  const size_t copied = std::min(static_cast<size_t>(2 * static_cast<i64>(units)), c_nMaxContextCopy);
  const size_t body = copied - c_nLengthFieldSize;
  // Both length fields say what was kept, not what was handed in.
  std::memcpy(m_aContextPinyin + c_nLengthFieldSize, pinyin + c_nLengthFieldSize, body);
  StoreLe16(m_aContextPinyin, static_cast<u32>(body));
  for (size_t i = 0; i < body / 2; ++i) StoreLe16(m_aContextText + c_nLengthFieldSize + 2 * i, text[1 + i]);
  StoreLe16(m_aContextText, static_cast<u32>(body));
  m_nContextPinyinLen = static_cast<u16>(copied);
  m_nContextTextLen = static_cast<u16>(copied);
  m_bAboveContext = above;
  m_bHalfChosen = !above;
  return 1;
}

int t_CloudInput::SetAboveContextOfCloud(const u8* pinyin, const u16* text, int units) {
  return SetContext(pinyin, text, units, true);
}

int t_CloudInput::SetHalfChosenContextOfCloud(const u8* pinyin, const u16* text, int units) {
  return SetContext(pinyin, text, units, false);
}

int t_CloudInput::ClearAboveContextOfCloud() {
  m_bAboveContext = false;
  m_bHalfChosen = false;
  std::memset(m_aContextText, 0, sizeof m_aContextText);
  std::memset(m_aContextPinyin, 0, sizeof m_aContextPinyin);
  m_nContextTextLen = 0;
  m_nContextPinyinLen = 0;
  return 1;
}

void t_CloudInput::SetRecentWords(const t_cloudRecentWords* words) {
  m_bHaveRecent = words != nullptr;
  if (words) m_recent = *words;
}

void t_CloudInput::SetEnvItem(const char* tag, const u8* data, size_t length) {
  length = std::min(length, c_nMaxItemData);
  if (m_nEnvUsed + length > c_nItemAreaLimit) return;
  u8* at = m_aEnvItems + m_nEnvUsed;
  at[0] = static_cast<u8>(tag[0]);
  at[1] = static_cast<u8>(tag[1]);
  std::memcpy(at + c_nTagSize, data, length);
  m_nEnvUsed = static_cast<u16>(m_nEnvUsed + c_nTagSize + length);
  ++m_nEnvCount;
}

void t_CloudInput::SetAppToCloud() {
  if (m_nAppItemLen == 0) return;
  SetEnvItem(m_bAppIdKnown ? c_szTagAppId : c_szTagAppName, m_aAppItem, m_nAppItemLen);
}

void t_CloudInput::SetContextToCloud() {
  if (m_nContextTextLen == 0 || m_nContextPinyinLen == 0) return;
  SetEnvItem(c_szTagPinyin, m_aContextPinyin, m_nContextPinyinLen);
  SetEnvItem(m_bAboveContext ? c_szTagAbove : c_szTagHalfChosen, m_aContextText, m_nContextTextLen);
  if (!m_bHaveRecent || m_recent.m_nCount <= 1) return;
  // The row after the newest index: with three words the one before the
  // newest, with two a row past those held, which goes out empty.
  const int row = m_recent.m_nNewestIndex + 1;
  size_t units = 0;
  if (row >= 0 && row < t_cloudRecentWords::c_nRows && row < m_recent.m_nCount)
    units = std::min<size_t>(m_recent.m_aLength[row], t_cloudRecentWords::c_nRowUnits - 1);
  u8 data[c_nLengthFieldSize + 2 * (t_cloudRecentWords::c_nRowUnits - 1)];
  StoreLe16(data, static_cast<u32>(2 * units));
  for (size_t i = 0; i < units; ++i) StoreLe16(data + c_nLengthFieldSize + 2 * i, m_recent.m_aPyIds[row][i]);
  SetEnvItem(c_szTagRecentIds, data, c_nLengthFieldSize + 2 * units);
  for (size_t i = 0; i < units; ++i) StoreLe16(data + c_nLengthFieldSize + 2 * i, m_recent.m_aText[row][i]);
  SetEnvItem(c_szTagRecentText, data, c_nLengthFieldSize + 2 * units);
}

void t_CloudInput::SetEnv() {
  m_nEnvUsed = 0;
  m_nEnvCount = 0;
  SetAppToCloud();
  SetContextToCloud();
}

t_CloudInput::e_refusal t_CloudInput::MeasureInput(u32& n, u32& k) const {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params) return e_refusedNoSettings;
  n = params->GetPynetNodeCount();
  if (n == 0) return e_refusedNoInput;
  const t_compInfo& ci = params->GetCompInfo();
  const int c = std::max(0, ci.GetSyllableFilterCount(false));
  u32 letters = 0;
  for (int i = 0; i < c; ++i) letters += static_cast<u32>(FilterLetters(ci.GetSyllableFilterInfo(static_cast<u32>(i), false)));
  // The section holds the chosen letters and then the input after them: it
  // is n + c bytes only while those letters fit the input.
  if (letters > n) return e_refusedChosenPastInput;
  if (n > c_nMaxInputSection || n + static_cast<u32>(c) > c_nMaxInputSection) return e_refusedInputSection;
  k = n + static_cast<u32>(c);
  return e_accepted;
}

u32 t_CloudInput::CalcSerializedLength() {
  u32 n = 0, k = 0;
  if (MeasureInput(n, k) != e_accepted) {
    m_nSerializedLength = 0;
    return 0;
  }
  SetEnv();
  m_nSerializedLength = static_cast<u32>(RequestLength(k, m_nEnvUsed));
  return m_nSerializedLength;
}

u8 t_CloudInput::GetSpValueForCloud() {
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->IsSpKeyboardType()) return 0;
  const u32 s = params->GetSpScheme();
  if (s >= 4 && s <= 9) return static_cast<u8>(s - 2);
  if (s >= 13 && s <= 18) return static_cast<u8>(s - 11);
  return 1;
}

t_CloudInput::e_refusal t_CloudInput::CheckServeCanrHandle() const {
  const t_parameters* params = t_parameters::GetInstance();
  if (params->IsSpKeyboardType() && params->GetCompInfo().GetFilterEnd(64, false) != 0) return e_refusedSpChosen;
  if (!params->AllInputModeIsMatch(KEYBOARD_STATE_NORMAL)) return e_refusedInputMode;
  if (!params->AllSyllableFilterIsPy()) return e_refusedNotPinyinFilter;
  return e_accepted;
}

int t_CloudInput::SerializeTo(char* buffer, int capacity, bool contextOnly) {
  u32 n = 0, k = 0;
  const e_refusal measured = MeasureInput(n, k);
  if (measured != e_accepted) {
    m_nSerializedLength = 0;
    return Refuse(measured);
  }
  // Rebuilt every time: a stored length would describe items the previous
  // call already emptied.
  SetEnv();
  const size_t L = RequestLength(k, m_nEnvUsed);
  m_nSerializedLength = static_cast<u32>(L);
  if (!buffer) return Refuse(e_refusedNoBuffer);
  if (capacity < 0 || L > static_cast<size_t>(capacity)) return Refuse(e_refusedCapacity);
  if (contextOnly && !m_bAboveContext && !m_bHalfChosen) return Refuse(e_refusedNoContext);
  const e_refusal served = CheckServeCanrHandle();
  if (served != e_accepted) return Refuse(served);

  const t_parameters* params = t_parameters::GetInstance();
  const t_compInfo& ci = params->GetCompInfo();
  u8* out = reinterpret_cast<u8*>(buffer);
  StoreLe16(out + c_nOffLength, static_cast<u32>(L));
  out[c_nOffKind] = c_nRequestKind;
  StoreLe16(out + c_nOffFuzzy, params->GetFuzzyInfo() & 0xFFFF);
  out[c_nOffKeyboard] = static_cast<u8>(params->GetKeyboardType());
  out[c_nOffTraditional] = params->IsTradition() ? 1 : 0;
  out[c_nOffHybridSp] = static_cast<u8>((params->IsCloudHybrid() ? c_uHybridBit : 0) | (GetSpValueForCloud() << c_nSpValueShift));
  out[c_nOffInputCount] = static_cast<u8>(k);
  size_t at = c_nOffInput;
  const int c = std::max(0, ci.GetSyllableFilterCount(false));
  u32 letters = 0;
  for (int i = 0; i < c; ++i) {
    const t_SyllableFilterInfo f = ci.GetSyllableFilterInfo(static_cast<u32>(i), false);
    const int m = FilterLetters(f);
    for (int j = 0; j < m; ++j) out[at++] = static_cast<u8>(f.m_szText[j]);
    out[at++] = c_uSyllableSeparator;
    letters += static_cast<u32>(m);
  }
  const bool oneSeparates = params->GetSplitTypeFor9Key() == SPLIT_9KEY_ONE_SEPARATES;
  const u16* typed = params->GetInputStr();
  const u32 typedLength = static_cast<u32>(params->GetInputLength());
  for (u32 pos = letters; pos < n; ++pos) {
    const u16 ch = pos < typedLength ? typed[pos] : 0;
    out[at++] = (oneSeparates && ch == c_uSyllableSeparator) ? c_uNineKeySeparator : static_cast<u8>(ch);
  }
  StoreLe16(out + EnvLengthOffset(k), static_cast<u32>(m_nEnvUsed + c_nEnvLengthBias));
  StoreLe16(out + EnvCountOffset(k), m_nEnvCount);
  std::memcpy(out + EnvItemsOffset(k), m_aEnvItems, m_nEnvUsed);
  const size_t check = CheckByteOffset(k, m_nEnvUsed);
  u8 x = 0;
  for (size_t i = 0; i < check; ++i) x ^= out[i];
  out[check] = x;

  m_nEnvUsed = 0;
  m_nEnvCount = 0;
  m_eRefusal = e_accepted;
  return 1;
}

bool t_CloudInput::MarkInformationOnly(char* request, int size) {
  if (!request || size < static_cast<int>(c_nMinRequestLength)) return false;
  u8* p = reinterpret_cast<u8*>(request);
  const i16 L = static_cast<i16>(ReadLe16(p + c_nOffLength));
  if (L < static_cast<i16>(c_nMinRequestLength) || L > size) return false;
  StoreLe16(p + c_nOffLength, static_cast<u32>(static_cast<u16>(-L)));
  return true;
}
