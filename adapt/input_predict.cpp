#include "adapt/input_predict.h"

#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/file_read.h"
#include "runtime/file_system.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_inputPredictLayout;

namespace {

constexpr char16_t c_szSysFile[] = u"lumo_ip.bin";
constexpr char16_t c_szSysBlock[] = u"mem_lumo_ip";
constexpr char16_t c_szUsrFile[] = u"lumo_ipusr.bin";
constexpr char16_t c_szUsrBlock[] = u"mem_user_ipusr";
constexpr u16 c_nApostrophe = u'\'';
constexpr int c_nPathUnits = t_DictFolderPath::c_nCapacity;

bool InTable(int a, int b, int c) {
  return a >= 0 && b >= 0 && c >= 0 && a < static_cast<int>(c_nDim) && b < static_cast<int>(c_nDim) &&
         c < static_cast<int>(c_nDim);
}

size_t Offset(int a, int b, int c) { return EntryOffset(static_cast<u32>(a), static_cast<u32>(b), static_cast<u32>(c)); }

}  // namespace

// ---- user table ----

const char* t_pyInputPredictUsr::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no user folder";
    case e_refusedMissing: return "no file";
    case e_refusedNoBlock: return "the block cannot be had";
    case e_refusedShortHeader: return "ends inside its header";
    case e_refusedHeaderSize: return "header size below 28 or beyond the block";
    case e_refusedMagic: return "magic is not 0xFFEEDDCC";
    case e_refusedOrder: return "order is not 3";
    case e_refusedDim: return "letter count is not 27";
    case e_refusedTableSize: return "table size is not 39366";
    case e_refusedTooLarge: return "header and table exceed 102399 bytes";
    case e_refusedShortFile: return "ends inside its table";
  }
  return "unknown";
}

bool t_pyInputPredictUsr::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

u8* t_pyInputPredictUsr::Image() const { return m_block.GetData() ? m_block.GetData() + block::c_nHeadSize : nullptr; }

bool t_pyInputPredictUsr::HasStamps() const {
  const u8* head = m_block.GetData();
  return head && ReadLe32(head + block::c_nOffStamp1) == block::c_nStamp1 &&
         ReadLe32(head + block::c_nOffStamp2) == block::c_nStamp2;
}

void t_pyInputPredictUsr::SetStamps(bool on) {
  u8* head = m_block.GetData();
  if (!head) return;
  StoreLe32(head + block::c_nOffStamp1, on ? block::c_nStamp1 : 0);
  StoreLe32(head + block::c_nOffStamp2, on ? block::c_nStamp2 : 0);
}

bool t_pyInputPredictUsr::Bind() {
  m_pTable = nullptr;
  const u8* img = Image();
  if (!img || m_block.GetSize() < block::c_nHeadSize + usr::c_nBlockRoom) return false;
  const u32 t = ReadLe32(img + usr::c_nOffHeaderSize);
  const u32 l = ReadLe32(img + usr::c_nOffTableSize);
  if (ReadLe32(img + usr::c_nOffMagic) != usr::c_nMagic || t < usr::c_nHeaderSize ||
      ReadLe32(img + usr::c_nOffOrder) != usr::c_nOrder || ReadLe32(img + usr::c_nOffDim) != c_nDim ||
      l != c_nTableSize || u64{t} + l > usr::c_nMaxImage)
    return false;
  m_pTable = Image() + t;
  return true;
}

void t_pyInputPredictUsr::LayOutFresh(int value) {
  u8* img = Image();
  std::memset(img, 0, usr::c_nBlockRoom);
  StoreLe32(img + usr::c_nOffMagic, usr::c_nMagic);
  StoreLe32(img + usr::c_nOffHeaderSize, usr::c_nHeaderSize);
  StoreLe32(img + usr::c_nOffValue, static_cast<u32>(value));
  StoreLe32(img + usr::c_nOffOrder, usr::c_nOrder);
  StoreLe32(img + usr::c_nOffDim, c_nDim);
  StoreLe32(img + usr::c_nOffChanged, usr::c_nUnchanged);
  StoreLe32(img + usr::c_nOffTableSize, c_nTableSize);
  (void)Bind();
}

bool t_pyInputPredictUsr::UsrPath(u16* out, int capacity) {
  const u16* folder = t_DictFolderPath::ms_szUsrDictFolderPath;
  return folder[0] && CombinePath(out, capacity, folder, c_szUsrFile);
}

int t_pyInputPredictUsr::CreateUsrDict(int value) {
  // A table that holds its block keeps it: taking it again would drop the
  // only reference first.
  if (!m_block.IsValid() && !m_block.CreateMem(c_szUsrBlock, static_cast<int>(usr::c_nBlockRoom))) {
    m_bAttached = false;
    m_pTable = nullptr;
    (void)Refuse(e_refusedNoBlock);
    return 0;
  }
  u16 path[c_nPathUnits];
  const bool havePath = UsrPath(path, c_nPathUnits);
  if (!(havePath ? LoadUsrDict(path) : Refuse(e_refusedNoPath))) {
    if (m_eRefusal != e_refusedMissing && m_eRefusal != e_refusedNoPath) {
      LogAttachRefusal("lumo_ipusr.bin", RefusalText(m_eRefusal));
      PutAside(path);
    }
    LayOutFresh(value);
    SetStamps(true);
  }
  m_bAttached = m_pTable != nullptr;
  return m_bAttached ? 1 : 0;
}

int t_pyInputPredictUsr::LoadUsrDict(const u16* path) {
  if (!m_block.IsValid()) return Refuse(e_refusedNoBlock);
  if (HasStamps()) {
    if (Bind()) {
      m_eRefusal = e_accepted;
      m_bAttached = true;
      return 1;
    }
    SetStamps(false);
  }
  m_pTable = nullptr;
  u8* img = Image();
  std::memset(img, 0, usr::c_nBlockRoom);
  if (!path || !path[0]) return Refuse(e_refusedNoPath);
  t_fileRead f(true);
  if (!f.Open(path)) return Refuse(e_refusedMissing);
  // The header size is checked before the rest of the header is read into the block.
  if (!f.Read(img, static_cast<int>(usr::c_nOffHeaderSize + 4))) return Refuse(e_refusedShortHeader);
  const u32 t = ReadLe32(img + usr::c_nOffHeaderSize);
  if (t < usr::c_nHeaderSize || t > usr::c_nMaxImage) return Refuse(e_refusedHeaderSize);
  const int rest = static_cast<int>(t - (usr::c_nOffHeaderSize + 4));
  if (!f.Read(img + usr::c_nOffHeaderSize + 4, rest)) return Refuse(e_refusedShortHeader);
  if (ReadLe32(img + usr::c_nOffMagic) != usr::c_nMagic) return Refuse(e_refusedMagic);
  if (ReadLe32(img + usr::c_nOffOrder) != usr::c_nOrder) return Refuse(e_refusedOrder);
  if (ReadLe32(img + usr::c_nOffDim) != c_nDim) return Refuse(e_refusedDim);
  const u32 l = ReadLe32(img + usr::c_nOffTableSize);
  if (l != c_nTableSize) return Refuse(e_refusedTableSize);
  if (u64{t} + l > usr::c_nMaxImage) return Refuse(e_refusedTooLarge);
  if (!f.Read(img + t, static_cast<int>(l))) return Refuse(e_refusedShortFile);
  if (!Bind()) return Refuse(e_refusedHeaderSize);  // not reached: every rule of Bind was checked above
  SetStamps(true);
  m_eRefusal = e_accepted;
  m_bAttached = true;
  return 1;
}

void t_pyInputPredictUsr::PutAside(const u16* path) {
  m_bRefusedPending = true;
  if (!path) return;
  char from[t_fileWrite::sc_nPathCapacity + 16];
  if (!NarrowPathUtf8(path, from, sizeof(from))) return;
  if (SetRefusedFileAside(from)) m_bRefusedPending = false;
}

int t_pyInputPredictUsr::SaveUsrDict() {
  if (!m_bAttached || !Bind() || GetChanged() == usr::c_nUnchanged) {
    m_eSave = e_saveNothing;
    return 0;
  }
  u16 path[c_nPathUnits];
  if (!UsrPath(path, c_nPathUnits)) {
    m_eSave = e_saveNoPath;
    return 0;
  }
  if (m_bRefusedPending) {
    PutAside(path);
    if (m_bRefusedPending) {
      m_eSave = e_saveKept;
      return 0;
    }
  }
  const u32 size = ReadLe32(Image() + usr::c_nOffHeaderSize) + c_nTableSize;
  if (!SaveFileAtomically(path, Image(), static_cast<int>(size))) {
    m_eSave = e_saveFailed;
    return 0;
  }
  m_eSave = e_saveDone;
  return 1;
}

u32 t_pyInputPredictUsr::GetUsrValue(int a, int b, int c) const {
  if (!m_bAttached || !m_pTable || !InTable(a, b, c)) return 0;
  return ReadLe16(m_pTable + Offset(a, b, c));
}

int t_pyInputPredictUsr::SetUsrValue(int a, int b, int c) {
  if (!m_bAttached || !m_pTable || !InTable(a, b, c)) return 0;
  u8* p = m_pTable + Offset(a, b, c);
  const u32 v = ReadLe16(p);
  if (v < c_nMaxCount) StoreLe16(p, v + 1);
  return 1;
}

u32 t_pyInputPredictUsr::GetChanged() const { return m_bAttached ? ReadLe32(Image() + usr::c_nOffChanged) : 0; }

void t_pyInputPredictUsr::SetChanged() {
  if (m_bAttached) StoreLe32(Image() + usr::c_nOffChanged, usr::c_nChanged);
}

u32 t_pyInputPredictUsr::HeaderWord(size_t off) const {
  return m_bAttached && off + 4 <= usr::c_nHeaderSize ? ReadLe32(Image() + off) : 0;
}

// ---- prediction ----

const char* t_pyInputPredict::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no system folder";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedHeaderSize: return "the table starts inside the header";
    case e_refusedDim: return "letter count is not 27";
    case e_refusedTableSize: return "table smaller than 27 x 27 x 27 counts";
    case e_refusedPastEnd: return "the table runs past the image";
  }
  return "unknown";
}

bool t_pyInputPredict::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

t_pyInputPredict::t_pyInputPredict(int value) {
  (void)Attach();
  m_pUsr = new (std::nothrow) t_pyInputPredictUsr();
  if (m_pUsr) (void)m_pUsr->CreateUsrDict(value);
}

t_pyInputPredict::~t_pyInputPredict() {
  delete m_pUsr;
  Detach();
}

void t_pyInputPredict::Detach() {
  m_image.Destroy();
  m_pTable = nullptr;
  m_nHeaderSize = m_nDim = m_nTableSize = 0;
}

bool t_pyInputPredict::Attach() {
  Detach();
  u16 path[c_nPathUnits];
  const u16* folder = t_DictFolderPath::ms_szSysDictFolderPath;
  if (!folder[0] || !CombinePath(path, c_nPathUnits, folder, c_szSysFile)) return Refuse(e_refusedNoPath);
  if (!m_image.OpenFile(path, c_szSysBlock)) return Refuse(e_refusedNoBlock);
  const t_byteCursor cur(m_image.GetData(), m_image.GetSize());
  u32 t = 0, n = 0, l = 0;
  bool ok;
  if (!cur.Has(0, sys::c_nMinHeaderSize) || !cur.U32At(sys::c_nOffHeaderSize, t) || !cur.U32At(sys::c_nOffDim, n) ||
      !cur.U32At(sys::c_nOffTableSize, l)) {
    ok = Refuse(e_refusedShortHeader);
  } else if (t < sys::c_nMinHeaderSize) {
    ok = Refuse(e_refusedHeaderSize);
  } else if (n != c_nDim) {
    ok = Refuse(e_refusedDim);
  } else if (l < c_nTableSize) {
    ok = Refuse(e_refusedTableSize);
  } else if (!cur.Has(t, l)) {
    ok = Refuse(e_refusedPastEnd);
  } else {
    ok = true;
  }
  if (!ok) {
    LogAttachRefusal("lumo_ip.bin", RefusalText(m_eRefusal));
    Detach();
    return false;
  }
  m_nHeaderSize = t;
  m_nDim = n;
  m_nTableSize = l;
  m_pTable = m_image.GetData() + t;
  m_eRefusal = e_accepted;
  return true;
}

int t_pyInputPredict::LoadPyIPUsrDict() { return m_pUsr ? m_pUsr->CreateUsrDict(0) : 0; }

int t_pyInputPredict::SavePyIPUsrDict() { return m_pUsr ? m_pUsr->SaveUsrDict() : 0; }

int t_pyInputPredict::LetterIndex(u16 unit) {
  if (unit >= u'a' && unit <= u'z') return unit - u'a';
  if (unit >= u'A' && unit <= u'Z') return unit - u'A';
  return -1;
}

u32 t_pyInputPredict::GetValue(int a, int b, int c) const {
  if (!m_pTable || !InTable(a, b, c)) return 0;
  return ReadLe16(m_pTable + Offset(a, b, c));
}

int t_pyInputPredict::GetChars(const u16* text, int units, int& a, int& b, int& c) {
  if (!text || units <= 0) return 0;
  const int len = s_strnlen16(text, units);
  int i = len - 1;
  while (i >= 0 && text[i] == c_nApostrophe) --i;
  if (i < 0) return 0;
  const int x = LetterIndex(text[i]);
  if (x < 0) return 0;
  --i;
  while (i >= 0 && text[i] == c_nApostrophe) --i;
  if (i < 0) {
    a = x;
    b = c_nCandidateSlot;
    c = c_nNoLetter;
    return 1;
  }
  const int p = LetterIndex(text[i]);
  if (p < 0) return 0;
  a = p;
  b = x;
  c = c_nCandidateSlot;
  return 1;
}

int t_pyInputPredict::ImportUsrInfo(const u16* text, int units) {
  if (!text || units <= 0 || !m_pUsr) return 0;
  // The last entry learnt; a position that follows it fills the next place.
  int t0 = c_nNoLetter, t1 = c_nNoLetter, t2 = c_nNoLetter;
  bool raised = false;
  for (int i = 0; i < units && text[i] != 0; ++i) {
    if (text[i] == c_nApostrophe) continue;
    const int x = LetterIndex(text[i]);
    if (x < 0) return 0;
    if (i == 0) {
      t0 = x;
      t1 = t2 = c_nNoLetter;
    } else if (i == 1) {
      t1 = x;
      t2 = c_nNoLetter;
    } else if (i == 2) {
      t2 = x;
    } else {
      t0 = t1;
      t1 = t2;
      t2 = x;
    }
    if (m_pUsr->SetUsrValue(t0, t1, t2)) raised = true;
  }
  if (!raised) return 0;
  if (m_pUsr->GetChanged() == usr::c_nUnchanged) m_pUsr->SetChanged();
  return 1;
}

int t_pyInputPredict::GetInputPredictResult(const u16* input, int inputUnits, u16* letters, int letterCapacity,
                                            u8* groups, int groupCapacity) const {
  if (!input || !letters || !groups || letterCapacity < c_nLetters || groupCapacity < e_groupCount) return 0;
  // Full weights: a user count of 65535 weighs 67,107,840, so shares are
  // taken in 64 bits.
  u32 weight[c_nLetters] = {};
  int order[c_nLetters];
  u64 sum = 0;
  int a = 0, b = 0, c = 0;
  const bool entry = GetChars(input, inputUnits, a, b, c) != 0;
  for (int l = 0; l < c_nLetters; ++l) {
    order[l] = l;
    if (!entry) continue;
    const int ea = a == c_nCandidateSlot ? l : a;
    const int eb = b == c_nCandidateSlot ? l : b;
    const int ec = c == c_nCandidateSlot ? l : c;
    u32 w = GetValue(ea, eb, ec);
    if (m_pUsr) w += c_nUserWeight * m_pUsr->GetUsrValue(ea, eb, ec);
    weight[l] = w;
    sum += w;
  }
  for (int g = 0; g < e_groupCount; ++g) groups[g] = 0;
  if (sum == 0) {
    groups[e_groupRest] = c_nLetters;
    return e_groupCount;
  }
  // Heavier first; equal weights keep alphabetical order.
  for (int i = 1; i < c_nLetters; ++i) {
    const int v = order[i];
    int j = i;
    for (; j > 0 && weight[order[j - 1]] < weight[v]; --j) order[j] = order[j - 1];
    order[j] = v;
  }
  u64 prev = 0;
  for (int i = 0; i < c_nLetters; ++i) {
    letters[i] = static_cast<u16>(u'a' + order[i]);
    if (i >= c_nGroupedRanks) {
      ++groups[e_groupRest];
      continue;
    }
    const u64 p = u64{weight[order[i]]} * 100 / sum;
    if (i > 0 && p < prev / c_nDropDivisor) {
      groups[e_groupRest] = static_cast<u8>(groups[e_groupRest] + c_nLetters - i);
      return e_groupCount;
    }
    prev = p;
    const e_group g = p >= c_nStrongMin ? e_groupStrong : p >= c_nMiddleMin ? e_groupMiddle : p >= c_nWeakMin ? e_groupWeak : e_groupRest;
    ++groups[g];
  }
  return e_groupCount;
}
