// Where the single-character users' re-scoring plugs into the context
// adjuster. Some users type one character at a time; for them the adjuster's
// cascades and learning call the operations below. Until the object that
// recognises such users exists and plugs itself in, Instance() answers null
// and every branch of the adjuster that needs it is skipped: no caller ever
// sees a pretended single-character user.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_SingleWordAjust {
 public:
  // The plugged object; null while there is none.
  static t_SingleWordAjust* Instance() { return ms_pInstance; }
  // The owner of the single-character users registers its object (null
  // unplugs it); it stays the owner.
  static void Plug(t_SingleWordAjust* impl) { ms_pInstance = impl; }

  virtual bool IsSingleWordUser() const = 0;
  virtual bool IsDeepSingleWordUser() const = 0;
  virtual bool DoSingleWordUserLearn() const = 0;

  // The two splice dictionaries, with the adjuster's own.
  virtual int LoadUsrBigramSplice() = 0;
  virtual int SaveUsrBigrramForSingleWordSingle() = 0;
  // What the last save of the two splice dictionaries did, folded.
  virtual t_saveReport::e_saveResult GetSpliceSaveResult() const = 0;
  virtual int ClearUsrBigrramForSingleWordSingle() = 0;
  virtual int RestoreUsrBigrramForSingleWordSingle() = 0;
  // Learns the splices ending in a committed character (an n_lstring of
  // pinyin ids and a counted word).
  virtual int LearnUsrBigramForSingleWordSingle(const u16* pinyinIds, const u16* word) = 0;

  // Re-score one candidate; 1 when it was re-scored.
  virtual int ToMatchUsrBigram(t_candEntry* cand, u16 key, i16 bonus, bool strong) = 0;
  virtual int ToMatchSingleCaBigram(t_candEntry* cand, u16 key, i16 bonus, bool strong) = 0;
  virtual int ToMatchSysDict(t_candEntry* cand, u16 key, i16 bonus, bool strong) = 0;

 protected:
  t_SingleWordAjust() = default;
  virtual ~t_SingleWordAjust() = default;

 private:
  static t_SingleWordAjust* ms_pInstance;
};
