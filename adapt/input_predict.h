// Next-letter prediction: while pinyin letters are typed, the keyboard may
// enlarge the keys likely to come next. t_pyInputPredict ranks the 26 letters
// as the next one after the typed text, from letter-trigram counts of a system
// table (lumo_ip.bin, read-only) and of a user table (lumo_ipusr.bin) that
// learns the letter strings of committed input.
//
// The input manager makes the object when prediction is switched on (the
// constructor, then LoadPyIPUsrDict), deletes it when switched off, forwards
// the queries and the learning, and saves the user table with the other user
// data (SavePyIPUsrDict). Nothing here logs what was typed.
#pragma once

#include "adapt/input_predict_layout.h"
#include "runtime/mem_sharable.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

// The user table, held in the writable block "mem_user_ipusr" (which other
// openers of the same name share) and loaded from and saved to lumo_ipusr.bin
// of the user folder.
class t_pyInputPredictUsr : public t_saveReport {
 public:
  // Why the last load did not take the file. A refused file (every cause
  // from e_refusedShortHeader on) is moved aside to lumo_ipusr.bin.bad and a
  // fresh table is laid out.
  enum e_refusal {
    e_accepted = 0,          // loaded from the file, or the block already held a loaded image
    e_refusedNoPath,         // the user folder is unset or the path does not fit
    e_refusedMissing,        // no file (not a fault)
    e_refusedNoBlock,        // the block could not be had (GetBlockRefusal tells why)
    e_refusedShortHeader,    // the file ends inside its header
    e_refusedHeaderSize,     // the header size T is below 28 or beyond the block's room
    e_refusedMagic,          // not 0xFFEEDDCC
    e_refusedOrder,          // the order field is not 3
    e_refusedDim,            // n is not 27
    e_refusedTableSize,      // L is not 39,366
    e_refusedTooLarge,       // header and table exceed 102,399 bytes
    e_refusedShortFile,      // the file ends inside its table, or could not be read
  };
  static const char* RefusalText(e_refusal r);

  // What the last save did (GetSaveResult): e_saveNothing when not attached
  // or nothing was learnt yet, e_saveKept when a refused file could not be
  // moved aside.

  t_pyInputPredictUsr() = default;
  t_pyInputPredictUsr(const t_pyInputPredictUsr&) = delete;
  t_pyInputPredictUsr& operator=(const t_pyInputPredictUsr&) = delete;

  // Takes the block (made with 102,400 bytes of room when absent), then loads
  // the file into it unless the block already holds a loaded image. A missing
  // or refused file leaves a fresh table stamped with value. 1 when attached;
  // 0 when no block can be had (every count then reads 0).
  int CreateUsrDict(int value);
  // Loads path into the block: 1 when the block already holds a loaded image
  // (kept as it is) or the file checks out; 0 otherwise, GetRefusal telling why.
  int LoadUsrDict(const u16* path);
  // Writes the table to lumo_ipusr.bin through a temporary renamed over the
  // old file, once something was learnt. 1 when written; 0 otherwise
  // (GetSaveResult tells why; nothing learnt is e_saveNothing).
  int SaveUsrDict();

  bool IsAttached() const { return m_bAttached; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_block.GetRefusal(); }

  // The count of entry (a, b, c); 0 when not attached or an index is outside 0..26.
  u32 GetUsrValue(int a, int b, int c) const;
  // Adds 1 to the count of entry (a, b, c), which stops at 0xFFFF. 1 when the
  // entry took the learning (also at its ceiling); 0 when not attached or an
  // index is outside 0..26.
  int SetUsrValue(int a, int b, int c);
  // The changed mark: 0 until the first learning.
  u32 GetChanged() const;
  void SetChanged();
  // The header word at off of the user image; 0 when not attached.
  u32 HeaderWord(size_t off) const;

 private:
  u8* Image() const;
  bool HasStamps() const;
  void SetStamps(bool on);
  // The image in the block passes the header rules; sets m_pTable.
  bool Bind();
  void LayOutFresh(int value);
  bool Refuse(e_refusal why);
  // Moves a refused file to <path>.bad; on failure the next save keeps it.
  void PutAside(const u16* path);
  static bool UsrPath(u16* out, int capacity);

  t_shareMem m_block;
  u8* m_pTable = nullptr;
  e_refusal m_eRefusal = e_accepted;
  bool m_bAttached = false;
  bool m_bRefusedPending = false;
};

class t_pyInputPredict {
 public:
  // Why the system table is not in use (a missing file is not a fault: the
  // predictions then use the user counts alone).
  enum e_refusal {
    e_accepted = 0,        // attached
    e_refusedNoPath,       // the system folder is unset or the path does not fit
    e_refusedNoBlock,      // the file's block cannot be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,  // the image ends inside its 24-byte header
    e_refusedHeaderSize,   // the table would start inside the header
    e_refusedDim,          // n is not 27
    e_refusedTableSize,    // L is smaller than 27 x 27 x 27 counts
    e_refusedPastEnd,      // T + L reaches past the image
  };
  static const char* RefusalText(e_refusal r);

  // The slot of an entry that the ranked letter fills (GetChars).
  static constexpr int c_nCandidateSlot = -1;

  // Maps the system table and makes the user table object with value.
  explicit t_pyInputPredict(int value);
  // The user table is not saved here: the owner saves before deleting.
  ~t_pyInputPredict();
  t_pyInputPredict(const t_pyInputPredict&) = delete;
  t_pyInputPredict& operator=(const t_pyInputPredict&) = delete;

  // Maps lumo_ip.bin of the system folder (releasing an earlier mapping) and
  // verifies it; answers whether it is in use.
  bool Attach();
  bool IsAttached() const { return m_pTable != nullptr; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }

  // The user table: CreateUsrDict(0), which keeps a table already loaded.
  int LoadPyIPUsrDict();
  // SaveUsrDict of the user table.
  int SavePyIPUsrDict();
  t_pyInputPredictUsr* GetUsr() const { return m_pUsr; }

  // Learns a committed letter string of at most units units (it ends earlier
  // at a 0 unit): apostrophes separate syllables and are skipped, any other
  // non-letter stops the learning. 1 when the whole text was learnt and raised
  // a count; 0 otherwise (null, empty, or stopped early: counts raised before
  // the stop stay).
  int ImportUsrInfo(const u16* text, int units);

  // Ranks the 26 letters as the next one after input (at most inputUnits
  // units, ending earlier at a 0 unit). letters receives 'a'.. in rank order
  // (those after an early stop are not written; nothing at all when no letter
  // has weight); groups the sizes of the four strength groups, which add up
  // to 26. 4 on success; 0, writing nothing, when input is null, letters has
  // room for fewer than 26 units or groups for fewer than 4 bytes.
  int GetInputPredictResult(const u16* input, int inputUnits, u16* letters, int letterCapacity, u8* groups,
                            int groupCapacity) const;

  // The entry the letter after text is counted in: 0 when the text gives none
  // (empty, or its last letter or the letter before it is preceded by a
  // character that is neither letter nor apostrophe); else 1 with (a, b, c)
  // the entry, one of them c_nCandidateSlot.
  static int GetChars(const u16* text, int units, int& a, int& b, int& c);
  // The system count of entry (a, b, c); 0 when not attached or an index is outside 0..26.
  u32 GetValue(int a, int b, int c) const;

  // The letter index of a unit: 0..25 for a letter, -1 otherwise.
  static int LetterIndex(u16 unit);

 private:
  bool Refuse(e_refusal why);
  void Detach();

  t_fileMapping m_image;
  const u8* m_pTable = nullptr;
  u32 m_nHeaderSize = 0;
  u32 m_nDim = 0;
  u32 m_nTableSize = 0;
  e_refusal m_eRefusal = e_refusedNoBlock;
  t_pyInputPredictUsr* m_pUsr = nullptr;
};
