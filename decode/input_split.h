// Splitting of the current input into the segments that the network builders
// handle one by one: the syllables the user already chose (syllable filters
// and slide syllables) become segments of their own; the rest is cut where
// the input mode of the positions changes. Also the symbols a key stands for
// in a symbol segment.
//
// The splitter reads the input, the input and keyboard types and the
// composition state (relative positions) from the settings singleton.
#pragma once

#include "runtime/comp_info.h"
#include "runtime/types.h"

// Input modes are the composition state's e_KeyboardState (runtime/comp_info.h).
enum e_SplitType : u32 {
  SPLIT_COMMON_PY = 0,    // pinyin of input modes KEYBOARD_STATE_NORMAL and KEYBOARD_STATE_MIXED
  SPLIT_CHOOSEN = 1,      // a chosen syllable
  SPLIT_EN_OR_NUM = 2,    // English input type: a run starting in KEYBOARD_STATE_NORMAL
  SPLIT_NUMBER = 3,       // input mode KEYBOARD_STATE_KEEP
  SPLIT_SYMBOL = 4,       // KEYBOARD_STATE_SYMBOL, or a slide code without a result on a non-letter key
  SPLIT_EN_IN_CN = 5,     // English typed inside Chinese
  SPLIT_ALTERNATIVE = 6,  // made by the network for the alternative-syllable pass only
  SPLIT_SLIDE = 7,        // a slide code (KEYBOARD_STATE_SLIDE) or a slide syllable
};

constexpr int c_nMaxSplitSegments = 64;
constexpr int c_nSplitTextUnits = 65;
// pyIdFrom / pyIdTo of a cut segment.
constexpr i16 c_nSplitNoId = -1;

// One segment: input positions [start, end), network nodes
// [start + slideOffset, end + slideOffset).
struct t_SplitSegInfo {
  i16 pyIdFrom;  // id range of a chosen syllable; -1 for cut segments
  u8 start;
  i16 pyIdTo;
  u8 end;
  e_SplitType type;
  u32 filterFlags;  // the syllable filter's flags; 0 for cut segments
  u32 slideOffset;  // nodes added by slide segments before start
  u16 text[c_nSplitTextUnits + 1];  // the chosen text; empty for cut segments
};

// What the splitter needs of the slide arc inserter, which derives from it:
// the number of network nodes slide segment seg (the seg-th slide position of
// the input) spans; 0 for a bad index or a segment without nodes.
class t_slideSegNodes {
 public:
  virtual int GetSegNodeEnd(int seg) const = 0;

 protected:
  ~t_slideSegNodes() = default;
};

class t_splitInputString {
 public:
  t_splitInputString() { Clear(); }
  ~t_splitInputString() { Clear(); }
  t_splitInputString(const t_splitInputString&) = delete;
  t_splitInputString& operator=(const t_splitInputString&) = delete;

  void Init() { Clear(); }
  void Clear();
  // Splits the current input; link is the slide arc inserter, null while
  // slide input is off. Returns the number of segments.
  int InitSplitInfo(const t_slideSegNodes* link);
  u32 ParseInputString();

  // The segment at the cursor, moving the cursor on; null past the last one.
  t_SplitSegInfo* GetNextSegment();
  // Rewinds the cursor; the segments stay.
  void ReSet() { m_nCursor = 0; }
  u32 GetCount() const { return m_nCount; }
  const t_SplitSegInfo* GetSegment(u32 i) const { return i < m_nCount ? &m_aSegments[i] : nullptr; }

  // The steps of the cut.
  int SplitChoosen(int start);
  int SplitNoChoosen(int start, e_SplitType type);
  int AddCommonSeg(int start, int limit, e_SplitType type);
  int FindSegmentEnd(int start, e_SplitType& type);
  int FindModeWithCnEn(int start);
  int FindNoEnChoosenEnd(int end);
  int FindNoEnAndCnChoosenEnd(int end);
  // Stores segment index from a filter; 0 when index is beyond the last slot.
  int SetSegmentInfo(int index, const t_SyllableFilterInfo* filter, e_SplitType type, int slideOffset);

  // Network nodes added by slide segments before input position pos.
  int GetSlideOffset(int pos) const;
  // Whether the slide segment of the slide position pos has a node.
  bool HasSlideSegResult(int pos) const;

 private:
  // The number of slide positions before pos.
  int SlidePositionsBefore(int pos) const;

  u32 m_nCount = 0;
  u32 m_nCursor = 0;
  t_SplitSegInfo m_aSegments[c_nMaxSplitSegments] = {};
  const t_slideSegNodes* m_pInsertPyArc = nullptr;
};

class t_symbolInterface {
 public:
  // Room FindSymbolKeyCount needs in out.
  static constexpr int kMaxSymbolsPerKey = 5;
  // The characters key ch may stand for in a symbol segment: on a nine-key
  // keyboard the digit '1' also stands for "@", "!", "." and "/"; any other
  // key of a nine-key or 26-key keyboard only for itself. Returns their
  // number; 0 for ch 0 or another keyboard.
  u32 FindSymbolKeyCount(u16 ch, u16* out) const;
};
