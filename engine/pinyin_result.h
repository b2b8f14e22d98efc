// The pinyin or digit bar beside the candidates: up to 66 syllable choices in
// the syllable-filter form, so that a choice can be handed back as the
// user's filter, and their count.
#pragma once

#include "convert/unset_array.h"
#include "runtime/comp_info.h"
#include "runtime/types.h"

class CVordaCorePinyinResult {
 public:
  static constexpr int sc_nMaxElements = 66;

  // Only the first record is cleared: AddElement reads its start.
  CVordaCorePinyinResult() { m_aRecords[0] = t_SyllableFilterInfo{}; }

  int Count() const { return m_nCount; }
  // A copy of record i; an empty record for an index outside the count.
  t_SyllableFilterInfo Element(int i) const;
  // Adds a record showing the single unit c over one input position from
  // the first record's start: a digit with its two digit ids, anything else
  // with the symbol ids. 0 when 66 records are held.
  int AddElement(u16 c);

  // Where the input manager writes the bar: sc_nMaxElements records.
  t_SyllableFilterInfo* Records() { return m_aRecords.begin(); }
  // The Count() records, read in place.
  const t_SyllableFilterInfo* Records() const { return m_aRecords.begin(); }
  // The number of records written, bounded by the room.
  void SetCount(int n) { m_nCount = n < 0 ? 0 : n > sc_nMaxElements ? sc_nMaxElements : n; }

 private:
  // Written before they are read: a bar shows a few of its 66 records, and
  // a session has two bars.
  t_unsetArray<t_SyllableFilterInfo, sc_nMaxElements> m_aRecords;
  int m_nCount = 0;
};
