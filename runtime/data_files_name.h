// The names of the user folder's files and the records that describe each
// user dictionary: its file, the names of its two memory blocks and its three
// size limits. Nothing writes the table after construction; every name points
// to a 16-bit string literal, so names stay valid after the table is destroyed.
#pragma once

#include "runtime/types.h"

// One user dictionary, in the order of the standard user-dictionary ids.
struct t_usrDictFileInfo {
  const u16* m_szFileName;
  const u16* m_szDataBlockName;
  const u16* m_szHeaderMapBlockName;
  i32 m_nMaxDataSize;    // bytes
  i32 m_nMaxWordCount;
  i32 m_nInitWordCount;  // words the block is first sized for
};

class t_dataFilesName {
 public:
  static constexpr int kUsrDictRecordCount = 13;
  // The fixed path length of the engine, terminator included.
  static constexpr int kPathCapacity = 512;

  // The singleton, built on first call; null only when memory is exhausted.
  static t_dataFilesName* getInstance();
  // Deletes the singleton; the next getInstance builds a new one.
  static void destroyInstance();

  // Joins folder and name into out as a path of at most 512 units (terminator
  // included), whatever capacity allows beyond that. 0, leaving out
  // unchanged, when capacity is below 512 units or the path does not fit in
  // 512; else 1.
  static int catPathAndName(const u16* folder, const u16* name, u16* out, int capacity);

  // The two older key-correction files of the user folder, read once at
  // start. The data files the engine maps are named in one table
  // (runtime/data_file_slots.h).
  const u16* const m_szUsrJpdataFile = u"lumo_usr_jpdata.bin";
  const u16* const m_szUsrJpdata9KeyFile = u"lumo_usr_jpdata_9key.bin";

  const t_usrDictFileInfo m_usrDictInfo[kUsrDictRecordCount] = {
      {u"lumo_usr.bin", u"mem_user_usr", u"mem_usr_dict_header_map", 524288, 8000, 1000},
      {u"lumo_usr_ndata.bin", u"mem_user_name", u"mem_usr_name_dict_header_map", 262144, 2000, 500},
      {u"lumo_ex.bin", u"mem_user_ex", u"mem_usr_ex_dict_header_map", 262144, 4000, 1000},
      {u"lumo_cm.bin", u"mem_user_cm", u"mem_usr_cm_dict_header_map", 262144, 5000, 500},
      {u"lumo_tr.bin", u"mem_user_tr", u"mem_usr_tr_dict_header_map", 65536, 2000, 1000},
      {u"lumo_usr_aa.bin", u"mem_usr_app_all_dic", u"mem_usr_app_all_dict_header_map", 131072, 2000, 500},
      {u"lumo_usr_od.bin", u"mem_user_otherdev", u"mem_usr_other_dev_dict_head_map", 262144, 5000, 1000},
      {u"lumo_usr_pe.bin", u"mem_user_pic", u"mem_usr_usr_pic_header_map", 131072, 2000, 500},
      {u"lumo_pe.bin", u"mem_pic_dict", u"mem_usr_pic_dict_header_map", 131072, 2000, 500},
      {u"lumo_usr_pe_chat.bin", u"mem_user_pic_chat", u"mem_usr_usr_pic_chat_header_map", 131072, 2000, 500},
      {u"lumo_csusr.bin", u"mem_user_cloud_smile", u"mem_usr_usr_cloud_smile_header_map", 65536, 1000, 500},
      {u"lumo_smile.bin", u"mem_sys_smile", u"mem_sys_smile_header_map", 262144, 8000, 8000},
      {u"lumo_csmile.bin", u"mem_sys_cloud_smile", u"mem_sys_cloud_smile_header_map", 262144, 300, 300},
  };

 private:
  t_dataFilesName() = default;
  t_dataFilesName(const t_dataFilesName&) = delete;
  t_dataFilesName& operator=(const t_dataFilesName&) = delete;

  static t_dataFilesName* m_ptDataFilesName;
};
