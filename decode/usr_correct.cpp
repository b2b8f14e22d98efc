/*
 * Keeps two sets of learnt counts, one for letter edits and syllables and one for touch positions,
 * each in a named memory block that mirrors its file. Create takes over a block marked as loaded,
 * reads the file, or lays out an empty image; Bind derives the table pointers from the header
 * words. Feedback enters at ImportPosCorrectUsrInfo, which compares the input on both sides of a
 * '#' and pushes counts into the parts, and the getters turn them into costs or letter lists. A
 * completed save clears the loaded marker, so the next Create reads the file again.
 */
#include "decode/usr_correct.h"

#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/num_utils.h"
#include "runtime/str16.h"

using namespace n_usrCorrectLayout;

namespace {

constexpr char16_t c_szKeyFile[] = u"lumo_keycr.bin";
constexpr char16_t c_szPosFile[] = u"lumo_poscr.bin";
constexpr char16_t c_szKeyBlock[] = u"mem_user_keycr";
constexpr char16_t c_szPosBlock[] = u"mem_user_poscr";

// The cost scale of the correction model: ln(p) / -0.0755682.
constexpr double c_dCostScale = -0.0755682;
constexpr float c_fMaxCost = 255.0f;
// Largest adjustment handed out. A weighted cost above it becomes 0 and is not clamped: 53 is
// returned as 53, 54 as 0.
constexpr int c_nMaxUsrAdjust = 53;
// GetProbLM bands.
constexpr int c_nLmUnknown = 50;
constexpr u32 c_nLmRareMax = 2;
constexpr u32 c_nLmBandMax = 32;

u32 Get32(const u8* p) { return ReadLe32(p); }
void Put32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  p[2] = static_cast<u8>(v >> 16);
  p[3] = static_cast<u8>(v >> 24);
}
void Put16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

// Borrowed pointer: nothing here deletes it, so whoever sets it must keep the object alive until
// it is replaced or set to null. While it is null, NegativeFeedBackUsrLM learns nothing.
t_usrCorrectContext* g_pContext = nullptr;

}  // namespace

void SetUsrCorrectContext(t_usrCorrectContext* ctx) { g_pContext = ctx; }

// ---- shared part ----

u32 t_usrCorrectPart::Word(size_t off) const { return Image() ? Get32(Image() + off) : 0; }
void t_usrCorrectPart::SetWord(size_t off, u32 v) {
  if (Image()) Put32(Image() + off, v);
}

bool t_usrCorrectPart::IsUsrDataAttach() const {
  return GetData() && Get32(GetData() + c_nOffAreaAttached) != 0;
}
void t_usrCorrectPart::SetUsrDataAttach(bool on) {
  if (GetData()) Put32(GetData() + c_nOffAreaAttached, on ? 1 : 0);
}

bool t_usrCorrectPart::HasLoadedMarker() const {
  return GetData() && Get32(GetData() + c_nOffAreaMarker1) == c_nLoadedMarker1 &&
         Get32(GetData() + c_nOffAreaMarker2) == c_nLoadedMarker2;
}
void t_usrCorrectPart::SetLoadedMarker(bool on) {
  if (!GetData()) return;
  Put32(GetData() + c_nOffAreaMarker1, on ? c_nLoadedMarker1 : 0);
  Put32(GetData() + c_nOffAreaMarker2, on ? c_nLoadedMarker2 : 0);
}

const char* t_usrCorrectPart::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedMissing: return "no file";
    case e_refusedNoPath: return "the user folder is unset or the path does not fit";
    case e_refusedTooLarge: return "larger than the block";
    case e_refusedReadFailed: return "the file could not be read whole";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "a header size out of range";
    case e_refusedVersion: return "another version";
    case e_refusedParams: return "parameters other than the loader's";
    case e_refusedTableTooSmall: return "a table smaller than the layout indexes";
    case e_refusedUsed: return "overflow bytes that are no whole records";
    case e_refusedShortFile: return "tables past the end of the file";
  }
  return "unknown";
}

void t_usrCorrectPart::RefuseFile(const u16* path) {
  // The log names the file, not the user's folder.
  const u16* name = path;
  for (const u16* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  char narrow[64];
  LogAttachRefusal(NarrowPathUtf8(name, narrow, sizeof narrow) ? narrow : "a user correction file",
                   RefusalText(m_eRefusal));
  PutAside(path);
}

// Reads the whole file into the image. m_nBlockSize must be set before, as it limits the size. An
// empty file is accepted here with fileSize 0 and then refused by the caller, whose first header
// read finds no bytes.
t_usrCorrectPart::e_refusal t_usrCorrectPart::ReadFile(const u16* path, size_t& fileSize) {
  fileSize = 0;
  if (!path || !path[0]) return e_refusedNoPath;
  t_fileRead f(true);
  // Any failure to open counts as a missing file, which Create treats as a normal first start:
  // nothing is logged or moved aside.
  if (!f.Open(path)) return e_refusedMissing;
  // The size is checked before anything is read: a huge file is refused, not loaded.
  const int size = f.GetFileSize();
  if (size < 0 || static_cast<size_t>(size) > m_nBlockSize) return e_refusedTooLarge;
  if (size > 0 && !f.Read(Image(), size)) return e_refusedReadFailed;
  fileSize = static_cast<size_t>(size);
  return e_accepted;
}

// Renames a refused file to the same path plus a suffix, so that a later save does not overwrite
// it. The pending flag is raised first and cleared only by a successful rename, so each early
// return leaves it set and SaveImage tries again.
void t_usrCorrectPart::PutAside(const u16* path) {
  m_bRefusedPending = true;
  if (!path) return;
  u16 aside[t_DictFolderPath::c_nCapacity + 8];
  const int len = s_strlen16(path);
  const int suffix = s_strlen16(c_szRefusedSuffix);
  if (len + suffix + 1 > static_cast<int>(sizeof(aside) / sizeof(aside[0]))) return;
  std::memcpy(aside, path, len * sizeof(u16));
  std::memcpy(aside + len, c_szRefusedSuffix, (suffix + 1) * sizeof(u16));
  char from[t_fileWrite::sc_nPathCapacity + 16], to[t_fileWrite::sc_nPathCapacity + 16];
  if (!NarrowPathUtf8(path, from, sizeof(from)) || !NarrowPathUtf8(aside, to, sizeof(to))) return;
  if (FileSystem().Rename(from, to)) m_bRefusedPending = false;
}

// Writes the first imageSize bytes of the image. While a refused file still sits at the path the
// result is USR_SAVE_KEPT and nothing is written, since saving would destroy the refused data.
e_usrSaveResult t_usrCorrectPart::SaveImage(const u16* path, size_t imageSize) {
  if (!path || !path[0]) return USR_SAVE_NO_PATH;
  if (m_bRefusedPending) {
    PutAside(path);
    if (m_bRefusedPending) return USR_SAVE_KEPT;
  }
  if (!SaveFileAtomically(path, Image(), static_cast<int>(imageSize))) return USR_SAVE_FAILED;
  // Only a complete save lets the next Create reload from the file.
  SetLoadedMarker(false);
  return USR_SAVE_DONE;
}

// ---- key part ----

bool t_InputAdjusterUsr::Create(const u16* path, const u16* /*folder*/, int version) {
  // A part that holds its block keeps it: taking it again would drop the
  // only reference first.
  if (!IsValid() && !CreateMem(c_szKeyBlock, static_cast<int>(key::c_nBlockSize))) return false;
  m_nBlockSize = key::c_nBlockSize;
  // Dropped first and raised again only when the block or the file supplied data. A fresh layout
  // stays unattached until a successful push sets the flag.
  SetUsrDataAttach(false);
  // A marked block already holds counts, possibly newer than the file, so the file is not read.
  // Bind is tested as well, because the marker says nothing about the header sizes.
  if (HasLoadedMarker() && Bind()) {
    SetUsrDataAttach(true);
    m_eRefusal = e_accepted;
  } else if (Load(path, version)) {
    SetUsrDataAttach(true);
  } else {
    if (m_eRefusal != e_refusedMissing && m_eRefusal != e_refusedNoPath) RefuseFile(path);
    LayOutFresh(version);
  }
  // Set for a fresh layout too: a later Create then keeps the counts learnt in memory instead of
  // resetting them.
  SetLoadedMarker(true);
  m_bCreate = 1;
  return true;
}

void t_InputAdjusterUsr::LayOutFresh(int version) {
  std::memset(Image(), 0, m_nBlockSize);
  SetWord(key::c_nOffMarker, c_nFileMarker);
  SetWord(key::c_nOffHeaderSize, key::c_nHeaderSize);
  SetWord(key::c_nOffVersion, static_cast<u32>(version));
  SetWord(key::c_nOffEditSize, key::c_nEditSize);
  SetWord(key::c_nOffSwapSize, key::c_nSwapSize);
  SetWord(key::c_nOffSylSize, key::c_nSylSize);
  (void)Bind();
}

// Brings a file with an older, shorter header into the present layout: it is read in place, the
// header words are copied out, the tables are moved to make room, and the words are written back.
// The version word is kept but not compared.
bool t_InputAdjusterUsr::Load(const u16* path, int /*version*/) {
  std::memset(Image(), 0, m_nBlockSize);
  size_t fileSize;
  m_eRefusal = ReadFile(path, fileSize);
  if (m_eRefusal != e_accepted) return false;
  const t_byteCursor cur(Image(), fileSize);
  u32 h;
  if (!cur.U32At(key::c_nOffHeaderSize, h)) return (m_eRefusal = e_refusedShortHeader), false;
  if (h < key::c_nMinHeaderSize || h > key::c_nMaxHeaderSize) return (m_eRefusal = e_refusedHeaderSize), false;
  // Words the header does not reach start at 0 (an older, shorter header).
  u32 w[key::c_nHeaderWords] = {};
  for (int k = 0; k < key::c_nHeaderWords; ++k) {
    const size_t off = 4 * static_cast<size_t>(k);
    if (off + 4 > h) break;
    if (!cur.U32At(off, w[k])) return (m_eRefusal = e_refusedShortHeader), false;
  }
  const u64 edit = w[key::c_nOffEditSize / 4], swap = w[key::c_nOffSwapSize / 4];
  const u64 sylInFile = w[key::c_nOffSylSize / 4];
  // A size of 0 means that the file has no syllable table. The table then gets its standard size,
  // and the clearing further down leaves its counts at 0.
  const u64 syl = sylInFile ? sylInFile : key::c_nSylSize;
  // Each table must hold what the fixed layout indexes.
  if (edit < key::c_nEditSize || swap < key::c_nSwapSize || syl < key::c_nSylSize)
    return (m_eRefusal = e_refusedTableTooSmall), false;
  const u64 header = h < key::c_nHeaderSize ? key::c_nHeaderSize : h;
  if (header + edit + swap + syl > key::c_nMaxImage) return (m_eRefusal = e_refusedTooLarge), false;
  const u64 tablesInFile = edit + swap + sylInFile;
  if (u64{h} + tablesInFile > fileSize) return (m_eRefusal = e_refusedShortFile), false;
  u8* img = Image();
  // The move must come before the header is cleared, because the old tables start inside the space
  // of the new header. The two ranges can overlap, hence memmove. If the old header is 16 bytes
  // shorter, each table byte moves up by 16.
  if (h < key::c_nHeaderSize) {
    std::memmove(img + key::c_nHeaderSize, img + h, static_cast<size_t>(tablesInFile));
    std::memset(img, 0, key::c_nHeaderSize);
  }
  // Nothing past the tables survives from the file.
  std::memset(img + header + tablesInFile, 0, m_nBlockSize - static_cast<size_t>(header + tablesInFile));
  for (int k = 0; k < key::c_nHeaderWords; ++k) SetWord(4 * static_cast<size_t>(k), w[k]);
  SetWord(key::c_nOffHeaderSize, static_cast<u32>(header));
  SetWord(key::c_nOffSylSize, static_cast<u32>(syl));
  if (!Bind()) return (m_eRefusal = e_refusedTooLarge), false;
  return true;
}

// Derives pointers and sizes from the header words. The pointers are reset first, so after a
// failure the getters and push methods see null tables and return 0 or false. A block taken over
// by its marker did not pass through Load, so the sizes are checked here again.
bool t_InputAdjusterUsr::Bind() {
  m_aTable[0] = m_aTable[1] = m_aTable[2] = nullptr;
  m_nImageSize = 0;
  if (!Image() || GetSize() < c_nAreaSize + m_nBlockSize) return false;
  const u64 h = Word(key::c_nOffHeaderSize);
  const u64 s0 = Word(key::c_nOffEditSize), s1 = Word(key::c_nOffSwapSize), s2 = Word(key::c_nOffSylSize);
  if (h < key::c_nHeaderSize || s0 < key::c_nEditSize || s1 < key::c_nSwapSize || s2 < key::c_nSylSize) return false;
  if (h + s0 + s1 + s2 > key::c_nMaxImage) return false;
  m_nHeaderSize = static_cast<u32>(h);
  m_aSize[0] = static_cast<u32>(s0);
  m_aSize[1] = static_cast<u32>(s1);
  m_aSize[2] = static_cast<u32>(s2);
  m_aTable[0] = Image() + h;
  m_aTable[1] = m_aTable[0] + s0;
  m_aTable[2] = m_aTable[1] + s1;
  m_nImageSize = static_cast<size_t>(h + s0 + s1 + s2);
  return true;
}

e_usrSaveResult t_InputAdjusterUsr::SaveUsrDict(const u16* path) {
  if (!IsValid() || !m_aTable[0] || Word(key::c_nOffTotal) == 0) return USR_SAVE_NOTHING;
  if (!Bind()) return USR_SAVE_NOTHING;
  SetWord(key::c_nOffMarker, c_nFileMarker);
  return SaveImage(path, m_nImageSize);
}

u32 t_InputAdjusterUsr::GetCount() const { return m_aTable[0] ? Word(key::c_nOffTotal) : 0; }
u32 t_InputAdjusterUsr::GetLMCount() const { return m_aTable[0] ? Word(key::c_nOffUniTotal) : 0; }
u32 t_InputAdjusterUsr::GetBGLMCount() const { return m_aTable[0] ? Word(key::c_nOffBiTotal) : 0; }

// Counts are 16-bit, two bytes per index. In a table of 10 bytes, index 4 ends at byte 10 and is
// read, while index 5 would end at 12 and gives 0.
u32 t_InputAdjusterUsr::CountAt(const u8* table, u32 tableSize, i64 index) {
  // A read past the table counts 0, as a write there is refused.
  if (!table || index < 0 || static_cast<u64>(index) * 2 + 2 > tableSize) return 0;
  return ReadLe16(table + index * 2);
}

u32 t_InputAdjusterUsr::GetCountEMIDS(int a, int b, int p) const {
  return CountAt(m_aTable[0], m_aSize[0], key::EditIndex(p, a, b));
}
u32 t_InputAdjusterUsr::GetCountEMEx(int a, int b, int p) const {
  return CountAt(m_aTable[1], m_aSize[1], key::EditIndex(p, a, b));
}
u32 t_InputAdjusterUsr::GetLMIdCount(int id) const {
  if (id < 0 || id >= key::c_nSylIds) return 0;
  return CountAt(m_aTable[2], m_aSize[2], key::UnigramIndex(id));
}
u32 t_InputAdjusterUsr::GetBGLMIdCount(int id, int prevId) const {
  if (id < 0 || id >= key::c_nSylIds || prevId < -1 || prevId >= key::c_nSylIds) return 0;
  return CountAt(m_aTable[2], m_aSize[2], key::BigramIndex(prevId, id));
}

// Counts one edit in two cells: the pair with its previous letter, and the pair alone, which Prob
// falls back on. Both cells and the total are checked before the first write, so a refusal leaves
// the table unchanged. Edits and swaps share one total.
bool t_InputAdjusterUsr::BumpPair(u8* table, u32 tableSize, int p, int a, int b) {
  if (!table || a < 0 || a > 26 || b < 0 || b > 26 || p < 0 || p > 26) return false;
  const u32 total = Word(key::c_nOffTotal);
  if (total > c_nMaxTotal) return false;
  const i64 i1 = key::EditIndex(p, a, b), i2 = key::EditIndexNoPrev(a, b);
  if (static_cast<u64>(i1) * 2 + 2 > tableSize || static_cast<u64>(i2) * 2 + 2 > tableSize) return false;
  if (CountAt(table, tableSize, i1) > c_nMaxCorrectionCount || CountAt(table, tableSize, i2) > c_nMaxCorrectionCount)
    return false;
  Put16(table + i1 * 2, static_cast<u16>(CountAt(table, tableSize, i1) + 1));
  Put16(table + i2 * 2, static_cast<u16>(CountAt(table, tableSize, i2) + 1));
  SetWord(key::c_nOffTotal, total + 1);
  return true;
}

bool t_InputAdjusterUsr::SetEMInDelSub(int a, int b, int p) { return BumpPair(m_aTable[0], m_aSize[0], p, a, b); }
bool t_InputAdjusterUsr::SetEMEx(int a, int b, int p) { return BumpPair(m_aTable[1], m_aSize[1], p, a, b); }

// Adds to a single cell: the unigram of id when prevId is -1, else the bigram. Each kind has its
// own total, which rises only if the cell was not yet full.
bool t_InputAdjusterUsr::IncreaseUsrLM(int id, int prevId) {
  if (!m_aTable[2] || id < 0 || id >= key::c_nSylIds || prevId < -1 || prevId >= key::c_nSylIds) return false;
  const u32 uni = Word(key::c_nOffUniTotal), bi = Word(key::c_nOffBiTotal);
  if (uni > c_nMaxTotal || bi > c_nMaxTotal) return false;
  const i64 idx = prevId < 0 ? key::UnigramIndex(id) : key::BigramIndex(prevId, id);
  if (static_cast<u64>(idx) * 2 + 2 > m_aSize[2]) return false;
  const u32 c = CountAt(m_aTable[2], m_aSize[2], idx);
  if (c >= c_nMaxSylCount) return false;
  Put16(m_aTable[2] + idx * 2, static_cast<u16>(c + 1));
  if (prevId < 0) {
    SetWord(key::c_nOffUniTotal, uni + 1);
  } else {
    SetWord(key::c_nOffBiTotal, bi + 1);
  }
  return true;
}

// Cell and total stop at 0, since going below would wrap the unsigned values to their maximum. The
// result is true even if the cell was already 0.
bool t_InputAdjusterUsr::ReduceUsrLM(int id, int prevId) {
  if (!m_aTable[2] || id < 0 || id >= key::c_nSylIds || prevId < -1 || prevId >= key::c_nSylIds) return false;
  const i64 idx = prevId < 0 ? key::UnigramIndex(id) : key::BigramIndex(prevId, id);
  if (static_cast<u64>(idx) * 2 + 2 > m_aSize[2]) return false;
  const u32 c = CountAt(m_aTable[2], m_aSize[2], idx);
  if (c > 0) Put16(m_aTable[2] + idx * 2, static_cast<u16>(c - 1));
  const size_t totalOff = prevId < 0 ? key::c_nOffUniTotal : key::c_nOffBiTotal;
  const u32 t = Word(totalOff);
  if (t > 0) SetWord(totalOff, t - 1);
  return true;
}

// Turns a relative frequency into a cost, scaled down while little has been learnt; the weight
// reaches 1 at a total of 792. Example: count 10 of total 100 gives ln(10 / 200) / -0.0755682,
// about 39.6. The weight is 0.1 + 0.208 = 0.308, so the result is 12, or 6 with halving.
int t_InputAdjusterUsr::CalUsrCorrectCost(u32 count, u32 total, bool halving) {
  if (total == 0) return 0;
  float weight = static_cast<float>(total * 0.001 + 0.208);
  if (weight > 1.0f) weight = 1.0f;
  float cost = static_cast<float>(e_log::__ieee754_log(static_cast<double>(count) / (2.0 * total)) / c_dCostScale);
  if (halving) cost /= 2.0f;
  if (!(cost <= c_fMaxCost)) cost = c_fMaxCost;  // also infinity
  if (cost < 0.0f) cost = 0.0f;
  const u16 value = static_cast<u16>(weight * cost);
  // A count of 0 has been capped at 255 by now: at a total of 3 this gives 0.211 * 255 = 53.8, cut
  // to 53 and returned, while a total of 4 gives 54 and therefore 0.
  return value <= c_nMaxUsrAdjust ? value : 0;
}

// Tries the pair after its previous letter first; p = -1 means that none is given. Fewer than 2
// hits there fall back to the count without p at full cost, while 2 or more are used directly and
// halve the cost.
int t_InputAdjusterUsr::Prob(const u8* table, u32 tableSize, int a, int b, int p) const {
  if (!table || a < 0 || a > 26 || b < 0 || b > 26 || p < -1 || p > 26) return 0;
  const u32 total = Word(key::c_nOffTotal);
  if (total == 0) return 0;
  u32 n = p < 0 ? 0 : CountAt(table, tableSize, key::EditIndex(p, a, b));
  bool halving = false;
  if (n < 2) {
    n = CountAt(table, tableSize, key::EditIndexNoPrev(a, b));
  } else {
    halving = true;
  }
  return CalUsrCorrectCost(n, total, halving);
}

int t_InputAdjusterUsr::GetProbEMIDS(int a, int b, int p) const { return Prob(m_aTable[0], m_aSize[0], a, b, p); }
int t_InputAdjusterUsr::GetProbEMEx(int a, int b, int p) const { return Prob(m_aTable[1], m_aSize[1], a, b, p); }

// Answers for a single id with at most one predecessor: a range such as 5 to 7 gives 0, and so
// does a predecessor range wider than one. prevFirst -1 selects the unigram count.
int t_InputAdjusterUsr::GetProbLM(int first, int end, int prevFirst, int prevEnd) const {
  if (!m_aTable[2] || GetLMCount() == 0) return 0;
  auto inRange = [](int v, int lo) { return v >= lo && v < key::c_nSylIds; };
  if (!inRange(first, 0) || !inRange(end, 0) || !inRange(prevFirst, -1) || !inRange(prevEnd, -1)) return 0;
  if (end != first + 1) return 0;
  u32 c;
  if (prevFirst == -1) {
    c = GetLMIdCount(first);
  } else if (prevEnd == prevFirst + 1) {
    c = GetBGLMIdCount(first, prevFirst);
  } else {
    return 0;
  }
  if (c == 0) return c_nLmUnknown;
  if (c <= c_nLmRareMax || c > c_nLmBandMax) return 0;
  // Integer division makes steps of five: counts 3 to 7 give 25, 8 to 12 give 20, and so on down
  // to 28 to 32, which give 0.
  return 30 - 5 * static_cast<int>((c - 3) / 5 + 1);
}

// ---- position part ----

bool t_PositionCorrectUsr::Create(const u16* path, const u16* /*folder*/, int version, int p1, int p2, int p3) {
  if (!IsValid() && !CreateMem(c_szPosBlock, static_cast<int>(pos::c_nBlockSize))) return false;
  m_nBlockSize = pos::c_nBlockSize;
  SetUsrDataAttach(false);
  if (HasLoadedMarker() && Bind()) {
    SetUsrDataAttach(true);
    m_eRefusal = e_accepted;
  } else if (Load(path, version, p1, p2, p3)) {
    SetUsrDataAttach(true);
  } else {
    if (m_eRefusal != e_refusedMissing && m_eRefusal != e_refusedNoPath) RefuseFile(path);
    LayOutFresh(version);
  }
  SetLoadedMarker(true);
  m_bCreate = 1;
  return true;
}

// The parameter words stay 0 until SetParam fills them, and the version written is the constant,
// not the one passed to Create.
void t_PositionCorrectUsr::LayOutFresh(int /*version*/) {
  std::memset(Image(), 0, m_nBlockSize);
  SetWord(pos::c_nOffMarker, c_nFileMarker);
  SetWord(pos::c_nOffHeaderSize, pos::c_nHeaderSize);
  SetWord(pos::c_nOffVersion, pos::c_nVersion);
  SetWord(pos::c_nOffKeySize, pos::c_nKeySize);
  SetWord(pos::c_nOffCellSize, pos::c_nCellSize);
  (void)Bind();
}

// Three zero parameters mean that there is nothing to compare, so the version alone decides. As
// soon as one is nonzero all three must match: 1, 0, 0 fails against a file that stores 1, 2, 0.
bool t_PositionCorrectUsr::CheckFile(int version, int p1, int p2, int p3) const {
  if (!Image() || Word(pos::c_nOffVersion) != static_cast<u32>(version)) return false;
  if (p1 == 0 && p2 == 0 && p3 == 0) return true;
  return Word(pos::c_nOffParam1) == static_cast<u32>(p1) && Word(pos::c_nOffParam2) == static_cast<u32>(p2) &&
         Word(pos::c_nOffParam3) == static_cast<u32>(p3);
}

bool t_PositionCorrectUsr::Load(const u16* path, int version, int p1, int p2, int p3) {
  std::memset(Image(), 0, m_nBlockSize);
  size_t fileSize;
  m_eRefusal = ReadFile(path, fileSize);
  if (m_eRefusal != e_accepted) return false;
  const t_byteCursor cur(Image(), fileSize);
  u32 h, ver, ks, cs, used;
  if (!cur.U32At(pos::c_nOffHeaderSize, h)) return (m_eRefusal = e_refusedShortHeader), false;
  if (h < pos::c_nMinHeaderSize || h > pos::c_nMaxHeaderSize) return (m_eRefusal = e_refusedHeaderSize), false;
  if (!cur.U32At(pos::c_nOffVersion, ver) || !cur.U32At(pos::c_nOffKeySize, ks) ||
      !cur.U32At(pos::c_nOffCellSize, cs) || !cur.U32At(pos::c_nOffUsed, used))
    return (m_eRefusal = e_refusedShortHeader), false;
  // CheckFile reads the words through the image, which already holds the file. The file must match
  // both the version built in here and the one asked for; if both agree, the refusal is due to the
  // parameters.
  if (ver != pos::c_nVersion || !CheckFile(version, p1, p2, p3)) {
    m_eRefusal = ver != pos::c_nVersion || static_cast<u32>(version) != ver ? e_refusedVersion : e_refusedParams;
    return false;
  }
  if (ks < pos::c_nKeySize || cs < pos::c_nCellSize) return (m_eRefusal = e_refusedTableTooSmall), false;
  if (used % pos::c_nRecordSize != 0) return (m_eRefusal = e_refusedUsed), false;
  // Summed as u64 so that large size words cannot wrap. Tables may be larger than the layout
  // needs, because Bind places what follows them by the stored sizes.
  const u64 image = u64{h} + ks + cs + used;
  if (image > m_nBlockSize) return (m_eRefusal = e_refusedTooLarge), false;
  if (image > fileSize) return (m_eRefusal = e_refusedShortFile), false;
  std::memset(Image() + image, 0, m_nBlockSize - static_cast<size_t>(image));
  if (!Bind()) return (m_eRefusal = e_refusedTooLarge), false;
  return true;
}

bool t_PositionCorrectUsr::Bind() {
  m_pKeys = m_pCells = m_pOverflow = nullptr;
  m_nOverflowCapacity = 0;
  if (!Image() || GetSize() < c_nAreaSize + m_nBlockSize) return false;
  const u64 h = Word(pos::c_nOffHeaderSize), ks = Word(pos::c_nOffKeySize), cs = Word(pos::c_nOffCellSize);
  const u64 used = Word(pos::c_nOffUsed);
  if (h < pos::c_nHeaderSize || ks < pos::c_nKeySize || cs < pos::c_nCellSize || used % pos::c_nRecordSize) return false;
  if (h + ks + cs + used > m_nBlockSize) return false;
  m_nHeaderSize = static_cast<u32>(h);
  m_pKeys = Image() + h;
  m_pCells = m_pKeys + ks;
  m_pOverflow = m_pCells + cs;
  // The overflow area takes the rest of the block. Its capacity includes the bytes already used,
  // which is why SetUsrData compares it with used plus one record.
  m_nOverflowCapacity = m_nBlockSize - static_cast<size_t>(h + ks + cs);
  return true;
}

e_usrSaveResult t_PositionCorrectUsr::SaveUsrDict(const u16* path) {
  if (!IsValid() || !m_pKeys || Word(pos::c_nOffTotal) == 0) return USR_SAVE_NOTHING;
  if (!Bind()) return USR_SAVE_NOTHING;
  SetWord(pos::c_nOffMarker, c_nFileMarker);
  const size_t size = static_cast<size_t>(m_pOverflow - Image()) + Word(pos::c_nOffUsed);
  return SaveImage(path, size);
}

void t_PositionCorrectUsr::SetParam(int p1, int p2, int p3) {
  if (!Image()) return;
  if (p1 > 0) SetWord(pos::c_nOffParam1, static_cast<u32>(p1));
  if (p2 > 0) SetWord(pos::c_nOffParam2, static_cast<u32>(p2));
  if (p3 > 0) SetWord(pos::c_nOffParam3, static_cast<u32>(p3));
}

u32 t_PositionCorrectUsr::GetCount() const { return m_pKeys ? Word(pos::c_nOffTotal) : 0; }

bool t_PositionCorrectUsr::CheckCoordinates(short x, short y) {
  return x >= -pos::c_nMaxOffset && x <= pos::c_nMaxOffset && y >= -pos::c_nMaxOffset && y <= pos::c_nMaxOffset;
}

// Divides the offset into cells and clamps at the edges. c_nCellSpan serves both as the width of a
// cell and as the number of cells per axis. Division cuts toward zero, so offsets just below and
// just above 0 share the cell c_nCellOrigin, which is almost twice as wide as a normal one.
int t_PositionCorrectUsr::StdCoordinate(short v) {
  int c = v / pos::c_nCellSpan + pos::c_nCellOrigin;
  if (c < 0) c = 0;
  if (c > pos::c_nCellSpan - 1) c = pos::c_nCellSpan - 1;
  return c;
}

// Cells are numbered by key, then x, then y. A key out of range gives -1, which Record answers
// with null.
int t_PositionCorrectUsr::CalSavePos(int key, short x, short y) {
  if (key < 0 || key >= pos::c_nKeys) return -1;
  return pos::c_nCellsPerKey * key + pos::c_nCellSpan * StdCoordinate(x) + StdCoordinate(y);
}

int t_PositionCorrectUsr::CalOneCount(u32 v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

u8* t_PositionCorrectUsr::Record(int cellNumber) const {
  if (!m_pCells || cellNumber < 0 || cellNumber >= static_cast<int>(pos::c_nCellSize / pos::c_nRecordSize))
    return nullptr;
  return m_pCells + static_cast<size_t>(cellNumber) * pos::c_nRecordSize;
}

// Record numbers start at 1 so that 0 can end a chain. A number beyond the used bytes gives null,
// which also ends the walk at a bad link.
u8* t_PositionCorrectUsr::Overflow(u32 number) const {
  if (!m_pOverflow || number == 0 || u64{number} * pos::c_nRecordSize > Word(pos::c_nOffUsed)) return nullptr;
  return m_pOverflow + (number - 1) * pos::c_nRecordSize;
}

// Each key has a mask of the letters recorded for it. Each cell holds one letter with its count,
// plus a link to a chain of further letters in the overflow area. The cases below are an empty
// cell, the letter already in the cell, a letter new to the key, and a letter to be looked up in
// the chain.
bool t_PositionCorrectUsr::SetUsrData(int key, short x, short y, int meant) {
  if (key < 0 || key >= pos::c_nKeys || meant < 0 || meant >= pos::c_nKeys || !CheckCoordinates(x, y)) return false;
  u8* cell = Record(CalSavePos(key, x, y));
  if (!cell || !m_pKeys) return false;
  u8* maskAt = m_pKeys + 4 * static_cast<size_t>(key);
  const u32 mask = Get32(maskAt);
  const u32 bit = 1u << meant;
  const u32 v = Get32(cell + pos::c_nRecOffValue);
  // The letter is stored as meant + 1 above the count bits, so that a zero value marks an empty
  // cell.
  const u32 mine = static_cast<u32>(meant + 1) << pos::c_nCharShift;
  bool recorded = false;
  auto bump = [](u8* rec) {
    const u32 r = Get32(rec + pos::c_nRecOffValue);
    // A full count stays as it is, but the touch is still reported as recorded and added to the
    // total.
    if ((r & pos::c_nCountMask) < pos::c_nMaxTouchCount) Put32(rec + pos::c_nRecOffValue, r + 1);
  };
  if (GetChar(v) == 0) {
    Put32(cell + pos::c_nRecOffValue, mine | 1);
    Put16(cell + pos::c_nRecOffNext, 0);
    Put32(maskAt, mask | bit);
    recorded = true;
  } else if (GetChar(v) == meant + 1) {
    bump(cell);
    recorded = true;
  } else if (!(mask & bit)) {
    const u32 used = Word(pos::c_nOffUsed);
    // With two records in use the new one gets number 3 and starts at byte 2 * c_nRecordSize,
    // where Overflow(3) finds it once the used bytes are raised.
    const u32 number = used / pos::c_nRecordSize + 1;
    if (used + pos::c_nRecordSize > m_nOverflowCapacity || number > pos::c_nMaxNext) return false;
    // The cell's present record, link included, is copied out before the cell is overwritten; the
    // new letter becomes the head and points to the copy. A cell holding a that receives b then
    // reads b, a.
    std::memcpy(m_pOverflow + used, cell, pos::c_nRecordSize);
    Put32(cell + pos::c_nRecOffValue, mine | 1);
    Put16(cell + pos::c_nRecOffNext, static_cast<u16>(number));
    Put32(maskAt, mask | bit);
    SetWord(pos::c_nOffUsed, used + static_cast<u32>(pos::c_nRecordSize));
    recorded = true;
  } else {
    // Newest first, so the numbers along a chain decrease; following them
    // only while they do also ends a damaged chain.
    u32 next = ReadLe16(cell + pos::c_nRecOffNext);
    // Starts above the largest number so that the first link passes the decreasing test.
    u32 previous = pos::c_nMaxNext + 1;
    while (next != 0 && next < previous) {
      u8* rec = Overflow(next);
      if (!rec) break;
      if (GetChar(Get32(rec + pos::c_nRecOffValue)) == meant + 1) {
        bump(rec);
        recorded = true;
        break;
      }
      previous = next;
      next = ReadLe16(rec + pos::c_nRecOffNext);
    }
  }
  if (recorded) {
    const u32 total = Word(pos::c_nOffTotal);
    if (total <= c_nMaxTotal) SetWord(pos::c_nOffTotal, total + 1);
  }
  return recorded;
}

// Lists the letters recorded for the touched cell, newest first. chars and counts need room for 8
// entries. The counts are added to total, which is not reset here, so the caller must initialise
// it. A cell without data returns 0 and leaves the outputs untouched.
int t_PositionCorrectUsr::GetUsrData(int key, short x, short y, u16* chars, int* counts, int& total) const {
  if (!chars || !counts || key < 0 || key >= pos::c_nKeys || !CheckCoordinates(x, y) || !m_pKeys) return 0;
  if (Get32(m_pKeys + 4 * static_cast<size_t>(key)) == 0) return 0;
  const u8* rec = Record(CalSavePos(key, x, y));
  if (!rec || GetChar(Get32(rec + pos::c_nRecOffValue)) == 0) return 0;
  constexpr int c_nMaxChars = 8;
  int n = 0;
  // The used bytes bound the walk even over a chain that loops.
  u32 steps = Word(pos::c_nOffUsed) / pos::c_nRecordSize + 1;
  while (rec && steps-- > 0) {
    const u32 v = Get32(rec + pos::c_nRecOffValue);
    const int c = GetChar(v);
    // A record whose letter is out of range is passed over, but its link is still followed.
    if (c >= 1 && c <= pos::c_nKeys) {
      chars[n] = static_cast<u16>('a' + c - 1);
      counts[n] = GetNumber(v);
      total += GetNumber(v);
      if (++n == c_nMaxChars) break;
    }
    rec = Overflow(ReadLe16(rec + pos::c_nRecOffNext));
  }
  return n;
}

// ---- t_UsrCorrect ----

t_UsrCorrect* t_UsrCorrect::ms_pInstance = nullptr;

t_UsrCorrect::t_UsrCorrect() = default;

t_UsrCorrect::~t_UsrCorrect() {
  delete m_pPosUsr;
  delete m_pKeyUsr;
}

// Creates the object on first use. If neither part reports as attached after loading, the object
// is deleted and null is returned, so callers must handle null, and the next call tries to load
// again.
t_UsrCorrect* t_UsrCorrect::GetInstance() {
  if (ms_pInstance) return ms_pInstance;
  t_UsrCorrect* u = new (std::nothrow) t_UsrCorrect();
  if (!u) return nullptr;
  u->m_pPosUsr = new (std::nothrow) t_PositionCorrectUsr();
  u->m_pKeyUsr = new (std::nothrow) t_InputAdjusterUsr();
  u->LoadUsrDict(static_cast<int>(key::c_nVersionStartUp), 0, 0, 0);
  if (!u->UsrKeyIsAttached() && !u->UsrPosIsAttached()) {
    delete u;
    return nullptr;
  }
  ms_pInstance = u;
  return u;
}

void t_UsrCorrect::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

bool t_UsrCorrect::UsrPath(const u16* name, u16* out) {
  const u16* folder = t_DictFolderPath::ms_szUsrDictFolderPath;
  // Without a user folder there is no file: a relative path would land in
  // whatever the process's working folder is.
  if (!folder[0]) return false;
  return CombinePath(out, t_DictFolderPath::c_nCapacity, folder, name) != 0;
}

// The parameters are kept for EnsurePosPart, which may have to create the part later. Without a
// usable path Create gets null and still builds an empty layout, so learning works in memory.
void t_UsrCorrect::LoadUsrDict(int version, int p1, int p2, int p3) {
  u16 path[t_DictFolderPath::c_nCapacity];
  m_aParam[0] = p1;
  m_aParam[1] = p2;
  m_aParam[2] = p3;
  if (m_pPosUsr) {
    const bool ok = UsrPath(c_szPosFile, path);
    (void)m_pPosUsr->Create(ok ? path : nullptr, t_DictFolderPath::ms_szUsrDictFolderPath, version, p1, p2, p3);
  }
  if (m_pKeyUsr) {
    const bool ok = UsrPath(c_szKeyFile, path);
    (void)m_pKeyUsr->Create(ok ? path : nullptr, t_DictFolderPath::ms_szUsrDictFolderPath, version);
  }
}

bool t_UsrCorrect::EnsurePosPart() {
  if (!m_pPosUsr) m_pPosUsr = new (std::nothrow) t_PositionCorrectUsr();
  if (!m_pPosUsr) return false;
  if (m_pPosUsr->IsCreate() && m_pPosUsr->IsValid()) return true;
  u16 path[t_DictFolderPath::c_nCapacity];
  const bool ok = UsrPath(c_szPosFile, path);
  return m_pPosUsr->Create(ok ? path : nullptr, t_DictFolderPath::ms_szUsrDictFolderPath, pos::c_nVersion,
                           m_aParam[0], m_aParam[1], m_aParam[2]);
}

// Works like EnsurePosPart, except that an empty layout made here carries c_nVersionLearnt, while
// GetInstance passes c_nVersionStartUp.
bool t_UsrCorrect::EnsureKeyPart() {
  if (!m_pKeyUsr) m_pKeyUsr = new (std::nothrow) t_InputAdjusterUsr();
  if (!m_pKeyUsr) return false;
  if (m_pKeyUsr->IsCreate() && m_pKeyUsr->IsValid()) return true;
  u16 path[t_DictFolderPath::c_nCapacity];
  const bool ok = UsrPath(c_szKeyFile, path);
  return m_pKeyUsr->Create(ok ? path : nullptr, t_DictFolderPath::ms_szUsrDictFolderPath,
                           static_cast<int>(key::c_nVersionLearnt));
}

// Saves the second part even if the first one fails. Having nothing to save counts as success; a
// missing path, a kept file or a failed write makes the result false. Either result pointer may be
// null.
bool t_UsrCorrect::SaveUsrDict(e_usrSaveResult* posResult, e_usrSaveResult* keyResult) {
  u16 path[t_DictFolderPath::c_nCapacity];
  e_usrSaveResult p = USR_SAVE_NOTHING, k = USR_SAVE_NOTHING;
  if (m_pPosUsr) p = m_pPosUsr->SaveUsrDict(UsrPath(c_szPosFile, path) ? path : nullptr);
  if (m_pKeyUsr) k = m_pKeyUsr->SaveUsrDict(UsrPath(c_szKeyFile, path) ? path : nullptr);
  if (posResult) *posResult = p;
  if (keyResult) *keyResult = k;
  auto failed = [](e_usrSaveResult r) { return r != USR_SAVE_DONE && r != USR_SAVE_NOTHING; };
  return !failed(p) && !failed(k);
}

void t_UsrCorrect::SetParam(int p1, int p2, int p3) {
  if (p1 > 0) m_aParam[0] = p1;
  if (p2 > 0) m_aParam[1] = p2;
  if (p3 > 0) m_aParam[2] = p3;
  if (m_pPosUsr) m_pPosUsr->SetParam(p1, p2, p3);
}

int t_UsrCorrect::GetUsrEMInsDelSub(int a, int b, int p) const {
  return m_pKeyUsr ? m_pKeyUsr->GetProbEMIDS(a, b, p) : 0;
}
int t_UsrCorrect::GetUsrEMEx(int a, int b, int p) const { return m_pKeyUsr ? m_pKeyUsr->GetProbEMEx(a, b, p) : 0; }
int t_UsrCorrect::GetUsrLM(int first, int end, int prevFirst, int prevEnd) const {
  return m_pKeyUsr ? m_pKeyUsr->GetProbLM(first, end, prevFirst, prevEnd) : 0;
}

// Share of ones among the recent commits. Below the minimum number of commits it is 0. While there
// are fewer commits than window slots, the sum is divided by the commits: 9 ones in 12 such
// commits give 0.75.
double t_UsrCorrect::GetRatioOfJp() const {
  if (m_nMatchCount < c_nMinJpCommits) return 0.0;
  int sum = 0;
  for (int v : m_aJpWindow) sum += v;
  const int n = m_nMatchCount < c_nJpWindow ? m_nMatchCount : c_nJpWindow;
  return static_cast<double>(sum) / n;
}

int t_UsrCorrect::GetUsrPos(int key, short x, short y, u16* chars, int* counts, int& total) const {
  return m_pPosUsr ? m_pPosUsr->GetUsrData(key, x, y, chars, counts, total) : 0;
}

// The typed input is a run of triples, letter, x and y, so testing every third unit keeps a
// coordinate equal to '#' from passing as the separator. If none is found the result is at least
// count - 1, for example 8 for a count of 9, which the bounds checks of the analysis methods
// refuse.
int t_UsrCorrect::FindSharp(const short* data, int count) {
  int i = 0;
  for (; i < count; i += 3)
    if (data[i] == '#') return i;
  return i - 1;
}

// Letters of either case map to 0 to 25. The push methods turn -1 down, so two other characters
// that compare equal teach nothing.
int t_UsrCorrect::FilterChar(u16 c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

// Classifies the difference at which both sequences start. typed consists of triples; chosen has
// stride extra units after each letter, 0 for plain letters and 2 for triples. Each flag below is
// one hypothesis, cleared by the first letter that contradicts it.
int t_UsrCorrect::FindAdjustType(const short* typed, int typedUnits, const short* chosen, int chosenUnits, int stride) {
  if (!typed || !chosen || stride < 0 || stride > 2 || typedUnits < 1 || chosenUnits < 1) return ADJUST_NONE;
  // Distance between chosen letters. The letter counts that follow round up: 7 typed units give (7
  // + 2) / 3 = 3 letters, at units 0, 3 and 6.
  const int step = stride + 1;
  // Letters whose unit lies inside the given units.
  const int la = (typedUnits + 2) / 3, lb = (chosenUnits + stride) / step;
  if (la < 1 || lb < 1) return ADJUST_NONE;
  const int m = la < lb ? la : lb;
  auto T = [&](int i) { return FilterChar(static_cast<u16>(typed[3 * i])); };
  auto C = [&](int i) { return FilterChar(static_cast<u16>(chosen[step * i])); };
  // sub needs equal letters after the first. ins needs chosen to run one letter ahead, as in typed
  // ct for chosen act; del needs typed to run ahead, as in xcat for cat. tra needs the first two
  // swapped and the rest equal.
  bool sub = true;
  bool ins = lb > la || (lb == la && m > 1);
  bool del = la >= lb || (lb > la && la > 1);
  bool tra = m >= 2;
  for (int i = m - 1; i >= 0; --i) {
    if (sub && i >= 1 && T(i) != C(i)) sub = false;
    // Every index is checked against its sequence: chosen[i + 1] may not exist.
    if (ins && (i + 1 >= lb || C(i + 1) != T(i))) ins = false;
    if (del && i >= 1 && C(i - 1) != T(i)) del = false;
    if (tra) {
      if (i >= 2) {
        if (T(i) != C(i)) tra = false;
      } else if (i == 1) {
        if (T(1) != C(0)) tra = false;
      } else if (T(0) != C(1)) {
        tra = false;
      }
    }
  }
  // Several flags can survive, so exact length matches are tested first. Typed ba for chosen ab
  // keeps both del and tra, as typed[1] equals chosen[0]; with equal lengths it must end as
  // ADJUST_TRA before the looser del test is reached.
  if (ins && lb == la + 1) return ADJUST_INS;
  if (del && la == lb + 1) return ADJUST_DEL;
  if (tra && la == lb) return ADJUST_TRA;
  // One differing letter on each side, x for y, keeps both sub and del, so sub has to come before
  // the plain del test.
  if (sub) return ADJUST_SUB;
  if (ins) return ADJUST_INS;
  if (del) return ADJUST_DEL;
  if (tra) return ADJUST_TRA;
  return ADJUST_NONE;
}

bool t_UsrCorrect::PushUsrPositionInfo(int key, short x, short y, int meant) {
  if (key < 0 || key > 26 || meant < 0 || meant > 26) return false;
  if (!EnsurePosPart()) return false;
  return m_pPosUsr->SetUsrData(key, x, y, meant);
}

// 26 stands for an absent letter: nothing typed for ADJUST_INS, nothing meant for ADJUST_DEL, and
// no letter before when given as prev. ADJUST_TRA goes to a table of its own. For ADJUST_INS typed
// is not stored but must still be in range.
bool t_UsrCorrect::PushUsrAdjustEMInfo(int typed, int prev, int meant, int type) {
  if (typed < 0 || typed > 26 || prev < 0 || prev > 26 || meant < 0 || meant > 26 || type < 0 || type > 3)
    return false;
  if (!EnsureKeyPart()) return false;
  bool ok;
  switch (type) {
    case ADJUST_INS: ok = m_pKeyUsr->SetEMInDelSub(26, meant, prev); break;
    case ADJUST_TRA: ok = m_pKeyUsr->SetEMEx(typed, meant, prev); break;
    case ADJUST_DEL: ok = m_pKeyUsr->SetEMInDelSub(typed, 26, prev); break;
    default: ok = m_pKeyUsr->SetEMInDelSub(typed, meant, prev); break;
  }
  // A part that started from an empty layout counts as attached from its first change on.
  if (ok) m_pKeyUsr->SetUsrDataAttach(true);
  return ok;
}

bool t_UsrCorrect::PushUsrLMInfo(int direction, int id, int prevId) {
  if (id < 0 || id >= key::c_nSylIds) return false;
  if (!EnsureKeyPart()) return false;
  bool ok = false;
  if (direction == 1) ok = m_pKeyUsr->IncreaseUsrLM(id, prevId);
  if (direction == -1) ok = m_pKeyUsr->ReduceUsrLM(id, prevId);
  if (ok) m_pKeyUsr->SetUsrDataAttach(true);
  return ok;
}

namespace {
// Ids of a length-prefixed id string: the byte length in unit 0, walked by
// that length (ids may be 0), at most cap of them.
int IdCount(const short* pyIds, int cap) {
  if (!pyIds || pyIds[0] <= 0) return 0;
  const int n = static_cast<u16>(pyIds[0]) / 2;
  return n < cap ? n : cap;
}
}  // namespace

// A single id is counted on its own, while longer strings are counted as pairs only: ids 5, 9, 2
// add 9 after 5 and 2 after 9, and no unigram.
bool t_UsrCorrect::PositiveFeedBackUsrLM(const short* pyIds) {
  const int n = IdCount(pyIds, c_nMaxIds);
  if (n == 0) return false;
  const short* ids = pyIds + 1;
  if (n == 1) return PushUsrLMInfo(1, ids[0], -1);
  bool any = false;
  // The right side of |= is evaluated each time, so a refused pair does not stop the later ones.
  for (int i = 1; i < n; ++i) any |= PushUsrLMInfo(1, ids[i], ids[i - 1]);
  return any;
}

// Takes back one count: the last pair of the first context string if it has two or more ids. With
// a single id the predecessor is the first id of the second string, or -1, the unigram, when that
// string is empty or not delivered.
bool t_UsrCorrect::NegativeFeedBackUsrLM() {
  if (!g_pContext) return false;
  u16 ids[3][64] = {};
  u16 words[3][64] = {};
  int info[3] = {};
  const int got = g_pContext->GetPreThreeContext(ids, words, info);
  if (got <= 0) return false;
  auto len = [](const u16* s) {
    int n = 0;
    while (n < 64 && s[n]) ++n;
    return n;
  };
  const int n0 = len(ids[0]);
  if (n0 >= 2) return PushUsrLMInfo(-1, ids[0][n0 - 1], ids[0][n0 - 2]);
  if (n0 == 1) {
    const int prev = (got >= 2 && len(ids[1]) > 0) ? ids[1][0] : -1;
    return PushUsrLMInfo(-1, ids[0][0], prev);
  }
  return false;
}

// Shifts 1 into the window for an abbreviated match, and a mixed match counts as one if it has
// exactly one id. A full match or any other mixed one shifts in 0. Other types leave the window as
// it is, but the commit is still counted.
void t_UsrCorrect::SetArcMatchType(int matchType, const short* pyIds) {
  const bool abbrev = ((matchType & c_nMatchAbbrev) && !(matchType & c_nMatchMixed)) ||
                      ((matchType & c_nMatchMixed) && IdCount(pyIds, c_nMaxIds) == 1);
  auto shiftIn = [this](int v) {
    for (int i = 0; i + 1 < c_nJpWindow; ++i) m_aJpWindow[i] = m_aJpWindow[i + 1];
    m_aJpWindow[c_nJpWindow - 1] = v;
  };
  if (abbrev) {
    shiftIn(1);
  } else if (matchType & (c_nMatchFull | c_nMatchMixed)) {
    shiftIn(0);
  }
  ++m_nMatchCount;
}

// Compares the typed triples before s with the plain letters behind it. Each letter that agrees
// confirms its own touch position. The comparison ends at the first mismatch, but the match type
// and the ids are still recorded.
bool t_UsrCorrect::AnalysisFieldSC(const short* data, int count, int s, const short* pyIds, int matchType) {
  if (s <= 2 || s + 1 >= count) return false;
  bool any = false;
  for (int i = 0; 3 * i + 2 < s && s + 1 + i < count; ++i) {
    const int a = FilterChar(static_cast<u16>(data[3 * i])), b = FilterChar(static_cast<u16>(data[s + 1 + i]));
    if (a != b) break;
    any |= PushUsrPositionInfo(a, data[3 * i + 1], data[3 * i + 2], a);
  }
  SetArcMatchType(matchType, pyIds);
  any |= PositiveFeedBackUsrLM(pyIds);
  return any;
}

// Walks typed triples and chosen letters with separate indexes and tolerates one difference. Typed
// helo for chosen hello agrees on h, e and l; then o meets l, FindAdjustType finds the o one place
// further on and reports ADJUST_INS, and i and j advance by 1 and 2.
bool t_UsrCorrect::AnalysisFieldSA(const short* data, int count, int s) {
  if (s < 3 || s + 1 >= count) return false;
  bool any = false;
  int i = 0, j = s + 1;
  int k = -1, kChosen = -1, t = ADJUST_NONE;
  while (3 * i + 2 < s && j < count) {
    const int a = FilterChar(static_cast<u16>(data[3 * i])), b = FilterChar(static_cast<u16>(data[j]));
    if (a == b) {
      any |= PushUsrPositionInfo(a, data[3 * i + 1], data[3 * i + 2], a);
      ++i;
      ++j;
      continue;
    }
    if (k >= 0) break;  // a second difference
    t = FindAdjustType(data + 3 * i, s - 3 * i, data + j, count - j, 0);
    if (t == ADJUST_NONE) break;
    k = i;
    kChosen = j;
    switch (t) {
      case ADJUST_INS: i += 1; j += 2; break;
      case ADJUST_DEL: i += 1; break;
      // Both sides step over the swapped pair.
      case ADJUST_TRA: i += 2; j += 2; break;
      default: i += 1; j += 1; break;
    }
  }
  // The edit is recorded after the walk, even if that stopped at a second difference; positions
  // confirmed on the way stay recorded too.
  if (k >= 0) {
    const int typed = FilterChar(static_cast<u16>(data[3 * k]));
    const int prev = k == 0 ? 26 : FilterChar(static_cast<u16>(data[3 * (k - 1)]));
    // The chosen letter is the one at the difference, not at the typed index.
    const int meant = FilterChar(static_cast<u16>(data[kChosen]));
    any |= PushUsrAdjustEMInfo(typed, prev, meant, t);
    // With ADJUST_SUB the touch itself landed on the wrong letter, so its position is learnt for
    // the meant one as well.
    if (t == ADJUST_SUB) any |= PushUsrPositionInfo(typed, data[3 * k + 1], data[3 * k + 2], meant);
  }
  return any;
}

bool t_UsrCorrect::AnalysisFieldSS(const short* data, int count, int s) {
  // One whole triple has to follow the separator: with s = 3 it covers units 4 to 6, so count must
  // be at least 7.
  if (s < 3 || count <= s + 3) return false;
  bool any = false;
  int i = 0, j = s + 1;  // j: unit index of the retyped triple
  int k = -1, kChosen = -1, t = ADJUST_NONE;
  while (3 * i + 2 < s && j + 2 < count) {
    if (data[3 * i] == data[j]) {
      const int a = FilterChar(static_cast<u16>(data[3 * i]));
      any |= PushUsrPositionInfo(a, data[3 * i + 1], data[3 * i + 2], a);
      ++i;
      j += 3;
      continue;
    }
    if (k >= 0) break;
    // The input behind the separator is triples here, hence stride 2, and j steps by 3 for each
    // letter.
    t = FindAdjustType(data + 3 * i, s - 3 * i, data + j, count - j, 2);
    if (t == ADJUST_NONE) break;
    k = i;
    kChosen = j;
    switch (t) {
      case ADJUST_INS: i += 1; j += 6; break;
      case ADJUST_DEL: i += 1; break;
      case ADJUST_TRA: i += 2; j += 6; break;
      default: i += 1; j += 3; break;
    }
  }
  if (k >= 0) {
    const int typed = FilterChar(static_cast<u16>(data[3 * k]));
    const int prev = k == 0 ? 26 : FilterChar(static_cast<u16>(data[3 * (k - 1)]));
    const int retyped = FilterChar(static_cast<u16>(data[kChosen]));
    // Both touches teach something: the first landed on typed while retyped was meant, and the
    // second confirms the position of retyped itself.
    any |= PushUsrPositionInfo(typed, data[3 * k + 1], data[3 * k + 2], retyped);
    any |= PushUsrPositionInfo(retyped, data[kChosen + 1], data[kChosen + 2], retyped);
    any |= PushUsrAdjustEMInfo(typed, prev, retyped, t);
  }
  return any;
}

// A rejection is handled before the data check, because it works from the stored context and needs
// no data. pyIds and matchType matter for FIELD_AS_TYPED alone. False covers unusable input as
// well as input from which nothing was recorded.
bool t_UsrCorrect::ImportPosCorrectUsrInfo(const short* data, int count, int field, int kind, const short* pyIds,
                                           int matchType) {
  if (kind != c_nImportKind) return false;
  if (field == FIELD_REJECTED) return NegativeFeedBackUsrLM();
  if (!data || count <= 0) return false;
  const int s = FindSharp(data, count);
  switch (field) {
    case FIELD_AS_TYPED: return AnalysisFieldSC(data, count, s, pyIds, matchType);
    case FIELD_ONE_CORRECTION: return AnalysisFieldSA(data, count, s);
    case FIELD_RETYPED: return AnalysisFieldSS(data, count, s);
    default: return false;
  }
}
