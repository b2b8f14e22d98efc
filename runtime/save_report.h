// What the last save of a store did. A store answers its callers' old
// result (1 or true when a new file is in place), which cannot tell "nothing
// to write" from "not written"; the save that tries every store reads this
// to report only real failures. One set of reasons for every store, so that
// stores made of several files fold their files' results alike.
#pragma once

class t_saveReport {
 public:
  enum e_saveResult {
    e_saveDone = 0,  // the file was replaced by the store
    e_saveNothing,   // nothing to write (not loaded, nothing learnt): the file is untouched
    e_saveBusy,      // another save held the store: skipped, its changes kept for the next save
    e_saveNoPath,    // the folder is unset or the path does not fit
    e_saveKept,      // a refused file could not be moved aside, so it is not overwritten
    e_saveNoImage,   // the data in memory could not be laid out (inconsistent or no memory)
    e_saveFailed,    // writing the new file failed; the old file is whole
  };

  e_saveResult GetSaveResult() const { return m_eSave; }
  // The store had something to write and did not write it.
  bool SaveFailed() const { return IsFailure(m_eSave); }

  static bool IsFailure(e_saveResult r) { return r != e_saveDone && r != e_saveNothing; }
  // One save made of two: its first failure, else "done" when either
  // wrote, else "nothing".
  static e_saveResult Fold(e_saveResult first, e_saveResult second) {
    if (IsFailure(first)) return first;
    if (IsFailure(second)) return second;
    return first == e_saveDone || second == e_saveDone ? e_saveDone : e_saveNothing;
  }

 protected:
  // Records r as the last save's result; answers it.
  e_saveResult NoteSave(e_saveResult r) {
    m_eSave = r;
    return r;
  }

  e_saveResult m_eSave = e_saveNothing;
};
