// The read-only English word list: a letter trie over the first D letters of
// each word, the rest of longer words kept as suffix records under the
// trie's lowest level, in the data file sys_en.bin (convert/en_dict_layout.h).
// The English input walks it letter by letter with FindIndex and lists whole
// subtrees through the two iterators.
//
// The image is verified once, a place at a time: Attach checks the header
// and the root, and every other node or suffix block is checked the first
// time a walk reads it (FindIndex, Readable, a NodeIterator entering it).
// Every node, child entry, suffix block and word record lies inside the
// file, children lie strictly after their parent and are reached once,
// letters ascend, the depth is within its limit. An image whose header or
// root fails stays unattached; a place that fails is refused alone (it and
// what lies below it answer as if they held no words) and GetAttachError
// tells why. Opening thus reads a few bytes, a walk reads only the places it
// needs, and the checks cost time and memory in proportion to them.
#pragma once

#include "convert/en_dict_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_enInterface;

class t_enDict {
 public:
  // Why the last Attach refused, or the first place refused since.
  enum e_attachError : u32 {
    EN_ATTACH_OK = 0,
    EN_ATTACH_NO_FILE,           // null path, or the file could not be mapped
    EN_ATTACH_SHORT_HEADER,      // fewer bytes than the header and a root head
    EN_ATTACH_BAD_DEPTH,         // D below 1 or above the depth limit
    EN_ATTACH_NODE_PAST_END,     // a node's head or child entries run past the file
    EN_ATTACH_BAD_LETTER,        // a child letter or a suffix letter is 0 or above 127
    EN_ATTACH_LETTER_ORDER,      // child letters of a node not strictly ascending
    EN_ATTACH_CHILD_NOT_FORWARD, // a child does not lie after its parent's own bytes
    EN_ATTACH_CHILD_PAST_END,    // a child's offset leads past the file
    EN_ATTACH_CHILD_SHARED,      // two entries lead to the same place
    EN_ATTACH_RECORD_PAST_END,   // a word record's head or suffix runs past the file
    EN_ATTACH_RECORD_ORDER,      // the records of a suffix block are not ordered by suffix
    EN_ATTACH_NO_MEMORY,         // no room for the marks of the places reached
  };

  // A place of a walk that holds word records.
  class WordIterator {
   public:
    virtual ~WordIterator() = default;
    // Number of word records at the current place.
    virtual int GetLeafCount() const = 0;
    // Address of the first of them (records follow each other).
    virtual const u8* GetLeafData() const = 0;
    // Weight of the letter c following the current place; 0 when none does.
    virtual float Frequency(u16 c) const = 0;
    // Moves on; false at the end.
    virtual bool Next() = 0;
  };

  // Depth-first, pre-order walk of the subtree of a node: the first Next
  // visits the start place itself, each later one the next place in
  // ascending letter order that holds records. Suffix blocks are entered,
  // never walked below; a place that is refused is passed over with all
  // below it. Nothing is allocated but the marks of the places it checks.
  class NodeIterator : public WordIterator {
   public:
    // start: a readable node at level startDepth (a suffix block when
    // startDepth is D), reached along the startDepth letters of path; any
    // other start holds no words. Before the first Next, the current place
    // is the start.
    NodeIterator(const t_enDict& dict, const u8* start, int startDepth, const u16* path);
    int GetLeafCount() const override;
    const u8* GetLeafData() const override;
    float Frequency(u16 c) const override;
    bool Next() override;
    // Letters on the path of the current place, and their number.
    const u16* GetPath() const { return m_aPath; }
    int GetDepth() const { return m_nStartDepth + (m_nTop < 0 ? 0 : m_nTop); }

   private:
    struct t_frame {
      const u8* node;
      u32 nextChild;
    };
    const u8* Current() const { return m_nTop < 0 ? m_pStart : m_aStack[m_nTop].node; }

    const t_enDict* m_pDict;
    const u8* m_pStart;
    int m_nStartDepth;
    int m_nD;
    u16 m_aPath[n_enDictLayout::c_nMaxDepth + 1];
    t_frame m_aStack[n_enDictLayout::c_nMaxDepth + 1];
    int m_nTop = -1;  // -1 before the first step
  };

  // A run of consecutive suffix records that match a path: Next answers true
  // once. Frequency looks at suffix position `position`.
  class LeafIterator : public WordIterator {
   public:
    LeafIterator(int depth, const u16* path, const u8* first, int count, int position);
    int GetLeafCount() const override { return m_nCount; }
    const u8* GetLeafData() const override { return m_pFirst; }
    // The summed weights 0.985^f of the records, from the first one whose
    // suffix is longer than the position and holds c there, as long as
    // records do; 0 when no record of the run does.
    float Frequency(u16 c) const override;
    bool Next() override;
    // The path letters (depth of them) the run's words begin with.
    const u16* GetPath() const { return m_pPath; }
    int GetDepth() const { return m_nDepth; }

   private:
    int m_nDepth;
    const u16* m_pPath;
    const u8* m_pFirst;
    int m_nCount;
    int m_nPosition;
    bool m_bDone = false;
  };

  t_enDict() = default;
  ~t_enDict() { Detach(); }
  t_enDict(const t_enDict&) = delete;
  t_enDict& operator=(const t_enDict&) = delete;

  // Releases an earlier image, maps the file at path under "mem_sys_en_dic"
  // and verifies it. 1 on success; 0 when the file cannot be mapped or fails
  // verification (GetAttachError tells why), the dictionary then unattached.
  [[nodiscard]] int Attach(const u16* path);
  void Detach();
  bool IsAttached() const { return m_pRoot != nullptr; }
  e_attachError GetAttachError() const { return m_eAttachError; }
  u32 GetDepth() const { return m_nDepth; }
  // The root node; null when unattached.
  const u8* GetRoot() const { return m_pRoot; }

  // Address of the child entry of node for letter c, or null: for a node
  // that is not readable or is a suffix block, or no child of that letter.
  // The child it leads to is readable once Readable says so.
  const u8* FindIndex(const void* node, u16 c) const;

  // Whether a walk may read place: the root, or a node or suffix block that
  // an entry of a readable node leads to, checked the first time it is
  // asked. False for any other address and for a refused place.
  bool Readable(const void* place) const { return Level(place) >= 0; }
  // The level of a readable place (D for a suffix block); -1 when it is
  // not readable.
  int Level(const void* place) const;

  // Accessors of verified bytes.
  static u32 ChildCount(const u8* node) { return node[0] & n_enDictLayout::c_nNodeChildMask; }
  static bool EndsWord(const u8* node) { return (node[0] & n_enDictLayout::c_nNodeWordEnd) != 0; }
  static const u8* ChildEntry(const u8* node, u32 i) {
    return node + n_enDictLayout::c_nNodeHeadSize + i * n_enDictLayout::c_nChildEntrySize;
  }
  static const u8* Child(const u8* node, const u8* entry) {
    return node + n_enDictLayout::ChildOffset(ReadLe32(entry));
  }
  // The record of the word that ends at a node (valid when EndsWord).
  static const u8* NodeRecord(const u8* node) { return ChildEntry(node, ChildCount(node)); }
  static u32 BlockCount(const u8* block) { return block[0]; }
  static const u8* BlockFirstRecord(const u8* block) { return block + n_enDictLayout::c_nBlockHeadSize; }
  static u32 RecordFreq(const u8* rec) { return n_enDictLayout::RecordFreq(ReadLe16(rec)); }
  static u32 RecordSuffixLength(const u8* rec) { return n_enDictLayout::RecordSuffixLength(ReadLe16(rec)); }
  static const u8* RecordSuffix(const u8* rec) { return rec + n_enDictLayout::c_nRecordHeadSize; }
  static const u8* NextRecord(const u8* rec) { return RecordSuffix(rec) + RecordSuffixLength(rec); }

  // The word-count check of the English word list: true while count < 1600.
  static bool QX_t_MemoryCheck(const t_enInterface* owner, int count);
  static constexpr int c_nMaxWords = 1600;

 private:
  class t_verifier;
  // The places reached so far, by offset: one slot a place, holding
  // (offset << 8) | (level << 2) | state, 0 for a free slot; open
  // addressing over a power-of-two table, at most three quarters full. A
  // place is entered when the check of its parent reads the entry that leads
  // to it, so the table grows with what the walks read, never with the file.
  static constexpr u64 c_nPlaceReached = 1;  // an entry leads to it; not checked yet
  static constexpr u64 c_nPlaceGood = 2;
  static constexpr u64 c_nPlaceRefused = 3;
  static constexpr u32 c_nPlaceStateMask = 3;
  static constexpr u32 c_nPlaceLevelShift = 2;
  static constexpr u32 c_nPlaceLevelMask = 0x3F;
  static constexpr u32 c_nPlaceOffsetShift = 8;
  static constexpr u32 c_nFirstPlaceBits = 8;
  // The slot of the place at off, or null when it was never reached.
  u64* FindPlace(size_t off) const;
  // Enters a place reached at level; false when it was reached before or
  // there is no room for it.
  bool ReachPlace(size_t off, u32 level) const;
  void FreePlaces() const;

  t_fileMapping m_image;
  t_byteCursor m_cursor;
  // A reader's walks are single-threaded, as the session's are: the checks
  // a walk makes write these.
  mutable u64* m_pPlaces = nullptr;
  mutable u32 m_nPlaceBits = 0;
  mutable size_t m_nPlaceCount = 0;
  // The last place found readable, which the walks ask about again and again.
  mutable const u8* m_pLastPlace = nullptr;
  mutable int m_nLastLevel = -1;
  u32 m_nDepth = 0;
  const u8* m_pRoot = nullptr;
  // End of the mapped data of this dictionary (not shared between objects).
  const u8* m_pEnd = nullptr;
  mutable e_attachError m_eAttachError = EN_ATTACH_NO_FILE;
};
