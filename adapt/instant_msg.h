// Instant messages: short messages the app pushes for a word, shown while
// today's local date lies within the message's dates, beside the word when
// it is offered as a candidate or when the user selects it. The store keeps
// them in memory keyed by their word and writes them to lumo_im.bin of the
// system folder in the serialised string hash map form; nothing reads that
// file back, so a new process starts with no messages until the app pushes
// them again.
//
// A process-wide singleton. Creating it plugs it into the candidate array's
// instant-message seam (convert/cand_seams.h); destroying it (the core
// engine does) unplugs it. The Java side pushes and withdraws through
// SetInstantMsg and asks GetInstantMsgForSelect; the conversion interface
// forwards the switch and saves the store with the user data
// (SaveInstantMsgDict). Nothing here logs a key or a message.
#pragma once

#include <cstddef>

#include "adapt/instant_msg_layout.h"
#include "runtime/hash_map.h"
#include "runtime/save_report.h"
#include "runtime/types.h"

class t_InstantMsg : public t_saveReport {
 public:
  // Why a record is not valid. Pushes answer through one funnel, so the last
  // cause is readable back (GetRefusal).
  enum e_refusal {
    e_accepted = 0,          // valid
    e_refusedNull,           // no record
    e_refusedShort,          // N + 1 units run past the units given
    e_refusedFieldsPastEnd,  // field 1 or the key does not fit inside N
    e_refusedKeyLength,      // a key of more than 24 units
    e_refusedKeyZero,        // a key unit is 0, so the key cannot be told from a shorter one
    e_refusedLayoutPastEnd,  // the trigger type, the dates or the content length do not fit inside N
    e_refusedTypeLength,     // the trigger type's length is not 1
    e_refusedType,           // a trigger type other than 1, 2 or 3
    e_refusedDateLength,     // a date whose length is not 2
    e_refusedDateOrder,      // the start date is later than the end date
    e_refusedContentLength,  // a content other than 6 units for trigger types 1 and 3
    e_refusedCount,          // the lengths do not add up to N
    e_refusedNoMemory,       // the record could not be stored
  };
  static const char* RefusalText(e_refusal r);

  // What the last save of the store did (GetSaveResult): e_saveNothing when
  // no message was stored in this process, e_saveNoImage when the map could
  // not be serialised.

  // Records a withdrawal or an overwrite left behind in the map; past this
  // many (and the live count) the map is rebuilt, so pushes never grow
  // memory for good.
  static constexpr u32 c_nMaxDeadNodes = 64;
  static constexpr u32 c_nInitialBuckets = 4;

  // The store, made on first use (null only when it cannot be made).
  static t_InstantMsg* GetInstance();
  static void DestroyInstance();
  // The store if it was made; never makes it.
  static t_InstantMsg* Existing() { return ms_pInstance; }

  t_InstantMsg(const t_InstantMsg&) = delete;
  t_InstantMsg& operator=(const t_InstantMsg&) = delete;

  // Always 1.
  int SetInstantMsgOn(bool on) {
    m_bOn = on;
    return 1;
  }
  bool CheckInstantMsgOn() const { return m_bOn; }
  bool IsEnabled() const { return m_bEnable; }

  // A push (add) or withdrawal of the record, of which units units are there
  // (the array's length: N + 1 must fit in it). Sets the enable flag to
  // enable first. 1 done; 0 refused (GetRefusal tells why): a null or short
  // record, or an add of a record that is not valid.
  int SetInstantMsg(const u16* record, int units, bool add, bool enable);
  // The change itself: a withdrawal removes the key when it has a live
  // message; an add sets key -> record, replacing an earlier one. Unless the
  // change came from the store, and while the enable flag is set, a change
  // saves the store (tried once more on failure). 0 when the record is null
  // or short, or its field 1 and key do not fit inside N.
  int convertOneMsgToKeyValue(const u16* record, int units, bool add, bool enable, bool fromStore);

  // The key has a live message whose trigger type is type or 3. The feature
  // switch is not looked at: the callers check CheckInstantMsgOn first.
  bool CheckKeyExists(const u16* key, InstanMsgTrigerType type);
  // -1 when key is null or the switch or the enable flag is off; otherwise
  // getInstantMessage(key, candidate, out, outBytes).
  int GetInstantMsgForCand(const u16* key, u16* out, int outBytes);
  // 0 when key is null or the switch or the enable flag is off; otherwise
  // CheckKeyExists(key, selection).
  int GetInstantMsgForSelect(const u16* key);
  // The content of the key's live message of trigger type type (or 3): -1
  // when there is none, the switch is off or type is not 1 to 3; 2C + 2 (the
  // bytes needed) when outBytes is below that, writing nothing; otherwise 0,
  // with the outBytes bytes of out zeroed and the content written as an
  // n_lstring (byte length 2C, then the C units).
  int getInstantMessage(const u16* key, int type, u16* out, int outBytes);

  // Whether units units at record hold a valid record.
  static e_refusal checkInstantMsgValid(const u16* record, int units);
  // True when the key has no live message: absent, not valid, or outside its dates.
  bool checkKeyLifeOverOrNot(const u16* key);
  // The trigger type of the key's record; 0 when absent or not valid.
  int getKeyTrigerType(const u16* key);
  // Today's local date as year x 10000 + month x 100 + day; 0 when the clock
  // cannot be read.
  static u32 getCurrentDate();

  // Writes the store to lumo_im.bin of the system folder through a temporary
  // renamed over the old file. 1 when written, or when no message was stored
  // in this process (the file is then left alone); 0 when the image or the
  // file could not be written (GetSaveResult tells which).
  int SaveInstantMsgDict();

  e_refusal GetRefusal() const { return m_eRefusal; }
  u32 Count() const { return m_map.Count(); }
  // Units held by the stored keys and records.
  size_t StoredUnits() const { return m_nStoredUnits; }
  // Map records left behind by withdrawals and overwrites since the last rebuild.
  u32 DeadNodes() const { return m_nDeadNodes; }

 private:
  using t_map = t_hashMap<const u16*, 512, 4>;

  t_InstantMsg();
  ~t_InstantMsg();

  int Refuse(e_refusal why);
  // The stored record of key (null when absent); a key of more than 24 units is never stored.
  const u16* Find(const u16* key);
  // The record is valid and today lies within its dates.
  static bool IsLive(const u16* record, u32 today);
  static int TypeOf(const u16* record);
  // Frees the block that holds a stored key and its record.
  void FreeEntry(const u16* record, int keyUnits);
  // Counts a record left behind and rebuilds the map past the bound.
  void NoteDead();
  void Rebuild();

  t_map m_map;
  bool m_bOn = true;
  bool m_bEnable = true;
  bool m_bHeldMessage = false;
  e_refusal m_eRefusal = e_accepted;
  size_t m_nStoredUnits = 0;
  u32 m_nDeadNodes = 0;

  static t_InstantMsg* ms_pInstance;
};
