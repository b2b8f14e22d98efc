/*
 * Converts between typed pinyin, id strings and hexadecimal picture ids, and picks the reading of
 * a word. Typed text is cut at separators and each part becomes an id through the syllable tree.
 * For a word with several readings, GetWordTone builds one id string after another and asks
 * IsSysDictWord which of them the system dictionary knows. Nothing is kept between calls, and
 * results go into buffers of the caller.
 */
#include "dict/tone_word.h"

#include "dict/py_tree.h"
#include "dict/single_word_tone_string.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/byte_writer.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"

namespace {

constexpr int c_nPrefixBytes = 2;

// The whole-syllable id of len lowercase letters, or -1.
int WholeSyllable(const t_pyTree& tree, const u16* text, int len) {
  // Walks down one letter at a time; a letter without a branch makes n null and ends the walk.
  // Reaching a node is not enough, since it may only be the beginning of longer syllables.
  const t_pyTree::Node* n = tree.Root();
  for (int i = 0; n && i < len; ++i) n = tree.Next(n, text[i]);
  if (!n || !t_pyTree::IsWholeSyllable(n)) return -1;
  return t_pyTree::FirstId(n);
}

}  // namespace

void t_toneWord::convPicIdToHexStr(u16 id, u16 (&out)[5]) {
  static const char digits[] = "0123456789abcdef";
  // The shifts are 12, 8, 4 and 0, so 0x1A2F gives 1, a, 2, f.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<u16>(digits[(id >> (12 - 4 * i)) & 0xF]);
  out[4] = 0;
}

bool t_toneWord::GetDigitValue(u16 c, u16& value) {
  if (c >= '0' && c <= '9') {
    value = static_cast<u16>(c - '0');
    return true;
  }
  if (c >= 'a' && c <= 'f') {
    value = static_cast<u16>(c - 'a' + 10);
    return true;
  }
  return false;
}

bool t_toneWord::convHexStrToPicId(const u16* text, u16& id) {
  if (!text) return false;
  u16 v = 0;
  for (int i = 0; i < 4; ++i) {
    u16 d;
    if (!GetDigitValue(text[i], d)) return false;  // stops at a terminator too
    // For "1a2f" v runs through 0x1, 0x1A, 0x1A2 and 0x1A2F. id is written only after the fourth
    // digit, so a failure leaves it untouched.
    v = static_cast<u16>((v << 4) | d);
  }
  id = v;
  return true;
}

int t_toneWord::ToUpper(const u16* in, u16* out, int capacity) {
  if (!out || capacity < 1) return 0;
  int n = 0;
  // n + 1 < capacity keeps a unit for the terminator; a null text gives an empty string.
  for (; in && in[n] != 0 && n + 1 < capacity; ++n)
    out[n] = t_Hybrid::IsLower(in[n]) ? static_cast<u16>(in[n] - 'a' + 'A') : in[n];
  out[n] = 0;
  return n;
}

bool t_toneWord::ToLowerIfIsUppered(const u16* in, u16* out, int capacity) {
  if (!out || capacity < 1) return false;
  bool changed = false;
  int n = 0;
  for (; in && in[n] != 0 && n + 1 < capacity; ++n) {
    const bool upper = t_Hybrid::IsUpper(in[n]);
    out[n] = upper ? static_cast<u16>(in[n] - 'A' + 'a') : in[n];
    changed = changed || upper;
  }
  out[n] = 0;
  return changed;
}

bool t_toneWord::IsSingleLetterOrNumber(const t_pyTree& tree, const u16* text, int length, int& id) {
  if (!text || length < 1) return false;
  const u16 c = text[0];
  if (t_Hybrid::IsUpper(c)) {
    id = c - 'A' + c_nLetterIdBase;
    return true;
  }
  if (t_Hybrid::IsNumber(c)) {
    id = c - '0' + c_nDigitIdBase;
    return true;
  }
  // These three letters are pinyin syllables by themselves; any other lowercase first letter is
  // refused without a search.
  if (c == 'a' || c == 'e' || c == 'o') {
    // Only a syllable is an id; a part that spells none is refused rather
    // than stored as an id that names nothing.
    const int whole = WholeSyllable(tree, text, length);
    if (whole < 0) return false;
    id = whole;
    return true;
  }
  return false;
}

bool t_toneWord::convTonePlainToPys(const u16* text, u8* pyString, int capacity) {
  const t_pyTree* tree = t_pyTree::GetInstance();
  return tree && convTonePlainToPys(*tree, text, pyString, capacity);
}

bool t_toneWord::convTonePlainToPys(const t_pyTree& tree, const u16* text, u8* pyString, int capacity) {
  if (!text || !pyString || capacity < c_nPrefixBytes || text[0] == 0) return false;
  // New ids go behind those already present, so the caller must have set a valid prefix, 0 for an
  // empty string. An odd length would put the ids out of step.
  const int start = n_lstring::ByteLen(pyString);
  if (start % 2 != 0 || start > capacity - c_nPrefixBytes) return false;
  int bytes = start;
  int i = 0;
  // With "xi'an" on an empty string, the first round takes "xi" and skips the apostrophe, the
  // second takes "an", and the prefix becomes 4. A trailing apostrophe is accepted.
  while (text[i] != 0) {
    int j = i;
    while (text[j] != 0 && !t_Hybrid::IsSeparator(text[j])) ++j;
    const int len = j - i;
    if (len == 0) return false;  // a leading apostrophe
    int id;
    if (len == 1) {
      if (!IsSingleLetterOrNumber(tree, text + i, 1, id)) return false;
    } else {
      id = WholeSyllable(tree, text + i, len);
      if (id < 0) return false;
    }
    // bytes counts ids without the prefix: a capacity of 8 holds three ids, and a fourth fails as
    // 8 > 6. The second limit is the largest length the u16 prefix can hold.
    if (bytes + 2 > capacity - c_nPrefixBytes || bytes + 2 > 0xFFFF) return false;
    StoreLe16(pyString + c_nPrefixBytes + bytes, static_cast<u32>(id));
    bytes += 2;
    while (t_Hybrid::IsSeparator(text[j])) ++j;
    i = j;
  }
  // The prefix is stored last, so after a failure it still describes the old string, whatever was
  // written behind its end.
  StoreLe16(pyString, static_cast<u32>(bytes));
  return true;
}

bool t_toneWord::IsSysDictWord(const u8* pyString, const u16* word, u16& freq) {
  freq = c_nNoFreq;
  if (!pyString || !word) return false;
  const int count = n_lstring::UnitLen(pyString);
  u32 ids[c_nMaxNodeWords];
  bool hasChildren;
  const int n = t_sysTree::Instance()->SearchOffset(pyString, ids, c_nMaxNodeWords, hasChildren);
  const t_sysDict* dict = t_sysDict::Instance();
  for (int k = 0; k < n; ++k) {
    t_sysDict::t_wordInfo info;
    // Words of another syllable count are passed over first, because the comparison below covers
    // just count units and would accept a longer word that begins with this one.
    if (!dict->GetSysWord(ids[k], info, INPUT_PINYIN) || info.pyCount != count) continue;
    if (s_strncmp16(info.word, word, count) != 0) continue;
    freq = info.freq;
    return true;
  }
  return false;
}

bool t_toneWord::GetWordTone(const u16* word, u8* pyString, int capacity) {
  if (!pyString || capacity < c_nPrefixBytes) return false;
  // Emptied before the checks, so that each failure from here on leaves an empty id string.
  StoreLe16(pyString, 0);
  if (!word) return false;
  // Looking one unit past the limit tells a word of 64 characters from a longer one.
  const int len = s_strnlen16(word, c_nMaxWordChars + 1);
  if (len == 0 || len > c_nMaxWordChars || c_nPrefixBytes + 2 * len > capacity) return false;

  const CSingleWordToneString* tones = CSingleWordToneString::Instance();
  if (!tones) return false;
  u16 readings[c_nMaxWordChars][c_nMaxReadingsPerChar];
  int counts[c_nMaxWordChars];
  int product = 1;
  for (int c = 0; c < len; ++c) {
    u16 ids[c_nMaxReadingsPerChar + 1];
    const int n = tones->GetPyidsByUniCode(word[c], ids, c_nMaxReadingsPerChar + 1);
    int kept = 0;
    // Drops an id equal to the one kept just before it: 5, 5, 9 counts as two readings.
    for (int r = 0; r < n; ++r)
      if (kept == 0 || readings[c][kept - 1] != ids[r]) readings[c][kept++] = ids[r];
    if (kept == 0 || (kept == 1 && readings[c][0] == c_nSymbolId)) return false;
    counts[c] = kept;
    product *= kept;
    // Tested after each character, which keeps the product small: 7 * 7 = 49 passes, 7 * 8 = 56 is
    // refused.
    if (product > c_nMaxCombinations) return false;
  }

  // The ids string being tried, in a buffer of its own.
  u8 trial[c_nPrefixBytes + 2 * c_nMaxWordChars];
  StoreLe16(trial, static_cast<u32>(2 * len));
  int pick[c_nMaxWordChars] = {};
  // Writes only the ids that pick currently selects; the length prefix is stored separately.
  auto fill = [&](u8* dst) {
    for (int c = 0; c < len; ++c) StoreLe16(dst + c_nPrefixBytes + 2 * c, readings[c][pick[c]]);
  };
  if (product == 1) {
    fill(pyString);
    StoreLe16(pyString, static_cast<u32>(2 * len));
    return true;
  }
  bool found = false;
  u16 best = c_nNoFreq;
  int bestPick[c_nMaxWordChars] = {};
  for (int combo = 0; combo < product; ++combo) {
    fill(trial);
    u16 freq;
    // Without the test of found, a word whose frequency field is 0xFFFF, the starting value of
    // best, could not be chosen.
    if (IsSysDictWord(trial, word, freq) && (!found || freq < best)) {
      found = true;
      best = freq;
      for (int c = 0; c < len; ++c) bestPick[c] = pick[c];
    }
    // The last character's reading varies fastest.
    for (int c = len - 1; c >= 0; --c) {
      // Counts like an odometer: with 2 and 3 readings the picks run 0,0 0,1 0,2 1,0 1,1 1,2. A
      // position that overflows returns to 0 and carries to the character before it.
      if (++pick[c] < counts[c]) break;
      pick[c] = 0;
    }
  }
  if (!found) return false;
  // fill reads pick, which has moved on since the best combination was seen.
  for (int c = 0; c < len; ++c) pick[c] = bestPick[c];
  fill(pyString);
  StoreLe16(pyString, static_cast<u32>(2 * len));
  return true;
}
