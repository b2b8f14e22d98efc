// The app categories: what kind of application the user types in, as the
// application table (lumo_aid.bin) answers it and t_parameters keeps it
// (GetAppCategoryID). Each is one bit, so that a system word's category mask
// and the application word pairs can name several; the running application
// has one, or 0 when the table does not know it.
#pragma once

#include "runtime/types.h"

enum e_appCategory : u32 {
  e_appCatNone = 0,
  e_appCatMap = 1,
  e_appCatMedia = 2,  // music and video
  e_appCatApp = 4,    // application stores
  e_appCatShop = 8,
  e_appCatName = 16,  // where people's names are typed
};

// One of the named categories (not 0, not a mix).
constexpr bool IsAppCategory(u32 category) {
  return category == e_appCatMap || category == e_appCatMedia || category == e_appCatApp ||
         category == e_appCatShop || category == e_appCatName;
}
