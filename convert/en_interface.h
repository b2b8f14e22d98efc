// English words for typed segments. For each English segment of the input
// the syllable network calls ConvertForPY (through t_networkEnglish), which
// matches the typed keys against the English trie through per-key
// alternatives (letter case on the 26-key keyboards, the characters of a
// digit key on the nine-key keyboards), adds the typed letters themselves,
// removes repeats, sorts the words and records them as one English state: a
// range of input positions with its run of words. While matching, the next
// letters of the found words are scored; GetMatchCount hands the scores to
// the keyboard as next-key likelihoods.
//
// States, words and their texts live in this object's arena (over the
// owner's pool) from one InitForUK to the next. No call allocates from the
// general heap but the dictionary's marks of the places its walks check; a
// full word list or arena means fewer words, never a failure that a later
// call could trip over.
#pragma once

#include <memory>

#include "convert/en_dict.h"
#include "decode/input_split.h"
#include "decode/py_arc.h"
#include "decode/py_network_seams.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

// The characters a typed key may stand for while matching English words.
class t_keyAlternatives {
 public:
  virtual ~t_keyAlternatives() = default;
  // The i-th character key may stand for; 0 when there is none.
  virtual u16 GetAlternative(u16 key, int i) const = 0;
};

// A letter key (either case): i = 0 the upper-case, i = 1 the lower-case letter.
class t_letterCaseAlternatives : public t_keyAlternatives {
 public:
  u16 GetAlternative(u16 key, int i) const override;
};

// A digit key: the i-th character of its row ("2ABCabc", ...), i below 9.
class t_digitKeyAlternatives : public t_keyAlternatives {
 public:
  u16 GetAlternative(u16 key, int i) const override;
  static constexpr int c_nMaxAlternatives = 9;
};

class t_enInterface final : public t_networkEnglish {
 public:
  // One English state: the input positions [start, end) of its segment and
  // its run of words.
  struct t_enState {
    u16 wordCount;
    u16 firstWord;
    u16 start;
    u16 end;
  };
  // One English word. word points at a length-prefixed text in the arena: a
  // u16 unit count, the units, a terminating zero.
  struct t_enWord {
    i32 freq;  // smaller ranks first
    u16* word;
    EDictType dictType;  // e_dictEnglish for a dictionary word, e_dictNone otherwise
  };

  static constexpr int c_nMaxStates = 64;
  static constexpr int c_nStateRecords = c_nMaxStates + 1;
  static constexpr int c_nWordRecords = 2000;
  // Longest segment text matched; a longer one is refused, not cut.
  static constexpr int c_nMaxTextUnits = 64;
  // Extra freq of a word per letter past the typed ones.
  static constexpr i32 c_nFreqPerExtraLetter = 40;
  // Base freq of a single-key word, and the freq by which RomoveRepeatForPY
  // tells one apart.
  static constexpr i32 c_nSingleKeyFreq = 65535;
  // Scale of the trie weights in the letter scores.
  static constexpr float c_fMatchCountScale = 10000.0f;
  // Keyboard families, as m_nMode records them.
  enum e_mode : u32 {
    EN_MODE_NINE_KEY = 0,
    EN_MODE_26_KEY = 1,
  };

  // The arena borrows owner's pool (owner may be null: then an own pool).
  explicit t_enInterface(t_heap* owner);
  ~t_enInterface();
  t_enInterface(const t_enInterface&) = delete;
  t_enInterface& operator=(const t_enInterface&) = delete;

  // Attaches the system folder's sys_en.bin. 1 when it attached; 0 when it
  // is missing or refused, and the English input then finds only the typed
  // letters and single keys.
  int init();
  bool IsLoaded() const { return m_bLoaded != 0; }
  const t_enDict& GetEnDict() const { return m_enDict; }

  // t_networkEnglish. InitForUK forgets states, words and letter scores;
  // InitUKData, only while there is no state, starts a fresh word list.
  void InitForUK() override;
  void InitUKData() override;
  void ConvertForPY(t_pyNetwork& net, const u16* text, bool notLast, int chosenUnits,
                    const t_SplitSegInfo& seg) override;
  // Frees the arena and with it every state and word.
  void ClearMemory();

  // Matches text (the segment's typed units, chosen letters laid over the
  // first chosen of them) and records one English state for seg. exact:
  // only words of the text's length. 1 when a state was recorded; 0 for a
  // null or empty text, 64 states, no word arrays (InitUKData not called),
  // a keyboard without English matching, or no word at all.
  int ConvertForPY(const u16* text, bool exact, int chosen, const t_SplitSegInfo* seg);

  // Readers. Out-of-range indexes answer a zeroed record, 0 or null.
  int GetStateCount() const { return static_cast<int>(m_nStateCount); }
  t_enState GetEnStateInfo(int i) const;
  int GetEnStateIndex(int start, int end) const;
  // The same for the arc's nodes; -1 unless the input type is English.
  int GetEnStateIndex(const t_arcPy* arc) const;
  int GetTotalWordCount() const;
  const u16* GetEnDictWord(int i) const;
  int GetEnDictLength(int i) const;
  i32 GetEnDictFreq(int i) const;
  EDictType GetEnDictType(int i) const;
  // English input, and the first state starts at 0 with at least one word.
  bool CheckENState() const;

  // Next-key likelihoods: keys 26 fills out[0..25] (letters a..z), keys 9
  // fills out[2..9] (the digit keys, each the saturated sum of its letters).
  // 1 then; 0 for any other key count, out untouched.
  int GetMatchCount(u16* out, int keys) const;

  // Score of a freq value, and its inverse clamped to 0..65535 (NaN gives 65535).
  static float LogS(i32 n);
  static u16 InvLogS(float f);

  // For tests: searches answered from the kept words of the key before.
  long GetKeptSearches() const { return m_nKeptSearches; }

  // Orders: by freq, then length, then units; by length, then units, then freq.
  static bool QX_t_enDict_Cmp_Freq(const t_enWord& a, const t_enWord& b);
  static bool QX_t_enDict_Cmp_Word(const t_enWord& a, const t_enWord& b);

 private:
  // Units and count of a stored word text.
  static const u16* Units(const u16* w) { return w + 1; }
  static int Length(const u16* w) { return w[0]; }

  bool CanAdd() const { return t_enDict::QX_t_MemoryCheck(this, m_nWordCount); }
  // Appends a word with freq (len - matched) x 40 + base; scores its next letter.
  bool addEnArc(int len, i32 base, const u16* word, int matched, EDictType type);
  void AddOriginalInput(const u16* text, int len);
  void AddSingleKeyWords(u16 key, const t_keyAlternatives& alt);
  void SearchForPY(const u16* text, int len, const t_keyAlternatives& alt, int chosen, bool exact);
  // Adds the words of the records [first, first + count) after the path.
  bool EmitRecords(const u16* path, int pathLen, const u8* first, int count, const u16* text, int len, int chosen,
                   bool exact);
  bool EmitWord(const u16* path, int pathLen, const u8* rec, const u16* text, int len, int chosen, bool exact);
  void SetMatchCount(const u16* text, int len);
  void ChangeCaps(int first, int segStart, int len);
  void RomoveRepeatForPY(int first, bool nineKey);
  static bool CheckChosenSame(const u16* text, const u16* word, int wordLen, int chosen);
  void ForgetWords();
  // The dictionary words of a first-state, non-exact search on the 26-key
  // boards, kept for the keys after: a text that goes on from the walked one
  // finds exactly the kept words as long as it whose further units are
  // alternatives of its own, in the same order (the walk is depth-first over
  // letters in ascending order, suffix records are sorted), so a key typed,
  // erased or changed behind the walked text filters the list instead of
  // walking the subtree again; a key typed on from the last answer filters
  // that answer. Kept only when the walk was complete (no full list, no
  // refused text, no room missing here); it depends on the attached image,
  // the board, the chosen count and the walked text, and any change of them
  // walks afresh.
  struct t_keptSearch;
  // Answers the search for text from the kept words when they serve it;
  // false when the walk must run.
  bool SearchFromKept(const u16* text, int len, const t_keyAlternatives& alt, int chosen);
  void KeepWord(const u16* word, int len, i32 base);

  t_enDict m_enDict;
  // Stands in for the owner's pool when none is given; declared before the
  // arena that borrows it.
  t_heap m_heapOwner;
  u32 m_nMode = EN_MODE_26_KEY;
  u8 m_bLoaded = 0;
  t_heap m_heap;
  t_enState* m_pStates = nullptr;
  u32 m_nStateCount = 0;
  t_enWord* m_pWords = nullptr;
  u16 m_nWordCount = 0;
  float m_fLetterScore[26];
  std::unique_ptr<t_keptSearch> m_pKept;
  // The search being run records its words for the next key.
  bool m_bKeeping = false;
  // Bumped on every attach: the kept words belong to one image.
  u32 m_nAttachSerial = 0;
  // The letter-count walk of the last key, node by node: a key adds a letter
  // to the text, and its walk goes on from where the common letters end.
  struct t_matchWalk {
    const u8* root = nullptr;
    u32 attachSerial = 0;
    int len = 0;
    u16 letters[c_nMaxTextUnits] = {};
    const u8* nodes[c_nMaxTextUnits] = {};  // the node after letters[0..k]
  };
  t_matchWalk m_matchWalk;
  long m_nKeptSearches = 0;
};
