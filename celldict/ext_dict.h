// t_extDict_ng: the extension dictionary as the conversion sees it. It keeps
// the list of cell-dictionary files registered for the next build, holds the
// built image lumo_ext.bin (celldict/ext_image_layout.h) as a named block,
// and answers the pinyin lookups of the conversion in place.
//
// Only images that t_extImageVerifier accepts are attached, so the lookups
// read the records without further checks; every offset a caller hands in
// (a record index, a string or label offset) is still bounded by its section.
//
// No lock of its own: readers hold the extension-dictionary flag in mode 1,
// a build holds it in mode 2 (celldict/ext_dict_build.h).
#pragma once

#include <atomic>

#include "celldict/cell_dict_types.h"
#include "celldict/ext_image_layout.h"
#include "runtime/heap.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

struct s_idStage;

class t_extDict_ng {
 public:
  enum e_refusal {
    e_accepted = 0,          // an image is attached
    e_refusedNoPath,         // a null or empty path, or none stored for Reattach
    e_refusedLongPath,       // a path of c_nImagePathUnits units or more
    e_refusedNoBlock,        // the named-block table has no bytes for the file (GetBlockRefusal)
    e_refusedImage,          // the verifier refused the bytes (GetImageError)
  };
  static const char* RefusalText(e_refusal r);

  // Registered paths, terminator included.
  static constexpr int c_nQdxPathUnits = 512;
  // The image path, terminator included.
  static constexpr int c_nImagePathUnits = 256;
  // A build takes at most this many files.
  static constexpr int c_nMaxRegistered = 500;
  // Indexes one lookup hands out.
  static constexpr int c_nMaxIndexes = 256;
  // Units of an association key behind the marker.
  static constexpr int c_nMaxKeyUnits = 63;
  // Units of a pinyin handed to MatchPrefixStage1 (its upper corner is built on the stack).
  static constexpr int c_nMaxStageUnits = 256;
  // First syllable ids above this one are no pinyin the image indexes.
  static constexpr u16 c_nMaxFirstId = 438;
  // Syllable ids counted by IsLongPredict.
  static constexpr u16 c_nMaxSyllableId = 412;

  // One registered file.
  struct t_qdxNode {
    u16 m_szPath[c_nQdxPathUnits];
    u32 m_nId;
    t_qdxNode* m_pNext;
  };

  // buffer: not used by this object (kept for the facade's call). heap: the
  // conversion heap whose pool the object's own heap borrows; null gives the
  // object a pool of its own.
  t_extDict_ng(u8* buffer, t_heap* heap);
  ~t_extDict_ng();
  t_extDict_ng(const t_extDict_ng&) = delete;
  t_extDict_ng& operator=(const t_extDict_ng&) = delete;

  // The file list. AddQDX puts the path (at most 511 units) at the head of
  // the list: false for a null, empty or longer path, past c_nMaxRegistered
  // files, or without memory.
  [[nodiscard]] bool AddQDX(const u16* path, u32 id);
  void ClearQdxInfo();
  const t_qdxNode* GetQdxList() const { return m_pQdxList; }
  int GetQdxCount() const { return m_nQdxCount; }

  // Drops the current image, then maps path under blockName and attaches it
  // when the verifier accepts it. false (nothing attached) otherwise.
  [[nodiscard]] bool Attach(const u16* path, const u16* blockName);
  // Attach of the stored path under "mem_ext_dict"; false when none is stored.
  [[nodiscard]] bool Reattach();
  // Detaches the image but keeps its block (and path) as the previous image,
  // whose bytes stay valid until DelOldExt. The file list is the build's and
  // stays (ReleaseBuildNodes).
  void ClearExt();
  // Forgets the previous image.
  void DelOldExt();
  // Attaches the previous image again (the file it came from is never
  // rewritten in place, so its block is still the file's content); false
  // when there is none.
  [[nodiscard]] bool Recovery();
  // ClearExt, DelOldExt, and the block given back.
  void UnLoadExtDict();

  // Compiles the registered files (celldict/ext_dict_build.cpp) into
  // dir/lumo_ext.bin, written through a temporary renamed into place. 1
  // when it was written, -1 (nothing written) when the files count more than
  // c_nMaxBuildWords words, 0 otherwise; after 0 or -1 the image attached
  // before stays attached. The build never touches what the conversion
  // reads, so that it may run on another thread: the new image waits for
  // AttachBuilt.
  [[nodiscard]] int Build(const u16* dir, s_cellDictOutput* output);
  // Called by the conversion, on its thread, with the extension-dictionary
  // flag held in mode 1 (so that no build runs): attaches the image the last
  // build wrote, once, in place of the one attached (the data-file provider
  // serves the new file first). false when no new image waits or it did not
  // attach (the old one is then gone, as after a failed Attach).
  bool AttachBuilt();
  bool HasBuiltImage() const { return m_bBuilt.load(std::memory_order_acquire); }
  // Gives back the file nodes of the last build; called when a build starts.
  void ReleaseBuildNodes();
  // Applies a delta patch: source decoded with patch into output, a file
  // that must not exist yet. true when output holds the result.
  [[nodiscard]] static bool UpdateExtDict(const u16* source, const u16* patch, const u16* output);
  static constexpr i64 c_nMaxBuildWords = 120000;

  // The loaded flag the facade tests before every use.
  bool IsLoaded() const { return m_bAttached; }
  bool HasDeletedWords() const { return m_bHasDelWords; }
  const u16* GetImagePath() const { return m_szImagePath; }
  u32 GetLastBuildSize() const { return m_nLastBuildSize; }
  void SetLastBuildSize(u32 n) { m_nLastBuildSize = n; }
  e_refusal GetRefusal() const { return m_eRefusal; }
  t_memSharable::e_refusal GetBlockRefusal() const { return m_eBlockRefusal; }
  int GetImageError() const { return m_nImageError; }

  // Accessors; each answers 0 or null without an image or out of range.
  i32 GetExtBinVersion() const;
  const u8* GetExtInputIndex(int i) const;
  const u8* GetExtCandIndex(int i) const;
  // Sized by the version: 22 bytes for the current one, 18 for the older
  // one, null for any other. (The verifier attaches only the current one.)
  const u8* GetExtCandIndexForCompatible(int i) const;
  // The lstr at offset in the pinyin or word section; null when it does not
  // lie wholly inside that section.
  const u8* GetPyLstr(u32 offset) const;
  const u8* GetWordData(u32 offset) const;
  int GetInputCount() const { return m_pImage ? static_cast<int>(Hw(n_extImageLayout::e_hwInputCount)) : 0; }

  // Lookups. pinyin: lstr of syllable ids.
  int FindLeft(const u8* pinyin, bool& found) const;
  int MatchPrefix(const u8* pinyin, int start, bool& flag) const;
  int MatchPrefixStage(const u8* pinyin, bool& flag) const { return MatchPrefix(pinyin, 0, flag); }
  // indexes: the caller's array of c_nMaxIndexes entries; stages: one per unit of pinyin.
  int MatchPrefixStage1(const u8* pinyin, const s_idStage* stages, bool& found, int& count, int* indexes) const;
  // units: lstr of at most c_nMaxKeyUnits ids. 1 with indexes (count of
  // them, ascending, from heap) of the association records that extend the
  // key; 0 otherwise.
  int SearchCandBySubLstrPyInput(const u8* units, int& count, int*& indexes, t_heap& heap) const;
  // The candidates of input record i, copied into heap: its pinyin (lstr),
  // words (lstrs), weights and label offsets. The candidate count, or 0.
  int GetCandsByInputIndex(int i, u8*& pinyin, u8**& words, int*& scores, int*& labels, t_heap& heap) const;
  // The label block at offset: file ids and category names (lstrs) from heap. The entry count, or 0.
  int GetLabelByLabelIndex(u32 offset, int*& ids, u8**& names, int& count, t_heap& heap) const;
  bool IsInExtDelList(const u16* word, unsigned units) const;
  bool IsLongPredict(const u8* pinyin) const;

  // Stage comparison of the range match: 0 match of equal length, -1 the
  // record is longer, 1 shorter, 2 / -2 a unit out of its stage.
  static int CompareStagePy_Ext_L(const u8* pinyin, const u8* record, const s_idStage* stages);
  // Unit by unit as unsigned values over the shorter length, then the shorter first.
  static int CompareDelWord_Ext_L(const u16* a, unsigned an, const u8* lstr);

 private:
  bool Refuse(e_refusal why);
  u32 Hw(int i) const { return ReadLe32(m_pImage + 4 * static_cast<size_t>(i)); }
  const u8* InputPinyin(u32 i) const;
  // The record range a first syllable id may lie in: [lower, upper].
  void FirstIdBounds(u16 id, i64& lower, i64& upper) const;
  void Detach();

  t_qdxNode* m_pQdxList = nullptr;
  u16 m_szImagePath[c_nImagePathUnits] = {};
  i32 m_nQdxCount = 0;
  bool m_bAttached = false;
  bool m_bHasDelWords = false;
  // The previous image kept by ClearExt.
  t_fileMapping m_prevBlock;
  u16 m_szPrevPath[c_nImagePathUnits] = {};
  u32 m_nLastBuildSize = 0;
  // The image the last build wrote, waiting for AttachBuilt: the path is
  // written by the build (under the flag in mode 2) before the atomic is set.
  std::atomic<bool> m_bBuilt{false};
  u16 m_szBuiltPath[c_nImagePathUnits] = {};
  const u8* m_pImage = nullptr;
  size_t m_nImageSize = 0;
  t_fileMapping m_block;
  // The pool of m_heap when no heap is given.
  t_heap m_ownPool;
  t_heap m_heap;
  u8* m_pBuffer;
  e_refusal m_eRefusal = e_accepted;
  t_memSharable::e_refusal m_eBlockRefusal = t_memSharable::e_accepted;
  int m_nImageError = 0;
};
