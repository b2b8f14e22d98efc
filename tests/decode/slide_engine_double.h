// A scripted slide engine for the tests of the slide arcs and the pinyin
// bar: each saved segment holds the letter paths a test states (syllable
// ids, the slide point of every letter, a score) and, like the engine's
// cache, GetPathsWithFilter answers the paths that begin with the fixed
// syllables it is given, with those syllables taken off the front. Counts
// may be overridden to feed the network records a real engine must never
// send (negative counts, more than 10 syllables or 30 letters).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "decode/slide_user_interface.h"

namespace n_slideTest {

struct t_scriptedPath {
  std::vector<u16> ids;
  std::vector<u32> points;  // slide point of letter i
  i32 score = 0;
  // Answered as the record's counts when set (the ids and points beyond a
  // record's capacity are dropped whatever the counts say).
  bool overrideCounts = false;
  i32 syllableCount = 0;
  i32 letterCount = 0;
};

struct t_scriptedSegment {
  std::vector<t_scriptedPath> paths;
  std::vector<std::pair<u32, i32>> enWords;  // offset, punish
  int enWordCount = -1;                      // answered when not -1
  int pathCount = -1;                        // answered when not -1 (the records stay those of paths)
};

class t_slideEngineDouble : public t_slideUserInterface {
 public:
  struct t_call {
    int saved;
    int filterCount;
    std::vector<t_SlideFilterSyllableInfo> filters;
  };

  std::vector<t_scriptedSegment> segments;
  int segmentNum = -1;  // answered by GetSegmentNum when not -1
  std::vector<t_call> calls;
  int resets = 0;
  int deletes = 0;
  int keyCentres = 0;

  void SetKeyCenter(e_SlideInputType, int (*)[2]) override { ++keyCentres; }
  void AddPointWithState(float, float, e_SlideAddPointState) override {}
  void Reset() override { ++resets; }
  void DeleteLastSlideSegment() override { ++deletes; }
  void RecordSlideTrace() override {}
  int GetSegmentNum() override { return segmentNum != -1 ? segmentNum : static_cast<int>(segments.size()); }

  const t_slideResPath* GetPathsWithFilter(int saved, int& pathCount, int filterCount,
                                           const t_SlideFilterSyllableInfo* filters) override {
    t_call call{saved, filterCount, {}};
    for (int i = 0; filters && i < filterCount; ++i) call.filters.push_back(filters[i]);
    calls.push_back(call);
    pathCount = 0;
    if (saved < 0 || saved >= c_nSlideMaxSavedSegments || saved >= static_cast<int>(segments.size())) return nullptr;
    std::vector<t_slideResPath>& out = m_cache[saved];
    out.clear();
    const int fixed = std::max(filterCount, 0);
    for (const t_scriptedPath& s : segments[saved].paths) {
      if (static_cast<int>(s.ids.size()) < fixed) continue;
      bool match = true;
      for (int i = 0; i < fixed && match; ++i) match = s.ids[i] == filters[i].pyId;
      if (!match) continue;
      t_slideResPath r;
      const int n = static_cast<int>(s.ids.size()) - fixed;
      for (int i = 0; i < n && i < c_nSlidePathMaxSyllables; ++i) r.pyIds[i] = s.ids[fixed + i];
      for (size_t i = 0; i < s.points.size() && i < static_cast<size_t>(c_nSlidePathMaxLetters); ++i)
        r.letterPoints[i] = s.points[i];
      r.syllableCount = s.overrideCounts ? s.syllableCount : n;
      r.letterCount = s.overrideCounts ? s.letterCount : static_cast<i32>(s.points.size());
      r.score = s.score;
      out.push_back(r);
    }
    pathCount = segments[saved].pathCount != -1 ? segments[saved].pathCount : static_cast<int>(out.size());
    // Asked for more records than it holds, a broken engine still points at
    // records of its own; the double keeps its answer readable for a
    // sanitizer to judge the reader.
    if (pathCount > static_cast<int>(out.size())) out.resize(static_cast<size_t>(pathCount));
    return out.empty() ? nullptr : out.data();
  }

  int GetENWordCount(unsigned saved) override {
    if (saved >= segments.size()) return 0;
    const t_scriptedSegment& s = segments[saved];
    return s.enWordCount != -1 ? s.enWordCount : static_cast<int>(s.enWords.size());
  }
  u32 GetENWordOffset(unsigned saved, unsigned i) override {
    return saved < segments.size() && i < segments[saved].enWords.size() ? segments[saved].enWords[i].first : 0;
  }
  i32 GetENWordPunish(unsigned saved, unsigned i) override {
    return saved < segments.size() && i < segments[saved].enWords.size() ? segments[saved].enWords[i].second : 0;
  }

 private:
  std::vector<t_slideResPath> m_cache[c_nSlideMaxSavedSegments];
};

// The engine the registered factory hands out; the tests set it.
inline t_slideEngineDouble*& RegisteredDouble() {
  static t_slideEngineDouble* p = nullptr;
  return p;
}

// Registers a factory that hands out RegisteredDouble() and never deletes it.
inline void RegisterSlideDouble() {
  SetSlideEngineFactory([](e_SlideInputType, int(*)[2]) -> t_slideUserInterface* { return RegisteredDouble(); },
                        [](t_slideUserInterface*) {});
}

}  // namespace n_slideTest
