// The letter tree over lumo_py.bin: spells the pinyin syllables letter by
// letter, gives the id range [first, end) of the syllables under each prefix,
// carries the fuzzy-pinyin links, and holds the table that turns a pinyin id
// back into its letters (dict/py_tree_layout.h).
//
// The whole tree is verified when it is attached: every node reachable from
// the root through children and links lies inside the image, its children
// are in ascending letter order and its id range lies within the id count;
// every spelling row is zero-terminated. A node pointer handed out therefore
// points at a whole node, and the accessors below read it without checks.
#pragma once

#include <atomic>

#include "runtime/data_file_slots.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_pyTree {
 public:
  // A node is named by the address of its first byte inside the image.
  using Node = u8;

  // Why the last Attach left the tree unloaded. Verification answers through
  // Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,               // loaded
    e_refusedNoFolder,            // no folder given
    e_refusedPathTooLong,         // folder and file name do not fit a path
    e_refusedNoBlock,             // the named block could not be opened
    e_refusedShortHeader,         // shorter than the 16-byte header
    e_refusedVersion,             // version / 10,000,000 outside 40 to 60
    e_refusedRowWidth,            // spelling rows of width 0
    e_refusedRowsPastEnd,         // the spelling table runs past the image
    e_refusedUnterminatedRow,     // a spelling row without its terminator
    e_refusedNodePastEnd,         // a reachable node runs past the image
    e_refusedIdRange,             // a node's id range is reversed or passes the id count
    e_refusedEmptyWholeSyllable,  // a whole-syllable node with no id
    e_refusedChildOrder,          // a node's children are not in ascending letter order
    e_refusedNoMemory,            // the spelling copy or the walk's tables could not be allocated
  };
  static const char* RefusalText(e_refusal r);

  // The singleton, attached from the system folder when it is created.
  static t_pyTree* GetInstance();
  static void DestroyInstance();

  t_pyTree() = default;
  ~t_pyTree() { Detach(); }
  t_pyTree(const t_pyTree&) = delete;
  t_pyTree& operator=(const t_pyTree&) = delete;

  // Maps folder/lumo_py.bin under "mem_pinyin_dic" and verifies it. false,
  // leaving the tree unloaded, when the path cannot be formed, the block
  // cannot be opened, the version lies outside 400,000,000 to 609,999,999, or
  // the image fails verification: GetRefusal tells why, and the core log has
  // a line saying so.
  [[nodiscard]] bool Attach(const u16* folder);
  e_refusal GetRefusal() const { return m_eRefusal; }
  // The named-block table's answer when the block could not be opened.
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  // Drops the image; the tree is unloaded.
  void Detach();
  bool IsLoaded() const { return m_bLoaded; }
  // Different for every successful attach of any tree: what was read of one
  // image is known not to hold for the next, wherever it is mapped.
  u32 GetAttachSerial() const { return m_bLoaded ? m_nAttachSerial : 0; }

  const Node* Root() const { return m_bLoaded ? m_pTreeBase : nullptr; }
  // The node reached by a zero-terminated string of letters (the empty string
  // gives the root), or null as soon as a letter has no child.
  const Node* Find(const u16* letters) const;
  const Node* Find(const char* letters) const;
  // The child of node for one letter, or null.
  const Node* Next(const Node* node, u16 letter) const;

  static bool IsWholeSyllable(const Node* n);
  static u16 FirstId(const Node* n);
  static u16 EndId(const Node* n);
  static int ChildCount(const Node* n);
  static int LinkCount(const Node* n);
  // Child i: its letter. Link i: its fuzzy rule (0 plain; k: only while bit
  // k - 1 of the fuzzy mask is set) and its target node.
  static u8 ChildLetter(const Node* n, int i);
  const Node* Child(const Node* n, int i) const;
  static u8 LinkRule(const Node* n, int i);
  const Node* LinkTarget(const Node* n, int i) const;

  // Number of pinyin ids, and the zero-terminated spelling of id; null for an
  // id at or beyond the count or while unloaded.
  int GetSyllableCount() const { return m_bLoaded ? m_nIdCount : 0; }
  int GetRowWidth() const { return m_bLoaded ? m_nRowWidth : 0; }
  const u16* GetSpelling(u16 id) const;
  // The spelling of id as ASCII letters into out (capacity units with the
  // terminator); false when it has none or does not fit.
  bool GetSpelling(u16 id, char* out, int capacity) const;

 private:
  template <class Table>
  friend bool AttachMappedTable(Table& t, const u16* path, const u16* blockName, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachFolderTable(Table& t, const u16* folder, e_dataFileSlot slot);
  template <class Table>
  friend bool AttachSlotTable(Table& t, const u16* folder, e_dataFileSlot slot);
  bool Verify(const u8* data, size_t size);
  // The path and block passed on are never null: no path is no folder.
  static constexpr e_refusal e_refusedNoPath = e_refusedNoFolder;
  void Reset() { Detach(); }
  // The refusal funnel: records why and answers false.
  bool Refuse(e_refusal why);
  // Offsets were verified at attach; the compare keeps a node read inside the
  // image even so.
  const Node* At(u16 offset) const { return offset < m_nTreeSize ? m_pTreeBase + offset : nullptr; }

  static t_pyTree* ms_pInstance;
  static std::atomic<u32> ms_nAttachSerials;

  t_fileMapping m_image;
  const u8* m_pTreeBase = nullptr;
  size_t m_nTreeSize = 0;
  int m_nRowWidth = 0;
  int m_nIdCount = 0;
  bool m_bLoaded = false;
  u32 m_nAttachSerial = 0;
  e_refusal m_eRefusal = e_accepted;
  // Spelling rows decoded out of the image, so that GetSpelling can hand out
  // u16 pointers whatever the image's alignment and the host's byte order.
  u16* m_pSpellingCopy = nullptr;
};
