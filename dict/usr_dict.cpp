/*
 * Keeps a user's learnt words in a named shared memory block: an index sorted by syllable string,
 * then a data area of variable-length records the index points into by offset. Loading checks and
 * measures the whole file before a second pass fills the block. Learning finds the syllable group
 * by binary search and either raises a word's frequency or inserts a record. Deleting sets the
 * frequency to 0, and the space comes back when the block is compacted; saving writes the live
 * words. Growth builds a larger block under the next version number, published in a small header
 * block so that other holders can follow. Growth and compaction move records, so pointers and
 * positions taken earlier must not be used afterwards.
 */
#include "dict/usr_dict.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "dict/dict_folder_path.h"
#include "dict/syllable_table.h"
#include "dict/usr_dict_layout.h"
#include "dict/usr_dict_services.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/data_files_name.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_usrDictLayout;

// One setting for every dictionary object. While false, Stage reports syllable strings longer than
// the search only through hasLonger; when true it lists them as well, except in the by-length
// search.
bool t_usrDict::sm_bCompleteMatch = false;

namespace {

// A learning waits this many tries for a save to finish before it gives up;
// a save waits as long for a learning (never for another save).
constexpr u32 c_nLearnSpins = 1000000;

constexpr u32 c_nBadSuffixUnits = 4;  // ".bad"

// Header totals stop at 0xFFFFFFFF instead of wrapping to a small number. The test subtracts first
// so that it cannot overflow itself: 0xFFFFFFF0 + 0x20 compares against 0xFFFFFFDF and gives
// 0xFFFFFFFF.
u32 SatAdd(u32 a, u32 b) { return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b; }
// The floor of 0 matters because a total that stopped at its ceiling may be smaller than the sum
// of its parts; 5 - 9 gives 0, not a huge number.
u32 SatSub(u32 a, u32 b) { return a > b ? a - b : 0; }

// Well-formed UTF-16: every high surrogate directly followed by a low one, no
// low surrogate alone.
bool WellFormedUnits(const u8* p, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    const u16 u = ReadLe16(p + 2 * i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate as the last unit has no partner, and reading one would run past the n
      // units.
      if (i + 1 >= n) return false;
      const u16 v = ReadLe16(p + 2 * (i + 1));
      if (v < 0xDC00 || v > 0xDFFF) return false;
      // Steps over the low half just accepted; otherwise the next turn would take it for a lone
      // low surrogate and refuse the text.
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

// The length is judged before any id is read, and an empty string is refused. Loading, learning,
// importing and the check before a save all use this test, so they agree on what a syllable string
// may be.
bool SyllablesLegal(const u8* p, u32 bytes) {
  if (bytes % 2 != 0 || bytes < 2 || bytes > c_nMaxSyllableBytes) return false;
  for (u32 i = 0; i < bytes; i += 2)
    if (ReadLe16(p + i) > c_nMaxSyllableId) return false;
  return true;
}

// The types whose words need not have one unit per syllable.
bool LengthExempt(u32 type) {
  switch (type) {
    case 14: case 27: case 33: case 39: case 40: case 45: case 46: case 47: case 49: case 50: case 51:
      return true;
    default:
      return false;
  }
}

// Takes the syllable string, not the word: two bytes mean one id. The symbol id and the first
// digit id do not count towards the single-character total.
bool CountsAsSingleChar(const u8* sylLstr) {
  if (n_lstring::ByteLen(sylLstr) != 2) return false;
  const u16 id = n_lstring::UnitAt(sylLstr, 0);
  return id != c_nSymbolId && id != c_nDigitIdBase;
}

// Units from 0x80 up become '?', so the result is plain ASCII and may differ from the source. At
// most cap - 1 characters are copied to leave room for the terminator; cap must be at least 1.
void Narrow(const u16* s, char* out, int cap) {
  int i = 0;
  for (; s[i] && i < cap - 1; ++i) out[i] = s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
  out[i] = 0;
}

// Record parts at a record.
inline const u8* SylOf(const u8* rec) { return rec + 2 + n_lstring::ByteLen(rec); }
// A record keeps no offsets to its inner parts; each is reached by stepping over the
// length-prefixed strings before it. With a 4-byte word and 4 bytes of syllables, the input codes
// start at 2 + 4 + 2 + 4 = 12.
inline const u8* InputOf(const u8* rec) {
  const u8* s = SylOf(rec);
  return s + 2 + n_lstring::ByteLen(s);
}
inline const u8* CorrOf(const u8* rec) {
  const u8* s = InputOf(rec);
  return s + 2 + n_lstring::ByteLen(s);
}
// The attached bytes follow the fourth string and carry no length of their own: their size is
// m_nAppInfoBytes + m_nWordInfoBytes, app bytes first. A block must therefore be read with the
// sizes it was written with.
inline const u8* AttachOf(const u8* rec) {
  const u8* s = CorrOf(rec);
  return s + 2 + n_lstring::ByteLen(s);
}

}  // namespace

// The loader's measurement of a file (first pass) and its running state.
struct t_usrDict::t_scan {
  bool m_bOld = false;
  u32 m_nPseudoTime = 0;
  // Counts records that will stand in the block; deleted and broken ones are left out. The filling
  // pass must arrive at the same number.
  u32 m_nKeptWords = 0;
  u64 m_nDataBytes = 0;
  // Counts broken records only. Deleted words in the file are dropped without being counted here.
  u32 m_nSkipped = 0;
  e_refusal m_eWhy = e_accepted;
};

const char* t_usrDict::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoBlock: return "no data block";
    case e_refusedNoHeaderBlock: return "no header block";
    case e_refusedNoFile: return "file does not open";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedMagic: return "unknown magic";
    case e_refusedFixedBytes: return "fixed part not 9 bytes";
    case e_refusedAttachSize: return "attach size above 255";
    case e_refusedTooManyWords: return "more words than the dictionary holds";
    case e_refusedOldNameTable: return "syllable-name table broken";
    case e_refusedTruncatedGroup: return "group runs past the end";
    case e_refusedTruncatedRecord: return "word record runs past the end";
    case e_refusedGroupWords: return "groups hold more words than counted";
    case e_refusedWordCount: return "groups hold fewer words than counted";
    case e_refusedTrailingBytes: return "bytes after the last group";
    case e_refusedCannotGrow: return "block cannot hold the words";
    case e_refusedCheckData: return "loaded block inconsistent";
  }
  return "?";
}

// Several reasons share a code, so m_eRefusal has to be read for the exact one. The value -10 is
// missing here because it is no refusal: InitUsrMemFromFile returns it for a block already loaded
// but without words.
int t_usrDict::CodeOf(e_refusal why) {
  switch (why) {
    case e_accepted: return 1;
    case e_refusedNoBlock: return -4;
    case e_refusedNoHeaderBlock: return -12;
    case e_refusedNoFile: return -5;
    case e_refusedShortHeader:
    case e_refusedOldNameTable:
    case e_refusedTruncatedGroup:
    case e_refusedTruncatedRecord: return -8;
    case e_refusedMagic: return -6;
    case e_refusedTooManyWords: return -7;
    case e_refusedCannotGrow: return -11;
    case e_refusedCheckData: return -9;
    case e_refusedFixedBytes:
    case e_refusedAttachSize:
    case e_refusedGroupWords:
    case e_refusedWordCount:
    case e_refusedTrailingBytes: return -1;
  }
  return -1;
}

int t_usrDict::Refuse(e_refusal why) {
  m_eRefusal = why;
  return CodeOf(why);
}

t_usrDict::t_usrDict() { ClearLastBlockInfo(); }

t_usrDict::~t_usrDict() = default;

// ---- Block access -----------------------------------------------------------

void t_usrDict::SetHdr(u32 off, u32 v) { StoreLe32(Base() + off, v); }
// The data bytes budgeted for each index slot; capacity times this is the size of the data area.
// Raising the syllable reserve is how the data area grows without adding slots.
u32 t_usrDict::PerWordSize(u32 sylReserve) const {
  return n_usrDictLayout::PerWordSize(m_nAppInfoBytes, m_nWordInfoBytes, sylReserve);
}
// Both stamps must be present. They mark a block whose contents are complete, which makes
// InitUsrMemFromFile use it as it stands rather than read the file over it.
bool t_usrDict::HasLoadedStamp() const {
  return Base() && Hdr(c_nOffStamp1) == c_nStamp1 && Hdr(c_nOffStamp2) == c_nStamp2;
}
void t_usrDict::WriteStamps() {
  SetHdr(c_nOffStamp1, c_nStamp1);
  SetHdr(c_nOffStamp2, c_nStamp2);
}
// Without stamps the block counts as not loaded, so the next load fills it from the file.
void t_usrDict::ClearStamps() {
  SetHdr(c_nOffStamp1, 0);
  SetHdr(c_nOffStamp2, 0);
}
// Lives in the block, so all holders see one value. It changes when index positions move, and the
// undo list and the range cache are used only while the serial they noted still matches.
u32 t_usrDict::LayoutSerial() const { return Hdr(c_nOffLayoutSerial); }

namespace {
// Counts block swaps across all dictionary objects of this process; unlike the layout serial it is
// not kept in shared memory.
std::atomic<u32> g_nMovedBlocks{0};
}  // namespace

u32 t_usrDict::MovedBlocks() { return g_nMovedBlocks.load(std::memory_order_acquire); }
void t_usrDict::NoteBlockMoved() { g_nMovedBlocks.fetch_add(1, std::memory_order_acq_rel); }
// Users compare the serial only for equality, so wrapping around is no problem in itself.
void t_usrDict::BumpLayoutSerial() { SetHdr(c_nOffLayoutSerial, LayoutSerial() + 1); }

// Counts index slots, deleted words included, because a delete leaves the slot in place.
// GetLiveWordCount leaves them out at the cost of walking the index.
u32 t_usrDict::GetWordCount() const { return Hdr(c_nOffWordCountMem); }
u32 t_usrDict::GetIndexCapacity() const { return Hdr(c_nOffIndexCapacity); }
u32 t_usrDict::GetPseudoTime() const { return Hdr(c_nOffPseudoTimeMem); }
u32 t_usrDict::GetLearnTotal() const { return Hdr(c_nOffLearnTotalMem); }
u32 t_usrDict::GetLiveWordCount() const {
  u32 n = 0;
  const u32 count = GetWordCount();
  for (u32 i = 0; i < count; ++i)
    if (ReadLe16(IndexRec(i) + c_nIdxFreq) != 0) ++n;
  return n;
}

// Applies to loading and to the record checks. AddUnlocked and ImportFile use c_nMaxWordBytes
// whatever the dictionary.
u32 t_usrDict::MaxWordBytes() const {
  return (m_eStdId == e_usrDictSysSmile || m_eStdId == e_usrDictSysCloudSmile) ? c_nMaxEmoticonWordBytes
                                                                               : c_nMaxWordBytes;
}

// Appends the version in hex, highest digit first and with leading zeros, so each version names a
// block of its own. With four digits, version 26 would end the name in 001A.
std::u16string t_usrDict::DataBlockName(u32 version) const {
  static const char c_hex[] = "0123456789ABCDEF";
  std::u16string name = m_mapBaseName;
  for (int i = 0; i < c_nVersionDigits; ++i)
    name.push_back(static_cast<u16>(c_hex[(version >> (4 * (c_nVersionDigits - 1 - i))) & 0xF]));
  return name;
}

// Publishing the number is what makes other holders of the dictionary move to this block in
// UpdateShareMemOfUsrDict.
void t_usrDict::WriteVersion() {
  if (m_headerMem.IsValid()) StoreLe32(m_headerMem.GetData() + c_nOffVersion, m_nVersion);
}

// Creates the block under m_mapName, so callers set the version and name first and must put both
// back on failure. The size is summed in 64 bits and bounded before the cast, since CreateMem
// takes an int.
bool t_usrDict::MakeBlock(u32 capacity, u32 sylReserve, t_shareMem& out) {
  const u64 payload = u64{c_nPayloadHead} + IndexBytes(capacity) + u64{capacity} * PerWordSize(sylReserve);
  if (payload > 0x7FFFFFFF - t_shareMem::kHeaderArea) return false;
  if (!out.CreateMem(m_mapName.c_str(), static_cast<int>(payload))) {
    m_eBlockRefusal = out.GetRefusal();
    return false;
  }
  return true;
}

// Lays out an empty block: payload head, then capacity index records, then the data area. It
// clears the header only, and the caller must already hold a block large enough for these sizes.
// The clock starts at 1.
void t_usrDict::InitEmptyHeader(u32 capacity, u32 sylReserve) {
  std::memset(Base() + c_nOffHeader, 0, c_nHeaderBytes);
  const u32 dataCap = capacity * PerWordSize(sylReserve);
  SetHdr(c_nOffPseudoTimeMem, 1);
  SetHdr(c_nOffUsedBytes, EmptyUsedBytes(capacity));
  SetHdr(c_nOffSylReserve, sylReserve);
  SetHdr(c_nOffPayloadBytes, c_nPayloadHead + IndexBytes(capacity) + dataCap);
  SetHdr(c_nOffDataCapacity, dataCap);
  SetHdr(c_nOffIndexCapacity, capacity);
}

// Forgets the words but keeps capacity and reserve. The old bytes remain in the data area,
// unreachable with a count of 0. The serial moves so that positions cached by any holder are no
// longer used.
void t_usrDict::ResetToEmpty() {
  SetHdr(c_nOffWordCountMem, 0);
  SetHdr(c_nOffDataEnd, 0);
  SetHdr(c_nOffRecordBytes, 0);
  SetHdr(c_nOffLearnTotalMem, 0);
  SetHdr(c_nOffTimeTotal, 0);
  SetHdr(c_nOffSingleCharTotal, 0);
  SetHdr(c_nOffAssocTotal, 0);
  SetHdr(c_nOffPseudoTimeMem, 1);
  SetHdr(c_nOffUsedBytes, EmptyUsedBytes(GetIndexCapacity()));
  BumpLayoutSerial();
}

// The undo list fills from slot 2 down to slot 0, so 3 means that it is empty.
void t_usrDict::ClearLastBlockInfo() {
  std::memset(m_aLastBlock, 0, sizeof(m_aLastBlock));
  m_nLastSlot = 3;
}

// ---- Create and load -------------------------------------------------------

int t_usrDict::Create(const u16* fileName, const u16* mapBaseName, const u16* headerMapName, int maxBytes,
                      int maxWords, int capacity, bool inUserFolder) {
  // Returns 0 when names do not fit or a block cannot be had. A missing or refused file is not a
  // failure: the dictionary then starts empty and the result is 1.
  if (!fileName || !mapBaseName || !headerMapName) return 0;
  const u16* folder = inUserFolder ? t_DictFolderPath::ms_szUsrDictFolderPath : t_DictFolderPath::ms_szSysDictFolderPath;
  u16 filePath[sc_nNameUnits];
  if (!t_dataFilesName::catPathAndName(folder, fileName, filePath, sc_nNameUnits)) return 0;
  // Room for the ".bad" name of a refused file.
  if (s_strlen16(filePath) + static_cast<int>(c_nBadSuffixUnits) >= sc_nNameUnits) return 0;
  // The data block's name is the base plus the version digits, and the strict comparison leaves a
  // unit for the terminator.
  if (s_strlen16(headerMapName) >= sc_nNameUnits || s_strlen16(mapBaseName) + c_nVersionDigits >= sc_nNameUnits)
    return 0;
  m_filePath = filePath;
  m_headerMapName = headerMapName;
  m_mapBaseName = mapBaseName;
  m_bInUserFolder = inUserFolder;
  // A missing byte limit replaces both limits: with maxBytes 0 and maxWords 9000 the dictionary
  // still gets 5000 words.
  if (maxBytes <= 0) {
    maxBytes = 262144;
    maxWords = 5000;
  }
  if (maxWords <= 0) maxWords = 5000;
  m_nMaxBytes = static_cast<u32>(maxBytes);
  m_nMaxWords = static_cast<u32>(maxWords);
  if (capacity <= 0) capacity = static_cast<int>(c_nGrowStep);
  if (static_cast<u32>(capacity) > m_nMaxWords) capacity = static_cast<int>(m_nMaxWords);
  m_nInitCapacity = static_cast<u32>(capacity);
  ClearLastBlockInfo();
  ClearStageCache();

  // Opening comes before creating, because a block that already exists carries the version other
  // holders are using.
  if (!m_headerMem.OpenMem(m_headerMapName.c_str()) &&
      !m_headerMem.CreateMem(m_headerMapName.c_str(), c_nHeaderBlockPayload)) {
    m_eBlockRefusal = m_headerMem.GetRefusal();
    return 0;
  }
  // A block of that name made by someone else may be of any size.
  if (m_headerMem.GetSize() < c_nOffVersion + 4) {
    m_headerMem.Destroy();
    return 0;
  }
  // A stored 0 counts as version 1, since UpdateShareMemOfUsrDict reads 0 as no version published.
  const u32 stored = ReadLe32(m_headerMem.GetData() + c_nOffVersion);
  m_nVersion = stored > 1 ? stored : 1;
  m_mapName = DataBlockName(m_nVersion);
  if (!m_shareMem.OpenMem(m_mapName.c_str()) && !MakeBlock(m_nInitCapacity, c_nFirstSylReserve, m_shareMem)) return 0;
  // A stamped block must fit its own recorded sizes and pass CheckData before its offsets are
  // followed. An unstamped one must have room for the initial layout, which is about to be written
  // into it.
  if (m_shareMem.GetSize() < c_nOffIndex ||
      (HasLoadedStamp() && (u64{Hdr(c_nOffPayloadBytes)} + c_nBlockHead > m_shareMem.GetSize() || !CheckData())) ||
      (!HasLoadedStamp() && u64{c_nOffIndex} + IndexBytes(m_nInitCapacity) +
                                    u64{m_nInitCapacity} * PerWordSize(c_nFirstSylReserve) > m_shareMem.GetSize())) {
    m_shareMem.Destroy();
    m_headerMem.Destroy();
    return 0;
  }
  // A stamped block holds words already, and laying it out again would drop them.
  if (!HasLoadedStamp()) InitEmptyHeader(m_nInitCapacity, c_nFirstSylReserve);

  t_fileRead file;
  const bool opened = file.Open(m_filePath.c_str()) == 1;
  const int r = InitUsrMemFromFile(opened ? &file : nullptr);
  file.Close();
  if (r != 1) {
    // The value -10 means that the block was already loaded and merely has no words, so there is
    // nothing to reset and no file to put aside.
    if (r != -10) ResetToEmpty();
    if (r != -10) AfterRefusedFile(opened);
  }
  // The stamps are written after the contents, so a block carrying them is complete or
  // deliberately empty.
  m_bLoaded = true;
  ClearLastBlockInfo();
  WriteStamps();
  WriteVersion();
  return 1;
}

// With no file, or no block to load it into, there is nothing to put aside. Once m_bKeepFile is
// set, SaveUnlocked reports e_saveKept and ClearAll leaves the file as it is.
void t_usrDict::AfterRefusedFile(bool fileExisted) {
  if (!fileExisted || m_eRefusal == e_refusedNoFile || m_eRefusal == e_refusedNoBlock ||
      m_eRefusal == e_refusedNoHeaderBlock)
    return;
  char path[t_fileWrite::sc_nPathCapacity];
  Narrow(m_filePath.c_str(), path, sizeof(path));
  LogAttachRefusal(path, RefusalText(m_eRefusal));
  // The refused file is the user's only copy of those words: it goes aside,
  // beside any refused before it, and while it cannot, no save replaces it.
  if (!SetRefusedFileAside(path)) m_bKeepFile = true;
}

int t_usrDict::LoadUsrDict(bool keepBlock) {
  // Without keepBlock the file is read into a new block of the initial size under the next
  // version. With it, a block that bears its stamps is used as it stands and the file is not read.
  if (!keepBlock) {
    ++m_nVersion;
    m_mapName = DataBlockName(m_nVersion);
    t_shareMem fresh;
    if (!MakeBlock(m_nInitCapacity, c_nFirstSylReserve, fresh)) {
      // Number and name must again describe the block still mapped, or later steps would look for
      // one that was not made.
      --m_nVersion;
      m_mapName = DataBlockName(m_nVersion);
      return 0;
    }
    // After the swap fresh holds the old block, and pointers into that block must no longer be
    // used.
    m_shareMem.Swap(fresh);
    NoteBlockMoved();
    if (!HasLoadedStamp()) InitEmptyHeader(m_nInitCapacity, c_nFirstSylReserve);
    WriteVersion();
  }
  t_fileRead file;
  const bool opened = file.Open(m_filePath.c_str()) == 1;
  const int r = InitUsrMemFromFile(opened ? &file : nullptr);
  file.Close();
  if (r != 1 && r != -10) {
    ResetToEmpty();
    AfterRefusedFile(opened);
  }
  m_bLoaded = true;
  ClearLastBlockInfo();
  ClearStageCache();
  WriteStamps();
  return 1;
}

int t_usrDict::InitUsrMemFromFile(t_fileRead* file) {
  m_eRefusal = e_accepted;
  m_nSkippedWords = 0;
  if (!Base()) return Refuse(e_refusedNoBlock);
  // Returns before the file is looked at, so words learnt by another holder are not replaced by
  // the older ones on disk.
  if (HasLoadedStamp()) return GetWordCount() == 0 ? -10 : 1;
  if (!m_headerMem.IsValid()) return Refuse(e_refusedNoHeaderBlock);
  WriteVersion();
  if (!file || !file->IsOpen()) return Refuse(e_refusedNoFile);
  const u8* data = file->Data();
  const size_t size = static_cast<size_t>(file->GetFileSize());
  if (!data && size) return Refuse(e_refusedShortHeader);

  // First pass: verify the whole file and measure what it needs, without
  // touching the block; a refused file leaves the block as it was.
  t_scan scan;
  if (!ParseFile(data, size, scan, false)) return Refuse(scan.m_eWhy);

  // Capacity rises in steps and ends at m_nMaxWords. The loop in between terminates because
  // ParseFile refuses a file counting more words than that. With a step of 1000, growing from 1000
  // for 2500 words gives 3000, unless the maximum is lower.
  u32 capacity = GetIndexCapacity();
  u32 reserve = Hdr(c_nOffSylReserve);
  while (capacity < scan.m_nKeptWords) capacity = std::min(capacity + m_nGrowStep, m_nMaxWords);
  auto dataCap = [&](u32 res) { return u64{capacity} * PerWordSize(res); };
  // The slack keeps some data space free after the load. The reserve doubles while below 12 and
  // then jumps to its maximum, so 8 becomes 16 and 16 becomes c_nMaxSylReserve.
  while (dataCap(reserve) < scan.m_nDataBytes + c_nLoadSlack && reserve < c_nMaxSylReserve)
    reserve = reserve < 12 ? reserve * 2 : c_nMaxSylReserve;
  if (dataCap(reserve) < scan.m_nDataBytes + c_nLoadSlack) return Refuse(e_refusedCannotGrow);

  // Zero the payload after the block head (and resize the block when the
  // words need more room), then the second pass fills it.
  if (capacity != GetIndexCapacity() || reserve != Hdr(c_nOffSylReserve) || Hdr(c_nOffPayloadBytes) == 0) {
    t_shareMem fresh;
    const u32 oldVersion = m_nVersion;
    ++m_nVersion;
    m_mapName = DataBlockName(m_nVersion);
    if (!MakeBlock(capacity, reserve, fresh)) {
      m_nVersion = oldVersion;
      m_mapName = DataBlockName(m_nVersion);
      return Refuse(e_refusedCannotGrow);
    }
    m_shareMem.Swap(fresh);
    NoteBlockMoved();
    WriteVersion();
  }
  // Clearing starts after the block head, so what the head holds survives.
  std::memset(Base() + c_nBlockHead, 0, m_shareMem.GetSize() - c_nBlockHead);
  InitEmptyHeader(capacity, reserve);
  SetHdr(c_nOffPseudoTimeMem, scan.m_nPseudoTime);
  t_scan fill;
  // Both passes make the same choices from the same bytes, so their word counts must agree. If
  // not, the half-filled block is emptied rather than kept.
  if (!ParseFile(data, size, fill, true) || fill.m_nKeptWords != scan.m_nKeptWords) {
    std::memset(Base() + c_nBlockHead, 0, m_shareMem.GetSize() - c_nBlockHead);
    InitEmptyHeader(capacity, reserve);
    return Refuse(e_refusedCannotGrow);
  }
  m_nSkippedWords = scan.m_nSkipped;
  DueWithIllegalTime();
  // Words of the old layout are joined by those in the older data files. They go through
  // AddUnlocked, which does nothing while m_bLoaded is false, so the flag is set ahead of the
  // callers' own setting.
  if (scan.m_bOld && m_bInputStr) {
    m_bLoaded = true;  // the imported words are learnt into this block
    LoadUsrDataBeforeCore57();
  }
  // Runs after the imports, so it also covers the records they added.
  if (!CheckData()) {
    std::memset(Base() + c_nBlockHead, 0, m_shareMem.GetSize() - c_nBlockHead);
    InitEmptyHeader(capacity, reserve);
    return Refuse(e_refusedCheckData);
  }
  if (m_nSkippedWords) {
    // Some records were broken: keep the file as it was beside the new one.
    char path[t_fileWrite::sc_nPathCapacity];
    Narrow(m_filePath.c_str(), path, sizeof(path));
    LogAttachRefusal(path, "broken word records left out");
    char aside[t_fileWrite::sc_nPathCapacity + 16];
    u16 bad[t_fileWrite::sc_nPathCapacity + 16];
    // The copy is a side effect whose result is ignored: the load counts as done even when the
    // copy could not be written.
    if (RefusedFileName(path, aside, sizeof aside) && WidenPathUtf8(aside, bad, sizeof bad / sizeof bad[0]))
      (void)SaveFileAtomically(bad, data, static_cast<int>(size));
  }
  return 1;
}

// One pass over the file bytes. Without write it verifies and measures; with
// write it appends the records to the block (sized by a measuring pass).
// One word record as a file holds it, read but not yet judged.
struct t_usrDict::t_fileWord {
  u16 m_nWordBytes = 0;
  u16 m_nInputBytes = 0;
  u16 m_nCorrBytes = 0;
  // The spans point into the file's bytes and own nothing, so a t_fileWord must not outlive the
  // file data. For the old layout input, correction and attach stay empty.
  t_byteSpan m_word, m_fixed, m_input, m_corr, m_attach;
};

namespace {

// The old layout's table of names, which nothing reads any more: passed over.
// It ends early at an index that steps back.
bool SkipOldNameTable(t_byteCursor& c) {
  u32 names = 0;
  if (!c.TakeU32(names)) return false;
  for (u32 i = 0; i < names; ++i) {
    u16 index = 0, len = 0;
    if (!c.TakeU16(index)) return false;
    // Each entry must carry its own ordinal. After entries 0 and 1, an index of 0 ends the table
    // with just its two bytes consumed; an index of 3 in that place would mean a broken table.
    if (index < i) break;
    if (index > i || !c.TakeU16(len) || !c.Skip(len)) return false;
  }
  return true;
}

}  // namespace

// Moves the cursor past one record, checking lengths only against the end of the data. The
// contents are judged later, so a record that is left out has still been stepped over and the next
// one is read from the right place.
bool t_usrDict::TakeFileWord(t_byteCursor& c, bool old, u32 fileAttachBytes, t_fileWord& w) {
  if (!c.TakeU16(w.m_nWordBytes) || !c.TakeSpan(w.m_nWordBytes, 1, w.m_word)) return false;
  if (old) return c.TakeSpan(c_nOldFixedBytes, 1, w.m_fixed);
  return c.TakeSpan(c_nFixedBytes, 1, w.m_fixed) && c.TakeU16(w.m_nInputBytes) &&
         c.TakeSpan(w.m_nInputBytes, 1, w.m_input) && c.TakeU16(w.m_nCorrBytes) &&
         c.TakeSpan(w.m_nCorrBytes, 1, w.m_corr) && c.TakeSpan(fileAttachBytes, 1, w.m_attach);
}

// Builds the index record as it will stand in the block, all but its offset, and returns its
// frequency. A result of 0 tells ParseFile to drop the word.
u16 t_usrDict::FileIndexRecord(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, bool old, u8* rec) {
  if (old) {
    const u16 freq = ReadLe16(w.m_fixed.m_pData);
    const u16 packed = ReadLe16(w.m_fixed.m_pData + 2);
    StoreLe16(rec + c_nIdxFreq, freq);
    StoreLe16(rec + c_nIdxSecondary, packed & c_nOldSecondaryMask);
    rec[c_nIdxType] = static_cast<u8>(packed >> c_nOldTypeShift);
    StoreLe32(rec + c_nIdxTime, ReadLe32(w.m_fixed.m_pData + 4));
  } else {
    // The file's 9 fixed bytes are frequency, secondary, type and time, in the order in which the
    // index record holds them from c_nIdxFreq on, so one copy is enough.
    std::memcpy(rec + c_nIdxFreq, w.m_fixed.m_pData, c_nFixedBytes);
  }
  rec[c_nIdxType] = CheckDictType(rec[c_nIdxType]);
  // Must come before SpecialHandle, which turns the type none into an ordinary one; after it,
  // words of a type this dictionary does not take would be kept.
  if (rec[c_nIdxType] == e_dictNone) StoreLe16(rec + c_nIdxFreq, 0);
  SpecialHandle(rec);
  // A word of dots on all-zero syllables is a leftover of a broken learning.
  if (sylBytes == w.m_nWordBytes) {
    bool zeros = true, dot = false;
    for (u32 i = 0; i < sylBytes; i += 2) zeros = zeros && ReadLe16(syl.m_pData + i) == 0;
    // A single dot among the units is enough; the word need not consist of dots alone.
    for (u32 i = 0; i < w.m_nWordBytes; i += 2) dot = dot || ReadLe16(w.m_word.m_pData + i) == u'.';
    if (zeros && dot) StoreLe16(rec + c_nIdxFreq, 0);
  }
  return ReadLe16(rec + c_nIdxFreq);
}

// Chooses the input codes to store; the pointer borrows the file's bytes. A new-layout word brings
// its own. An old one gets its syllable ids if this dictionary keeps codes. An association word
// without codes gets the syllables after the skipped ones: skipping 1 of 3 syllables starts at
// byte 2 and takes 4 bytes. A skip beyond the string leaves the codes empty.
void t_usrDict::StoredInputOf(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, bool old, const u8* rec,
                              const u8*& inSrc, u32& inLen) const {
  inSrc = w.m_input.m_pData;
  inLen = w.m_nInputBytes;
  if (old) {
    inSrc = m_bInputStr ? syl.m_pData : nullptr;
    inLen = m_bInputStr ? sylBytes : 0;
  } else if (inLen == 0 && m_bInputStr && m_eDictType == e_dictUsrBigramAssoc) {
    const u32 skip = (ReadLe16(rec + c_nIdxSecondary) >> c_nSkipSyllableShift) & c_nSkipSyllableMask;
    if (2 * skip <= sylBytes) {
      inSrc = syl.m_pData + 2 * skip;
      inLen = sylBytes - 2 * skip;
    }
  }
}

bool t_usrDict::AppendFileWord(const t_fileWord& w, const t_byteSpan& syl, u16 sylBytes, const u8* inSrc, u32 inLen,
                               u32 corrLen, u16 fileApp, u16 fileWord, u8* rec, u32 recSize) {
  const u32 attach = m_nAppInfoBytes + m_nWordInfoBytes;
  const u16 wordBytes = w.m_nWordBytes;
  const u32 end = Hdr(c_nOffDataEnd);
  const u32 pos = Hdr(c_nOffWordCountMem);
  // Both limits are tested before the first byte is written, so a refused word leaves the block as
  // it was.
  if (pos >= GetIndexCapacity() || u64{end} + recSize > Hdr(c_nOffDataCapacity)) return false;
  u8* p = DataArea() + end;
  StoreLe16(p, wordBytes);
  std::memcpy(p + 2, w.m_word.m_pData, wordBytes);
  p += 2 + wordBytes;
  StoreLe16(p, sylBytes);
  std::memcpy(p + 2, syl.m_pData, sylBytes);
  p += 2 + sylBytes;
  StoreLe16(p, inLen);
  if (inLen) std::memcpy(p + 2, inSrc, inLen);
  p += 2 + inLen;
  StoreLe16(p, corrLen);
  if (corrLen) std::memcpy(p + 2, w.m_corr.m_pData, corrLen);
  p += 2 + corrLen;
  // Attach parts: the dictionary's own sizes; as much of the file's
  // bytes as fit, zeros for the rest.
  std::memset(p, 0, attach);
  // The word-info bytes are found after the file's own app bytes but stored after the
  // dictionary's. With 2 app bytes in the file and 1 in the dictionary, the second is dropped and
  // the word info is still read from byte 2.
  if (m_nAppInfoBytes && fileApp) std::memcpy(p, w.m_attach.m_pData, std::min<u32>(fileApp, m_nAppInfoBytes));
  if (m_nWordInfoBytes && fileWord)
    std::memcpy(p + m_nAppInfoBytes, w.m_attach.m_pData + fileApp, std::min<u32>(fileWord, m_nWordInfoBytes));
  StoreLe32(rec + c_nIdxOffset, end);
  std::memcpy(IndexRec(pos), rec, c_nIndexRecordSize);
  const u16 freq = ReadLe16(rec + c_nIdxFreq);
  const u32 time = ReadLe32(rec + c_nIdxTime);
  // The clock is raised to the newest record, so no loaded word lies in the future even if the
  // file's own clock is behind.
  SetHdr(c_nOffPseudoTimeMem, std::max(Hdr(c_nOffPseudoTimeMem), time));
  SetHdr(c_nOffLearnTotalMem, SatAdd(Hdr(c_nOffLearnTotalMem), freq));
  SetHdr(c_nOffTimeTotal, SatAdd(Hdr(c_nOffTimeTotal), time));
  SetHdr(c_nOffRecordBytes, end + recSize);
  SetHdr(c_nOffDataEnd, end + recSize);
  SetHdr(c_nOffUsedBytes, Hdr(c_nOffUsedBytes) + recSize);
  if (wordBytes == 2) SetHdr(c_nOffSingleCharTotal, SatAdd(Hdr(c_nOffSingleCharTotal), freq));
  if (ReadLe16(rec + c_nIdxSecondary) & c_nAssocFlag) SetHdr(c_nOffAssocTotal, SatAdd(Hdr(c_nOffAssocTotal), freq));
  // The count goes up last, when the record and its index entry are complete.
  SetHdr(c_nOffWordCountMem, pos + 1);
  return true;
}

// Damage that loses the place in the file fails the whole load, while a well-framed record with
// bad contents is merely left out. Any rule added here must hold for both passes, or the block
// would be sized for other words than it receives.
bool t_usrDict::ParseFile(const u8* data, size_t size, t_scan& scan, bool write) {
  auto fail = [&](e_refusal why) {
    scan.m_eWhy = why;
    return false;
  };
  t_byteCursor c(data, size);
  u32 magic = 0;
  if (!c.U32At(c_nOffMagic, magic)) return fail(e_refusedShortHeader);
  if (magic != c_nMagic && magic != c_nMagicOld) return fail(e_refusedMagic);
  scan.m_bOld = magic == c_nMagicOld;
  const u32 headerSize = scan.m_bOld ? c_nOldFileHeaderSize : c_nFileHeaderSize;
  if (!c.Has(0, headerSize)) return fail(e_refusedShortHeader);
  u32 groupCount = 0, wordCount = 0, pseudoTime = 0;
  (void)c.U32At(c_nOffGroupCount, groupCount);
  (void)c.U32At(c_nOffWordCount, wordCount);
  (void)c.U32At(c_nOffPseudoTime, pseudoTime);
  u16 fileApp = 0, fileWord = 0;
  if (!scan.m_bOld) {
    u32 fixed = 0;
    (void)c.U32At(c_nOffFixedBytes, fixed);
    if (fixed != c_nFixedBytes) return fail(e_refusedFixedBytes);
    (void)c.U16At(c_nOffAppInfoBytes, fileApp);
    (void)c.U16At(c_nOffWordInfoBytes, fileWord);
    if (fileApp > c_nMaxAttachBytes || fileWord > c_nMaxAttachBytes) return fail(e_refusedAttachSize);
  }
  m_nFileAppInfoBytes = fileApp;
  m_nFileWordInfoBytes = fileWord;
  // This bound also limits the capacity the loader asks for later.
  if (wordCount > m_nMaxWords) return fail(e_refusedTooManyWords);
  scan.m_nPseudoTime = pseudoTime;
  if (!c.Seek(headerSize)) return fail(e_refusedShortHeader);
  if (scan.m_bOld && !SkipOldNameTable(c)) return fail(e_refusedOldNameTable);

  const u32 attach = m_nAppInfoBytes + m_nWordInfoBytes;
  const u32 maxWord = MaxWordBytes();
  u32 wordsSeen = 0;
  t_byteSpan prevSyl;
  for (u32 g = 0; g < groupCount; ++g) {
    u32 n = 0;
    u16 sylBytes = 0;
    t_byteSpan syl;
    if (!c.TakeU32(n) || !c.TakeU16(sylBytes) || !c.TakeSpan(sylBytes, 1, syl))
      return fail(e_refusedTruncatedGroup);
    // wordsSeen cannot exceed wordCount, so the subtraction does not wrap. With 10 words announced
    // and 7 seen, a group of 3 fits and one of 4 is refused.
    if (n > wordCount - wordsSeen) return fail(e_refusedGroupWords);
    wordsSeen += n;
    // The two bytes before the ids are the length just read, so this points at a complete
    // length-prefixed string as Compare expects.
    const u8* sylLstr = syl.m_pData - 2;
    bool groupOk = SyllablesLegal(syl.m_pData, sylBytes);
    // Groups must ascend, or the binary searches would miss words; a group
    // out of order is left out like a broken one.
    if (groupOk && prevSyl.m_pData && n_lstring::Compare(sylLstr, prevSyl.m_pData - 2) <= 0) groupOk = false;
    // Only accepted groups move the mark. Of groups ordered 5, 3, 4, both 3 and 4 are left out,
    // because 4 is still compared with 5.
    if (groupOk) prevSyl = syl;
    for (u32 i = 0; i < n; ++i) {
      t_fileWord w;
      // Fatal even inside a group that is being left out: with a record cut short, the start of
      // the next one is unknown.
      if (!TakeFileWord(c, scan.m_bOld, u32{fileApp} + fileWord, w)) return fail(e_refusedTruncatedRecord);
      const u16 wordBytes = w.m_nWordBytes, inBytes = w.m_nInputBytes, corrBytes = w.m_nCorrBytes;
      bool ok = groupOk && wordBytes % 2 == 0 && wordBytes >= 2 && wordBytes <= maxWord &&
                WellFormedUnits(w.m_word.m_pData, wordBytes / 2) && inBytes % 2 == 0 && inBytes <= c_nMaxInputBytes &&
                corrBytes % 2 == 0 && corrBytes <= c_nMaxCorrectionBytes;
      if (!ok) {
        // A count above zero later makes the loader keep a copy of the original file.
        ++scan.m_nSkipped;
        continue;
      }
      // The index record as it will stand.
      u8 rec[c_nIndexRecordSize] = {};
      if (FileIndexRecord(w, syl, sylBytes, scan.m_bOld, rec) == 0) continue;  // deleted: nothing to keep
      const u8* inSrc = nullptr;
      u32 inLen = 0;
      StoredInputOf(w, syl, sylBytes, scan.m_bOld, rec, inSrc, inLen);
      const u32 corrLen = scan.m_bOld ? 0 : corrBytes;
      const u32 recSize = RecordSize(wordBytes, sylBytes, inLen, corrLen, attach);
      if (write && !AppendFileWord(w, syl, sylBytes, inSrc, inLen, corrLen, fileApp, fileWord, rec, recSize))
        return fail(e_refusedCannotGrow);
      ++scan.m_nKeptWords;
      scan.m_nDataBytes += recSize;
    }
  }
  // These checks come last because the total and the end of the data are known only after the last
  // group.
  if (wordsSeen != wordCount) return fail(e_refusedWordCount);
  if (c.Remaining() != 0) return fail(e_refusedTrailingBytes);
  return true;
}

// Most dictionaries force one type whatever is stored. The main one folds e_dictUsrMainC into
// e_dictUsrMain and answers e_dictNone for foreign types, which loading drops and GetWord passes
// over.
u8 t_usrDict::CheckDictType(u8 type) const {
  switch (m_eStdId) {
    case e_usrDictMain:
      if (type == e_dictUsrMain || type == e_dictUsrMainB) return type;
      return type == e_dictUsrMainC ? static_cast<u8>(e_dictUsrMain) : static_cast<u8>(e_dictNone);
    case e_usrDictName: return e_dictUsrName;
    case e_usrDictEx: return e_dictUsrExtra;
    case e_usrDictCm:
      return (type == e_dictUsrContacts || type == e_dictUsrContactsB) ? type : static_cast<u8>(e_dictUsrContactsB);
    case e_usrDictTr: return e_dictUsrTraditional;
    case e_usrDictAppAll: return e_dictUsrAppWide;
    case e_usrDictOtherDev: return e_dictUsrOtherDevice;
    case e_usrDictSysSmile: return e_dictSysEmoticon;
    case e_usrDictSysCloudSmile: return e_dictSysCloudEmoticon;
    default: return type;
  }
}

// Once the clock has passed c_nIllegalTime, it and all word times are moved down together, with
// the distances between recent words kept. With a rebased time of 1000 and a clock of 50000, 49990
// becomes 990, while 48000 is too far back and becomes 1.
void t_usrDict::DueWithIllegalTime() {
  const u32 now = GetPseudoTime();
  if (now <= c_nIllegalTime) return;
  const u32 count = GetWordCount();
  u32 total = 0;
  for (u32 i = 0; i < count; ++i) {
    u8* rec = IndexRec(i);
    const u32 t = ReadLe32(rec + c_nIdxTime);
    u32 nt;
    // A time ahead of the clock is taken as now.
    if (t > now) nt = c_nRebasedTime;
    else if (now - t > c_nRebasedTime - 1) nt = 1;
    else nt = t + c_nRebasedTime - now;
    StoreLe32(rec + c_nIdxTime, nt);
    // The total is built anew, from live words only.
    if (ReadLe16(rec + c_nIdxFreq)) total = SatAdd(total, nt);
  }
  SetHdr(c_nOffTimeTotal, total);
  SetHdr(c_nOffPseudoTimeMem, c_nRebasedTime);
}

// ---- Imports -----------------------------------------------------------------

int t_usrDict::ImportFile(const u8* data, size_t size, EDictType type, short secondary, bool nameTable) {
  // Learns each word through AddUnlocked instead of copying records, so sorting and limits are
  // kept. It stops with 0 at the first broken part, and words learnt up to there stay.
  t_byteCursor c(data, size);
  u32 magic = 0;
  if (!c.U32At(c_nOffMagic, magic)) return 0;
  const bool old = magic == c_nMagicOld;
  // nameTable says two things: whether an old-layout file carries the table of names, and whether
  // the new layout is accepted at all.
  if (!old && (magic != c_nMagic || !nameTable)) return 0;
  const u32 headerSize = old ? c_nOldFileHeaderSize : c_nFileHeaderSize;
  u32 groupCount = 0;
  u16 fileApp = 0, fileWord = 0;
  if (!c.Has(0, headerSize) || !c.U32At(c_nOffGroupCount, groupCount) || !c.Seek(headerSize)) return 0;
  if (!old && (!c.U16At(c_nOffAppInfoBytes, fileApp) || !c.U16At(c_nOffWordInfoBytes, fileWord))) return 0;
  if (old && nameTable) {
    u32 names = 0;
    if (!c.TakeU32(names)) return 0;
    for (u32 i = 0; i < names; ++i) {
      u16 index = 0, len = 0;
      if (!c.TakeU16(index)) return 0;
      if (index < i) break;
      if (index > i || !c.TakeU16(len) || !c.Skip(len)) return 0;
    }
  }
  for (u32 g = 0; g < groupCount; ++g) {
    u32 n = 0;
    u16 sylBytes = 0;
    t_byteSpan syl;
    if (!c.TakeU32(n) || !c.TakeU16(sylBytes) || !c.TakeSpan(sylBytes, 1, syl)) return 0;
    if (!SyllablesLegal(syl.m_pData, sylBytes)) return 0;
    for (u32 w = 0; w < n; ++w) {
      // Ends the import when the index is nearly full at its largest size, before room would have
      // to be made by evicting words through Elimination.
      if (CheckFull() && GetIndexCapacity() >= m_nMaxWords) return 0;
      u16 wordBytes = 0;
      t_byteSpan word, fixed, skip;
      if (!c.TakeU16(wordBytes) || !c.TakeSpan(wordBytes, 1, word)) return 0;
      if (wordBytes % 2 || wordBytes < 2 || wordBytes > c_nMaxWordBytes) return 0;
      if (!c.TakeSpan(old ? c_nOldFixedBytes : c_nFixedBytes, 1, fixed)) return 0;
      if (!old) {
        u16 len = 0;
        // Input codes and corrections in the file are passed over; the imported word is learnt as
        // one entered without typing.
        for (int part = 0; part < 2; ++part)
          if (!c.TakeU16(len) || !c.Skip(len)) return 0;
        if (!c.TakeSpan(u32{fileApp} + fileWord, 1, skip)) return 0;
      }
      u16 text[c_nMaxWordUnits + 1] = {};
      for (u32 i = 0; i < wordBytes / 2u; ++i) text[i] = ReadLe16(word.m_pData + 2 * i);
      // The file's frequency goes to the learner, and AddUnlocked asks the learner what to store.
      t_userFreqAdd learner(ReadLe16(fixed.m_pData));
      (void)AddUnlocked(syl.m_pData - 2, text, learner, secondary, type, true);
    }
  }
  return 1;
}

// Both files are optional: one that does not open or breaks off is passed over, and the load goes
// on.
void t_usrDict::LoadUsrDataBeforeCore57() {
  if (!t_InputInfo::Instance()) return;
  const t_dataFilesName* names = t_dataFilesName::getInstance();
  if (!names) return;
  const u16* files[] = {names->m_szUsrJpdataFile, names->m_szUsrJpdata9KeyFile};
  for (const u16* f : files) {
    u16 path[512];
    if (!t_dataFilesName::catPathAndName(t_DictFolderPath::ms_szUsrDictFolderPath, f, path, 512)) continue;
    t_fileRead file;
    if (file.Open(path) != 1) continue;
    (void)ImportFile(file.Data(), static_cast<size_t>(file.GetFileSize()), e_dictUsrMainB, 0, false);
  }
}

// Learns the file's words with the app-wide type and secondary 1. It takes no lock itself.
int t_usrDict::LoadOldAppUsrDictToMem(const u16* path) {
  if (!path || !Base()) return 0;
  t_fileRead file;
  if (file.Open(path) != 1) return 0;
  return ImportFile(file.Data(), static_cast<size_t>(file.GetFileSize()), e_dictUsrAppWide, 1, true);
}

// ---- Following, growth, checks ---------------------------------------------------

int t_usrDict::UpdateShareMemOfUsrDict() {
  // Entry points call this before looking up a position, since it may put another block in place.
  // A result of 0 means that there is no loaded block; a newer block that cannot be opened is not
  // an error.
  if (!m_bLoaded || !m_headerMem.IsValid() || !Base()) return 0;
  const u32 v = ReadLe32(m_headerMem.GetData() + c_nOffVersion);
  if (v == 0 || v == m_nVersion) return 1;
  std::u16string name = DataBlockName(v);
  t_shareMem fresh;
  if (!fresh.OpenMem(name.c_str())) {
    // The newer block is gone with its last holder: this block stays the
    // dictionary's, rather than an empty one taking its place.
    WriteVersion();
    return 1;
  }
  m_shareMem.Swap(fresh);
  NoteBlockMoved();
  m_nVersion = v;
  m_mapName = std::move(name);
  // Undo entries and the cached range hold positions in the block just left.
  ClearLastBlockInfo();
  ClearStageCache();
  return 1;
}

// Copies the dictionary into a larger block. Mode -2 adds index slots for neededWords, mode -3
// raises the syllable reserve and with it the data area; other modes return 0. With discardOld the
// new block starts empty and unstamped. The undo list is lost even when the call fails.
int t_usrDict::ExpandShareMem(int mode, bool discardOld, int neededWords) {
  if (!Base()) return 0;
  ClearLastBlockInfo();
  const u32 cap = GetIndexCapacity();
  const u32 res = Hdr(c_nOffSylReserve);
  u32 newCap = cap, newRes = res;
  if (mode == -2) {
    if (neededWords < 0 || static_cast<u32>(neededWords) > m_nMaxWords) return 0;
    while (newCap < static_cast<u32>(neededWords)) newCap += m_nGrowStep;
    newCap = std::min(newCap, m_nMaxWords);
    if (newCap <= cap && !discardOld) return 0;
  } else if (mode == -3) {
    if (res >= c_nMaxSylReserve) return 0;
    newRes = res < 12 ? res * 2 : c_nMaxSylReserve;
  } else {
    return 0;
  }
  const u32 newDataCap = newCap * PerWordSize(newRes);
  // The old data is copied whole, so the new area may not be smaller unless the words are being
  // discarded.
  if (!discardOld && newDataCap < Hdr(c_nOffDataCapacity)) return 0;

  t_shareMem fresh;
  const u32 oldVersion = m_nVersion;
  ++m_nVersion;
  m_mapName = DataBlockName(m_nVersion);
  if (!MakeBlock(newCap, newRes, fresh)) {
    m_nVersion = oldVersion;
    m_mapName = DataBlockName(m_nVersion);
    return 0;
  }
  u8* nb = fresh.GetData();
  std::memset(nb + c_nBlockHead, 0, fresh.GetSize() - c_nBlockHead);
  std::memcpy(nb + c_nOffHeader, Base() + c_nOffHeader, c_nHeaderBytes);
  // The copied header brings the old serial along; one more makes caches built on the old block
  // fail their comparison.
  StoreLe32(nb + c_nOffLayoutSerial, LayoutSerial() + 1);
  const u32 count = GetWordCount();
  if (!discardOld) {
    std::memcpy(nb + c_nOffIndex, Base() + c_nOffIndex, IndexBytes(count));
    // The index can be copied unchanged: its offsets count from the start of the data area, which
    // now merely begins further on.
    std::memcpy(nb + c_nOffIndex + IndexBytes(newCap), DataArea(), Hdr(c_nOffDataEnd));
  }
  m_shareMem.Swap(fresh);
  NoteBlockMoved();
  fresh.Destroy();
  // The header came from the old block and still describes its sizes, so each size field is
  // written anew.
  SetHdr(c_nOffIndexCapacity, newCap);
  SetHdr(c_nOffSylReserve, newRes);
  SetHdr(c_nOffDataCapacity, newDataCap);
  SetHdr(c_nOffPayloadBytes, c_nPayloadHead + IndexBytes(newCap) + newDataCap);
  if (discardOld) {
    ResetToEmpty();
    ClearStamps();
  } else {
    // The used bytes include the whole index area, filled or not, so they grow by the added slots.
    SetHdr(c_nOffUsedBytes, Hdr(c_nOffUsedBytes) + IndexBytes(newCap - cap));
    // A grown block is a loaded dictionary: a second opener must not read
    // the file over it.
    WriteStamps();
  }
  WriteVersion();
  ClearStageCache();
  return 1;
}

// Walks the four strings through a cursor that checks each against the data area, so a bad offset
// or length yields false instead of a stray read. With content it also judges text, syllables and
// the limits on codes.
bool t_usrDict::RecordLegal(u32 i, bool content) const {
  const u32 dataCap = Hdr(c_nOffDataCapacity);
  const u32 off = ReadLe32(IndexRec(i) + c_nIdxOffset);
  const t_byteCursor area(DataArea(), dataCap);
  t_byteSpan word, syl, input, corr;
  size_t at = off;
  if (!area.LstrAt(at, word)) return false;
  // The span includes its 2-byte length, so adding its size leads to the next string; the same two
  // bytes are taken off again below.
  at += word.m_nSize;
  if (!area.LstrAt(at, syl)) return false;
  at += syl.m_nSize;
  if (!area.LstrAt(at, input)) return false;
  at += input.m_nSize;
  if (!area.LstrAt(at, corr)) return false;
  at += corr.m_nSize;
  if (!area.Has(at, m_nAppInfoBytes + m_nWordInfoBytes)) return false;
  const u32 wordBytes = static_cast<u32>(word.m_nSize - 2);
  if (wordBytes == 0 || wordBytes % 2 || wordBytes > MaxWordBytes()) return false;
  if (!content) return true;
  return WellFormedUnits(word.m_pData + 2, wordBytes / 2) &&
         SyllablesLegal(syl.m_pData + 2, static_cast<u32>(syl.m_nSize - 2)) &&
         input.m_nSize - 2 <= c_nMaxInputBytes && input.m_nSize % 2 == 0 &&
         corr.m_nSize - 2 <= c_nMaxCorrectionBytes && corr.m_nSize % 2 == 0;
}

// Checks that the header's sizes fit the mapped block and that every record can be walked. Deleted
// records are checked too, because the binary searches read their syllables. Sums are in 64 bits
// so that bad sizes cannot wrap and pass.
bool t_usrDict::CheckData() const {
  if (!Base()) return false;
  const u32 count = GetWordCount();
  const u32 cap = GetIndexCapacity();
  if (count > cap) return false;
  const u64 room = u64{c_nPayloadHead} + IndexBytes(cap) + u64{cap} * PerWordSize(Hdr(c_nOffSylReserve));
  if (room < Hdr(c_nOffUsedBytes)) return false;
  if (u64{c_nBlockHead} + c_nPayloadHead + IndexBytes(cap) + Hdr(c_nOffDataCapacity) > m_shareMem.GetSize())
    return false;
  for (u32 i = 0; i < count; ++i)
    if (!RecordLegal(i, false)) return false;
  return true;
}

// Judges the contents of live words, which are the ones a save writes; text in deleted records
// does not matter here.
bool t_usrDict::IsUsrDictInMemLegal() const {
  if (!Base()) return false;
  const u32 count = GetWordCount();
  if (count > GetIndexCapacity() || Hdr(c_nOffUsedBytes) > Hdr(c_nOffPayloadBytes)) return false;
  if (u64{c_nBlockHead} + c_nPayloadHead + IndexBytes(GetIndexCapacity()) + Hdr(c_nOffDataCapacity) >
      m_shareMem.GetSize())
    return false;
  for (u32 i = 0; i < count; ++i)
    if (ReadLe16(IndexRec(i) + c_nIdxFreq) != 0 && !RecordLegal(i, true)) return false;
  return true;
}

// ---- Saving ----------------------------------------------------------------------

int t_usrDict::SaveUsrDict() {
  // A save holds the flag in reader mode; learning, deleting and undo hold it in writer mode. All
  // dictionaries share this one flag. The outcome goes to NoteSave as well as into the result.
  t_NoWaitingSimpleLock& flag = t_NoWaitingSimpleLock::ms_SaveDictRWLock;
  t_NoWaitingSimpleLock::t_hold hold = flag.TryTake(t_NoWaitingSimpleLock::e_modeReader);
  // Another save holds it: that save writes the same words. A learning holds
  // it only briefly: wait for it.
  if (!hold && flag.GetMode() == t_NoWaitingSimpleLock::e_modeWriter)
    hold = flag.TakeSpinning(t_NoWaitingSimpleLock::e_modeReader, c_nLearnSpins);
  if (!hold) {
    NoteSave(e_saveBusy);
    return 0;
  }
  return SaveUnlocked();
}

// The caller must hold the flag. The undo list is emptied first, so nothing learnt before a save
// can be undone after it.
int t_usrDict::SaveUnlocked() {
  ClearLastBlockInfo();
  if (!UpdateShareMemOfUsrDict()) {
    NoteSave(m_bLoaded ? e_saveNoImage : e_saveNothing);
    return 0;
  }
  if (m_bKeepFile) {
    NoteSave(e_saveKept);
    return 0;
  }
  // Inconsistent memory is neither written nor thrown away: the old file and
  // the words in memory both stay.
  if (!IsUsrDictInMemLegal() || !CheckData()) {
    NoteSave(e_saveNoImage);
    return 0;
  }
  // An empty dictionary writes nothing, so an existing file stays; emptying the file on purpose is
  // done by ClearAll.
  if (GetWordCount() == 0) {
    NoteSave(e_saveNothing);
    return 0;
  }
  // Only sets frequencies to 0 when the block is nearly full; WriteFile then leaves those words
  // out.
  DeClinePre();
  const bool written = WriteFile(false);
  NoteSave(written ? e_saveDone : e_saveFailed);
  return written ? 1 : 0;
}

// Goes over the index twice because the header, written first, needs the totals. Sorting puts
// equal syllable strings side by side, so each run is one group. A group whose words are all
// deleted is not written.
bool t_usrDict::WriteFile(bool empty) {
  u32 groups = 0, words = 0, sylTotal = 0;
  const u32 count = empty ? 0 : GetWordCount();
  // First pass: the header's counts.
  for (u32 i = 0; i < count;) {
    const u8* syl = SylOf(RecordAt(i));
    u32 live = 0, j = i;
    for (; j < count && n_lstring::Compare(SylOf(RecordAt(j)), syl) == 0; ++j)
      if (ReadLe16(IndexRec(j) + c_nIdxFreq)) ++live;
    if (live) {
      ++groups;
      words += live;
      // Each string counts with its 2-byte length: groups of 2 and 3 syllables add 6 and 8 bytes.
      sylTotal += n_lstring::ByteLen(syl) + 2;
    }
    i = j;
  }
  u8 header[c_nFileHeaderSize] = {};
  StoreLe32(header + c_nOffMagic, c_nMagic);
  StoreLe32(header + c_nOffGroupCount, groups);
  StoreLe32(header + c_nOffWordCount, words);
  StoreLe32(header + c_nOffSyllableBytes, sylTotal);
  StoreLe32(header + c_nOffPseudoTime, GetPseudoTime() ? GetPseudoTime() : 1);
  StoreLe32(header + c_nOffLearnTotal, GetLearnTotal());
  StoreLe32(header + c_nOffFixedBytes, c_nFixedBytes);
  StoreLe16(header + c_nOffAppInfoBytes, m_nAppInfoBytes & 0xFF);
  StoreLe16(header + c_nOffWordInfoBytes, m_nWordInfoBytes & 0xFF);

  t_fileWrite out;
  if (out.Open(m_filePath.c_str(), t_fileWrite::sc_nModeCreate) != 1) return false;
  bool ok = out.Write(header, sizeof(header)) == 1;
  const u32 attach = m_nAppInfoBytes + m_nWordInfoBytes;
  for (u32 i = 0; ok && i < count;) {
    const u8* syl = SylOf(RecordAt(i));
    u32 live = 0, j = i;
    for (; j < count && n_lstring::Compare(SylOf(RecordAt(j)), syl) == 0; ++j)
      if (ReadLe16(IndexRec(j) + c_nIdxFreq)) ++live;
    if (live) {
      u8 head[4];
      StoreLe32(head, live);
      ok = out.Write(head, 4) == 1 && out.Write(syl, n_lstring::TotalSize(syl)) == 1;
      // The offset is not written, as it has meaning only inside the block; the 9 bytes from
      // c_nIdxFreq on are.
      for (u32 k = i; ok && k < j; ++k) {
        const u8* idx = IndexRec(k);
        if (!ReadLe16(idx + c_nIdxFreq)) continue;
        const u8* rec = RecordAt(k);
        const u8* in = InputOf(rec);
        const u8* corr = CorrOf(rec);
        ok = out.Write(rec, n_lstring::TotalSize(rec)) == 1 && out.Write(idx + c_nIdxFreq, c_nFixedBytes) == 1 &&
             out.Write(in, n_lstring::TotalSize(in)) == 1 && out.Write(corr, n_lstring::TotalSize(corr)) == 1 &&
             (attach == 0 || out.Write(AttachOf(rec), static_cast<int>(attach)) == 1);
      }
    }
    i = j;
  }
  // After a failed write the output is abandoned, and only a complete one reaches Close, whose
  // result decides success.
  if (!ok) {
    out.Abandon();
    return false;
  }
  return out.Close() == 1;
}

// Sets all frequencies to 0 and then writes a file that is a header without groups. Slots and
// records stay until Elimination, and the clock keeps its value. A dictionary without slots
// returns 0.
int t_usrDict::ClearAll() {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold) return 0;
  if (!UpdateShareMemOfUsrDict()) return 0;
  const u32 count = GetWordCount();
  if (count == 0) return 0;
  ClearLastBlockInfo();
  for (u32 i = 0; i < count; ++i) StoreLe16(IndexRec(i) + c_nIdxFreq, 0);
  SetHdr(c_nOffLearnTotalMem, 0);
  SetHdr(c_nOffTimeTotal, 0);
  SetHdr(c_nOffSingleCharTotal, 0);
  SetHdr(c_nOffAssocTotal, 0);
  if (m_bKeepFile) return 1;
  return WriteFile(true) ? 1 : 0;
}

// ---- Learning ----------------------------------------------------------------------

void t_usrDict::PushCache(const u8* rec, bool isNew, int pos) {
  // Keeps the last three learnings, the newest at m_nLastSlot. Learning A, B and C fills slots 2,
  // 1 and 0; learning D moves B to 2 and C to 1, drops A and goes into 0.
  if (m_nLastSlot == 0) {
    m_aLastBlock[2] = m_aLastBlock[1];
    m_aLastBlock[1] = m_aLastBlock[0];
  } else {
    --m_nLastSlot;
  }
  t_cacheEntry& e = m_aLastBlock[m_nLastSlot];
  if (rec) std::memcpy(e.m_aRecord, rec, c_nIndexRecordSize);
  else std::memset(e.m_aRecord, 0, c_nIndexRecordSize);
  e.m_bNew = isNew ? 1 : 0;
  e.m_bValid = 1;
  e.m_nPos = pos;
}

int t_usrDict::WordCompare(const u8* word, const u8* stored, u16) { return n_lstring::NoCapsCompare(word, stored); }

// Fills the slot InsertIndexAt has just opened at pos. Undo entries at or after pos are shifted
// first: with entries at 5 and 9, an insertion at 7 turns 9 into 10. Pushing the new entry before
// that would shift it too.
void t_usrDict::InitWord(u8* rec, int pos, short secondary, u32 time, u32 offset, EDictType type, u16 freq) {
  for (int s = m_nLastSlot; s < 3; ++s)
    if (m_aLastBlock[s].m_bValid && m_aLastBlock[s].m_nPos >= pos) ++m_aLastBlock[s].m_nPos;
  PushCache(nullptr, true, pos);
  StoreLe32(rec + c_nIdxOffset, offset);
  StoreLe16(rec + c_nIdxFreq, freq);
  StoreLe16(rec + c_nIdxSecondary, static_cast<u16>(secondary));
  rec[c_nIdxType] = static_cast<u8>(type);
  StoreLe32(rec + c_nIdxTime, time);
}

// Saves the record for Restore before changing anything in it. Returns the amount the caller adds
// to the learn total.
int t_usrDict::UpdateWord(u8* rec, int pos, short secondary, u32 time, u16 freq) {
  PushCache(rec, false, pos);
  // Secondary and time only go up here; a lower or earlier value leaves the stored one. The
  // comparison is signed.
  if (secondary > static_cast<i16>(ReadLe16(rec + c_nIdxSecondary))) StoreLe16(rec + c_nIdxSecondary, static_cast<u16>(secondary));
  const u32 old = ReadLe32(rec + c_nIdxTime);
  if (time > old) {
    SetHdr(c_nOffTimeTotal, SatAdd(Hdr(c_nOffTimeTotal), time - old));
    StoreLe32(rec + c_nIdxTime, time);
  }
  StoreLe16(rec + c_nIdxFreq, freq);
  return 1;
}

void t_usrDict::SpecialHandle(u8* rec) {
  if (rec[c_nIdxType] == e_dictNone) rec[c_nIdxType] = e_dictUsrMainB;
}

void t_usrDict::UsrWordSort(PySortData* data, int n) {
  // Higher frequency first, then later time; ties keep index order, so
  // eviction is the same on every run.
  std::sort(data, data + n, [](const PySortData& a, const PySortData& b) {
    if (a.m_nFreq != b.m_nFreq) return a.m_nFreq > b.m_nFreq;
    if (a.m_nTime != b.m_nTime) return a.m_nTime > b.m_nTime;
    return a.m_nPos < b.m_nPos;
  });
}

// Packs the typing situation into one byte for LearntInSameTyping to compare. Bit 0 is the
// nine-key keyboard, bits 1 to 3 come from three flags of the candidate, and bits 4 to 7 stand for
// a distance of 0 to 3. Nine-key with flag 5 and distance 2 gives 1 + 4 + 64 = 69. Other distances
// set no bit.
u8 t_usrDict::EnvWordInfo() const {
  const t_parameters* params = t_parameters::GetInstance();
  const t_InputInfo* info = t_InputInfo::Instance();
  if (!params || !info) return 0;
  u32 v = 0;
  if (params->GetKeyboardType() == KEYBOARD_9KEY) v |= 1;
  const u32 arc = info->GetArcInfoOfCand();
  if (arc & (1u << 19)) v |= 2;
  if (arc & (1u << 5)) v |= 4;
  if (arc & 1u) v |= 8;
  const int bit = 4 + info->GetDCADis();
  if (bit >= 4 && bit < 8) v |= 1u << bit;
  return static_cast<u8>(v);
}

u8 t_usrDict::EnvAppInfo() const {
  const t_parameters* params = t_parameters::GetInstance();
  return params ? static_cast<u8>(params->GetAppCategoryID()) : 0;
}

// Position of the first record whose syllables are not less than the given ones, or the count if
// there is none. Deleted records take part. With syllables A A B B D, B gives 2 and C gives 4.
int t_usrDict::LowerBound(const u8* sylLstr) const {
  int lo = 0, hi = static_cast<int>(GetWordCount());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (n_lstring::Compare(SylOf(RecordAt(mid)), sylLstr) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Differs from LowerBound only in stepping over equal strings: in A A B B D, B gives 4, one past
// its group.
int t_usrDict::UpperBound(const u8* sylLstr) const {
  int lo = 0, hi = static_cast<int>(GetWordCount());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (n_lstring::Compare(SylOf(RecordAt(mid)), sylLstr) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// When no group exists it returns 0 with start at the place where the group would stand, which
// AddUnlocked uses as the insertion point.
int t_usrDict::FindGroup(const u8* sylLstr, int& start, int& end) const {
  start = LowerBound(sylLstr);
  // A group of one or two records is ended by a look at the next ones; a
  // larger one by a search.
  const int count = static_cast<int>(GetWordCount());
  end = start;
  while (end < count && end - start < 2 && n_lstring::Compare(SylOf(RecordAt(end)), sylLstr) == 0) ++end;
  if (end - start == 2 && end < count && n_lstring::Compare(SylOf(RecordAt(end)), sylLstr) == 0)
    end = UpperBound(sylLstr);
  return end > start ? 1 : 0;  // records [start, end)
}

// Full is reported 101 slots early: a capacity of 1000 counts as full from 899 words on, and one
// of 101 or less from the start.
bool t_usrDict::CheckFull() const {
  const u32 cap = GetIndexCapacity();
  return GetWordCount() + 1 + 100 >= cap;
}

bool t_usrDict::EnsureRecordRoom(u32 recordBytes) {
  // Tries to leave space for the largest record a learning can make, but the answer depends only
  // on whether recordBytes fit. Learnt words have no correction, hence the 0. Afterwards the block
  // may be another one.
  const u32 maxRecord = RecordSize(c_nMaxWordBytes, c_nMaxSyllableBytes, c_nMaxInputBytes, 0,
                                   m_nAppInfoBytes + m_nWordInfoBytes);
  if (CheckFull() && GetIndexCapacity() <= m_nMaxWords) (void)ReCreate();
  // Each turn raises the reserve or compacts. Compacting reports success even when it freed
  // nothing, so the limit on tries is what ends the loop.
  for (int tries = 0; tries < 8 && u64{Hdr(c_nOffDataEnd)} + maxRecord >= Hdr(c_nOffDataCapacity); ++tries) {
    if (!ExpandShareMem(-3, false, 0) && !ReCreate()) break;
  }
  return GetWordCount() < GetIndexCapacity() &&
         u64{Hdr(c_nOffDataEnd)} + recordBytes <= Hdr(c_nOffDataCapacity);
}

// Writes at the end of the data area without checking for space; EnsureRecordRoom must have said
// yes. The record cannot be found until an index slot gets the offset returned here.
u32 t_usrDict::AppendRecord(const u8* wordLstr, const u8* sylLstr, const u16* codes, u32 codeCount, u8 appInfo,
                            u8 wordInfo) {
  const u32 end = Hdr(c_nOffDataEnd);
  u8* p = DataArea() + end;
  const u32 w = n_lstring::TotalSize(wordLstr), s = n_lstring::TotalSize(sylLstr);
  std::memcpy(p, wordLstr, w);
  std::memcpy(p + w, sylLstr, s);
  p += w + s;
  StoreLe16(p, 2 * codeCount);
  for (u32 i = 0; i < codeCount; ++i) StoreLe16(p + 2 + 2 * i, codes[i]);
  p += 2 + 2 * codeCount;
  StoreLe16(p, 0);
  p += 2;
  if (m_nAppInfoBytes) {
    std::memset(p, 0, m_nAppInfoBytes);
    p[0] = appInfo;
    p += m_nAppInfoBytes;
  }
  if (m_nWordInfoBytes) {
    std::memset(p, 0, m_nWordInfoBytes);
    p[0] = wordInfo;
  }
  // w and s include the 2-byte lengths, while RecordSize takes the bare contents.
  const u32 size = RecordSize(w - 2, s - 2, 2 * codeCount, 0, m_nAppInfoBytes + m_nWordInfoBytes);
  SetHdr(c_nOffDataEnd, end + size);
  SetHdr(c_nOffRecordBytes, end + size);
  SetHdr(c_nOffUsedBytes, Hdr(c_nOffUsedBytes) + size);
  return end;
}

// Moves the later index records up by one, so a free slot must exist. The returned slot holds
// stale bytes until InitWord fills it.
u8* t_usrDict::InsertIndexAt(u32 pos) {
  const u32 count = GetWordCount();
  u8* at = IndexRec(pos);
  std::memmove(at + c_nIndexRecordSize, at, IndexBytes(count - pos));
  SetHdr(c_nOffWordCountMem, count + 1);
  // Inserting at the end moves no other word, so positions noted elsewhere still hold and the
  // serial stays.
  if (pos < count) BumpLayoutSerial();
  return at;
}

int t_usrDict::Add(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary,
                   EDictType type, bool withoutCodes) {
  // Returns 0 with nothing learnt if the flag does not come free in time.
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold) return 0;
  return AddUnlocked(syllables, word, learner, secondary, type, withoutCodes);
}

// The codes typed for the word being learnt, at most what a record holds;
// a word learnt without typing carries the one code that says so.
int t_usrDict::TypedCodes(const t_InputInfo* info, bool withoutCodes, u16* codes) {
  int nCodes = 0;
  if (withoutCodes) {
    codes[0] = c_nCodeWithoutTyping;
    nCodes = 1;
  } else if (info && !info->GetSzInputCode(codes, nCodes)) {
    nCodes = 0;
  }
  // Codes that are too long for a record are dropped altogether rather than cut short.
  if (nCodes < 0 || static_cast<u32>(nCodes) * 2 > c_nMaxInputBytes) nCodes = 0;
  return nCodes;
}

// On a keyboard that keeps them apart, a word learnt in another app or word
// context, or from other typing, is another word: it is learnt beside it.
bool t_usrDict::LearntInSameTyping(const u8* rec, u8 appInfo, u8 wordInfo, const t_InputInfo* info,
                                   bool withoutCodes) const {
  const u8* attach = AttachOf(rec);
  if (m_nAppInfoBytes && attach[0] != appInfo) return false;
  if (m_nWordInfoBytes && attach[m_nAppInfoBytes] != wordInfo) return false;
  if (!m_bInputStr) return true;
  const u8* in = InputOf(rec);
  const int n = n_lstring::UnitLen(in);
  // A word learnt without typing matches only a record whose single code says the same; a typed
  // one needs matching codes, and without input info nothing matches.
  if (!withoutCodes) return info && info->IsInputCodesMatch(n_lstring::Body(in), n);
  return n == 1 && n_lstring::UnitAt(in, 0) == c_nCodeWithoutTyping;
}

// Writes the word's units over a stored text of the same length, lowered
// when `lower` is set.
void t_usrDict::StoreLetterCase(u8* text, const u16* word, u32 wlen, bool lower) {
  for (u32 k = 0; k < wlen; ++k) {
    u16 u = word[k];
    if (lower && u >= 'A' && u <= 'Z') u = static_cast<u16>(u + ('a' - 'A'));
    StoreLe16(text + 2 * k, u);
  }
}

int t_usrDict::AddUnlocked(const u8* syllables, const u16* word, i_userFreqLearner& learner, short secondary,
                           EDictType type, bool withoutCodes) {
  // The caller must keep other writers out. Returns 1 when a word was added, relearnt or given new
  // letters. Checks come first, then room, then the lookup, because making room can move every
  // position.
  if (!UpdateShareMemOfUsrDict() || !syllables || !word) return 0;
  const u32 sylBytes = ReadLe16(syllables);
  const u32 nSyl = sylBytes / 2;
  // One set of limits with the loader: whatever is learnt loads again.
  if (!SyllablesLegal(syllables + 2, sylBytes)) {
    ClearLastBlockInfo();
    return 0;
  }
  u32 wlen = 0;
  while (wlen <= c_nMaxWordUnits && word[wlen]) ++wlen;
  // The count runs at most one past the limit, which tells a word that is too long from one of
  // exactly the limit without reading further.
  if (wlen == 0 || wlen > c_nMaxWordUnits) return 0;
  u8 wordLstr[2 + c_nMaxWordBytes];
  StoreLe16(wordLstr, 2 * wlen);
  for (u32 i = 0; i < wlen; ++i) StoreLe16(wordLstr + 2 + 2 * i, word[i]);
  if (!WellFormedUnits(wordLstr + 2, wlen)) return 0;
  // The local copies stay valid when EnsureRecordRoom replaces the block, even if the caller's
  // syllables point into it.
  u8 sylLstr[2 + c_nMaxSyllableBytes];
  std::memcpy(sylLstr, syllables, 2 + sylBytes);
  if (nSyl == 1) {
    const u16 id = ReadLe16(sylLstr + 2);
    // A lone id must be a pinyin syllable, lie beyond the next 36 ids, or be the first digit id.
    // If the count were 400, ids 400 to 435 would be refused except c_nDigitIdBase.
    const bool ok = id < c_nPinyinSyllableCount || id > c_nPinyinSyllableCount + 35 || id == c_nDigitIdBase;
    if (!ok) {
      ClearLastBlockInfo();
      return 0;
    }
  }
  if (!LengthExempt(type) && wlen != nSyl) {
    ClearLastBlockInfo();
    return 0;
  }
  const u8 wordInfo = EnvWordInfo();
  const u8 appInfo = EnvAppInfo();
  u16 codes[t_InputInfo::sc_nMaxCodes];
  const t_InputInfo* info = t_InputInfo::Instance();
  const int nCodes = m_bInputStr ? TypedCodes(info, withoutCodes, codes) : 0;
  const u32 recSize = RecordSize(2 * wlen, sylBytes, 2 * nCodes, 0, m_nAppInfoBytes + m_nWordInfoBytes);
  const EKeyboardType kb = t_parameters::GetInstance() ? t_parameters::GetInstance()->GetKeyboardType() : KEYBOARD_NONE;
  // On other keyboards the typing context is ignored, and the first record with the same word is
  // relearnt.
  const bool kbFilters = kb == KEYBOARD_9KEY || kb == KEYBOARD_26KEY;

  auto singleChar = [&]() {
    if (CountsAsSingleChar(sylLstr)) SetHdr(c_nOffSingleCharTotal, SatAdd(Hdr(c_nOffSingleCharTotal), 1));
  };
  // The order counts: AppendRecord yields the offset, InsertIndexAt opens the slot, and InitWord
  // fills it and shifts the undo entries.
  auto insertAt = [&](u32 pos, u32 time) {
    const u32 offset = AppendRecord(wordLstr, sylLstr, codes, static_cast<u32>(nCodes), appInfo, wordInfo);
    u8* rec = InsertIndexAt(pos);
    InitWord(rec, static_cast<int>(pos), secondary, time, offset, type, learner.Learn(0));
    // Taken after the insertion may have raised the serial, so this object's corrected undo list
    // stays usable while those of other objects no longer match.
    m_nCacheSerial = LayoutSerial();
    SetHdr(c_nOffLearnTotalMem, SatAdd(Hdr(c_nOffLearnTotalMem), 1));
    SetHdr(c_nOffTimeTotal, SatAdd(Hdr(c_nOffTimeTotal), time));
    singleChar();
    return 1;
  };

  // Room first: making it may move records. A relearning needs none, so a
  // full dictionary still relearns its words.
  const bool room = EnsureRecordRoom(recSize);
  // The first word goes in at the current clock value, without advancing it.
  if (GetWordCount() == 0) return room ? insertAt(0, GetPseudoTime()) : 0;
  int start = 0, end = 0;
  if (FindGroup(sylLstr, start, end)) {
    m_nSameStart = start;
    m_nSameEnd = end - 1;
    for (int i = start; i < end; ++i) {
      u8* idx = IndexRec(static_cast<u32>(i));
      const u8* rec = RecordAt(static_cast<u32>(i));
      if (kbFilters && !LearntInSameTyping(rec, appInfo, wordInfo, info, withoutCodes)) continue;
      const u16 freq = ReadLe16(idx + c_nIdxFreq);
      const int cmp = WordCompare(wordLstr, rec, static_cast<u16>(secondary));
      // An exact match is accepted even at frequency 0, so learning a deleted word again revives
      // its record instead of adding a second. The -3 result counts only for a live word.
      if (cmp == 0 || (cmp == -3 && freq != 0)) {
        if (type == e_dictUsrContacts && idx[c_nIdxType] == e_dictUsrContactsB) idx[c_nIdxType] = e_dictUsrContacts;
        const u32 now = SatAdd(GetPseudoTime(), 1);
        const int added = UpdateWord(idx, i, secondary, now, learner.Learn(freq));
        m_nCacheSerial = LayoutSerial();
        SetHdr(c_nOffPseudoTimeMem, now);
        SetHdr(c_nOffLearnTotalMem, SatAdd(Hdr(c_nOffLearnTotalMem), static_cast<u32>(added)));
        return 1;
      }
      if (cmp == 3 || (cmp == 4 && freq != 0)) {
        // The same word in other letter case: the stored text takes the new
        // form (lowered where both have capitals).
        StoreLetterCase(const_cast<u8*>(rec) + 2, word, wlen, cmp == 4);
        // Only the letters change; frequency, time, totals and the undo list stay as they were.
        return 1;
      }
    }
    if (!room) return 0;
    const u32 now = SatAdd(GetPseudoTime(), 1);
    SetHdr(c_nOffPseudoTimeMem, now);
    // A new word joins its group at the end, which keeps equal syllable strings together.
    return insertAt(static_cast<u32>(end), now);
  }
  if (!room) return 0;
  const u32 now = SatAdd(GetPseudoTime(), 1);
  SetHdr(c_nOffPseudoTimeMem, now);
  return insertAt(static_cast<u32>(start), now);
}

// Adds index slots while the capacity is below the word limit; at the limit, or when no larger
// block can be made, it compacts instead.
int t_usrDict::ReCreate() {
  if (m_nMaxBytes == 0 || m_nMaxWords == 0) {
    m_nMaxBytes = 262144;
    m_nMaxWords = 5000;
  }
  const u32 cap = GetIndexCapacity();
  if (cap < m_nMaxWords && ExpandShareMem(-2, false, static_cast<int>(std::min(cap + m_nGrowStep, m_nMaxWords))))
    return 1;
  return Elimination();
}

// Acts when fewer than 200 slots or 1024 bytes are left. The signed 64-bit arithmetic lets a
// capacity below 200 go negative instead of wrapping. Nothing is moved, and without memory for the
// list nothing happens; the result is 1 in each case.
int t_usrDict::DeClinePre() {
  const u32 count = GetWordCount();
  const i64 cap = GetIndexCapacity();
  if (!(static_cast<i64>(count) > cap - 200 || static_cast<i64>(Hdr(c_nOffUsedBytes)) > i64{Hdr(c_nOffPayloadBytes)} - 1024))
    return 1;
  PySortData* list = new (std::nothrow) PySortData[count ? count : 1];
  if (!list) return 1;
  for (u32 i = 0; i < count; ++i) {
    const u8* idx = IndexRec(i);
    list[i] = {i, ReadLe32(idx + c_nIdxTime), ReadLe16(idx + c_nIdxFreq), ReadLe16(idx + c_nIdxSecondary)};
  }
  UsrWordSort(list, static_cast<int>(count));
  // Keeps the best three quarters of the word limit: with 5000, ranks 0 to 3749 stay and the rest
  // get frequency 0. Words already deleted sort last and go first.
  for (u32 k = m_nMaxWords * 3 / 4; k < count; ++k) StoreLe16(IndexRec(list[k].m_nPos) + c_nIdxFreq, 0);
  delete[] list;
  ++m_nDeclineCount;
  return 1;
}

// Removes deleted records by collecting the live ones in a temporary copy and writing them back.
// Their order is kept, so the index stays sorted, and the totals are counted anew from what
// remains. Without memory it returns 0 and moves nothing.
int t_usrDict::Elimination() {
  DeClinePre();
  ClearLastBlockInfo();
  const u32 count = GetWordCount();
  const u32 dataEnd = Hdr(c_nOffDataEnd);
  u8* copy = new (std::nothrow) u8[IndexBytes(count) + dataEnd + 1];
  if (!copy) return 0;
  u8* idxOut = copy;
  u8* dataOut = copy + IndexBytes(count);
  u32 kept = 0, bytes = 0, learn = 0, timeTotal = 0, latest = 0, single = 0, assoc = 0;
  const u32 attach = m_nAppInfoBytes + m_nWordInfoBytes;
  for (u32 i = 0; i < count; ++i) {
    const u8* idx = IndexRec(i);
    const u16 freq = ReadLe16(idx + c_nIdxFreq);
    if (!freq) continue;
    const u8* rec = RecordAt(i);
    const u32 size = static_cast<u32>(AttachOf(rec) - rec) + attach;
    std::memcpy(dataOut + bytes, rec, size);
    std::memcpy(idxOut + IndexBytes(kept), idx, c_nIndexRecordSize);
    // The record has a new place: after a deleted record of 20 bytes, live ones of 30 and 25 get
    // offsets 0 and 30.
    StoreLe32(idxOut + IndexBytes(kept) + c_nIdxOffset, bytes);
    const u32 time = ReadLe32(idx + c_nIdxTime);
    learn = SatAdd(learn, freq);
    timeTotal = SatAdd(timeTotal, time);
    latest = std::max(latest, time);
    if (n_lstring::ByteLen(rec) == 2) single = SatAdd(single, freq);
    if (ReadLe16(idx + c_nIdxSecondary) & c_nAssocFlag) assoc = SatAdd(assoc, freq);
    bytes += size;
    ++kept;
  }
  std::memcpy(Base() + c_nOffIndex, idxOut, IndexBytes(kept));
  std::memcpy(DataArea(), dataOut, bytes);
  delete[] copy;
  SetHdr(c_nOffWordCountMem, kept);
  SetHdr(c_nOffDataEnd, bytes);
  SetHdr(c_nOffRecordBytes, bytes);
  SetHdr(c_nOffUsedBytes, EmptyUsedBytes(GetIndexCapacity()) + bytes);
  SetHdr(c_nOffLearnTotalMem, learn);
  SetHdr(c_nOffTimeTotal, timeTotal);
  SetHdr(c_nOffSingleCharTotal, single);
  SetHdr(c_nOffAssocTotal, assoc);
  // With no word left the clock keeps its value instead of falling to 0.
  if (latest) SetHdr(c_nOffPseudoTimeMem, latest);
  // Positions moved: every object's undo record and range cache of this
  // block is stale now.
  BumpLayoutSerial();
  WriteStamps();
  ClearStageCache();
  return 1;
}

// ---- Deleting and undo -------------------------------------------------------------

bool t_usrDict::WordsMatchForDelete(const u8* stored, const u16* word, int len) const {
  // Exact equality is enough. With the traditional setting on, two looser matches count as well:
  // the stored word begins with the given one, or its conversion to traditional equals it.
  const int slen = n_lstring::UnitLen(stored);
  bool equal = slen == len;
  for (int i = 0; equal && i < len; ++i) equal = n_lstring::UnitAt(stored, i) == word[i];
  if (equal) return true;
  const t_parameters* params = t_parameters::GetInstance();
  if (!params || !params->IsTradition()) return false;
  if (slen >= len) {
    bool prefix = true;
    for (int i = 0; prefix && i < len; ++i) prefix = n_lstring::UnitAt(stored, i) == word[i];
    if (prefix) return true;
  }
  i_usrDictTextServices* text = GetUsrDictTextServices();
  if (!text || slen != len) return false;
  u16 in[64];
  u16 tr[64];
  // Leaves a unit for the terminator in the 64-unit buffers.
  if (slen >= 64) return false;
  for (int i = 0; i < slen; ++i) in[i] = n_lstring::UnitAt(stored, i);
  in[slen] = 0;
  if (text->ConvertWordToTraditional(in, slen, tr, 64) != i_usrDictTextServices::e_done) return false;
  for (int i = 0; i < len; ++i)
    if (tr[i] != word[i]) return false;
  return true;
}

int t_usrDict::Delete(const u8* syllables, const u16* word) {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold) return 0;
  if (!UpdateShareMemOfUsrDict()) return 0;
  return DeleteUnlocked(syllables, word);
}

// The caller holds the flag and has followed the current block. Returns 1 once the syllable group
// exists, even if no word in it matched.
int t_usrDict::DeleteUnlocked(const u8* syllables, const u16* word) {
  if (!syllables || !word || GetWordCount() == 0) return 0;
  const u32 sylBytes = ReadLe16(syllables);
  if (sylBytes > c_nMaxSyllableBytes) return 0;
  u8 sylLstr[2 + c_nMaxSyllableBytes];
  std::memcpy(sylLstr, syllables, 2 + sylBytes);
  int len = 0;
  while (len < 64 && word[len]) ++len;
  int start = 0, end = 0;
  if (!FindGroup(sylLstr, start, end)) return 0;
  for (int i = start; i < end; ++i) {
    u8* idx = IndexRec(static_cast<u32>(i));
    const u16 freq = ReadLe16(idx + c_nIdxFreq);
    // The loop does not stop at the first hit, because the same word may be stored several times
    // for different apps or typing.
    if (!freq || !WordsMatchForDelete(RecordAt(static_cast<u32>(i)), word, len)) continue;
    SetHdr(c_nOffLearnTotalMem, SatSub(Hdr(c_nOffLearnTotalMem), freq));
    SetHdr(c_nOffTimeTotal, SatSub(Hdr(c_nOffTimeTotal), ReadLe32(idx + c_nIdxTime)));
    if (CountsAsSingleChar(sylLstr)) SetHdr(c_nOffSingleCharTotal, SatSub(Hdr(c_nOffSingleCharTotal), freq));
    // Record and slot stay where they are, so DeleteWordsWhere can go on walking the index by
    // position.
    StoreLe16(idx + c_nIdxFreq, 0);
  }
  ClearLastBlockInfo();
  return 1;
}

// match returns null or the word to delete, which it may build in text. The deletion then goes by
// syllables and word, so one hit clears all equal records of that group and later turns skip them.
// The result is 1 even if nothing matched, and 0 if the flag was busy or a deletion failed.
template <class Match>
int t_usrDict::DeleteWordsWhere(Match&& match) {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold || !UpdateShareMemOfUsrDict()) return 0;
  int result = 1;
  u16 text[c_nMaxWordUnits + 1];
  for (u32 i = 0; i < GetWordCount(); ++i) {
    if (!ReadLe16(IndexRec(i) + c_nIdxFreq)) continue;
    const u8* rec = RecordAt(i);
    const u16* word = match(rec, text);
    if (!word) continue;
    u8 syl[2 + c_nMaxSyllableBytes];
    if (!n_lstring::Copy(syl, sizeof(syl), SylOf(rec)) || !DeleteUnlocked(syl, word)) result = 0;
  }
  return result;
}

int t_usrDict::DeleteByFullWord(const u16* word) {
  if (!word) return 0;
  const int len = s_strlen16(word);
  return DeleteWordsWhere([&](const u8* rec, u16*) -> const u16* {
    if (n_lstring::UnitLen(rec) != len) return nullptr;
    bool eq = true;
    for (int k = 0; eq && k < len; ++k) eq = n_lstring::UnitAt(rec, k) == word[k];
    return eq ? word : nullptr;
  });
}

int t_usrDict::DeleteByWordSuffix(const u16* suffix) {
  if (!suffix) return 0;
  const int len = s_strlen16(suffix);
  // Compares from the end: for a word of 5 units and a suffix of 2, units 3 and 4. The whole word
  // is handed back, since deleting needs it in full. An empty suffix matches every live word of up
  // to c_nMaxWordUnits units.
  return DeleteWordsWhere([&](const u8* rec, u16* whole) -> const u16* {
    const int wl = n_lstring::UnitLen(rec);
    if (wl < len || wl > static_cast<int>(c_nMaxWordUnits)) return nullptr;
    bool eq = true;
    for (int k = 0; eq && k < len; ++k) eq = n_lstring::UnitAt(rec, wl - len + k) == suffix[k];
    if (!eq) return nullptr;
    for (int k = 0; k < wl; ++k) whole[k] = n_lstring::UnitAt(rec, k);
    whole[wl] = 0;
    return whole;
  });
}

int t_usrDict::BackSpace(const u8* syllables, const u16* word, int wordInfo) {
  if (!syllables || !word) return 0;
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold || !UpdateShareMemOfUsrDict() || GetWordCount() == 0) return 0;
  const u32 sylBytes = ReadLe16(syllables);
  if (sylBytes >= c_nMaxSyllableBytes) return 0;
  u8 sylLstr[2 + c_nMaxSyllableBytes];
  std::memcpy(sylLstr, syllables, 2 + sylBytes);
  int len = 0;
  while (len < static_cast<int>(c_nMaxWordUnits) && word[len]) ++len;
  // Units remain after the limit, so the word is longer than any that can be learnt.
  if (word[len]) return 0;
  u8 wordLstr[2 + c_nMaxWordBytes];
  StoreLe16(wordLstr, 2 * len);
  for (int i = 0; i < len; ++i) StoreLe16(wordLstr + 2 + 2 * i, word[i]);
  int start = 0, end = 0;
  if (!FindGroup(sylLstr, start, end)) return 0;
  const t_parameters* params = t_parameters::GetInstance();
  const bool trad = params && params->IsTradition();
  for (int i = start; i < end; ++i) {
    u8* idx = IndexRec(static_cast<u32>(i));
    const u8* rec = RecordAt(static_cast<u32>(i));
    if (m_nWordInfoBytes && AttachOf(rec)[m_nAppInfoBytes] != static_cast<u8>(wordInfo)) continue;
    const bool match = WordCompare(wordLstr, rec, ReadLe16(idx + c_nIdxSecondary)) == 0 ||
                       (trad && WordsMatchForDelete(rec, word, len));
    if (!match) continue;
    const u16 freq = ReadLe16(idx + c_nIdxFreq);
    // Takes back one step of frequency from the first matching record only; going from 1 to 0
    // deletes the word. A match already at 0 stays there, and the result is still 1.
    if (freq) StoreLe16(idx + c_nIdxFreq, freq - 1);
    ClearLastBlockInfo();
    return 1;
  }
  ClearLastBlockInfo();
  return 0;
}

int t_usrDict::Restore() {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold || !UpdateShareMemOfUsrDict()) return 0;
  // Undoes the newest learning that is still noted; repeated calls step back through up to three.
  // The clock is not turned back.
  if (GetWordCount() == 0 || m_nLastSlot >= 3) return 0;
  t_cacheEntry& e = m_aLastBlock[m_nLastSlot];
  if (!e.m_bValid || e.m_nPos < 0) return 0;
  // Another object moved the index since this learning: the position no
  // longer names the word.
  if (m_nCacheSerial != LayoutSerial() || static_cast<u32>(e.m_nPos) >= GetWordCount()) {
    ClearLastBlockInfo();
    return 0;
  }
  u8* idx = IndexRec(static_cast<u32>(e.m_nPos));
  const u16 freq = ReadLe16(idx + c_nIdxFreq);
  const u32 time = ReadLe32(idx + c_nIdxTime);
  if (e.m_bNew) {
    SetHdr(c_nOffTimeTotal, SatSub(Hdr(c_nOffTimeTotal), time));
    SetHdr(c_nOffLearnTotalMem, SatSub(Hdr(c_nOffLearnTotalMem), freq));
    // A word that did not exist before is undone by deleting it; its slot stays.
    StoreLe16(idx + c_nIdxFreq, 0);
  } else {
    const u16 oldFreq = ReadLe16(e.m_aRecord + c_nIdxFreq);
    const u32 oldTime = ReadLe32(e.m_aRecord + c_nIdxTime);
    // The current time is taken out before the earlier one goes back in: a total of 1000 with
    // times 50 now and 40 before becomes 990.
    SetHdr(c_nOffTimeTotal, SatAdd(SatSub(Hdr(c_nOffTimeTotal), time), oldTime));
    SetHdr(c_nOffLearnTotalMem, SatAdd(SatSub(Hdr(c_nOffLearnTotalMem), freq), oldFreq));
    std::memcpy(idx, e.m_aRecord, c_nIndexRecordSize);
  }
  // Empties the entry and moves up to the next older one, or to 3 when none is left.
  std::memset(&e, 0, sizeof(e));
  ++m_nLastSlot;
  return 1;
}

// ---- Searching ------------------------------------------------------------------------

int t_usrDict::Stage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max, bool& hasLonger,
                     bool byLen) {
  // stages must hold one id range, end excluded, for each searched syllable. Results name runs of
  // equal syllable strings by first position and number of live words. hasLonger is only ever set
  // to true, so the caller clears it beforehand.
  if (!syllables || !stages || !out || max <= 0 || !Base() || GetWordCount() == 0) return 0;
  const int n = n_lstring::UnitLen(syllables);
  if (n <= 0) return 0;
  const u16 first = n_lstring::UnitAt(syllables, 0);
  const int count = static_cast<int>(GetWordCount());
  int start, end;
  // Searches with the same first syllable reuse the range found last, as long as the serial shows
  // that no position moved.
  if (m_nCacheFirstId == first && m_nCacheBlockSerial == LayoutSerial() && m_nCacheEnd <= count) {
    start = m_nCacheStart;
    end = m_nCacheEnd;
  } else {
    // The index is sorted by syllables and so by first id; two binary searches give the run of ids
    // from lo up to, but not including, hi.
    const u16 lo = static_cast<u16>(stages[0].m_nFirst), hi = static_cast<u16>(stages[0].m_nEnd);
    int a = 0, b = count;
    while (a < b) {
      const int mid = a + (b - a) / 2;
      if (n_lstring::UnitAt(SylOf(RecordAt(mid)), 0) < lo) a = mid + 1;
      else b = mid;
    }
    start = a;
    b = count;
    while (a < b) {
      const int mid = a + (b - a) / 2;
      if (n_lstring::UnitAt(SylOf(RecordAt(mid)), 0) < hi) a = mid + 1;
      else b = mid;
    }
    end = a;
    m_nCacheBlockSerial = LayoutSerial();
    // An empty range is not cached: the key is set to 0xFFFF so that the next search looks again.
    if (end <= start) {
      m_nCacheFirstId = 0xFFFF;
      m_nCacheStart = -1;
      m_nCacheEnd = -2;
      return 0;
    }
    m_nCacheFirstId = first;
    m_nCacheStart = start;
    m_nCacheEnd = end;
  }
  int results = 0;
  const u8* prev = nullptr;
  for (int i = start; i < end; ++i) {
    if (!ReadLe16(IndexRec(static_cast<u32>(i)) + c_nIdxFreq)) continue;
    const u8* syl = SylOf(RecordAt(static_cast<u32>(i)));
    const int m = n_lstring::UnitLen(syl);
    if (m < n) continue;
    bool match = true;
    for (int k = 0; match && k < n; ++k) {
      const u16 id = n_lstring::UnitAt(syl, k);
      const int f = stages[k].m_nFirst, e = stages[k].m_nEnd;
      // A range of fewer than two ids asks for exactly the searched id; a range from 10 to 14
      // accepts 10, 11, 12 and 13.
      match = (e - f < 2) ? id == n_lstring::UnitAt(syllables, k) : (id >= f && id < e);
    }
    if (!match) continue;
    if (m > n) {
      hasLonger = true;
      if (byLen || !sm_bCompleteMatch) continue;
    }
    if (prev && n_lstring::Compare(prev, syl) == 0) {
      // Deleted words were skipped above, so this counts live words while m_nStart is an index
      // position. GetWord allows for the difference.
      ++out[results - 1].m_nCount;
      continue;
    }
    // Tested after the joining step, so the last run that fits still gets its full count.
    if (results == max) break;
    out[results++] = {1, i, static_cast<i32>(m_eStdId)};
    prev = syl;
  }
  return results;
}

int t_usrDict::MatchPrefixStage(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max,
                                bool& hasLonger) {
  return Stage(syllables, stages, out, max, hasLonger, false);
}

int t_usrDict::MatchPrefixStageByLen(const u8* syllables, const s_idStage* stages, t_ResultSt* out, int max,
                                     bool& hasLonger) {
  return Stage(syllables, stages, out, max, hasLonger, true);
}

int t_usrDict::MatchPrefixSubResult(const u8* syllables, u8** outSyllables, int* outStart, int* outCount, int max,
                                    t_heap* heap) {
  if (!syllables || !outSyllables || !outStart || !outCount || !heap || max <= 0 || !Base()) return 0;
  const int count = static_cast<int>(GetWordCount());
  // Starts behind the records that equal the searched syllables, then collects groups as long as
  // Compare keeps answering 1.
  int i = LowerBound(syllables);
  while (i < count && n_lstring::Compare(SylOf(RecordAt(i)), syllables) == 0) ++i;
  int groups = 0;
  const u8* prev = nullptr;
  for (; i < count; ++i) {
    const u8* syl = SylOf(RecordAt(i));
    if (n_lstring::Compare(syl, syllables) != 1) break;
    if (!ReadLe16(IndexRec(i) + c_nIdxFreq)) continue;
    if (prev && n_lstring::Compare(prev, syl) == 0) {
      ++outCount[groups - 1];
      continue;
    }
    if (groups == max) break;
    u8* copy = static_cast<u8*>(heap->Alloc(100));
    // The caller gets heap copies, which do not depend on the block staying in place. If one
    // cannot be made, the list ends with the groups collected so far.
    if (!copy || !n_lstring::Copy(copy, 100, syl)) break;
    outSyllables[groups] = copy;
    outStart[groups] = i;
    outCount[groups] = 1;
    ++groups;
    prev = syl;
  }
  return groups;
}

int t_usrDict::MatchPrefixWord(const u16* syllables, const u16* wordPrefix, u16** outSyllables, u16** outWords,
                               u16* outFreq, u16* outSecondary, u32* outTime, int max, t_heap* heap) {
  if (!heap || !syllables || !wordPrefix || !Base() || GetWordCount() == 0 || max <= 0) return 0;
  // Despite their types, both arguments are length-prefixed strings. They must be equally long,
  // one unit per syllable, or nothing is searched.
  const u8* syl = reinterpret_cast<const u8*>(syllables);
  const u8* pre = reinterpret_cast<const u8*>(wordPrefix);
  if (n_lstring::ByteLen(syl) != n_lstring::ByteLen(pre)) return 0;
  const int count = static_cast<int>(GetWordCount());
  int n = 0;
  for (int i = LowerBound(syl); i < count && n < max; ++i) {
    const u8* rec = RecordAt(i);
    const u8* rs = SylOf(rec);
    const int c = n_lstring::Compare(rs, syl);
    if (c != 0 && c != 1) break;
    const u8* idx = IndexRec(i);
    if (!ReadLe16(idx + c_nIdxFreq)) continue;
    // Word and syllables must both go beyond what was given, and each must stay under 97 bytes
    // with its length.
    if (n_lstring::Compare(rec, pre) != 1 || n_lstring::TotalSize(rec) >= 97) continue;
    if (n_lstring::ByteLen(rs) <= n_lstring::ByteLen(syl) || n_lstring::TotalSize(rs) >= 97) continue;
    u8* w = heap->LStrDup(rec);
    u8* s = heap->LStrDup(rs);
    if (!w || !s) break;
    // Each output array may be null; the ones supplied share the index n.
    if (outWords) outWords[n] = reinterpret_cast<u16*>(w);
    if (outSyllables) outSyllables[n] = reinterpret_cast<u16*>(s);
    if (outFreq) outFreq[n] = ReadLe16(idx + c_nIdxFreq);
    if (outSecondary) outSecondary[n] = ReadLe16(idx + c_nIdxSecondary);
    if (outTime) outTime[n] = ReadLe32(idx + c_nIdxTime);
    ++n;
  }
  return n;
}

int t_usrDict::GetWord(t_ResultSt result, t_idWordSt* out, short* outSecondary, int* outScore, u16* outFreq,
                       u32* outTime) {
  if (!out || !Base()) return 0;
  // A count above 64 is cut to a single word, so the output arrays need at most 64 places.
  int count = result.m_nCount > 64 ? 1 : result.m_nCount;
  const int total = static_cast<int>(GetWordCount());
  if (result.m_nStart < 0 || count <= 0) return 0;
  const u8 app = EnvAppInfo();
  int n = 0;
  for (int i = result.m_nStart; i < total && i < result.m_nStart + count; ++i) {
    const u8* idx = IndexRec(static_cast<u32>(i));
    const u16 freq = ReadLe16(idx + c_nIdxFreq);
    if (!freq) {
      // The count means live words, so each deleted record widens the window by one: start 10 and
      // count 2 with 11 deleted gives 10 and 12.
      ++count;
      continue;
    }
    const u8* rec = RecordAt(static_cast<u32>(i));
    if (m_eStdId == e_usrDictAppAll) {
      // The app-wide dictionary shows only words learnt in the current app category, and below
      // only those with one unit per syllable. Such misses do not widen the window.
      if (m_nAppInfoBytes && AttachOf(rec)[0] != app) continue;
      if (n_lstring::ByteLen(rec) != n_lstring::ByteLen(SylOf(rec))) continue;
    }
    const u8 type = CheckDictType(idx[c_nIdxType]);
    if (type == e_dictNone) continue;
    const u32 time = ReadLe32(idx + c_nIdxTime);
    out[n] = {i, type};
    if (outSecondary) outSecondary[n] = static_cast<short>(ReadLe16(idx + c_nIdxSecondary));
    // An extra-dictionary word seen just once scores 0 instead of a computed value.
    if (outScore) outScore[n] = (type == e_dictUsrExtra && freq == 1) ? 0 : CalculateUsrWordFreq(&m_freqer, freq, time);
    if (outFreq) outFreq[n] = freq;
    if (outTime) outTime[n] = time;
    ++n;
  }
  return n;
}

int t_usrDict::WetherHasTheWord(const u8* syllables, const u16* word, u16& freq, u32& time, int wordInfo,
                                int* outPos) {
  if (!syllables || !word || !UpdateShareMemOfUsrDict() || GetWordCount() == 0) return 0;
  const u32 nSyl = n_lstring::UnitLen(syllables);
  if (nSyl == 0 || nSyl > c_nMaxSyllables) return 0;
  u32 wlen = 0;
  while (wlen <= c_nMaxWordUnits && word[wlen]) ++wlen;
  // Without outPos the word must have one unit per syllable; a caller asking for the position may
  // search for others too.
  if (wlen > c_nMaxWordUnits || (!outPos && wlen != nSyl)) return 0;
  u8 wordLstr[2 + c_nMaxWordBytes];
  StoreLe16(wordLstr, 2 * wlen);
  for (u32 i = 0; i < wlen; ++i) StoreLe16(wordLstr + 2 + 2 * i, word[i]);
  int start = 0, end = 0;
  if (!FindGroup(syllables, start, end)) return 0;
  const u8 app = EnvAppInfo();
  for (int i = start; i < end; ++i) {
    const u8* idx = IndexRec(static_cast<u32>(i));
    const u16 f = ReadLe16(idx + c_nIdxFreq);
    if (!f) continue;
    const u8* rec = RecordAt(static_cast<u32>(i));
    // The word, at the record's start, first: most records of a group are
    // other words, and the attached bytes lie past three more strings.
    const int c = WordCompare(wordLstr, rec, ReadLe16(idx + c_nIdxSecondary));
    if (c != 0 && c != -3 && c != 4) continue;
    if (m_nWordInfoBytes && AttachOf(rec)[m_nAppInfoBytes] != static_cast<u8>(wordInfo)) continue;
    if (m_nAppInfoBytes && AttachOf(rec)[0] != app) continue;
    const u32 t = ReadLe32(idx + c_nIdxTime);
    // A word learnt once and not used for 8000 clock steps counts as absent: learnt at 100, it is
    // gone from 8100 on. The first comparison keeps the unsigned difference from wrapping. freq
    // and time stay untouched.
    if (f < 2 && GetPseudoTime() >= t && GetPseudoTime() - t >= 8000) return 0;
    freq = f;
    time = t;
    if (outPos) *outPos = i;
    return 1;
  }
  return 0;
}

bool t_usrDict::SearchWordInfo(const u8* syllables, const u16* word, u16& freqSum, u32& latest, int wordInfo,
                               u16& typedFreqSum, u32& typedLatest) {
  // Adds up all matching records where WetherHasTheWord stops at the first. The sums and latest
  // times build on the caller's values, so the caller must set them before the first call. Words
  // of more than 12 syllables are not searched.
  if (!syllables || !word || !UpdateShareMemOfUsrDict() || GetWordCount() == 0) return false;
  const u32 nSyl = n_lstring::UnitLen(syllables);
  if (nSyl == 0 || nSyl > 12) return false;
  u32 wlen = 0;
  while (wlen <= 12 && word[wlen]) ++wlen;
  if (wlen != nSyl) return false;
  u8 wordLstr[2 + c_nMaxWordBytes];
  StoreLe16(wordLstr, 2 * wlen);
  for (u32 i = 0; i < wlen; ++i) StoreLe16(wordLstr + 2 + 2 * i, word[i]);
  int start = 0, end = 0;
  if (!FindGroup(syllables, start, end)) return false;
  const u8 app = EnvAppInfo();
  const t_InputInfo* info = t_InputInfo::Instance();
  bool any = false;
  for (int i = start; i < end; ++i) {
    const u8* idx = IndexRec(static_cast<u32>(i));
    const u16 f = ReadLe16(idx + c_nIdxFreq);
    if (!f) continue;
    const u8* rec = RecordAt(static_cast<u32>(i));
    if (m_nWordInfoBytes && AttachOf(rec)[m_nAppInfoBytes] != static_cast<u8>(wordInfo)) continue;
    if (m_nAppInfoBytes && AttachOf(rec)[0] != app) continue;
    const int c = WordCompare(wordLstr, rec, ReadLe16(idx + c_nIdxSecondary));
    if (c != 0 && c != -3 && c != 4) continue;
    const u32 t = ReadLe32(idx + c_nIdxTime);
    if (f < 2 && GetPseudoTime() >= t && GetPseudoTime() - t >= 8000) continue;
    any = true;
    // Stops at the 16-bit limit: 65000 + 1000 gives 65535.
    freqSum = static_cast<u16>(std::min<u32>(0xFFFF, u32{freqSum} + f));
    latest = std::max(latest, t);
    const u8* in = InputOf(rec);
    // The typed totals take in only records whose stored codes match the present input perfectly.
    if (info && n_lstring::ByteLen(in) > 0 && n_lstring::ByteLen(in) < 128 &&
        info->IsPefectMatch(n_lstring::Body(in), n_lstring::UnitLen(in))) {
      typedFreqSum = static_cast<u16>(std::min<u32>(0xFFFF, u32{typedFreqSum} + f));
      typedLatest = std::max(typedLatest, t);
    }
  }
  return any;
}

int t_usrDict::GetSameCount(int pos, int* runLength, int* liveCount, const u16* syllables) const {
  const int count = static_cast<int>(GetWordCount());
  int run = 0, live = 0;
  // Counts from pos forwards, so a position in the middle of a group gives only the rest of it.
  // run includes deleted words, live does not.
  if (Base() && pos >= 0 && pos < count) {
    const u8* syl = syllables ? reinterpret_cast<const u8*>(syllables) : SylOf(RecordAt(pos));
    for (int i = pos; i < count && n_lstring::Compare(SylOf(RecordAt(i)), syl) == 0; ++i) {
      ++run;
      if (ReadLe16(IndexRec(i) + c_nIdxFreq)) ++live;
    }
  }
  if (runLength) *runLength = run;
  if (liveCount) *liveCount = live;
  return run;
}

int t_usrDict::GetLastWordInfo(u16* word, int wordCap, u16* letters, int lettersCap, short& freq) {
  // Reads the entry that Restore would undo, without removing it, and under the same serial test.
  // Both buffers need at least 64 units, and on a result of 0 they are left untouched.
  if (!word || !letters || wordCap < 64 || lettersCap < 64 || m_nLastSlot >= 3 || !Base()) return 0;
  const t_cacheEntry& e = m_aLastBlock[m_nLastSlot];
  if (!e.m_bValid || e.m_nPos < 0 || static_cast<u32>(e.m_nPos) >= GetWordCount() || m_nCacheSerial != LayoutSerial())
    return 0;
  const u8* idx = IndexRec(static_cast<u32>(e.m_nPos));
  const u8* rec = RecordAt(static_cast<u32>(e.m_nPos));
  const u8* syl = SylOf(rec);
  // Up to 24 syllables of up to 6 letters and a separator: built aside, and
  // handed out only when it fits the caller's buffer.
  u16 text[c_nMaxSyllables * (c_nMaxSyllableLetters + 1) + 1];
  int n = 0;
  for (int k = 0; k < n_lstring::UnitLen(syl); ++k) {
    const u16 id = n_lstring::UnitAt(syl, k);
    if (id < c_nPinyinSyllableCount) {
      for (const char* s = g_szPinyinSyllable[id]; *s; ++s) text[n++] = static_cast<u16>(*s);
    } else if (id >= c_nLetterIdBase && id < c_nDigitIdBase) {
      text[n++] = static_cast<u16>('A' + (id - c_nLetterIdBase));
    } else if (id >= c_nDigitIdBase && id < c_nSymbolId) {
      text[n++] = static_cast<u16>('0' + (id - c_nDigitIdBase));
    } else {
      return 0;
    }
    text[n++] = u'\'';
  }
  // Drops the separator after the last syllable, so syllables spelt ni and hao give ni'hao.
  if (n > 0) --n;
  const int wl = n_lstring::UnitLen(rec);
  if (n + 1 > lettersCap || wl + 1 > wordCap) return 0;
  std::memset(word, 0, sizeof(u16) * static_cast<size_t>(wordCap));
  for (int k = 0; k < wl; ++k) word[k] = n_lstring::UnitAt(rec, k);
  std::memcpy(letters, text, sizeof(u16) * static_cast<size_t>(n));
  letters[n] = 0;
  freq = static_cast<short>(ReadLe16(idx + c_nIdxFreq));
  return 1;
}

void t_usrDict::GetFreqAndTime(u32& avgFreq, u32& avgTime) const {
  // Below 10 words the averages say little, so fixed values are given. The count includes deleted
  // words. The lower bound of 1 keeps both results above zero.
  const u32 count = GetWordCount();
  if (count < 10) {
    avgFreq = 1;
    avgTime = 5;
    return;
  }
  avgFreq = std::max<u32>(1, GetLearnTotal() / count);
  avgTime = std::max<u32>(1, Hdr(c_nOffTimeTotal) / count);
}

// ---- Accessors ------------------------------------------------------------------------

const u8* t_usrDict::GetWordLstr(int i) const {
  // The range check the accessors by position rely on. A deleted word still has its record and is
  // returned. The pointer leads into the block and holds until the block is replaced or compacted.
  return (Base() && i >= 0 && static_cast<u32>(i) < GetWordCount()) ? RecordAt(static_cast<u32>(i)) : nullptr;
}
const u8* t_usrDict::GetPyLstr(int i) const {
  const u8* rec = GetWordLstr(i);
  return rec ? SylOf(rec) : nullptr;
}
u8* t_usrDict::GetPyLstr(int i, t_heap* heap) const {
  const u8* syl = GetPyLstr(i);
  if (!syl || !heap) return nullptr;
  u8* copy = static_cast<u8*>(heap->Alloc(100));
  if (copy && !n_lstring::Copy(copy, 100, syl)) return nullptr;
  return copy;
}
const u8* t_usrDict::GetInputLstr(int i) const {
  const u8* rec = GetWordLstr(i);
  return rec ? InputOf(rec) : nullptr;
}
// A result of 0 can also mean a position out of range or a dictionary without app bytes.
u8 t_usrDict::GetAppInfo(int i) const {
  const u8* rec = GetWordLstr(i);
  return (rec && m_nAppInfoBytes) ? AttachOf(rec)[0] : 0;
}
int t_usrDict::GetWordData(int i, int* freq, int* time, short* secondary) const {
  if (!GetWordLstr(i)) return 0;
  const u8* idx = IndexRec(static_cast<u32>(i));
  if (freq) *freq = ReadLe16(idx + c_nIdxFreq);
  if (time) *time = static_cast<int>(ReadLe32(idx + c_nIdxTime));
  if (secondary) *secondary = static_cast<short>(ReadLe16(idx + c_nIdxSecondary));
  return 1;
}
// Writes to the secondary field, keeping the low 16 bits of value. It neither takes the flag nor
// follows a newer block.
int t_usrDict::UpdateSysFreq(int i, int value) {
  if (!GetWordLstr(i)) return 0;
  StoreLe16(IndexRec(static_cast<u32>(i)) + c_nIdxSecondary, static_cast<u16>(value));
  return 1;
}
u8 t_usrDict::GetWordType(int i) const { return GetWordLstr(i) ? IndexRec(static_cast<u32>(i))[c_nIdxType] : 0; }
u16 t_usrDict::GetWordFreq(int i) const {
  return GetWordLstr(i) ? ReadLe16(IndexRec(static_cast<u32>(i)) + c_nIdxFreq) : 0;
}
u32 t_usrDict::GetWordTime(int i) const {
  return GetWordLstr(i) ? ReadLe32(IndexRec(static_cast<u32>(i)) + c_nIdxTime) : 0;
}
void t_usrDict::GetSingleWordInfo(u32& singleTotal, u32& learnTotal) const {
  singleTotal = Hdr(c_nOffSingleCharTotal);
  learnTotal = GetLearnTotal();
}
void t_usrDict::GetAssocAndUsrBigramNum(u32& assocTotal, u32& learnTotal) const {
  assocTotal = Hdr(c_nOffAssocTotal);
  learnTotal = GetLearnTotal();
}
const u8* t_usrDict::GetUsrIndexOfStart() const { return Base() ? IndexRec(0) : nullptr; }
const u8* t_usrDict::GetWordIndexOfStart() const { return Base() ? DataArea() : nullptr; }

int t_usrDict::SetWordTime(int i, u32 time) {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  // Following the block comes before the range check, because i has to be valid in the current
  // block.
  if (!hold || !UpdateShareMemOfUsrDict() || !GetWordLstr(i)) return 0;
  u8* idx = IndexRec(static_cast<u32>(i));
  const u32 old = ReadLe32(idx + c_nIdxTime);
  const u32 total = Hdr(c_nOffTimeTotal);
  // Swaps the word's old share of the total for the new one: 1000 with 50 replaced by 70 gives
  // 1020.
  SetHdr(c_nOffTimeTotal, SatAdd(total >= old ? total - old : 0, time));
  StoreLe32(idx + c_nIdxTime, time);
  return 1;
}

int t_usrDict::SetPseudoTimeAndLearnTotal(u32 pseudoTime, u32 learnTotal) {
  t_NoWaitingSimpleLock::t_hold hold =
      t_NoWaitingSimpleLock::ms_SaveDictRWLock.TakeSpinning(t_NoWaitingSimpleLock::e_modeWriter, c_nLearnSpins);
  if (!hold || !UpdateShareMemOfUsrDict()) return 0;
  // Both values are stored as given, without comparing them with the words in the index.
  SetHdr(c_nOffPseudoTimeMem, pseudoTime);
  SetHdr(c_nOffLearnTotalMem, learnTotal);
  return 1;
}
