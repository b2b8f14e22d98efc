// t_qdxParser_ng: reads one cell-dictionary file (celldict/qdix_layout.h)
// strictly front to back and hands out its words, then its attached records,
// then its deleted words, in the forms of celldict/cell_dict_types.h.
//
// The file is downloaded and untrusted; the format carries no digest, so
// nothing about it is taken as verified. Every count and length is checked
// against the bytes that remain before it is used. A file that fails a check
// fails Attach or ends the stream it was reading, and GetError tells why; the
// reason of the first failure stays.
#pragma once

#include "celldict/cell_dict_types.h"
#include "celldict/qdix_layout.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyTree;

class t_qdxParser_ng {
 public:
  enum e_qdxError {
    e_qdxOk = 0,
    e_qdxNoFile,              // no open file was given
    e_qdxNoHeap,              // no heap, or the heap's pool cannot be had
    e_qdxNoMemory,            // an allocation from a heap failed
    e_qdxNotAttached,         // a stream was asked for before a successful Attach
    e_qdxShortHeader,         // the file is shorter than its header
    e_qdxBadSignature,        // the signature is none of the three known ones
    e_qdxNegativeField,       // a header field that must not be negative is
    e_qdxCountsExceedFile,    // the header's counts need more bytes than the file holds
    e_qdxShortPyTable,        // the file ends inside the pinyin table
    e_qdxPyTableTooLarge,     // the pinyin table's count needs more bytes than remain
    e_qdxNegativeNameLength,  // a pinyin-table name has a negative length
    e_qdxShortGroup,          // the file ends inside a group head or its ids
    e_qdxNegativePinyinLength,// a group's pinyin length is negative
    e_qdxOddPinyinLength,     // a pinyin length is not a whole number of ids
    e_qdxPinyinTooLong,       // a group holds more than c_nMaxGroupPyIds ids
    e_qdxNegativeWordLength,  // a grouped word's length is negative
    e_qdxOddWordLength,       // a word length is not a whole number of units
    e_qdxWordTooLong,         // a grouped word has more than c_nMaxWordUnits units
    e_qdxShortWord,           // the file ends inside a grouped word or its extra bytes
    e_qdxShortExtRecord,      // the file ends inside an extended record
    e_qdxExtTotalTooSmall,    // an extended record's total is below its head and two lengths
    e_qdxExtInnerLength,      // an extended record's pinyin or word does not fit its total
    e_qdxBadLetterId,         // a letter of a letter-kind pinyin has no id
    e_qdxShortAttached,       // the file ends inside an attached record
    e_qdxAttachedTooShort,    // an attached record's total is below its head and key
    e_qdxAttachedLayout,      // an attached record's lengths, pair counts or strings do not fit its total
    e_qdxShortDelWord,        // the file ends inside a deleted word
    e_qdxDelWordTooLong,      // a deleted word has more than c_nMaxDelWordUnits units
    e_qdxOutOfOrder,          // a later section was asked for before the earlier ones were drained
  };

  // Pinyin-map slot of a name that is no syllable (or was passed over).
  enum : u16 { e_noSyllable = 0xFFFF };

  // The header fields the reader uses (the texts stay in the header bytes).
  struct t_head {
    u32 m_nSignature = 0;
    u16 m_nFileId = 0;
    i32 m_nExtCount = 0;
    i32 m_nAttachedCount = 0;
    i32 m_nDelWordCount = 0;
    u32 m_nContentVersion = 0;
    i32 m_nGroupWordCount = 0;
  };

  // heap: where the sorted group buffers and their words come from; it must
  // outlive the parser's use.
  explicit t_qdxParser_ng(t_heap* heap = nullptr);
  ~t_qdxParser_ng() = default;
  t_qdxParser_ng(const t_qdxParser_ng&) = delete;
  t_qdxParser_ng& operator=(const t_qdxParser_ng&) = delete;

  // The letter tree the pinyin map is filled from; without one (the default)
  // every slot stays e_noSyllable. Nothing later reads the map.
  void SetPyTree(const t_pyTree* tree) { m_pPyTree = tree; }

  // Keeps the open file (which must outlive the parser's use; the caller
  // closes it) and the build id, reads the header and the pinyin table.
  // With output: adds 1 to its file count and the positive word counts to
  // its total, and for the hot-cell dictionary stores the content version.
  // false, output untouched, when the header or the table is refused.
  [[nodiscard]] bool Attach(t_fileRead* file, i32 id, s_cellDictOutput* output, bool isHotCell);
  // Reads and checks the header, including its counts against the file size.
  [[nodiscard]] bool ReadHead();
  // The format stores no digest: answers false ("not verified"), always.
  bool CheckMd5();
  [[nodiscard]] bool LoadPyMap();

  // 1 with the next word (in file order, each group sorted by text), 0 when
  // the words are used up or the file ends cleanly between two records
  // (fewer words than the header promised), -1 on a refused record, a file
  // that ends inside a record, or exhausted memory (GetError tells which).
  // Once ended, the stream stays ended.
  [[nodiscard]] int GetNextMinWord(ExtDictMem_WordRaw_ng& word, t_heap* heap);
  // 1 with the next record, 0 when none is left or on a failure (then
  // GetError is set). The word stream must have ended first, and the
  // attached records before the deleted words: the file is read forward.
  [[nodiscard]] int GetNextAttached(ExtDictMem_AttachedRaw_ng& record, t_heap* heap);
  [[nodiscard]] int GetNextDelWord(ExtDictMem_DelWord_ng& record, t_heap* heap);

  // Extended records plus grouped words, as the header states them.
  i64 GetWordCount() const { return i64{m_head.m_nExtCount} + m_head.m_nGroupWordCount; }
  i32 GetAttachedCount() const { return m_head.m_nAttachedCount; }
  i32 GetDelWordCount() const { return m_head.m_nDelWordCount; }
  u16 GetId() const { return m_head.m_nFileId; }
  i64 GetHandedOutWordCount() const { return i64{m_nGroupWordsOut} + m_nExtOut; }
  const t_head& GetHead() const { return m_head; }
  // The header bytes as read (texts: see qdix_layout.h; a text need not be
  // terminated inside its field).
  const u8* GetHeadBytes() const { return m_aHeader; }
  bool IsAttached() const { return m_bAttached; }
  bool HasDelWords() const { return m_bHasDelWords; }
  bool IsDigestValid() const { return m_bDigestValid; }
  u16 GetPyMapSlot(int i) const { return i >= 0 && i < n_qdixLayout::c_nPyMapSlots ? m_aPyMap[i] : u16{e_noSyllable}; }
  u32 GetPyTableCount() const { return m_nPyTableCount; }
  e_qdxError GetError() const { return m_eError; }

  // Copy of an lstr (prefix included) into heap; null when either is null.
  static u8* LStrDup_L(const u8* lstr, t_heap* heap);
  // Id of a letter of a letter-kind pinyin: c + 316 as a signed 16-bit value.
  static i16 GetPyIdOfEng_L(u16 c);

 private:
  // The one funnel of refusals: records the first reason and answers false.
  bool Fail(e_qdxError e);
  int FailWord(e_qdxError e);
  // Reads exactly n bytes, after checking that they remain.
  bool Take(void* buf, size_t n);
  bool Skip(size_t n);
  bool ReadGroupHead();
  // One grouped word into w; pinyin is the group's shared pinyin string.
  bool ReadGroupedWord(ExtDictMem_WordRaw_ng& w, u8* pinyin, t_heap* wordHeap, t_heap* labelHeap);
  int EndWords();
  bool WordsDrained() const {
    return m_bWordsEnded || (m_nGroupWordsOut >= m_head.m_nGroupWordCount && m_nExtOut >= m_head.m_nExtCount);
  }
  int ReadExtRecord(ExtDictMem_WordRaw_ng& word, t_heap* heap);
  ExtDictMem_Label_ng* NewLabel(t_heap* heap) const;
  u8* GroupPinyin(t_heap* heap) const;

  t_heap* m_pHeap;
  const t_pyTree* m_pPyTree = nullptr;
  t_fileRead* m_pFile = nullptr;
  i32 m_nBuildId = 0;
  u8 m_aHeader[n_qdixLayout::c_nHeaderSize] = {};
  t_head m_head;
  u16 m_aPyMap[n_qdixLayout::c_nPyMapSlots];
  u32 m_nPyTableCount = 0;
  bool m_bAttached = false;
  bool m_bSignatureValid = false;
  bool m_bHeadRead = false;
  bool m_bDigestValid = false;
  bool m_bHasDelWords = false;
  bool m_bWordsEnded = false;
  e_qdxError m_eError = e_qdxOk;

  // Handed out so far.
  i32 m_nGroupWordsOut = 0;
  i32 m_nExtOut = 0;
  i32 m_nAttachedOut = 0;
  i32 m_nDelWordsOut = 0;

  // The current group.
  u16 m_nGroupWords = 0;
  u16 m_nGroupOut = 0;
  u16 m_nGroupPyUnits = 0;
  u16 m_aGroupPy[n_qdixLayout::c_nMaxGroupPyIds] = {};
  bool m_bGroupSign = false;
  // The current group's words in text order.
  ExtDictMem_WordRaw_ng* m_pSorted = nullptr;
  u16 m_nSortedPos = 0;
  u16 m_nSortedLeft = 0;
};
