#include "adapt/instant_msg.h"

#include <cstring>
#include <new>

#include "convert/cand_seams.h"
#include "dict/dict_folder_path.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"
#include "runtime/wall_clock.h"

using namespace n_instantMsgLayout;

static_assert(static_cast<int>(e_imTriggerCand) == static_cast<int>(e_instantMsgTriggerCand), "one trigger numbering");
static_assert(static_cast<int>(e_imTriggerBoth) == static_cast<int>(e_instantMsgTriggerAny), "one trigger numbering");

namespace {

constexpr char16_t c_szStoreFile[] = u"lumo_im.bin";
constexpr int c_nPathUnits = t_DictFolderPath::c_nCapacity;

u16 Len(const u16* r, int at) { return static_cast<u16>(r[at] & c_nLengthMask); }

// The key's place in a record: field 1 and the key fit inside N, the key is
// at most 24 units and holds no 0 unit.
t_InstantMsg::e_refusal LocateKey(const u16* record, int units, int& keyAt, int& keyUnits) {
  if (!record) return t_InstantMsg::e_refusedNull;
  if (units < 1) return t_InstantMsg::e_refusedShort;
  const int n = Len(record, c_nOffCount);
  if (n + 1 > units) return t_InstantMsg::e_refusedShort;
  if (n < c_nOffTextLen) return t_InstantMsg::e_refusedFieldsPastEnd;
  const int k = Len(record, c_nOffTextLen);
  if (KeyLenOffset(k) > n) return t_InstantMsg::e_refusedFieldsPastEnd;
  const int m = Len(record, KeyLenOffset(k));
  if (KeyOffset(k) + m - 1 > n) return t_InstantMsg::e_refusedFieldsPastEnd;
  if (m > c_nMaxKeyUnits) return t_InstantMsg::e_refusedKeyLength;
  for (int i = 0; i < m; ++i)
    if (record[KeyOffset(k) + i] == 0) return t_InstantMsg::e_refusedKeyZero;
  keyAt = KeyOffset(k);
  keyUnits = m;
  return t_InstantMsg::e_accepted;
}

// Plugs the store into the candidate array; the array's seam wants a pointer
// to the message, so the content is copied into a buffer of its own.
class t_instantMsgSeam : public i_instantMsgSource {
 public:
  static constexpr int c_nBufferUnits = 64;

  bool CheckInstantMsgOn() override {
    t_InstantMsg* im = Store();
    return im && im->CheckInstantMsgOn();
  }
  bool CheckKeyExists(const u16* key, e_instantMsgTrigger kind) override {
    t_InstantMsg* im = Store();
    return im && im->CheckKeyExists(key, static_cast<InstanMsgTrigerType>(kind));
  }
  int GetInstantMsgForCand(const u16* key, const u16*& msg, int maxUnits) override {
    msg = nullptr;
    t_InstantMsg* im = Store();
    if (!im || maxUnits <= 0) return -1;
    const int units = maxUnits < c_nBufferUnits ? maxUnits : c_nBufferUnits;
    if (im->GetInstantMsgForCand(key, m_aBuffer, units * 2) != 0) return -1;
    msg = m_aBuffer;
    return 0;
  }

  i_instantMsgSource* m_pPrevious = nullptr;
  bool m_bPlugged = false;

 private:
  static t_InstantMsg* Store();
  u16 m_aBuffer[c_nBufferUnits] = {};
};

t_instantMsgSeam g_seam;

}  // namespace

t_InstantMsg* t_InstantMsg::ms_pInstance = nullptr;

t_InstantMsg* t_instantMsgSeam::Store() { return t_InstantMsg::Existing(); }

const char* t_InstantMsg::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNull: return "no record";
    case e_refusedShort: return "the record runs past its array";
    case e_refusedFieldsPastEnd: return "field 1 or the key runs past the record";
    case e_refusedKeyLength: return "a key of more than 24 units";
    case e_refusedKeyZero: return "a key holding a 0 unit";
    case e_refusedLayoutPastEnd: return "type, dates or content length run past the record";
    case e_refusedTypeLength: return "trigger type length is not 1";
    case e_refusedType: return "trigger type is not 1, 2 or 3";
    case e_refusedDateLength: return "a date length is not 2";
    case e_refusedDateOrder: return "start date after end date";
    case e_refusedContentLength: return "content of a candidate message is not 6 units";
    case e_refusedCount: return "lengths do not add up to the record's count";
    case e_refusedNoMemory: return "no memory for the record";
  }
  return "unknown";
}

t_InstantMsg* t_InstantMsg::GetInstance() {
  if (!ms_pInstance) {
    t_InstantMsg* im = new (std::nothrow) t_InstantMsg();
    if (!im) return nullptr;
    if (!im->m_map.Init(c_nInitialBuckets)) {
      delete im;
      return nullptr;
    }
    ms_pInstance = im;
    if (!g_seam.m_bPlugged) {
      g_seam.m_pPrevious = SetInstantMsgSource(&g_seam);
      g_seam.m_bPlugged = true;
    }
  }
  return ms_pInstance;
}

void t_InstantMsg::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
  if (g_seam.m_bPlugged) {
    // Only while nobody installed another source after us.
    if (&InstantMsgSource() == &g_seam) (void)SetInstantMsgSource(g_seam.m_pPrevious);
    g_seam.m_bPlugged = false;
    g_seam.m_pPrevious = nullptr;
  }
}

t_InstantMsg::t_InstantMsg() = default;

t_InstantMsg::~t_InstantMsg() {
  // The map's nodes live in its arenas; only the entry blocks are freed here.
  m_map.ForEach([&](const u16* key, const u16* const& record) { FreeEntry(record, s_strlen16(key)); });
}

int t_InstantMsg::Refuse(e_refusal why) {
  m_eRefusal = why;
  return 0;
}

t_InstantMsg::e_refusal t_InstantMsg::checkInstantMsgValid(const u16* record, int units) {
  int keyAt = 0, m = 0;
  const e_refusal key = LocateKey(record, units, keyAt, m);
  if (key != e_accepted) return key;
  const int n = Len(record, c_nOffCount);
  const int k = Len(record, c_nOffTextLen);
  if (ContentLenOffset(k, m) > n) return e_refusedLayoutPastEnd;
  if (Len(record, TypeLenOffset(k, m)) != c_nTypeLen) return e_refusedTypeLength;
  const int type = record[TypeOffset(k, m)];
  if (type < e_imTriggerCand || type > e_imTriggerBoth) return e_refusedType;
  if (Len(record, StartLenOffset(k, m)) != c_nDateLen || Len(record, EndLenOffset(k, m)) != c_nDateLen)
    return e_refusedDateLength;
  const u32 start = DateOf(record[StartYearOffset(k, m)], record[StartMonthDayOffset(k, m)]);
  const u32 end = DateOf(record[EndYearOffset(k, m)], record[EndMonthDayOffset(k, m)]);
  if (start > end) return e_refusedDateOrder;
  const int c = Len(record, ContentLenOffset(k, m));
  if (type != e_imTriggerSelect && c != c_nCandContentUnits) return e_refusedContentLength;
  if (RecordCount(k, m, c) != n) return e_refusedCount;
  return e_accepted;
}

u32 t_InstantMsg::getCurrentDate() {
  i64 seconds = 0;
  t_localTime t;
  if (!WallClock().NowLocal(seconds, t)) return 0;
  if (t.year < 0 || t.month < 1 || t.day < 1) return 0;
  return static_cast<u32>(t.year) * c_nYearScale + static_cast<u32>(t.month) * c_nMonthScale + static_cast<u32>(t.day);
}

bool t_InstantMsg::IsLive(const u16* record, u32 today) {
  if (!record || checkInstantMsgValid(record, Len(record, c_nOffCount) + 1) != e_accepted) return false;
  const int k = Len(record, c_nOffTextLen);
  const int m = Len(record, KeyLenOffset(k));
  const u32 start = DateOf(record[StartYearOffset(k, m)], record[StartMonthDayOffset(k, m)]);
  const u32 end = DateOf(record[EndYearOffset(k, m)], record[EndMonthDayOffset(k, m)]);
  return start <= today && today <= end;
}

int t_InstantMsg::TypeOf(const u16* record) {
  const int k = Len(record, c_nOffTextLen);
  return record[TypeOffset(k, Len(record, KeyLenOffset(k)))];
}

const u16* t_InstantMsg::Find(const u16* key) {
  if (!key || s_strnlen16(key, c_nMaxKeyUnits + 1) > c_nMaxKeyUnits) return nullptr;
  const u16* record = nullptr;
  return m_map.Get(key, record) ? record : nullptr;
}

bool t_InstantMsg::checkKeyLifeOverOrNot(const u16* key) { return !IsLive(Find(key), getCurrentDate()); }

int t_InstantMsg::getKeyTrigerType(const u16* key) {
  const u16* record = Find(key);
  if (!record || checkInstantMsgValid(record, Len(record, c_nOffCount) + 1) != e_accepted) return 0;
  return TypeOf(record);
}

bool t_InstantMsg::CheckKeyExists(const u16* key, InstanMsgTrigerType type) {
  const u16* record = Find(key);
  if (!IsLive(record, getCurrentDate())) return false;
  const int t = TypeOf(record);
  return t == type || t == e_imTriggerBoth;
}

int t_InstantMsg::GetInstantMsgForCand(const u16* key, u16* out, int outBytes) {
  if (!key || !m_bOn || !m_bEnable) return -1;
  return getInstantMessage(key, e_imTriggerCand, out, outBytes);
}

int t_InstantMsg::GetInstantMsgForSelect(const u16* key) {
  if (!key || !m_bOn || !m_bEnable) return 0;
  return CheckKeyExists(key, e_imTriggerSelect) ? 1 : 0;
}

int t_InstantMsg::getInstantMessage(const u16* key, int type, u16* out, int outBytes) {
  if (!m_bOn || !key || type < e_imTriggerCand || type > e_imTriggerBoth) return -1;
  const u16* record = Find(key);
  if (!IsLive(record, getCurrentDate())) return -1;
  const int t = TypeOf(record);
  if (t != type && t != e_imTriggerBoth) return -1;
  const int k = Len(record, c_nOffTextLen);
  const int m = Len(record, KeyLenOffset(k));
  const int c = Len(record, ContentLenOffset(k, m));
  const int need = 2 * c + 2;
  if (!out || outBytes < need) return need;
  std::memset(out, 0, static_cast<size_t>(outBytes));
  out[0] = static_cast<u16>(2 * c);
  std::memcpy(out + 1, record + ContentOffset(k, m), static_cast<size_t>(c) * sizeof(u16));
  return 0;
}

void t_InstantMsg::FreeEntry(const u16* record, int keyUnits) {
  if (!record) return;
  const int n = Len(record, c_nOffCount);
  m_nStoredUnits -= static_cast<size_t>(keyUnits + 1 + n + 2);
  delete[] (record - (keyUnits + 1));
}

void t_InstantMsg::NoteDead() {
  ++m_nDeadNodes;
  if (m_nDeadNodes > c_nMaxDeadNodes + m_map.Count()) Rebuild();
}

void t_InstantMsg::Rebuild() {
  // The live records are gathered first: Init gives the old nodes back.
  const u32 count = m_map.Count();
  const u16** records = new (std::nothrow) const u16*[count ? count : 1];
  if (!records) return;  // tried again at the next record left behind
  u32 n = 0;
  m_map.ForEach([&](const u16*, const u16* const& record) { records[n++] = record; });
  m_nDeadNodes = 0;
  const bool fresh = m_map.Init(c_nInitialBuckets) != 0;
  for (u32 i = 0; i < n; ++i) {
    const u16* record = records[i];
    const int k = Len(record, c_nOffTextLen);
    const int m = Len(record, KeyLenOffset(k));
    const u16* key = record - (m + 1);
    if (!fresh || !m_map.Set(key, record)) FreeEntry(record, m);
  }
  (void)m_map.FinishRehash();
  delete[] records;
}

int t_InstantMsg::SetInstantMsg(const u16* record, int units, bool add, bool enable) {
  m_bEnable = enable;
  if (!record) return Refuse(e_refusedNull);
  if (add) {
    const e_refusal why = checkInstantMsgValid(record, units);
    if (why != e_accepted) return Refuse(why);
  }
  return convertOneMsgToKeyValue(record, units, add, enable, false);
}

int t_InstantMsg::convertOneMsgToKeyValue(const u16* record, int units, bool add, bool enable, bool fromStore) {
  int keyAt = 0, m = 0;
  const e_refusal why = LocateKey(record, units, keyAt, m);
  if (why != e_accepted) return Refuse(why);
  const int n = Len(record, c_nOffCount);
  // One block: the key and its terminator, then the record and a terminator.
  const size_t blockUnits = static_cast<size_t>(m + 1 + n + 2);
  u16* block = new (std::nothrow) u16[blockUnits];
  if (!block) return Refuse(e_refusedNoMemory);
  std::memcpy(block, record + keyAt, static_cast<size_t>(m) * sizeof(u16));
  block[m] = 0;
  u16* copy = block + m + 1;
  std::memcpy(copy, record, static_cast<size_t>(n + 1) * sizeof(u16));
  copy[n + 1] = 0;
  m_nStoredUnits += blockUnits;
  const u16* old = nullptr;
  const bool had = m_map.Get(block, old);
  bool changed = false;
  if (!add) {
    if (had && IsLive(old, getCurrentDate()) && m_map.Remove(block)) {
      FreeEntry(old, m);
      NoteDead();
      changed = true;
    }
    FreeEntry(copy, m);
  } else if (!m_map.Set(block, copy, true)) {
    FreeEntry(copy, m);
    return Refuse(e_refusedNoMemory);
  } else {
    // Queries then never move buckets, so they take no memory.
    (void)m_map.FinishRehash();
    if (had) {
      FreeEntry(old, m);
      NoteDead();
    }
    m_bHeldMessage = true;
    changed = true;
  }
  m_eRefusal = e_accepted;
  if (changed && !fromStore && enable && !SaveInstantMsgDict()) (void)SaveInstantMsgDict();
  return 1;
}

int t_InstantMsg::SaveInstantMsgDict() {
  if (!m_bHeldMessage) {
    m_eSave = e_saveNothing;
    return 1;
  }
  u16 path[c_nPathUnits];
  const u16* folder = t_DictFolderPath::ms_szSysDictFolderPath;
  if (!folder[0] || !CombinePath(path, c_nPathUnits, folder, c_szStoreFile)) {
    m_eSave = e_saveNoPath;
    return 0;
  }
  t_hashMapSerializeMaker<const u16*, 512, 4> maker(m_map);
  const u32 len = maker.GetSerializedLen();
  if (len == 0 || len > 0x7FFFFFFFu) {
    m_eSave = e_saveNoImage;
    return 0;
  }
  u8* image = new (std::nothrow) u8[len];
  if (!image || !maker.Serialize2Buf(reinterpret_cast<char*>(image), len)) {
    delete[] image;
    m_eSave = e_saveNoImage;
    return 0;
  }
  const int saved = SaveFileAtomically(path, image, static_cast<int>(len));
  delete[] image;
  m_eSave = saved ? e_saveDone : e_saveFailed;
  return saved ? 1 : 0;
}
