#include "adapt/usr_dict_adapt_services.h"

#include "adapt/single_word_adjust.h"
#include "adapt/usr_archives.h"

namespace {

bool IsFeature(int feature) { return feature >= 0 && feature < e_featureMatchCount; }

}  // namespace

void t_usrDictAdaptServicesImpl::InitInfoOfSingleWordUser(u32 singleCount, u32 totalCount) {
  if (t_singleWordAdjust* sw = t_singleWordAdjust::Instance()) sw->InitInfoOfSingleWordUser(singleCount, totalCount);
}

bool t_usrDictAdaptServicesImpl::ResetFeatureValue(int feature) {
  t_usrArchives* profile = t_usrArchives::Instance();
  return profile && IsFeature(feature) && profile->ResetFeatureValue(static_cast<e_featureMatchID>(feature));
}

void t_usrDictAdaptServicesImpl::PushWordForFeature(const u16* wordLstring, int feature) {
  t_usrArchives* profile = t_usrArchives::Instance();
  if (profile && IsFeature(feature)) (void)profile->PushWordForFeature(wordLstring, static_cast<e_featureMatchID>(feature));
}
