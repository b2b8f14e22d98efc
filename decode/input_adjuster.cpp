/*
 * Proposes single-key corrections (substitute, delete, insert, exchange) for a typed key string,
 * using tables from a verified binary image. TryKeyCorrect copies and checks the input, looks the
 * whole string up in a cache table and, without a hit, walks the positions and tests each edit
 * against bit maps of valid three-letter or four-digit sequences. The Try makers price an edit and
 * append it to the caller's result, which later applies a record to a text. The input, position
 * flags, enumerators and user-model pointer are members of the one shared instance, so searches
 * must not overlap. All table pointers refer to the attached image and end with Detach.
 */
#include "decode/input_adjuster.h"

#include <cstring>

#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/str16.h"

using namespace n_corLayout;

// Set only after a successful attach, so a failed GetInstance is tried again on the next call.
t_InputAdjuster* t_InputAdjuster::ms_pInstance = nullptr;
// Static because GetInstance deletes an instance that fails to attach, and its own m_eRefusal goes
// with it.
t_InputAdjuster::e_refusal t_InputAdjuster::ms_eLastRefusal = t_InputAdjuster::e_accepted;

namespace {

// Neighbours of each letter on the 26-key layout, three places a row, 0 for
// an empty place. The order inside a row matters: the head table is tried in
// row order.
constexpr char c_aHorizontal[26][3] = {
    {'s'},      {'n', 'v'}, {'x', 'v'}, {'s', 'f'}, {'r', 'w'}, {'d', 'g'}, {'f', 'h'},
    {'g', 'j'}, {'o', 'u'}, {'h', 'k'}, {'j', 'l'}, {'k'},      {'n'},      {'b', 'm'},
    {'p', 'i'}, {'o'},      {'w'},      {'e', 't'}, {'a', 'd'}, {'r', 'y'}, {'y', 'i'},
    {'c', 'b'}, {'q', 'e'}, {'z', 'c'}, {'t', 'u'}, {'x'},
};
// The same neighbours without i, u and v, since no pinyin syllable begins with those letters: o
// keeps p but loses i, and y keeps t but loses u.
constexpr char c_aHead[26][3] = {
    {'s'},      {'n'},      {'x'},      {'s', 'f'}, {'r', 'w'}, {'d', 'g'}, {'f', 'h'},
    {'g', 'j'}, {'o'},      {'h', 'k'}, {'j', 'l'}, {'k'},      {'n'},      {'b', 'm'},
    {'p'},      {'o'},      {'w'},      {'e', 't'}, {'a', 'd'}, {'r', 'y'}, {'y'},
    {'c', 'b'}, {'q', 'e'}, {'z', 'c'}, {'t'},      {'x'},
};

// The cost scale's neutral point: a user adjustment u > 0 lowers a cost by
// 53 - u.
constexpr int c_nUsrNeutral = 53;
// Nine-key deletions cost this much more than the table says.
constexpr int c_nDel9Extra = 20;
// A whole input whose dot-product sum falls below this is not worth correcting.
constexpr int c_nDotThreshold = -5500;

bool IsLetter(u16 c) { return c >= 'a' && c <= 'z'; }
// The keys 0 and 1 are left out, so a sequence holding one of them is never valid in the four-key
// map.
bool IsKeyDigit(u16 c) { return c >= '2' && c <= '9'; }
bool IsVowel(u16 c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }
u16 Lower(u16 c) { return (c >= 'A' && c <= 'Z') ? static_cast<u16>(c + 32) : c; }
// Anything but a lower-case letter, the apostrophe included, maps to the no-letter index.
int LetterNum(u16 c) { return IsLetter(c) ? c - 'a' : c_nNoLetter; }
int DigitNum(u16 c) { return IsKeyDigit(c) ? c - '2' : c_nNoLetter; }

}  // namespace

// ---- t_KeyCorrectInfoResult ----

void t_KeyCorrectInfoResult::InitWithMaxCount(int n) {
  // Starts an empty list. The previous array is only forgotten here, as its memory belongs to the
  // heap. After a failed allocation the capacity is 0 and every later add is refused.
  m_nCount = 0;
  m_nCapacity = n < 0 ? 0 : (n > c_nMaxResultCapacity ? c_nMaxResultCapacity : n);
  m_pRecords = nullptr;
  if (m_pHeap && m_nCapacity > 0) {
    m_pRecords = static_cast<t_KeyCorrectInfo*>(m_pHeap->Alloc(sizeof(t_KeyCorrectInfo) * m_nCapacity));
    if (!m_pRecords) m_nCapacity = 0;
  }
}

bool t_KeyCorrectInfoResult::AddKeyCorrectInfo(u16 key, e_adjustType type, unsigned pos, short cost,
                                               bool fromCache) {
  // A full list drops further proposals and keeps the earlier ones, so the order in which the
  // walks make them decides which survive.
  if (!m_pRecords || m_nCount >= m_nCapacity) return false;
  m_pRecords[m_nCount++] = t_KeyCorrectInfo::Make(key, type, pos, cost, fromCache);
  return true;
}

t_KeyCorrectInfo t_KeyCorrectInfoResult::GetKeyCorrectInfo(int i) const {
  if (!m_pRecords || i < 0 || i >= m_nCount) return t_KeyCorrectInfo{};
  return m_pRecords[i];
}

// Exclusive upper limit for the start of a syllable that can hold correction i. For position 4 it
// is 6 for an exchange, 4 for a deletion and 5 otherwise. A deletion at position 0 therefore
// leaves no start at all.
int t_KeyCorrectInfoResult::GetMaxCorrectPos(int i) const {
  if (!m_pRecords || i < 0 || i >= m_nCount) return 0;
  const t_KeyCorrectInfo& r = m_pRecords[i];
  switch (r.Type()) {
    case ADJUST_TRA: return r.Pos() + 2;
    case ADJUST_DEL: return r.Pos();
    default: return r.Pos() + 1;
  }
}

// Applies record i to the zero-terminated text in place. It hands back the same pointer even when
// the record does not fit and nothing was changed; capacity counts units, not bytes.
u16* t_KeyCorrectInfoResult::GetCorCandCompNew(int i, u16* text, size_t capacity) const {
  if (!text || !m_pRecords || i < 0 || i >= m_nCount) return text;
  size_t len = 0;
  while (len < capacity && text[len]) ++len;
  if (len == capacity) return text;  // no terminator inside the buffer
  const t_KeyCorrectInfo& r = m_pRecords[i];
  const size_t pos = static_cast<size_t>(r.Pos());
  const u16 key = r.Key();
  switch (r.Type()) {
    case ADJUST_INS:
      // Room is needed for one more letter and the terminator, hence len + 2. Inserting a at 2
      // into "zhng" moves three units (n, g and the terminator) and gives "zhang".
      if (pos <= len && len + 2 <= capacity) {
        std::memmove(text + pos + 1, text + pos, (len - pos + 1) * sizeof(u16));
        text[pos] = key;
      }
      break;
    case ADJUST_TRA:
      // Both positions must hold letters; otherwise the terminator would be swapped into the text.
      if (pos + 1 < len) {
        const u16 t = text[pos];
        text[pos] = text[pos + 1];
        text[pos + 1] = t;
      }
      break;
    case ADJUST_SUB:
      if (pos < len) text[pos] = key;
      break;
    case ADJUST_DEL:
      // The len - pos units moved include the terminator: dropping position 3 of "zhaang" moves n,
      // g and the zero, leaving "zhang".
      if (pos < len) std::memmove(text + pos, text + pos + 1, (len - pos) * sizeof(u16));
      break;
    default: break;
  }
  return text;
}

bool t_KeyCorrectInfoResult::GetIndexResultParseInfo(int i, int& from, int& to, u16* text, size_t capacity) const {
  if (!m_pRecords || i < 0 || i >= m_nCount) return false;
  const int pos = m_pRecords[i].Pos();
  // The window is only ever narrowed. Five positions back is enough for a six-letter syllable such
  // as "zhuang" to end exactly on the corrected key.
  if (pos - 5 > from) from = pos - 5;
  const int end = GetMaxCorrectPos(i);
  if (end < to) to = end;
  GetCorCandCompNew(i, text, capacity);
  return true;
}

// ---- the image ----

t_InputAdjuster::e_refusal t_InputAdjuster::VerifyImage(const u8* data, size_t size, t_corImage& out) {
  const t_byteCursor cur(data, size);
  u32 head[c_nHeaderSize / 4];
  for (size_t w = 0; w < c_nHeaderSize / 4; ++w) {
    if (!cur.U32At(4 * w, head[w])) return e_refusedShortHeader;
  }
  // Everything is collected in a local image and copied out at the end, so a refused file leaves
  // out untouched.
  t_corImage img;
  img.headerWord = head[c_nOffHeaderWord / 4];
  img.version = head[c_nOffVersion / 4];
  const u32 major = img.version / c_nVersionDivisor;
  if (major < c_nVersionMin || major > c_nVersionMax) return e_refusedVersion;
  // Widened to 64 bits so that the comparisons and sums below cannot wrap.
  const u64 dataOffset = head[c_nOffDataOffset / 4];
  if (dataOffset < c_nHeaderSize || dataOffset > cur.Size()) return e_refusedDataOffset;
  u64 at = dataOffset;
  // The blocks lie back to back from the data offset in the order of their indexes; only their
  // sizes are stored. A changed block order would shift every block after it.
  for (int b = 0; b < COR_BLOCK_COUNT; ++b) {
    const u64 len = head[c_aBlockSizeOffset[b] / 4];
    // Sums of 32-bit sizes cannot wrap 64 bits; each is checked against what is left.
    if (len > cur.Size() - at) return e_refusedBlockPastEnd;
    img.size[b] = static_cast<size_t>(len);
    // An empty block becomes a null pointer, which the lookups treat as a missing table.
    img.block[b] = len ? cur.Data() + at : nullptr;
    at += len;
  }
  img.pyCount = head[c_nOffPyCount / 4];
  const u64 n = img.pyCount;
  // These two checks are what allow GetugmLM and GetbgmLM to test just the ids and then index
  // without looking at the block sizes.
  if (n > img.size[COR_BLOCK_UNIGRAM]) return e_refusedUnigramShort;
  if (n * n > img.size[COR_BLOCK_BIGRAM]) return e_refusedBigramShort;
  // Clamped before doubling, so that a huge word cannot wrap into a small or
  // negative capacity.
  const u32 half = head[c_nOffHalfCapacity / 4];
  img.resultCapacity = half >= c_nMaxResultCapacity / 2 ? c_nMaxResultCapacity : static_cast<int>(half) * 2;
  // The low 16 bits hold a signed number: 0xFFFF reads as -1.
  img.dotBias = static_cast<i16>(static_cast<u16>(head[c_nOffDotBias / 4] & 0xFFFF));
  out = img;
  return e_accepted;
}

t_InputAdjuster* t_InputAdjuster::GetInstance() {
  if (ms_pInstance) return ms_pInstance;
  t_InputAdjuster* a = new (std::nothrow) t_InputAdjuster();
  if (!a) return nullptr;
  if (!a->Attach()) {
    delete a;
    return nullptr;
  }
  // Published only once the tables are attached, so callers get either a usable instance or null.
  ms_pInstance = a;
  return a;
}

// Pointers handed out earlier are dead after this. The reset lets a later GetInstance attach
// afresh.
void t_InputAdjuster::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_InputAdjuster::~t_InputAdjuster() { Detach(); }

// The block pointers in m_img point into the attached data, so they are cleared together with it;
// the lookups then answer 0 or false.
void t_InputAdjuster::Detach() {
  m_image.Destroy();
  m_bLoaded = false;
  m_bDigitAttached = 0;
  m_img = t_corImage{};
}

const char* t_InputAdjuster::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "the system folder and the file name do not fit a path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than the 72-byte header";
    case e_refusedVersion: return "a version outside 40 to 60";
    case e_refusedDataOffset: return "data offset inside the header or past the file";
    case e_refusedBlockPastEnd: return "a block past the end of the file";
    case e_refusedUnigramShort: return "a unigram table shorter than the syllable count";
    case e_refusedBigramShort: return "a bigram table shorter than the syllable count squared";
  }
  return "unknown";
}

// Stores the reason and returns false, so that a check can refuse and leave in one statement.
bool t_InputAdjuster::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_InputAdjuster::Attach() {
  const bool ok = AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotCorrect);
  ms_eLastRefusal = m_eRefusal;
  return ok;
}

bool t_InputAdjuster::Verify(const u8* data, size_t size) {
  const e_refusal why = VerifyImage(data, size, m_img);
  if (why != e_accepted) return Refuse(why);
  // Nine-key correction depends on its own error table. Without that block the image is still
  // accepted, but TryKeyCorrect turns nine-key input away.
  m_bDigitAttached = m_img.block[COR_BLOCK_ERR9] ? 1 : 0;
  return true;
}

u8 t_InputAdjuster::GetugmLM(short pyId) const {
  if (pyId < 0 || static_cast<u32>(pyId) >= m_img.pyCount) return 0;
  return m_img.block[COR_BLOCK_UNIGRAM][pyId];
}

u8 t_InputAdjuster::GetbgmLM(short pyId1, short pyId2) const {
  const u32 n = m_img.pyCount;
  if (pyId1 < 0 || pyId2 < 0 || static_cast<u32>(pyId1) >= n || static_cast<u32>(pyId2) >= n) return 0;
  // Row pyId1, column pyId2: with 400 syllables, the pair (2, 5) is byte 805. The row is computed
  // in size_t to keep large counts from overflowing.
  return m_img.block[COR_BLOCK_BIGRAM][size_t{static_cast<u32>(pyId1)} * n + static_cast<u32>(pyId2)];
}

// Bits count from the low end of each byte: bit 19 is bit 3 of byte 2. A bit beyond the table, or
// in a missing table, reads as not set.
bool t_InputAdjuster::BitSet(int block, size_t bit) const {
  const size_t byte = bit / 8;
  if (!m_img.block[block] || byte >= m_img.size[block]) return false;
  return (m_img.block[block][byte] >> (bit % 8)) & 1;
}

// A separator or digit in any place makes the triple invalid, and so does an upper-case letter;
// SetInput has already lowered the stored keys.
bool t_InputAdjuster::IsValidTgm(u16 a, u16 b, u16 c) const {
  if (!IsLetter(a) || !IsLetter(b) || !IsLetter(c)) return false;
  return BitSet(COR_BLOCK_TRIGRAM, TrigramBit(a - 'a', b - 'a', c - 'a'));
}

bool t_InputAdjuster::IsValidFgm(u16 a, u16 b, u16 c, u16 d) const {
  if (!IsKeyDigit(a) || !IsKeyDigit(b) || !IsKeyDigit(c) || !IsKeyDigit(d)) return false;
  return BitSet(COR_BLOCK_FOURGRAM, FourgramBit(a - '2', b - '2', c - '2', d - '2'));
}

namespace {
// Common bounds check of the byte tables. A missing table and an index outside it both read as 0,
// which callers cannot tell from a stored 0.
u8 TableAt(const u8* table, size_t size, i64 index) {
  if (!table || index < 0 || static_cast<u64>(index) >= size) return 0;
  return table[index];
}
}  // namespace

// a is the letter before, b the typed one and c the intended one. The no-letter index as b stands
// for an insertion, as c for a deletion. Typed n (13) meant as m (12) after a (0) is entry 27 * 13
// + 12 = 363.
u8 t_InputAdjuster::GetIDSEMprAbove(int a, int b, int c) const {
  return TableAt(m_img.block[COR_BLOCK_IDS], m_img.size[COR_BLOCK_IDS], 729LL * a + 27LL * b + c);
}

// Bounded by the X table's own size: the two tables need not be equally long.
u8 t_InputAdjuster::GetXEMprAbove(int a, int b, int c) const {
  return TableAt(m_img.block[COR_BLOCK_X], m_img.size[COR_BLOCK_X], 729LL * a + 27LL * b + c);
}

// The same order of previous, typed and intended key, with strides of 81 and 9.
u8 t_InputAdjuster::GetIDSEMprAbove9key(int a, int b, int c) const {
  return TableAt(m_img.block[COR_BLOCK_ERR9], m_img.size[COR_BLOCK_ERR9], 81LL * a + 9LL * b + c);
}

i16 t_InputAdjuster::GetDotProduct(u16 a, u16 b, u16 c) const {
  if (a > c_nNoLetter || b > c_nNoLetter || c > c_nNoLetter) return 0;
  // Entries are two bytes wide, little-endian and signed, so the check below needs both bytes
  // inside the block.
  const size_t off = TripleIndex(a, b, c) * 2;
  const u8* t = m_img.block[COR_BLOCK_DOT];
  if (!t || off + 2 > m_img.size[COR_BLOCK_DOT]) return 0;
  return static_cast<i16>(ReadLe16(t + off));
}

// Sums the bias, one score for the opening pair, one for each inner triple and one for the closing
// pair, and compares the total with the threshold. Four letters give four scores: a pair, two
// triples and a pair. Triples and pairs that hold a non-letter add nothing.
bool t_InputAdjuster::DotProductAnticipation() const {
  const int n = m_nInputLen;
  if (n < 2 || n > c_nMaxInput - 1) return false;
  const u16* s = m_input;
  int sum = m_img.dotBias;
  if (IsLetter(s[0]) && IsLetter(s[1])) sum += GetDotProduct(c_nNoLetter, s[0] - 'a', s[1] - 'a');
  for (int i = 0; i + 2 < n; ++i) {
    if (IsLetter(s[i]) && IsLetter(s[i + 1]) && IsLetter(s[i + 2]))
      sum += GetDotProduct(s[i] - 'a', s[i + 1] - 'a', s[i + 2] - 'a');
  }
  if (IsLetter(s[n - 2]) && IsLetter(s[n - 1])) sum += GetDotProduct(s[n - 2] - 'a', s[n - 1] - 'a', c_nNoLetter);
  return sum >= c_nDotThreshold;
}

// With a null out it returns the first middle position whose triple is invalid, or 0 for none,
// which is unambiguous because the scan starts at 1. Otherwise it stores all such positions and
// returns their number, so out needs room for up to n - 2 entries.
int t_InputAdjuster::FindInvalidLetterPosByTgm(int* out) const {
  const int n = m_nInputLen;
  const bool all = out != nullptr;
  if (n < (all ? 4 : 3)) return 0;
  int found = 0;
  for (int i = 1; i + 1 < n;) {
    if (m_posFlags[i] != 0 || m_input[i - 1] == '\'' || m_input[i] == '\'') {
      ++i;
      continue;
    }
    if (m_input[i + 1] == '\'') {
      // Jumps to the first triple wholly behind the separator: with i = 2 and the apostrophe at 3,
      // the next triple tested is 4, 5, 6.
      i += 3;
      continue;
    }
    if (!IsValidTgm(m_input[i - 1], m_input[i], m_input[i + 1])) {
      if (!all) return i;
      out[found++] = i;
    }
    ++i;
  }
  return found;
}

int t_InputAdjuster::FindInvalidLetterPosByTgm() const { return FindInvalidLetterPosByTgm(nullptr); }

// Raw byte i of the four-key map, which holds eight combinations; 0 past its end.
u8 t_InputAdjuster::GetBitMap9key(unsigned i) const {
  return TableAt(m_img.block[COR_BLOCK_FOURGRAM], m_img.size[COR_BLOCK_FOURGRAM], i);
}

u8 t_InputAdjuster::GetRevBitMap9key(unsigned i) const {
  return TableAt(m_img.block[COR_BLOCK_REVDIGIT], m_img.size[COR_BLOCK_REVDIGIT], i);
}

bool t_InputAdjuster::IsAdjacentLetter(u16 a, u16 b) {
  // Only a is lowered, so b must already be a lower-case letter to match.
  a = Lower(a);
  if (!IsLetter(a) || b == 0) return false;
  for (char c : c_aHorizontal[a - 'a'])
    if (c && static_cast<u16>(c) == b) return true;
  return false;
}

// ---- enumerations ----

bool t_InputAdjuster::StartEnum(t_bitEnum& e, size_t first, size_t stride, size_t count, u16 base) {
  // Prepares a walk over count bits that lie stride apart. value moves in step with bit, so a set
  // bit directly yields its letter or digit.
  e.bit = first;
  e.stride = stride;
  e.end = first + stride * count;
  e.value = base;
  e.base = base;
  e.active = true;
  return true;
}

// Returns the next value whose bit is set. 0 can mark the end because values start at 'a' or '2'.
// Once finished, the enumerator keeps answering 0 until it is started again.
u16 t_InputAdjuster::NextEnum(t_bitEnum& e, int block) {
  if (!e.active) return 0;
  const size_t bits = m_img.size[block] * 8;
  while (e.bit < e.end && e.bit < bits) {
    const size_t bit = e.bit;
    const u16 v = e.value;
    // Advanced before the test, so that the next call resumes behind a hit.
    e.bit += e.stride;
    ++e.value;
    if (BitSet(block, bit)) return v;
  }
  e.active = false;
  return 0;
}

bool t_InputAdjuster::InitMidLetterEnum(u16 a, u16 c) {
  a = Lower(a);
  // Switched off first, so a refused start ends the old walk and cannot continue with its letters.
  m_mid.active = false;
  if (!IsLetter(a) || !IsLetter(c)) return false;
  // The strides of the three letter walks, 1 for the middle, 26 for the tail and 676 for the head,
  // have to agree with the bit layout of TrigramBit.
  return StartEnum(m_mid, TrigramBit(a - 'a', 0, c - 'a'), 1, c_nLetters, 'a');
}
u16 t_InputAdjuster::GetNextMidLetter() { return NextEnum(m_mid, COR_BLOCK_TRIGRAM); }

bool t_InputAdjuster::InitTailLetterEnum(u16 a, u16 b) {
  a = Lower(a);
  m_tail.active = false;
  if (!IsLetter(a) || !IsLetter(b)) return false;
  return StartEnum(m_tail, TrigramBit(a - 'a', b - 'a', 0), 26, c_nLetters, 'a');
}
u16 t_InputAdjuster::GetNextTailLetter() { return NextEnum(m_tail, COR_BLOCK_TRIGRAM); }

bool t_InputAdjuster::InitHeadLetterEnum(u16 b, u16 c) {
  b = Lower(b);
  m_head.active = false;
  if (!IsLetter(b) || !IsLetter(c)) return false;
  return StartEnum(m_head, TrigramBit(0, b - 'a', c - 'a'), 676, c_nLetters, 'a');
}
u16 t_InputAdjuster::GetNextHeadLetter() { return NextEnum(m_head, COR_BLOCK_TRIGRAM); }

bool t_InputAdjuster::InitMidLetterEnum9key1(u16 a, u16 c, u16 d) {
  m_mid.active = false;
  if (!IsKeyDigit(a) || !IsKeyDigit(c) || !IsKeyDigit(d)) return false;
  // Digits 2 to 9 count as 0 to 7, so the places of a four-key sequence lie 64, 8 and 1 bits apart
  // from the second to the last. This walk fills the second place.
  return StartEnum(m_mid, FourgramBit(a - '2', 0, c - '2', d - '2'), 64, c_nDigits, '2');
}
u16 t_InputAdjuster::GetNextMidLetter9key1() { return NextEnum(m_mid, COR_BLOCK_FOURGRAM); }

bool t_InputAdjuster::InitMidLetterEnum9key2(u16 a, u16 b, u16 d) {
  // Shares m_mid with the walk above, so starting one of the two ends the other.
  m_mid.active = false;
  if (!IsKeyDigit(a) || !IsKeyDigit(b) || !IsKeyDigit(d)) return false;
  return StartEnum(m_mid, FourgramBit(a - '2', b - '2', 0, d - '2'), 8, c_nDigits, '2');
}
u16 t_InputAdjuster::GetNextMidLetter9key2() { return NextEnum(m_mid, COR_BLOCK_FOURGRAM); }

bool t_InputAdjuster::InitTailLetterEnum9key(u16 a, u16 b, u16 c) {
  m_tail.active = false;
  if (!IsKeyDigit(a) || !IsKeyDigit(b) || !IsKeyDigit(c)) return false;
  return StartEnum(m_tail, FourgramBit(a - '2', b - '2', c - '2', 0), 1, c_nDigits, '2');
}
u16 t_InputAdjuster::GetNextTailLetter9key() { return NextEnum(m_tail, COR_BLOCK_FOURGRAM); }

// ---- proposal makers ----

int t_InputAdjuster::LetterAt(int i) const { return (i >= 0 && i < m_nInputLen) ? LetterNum(m_input[i]) : c_nNoLetter; }
// A position outside the input and a key without letters (0 or 1) both give the no-letter index.
int t_InputAdjuster::DigitAt(int i) const { return (i >= 0 && i < m_nInputLen) ? DigitNum(m_input[i]) : c_nNoLetter; }

// With a table cost of 90, a user value of 20 gives 57, 53 leaves 90 and 60 gives 97. Zero means
// no adjustment, and a negative value is added as it is.
short t_InputAdjuster::WithUsr(int table, int usr) {
  return static_cast<short>(usr > 0 ? table + usr - c_nUsrNeutral : table + usr);
}

// The argument order differs from the cost table: typed, intended, previous here, but previous,
// typed, intended there. Without a user model the adjustment is 0.
int t_InputAdjuster::UsrInsDelSub(int a, int b, int p) const {
  return m_pUsr ? m_pUsr->GetUsrEMInsDelSub(a, b, p) : 0;
}
int t_InputAdjuster::UsrEx(int a, int b, int p) const { return m_pUsr ? m_pUsr->GetUsrEMEx(a, b, p) : 0; }

bool t_InputAdjuster::TrySub(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int c = LetterAt(pos), p = pos > 0 ? LetterAt(pos - 1) : c_nNoLetter, xn = LetterNum(x);
  // At position 0 the previous letter is the no-letter index, so the start of the input has its
  // own costs.
  const short cost = WithUsr(GetIDSEMprAbove(p, c, xn), UsrInsDelSub(c, xn, p));
  return result->AddKeyCorrectInfo(x, ADJUST_SUB, pos, cost, fromCache);
}

bool t_InputAdjuster::TryDel(int pos, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int c = LetterAt(pos), p = pos > 0 ? LetterAt(pos - 1) : c_nNoLetter;
  const short cost = WithUsr(GetIDSEMprAbove(p, c, c_nNoLetter), UsrInsDelSub(c, c_nNoLetter, p));
  // A deletion records key 0, because no new key takes part.
  return result->AddKeyCorrectInfo(0, ADJUST_DEL, pos, cost, fromCache);
}

// The new key goes in front of the one now at pos. As pos must be inside the input, nothing can be
// appended after the last key.
bool t_InputAdjuster::TryIns(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int p = pos > 0 ? LetterAt(pos - 1) : c_nNoLetter, xn = LetterNum(x);
  const short cost = WithUsr(GetIDSEMprAbove(p, c_nNoLetter, xn), UsrInsDelSub(c_nNoLetter, xn, p));
  return result->AddKeyCorrectInfo(x, ADJUST_INS, pos, cost, fromCache);
}

bool t_InputAdjuster::TryTra(int pos, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen - 1) return false;
  const int c = LetterAt(pos), d = LetterAt(pos + 1), p = pos > 0 ? LetterAt(pos - 1) : c_nNoLetter;
  const short cost = WithUsr(GetXEMprAbove(p, c, d), UsrEx(c, d, p));
  // Records the second key of the pair, although applying an exchange uses the position alone.
  return result->AddKeyCorrectInfo(m_input[pos + 1], ADJUST_TRA, pos, cost, fromCache);
}

bool t_InputAdjuster::TrySub9key(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int c = DigitAt(pos), p = pos > 0 ? DigitAt(pos - 1) : c_nNoLetter;
  // The table cost is taken unchanged, without a user adjustment.
  return result->AddKeyCorrectInfo(x, ADJUST_SUB, pos, GetIDSEMprAbove9key(p, c, DigitNum(x)), fromCache);
}

bool t_InputAdjuster::TryDel9key(int pos, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int c = DigitAt(pos), p = pos > 0 ? DigitAt(pos - 1) : c_nNoLetter;
  const short cost = static_cast<short>((GetIDSEMprAbove9key(p, c, c_nNoLetter) + c_nDel9Extra) % 256);
  return result->AddKeyCorrectInfo(0, ADJUST_DEL, pos, cost, fromCache);
}

bool t_InputAdjuster::TryIns9key(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen) return false;
  const int p = pos > 0 ? DigitAt(pos - 1) : c_nNoLetter;
  return result->AddKeyCorrectInfo(x, ADJUST_INS, pos, GetIDSEMprAbove9key(p, c_nNoLetter, DigitNum(x)),
                                   fromCache);
}

bool t_InputAdjuster::TryTra9key(int pos, t_KeyCorrectInfoResult* result, bool fromCache) {
  if (!result || pos < 0 || pos >= m_nInputLen - 1) return false;
  // An exchange of digits reads no table and always costs 0.
  return result->AddKeyCorrectInfo(m_input[pos + 1], ADJUST_TRA, pos, 0, fromCache);
}

// ---- the search ----

bool t_InputAdjuster::SetInput(const u16* input, int len) {
  if (!input || len < 0 || len > c_nMaxInput) return false;
  // Accepts letters, digits and the apostrophe, storing letters in lower case. The length is set
  // only after the last unit has passed, so a refused input leaves the old length, which
  // PreAnalysis then resets to 0.
  for (int i = 0; i < len; ++i) {
    const u16 c = Lower(input[i]);
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '\'') return false;
    m_input[i] = c;
  }
  m_nInputLen = len;
  return true;
}

bool t_InputAdjuster::PreAnalysis(const u16* input, int from, int to, t_KeyCorrectInfoResult* result) {
  // The input is copied from position 0 and not from `from`. Recorded positions are therefore
  // absolute, and the tests can look at keys before the segment.
  if (!m_bLoaded || !SetInput(input, to)) {
    m_nInputLen = 0;
    return false;
  }
  result->InitWithMaxCount(m_img.resultCapacity);
  // Flags of the positions 0 .. to - 1: the array has exactly 64 places.
  std::memset(m_posFlags, 0, sizeof(m_posFlags));
  // Marks the keys before the segment. CacheHit refuses an input with a marked position, so on the
  // 26-key keyboard a cached correction applies only to a segment that starts at 0.
  for (int i = 0; i < from; ++i) m_posFlags[i] = c_nPosLocked;
  return true;
}

// Needs at least two keys in the segment and hands back its last position, inclusive, where `to`
// is exclusive.
bool t_InputAdjuster::CheckCorrectRange(int from, int to, int& last) const {
  const int n = m_nInputLen;
  if (n < 2 || n > c_nMaxInput - 1 || to - from < 2) return false;
  last = to - 1;
  return true;
}

// Fills result with proposals for [from, to) and tells whether there were any. A cache hit yields
// at most one proposal and replaces the walk; with cacheOnly the walk is left out altogether.
bool t_InputAdjuster::TryKeyCorrect(const u16* input, int from, int to, EKeyboardType keyboard, bool cacheOnly,
                                    t_KeyCorrectInfoResult* result) {
  std::memset(m_input, 0, sizeof(m_input));
  m_nInputLen = 0;
  std::memset(m_posFlags, 0, sizeof(m_posFlags));
  // Enumerators left over from an earlier search must not carry on into this one.
  m_mid = t_bitEnum{};
  m_tail = t_bitEnum{};
  if (!input || !result || from >= to || from < 0 || to > c_nMaxInput) return false;
  const bool nineKey = keyboard == KEYBOARD_9KEY;
  if (nineKey && !m_bDigitAttached) return false;
  if (!PreAnalysis(input, from, to, result)) return false;
  // Nine-key costs take no user adjustment; the user model is asked for only here.
  m_pUsr = nineKey ? nullptr : t_UsrCorrect::GetInstance();
  bool any = false;
  if (nineKey ? Cache9KeyHit(result) : CacheHit(result)) {
    any = true;
  } else if (!cacheOnly) {
    int last;
    if (CheckCorrectRange(from, to, last)) {
      if (nineKey) {
        MakeAdjustByTgm9key(from, last, result);
      } else {
        MakeAdjustByTgm(from, last, result);
      }
      any = result->Count() > 0;
    }
  }
  // Dropped at the end, so no pointer to the user model is kept between searches.
  m_pUsr = nullptr;
  return any;
}

namespace {
// Binary search of a 5-byte record whose key (u32 >> 2) equals key.
bool FindCacheRecord(const u8* t, size_t size, u32 key, u32& word, u8& value) {
  // The records have to be sorted by ascending key. Dividing by the record size leaves out an
  // incomplete record at the end, and the range [lo, hi) is half-open.
  size_t lo = 0, hi = size / c_nCacheRecordSize;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const u8* r = t + mid * c_nCacheRecordSize;
    const u32 w = ReadLe32(r + c_nCacheOffKey);
    // The bits shifted out are no part of the order. They hold the correction type, which is why
    // the whole word is handed back.
    const u32 k = w >> c_nCacheKeyShift;
    if (k == key) {
      word = w;
      value = r[c_nCacheOffValue];
      return true;
    }
    if (k < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}
}  // namespace

bool t_InputAdjuster::CacheHit(t_KeyCorrectInfoResult* result) {
  const int n = m_nInputLen;
  const u8* t = m_img.block[COR_BLOCK_CACHE26];
  if (!t || n < c_nCache26MinLen || n > c_nCache26MaxLen) return false;
  // The cache key is built from the whole input, so one marked position or non-letter rules the
  // lookup out.
  for (int i = 0; i < n; ++i)
    if (m_posFlags[i] != 0 || !IsLetter(m_input[i])) return false;
  u32 word;
  u8 value;
  if (!FindCacheRecord(t, m_img.size[COR_BLOCK_CACHE26], Cache26Key(m_input, n), word, value)) return false;
  // The low bits count letters from 1, hence 96 and not 'a' (97): 1 is a and 3 is c. The remaining
  // high bits are the position.
  const u16 letter = static_cast<u16>((value & ((1u << c_nCache26LetterBits) - 1)) + 96);
  const int pos = value >> c_nCache26LetterBits;
  switch (static_cast<e_adjustType>(word & 3)) {
    // The maker's answer is ignored. A position outside the input adds no record, yet the lookup
    // still counts as a hit.
    case ADJUST_SUB: (void)TrySub(pos, letter, result, true); break;
    case ADJUST_DEL: (void)TryDel(pos, result, true); break;
    case ADJUST_INS: (void)TryIns(pos, letter, result, true); break;
    default: (void)TryTra(pos, result, true); break;
  }
  return true;
}

bool t_InputAdjuster::Cache9KeyHit(t_KeyCorrectInfoResult* result) {
  const int n = m_nInputLen;
  const u8* t = m_img.block[COR_BLOCK_CACHE9];
  if (!t || n < c_nCache9MinLen || n > c_nCache9MaxLen) return false;
  for (int i = 0; i < n; ++i)
    if (!IsKeyDigit(m_input[i])) return false;
  u32 word;
  u8 value;
  if (!FindCacheRecord(t, m_img.size[COR_BLOCK_CACHE9], Cache9Key(m_input, n), word, value)) return false;
  // Digits count from 0 here, unlike the letters of the 26-key cache: 0 is key 2 and 7 is key 9.
  const u16 digit = static_cast<u16>((value & ((1u << c_nCache9DigitBits) - 1)) + '2');
  const int pos = value >> c_nCache9DigitBits;
  switch (static_cast<e_adjustType>(word & 3)) {
    case ADJUST_SUB: (void)TrySub9key(pos, digit, result, true); break;
    case ADJUST_DEL: (void)TryDel9key(pos, result, true); break;
    case ADJUST_INS: (void)TryIns9key(pos, digit, result, true); break;
    default: (void)TryTra9key(pos, result, true); break;
  }
  return true;
}

void t_InputAdjuster::MakeAdjustByTgm(int from, int last, t_KeyCorrectInfoResult* result) {
  const int n = m_nInputLen;
  const u16* s = m_input;
  // Every guard tests its index before it reads a neighbour.
  auto V = [this](u16 a, u16 b, u16 c) { return IsValidTgm(a, b, c); };
  // Starts one key early so that an exchange across the start of the segment is considered; the
  // other edits begin at `from`.
  for (int i = from > 0 ? from - 1 : 0; i <= last && i < n; ++i) {
    // An exchange must leave every triple that touches the pair valid, and a triple reaching
    // outside the input counts as met. For "zhnag" at 2 these are "han", "ang" and "zha". Equal
    // keys are skipped, since swapping them changes nothing. A two-letter input has no triple at
    // all, so its exchange needs no table entry.
    if (i + 1 < n && s[i] != s[i + 1] && (i < 1 || V(s[i - 1], s[i + 1], s[i])) &&
        (i + 2 >= n || V(s[i + 1], s[i], s[i + 2])) && (i < 2 || V(s[i - 2], s[i - 1], s[i + 1])) &&
        (i + 3 >= n || V(s[i], s[i + 2], s[i + 3])))
      (void)TryTra(i, result, false);
    if (i < from) continue;
    if (i >= 1 && i + 1 < n) {
      // The enumeration already ensures that x fits between its two neighbours; the condition
      // inside adds the triples that end and begin with x.
      if (InitMidLetterEnum(s[i - 1], s[i + 1])) {
        for (u16 x = GetNextMidLetter(); x; x = GetNextMidLetter()) {
          if (x != s[i] && (i == 1 || V(s[i - 2], s[i - 1], x)) && (i + 2 >= n || V(x, s[i + 1], s[i + 2])))
            (void)TrySub(i, x, result, false);
        }
      }
      // The triples that close over the gap must be valid. A doubled letter at the very end is
      // passed over. This branch excludes the first and the last key of the input, so neither is
      // ever proposed for deletion.
      if (!(i == n - 2 && s[i] == s[i + 1]) && (i == 1 || V(s[i - 2], s[i - 1], s[i + 1])) &&
          (i + 2 >= n || V(s[i - 1], s[i + 1], s[i + 2])))
        (void)TryDel(i, result, false);
    } else if (i == n - 1 && i >= 2) {
      // The last key has context on its left side only, so a replacement must also be a horizontal
      // neighbour of the typed key.
      if (InitTailLetterEnum(s[i - 2], s[i - 1])) {
        for (u16 x = GetNextTailLetter(); x; x = GetNextTailLetter()) {
          if (x != s[i] && IsAdjacentLetter(s[i], x)) (void)TrySub(i, x, result, false);
        }
      }
    } else if (i == 0 && n >= 3 && IsLetter(s[0])) {
      // The first key has no left context. Candidates come from the head table and must form a
      // valid triple with the next two keys.
      for (char c : c_aHead[s[0] - 'a']) {
        if (c && V(static_cast<u16>(c), s[1], s[2])) (void)TrySub(0, static_cast<u16>(c), result, false);
      }
    }
    // i > from keeps insertions between two keys of the segment and guarantees that s[i - 1]
    // exists.
    if (i > from && InitMidLetterEnum(s[i - 1], s[i])) {
      for (u16 x = GetNextMidLetter(); x; x = GetNextMidLetter()) {
        // Doubling a vowel is not proposed, while a consonant may double, as n does in "tiannan".
        if (IsVowel(x) && (x == s[i - 1] || x == s[i])) continue;
        // For a inserted at 2 into "zhng", the enumeration covers "han", and this line asks for
        // "zha" and "ang".
        if ((i <= 1 || V(s[i - 2], s[i - 1], x)) && (i + 1 >= n || V(x, s[i], s[i + 1])))
          (void)TryIns(i, x, result, false);
      }
    }
  }
}

// Counts the keys 0 and 1 over the same positions the nine-key walk visits. at receives the first
// of them and is left alone when there is none.
int t_InputAdjuster::CalculateZeroOrOneInput(int from, int last, int& at) const {
  int count = 0;
  for (int i = from > 0 ? from - 1 : 0; i <= last && i < m_nInputLen; ++i) {
    if (m_input[i] == '0' || m_input[i] == '1') {
      if (count == 0) at = i;
      ++count;
    }
  }
  return count;
}

// Expects at to point to a 0 or a 1: whatever is not 0 is handled as 1.
void t_InputAdjuster::MakeAdjustForZeroOrOne(int at, t_KeyCorrectInfoResult* result) {
  if (m_input[at] == '0') {
    (void)TrySub9key(at, '6', result, false);
    (void)TrySub9key(at, '9', result, false);
  } else {
    (void)TrySub9key(at, '2', result, false);
    (void)TrySub9key(at, '4', result, false);
  }
}

void t_InputAdjuster::MakeAdjustByTgm9key(int from, int last, t_KeyCorrectInfoResult* result) {
  const int n = m_nInputLen;
  const u16* s = m_input;
  int at = 0;
  const int zeroOrOne = CalculateZeroOrOneInput(from, last, at);
  // One correction cannot replace two such keys, so nothing is proposed.
  if (zeroOrOne >= 2) return;
  if (zeroOrOne == 1) MakeAdjustForZeroOrOne(at, result);
  // Four-key sequences need a segment of at least four keys: from 0 and last 2 stop here, last 3
  // goes on. Replacements for a single 0 or 1 have already been added by then.
  if (last - from <= 2) return;
  auto F = [this](u16 a, u16 b, u16 c, u16 d) { return IsValidFgm(a, b, c, d); };
  for (int i = from > 0 ? from - 1 : 0; i <= last && i < n; ++i) {
    if (i >= 1 && i + 2 < n) {
      // Inside the input a replacement is judged by one key before and two after it.
      if (InitMidLetterEnum9key1(s[i - 1], s[i + 1], s[i + 2])) {
        for (u16 x = GetNextMidLetter9key1(); x; x = GetNextMidLetter9key1())
          if (x != s[i]) (void)TrySub9key(i, x, result, false);
      }
      // One valid sequence across the gap is enough here, whereas the letter walk asks for both of
      // its triples.
      if ((i >= 2 && F(s[i - 2], s[i - 1], s[i + 1], s[i + 2])) ||
          (i + 3 < n && F(s[i - 1], s[i + 1], s[i + 2], s[i + 3])))
        (void)TryDel9key(i, result, false);
    } else if (i >= 2 && i == n - 2) {
      // The second to last key has a single key after it, so the window moves to two before and
      // one after.
      if (InitMidLetterEnum9key2(s[i - 2], s[i - 1], s[i + 1])) {
        for (u16 x = GetNextMidLetter9key2(); x; x = GetNextMidLetter9key2())
          if (x != s[i]) (void)TrySub9key(i, x, result, false);
      }
      if (i >= 3 && F(s[i - 3], s[i - 2], s[i - 1], s[i + 1])) (void)TryDel9key(i, result, false);
    } else if (i == n - 1 && i >= 3) {
      // The last key is judged by the three before it, and only replacements are proposed for it.
      if (InitTailLetterEnum9key(s[i - 3], s[i - 2], s[i - 1])) {
        for (u16 x = GetNextTailLetter9key(); x; x = GetNextTailLetter9key())
          if (x != s[i]) (void)TrySub9key(i, x, result, false);
      }
    }
    // Inserts between i - 1 and i, with s[i + 1] completing the sequence, so nothing is inserted
    // directly before the last key. A copy of s[i] is skipped.
    if (i >= 1 && i + 1 < n && InitMidLetterEnum9key1(s[i - 1], s[i], s[i + 1])) {
      for (u16 x = GetNextMidLetter9key1(); x; x = GetNextMidLetter9key1())
        if (x != s[i]) (void)TryIns9key(i, x, result, false);
    }
  }
}
