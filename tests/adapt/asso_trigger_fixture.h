// Set-up of the trigger-word tests: a small system dictionary, a general
// trigger table over its words, a temporary user folder and a word-id source
// that knows the dictionary's words.
#pragma once

#include <gtest/gtest.h>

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
#include "testsupport/memory_dict_provider.h"
#include "testsupport/predict_tables_writer.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/temp_dir.h"

namespace n_assoTriggerTest {

inline u16 Py(const char* s) { return static_cast<u16>(FindPinyinSyllable(s, static_cast<int>(std::strlen(s)))); }
inline const u16* U(const char16_t* s) { return reinterpret_cast<const u16*>(s); }
inline std::u16string S(const u16* s) {
  std::u16string r;
  for (; s && *s; ++s) r.push_back(static_cast<char16_t>(*s));
  return r;
}

// The words of the system dictionary, with their readings.
struct t_wordDesc {
  std::u16string text;
  std::vector<const char*> pys;
};
inline const std::vector<t_wordDesc>& SysWords() {
  static const std::vector<t_wordDesc> words = {
      {u"今天", {"jin", "tian"}}, {u"天气", {"tian", "qi"}}, {u"不错", {"bu", "cuo"}}, {u"我们", {"wo", "men"}},
      {u"出去", {"chu", "qu"}},   {u"散步", {"san", "bu"}},  {u"公园", {"gong", "yuan"}},
      {u"明天", {"ming", "tian"}}, {u"下雨", {"xia", "yu"}},
  };
  return words;
}

class t_mapIdSource : public i_triggerWordIdSource {
 public:
  i32 CalculateID(const u16* pinyinIds, const u16* text) override {
    (void)pinyinIds;
    const auto it = m_ids.find(S(text));
    return it == m_ids.end() ? -1 : static_cast<i32>(it->second);
  }
  std::map<std::u16string, u32> m_ids;
};

class AssoTriggerFixture : public ::testing::Test {
 protected:
  AssoTriggerFixture() : m_scope(&m_provider) {}

  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    t_sysDictBuilder b;
    for (const t_wordDesc& w : SysWords()) {
      std::vector<u16> ids;
      for (const char* p : w.pys) ids.push_back(Py(p));
      m_readings[w.text] = ids;
      b.AddWord(w.text, ids, 100);
    }
    t_sysDictImage img;
    ASSERT_TRUE(b.Write(t_sysDictImageDesc(), img));
    t_sysDict::Instance()->Reset();
    m_provider.SetFile("lumo_sys.bin", img.bytes);
    ASSERT_TRUE(t_sysDict::Instance()->Attach(U(u"/sys/lumo_sys.bin")));
    for (size_t i = 0; i < SysWords().size(); ++i) m_source.m_ids[SysWords()[i].text] = img.wordIds[i];
  }
  void TearDown() override {
    delete t_predictBigram::m_pGeneralTrigger;
    t_predictBigram::m_pGeneralTrigger = nullptr;
    t_sysDict::Delete_S();
    SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
  }

  static void SetFolder(u16* dst, const std::string& folder) {
    std::memset(dst, 0, sizeof(u16) * t_DictFolderPath::c_nCapacity);
    for (size_t i = 0; i < folder.size(); ++i) dst[i] = static_cast<u16>(folder[i]);
  }

  // The stroke-form id of a system word: the key and the value of the table.
  u32 StrokeId(const std::u16string& w) const {
    return t_sysDict::Instance()->ConvertOffset(m_source.m_ids.at(w));
  }
  t_predEntryDesc WordEntry(const std::u16string& w, u16 weight) const {
    return {false, weight, StrokeId(w), m_readings.at(w)};
  }
  static t_predEntryDesc MarkEntry(u16 mark, u16 weight) { return {true, weight, mark, {}}; }

  // Attaches the general trigger table from keys given by word.
  bool AttachTable(const std::vector<std::pair<std::u16string, std::vector<t_predEntryDesc>>>& rows) {
    std::vector<t_predKeyDesc> keys;
    for (const auto& r : rows) keys.push_back({StrokeId(r.first), r.second});
    std::vector<u8> bytes;
    if (!WritePredictImage(keys, bytes)) return false;
    return AttachBytes(bytes);
  }
  bool AttachBytes(const std::vector<u8>& bytes) {
    if (!t_predictBigram::m_pGeneralTrigger) t_predictBigram::m_pGeneralTrigger = new t_predictBigram();
    t_predictBigram::m_pGeneralTrigger->Reset();
    m_provider.SetFile("lumo_asso_trigger.bin", bytes);
    return t_predictBigram::m_pGeneralTrigger->Attach(U(u"/sys/lumo_asso_trigger.bin"),
                                                        U(u"mem_general_trigger_dic"));
  }

  // The pinyin-id string of a word: its reading when known, else one
  // made-up syllable per character.
  std::vector<u16> Pinyin(const std::u16string& w) const {
    std::vector<u16> v{static_cast<u16>(2 * w.size())};
    const auto it = m_readings.find(w);
    for (size_t i = 0; i < w.size(); ++i) v.push_back(it != m_readings.end() ? it->second[i] : Py("a"));
    return v;
  }
  void Commit(t_assoTrigger& t, const std::u16string& w, bool pending = false) const {
    const std::vector<u16> py = w.size() == 1 && IsMark(w[0]) ? std::vector<u16>{2, c_nSymbolId} : Pinyin(w);
    t.HandleUsrInputLearnWordTrigger(py.data(), U(w.c_str()), pending);
  }
  static bool IsMark(char16_t c) {
    return c == u',' || c == u'.' || c == u'!' || c == u'?' || c == u'，' || c == u'。' || c == u'！' ||
           c == u'？' || c == u';';
  }
  // A loaded trigger-word object with the fixture's id source.
  void Load(t_assoTrigger& t, t_usrDict* main = nullptr) {
    t.SetWordIdSource(&m_source);
    ASSERT_TRUE(t.Init(main));
  }

  // The trigger words offered now, best first.
  static std::vector<t_assoTriggerWord> Offered(t_assoTrigger& t, int max = 5) {
    std::vector<t_assoTriggerWord> out(static_cast<size_t>(max > 0 ? max : 1));
    int count = -1;
    t.GetTriggerAssoWords(out.data(), max, count);
    out.resize(static_cast<size_t>(count));
    return out;
  }
  static std::vector<std::u16string> OfferedWords(t_assoTrigger& t, int max = 5) {
    std::vector<std::u16string> r;
    for (const t_assoTriggerWord& w : Offered(t, max)) r.push_back(S(w.word));
    return r;
  }

  t_memoryDictProvider m_provider;
  t_dictBaseProviderScope m_scope;
  t_tempDir m_dir{"vd_trigger"};
  t_mapIdSource m_source;
  std::map<std::u16string, std::vector<u16>> m_readings;
};

}  // namespace n_assoTriggerTest
