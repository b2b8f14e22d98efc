// t_qdxMerger_ng: one reader per cell-dictionary file of a build, and their
// streams combined: the words in one sequence with duplicates adjacent (ties
// in build order), the attached records file by file, and one sorted list of
// distinct deleted words. It exists for one build; everything it hands out
// lives in the build heap.
//
// Failures are recorded through one funnel with a named reason (GetError);
// when a reader is at fault, GetFailedFile names it and the reader's own
// reason is readable through GetReader.
#pragma once

#include "celldict/cell_dict_types.h"
#include "celldict/qdx_parser.h"
#include "runtime/file_read.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_qdxMerger_ng {
 public:
  enum e_cellBuildError {
    e_cellOk = 0,
    e_cellNoFiles,              // the build was made for no files
    e_cellNoHeap,               // no heap was given, or its pool cannot be had
    e_cellNoMemory,             // an allocation from the build heap failed
    e_cellNotAttached,          // the streams were asked for before a successful Attach
    e_cellAttachFailed,         // a reader refused its file's header or pinyin table
    e_cellReaderFailed,         // a reader refused a record, or its file ended inside one
    e_cellShortMerge,           // fewer words came back than the headers promise
    e_cellShortAttached,        // fewer attached records came back than the headers promise
    e_cellTooManyWords,         // the word count does not fit the build's memory arithmetic
    e_cellTooManyDelWords,      // more deleted words than c_nMaxDelWords in all files together
    e_cellTooManyCandsPerPinyin,// more than c_nMaxCandsPerPinyin distinct words under one pinyin
    e_cellImageTooLarge,        // the image would pass the 32-bit offsets of its header
  };

  // Deleted words of all files together, before duplicates are removed.
  static constexpr i64 c_nMaxDelWords = 1000000;

  explicit t_qdxMerger_ng(int fileCount);
  ~t_qdxMerger_ng();
  t_qdxMerger_ng(const t_qdxMerger_ng&) = delete;
  t_qdxMerger_ng& operator=(const t_qdxMerger_ng&) = delete;

  // The letter tree handed to every reader (see t_qdxParser_ng::SetPyTree).
  void SetPyTree(const t_pyTree* tree) { m_pPyTree = tree; }

  // files: fileCount open readers in build order (they must outlive the
  // build; the caller closes them). ids: optional build ids, 0 each when null.
  // hotIndex: the hot-cell dictionary's position, or -1. Constructs the
  // readers in heap and attaches each; false at the first that refuses.
  [[nodiscard]] bool Attach(t_fileRead* const* files, const i32* ids, s_cellDictOutput* output, t_heap* heap,
                            int hotIndex);

  i64 EstimateWordCount() const { return m_nEstimatedWords; }
  i64 EstimateAttachedCount() const { return m_nEstimatedAttached; }
  i32 GetDelWordNum() const { return m_nDelWords; }
  const ExtDictMem_DelWord_ng* GetDelWordList() const { return m_pDelWords; }
  // The file id of the last file that handed out a different number of
  // words than its header states; false when there was none. The id is a
  // copy: it stays valid after the readers are gone.
  bool GetErrorQdxIdOfWordCountNoMatch(u32& id) const;

  // Merges up to capacity words into output: the number written, -1 on a
  // reader failure or exhausted memory. Words of equal pinyin and text keep
  // build order.
  [[nodiscard]] i64 GetAllWord(ExtDictMem_WordRaw_ng* output, i64 capacity, t_heap* heap);
  // 1 with the next attached record (file by file, in file order), 0 when
  // all are drained, -1 when a reader refused a record.
  [[nodiscard]] int GetNextAttached(ExtDictMem_AttachedRaw_ng& record, t_heap* heap);
  // Reads every deleted word, then sorts them and drops duplicates. false on
  // a reader failure, too many words or exhausted memory.
  [[nodiscard]] bool GetAllDelWords(t_heap* heap);
  // Where word belongs in the sorted list: -1 for a null word, 0 for an empty
  // list, one past an equal entry (found set), else the insertion position.
  int FindInsertPosOfDelList(const u8* word, bool& found) const;
  // Unit by unit as unsigned values over the shorter length, then the shorter
  // first: -1, 0 or 1.
  static int CompareDelWord_L(const u8* a, const u8* b);

  e_cellBuildError GetError() const { return m_eError; }
  // The reader at fault when the error is a reader's, else -1.
  int GetFailedFile() const { return m_nFailedFile; }
  const t_qdxParser_ng* GetReader(int i) const { return m_pParsers && i >= 0 && i < m_nFileCount ? &m_pParsers[i] : nullptr; }
  int GetFileCount() const { return m_nFileCount; }

 protected:
  // The one funnel of refusals: records the first reason and answers false.
  bool Fail(e_cellBuildError e, int file = -1);

 private:
  t_qdxParser_ng* m_pParsers = nullptr;
  i32 m_nFileCount;
  i64 m_nEstimatedWords = 0;
  i64 m_nEstimatedAttached = 0;
  bool m_bHasErrorId = false;
  u32 m_nErrorFileId = 0;
  i32 m_nCurAttached = 0;
  ExtDictMem_DelWord_ng* m_pDelWords = nullptr;
  i32 m_nDelWords = 0;
  i32 m_nActive;
  const t_pyTree* m_pPyTree = nullptr;
  e_cellBuildError m_eError = e_cellOk;
  i32 m_nFailedFile = -1;
};
