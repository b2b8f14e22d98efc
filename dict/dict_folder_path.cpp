#include "dict/dict_folder_path.h"

u16 t_DictFolderPath::ms_szSysDictFolderPath[t_DictFolderPath::c_nCapacity] = {};
u16 t_DictFolderPath::ms_szUsrDictFolderPath[t_DictFolderPath::c_nCapacity] = {};
