// The records of context-aware re-scoring, shared by the context adjuster
// (adapt/context_aware_adjust.h) and the single-character re-scoring that
// fills the same match record for its own sources.
//
// The match record t_caMatchInfo travels inside every candidate, so it is
// declared with the candidate record (runtime/cand_entry.h) and only named
// here; every bit and flag either side reads or writes is declared below,
// once.
#pragma once

#include "runtime/cand_entry.h"
#include "runtime/types.h"

namespace n_caRecords {

// Match bits of t_caMatchInfo::m_uMatch that the single-character sources
// write; the context adjuster's own sources are t_caMatchInfo::e_match.
enum e_singleMatch : u32 {
  c_uMatchSingleUsrSplice = 0x400,   // a splice of earlier characters in the user pairs
  c_uMatchSingleCaBigram = 0x800,    // the system single-character association
  c_uMatchSingleSysWord = 0x1000,    // a splice that is a system word
};

// Context-adjustment flags (t_candEntry::m_uCaAdjust, read by the native
// query of adjusted candidates and by the candidate array).
enum e_caFlag : u16 {
  c_uCaUsrPairPlain = 0x0001,    // a user pair outside a special context
  c_uCaJoinedSysWord = 0x0002,   // the previous word and the candidate form a system word
  c_uCaSysPair = 0x0004,         // a system word pair
  c_uCaNgram = 0x0008,           // a context n-gram
  c_uCaApp = 0x0400,             // an application pair or application category match
  c_uCaDistNgram = 0x0800,       // a distance n-gram
  c_uCaDistUsrPair = 0x1000,     // a distance user pair
  c_uCaUsrPair = 0x4000,         // a user pair
  c_uCaTimeOfDay = 0x8000,       // a time-of-day word
  // Written by the single-character re-scoring.
  c_uCaSingleUsrSplice = 0x0010,  // a splice found in the user pairs
  c_uCaSingleCaBigram = 0x0040,   // the system single-character association
  c_uCaSingleSysWord = 0x0080,    // a splice that is a system word
};

// Bits of the single-character source (m_aSingleInfo[c_nSingleInfoSource]).
enum e_singleSource : u16 {
  c_uSingleSrcSysWord = 0x04,
  c_uSingleSrcCaBigram = 0x08,
  c_uSingleSrcUsrSplice = 0x20,
};

// Elements of t_candEntry::m_aSingleInfo the single-character re-scoring
// reads and writes. All lie in 1-12: copied with the candidate and reset by
// ClearSingleInfo.
enum e_singleInfo : int {
  c_nSingleInfoMark = 1,      // 1: the loader offers the candidate as a single character of its own
  c_nSingleInfoSource = 2,    // e_singleSource bits
  c_nSingleInfoValue = 3,     // the recorded splice value (frequency or association), 16 bits
  c_nSingleInfoSize = 4,      // the recorded splice size
  c_nSingleInfoOrderKey = 9,  // four elements, 9 to 12: the order key, low 16 bits first
};
constexpr int c_nSingleInfoOrderKeyParts = 4;

// Bits of t_CaAdjustResult::m_uFlags above the 16 adjustment flags: they
// carry the candidate changes that are not adjustment flags (e_resultFlag).
constexpr u32 c_uResultNameCategory = 0x10000;  // sets extra-flag bit 1: matched in a name application
constexpr u32 c_uResultRankAsWhole = 0x20000;   // sets ARC_RANK_AS_WHOLE: ranks with whole matches
constexpr u32 c_uResultCaFlagMask = 0xFFFF;

// Bits of t_candEntry::m_uExtraFlags.
constexpr u32 c_uExtraMark = 0x1;          // the result's extra mark
constexpr u32 c_uExtraNameCategory = 0x2;  // adjusted in an application of category e_appCatName

// The single-character order key: it grows by products of a splice size
// cubed, a frequency and 2^21, beyond 32 bits. Additions saturate at the
// largest key.
using t_caOrderKey = u64;
constexpr t_caOrderKey c_nOrderKeyMax = ~t_caOrderKey{0};

inline t_caOrderKey GetOrderKey(const t_candEntry& e) {
  t_caOrderKey k = 0;
  for (int i = c_nSingleInfoOrderKeyParts - 1; i >= 0; --i)
    k = (k << 16) | static_cast<u16>(e.m_aSingleInfo[c_nSingleInfoOrderKey + i]);
  return k;
}
inline void SetOrderKey(t_candEntry& e, t_caOrderKey k) {
  for (int i = 0; i < c_nSingleInfoOrderKeyParts; ++i, k >>= 16)
    e.m_aSingleInfo[c_nSingleInfoOrderKey + i] = static_cast<i16>(static_cast<u16>(k & 0xFFFF));
}
inline t_caOrderKey AddOrderKey(t_caOrderKey a, t_caOrderKey b) { return b > c_nOrderKeyMax - a ? c_nOrderKeyMax : a + b; }

}  // namespace n_caRecords

// The adjustment one source computes for a candidate, zeroed before use and
// then seeded from the candidate; UpdateFreqByCaResult writes it back.
struct t_CaAdjustResult {
  u32 m_uUsrScored = 0;  // 1: the score comes from user data
  i32 m_nFreq = 0;       // the new frequency score
  u16 m_nSysFreq = 0;    // the new system frequency
  u8 m_bExtraMark = 0;
  u32 m_uCount = 0;      // the candidate's adjustment count, or the pair count that decided
  u32 m_uFlags = 0;      // e_caFlag bits, plus the e_resultFlag bits
  // The single-character re-scoring's own values (e_singleInfo).
  u16 m_nSingleSource = 0;
  u16 m_nSpliceValue = 0;
  u16 m_nSpliceSize = 0;
  n_caRecords::t_caOrderKey m_nOrderKey = 0;
};
