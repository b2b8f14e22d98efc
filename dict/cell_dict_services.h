// What the dictionaries need of the cell dictionaries and of the dictionary
// exchange, which are built in a higher layer (celldict/). That layer
// implements these interfaces and registers them at start-up; the
// dictionary facade and the conversion call them only through this header.
//
// Until they are registered:
// - the facade holds no extension dictionary; LoadExtDict answers false and
//   every extension lookup of the conversion is skipped (no extension
//   dictionary attached is a valid state);
// - the exchange and build members of the facade answer -1
//   (MergeUUD2UsrDict both forms, ChangeUUDs2UsrDict, ChangeUsrDict2UUD),
//   false (ChangeCmDict2UUD, BuildUpdateApp); BuildExtDictForAndroid,
//   which builds into the extension dictionary, answers 0.
// Registration is not owned and happens before any facade is constructed;
// a facade keeps the extension dictionary the factory gave it and deletes
// it in its destructor.
#pragma once

#include "dict/usr_dict.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_pyDictInterface;
struct s_cellDictInput;
struct s_cellDictOutput;

// One word of an extension-dictionary input record, decoded from the image
// by its owner (the caller never reads the record bytes itself).
struct t_extWordRec {
  const u8* word = nullptr;   // n_lstring of the text, in the image
  const u8* pyIds = nullptr;  // n_lstring of the input record's syllable ids, in the image
  i16 fixPos = 0;             // positive: the word is placed at that slot
  u16 value = 0;              // stored cost
  i32 rank = 0;               // stored user rank
  float freq = 0;             // the weight; 0 means the stored cost ranks the word
};

// The extension dictionary "lumo_ext.bin" of the user folder, compiled from
// the cell dictionaries the user installed. One object per facade.
class i_extDict {
 public:
  virtual ~i_extDict() = default;
  // Stores path, releases a previously opened image and opens the file image
  // read-only under blockName; sets the loaded flag on success. false (flag
  // cleared) for a null path or an image that cannot be opened or is refused.
  virtual bool Attach(const u16* path, const u16* blockName) = 0;
  // Attach again with the stored path and the slot's block; false when
  // no path is stored.
  virtual bool Reattach() = 0;
  // Clears the loaded data and releases the image.
  virtual void UnLoadExtDict() = 0;
  // The loaded flag; every caller tests it before any lookup below.
  virtual bool IsLoaded() const = 0;
  // Why the last Attach or Reattach refused the image, in words.
  virtual const char* GetRefusalText() const = 0;

  // The input records (at most 256, into inputIndexes; their number in
  // count) of words whose pinyin matches the id ranges (ids: an n_lstring
  // of syllable ids); more says whether longer words exist. -1 when none
  // match exactly; else, when every range is one id, the index of the one
  // record (count 1), otherwise count.
  virtual int MatchPrefixStage1(const u8* ids, const s_idStage* ranges, bool& more, int& count,
                                int* inputIndexes) = 0;
  // Input records of words whose pinyin starts with ids (an n_lstring); the
  // index array is taken from the heap.
  virtual int SearchCandBySubLstrPyInput(const u16* ids, int& count, int*& indexes, t_heap& heap) = 0;
  // The candidates of one input record; arrays from the heap.
  virtual int GetCandsByInputIndex(int index, u16*& pyIds, u16**& words, int*& freqs, int*& labels,
                                   t_heap& heap) = 0;
  virtual int GetLabelByLabelIndex(int index, int*& ids, u16**& labels, int& count, t_heap& heap) = 0;
  // The version word of the loaded image (20140424 or 20111111), 0 without one.
  virtual i32 GetExtBinVersion() const = 0;
  // The word record at offset in the word area; null outside it.
  virtual const u8* GetWordData(int offset) const = 0;
  // Input-index record i (10 bytes); null outside the index.
  virtual const u8* GetExtInputIndex(int i) const = 0;
  // Candidate record i (22 bytes for version 20140424, 18 for 20111111);
  // null for other versions or outside the records.
  virtual const u8* GetExtCandIndexForCompatible(int i) const = 0;
  // The pinyin id string (n_lstring) at offset in the pinyin area; null outside.
  virtual const u8* GetPyLstr(int offset) const = 0;
  // True when the word (bytes long) is in the sorted list of deleted words.
  virtual bool IsInExtDelList(const u8* word, unsigned bytes) const = 0;
  // Word k of input record `input`: answers the record's word count (0 when
  // input lies outside the index); out is filled when k is below that count
  // and the word's records lie inside the image, else out.word is null.
  virtual int GetExtWord(int input, int k, t_extWordRec& out) const = 0;
  // The extension build of the cell layer (celldict/ext_dict_build.h): applies
  // the delta patches of input and compiles its ".qdix" files into
  // dir/lumo_ext.bin, which the next conversion attaches (AttachBuilt). 1
  // written, -1 more words than an image may hold, 0 otherwise (also while
  // another build or a conversion holds the extension-dictionary flag);
  // after -1 or 0 the image attached before stays attached. May run on
  // another thread than the conversion: it touches nothing a conversion
  // reads. An extension dictionary that cannot build answers 0.
  virtual int Build(const u16* dir, const s_cellDictInput* input, s_cellDictOutput* output) {
    (void)dir;
    (void)input;
    (void)output;
    return 0;
  }
  // On the conversion's thread, with the extension-dictionary flag held in
  // mode 1: attaches the image the last Build wrote in place of the one
  // attached; false when none waits.
  virtual bool AttachBuilt() { return false; }
};

// Makes the extension dictionary of a facade over the conversion heap
// (null when it cannot).
using t_extDictFactory = i_extDict* (*)(t_heap* heap);
void SetExtDictFactory(t_extDictFactory factory);
t_extDictFactory GetExtDictFactory();

// The exchange format and the extension-dictionary build, called with the
// facade whose user dictionaries they read or fill.
class i_cellDictServices {
 public:
  virtual ~i_cellDictServices() = default;
  // Merges the exchange file into the main user dictionary with type 3:
  // the number of words added or updated, or -1.
  virtual int MergeUUD2UsrDict(t_pyDictInterface& facade, const u16* path) = 0;
  // Merges one exchange file into dict with the type: as above.
  virtual int MergeUUD2UsrDict(t_pyDictInterface& facade, const u16* path, t_usrDict* dict, EDictType type) = 0;
  // Empties the other-device dictionary and merges every file of folder
  // into it with type 13: the total merged, or -1.
  virtual int ChangeUUDs2UsrDict(t_pyDictInterface& facade, const u16* folder) = 0;
  // Writes the main user dictionary to a new exchange file: the number of
  // its entries, or -1.
  virtual int ChangeUsrDict2UUD(t_pyDictInterface& facade, const u16* path) = 0;
  // The same for the contacts dictionary: false when it cannot be written.
  virtual bool ChangeCmDict2UUD(t_pyDictInterface& facade, const u16* path) = 0;
  // Applies one delta patch: true unless the patch failed.
  virtual bool BuildUpdateApp(t_pyDictInterface& facade, const char* source, const char* patch,
                              const char* output) = 0;
};

void SetCellDictServices(i_cellDictServices* services);
i_cellDictServices* GetCellDictServices();
