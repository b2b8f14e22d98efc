// kest::IME, the engine facade: the one object behind the native bridge. It
// is the input shell handle (the facade is handed to the shell as the shell
// itself), keeps the saved mode word and the folders it was given, and makes
// the data files readable in memory through the process-wide slot mappings
// (engine/dict_mapping.h), which it registers as the named-block table's
// provider of data-file bytes.
#pragma once

#include <cstddef>

#include "engine/dict_mapping.h"
#include "engine/vorda_input_shell.h"
#include "runtime/types.h"

namespace kest {

// Answers of Open. The native bridge answers -1 when there is no facade.
enum e_OpenResult : int {
  OPEN_OK = 0,
  // A folder was refused (null, empty, longer than 199 units, holding a zero
  // unit or a lone surrogate) or cannot be examined or created.
  OPEN_BAD_FOLDER = -2,
  // The packed images hold good records but their span cannot be mapped.
  OPEN_NO_PACKAGE = -3,
  // No input session could be made.
  OPEN_NO_SESSION = -4,
};

// Key codes of HandleInput(key, argument, packed) that stand for commands;
// every other key is composed as it is.
enum e_InputCommand : i32 {
  CMD_COMMIT = -255,           // commit a candidate: Commit(packed)
  CMD_REFRESH = -254,          // Refresh(packed)
  CMD_STROKE_FILTER = -253,    // StrokeFilter(packed)
  CMD_SINGLE_FILTER = -252,    // SingleFilter()
  CMD_COMMIT_CLOUD = -251,     // CommitCloud(packed)
  CMD_FLOAT_BACKSPACE = -250,  // composed as COMPOSE_FLOAT_BACKSPACE
  CMD_PAGE_UP = -223,          // PageUp()
  CMD_PAGE_DOWN = -222,        // PageDown()
  CMD_PAGE_FIRST = -221,       // PageFirst()
  CMD_BACKSPACE = -5,          // composed as COMPOSE_BACKSPACE
};
// The keys the two backspace commands hand to the shell's Compose, and the
// one key the session takes with a text (any other it answers 0).
enum e_ComposeKey : u32 {
  COMPOSE_FLOAT_BACKSPACE = 4,
  COMPOSE_BACKSPACE = 8,
  COMPOSE_TEXT = 0xF000,
};
// Bits of the packed commit argument.
constexpr u32 kCommitIndexMask = 0xFFFF;  // bits 0-15 the candidate index
constexpr int kCommitKindShift = 16;      // bits 16-23 the kind
constexpr int kCommitModeShift = 24;      // bits 24-31 the mode
// Bits of the mode word.
constexpr u32 kModeFieldMask = 0xFF;
constexpr int kModeInputShift = 0;     // bits 0-7 the Java input kind
constexpr int kModeKeyboardShift = 16;  // bits 16-23 the Java keyboard kind

// Which caches storeSerData2file writes and maps again.
enum e_SerDataKind : int {
  SER_DATA_PINYIN = 0,  // the pinyin caches (slots 36 and 37)
  SER_DATA_STROKE = 1,  // the stroke cache (slot 35)
  SER_DATA_BOTH = 2,
};
// What GetCandidates copies.
enum e_CandidateKind : int {
  CAND_WORDS = 2,  // the candidate words
  CAND_CODES = 4,  // the candidate codes
};
// LearnWord: the n that makes the pinyin text a decimal word id, and the
// learn modes handed to the shell.
enum e_LearnWord : int {
  LEARN_BY_WORD_ID = 9999,
  LEARN_MODE_PINYIN = 5,     // a pinyin text is given
  LEARN_MODE_NO_PINYIN = 8,  // no pinyin text
  LEARN_MODE_WORD_ID = 10,   // the value is a word id
};

class IME : public VordaInputShell {
 public:
  // Longest folder in units; a record holds it and a terminator.
  static constexpr u32 kMaxFolderUnits = kFolderUnits - 1;

  IME();
  // Releases the shell (its session saves the user data); the mappings stay.
  ~IME();

  // Maps the package span of the packed images (table: one record per slot,
  // kDataFileSlotCount records, or null), records and creates the system,
  // cell-dictionary and user folders (texts of the given lengths, not
  // necessarily terminated), maps every data file of the system folder and
  // the cell table of the cell folder, and makes the input session from the
  // system and user folders. Every step runs even when an earlier one failed,
  // except those that need a refused folder; the answer is OPEN_OK or the
  // first failure met.
  int Open(const file_res_info_t* table, const u16* system, u32 systemLength, const u16* user, u32 userLength,
           const u16* cell, u32 cellLength);
  // Maps the cell table again, makes the session afresh from the folders the
  // shell keeps and applies the saved mode word again; the mode's answer.
  int Init();
  // Releases the session and unmaps the cell table; with dropPackage also the
  // package span.
  void Release(bool dropPackage);

  // Maps "lumo_ext.bin" of the folder (the folder records stay as they are).
  void LoadExtDict(const u16* folder);
  void ReleaseExtDict();
  // Maps "lumo_bigram.bin" of the system folder again.
  void LoadBigramDict();
  void ReleaseBigramDict();
  // The session writes the caches of `kind` (e_SerDataKind) into the folder;
  // when it reports success they are mapped again from that folder. The
  // session's answer.
  int storeSerData2file(const u16* folder, int kind);

  // The bytes of a data-file slot: its own file, else its packed image (never
  // for the cell slot); false for a slot of 38 or more or one without bytes.
  static bool GetDictBase(unsigned slot, const u8*& data, size_t& size);

  // Key input; the command codes (e_InputCommand) become shell commands and
  // every other key is composed. The shell's answer as it is.
  int HandleInput(u32 key, u32 argument, u32 packed);
  // Forwarded unchanged: only COMPOSE_TEXT is taken by the session.
  int HandleInput(u32 key, const u16* text, u32 flags);
  int HandleInput(u32 key, u32 argument, u32 flags, i16 x, i16 y);
  // Packed commit argument: bits 0-15 index, 16-23 kind, 24-31 mode.
  int Commit(u32 packed);
  // Mode word: bits 0-7 the Java input kind, 16-23 the Java keyboard kind.
  // 0 without effect when it equals the saved word; else the input kind's
  // answer. The word is saved only when its input kind was activated: after
  // a failure every word, the saved one too, is applied again.
  int SetMode(u32 word);
  // The last word whose input kind was activated; 0 before any.
  u32 SavedModeWord() const { return m_uModeWord; }

  // kind CAND_WORDS the candidate words, CAND_CODES the candidate codes, as a
  // run of length-prefixed words of at most width x count x 2 units (a width
  // or count below 1 counts as 0) and a zero unit; out holds capacity units,
  // and a longer run is cut to capacity - 1 units. The shell's number of
  // candidates, at most count; 0 for another kind with out untouched; -1 when
  // out has no room for the zero unit.
  int GetCandidates(u16* out, int capacity, int width, int count, int kind);
  // n LEARN_BY_WORD_ID: pinyin holds a decimal word id, learnt with
  // LEARN_MODE_WORD_ID and no pinyin; otherwise value n with
  // LEARN_MODE_PINYIN (pinyin given) or LEARN_MODE_NO_PINYIN.
  using VordaInputShell::LearnWord;
  int LearnWord(const u16* word, const u16* pinyin, int n);
  // Unsigned decimal after an optional sign (which is not applied); 0 when
  // there is no digit; saturates at the largest int.
  static int aatoii(const u16* text);

  // The cell-dictionary header of the file whose path is given as `length`
  // bytes of UTF-8 (a zero byte ends it, none need follow); out holds
  // capacity units and value is set to 0. A path that is not UTF-8, holds
  // bytes after a zero byte or is longer than 199 units is refused, never cut
  // into another path: out[0] = 0 and -1, as the shell fails. Else the
  // shell's answer.
  int GetCellDictInfo(const char* path, u32 length, u16* out, int capacity, u32& value);
  // The path of `length` bytes of UTF-8 as a zero-terminated 16-bit text of
  // at most kMaxFolderUnits units, read as the bridge reads path rows; false
  // for a path refused as above.
  [[nodiscard]] static bool WidenPathBytes(const char* path, u32 length, u16 (&out)[kFolderUnits]);
  // The shell's answer; outLength the units before the first zero of out,
  // capacity when there is none.
  int GetTextPinyin(u16* out, int capacity, u32& outLength, const u16* text, u32 textLength);
  // The builds' result text goes to result as bytes: at most 4, no
  // terminator; BuildCellDict without toExtension up to 4095 and a zero byte.
  // result holds resultCapacity bytes.
  int BuildExtCellDict(const u16* folder, const u16* const* paths, int pathCount, int first, int second, u8* result,
                       int resultCapacity);
  int BuildCellDict(const u16* folder, const u16* const* paths, int pathCount, int first, int second, u8* result,
                    int resultCapacity, bool toExtension);
  // The value the shell fills in, 0 when it fills nothing.
  int GetCoreInfo(int item);
  int GetCandidateInfo(int index, int item);
  int GetComposingInfo(int item);
  int GetKeyCorrectResult(u16* out, int capacity) { return GetKeyCorrectInfo(out, capacity); }
  int GetPosCorrectResult(u16* out, int capacity) { return GetPosCorrectInfo(out, capacity); }

  // The folder records, zero-terminated (empty when none was recorded).
  const u16* SystemFolderRecord() const { return m_szSysFolder; }
  const u16* UserFolderRecord() const { return m_szUsrFolder; }
  const u16* CellFolderRecord() const { return m_szCellFolder; }

 private:
  // Activates the input and keyboard kinds of word; saves it on success.
  int ApplyMode(u32 word);

  u32 m_uModeWord = 0;
  // A later activation failed: the session may hold another input type than
  // the saved word's.
  bool m_bModeStale = false;
  u16 m_szSysFolder[kFolderUnits];
  u16 m_szUsrFolder[kFolderUnits];
  u16 m_szCellFolder[kFolderUnits];
};

}  // namespace kest
