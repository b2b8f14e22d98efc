// Touch-position correction of the 26-key keyboard: a finger that lands near
// the edge of a key may have meant the neighbouring key. For every typed key
// the touch offset from the key's centre selects a cell of the read-only
// model lumo_pos.bin, whose entry names the character the touch most likely
// meant; the user's own touch statistics (t_UsrCorrect) may raise one more.
// The alternatives and their weights become the per-position sequence keys
// of the key map, through which the position-correction builder matches.
//
// A process-wide singleton over the mapped image; it never writes the
// settings: whether this parse has alternatives is the answer of
// SetKeyMapsByPos, kept by the caller for the parse.
#pragma once

#include "decode/key_mapping.h"
#include "decode/position_correct_layout.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// The checked header of an image: every block lies inside the bytes given.
struct t_posImage {
  u32 header0 = 0;
  u32 header1 = 0;
  i32 gridWidth = 0;
  const u8* block[n_posLayout::POS_BLOCK_COUNT] = {};  // null when absent
  size_t size[n_posLayout::POS_BLOCK_COUNT] = {};
};

class t_PositionCorrect {
 public:
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,        // the system folder and the file name do not fit a path
    e_refusedNoBlock,       // the file's block cannot be opened
    e_refusedShortHeader,   // shorter than the 32-byte header
    e_refusedDataOffset,    // the data offset lies inside the header or past the file
    e_refusedNegativeSize,  // a block size word is negative
    e_refusedBlockPastEnd,  // the blocks, summed from the data offset, run past the file
  };
  static const char* RefusalText(e_refusal r);

  // Alternatives a whole input may take from the file.
  static constexpr int c_nMaxFileAlternatives = 10;
  // User-data characters looked at per cell, of the eight that come back.
  static constexpr int c_nUsrCharsUsed = 7;
  static constexpr int c_nUsrCharsRoom = 8;

  // The instance; the first call, and every call after a failed one, makes it
  // and attaches the image. Null when the file is missing or refused.
  static t_PositionCorrect* GetInstance();
  static void DestroyInstance();
  // Why the last attachment failed (e_accepted after a success).
  static e_refusal LastRefusal() { return ms_eLastRefusal; }
  // Checks an image; fills out only when accepted.
  [[nodiscard]] static e_refusal VerifyImage(const u8* data, size_t size, t_posImage& out);

  ~t_PositionCorrect();
  t_PositionCorrect(const t_PositionCorrect&) = delete;
  t_PositionCorrect& operator=(const t_PositionCorrect&) = delete;

  // Attaches lumo_pos.bin of the system folder under its slot's block.
  bool Attach();
  bool IsAttached() const { return m_bLoaded; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  const t_posImage& Image() const { return m_img; }

  // Clears the sequence keys of keyMap and installs, for every input
  // position, the typed character and its alternatives with their weights.
  // Answers the number of file alternatives installed over the whole input
  // (at most 10); the settings are left as they are.
  int SetKeyMapsByPos(t_KeyMapping* keyMap, t_heap& heap);

  // The alternatives of one touch into chars and probs (room for 2 each): -1
  // when CheckInput refuses; otherwise how many (0 or 1), followed by a zero
  // character and a zero probability. A cell that names the typed character
  // itself offers no alternative.
  int GetCorrectInfor(u16 ch, short x, short y, u16* chars, int* probs) const;
  static bool CheckInput(u16 ch, short x, short y);
  static int GetCharType(u16 ch);
  // Key number of a character, -1 for none.
  static int KeyOfChar(u16 ch);
  // Entry number of block C for key and offsets; -1 for a key outside 0..34
  // or offsets outside the key's 11 x 11 cells.
  static int GetLetterOffset(int key, int x, int y);
  u16 GetCorrectChar(int entry) const;
  int GetCorrectProbability(int entry) const;
  static int GetChar(unsigned v) { return static_cast<int>((v >> n_posLayout::c_nCharShift) & n_posLayout::c_nCharMask); }
  static int GetProb(unsigned v) { return static_cast<int>(v & n_posLayout::c_nProbMask); }
  // Block D value times 100; 0 for a letter outside 0..25, offsets outside
  // -50..50, or an entry outside the block.
  int GetUsrWeight(int letter, short x, short y) const;

  // Blank rectangles: a letter's four coordinates (each -20 without a record).
  void GetInternalBlank(int letter, int out[4]) const;
  static int BlankCoordinate2Int(u32 field);
  static int StdCoordinate(int v);
  // The cell index of offsets (x, y) inside the letter's rectangle, rows of
  // the grid width; -1 outside it or without a rectangle.
  int GetBlankOffset(int letter, short x, short y) const;

 private:
  t_PositionCorrect() = default;
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  void Detach();
  void Reset() { Detach(); }
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  // Entry i of a u16 block; 0 outside it.
  u16 EntryAt(int block, i64 i) const;

  t_fileMapping m_image;
  t_posImage m_img;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;

  static t_PositionCorrect* ms_pInstance;
  static e_refusal ms_eLastRefusal;
};
