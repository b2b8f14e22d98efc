/*
 * Builds one contiguous image of a merged cell dictionary: words from several files are drained,
 * sorted by pinyin and folded, and then indexed for lookup. Build works in two passes over the
 * same data: it first sizes every table, then allocates one zeroed block and lets the writers fill
 * it. The sizes added up in the first pass must equal what the writers emit byte for byte, because
 * the writers do no bounds checks of their own. Attached records with equal keys are combined into
 * one record, and deleted words are copied as they come. Scratch tables and the image come from
 * the heap handed to Build.
 */
#include "celldict/qdx_builder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "celldict/attached_record.h"
#include "celldict/cell_weight.h"
#include "celldict/ext_image_layout.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"

using namespace n_extImageLayout;

namespace {

// The upper half of v is dropped without notice, so callers must bound the value first. Bytes are
// written singly, so p needs no alignment.
void Put16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void Put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// The category may fill all its units with no terminator, hence the bounded length. Build sizes
// the label blocks with this and WriteCandidates writes them with it, so both must keep using the
// same count.
size_t LabelUnits(const ExtDictMem_Label_ng* l) {
  return static_cast<size_t>(s_strnlen16(l->m_aCategory, n_qdixLayout::c_nLabelCategoryUnits));
}

bool Empty(const u8* lstr) { return !lstr || n_lstring::ByteLen(lstr) == 0; }

// The fold of the weights and first attribute of a duplicate into the kept word.
void FoldAttributes(u8* kept, const u8* other) {
  // The smaller weight wins. The result is written through the kept word's attribute pointer, so a
  // run of duplicates ends with the lowest weight of them all.
  const float wk = LoadWeight(kept + c_nAttrOffWeight);
  const float wo = LoadWeight(other + c_nAttrOffWeight);
  if (wo < wk) StoreWeight(kept + c_nAttrOffWeight, wo);
  const u16 fk = ReadLe16(kept + c_nAttrOffFlag);
  const u16 fo = ReadLe16(other + c_nAttrOffFlag);
  // A zero flag counts as unset: it takes the other's value and never replaces a set one. Between
  // two set flags the smaller as a signed number wins: 5 and 3 give 3, 5 and 0 give 5, and 5 and
  // 0xFFFF give 0xFFFF, which compares as -1.
  if (fk == 0 || (fo != 0 && fo != fk && static_cast<i16>(fo) <= static_cast<i16>(fk))) Put16(kept + c_nAttrOffFlag, fo);
}

// Folds each run of equal pinyin and word into its first word, in place, and
// counts the labels each kept word carries (at most c_nMaxLabelsPerCand: the
// rest are cut off the list). Answers the number of words kept.
i64 FoldDuplicateWords(ExtDictMem_WordRaw_ng* words, i64 live, i32* labelCounts) {
  // m never passes i, so writing words[m] cannot overwrite a word that is still to be read.
  i64 m = 0;
  // The label after which the next one is appended to words[m - 1], or null while that word has
  // none. It carries over from one duplicate to the next, so appending needs no walk of the list.
  ExtDictMem_Label_ng* tail = nullptr;
  for (i64 i = 0; i < live; ++i) {
    ExtDictMem_WordRaw_ng& w = words[i];
    // Only the last kept word is compared, so equal words fold only when they arrive next to each
    // other.
    if (m > 0 && n_lstring::Compare(words[m - 1].m_pPinyin, w.m_pPinyin) == 0 &&
        n_lstring::Compare(words[m - 1].m_pWord, w.m_pWord) == 0) {
      ExtDictMem_WordRaw_ng& k = words[m - 1];
      FoldAttributes(k.m_pAttr, w.m_pAttr);
      for (ExtDictMem_Label_ng* l = w.m_pLabels; l && labelCounts[m - 1] < c_nMaxLabelsPerCand;) {
        // The successor is read before the link is cleared; otherwise the walk would end after the
        // first label moved.
        ExtDictMem_Label_ng* next = l->m_pNext;
        l->m_pNext = nullptr;
        if (tail)
          tail->m_pNext = l;
        else
          k.m_pLabels = l;
        tail = l;
        ++labelCounts[m - 1];
        l = next;
      }
      continue;
    }
    words[m] = w;
    labelCounts[m] = 0;
    tail = nullptr;
    for (ExtDictMem_Label_ng* l = w.m_pLabels; l; l = l->m_pNext) {
      if (labelCounts[m] == c_nMaxLabelsPerCand) {
        l->m_pNext = nullptr;
        break;
      }
      ++labelCounts[m];
      tail = l;
    }
    if (!tail) words[m].m_pLabels = nullptr;
    ++m;
  }
  return m;
}

// One distinct pinyin: the index of its first word in the folded array and how many words follow
// under it, that one included. Candidates are written in the same order as the array, so first is
// also a candidate index.
struct t_inputRec {
  u32 first;
  u32 count;
};

// Where each table of the image starts, in 64 bits; the header holds them in 32.
struct t_sectionPlace {
  // Offsets count from the start of the image, and the sections lie in the order of these fields.
  // offAttIdx is the table of positions, while offAtt is where the attached records themselves
  // start.
  u64 offInput;
  u64 offCand;
  u64 offAttIdx;
  u64 offPy;
  u64 offWord;
  u64 offLabel;
  u64 offAtt;
  u64 offDel;
  u64 total;
};

// The header words: the counts of each table and where each starts.
void WriteHeader(u8* img, const t_sectionPlace& at, i64 r, i64 m, int attCount, i32 d) {
  // The order of the values is the format: each lands at four times its index. c_nHeaderSize
  // stands among the offsets because the hash slots start right behind the header. The narrowing
  // of the offsets loses nothing, since Build refuses a total above 32 bits.
  const u32 hw[e_hwCount] = {c_nVersion,
                             static_cast<u32>(c_nHashSlots),
                             static_cast<u32>(r),
                             static_cast<u32>(m),
                             static_cast<u32>(attCount),
                             static_cast<u32>(d),
                             static_cast<u32>(c_nHeaderSize),
                             static_cast<u32>(at.offInput),
                             static_cast<u32>(at.offCand),
                             static_cast<u32>(at.offAttIdx),
                             static_cast<u32>(at.offPy),
                             static_cast<u32>(at.offWord),
                             static_cast<u32>(at.offLabel),
                             static_cast<u32>(at.offAtt),
                             static_cast<u32>(at.offDel),
                             static_cast<u32>(at.offDel)};
  for (int i = 0; i < e_hwCount; ++i) Put32(img + 4 * i, hw[i]);
}

// The input index and the pinyin strings it names.
void WriteInputIndex(u8* img, const t_sectionPlace& at, const ExtDictMem_WordRaw_ng* words, const t_inputRec* recs,
                     i64 r) {
  u64 pyPos = 0;
  for (i64 i = 0; i < r; ++i) {
    u8* rec = img + at.offInput + c_nInputRecSize * static_cast<u64>(i);
    // All candidates of a record share one pinyin, so the first one's string stands for them and
    // is stored once. Its position is relative to the pinyin section, not to the image.
    const u8* py = words[recs[i].first].m_pPinyin;
    Put32(rec + c_nInOffPinyin, static_cast<u32>(pyPos));
    Put32(rec + c_nInOffFirstCand, recs[i].first);
    Put16(rec + c_nInOffCandCount, recs[i].count);
    std::memcpy(img + at.offPy + pyPos, py, static_cast<size_t>(n_lstring::TotalSize(py)));
    pyPos += static_cast<u64>(n_lstring::TotalSize(py));
  }
}

// The hash table by first syllable, walked backwards so each slot ends up
// naming its first record.
void WriteHashSlots(u8* img, const ExtDictMem_WordRaw_ng* words, const t_inputRec* recs, i64 r) {
  // Each slot's filter is the union of the filters of its records. getHashFilter never gives 0, so
  // a zero filter marks a slot without records, which its first index of 0 alone could not tell
  // from record 0.
  u64 filters[c_nHashSlots] = {};
  for (i64 i = r - 1; i >= 0; --i) {
    const u8* py = words[recs[i].first].m_pPinyin;
    const u16 first = n_lstring::UnitAt(py, 0);
    // Such a record stays in the input index but is reachable through no slot.
    if (first >= c_nHashSlots) continue;
    u8* slot = img + c_nHeaderSize + c_nHashSlotSize * first;
    // Each earlier record overwrites the later one: if records 3, 4 and 5 share a first syllable,
    // the slot is set to 5, then 4, and ends at 3.
    Put32(slot + c_nSlotOffFirst, static_cast<u32>(i));
    filters[first] |= t_qdxBuilder_ng::getHashFilter(py);
  }
  for (int s = 0; s < c_nHashSlots; ++s) {
    u8* slot = img + c_nHeaderSize + c_nHashSlotSize * static_cast<size_t>(s);
    Put32(slot + c_nSlotOffFilterLow, static_cast<u32>(filters[s]));
    Put32(slot + c_nSlotOffFilterHigh, static_cast<u32>(filters[s] >> 32));
  }
}

// The candidate records, their words and their label blocks.
void WriteCandidates(u8* img, const t_sectionPlace& at, const ExtDictMem_WordRaw_ng* words, const i32* labelCounts,
                     i64 m) {
  // Both positions are relative to their own section and advance by the exact bytes written, in
  // step with wordSize and labelSize in Build.
  u64 wordPos = 0, labelPos = 0;
  for (i64 i = 0; i < m; ++i) {
    u8* rec = img + at.offCand + c_nCandRecSize * static_cast<u64>(i);
    const ExtDictMem_WordRaw_ng& w = words[i];
    Put32(rec + c_nCandOffWord, static_cast<u32>(wordPos));
    Put32(rec + c_nCandOffLabel, static_cast<u32>(labelPos));
    std::memcpy(rec + c_nCandOffAttr, w.m_pAttr, c_nAttrSize);
    std::memcpy(img + at.offWord + wordPos, w.m_pWord, static_cast<size_t>(n_lstring::TotalSize(w.m_pWord)));
    wordPos += static_cast<u64>(n_lstring::TotalSize(w.m_pWord));
    u8* lb = img + at.offLabel + labelPos;
    Put16(lb, static_cast<u32>(labelCounts[i]));
    size_t pos = c_nLabelCountSize;
    for (const ExtDictMem_Label_ng* l = w.m_pLabels; l; l = l->m_pNext) {
      const size_t units = LabelUnits(l);
      // The stored length covers the category bytes plus a fixed bias: three units give
      // c_nLabelLenBias + 6. The file id follows, then the units without a terminator, so a reader
      // depends on this length to find the next label.
      Put16(lb + pos, static_cast<u32>(c_nLabelLenBias + 2 * units));
      Put32(lb + pos + 2, l->m_nFileId);
      for (size_t u = 0; u < units; ++u) Put16(lb + pos + c_nLabelHeadSize + 2 * u, l->m_aCategory[u]);
      pos += c_nLabelHeadSize + 2 * units;
    }
    labelPos += pos;
  }
}

// The attached records, each without its leading total.
void WriteAttached(u8* img, const t_sectionPlace& at, const ExtDictMem_AttachedRaw_ng* att, int attCount) {
  u64 attPos = 0;
  for (int i = 0; i < attCount; ++i) {
    const u8* rec = att[i].m_pRecord;
    // The record's own total, less the bytes left out at its front. CollectAttached adds up the
    // same difference to size the section.
    const size_t len = ReadLe16(rec) - c_nStoredAttInnerBias;
    Put32(img + at.offAttIdx + c_nAttachedRecSize * static_cast<u64>(i), static_cast<u32>(attPos));
    std::memcpy(img + at.offAtt + attPos, rec + c_nStoredAttInnerBias, len);
    attPos += len;
  }
}

// The deleted words: offsets from the start of the strings, then the strings.
void WriteDeletedWords(u8* img, const t_sectionPlace& at, const ExtDictMem_DelWord_ng* del, i32 d) {
  // The strings start right behind the offset table, and the first offset is 0. A first word of
  // two units takes 6 bytes with its length field, so the second offset is 6.
  const u64 strings = at.offDel + c_nDelOffsetSize * static_cast<u64>(d);
  u64 delPos = 0;
  for (i32 i = 0; i < d; ++i) {
    Put32(img + at.offDel + c_nDelOffsetSize * static_cast<u64>(i), static_cast<u32>(delPos));
    const size_t len = static_cast<size_t>(n_lstring::TotalSize(del[i].m_pWord));
    std::memcpy(img + strings + delPos, del[i].m_pWord, len);
    delPos += len;
  }
}

}  // namespace

t_qdxBuilder_ng::t_qdxBuilder_ng(int fileCount, t_heap* heap) : t_qdxMerger_ng(fileCount), m_heap(heap) {}

// A pinyin of one syllable (under 4 bytes) sets bit 0; a longer one sets the bit of its second
// syllable modulo c_nFilterBits. Different syllables can share a bit, so a set bit only means a
// match is possible, while a clear bit rules it out. The shift needs c_nFilterBits to be at most
// 64.
u64 t_qdxBuilder_ng::getHashFilter(const u8* pinyin) {
  if (n_lstring::ByteLen(pinyin) < 4) return 1;
  return u64{1} << (n_lstring::UnitAt(pinyin, 1) % c_nFilterBits);
}

bool t_qdxBuilder_ng::CollectAttached(i64 a, t_heap* heap, ExtDictMem_AttachedRaw_ng*& att, int& attCount,
                                      u64& attSize) {
  // SortMergeAttachedRaws counts in int, and the allocation size must not wrap.
  if (a > INT32_MAX || static_cast<u64>(a) > SIZE_MAX / sizeof(ExtDictMem_AttachedRaw_ng)) return Fail(e_cellTooManyWords);
  att = static_cast<ExtDictMem_AttachedRaw_ng*>(heap->Alloc(static_cast<size_t>(a) * sizeof(ExtDictMem_AttachedRaw_ng)));
  if (!att) return Fail(e_cellNoMemory);
  i64 drained = 0;
  for (;;) {
    ExtDictMem_AttachedRaw_ng rec;
    // The bound keeps the drain from writing past the array, which holds exactly the announced
    // number of records. A negative answer ends the build, and 0 ends the drain.
    const int res = drained < a ? GetNextAttached(rec, heap) : 0;
    if (res < 0) return false;
    if (res == 0) break;
    att[drained++] = rec;
  }
  if (drained != a) return Fail(e_cellShortAttached);
  attCount = SortMergeAttachedRaws(att, static_cast<int>(a), heap);
  // Sized after folding, since folded records differ in length from their inputs. The sum is added
  // to attSize, so the caller must pass it in as zero.
  for (int i = 0; i < attCount; ++i) attSize += ReadLe16(att[i].m_pRecord) - c_nStoredAttInnerBias;
  return true;
}

// On success image points into heap and lives as long as that memory does; on failure image stays
// null and size 0. Scratch tables are taken from the same heap and are not released here.
bool t_qdxBuilder_ng::Build(u8*& image, u32& size, t_heap* heap) {
  image = nullptr;
  size = 0;
  if (!heap || !heap->GetPool() || !m_heap.GetPool()) return Fail(e_cellNoHeap);
  const i64 n = EstimateWordCount();
  const i64 a = EstimateAttachedCount();

  // 1. Words, merged, sorted by pinyin (stable: duplicates stay adjacent in build order).
  ExtDictMem_WordRaw_ng* words = nullptr;
  i64 got = 0;
  if (n > 0) {
    if (static_cast<u64>(n) > SIZE_MAX / sizeof(ExtDictMem_WordRaw_ng)) return Fail(e_cellTooManyWords);
    words = static_cast<ExtDictMem_WordRaw_ng*>(heap->Alloc(static_cast<size_t>(n) * sizeof(ExtDictMem_WordRaw_ng)));
    if (!words) return Fail(e_cellNoMemory);
    got = GetAllWord(words, n, heap);
    if (got < 0) return false;
    // The estimate has to be exact: it sized the array, and a smaller yield fails the build
    // instead of giving a shorter dictionary.
    if (got != n) return Fail(e_cellShortMerge);
  }
  // A word without a pinyin has no first syllable, and one without text shows nothing.
  i64 live = 0;
  for (i64 i = 0; i < got; ++i)
    if (!Empty(words[i].m_pPinyin) && !Empty(words[i].m_pWord)) words[live++] = words[i];
  // Only the pinyin is compared, so words of one pinyin keep the order in which GetAllWord
  // delivered them. Grouping into input records relies on equal pinyins being neighbours.
  std::stable_sort(words, words + live, [](const ExtDictMem_WordRaw_ng& x, const ExtDictMem_WordRaw_ng& y) {
    return n_lstring::Compare(x.m_pPinyin, y.m_pPinyin) < 0;
  });

  // 2. Fold duplicates: every file's labels are kept, the earlier files' first.
  i32* labelCounts = live ? static_cast<i32*>(heap->Alloc(static_cast<size_t>(live) * sizeof(i32))) : nullptr;
  // With no live words the null pointer is expected and is not a failure; the fold then never
  // touches it.
  if (live && !labelCounts) return Fail(e_cellNoMemory);
  const i64 m = FoldDuplicateWords(words, live, labelCounts);

  // 3. Input records, one per distinct pinyin, and the section sizes.
  auto* recs = m ? static_cast<t_inputRec*>(heap->Alloc(static_cast<size_t>(m) * sizeof(t_inputRec))) : nullptr;
  if (m && !recs) return Fail(e_cellNoMemory);
  i64 r = 0;
  u64 pySize = 0, wordSize = 0, labelSize = 0;
  for (i64 i = 0; i < m; ++i) {
    // Words with pinyins A, A, B give the records {0, 2} and {2, 1}. There can be at most one
    // record per word, which is why recs has room for m.
    if (r > 0 && n_lstring::Compare(words[recs[r - 1].first].m_pPinyin, words[i].m_pPinyin) == 0) {
      // One candidate over the limit fails the whole build; none is dropped. WriteInputIndex
      // stores this count in 16 bits.
      if (++recs[r - 1].count > static_cast<u32>(c_nMaxCandsPerPinyin)) return Fail(e_cellTooManyCandsPerPinyin);
    } else {
      recs[r++] = t_inputRec{static_cast<u32>(i), 1};
      pySize += static_cast<u64>(n_lstring::TotalSize(words[i].m_pPinyin));
    }
    wordSize += static_cast<u64>(n_lstring::TotalSize(words[i].m_pWord));
    // Counted for words without labels too, since every candidate has a label block, if only a
    // count of 0.
    labelSize += c_nLabelCountSize;
    for (const ExtDictMem_Label_ng* l = words[i].m_pLabels; l; l = l->m_pNext)
      labelSize += c_nLabelHeadSize + 2 * LabelUnits(l);
  }

  // 4. Attached records, drained file by file, then folded by key.
  ExtDictMem_AttachedRaw_ng* att = nullptr;
  int attCount = 0;
  u64 attSize = 0;
  if (a > 0 && !CollectAttached(a, heap, att, attCount, attSize)) return false;

  // 5. Deleted words.
  if (!GetAllDelWords(heap)) return false;
  const i32 d = GetDelWordNum();
  const ExtDictMem_DelWord_ng* del = GetDelWordList();
  u64 delSize = c_nDelOffsetSize * static_cast<u64>(d);
  for (i32 i = 0; i < d; ++i) delSize += static_cast<u64>(n_lstring::TotalSize(del[i].m_pWord));

  // 6. Offsets in 64 bits; the header holds them in 32.
  t_sectionPlace at;
  // Every section starts where the previous one ends, with no padding, so a change in the size of
  // one moves all behind it.
  at.offInput = c_nOffInputIndex;
  at.offCand = at.offInput + c_nInputRecSize * static_cast<u64>(r);
  at.offAttIdx = at.offCand + c_nCandRecSize * static_cast<u64>(m);
  at.offPy = at.offAttIdx + c_nAttachedRecSize * static_cast<u64>(attCount);
  at.offWord = at.offPy + pySize;
  at.offLabel = at.offWord + wordSize;
  at.offAtt = at.offLabel + labelSize;
  at.offDel = at.offAtt + attSize;
  at.total = at.offDel + delSize;
  const u64 total = at.total;
  if (total > UINT32_MAX || total > SIZE_MAX) return Fail(e_cellImageTooLarge);

  u8* img = static_cast<u8*>(heap->Alloc(static_cast<size_t>(total)));
  if (!img) return Fail(e_cellNoMemory);
  // Hash slots that no pinyin uses are never given a first index and depend on this zeroing.
  std::memset(img, 0, static_cast<size_t>(total));

  WriteHeader(img, at, r, m, attCount, d);

  WriteInputIndex(img, at, words, recs, r);
  WriteHashSlots(img, words, recs, r);
  WriteCandidates(img, at, words, labelCounts, m);
  WriteAttached(img, at, att, attCount);
  WriteDeletedWords(img, at, del, d);

  image = img;
  size = static_cast<u32>(total);
  return true;
}

// Combines two records of the same key into a new one and leaves both inputs alone. All pairs of n
// survive; pairs of k are added only where n lacks them and room remains. Null means a record did
// not parse or memory ran out.
u8* t_qdxBuilder_ng::FoldAttached(const u8* k, const u8* n, t_heap* heap) {
  t_attachedView kv, nv;
  // Both were checked when read, and every fold writes a valid record.
  if (!kv.Parse(k, ReadLe16(k)) || !nv.Parse(n, ReadLe16(n))) return nullptr;
  bool keepPair[2 * n_qdixLayout::c_nMaxAttachedPairs] = {};
  auto size = [](const u8* s) { return static_cast<size_t>(n_lstring::TotalSize(s)); };

  // Sized with n's key but written with k's, which is only right because the caller folds records
  // whose keys compare equal.
  size_t total = n_qdixLayout::c_nAttOffKey + size(nv.Key());
  for (int l = 0; l < 2; ++l)
    for (int i = 0; i < nv.P(); ++i) total += size(nv.Str(l, i));
  for (int l = 2; l < 4; ++l)
    for (int i = 0; i < nv.Q(); ++i) total += size(nv.Str(l, i));
  // K's pairs that N does not hold, while the record stays within its fields.
  int p = nv.P(), q = nv.Q();
  // Half 0 is the p pairs in string lists 0 and 1, half 1 the q pairs in lists 2 and 3. The p
  // pairs go first and so get first claim on the remaining bytes.
  for (int half = 0; half < 2; ++half) {
    const int a = half * 2, kCount = half ? kv.Q() : kv.P(), nCount = half ? nv.Q() : nv.P();
    int& count = half ? q : p;
    for (int i = 0; i < kCount; ++i) {
      bool held = false;
      for (int j = 0; j < nCount && !held; ++j)
        held = n_lstring::Compare(kv.Str(a, i), nv.Str(a, j)) == 0 && n_lstring::Compare(kv.Str(a + 1, i), nv.Str(a + 1, j)) == 0;
      const size_t add = size(kv.Str(a, i)) + size(kv.Str(a + 1, i));
      // If n has 254 p pairs and k brings three new ones, the first makes 255 and the other two
      // are dropped. A pair too long for the remaining bytes is passed over, but a shorter one
      // after it may still fit.
      const bool keep = !held && count < n_qdixLayout::c_nMaxAttachedPairs &&
                        total + add <= static_cast<size_t>(n_qdixLayout::c_nMaxAttachedTotal);
      keepPair[half * n_qdixLayout::c_nMaxAttachedPairs + i] = keep;
      if (keep) {
        ++count;
        total += add;
      }
    }
  }
  u8* out = static_cast<u8*>(heap->Alloc(total));
  if (!out) return nullptr;
  Put16(out + n_qdixLayout::c_nAttOffTotal, static_cast<u32>(total));
  // A record with a 6-byte key and no pairs has total 12 and inner length 8.
  Put16(out + n_qdixLayout::c_nAttOffInner, static_cast<u32>(total - n_qdixLayout::c_nAttInnerBias));
  out[n_qdixLayout::c_nAttOffP] = static_cast<u8>(p);
  out[n_qdixLayout::c_nAttOffQ] = static_cast<u8>(q);
  size_t at = n_qdixLayout::c_nAttOffKey;
  auto put = [&](const u8* s) {
    std::memcpy(out + at, s, size(s));
    at += size(s);
  };
  put(kv.Key());
  // The lists are written one after another, each with k's kept strings before n's. Both lists of
  // a half use the same flags and order, so the two strings of a pair keep the same index.
  for (int l = 0; l < 4; ++l) {
    const int half = l / 2;
    const int kCount = half ? kv.Q() : kv.P(), nCount = half ? nv.Q() : nv.P();
    for (int i = 0; i < kCount; ++i)
      if (keepPair[half * n_qdixLayout::c_nMaxAttachedPairs + i]) put(kv.Str(l, i));
    for (int i = 0; i < nCount; ++i) put(nv.Str(l, i));
  }
  return out;
}

// Sorts and folds in a copy, so a failure midway returns n with the caller's records untouched,
// duplicates included. On success only the first kept entries count; those behind them are
// leftovers.
int t_qdxBuilder_ng::SortMergeAttachedRaws(ExtDictMem_AttachedRaw_ng* records, int n, t_heap* heap) {
  if (n <= 0 || !records || !heap) return n < 0 ? 0 : n;
  if (!m_heap.GetPool()) return n;
  auto* out = static_cast<ExtDictMem_AttachedRaw_ng*>(heap->Alloc(static_cast<size_t>(n) * sizeof(ExtDictMem_AttachedRaw_ng)));
  if (!out) return n;
  std::copy(records, records + n, out);
  auto key = [](const ExtDictMem_AttachedRaw_ng& r) { return r.m_pRecord + n_qdixLayout::c_nAttOffKey; };
  // Stable: records of one key fold in file order on every platform.
  std::stable_sort(out, out + n, [&](const ExtDictMem_AttachedRaw_ng& x, const ExtDictMem_AttachedRaw_ng& y) {
    return n_lstring::Compare(key(x), key(y)) < 0;
  });
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    if (n_lstring::Compare(key(out[kept - 1]), key(out[i])) != 0) {
      out[kept++] = out[i];
      continue;
    }
    // The earlier record is k and the later one n, so when the limits bite it is the earlier
    // files' pairs that go. Three records of one key fold as the first with the second, then that
    // result with the third.
    u8* folded = FoldAttached(out[kept - 1].m_pRecord, out[i].m_pRecord, heap);
    if (!folded) return n;  // records still as they were given
    out[kept - 1].m_pRecord = folded;
  }
  std::copy(out, out + kept, records);
  return kept;
}
