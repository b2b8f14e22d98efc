// Reading and writing of user-dictionary exchange files (celldict/uud_layout.h,
// docs/formats/exchange.md), and the listing of a folder of them.
//
// The files are text that users edit and bring from elsewhere: the reader
// bounds every field by the buffer it goes into and refuses, with a named
// reason, whatever does not fit; it opens regular files only and never
// blocks on a FIFO or a device. The writer replaces its file only when the
// whole export was written (runtime/file_write.h), and refuses text that
// would read back as something else.
#pragma once

#include "celldict/uud_layout.h"
#include "runtime/file_write.h"
#include "runtime/types.h"

class t_UUDWriter {
 public:
  // Results of OpenUUD and WriteRecord.
  enum e_result {
    e_writeOk = 0,
    e_writeNotOpen = -1,       // no file (OpenUUD: no path, or it cannot be created)
    e_writeNothingSet = -2,    // WriteRecord of an empty record
    e_writeFieldMissing = -3,  // pinyin string, words or frequency not set
    e_writeTabFailed = -9,     // the TAB after the words could not be written
    e_writeFailed = -99,       // any other write failed
  };

  t_UUDWriter() { ResetRecord(); }
  // A file not closed by CloseUUD is given up: an older file of that name stays.
  ~t_UUDWriter() = default;
  t_UUDWriter(const t_UUDWriter&) = delete;
  t_UUDWriter& operator=(const t_UUDWriter&) = delete;

  // Starts a new file at path (it replaces an existing one only at CloseUUD)
  // and writes the head. e_writeNotOpen when path is null, does not narrow
  // into a path or cannot be created; e_writeFailed when the head cannot be
  // written (the writer is closed then).
  [[nodiscard]] int OpenUUD(const u16* path);
  void ResetRecord();
  // The setters empty the record and answer false when no file is open or
  // (text setters) the text is null or empty. Otherwise the record counts as
  // set; a refused text leaves its field as it was.
  // '[' syllable ']': refused past 254 units in all, or when the syllable
  // holds a bracket, TAB, CR or LF.
  bool AddPyStrChinese(const u16* syllable);
  // The text as it is: refused past 254 units in all, or when it holds a
  // bracket, TAB, CR or LF, or would start the line with '#'.
  bool AddPyStrCharactor(const u16* text);
  // Refused at 255 units or more, or when the words hold TAB, CR or LF.
  bool SetWords(const u16* words);
  // A negative frequency is written as 0: the reader takes digits only.
  bool SetFreq(int freq);
  // One line: pinyin string, TAB, words, TAB, frequency, LF. e_writeOk empties
  // the record; see e_result. After e_writeTabFailed or e_writeFailed the
  // file is given up (an older file stays) and later writes answer
  // e_writeNotOpen.
  [[nodiscard]] int WriteRecord();
  // Commits the file: true when every write, the sync and the rename
  // succeeded; false (an older file kept) otherwise or when none was open.
  [[nodiscard]] bool CloseUUD();
  bool IsOpen() const { return m_file.IsOpen(); }

 private:
  bool Fail();  // gives the file up and empties the record
  bool Put(const u16* units, int n);

  t_fileWrite m_file;
  bool m_bRecordSet = false;
  u16 m_szPyStr[n_uudLayout::c_nWriterMaxPyUnits + 1];
  int m_nPyStrLen = 0;
  u16 m_szWords[n_uudLayout::c_nWriterMaxWordUnits + 1];
  int m_nWordsLen = 0;  // with the terminator; 0 unset
  char m_szFreq[16];
  int m_nFreqLen = 0;   // with the terminator; 0 unset
  int m_nFreq = -1;
};

class t_UUDReader {
 public:
  enum e_openResult {
    e_openOk = 0,
    e_openMissing = -1,     // no such file
    e_openUnreadable = -2,  // not a regular file, or it cannot be opened
    e_openBadHead = -3,     // no mark, no first line, or no '=' in it
  };
  enum e_readResult {
    e_readRecord = 0,
    e_readEnd = 1,
    e_readBad = -1,
  };
  // Why the last open, read or element failed.
  enum e_refusal {
    e_accepted = 0,               // read
    e_refusedNotOpen,             // no file open
    e_refusedMissing,             // the file does not exist
    e_refusedNotRegular,          // a folder, link, FIFO or device
    e_refusedCannotOpen,          // the path does not fit, or open failed
    e_refusedTooLarge,            // larger than n_uudLayout::c_nMaxFileBytes
    e_refusedNoMark,              // the first unit is not the byte-order mark
    e_refusedNoHeadLine,          // no first line could be read
    e_refusedNoHeadSeparator,     // the first line has no '='
    e_refusedLongLine,            // more than 510 units before the line end
    e_refusedOddByte,             // the file ends inside a unit
    e_refusedReadFailed,          // the file could not be read
    e_refusedTabCount,            // a record without exactly two TABs
    e_refusedFreqUnit,            // a unit other than a digit in the frequency
    e_refusedFreqDigits,          // more than 19 digits
    e_refusedLongPyStr,           // a pinyin string over 255 units
    e_refusedLongWords,           // words over 255 units
    e_refusedNotWordRecord,       // an element asked of a comment or of nothing
    e_refusedOpenBracket,         // a '[' without its ']'
    e_refusedElementTooLong,      // an element that does not fit the caller's buffer
  };
  static const char* RefusalText(e_refusal r);

  t_UUDReader() { Reset(); }
  ~t_UUDReader() { CloseUUD(); }
  t_UUDReader(const t_UUDReader&) = delete;
  t_UUDReader& operator=(const t_UUDReader&) = delete;

  void Reset();
  // Opens the regular file at path (UTF-8), never through a link, without
  // blocking, and checks the mark and the head line; see e_openResult. The
  // text after the first '=' is the version (its first 255 units kept). After
  // e_openBadHead the file stays open until CloseUUD.
  [[nodiscard]] int OpenUUDAndReadHead(const char* path);
  // The next record (empty lines skipped); see e_readResult. A line that is
  // too long or malformed answers e_readBad and GetRefusal tells why.
  [[nodiscard]] int ReadRecord();
  int GetRecordType() const { return m_nRecordType; }
  // The next element of the word record's pinyin string into out (max units,
  // terminator included) and its kind: 0; 1 when no element is left; -1 (see
  // GetRefusal) for no word record, a '[' without ']', or an element of max
  // units or more.
  [[nodiscard]] int GetPyStrElement(u16* out, int max, n_uudLayout::e_UUDPyStrType* type);
  // The words with their terminator, when a word record is current and they
  // fit in max units.
  [[nodiscard]] bool GetWords(u16* out, int max) const;
  // The frequency of a word record (0 for an empty field), saturated at INT_MAX.
  [[nodiscard]] bool GetFreq(int* freq) const;
  const u16* GetVersion() const { return m_szVersion; }
  const u16* GetComment() const { return m_szComment; }
  int GetLineNumber() const { return m_nLines; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  void CloseUUD();

 private:
  int Refuse(e_refusal why, int result);
  // One unit: 1, 0 at the end of the file, -1 on an odd byte or a read failure.
  int ReadUnit(u16& unit);
  // e_readRecord with the line in m_szLine, e_readEnd, or e_readBad.
  int ReadLine();
  int ParseLine();

  int m_nFd = -1;
  u8 m_aBuffer[4096];
  int m_nBufferLen = 0;
  int m_nBufferPos = 0;
  u16 m_szVersion[n_uudLayout::c_nVersionCapacity];
  int m_nVersionLen = 0;
  u16 m_szLine[n_uudLayout::c_nMaxLineUnits + 2];
  int m_nLineLen = 0;
  int m_nRecordType = n_uudLayout::e_uudRecordNone;
  u16 m_szPyStr[n_uudLayout::c_nFieldCapacity];
  int m_nPyStrLen = 0;  // with the terminator
  int m_nPyCursor = 0;
  u16 m_szWords[n_uudLayout::c_nFieldCapacity];
  int m_nWordsLen = 0;  // with the terminator
  char m_szFreq[n_uudLayout::c_nMaxFreqDigits + 1];
  int m_nFreqLen = 0;   // with the terminator
  int m_nFreq = -1;
  u16 m_szComment[n_uudLayout::c_nMaxLineUnits + 1];
  int m_nCommentLen = 0;
  int m_nLines = 0;
  e_refusal m_eRefusal = e_accepted;
};

class t_UUDFinder {
 public:
  // Lists the regular files of folder (not following links; names starting
  // with '.' and names that do not fit 512 bytes left out), in the order the
  // file system gives them, into names: at most 100; the core log says how
  // many more there were. false, with count 0, when the folder cannot be
  // opened or an argument is null.
  [[nodiscard]] static bool FindAll(const char* folder, char names[][n_uudLayout::c_nFinderNameBytes], int& count);
};
