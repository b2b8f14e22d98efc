// Candidate records for tests, filled from the fields a case names, so that
// ordering and array tests read as tables:
//
//   t_candFields().Score(1).Match(ARC_WHOLE).Type(e_dictSys).Word(u"ab")
//
// Fill writes those fields into a record (one of an array's pool, say), with the
// word and id strings copied into a heap; t_candBuilder owns free-standing
// records and their texts for comparator tests.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

struct t_candFields {
  float score = 0;
  u32 match = 0;
  EDictType type = e_dictSys;
  u32 freqType = 0;
  i32 usrFreq = t_candEntry::sc_nNoFreq;
  i16 sortScore = t_candEntry::sc_sNoScore;
  u32 attr = 0;
  i32 fixPos = 0;
  u32 keyboard = 1;  // 26-key unless a case says otherwise
  u16 caAdjust = 0;
  i32 matchLen = 0;
  i32 inputFreq = 0;
  i32 assocLevel = t_candEntry::sc_nNoFreq;
  u32 caUsrScored = 0;
  u32 caNgram = 0;
  const t_candLinkArc* linkArc = nullptr;
  std::u16string word;
  std::vector<u16> pyIds;     // syllable ids; empty: none
  std::vector<u16> segments;  // end positions; empty: none
  std::vector<std::u16string> showStrs;  // one per syllable; an empty one: none for it
  std::string enWord;                    // English types: the 8-bit word; empty: none
  std::vector<std::array<u8, c_nCorrectMarkBytes>> marks;  // correction marks; empty: none
  u8 zuci = 0;
  u8 learnMark = 0;
  u32 extraFlags = 0;
  i32 sourceIndex = -1;

  t_candFields& Score(float v) { score = v; return *this; }
  t_candFields& Match(u32 v) { match = v; return *this; }
  t_candFields& Type(EDictType v) { type = v; return *this; }
  t_candFields& FreqType(u32 v) { freqType = v; return *this; }
  t_candFields& UsrFreq(i32 v) { usrFreq = v; return *this; }
  t_candFields& SortScore(i16 v) { sortScore = v; return *this; }
  t_candFields& Attr(u32 v) { attr = v; return *this; }
  t_candFields& FixPos(i32 v) { fixPos = v; return *this; }
  t_candFields& Keyboard(u32 v) { keyboard = v; return *this; }
  t_candFields& CaAdjust(u16 v) { caAdjust = v; return *this; }
  t_candFields& MatchLen(i32 v) { matchLen = v; return *this; }
  t_candFields& InputFreq(i32 v) { inputFreq = v; return *this; }
  t_candFields& AssocLevel(i32 v) { assocLevel = v; return *this; }
  t_candFields& CaMarks(u32 usrScored, u32 ngram) { caUsrScored = usrScored; caNgram = ngram; return *this; }
  t_candFields& LinkArc(const t_candLinkArc* v) { linkArc = v; return *this; }
  t_candFields& Word(const std::u16string& v) { word = v; return *this; }
  t_candFields& PyIds(std::vector<u16> v) { pyIds = std::move(v); return *this; }
  t_candFields& Segments(std::vector<u16> v) { segments = std::move(v); return *this; }
  t_candFields& ShowStrs(std::vector<std::u16string> v) { showStrs = std::move(v); return *this; }
  t_candFields& EnWord(const std::string& v) { enWord = v; return *this; }
  t_candFields& Marks(std::vector<std::array<u8, c_nCorrectMarkBytes>> v) { marks = std::move(v); return *this; }
  t_candFields& Zuci(u8 v) { zuci = v; return *this; }
  t_candFields& LearnMark(u8 v) { learnMark = v; return *this; }
  t_candFields& ExtraFlags(u32 v) { extraFlags = v; return *this; }
  t_candFields& SourceIndex(i32 v) { sourceIndex = v; return *this; }
};

// Fills e from the fields after ClearSingleInfo; texts come from heap. False when
// the heap ran out.
bool FillCand(t_candEntry& e, const t_candFields& want, t_heap& heap);

class t_candBuilder {
 public:
  // A record of its own, valid as long as the builder.
  t_candEntry* Make(const t_candFields& want);

 private:
  t_heap m_heap;
  std::deque<std::unique_ptr<t_candEntry>> m_entries;
};
