#include "testsupport/sample_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>

#include "dict/bigram_layout.h"
#include "dict/char_tables_layout.h"
#include "dict/sys_dict_layout.h"
#include "dict/smile_layout.h"
#include "dict/stroke_index.h"
#include "dict/sw_tone_layout.h"
#include "dict/syllable_table.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "dict/syllable_table.h"
#include "dict/sys_tree_layout.h"
#include "runtime/data_file_slots.h"
#include "runtime/hybrid.h"
#include "runtime/num_utils.h"
#include "testsupport/bigram_writer.h"
#include "testsupport/char_tables_writer.h"
#include "testsupport/en_sample_data.h"
#include "testsupport/input_adjuster_writer.h"
#include "testsupport/input_predict_writer.h"
#include "testsupport/position_correct_writer.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/name_tables_writer.h"
#include "testsupport/predict_tables_writer.h"
#include "testsupport/sample_bh.h"
#include "testsupport/sample_qr.h"
#include "testsupport/py_tree_writer.h"
#include "testsupport/ser_data_writer.h"
#include "testsupport/smile_writer.h"
#include "testsupport/slide_tables.h"
#include "testsupport/sp_scheme_writer.h"
#include "testsupport/sw_tone_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/trad_convert_writer.h"
#include "testsupport/url_email_writer.h"
#include "testsupport/utf8_text.h"

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::vector<std::string> SplitSpaces(const std::string& s) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) parts.push_back(s.substr(i, j - i));
    i = j;
  }
  return parts;
}

// The dictionary spells the u-umlaut after l and n as u before e; the
// engine's table spells it v.
std::string EngineSpelling(const std::string& s, bool& remapped) {
  remapped = false;
  if (s == "lue" || s == "nue") {
    remapped = true;
    return std::string(1, s[0]) + "ve";
  }
  return s;
}

// ---- the frequencies and uuids the tables share ----

// Without corpus counts every entry's frequency comes from its weight and no
// word has a uuid. With them an entry's probability is half its share of the
// dictionary's weight and half its share of the counted words, the word's
// count split over its readings by their weights; the distinct words take
// uuids from 3 on, most probable first, as far as 16 bits reach.
struct t_sampleModel {
  std::vector<u16> freq;                // by entry
  std::vector<u32> uuid;                // by entry, 0 for none
  std::map<std::u16string, u32> uuidOf; // by word
  std::vector<double> probability;      // by uuid: the word's, summed over its readings
  u32 maxUuid = 0;
  u64 uuidless = 0;
};

t_sampleModel MakeSampleModel(const t_sampleSources& src) {
  t_sampleModel m;
  const size_t n = src.entries.size();
  m.freq.resize(n);
  m.uuid.assign(n, 0);
  if (!src.hasCorpus) {
    const double total = src.totalWeight ? static_cast<double>(src.totalWeight) : 1.0;
    for (size_t i = 0; i < n; ++i) m.freq[i] = SampleWordFreq(std::max(static_cast<double>(src.entries[i].weight), 0.5) / total);
    return m;
  }
  std::map<std::u16string, u64> wordWeight;
  std::map<std::u16string, u32> readings;
  for (const t_sampleEntry& e : src.entries) {
    wordWeight[e.word] += e.weight;
    ++readings[e.word];
  }
  const double total = src.totalWeight ? static_cast<double>(src.totalWeight) : 1.0;
  const double counted = src.corpus.totalWords ? static_cast<double>(src.corpus.totalWords) : 1.0;
  std::vector<double> p(n);
  std::map<std::u16string, double> wordP;
  for (size_t i = 0; i < n; ++i) {
    const t_sampleEntry& e = src.entries[i];
    const auto c = src.corpus.words.find(e.word);
    const double count = c == src.corpus.words.end() ? 0.0 : static_cast<double>(c->second);
    const u64 ww = wordWeight[e.word];
    const double share = ww ? static_cast<double>(e.weight) / static_cast<double>(ww) : 1.0 / readings[e.word];
    p[i] = 0.5 * std::max(static_cast<double>(e.weight), 0.5) / total + 0.5 * count * share / counted;
    m.freq[i] = SampleWordFreq(p[i]);
    wordP[e.word] += p[i];
  }
  std::vector<std::pair<double, std::u16string>> order;
  for (const auto& [w, q] : wordP) order.emplace_back(q, w);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  m.probability.assign(c_nSampleFirstWordUuid, 0.0);
  for (const auto& [q, w] : order) {
    const u32 u = c_nSampleFirstWordUuid + static_cast<u32>(m.uuidOf.size());
    if (u > n_bigramLayout::c_nMaxRightUuid) {
      ++m.uuidless;
      continue;
    }
    m.uuidOf.emplace(w, u);
    m.probability.push_back(q);
    m.maxUuid = u;
  }
  for (size_t i = 0; i < n; ++i) {
    const auto it = m.uuidOf.find(src.entries[i].word);
    if (it != m.uuidOf.end()) m.uuid[i] = it->second;
  }
  return m;
}

// ---- table writers ----

// The system dictionary image; entryIds, when given, gets the pinyin-form
// word id of every entry (a character's entries share their record's).
bool BuildSampleSysDict(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error,
                        std::vector<u32>* entryIds) {
  struct t_item {
    size_t entry;
    u16 freq;
  };
  const t_sampleModel model = MakeSampleModel(src);
  // Entries by reading, most frequent first. Every entry goes into the image;
  // the syllable tree keeps the 127 most frequent of a reading and counts the
  // rest (t_sampleStats::treeDroppedIds).
  std::map<std::vector<u16>, std::vector<t_item>> byReading;
  for (size_t i = 0; i < src.entries.size(); ++i) {
    const t_sampleEntry& e = src.entries[i];
    byReading[e.pyIds].push_back({i, model.freq[i]});
  }
  t_sysDictBuilder builder;
  for (const auto& [c, stroke] : src.firstStrokes) builder.SetFirstStroke(c, stroke);
  for (auto& [reading, items] : byReading) {
    std::stable_sort(items.begin(), items.end(), [](const t_item& a, const t_item& b) { return a.freq < b.freq; });
  }
  // Characters first, so that a word's characters take their own readings.
  // The builder keeps one record a character reading, in the order first added.
  std::map<std::pair<u16, u16>, size_t> charRecord;
  std::vector<std::pair<size_t, size_t>> charOf, wordOf;  // (entry, record or word index)
  for (const auto& [reading, items] : byReading) {
    if (reading.size() != 1) continue;
    for (const t_item& it : items) {
      const u16 c = src.entries[it.entry].word[0];
      const size_t record = charRecord.emplace(std::make_pair(c, reading[0]), charRecord.size()).first->second;
      charOf.emplace_back(it.entry, record);
      builder.AddChar(c, reading[0], it.freq, 0, model.uuid[it.entry]);
      ++stats.chars;
    }
  }
  for (const auto& [reading, items] : byReading) {
    if (reading.size() == 1) continue;
    for (const t_item& it : items) {
      wordOf.emplace_back(it.entry, wordOf.size());
      builder.AddWord(src.entries[it.entry].word, reading, it.freq, 0, model.uuid[it.entry]);
      ++stats.words;
    }
  }
  t_sysDictImageDesc layout;
  layout.version = c_nSampleVersion;
  layout.bitsPerChar = {9, 12, 14};
  layout.freqWidth = c_nSampleFreqWidth;
  layout.uuidWidth = src.hasCorpus ? 16 : 0;
  stats.uuidWords = model.uuidOf.size();
  stats.uuidlessWords = model.uuidless;
  t_sysDictImage img;
  if (!builder.Write(layout, img, error)) return false;
  if (entryIds) {
    entryIds->assign(src.entries.size(), 0);
    for (const auto& [entry, record] : charOf) (*entryIds)[entry] = img.charIds[record];
    for (const auto& [entry, word] : wordOf) (*entryIds)[entry] = img.wordIds[word];
  }
  out = std::move(img.bytes);
  return true;
}

bool WriteSampleSysDict(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  return BuildSampleSysDict(src, out, stats, error, nullptr);
}

// The three cached indexes, built by the engine's own index build over the
// sample dictionary. Built once for a set of sources and shared by the three
// cache tables; the engine's dictionary singletons are used and left empty.
struct t_sampleCaches {
  const t_sampleSources* src = nullptr;
  size_t entries = 0;
  u64 totalWeight = 0;
  bool hasCorpus = false;
  size_t corpusPairs = 0;
  bool ok = false;
  std::string error;
  u64 treeDroppedIds = 0;
  std::vector<u8> files[6];  // tree, uuid, stroke caches; associations, predictions, triggers
  t_sampleStats stats;       // of the association tables
};

// The entry of each word text with the highest weight (the first such): the
// reading the counted text is taken to have.
std::map<std::u16string, size_t> BestEntries(const t_sampleSources& src) {
  std::map<std::u16string, size_t> best;
  for (size_t i = 0; i < src.entries.size(); ++i) {
    const auto [it, added] = best.emplace(src.entries[i].word, i);
    if (!added && src.entries[i].weight > src.entries[it->second].weight) it->second = i;
  }
  return best;
}

// Words offered after a single character: the dictionary's words that begin
// with it, the most frequent of each reading first. The list's first place
// holds the character itself (the association path reads from the second on).
bool WriteSampleAssociations(const t_sampleSources& src, const std::vector<u16>& freq, const std::vector<u32>& strokeIds,
                             std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  using namespace n_shwLayout;
  struct t_item {
    u16 freq;
    size_t entry;
  };
  std::map<u16, std::map<u16, std::vector<t_item>>> byChar;  // character -> first reading -> words
  std::map<u16, t_item> self;                                // character -> its most frequent entry
  for (size_t i = 0; i < src.entries.size(); ++i) {
    const t_sampleEntry& e = src.entries[i];
    const u16 c = e.word[0];
    if (c < c_nFirstChar || c > c_nLastChar || strokeIds[i] == n_sysDictLayout::c_nNoWord) continue;
    if (e.word.size() == 1) {
      const auto [it, added] = self.emplace(c, t_item{freq[i], i});
      if (!added && freq[i] < it->second.freq) it->second = {freq[i], i};
    } else {
      byChar[c][e.pyIds[0]].push_back({freq[i], i});
    }
  }
  std::map<u16, std::vector<u32>> lists;
  for (auto& [c, readings] : byChar) {
    const auto own = self.find(c);
    if (own == self.end()) continue;
    std::vector<u32>& list = lists[c];
    list.push_back(strokeIds[own->second.entry]);
    for (auto& [py, words] : readings) {
      std::stable_sort(words.begin(), words.end(), [](const t_item& a, const t_item& b) { return a.freq < b.freq; });
      for (size_t k = 0; k < words.size() && k < c_nSampleAssociationsPerReading; ++k)
        if (list.size() < 255) list.push_back(strokeIds[words[k].entry]);
    }
    stats.associationWords += list.size() - 1;
  }
  stats.associationChars = lists.size();
  return WriteShwImage(lists, c_nSampleAssociationBuckets, out, error);
}

// The words that follow a word in the counted text, most often first: the
// prediction table (every pair of dictionary words) and the trigger table
// (pairs of words of two characters or more). Keys and words are the
// stroke-form ids of each text's most weighted entry.
bool WriteSampleFollowers(const t_sampleSources& src, const std::vector<u32>& strokeIds, bool wordsOnly,
                          std::vector<u8>& out, u64& keysWritten, std::string* error) {
  keysWritten = 0;
  if (!src.hasCorpus) return WritePredictImage({}, out, error);
  const std::map<std::u16string, size_t> best = BestEntries(src);
  struct t_follower {
    u64 count;
    size_t entry;
  };
  std::map<u32, std::vector<t_follower>> byKey;
  for (const t_corpusPair& p : src.corpus.pairs) {
    if (p.left.empty() || p.right.empty() || p.count < c_nSampleMinFollowerCount) continue;
    if (wordsOnly && (p.left.size() < 2 || p.right.size() < 2)) continue;
    const auto l = best.find(p.left);
    const auto r = best.find(p.right);
    if (l == best.end() || r == best.end()) continue;
    const u32 key = strokeIds[l->second];
    if (key == n_sysDictLayout::c_nNoWord || strokeIds[r->second] == n_sysDictLayout::c_nNoWord) continue;
    byKey[key].push_back({p.count, r->second});
  }
  std::vector<t_predKeyDesc> keys;
  for (auto& [key, followers] : byKey) {
    // Most often first; equal counts in dictionary order.
    std::sort(followers.begin(), followers.end(), [](const t_follower& a, const t_follower& b) {
      return a.count != b.count ? a.count > b.count : a.entry < b.entry;
    });
    t_predKeyDesc k;
    k.key = key;
    for (size_t i = 0; i < followers.size() && i < c_nSampleFollowersPerWord; ++i) {
      const t_sampleEntry& e = src.entries[followers[i].entry];
      t_predEntryDesc d;
      d.single = false;
      d.weight = static_cast<u16>(std::min<u64>(followers[i].count, c_nPredWeightMax));
      d.value = strokeIds[followers[i].entry];
      d.pyIds = e.pyIds;
      k.entries.push_back(std::move(d));
    }
    keys.push_back(std::move(k));
  }
  keysWritten = keys.size();
  return WritePredictImage(std::move(keys), out, error);
}

const t_sampleCaches& SampleCaches(const t_sampleSources& src) {
  static t_sampleCaches c;
  if (c.src == &src && c.entries == src.entries.size() && c.totalWeight == src.totalWeight &&
      c.hasCorpus == src.hasCorpus && c.corpusPairs == src.corpus.pairs.size())
    return c;
  c = t_sampleCaches();
  c.src = &src;
  c.entries = src.entries.size();
  c.totalWeight = src.totalWeight;
  c.hasCorpus = src.hasCorpus;
  c.corpusPairs = src.corpus.pairs.size();
  const u32 maxUuid = MakeSampleModel(src).maxUuid;
  std::vector<u8> sys;
  t_sampleStats scratch;
  std::vector<u32> entryIds;
  if (!BuildSampleSysDict(src, sys, scratch, &c.error, &entryIds)) return c;
  {
    t_memoryDictProvider provider;
    t_dictBaseProviderScope scope(&provider);
    provider.SetFile(DataFileName(e_slotSysDict), sys);
    t_sysDict& dict = *t_sysDict::Instance();
    dict.Reset();
    if (!dict.Attach(u"/sample/lumo_sys.bin")) {
      c.error = "the sample dictionary does not attach";
    } else if (!dict.OnlineMakeTree()) {
      c.error = "the syllable tree cannot be built";
    } else if (!dict.MakeUuidToOffset(maxUuid)) {  // 0 without corpus counts: no uuids
      c.error = "the uuid array cannot be built";
    } else if (!dict.OnlineMakeForBhInput()) {
      c.error = "the stroke index cannot be built";
    } else {
      c.treeDroppedIds = t_sysTree::Instance()->GetDroppedIdCount();
      c.files[0] = WriteTreeSerData(DescribeTree(*t_sysTree::Instance()), dict.GetVersion());
      c.files[1] = WriteUuidSerData(DescribeUuids(dict), dict.GetVersion());
      c.files[2] = WriteBhSerData(DescribeBhHash(*t_bhHash::Instance()), dict.GetVersion());
      std::vector<u32> strokeIds(entryIds.size());
      for (size_t i = 0; i < entryIds.size(); ++i) strokeIds[i] = dict.ConvertOffset(entryIds[i]);
      c.ok = WriteSampleAssociations(src, MakeSampleModel(src).freq, strokeIds, c.files[3], c.stats, &c.error) &&
             WriteSampleFollowers(src, strokeIds, false, c.files[4], c.stats.predictionKeys, &c.error) &&
             WriteSampleFollowers(src, strokeIds, true, c.files[5], c.stats.triggerKeys, &c.error);
    }
    dict.Reset();  // the provider's bytes go with this scope
  }
  return c;
}

template <int k>
bool WriteSampleCache(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  const t_sampleCaches& c = SampleCaches(src);
  if (!c.ok) return Fail(error, c.error);
  stats.treeDroppedIds = c.treeDroppedIds;
  stats.associationChars = c.stats.associationChars;
  stats.associationWords = c.stats.associationWords;
  stats.predictionKeys = c.stats.predictionKeys;
  stats.triggerKeys = c.stats.triggerKeys;
  out = c.files[k];
  return true;
}

bool WriteSamplePyTree(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_pyTreeImageDesc layout = EnginePyTreeDesc();
  layout.version = c_nSampleVersion;
  layout.links = FuzzyPinyinLinks(layout.syllables);
  return WritePyTreeImage(layout, out, error);
}

// The word-pair table, from the counted pairs of the open text: only pairs of
// words with uuids; a run's start is the sentence start, its end names no
// word. Without counts nothing is written.
bool WriteSampleBigram(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  out.clear();
  if (!src.hasCorpus) return true;
  const t_sampleModel model = MakeSampleModel(src);
  std::vector<t_pairCount> counts;
  for (const t_corpusPair& p : src.corpus.pairs) {
    const auto l = model.uuidOf.find(p.left);
    const auto r = model.uuidOf.find(p.right);
    const u32 left = p.left.empty() ? c_nSampleSentenceStartUuid : (l == model.uuidOf.end() ? 0 : l->second);
    if (left != 0 && p.right.empty()) {
      stats.pairsAtRunEnd += 1;
      counts.push_back({left, 0, p.count});
      continue;
    }
    if (left == 0 || r == model.uuidOf.end()) {
      stats.pairsUnknownWord += 1;
      continue;
    }
    counts.push_back({left, r->second, p.count});
  }
  t_bigramImageDesc desc;
  t_bigramScoreStats scoreStats;
  std::string why;
  // Every score, the default's too, carries the engine's cost of a sentence
  // word (200 on the 26-key keyboard) back, so that a sentence costs what
  // the word-pair model says of it and a sentence of more words is not
  // dearer for that alone. A stored pair then scores below -100, where the
  // context adjuster counts it as a strong one, when it is at least about a
  // quarter as likely as its words apart (95 % of the pairs).
  t_bigramScoreModel scoring;
  scoring.offset = c_dSamplePairOffset;
  if (!BigramDescFromCounts(counts, model.probability, desc, &scoreStats, &why, scoring)) return Fail(error, why);
  desc.leftCount = model.maxUuid;
  stats.pairsStored = scoreStats.pairs;
  stats.pairsSaturated = scoreStats.saturatedLow + scoreStats.saturatedHigh;
  return WriteBigramImage(desc, out, error);
}

// The double-pinyin schemes do not come from the dictionary: they are the
// built-in key layouts of the scheme writer.
bool WriteSampleSpSchemes(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  if (WriteSpImage(BuiltinSpImageDesc(), out)) return true;
  if (error) *error = "the built-in double-pinyin schemes do not fit the file layout";
  return false;
}

// The single characters of the dictionary by reading, most frequent first.
std::vector<std::vector<u16>> CharsByReading(const t_sampleSources& src) {
  std::vector<std::vector<std::pair<u64, u16>>> byPy(c_nPinyinSyllableCount);
  for (const t_sampleEntry& e : src.entries)
    if (e.word.size() == 1 && e.pyIds[0] < c_nPinyinSyllableCount) byPy[e.pyIds[0]].push_back({e.weight, e.word[0]});
  std::vector<std::vector<u16>> out(c_nPinyinSyllableCount);
  for (int p = 0; p < c_nPinyinSyllableCount; ++p) {
    std::stable_sort(byPy[p].begin(), byPy[p].end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [w, c] : byPy[p])
      if (std::find(out[p].begin(), out[p].end(), c) == out[p].end()) out[p].push_back(c);
  }
  return out;
}

t_uiImageDesc SampleUiDesc(const t_sampleSources& src) {
  t_uiImageDesc d;
  d.pyCount = c_nPinyinSyllableCount;
  d.charsByPy = CharsByReading(src);
  return d;
}

bool WriteSampleUi(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  const t_uiImageDesc d = SampleUiDesc(src);
  for (const auto& cs : d.charsByPy) stats.charReadings += cs.size();
  return WriteUiImage(d, out, error);
}

bool WriteSampleTb(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  return WriteTbImage(TbReadingsFromUi(SampleUiDesc(src)), out, error);
}

// Each character's first stroke from rime-data-stroke; "none" for one the
// stroke file does not have.
bool WriteSampleSwSys(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_swSysImageDesc d;
  d.version = c_nSampleVersion;
  d.pyCount = c_nPinyinSyllableCount;
  for (const auto& cs : CharsByReading(src)) {
    d.charsByPy.emplace_back();
    for (u16 c : cs) {
      const auto stroke = src.firstStrokes.find(c);
      d.charsByPy.back().push_back({c, stroke == src.firstStrokes.end() ? u8{0} : stroke->second});
    }
  }
  return WriteSwSysImage(d, out, error);
}

// The input strings a learnt word's typed pieces are coded by, one a line:
// every syllable in id order, then every other beginning of one (the pieces
// of abbreviated and unfinished input) in letter order. The engine's own
// syllables, so no outside source.
bool WriteSampleInputStrings(const t_sampleSources&, std::vector<u8>& out, t_sampleStats& stats, std::string*) {
  std::set<std::string> whole(g_szPinyinSyllable, g_szPinyinSyllable + c_nPinyinSyllableCount);
  std::set<std::string> prefixes;
  for (const std::string& s : whole)
    for (size_t k = 1; k < s.size(); ++k)
      if (!whole.count(s.substr(0, k))) prefixes.insert(s.substr(0, k));
  out.clear();
  auto line = [&](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back('\n');
    ++stats.inputStrings;
  };
  for (int i = 0; i < c_nPinyinSyllableCount; ++i) line(g_szPinyinSyllable[i]);
  for (const std::string& p : prefixes) line(p);
  return true;
}

// Hash numbers for every syllable id, letters and digits included.
bool WriteSampleRand(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string*) {
  out = WriteRandImage((c_nSymbolId + 1) * 8, 20130710);
  return true;
}

// Kaomoji of the sample data's own, by word.
const char* const c_aKaomoji[][2] = {
    {"开心", "(^_^)"},     {"哈哈", "(≧▽≦)"},     {"哭", "(T_T)"},        {"无奈", "┐(─__─)┌"},
    {"害羞", "(*/ω＼*)"},  {"生气", "(╬￣皿￣)"}, {"晕", "(@_@)"},        {"再见", "(^_^)/~~"},
    {"加油", "ᕦ(ò_ó)ᕤ"},   {"惊讶", "(ﾟДﾟ)"},      {"喜欢", "(♥ω♥)"},      {"睡觉", "(-_-)zzZ"},
    {"谢谢", "m(_ _)m"},   {"汗", "(^_^;)"},       {"得意", "(￣▽￣)"},    {"拜托", "m(>_<)m"},
};

bool WriteSampleSmile(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  // The best reading of every word and character of the dictionary.
  std::map<std::u16string, std::pair<u64, const t_sampleEntry*>> best;
  for (const t_sampleEntry& e : src.entries) {
    auto& b = best[e.word];
    if (!b.second || e.weight > b.first) b = {e.weight, &e};
  }
  auto reading = [&](const std::u16string& w, std::vector<u16>& ids, u64& weight) {
    auto it = best.find(w);
    if (it != best.end()) {
      ids = it->second.second->pyIds;
      weight = it->second.first;
      return true;
    }
    ids.clear();
    weight = 0;
    for (char16_t c : w) {
      auto ct = best.find(std::u16string(1, c));
      if (ct == best.end()) return false;
      ids.push_back(ct->second.second->pyIds[0]);
    }
    return !ids.empty();
  };
  t_smileImageDesc d;
  d.version = c_nSampleVersion;
  d.pyCount = n_smileLayout::c_nMaxPyCount;
  auto add = [&](const std::u16string& word, const std::u16string& cand) {
    std::vector<u16> ids;
    u64 weight;
    if (!reading(word, ids, weight) || ids.size() > static_cast<size_t>(n_smileLayout::c_nMaxIds) ||
        cand.size() > static_cast<size_t>(n_smileLayout::c_nMaxCandLength)) {
      ++stats.emojiNoReading;
      return;
    }
    // The value is a cost, on the correction model's scale.
    const u16 value = std::min<u16>(SampleWeightToFreq(weight, src.totalWeight), 0xFFF);
    d.entries.push_back({ids, cand, value});
    ++stats.emojiEntries;
  };
  for (const t_sampleEmoji& e : src.emoji)
    for (const std::u16string& em : e.emoji) add(e.word, em);
  for (const auto& k : c_aKaomoji) {
    std::u16string w, c;
    if (DecodeUtf8(k[0], w) && DecodeUtf8(k[1], c)) add(w, c);
  }
  // Within a list, by reading and then by cost.
  std::stable_sort(d.entries.begin(), d.entries.end(), [](const t_smileEntryDesc& a, const t_smileEntryDesc& b) {
    return a.pyIds != b.pyIds ? a.pyIds < b.pyIds : a.value < b.value;
  });
  return WriteSmileImage(d, out, error);
}

// An entry's reading spelt as it is typed: its syllables one after the other.
std::string ReadingLetters(const t_sampleEntry& e) {
  std::string letters;
  for (u16 id : e.pyIds)
    if (id < c_nPinyinSyllableCount) letters += g_szPinyinSyllable[id];
  return letters;
}

// The spellings texts begin with, as far as the English trie's depth: a
// run's first word in each of its readings (shared by the readings'
// weights), then the words the counts see after it (shared by the pair
// counts), over at most three words. A run that ends early, or a word
// without a reading, ends its spelling there.
class t_textBeginnings {
 public:
  explicit t_textBeginnings(const t_sampleSources& src) {
    for (const t_sampleEntry& e : src.entries) {
      t_readings& r = m_readings[e.word];
      r.spellings.push_back({ReadingLetters(e), e.weight});
      r.total += e.weight;
    }
    for (const t_corpusPair& p : src.corpus.pairs) {
      t_followers& f = m_followers[p.left];
      f.words.push_back({&p.right, p.count});
      f.total += p.count;
    }
  }

  std::vector<t_enDictTypedSpelling> Spellings() {
    const auto starts = m_followers.find(std::u16string());
    if (starts != m_followers.end()) Follow(starts->second, std::string(), 1.0, 0);
    double total = 0;
    for (const auto& [letters, weight] : m_begun) total += weight;
    std::vector<t_enDictTypedSpelling> out;
    for (const auto& [letters, weight] : m_begun) {
      const u64 w = static_cast<u64>(weight / total * c_fScale);
      if (w > 0) out.push_back({letters, w});
    }
    return out;
  }

 private:
  static constexpr int c_nMaxWords = 3;
  // The weights given to the writer, a share of this in all.
  static constexpr double c_fScale = 1099511627776.0;  // 2^40
  struct t_readings {
    std::vector<t_enDictTypedSpelling> spellings;
    u64 total = 0;
  };
  struct t_followers {
    std::vector<std::pair<const std::u16string*, u64>> words;  // empty: the run ends
    u64 total = 0;
  };

  void Follow(const t_followers& f, const std::string& letters, double weight, int words) {
    for (const auto& [word, count] : f.words) {
      const double share = weight * static_cast<double>(count) / static_cast<double>(f.total);
      const auto r = word->empty() ? m_readings.end() : m_readings.find(*word);
      if (r == m_readings.end() || r->second.total == 0) {
        End(letters, share);
        continue;
      }
      for (const t_enDictTypedSpelling& s : r->second.spellings)
        Extend(*word, letters + s.letters,
               share * static_cast<double>(s.weight) / static_cast<double>(r->second.total), words + 1);
    }
  }

  void Extend(const std::u16string& word, const std::string& letters, double weight, int words) {
    const auto f = m_followers.find(word);
    if (letters.size() >= c_nSampleEnDepth || words >= c_nMaxWords || f == m_followers.end() || f->second.total == 0)
      End(letters, weight);
    else
      Follow(f->second, letters, weight, words);
  }

  void End(const std::string& letters, double weight) {
    if (!letters.empty()) m_begun[letters.substr(0, c_nSampleEnDepth)] += weight;
  }

  std::map<std::u16string, t_readings> m_readings;
  std::map<std::u16string, t_followers> m_followers;
  std::map<std::string, double> m_begun;
};

// The English words come from scowl's graded lists, not from the pinyin
// sources; how pinyin is typed orders the places a pinyin key reads: the
// readings of the dictionary's words, weighted by use, and, with the
// corpus counts, the spellings its texts begin with.
bool WriteSampleEnDict(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  t_enDictPinyinUse use;
  use.words.reserve(src.entries.size());
  for (const t_sampleEntry& e : src.entries) use.words.push_back({ReadingLetters(e), e.weight});
  if (src.hasCorpus) use.begun = t_textBeginnings(src).Spellings();
  t_enSampleStats en;
  if (!WriteScowlEnDict(c_szScowlFolder, out, en, error, &use)) return false;
  stats.englishWords = en.words;
  return true;
}

// Each character's readings from the dictionary (most used first), each with
// the tones Unihan gives for that syllable (none known: unmarked).
bool WriteSampleSwTone(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  std::map<u16, std::vector<std::pair<u64, u16>>> byChar;  // weight, pinyin id
  for (const t_sampleEntry& e : src.entries)
    if (e.word.size() == 1) byChar[e.word[0]].push_back({e.weight, e.pyIds[0]});
  t_swToneDesc desc;
  desc.version = c_nSampleVersion;
  for (auto& [c, readings] : byChar) {
    std::stable_sort(readings.begin(), readings.end(),
                     [](const std::pair<u64, u16>& a, const std::pair<u64, u16>& b) { return a.first > b.first; });
    std::vector<t_swToneReading>& list = desc.chars[c];
    const auto toned = src.open.tones.find(c);
    for (const auto& [weight, id] : readings) {
      bool any = false;
      if (toned != src.open.tones.end()) {
        for (const t_unihanReading& r : toned->second) {
          if (r.syllable != g_szPinyinSyllable[id] || list.size() >= static_cast<size_t>(n_swToneLayout::c_nMaxReadings)) continue;
          bool seen = false;
          for (const t_swToneReading& l : list) seen = seen || (l.pyId == id && l.tone == r.tone);
          if (!seen) list.push_back({id, r.tone});
          any = true;
        }
      }
      if (!any && list.size() < static_cast<size_t>(n_swToneLayout::c_nMaxReadings)) {
        list.push_back({id, 0});
        ++stats.untonedReadings;
      }
    }
    ++stats.toneChars;
  }
  return WriteSwToneImage(desc, out, error);
}

// opencc's character forms; its phrases only where they differ from the
// character by character conversion with the usual forms.
bool WriteSampleTrid(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  t_tridDesc desc;
  for (const auto& [c, forms] : src.open.stChars) {
    if (forms.size() == 1 && forms[0] == c) continue;
    desc.chars[c] = forms;
    ++stats.tradChars;
    if (forms.size() > 1) ++stats.tradVariantChars;
  }
  for (const auto& [simp, trad] : src.open.stPhrases) {
    if (simp.size() < 2 || simp.size() > 7) continue;
    std::u16string plain;
    for (char16_t c : simp) {
      const auto f = src.open.stChars.find(c);
      plain.push_back(f == src.open.stChars.end() ? c : static_cast<char16_t>(f->second[0]));
    }
    if (plain == trad) continue;
    desc.words.push_back({simp, trad});
    ++stats.tradWords;
  }
  if (desc.chars.empty()) return Fail(error, "no opencc characters");
  return WriteTridImage(desc, out, error);
}

bool WriteSampleTridToSim(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  stats.tradReversePairs = src.open.tsChars.size();
  if (src.open.tsChars.empty()) return Fail(error, "no opencc traditional characters");
  return WriteTridToSimImage(src.open.tsChars, out, error);
}

// No open list of family names, name-like shop names or application
// categories is packaged; these small hand-written tables stand in.
const char16_t c_szSampleFamilies[] =
    u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
    u"姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤";

bool WriteSampleCommonFamily(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string*) {
  std::set<u16> chars(std::begin(c_szSampleFamilies), std::end(c_szSampleFamilies) - 1);
  return WriteCommonFamilyImage(chars, out);
}

bool WriteSampleAddress(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string*) {
  std::map<u16, std::set<u16>> families;
  for (const char16_t* c = c_szSampleFamilies; *c; ++c) families[*c];
  // Second characters after which a three-character text is a place or a
  // shop rather than a person: a few common ones.
  families[u'王'] = {u'府'};
  families[u'马'] = {u'路'};
  families[u'张'] = {u'家'};
  families[u'李'] = {u'家'};
  return WriteAddressImage(families, out);
}

bool WriteSampleAppCategories(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  // Made-up package names: which real applications are listed is data the
  // engine does not ship.
  return WriteAppCategoryImage({{"org.example.chat", 1},
                                {"org.example.mail", 1},
                                {"org.example.shop", 2},
                                {"org.example.maps", 3},
                                {"org.example.music", 4},
                                {"org.example.browser", 5}},
                               out, error);
}

// The tables below have no open source: they are written small, so that the
// dictionary facade attaches a complete folder.

// Time-of-day words: a handful of greetings under made-up context tags.
bool WriteSampleTimeAware(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_hashKeyImageDesc d;
  d.buckets = 16;
  d.entries = {TimeAwareEntry(u"早上好", 1, 500), TimeAwareEntry(u"中午好", 2, 500),
               TimeAwareEntry(u"晚上好", 3, 500), TimeAwareEntry(u"晚安", 4, 500)};
  return WriteHashKeyImage(d, out, error);
}

// The application word pairs and the name scores name system word ids too.
bool WriteSampleAppPairs(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  return WriteAppBigramImage({}, out, error);
}
bool WriteSampleNameScores(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_nameDataDesc d;
  d.scores = {0};
  if (WriteNameDataImage(d, out)) return true;
  return Fail(error, "name scores");
}

// The addresses: with the public suffix list, its registrable domains as web
// addresses after "www." and as e-mail hosts after "@", and its one-label
// suffixes as the suffixes a learnt address may end in. No open list of
// e-mail hosts exists, so the hosts are those of the list's own services.
// Without the list, made-up example.* hosts.
bool WriteSampleUrlMail(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats& stats, std::string* error) {
  t_urlMailImageDesc d;
  d.urlTriggers = ".";
  d.mailTriggers = "@";
  if (src.publicSuffixes.empty() || src.publicDomains.empty()) {
    d.urls = {{u"www.example.org", 3}, {u"www.example.net", 2}, {u"www.example.com", 2}, {u"m.example.org", 1}};
    d.mails = {{u"@example.org", 3}, {u"@example.net", 2}, {u"@example.com", 2}, {u"@mail.example.org", 1}};
    d.suffixes = {"com", "net", "org", "edu", "gov", "info", "cn"};
    return WriteUrlMailImage(d, out, error);
  }
  d.suffixes = src.publicSuffixes;
  for (size_t i = 0; i < src.publicDomains.size() && i < c_nSampleAddressDomains; ++i) {
    // The most named first, with the highest frequency byte.
    const u8 freq = static_cast<u8>(c_nSampleAddressDomains - i);
    const std::u16string domain(src.publicDomains[i].begin(), src.publicDomains[i].end());
    d.urls.push_back({u"www." + domain, freq});
    d.mails.push_back({u"@" + domain, freq});
  }
  stats.publicSuffixes = d.suffixes.size();
  stats.publicDomains = d.urls.size();
  return WriteUrlMailImage(d, out, error);
}

// The dictionary is of simplified text, yet it weights some traditional forms
// as highly as common simplified characters (對 576, against 兑 457 and 碓
// 30), which put them on the first page of common syllables. Simplified text
// never holds them: they are left out, and the traditional setting writes them
// through trid.bin.
void DropTraditionalEntries(t_sampleSources& src, t_sampleStats& stats) {
  const std::set<u16>& trad = src.open.traditionalOnly;
  std::vector<t_sampleEntry> kept;
  kept.reserve(src.entries.size());
  for (t_sampleEntry& e : src.entries) {
    bool traditional = false;
    for (char16_t c : e.word) traditional = traditional || trad.count(c) != 0;
    if (!traditional) {
      kept.push_back(std::move(e));
      continue;
    }
    src.totalWeight -= e.weight;
    ++stats.traditionalEntries;
  }
  stats.entries = kept.size();
  src.entries = std::move(kept);
}

}  // namespace

bool LoadEmojiWords(const std::string& path, t_sampleSources& out, t_sampleStats& stats, std::string* error) {
  out.emoji.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot read " + path);
  char buf[4096];
  while (std::fgets(buf, sizeof(buf), f)) {
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    ++stats.emojiLines;
    const size_t tab = line.find('\t');
    t_sampleEmoji e;
    if (tab == std::string::npos || !DecodeUtf8(line.substr(0, tab), e.word) || e.word.empty()) {
      ++stats.emojiMalformed;
      continue;
    }
    for (const std::string& part : SplitSpaces(line.substr(tab + 1))) {
      std::u16string u;
      if (!DecodeUtf8(part, u)) continue;
      // The word itself comes first; it is not an emoji.
      if (u != e.word && std::find(e.emoji.begin(), e.emoji.end(), u) == e.emoji.end()) e.emoji.push_back(u);
    }
    if (!e.emoji.empty()) out.emoji.push_back(std::move(e));
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return Fail(error, "read error in " + path);
  return true;
}

bool LoadPublicSuffixes(const std::string& path, t_sampleSources& out, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot read " + path);
  std::set<std::string> icann, tlds;
  std::vector<std::string> named;  // private rules, in file order
  enum { e_before, e_icann, e_between, e_private, e_after } part = e_before;
  char buf[1024];
  while (std::fgets(buf, sizeof(buf), f)) {
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.find("===BEGIN ICANN DOMAINS===") != std::string::npos) part = e_icann;
    if (line.find("===END ICANN DOMAINS===") != std::string::npos) part = e_between;
    if (line.find("===BEGIN PRIVATE DOMAINS===") != std::string::npos) part = e_private;
    if (line.find("===END PRIVATE DOMAINS===") != std::string::npos) part = e_after;
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    // A wildcard names the labels below it; an exception names no suffix.
    if (line[0] == '!') continue;
    while (line.compare(0, 2, "*.") == 0) line.erase(0, 2);
    bool plain = !line.empty();
    for (char c : line) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.');
    if (!plain) continue;  // names outside ASCII are not typed on the keyboard
    if (part == e_icann) {
      icann.insert(line);
      bool letters = line.size() <= 6;
      for (char c : line) letters = letters && c >= 'a' && c <= 'z';
      if (letters) tlds.insert(line);
    } else if (part == e_private) {
      named.push_back(line);
    }
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return Fail(error, "read error in " + path);
  if (part != e_after || tlds.empty() || named.empty()) return Fail(error, "no ICANN and private parts in " + path);
  // A private rule's registrable domain: its longest public suffix and the
  // label before it.
  std::map<std::string, u64> times;
  for (const std::string& rule : named) {
    std::string domain;
    for (size_t at = rule.size(); at != std::string::npos && at > 0;) {
      const size_t dot = rule.rfind('.', at - 1);
      const std::string suffix = dot == std::string::npos ? rule : rule.substr(dot + 1);
      if (!icann.count(suffix)) break;
      const size_t before = dot == std::string::npos ? std::string::npos : rule.rfind('.', dot - 1);
      domain = dot == std::string::npos ? std::string() : rule.substr(before == std::string::npos ? 0 : before + 1);
      at = dot;
    }
    if (domain.size() + 4 <= c_nSampleAddressUnits && !domain.empty()) ++times[domain];
  }
  std::vector<std::pair<u64, std::string>> order;
  for (const auto& [d, n] : times) order.emplace_back(n, d);
  // Most named first; equal counts in name order.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  out.publicSuffixes.assign(tlds.begin(), tlds.end());
  out.publicDomains.clear();
  for (const auto& [n, d] : order) out.publicDomains.push_back(d);
  return true;
}

u16 SampleWeightToFreq(u64 weight, u64 total) {
  if (total == 0) return 2047;
  return SampleProbabilityToFreq(std::max(static_cast<double>(weight), 0.5) / static_cast<double>(total));
}

u16 SampleProbabilityToFreq(double p) {
  if (!(p > 0)) return 2047;
  const double cost = e_log::__ieee754_log(std::min(p, 1.0)) / -c_dScoreCostUnit;
  return static_cast<u16>(std::min(cost, 2047.0));
}

u16 SampleWordFreq(double p) {
  if (!(p > 0)) return c_nSampleMaxFreq;
  const double cost = e_log::__ieee754_log(std::min(p, 1.0)) / -c_dWordCostUnit;
  return static_cast<u16>(std::min(cost, static_cast<double>(c_nSampleMaxFreq)));
}

bool LoadCorpusCounts(const std::string& folder, t_corpusCounts& out, std::string* error) {
  out = t_corpusCounts();
  auto readLines = [&](const std::string& name, size_t fields, auto&& take) {
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(error, "cannot read " + path + " (scripts/fetch_corpus.py writes it)");
    std::string line;
    bool ok = true;
    for (int c; ok && (c = std::fgetc(f)) != EOF;) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      std::vector<std::string> parts;
      size_t at = 0;
      for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) parts.push_back(line.substr(at, tab - at));
      parts.push_back(line.substr(at));
      char* end = nullptr;
      const u64 count = parts.size() == fields ? std::strtoull(parts.back().c_str(), &end, 10) : 0;
      if (parts.size() != fields || parts.back().empty() || *end != '\0') {
        ok = Fail(error, "malformed line in " + path + ": " + line);
      } else {
        take(parts, count);
      }
      line.clear();
    }
    std::fclose(f);
    return ok;
  };
  auto text = [](const std::string& s, std::u16string& w) {
    bool nonBmp = false;
    return DecodeUtf8Bmp(s, w, nonBmp) && !w.empty();
  };
  if (!readLines("words.tsv", 2, [&](const std::vector<std::string>& p, u64 count) {
        std::u16string w;
        // A word outside the 16-bit range is still counted in the total.
        if (text(p[0], w)) out.words[w] += count;
        out.totalWords += count;
      }))
    return false;
  return readLines("pairs.tsv", 3, [&](const std::vector<std::string>& p, u64 count) {
    t_corpusPair pair;
    pair.count = count;
    const bool leftOk = p[0] == c_szCorpusStart || text(p[0], pair.left);
    const bool rightOk = p[1] == c_szCorpusEnd || text(p[1], pair.right);
    if (leftOk && rightOk && (!pair.left.empty() || !pair.right.empty())) out.pairs.push_back(std::move(pair));
  });
}

bool LoadPinyinSimpDict(const std::string& path, t_sampleSources& out, t_sampleStats& stats, std::string* error) {
  out = t_sampleSources();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot read " + path);
  bool inBody = false;
  std::string line;
  char buf[4096];
  bool ok = true;
  while (std::fgets(buf, sizeof(buf), f)) {
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!inBody) {
      inBody = line == "...";
      continue;
    }
    ++stats.lines;
    if (line.empty() || line[0] == '#') continue;
    const size_t t1 = line.find('\t');
    const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) {
      ++stats.malformed;
      continue;
    }
    t_sampleEntry e;
    bool nonBmp = false;
    if (!DecodeUtf8Bmp(line.substr(0, t1), e.word, nonBmp) || e.word.empty()) {
      if (nonBmp) {
        ++stats.nonBmp;
      } else {
        ++stats.malformed;
      }
      continue;
    }
    char* end = nullptr;
    const std::string w = line.substr(t2 + 1);
    e.weight = std::strtoull(w.c_str(), &end, 10);
    if (w.empty() || *end != '\0') {
      ++stats.malformed;
      continue;
    }
    bool known = true;
    for (const std::string& syl : SplitSpaces(line.substr(t1 + 1, t2 - t1 - 1))) {
      bool remapped;
      const std::string s = EngineSpelling(syl, remapped);
      const int id = FindPinyinSyllable(s.c_str(), static_cast<int>(s.size()));
      if (id < 0) {
        known = false;
        ++stats.unknownSpellings[syl];
        break;
      }
      if (remapped) ++stats.remappedReadings;
      e.pyIds.push_back(static_cast<u16>(id));
    }
    if (!known) {
      ++stats.unknownSyllable;
      continue;
    }
    if (e.pyIds.size() != e.word.size() || e.word.size() > 10) {
      ++stats.badLength;
      continue;
    }
    out.totalWeight += e.weight;
    out.entries.push_back(std::move(e));
    ++stats.entries;
  }
  ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return Fail(error, "read error in " + path);
  if (!inBody) return Fail(error, "no end of header ('...') in " + path);
  return true;
}

static bool WriteSamplePrefixTable(const t_sampleSources&, std::vector<u8>& out, t_sampleStats&, std::string*) {
  out = BuildPrefixTableImage();
  return true;
}

const std::vector<t_sampleTable>& SampleTables() {
  static const std::vector<t_sampleTable> tables = {
      {DataFileName(e_slotSysDict), WriteSampleSysDict},
      {DataFileName(e_slotPyTree), WriteSamplePyTree},
      {DataFileName(e_slotShuangPin), WriteSampleSpSchemes},
      {DataFileName(e_slotSysSerData), WriteSampleCache<0>},
      {DataFileName(e_slotBigramSerData), WriteSampleCache<1>},
      {DataFileName(e_slotBhSerData), WriteSampleCache<2>},
      {DataFileName(e_slotUi), WriteSampleUi},
      {DataFileName(e_slotTb), WriteSampleTb},
      {DataFileName(e_slotSwSys), WriteSampleSwSys},
      {DataFileName(e_slotRand), WriteSampleRand},
      {DataFileName(e_slotSplitInput), WriteSampleSmile},
      {DataFileName(e_slotEnglish), WriteSampleEnDict},
      {DataFileName(e_slotCorrect), WriteSampleCorModel},
      {DataFileName(e_slotSwTone), WriteSampleSwTone},
      {DataFileName(e_slotTraditional), WriteSampleTrid},
      {DataFileName(e_slotTradToSim), WriteSampleTridToSim},
      {DataFileName(e_slotCommonFamily), WriteSampleCommonFamily},
      {DataFileName(e_slotAddress), WriteSampleAddress},
      {DataFileName(e_slotAppCategory), WriteSampleAppCategories},
      {DataFileName(e_slotBigram), WriteSampleBigram},
      {DataFileName(e_slotStroke), WriteSampleBh},
      {DataFileName(e_slotPrefixTable), WriteSamplePrefixTable},
      {DataFileName(e_slotPosition), WriteSamplePosModel},
      {DataFileName(e_slotTimeAware), WriteSampleTimeAware},
      {DataFileName(e_slotSingleAssoc), WriteSampleCache<3>},
      {DataFileName(e_slotPredict), WriteSampleCache<4>},
      {DataFileName(e_slotTrigger), WriteSampleCache<5>},
      {DataFileName(e_slotUrlMail), WriteSampleUrlMail},
      {DataFileName(e_slotAppBigram), WriteSampleAppPairs},
      {DataFileName(e_slotNameData), WriteSampleNameScores},
      {DataFileName(e_slotInputPredict), WriteSampleInputPredict},
      {DataFileName(e_slotQuantifiers), WriteSampleQuantifiers},
      {DataFileName(e_slotInputStr), WriteSampleInputStrings},
  };
  return tables;
}

bool BuildSampleData(const std::string& dictPath, std::map<std::string, std::vector<u8>>& files,
                     t_sampleStats& stats, std::string* error, const std::string& corpusFolder,
                     const std::string& emojiPath) {
  files.clear();
  t_sampleSources src;
  if (!LoadPinyinSimpDict(dictPath, src, stats, error)) return false;
  if (!LoadEmojiWords(emojiPath, src, stats, error)) return false;
  if (!LoadOpenSources(src.open, error)) return false;
  if (!LoadFirstStrokes(c_szStrokeDictPath, src.firstStrokes, error)) return false;
  DropTraditionalEntries(src, stats);
  if (!corpusFolder.empty()) {
    if (!LoadCorpusCounts(corpusFolder, src.corpus, error)) return false;
    src.hasCorpus = true;
    // Fetched beside the counts by scripts/fetch_corpus.py; older caches lack it.
    const std::string suffixes = corpusFolder + "/" + c_szPublicSuffixFile;
    FILE* probe = std::fopen(suffixes.c_str(), "rb");
    if (probe) {
      std::fclose(probe);
      if (!LoadPublicSuffixes(suffixes, src, error)) return false;
    }
    stats.corpusWords = src.corpus.words.size();
    stats.corpusPairs = src.corpus.pairs.size();
  }
  for (const t_sampleTable& t : SampleTables()) {
    std::vector<u8> bytes;
    std::string why;
    if (!t.write(src, bytes, stats, &why)) return Fail(error, std::string(t.fileName) + ": " + why);
    if (bytes.empty()) continue;
    stats.fileBytes[t.fileName] = bytes.size();
    files[t.fileName] = std::move(bytes);
  }
  return true;
}

bool ServeSampleData(t_memoryDictProvider& provider, const std::string& folder, int minFiles) {
  if (provider.LoadFolder(folder) >= minFiles) return true;
  std::map<std::string, std::vector<u8>> files;
  t_sampleStats stats;
  if (!BuildSampleData(c_szPinyinSimpDictPath, files, stats)) return false;
  for (auto& [name, bytes] : files) provider.SetFile(name.c_str(), std::move(bytes));
  return true;
}
