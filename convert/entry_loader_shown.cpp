#include "convert/entry_loader_shown.h"

#include "runtime/parameters.h"

namespace {

e_wordKeyKind ShownKeyKind(u32 type) {
  return type == e_dictSysEmoticonA || type == e_dictSysEmoticonB ? e_keyNoNotes : e_keyPlain;
}

// Order of the index: texts without units first, then by first unit.
int FirstUnitRank(const t_shownWords::entrySt* r) { return r->bytes >= 2 ? 1 + r->text[0] : 0; }

// First unit of a key: the rank FirstUnitRank gives its record.
int KeyFirstRank(const u16* word, int bytes, e_wordKeyKind kind) {
  if (kind == e_keyPlain) return bytes >= 2 && word ? 1 + word[0] : 0;
  u16 buf[2];
  if (t_arrayWord::ExtractChineseChar(word, buf, bytes, 2) == 0) return 0;
  return 1 + buf[0];
}

}  // namespace

void t_shownWords::FindRun(u16 c, bool empty, int& lo, int& hi) const {
  const int rank = empty ? 0 : 1 + c;
  int a = 0, b = m_nShownCount;
  while (a < b) {
    const int mid = a + (b - a) / 2;
    if (FirstUnitRank(m_apIndex[mid]) < rank) a = mid + 1; else b = mid;
  }
  lo = a;
  b = m_nShownCount;
  while (a < b) {
    const int mid = a + (b - a) / 2;
    if (FirstUnitRank(m_apIndex[mid]) <= rank) a = mid + 1; else b = mid;
  }
  hi = a;
}

const t_shownWords::entrySt* t_shownWords::FindRecord(const u16* word, int bytes, e_wordKeyKind kind) const {
  const int rank = KeyFirstRank(word, bytes, kind);
  int lo = 0, hi = 0;
  FindRun(static_cast<u16>(rank > 0 ? rank - 1 : 0), rank == 0, lo, hi);
  const entrySt* found = nullptr;
  for (int i = lo; i < hi; ++i) {
    const entrySt* r = m_apIndex[i];
    if (t_arrayWord::WordKeyCompare(r->text, r->bytes, e_keyPlain, word, bytes, kind) == 0) found = r;
  }
  return found;
}

bool t_shownWords::AddToElmArray(const t_candEntry* e, entrySt* record) {
  // Records are taken in order: the index covers exactly the first
  // m_nShownCount of them.
  if (!e || !m_pHeap || m_nShownCount >= sc_nRecords || record != &m_aRecords[m_nShownCount]) return false;
  const e_wordKeyKind kind = ShownKeyKind(e->m_eDictType);
  const u16* word = e->m_pWord;
  const int bytes = word ? e->m_nWordBytes : 0;
  if (const entrySt* had = FindRecord(word, bytes, kind)) {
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
  int lo = 0, hi = 0;
  FindRun(units > 0 ? text[0] : 0, units == 0, lo, hi);
  for (int i = m_nShownCount; i > hi; --i) m_apIndex[i] = m_apIndex[i - 1];
  m_apIndex[hi] = record;
  ++m_nShownCount;
  return true;
}

int t_shownWords::SetOffset(t_candEntry* const* page, int n) {
  int done = 0;
  for (int i = 0; page && i < n; ++i) {
    const t_candEntry* e = page[i];
    if (!e) continue;
    if (m_nShownCount < sc_nRecords && AddToElmArray(e, &m_aRecords[m_nShownCount])) {
      ++done;
      continue;
    }
    // Shown before: AddToElmArray cleared its mark (or, with the records
    // used up, it is cleared here).
    if (const entrySt* had = FindRecord(e->m_pWord, e->m_pWord ? e->m_nWordBytes : 0, ShownKeyKind(e->m_eDictType))) {
      const_cast<entrySt*>(had)->deleted = 0;
      ++done;
    }
  }
  return done;
}

bool t_shownWords::CheckAndAddWordKey(const u16* word, int bytes, EDictType type) const {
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
  if (!p || p->IsGetNextPage() || m_nShownCount == 0) return;
  for (u32 i = p->GetPageStart(); i < static_cast<u32>(m_nShownCount); ++i) m_aRecords[i].deleted = 1;
}

void t_shownWords::InitOffset() {
  for (int i = 0; i < m_nShownCount; ++i) m_aRecords[i].deleted = 1;
  m_nShownCount = 0;
}

bool t_shownWords::CheckCandFull(int pageWords) {
  t_parameters* p = t_parameters::GetInstance();
  if (pageWords < 0) pageWords = p ? static_cast<int>(p->GetPageSize()) : static_cast<int>(c_nMaxPageSize);
  if (p && p->IsGetNextPage() && sc_nRecords - m_nShownCount < pageWords) return true;
  SetPageDelete();
  return false;
}
