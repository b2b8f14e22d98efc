// The syllable matches of the common builders, kept from one parse to the
// next. A key press changes the input at or near its end; the letter-tree
// walk of every position whose window (the at most six units a syllable
// starting there may span) the key left alone gives what it gave before, so
// those positions take their matches from here and only the positions whose
// window changed walk the tree again.
//
// A slot is keyed by its position, the match kind and the window's units
// the walk read: a walk that died at depth d (no tree child for any
// alternative of unit d) read units 0 to d only, and gives the same for any
// longer window that starts with them. So an input changed anywhere (in the
// middle, by a backspace, by a separator) misses exactly at the positions
// whose walks read what it changed. Everything else a walk reads (keyboard,
// fuzzy bits, key table in force, the letter tree and its attach) is the
// context: a parse under another context forgets every slot. Only the
// nine-key and 26-key boards are kept: their key table is built once with
// the key map and never changes; the double-pinyin and user tables can be
// rewritten under the same pointers, so their walks always run.
#pragma once

#include "decode/key_mapping.h"
#include "decode/py_network_api.h"
#include "dict/py_tree.h"
#include "runtime/types.h"

class t_pyMatchCache {
 public:
  // What a walk reads besides the window.
  struct t_context {
    EKeyboardType keyboard = KEYBOARD_NONE;
    u32 fuzzy = 0;
    const t_KeyMapping* keyMap = nullptr;
    const _keynode* keys = nullptr;
    const t_pyTree* tree = nullptr;
    const t_pyTree::Node* root = nullptr;
    u32 treeSerial = 0;
    bool operator==(const t_context& o) const {
      return keyboard == o.keyboard && fuzzy == o.fuzzy && keyMap == o.keyMap && keys == o.keys && tree == o.tree &&
             root == o.root && treeSerial == o.treeSerial;
    }
  };
  // One kept match: the entry with its shown letters.
  struct t_keptEntry {
    u32 flags;
    float score;
    u16 score16;
    u16 pyIdFirst;
    u16 pyIdEnd;
    u16 letterCount;
    u8 textUnits;  // of text, terminator excluded
    u16 text[c_nEntryTextUnits + 1];
  };
  // A window of one position and kind.
  struct t_window {
    const u16* units;
    int len;
    bool prefix;         // prefix matches (else whole syllables)
    bool wholeAsPrefix;  // the builder offers whole syllables with longer ones under them as prefixes
  };

  // What the builders look up in the tree once per segment: the ids of the
  // whole syllables a, e, o and the nodes of lu, lv, nu, nv.
  struct t_treeMarks {
    int vowelIds[3];
    const t_pyTree::Node* umlautTwins[2][2];
  };

  static constexpr int kPositions = t_BasePyNetworkAPI::kMaxPositions;
  // Entries of all slots together; a full pool is compacted, and a pool the
  // live slots alone fill is emptied.
  static constexpr int kPoolEntries = 512;

  // Whether walks under c may be kept at all.
  static bool Keeps(const t_context& c) { return c.keyboard == KEYBOARD_9KEY || c.keyboard == KEYBOARD_26KEY; }
  // Starts a parse under c: every slot is forgotten unless c is the context
  // of the last parse.
  void Begin(const t_context& c);
  // Forgets every slot.
  void Forget();
  // The kept matches of the window at pos (count into n); null when none.
  const t_keptEntry* Find(int pos, const t_window& w, int& n) const;
  // Whether Find would answer the window (not counted as a hit).
  bool Holds(int pos, const t_window& w) const;
  // Keeps the n matches of the window at pos, whose walk reached depth
  // deepest; nothing when there is no room.
  void Store(int pos, const t_window& w, const pyEntry* entries, int n, int deepest);

  // The marks of the context's tree; null until set under it.
  const t_treeMarks* GetMarks() const { return m_bMarks ? &m_marks : nullptr; }
  void SetMarks(const t_treeMarks& m) {
    m_marks = m;
    m_bMarks = m_bBegun;
  }

  // For tests: slots found since construction, and walks stored.
  long GetHits() const { return m_nHits; }
  long GetStores() const { return m_nStores; }

 private:
  struct t_slot {
    bool valid = false;
    bool wholeAsPrefix = false;
    // Exact: the walk reached the window's end (or filled the entries), so
    // only this very window with this len gives the same; else the walk
    // read `read` units and any window as long that starts with them does.
    bool exact = false;
    u8 len = 0;
    u8 read = 0;
    u16 units[t_BasePyNetworkAPI::kMaxMatchUnits] = {};
    u16 first = 0;  // in the pool
    u16 count = 0;
  };
  static int SlotIndex(int pos, bool prefix) { return pos * 2 + (prefix ? 1 : 0); }
  // Moves the live slots' entries to the front of the pool.
  void Compact();

  t_context m_context;
  bool m_bBegun = false;
  t_slot m_slots[kPositions * 2];
  t_keptEntry m_pool[kPoolEntries];
  int m_nUsed = 0;
  t_treeMarks m_marks = {};
  bool m_bMarks = false;
  mutable long m_nHits = 0;
  long m_nStores = 0;
};
