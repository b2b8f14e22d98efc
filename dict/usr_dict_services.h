// What the user dictionaries need from tables and models they do not own.
// Each is a small interface that its owner registers at start-up; until then
// every call answers "not available" (or does nothing where no result is
// used), and the dictionaries behave as they must without it.
#pragma once

#include "runtime/types.h"

// Text services of the read-only tables: the traditional form of a word (the
// traditional-conversion table) and the picture id spelled by a word's text
// (the tone and display strings).
class i_usrDictTextServices {
 public:
  enum e_answer {
    e_done = 0,         // out holds the answer
    e_failed,           // the service ran and could not convert the input
    e_notAvailable,     // no service registered
  };
  virtual ~i_usrDictTextServices() = default;
  // The traditional form of the len units of word, into out (cap units, a
  // terminator included), unit for unit (the same length).
  virtual e_answer ConvertWordToTraditional(const u16* word, int len, u16* out, int cap) = 0;
  // The picture id written as four lower-case hexadecimal digits at text
  // (len units available).
  virtual e_answer PicIdFromHexText(const u16* text, int len, u16& id) = 0;
};

// The adaptation models fed from the user dictionaries: the single-character
// user model and the user profile. Nothing they answer is used here.
class i_usrDictAdaptServices {
 public:
  virtual ~i_usrDictAdaptServices() = default;
  // The main dictionary's one-character total and learn total.
  virtual void InitInfoOfSingleWordUser(u32 singleCount, u32 totalCount) = 0;
  // True when the user profile exists and cleared its value of the feature.
  virtual bool ResetFeatureValue(int feature) = 0;
  // One user word (an n_lstring) offered to the profile for the feature.
  virtual void PushWordForFeature(const u16* wordLstring, int feature) = 0;
};

// Registration (null unregisters); not owned. Install before the engine runs.
void SetUsrDictTextServices(i_usrDictTextServices* s);
i_usrDictTextServices* GetUsrDictTextServices();
void SetUsrDictAdaptServices(i_usrDictAdaptServices* s);
i_usrDictAdaptServices* GetUsrDictAdaptServices();
