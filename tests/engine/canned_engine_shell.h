// An input session over a core engine with canned pages: the engine's
// conversion, paging, filter, activation and slide members answer from word
// lists that the test states, so that the session's key handling and paging
// can be read page by page without dictionaries.
//
// Words of an input are cut into pages of the engine's page size, or of the
// sizes in PageSizes() when the test gives them (the last size repeats).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/vorda_input_shell_impl.h"
#include "runtime/parameters.h"
#include "testsupport/cand_builder.h"
#include "tests/engine/counting_manager.h"

class t_cannedShell : public VordaInputShellImpl {
 public:
  t_cannedShell()
      : VordaInputShellImpl(reinterpret_cast<const u16*>(u"/sys"), reinterpret_cast<const u16*>(u"/usr"),
                            new t_countingManager()) {
    // The constructor ran the real engine's members: from here on the canned ones answer.
    m_nPageSize = SetPageSize(sc_nInitialPageSize);
    // Letters are typed: the 26-key keyboard, where every key is valid.
    (void)SetKeyboardType(KEYBOARD_26KEY);
  }

  using VordaInputShellImpl::AddSlideInputPoint;
  using VordaInputShellImpl::PageDown;
  using VordaInputShellImpl::PageUp;
  using VordaInputShellImpl::SingleFilter;

  // ---- What the test states ----
  // The candidates of an input, in order.
  void Words(const std::u16string& input, std::vector<std::u16string> words) { m_words[input] = std::move(words); }
  std::vector<int>& PageSizes() { return m_pageSizes; }
  std::vector<std::u16string>& FilterWords() { return m_filterWords; }
  std::map<InputType, bool>& ActiveAnswers() { return m_activeAnswers; }
  void SetConvertAnswer(bool ok) { m_bConvertAnswer = ok; }
  // Words of n candidates "w0", "w1", ...
  static std::vector<std::u16string> Numbered(int n, const std::u16string& prefix = u"w") {
    std::vector<std::u16string> v;
    for (int i = 0; i < n; ++i) {
      std::u16string s = prefix;
      for (char c : std::to_string(i)) s.push_back(static_cast<char16_t>(c));
      v.push_back(s);
    }
    return v;
  }

  int Backspace() { return Compose(e_keyBackspace, 0u, 0u); }

  // ---- What the test reads ----
  const t_shellView& View() const { return m_view; }
  // The candidate run as texts.
  std::vector<std::u16string> Run() const {
    std::vector<std::u16string> out;
    for (u32 i = 0; i < m_view.candidateRunLength && i < t_shellView::kCandidateRunUnits;) {
      const u32 n = m_view.candidateRun[i];
      out.emplace_back(reinterpret_cast<const char16_t*>(m_view.candidateRun + i + 1), n);
      i += n + 1;
    }
    return out;
  }
  std::u16string Codes() const { return reinterpret_cast<const char16_t*>(m_codeBuffer.Codes()); }
  InputCodeBuffer& Buffer() { return m_codeBuffer; }
  t_compInfo& Comp() { return m_compInfo; }
  struct t_pageState {
    u32 start, count, seen, total;
    bool operator==(const t_pageState& o) const {
      return start == o.start && count == o.count && seen == o.seen && total == o.total;
    }
  };
  t_pageState PageState() const { return {m_nPageStart, m_nPageCount, m_nSeenCount, m_nTotalCount}; }
  u64 CapsMask() const { return m_uCapsMask; }
  u64& InvalidMask() { return m_uInvalidMask; }
  i32 StrokeRawStart() const { return m_nStrokeRawStart; }
  i32 BackspaceSlideMark() const { return m_nBackspaceSlideMark; }
  int AssociationLimit() const { return m_nAssociationLimit; }
  int AssociationRoundsMax() const { return m_nAssociationRoundsMax; }
  const t_shellPageCache& PageCache() const { return m_pageCache; }
  const CVordaCoreResult& PrevResult() const { return m_prevResult; }
  u32 PrevResultStart() const { return m_nPrevResultStart; }
  bool FullJianOn() const { return m_bFullJianOn; }
  // The words of a page.
  static std::vector<std::u16string> WordsOf(const CVordaCoreResult* page) {
    std::vector<std::u16string> out;
    if (!page) return out;
    CVordaCoreResult& p = const_cast<CVordaCoreResult&>(*page);
    for (int i = 0; i < p.Count(); ++i) {
      const CVordaCoreResultElement* e = p.Element(i);
      out.emplace_back(e && e->Word() ? reinterpret_cast<const char16_t*>(e->Word()) : u"");
    }
    return out;
  }
  // The inputs converted, in order, and the x and y of their positions at
  // each conversion.
  std::vector<std::u16string>& Converted() { return m_converted; }
  std::vector<std::vector<std::pair<i16, i16>>>& ConvertedPoints() { return m_points; }
  std::vector<std::pair<std::pair<int, int>, e_SlideAddPointState>>& SlidePoints() { return m_slidePoints; }
  std::vector<InputType>& Activated() { return m_activated; }

  // ---- Standing in for the commit and association entries ----
  // Chooses candidate `index` of the page as a segment over its first
  // `consumed` open codes, as a partial commit leaves it.
  bool Choose(int index, u32 consumed) {
    CVordaCoreResultElement* e = m_result.Element(index);
    if (!e || !e->Word()) return false;
    const u32 n = static_cast<u32>(e->WordLength());
    std::vector<u16> ids(n, 0), counts(n, 0);
    counts[0] = static_cast<u16>(consumed);
    if (m_codeBuffer.AppendChosen(e->Word(), n, ids.data(), counts.data(), consumed) != CODE_OK) return false;
    if (!m_compInfo.SetHalfCommitted(e)) return false;
    (void)m_commitWord.Append(e, 0);
    return HandleInputText() == 0;
  }
  // Picks a syllable filter over the first `length` open codes, as the
  // pinyin bar's commit leaves it.
  bool PickFilter(u32 length) {
    t_SyllableFilterInfo f;
    f.m_nStart = static_cast<u8>(m_codeBuffer.ConsumedCount());
    f.m_nEnd = static_cast<u8>(m_codeBuffer.ConsumedCount() + length);
    f.m_szText[0] = m_codeBuffer.Codes()[m_codeBuffer.ConsumedCount()];
    if (!m_compInfo.SetSyllableFilter(f)) return false;
    m_codeBuffer.SetLastOperation(CODE_OP_FILTER);
    return HandleInputText() == 0;
  }
  // Shows an association list as its page after a commit.
  void ShowAssociations(const std::vector<std::u16string>& words) {
    Fill(m_result, words, 0, static_cast<int>(words.size()));
    m_nAssociationLength = 2;
    const u32 n = static_cast<u32>(words.size());
    const u32 shown = std::min<u32>(n, static_cast<u32>(m_nPageSize));
    m_nPageStart = 0;
    m_nPageCount = shown;
    m_nSeenCount = m_nTotalCount = n;
    m_bPageHasCandidates = n != 0;
    m_view.resultFlags = 0x4F | (n <= shown ? static_cast<u32>(RESULT_LAST_PAGE) : 0u);
    RenderCandidates(0, static_cast<int>(shown));
  }

  // ---- The canned engine ----
  bool Active(InputType type) override {
    m_activated.push_back(type);
    t_parameters::GetInstance()->SetInputType(type);
    const auto it = m_activeAnswers.find(type);
    return it == m_activeAnswers.end() ? type < INPUT_NONE : it->second;
  }
  int SetPageSize(int size) override {
    m_nEnginePageSize = std::clamp<int>(size, c_nMinPageSize, c_nMaxPageSize);
    return m_nEnginePageSize;
  }
  bool ClearKeyMap() override { return false; }
  bool Convert(const u16* input, CVordaCoreResult& page, const t_compInfo& comp) override {
    page.ClearResult();
    m_nPage = 0;
    m_bWholePage = false;
    m_current.clear();
    const std::u16string text = reinterpret_cast<const char16_t*>(input);
    m_converted.push_back(text);
    std::vector<std::pair<i16, i16>> points;
    for (int i = 0; i < c_nCompMaxPositions; ++i) points.emplace_back(comp.GetAbscissa(i, true), comp.GetOrdinate(i, true));
    m_points.push_back(points);
    if (!m_bConvertAnswer) return false;
    const auto it = m_words.find(text);
    if (it != m_words.end()) m_current = it->second;
    FillPage(page);
    return true;
  }
  bool HasNextPage() const override { return PageBegin(m_nPage + 1) < static_cast<int>(m_current.size()); }
  bool HasPrevPage() const override { return m_nPage > 0; }
  bool PageDown(CVordaCoreResult& page) override {
    page.ClearResult();
    if (!HasNextPage()) return false;
    ++m_nPage;
    FillPage(page);
    return true;
  }
  bool PageUp(CVordaCoreResult& page) override {
    page.ClearResult();
    if (!HasPrevPage()) return false;
    --m_nPage;
    FillPage(page);
    return true;
  }
  bool SingleFilter(CVordaCoreResult& page) override { return Filter(page); }
  bool StrokeFilter(u32 stroke, CVordaCoreResult& page) override { return stroke <= 5 && Filter(page); }
  bool AddSlideInputPoint(int x, int y, e_SlideAddPointState state) override {
    m_slidePoints.push_back({{x, y}, state});
    return true;
  }

 private:
  bool Filter(CVordaCoreResult& page) {
    page.ClearResult();
    m_nPage = 0;
    m_current = m_filterWords;
    // The filtered page holds the whole list.
    m_bWholePage = true;
    Fill(page, m_current, 0, static_cast<int>(m_current.size()));
    return true;
  }
  int SizeOfPage(int i) const {
    if (m_bWholePage) return static_cast<int>(m_current.size());
    if (m_pageSizes.empty()) return m_nEnginePageSize;
    return m_pageSizes[std::min<size_t>(static_cast<size_t>(i), m_pageSizes.size() - 1)];
  }
  int PageBegin(int i) const {
    int begin = 0;
    for (int k = 0; k < i; ++k) begin += SizeOfPage(k);
    return begin;
  }
  void FillPage(CVordaCoreResult& page) {
    const int begin = PageBegin(m_nPage);
    const int n = std::min(SizeOfPage(m_nPage), static_cast<int>(m_current.size()) - begin);
    Fill(page, m_current, begin, n > 0 ? n : 0);
  }
  void Fill(CVordaCoreResult& page, const std::vector<std::u16string>& words, int begin, int n) {
    (void)page.ResizeBuffer(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) {
      const std::u16string& w = words[static_cast<size_t>(begin + i)];
      page.Entries()[i] = m_cands.Make(t_candFields().Word(w).MatchLen(static_cast<i32>(w.size())));
    }
    page.SetCount(n);
  }

  std::map<std::u16string, std::vector<std::u16string>> m_words;
  std::vector<std::u16string> m_current;
  std::vector<int> m_pageSizes;
  std::vector<std::u16string> m_filterWords;
  std::map<InputType, bool> m_activeAnswers;
  bool m_bConvertAnswer = true;
  bool m_bWholePage = false;
  int m_nPage = 0;
  int m_nEnginePageSize = c_nMaxPageSize;
  std::vector<std::u16string> m_converted;
  std::vector<std::vector<std::pair<i16, i16>>> m_points;
  std::vector<std::pair<std::pair<int, int>, e_SlideAddPointState>> m_slidePoints;
  std::vector<InputType> m_activated;
  t_candBuilder m_cands;
};
