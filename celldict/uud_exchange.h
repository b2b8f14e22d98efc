// Conversions between the user dictionaries and exchange files
// (celldict/uud_file.h): export of a dictionary, merge of one file, and the
// rebuild of a dictionary from every file of a folder. The dictionary facade
// forwards its exchange members here with the dictionary it means (main, cm,
// other-device) and the letter tree.
//
// Paths come as 16-bit units and reach the C library as UTF-8; a path that
// does not fit is refused, never cut. Exports replace the file only when all
// of it was written. Imports take text users edit: a record that cannot be
// used ends that file's merge, keeping and saving what came before it.
#pragma once

#include "dict/py_tree.h"
#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

// Writes every live word of dict to a new exchange file at path. A letter id
// is written as the word's character at its position when that is the id's
// letter in either case, and as the id's own letter otherwise. Entries
// whose pinyin ids cannot be spelled (an id above the digits, a syllable the
// tree has no text for, a letter id past the end of the word) or whose text
// cannot be written are left out; with skipPureDigit (the main dictionary),
// so are entries whose ids are empty or all the digit 0. The number of entries in the dictionary's index
// (also those left out), or -1 when path, dict or tree is missing or the
// file could not be created or wholly written; an older file at path is
// then left as it was.
[[nodiscard]] int ExportUsrDictToUUD(const u16* path, t_usrDict* dict, const t_pyTree* tree, bool skipPureDigit);

// Merges the exchange file at path into dict as words of type: a new word
// takes the record's frequency (clamped to 1..65535) and the time stamp 1, a
// stored one adds it (saturating at 65535) and keeps its time stamp; the
// dictionary's clock is left as it was. Saves the dictionary. The number of
// words added or updated, or -1 when an argument is missing, the tree is not
// loaded, the file cannot be opened or its head is bad, or the save fails.
[[nodiscard]] int MergeUUDIntoUsrDict(const u16* path, t_usrDict* dict, const t_pyTree* tree, EDictType type);

// Replaces the words of dict (the other-device dictionary) by those of every
// regular file in folder, merged as type 13, and saves it. -1, with the
// dictionary and its file untouched, when an argument is missing, the tree
// is not loaded, the folder does not narrow or cannot be listed, or there
// is no memory for the names (taken from an arena on pool's block pool, or
// on one of its own when pool is null, and given back); -1 also when the final save fails. A file that
// cannot be merged, or whose joined path does not fit, adds nothing. The
// total of the files' counts.
[[nodiscard]] int MergeUUDFolderIntoUsrDict(const u16* folder, t_usrDict* dict, const t_pyTree* tree,
                                            t_heap* pool = nullptr);
