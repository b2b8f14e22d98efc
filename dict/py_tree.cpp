#include "dict/py_tree.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "dict/py_tree_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/core_log.h"
#include "runtime/str16.h"

using namespace n_pyTreeLayout;

t_pyTree* t_pyTree::ms_pInstance = nullptr;
std::atomic<u32> t_pyTree::ms_nAttachSerials{0};

t_pyTree* t_pyTree::GetInstance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) t_pyTree();
    // An unloaded tree answers null to every lookup; the next Attach may load it.
    if (ms_pInstance) (void)ms_pInstance->Attach(t_DictFolderPath::ms_szSysDictFolderPath);
  }
  return ms_pInstance;
}

void t_pyTree::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

void t_pyTree::Detach() {
  m_bLoaded = false;
  m_image.Destroy();
  std::free(m_pSpellingCopy);
  m_pSpellingCopy = nullptr;
  m_pTreeBase = nullptr;
  m_nTreeSize = 0;
  m_nRowWidth = 0;
  m_nIdCount = 0;
}

const char* t_pyTree::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoFolder: return "no folder";
    case e_refusedPathTooLong: return "path too long";
    case e_refusedNoBlock: return "the file's block cannot be opened";
    case e_refusedShortHeader: return "shorter than its header";
    case e_refusedVersion: return "version outside 40xxxxxxx to 60xxxxxxx";
    case e_refusedRowWidth: return "spelling rows of width 0";
    case e_refusedRowsPastEnd: return "spelling table past the end";
    case e_refusedUnterminatedRow: return "a spelling without its terminator";
    case e_refusedNodePastEnd: return "a node past the end";
    case e_refusedIdRange: return "a node's id range outside the ids";
    case e_refusedEmptyWholeSyllable: return "a whole syllable without an id";
    case e_refusedChildOrder: return "children out of letter order";
    case e_refusedNoMemory: return "no memory for the check";
  }
  return "unknown";
}

bool t_pyTree::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

bool t_pyTree::Attach(const u16* folder) {
  if (!AttachFolderTable(*this, folder, e_slotPyTree)) return false;
  m_nAttachSerial = ++ms_nAttachSerials;
  return true;
}

bool t_pyTree::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  u32 version;
  u16 rowWidth, idCount;
  if (!cur.U32At(c_nOffVersion, version) || !cur.U16At(c_nOffRowWidth, rowWidth) ||
      !cur.U16At(c_nOffIdCount, idCount))
    return Refuse(e_refusedShortHeader);
  const u32 major = version / c_nVersionDivisor;
  if (major < c_nVersionMin || major > c_nVersionMax) return Refuse(e_refusedVersion);
  if (rowWidth == 0) return Refuse(e_refusedRowWidth);  // a row could not hold its terminator
  t_byteSpan rows;
  if (!cur.SpanAt(c_nHeaderSize, size_t{idCount} * rowWidth, c_nUnitSize, rows)) return Refuse(e_refusedRowsPastEnd);
  const size_t treeStart = c_nHeaderSize + rows.m_nSize;
  const size_t treeSize = size - treeStart;

  // Every row must end inside itself.
  const size_t units = size_t{idCount} * rowWidth;
  u16* copy = static_cast<u16*>(std::malloc(units ? units * sizeof(u16) : 1));
  if (!copy) return Refuse(e_refusedNoMemory);
  for (size_t i = 0; i < units; ++i) copy[i] = ReadLe16(rows.m_pData + c_nUnitSize * i);
  for (u32 id = 0; id < idCount; ++id) {
    bool ended = false;
    for (u32 k = 0; k < rowWidth && !ended; ++k) ended = copy[size_t{id} * rowWidth + k] == 0;
    if (!ended) {
      std::free(copy);
      return Refuse(e_refusedUnterminatedRow);
    }
  }

  // Nodes reachable from the root, each checked once. Offsets are 16 bits, so
  // at most 65536 nodes can be named.
  const u8* tree = data + treeStart;
  u8* seen = static_cast<u8*>(std::calloc(c_nMaxNodeOffsets / 8, 1));
  u16* stack = static_cast<u16*>(std::malloc(c_nMaxNodeOffsets * sizeof(u16)));
  bool ok = (seen && stack) || Refuse(e_refusedNoMemory);
  int depth = 0;
  if (ok) {
    stack[depth++] = 0;
    seen[0] = 1;
  }
  while (ok && depth > 0) {
    const u16 off = stack[--depth];
    if (treeSize < c_nNodeHeadSize || off > treeSize - c_nNodeHeadSize) {
      ok = Refuse(e_refusedNodePastEnd);
      break;
    }
    const u8* n = tree + off;
    const u32 children = NodeChildren(n[0]);
    const u32 links = NodeLinks(n[0]);
    if (NodeSize(children, links) > treeSize - off) {
      ok = Refuse(e_refusedNodePastEnd);
      break;
    }
    const u16 first = ReadLe16(n + c_nOffFirstId);
    const u16 end = ReadLe16(n + c_nOffEndId);
    if (first > end || end > idCount) {
      ok = Refuse(e_refusedIdRange);
      break;
    }
    if ((n[0] & c_nWholeSyllableBit) && first >= end) {
      ok = Refuse(e_refusedEmptyWholeSyllable);
      break;
    }
    for (u32 i = 0; i < children + links && ok; ++i) {
      const u8* e = n + EntryOffset(i);
      if (i > 0 && i < children && e[0] <= e[-static_cast<int>(c_nEntrySize)]) ok = Refuse(e_refusedChildOrder);
      const u16 target = ReadLe16(e + c_nOffEntryNode);
      if (!(seen[target >> 3] & (1u << (target & 7)))) {
        seen[target >> 3] = static_cast<u8>(seen[target >> 3] | (1u << (target & 7)));
        stack[depth++] = target;
      }
    }
  }
  std::free(seen);
  std::free(stack);
  if (!ok) {
    std::free(copy);
    return false;
  }
  m_pSpellingCopy = copy;
  m_pTreeBase = tree;
  m_nTreeSize = treeSize;
  m_nRowWidth = rowWidth;
  m_nIdCount = idCount;
  return true;
}

bool t_pyTree::IsWholeSyllable(const Node* n) { return (n[0] & c_nWholeSyllableBit) != 0; }
u16 t_pyTree::FirstId(const Node* n) { return ReadLe16(n + c_nOffFirstId); }
u16 t_pyTree::EndId(const Node* n) { return ReadLe16(n + c_nOffEndId); }
int t_pyTree::ChildCount(const Node* n) { return static_cast<int>(NodeChildren(n[0])); }
int t_pyTree::LinkCount(const Node* n) { return static_cast<int>(NodeLinks(n[0])); }

u8 t_pyTree::ChildLetter(const Node* n, int i) { return n[EntryOffset(static_cast<u32>(i))]; }

const t_pyTree::Node* t_pyTree::Child(const Node* n, int i) const {
  if (!n || i < 0 || i >= ChildCount(n)) return nullptr;
  return At(ReadLe16(n + EntryOffset(static_cast<u32>(i)) + c_nOffEntryNode));
}

u8 t_pyTree::LinkRule(const Node* n, int i) { return n[EntryOffset(static_cast<u32>(ChildCount(n) + i))]; }

const t_pyTree::Node* t_pyTree::LinkTarget(const Node* n, int i) const {
  if (!n || i < 0 || i >= LinkCount(n)) return nullptr;
  return At(ReadLe16(n + EntryOffset(static_cast<u32>(ChildCount(n) + i)) + c_nOffEntryNode));
}

const t_pyTree::Node* t_pyTree::Next(const Node* node, u16 letter) const {
  if (!m_bLoaded || !node || letter > 0xFF) return nullptr;
  int lo = 0, hi = ChildCount(node);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const u8 l = ChildLetter(node, mid);
    if (l == letter) return Child(node, mid);
    if (l < letter) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

const t_pyTree::Node* t_pyTree::Find(const u16* letters) const {
  const Node* n = Root();
  if (!n || !letters) return nullptr;
  for (; *letters && n; ++letters) n = Next(n, *letters);
  return n;
}

const t_pyTree::Node* t_pyTree::Find(const char* letters) const {
  const Node* n = Root();
  if (!n || !letters) return nullptr;
  for (; *letters && n; ++letters) n = Next(n, static_cast<u8>(*letters));
  return n;
}

const u16* t_pyTree::GetSpelling(u16 id) const {
  if (!m_bLoaded || id >= m_nIdCount) return nullptr;
  return m_pSpellingCopy + static_cast<size_t>(id) * m_nRowWidth;
}

bool t_pyTree::GetSpelling(u16 id, char* out, int capacity) const {
  const u16* s = GetSpelling(id);
  if (!s || !out || capacity <= 0) return false;
  int i = 0;
  for (; s[i]; ++i) {
    if (i + 1 >= capacity || s[i] > 0x7F) return false;
    out[i] = static_cast<char>(s[i]);
  }
  out[i] = '\0';
  return true;
}
