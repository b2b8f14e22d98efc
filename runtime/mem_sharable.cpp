#include "runtime/mem_sharable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <sys/mman.h>

#include "runtime/data_file_slots.h"
#include "runtime/dict_base_provider.h"
#include "runtime/str16.h"

struct t_memSharable::t_entry {
  u16 name[kNameCapacity];
  u8* data;
  size_t size;
  i32 refs;
  // Allocated by the table and freed with its last reference; mapped
  // data-file images belong to the provider.
  bool owned;
  // A data-file image (mapped or copied): read-only.
  bool image;
  // An owned block mapped on its own pages rather than taken from the heap.
  bool paged;
  u64 id;
};

t_memSharable::t_entry t_memSharable::m_FilemappingTable[kMaxEntries];
i32 t_memSharable::m_FilemappingTableLength = 0;

namespace {

constexpr u16 kUnsharedBlockName[] = u"mem_gram_dic";

// A writable block this large gets pages of its own: they are zero until
// written and resident only once written, where zeroed heap memory would be
// written whole at once. User dictionaries take blocks of a few pages to
// hundreds of KiB and fill a few pages of each; an empty one writes its
// header alone. Below two pages the heap's rounding costs less.
constexpr size_t kPagedBlockFrom = 8 * 1024;

// A zeroed block of size bytes; paged tells how it was made. Null when no
// memory can be had.
u8* NewZeroedBlock(size_t size, bool& paged) {
  paged = size >= kPagedBlockFrom;
  if (!paged) return static_cast<u8*>(std::calloc(size ? size : 1, 1));
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<u8*>(p);
}

void FreeBlock(u8* data, size_t size, bool paged) {
  if (paged) {
    (void)munmap(data, size);
  } else {
    std::free(data);
  }
}

u64 g_uLastEntryId = 0;

// Openings under the unshared block name hold facade bytes outside the table;
// they are tallied here by (data, size) so that the provider still learns that
// the bytes are in use before it unmaps them.
struct t_unsharedView {
  const u8* data;
  size_t size;
  i32 refs;
};
t_unsharedView g_unsharedViews[t_memSharable::kMaxEntries];
int g_unsharedViewCount = 0;

bool TakeUnsharedView(const u8* data, size_t size) {
  for (int i = 0; i < g_unsharedViewCount; ++i) {
    t_unsharedView& v = g_unsharedViews[i];
    if (v.data == data && v.size == size) {
      ++v.refs;
      return true;
    }
  }
  if (g_unsharedViewCount >= t_memSharable::kMaxEntries) return false;
  g_unsharedViews[g_unsharedViewCount++] = {data, size, 1};
  return true;
}

void ReleaseUnsharedView(const u8* data, size_t size) {
  for (int i = 0; i < g_unsharedViewCount; ++i) {
    t_unsharedView& v = g_unsharedViews[i];
    if (v.data != data || v.size != size) continue;
    if (--v.refs <= 0) {
      // Order carries no meaning here, so the last row fills the gap.
      v = g_unsharedViews[--g_unsharedViewCount];
      g_unsharedViews[g_unsharedViewCount] = {};
    }
    return;
  }
}

// Compared as integers: the ranges usually lie in different objects.
bool Overlaps(const u8* a, size_t alen, const u8* b, size_t blen) {
  const uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
  const uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + blen && b0 < a0 + alen;
}

}  // namespace

t_memSharable::t_entry* t_memSharable::FindByName(const u16* name) {
  for (int i = 0; i < m_FilemappingTableLength; ++i) {
    if (s_strcmp16(m_FilemappingTable[i].name, name) == 0) return &m_FilemappingTable[i];
  }
  return nullptr;
}

t_memSharable::t_entry* t_memSharable::FindById(u64 id) {
  for (int i = 0; i < m_FilemappingTableLength; ++i) {
    if (m_FilemappingTable[i].id == id) return &m_FilemappingTable[i];
  }
  return nullptr;
}

bool t_memSharable::Append(const u16* name, int nameLen, u8* data, size_t size, bool owned, bool image,
                           bool paged, u64& id) {
  // Without a constructor the table is zero-initialised before any code runs,
  // so no other file's static initialiser can see it unset or have its blocks
  // wiped by a later initialiser.
  static_assert(std::is_trivially_default_constructible_v<t_entry>, "the block table must be constant-initialised");
  if (m_FilemappingTableLength >= kMaxEntries) return false;
  t_entry& e = m_FilemappingTable[m_FilemappingTableLength++];
  for (int i = 0; i < nameLen; ++i) e.name[i] = name[i];
  e.name[nameLen] = 0;
  e.data = data;
  e.size = size;
  e.refs = 1;
  e.owned = owned;
  e.image = image;
  e.paged = paged;
  e.id = id = ++g_uLastEntryId;
  return true;
}

void t_memSharable::Take(u8* data, size_t size, u64 id, bool unsharedView) {
  m_pData = data;
  m_uSize = size;
  m_uEntryId = id;
  m_bUnsharedView = unsharedView;
}

const char* t_memSharable::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoName: return "no block name";
    case e_refusedLongName: return "block name too long";
    case e_refusedTooSmall: return "the block is smaller than asked";
    case e_refusedReadOnly: return "the block is a read-only image";
    case e_refusedUnknownName: return "no block of that name";
    case e_refusedTableFull: return "the block table is full";
    case e_refusedNoMemory: return "no memory for the block";
    case e_refusedNoSlot: return "no data-file slot of that name";
    case e_refusedNoProvider: return "no provider of data-file bytes";
    case e_refusedNoBytes: return "the data file is not mapped";
    case e_refusedViewTableFull: return "the table of unshared views is full";
    case e_refusedNegativeSize: return "negative block size";
  }
  return "unknown";
}

int t_memSharable::Refuse(e_refusal why) {
  m_eRefusal = why;
  return 0;
}

int t_memSharable::Create(bool create, const u16* name, unsigned size, const u16* fileName, unsigned,
                          unsigned, unsigned, unsigned) {
  Destroy();
  m_eRefusal = e_accepted;
  if (!name) return Refuse(e_refusedNoName);
  // A longer name is refused: cut to 511 units it could be another block's name.
  const int nameLen = s_strnlen16(name, kNameCapacity);
  if (nameLen >= kNameCapacity) return Refuse(e_refusedLongName);

  if (t_entry* e = FindByName(name)) {
    if (!fileName) {
      // The caller will use `size` bytes of it; a writable request must not be
      // handed a read-only image.
      if (e->size < size) return Refuse(e_refusedTooSmall);
      if (create && e->image) return Refuse(e_refusedReadOnly);
    }
    ++e->refs;
    Take(e->data, e->size, e->id, false);
    return 1;
  }

  if (!fileName) {
    if (!create) return Refuse(e_refusedUnknownName);
    if (m_FilemappingTableLength >= kMaxEntries) return Refuse(e_refusedTableFull);
    bool paged = false;
    u8* block = NewZeroedBlock(size, paged);
    if (!block) return Refuse(e_refusedNoMemory);
    u64 id = 0;
    if (!Append(name, nameLen, block, size, true, false, paged, id)) {
      FreeBlock(block, size, paged);
      return Refuse(e_refusedTableFull);
    }
    Take(block, size, id, false);
    return 1;
  }

  const int slot = FindDataFileSlot16(fileName);
  if (slot < 0) return Refuse(e_refusedNoSlot);
  t_dictBaseProvider* provider = GetDictBaseProvider();
  if (!provider) return Refuse(e_refusedNoProvider);
  const u8* bytes = nullptr;
  size_t length = 0;
  if (!provider->GetDictBase(static_cast<unsigned>(slot), bytes, length) || !bytes || length == 0)
    return Refuse(e_refusedNoBytes);
  // Read-only bytes of the facade; see GetData.
  u8* data = const_cast<u8*>(bytes);

  if (s_strcmp16(name, kUnsharedBlockName) == 0) {
    if (!TakeUnsharedView(bytes, length)) return Refuse(e_refusedViewTableFull);
    Take(data, length, 0, true);
    return 1;
  }
  if (m_FilemappingTableLength >= kMaxEntries) return Refuse(e_refusedTableFull);
  // A small image is read from a copy of its own: the file behind the mapping
  // may be cut or rewritten while the engine runs, and a copy can neither
  // fault nor change under a reader that verified it once. The mapping's
  // pages the copy read are then given back, so the image is resident once.
  bool owned = false;
  if (length <= kOwnedCopyLimit) {
    u8* copy = static_cast<u8*>(std::malloc(length));
    if (!copy) return Refuse(e_refusedNoMemory);
    std::memcpy(copy, bytes, length);
    provider->ReleasePages(bytes, length);
    data = copy;
    owned = true;
  }
  u64 id = 0;
  if (!Append(name, nameLen, data, length, owned, true, false, id)) {
    if (owned) std::free(data);
    return Refuse(e_refusedTableFull);
  }
  Take(data, length, id, false);
  return 1;
}

void t_memSharable::Destroy() {
  if (!m_pData) return;
  if (m_bUnsharedView) {
    ReleaseUnsharedView(m_pData, m_uSize);
  } else if (t_entry* e = FindById(m_uEntryId)) {
    if (--e->refs <= 0) {
      if (e->owned) FreeBlock(e->data, e->size, e->paged);
      const int at = static_cast<int>(e - m_FilemappingTable);
      for (int i = at + 1; i < m_FilemappingTableLength; ++i) m_FilemappingTable[i - 1] = m_FilemappingTable[i];
      m_FilemappingTable[--m_FilemappingTableLength] = {};
    }
  }
  Take(nullptr, 0, 0, false);
}

int t_memSharable::GetTableLength() { return m_FilemappingTableLength; }

bool t_memSharable::GetBlockInfo(int i, t_blockInfo& out) {
  if (i < 0 || i >= m_FilemappingTableLength) return false;
  const t_entry& e = m_FilemappingTable[i];
  out = t_blockInfo{e.name, e.data, e.size, e.owned, e.image};
  return true;
}

void t_memSharable::SwapHandle(t_memSharable& other) {
  if (&other == this) return;
  u8* data = m_pData;
  const size_t size = m_uSize;
  const u64 id = m_uEntryId;
  const bool unshared = m_bUnsharedView;
  Take(other.m_pData, other.m_uSize, other.m_uEntryId, other.m_bUnsharedView);
  other.Take(data, size, id, unshared);
}

int t_shareMem::CreateMem(const u16* name, int size) {
  if (size < 0) {
    Destroy();
    return Refuse(e_refusedNegativeSize);
  }
  return Create(true, name, static_cast<unsigned>(size) + kHeaderArea, nullptr);
}

bool IsDictBaseInUse(const u8* data, size_t size) {
  if (!data) return false;
  // An empty range asks about the byte at data.
  const size_t len = size ? size : 1;
  for (int i = 0; i < t_memSharable::m_FilemappingTableLength; ++i) {
    const t_memSharable::t_entry& e = t_memSharable::m_FilemappingTable[i];
    if (!e.owned && Overlaps(e.data, e.size, data, len)) return true;
  }
  for (int i = 0; i < g_unsharedViewCount; ++i) {
    if (Overlaps(g_unsharedViews[i].data, g_unsharedViews[i].size, data, len)) return true;
  }
  return false;
}
