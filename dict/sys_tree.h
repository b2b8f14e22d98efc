// The syllable tree: the index of the system dictionary by pinyin ids. A trie
// over pinyin ids whose nodes list the system word ids (pinyin form) of the
// words with exactly that reading, kept in one compact byte array
// (dict/sys_tree_layout.h) that is built once from the dictionary's records or
// attached from the cache, and walked in place without allocation.
//
// Building: AddOffsetToTree for every dictionary entry, then WriteTreeToFile,
// which serialises the tree and frees the build. An entry without syllables,
// with more than 25 or with a pinyin id above 450 is refused on its own. A
// node holds at most 127 word ids: a full node keeps its 127 most frequent
// (smallest frequency field, the earlier of equal ones) and the build counts
// each id it leaves out. A build that cannot be represented (a child 2^23
// bytes or more away, a full queue, exhausted memory) fails as a whole:
// the tree stays not ready and GetBuildError tells why; a failed tree takes
// no further entries and is deleted by its owner.
//
// Queries check every position they read against the byte array; on a tree
// that is not ready they answer 0 or false.
#pragma once

#include "dict/ser_data.h"
#include "dict/sys_tree_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

// One dictionary entry handed to the build.
struct t_pyIDAndOffset {
  static constexpr int c_nMaxSyllables = 25;
  u16 m_nSyllableCount = 0;
  u16 m_aPyIds[c_nMaxSyllables] = {};
  u32 m_nOffset = 0;  // pinyin-form system word id
  u16 m_nFreq = 0;    // frequency field; the tree lists ids by it, ascending
  u8 m_nFlag = 0;
};

class t_sysTree {
 public:
  static constexpr int c_nFirstLevelCount = n_sysTreeLayout::c_nFirstLevelCount;
  static constexpr u32 c_nNoNode = n_sysTreeLayout::c_nNoNode;

  enum e_buildError {
    e_buildOk = 0,
    e_buildNoMemory,       // the arena, the queue or the buffer could not be had
    e_buildOffsetTooFar,   // a child lies 2^23 bytes or more past its parent
    e_buildQueueFull,      // more nodes waiting than the breadth-first queue holds
    e_buildAlreadyReady,   // entries after the tree was made
  };
  static const char* BuildErrorText(e_buildError e);

  // Why AttachSerialized refused its bytes. The verification answers through
  // Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,            // attached
    e_refusedReady,            // the tree is ready already
    e_refusedNoBytes,          // no bytes or no first-level tables given
    e_refusedTooLarge,         // more bytes than 32-bit positions reach
    e_refusedRecordPastEnd,    // a node record (header or entries) runs past the bytes
    e_refusedChildOrder,       // a node's children are not in ascending pinyin id
    e_refusedChildPosition,    // a child is not the next record not yet assigned
    e_refusedRootChildId,      // a root child's pinyin id is 451 or more
    e_refusedTrailingBytes,    // bytes after the last record
    e_refusedFirstLevelPos,    // the position table disagrees with the root's children
    e_refusedFirstLevelIndex,  // the index table disagrees with the root's children
    e_refusedWordIds,          // a node lists a word id its check says does not belong at its depth
  };
  // Asked, while serialised bytes are verified, whether the count word ids
  // (little-endian u32s, inside the bytes) of a node at depth (the length of
  // its reading; the root is 0) belong there.
  class i_wordIdCheck {
   public:
    virtual bool Fits(const u8* ids, u32 count, u32 depth) const = 0;

   protected:
    ~i_wordIdCheck() = default;
  };
  static const char* RefusalText(e_refusal r);

  // The serialised form: owned when built, a view into the cache image when
  // attached from it.
  struct t_buffer {
    bool m_bFromCache = false;
    u8* m_pData = nullptr;
    u32 m_nCapacity = 0;
    u32 m_nSize = 0;
    t_fileMapping m_cacheImage;
    bool m_bOwned = false;
  };

  // Build node, in the build arena.
  struct t_treeNode {
    u32* m_pIds = nullptr;
    u16* m_pFreqs = nullptr;
    u16 m_nIdCapacity = 0;
    u16 m_nIdCount = 0;
    // The child pointers, then (past m_nChildCapacity of them) their pinyin
    // ids side by side, searched while building.
    t_treeNode** m_ppChildren = nullptr;
    // For a node of many children: child index + 1 by pinyin id, 0 for none.
    u16* m_pChildSlot = nullptr;
    u16 m_nChildCapacity = 0;
    u16 m_nChildCount = 0;
    u16 m_nPyId = 0;
  };

  // The build arena: memory handed out in order from chunks taken as needed,
  // up to a fixed total; a request that does not fit gets nothing. The total
  // is that of the 32-bit build scaled to the size of a pointer, since nodes
  // and the queue are mostly pointers. Chunks are mapped apart from the
  // general heap, the size of a large page. Freed as a whole.
  class t_testHeap {
   public:
    static constexpr size_t c_nTotalSize = size_t{0x1100000} / 4 * sizeof(void*);
    static constexpr size_t c_nChunkSize = size_t{1} << 21;
    t_testHeap() = default;
    ~t_testHeap();
    t_testHeap(const t_testHeap&) = delete;
    t_testHeap& operator=(const t_testHeap&) = delete;
    void* Alloc(size_t n);

   private:
    // bytes (a multiple of the chunk size) of fresh zero pages, aligned to
    // the chunk size; null when none can be had.
    static void* MapChunk(size_t bytes);
    struct t_chunk {
      t_chunk* m_pNext;
      size_t m_nMapped;  // bytes of the mapping, this header included
      size_t m_nSize;
      size_t m_nUsed;
    };
    t_chunk* m_pChunks = nullptr;  // newest first
    size_t m_nTaken = 0;           // bytes of all chunks
  };

  // Ring of node pointers for the breadth-first serialisation, of at most
  // 200,000 slots; a smaller tree gets a ring just large enough for it.
  class t_queue {
   public:
    static constexpr u32 c_nMaxCapacity = 200000;
    bool Init(t_testHeap& heap, u32 nodes);
    [[nodiscard]] bool Push(t_treeNode* n);
    t_treeNode* Pop();
    bool Empty() const { return m_nHead == m_nTail; }

   private:
    t_treeNode** m_ppRing = nullptr;
    u32 m_nCapacity = 0;
    u32 m_nHead = 0;
    u32 m_nTail = 0;
  };

  // Walks the children of one node whose pinyin ids lie in [lo, end).
  class t_treeIterator {
   public:
    // Inline: the sentence search makes one for every syllable it tries.
    explicit t_treeIterator(const t_sysTree* tree = nullptr) : m_pTree(tree ? tree : t_sysTree::Instance()) {}
    // Places the walk on the first child of pos whose id lies in [lo, end).
    bool Begin(u32 pos, u16 lo, u16 end);
    // Moves to the next child; true while its id is still in [lo, end).
    bool Next();
    u16 PyID() const { return m_nChildPyId; }
    u32 GetChildPos() const { return m_nChildPos; }

   private:
    void ReadChild();

    const t_sysTree* m_pTree;
    u32 m_nPos = 0;
    u16 m_nLo = 0;
    u16 m_nEnd = 0;
    u16 m_nChildCount = 0;
    u16 m_nChildIndex = 0;
    u32 m_nChildPos = 0;
    u16 m_nChildPyId = 0;
  };

  // Depth-first pre-order walk of the nodes below a start node. Paths deeper
  // than 23 syllables below the start are not entered.
  class t_subtreeIterator {
   public:
    static constexpr int c_nMaxLevels = 24;
    explicit t_subtreeIterator(u32 pos, const t_sysTree* tree = nullptr);
    // The next node of the walk.
    bool NextNode();
    // The next node of the walk that holds at least one word id.
    bool Next();
    u32 GetNode() const;
    int OffsetNum() const;
    // Writes the pinyin ids of the path from the start node (depth ids, no
    // terminator) and answers their number.
    int SetPinYin(u16* out) const;
    int Depth() const { return m_nDepth; }

   private:
    struct t_level {
      u32 m_nPos;
      u16 m_nChildCount;
      u16 m_nChildIndex;
      u16 m_nPyId;
    };
    bool EnterChild(int level);

    const t_sysTree* m_pTree;
    t_level m_aLevel[c_nMaxLevels];
    i16 m_nDepth = 0;
  };

  // The engine's one tree.
  static t_sysTree* Instance();
  static void Delete_S();

  // A fresh, empty tree (tests and tools may hold their own).
  t_sysTree();
  ~t_sysTree();
  t_sysTree(const t_sysTree&) = delete;
  t_sysTree& operator=(const t_sysTree&) = delete;

  bool IsReady() const { return m_bReady; }
  e_buildError GetBuildError() const { return m_eBuildError; }

  // Adds one entry to the build. false for a refused entry (counted, the
  // build goes on), for exhausted memory (the build fails), and once the tree
  // is ready.
  bool AddOffsetToTree(const t_pyIDAndOffset& entry);
  u32 GetRefusedEntryCount() const { return m_nRefusedEntries; }
  // Word ids left out of full nodes.
  u32 GetDroppedIdCount() const { return m_nDroppedIds; }
  // Serialises the built tree into the buffer and the first-level tables,
  // then frees the build. Despite its name it writes no file. false when the
  // build failed at any step; the tree then stays not ready.
  bool WriteTreeToFile();

  // Takes a serialised tree and its first-level tables from outside bytes
  // (the cache), which must stay valid while the tree is ready. The bytes are
  // verified first: the node records must tile [0, size) exactly in
  // breadth-first order, each node's children must be the next unassigned
  // records with ascending ids (root children below 451), and the tables must
  // agree with the root's children. false, leaving the tree as it was, when
  // the tree is ready already or the bytes fail; on success a build in
  // progress is dropped. With a word-id check, every node's ids are put to it
  // in the same walk; a node they do not fit refuses the bytes, unless the
  // structure fails too (that refusal is given then).
  // GetRefusal tells why it refused; the core log has a line saying so.
  bool AttachSerialized(t_byteSpan tree, u32 capacity, const u32* firstPos, const u32* firstIdx,
                        const i_wordIdCheck* ids = nullptr);
  // Takes the outside bytes another tree attached with AttachSerialized,
  // without checking them again; the other tree is left not ready. false,
  // leaving both as they were, when this tree is ready or the other holds
  // no attached bytes.
  bool AdoptAttached(t_sysTree& other);
  e_refusal GetRefusal() const { return m_eRefusal; }

  // Node of a length-prefixed string of pinyin ids; the empty string is the
  // root (0). pos is 0xFFFFFFFF on failure.
  bool SearchNode(const void* pyString, u32& pos) const;
  bool SearchNode(const u16* pyIds, int count, u32& pos) const;
  // Copies at most max word ids of the node of pyString; hasChildren tells
  // whether that node has children. 0 when the node does not exist.
  int SearchOffset(const void* pyString, u32* ids, int max, bool& hasChildren) const;
  int SearchOffset(const u16* pyIds, int count, u32* ids, int max, bool& hasChildren) const;

  // Child and word-id counts of the node at pos; 0 when the tree is not ready
  // or the header does not lie inside the buffer.
  int GetChildNum(u32 pos) const;
  int GetOffsetNum(u32 pos) const;
  // Copies min(word-id count, max) ids; an id past the buffer reads as 0.
  int GetOffset(u32 pos, u32* ids, int max) const { return GetOffset(pos, ids, max, 0); }
  // The same from the node's id number first on: ids[0] is id first.
  int GetOffset(u32 pos, u32* ids, int max, int first) const;

  // The cache lumo_sys_serdata.bin (dict/sys_dict_index.cpp). Store: the
  // ready tree into folder, stamped with the system dictionary's version; an
  // existing cache that passes every check stays (1), any other is replaced;
  // 0 when the tree is not ready or a write fails (the old file stays).
  // Read: the system folder's cache after every check (dict/ser_data.h); 1 at
  // once when ready; 0, the tree as it was, when missing or refused.
  [[nodiscard]] bool StoreSysDictSerData2file(const u16* folder) const;
  [[nodiscard]] bool ReadSysDictSerDataFromFile();
  e_serDataRefusal GetCacheRefusal() const { return m_eCacheRefusal; }
  // A tree taken from the cache copies its bytes into memory of its own and
  // lets the image go. false when memory runs out: the tree is then dropped
  // (not ready).
  bool CopyOutOfCache();

  // The serialised form, for the cache writer.
  const t_buffer& GetBuffer() const { return m_buffer; }
  const u32* GetFirstLevelPos() const { return m_aFirstLevelPos; }
  const u32* GetFirstLevelIndex() const { return m_aFirstLevelIndex; }

 private:
  friend class t_treeIterator;
  friend class t_subtreeIterator;

  bool ReadHeader(u32 pos, u16& header) const;
  // The child entry i of the node at pos: absolute position and pinyin id;
  // false (0, 0) when the entry lies outside the buffer.
  bool ReadChildEntry(u32 pos, u32 i, u32& childPos, u16& pyId) const;
  void Fail(e_buildError e);
  // Writes the built tree breadth-first into the buffer and the first-level
  // tables; the first error met, e_buildOk when all went out.
  e_buildError Serialise();
  // The refusal funnel of AttachSerialized: records why and answers false.
  bool Refuse(e_refusal why);
  bool VerifySerialized(t_byteSpan tree, const u32* firstPos, const u32* firstIdx, u32* checkPos, u32* checkIdx,
                        const i_wordIdCheck* ids);
  void FreeBuild();
  void FreeBuffer();
  t_treeNode* NewNode(u16 pyId);
  bool AppendChild(t_treeNode* parent, t_treeNode* child);
  static t_treeNode* FindChild(const t_treeNode* parent, u16 pyId);
  static u16* ChildPyIds(const t_treeNode* n) { return reinterpret_cast<u16*>(n->m_ppChildren + n->m_nChildCapacity); }
  bool AppendId(t_treeNode* node, u32 id, u16 freq);

  bool m_bReady = false;
  e_buildError m_eBuildError = e_buildOk;
  e_refusal m_eRefusal = e_accepted;
  u32 m_nRefusedEntries = 0;
  u32 m_nDroppedIds = 0;
  e_serDataRefusal m_eCacheRefusal = e_serDataOk;
  // Build only.
  t_testHeap* m_pHeap = nullptr;
  t_treeNode* m_pRoot = nullptr;
  u32 m_nNodeCount = 0;
  u32 m_nKeptIds = 0;  // word ids held by all nodes
  t_treeNode* m_apFirstLevel[c_nFirstLevelCount] = {};
  // The path of the entry added last: the records come grouped by reading,
  // so the next entry mostly shares its first syllables and finds their
  // nodes here instead of searching each node's children again.
  t_treeNode* m_apLastPath[t_pyIDAndOffset::c_nMaxSyllables] = {};
  u16 m_aLastPyIds[t_pyIDAndOffset::c_nMaxSyllables] = {};
  int m_nLastDepth = 0;

  t_buffer m_buffer;
  u32 m_aFirstLevelPos[c_nFirstLevelCount] = {};
  u32 m_aFirstLevelIndex[c_nFirstLevelCount] = {};

  static t_sysTree* ms_pInstance;
};
