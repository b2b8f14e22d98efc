// Whole-sentence conversion over a data folder, outside the engine: the key
// map, the syllable network, the syllable lists over the system dictionary,
// the word-pair table and the sentence converter, driven one input at a time
// as the conversion interface drives them for a key press: the stage alone,
// for its tests and the sentence benchmark. The measure of conversion
// quality (character accuracy and exact lines of "pinyin<TAB>reference"
// lines) is shared by tools/sentence_eval and its CI floor, which score the
// input session's first candidate.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "runtime/types.h"
#include "testsupport/memory_dict_provider.h"

class t_Sentence;
class t_pysList;
struct t_node;
struct t_sentenceDicts;

class t_sentenceRig {
 public:
  t_sentenceRig();
  ~t_sentenceRig();
  t_sentenceRig(const t_sentenceRig&) = delete;
  t_sentenceRig& operator=(const t_sentenceRig&) = delete;

  // Serves the files of provider as the system folder, attaches the system
  // dictionary, the syllable tree and the word-pair table, and builds the
  // dictionary's syllable index. false (and why in error) when the system
  // dictionary or the syllable tree does not attach; a missing word-pair
  // table only leaves the pairs unscored (HasBigram).
  bool Open(t_memoryDictProvider& provider, std::string* error);
  bool HasBigram() const;

  // One key press that leaves input typed (at most 63 units): the network is
  // parsed, the lists filled and the sentence run, with the input before it
  // as the last input. The sentence text; empty when none was made or the
  // input was refused.
  std::u16string Convert(const std::u16string& input);
  // Forgets the last input, so that the next Convert starts from scratch.
  void Forget();
  t_Sentence& Sentence();
  // The network nodes and lists of the last Convert (null before one).
  const t_node* Nodes() const;
  const t_pysList* Lists() const;
  // The dictionaries the converter was given.
  const t_sentenceDicts& Dicts() const;

 private:
  struct t_parts;
  std::unique_ptr<t_parts> m_p;
};

// What typed pinyin becomes as input: syllables separated by spaces are
// joined with apostrophes; letters pass; anything else is left out.
std::u16string TypedInput(const std::string& pinyin);
// Levenshtein distance over 16-bit units.
int EditDistance(const std::u16string& a, const std::u16string& b);

struct t_evalTotals {
  long lines = 0;      // lines read
  long scored = 0;     // lines with a reference
  long exact = 0;      // scored lines whose sentence equals the reference
  long chars = 0;      // reference characters
  long edits = 0;      // edits from the sentences to the references
  long refused = 0;    // lines whose input was refused or too long
  // 1 - edits / characters; 0 without references.
  double Accuracy() const { return chars > 0 ? 1.0 - static_cast<double>(edits) / static_cast<double>(chars) : 0.0; }
  double ExactRate() const { return scored > 0 ? static_cast<double>(exact) / static_cast<double>(scored) : 0.0; }
};

// What a line becomes: the first candidate of its input typed from scratch
// (empty when nothing came).
using t_lineConverter = std::function<std::u16string(const std::u16string& typed)>;

// Converts each line of in ("pinyin" or "pinyin<TAB>reference", UTF-8; empty
// lines and lines starting with # skipped), at most maxLines (0: all), from
// scratch. Writes "pinyin<TAB>sentence" a line to out when out is not null
// (with the edits when the line has a reference). The figures are measured
// with the input session's first candidate (testsupport/small_data_session.h);
// the rig's sentence alone is for the tests of that stage.
t_evalTotals EvalLines(const t_lineConverter& firstCandidate, std::istream& in, std::ostream* out, long maxLines = 0);
// The same loop with the line's pinyin column handed over as written: the
// converter fills the sentence and answers false when it refuses the line.
using t_pinyinConverter = std::function<bool(const std::string& pinyin, std::u16string& sentence)>;
t_evalTotals EvalPinyinLines(const t_pinyinConverter& convert, std::istream& in, std::ostream* out, long maxLines = 0);
t_evalTotals EvalLines(t_sentenceRig& rig, std::istream& in, std::ostream* out, long maxLines = 0);
