// Arbitrary bytes as the general trigger table, then a run of commits,
// backspaces, punctuation marks and pending words, asking for the trigger
// words after each step. The first byte picks a raw table or a valid one made
// by the writer over the system words and damaged with the input's bytes (so
// that mutations reach the entries); the second gives the length of the step
// script that follows it. Traps when a result breaks its record's limits or
// the ranking.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adapt/asso_trigger.h"
#include "dict/dict_folder_path.h"
#include "dict/predict_bigram.h"
#include "dict/sys_dict.h"
#include "dict/syllable_table.h"
#include "runtime/hybrid.h"
#include "runtime/lstring.h"
#include "runtime/str16.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/predict_tables_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/temp_dir.h"

namespace {

[[noreturn]] void Trap() { __builtin_trap(); }

u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }

// Word text paired with its syllable ids in the length-prefixed form the trigger calls take.
struct t_word {
  std::u16string text;
  // Element 0 is the byte length of the ids that follow, not their count: a two-syllable word
  // starts with 4, a three-syllable word with 6.
  std::vector<u16> py;  // n_lstring
};

class t_idSource : public i_triggerWordIdSource {
 public:
  // Looks the word up by text alone and ignores the pinyin argument. The map holds the ids the
  // dictionary writer assigned, so a text outside the word list gives -1.
  i32 CalculateID(const u16*, const u16* text) override {
    std::u16string t;
    for (; *text; ++text) t.push_back(static_cast<char16_t>(*text));
    const auto it = m_ids.find(t);
    return it == m_ids.end() ? -1 : static_cast<i32>(it->second);
  }
  std::map<std::u16string, u32> m_ids;
};

// Built once and kept for the whole run. The provider scope is allocated and never deleted, so the
// provider stays installed between inputs.
struct t_world {
  t_memoryDictProvider provider;
  t_dictBaseProviderScope* scope = nullptr;
  t_tempDir dir{"vd_trigger_fuzz"};
  t_idSource source;
  std::vector<t_word> words;
  std::vector<u8> valid;

  t_world() {
    scope = new t_dictBaseProviderScope(&provider);
    for (int i = 0; i < t_DictFolderPath::c_nCapacity; ++i)
      t_DictFolderPath::ms_szUsrDictFolderPath[i] =
          i < static_cast<int>(dir.Folder().size()) ? static_cast<u16>(dir.Folder()[i]) : 0;
    const std::pair<const char16_t*, std::vector<const char*>> list[] = {
        {u"今天", {"jin", "tian"}}, {u"天气", {"tian", "qi"}},          {u"不错", {"bu", "cuo"}},
        {u"我们", {"wo", "men"}},   {u"出去", {"chu", "qu"}},           {u"散步", {"san", "bu"}},
        {u"公园", {"gong", "yuan"}}, {u"明天", {"ming", "tian"}}, {u"天安门", {"tian", "an", "men"}}};
    t_sysDictBuilder b;
    for (const auto& w : list) {
      t_word tw{w.first, {static_cast<u16>(2 * w.second.size())}};
      std::vector<u16> ids;
      for (const char* p : w.second) ids.push_back(Py(p));
      tw.py.insert(tw.py.end(), ids.begin(), ids.end());
      words.push_back(tw);
      b.AddWord(w.first, ids, 100);
    }
    t_sysDictImage img;
    if (!b.Write(t_sysDictImageDesc(), img)) Trap();
    provider.SetFile("lumo_sys.bin", img.bytes);
    if (!t_sysDict::Instance()->Attach(reinterpret_cast<const u16*>(u"/sys/lumo_sys.bin"))) Trap();
    for (size_t i = 0; i < words.size(); ++i) source.m_ids[words[i].text] = img.wordIds[i];
    // Every word triggers the next three and a mark.
    std::vector<t_predKeyDesc> keys;
    // Targets wrap round the list: with nine words, the last one (i = 8) triggers words 0, 1 and 2
    // with weights 100, 200 and 300. Keys and word entries hold converted offsets rather than raw
    // word ids, and the pinyin is passed without its length element.
    for (size_t i = 0; i < words.size(); ++i) {
      t_predKeyDesc k{t_sysDict::Instance()->ConvertOffset(img.wordIds[i]), {}};
      for (size_t d = 1; d <= 3; ++d) {
        const size_t j = (i + d) % words.size();
        k.entries.push_back({false, static_cast<u16>(100 * d), t_sysDict::Instance()->ConvertOffset(img.wordIds[j]),
                             std::vector<u16>(words[j].py.begin() + 1, words[j].py.end())});
      }
      // A mark entry carries the character itself where a word entry has its offset, and has no
      // pinyin.
      k.entries.push_back({true, 77, u'！', {}});
      keys.push_back(k);
    }
    if (!WritePredictImage(keys, valid)) Trap();
    t_predictBigram::m_pGeneralTrigger = new t_predictBigram();
  }
};

// max must not exceed 8, the size of the local array. count starts at -1, so a call that never
// sets it traps as well.
void CheckResults(t_assoTrigger& t, int max) {
  t_assoTriggerWord out[8];
  int count = -1;
  t.GetTriggerAssoWords(out, max, count);
  if (count < 0 || count > max) Trap();
  for (int i = 0; i < count; ++i) {
    const t_assoTriggerWord& w = out[i];
    if (w.length < 1 || w.length > n_assoTrigger::c_nMaxWordChars) Trap();
    // Scanning one unit past the longest word also catches a full-length word without a
    // terminator.
    if (s_strnlen16(w.word, n_assoTrigger::c_nMaxWordChars + 1) != w.length) Trap();
    if (w.pinyin[0] != 2 * w.length) Trap();
    // Weights may repeat but must not rise from one result to the next.
    if (i > 0 && w.weight > out[i - 1].weight) Trap();
  }
  if (t.GetCycleArrayLen() < 0 || t.GetCycleArrayLen() > n_assoTrigger::c_nCycleSize) Trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static t_world* world = new t_world();
  static t_assoTrigger* trigger = [] {
    t_assoTrigger* t = new t_assoTrigger();
    t->SetWordIdSource(&world->source);
    return t;
  }();
  if (size < 2) return 0;
  const u8 mode = data[0];
  // The script length is cut to the bytes present: with 10 input bytes, a second byte of 3 leaves
  // 3 steps and 5 table bytes, while 200 leaves 8 steps and none.
  const size_t steps = data[1] < size - 2 ? data[1] : size - 2;
  const u8* script = data + 2;
  const u8* rest = script + steps;
  const size_t restSize = size - 2 - steps;
  std::vector<u8> bytes;
  if (mode & 1) {
    bytes = world->valid;
    // Each edit takes three bytes: a big-endian position and a value. A position equal to the size
    // shortens the table instead, possibly to nothing; the loop then stops, as the next remainder
    // would divide by zero.
    for (size_t i = 0; i + 2 < restSize && !bytes.empty(); i += 3) {
      const size_t at = (static_cast<size_t>(rest[i]) << 8 | rest[i + 1]) % (bytes.size() + 1);
      if (at == bytes.size()) {
        bytes.resize(rest[i + 2] % bytes.size());
      } else {
        bytes[at] = rest[i + 2];
      }
    }
  } else {
    bytes.assign(rest, rest + restSize);
  }
  // The table's bytes may be replaced only while nothing holds them.
  t_predictBigram::m_pGeneralTrigger->Reset();
  world->provider.SetFile("lumo_asso_trigger.bin", bytes);
  const bool attached = t_predictBigram::m_pGeneralTrigger->Attach(
      reinterpret_cast<const u16*>(u"/sys/lumo_asso_trigger.bin"), reinterpret_cast<const u16*>(u"mem_general_trigger_dic"));
  // A damaged table may be refused, but an unchanged one must attach. The bytes are compared
  // because an edit can write the value already there.
  if (!attached && mode & 1 && bytes == world->valid) Trap();
  (void)trigger->Init(static_cast<t_usrDict*>(nullptr));
  // The trigger outlives each input, so words left from the previous one would otherwise influence
  // this run.
  trigger->ClearContext();
  const u16 markPy[2] = {2, c_nSymbolId};
  for (size_t s = 0; s < steps; ++s) {
    const u8 op = script[s];
    // The low three bits choose the action and the upper five the word: 23 gives action 7 on word
    // 2. Values 0 to 4 all commit.
    const t_word& w = world->words[(op >> 3) % world->words.size()];
    switch (op & 7) {
      case 5:
        trigger->HandleUsrInputbackSpace();
        break;
      case 6: {
        // Bit 3 chooses the full-width or ASCII comma, so 14 gives the former and 6 the latter.
        const u16 mark[2] = {static_cast<u16>(op & 8 ? u'，' : u','), 0};
        trigger->HandleUsrInputLearnWordTrigger(markPy, mark, false);
        break;
      }
      case 7:
        trigger->HandleUsrInputLearnWordTrigger(w.py.data(), reinterpret_cast<const u16*>(w.text.c_str()), true);
        break;
      default:
        trigger->HandleUsrInputLearnWordTrigger(w.py.data(), reinterpret_cast<const u16*>(w.text.c_str()), false);
        break;
    }
    CheckResults(*trigger, 5);
  }
  // Asks once more with the whole array as room, which also covers an input with no steps.
  CheckResults(*trigger, 8);
  return 0;
}
