/*
 * Holds the table of data files and finds the row that a path belongs to. Two compile-time checks
 * guard what the rest relies on: a row's index equals its slot number, and each name ends in
 * ".bin". The 16-bit lookup narrows its path to UTF-8 and hands it to the 8-bit one, so both
 * follow the same matching rule. The table is constant, so lookups need no set-up and change no
 * state.
 */
#include "runtime/data_file_slots.h"

#include <cstring>

#include "runtime/str16.h"

// The 16-bit name is the same literal, so each file is spelled once.
#define DATA_FILE(slot, file, block) {slot, file, u"" file, block}

// The accessors in the header index this array directly with the enum value, so a new file needs
// its enum entry and its row at the same position.
constexpr t_dataFileSlot c_aDataFileSlots[kDataFileSlotCount] = {
    DATA_FILE(e_slotNameData, "lumo_ndata.bin", u"mem_name_data_dic"),
    DATA_FILE(e_slotStroke, "lumo_bh.bin", u"mem_bh_sys_dic"),
    DATA_FILE(e_slotCell, "lumo_cell.bin", u"mem_cell_dic"),
    DATA_FILE(e_slotPyTree, "lumo_py.bin", u"mem_pinyin_dic"),
    DATA_FILE(e_slotSysDict, "lumo_sys.bin", u"mem_new_sys_dic"),
    DATA_FILE(e_slotSmile, "lumo_smile.bin", nullptr),
    DATA_FILE(e_slotSwSys, "lumo_sw_sys.bin", u"mem_single_sys_dic"),
    DATA_FILE(e_slotTb, "lumo_tb.bin", u"mem_tb_dic"),
    DATA_FILE(e_slotUi, "lumo_ui.bin", u"test_mem_lumo_ui"),
    DATA_FILE(e_slotEnglish, "sys_en.bin", u"mem_sys_en_dic"),
    DATA_FILE(e_slotTraditional, "trid.bin", u"mem_trid"),
    DATA_FILE(e_slotTradToSim, "trid_to_sim.bin", u"mem_trid_to_sim"),
    DATA_FILE(e_slotCorrect, "lumo_cor.bin", u"mem_lumo_cor"),
    DATA_FILE(e_slotBigram, "lumo_bigram.bin", u"mem_gram_dic"),
    DATA_FILE(e_slotPosition, "lumo_pos.bin", u"mem_lumo_pos"),
    DATA_FILE(e_slotRand, "rand.bin", u"RandData"),
    DATA_FILE(e_slotSplitInput, "lumo_splt.bin", u"mem_splitinput_dic"),
    DATA_FILE(e_slotInputPredict, "lumo_ip.bin", u"mem_lumo_ip"),
    DATA_FILE(e_slotExt, "lumo_ext.bin", u"mem_ext_dict"),
    DATA_FILE(e_slotPredict, "lumo_pred.bin", u"mem_prebigram_dic"),
    DATA_FILE(e_slotQuantifiers, "lumo_qr.bin", u"mem_lumo_qr"),
    DATA_FILE(e_slotCagram, "lumo_cagram.bin", u"mem_cagram_dic"),
    DATA_FILE(e_slotCommonFamily, "lumo_cf.bin", u"mem_lumo_cf"),
    DATA_FILE(e_slotAppCategory, "lumo_aid.bin", u"mem_lumo_appid"),
    DATA_FILE(e_slotSwTone, "lumo_sw_ts.bin", u"mem_sw_tone"),
    DATA_FILE(e_slotAddress, "lumo_name.bin", u"Local\\mem_addressidentify_dic"),
    DATA_FILE(e_slotUrlMail, "lumo_um.bin", u"mem_lumo_um"),
    DATA_FILE(e_slotTrigger, "lumo_asso_trigger.bin", u"mem_general_trigger_dic"),
    DATA_FILE(e_slotInputStr, "lumo_InputStr.bin", nullptr),
    DATA_FILE(e_slotPrefixTable, "lumo_prefix_table.bin", u"mem_new_prefix_table"),
    DATA_FILE(e_slotTimeAware, "lumo_tam.bin", u"mem_timeaware_dic"),
    DATA_FILE(e_slotAppBigram, "lumo_abg.bin", u"mem_appbigram_dic"),
    DATA_FILE(e_slotShuangPin, "lumo_sp.bin", u"mem_lumo_sp"),
    DATA_FILE(e_slotSingleAssoc, "lumo_shw.bin", u"mem_singleword_associate_dic"),
    DATA_FILE(e_slotZhanlianyin, "lumo_zly.bin", u"mem_zhanlianyin_table"),
    DATA_FILE(e_slotBhSerData, "lumo_bh_serdata.bin", u"mem_new_bh_dic_serdata"),
    DATA_FILE(e_slotSysSerData, "lumo_sys_serdata.bin", u"mem_new_sys_dic_serdata"),
    DATA_FILE(e_slotBigramSerData, "lumo_bigram_serdata.bin", u"mem_new_bigram_dic_serdata"),
};
#undef DATA_FILE

namespace {

constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

constexpr bool RowsInSlotOrder() {
  // A row left out would leave a zero-filled one at the end of the array, with slot 0, and fail
  // here too.
  for (unsigned i = 0; i < kDataFileSlotCount; ++i)
    if (c_aDataFileSlots[i].m_eSlot != i) return false;
  return true;
}
static_assert(RowsInSlotOrder(), "row i is slot i");

// The prefix rule needs every name to end in ".bin".
constexpr bool NamesEndInBin() {
  for (const t_dataFileSlot& r : c_aDataFileSlots) {
    const char* p = r.m_szFile;
    while (*p) ++p;
    // At least one character must precede ".bin"; the length test comes first so that p - 4 stays
    // inside the name.
    if (p - r.m_szFile < 5 || !SameText(p - 4, ".bin")) return false;
  }
  return true;
}
static_assert(NamesEndInBin(), "every data file is a .bin file");

}  // namespace

int FindDataFileSlot(const char* path) {
  if (!path) return -1;
  const char* name = path;
  // A path that ends in a separator leaves an empty name, which matches no slot.
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  for (unsigned i = 0; i < kDataFileSlotCount; ++i) {
    const char* file = c_aDataFileSlots[i].m_szFile;
    // The prefix keeps its dot: "lumo_sys.bin" is 12 characters long, so 9 are compared,
    // "lumo_sys.". That keeps "lumo_sys_serdata.bin" out of the slot of lumo_sys.bin, while
    // "lumo_sys.new" still selects it. Case counts.
    if (std::strncmp(name, file, std::strlen(file) - 3) == 0) return static_cast<int>(i);
  }
  return -1;
}

int FindDataFileSlot16(const u16* path) {
  char narrow[1024];
  // A failed conversion ends here, before narrow is read.
  if (!NarrowPathUtf8(path, narrow, sizeof narrow)) return -1;
  return FindDataFileSlot(narrow);
}
