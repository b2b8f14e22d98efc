#include "dict/usr_dict_services.h"

namespace {
i_usrDictTextServices* g_pTextServices = nullptr;
i_usrDictAdaptServices* g_pAdaptServices = nullptr;
}  // namespace

void SetUsrDictTextServices(i_usrDictTextServices* s) { g_pTextServices = s; }
i_usrDictTextServices* GetUsrDictTextServices() { return g_pTextServices; }
void SetUsrDictAdaptServices(i_usrDictAdaptServices* s) { g_pAdaptServices = s; }
i_usrDictAdaptServices* GetUsrDictAdaptServices() { return g_pAdaptServices; }
