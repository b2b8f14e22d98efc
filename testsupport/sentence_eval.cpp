/*
 * Converts typed pinyin with the engine's sentence conversion and scores the results against
 * reference texts. The rig's Open sets up the dictionaries and the conversion parts and has to
 * succeed before Convert is of use; Convert then parses the input into a network, fills the
 * syllable lists from it and runs the sentence search over both. The evaluation functions narrow
 * down to EvalPinyinLines, which reads the lines and sums the edit distances, whatever converter
 * it is given. Input and settings live in the t_parameters instance, outside the rig, so one
 * conversion can affect the next unless Forget is called between them.
 */
#include "testsupport/sentence_eval.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "convert/sentence.h"
#include "decode/key_mapping.h"
#include "decode/py_network.h"
#include "decode/pys_list.h"
#include "decode/pys_list_maker.h"
#include "dict/bigram_dict.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/utf8_text.h"

namespace {

constexpr const char16_t* c_szFolder = u"/data";

}  // namespace

// The heaps are declared first because members are destroyed in reverse order: the objects built
// on a heap go before it does.
struct t_sentenceRig::t_parts {
  t_heap pool;
  t_heap conversion;  // the lists' and the filler's arena
  t_heap owner;       // the converter's record area
  std::unique_ptr<t_KeyMapping> keys;
  std::unique_ptr<t_pyNetwork> net;
  t_sysTree tree;
  t_Bigram bigram;
  std::unique_ptr<t_pysList> list;
  std::unique_ptr<t_pysListMaker> maker;
  std::unique_ptr<t_Sentence> sentence;
  std::unique_ptr<t_dictBaseProviderScope> scope;
  t_sentenceDicts dicts;
  t_node* nodes = nullptr;
};

t_sentenceRig::t_sentenceRig() : m_p(new t_parts()) {}

// The sentence, maker and list were given pointers to the tree and the bigram, so they go before
// the bigram is unloaded.
t_sentenceRig::~t_sentenceRig() {
  m_p->sentence.reset();
  m_p->maker.reset();
  m_p->list.reset();
  (void)m_p->bigram.UnloadBigram();
}

bool t_sentenceRig::Open(t_memoryDictProvider& provider, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // The provider and the folder path are put in place before the first dictionary is asked for, as
  // the files are to come from there.
  m_p->scope = std::make_unique<t_dictBaseProviderScope>(&provider);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, c_szFolder);
  t_parameters& params = *t_parameters::GetInstance();
  params.SetKeyboardType(KEYBOARD_26KEY);
  params.SetInputType(INPUT_PINYIN);
  (void)params.GetCompInfoNonConst().ResetAll();
  t_NoWaitingSimpleLock::ResetAll();
  if (!t_pyTree::GetInstance()->IsLoaded()) return fail("lumo_py.bin does not attach");
  u16 path[512];
  if (!CombinePath(path, 512, c_szFolder, u"lumo_sys.bin") || !t_sysDict::Instance()->Attach(path))
    return fail("lumo_sys.bin does not attach");
  // The index is built from the system dictionary, which must therefore be attached by now.
  if (!BuildSysTree(*t_sysDict::Instance(), m_p->tree)) return fail("the syllable index cannot be built");
  // The word-pair table is optional: a failed attach is not an error, and the sentence then gets a
  // null bigram below.
  if (CombinePath(path, 512, c_szFolder, u"lumo_bigram.bin")) (void)m_p->bigram.Attach(path, u"mem_gram_dic");
  m_p->keys = std::make_unique<t_KeyMapping>(&m_p->pool);
  m_p->net = std::make_unique<t_pyNetwork>(&m_p->pool);
  m_p->net->SetKeyMap(m_p->keys.get());
  m_p->list = std::make_unique<t_pysList>(c_nPysMaxNodes, &m_p->conversion);
  m_p->list->SetSysSources(&m_p->tree, t_sysDict::Instance());
  m_p->maker = std::make_unique<t_pysListMaker>(&m_p->conversion);
  t_pysSources s;
  s.sysTree = &m_p->tree;
  s.sysDict = t_sysDict::Instance();
  m_p->maker->SetSources(s);
  m_p->sentence = std::make_unique<t_Sentence>(&m_p->owner);
  t_sentenceDicts d;
  d.sysDict = t_sysDict::Instance();
  d.sysTree = &m_p->tree;
  d.pyTree = t_pyTree::GetInstance();
  d.bigram = m_p->bigram.IsLoaded() ? &m_p->bigram : nullptr;
  m_p->sentence->SetDicts(d);
  m_p->dicts = d;
  return true;
}

bool t_sentenceRig::HasBigram() const { return m_p->bigram.IsLoaded(); }

t_Sentence& t_sentenceRig::Sentence() { return *m_p->sentence; }
const t_node* t_sentenceRig::Nodes() const { return m_p->nodes; }
// Null until an input has been parsed, like Nodes(), so that lists are not handed out without the
// nodes they belong to.
const t_pysList* t_sentenceRig::Lists() const { return m_p->nodes ? m_p->list.get() : nullptr; }
const t_sentenceDicts& t_sentenceRig::Dicts() const { return m_p->dicts; }

void t_sentenceRig::Forget() {
  t_parameters& params = *t_parameters::GetInstance();
  // Setting the input type clears the input, so that the next one has no last input.
  params.SetInputType(params.GetInputType());
  (void)params.SetInputStr(u"");
}

// Returns an empty string when the input is too long, not accepted or not parsed, which a caller
// cannot tell from an empty sentence.
std::u16string t_sentenceRig::Convert(const std::u16string& input) {
  t_parameters& params = *t_parameters::GetInstance();
  if (!m_p->sentence || input.size() > static_cast<size_t>(c_nMaxInputUnits) || !params.SetInputStr(input.c_str()))
    return u"";
  m_p->net->Clear();
  // Dropped before parsing, so that a failed parse does not leave the nodes of the network just
  // cleared.
  m_p->nodes = nullptr;
  t_node* nodes = nullptr;
  if (!m_p->net->Parse(nullptr, nodes, nullptr) || !nodes) return u"";
  m_p->nodes = nodes;
  // The lists take their memory from this arena, so it is reset and the list cleared for the new
  // node count before the maker fills it.
  m_p->conversion.Reset();
  m_p->list->clear(m_p->net->GetNodeCount());
  m_p->maker->fillPys(nullptr, nodes, m_p->list.get(), false);
  m_p->maker->ReleaseHolds();
  m_p->sentence->SentenceProcess_DP(nullptr, nodes, m_p->list.get());
  params.SetLastSyllableFilterEnd(static_cast<u32>(params.GetCompInfo().GetFilterEnd(64, false)));
  const t_Sentence& s = *m_p->sentence;
  return std::u16string(s.GetSentence(), s.GetSentence() + s.GetSentenceChars());
}

// Keeps the letters in lower case and turns a run of spaces or apostrophes between them into one
// apostrophe; other characters are dropped. The mark is written only when a letter follows, so
// none stands at either end: " Ni  hao3 ma" gives "ni'hao'ma".
std::u16string TypedInput(const std::string& pinyin) {
  std::u16string out;
  bool gap = false;
  for (char c : pinyin) {
    if (c == ' ' || c == '\'') {
      gap = !out.empty();
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      if (gap) out += u'\'';
      gap = false;
      out += static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

// Fewest insertions, deletions and replacements of UTF-16 units that turn a into b, worked out in
// a single row. From 你好 to 你号吗 it is 2: one replacement and one insertion.
int EditDistance(const std::u16string& a, const std::u16string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which the row itself has already overwritten.
    int diag = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      const int sub = diag + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({sub, up + 1, row[j - 1] + 1});
      diag = up;
    }
  }
  return row[b.size()];
}

t_evalTotals EvalLines(t_sentenceRig& rig, std::istream& in, std::ostream* out, long maxLines) {
  return EvalLines(
      [&rig](const std::u16string& typed) {
        // Without this a line's result could depend on the line before it.
        rig.Forget();
        return rig.Convert(typed);
      },
      in, out, maxLines);
}

t_evalTotals EvalLines(const t_lineConverter& firstCandidate, std::istream& in, std::ostream* out, long maxLines) {
  return EvalPinyinLines(
      [&firstCandidate](const std::string& pinyin, std::u16string& sentence) {
        const std::u16string typed = TypedInput(pinyin);
        // Refused here, such a line is counted in refused; an empty result from firstCandidate is
        // not, though it still costs its edits.
        if (typed.empty() || typed.size() > static_cast<size_t>(c_nMaxInputUnits)) return false;
        sentence = firstCandidate(typed);
        return true;
      },
      in, out, maxLines);
}

t_evalTotals EvalPinyinLines(const t_pinyinConverter& convert, std::istream& in, std::ostream* out, long maxLines) {
  t_evalTotals t;
  std::string line;
  // A maxLines of 0 or less sets no limit. Blank lines and lines starting with # do not count
  // towards it.
  while ((maxLines <= 0 || t.lines < maxLines) && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    ++t.lines;
    const size_t tab = line.find('\t');
    const std::string pinyin = line.substr(0, tab);
    std::u16string ref;
    // A line without a tab is all pinyin. It is converted but not scored, as is one whose
    // reference is not valid UTF-8.
    const bool scored = tab != std::string::npos && DecodeUtf8(line.substr(tab + 1), ref);
    std::u16string got;
    if (!convert(pinyin, got)) {
      // A refused line is scored as an empty result, so a reference of four units adds 4 edits.
      got.clear();
      ++t.refused;
    }
    if (scored) {
      const int edits = EditDistance(got, ref);
      ++t.scored;
      t.chars += static_cast<long>(ref.size());
      t.edits += edits;
      t.exact += got == ref ? 1 : 0;
      if (out) *out << pinyin << '\t' << EncodeUtf8(got) << '\t' << EncodeUtf8(ref) << '\t' << edits << '\n';
    } else if (out) {
      *out << pinyin << '\t' << EncodeUtf8(got) << '\n';
    }
  }
  return t;
}
