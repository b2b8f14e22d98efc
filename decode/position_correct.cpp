/*
 * Turns the touch offset of each typed position into weighted alternative characters, using a
 * mapped table of touch statistics. GetInstance attaches the table on first use, and the image
 * check fixes the block bounds that later lookups are tested against. SetKeyMapsByPos then walks
 * the input, merges the table's alternative with the user's own touch history and gives the key
 * map one sequence key per position. Table probabilities are per mille, key weights percent.
 */
#include "decode/position_correct.h"

#include <new>

#include "decode/usr_correct.h"
#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

using namespace n_posLayout;

t_PositionCorrect* t_PositionCorrect::ms_pInstance = nullptr;
t_PositionCorrect::e_refusal t_PositionCorrect::ms_eLastRefusal = t_PositionCorrect::e_accepted;

namespace {

u16 Lower(u16 c) { return (c >= 'A' && c <= 'Z') ? static_cast<u16>(c + 32) : c; }
bool IsLetter(u16 c) { return c >= 'a' && c <= 'z'; }
// Non-letters give no bit, so digits never match a mask built from these; 'c' gives 4.
u32 LetterBit(u16 c) { return IsLetter(c) ? 1u << (c - 'a') : 0u; }

// A weight of 100 or more would make a neighbouring letter read as typed
// (no correction mark); alternatives stay below it.
constexpr int c_nMaxAlternativeWeight = 99;
// Weight of the typed character: 100 plus the share the alternatives leave.
constexpr int c_nTypedBase = 100;

}  // namespace

const char* t_PositionCorrect::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "the system folder and the file name do not fit a path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than the 32-byte header";
    case e_refusedDataOffset: return "data offset inside the header or past the file";
    case e_refusedNegativeSize: return "a negative block size";
    case e_refusedBlockPastEnd: return "a block past the end of the file";
  }
  return "unknown";
}

// The blocks lie back to back from the data offset, in the order of c_aBlockSizeOffset. out is
// written only after the last check, so a refusal leaves the caller's image unchanged.
t_PositionCorrect::e_refusal t_PositionCorrect::VerifyImage(const u8* data, size_t size, t_posImage& out) {
  const t_byteCursor cur(data, size);
  u32 head[c_nHeaderSize / 4];
  for (size_t w = 0; w < c_nHeaderSize / 4; ++w) {
    if (!cur.U32At(4 * w, head[w])) return e_refusedShortHeader;
  }
  t_posImage img;
  img.header0 = head[c_nOffHeader0 / 4];
  img.header1 = head[c_nOffHeader1 / 4];
  img.gridWidth = static_cast<i32>(head[c_nOffGridWidth / 4]);
  const u64 dataOffset = head[c_nOffDataOffset / 4];
  if (dataOffset < c_nHeaderSize || dataOffset > cur.Size()) return e_refusedDataOffset;
  u64 at = dataOffset;
  for (int b = 0; b < POS_BLOCK_COUNT; ++b) {
    const i32 len = static_cast<i32>(head[c_aBlockSizeOffset[b] / 4]);
    if (len < 0) return e_refusedNegativeSize;
    const u64 n = static_cast<u64>(len);
    // Written as a subtraction because at never passes the end, so it cannot wrap. In a 100-byte
    // file with at = 40, a block of 60 fits and one of 61 is refused.
    if (n > cur.Size() - at) return e_refusedBlockPastEnd;
    img.size[b] = static_cast<size_t>(n);
    img.block[b] = n ? cur.Data() + at : nullptr;
    at += n;
  }
  out = img;
  return e_accepted;
}

// A failed attach is not remembered, so the next call tries again. The reason is copied to the
// static before the object holding it is deleted.
t_PositionCorrect* t_PositionCorrect::GetInstance() {
  if (ms_pInstance) return ms_pInstance;
  t_PositionCorrect* p = new (std::nothrow) t_PositionCorrect();
  if (!p) return nullptr;
  if (!p->Attach()) {
    ms_eLastRefusal = p->m_eRefusal;
    delete p;
    return nullptr;
  }
  ms_eLastRefusal = e_accepted;
  ms_pInstance = p;
  return p;
}

void t_PositionCorrect::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

t_PositionCorrect::~t_PositionCorrect() { Detach(); }

// The block pointers in m_img point into the mapped bytes, so they must be reset along with the
// mapping.
void t_PositionCorrect::Detach() {
  m_image.Destroy();
  m_img = t_posImage{};
  m_bLoaded = false;
}

bool t_PositionCorrect::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_PositionCorrect::Attach() {
  return AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotPosition);
}

// m_img keeps pointers into data, which therefore has to stay mapped until Detach.
bool t_PositionCorrect::Verify(const u8* data, size_t size) {
  const e_refusal why = VerifyImage(data, size, m_img);
  return why == e_accepted || Refuse(why);
}

// i counts 16-bit entries, not bytes; the SIZE_MAX / 2 test keeps the doubling from wrapping. An
// entry outside its block reads as 0.
u16 t_PositionCorrect::EntryAt(int block, i64 i) const {
  if (i < 0 || block < 0 || block >= POS_BLOCK_COUNT) return 0;
  const t_byteCursor cur(m_img.block[block], m_img.size[block]);
  u16 v = 0;
  if (static_cast<u64>(i) > SIZE_MAX / 2 || !cur.U16At(static_cast<size_t>(i) * 2, v)) return 0;
  return v;
}

bool t_PositionCorrect::CheckInput(u16 ch, short x, short y) {
  return GetCharType(ch) != 0 && x >= c_nMinOffset && x <= c_nMaxOffset && y >= c_nMinOffset && y <= c_nMaxOffset;
}

// Upper-case letters count as no key here, which is why SetKeyMapsByPos lowers the unit first.
int t_PositionCorrect::GetCharType(u16 ch) {
  if (IsLetter(ch)) return 1;
  if (ch >= '2' && ch <= '9') return 2;
  return 0;
}

int t_PositionCorrect::KeyOfChar(u16 ch) {
  if (IsLetter(ch)) return ch - 'a';
  if (ch >= '2' && ch <= '9') return ch - c_nDigitKeyBias;
  return -1;
}

int t_PositionCorrect::GetLetterOffset(int key, int x, int y) {
  if (key < 0 || key > c_nMaxKey) return -1;
  // Shifts signed cell offsets to zero-based columns and rows.
  const int cx = CeilCell(x) + c_nCellCentre;
  const int cy = CeilCell(y) + c_nCellCentre;
  // Offsets past a key's own cells would read the next key's entries.
  if (cx < 0 || cx >= c_nCellsPerRow || cy < 0 || cy >= c_nCellsPerRow) return -1;
  return static_cast<int>(CellEntry(key, cx, cy));
}

// Letter codes start at 1, so 3 gives 'c'. A code in neither range gives 0, which callers take as
// no alternative.
u16 t_PositionCorrect::GetCorrectChar(int entry) const {
  if (entry < 0 || static_cast<u64>(entry) >= m_img.size[POS_BLOCK_CELLS] / c_nCellEntrySize) return 0;
  const int code = GetChar(EntryAt(POS_BLOCK_CELLS, entry));
  if (code >= 1 && code <= c_nLetterKeys) return static_cast<u16>('a' + code - 1);
  if (code >= c_nFirstDigitCode && code <= c_nLastDigitCode) return static_cast<u16>(code + c_nDigitCodeBias);
  return 0;
}

int t_PositionCorrect::GetCorrectProbability(int entry) const {
  if (entry < 0 || static_cast<u64>(entry) >= m_img.size[POS_BLOCK_CELLS] / c_nCellEntrySize) return 0;
  const u16 v = EntryAt(POS_BLOCK_CELLS, entry);
  const int p = GetProb(v);
  if (p > c_nMaxProb || GetChar(v) == 0) return 0;
  // Only the band from c_nRaisedProbFrom up to the minimum is lifted; smaller values go out
  // unchanged.
  if (p >= c_nRaisedProbFrom && p < c_nMinShownProb) return c_nMinShownProb;
  return p;
}

// Yields at most one alternative plus a zero terminator, so both arrays need room for two. The
// typed character itself is dropped, since SetKeyMapsByPos adds it separately. On -1 the arrays
// are left unwritten.
int t_PositionCorrect::GetCorrectInfor(u16 ch, short x, short y, u16* chars, int* probs) const {
  if (!CheckInput(ch, x, y)) return -1;
  if (!chars || !probs) return 0;
  int n = 0;
  const int entry = GetLetterOffset(KeyOfChar(ch), x, y);
  const u16 c = GetCorrectChar(entry);
  const int p = GetCorrectProbability(entry);
  if (c != 0 && c != ch && p > 0) {
    chars[n] = c;
    probs[n] = p;
    ++n;
  }
  chars[n] = 0;
  probs[n] = 0;
  return n;
}

int t_PositionCorrect::GetUsrWeight(int letter, short x, short y) const {
  if (letter < 0 || letter >= c_nLetterKeys) return 0;
  if (x < c_nMinOffset || x > c_nMaxOffset || y < c_nMinOffset || y > c_nMaxOffset) return 0;
  return EntryAt(POS_BLOCK_USR, UsrEntry(letter, CeilCell(x), CeilCell(y))) * c_nUsrScale;
}

// The field is sign and magnitude, not two's complement: magnitude 3 with the sign bit set is -3.
int t_PositionCorrect::BlankCoordinate2Int(u32 field) {
  const int m = static_cast<int>(field & c_nBlankMagnitudeMask);
  return (field & c_nBlankSignBit) ? -m : m;
}

int t_PositionCorrect::StdCoordinate(int v) { return (v >= -c_nCellCentre && v <= c_nCellCentre) ? v + c_nCellCentre : -1; }

void t_PositionCorrect::GetInternalBlank(int letter, int out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = c_nNoBlank;
  if (letter < 0 || letter >= c_nLetterKeys) return;
  const t_byteCursor cur(m_img.block[POS_BLOCK_BLANK], m_img.size[POS_BLOCK_BLANK]);
  u32 v = 0;
  if (!cur.U32At(static_cast<size_t>(letter) * c_nBlankRecordSize, v)) return;
  for (int i = 0; i < 4; ++i) out[i] = BlankCoordinate2Int((v >> c_aBlankShift[i]) & c_nBlankFieldMask);
}

int t_PositionCorrect::GetBlankOffset(int letter, short x, short y) const {
  int r[4];
  GetInternalBlank(letter, r);
  // Left, top, right, bottom in cells.
  const int left = StdCoordinate(r[0]), top = StdCoordinate(r[1]);
  const int right = StdCoordinate(r[2]), bottom = StdCoordinate(r[3]);
  const int cx = StdCoordinate(CeilCell(x)), cy = StdCoordinate(CeilCell(y));
  if (left < 0 || top < 0 || right < 0 || bottom < 0 || cx < 0 || cy < 0) return -1;
  if (cx < left || cx > right || cy < top || cy > bottom || m_img.gridWidth <= 0) return -1;
  // Row-major from the rectangle's top left, with the file's grid width as the row stride. With
  // left 2, top 1 and width 10, cell (5, 3) gives 2 * 10 + 3 = 23. The product is 64-bit because
  // the width may be any positive 32-bit value.
  const i64 cell = i64{cy - top} * m_img.gridWidth + (cx - left);
  return cell > 0x7FFFFFFF ? -1 : static_cast<int>(cell);
}

// Returns the number of file alternatives, not of keys or user alternatives. Old sequence keys are
// cleared before anything else can return, so none survive from earlier input.
int t_PositionCorrect::SetKeyMapsByPos(t_KeyMapping* keyMap, t_heap& heap) {
  (void)heap;  // the few entries of a position live on the stack
  if (!keyMap) return 0;
  keyMap->ClearSequenceKey();
  const t_parameters* params = t_parameters::GetInstance();
  if (!params) return 0;
  const t_compInfo& comp = params->GetCompInfo();
  const u16* input = params->GetInputStr();
  int length = params->GetInputLength();
  // InsertSequenceKey takes positions below 64 only.
  if (length > t_KeyMapping::kSeqPositions) length = t_KeyMapping::kSeqPositions;
  const t_UsrCorrect* usr = t_UsrCorrect::GetInstance();
  const bool withUsr = usr && usr->UsrPosIsAttached();

  constexpr int c_nRoom = 4;  // file alternative, user winner, typed character
  int installed = 0;
  for (int p = 0; p < length; ++p) {
    const u16 ch = Lower(input[p]);
    const short x = comp.GetAbscissa(p, false);
    const short y = comp.GetOrdinate(p, false);
    u16 units[c_nRoom][2] = {};
    u16* letters[c_nRoom];
    // One entry more than the room, for the zero written behind the typed character.
    u16 weights[c_nRoom + 1] = {};
    int n = 0;
    for (int i = 0; i < c_nRoom; ++i) letters[i] = units[i];
    auto add = [&](u16 c, int w) {
      // Holds the last slot back for the typed character, which must always get in.
      if (n >= c_nRoom - 1 && c != ch) return;
      units[n][0] = c;
      weights[n] = static_cast<u16>(w);
      ++n;
    };
    u32 mask = LetterBit(ch);

    u16 alt[2];
    int probs[2];
    const int k = GetCorrectInfor(ch, x, y, alt, probs);
    // The typed character keeps the share (per mille) the installed
    // alternatives leave.
    int remaining = c_nMaxProb;
    for (int i = 0; i < k; ++i) {
      // The cap runs over the whole input, not per position; once it is reached, later positions
      // still get user alternatives and the typed character.
      if (probs[i] <= 0 || installed >= c_nMaxFileAlternatives) continue;
      // Per mille to percent, rounded half up: 155 gives 16, 154 gives 15.
      int w = (probs[i] * 100 + 500) / 1000;
      if (w > c_nMaxAlternativeWeight) w = c_nMaxAlternativeWeight;
      add(alt[i], w);
      ++installed;
      mask |= LetterBit(alt[i]);
      if (probs[i] < remaining) remaining -= probs[i];
    }

    if (withUsr && IsLetter(ch)) {
      u16 uc[c_nUsrCharsRoom] = {};
      int counts[c_nUsrCharsRoom] = {};
      int total = 0;
      const int letter = ch - 'a';
      int m = usr->GetUsrPos(letter, x, y, uc, counts, total);
      if (m > c_nUsrCharsUsed) m = c_nUsrCharsUsed;
      // In double: counts reach 16,777,215 and their squares overflow an int.
      const double t = static_cast<double>(total);
      // Counts weigh more than linearly, so scattered touches score low. With a total of 10, tp is
      // 50; a count of 4 gives a = 10 and 20 percent, a count of 6 gives a = 20 and 40 percent.
      const double tp = t * (0.4 * t + 1.0);
      int best = -1;
      double bestScore = 0;
      for (int i = 0; i < m; ++i) {
        const double c = static_cast<double>(counts[i]);
        const double a = static_cast<double>(static_cast<i64>(c * (0.4 * c + 1.0)));
        // Percent, as the weights are.
        double score = tp > 0 ? 100.0 * a / tp : 0.0;
        // The mask also holds the typed letter, which has no entry yet; the search then finds
        // nothing and its plain score stands.
        if ((LetterBit(uc[i]) & mask) && n > 0) {
          for (int e = 0; e < n; ++e) {
            if (units[e][0] != uc[i]) continue;
            const double u = static_cast<double>(GetUsrWeight(letter, x, y));
            const double denom = tp + u;
            // Blends the file's weight with the user's share, u setting how strongly the file
            // counts. Weight 16, u = 50, tp = 50 and a = 10 give (800 + 1000) / 100 = 18.
            score = denom > 0 ? (u * weights[e] + 100.0 * a) / denom : 0.0;
            break;
          }
        }
        if (score > bestScore) {
          bestScore = score;
          best = i;
        }
      }
      // When the typed letter itself scores best, no user alternative is added or changed.
      if (best >= 0 && uc[best] != ch && bestScore > 0) {
        int w = static_cast<int>(bestScore);
        if (w > c_nMaxAlternativeWeight) w = c_nMaxAlternativeWeight;
        int e = 0;
        while (e < n && units[e][0] != uc[best]) ++e;
        // A letter the file already supplied has its weight replaced, so no letter appears twice
        // in the key.
        if (e < n) {
          weights[e] = static_cast<u16>(w);
        } else {
          add(uc[best], w);
        }
      }
    }

    // Added last, with at least 100, so it outweighs the alternatives, which stop at 99. No file
    // alternative gives 100 + 100 = 200; one of 155 per mille leaves 845 and gives 184.
    add(ch, c_nTypedBase + remaining / 10);
    weights[n] = 0;
    (void)keyMap->InsertSequenceKey(static_cast<u16>(p), letters, weights, n);
  }
  return installed;
}
