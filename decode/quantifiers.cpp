/*
 * Turns the raw table bytes into one checked array of 16-bit units and answers lookups from it.
 * Verify hands the bytes to Check, which copies the sections, aims the section pointers into the
 * copy and refuses the table at the first entry that leaves its section. The lookups lean on those
 * checks: they test the index the caller passes, not the stored offsets, and give neutral answers
 * while m_bLoaded is false. CheckDate combines the date readers with the syllable tree, which
 * supplies the key digits of a unit word.
 */
#include "decode/quantifiers.h"

#include <cstdlib>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/py_tree.h"

using namespace n_qrLayout;

namespace {

// Phone-key digit of a lowercase letter, 0 for anything else.
int PhoneDigit(u16 c) {
  static const char c_aDigit[26] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9, 9};
  return c >= u'a' && c <= u'z' ? c_aDigit[c - u'a'] : 0;
}

// The decimal value of n digits; -1 when a unit is not a digit, the
// too-large value when it does not fit an int.
i64 DigitValue(const u16* s, int n) {
  // An empty run (n of 0) gives 0, not -1. Clamping after each digit keeps v * 10 + 9 well inside
  // 64 bits for input of any length, and a non-digit after the clamp still gives -1.
  i64 v = 0;
  for (int i = 0; i < n; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return -1;
    v = v * 10 + (s[i] - u'0');
    if (v > t_quantifiers::c_nValueTooLarge) v = t_quantifiers::c_nValueTooLarge;
  }
  return v;
}

}  // namespace

// The result can be dropped because an object that failed to attach is still usable: its lookups
// give their empty answers and GetRefusal keeps the reason.
t_quantifiers::t_quantifiers() { (void)Attach(); }

t_quantifiers::~t_quantifiers() { Detach(); }

// The section pointers all point into m_pUnits, so they must be cleared together with it. Calling
// this twice is harmless, as free accepts null. m_eRefusal is left alone, so the reason for a
// refusal outlives the cleanup.
void t_quantifiers::Detach() {
  m_image.Destroy();
  std::free(m_pUnits);
  m_pUnits = nullptr;
  m_pLengthIndex = m_pQuantIndex = m_pWords = m_pDates = m_pSingleCount = nullptr;
  m_bLoaded = false;
  m_nDataOffset = m_nMultiTotal = m_nLengthCount = m_nSyllableCount = 0;
  m_nWordUnits = m_nDateCount = m_nDateUnits = 0;
}

const char* t_quantifiers::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "the system folder and the file name do not fit a path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedDataInHeader: return "data offset inside the header";
    case e_refusedNoLengthIndex: return "no length index";
    case e_refusedSectionsOutside: return "the sections run past the end of the file";
    case e_refusedNoMemory: return "no memory for the decoded copy";
    case e_refusedMultiOutside: return "multi-syllable records past the word table";
    case e_refusedSingleOutside: return "a quantifier offset past the word table";
    case e_refusedSingleRunBad: return "a single-quantifier run backwards or not whole pairs";
    case e_refusedDateNoSegments: return "a date pattern without segments";
    case e_refusedDateOutside: return "a date pattern past the date table";
  }
  return "unknown";
}

bool t_quantifiers::Attach() {
  return AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotQuantifiers);
}

// Records a reason only on refusal; an accepted table leaves m_eRefusal untouched here.
bool t_quantifiers::Verify(const u8* data, size_t size) {
  const e_refusal why = Check(t_byteCursor(data, size));
  return why == e_accepted || Refuse(why);
}

// Needs a detached object: m_pUnits is overwritten without being freed. A refusal after the
// allocation leaves the block in m_pUnits for Detach to free.
t_quantifiers::e_refusal t_quantifiers::Check(t_byteCursor cur) {
  u32 dataOffset, multi, a, b, c, dates, d;
  if (!cur.U32At(c_nOffDataOffset, dataOffset) || !cur.U32At(c_nOffMultiTotal, multi) ||
      !cur.U32At(c_nOffLengthCount, a) || !cur.U32At(c_nOffSyllableCount, b) || !cur.U32At(c_nOffWordUnits, c) ||
      !cur.U32At(c_nOffDateCount, dates) || !cur.U32At(c_nOffDateUnits, d))
    return e_refusedShortHeader;
  if (dataOffset < c_nHeaderSize) return e_refusedDataInHeader;
  // A count of zero, or one that reads as negative, means the section is absent.
  if (static_cast<i32>(a) < 1) return e_refusedNoLengthIndex;
  if (static_cast<i32>(b) < 1) b = 0;
  if (static_cast<i32>(c) < 1) c = 0;
  if (static_cast<i32>(d) < 1) d = 0;
  if (static_cast<i32>(dates) < 1) dates = 0;
  // Summed in 64 bits, since four counts near the 31-bit limit would wrap a u32 and slip past the
  // span check. That check also comes before malloc, so counts larger than the file never size an
  // allocation.
  const u64 units = u64{a} * c_nLengthEntryUnits + b + c + d;
  t_byteSpan sections;
  if (!cur.SpanAt(dataOffset, units, 2, sections)) return e_refusedSectionsOutside;
  // The decoded copy, then one pair count per syllable.
  m_pUnits = static_cast<u16*>(std::malloc(static_cast<size_t>(units + b + 1) * sizeof(u16)));
  if (!m_pUnits) return e_refusedNoMemory;
  for (u64 i = 0; i < units; ++i) m_pUnits[i] = ReadLe16(sections.m_pData + 2 * i);
  m_pLengthIndex = m_pUnits;
  m_pQuantIndex = m_pLengthIndex + u64{a} * c_nLengthEntryUnits;
  m_pWords = m_pQuantIndex + b;
  m_pDates = m_pWords + c;
  // A writable alias for the tail of the block, because m_pSingleCount points to const units.
  u16* counts = m_pUnits + units;
  m_pSingleCount = counts;

  // For L = 2, 3 records at offset 10 take 3 * 5 units and need a word table of at least 25. The
  // offset of a length without records is not checked, so it must not be used when the count is 0.
  for (u32 l = 1; l <= a; ++l) {
    const u64 count = m_pLengthIndex[2 * (l - 1)];
    const u64 offset = m_pLengthIndex[2 * (l - 1) + 1];
    if (count != 0 && offset + count * static_cast<u64>(MultiRecordUnits(static_cast<int>(l))) > c)
      return e_refusedMultiOutside;
  }
  for (u32 i = 0; i < b; ++i) {
    const u32 offset = m_pQuantIndex[i] & c_nOffsetMask;
    // An offset equal to c passes: it describes an empty run at the very end of the table.
    if (offset > c) return e_refusedSingleOutside;
    counts[i] = 0;
    if (!(m_pQuantIndex[i] & c_nSingleBit)) continue;
    // The pairs run to the next entry with a non-zero offset, the last to the
    // end of the word table.
    u32 end = c;
    // With offsets 10, 0, 16 the first run is units 10 to 15, or 3 pairs. An entry ends the run
    // before it even if its own single bit is clear. Its offset may not have been compared with c
    // yet, but the outer loop reaches that entry later and refuses the whole table if it is too
    // large.
    for (u32 j = i + 1; j < b; ++j) {
      if (m_pQuantIndex[j] & c_nOffsetMask) {
        end = m_pQuantIndex[j] & c_nOffsetMask;
        break;
      }
    }
    if (end < offset || (end - offset) % c_nSingleEntryUnits != 0) return e_refusedSingleRunBad;
    counts[i] = static_cast<u16>((end - offset) / c_nSingleEntryUnits);
  }
  // Patterns have no index, so they can only be found by walking from head to head. The test
  // before the read protects the head, the one after the addition protects the body. Units left
  // over after the last pattern are accepted.
  u64 at = 0;
  for (u32 k = 0; k < dates; ++k) {
    if (at >= d) return e_refusedDateOutside;
    const u16 head = m_pDates[at];
    const int s = (head >> c_nDateSegShift) & c_nDateSegMask;
    if (s == 0) return e_refusedDateNoSegments;
    at += static_cast<u64>(DatePatternUnits(s, (head & c_nDateCompleteBit) != 0));
    if (at > d) return e_refusedDateOutside;
  }
  // The counts are stored last, so a refused table never publishes them.
  m_nDataOffset = dataOffset;
  m_nMultiTotal = multi;
  m_nLengthCount = a;
  m_nSyllableCount = b;
  m_nWordUnits = c;
  m_nDateCount = dates;
  m_nDateUnits = d;
  return e_accepted;
}

// Offset 0 is a valid answer, so callers must compare with -1 and not test for zero. multiple is
// filled in from the entry even when the result is -1.
int t_quantifiers::CheckQuantifiers(int pyId, bool& multiple) const {
  multiple = false;
  if (!m_bLoaded || pyId < 0 || static_cast<u32>(pyId) >= m_nSyllableCount) return -1;
  const u16 e = m_pQuantIndex[pyId];
  multiple = (e & c_nMultipleBit) != 0;
  return (e & c_nSingleBit) ? (e & c_nOffsetMask) : -1;
}

int t_quantifiers::GetQuantifiersCount(int pyId) const {
  if (!m_bLoaded || pyId < 0 || static_cast<u32>(pyId) >= m_nSyllableCount) return 0;
  return m_pSingleCount[pyId];
}

// The pointer leads into the object's own copy and dies with the next Detach, so it must not be
// kept across a new Attach.
const u16* t_quantifiers::GetWord(int i) const {
  if (!m_bLoaded || i < 0 || static_cast<u32>(i) >= m_nWordUnits) return nullptr;
  return m_pWords + i;
}

int t_quantifiers::GetLenWordCount(int L) const {
  if (!m_bLoaded || L < 1 || static_cast<u32>(L) > m_nLengthCount) return 0;
  return m_pLengthIndex[2 * (L - 1)];
}

int t_quantifiers::GetLenWordOffset(int L) const {
  if (!m_bLoaded || L < 1 || static_cast<u32>(L) > m_nLengthCount) return -1;
  return m_pLengthIndex[2 * (L - 1) + 1];
}

// Builds the length-prefixed key BSearchMutipleQ expects: ids 5 and 9 become {4, 5, 9}, 4 being
// their length in bytes. The limit on n keeps the key inside its stack buffer. start is written
// only when something is found.
int t_quantifiers::GetMutipleQuantifiersCount(const int* pyIds, int n, int& start) const {
  constexpr int c_nMaxIds = 64;
  if (!pyIds || n < 1 || n > c_nMaxIds) return 0;
  u16 key[c_nMaxIds + 1];
  key[0] = static_cast<u16>(2 * n);
  for (int i = 0; i < n; ++i) {
    if (pyIds[i] < 0 || pyIds[i] > 0xFFFF) return 0;
    key[i + 1] = static_cast<u16>(pyIds[i]);
  }
  return BSearchMutipleQ(key, n, start);
}

int t_quantifiers::BSearchMutipleQ(const u16* key, int L, int& start) const {
  const int count = GetLenWordCount(L);
  if (count < 1 || !key || key[0] != 2 * L) return 0;
  const int offset = GetLenWordOffset(L);
  const int stride = MultiRecordUnits(L);
  const u16* ids = key + 1;
  // Records are ordered by their last L units, compared unit by unit.
  auto compare = [&](int r) {
    // For L = 3 a record has 7 units and its ids are units 4 to 6.
    const u16* rec = m_pWords + offset + r * stride + (stride - L);
    for (int i = 0; i < L; ++i)
      if (ids[i] != rec[i]) return ids[i] < rec[i] ? -1 : 1;
    return 0;
  };
  int lo = 0, hi = count - 1, hit = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = compare(mid);
    if (c == 0) {
      hit = mid;
      break;
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (hit < 0) return 0;
  // Equal records lie side by side, and the binary search may land on any of them, so the hit is
  // widened both ways to count them all and find the first.
  int first = hit, last = hit;
  while (first > 0 && compare(first - 1) == 0) --first;
  while (last + 1 < count && compare(last + 1) == 0) ++last;
  start = offset + first * stride;
  return last - first + 1;
}

u16 t_quantifiers::DateUnit(i64 k) const {
  if (!m_bLoaded || k < 0 || k >= static_cast<i64>(m_nDateUnits)) return 0;
  return m_pDates[k];
}

// A head of 0x4C05 reads as 3 segments, frequency 5 and the complete bit set.
int t_quantifiers::GetDateSegCount(int i) const { return (DateUnit(i) >> c_nDateSegShift) & c_nDateSegMask; }
int t_quantifiers::GetDateFreq(int i) const { return DateUnit(i) & c_nDateFreqMask; }

// The range is tested here because DateUnit gives 0 outside the table, which would read as a clear
// flag instead of the promised true.
bool t_quantifiers::IsDateComplete(int i) const {
  if (i < 0 || i >= GetDateUnits()) return true;
  return (DateUnit(i) & c_nDateCompleteBit) != 0;
}
bool t_quantifiers::IsDateStartWithNum(int i) const {
  if (i < 0 || i >= GetDateUnits()) return true;
  return (DateUnit(i) & c_nDateStartsWithNumBit) != 0;
}
bool t_quantifiers::IsDateDirectlyShow(int i) const {
  if (i < 0 || i >= GetDateUnits()) return true;
  return (DateUnit(i) & c_nDateShowDirectBit) != 0;
}

int t_quantifiers::GetDateLength(int i) const {
  if (i < 0 || i >= GetDateUnits()) return 0;
  const int s = GetDateSegCount(i);
  // A head without segments (refused in a verified table) still takes its unit.
  if (s == 0) return 1;
  return DatePatternUnits(s, IsDateComplete(i));
}

// Callers pass the position of the wanted unit in both segment layouts, and the head's flag picks
// one. The units missing from a short last segment are therefore the word and its pinyin when the
// pattern starts with a number, but the minimum and maximum when it starts with a word.
bool t_quantifiers::SegmentUnit(int i, int j, int numUnit, int wordUnit, u16& out) const {
  out = 0;
  if (i < 0 || i >= GetDateUnits()) return false;
  const int s = GetDateSegCount(i);
  if (j < 0 || j >= s) return false;
  const int u = IsDateStartWithNum(i) ? numUnit : wordUnit;
  // The last segment of a pattern that is not complete lacks its last two units.
  if (j == s - 1 && !IsDateComplete(i) && u >= c_nDateSegmentUnits - 2) return false;
  // The 1 skips the head: for i = 0, j = 1 and u = 3 this is unit 8. The bound below still
  // matters, because i may be any unit of the table and need not be a real head.
  const i64 k = static_cast<i64>(i) + 1 + static_cast<i64>(j) * c_nDateSegmentUnits + u;
  if (k >= GetDateUnits()) return false;
  out = m_pDates[k];
  return true;
}

int t_quantifiers::GetDateIndexNumMin(int i, int j) const {
  u16 v;
  return SegmentUnit(i, j, c_nNumSegMin, c_nWordSegMin, v) ? v : 0;
}
int t_quantifiers::GetDateIndexNumMax(int i, int j) const {
  u16 v;
  return SegmentUnit(i, j, c_nNumSegMax, c_nWordSegMax, v) ? v : 0;
}
int t_quantifiers::GetDateIndexWord(int i, int j) const {
  u16 v;
  return SegmentUnit(i, j, c_nNumSegWord, c_nWordSegWord, v) ? v : 0;
}
int t_quantifiers::GetDateIndexPyId(int i, int j) const {
  u16 v;
  return SegmentUnit(i, j, c_nNumSegPy, c_nWordSegPy, v) ? (v & c_nPyIdMask) : 0;
}
// The top 4 bits hold the length, so it is at most 15: 0x3123 is length 3 and id 0x123.
int t_quantifiers::GetDateIndexPyLen(int i, int j) const {
  u16 v;
  return SegmentUnit(i, j, c_nNumSegPy, c_nWordSegPy, v) ? (v >> c_nPyLenShift) : 0;
}

// A bad unit and a real zero both give 0. The clamp in DigitValue makes the cast to int fit.
int t_quantifiers::CalNumValue(const u16* s, int n) {
  if (!s || n < 1) return 0;
  const i64 v = DigitValue(s, n);
  return v < 0 ? 0 : static_cast<int>(v);
}

// 983 goes to 98 and then 9.
int t_quantifiers::Get9KeyEndPrefixNumber(int v) {
  while (v > 9) v /= 10;
  return v;
}

int t_quantifiers::NineKeyValue(int pyId) {
  const t_pyTree* tree = t_pyTree::GetInstance();
  if (!tree || !tree->IsLoaded() || pyId < 0 || pyId > 0xFFFF) return -1;
  const u16* letters = tree->GetSpelling(static_cast<u16>(pyId));
  if (!letters || !letters[0]) return -1;
  int v = 0;
  for (int i = 0; letters[i]; ++i) {
    const int d = PhoneDigit(letters[i]);
    // The limit is tested before multiplying so that v * 10 + d cannot overflow an int; a spelling
    // too long for that gives 0, like a letter without a key.
    if (d == 0 || v > (c_nValueTooLarge - 9) / 10) return 0;
    v = v * 10 + d;
  }
  return v;
}

bool t_quantifiers::CheckDate(const u16* input, int first, int& pattern, int* ends, int endsCapacity,
                              bool force) const {
  const int at = pattern;
  const int length = GetDateLength(at);
  // Moved before any check, so a loop over the table advances whatever the outcome. The minimum of
  // 1 keeps it moving even when the index is outside the table.
  pattern += length > 0 ? length : 1;

  const t_pyTree* tree = t_pyTree::GetInstance();
  if (!m_bLoaded || !input || !ends || endsCapacity < 1 || m_nDateCount == 0 || !tree || !tree->IsLoaded() ||
      first < 0 || length < 1)
    return false;
  const int inLen = s_strlen16(input);
  if (inLen <= first) return false;

  const int segs = GetDateSegCount(at);
  const bool startsWithNum = IsDateStartWithNum(at);
  // Each level is one number with the word after it. In a pattern that starts with a word, segment
  // 0 supplies the leading word, so one level fewer remains.
  const int levels = startsWithNum ? segs : segs - 1;
  auto fail = [&]() {
    for (int k = 0; k < endsCapacity && k <= c_nMaxDateLevels; ++k) ends[k] = 0;
    return false;
  };
  if (levels < 1 || levels > c_nMaxDateLevels || endsCapacity < levels + 1) return fail();

  int numStart[c_nMaxDateLevels] = {};
  int numEnd[c_nMaxDateLevels] = {};
  numStart[0] = 0;
  if (!startsWithNum) {
    const int pl = GetDateIndexPyLen(at, 0);
    const int u = NineKeyValue(GetDateIndexPyId(at, 0));
    // The leading word must be typed in full, and a caller cannot fix the length of the first
    // number in such a pattern.
    if (first != 0 || pl > inLen || u < 0 || DigitValue(input, pl) != u) return fail();
    numStart[0] = pl;
    if (numStart[0] >= inLen) return fail();
  }
  // first is a starting length, not a fixed one: the walk may still lengthen this number.
  numEnd[0] = numStart[0] + (first == 0 ? 1 : first) - 1;

  // Backing up retries a level with one more digit; every step moves some
  // number's end forward, so the walk ends, and the guard bounds its cost.
  int k = 0;
  for (int guard = 0;; ++guard) {
    if (guard > 4096) return fail();
    // The word after number k shares its segment when the pattern starts with a number, and
    // otherwise opens the next segment.
    const int wordSeg = startsWithNum ? k : k + 1;
    const int minV = GetDateIndexNumMin(at, k);
    const int maxV = GetDateIndexNumMax(at, k);
    const int e = numEnd[k];
    // Running past the input or meeting a non-digit counts as too large. That exceeds any 16-bit
    // maximum, so both cases take the same way back as a number above its range.
    i64 value = c_nValueTooLarge;
    if (e < inLen) {
      value = DigitValue(input + numStart[k], e + 1 - numStart[k]);
      if (value < 0) value = c_nValueTooLarge;
    }
    if (value > maxV) {
      if (k == 0) return fail();
      // More digits cannot bring this number back under its maximum, so the previous number takes
      // one more digit and this level is restarted from there.
      --k;
      ++numEnd[k];
      continue;
    }
    u16 wordUnit;
    const bool hasWord = SegmentUnit(at, wordSeg, c_nNumSegPy, c_nWordSegPy, wordUnit);
    const int pl = hasWord ? (wordUnit >> c_nPyLenShift) : 0;
    bool accepted = false;
    if (value >= minV) {
      if (!hasWord) {
        // With no word to follow, the number has to use up the input.
        accepted = e == inLen - 1;
      } else {
        const int u = NineKeyValue(wordUnit & c_nPyIdMask);
        if (u >= 0) {
          if (e + 1 + pl <= inLen && DigitValue(input + e + 1, pl) == u) {
            // The last word may be only begun. For a word with digits 983, input 12983 matches
            // number 12 in full, and 129 matches by the single digit 9. If more levels follow, a
            // begun word of two or more letters fails below, since no input is left for the next
            // number.
            accepted = true;
          } else if (e + 2 == inLen && input[e + 1] >= u'0' && input[e + 1] <= u'9' &&
                     input[e + 1] - u'0' == Get9KeyEndPrefixNumber(u)) {
            accepted = true;
          }
        }
      }
    }
    if (!accepted) {
      ++numEnd[k];
      continue;
    }
    // Backing up and accepting again overwrites this entry, so the final path is the one reported.
    ends[k + 1] = e;
    if (k + 1 == levels) break;
    const int next = e + 1 + pl;
    if (next >= inLen) return fail();
    ++k;
    numStart[k] = next;
    numEnd[k] = next;
  }
  int digits = 0;
  // Counts the digits of the numbers only, not those that spell words.
  for (int j = 0; j < levels; ++j) digits += numEnd[j] + 1 - numStart[j];
  ends[0] = digits;
  if (first == 0 && !force && !IsDateDirectlyShow(at)) return false;
  return true;
}
