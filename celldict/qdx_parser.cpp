/*
 * Reads one file in a single forward pass: Attach takes the header and the pinyin table, then the
 * streams follow as grouped words, extended records, attached records and deleted words. Counters
 * of what was handed out, compared with the header's counts, decide which section the file
 * position is in, so a section cannot be asked for early or read twice. Bytes are consumed through
 * Take and Skip, which refuse to pass the end of the file. Refusals meet in Fail, and a refused
 * word also ends the word stream through FailWord.
 */
#include "celldict/qdx_parser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "celldict/attached_record.h"
#include "celldict/cell_weight.h"
#include "dict/py_tree.h"
#include "runtime/byte_cursor.h"
#include "runtime/lstring.h"

using namespace n_qdixLayout;

namespace {

void PutLe16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}

}  // namespace

// Slots that the table does not reach keep this value.
t_qdxParser_ng::t_qdxParser_ng(t_heap* heap) : m_pHeap(heap) {
  for (u16& s : m_aPyMap) s = e_noSyllable;
}

bool t_qdxParser_ng::Fail(e_qdxError e) {
  if (m_eError == e_qdxOk) m_eError = e;
  return false;
}

// After a refusal the file position may lie inside a record, so the word stream is closed for
// good; later calls answer -1 because the error stays set.
int t_qdxParser_ng::FailWord(e_qdxError e) {
  (void)Fail(e);
  m_bWordsEnded = true;
  m_pSorted = nullptr;
  m_nSortedLeft = 0;
  return -1;
}

// A request beyond the remaining bytes is refused before anything is read.
bool t_qdxParser_ng::Take(void* buf, size_t n) {
  if (!m_pFile || n > static_cast<size_t>(m_pFile->GetRemain())) return false;
  return m_pFile->Read(static_cast<u8*>(buf), static_cast<int>(n)) == 1;
}

bool t_qdxParser_ng::Skip(size_t n) {
  if (!m_pFile || n > static_cast<size_t>(m_pFile->GetRemain())) return false;
  return m_pFile->Seek(static_cast<int>(n)) == 1;
}

bool t_qdxParser_ng::Attach(t_fileRead* file, i32 id, s_cellDictOutput* output, bool isHotCell) {
  m_pFile = file;
  m_nBuildId = id;
  if (!file || !file->IsOpen()) return Fail(e_qdxNoFile);
  if (!ReadHead() || !LoadPyMap()) return false;
  // Set only after the header and the table were accepted; until then the three streams refuse to
  // run.
  m_bAttached = true;
  if (output) {
    output->m_nFileCount += 1;
    if (m_head.m_nExtCount > 0) output->m_nWordTotal += m_head.m_nExtCount;
    if (m_head.m_nGroupWordCount > 0) output->m_nWordTotal += m_head.m_nGroupWordCount;
    if (isHotCell) output->m_nHotCellVersion = m_head.m_nContentVersion;
  }
  return true;
}

bool t_qdxParser_ng::ReadHead() {
  if (!m_pFile || !m_pFile->IsOpen()) return Fail(e_qdxNoFile);
  if (!Take(m_aHeader, c_nHeaderSize)) return Fail(e_qdxShortHeader);
  const t_byteCursor c(m_aHeader, c_nHeaderSize);
  // Filled locally and copied to m_head after the last check, so a refused header leaves the
  // counts at 0.
  t_head h;
  // The header lies wholly in m_aHeader; these takes cannot fail.
  (void)c.U32At(c_nOffSignature, h.m_nSignature);
  if (h.m_nSignature != e_signatureA && h.m_nSignature != e_signatureB && h.m_nSignature != e_signatureC)
    return Fail(e_qdxBadSignature);
  // Read as signed values: 0xFFFFFFFF comes out as -1 and is refused.
  for (size_t off : c_aNonNegativeFields) {
    i32 v = 0;
    (void)c.I32At(off, v);
    if (v < 0) return Fail(e_qdxNegativeField);
  }
  (void)c.U16At(c_nOffFileId, h.m_nFileId);
  (void)c.I32At(c_nOffExtCount, h.m_nExtCount);
  (void)c.I32At(c_nOffAttachedCount, h.m_nAttachedCount);
  (void)c.I32At(c_nOffDelWordCount, h.m_nDelWordCount);
  (void)c.U32At(c_nOffContentVersion, h.m_nContentVersion);
  (void)c.I32At(c_nOffGroupWordCount, h.m_nGroupWordCount);

  // Each record takes some bytes, so the counts cannot exceed what the file
  // holds; this bounds every allocation sized by them.
  const u64 need = c_nHeaderSize + c_nPyTableCountSize + c_nMinGroupedWordSize * static_cast<u64>(h.m_nGroupWordCount) +
                   c_nMinExtRecordSize * static_cast<u64>(h.m_nExtCount) +
                   c_nMinAttachedSize * static_cast<u64>(h.m_nAttachedCount) +
                   c_nMinDelWordSize * static_cast<u64>(h.m_nDelWordCount);
  // The sum includes the header itself, hence the comparison with the whole file size and not with
  // what remains.
  if (need > static_cast<u64>(m_pFile->GetFileSize())) return Fail(e_qdxCountsExceedFile);

  m_head = h;
  m_bSignatureValid = true;
  m_bDigestValid = CheckMd5();
  m_bHasDelWords = h.m_nDelWordCount > 0;
  m_bHeadRead = true;
  return true;
}

bool t_qdxParser_ng::CheckMd5() { return false; }

bool t_qdxParser_ng::LoadPyMap() {
  u8 b[4];
  if (!Take(b, sizeof b)) return Fail(e_qdxShortPyTable);
  const u32 count = ReadLe32(b);
  m_nPyTableCount = count;
  if (count < 1) return true;
  // Multiplied in 64 bits, so that a huge count cannot wrap around to a small product and pass.
  if (u64{count} * c_nPyEntryHeadSize > static_cast<u64>(m_pFile->GetRemain())) return Fail(e_qdxPyTableTooLarge);
  for (u32 i = 0; i < count; ++i) {
    if (!Take(b, sizeof b)) return Fail(e_qdxShortPyTable);
    // The name's length is in the last two bytes of the entry head. The first two are not used: an
    // entry's slot is its position in the table.
    const i16 len = static_cast<i16>(ReadLe16(b + 2));
    if (len < 0) return Fail(e_qdxNegativeNameLength);
    const int units = len / 2;
    u16 slot = e_noSyllable;
    // An odd length is accepted: 7 bytes give 3 units, all 7 are taken to stay in step with the
    // file, and the last is dropped. The spare unit in raw holds that odd byte at the largest
    // length. A longer name is passed over without failing, and its slot stays e_noSyllable.
    if (units <= c_nMaxPyNameUnits) {
      u8 raw[2 * (c_nMaxPyNameUnits + 1)];
      if (!Take(raw, static_cast<size_t>(len))) return Fail(e_qdxShortPyTable);
      u16 name[c_nMaxPyNameUnits + 1];
      for (int k = 0; k < units; ++k) name[k] = static_cast<u16>(ReadLe16(raw + 2 * k));
      name[units] = 0;
      if (m_pPyTree && i < static_cast<u32>(c_nPyMapSlots)) {
        const t_pyTree::Node* n = m_pPyTree->Find(name);
        if (n && t_pyTree::IsWholeSyllable(n)) slot = t_pyTree::FirstId(n);
      }
    } else if (!Skip(static_cast<size_t>(len))) {
      return Fail(e_qdxShortPyTable);
    }
    // Entries past the last slot are still read, because the word sections begin after the whole
    // table.
    if (i < static_cast<u32>(c_nPyMapSlots)) m_aPyMap[i] = slot;
  }
  return true;
}

u8* t_qdxParser_ng::LStrDup_L(const u8* lstr, t_heap* heap) {
  if (!lstr || !heap) return nullptr;
  return heap->LStrDup(lstr);
}

// The sum wraps at 16 bits before it becomes signed: letter 97 gives 413, and 65219 gives 65535,
// which is -1.
i16 t_qdxParser_ng::GetPyIdOfEng_L(u16 c) { return static_cast<i16>(static_cast<u16>(c + c_nLetterIdBase)); }

// Called once per word, so no two words share a label, even within one group.
ExtDictMem_Label_ng* t_qdxParser_ng::NewLabel(t_heap* heap) const {
  void* mem = heap->Alloc(sizeof(ExtDictMem_Label_ng));
  if (!mem) return nullptr;
  auto* l = new (mem) ExtDictMem_Label_ng();
  l->m_nFileId = m_head.m_nFileId;
  // Bounded: the header's category need not be terminated.
  for (int k = 0; k < c_nLabelCategoryUnits; ++k) {
    const u16 u = static_cast<u16>(ReadLe16(m_aHeader + c_nOffCategory + 2 * static_cast<size_t>(k)));
    if (!u) break;
    l->m_aCategory[k] = u;
  }
  return l;
}

// Builds a length-prefixed string whose prefix counts bytes: 3 ids give a prefix of 6 in a block
// of 8 bytes.
u8* t_qdxParser_ng::GroupPinyin(t_heap* heap) const {
  u8* l = static_cast<u8*>(heap->Alloc(2 + 2 * size_t{m_nGroupPyUnits}));
  if (!l) return nullptr;
  PutLe16(l, 2u * m_nGroupPyUnits);
  for (u16 k = 0; k < m_nGroupPyUnits; ++k) {
    const u16 id = m_aGroupPy[k];
    // Ids with the top bit set become 0 but keep their place: 0x0012 0x8003 is written as 0x0012
    // 0, so the number of ids is unchanged.
    PutLe16(l + 2 + 2 * k, (m_bGroupSign && (id & 0x8000)) ? 0 : id);
  }
  return l;
}

bool t_qdxParser_ng::ReadGroupHead() {
  // Cleared before the first read, so that a failure leaves nothing of the previous group behind.
  m_nGroupWords = 0;
  m_nGroupOut = 0;
  m_nGroupPyUnits = 0;
  m_bGroupSign = false;
  m_pSorted = nullptr;
  m_nSortedPos = 0;
  m_nSortedLeft = 0;
  u8 b[c_nGroupHeadSize];
  if (!Take(b, sizeof b)) return Fail(e_qdxShortGroup);
  const u16 words = static_cast<u16>(ReadLe16(b));
  const i16 len = static_cast<i16>(ReadLe16(b + 2));
  if (len < 0) return Fail(e_qdxNegativePinyinLength);
  if (len % 2) return Fail(e_qdxOddPinyinLength);
  // Bounds the read into the fixed buffer raw and the later writes to m_aGroupPy.
  if (len / 2 > c_nMaxGroupPyIds) return Fail(e_qdxPinyinTooLong);
  u8 raw[2 * c_nMaxGroupPyIds];
  if (!Take(raw, static_cast<size_t>(len))) return Fail(e_qdxShortGroup);
  m_nGroupPyUnits = static_cast<u16>(len / 2);
  for (u16 k = 0; k < m_nGroupPyUnits; ++k) {
    m_aGroupPy[k] = static_cast<u16>(ReadLe16(raw + 2 * k));
    if (m_aGroupPy[k] & 0x8000) m_bGroupSign = true;
  }
  // Stored last: the group counts as having words only once its ids are complete.
  m_nGroupWords = words;
  return true;
}

bool t_qdxParser_ng::ReadGroupedWord(ExtDictMem_WordRaw_ng& w, u8* pinyin, t_heap* wordHeap, t_heap* labelHeap) {
  // The null check sits here so that a caller can pass the result of GroupPinyin straight in.
  if (!pinyin) return Fail(e_qdxNoMemory);
  u8 b[2];
  if (!Take(b, sizeof b)) return Fail(e_qdxShortWord);
  const i16 len = static_cast<i16>(ReadLe16(b));
  if (len < 0) return Fail(e_qdxNegativeWordLength);
  if (len % 2) return Fail(e_qdxOddWordLength);
  if (len / 2 > c_nMaxWordUnits) return Fail(e_qdxWordTooLong);
  u8* word = static_cast<u8*>(wordHeap->Alloc(2 + static_cast<size_t>(len)));
  if (!word) return Fail(e_qdxNoMemory);
  PutLe16(word, static_cast<u32>(len));
  if (!Take(word + 2, static_cast<size_t>(len)) || !Take(b, sizeof b)) return Fail(e_qdxShortWord);
  const size_t extra = ReadLe16(b);
  // Zeroed, so that a word with fewer extra bytes than are read here gets zeros for the missing
  // ones.
  u8 ex[c_nExtraReadSize] = {};
  const size_t now = std::min(extra, c_nExtraReadSize);
  // Bytes past the ones read are passed over, so the next word starts where it should.
  if (!Take(ex, now) || !Skip(extra - now)) return Fail(e_qdxShortWord);

  // Text and attributes share the word's heap while the label comes from labelHeap; for a sorted
  // group the first is the parser's own heap and the second the caller's.
  u8* attr = static_cast<u8*>(wordHeap->Alloc(c_nAttrSize));
  ExtDictMem_Label_ng* label = NewLabel(labelHeap);
  if (!attr || !label) return Fail(e_qdxNoMemory);
  std::memset(attr, 0, c_nAttrSize);
  attr[c_nAttrOffFlag] = ex[c_nExtraOffFlag];
  attr[c_nAttrOffFlag + 1] = ex[c_nExtraOffFlag + 1];
  StoreWeight(attr + c_nAttrOffWeight, CellWholeWeight(LoadWeight(ex + c_nExtraOffWeight)));
  // The word is filled in after everything has succeeded, so a refusal leaves w as it was.
  w.m_pPinyin = pinyin;
  w.m_pWord = word;
  w.m_pLabels = label;
  w.m_pAttr = attr;
  return true;
}

int t_qdxParser_ng::ReadExtRecord(ExtDictMem_WordRaw_ng& word, t_heap* heap) {
  u8 head[c_nExtHeadSize];
  if (!Take(head, sizeof head)) return FailWord(e_qdxShortExtRecord);
  const i16 total = static_cast<i16>(ReadLe16(head + c_nExtOffTotal));
  // The total includes the head, so this also keeps the subtraction below from going under zero; a
  // total of 0xFFFF reads as -1 and is refused here.
  if (total < static_cast<i16>(c_nMinExtRecordSize)) return FailWord(e_qdxExtTotalTooSmall);
  const size_t restSize = static_cast<size_t>(total) - c_nExtHeadSize;
  // The raw record is needed only until its parts are copied into the caller's heap.
  t_heap scratch(m_pHeap);
  u8* rest = static_cast<u8*>(scratch.Alloc(restSize));
  if (!rest) return FailWord(e_qdxNoMemory);
  if (!Take(rest, restSize)) return FailWord(e_qdxShortExtRecord);

  const t_byteCursor c(rest, restSize);
  t_byteSpan py, text;
  // The two strings lie back to back, and a span's size includes its 2-byte prefix: a pinyin of 2
  // ids takes 6 bytes, so the text starts at offset 6. Since the prefix is even, an odd size means
  // an odd string length.
  if (!c.LstrAt(0, py) || !c.LstrAt(py.m_nSize, text) || (py.m_nSize % 2) || (text.m_nSize % 2))
    return FailWord(e_qdxExtInnerLength);

  u8* pinyin = static_cast<u8*>(heap->DupBin(py.m_pData, py.m_nSize));
  u8* w = static_cast<u8*>(heap->DupBin(text.m_pData, text.m_nSize));
  u8* attr = static_cast<u8*>(heap->DupBin(head + c_nExtOffAttr, c_nAttrSize));
  ExtDictMem_Label_ng* label = NewLabel(heap);
  if (!pinyin || !w || !attr || !label) return FailWord(e_qdxNoMemory);
  // Letters are turned into ids within the copy; both take 2 bytes, so the length prefix stays
  // valid.
  if (head[c_nExtOffKind] == c_nPyKindLetters) {
    for (int k = 0; k < n_lstring::UnitLen(pinyin); ++k) {
      const i16 id = GetPyIdOfEng_L(n_lstring::UnitAt(pinyin, k));
      if (id == -1) return FailWord(e_qdxBadLetterId);
      PutLe16(pinyin + 2 + 2 * k, static_cast<u16>(id));
    }
  }
  StoreWeight(attr + c_nAttrOffWeight, CellWholeWeight(LoadWeight(attr + c_nAttrOffWeight)));
  word.m_pPinyin = pinyin;
  word.m_pWord = w;
  word.m_pLabels = label;
  word.m_pAttr = attr;
  ++m_nExtOut;
  return 1;
}

int t_qdxParser_ng::GetNextMinWord(ExtDictMem_WordRaw_ng& word, t_heap* heap) {
  if (!heap || !m_pHeap) return FailWord(e_qdxNoHeap);
  if (!m_bAttached) return FailWord(e_qdxNotAttached);
  if (m_bWordsEnded) return m_eError == e_qdxOk ? 0 : -1;
  // Tests that a scratch heap can be had before any byte of the file is consumed.
  t_heap scratchProbe(m_pHeap);
  if (!scratchProbe.GetPool()) return FailWord(e_qdxNoHeap);

  while (m_nGroupWordsOut < m_head.m_nGroupWordCount) {
    if (m_nGroupOut >= m_nGroupWords) {
      // Reached between two groups, where the end of the file is a clean end and not an error.
      if (m_pFile->Eof()) return EndWords();
      if (!ReadGroupHead()) return FailWord(m_eError);
      continue;  // a group of no words: on to the next head
    }
    ++m_nGroupWordsOut;
    ++m_nGroupOut;
    // A single word needs no sorting, so it goes directly into the caller's heap without a group
    // buffer.
    if (m_nGroupWords == 1) {
      ExtDictMem_WordRaw_ng w;
      if (!ReadGroupedWord(w, GroupPinyin(heap), heap, heap)) return FailWord(m_eError);
      word = w;
      return 1;
    }
    // The first request reads the whole group, since its smallest text is known only then. If the
    // header's count runs out inside a group, the remaining words are not handed out, but the file
    // position is already past them.
    if (m_nGroupOut == 1) {
      const size_t n = m_nGroupWords;
      void* mem = m_pHeap->Alloc(n * sizeof(ExtDictMem_WordRaw_ng));
      // All words of the group point to this one string, so changing it through one word changes
      // it for the others.
      u8* pinyin = GroupPinyin(m_pHeap);
      if (!mem || !pinyin) return FailWord(e_qdxNoMemory);
      auto* buf = static_cast<ExtDictMem_WordRaw_ng*>(mem);
      for (size_t k = 0; k < n; ++k) {
        new (&buf[k]) ExtDictMem_WordRaw_ng();
        if (!ReadGroupedWord(buf[k], pinyin, m_pHeap, heap)) return FailWord(m_eError);
      }
      // Stable, so that equal texts keep file order on every platform.
      std::stable_sort(buf, buf + n, [](const ExtDictMem_WordRaw_ng& a, const ExtDictMem_WordRaw_ng& b) {
        return n_lstring::Compare(a.m_pWord, b.m_pWord) < 0;
      });
      m_pSorted = buf;
      // For a group of 3, buf[0] goes out now with position 1 and 2 left; the next two calls hand
      // out buf[1] and buf[2], and the call after that moves on to the next group head.
      m_nSortedPos = 1;
      m_nSortedLeft = static_cast<u16>(n - 1);
      word = buf[0];
      return 1;
    }
    if (!m_pSorted || m_nSortedLeft == 0) return 0;
    word = m_pSorted[m_nSortedPos++];
    if (--m_nSortedLeft == 0) {
      m_pSorted = nullptr;
      m_nSortedPos = 0;
    }
    return 1;
  }
  // Extended records start once the grouped words are used up; the file may also end cleanly
  // between two of them.
  if (m_nExtOut < m_head.m_nExtCount) return m_pFile->Eof() ? EndWords() : ReadExtRecord(word, heap);
  return EndWords();
}

int t_qdxParser_ng::EndWords() {
  m_bWordsEnded = true;
  m_pSorted = nullptr;
  m_nSortedLeft = 0;
  return 0;
}

int t_qdxParser_ng::GetNextAttached(ExtDictMem_AttachedRaw_ng& record, t_heap* heap) {
  if (!heap) return Fail(e_qdxNoHeap), 0;
  if (!m_bAttached) return Fail(e_qdxNotAttached), 0;
  if (m_eError != e_qdxOk || m_nAttachedOut >= m_head.m_nAttachedCount) return 0;
  // Holds as soon as the last word is out, without a further call that answers 0. Words cut short
  // by the end of the file pass as well; a promised attached record then fails at the read below.
  if (!WordsDrained()) return Fail(e_qdxOutOfOrder), 0;
  u8 head[c_nAttachedHeadSize];
  if (!Take(head, sizeof head)) return Fail(e_qdxShortAttached), 0;
  const i16 total = static_cast<i16>(ReadLe16(head + c_nAttOffTotal));
  if (total < static_cast<i16>(c_nMinAttachedSize)) return Fail(e_qdxAttachedTooShort), 0;
  u8* r = static_cast<u8*>(heap->Alloc(static_cast<size_t>(total)));
  if (!r) return Fail(e_qdxNoMemory), 0;
  // The head has already been consumed from the file, so it is copied in and only the rest is read
  // behind it.
  std::memcpy(r, head, sizeof head);
  if (!Take(r + sizeof head, static_cast<size_t>(total) - sizeof head)) return Fail(e_qdxShortAttached), 0;
  // The view serves as a check only: a record whose inner lengths do not fit its total is never
  // handed out.
  t_attachedView view;
  if (!view.Parse(r, static_cast<size_t>(total))) return Fail(e_qdxAttachedLayout), 0;
  record.m_pRecord = r;
  ++m_nAttachedOut;
  return 1;
}

int t_qdxParser_ng::GetNextDelWord(ExtDictMem_DelWord_ng& record, t_heap* heap) {
  if (!heap) return Fail(e_qdxNoHeap), 0;
  if (!m_bAttached) return Fail(e_qdxNotAttached), 0;
  if (m_eError != e_qdxOk || m_nDelWordsOut >= m_head.m_nDelWordCount) return 0;
  if (!WordsDrained() || m_nAttachedOut < m_head.m_nAttachedCount) return Fail(e_qdxOutOfOrder), 0;
  u8 b[c_nDelWordHeadSize];
  if (!Take(b, sizeof b)) return Fail(e_qdxShortDelWord), 0;
  const u16 n = static_cast<u16>(ReadLe16(b));
  // Checked before the allocation. The file counts units here, while the string handed out has a
  // byte count as prefix: 3 units give a prefix of 6 and a block of 8 bytes.
  if (n > c_nMaxDelWordUnits) return Fail(e_qdxDelWordTooLong), 0;
  u8* l = static_cast<u8*>(heap->Alloc(2 + 2 * size_t{n}));
  if (!l) return Fail(e_qdxNoMemory), 0;
  PutLe16(l, 2u * n);
  if (!Take(l + 2, 2 * size_t{n})) return Fail(e_qdxShortDelWord), 0;
  record.m_pWord = l;
  ++m_nDelWordsOut;
  return 1;
}
