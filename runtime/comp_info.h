// Composition state kept by the input shell beside the typed codes: per input
// position the input mode, caps, device, touch coordinates, slide point counts
// and symbol runs; the syllables the user picked from the syllable bar
// (syllable filters); and the candidates already committed for a leading part
// of the input (half-commits). Positions are relative to the parse start (the
// input consumed by half-commits) unless `absolute` is passed.
//
// Capacities are part of the data model: 64 positions, 64 filters, 64
// half-commits of at most 64 syllables and 64 characters each. Anything that
// would not fit is refused, never truncated.
#pragma once

#include <algorithm>
#include <memory>
#include <new>

#include "runtime/hybrid.h"
#include "runtime/slide_info.h"
#include "runtime/types.h"

struct t_candEntry;

// Input mode of one position (bits 0-2 of its mode byte).
enum e_KeyboardState : u32 {
  KEYBOARD_STATE_NORMAL = 0,
  KEYBOARD_STATE_MIXED = 1,   // pinyin to the pinyin input type, English inside Chinese to the English one
  KEYBOARD_STATE_KEEP = 2,    // a digit or letter kept as typed
  KEYBOARD_STATE_SYMBOL = 3,  // not to be parsed as pinyin
  KEYBOARD_STATE_SLIDE = 4,   // one slide segment
};

// What one backspace undoes.
enum e_BackSpaceType : i32 {
  BACKSPACE_NONE = -1,    // nothing was changed
  BACKSPACE_RESET = 0,    // everything was cleared
  BACKSPACE_CODES = 1,    // trailing units (or a symbol run) removed
  BACKSPACE_FILTER = 2,   // the last syllable filter dropped
  BACKSPACE_COMMIT = 3,   // the last half-commit rolled back
  BACKSPACE_SLIDE = 4,    // a slide step before the commit ceiling
};

constexpr int c_nCompMaxPositions = 64;
constexpr int c_nCompMaxFilters = 64;
constexpr int c_nCompMaxHalfCommits = 64;
constexpr int c_nCompMaxCandUnits = 64;  // syllables or characters of one half-commit
constexpr int c_nFilterTextUnits = 66;   // filter text, terminator included
constexpr int c_nFilterStrUnits = 64;    // GetFilterStr's output, terminator included

// Filter flags.
constexpr u32 c_uFilterSingleId = 0x1;
constexpr u32 c_uFilterNumOrLetter = 0x40;
constexpr u32 c_uFilterSymbolRun = 0x1000;
constexpr u32 c_uFilterSlide = 0x20000;

// A syllable chosen by the user. Ids [m_nFirstId, m_nEndId); positions
// [m_nStart, m_nEnd) are absolute.
struct t_SyllableFilterInfo {
  u16 m_nFirstId = 0;
  u16 m_nEndId = 0;
  u8 m_nStart = 0;
  u8 m_nEnd = 0;
  u32 m_uFlags = 0;
  u16 m_szText[c_nFilterTextUnits] = {};  // its first unit is the filter's shown unit
  t_SlideInfo m_slideInfo;
};

// The candidate side of a result-page element, as the composition state needs
// it. The engine's result element implements it; the runtime never sees the
// engine's classes.
class t_compCandElement {
 public:
  // The candidate record; null when the element has none.
  virtual const t_candEntry* CandEntry() const = 0;
  // Input units the candidate consumes.
  virtual int MatchLength() const = 0;
  // Separators the display pinyin inserts before input position pos.
  virtual int CalSepBeforePos(int pos) const = 0;
  // Display pinyin of the given kind; null when the element has none.
  virtual const u16* Pinyin(int type) const = 0;

 protected:
  ~t_compCandElement() = default;
};

// The owner of slide input, asked to drop its last slide segment when a
// backspace removes a slide position. The core engine implements it.
class t_slideSegmentOwner {
 public:
  virtual void DeleteLastSlideSegment() = 0;

 protected:
  ~t_slideSegmentOwner() = default;
};

// Whether the system dictionary's syllable tree is ready; number filters are
// made only then. The dictionary layer registers the query at start-up; while
// none is registered the tree counts as not ready.
using t_sysTreeReadyQuery = bool (*)();
void SetSysTreeReadyQuery(t_sysTreeReadyQuery query);
bool IsSysTreeReady();

// N records of T made, cleared, when the first one is written: a state that
// most inputs leave empty then takes no memory for them. The owner keeps the
// count; records past it stay cleared.
template <class T, int N>
class t_recordsOnDemand {
 public:
  t_recordsOnDemand() = default;
  t_recordsOnDemand(const t_recordsOnDemand&) = delete;
  t_recordsOnDemand& operator=(const t_recordsOnDemand&) = delete;

  // False when the records cannot be made.
  bool Make() {
    if (!m_p) m_p.reset(new (std::nothrow) T[N]());
    return m_p != nullptr;
  }
  // Only below a count that a written record raised above zero.
  T& operator[](u32 i) { return m_p[i]; }
  const T& operator[](u32 i) const { return m_p[i]; }
  // Clears the first n records (those below the owner's count).
  void ClearFirst(u32 n) {
    if (m_p) std::fill_n(m_p.get(), std::min<u32>(n, N), T{});
  }
  // The first theirs records of other, over mine records in use here; false,
  // nothing changed, when the records cannot be made.
  bool CopyFrom(const t_recordsOnDemand& other, u32 mine, u32 theirs) {
    if (theirs != 0 && !Make()) return false;
    if (!m_p) return true;
    const u32 given = std::min<u32>(theirs, N);
    std::copy(other.m_p.get(), other.m_p.get() + given, m_p.get());
    // Records past the source's count are clear there: likewise here.
    if (mine > given) std::fill_n(m_p.get() + given, std::min<u32>(mine, N) - given, T{});
    return true;
  }

 private:
  std::unique_ptr<T[]> m_p;
};

class t_compInfo {
 public:
  // One half-committed candidate, in commit order.
  struct t_committedCand {
    u8 m_nSyllableCount;
    u8 m_nCharCount;
    u8 m_nMatchLen;
    u32 m_uArcMatchType;
    u32 m_eDictType;
    u16 m_aPyIds[c_nCompMaxCandUnits];
    u16 m_szWord[c_nCompMaxCandUnits];
    u16 m_aPySegments[c_nCompMaxCandUnits];
    u16 m_aSlidePySegments[c_nCompMaxCandUnits];
    t_SlideInfo m_aSlideInfo[c_nCompMaxCandUnits];
  };

  class t_candidateCommittedHandler {
   public:
    u32 GetCommittedCount() const { return m_nCount; }
    u8 GetParseStart() const { return m_nParseStart; }
    // 0 without records; the parse start, plus one while the last record's
    // last syllable ends inside an unfinished slide segment.
    u32 GetCommitCeilLen() const;
    // Slide info of the last record's last syllable; zero without records.
    t_SlideInfo GetCommittedLastSlideInfo() const;
    void AddLastCommittedMatchLength();

    t_candidateCommittedHandler() = default;
    t_candidateCommittedHandler(const t_candidateCommittedHandler& other) { CopyFrom(other); }
    t_candidateCommittedHandler& operator=(const t_candidateCommittedHandler& other) {
      CopyFrom(other);
      return *this;
    }

   private:
    friend class t_compInfo;
    void Reset();
    // Makes this handler equal to other; none kept when the records cannot be made.
    void CopyFrom(const t_candidateCommittedHandler& other);

    u32 m_nCount = 0;
    u8 m_nParseStart = 0;
    // Most inputs never half-commit, and the records are some 64 KiB of
    // every copy of the state.
    t_recordsOnDemand<t_committedCand, c_nCompMaxHalfCommits> m_aCands;
  };

  class t_syllableFilteredHandler {
   public:
    u32 GetFilteredCount() const { return m_nCount; }
    // The last filter's slide end point; 0 without filters.
    u32 GetFilteredPoint() const;
    void AddLastFilteredMatchLength();

    t_syllableFilteredHandler() = default;
    t_syllableFilteredHandler(const t_syllableFilteredHandler& other) { CopyFrom(other); }
    t_syllableFilteredHandler& operator=(const t_syllableFilteredHandler& other) {
      CopyFrom(other);
      return *this;
    }

   private:
    friend class t_compInfo;
    void Reset();
    // Makes this handler equal to other; none kept when the records cannot be made.
    void CopyFrom(const t_syllableFilteredHandler& other);

    u32 m_nCount = 0;
    // Made at the first syllable the user picks (some 10 KiB).
    t_recordsOnDemand<t_SyllableFilterInfo, c_nCompMaxFilters> m_aFilters;
  };

  t_compInfo() = default;

  // Positions. Setters return 0 when CheckStartAndOutEnd fails, else 1.
  static bool CheckStartAndOutEnd(int start, int end) { return start >= 0 && start < end && end <= c_nCompMaxPositions; }
  int SetInputMode(int start, int end, u32 mode);
  // Stores the remaining length of the symbol run at each position.
  int SetSymbolLength(int start, int end);
  int SetCaps(int start, int end, bool caps);
  int SetInputDevice(int start, int end, u32 device);
  // Position start + k takes xs[k], ys[k].
  int SetCoordinate(int start, int end, const i16* xs, const i16* ys);
  int SetPointCount(int start, int end, u32 n);

  // Getters answer 0 beyond position 63 (GetSymbolLength answers 1 there).
  u32 GetInputMode(int pos, bool absolute) const;
  bool GetCaps(int pos, bool absolute) const;
  u32 GetInputDevice(int pos, bool absolute) const;
  i16 GetAbscissa(int pos, bool absolute) const;
  i16 GetOrdinate(int pos, bool absolute) const;
  u32 GetPointCount(int pos, bool absolute) const;
  // Units of the symbol run from pos to its end (1 for an ordinary unit).
  u32 GetSymbolLength(int pos, bool absolute) const;
  int GetAbsoluteIndex(int pos, bool absolute) const { return absolute ? pos : pos + m_committed.m_nParseStart; }
  // Positions below n in slide mode.
  int GetSlideSegCount(int n, bool absolute) const;
  // Whether a position below n is in slide mode.
  bool HasSlideSegment(int n, bool absolute) const;
  // Point count of the k-th slide position (absolute order); 0 when none.
  u32 GetPointCountBySlideIndex(int k) const;

  // Half-commits.
  // Records a partly committed candidate. Refused (0) for a null element or
  // record, a 65th half-commit, a candidate of more than 64 syllables or
  // characters, or a match length that would carry the parse start past the
  // 64 positions.
  int SetHalfCommitted(const t_compCandElement* elem);
  u32 GetCommittedCount() const { return m_committed.m_nCount; }
  // Copy of record i, clamped to the last one; all zero without records.
  t_committedCand GetHalfCommittedInfo(u32 i) const;
  // Returns the rolled-back record's match length; 0 without records.
  int RollBackLastCommit();
  u8 GetParseStart() const { return m_committed.m_nParseStart; }
  u32 GetCommitCeilLen() const { return m_committed.GetCommitCeilLen(); }
  t_SlideInfo GetCommittedLastSlideInfo() const { return m_committed.GetCommittedLastSlideInfo(); }
  void AddLastCommittedMatchLength() { m_committed.AddLastCommittedMatchLength(); }
  const t_candidateCommittedHandler& CommittedHandler() const { return m_committed; }
  const t_syllableFilteredHandler& FilteredHandler() const { return m_filtered; }

  // Filters. Relative views leave out the filters of committed text.
  int SetSyllableFilter(const t_SyllableFilterInfo& f);
  // Adds the filter of the next number or symbol of input (the open codes,
  // relative to the parse start); returns its length, 0 when none.
  int SetNumberSyllableFilter(const u16* input);
  int SetContinuousNumberSyllableFilter(unsigned n, const u16* input);
  int GetSyllableFilterCount(bool absolute) const;
  // Filter i of the view, clamped to the last one; all zero when the view is
  // empty. Relative views give positions relative to the parse start.
  t_SyllableFilterInfo GetSyllableFilterInfo(u32 i, bool absolute) const;
  // End of filter i of the view (64: the last one); 0 when the view is empty.
  int GetFilterEnd(u32 i, bool absolute) const;
  int GetContinuousNumFilterCount(bool absolute) const;
  bool IsFilterDetermined(int pos, bool absolute) const;
  // The absolute position lies strictly inside some filter.
  bool CheckBreakChoosen(int pos) const;
  // The last filter is empty and sits at pos - 1 (pos relative).
  bool HasHalfSlideFilter(int pos) const;
  // Texts of the view's filters inside [start, end], at most
  // c_nFilterStrUnits - 1 units; out needs c_nFilterStrUnits. Returns the
  // number of units.
  int GetFilterStr(int start, int end, u16* out, bool absolute) const;
  int GetFilterShowStrLength(const t_compCandElement* elem) const;
  int RollBackLastFilter();
  void SetFilterEnd(u32 i, int end);
  u32 GetFilteredPoint() const { return m_filtered.GetFilteredPoint(); }
  void AddLastFilteredMatchLength() { m_filtered.AddLastFilteredMatchLength(); }

  // Whole state.
  // Makes this state equal to other. Records past a handler's count are
  // always all zero, so only the records either side uses are copied: the
  // whole state is copied at every conversion and is mostly empty records.
  // When the records of half-commits or filters cannot be made the copy has none.
  void CopyFrom(const t_compInfo& other);
  int ResetAll();
  // Clears positions [start, end) (absolute) and drops the half-commits and
  // filters that reach beyond start.
  int ResetSegment(int start, int end);
  int CopyInputMode(t_compInfo* dst) const;
  // Makes the input modes agree with the settings' input string; 0 when a
  // position had to be marked as symbol because of its unit.
  int CheckModeMatchInput();

  // Undoes one step of kind type with len units open (relative). Kinds 1 and
  // 4 answer minus the units removed.
  int HandleBackSpace(e_BackSpaceType type, unsigned len, t_slideSegmentOwner* engine = nullptr);
  // Decides what one backspace removes with len units open and does it; len
  // is updated. Returns the e_BackSpaceType done.
  int HandleBackSpace(unsigned& len, t_slideSegmentOwner* engine = nullptr);

  // The calculator mark: the input is an arithmetic expression, and the
  // conversion offers its value (the session sets it before each one).
  void SetCalcular(bool on) { m_bCalcular = on; }
  bool IsCalcular() const { return m_bCalcular; }
  // Whether len units of typed text read as an arithmetic expression: digits
  // and operators only, a digit first (or a sign or an opening bracket), and
  // an operator after a number. withWords also lets the calculator's letter
  // words through (sin, sqrt, pi ...), for the board that types nothing else.
  static bool ReadsAsExpression(const u16* text, int len, bool withWords);
  // An hour 0-23 from a 6-character time text ("..HH.."); 0xFFFF otherwise.
  void SetTime(const char* s);
  void SetTime(char t) { m_nTime = static_cast<u8>(t); }
  u16 GetTime() const { return m_nTime; }

 private:
  struct t_position {
    u32 m_nPointCount;
    i16 m_nX;
    i16 m_nY;
    u8 m_nSymbolLen;
    u8 m_uMode;
  };
  static constexpr u8 c_uModeMask = 0x07;
  static constexpr u8 c_uCapsBit = 0x08;
  static constexpr u8 c_uDeviceBit = 0x10;

  const t_position* PositionAt(int pos, bool absolute) const;
  int CalFilterParseStartIndex(bool absolute) const;
  // Units of the symbol run that ends at absolute position last, not reaching
  // below the parse start; 1 for an ordinary unit, 0 when last is out of range.
  int TrailingRunLength(int last) const;

  t_candidateCommittedHandler m_committed;
  t_syllableFilteredHandler m_filtered;
  t_position m_aPositions[c_nCompMaxPositions] = {};
  bool m_bCalcular = false;
  u16 m_nTime = 0xFFFF;
};

// Read for every position of every pass of every key: inline.
inline const t_compInfo::t_position* t_compInfo::PositionAt(int pos, bool absolute) const {
  const int a = GetAbsoluteIndex(pos, absolute);
  return (a >= 0 && a < c_nCompMaxPositions) ? &m_aPositions[a] : nullptr;
}
inline u32 t_compInfo::GetInputMode(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p ? (p->m_uMode & c_uModeMask) : 0;
}
inline bool t_compInfo::GetCaps(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return p && (p->m_uMode & c_uCapsBit);
}
inline u32 t_compInfo::GetInputDevice(int pos, bool absolute) const {
  const t_position* p = PositionAt(pos, absolute);
  return (p && (p->m_uMode & c_uDeviceBit)) ? 1 : 0;
}
