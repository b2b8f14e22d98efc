/*
 * Turns single dictionary records into lines of 16-bit text and back, and lists the regular files
 * of a folder. Writing gathers one record in member buffers through the setters, sends it out as a
 * line and empties it, so a record must be complete before WriteRecord; the file takes its place
 * only at a successful CloseUUD. Reading goes the other way: a byte buffer feeds units, units form
 * a line, and the line is split into fields that the getters hand out until the next ReadRecord. A
 * failed read leaves its reason in m_eRefusal.
 */
#include "celldict/uud_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/core_log.h"

using namespace n_uudLayout;

namespace {

// Stops counting at limit + 1, so an overlong text is recognised without scanning it to its end.
// With a limit of 254, a text of 1000 units answers 255. At most limit + 1 units of s are read.
int Len16(const u16* s, int limit) {
  int n = 0;
  while (n <= limit && s[n]) ++n;
  return n;
}

// The optional units b to e count only when they are not 0, so callers pass just the ones they
// need.
bool HasUnit(const u16* s, int n, u16 a, u16 b = 0, u16 c = 0, u16 d = 0, u16 e = 0) {
  for (int i = 0; i < n; ++i) {
    const u16 u = s[i];
    if (u == a || (b && u == b) || (c && u == c) || (d && u == d) || (e && u == e)) return true;
  }
  return false;
}

}  // namespace

// ---- Writer -------------------------------------------------------------------------

int t_UUDWriter::OpenUUD(const u16* path) {
  // Drops whatever an earlier OpenUUD left unfinished, so one writer can be used for several files
  // in turn.
  m_file.Abandon();
  ResetRecord();
  if (!path || m_file.Open(path, t_fileWrite::sc_nModeCreate) != 1) return e_writeNotOpen;
  u16 head[1 + c_nHeadKeyUnits + c_nVersionUnits + c_nHeadLineEnds];
  int n = 0;
  // The byte-order mark has to be the first unit, because OpenUUDAndReadHead refuses a file that
  // starts with anything else.
  head[n++] = c_nBom;
  for (int i = 0; i < c_nHeadKeyUnits; ++i) head[n++] = c_szHeadKey[i];
  for (int i = 0; i < c_nVersionUnits; ++i) head[n++] = c_szVersion[i];
  for (int i = 0; i < c_nHeadLineEnds; ++i) head[n++] = c_nLineFeed;
  // The head goes out before any record; if it fails the file is abandoned, so IsOpen turns false
  // and the setters refuse from then on.
  if (!Put(head, n)) {
    m_file.Abandon();
    return e_writeFailed;
  }
  return e_writeOk;
}

void t_UUDWriter::ResetRecord() {
  m_bRecordSet = false;
  m_szPyStr[0] = 0;
  m_nPyStrLen = 0;
  m_szWords[0] = 0;
  m_nWordsLen = 0;
  m_szFreq[0] = 0;
  m_nFreqLen = 0;
  m_nFreq = -1;
}

bool t_UUDWriter::Fail() {
  ResetRecord();
  return false;
}

// Writes the low byte of each unit first, whatever the machine's byte order, which is the order
// ReadUnit puts together again. Units pass through a 256-byte buffer in runs of up to 128: 300
// units become writes of 128, 128 and 44. With n at 0 nothing is written and the answer is true.
bool t_UUDWriter::Put(const u16* units, int n) {
  u8 bytes[2 * 128];
  while (n > 0) {
    const int k = n < 128 ? n : 128;
    for (int i = 0; i < k; ++i) {
      bytes[2 * i] = static_cast<u8>(units[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<u8>(units[i] >> 8);
    }
    if (m_file.Write(bytes, 2 * k) != 1) return false;
    units += k;
    n -= k;
  }
  return true;
}

bool t_UUDWriter::AddPyStrChinese(const u16* syllable) {
  if (!IsOpen() || !syllable || !syllable[0]) return Fail();
  // Set before the text is checked, so a record whose only text was refused ends as
  // e_writeFieldMissing in WriteRecord and not as e_writeNothingSet.
  m_bRecordSet = true;
  const int n = Len16(syllable, c_nWriterMaxPyUnits);
  // The 2 stands for the brackets. In an empty field with the limit of 254, a syllable of 252
  // units just fits and one of 253 is refused. Checking before the first store means a refused
  // syllable leaves no half-written element behind.
  if (m_nPyStrLen + n + 2 > c_nWriterMaxPyUnits) return false;
  // A bracket, TAB or line end inside the syllable would read back as another record.
  if (HasUnit(syllable, n, c_nOpenBracket, c_nCloseBracket, c_nTab, c_nCarriageReturn, c_nLineFeed)) return false;
  m_szPyStr[m_nPyStrLen++] = c_nOpenBracket;
  for (int i = 0; i < n; ++i) m_szPyStr[m_nPyStrLen++] = syllable[i];
  m_szPyStr[m_nPyStrLen++] = c_nCloseBracket;
  m_szPyStr[m_nPyStrLen] = 0;
  return true;
}

bool t_UUDWriter::AddPyStrCharactor(const u16* text) {
  if (!IsOpen() || !text || !text[0]) return Fail();
  m_bRecordSet = true;
  const int n = Len16(text, c_nWriterMaxPyUnits);
  if (m_nPyStrLen + n > c_nWriterMaxPyUnits) return false;
  if (HasUnit(text, n, c_nOpenBracket, c_nCloseBracket, c_nTab, c_nCarriageReturn, c_nLineFeed)) return false;
  // Only the start of the line matters, since ParseLine looks for the comment sign in the first
  // unit alone; later in the string the same unit is accepted.
  if (m_nPyStrLen == 0 && text[0] == c_nComment) return false;  // the line would read as a comment
  for (int i = 0; i < n; ++i) m_szPyStr[m_nPyStrLen++] = text[i];
  m_szPyStr[m_nPyStrLen] = 0;
  return true;
}

bool t_UUDWriter::SetWords(const u16* words) {
  if (!IsOpen() || !words || !words[0]) return Fail();
  m_bRecordSet = true;
  const int n = Len16(words, c_nWriterMaxWordUnits);
  if (n > c_nWriterMaxWordUnits) return false;
  if (HasUnit(words, n, c_nTab, c_nCarriageReturn, c_nLineFeed)) return false;
  std::memcpy(m_szWords, words, sizeof(u16) * n);
  m_szWords[n] = 0;
  // The length includes the terminator, so 0 is free to mean "not set"; WriteRecord takes the 1
  // off again so that no zero unit reaches the file.
  m_nWordsLen = n + 1;
  return true;
}

bool t_UUDWriter::SetFreq(int freq) {
  if (!IsOpen()) return Fail();
  m_bRecordSet = true;
  m_nFreq = freq < 0 ? 0 : freq;
  const int n = std::snprintf(m_szFreq, sizeof(m_szFreq), "%d", m_nFreq);
  // A result that snprintf had to cut counts as unset, so a shortened number is never written.
  m_nFreqLen = n > 0 && n < static_cast<int>(sizeof(m_szFreq)) ? n + 1 : 0;
  return m_nFreqLen != 0;
}

int t_UUDWriter::WriteRecord() {
  if (!IsOpen()) return e_writeNotOpen;
  if (!m_bRecordSet) {
    ResetRecord();
    return e_writeNothingSet;
  }
  // The incomplete record is emptied as well, otherwise its pinyin elements would be joined by
  // those of the next entry, as the AddPyStr methods append.
  if (m_nPyStrLen == 0 || m_nWordsLen == 0 || m_nFreqLen == 0) {
    ResetRecord();
    return e_writeFieldMissing;
  }
  u16 freq[sizeof(m_szFreq)];
  for (int i = 0; i < m_nFreqLen - 1; ++i) freq[i] = static_cast<u8>(m_szFreq[i]);
  const u16 tab = c_nTab;
  const u16 lf = c_nLineFeed;
  int result = e_writeOk;
  if (!Put(m_szPyStr, m_nPyStrLen) || !Put(&tab, 1) || !Put(m_szWords, m_nWordsLen - 1)) result = e_writeFailed;
  else if (!Put(&tab, 1)) result = e_writeTabFailed;
  else if (!Put(freq, m_nFreqLen - 1) || !Put(&lf, 1)) result = e_writeFailed;
  // Part of the line may already be written, so the whole file is given up rather than continued
  // after a broken record.
  if (result != e_writeOk) m_file.Abandon();
  ResetRecord();
  return result;
}

bool t_UUDWriter::CloseUUD() {
  // A record set but not yet passed to WriteRecord is dropped here, not written.
  ResetRecord();
  if (!IsOpen()) return false;
  return m_file.Close() == 1;
}

// ---- Reader -------------------------------------------------------------------------

const char* t_UUDReader::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNotOpen: return "no file open";
    case e_refusedMissing: return "no such file";
    case e_refusedNotRegular: return "not a regular file";
    case e_refusedCannotOpen: return "cannot be opened";
    case e_refusedTooLarge: return "larger than an import may be";
    case e_refusedNoMark: return "no byte-order mark";
    case e_refusedNoHeadLine: return "no head line";
    case e_refusedNoHeadSeparator: return "no '=' in the head line";
    case e_refusedLongLine: return "line longer than 510 units";
    case e_refusedOddByte: return "file ends inside a unit";
    case e_refusedReadFailed: return "read failed";
    case e_refusedTabCount: return "record without exactly two TABs";
    case e_refusedFreqUnit: return "frequency holds a unit other than a digit";
    case e_refusedFreqDigits: return "frequency of more than 19 digits";
    case e_refusedLongPyStr: return "pinyin string longer than 255 units";
    case e_refusedLongWords: return "words longer than 255 units";
    case e_refusedNotWordRecord: return "no word record";
    case e_refusedOpenBracket: return "'[' without ']'";
    case e_refusedElementTooLong: return "element does not fit";
  }
  return "unknown";
}

// Stores the reason and passes the caller's own result code through, so a refusal fits in one
// return statement.
int t_UUDReader::Refuse(e_refusal why, int result) {
  m_eRefusal = why;
  return result;
}

// Clears the parsed state only. The descriptor and the byte buffer belong to CloseUUD, which is
// why OpenUUDAndReadHead calls both.
void t_UUDReader::Reset() {
  m_szVersion[0] = 0;
  m_nVersionLen = 0;
  m_szLine[0] = 0;
  m_nLineLen = 0;
  m_nRecordType = e_uudRecordNone;
  m_szPyStr[0] = 0;
  m_nPyStrLen = 0;
  m_nPyCursor = 0;
  m_szWords[0] = 0;
  m_nWordsLen = 0;
  m_szFreq[0] = 0;
  m_nFreqLen = 0;
  m_nFreq = -1;
  m_szComment[0] = 0;
  m_nCommentLen = 0;
  m_nLines = 0;
  m_eRefusal = e_accepted;
}

void t_UUDReader::CloseUUD() {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  // Emptying the buffer keeps bytes of the old file from being read as the start of the next one.
  m_nBufferLen = m_nBufferPos = 0;
}

int t_UUDReader::OpenUUDAndReadHead(const char* path) {
  CloseUUD();
  Reset();
  if (!path) return Refuse(e_refusedCannotOpen, e_openUnreadable);
  struct stat st;
  // Looked at before opening, so that a FIFO or a device is never opened at all.
  if (::lstat(path, &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Refuse(e_refusedMissing, e_openMissing)
                                               : Refuse(e_refusedCannotOpen, e_openUnreadable);
  if (!S_ISREG(st.st_mode)) return Refuse(e_refusedNotRegular, e_openUnreadable);
  int fd;
  do {
    // O_NOFOLLOW and O_NONBLOCK cover a link or FIFO put at this name after the lstat: the link
    // makes the open fail, and the FIFO opens without waiting and is then turned away by the fstat
    // check.
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? Refuse(e_refusedMissing, e_openMissing) : Refuse(e_refusedCannotOpen, e_openUnreadable);
  // The name may have been replaced between the look and the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refuse(e_refusedNotRegular, e_openUnreadable);
  }
  if (st.st_size > c_nMaxFileBytes) {
    ::close(fd);
    return Refuse(e_refusedTooLarge, e_openUnreadable);
  }
  // From here the reader owns the descriptor, so the refusals below need no close of their own;
  // CloseUUD or the destructor releases it.
  m_nFd = fd;
  u16 mark = 0;
  if (ReadUnit(mark) != 1 || mark != c_nBom) return Refuse(e_refusedNoMark, e_openBadHead);
  if (ReadLine() != e_readRecord) return Refuse(e_refusedNoHeadLine, e_openBadHead);
  int eq = 0;
  while (eq < m_nLineLen && m_szLine[eq] != c_nHeadSeparator) ++eq;
  if (eq == m_nLineLen) return Refuse(e_refusedNoHeadSeparator, e_openBadHead);
  // Only the first separator splits the line, so later ones stay part of the version. A version
  // too long for its buffer is cut, not refused.
  for (int i = eq + 1; i < m_nLineLen && m_nVersionLen < c_nVersionCapacity - 1; ++i)
    m_szVersion[m_nVersionLen++] = m_szLine[i];
  m_szVersion[m_nVersionLen] = 0;
  m_eRefusal = e_accepted;
  return e_openOk;
}

// The buffer is refilled per byte, not per unit, because a read may end between the two bytes of a
// unit. The bytes 0x61 0x00 give 0x0061, the letter 'a'. An end of file before the first byte is a
// regular end; before the second it is a refusal.
int t_UUDReader::ReadUnit(u16& unit) {
  u8 b[2];
  for (int k = 0; k < 2; ++k) {
    if (m_nBufferPos == m_nBufferLen) {
      ssize_t n;
      do {
        n = ::read(m_nFd, m_aBuffer, sizeof(m_aBuffer));
      } while (n < 0 && errno == EINTR);
      if (n < 0) return Refuse(e_refusedReadFailed, -1);
      if (n == 0) return k == 0 ? 0 : Refuse(e_refusedOddByte, -1);
      m_nBufferLen = static_cast<int>(n);
      m_nBufferPos = 0;
    }
    b[k] = m_aBuffer[m_nBufferPos++];
  }
  unit = static_cast<u16>(b[0] | (b[1] << 8));
  return 1;
}

int t_UUDReader::ReadLine() {
  m_nLineLen = 0;
  m_szLine[0] = 0;
  for (;;) {
    u16 u = 0;
    const int r = ReadUnit(u);
    if (r == 0) return e_readEnd;  // units after the last line end are not a line
    if (r < 0) return e_readBad;
    if (u == c_nCarriageReturn || u == c_nLineFeed) {
      ++m_nLines;
      // Skips blank lines, and with them the empty line that the LF of a CR LF pair would
      // otherwise make.
      if (m_nLineLen == 0) continue;
      m_szLine[m_nLineLen] = 0;
      return e_readRecord;
    }
    if (m_nLineLen == c_nMaxLineUnits) return Refuse(e_refusedLongLine, e_readBad);
    m_szLine[m_nLineLen++] = u;
  }
}

int t_UUDReader::ReadRecord() {
  m_nRecordType = e_uudRecordNone;
  // Cleared before anything can fail, so after an end or a refusal the getters find no word record
  // instead of the previous one.
  m_nPyStrLen = m_nWordsLen = m_nFreqLen = m_nCommentLen = m_nPyCursor = 0;
  m_szPyStr[0] = m_szWords[0] = m_szComment[0] = 0;
  m_szFreq[0] = 0;
  m_nFreq = -1;
  if (m_nFd < 0) return Refuse(e_refusedNotOpen, e_readBad);
  m_eRefusal = e_accepted;
  const int r = ReadLine();
  if (r != e_readRecord) return r;
  return ParseLine();
}

// Splits the line at its TABs. "[ni]", TAB, "ab", TAB, "12" gives four, two and two units, stored
// lengths of 5, 3 and 3 with the terminators, and the frequency 12. Fields may be empty. The
// record type is set last, so a line refused halfway is never offered by the getters.
int t_UUDReader::ParseLine() {
  if (m_szLine[0] == c_nComment) {
    for (int i = 1; i < m_nLineLen; ++i) m_szComment[m_nCommentLen++] = m_szLine[i];
    m_szComment[m_nCommentLen] = 0;
    m_nRecordType = e_uudRecordComment;
    return e_readRecord;
  }
  int tabs = 0, py = 0, words = 0, digits = 0;
  for (int i = 0; i < m_nLineLen; ++i) {
    const u16 u = m_szLine[i];
    if (u == c_nCarriageReturn) continue;
    // A zero unit ends the line early, and TABs behind it are not counted; one inside the words
    // therefore leads to the TAB count refusal below.
    if (u == 0 || u == c_nLineFeed) break;
    if (u == c_nTab) {
      ++tabs;
      continue;
    }
    if (tabs == 0) {
      if (py == c_nMaxFieldUnits) return Refuse(e_refusedLongPyStr, e_readBad);
      m_szPyStr[py++] = u;
    } else if (tabs == 1) {
      if (words == c_nMaxFieldUnits) return Refuse(e_refusedLongWords, e_readBad);
      m_szWords[words++] = u;
    } else if (tabs == 2) {
      if (u < '0' || u > '9') return Refuse(e_refusedFreqUnit, e_readBad);
      if (digits == c_nMaxFreqDigits) return Refuse(e_refusedFreqDigits, e_readBad);
      m_szFreq[digits++] = static_cast<char>(u);
    }
  }
  // Units after a third TAB are passed over in the loop, and the line is refused here.
  if (tabs != c_nFieldCount - 1) return Refuse(e_refusedTabCount, e_readBad);
  m_szPyStr[py] = 0;
  m_nPyStrLen = py + 1;
  m_szWords[words] = 0;
  m_nWordsLen = words + 1;
  m_szFreq[digits] = 0;
  m_nFreqLen = digits + 1;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = m_szFreq[i] - '0';
    // Tests before multiplying, so v never overflows. For 2147483648, v is 214748364 at the last
    // digit 8 and the bound is 214748363, so v becomes INT_MAX and stays there for further digits.
    v = v > (INT_MAX - d) / 10 ? INT_MAX : v * 10 + d;
  }
  m_nFreq = v;
  m_nRecordType = e_uudRecordWord;
  return e_readRecord;
}

// Walks the string with m_nPyCursor, one element per call. "[ni][hao]ab" gives "ni", "hao" and
// "ab" while the cursor moves from 0 to 4, 9 and 11; the next call answers 1. "[]" yields an empty
// element. A refusal leaves the cursor in place, so a repeated call meets the same element.
int t_UUDReader::GetPyStrElement(u16* out, int max, e_UUDPyStrType* type) {
  if (m_nRecordType != e_uudRecordWord) return Refuse(e_refusedNotWordRecord, -1);
  const int end = m_nPyStrLen - 1;  // the terminator
  if (m_nPyCursor >= end) return 1;
  if (!out || max <= 0) return Refuse(e_refusedElementTooLong, -1);
  int from, to, next;
  e_UUDPyStrType kind;
  if (m_szPyStr[m_nPyCursor] == c_nOpenBracket) {
    from = m_nPyCursor + 1;
    to = from;
    while (to < end && m_szPyStr[to] != c_nCloseBracket) ++to;
    if (to == end) return Refuse(e_refusedOpenBracket, -1);
    next = to + 1;
    kind = e_uudPyChinese;
  } else {
    from = m_nPyCursor;
    to = from;
    while (to < end && m_szPyStr[to] != c_nOpenBracket) ++to;
    // A plain run ends before the next bracket, which stays unread so the following call sees it
    // as the start of a syllable.
    next = to;
    kind = e_uudPyCharactor;
  }
  const int n = to - from;
  // Equal is already too long, as the terminator needs a unit too.
  if (n >= max) return Refuse(e_refusedElementTooLong, -1);
  std::memcpy(out, m_szPyStr + from, sizeof(u16) * n);
  out[n] = 0;
  if (type) *type = kind;
  m_nPyCursor = next;
  return 0;
}

bool t_UUDReader::GetWords(u16* out, int max) const {
  if (m_nRecordType != e_uudRecordWord || !out || m_nWordsLen > max) return false;
  std::memcpy(out, m_szWords, sizeof(u16) * m_nWordsLen);
  return true;
}

bool t_UUDReader::GetFreq(int* freq) const {
  if (m_nRecordType != e_uudRecordWord || !freq) return false;
  *freq = m_nFreq < 0 ? 0 : m_nFreq;
  return true;
}

// ---- Finder -------------------------------------------------------------------------

bool t_UUDFinder::FindAll(const char* folder, char names[][c_nFinderNameBytes], int& count) {
  // Set before the argument checks, so the caller has a valid count even on failure.
  count = 0;
  if (!folder || !names) return false;
  DIR* dir = ::opendir(folder);
  if (!dir) return false;
  const size_t folderLen = std::strlen(folder);
  const bool slash = folderLen > 0 && folder[folderLen - 1] == '/';
  int leftOut = 0;
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.') continue;
    const size_t n = std::strlen(name);
    if (n >= static_cast<size_t>(c_nFinderNameBytes)) continue;
    char full[2 * c_nFinderNameBytes];
    // The 1 is for the slash; an entry whose full path has no room for its terminator is skipped
    // and the listing goes on.
    if (folderLen + 1 + n >= sizeof(full)) continue;
    std::memcpy(full, folder, folderLen);
    size_t at = folderLen;
    if (!slash) full[at++] = '/';
    std::memcpy(full + at, name, n + 1);
    struct stat st;
    // Regular files only: a FIFO or a device in the folder must not be opened.
    if (::lstat(full, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Checked after the file type, so the logged number counts only regular files that would have
    // been listed.
    if (count == c_nFinderMaxNames) {
      ++leftOut;
      continue;
    }
    // Stores the bare name without the folder, so the caller has to join the two before opening
    // the file.
    std::memcpy(names[count++], name, n + 1);
  }
  ::closedir(dir);
  if (leftOut)
    t_newLog::RecordLog(LOG_INFO, LOG_INFO, __FILE__, __func__, __LINE__,
                        "exchange folder: %d files past the first %d left out", leftOut, c_nFinderMaxNames);
  return true;
}
