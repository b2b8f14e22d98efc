#include "convert/entry_loader_shown.h"

#include <algorithm>
#include <cstring>

#include "runtime/parameters.h"

namespace {

e_wordKeyKind ShownKeyKind(u32 type) {
  return type == e_dictSysEmoticonA || type == e_dictSysEmoticonB ? e_keyNoNotes : e_keyPlain;
}

}  // namespace

const t_shownWords::entrySt* t_shownWords::FindRecord(const u16* word, int bytes, e_wordKeyKind kind, u32* slot,
                                                      u32* hash) const {
  const u32 h = t_arrayWord::WordKeyHash(word, bytes, kind);
  if (hash) *hash = h;
  if (!MayHold(h)) {
    if (slot && IsIndexed()) *slot = FreeSlot(h);
    return nullptr;
  }
  if (!IsIndexed()) {
    // The records of a few pages, read where they were just written.
    for (int i = 0; i < m_nShownCount; ++i) {
      const entrySt* r = &m_aRecords[i];
      if (r->hash == h && t_arrayWord::WordKeyCompare(r->text, r->bytes, e_keyPlain, word, bytes, kind) == 0) return r;
    }
    return nullptr;
  }
  const u32 mask = sc_nSlots - 1;
  // Fewer records than slots: every probe run ends at a free slot.
  for (u32 i = h & mask;; i = (i + 1) & mask) {
    const u32 v = m_aSlots[i];
    if (!IsTaken(v)) {
      if (slot) *slot = i;
      return nullptr;
    }
    const entrySt* r = &m_aRecords[(v & sc_nSlotIndexMask) - 1];
    if (r->hash == h && t_arrayWord::WordKeyCompare(r->text, r->bytes, e_keyPlain, word, bytes, kind) == 0) return r;
  }
}

u32 t_shownWords::FreeSlot(u32 hash) const {
  const u32 mask = sc_nSlots - 1;
  u32 i = hash & mask;
  while (IsTaken(m_aSlots[i])) i = (i + 1) & mask;
  return i;
}

bool t_shownWords::AddToElmArray(const t_candEntry* e, entrySt* record) {
  TakeKeptPage();
  return e && AddWord(t_keptWord{e->m_pWord, e->m_pWord ? e->m_nWordBytes : 0, static_cast<u32>(e->m_eDictType), 0, nullptr, nullptr}, record);
}

bool t_shownWords::AddWord(const t_keptWord& w, entrySt* record) {
  // Records are taken in order: the index covers exactly the first
  // m_nShownCount of them.
  if (!m_pHeap || m_nShownCount >= sc_nRecords || record != &m_aRecords[m_nShownCount]) return false;
  const e_wordKeyKind kind = ShownKeyKind(w.type);
  const u16* word = w.word;
  const int bytes = w.bytes;
  u32 slot = 0, hash = 0;
  if (const entrySt* had = FindRecord(word, bytes, kind, &slot, &hash)) {
    const_cast<entrySt*>(had)->deleted = 0;
    return false;
  }
  const int units = t_arrayWord::KeyUnits(word, bytes, kind);
  if (units > 0x7FFF / 2) return false;  // beyond what a record's length holds
  u16* text = static_cast<u16*>(m_pHeap->Alloc(static_cast<size_t>(units + 1) * 2));
  if (!text) return false;
  if (kind == e_keyPlain) {
    for (int i = 0; i < units; ++i) text[i] = word[i];
    text[units] = 0;
  } else {
    t_arrayWord::ExtractChineseChar(word, text, bytes, units + 1);
  }
  record->text = text;
  record->bytes = static_cast<i16>(units * 2);
  record->deleted = 0;
  record->sysWord = w.sysWord;
  // Lookups weigh the text as a plain key; a word whose own length differs
  // from its text's (an odd byte count) hashes apart from it, and its record
  // goes where the text's probe leads. A plain word of whole units is its
  // text, and its hash is the one just taken.
  record->hash = kind == e_keyPlain && bytes == units * 2 ? hash : t_arrayWord::WordKeyHash(text, units * 2, e_keyPlain);
  const bool indexed = IsIndexed();
  ++m_nShownCount;
  if (indexed) {
    if (record->hash != hash) slot = FreeSlot(record->hash);
    m_aSlots[slot] = m_nGeneration << sc_nSlotIndexBits | static_cast<u32>(m_nShownCount);
  } else if (IsIndexed()) {
    // Past the few records a scan reads: the table takes them all.
    if (!m_bSlotsCleared) {
      std::fill(m_aSlots.begin(), m_aSlots.end(), 0u);
      m_bSlotsCleared = true;
    }
    for (int i = 0; i < m_nShownCount; ++i)
      m_aSlots[FreeSlot(m_aRecords[i].hash)] = m_nGeneration << sc_nSlotIndexBits | static_cast<u32>(i + 1);
  }
  m_aFilter[FilterBit(record->hash) / 64] |= u64{1} << (FilterBit(record->hash) % 64);
  return true;
}

int t_shownWords::SetOffset(t_candEntry* const* page, int n) {
  TakeKeptPage();
  t_keptWord words[sc_nKeptWords];
  int done = 0;
  for (int i = 0; page && i < n;) {
    int k = 0;
    for (; i < n && k < sc_nKeptWords; ++i)
      if (const t_candEntry* e = page[i]) words[k++] = t_keptWord{e->m_pWord, e->m_pWord ? e->m_nWordBytes : 0, static_cast<u32>(e->m_eDictType), 0, nullptr, nullptr};
    done += AddWords(words, k);
  }
  return done;
}

int t_shownWords::AddWords(const t_keptWord* words, int n) {
  int done = 0;
  for (int i = 0; i < n; ++i) {
    const t_keptWord& w = words[i];
    if (m_nShownCount < sc_nRecords && AddWord(w, &m_aRecords[m_nShownCount])) {
      ++done;
      continue;
    }
    // Shown before: AddWord cleared its mark (or, with the records used up,
    // it is cleared here).
    if (const entrySt* had = FindRecord(w.word, w.bytes, ShownKeyKind(w.type))) {
      const_cast<entrySt*>(had)->deleted = 0;
      ++done;
    }
  }
  return done;
}

void t_shownWords::KeepPage(t_candEntry* const* page, int n, const u16* const* built) {
  TakeKeptPage();
  if (!page || n <= 0) return;
  if (n > sc_nKeptWords) {
    (void)SetOffset(page, n);
    return;
  }
  for (int i = 0; i < n; ++i)
    if (const t_candEntry* e = page[i])
      m_aKept[m_nKept++] = t_keptWord{e->m_pWord, e->m_pWord ? e->m_nWordBytes : 0, static_cast<u32>(e->m_eDictType),
                                      0, e, built ? built[i] : nullptr};
}

bool t_shownWords::ShowsSysWord(u32 sysWord) const {
  if (m_nKept) const_cast<t_shownWords*>(this)->TakeKeptPage();
  // Past the few records of the first pages the text answers alone.
  if (sysWord == 0 || m_nShownCount > sc_nScannedRecords) return false;
  for (int i = 0; i < m_nShownCount; ++i)
    if (m_aRecords[i].sysWord == sysWord) return !m_aRecords[i].deleted;
  return false;
}

void t_shownWords::TakeKeptPage() {
  if (m_nKept == 0) return;
  const int n = m_nKept;
  m_nKept = 0;
  // Named now, on the way to a further page: most kept pages are never taken.
  for (int i = 0; m_pfnNamer && i < n; ++i) {
    t_keptWord& w = m_aKept[i];
    if (w.type == e_dictSys && w.built) w.sysWord = m_pfnNamer(m_pNamerContext, w.record, w.built);
  }
  (void)AddWords(&m_aKept[0], n);
}

bool t_shownWords::CheckAndAddWordKey(const u16* word, int bytes, EDictType type) const {
  // A kept page is taken in before its words are asked about.
  if (m_nKept) const_cast<t_shownWords*>(this)->TakeKeptPage();
  if (m_nShownCount == 0) return false;
  const entrySt* r = FindRecord(word, word ? bytes : 0, e_keyPlain);
  if (r && !r->deleted) return true;
  if (type == e_dictSysEmoticonA || type == e_dictSysEmoticonB) {
    r = FindRecord(word, word ? bytes : 0, e_keyNoNotes);
    return r && !r->deleted;
  }
  return false;
}

void t_shownWords::SetPageDelete() {
  t_parameters* p = t_parameters::GetInstance();
  TakeKeptPage();
  if (!p || p->IsGetNextPage() || m_nShownCount == 0) return;
  for (u32 i = p->GetPageStart(); i < static_cast<u32>(m_nShownCount); ++i) m_aRecords[i].deleted = 1;
}

void t_shownWords::InitOffset() {
  m_nKept = 0;
  for (int i = 0; i < m_nShownCount; ++i) m_aRecords[i].deleted = 1;
  m_nShownCount = 0;
  std::memset(m_aFilter, 0, sizeof m_aFilter);
  // The slots of the input forgotten turn free with the next generation.
  if (++m_nGeneration >= sc_nGenerations) {
    std::fill(m_aSlots.begin(), m_aSlots.end(), 0u);
    m_nGeneration = 1;
  }
}

bool t_shownWords::CheckCandFull(int pageWords) {
  t_parameters* p = t_parameters::GetInstance();
  TakeKeptPage();
  if (pageWords < 0) pageWords = p ? static_cast<int>(p->GetPageSize()) : static_cast<int>(c_nMaxPageSize);
  if (p && p->IsGetNextPage() && sc_nRecords - m_nShownCount < pageWords) return true;
  SetPageDelete();
  return false;
}
