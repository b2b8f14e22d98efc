/*
 * Converts simplified text to traditional and back using tables read in place from two mapped
 * files. Attach checks each file's offsets, counts and sizes before lookups use them, because the
 * lookups themselves do no bounds checks against the image. A word is first sought whole in the
 * word table, and otherwise converted character by character, where a character with several forms
 * leads on to the variant table. The reverse direction knows single characters only, and its file
 * is optional: the engine loads without it.
 */
#include "dict/traditional_convert_engine.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "dict/trad_convert_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

CTraditionalConvertEngine* CTraditionalConvertEngine::ms_pInstance = nullptr;

namespace {

constexpr int c_nMaxCheckedWord = 63;

// The traditional character in a character table entry has its high byte first, unlike the other
// values here, which are read with ReadLe16 and ReadLe32.
u16 ReadBe16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

}  // namespace

CTraditionalConvertEngine* CTraditionalConvertEngine::GetInstance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) CTraditionalConvertEngine();
    // An engine that cannot attach is deleted at once, so callers get null and the next call tries
    // the files again.
    if (ms_pInstance && !ms_pInstance->Attach(t_DictFolderPath::ms_szSysDictFolderPath)) DestroyInstance();
  }
  return ms_pInstance;
}

void CTraditionalConvertEngine::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

const char* CTraditionalConvertEngine::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoFolder: return "no folder";
    case e_refusedPathTooLong: return "path too long";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedCharTablePastEnd: return "character list offsets past the end";
    case e_refusedListOrder: return "character list offsets go backwards";
    case e_refusedListPastEnd: return "a character list past the end";
    case e_refusedListSize: return "a character list of part of an entry";
    case e_refusedVariantPastEnd: return "variant index past the end";
    case e_refusedVariantOrder: return "variant starts go backwards";
    case e_refusedVariantDataPastEnd: return "variants past the end";
    case e_refusedWordTablePastEnd: return "word bitmap or counts past the end";
    case e_refusedWordsPastEnd: return "word entries past the end";
    case e_refusedPairSize: return "pair size field below 1040";
    case e_refusedPairsPastEnd: return "pairs past the end";
    case e_refusedPairOrder: return "pairs out of order";
  }
  return "unknown";
}

bool CTraditionalConvertEngine::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

// The reverse file has its own reason, so a failure there does not hide the state of the main
// file.
bool CTraditionalConvertEngine::RefuseReverse(e_refusal why) {
  m_eReverseRefusal = why;
  return false;
}

// The table pointers lead into the two images, so they are cleared together with them. The refusal
// reasons stay, which lets Attach clean up after a failure and still report why.
void CTraditionalConvertEngine::Detach() {
  m_image.Destroy();
  m_reverseImage.Destroy();
  m_pCharTable = m_pVariantTable = m_pVariantData = m_pWordTable = nullptr;
  m_nVariantEntries = 0;
  for (int i = 0; i < 8; ++i) {
    m_apWords[i] = nullptr;
    m_anWordCount[i] = 0;
  }
  m_pPairs = nullptr;
  m_nPairs = 0;
  m_bLoaded = m_bReverse = false;
}

bool CTraditionalConvertEngine::Attach(const u16* folder) {
  // The old tables go first: a failed second Attach leaves the engine empty, not on its former
  // files.
  Detach();
  u16 path[t_DictFolderPath::c_nCapacity];
  u16 reversePath[t_DictFolderPath::c_nCapacity];
  bool ok, rev;
  if (!folder) {
    ok = Refuse(e_refusedNoFolder);
    rev = RefuseReverse(e_refusedNoFolder);
  } else {
    if (!CombinePath(path, t_DictFolderPath::c_nCapacity, folder, DataFileName16(e_slotTraditional))) {
      ok = Refuse(e_refusedPathTooLong);
    } else if (!m_image.OpenFile(path, DataFileBlock(e_slotTraditional))) {
      ok = Refuse(e_refusedNoBlock);
    } else {
      ok = Verify(m_image.GetData(), m_image.GetSize());
    }
    if (!CombinePath(reversePath, t_DictFolderPath::c_nCapacity, folder, DataFileName16(e_slotTradToSim))) {
      rev = RefuseReverse(e_refusedPathTooLong);
    } else if (!m_reverseImage.OpenFile(reversePath, DataFileBlock(e_slotTradToSim))) {
      rev = RefuseReverse(e_refusedNoBlock);
    } else {
      rev = VerifyReverse(m_reverseImage.GetData(), m_reverseImage.GetSize());
    }
  }
  // The main file decides the result. If it is refused, a reverse file that passed is dropped as
  // well.
  if (!ok) {
    LogAttachRefusal(DataFileName(e_slotTraditional), RefusalText(m_eRefusal));
    Detach();
    return false;
  }
  // With no pairs the search in TraToSimChar ends at once and characters come back unchanged, so
  // forward conversion can go on alone.
  if (!rev) {
    LogAttachRefusal(DataFileName(e_slotTradToSim), RefusalText(m_eReverseRefusal));
    m_reverseImage.Destroy();
    m_pPairs = nullptr;
    m_nPairs = 0;
  } else {
    m_eReverseRefusal = e_accepted;
    m_bReverse = true;
  }
  m_eRefusal = e_accepted;
  m_bLoaded = true;
  return true;
}

// Checks the three tables in file order of the header and sets the members that lookups use. It
// does not set m_bLoaded; Attach does that after both files are handled.
bool CTraditionalConvertEngine::Verify(const u8* data, size_t size) {
  using namespace n_tridLayout;
  const t_byteCursor cur(data, size);
  u32 charOff, varOff, wordOff;
  if (!cur.U32At(c_nOffCharTable, charOff) || !cur.U32At(c_nOffVariantTable, varOff) ||
      !cur.U32At(c_nOffWordTable, wordOff))
    return Refuse(e_refusedShortHeader);
  // Offsets inside the image keep every sum below from wrapping, also where
  // size_t has 32 bits.
  if (charOff > size) return Refuse(e_refusedCharTablePastEnd);
  if (varOff > size) return Refuse(e_refusedVariantPastEnd);
  if (wordOff > size) return Refuse(e_refusedWordTablePastEnd);

  // Character lists.
  t_byteSpan offsets;
  if (!cur.SpanAt(charOff, c_nListCount + 1, c_nListOffsetSize, offsets)) return Refuse(e_refusedCharTablePastEnd);
  u32 prev = 0;
  for (u32 b = 0; b <= c_nListCount; ++b) {
    const u32 off = ReadLe32(offsets.m_pData + ListOffsetAt(b));
    if (b > 0 && off < prev) return Refuse(e_refusedListOrder);
    // ConvertChar steps through a list 3 bytes at a time until it reaches the end offset, so a
    // list of 7 bytes would make it read past its end.
    if (b > 0 && (off - prev) % c_nCharEntrySize != 0) return Refuse(e_refusedListSize);
    prev = off;
  }
  // As offsets never fall, the range from the first to the last covers all 256 lists, and one
  // check of it is enough. prev holds the last offset here.
  const u32 first = ReadLe32(offsets.m_pData);
  if (first > size || !cur.Has(size_t{charOff} + c_nListBase + first, size_t{prev} - first))
    return Refuse(e_refusedListPastEnd);

  // Variants.
  u16 v;
  if (!cur.U16At(size_t{varOff} + c_nOffVariantCount, v)) return Refuse(e_refusedVariantPastEnd);
  // For V = 6 there are 3 index entries in bytes 4 to 15, and the variants start at byte 4 + 2 * 6
  // = 16. Two of the entries stand for characters; the third only ends the second.
  const u32 entries = static_cast<u32>(VariantIndexEntries(v));
  t_byteSpan index;
  if (!cur.SpanAt(size_t{varOff} + c_nVariantIndexStart, entries, c_nVariantEntrySize, index))
    return Refuse(e_refusedVariantPastEnd);
  u16 lastStart = 0;
  for (u32 i = 0; i < entries; ++i) {
    const u16 start = ReadLe16(index.m_pData + c_nVariantEntrySize * i + c_nVariantEntryOffStart);
    // A list of variants ends where the next one starts, so falling starts would give a negative
    // length.
    if (start < lastStart) return Refuse(e_refusedVariantOrder);
    lastStart = start;
  }
  const size_t dataStart = size_t{varOff} + VariantDataStart(v);
  // lastStart is the largest start and the end of the last list, so this covers the variants of
  // every entry.
  if (!cur.Has(dataStart, size_t{2} * lastStart)) return Refuse(e_refusedVariantDataPastEnd);

  // Words.
  t_byteSpan counts;
  // The counts lie behind the bitmap, so finding them inside the image proves that the bitmap fits
  // too.
  if (!cur.SpanAt(size_t{wordOff} + c_nCountsOffset, c_nMaxWordLength + 1, c_nCountSize, counts))
    return Refuse(e_refusedWordTablePastEnd);
  size_t pos = size_t{wordOff} + c_nWordEntriesOffset;
  // Entries of one length follow those of the length before without a gap: 10 words of length 2
  // take 10 * 8 = 80 bytes, and length 3 starts right after them.
  for (u32 len = 1; len <= c_nMaxWordLength; ++len) {
    const u32 n = ReadLe32(counts.m_pData + c_nCountSize * len);
    t_byteSpan words;
    if (!cur.SpanAt(pos, n, WordEntrySize(len), words)) return Refuse(e_refusedWordsPastEnd);
    // Set before the longer lengths are checked; if one of those is refused, Attach calls Detach,
    // which clears these again.
    m_apWords[len] = words.m_pData;
    m_anWordCount[len] = n;
    pos += words.m_nSize;
  }

  m_pCharTable = data + charOff;
  m_pVariantTable = data + varOff;
  m_nVariantEntries = entries;
  m_pVariantData = data + dataStart;
  m_pWordTable = data + wordOff;
  return true;
}

bool CTraditionalConvertEngine::VerifyReverse(const u8* data, size_t size) {
  using namespace n_tridToSimLayout;
  const t_byteCursor cur(data, size);
  u32 s;
  if (!cur.U32At(c_nOffSize, s)) return RefuseReverse(e_refusedShortHeader);
  // A size field below the base would make the count wrap to a huge number.
  if (s < c_nSizeBase) return RefuseReverse(e_refusedPairSize);
  // A field of 1048 means (1048 - 1040) / 4 = 2 pairs; a remainder is ignored.
  const u32 n = PairCount(s);
  t_byteSpan pairs;
  if (!cur.SpanAt(c_nPairsStart, n, c_nPairSize, pairs)) return RefuseReverse(e_refusedPairsPastEnd);
  // TraToSimChar halves its range by this order. Equal neighbours are accepted.
  for (u32 i = 1; i < n; ++i)
    if (ReadLe16(pairs.m_pData + c_nPairSize * i + c_nPairOffTrad) <
        ReadLe16(pairs.m_pData + c_nPairSize * (i - 1) + c_nPairOffTrad))
      return RefuseReverse(e_refusedPairOrder);
  m_pPairs = pairs.m_pData;
  m_nPairs = n;
  return true;
}

// Answers the single traditional form, or the first of several, and c itself when the tables have
// nothing for it. The forms are copied to variants only when the stored value is c_nSeveralForms.
u16 CTraditionalConvertEngine::ConvertChar(u16 c, u16* variants, int capacity, int& variantCount) const {
  using namespace n_tridLayout;
  variantCount = 0;
  if (!m_bLoaded) return c;
  // The low byte picks the list and the high byte the entry in it: U+4E0E is looked for in list
  // 0x0E under 0x4E.
  const u32 low = c & 0xFF, high = c >> 8;
  const u32 from = ReadLe32(m_pCharTable + ListOffsetAt(low));
  const u32 to = ReadLe32(m_pCharTable + ListOffsetAt(low + 1));
  const u8* list = m_pCharTable + c_nListBase;
  u16 trad = c;
  bool found = false;
  for (u32 e = from; e < to; e += c_nCharEntrySize) {
    const u32 h = list[e + c_nEntryOffHigh];
    // Lists are sorted by high byte, so a greater one means the character is absent.
    if (h > high) break;
    if (h == high) {
      trad = ReadBe16(list + e + c_nEntryOffTrad);
      found = true;
      break;
    }
  }
  if (!found) return c;
  if (trad != c_nSeveralForms) return trad;

  // Binary search of the index entries but the last, which only closes.
  if (m_nVariantEntries < 2) return c;
  const u8* index = m_pVariantTable + c_nVariantIndexStart;
  // Leaving out the last entry also keeps mid + 1 below inside the index.
  u32 lo = 0, hi = m_nVariantEntries - 1;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u16 key = ReadLe16(index + c_nVariantEntrySize * mid + c_nVariantEntryOffChar);
    if (key == c) {
      const u16 start = ReadLe16(index + c_nVariantEntrySize * mid + c_nVariantEntryOffStart);
      const u16 end = ReadLe16(index + c_nVariantEntrySize * (mid + 1) + c_nVariantEntryOffStart);
      // An entry without variants leaves the character as it is.
      if (end <= start) return c;
      int n = end - start;
      if (n > c_nMaxVariants) n = c_nMaxVariants;
      if (variants) {
        // With starts 10 and 18 there are 8 forms, cut to 6 above and to 4 here for a capacity of
        // 4. A negative capacity counts as 0.
        if (n > capacity) n = capacity < 0 ? 0 : capacity;
        for (int i = 0; i < n; ++i) variants[i] = ReadLe16(m_pVariantData + 2 * (size_t{start} + i));
        variantCount = n;
      }
      // Returned also when variants is null or has no room, so callers that want one form need no
      // buffer.
      return ReadLe16(m_pVariantData + 2 * size_t{start});
    }
    if (key < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return c;
}

// Answers the traditional half of the matching entry, inside the image and without a terminator,
// or null. The caller must have checked m_bLoaded, since the bitmap is read straight away; a first
// character missing there saves the search.
const u8* CTraditionalConvertEngine::FindWord(const u16* word, int length) const {
  using namespace n_tridLayout;
  if (length < 2 || length > static_cast<int>(c_nMaxWordLength) || !BitmapHas(m_pWordTable, word[0])) return nullptr;
  const u8* entries = m_apWords[length];
  const size_t size = WordEntrySize(static_cast<u32>(length));
  u32 lo = 0, hi = m_anWordCount[length];
  while (lo < hi) {  // the first entry whose first character is not below word[0]
    const u32 mid = lo + (hi - lo) / 2;
    if (ReadLe16(entries + size * mid) < word[0]) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The search above goes by first character only, so the words sharing it are compared one by one
  // from the first of them.
  for (u32 i = lo; i < m_anWordCount[length] && ReadLe16(entries + size * i) == word[0]; ++i) {
    const u8* e = entries + size * i;
    int k = 1;
    while (k < length && ReadLe16(e + 2 * k) == word[k]) ++k;
    // The traditional units follow the simplified ones: for length 2 they begin 4 bytes into the
    // 8-byte entry.
    if (k == length) return e + 2 * length;
  }
  return nullptr;
}

bool CTraditionalConvertEngine::ConvertWordWithNoHeap(const u16* word, int length, u16* out, int capacity) const {
  if (!word || !out || length < 1 || capacity < length) return false;
  // A whole-word match comes first because it can choose forms that fit the word, where single
  // characters would each get their first form. With nothing loaded the text is copied unchanged.
  if (const u8* trad = m_bLoaded && length > 1 ? FindWord(word, length) : nullptr) {
    for (int i = 0; i < length; ++i) out[i] = ReadLe16(trad + 2 * i);
  } else {
    int unused;
    for (int i = 0; i < length; ++i) out[i] = ConvertChar(word[i], nullptr, 0, unused);
  }
  // A buffer of exactly length units is accepted and then gets no terminator.
  if (capacity > length) out[length] = 0;
  return true;
}

// The result has exactly length units from heap and no terminator, so the caller must keep the
// length. A whole-word match reports no variants.
u16* CTraditionalConvertEngine::ConvertWord(const u16* word, int length, u16* variants, int capacity,
                                            int& variantCount, t_heap& heap) const {
  variantCount = 0;
  if (!word || length < 1) return nullptr;
  u16* out = static_cast<u16*>(heap.Alloc(sizeof(u16) * static_cast<size_t>(length)));
  if (!out) return nullptr;
  if (const u8* trad = m_bLoaded && length > 1 ? FindWord(word, length) : nullptr) {
    for (int i = 0; i < length; ++i) out[i] = ReadLe16(trad + 2 * i);
    return out;
  }
  for (int i = 0; i < length; ++i) {
    int n = 0;
    out[i] = ConvertChar(word[i], variants, capacity, n);
    // Each character with several forms writes variants from the start again, so buffer and count
    // describe the last such character. Characters without variants leave both alone.
    if (n > 0) variantCount = n;
  }
  return out;
}

bool CTraditionalConvertEngine::WetherAreSimToTriWord(const u16* simplified, const u16* traditional) const {
  if (!simplified || !traditional) return false;
  const int n = s_strnlen16(simplified, c_nMaxCheckedWord + 1);
  // Conversion keeps the number of units, so texts of different lengths cannot match. The
  // traditional text is read at most one unit beyond n.
  if (n == 0 || n > c_nMaxCheckedWord || s_strnlen16(traditional, n + 1) != n) return false;
  u16 conv[c_nMaxCheckedWord + 1];
  if (!ConvertWordWithNoHeap(simplified, n, conv, c_nMaxCheckedWord + 1)) return false;
  return s_strncmp16(conv, traditional, n) == 0;
}

// Without a reverse file m_nPairs is 0, the loop does not run and c is returned.
u16 CTraditionalConvertEngine::TraToSimChar(u16 c) const {
  using namespace n_tridToSimLayout;
  u32 lo = 0, hi = m_nPairs;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    const u16 t = ReadLe16(m_pPairs + c_nPairSize * mid + c_nPairOffTrad);
    if (t == c) return ReadLe16(m_pPairs + c_nPairSize * mid + c_nPairOffSimp);
    if (t < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return c;
}

// Takes the length in bytes and rounds down: 5 bytes convert 2 units. Lengths below 2, negative
// ones included, change nothing.
void CTraditionalConvertEngine::TraToSimConvertWord(u16* text, const i16* byteLength) const {
  if (!text || !byteLength || *byteLength < 2) return;
  TraToSimConvertWord(text, *byteLength / 2);
}

void CTraditionalConvertEngine::TraToSimConvertWord(u16* text, int count) const {
  if (!text) return;
  // One unit replaces one unit, so the text is converted in place and its length stays the same.
  for (int i = 0; i < count; ++i) text[i] = TraToSimChar(text[i]);
}
