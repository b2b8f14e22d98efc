/*
 * Works out a word's new frequency when it is learnt, and turns a stored frequency and its age
 * into a rank score. InitUsrFreqLearner sets the time, base and maximum that scoring reads. Both
 * score functions first make sure the frequency does not exceed m_nMax, one by raising the maximum
 * and the other by capping the frequency, then share Score, which leaves its intermediate results
 * in the record.
 */
#include "dict/user_freq_add.h"

#include <cmath>

const double c_aUsrAgeNormal[c_nAgeTableSize] = {
    0.018315639, 0.073262556, 0.146525111, 0.195366815, 0.195366815, 0.156293452, 0.104195635,
    0.059540363, 0.029770181, 0.013231192, 0.005292477, 0.001924537, 0.000641512,
};
const double c_aUsrAgeSteep[c_nAgeTableSize] = {
    0.01,         0.5819767069, 0.2909883534, 0.0969961178, 0.0242490295, 0.0048498059, 0.000808301,
    0.0001154716, 0.0000144339, 0.0000016038, 0.0000001604, 0.0000000146, 0.0000000012,
};

u16 t_userFreqAdd::Learn(u16 oldFreq) {
  const u32 sum = static_cast<u32>(oldFreq) + m_nValue;
  return static_cast<u16>(sum > 0xFFFF ? 0xFFFF : sum);
}

u16 t_userFreqMax::Learn(u16 oldFreq) { return oldFreq > m_nValue ? oldFreq : m_nValue; }

u16 t_userFreqReplace::Learn(u16) { return m_nValue; }

void InitUsrFreqLearner(t_usrFreqer* f, u32 now, int base, int max, u8 mode) {
  if (!f) return;
  f->m_nNow = now;
  f->m_nBase = base;
  if (max > f->m_nMax) f->m_nMax = max;
  // Subtracted in 64 bits because the difference of two i32 values can overflow; a zero range
  // becomes 1 since Score divides by it.
  const i64 range = static_cast<i64>(f->m_nMax) - base;
  f->m_nRange = range == 0 ? 1 : static_cast<i32>(range);
  f->m_dWeight = std::fabs(mode / 255.0 * 0.5);
  f->m_dRest = 1.0 - f->m_dWeight;
}

float GetUsrFreqAgeFactor(t_usrFreqer* f, u32 age) {
  double v;
  if (!f->m_bSteep) {
    // Ages 6 to 160 share slots in steps of 20: age 45 reads 45 / 20 + 4 = slot 6, and age 160
    // reads slot 12, the last one.
    if (age <= 5) v = c_aUsrAgeNormal[age];
    else if (age <= 160) v = c_aUsrAgeNormal[age / 20 + 4];
    else if (age <= 8191) v = c_aUsrAgeNormal[12];
    else v = 0;
  } else {
    if (age <= 5) v = c_aUsrAgeSteep[age];
    else if (age <= 1600) v = c_aUsrAgeSteep[age / 200 + 4];
    else if (age <= 8191) v = c_aUsrAgeSteep[12];
    else v = 0;
  }
  f->m_fDecayed = static_cast<float>(static_cast<double>(f->m_nMax) * v);
  return f->m_fDecayed;
}

namespace {
int Score(t_usrFreqer* f, int freq, u32 time) {
  u32 age;
  if (time > f->m_nNow) {
    age = 0;
  } else {
    const u32 diff = f->m_nNow - time;
    // A gap of 2^31 or more becomes the largest positive age, whose decayed value is 0.
    age = static_cast<i32>(diff) < 0 ? 0x7FFFFFFFu : diff;
  }
  f->m_nAge = static_cast<i32>(age);
  const float v = GetUsrFreqAgeFactor(f, age);
  f->m_dCoef = c_dUsrBlendCoef;
  const float diff = v - static_cast<float>(freq);
  const double s = static_cast<double>(freq) + static_cast<double>(diff) * f->m_dCoef;
  f->m_fBlended = static_cast<float>(s);
  const float b = f->m_fBlended;
  float r;
  if (b <= 0.0f) return c_nUsrScoreNone;
  if (f->m_nBase <= 0) {
    // A base of 0 cannot divide; every positive blend lies above it.
    r = (static_cast<float>(f->m_nMax) - b) * 240.0f / static_cast<float>(f->m_nRange);
  } else if (b <= static_cast<float>(f->m_nBase)) {
    // At or below the base, scores rise from 240 towards 950; above it they fall from 240 to 0, so
    // the two halves meet at the base. With base 10 and a blend of 5 this gives 5 * 710 / 10 + 240
    // = 595.
    r = (static_cast<float>(f->m_nBase) - b) * 710.0f / static_cast<float>(f->m_nBase) + 240.0f;
  } else {
    r = (static_cast<float>(f->m_nMax) - b) * 240.0f / static_cast<float>(f->m_nRange);
  }
  return static_cast<int>(r);
}
}  // namespace

int CalculateUsrWordFreq(t_usrFreqer* f, u16 freq, u32 time) {
  if (!f) return c_nUsrScoreNone;
  if (static_cast<i32>(freq) > f->m_nMax) {
    f->m_nMax = freq;
    const i64 range = static_cast<i64>(freq) - f->m_nBase;
    f->m_nRange = range == 0 ? 1 : static_cast<i32>(range);
  }
  return Score(f, freq, time);
}

int CalculateUsrWordFreqCA(t_usrFreqer* f, u16 freq, u32 time) {
  if (!f) return c_nUsrScoreNone;
  int capped = freq;
  if (capped > f->m_nMax) capped = f->m_nMax;
  return Score(f, capped, time);
}
