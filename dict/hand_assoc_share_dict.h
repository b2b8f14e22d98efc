// The table of the single-character hand association: pairs of short texts
// (normally single characters) with a use count and a time stamp, sorted by
// first text then second text, in a named writable block that every engine
// instance of the process shares. The block holds the record count and the
// running counter beside the records, so every instance sees the table as it
// is; the file lumo_swab.bin is read once into the block and replaced whole
// by each save. Layouts: dict/hand_assoc_layout.h.
#pragma once

#include "dict/hand_assoc_layout.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// One pair as the table holds it in memory (the file stores it field by field).
struct t_SingleHandAssocBigram {
  u16 first[n_handAssocLayout::c_nTextUnits];
  u16 second[n_handAssocLayout::c_nTextUnits];
  u16 useCount;
  u16 padding;
  u32 timeStamp;
};
static_assert(sizeof(t_SingleHandAssocBigram) == n_handAssocLayout::c_nRecordSize, "a record is 32 bytes");

struct DictMeta {
  u32 useCount;
  u32 timeStamp;
};

template <class T>
class DictMethods {
 public:
  virtual bool LearnHandAssocBigram(const T& key) = 0;
  // The followers of key.first, most used first, at most max into out
  // (with meta when given); count receives their number.
  virtual bool GetHandAssocGrams(const T& key, T* out, int max, int& count, DictMeta* meta) = 0;
  virtual bool DeleteHandAssocBigram(const T& key) = 0;
  virtual ~DictMethods() = default;
};

class HandAssocShareDict : public DictMethods<t_SingleHandAssocBigram> {
 public:
  // Why the last Load failed or the file was not taken.
  enum e_loadResult {
    e_loadOk = 0,          // the block holds the table
    e_loadNoBlock,         // the block could not be opened or created
    e_loadNoPath,          // the user folder and file name do not fit a path
    e_loadNegativeCount,   // the file's record count is negative
  };

  HandAssocShareDict(const u16* blockName, const u16* fileName);
  ~HandAssocShareDict() override = default;
  HandAssocShareDict(const HandAssocShareDict&) = delete;
  HandAssocShareDict& operator=(const HandAssocShareDict&) = delete;

  // Opens the block, or creates it and fills it from folder's file (an
  // absent file gives an empty table). A table another instance loaded is
  // taken as it is.
  e_loadResult Load(const u16* folder);
  // The loaded table and the block's stamp.
  bool IsUsable() const;
  u32 GetCount() const;
  u32 GetCounter() const;
  // Record i of the table, or null past the count.
  const t_SingleHandAssocBigram* GetRecord(u32 i) const;

  bool LearnHandAssocBigram(const t_SingleHandAssocBigram& key) override;
  bool GetHandAssocGrams(const t_SingleHandAssocBigram& key, t_SingleHandAssocBigram* out, int max, int& count,
                         DictMeta* meta) override;
  bool DeleteHandAssocBigram(const t_SingleHandAssocBigram& key) override;

  // Replaces the file by the table: count, counter and records, through a
  // temporary renamed over it. false when unusable or a step fails (the old
  // file stays).
  bool Save() const;

 private:
  t_SingleHandAssocBigram* Records() const;
  void SetCount(u32 n);
  bool Find(const t_SingleHandAssocBigram& key, u32& pos) const;
  void Trim();

  const u16* m_szBlockName;
  const u16* m_szFileName;
  t_shareMem m_block;
  u16 m_szPath[512] = {};
  bool m_bLoaded = false;
};

// Zero-terminated text cut to 5 units into a 6-unit field.
void CopyHandAssocText(u16 (&dst)[n_handAssocLayout::c_nTextUnits], const u16* src);
// Order of the table: first text, then second text.
int CompareHandAssoc(const t_SingleHandAssocBigram& a, const t_SingleHandAssocBigram& b);
