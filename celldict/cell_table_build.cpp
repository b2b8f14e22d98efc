#include "celldict/cell_table_build.h"

#include <cstring>
#include <new>

#include "celldict/qdix_layout.h"
#include "dict/cell_layout.h"
#include "dict/dict_folder_path.h"
#include "dict/lumo_ui.h"
#include "dict/table_unicode_index.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/file_read.h"
#include "runtime/file_write.h"

using namespace n_cellLayout;

namespace {

constexpr u32 c_nNoCap = 0xFFFFFFFFu;
// The size estimates of the budgets.
constexpr u64 c_nTotalBase = 129844;
constexpr u64 c_nFileBase = 21844;
constexpr u64 c_nBytesPerWord = 46;
constexpr u64 c_nCodeBytesPerCappedWord = 16;
constexpr u32 c_nSmallSecondLimit = 1048576;
// Header counts read into a node, in this order.
constexpr size_t c_aCountOffsets[4] = {n_qdixLayout::c_nOffBudgetWords, n_qdixLayout::c_nOffGroupWordCount,
                                       n_qdixLayout::c_nOffBudgetBytes, n_qdixLayout::c_nOffGroupCodeBytes};
constexpr int c_nWordsCount = 1;
constexpr int c_nCodeBytesCount = 3;
constexpr u16 c_nLastSyllable = c_nWrittenPyCount - 1;

struct t_wordNode {
  u32 m_nOffset;   // of the codes in the code area
  u16 m_nLenWeight;
  t_wordNode* m_pNext;
};
struct t_codeGroup {
  t_codeGroup* m_pNext;
  t_wordNode m_sentinel;
  u16 m_nCode;
  u32 m_nStart = 0;
  t_codeGroup* m_pBucketNext = nullptr;
};
struct t_sylHead {
  t_codeGroup* m_pFirst;
  u16 m_nGroups;
};

int Units(const u16* s, int cap) {
  for (int i = 0; i < cap; ++i)
    if (s[i] == 0) return i;
  return -1;
}

u64 EstiNum(u64 bytes, int mode) {
  if (mode == 0) return bytes < c_nTotalBase ? 0 : (bytes - c_nTotalBase) / c_nBytesPerWord;
  return bytes / c_nBytesPerWord;
}

bool AppendPath(u16* out, int cap, const u16* folder, const u16* name) {
  const int fn = Units(folder, cap), nn = Units(name, cap);
  if (fn < 0 || nn < 0) return false;
  const bool slash = fn > 0 && folder[fn - 1] == u'/';
  if (fn + (slash ? 0 : 1) + nn >= cap) return false;
  std::memcpy(out, folder, sizeof(u16) * static_cast<size_t>(fn));
  int at = fn;
  if (!slash) out[at++] = u'/';
  std::memcpy(out + at, name, sizeof(u16) * static_cast<size_t>(nn + 1));
  return true;
}

}  // namespace

class t_qdxBuilder_new {
 public:
  t_qdxBuilder_new(t_extDict_new& owner, const CTableUnicodeIndex& tb, const t_lumo_Ui& ui)
      : m_r(owner), m_rTb(tb), m_rUi(ui) {
    m_nTotalLimit = owner.m_nSizeLimit;
    m_nSecondLimit = owner.m_nSecondLimit;
    m_fFactor = m_nSecondLimit <= c_nSmallSecondLimit ? 1.6f : 2.0f;
  }
  bool Init() {
    m_pHeads = static_cast<t_sylHead*>(m_r.Malloc(sizeof(t_sylHead) * c_nWrittenPyCount));
    if (!m_pHeads) return false;
    for (u32 s = 0; s < c_nWrittenPyCount; ++s) m_pHeads[s] = t_sylHead{nullptr, 0};
    return true;
  }

  u64 TotalEstimate() const { return 2 * m_aTotals[c_nCodeBytesCount] + 14 * m_aTotals[c_nWordsCount] + c_nTotalBase; }
  u64 FileEstimate() const {
    const float v = static_cast<float>(m_aTotals[c_nCodeBytesCount] + 2 * m_aTotals[c_nWordsCount] + c_nFileBase) / m_fFactor;
    return static_cast<u64>(v);
  }

  // Files taken from the (sorted) list; sets the word cap of the last one.
  int ParseHeader(t_extDict_new::t_qdxNode*& head) {
    int counted = 0;
    for (t_extDict_new::t_qdxNode* node = head; node; node = node->m_pNext) {
      if (node->m_aCounts[c_nCodeBytesCount] == 0) {
        if (node == head) head = node->m_pNext;
        continue;
      }
      const u64 prevTotal = TotalEstimate(), prevFile = FileEstimate();
      for (int k = 0; k < 4; ++k) m_aTotals[k] += static_cast<u32>(node->m_aCounts[k]);
      const u64 total = TotalEstimate(), file = FileEstimate();
      const bool overTotal = total > m_nTotalLimit, overFile = file > m_nSecondLimit;
      if (overTotal || overFile) {
        u64 capT = c_nNoCap, capF = c_nNoCap;
        if (overTotal)
          capT = counted == 0 ? EstiNum(m_nTotalLimit, 0)
                              : EstiNum(prevTotal < m_nTotalLimit ? m_nTotalLimit - prevTotal : 0, 1);
        if (overFile) {
          const u64 room = counted == 0 ? m_nSecondLimit : (prevFile < m_nSecondLimit ? m_nSecondLimit - prevFile : 0);
          capF = EstiNum(static_cast<u64>(static_cast<float>(room) * m_fFactor), counted == 0 ? 0 : 1);
        }
        u64 cap = capT < capF ? capT : capF;
        const u64 fileWords = static_cast<u64>(node->m_aCounts[c_nWordsCount]);
        if (cap > fileWords) cap = fileWords;
        m_nCap = static_cast<u32>(cap);
        m_bCapped = true;
        for (int k = 0; k < 4; ++k) m_aTotals[k] -= static_cast<u32>(node->m_aCounts[k]);
        m_aTotals[0] += cap;
        m_aTotals[1] += cap;
        m_aTotals[2] += c_nCodeBytesPerCappedWord * cap;
        m_aTotals[3] += c_nCodeBytesPerCappedWord * cap;
        m_nTaken = counted + 1;
        return m_nTaken;
      }
      ++counted;
    }
    m_nCap = 0;
    m_nTaken = counted;
    return counted;
  }

  bool MakeBuffer() {
    m_nCodeSize = m_aTotals[c_nCodeBytesCount];
    m_pCodes = static_cast<u8*>(m_r.Malloc(m_nCodeSize ? m_nCodeSize : 1));
    return m_pCodes != nullptr;
  }

  u16 CodeAt(const t_wordNode* w, int i) const { return static_cast<u16>(ReadLe16(m_pCodes + w->m_nOffset + 2 * i)); }
  static int Syllables(const t_wordNode* w) { return w->m_nLenWeight >> 12; }

  // First code, then length, then the other codes: -1, 1, or 2 for equal words.
  int Compare(const t_wordNode* a, const t_wordNode* b) const {
    if (CodeAt(a, 0) != CodeAt(b, 0)) return CodeAt(a, 0) < CodeAt(b, 0) ? -1 : 1;
    if (Syllables(a) != Syllables(b)) return Syllables(a) < Syllables(b) ? -1 : 1;
    for (int i = 1; i < Syllables(a); ++i)
      if (CodeAt(a, i) != CodeAt(b, i)) return CodeAt(a, i) < CodeAt(b, i) ? -1 : 1;
    return 2;
  }

  // false when the word equals one of the group.
  bool InsertNode(t_wordNode* w, t_wordNode* sentinel) {
    t_wordNode* prev = sentinel;
    for (t_wordNode* cur = sentinel->m_pNext; cur; prev = cur, cur = cur->m_pNext) {
      const int c = Compare(w, cur);
      if (c == 2) return false;
      if (c < 0) break;
    }
    w->m_pNext = prev->m_pNext;
    prev->m_pNext = w;
    return true;
  }

  // Reads the grouped words of one file; false on a build failure (memory,
  // too many groups). A file that ends early or lies is read as far as it goes.
  bool Traverse(const t_fileRead& file, int index) {
    const t_byteCursor c(file.Data(), static_cast<size_t>(file.GetFileSize()));
    i32 total = 0;
    u32 tableCount = 0;
    if (!c.I32At(n_qdixLayout::c_nOffGroupWordCount, total) || total < 0) return true;
    size_t at = n_qdixLayout::c_nHeaderSize;
    if (!c.U32At(at, tableCount)) return true;
    at += 4;
    for (u32 k = 0; k < tableCount; ++k) {
      i16 nameBytes = 0;
      if (!c.I16At(at + 2, nameBytes) || nameBytes < 0 || !c.Has(at + 4, static_cast<size_t>(nameBytes))) return true;
      at += 4 + static_cast<size_t>(nameBytes);
    }
    const bool capped = m_bCapped && index == m_nTaken - 1;
    u32 counter = 0;
    i32 handed = 0;
    while (handed < total) {
      u16 words = 0;
      i16 pyBytes = 0;
      if (!c.U16At(at, words) || !c.I16At(at + 2, pyBytes) || pyBytes < 0 || (pyBytes % 2) ||
          !c.Has(at + 4, static_cast<size_t>(pyBytes)))
        return true;
      const u8* ids = c.Data() + at + 4;
      const int syl = pyBytes / 2;
      at += 4 + static_cast<size_t>(pyBytes);
      for (u16 k = 0; k < words && handed < total; ++k, ++handed) {
        i16 len = 0;
        u16 extra = 0;
        if (!c.I16At(at, len) || len < 0 || (len % 2) || !c.U16At(at + 2 + static_cast<size_t>(len), extra) ||
            !c.Has(at + 4 + static_cast<size_t>(len), extra))
          return true;
        const u8* text = c.Data() + at + 2;
        at += 4 + static_cast<size_t>(len) + extra;
        if (syl < c_nWrittenMinChars || syl > c_nWrittenMaxChars || len / 2 != syl) continue;
        u16 codes[c_nWrittenMaxChars];
        bool ok = true;
        for (int i = 0; i < syl && ok; ++i) {
          const u16 py = static_cast<u16>(ReadLe16(ids + 2 * i));
          int idx = 0;
          ok = py <= c_nLastSyllable && m_rTb.UnicodeToIndex(static_cast<u16>(ReadLe16(text + 2 * i)), &idx, 1, py, 0) == 1 &&
               idx >= c_nCodeBase && idx <= 0xFFFF;
          codes[i] = static_cast<u16>(idx);
        }
        if (!ok) continue;
        if (capped) {
          if (counter >= m_nCap) return true;
          ++counter;
        }
        const u16 firstPy = static_cast<u16>(ReadLe16(ids));
        t_lumo_Scope scope;
        if (!m_rUi.convertPyId(firstPy, &scope)) continue;
        const u32 rel = codes[0] - c_nCodeBase;
        if (rel < scope.start || rel > scope.end) continue;
        if (!AddWord(firstPy, codes, syl)) return false;
      }
    }
    return true;
  }

  bool AddWord(u16 py, const u16* codes, int syl) {
    // A file whose header understates its code bytes stops fitting here.
    if (m_nCodePos + 2 * static_cast<u64>(syl) > m_nCodeSize) return true;
    const u32 mark = m_r.m_nUsed;
    auto* w = static_cast<t_wordNode*>(m_r.Malloc(sizeof(t_wordNode)));
    if (!w) return false;
    for (int i = 0; i < syl; ++i) StoreLe16(m_pCodes + m_nCodePos + 2 * i, codes[i]);
    *w = t_wordNode{static_cast<u32>(m_nCodePos), static_cast<u16>(syl << 12 | c_nWrittenWeight), nullptr};
    t_sylHead& head = m_pHeads[py];
    t_codeGroup** link = &head.m_pFirst;
    while (*link && (*link)->m_nCode < codes[0]) link = &(*link)->m_pNext;
    if (*link && (*link)->m_nCode == codes[0]) {
      if (!InsertNode(w, &(*link)->m_sentinel)) {
        m_r.m_nUsed = mark;  // the duplicate gives its node back
        return true;
      }
    } else {
      if (m_nGroups >= c_nWrittenMaxGroups) {
        m_r.m_eError = t_extDict_new::e_buildTooManyGroups;
        return false;
      }
      auto* g = static_cast<t_codeGroup*>(m_r.Malloc(sizeof(t_codeGroup)));
      if (!g) return false;
      new (g) t_codeGroup{*link, t_wordNode{0, 0, w}, codes[0]};
      *link = g;
      ++head.m_nGroups;
      ++m_nGroups;
    }
    m_nCodePos += 2 * static_cast<u64>(syl);
    return true;
  }

  int BuildToBin(const u16* path) {
    u64 d = 0;
    for (u32 s = 0; s < c_nWrittenPyCount; ++s)
      for (const t_codeGroup* g = m_pHeads[s].m_pFirst; g; g = g->m_pNext)
        for (const t_wordNode* w = g->m_sentinel.m_pNext; w; w = w->m_pNext) d += WordEntrySize(Syllables(w));
    if (d >= c_nWrittenMaxData) return m_r.Fail(t_extDict_new::e_buildDataTooLarge);
    const u64 n = m_nGroups;
    const u64 size = c_nWrittenCodeOffset + 4 * n + d;
    u8* out = static_cast<u8*>(m_r.Malloc(size));
    auto** buckets = static_cast<t_codeGroup**>(m_r.Malloc(sizeof(t_codeGroup*) * c_nBucketCount));
    if (!out || !buckets) return 0;
    std::memset(out, 0, static_cast<size_t>(size));
    for (u32 b = 0; b < c_nBucketCount; ++b) buckets[b] = nullptr;
    u8* recs = out + c_nWrittenCodeOffset + 4 * n;
    u32 pos = 0;
    for (u32 s = 0; s < c_nWrittenPyCount; ++s) {
      for (t_codeGroup* g = m_pHeads[s].m_pFirst; g; g = g->m_pNext) {
        g->m_nStart = pos;
        for (const t_wordNode* w = g->m_sentinel.m_pNext; w; w = w->m_pNext) {
          const int k = Syllables(w);
          recs[pos] = static_cast<u8>(k << c_nCharCountShift | (c_nWrittenWeight >> 8));
          recs[pos + 1] = static_cast<u8>(c_nWrittenWeight & 0xFF);
          std::memcpy(recs + pos + 2, m_pCodes + w->m_nOffset, 2 * static_cast<size_t>(k));
          pos += static_cast<u32>(WordEntrySize(k));
        }
        // The first group of a bucket heads it; later ones follow right behind the head.
        t_codeGroup*& head = buckets[g->m_nCode & c_nBucketMask];
        if (!head) {
          head = g;
        } else {
          g->m_pBucketNext = head->m_pBucketNext;
          head->m_pBucketNext = g;
        }
      }
      StoreLe32(out + c_nWrittenPyIndexOffset + 4 * s, pos);
    }
    u32 entry = 0;
    for (u32 b = 0; b < c_nBucketCount; ++b) {
      StoreLe16(out + c_nWrittenBucketOffset + 2 * b, entry);
      for (const t_codeGroup* g = buckets[b]; g; g = g->m_pBucketNext)
        StoreLe32(out + c_nWrittenCodeOffset + 4 * size_t{entry++}, MakeCodeEntry(g->m_nCode, g->m_nStart));
    }
    const u32 header[c_nWrittenHeaderWords] = {c_nWrittenMarker,
                                               c_nWrittenVersion,
                                               static_cast<u32>(c_nWrittenPyIndexOffset),
                                               c_nWrittenPyCount,
                                               static_cast<u32>(c_nWrittenBucketOffset),
                                               c_nBucketCount,
                                               static_cast<u32>(c_nWrittenCodeOffset),
                                               static_cast<u32>(n),
                                               static_cast<u32>(c_nWrittenCodeOffset + 4 * n),
                                               static_cast<u32>(d)};
    for (size_t i = 0; i < c_nWrittenHeaderWords; ++i) StoreLe32(out + 4 * i, header[i]);
    t_fileWrite fw;
    if (fw.Open(path, t_fileWrite::sc_nModeCreate) != 1 || fw.Write(out, static_cast<int>(size)) != 1 || fw.Close() != 1)
      return m_r.Fail(t_extDict_new::e_buildWriteFailed);
    return 1;
  }

  u32 Cap() const { return m_bCapped ? m_nCap : 0; }

 private:
  t_extDict_new& m_r;
  const CTableUnicodeIndex& m_rTb;
  const t_lumo_Ui& m_rUi;
  u64 m_nTotalLimit = 0, m_nSecondLimit = 0;
  float m_fFactor = 1.6f;
  u64 m_aTotals[4] = {};
  u32 m_nCap = 0;
  bool m_bCapped = false;
  int m_nTaken = 0;
  t_sylHead* m_pHeads = nullptr;
  u8* m_pCodes = nullptr;
  u64 m_nCodeSize = 0, m_nCodePos = 0;
  u32 m_nGroups = 0;
};

const char* t_extDict_new::ErrorText(e_buildError e) {
  switch (e) {
    case e_buildOk: return "built";
    case e_buildNoMemory: return "work buffer used up";
    case e_buildNoTables: return "character tables missing";
    case e_buildTooManyGroups: return "too many code groups";
    case e_buildDataTooLarge: return "word records too large";
    case e_buildPathTooLong: return "path too long";
    case e_buildWriteFailed: return "write failed";
  }
  return "?";
}

t_extDict_new::t_extDict_new(u32 sizeLimit, u32 secondLimit, u8* buffer, const u16* folder)
    : m_nSizeLimit(buffer ? sizeLimit : 0), m_nSecondLimit(secondLimit), m_pBuffer(buffer) {
  if (folder) {
    int i = 0;
    for (; i < c_nPathUnits - 1 && folder[i]; ++i) m_szFolder[i] = folder[i];
    m_szFolder[i] = 0;
  }
}

void* t_extDict_new::Malloc(u64 n) {
  const u64 need = (n + 7) & ~u64{7};
  if (!m_pBuffer || need > m_nSizeLimit - m_nUsed) {
    Fail(e_buildNoMemory);
    return nullptr;
  }
  void* p = m_pBuffer + m_nUsed;
  m_nUsed += static_cast<u32>(need);
  return p;
}

int t_extDict_new::AddQDX(const u16* path) {
  if (!path || m_nFiles >= c_nMaxFiles) return 0;
  const int n = Units(path, c_nPathUnits / 2);
  if (n < 0) return 0;
  auto* node = static_cast<t_qdxNode*>(Malloc(sizeof(t_qdxNode)));
  if (!node) return 0;
  std::memset(node, 0, sizeof *node);
  std::memcpy(node->m_szPath, path, sizeof(u16) * static_cast<size_t>(n));
  node->m_pNext = m_pHead;
  m_pHead = node;
  ++m_nFiles;
  return 1;
}

const t_extDict_new::t_qdxNode* t_extDict_new::GetLoadQdixInfo(i32& filesTaken, i32& wordCap) const {
  filesTaken = m_nFilesTaken;
  wordCap = m_nWordCap;
  return m_pHead;
}

int t_extDict_new::Build() {
  m_eError = e_buildOk;
  m_nFilesTaken = m_nWordCap = 0;
  // Header counts; a file that does not open, is shorter than its header or
  // counts below 0 keeps zero counts and is dropped by the selection.
  t_qdxNode* sorted[c_nMaxFiles];
  int n = 0;
  for (t_qdxNode* node = m_pHead; node && n < c_nMaxFiles; node = node->m_pNext) {
    std::memset(node->m_aCounts, 0, sizeof node->m_aCounts);
    t_fileRead f;
    if (f.Open(node->m_szPath) == 1) {
      const t_byteCursor c(f.Data(), static_cast<size_t>(f.GetFileSize()));
      i32 v[4];
      bool ok = c.Size() >= n_qdixLayout::c_nHeaderSize;
      for (int k = 0; k < 4 && ok; ++k) ok = c.I32At(c_aCountOffsets[k], v[k]) && v[k] >= 0;
      if (ok) std::memcpy(node->m_aCounts, v, sizeof v);
    }
    sorted[n++] = node;
  }
  // Stable sort by code bytes, ascending.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && sorted[j - 1]->m_aCounts[c_nCodeBytesCount] > sorted[j]->m_aCounts[c_nCodeBytesCount]; --j) {
      t_qdxNode* t = sorted[j];
      sorted[j] = sorted[j - 1];
      sorted[j - 1] = t;
    }
  for (int i = 0; i < n; ++i) sorted[i]->m_pNext = i + 1 < n ? sorted[i + 1] : nullptr;
  m_pHead = n ? sorted[0] : nullptr;

  u16 path[c_nPathUnits];
  if (!AppendPath(path, c_nPathUnits, m_szFolder, u"lumo_cell.bin")) return Fail(e_buildPathTooLong);
  u16 tbPath[c_nPathUnits], uiPath[c_nPathUnits];
  CTableUnicodeIndex tb;
  t_lumo_Ui ui;
  if (!AppendPath(tbPath, c_nPathUnits, t_DictFolderPath::ms_szSysDictFolderPath, u"lumo_tb.bin") ||
      !AppendPath(uiPath, c_nPathUnits, t_DictFolderPath::ms_szSysDictFolderPath, u"lumo_ui.bin") ||
      !tb.Attach(tbPath) || !ui.Attach(uiPath))
    return Fail(e_buildNoTables);

  const u32 mark = m_nUsed;
  t_qdxBuilder_new builder(*this, tb, ui);
  int taken = 0;
  if (builder.Init()) {
    t_qdxNode* head = m_pHead;
    taken = builder.ParseHeader(head);
    m_pHead = head;
  }
  int result = 0;
  if (m_eError == e_buildOk && builder.MakeBuffer()) {
    bool ok = true;
    int index = 0;
    for (t_qdxNode* node = m_pHead; node && index < taken && ok; node = node->m_pNext, ++index) {
      t_fileRead f;
      if (f.Open(node->m_szPath) == 1) ok = builder.Traverse(f, index);
    }
    if (ok) result = builder.BuildToBin(path);
  }
  m_nFilesTaken = taken;
  m_nWordCap = static_cast<i32>(builder.Cap());
  // The builder's memory is given back; the file nodes stay for the caller.
  m_nUsed = mark;
  return result;
}
