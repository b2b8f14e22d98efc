/*
 * Answers whether a pair, triple or distance pair of context ids is stored in a mapped image.
 * Verify checks the image and keeps pointers into it, which hold only while m_image stays mapped.
 * A lookup passes ValidCAID, which also tests m_bLoaded; then FindValue searches the first id's
 * list for a key made of the other ids, and Answer weighs the value found against the asked
 * levels.
 */
#include "dict/cagram_dict.h"

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_cagramLayout;

namespace {

// Keys store second and third ids in 16 bits; a larger id matches no entry.
constexpr u32 c_nMaxKeyId = 0xFFFF;

}  // namespace

const char* t_cagram::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its counts and length table";
    case e_refusedIndexPastEnd: return "index past the end of the image";
    case e_refusedPairsPastEnd: return "pair entries past the end of the image";
    case e_refusedTriplesPastEnd: return "triple entries past the end of the image";
    case e_refusedDistanceTail: return "distance-pair entries end inside an entry";
    case e_refusedLengthIndex: return "a list reference past the length table";
    case e_refusedListPastEnd: return "a list past the entries of its kind";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

bool t_cagram::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

// Clears the pointers along with the mapping they point into. m_eRefusal is left alone, so
// GetRefusal still answers after an unload.
void t_cagram::Reset() {
  m_image.Destroy();
  m_bLoaded = false;
  m_pBase = m_pIndex = nullptr;
  for (int i = 0; i < e_listCount; ++i) {
    m_aEntries[i] = nullptr;
    m_aEntryCount[i] = 0;
  }
  m_nContextCount = 0;
}

bool t_cagram::LoadCagram() {
  if (m_bLoaded) return true;
  return AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotCagram);
}

int t_cagram::UnLoadCagram() {
  Reset();
  return 1;
}

// While an image is loaded both arguments are ignored; switching to another image needs
// UnLoadCagram first.
bool t_cagram::Attach(const u16* path, const u16* blockName) {
  if (m_bLoaded) return true;
  return AttachMappedTable(*this, path, blockName, e_slotCagram);
}

bool t_cagram::Verify(const u8* data, size_t size) {
  t_byteCursor cur(data, size);
  u32 pairs = 0, triples = 0;
  t_byteSpan head;
  // The span from 0 also covers the length table, which the loop below reads without further
  // bounds checks.
  if (!cur.U32At(c_nOffContextCount, m_nContextCount) || !cur.U32At(c_nOffPairCount, pairs) ||
      !cur.U32At(c_nOffTripleCount, triples) || !cur.SpanAt(0, 1, c_nHeaderSize, head))
    return Refuse(e_refusedShortHeader);
  t_byteSpan index, pairSpan, tripleSpan;
  // Each TakeSpan starts where the one before ended, so these calls must keep the order of the
  // image.
  if (!cur.Seek(c_nOffIndex) || !cur.TakeSpan(m_nContextCount, c_nIndexEntrySize, index))
    return Refuse(e_refusedIndexPastEnd);
  if (!cur.TakeSpan(pairs, c_nPairEntrySize, pairSpan)) return Refuse(e_refusedPairsPastEnd);
  if (!cur.TakeSpan(triples, c_nTripleEntrySize, tripleSpan)) return Refuse(e_refusedTriplesPastEnd);
  // Distance pairs have no count in the header; the bytes left give it: 8 make two entries, 0
  // none, 10 are refused.
  if (cur.Remaining() % c_nDistanceEntrySize != 0) return Refuse(e_refusedDistanceTail);
  const size_t distances = cur.Remaining() / c_nDistanceEntrySize;
  // A list start has 20 bits: entries past them cannot be named by any list.
  const u32 reach = u32{1} << (32 - c_nRefStartShift);
  m_pBase = data;
  m_pIndex = index.m_pData;
  m_aEntries[e_listPair] = pairSpan.m_pData;
  m_aEntries[e_listTriple] = tripleSpan.m_pData;
  m_aEntries[e_listDistance] = data + cur.Position();
  m_aEntryCount[e_listPair] = pairs;
  m_aEntryCount[e_listTriple] = triples;
  m_aEntryCount[e_listDistance] = distances > reach ? reach : static_cast<u32>(distances);
  // Every lookup trusts its list, so each reference is checked once here.
  for (u32 id = 1; id <= m_nContextCount; ++id) {
    for (int k = 0; k < e_listCount; ++k) {
      const u32 ref = ReadLe32(data + IndexRefOffset(id, static_cast<e_list>(k)));
      // Must come before the length is read: the 12-bit index can reach 4095, far past the table.
      if (RefLengthIndex(ref) >= c_nLengthCount) return Refuse(e_refusedLengthIndex);
      const u32 length = ReadLe16(data + c_nOffLengthTable + 2 * RefLengthIndex(ref));
      // A list starting at 10 with length 5 needs 15 entries; an empty list may start right at the
      // end.
      if (u64{RefStart(ref)} + length > m_aEntryCount[k]) return Refuse(e_refusedListPastEnd);
    }
  }
  return true;
}

// Searches the half-open range lo to hi, so the list must ascend by key. An empty list answers
// false at once, and value is written only on a hit.
bool t_cagram::FindValue(u32 id, e_list list, u32 key, u32& value) const {
  const u32 ref = ReadLe32(m_pBase + IndexRefOffset(id, list));
  const u32 length = ReadLe16(m_pBase + c_nOffLengthTable + 2 * RefLengthIndex(ref));
  const u8* entries = m_aEntries[list] + static_cast<size_t>(RefStart(ref)) * c_aEntrySize[list];
  u32 lo = 0, hi = length;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u8* e = entries + static_cast<size_t>(mid) * c_aEntrySize[list];
    const u32 k = list == e_listTriple ? ReadLe32(e) : ReadLe16(e);
    if (k == key) {
      value = ReadLe16(e + c_aValueOffset[list]);
      return true;
    }
    if (k < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

// The class decides first, whatever the strong set holds. Value 0x420 on keyboard 1 has class 4
// (levels 5) and strong set 2: levels 2 gives false, levels 1 a match, levels 3 a strong match.
bool t_cagram::Answer(u32 value, char levels, char& result, EKeyboardType keyboard) const {
  const u32 want = static_cast<u8>(levels) & c_nLevelMask;
  if ((c_aClassLevels[ValueClass(value, keyboard)] & static_cast<u8>(levels)) == 0) return false;
  result = (ValueStrong(value, keyboard) & want) != 0 ? c_nStrongMatch : c_nMatch;
  return true;
}

bool t_cagram::FindBigram(u32 a, u32 b, char levels, char& result, EKeyboardType keyboard) const {
  u32 value;
  // Comes first because FindValue computes an index offset from a - 1 and Answer shifts by
  // keyboard, neither checking its input.
  if (!ValidCAID(a) || !ValidCAID(b) || b > c_nMaxKeyId || keyboard >= c_nKeyboardTypes) return false;
  return FindValue(a, e_listPair, b, value) && Answer(value, levels, result, keyboard);
}

bool t_cagram::FindTrigram(u32 a, u32 b, u32 c, char levels, char& result, EKeyboardType keyboard) const {
  u32 value;
  // TripleKey keeps 16 bits of each id, so without this limit a third id of 0x10005 would find the
  // entry of 5.
  if (!ValidCAID(a) || !ValidCAID(b) || !ValidCAID(c) || b > c_nMaxKeyId || c > c_nMaxKeyId ||
      keyboard >= c_nKeyboardTypes)
    return false;
  return FindValue(a, e_listTriple, TripleKey(b, c), value) && Answer(value, levels, result, keyboard);
}

bool t_cagram::FindDisgram(u32 a, u32 b, char levels, char& result, EKeyboardType keyboard) const {
  u32 value;
  if (!ValidCAID(a) || !ValidCAID(b) || b > c_nMaxKeyId || keyboard >= c_nKeyboardTypes) return false;
  return FindValue(a, e_listDistance, b, value) && Answer(value, levels, result, keyboard);
}
