#include "runtime/data_file_slots.h"

#include <cstring>

#include "runtime/str16.h"

const char* const g_szDataFileSlotPrefix[kDataFileSlotCount] = {
    "lumo_ndata.",   "lumo_bh.",          "lumo_cell.",      "lumo_py.",          "lumo_sys.",
    "lumo_smile.",   "lumo_sw_sys.",      "lumo_tb.",        "lumo_ui.",          "sys_en.",
    "trid.",         "trid_to_sim.",      "lumo_cor.",       "lumo_bigram.",      "lumo_pos.",
    "rand.",         "lumo_splt.",        "lumo_ip.",        "lumo_ext.",         "lumo_pred.",
    "lumo_qr.",      "lumo_cagram.",      "lumo_cf.",        "lumo_aid.",         "lumo_sw_ts.",
    "lumo_name.",    "lumo_um.",          "lumo_asso_trigger.", "lumo_InputStr.", "lumo_prefix_table.",
    "lumo_tam.",     "lumo_abg.",         "lumo_sp.",        "lumo_shw.",         "lumo_zly.",
    "lumo_bh_serdata.", "lumo_sys_serdata.", "lumo_bigram_serdata.",
};

int FindDataFileSlot(const char* path) {
  if (!path) return -1;
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) {
    const char* prefix = g_szDataFileSlotPrefix[i];
    if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) return static_cast<int>(i);
  }
  return -1;
}

int FindDataFileSlot16(const u16* path) {
  char narrow[1024];
  if (!NarrowPathUtf8(path, narrow, sizeof narrow)) return -1;
  return FindDataFileSlot(narrow);
}
