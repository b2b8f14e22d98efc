#include "engine/ime.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "runtime/str16.h"

namespace kest {

namespace {

constexpr int kNarrowFolderBytes = DictFileMapping::kPathBytes;

enum e_folderState { e_folderUsable, e_folderRefused, e_folderUnusable };

// Copies `length` units of folder into record with a terminator. Refused, the
// record left empty: a null or empty folder, one of more than 199 units, or
// one holding a zero unit (which would end the path early). Never cut.
bool CopyFolder(u16 (&record)[VordaInputShell::kFolderUnits], const u16* folder, u32 length) {
  record[0] = 0;
  if (!folder || length == 0 || length > IME::kMaxFolderUnits) return false;
  for (u32 i = 0; i < length; ++i) {
    if (!folder[i]) return false;
  }
  for (u32 i = 0; i < length; ++i) record[i] = folder[i];
  record[length] = 0;
  return true;
}

// Makes sure the recorded folder exists as a folder, creating it (mode 0700)
// when it is missing.
bool MakeDictFolder(const u16* record) {
  char narrow[kNarrowFolderBytes];
  if (!NarrowPathUtf8(record, narrow, sizeof narrow)) return false;
  struct stat st;
  bool ok;
  if (stat(narrow, &st) == 0) {
    ok = S_ISDIR(st.st_mode);
  } else if (errno == ENOENT) {
    // Another process may create it at the same moment.
    ok = mkdir(narrow, 0700) == 0 || (errno == EEXIST && stat(narrow, &st) == 0 && S_ISDIR(st.st_mode));
  } else {
    ok = false;
  }
  errno = 0;
  return ok;
}

e_folderState RecordFolder(u16 (&record)[VordaInputShell::kFolderUnits], const u16* folder, u32 length) {
  if (!CopyFolder(record, folder, length)) return e_folderRefused;
  // A lone surrogate cannot be narrowed: such a folder is refused as well.
  char narrow[kNarrowFolderBytes];
  if (!NarrowPathUtf8(record, narrow, sizeof narrow)) {
    record[0] = 0;
    return e_folderRefused;
  }
  return MakeDictFolder(record) ? e_folderUsable : e_folderUnusable;
}

// A zero-terminated folder given by the Java side for one re-map.
bool UsableFolder(u16 (&out)[VordaInputShell::kFolderUnits], const u16* folder) {
  if (!folder) return false;
  const u32 n = static_cast<u32>(s_strnlen16(folder, VordaInputShell::kFolderUnits));
  return CopyFolder(out, folder, n);
}

}  // namespace

IME::IME() {
  m_szSysFolder[0] = 0;
  m_szUsrFolder[0] = 0;
  m_szCellFolder[0] = 0;
  SetDictBaseProvider(&DataFileMaps::Instance());
}

IME::~IME() { VordaInputShell::Release(); }

bool IME::GetDictBase(unsigned slot, const u8*& data, size_t& size) {
  return DataFileMaps::Instance().GetDictBase(slot, data, size);
}

int IME::Open(const file_res_info_t* table, const u16* system, u32 systemLength, const u16* user, u32 userLength,
              const u16* cell, u32 cellLength) {
  const t_sessionLock lock(*this);
  int result = OPEN_OK;
  auto note = [&result](int failure) {
    if (result == OPEN_OK) result = failure;
  };
  DataFileMaps& maps = DataFileMaps::Instance();
  SetDictBaseProvider(&maps);

  if (table && maps.Package().Map(table, kDataFileSlotCount) < 0) note(OPEN_NO_PACKAGE);

  const e_folderState sys = RecordFolder(m_szSysFolder, system, systemLength);
  if (sys == e_folderUsable) {
    for (unsigned slot = 0; slot < kDataFileSlotCount; ++slot) maps.Files().MmapFile(slot, m_szSysFolder);
  } else {
    note(OPEN_BAD_FOLDER);
  }

  const e_folderState cel = RecordFolder(m_szCellFolder, cell, cellLength);
  if (cel == e_folderUsable) {
    maps.Files().MmapFile(kCellSlot, m_szCellFolder);
  } else {
    note(OPEN_BAD_FOLDER);
  }

  const e_folderState usr = RecordFolder(m_szUsrFolder, user, userLength);
  if (usr != e_folderUsable) note(OPEN_BAD_FOLDER);

  // The session works in both folders: a refused one (empty record) gives none.
  if (!m_szSysFolder[0] || !m_szUsrFolder[0]) {
    VordaInputShell::Release();
    note(OPEN_NO_SESSION);
  } else if (VordaInputShell::Init(m_szSysFolder, m_szUsrFolder) != 0) {
    note(OPEN_NO_SESSION);
  }
  return result;
}

int IME::Init() {
  const t_sessionLock lock(*this);
  if (m_szCellFolder[0]) DataFileMaps::Instance().Files().MmapFile(kCellSlot, m_szCellFolder);
  VordaInputShell::Init();
  // The new session holds none of the saved mode: it is applied again. A
  // saved 0 (no word given, or the word 0) leaves the session's own start.
  m_bModeStale = false;
  if (m_uModeWord == 0) return 0;
  return ApplyMode(m_uModeWord);
}

void IME::Release(bool dropPackage) {
  const t_sessionLock lock(*this);
  VordaInputShell::Release();
  DataFileMaps& maps = DataFileMaps::Instance();
  maps.Files().Unmap(kCellSlot);
  if (dropPackage) maps.Package().Unmap();
}

void IME::LoadExtDict(const u16* folder) {
  const t_sessionLock lock(*this);
  u16 record[kFolderUnits];
  if (UsableFolder(record, folder)) DataFileMaps::Instance().Files().MmapFile(kExtDictSlot, record);
}

void IME::ReleaseExtDict() {
  const t_sessionLock lock(*this);
  DataFileMaps::Instance().Files().Unmap(kExtDictSlot);
}

void IME::LoadBigramDict() {
  const t_sessionLock lock(*this);
  if (m_szSysFolder[0]) DataFileMaps::Instance().Files().MmapFile(kBigramSlot, m_szSysFolder);
}

void IME::ReleaseBigramDict() {
  const t_sessionLock lock(*this);
  DataFileMaps::Instance().Files().Unmap(kBigramSlot);
}

int IME::storeSerData2file(const u16* folder, int kind) {
  const t_sessionLock lock(*this);
  const int result = VordaInputShell::storeSerData2file(folder, kind);
  u16 record[kFolderUnits];
  if (result <= 0 || !UsableFolder(record, folder)) return result;
  DictFileMapping& files = DataFileMaps::Instance().Files();
  if (kind == SER_DATA_STROKE || kind == SER_DATA_BOTH) files.MmapFile(kBhSerDataSlot, record);
  if (kind == SER_DATA_PINYIN || kind == SER_DATA_BOTH) {
    files.MmapFile(kSysSerDataSlot, record);
    files.MmapFile(kBigramSerDataSlot, record);
  }
  return result;
}

// ---------------------------------------------------------------------------

int IME::HandleInput(u32 key, u32 argument, u32 packed) {
  switch (static_cast<i32>(key)) {
    case CMD_COMMIT: return Commit(packed);
    case CMD_REFRESH: return Refresh(packed);
    case CMD_STROKE_FILTER: return StrokeFilter(packed);
    case CMD_SINGLE_FILTER: return SingleFilter();
    case CMD_COMMIT_CLOUD: return CommitCloud(packed);
    case CMD_FLOAT_BACKSPACE: return Compose(COMPOSE_FLOAT_BACKSPACE, argument, packed);
    case CMD_PAGE_UP: return PageUp();
    case CMD_PAGE_DOWN: return PageDown();
    case CMD_PAGE_FIRST: return PageFirst();
    case CMD_BACKSPACE: return Compose(COMPOSE_BACKSPACE, argument, packed);
    default: return Compose(key, argument, packed);
  }
}

int IME::HandleInput(u32 key, const u16* text, u32 flags) { return Compose(key, text, flags); }

int IME::HandleInput(u32 key, u32 argument, u32 flags, i16 x, i16 y) { return Compose(key, argument, flags, x, y); }

int IME::Commit(u32 packed) {
  return VordaInputShell::Commit(packed & kCommitIndexMask, packed >> kCommitModeShift,
                                 (packed >> kCommitKindShift) & kModeFieldMask);
}

int IME::SetMode(u32 word) {
  const t_sessionLock lock(*this);
  if (!m_bModeStale && word == m_uModeWord) return 0;
  return ApplyMode(word);
}

int IME::ApplyMode(u32 word) {
  const int result = SetInputType((word >> kModeInputShift) & kModeFieldMask);
  SetKeyboardType((word >> kModeKeyboardShift) & kModeFieldMask);
  // A word whose activation failed is not saved, so that asking for it again
  // tries again and reports its own answer instead of a 0 over nothing active.
  if (result < 0) {
    m_bModeStale = true;
  } else {
    m_uModeWord = word;
    m_bModeStale = false;
  }
  return result;
}

int IME::GetCandidates(u16* out, int capacity, int width, int count, int kind) {
  if (kind != CAND_WORDS && kind != CAND_CODES) return 0;
  if (!out || capacity < 1) return -1;
  const i64 w = width > 0 ? width : 0;
  const int n = count > 0 ? count : 0;
  // At most 2 x (2^31 - 1)^2 < 2^63.
  const i64 wanted = w * n * 2;
  const i64 room = static_cast<i64>(capacity) - 1;  // the zero unit follows the run
  const int units = static_cast<int>(wanted < room ? wanted : room);
  return kind == CAND_WORDS ? GetCandidateWords(out, units, n) : GetCandidateCodes(out, units, n);
}

int IME::LearnWord(const u16* word, const u16* pinyin, int n) {
  if (n == LEARN_BY_WORD_ID) return VordaInputShell::LearnWord(word, nullptr, LEARN_MODE_WORD_ID, aatoii(pinyin));
  return VordaInputShell::LearnWord(word, pinyin, pinyin ? LEARN_MODE_PINYIN : LEARN_MODE_NO_PINYIN, n);
}

int IME::aatoii(const u16* text) {
  if (!text) return 0;
  int i = 0;
  if (text[0] == u'+' || text[0] == u'-') ++i;
  i64 value = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value >= INT_MAX) return INT_MAX;  // never past the largest int, never negative
  }
  return static_cast<int>(value);
}

namespace {

// The longest UTF-8 form of kMaxFolderUnits units: three bytes a unit.
constexpr u32 kMaxPathBytes = IME::kMaxFolderUnits * 3;

}  // namespace

bool IME::WidenPathBytes(const char* path, u32 length, u16 (&out)[kFolderUnits]) {
  out[0] = 0;
  if (!path) return false;
  u32 end = 0;
  while (end < length && path[end]) ++end;
  for (u32 i = end; i < length; ++i) {
    if (path[i]) return false;  // bytes after a zero byte: the path would be cut
  }
  if (end > kMaxPathBytes) return false;
  // A terminated copy: the given bytes need not be followed by a zero.
  char narrow[kMaxPathBytes + 1];
  for (u32 i = 0; i < end; ++i) narrow[i] = path[i];
  narrow[end] = 0;
  return WidenPathUtf8(narrow, out, kFolderUnits);
}

int IME::GetCellDictInfo(const char* path, u32 length, u16* out, int capacity, u32& value) {
  value = 0;
  u16 wide[kFolderUnits];
  if (!WidenPathBytes(path, length, wide)) {
    if (out && capacity > 0) out[0] = 0;
    return -1;
  }
  return VordaInputShell::GetCellDictInfo(wide, out, capacity);
}

int IME::GetTextPinyin(u16* out, int capacity, u32& outLength, const u16* text, u32 textLength) {
  (void)textLength;  // the text is zero-terminated
  const int result = VordaInputShell::GetTextPinyin(out, capacity, text);
  outLength = out && capacity > 0 ? static_cast<u32>(s_strnlen16(out, capacity)) : 0;
  return result;
}

namespace {

// The first units of a build's result text, each narrowed to its low byte,
// stopping at a zero unit; no terminator.
void CopyShortResult(const u16* text, int textUnits, u8* result, int resultCapacity) {
  const int n = resultCapacity < 4 ? resultCapacity : 4;
  for (int i = 0; i < n && i < textUnits && text[i]; ++i) result[i] = static_cast<u8>(text[i]);
}

constexpr int kShortResultUnits = 16;
constexpr int kLongResultUnits = 4096;

}  // namespace

int IME::BuildExtCellDict(const u16* folder, const u16* const* paths, int pathCount, int first, int second, u8* result,
                          int resultCapacity) {
  u16 text[kShortResultUnits] = {};
  const int answer = VordaInputShell::BuildExtCellDict(folder, first, second, paths, pathCount, text, kShortResultUnits);
  if (result) CopyShortResult(text, kShortResultUnits, result, resultCapacity);
  return answer;
}

int IME::BuildCellDict(const u16* folder, const u16* const* paths, int pathCount, int first, int second, u8* result,
                       int resultCapacity, bool toExtension) {
  if (toExtension) {
    u16 text[kShortResultUnits] = {};
    const int answer =
        VordaInputShell::BuildCellDict(folder, first, second, paths, pathCount, text, kShortResultUnits, true);
    if (result) CopyShortResult(text, kShortResultUnits, result, resultCapacity);
    return answer;
  }
  u16 text[kLongResultUnits] = {};
  const int answer = VordaInputShell::BuildCellDict(folder, first, second, paths, pathCount, text, kLongResultUnits, false);
  if (result && resultCapacity > 0) {
    // Records hold 16-bit lengths and zero units of their own: copy the whole run.
    const int n = resultCapacity - 1 < kLongResultUnits - 1 ? resultCapacity - 1 : kLongResultUnits - 1;
    for (int i = 0; i < n; ++i) result[i] = static_cast<u8>(text[i]);
    result[n] = 0;
  }
  return answer;
}

int IME::GetCoreInfo(int item) {
  int value = 0;
  VordaInputShell::GetCoreInfo(item, value);
  return value;
}

int IME::GetCandidateInfo(int index, int item) {
  int value = 0;
  VordaInputShell::GetCandidateInfo(index, item, value);
  return value;
}

int IME::GetComposingInfo(int item) {
  int value = 0;
  VordaInputShell::GetComposingInfo(item, value);
  return value;
}

}  // namespace kest
