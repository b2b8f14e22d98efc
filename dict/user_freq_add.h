// Frequency learners and the rank score of a user word.
//
// A learner decides what a word's stored frequency becomes when it is learnt;
// callers build one on the stack for one learning. A learner record
// (t_usrFreqer, one per user dictionary) turns a stored frequency and the
// pseudo time of the word's last learning into the score with which the word
// enters the candidate list: the lower, the better. The float/double mix of
// the score is part of the ranking users are used to and is kept exactly.
#pragma once

#include "runtime/types.h"

class i_userFreqLearner {
 public:
  explicit i_userFreqLearner(u16 value) : m_nValue(value) {}
  virtual u16 Learn(u16 oldFreq) = 0;
  virtual ~i_userFreqLearner() = default;

  u16 m_nValue;
};

// old + step, saturating at 65535: a frequency of 0 means "deleted", so a
// wrap would silently delete the user's most used word.
class t_userFreqAdd final : public i_userFreqLearner {
 public:
  explicit t_userFreqAdd(u16 step) : i_userFreqLearner(step) {}
  u16 Learn(u16 oldFreq) override;
};

// The larger of old and the value.
class t_userFreqMax final : public i_userFreqLearner {
 public:
  explicit t_userFreqMax(u16 value) : i_userFreqLearner(value) {}
  u16 Learn(u16 oldFreq) override;
};

// The value.
class t_userFreqReplace final : public i_userFreqLearner {
 public:
  explicit t_userFreqReplace(u16 value) : i_userFreqLearner(value) {}
  u16 Learn(u16 oldFreq) override;
};

struct t_usrFreqer {
  u32 m_nNow = 1;
  i32 m_nBase = 1;
  i32 m_nMax = 1;
  i32 m_nRange = 1;
  double m_dWeight = 0.25;
  double m_dRest = 0.75;
  u8 m_bSteep = 0;
  i32 m_nAge = 0;
  double m_dCoef = 0;
  float m_fDecayed = 0;
  float m_fBlended = 0;
};

constexpr int c_nAgeTableSize = 13;
extern const double c_aUsrAgeNormal[c_nAgeTableSize];
extern const double c_aUsrAgeSteep[c_nAgeTableSize];
constexpr double c_dUsrBlendCoef = 0.382;
constexpr int c_nUsrScoreNone = 1800;  // blended frequency of 0 or less

// now, base and max, with the mode weight; m_nMax only grows.
void InitUsrFreqLearner(t_usrFreqer* f, u32 now, int base, int max, u8 mode);
// The rank score of a word (raises m_nMax when freq is above it).
int CalculateUsrWordFreq(t_usrFreqer* f, u16 freq, u32 time);
// The same for the context adjuster: freq capped at m_nMax, which never moves.
int CalculateUsrWordFreqCA(t_usrFreqer* f, u16 freq, u32 time);
// The decayed value of a record for age a (also stored in m_fDecayed).
float GetUsrFreqAgeFactor(t_usrFreqer* f, u32 age);
