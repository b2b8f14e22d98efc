// A page array over an arena of its own, with offers built from specs: each
// offer takes a record of the array's pool and gives it back when the array
// does not keep it, as the loader does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "convert/array_word.h"
#include "testsupport/cand_builder.h"

namespace n_candTest {

class t_arrayHarness {
 public:
  explicit t_arrayHarness(int n, int start = 0)
      : m_out(static_cast<size_t>(start + n + 1), nullptr),
        m_array(std::make_unique<t_arrayWord>(m_out.data(), start, n, &m_heap)) {}

  t_arrayWord& Array() { return *m_array; }
  t_heap& Heap() { return m_heap; }

  t_candEntry* Take(const t_candFields& s) {
    t_candEntry* e = m_array->GetObject();
    if (e && !FillCand(*e, s, m_heap)) {
      m_array->GiveBack(e);
      return nullptr;
    }
    return e;
  }
  // The adder's answer; a record not kept goes back to the pool.
  bool Freq(const t_candFields& s) {
    t_candEntry* e = Take(s);
    if (!e) return false;
    const bool kept = m_array->AddFreqWord(e);
    if (!kept) {
      EXPECT_TRUE(m_array->GiveBack(e));
    }
    return kept;
  }
  bool Fix(const t_candFields& s) {
    t_candEntry* e = Take(s);
    if (!e) return false;
    const bool kept = m_array->AddFixPosWord(e);
    if (!kept) {
      EXPECT_TRUE(m_array->GiveBack(e));
    }
    return kept;
  }
  bool Sentence(int pos, const t_candFields& s) {
    t_candEntry* e = Take(s);
    if (!e) return false;
    const bool kept = m_array->AddFixPosFreqWord(pos, e);
    if (!kept) {
      EXPECT_TRUE(m_array->GiveBack(e));
    }
    return kept;
  }

  // The written page as UTF-8-free word strings.
  std::vector<std::u16string> Page(bool withInstantMsg = false) {
    bool exact = false;
    const int n = m_array->FillCand(exact, withInstantMsg);
    std::vector<std::u16string> words;
    for (int i = 0; i < n; ++i) words.push_back(Text(m_out[static_cast<size_t>(i)]));
    return words;
  }
  std::vector<std::u16string> FreqWords() const {
    std::vector<std::u16string> w;
    for (int i = 0; i < m_array->GetFreqEntryCount(); ++i) w.push_back(Text(m_array->GetFreqEntry(i)));
    return w;
  }
  t_candEntry* Out(int i) { return m_out[static_cast<size_t>(i)]; }
  // Records held by the array or free in its pool: none is lost.
  int Accounted() const { return m_array->GetWordEntryCount() + m_arrayPoolFree(); }

  static std::u16string Text(const t_candEntry* e) {
    if (!e || !e->m_pWord) return u"";
    return std::u16string(e->m_pWord, static_cast<size_t>(e->m_nWordBytes / 2));
  }

 private:
  int m_arrayPoolFree() const { return m_array->GetPoolFree(); }

  t_heap m_heap;
  std::vector<t_candEntry*> m_out;
  std::unique_ptr<t_arrayWord> m_array;
};

inline t_candFields Word(const std::u16string& w, float score = 1.0f) {
  return t_candFields().Score(score).Type(e_dictSys).Match(ARC_WHOLE).Word(w);
}

}  // namespace n_candTest
