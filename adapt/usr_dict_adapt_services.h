// What the user dictionaries feed to the adaptation models of this layer
// (dict/usr_dict_services.h): the single-character user model's counts,
// seeded when the dictionaries are created, and the user profile's feature
// value, fed from a user dictionary's words. Registered by the owner of the
// conversion's adaptation services for their lifetime.
#pragma once

#include "dict/usr_dict_services.h"

class t_usrDictAdaptServicesImpl final : public i_usrDictAdaptServices {
 public:
  // Makes the single-character model when it does not exist yet: the counts
  // are its start.
  void InitInfoOfSingleWordUser(u32 singleCount, u32 totalCount) override;
  // Only a profile that exists is fed; none is made here.
  bool ResetFeatureValue(int feature) override;
  void PushWordForFeature(const u16* wordLstring, int feature) override;
};
