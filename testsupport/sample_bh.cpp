/*
 * Reads a stroke dictionary line by line into entries of character, stroke digits and score, where
 * a lower score means a more frequent character. The scores come from the one-character words of
 * the sample sources, so these are summed before the file is parsed. WriteSampleBh passes the
 * entries on to the table writer, while LoadFirstStrokes runs the same reader without sources and
 * keeps only the first digit.
 */
#include "testsupport/sample_bh.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// One UTF-8 character of U+0800 to U+FFFF (three bytes), else 0.
u16 DecodeThreeByte(const std::string& s) {
  if (s.size() != 3) return 0;
  const u8 a = static_cast<u8>(s[0]), b = static_cast<u8>(s[1]), c = static_cast<u8>(s[2]);
  if ((a & 0xF0) != 0xE0 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return 0;
  // For example, the bytes E4 B8 80 give 0x4000, 0x0E00 and 0, together U+4E00.
  return static_cast<u16>(((a & 0x0F) << 12) | ((b & 0x3F) << 6) | (c & 0x3F));
}

}  // namespace

// Entries are appended to out without clearing it, and a failed read can leave some behind, so
// both callers below pass a fresh description.
bool LoadStrokeDict(const std::string& path, const t_sampleSources& src, t_bhTableDesc& out, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Fail(error, "cannot open " + path);
  // The character weights: a character's score follows its cost in the
  // sample dictionary.
  std::map<u16, u64> weight;
  // A character with several readings has several entries; their weights add up.
  for (const t_sampleEntry& e : src.entries)
    if (e.word.size() == 1) weight[e.word[0]] += e.weight;
  std::map<u16, u16> score;
  // A cost of 100 scores 600, and a cost of 250 or more is held at 1498, which keeps 1499 for
  // characters without a weight.
  for (const auto& [ch, w] : weight)
    if (w > 0)
      score[ch] = static_cast<u16>(std::min<u32>(u32{SampleWeightToFreq(w, src.totalWeight)} * c_nSampleScoreScale,
                                                 c_nSampleUnweightedScore - 1));

  std::set<u16> seen;
  std::string line;
  bool inBody = false;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!inBody) {
      inBody = line == "...";
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const u16 ch = DecodeThreeByte(line.substr(0, tab));
    if (ch < 0x4E00 || ch > 0x9FFF) continue;
    std::string strokes;
    bool ok = tab + 1 < line.size();
    for (size_t i = tab + 1; ok && i < line.size() && line[i] != '\t'; ++i) {
      const char* kinds = "hspnz";
      const char* k = std::char_traits<char>::find(kinds, 5, line[i]);
      ok = k != nullptr;
      // The digit is the letter's place in the list: 'p' at index 2 becomes '3'. An unknown letter
      // drops the whole line.
      if (ok) strokes.push_back(static_cast<char>('1' + (k - kinds)));
    }
    if (!ok || strokes.empty() || strokes.size() > 80) continue;
    // The first stroke order given for a character only: the variants of the
    // further tables would not fit the secondary table's 16-bit starts.
    if (!seen.insert(ch).second) continue;
    const auto s = score.find(ch);
    out.entries.push_back({ch, strokes, s == score.end() ? c_nSampleUnweightedScore : s->second});
  }
  // The error flag has to be read before fclose, after which the stream may not be used.
  const bool readOk = !std::ferror(f);
  std::fclose(f);
  if (!readOk) return Fail(error, "read error in " + path);
  if (!inBody) return Fail(error, "no end of header ('...') in " + path);
  // Rare: the least frequent quarter of the weighted characters, and every
  // character without a weight.
  std::vector<u16> weighted;
  for (const auto& [ch, s] : score)
    if (ch >= 0x4E00 && ch <= 0x9FFF) weighted.push_back(s);
  std::sort(weighted.begin(), weighted.end());
  // Scores rise as characters get rarer, so the rare quarter lies at the upper end. With 8
  // weighted characters the threshold is the sorted score at index 6.
  out.rareThreshold = weighted.empty() ? c_nSampleUnweightedScore : weighted[weighted.size() * 3 / 4];
  out.version = c_nSampleVersion;
  return true;
}

bool LoadFirstStrokes(const std::string& path, std::map<u16, u8>& out, std::string* error) {
  t_bhTableDesc desc;
  if (!LoadStrokeDict(path, t_sampleSources(), desc, error)) return false;
  // Cleared only after a successful load, so on failure the caller's map keeps its contents.
  out.clear();
  // The loader drops entries without strokes, so index 0 exists; '3' becomes 3.
  for (const t_bhEntry& e : desc.entries) out[e.ch] = static_cast<u8>(e.strokes[0] - '0');
  return true;
}

bool WriteSampleBh(const t_sampleSources& src, std::vector<u8>& out, t_sampleStats&, std::string* error) {
  t_bhTableDesc desc;
  if (!LoadStrokeDict(c_szStrokeDictPath, src, desc, error)) return false;
  return WriteBhTable(desc, out, error);
}
