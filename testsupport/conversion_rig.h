// Typed pinyin converted into pages of candidates over a data folder,
// outside the engine: the conversion interface over the system dictionary,
// its syllable index and the word-pair table, driven as the input manager
// drives it (one Convert per key press, one GetResult per page): the stage
// alone, for its tests. Tools, figures and end-to-end tests type through the
// input session instead (testsupport/small_data_session.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/types.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/utf8_text.h"

class t_pyCtInterface;

class t_conversionRig {
 public:
  t_conversionRig();
  ~t_conversionRig();
  t_conversionRig(const t_conversionRig&) = delete;
  t_conversionRig& operator=(const t_conversionRig&) = delete;

  // As t_sentenceRig::Open: false (and why) when the system dictionary or
  // the syllable tree does not attach.
  bool Open(t_memoryDictProvider& provider, std::string* error);
  // The page size (kept within the engine's bounds).
  void SetPageSize(int n);

  // One key press leaving input typed (letters, at most 63 units): the
  // conversion and the first page. The page's words.
  std::vector<std::u16string> Type(const std::u16string& input);
  // The next and the previous page of the same input (empty when none).
  std::vector<std::u16string> NextPage();
  std::vector<std::u16string> PrevPage();
  // The first page of the same input again (a refresh, no conversion).
  std::vector<std::u16string> FirstPage();
  bool HaveNextPage() const;
  t_pyCtInterface& Interface();

 private:
  std::vector<std::u16string> Page();
  struct t_parts;
  std::unique_ptr<t_parts> m_p;
};
