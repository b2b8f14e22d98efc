// The key correction model: which single-key errors (substitution, deletion,
// insertion, transposition) could have turned the input the user meant into
// the typed one, and what each costs. Proposals are checked against letter
// trigrams (26-key layouts) or digit fourgrams (nine-key) of the read-only
// image lumo_cor.bin, which also carries the pinyin unigram and bigram tables
// that the correction scorer and slide input read.
#pragma once

#include "decode/key_correct_info.h"
#include "decode/input_adjuster_layout.h"
#include "runtime/data_file_slots.h"
#include "runtime/heap.h"
#include "runtime/hybrid.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_UsrCorrect;

// The proposals of one correction search, in an arena.
class t_KeyCorrectInfoResult {
 public:
  explicit t_KeyCorrectInfoResult(t_heap* heap) : m_pHeap(heap) {}

  // count 0, capacity min(n, 10000) (0 for n < 0) and, with a heap, a fresh
  // array of that many records from it; without room the capacity is 0.
  void InitWithMaxCount(int n);
  // Appends a record; false when the list is full or has no array.
  bool AddKeyCorrectInfo(u16 key, e_adjustType type, unsigned pos, short cost, bool fromCache);
  // Record i; all zero for an out-of-range i or no array.
  t_KeyCorrectInfo GetKeyCorrectInfo(int i) const;
  // End of the changed stretch of the corrected input: position + 2 for a
  // transposition, position for a deletion, position + 1 otherwise; 0 for an
  // out-of-range i.
  int GetMaxCorrectPos(int i) const;
  // Applies record i in place to the zero-terminated text, whose buffer holds
  // capacity units; an insertion needs length + 2 of them (the terminator
  // moves one place on). Leaves the text unchanged for an out-of-range i, a
  // null text, a position outside the kind's range, or a result that would
  // not fit. Returns text.
  u16* GetCorCandCompNew(int i, u16* text, size_t capacity) const;
  // Narrows [from, to) to [max(from, position - 5), min(to, GetMaxCorrectPos))
  // and applies record i to text as above; false only for an out-of-range i.
  bool GetIndexResultParseInfo(int i, int& from, int& to, u16* text, size_t capacity) const;

  int Count() const { return m_nCount; }
  int Capacity() const { return m_nCapacity; }

 private:
  t_heap* m_pHeap;
  int m_nCount = 0;
  int m_nCapacity = 0;
  t_KeyCorrectInfo* m_pRecords = nullptr;
};

// The checked header of an image: every block lies inside the bytes given.
struct t_corImage {
  u32 headerWord = 0;
  u32 version = 0;
  u32 pyCount = 0;       // N
  int resultCapacity = 0;  // already doubled and clamped
  i16 dotBias = 0;
  const u8* block[n_corLayout::COR_BLOCK_COUNT] = {};  // null when the size is 0
  size_t size[n_corLayout::COR_BLOCK_COUNT] = {};
};

class t_InputAdjuster {
 public:
  static constexpr int c_nMaxInput = 64;
  static constexpr u8 c_nPosLocked = 4;

  // Why lumo_cor.bin was refused; read back with LastRefusal.
  enum e_refusal {
    e_accepted = 0,
    e_refusedNoPath,        // the system folder and the file name do not fit a path
    e_refusedNoBlock,       // the file's block cannot be opened
    e_refusedShortHeader,   // fewer bytes than the 72-byte header
    e_refusedVersion,       // version / 10,000,000 outside 40..60
    e_refusedDataOffset,    // the data offset lies inside the header or past the file
    e_refusedBlockPastEnd,  // the blocks, summed from the data offset, run past the file
    e_refusedUnigramShort,  // the unigram table holds fewer than N bytes
    e_refusedBigramShort,   // the bigram table holds fewer than N x N bytes
  };
  static const char* RefusalText(e_refusal r);

  // The instance; the first call, and every call after a failed one, makes it
  // and attaches the image. Null when the image is missing or refused.
  static t_InputAdjuster* GetInstance();
  // The model if one is attached, without trying to attach one: for callers
  // on a hot path that must not touch files (the slide engine's scoring).
  static t_InputAdjuster* PeekInstance() { return ms_pInstance; }
  static void DestroyInstance();
  // Why the last attachment failed (e_accepted after a success).
  static e_refusal LastRefusal() { return ms_eLastRefusal; }
  // Checks an image; fills out only when accepted.
  [[nodiscard]] static e_refusal VerifyImage(const u8* data, size_t size, t_corImage& out);

  ~t_InputAdjuster();
  t_InputAdjuster(const t_InputAdjuster&) = delete;
  t_InputAdjuster& operator=(const t_InputAdjuster&) = delete;

  // Attaches lumo_cor.bin of the system folder under its slot's block.
  bool Attach();
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  bool IsDataAttach() const { return m_bLoaded; }
  bool IsDigitDataAttach() const { return m_bDigitAttached != 0; }

  // The correction search over input[0..to) that may change positions from
  // `from` on; proposals go to result. True when result got at least one.
  bool TryKeyCorrect(const u16* input, int from, int to, EKeyboardType keyboard, bool cacheOnly,
                     t_KeyCorrectInfoResult* result);

  u8 GetugmLM(short pyId) const;
  u8 GetbgmLM(short pyId1, short pyId2) const;

  // Look-ups.
  bool IsValidTgm(u16 a, u16 b, u16 c) const;
  bool IsValidFgm(u16 a, u16 b, u16 c, u16 d) const;
  u8 GetIDSEMprAbove(int a, int b, int c) const;
  u8 GetXEMprAbove(int a, int b, int c) const;
  u8 GetIDSEMprAbove9key(int a, int b, int c) const;
  u8 GetIDSEMpr(int a, int b) const { return GetIDSEMprAbove(a, b, b); }
  u8 GetXEMpr(int a, int b) const { return GetXEMprAbove(a, b, b); }
  i16 GetDotProduct(u16 a, u16 b, u16 c) const;
  // Over the prepared input (set by the last search).
  bool DotProductAnticipation() const;
  int FindInvalidLetterPosByTgm() const;
  // out needs room for c_nMaxInput positions.
  int FindInvalidLetterPosByTgm(int* out) const;
  u8 GetBitMap9key(unsigned i) const;
  size_t GetBitMap9keyLength() const { return m_img.size[n_corLayout::COR_BLOCK_FOURGRAM]; }
  u8 GetRevBitMap9key(unsigned i) const;
  size_t GetRevBitMap9keyLength() const { return m_img.size[n_corLayout::COR_BLOCK_REVDIGIT]; }
  static bool IsAdjacentLetter(u16 a, u16 b);

  // Letter and digit enumerations: Init answers false (and starts nothing)
  // for letters out of range; GetNext yields in ascending order, 0 at the end.
  bool InitMidLetterEnum(u16 a, u16 c);
  u16 GetNextMidLetter();
  bool InitTailLetterEnum(u16 a, u16 b);
  u16 GetNextTailLetter();
  bool InitHeadLetterEnum(u16 b, u16 c);
  u16 GetNextHeadLetter();
  bool InitMidLetterEnum9key1(u16 a, u16 c, u16 d);
  u16 GetNextMidLetter9key1();
  bool InitMidLetterEnum9key2(u16 a, u16 b, u16 d);
  u16 GetNextMidLetter9key2();
  bool InitTailLetterEnum9key(u16 a, u16 b, u16 c);
  u16 GetNextTailLetter9key();

  // Proposal makers over the prepared input; each appends at most one record.
  bool TrySub(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryDel(int pos, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryIns(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryTra(int pos, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TrySub9key(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryDel9key(int pos, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryIns9key(int pos, u16 x, t_KeyCorrectInfoResult* result, bool fromCache);
  bool TryTra9key(int pos, t_KeyCorrectInfoResult* result, bool fromCache);

  bool CacheHit(t_KeyCorrectInfoResult* result);
  bool Cache9KeyHit(t_KeyCorrectInfoResult* result);
  void MakeAdjustByTgm(int from, int last, t_KeyCorrectInfoResult* result);
  void MakeAdjustByTgm9key(int from, int last, t_KeyCorrectInfoResult* result);

  const u16* Input() const { return m_input; }
  int InputLen() const { return m_nInputLen; }
  const t_corImage& Image() const { return m_img; }

 private:
  struct t_bitEnum {
    size_t bit = 0;       // next bit to look at
    size_t stride = 0;
    size_t end = 0;       // one past the last bit of the run
    u16 value = 0;        // letter or digit of `bit`
    u16 base = 0;         // 'a' or '2'
    bool active = false;
  };

  t_InputAdjuster() = default;
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  void Detach();
  void Reset() { Detach(); }
  bool Verify(const u8* data, size_t size);
  bool Refuse(e_refusal why);
  bool SetInput(const u16* input, int len);
  bool PreAnalysis(const u16* input, int from, int to, t_KeyCorrectInfoResult* result);
  bool CheckCorrectRange(int from, int to, int& last) const;
  int CalculateZeroOrOneInput(int from, int last, int& at) const;
  void MakeAdjustForZeroOrOne(int at, t_KeyCorrectInfoResult* result);
  bool BitSet(int block, size_t bit) const;
  bool StartEnum(t_bitEnum& e, size_t first, size_t stride, size_t count, u16 base);
  u16 NextEnum(t_bitEnum& e, int block);
  // The user adjustment folded into a table cost.
  static short WithUsr(int table, int usr);
  int UsrInsDelSub(int a, int b, int p) const;
  int UsrEx(int a, int b, int p) const;
  // Numbers of the prepared input's units: letters 0..25, digits '2'..'9'
  // 0..7, 26 for anything else or outside the input.
  int LetterAt(int i) const;
  int DigitAt(int i) const;
  u16 At(int i) const { return (i >= 0 && i < m_nInputLen) ? m_input[i] : 0; }

  u16 m_input[c_nMaxInput] = {};
  int m_nInputLen = 0;
  u8 m_posFlags[c_nMaxInput] = {};
  t_fileMapping m_image;
  bool m_bLoaded = false;
  e_refusal m_eRefusal = e_accepted;
  u8 m_bDigitAttached = 0;
  t_corImage m_img;
  t_bitEnum m_mid, m_tail, m_head;
  t_UsrCorrect* m_pUsr = nullptr;  // the user model of the running search

  static t_InputAdjuster* ms_pInstance;
  static e_refusal ms_eLastRefusal;
};
