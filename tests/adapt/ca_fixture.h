// Set-up of the context adjuster's tests: a small system dictionary with
// uuids and its syllable tree, a user folder for the word-pair files, the
// adjuster itself, and helpers for counted words and candidates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapt/context_aware_adjust.h"
#include "decode/py_arc.h"
#include "dict/dict_folder_path.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/comp_info.h"
#include "runtime/input_info.h"
#include "runtime/parameters.h"
#include "testsupport/memory_dict_provider.h"
#include "testsupport/sys_dict_writer.h"
#include "testsupport/sys_tree_builder.h"
#include "testsupport/temp_dir.h"
#include "tests/dict/sys_dict_fixture.h"
#include "tests/dict/usr_dict_fixture.h"

namespace n_caTest {

using n_sysDictTest::Py;

// A word in the three forms the adjuster takes: an n_lstring of ids and a
// counted text.
struct t_w {
  std::vector<u16> ids;   // byte length, then ids
  std::vector<u16> text;  // count, then characters
  std::u16string plain;
};

inline t_w W(const std::u16string& text, std::initializer_list<const char*> pys) {
  t_w w;
  w.plain = text;
  w.ids.push_back(static_cast<u16>(2 * pys.size()));
  for (const char* p : pys) w.ids.push_back(Py(p));
  w.text.push_back(static_cast<u16>(text.size()));
  for (char16_t c : text) w.text.push_back(static_cast<u16>(c));
  return w;
}
// A word of raw ids (digits, marks, or long words).
inline t_w WIds(const std::u16string& text, const std::vector<u16>& ids) {
  t_w w;
  w.plain = text;
  w.ids.push_back(static_cast<u16>(2 * ids.size()));
  w.ids.insert(w.ids.end(), ids.begin(), ids.end());
  w.text.push_back(static_cast<u16>(text.size()));
  for (char16_t c : text) w.text.push_back(static_cast<u16>(c));
  return w;
}

// The words of the small dictionary, each with its uuid.
struct t_sysWordDesc {
  std::u16string text;
  std::vector<const char*> pys;
  u32 freq;
  u32 uuid;
};
inline const std::vector<t_sysWordDesc>& SysWords() {
  static const std::vector<t_sysWordDesc> words = {
      {u"我们", {"wo", "men"}, 300, 10},   {u"你好", {"ni", "hao"}, 200, 11},
      {u"中国", {"zhong", "guo"}, 250, 12}, {u"北京", {"bei", "jing"}, 400, 13},
      {u"天气", {"tian", "qi"}, 500, 14},   {u"很好", {"hen", "hao"}, 600, 15},
      {u"中国人", {"zhong", "guo", "ren"}, 900, 16}, {u"早上好", {"zao", "shang", "hao"}, 700, 17},
      {u"我们的", {"wo", "men", "de"}, 1200, 18},
  };
  return words;
}

inline const std::vector<t_sysWordDesc>& SysChars() {
  static const std::vector<t_sysWordDesc> chars = {
      {u"的", {"de"}, 5, 20}, {u"人", {"ren"}, 50, 21}, {u"中", {"zhong"}, 60, 22}, {u"好", {"hao"}, 70, 23}};
  return chars;
}

// A candidate record over strings it owns.
struct t_cand {
  std::vector<u16> word;
  std::vector<u8> ids;
  t_candEntry e;
};

class t_caFixture : public n_sysDictTest::t_sysDictFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.IsValid());
    n_usrDictTest::SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, m_dir.Folder());
    n_usrDictTest::SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "/sys");
    t_parameters::GetInstance()->SetKeyboardType(KEYBOARD_9KEY);
    t_parameters::GetInstance()->SetAppCategoryID(0);
    t_parameters::GetInstance()->SetTradition(false);
    t_parameters::GetInstance()->GetCompInfoNonConst().SetTime(static_cast<char>(-1));
    if (t_InputInfo* info = t_InputInfo::Instance()) info->SetArcInfoOfCand(0);
    BuildSys();
    m_ca = t_contextAwareAdjust::Instance(true);
    ASSERT_NE(m_ca, nullptr);
    ASSERT_TRUE(m_ca->SetContextAware(true));
    ASSERT_TRUE(m_ca->LoadUsrBigramDict());
  }
  void TearDown() override {
    t_contextAwareAdjust::SetSpecialCA("");
    t_contextAwareAdjust::Delete();
    n_usrDictTest::SetFolder(t_DictFolderPath::ms_szUsrDictFolderPath, "");
    n_usrDictTest::SetFolder(t_DictFolderPath::ms_szSysDictFolderPath, "");
  }

  void BuildSys() {
    t_sysDictBuilder b;
    for (const auto& c : SysChars()) b.AddChar(static_cast<u16>(c.text[0]), Py(c.pys[0]), c.freq, 0x10, c.uuid);
    for (const auto& d : SysWords()) {
      std::vector<u16> ids;
      for (const char* p : d.pys) ids.push_back(Py(p));
      b.AddWord(d.text, ids, d.freq, 0, d.uuid);
    }
    t_sysDictImageDesc base;
    base.uuidWidth = 8;
    t_sysDictImage img;
    std::string error;
    ASSERT_TRUE(b.Write(base, img, &error)) << error;
    m_wordIds = img.wordIds;
    m_charIds = img.charIds;
    ASSERT_TRUE(AttachSys(img.bytes));
    ASSERT_TRUE(BuildSysTree(*t_sysDict::Instance(), *t_sysTree::Instance()));
  }
  // The system word id of the i-th word of SysWords().
  i32 SysId(const std::u16string& text) const {
    for (size_t i = 0; i < SysWords().size(); ++i)
      if (SysWords()[i].text == text) return static_cast<i32>(m_wordIds[i]);
    for (size_t i = 0; i < SysChars().size(); ++i)
      if (SysChars()[i].text == text) return static_cast<i32>(m_charIds[i]);
    return -1;
  }

  bool Commit(const t_w& w, int mode = t_contextAwareAdjust::e_learnCommit, bool pick = false) {
    return m_ca->LearnWord(t_contextAwareAdjust::sc_nWordIdUnknown, w.ids.data(), w.text.data(), w.text.data(),
                           mode, pick, false);
  }
  std::u16string Recent(int k) const {
    const int slot = m_ca->GetIndexOfCurPreWord() + k;
    if (slot >= t_contextAwareAdjust::sc_nRecent) return u"";
    return std::u16string(reinterpret_cast<const char16_t*>(m_ca->GetRecentText(slot)));
  }
  std::u16string Last() const { return std::u16string(reinterpret_cast<const char16_t*>(m_ca->GetLastText())); }
  // The count of a pair in a word-pair dictionary (0 when absent).
  static u16 PairCount(t_usrBigramDict& d, const t_w& a, const t_w& b, int info = 0) {
    std::vector<u16> ids{static_cast<u16>(a.ids[0] + b.ids[0])};
    ids.insert(ids.end(), a.ids.begin() + 1, a.ids.end());
    ids.insert(ids.end(), b.ids.begin() + 1, b.ids.end());
    std::u16string text = a.plain + b.plain;
    u16 freq = 0;
    u32 time = 0;
    if (!d.IsUsrBigram(ids.data(), reinterpret_cast<const u16*>(text.c_str()), static_cast<short>(a.plain.size()),
                       false, freq, time, info))
      return 0;
    return freq;
  }
  static u16 AloneCount(t_usrBigramDict& d, const t_w& a) {
    u16 freq = 0;
    u32 time = 0;
    if (!d.IsUsrBigram(a.ids.data(), reinterpret_cast<const u16*>(a.plain.c_str()), 0, true, freq, time, 0))
      return 0;
    return freq;
  }

  // A candidate spanning the whole input of its character count.
  std::unique_ptr<t_cand> Cand(const t_w& w, EDictType type = e_dictSys, i32 freq = 500, i16 sysFreq = 300) {
    auto c = std::make_unique<t_cand>();
    c->word.assign(w.plain.begin(), w.plain.end());
    for (u16 u : w.ids) {
      c->ids.push_back(static_cast<u8>(u & 0xFF));
      c->ids.push_back(static_cast<u8>(u >> 8));
    }
    t_candEntry& e = c->e;
    e.m_pWord = c->word.data();
    e.m_nWordBytes = static_cast<i32>(2 * c->word.size());
    e.m_pPyIds = c->ids.data();
    e.m_eDictType = type;
    e.m_nCoverLen = static_cast<i32>(w.plain.size());
    e.m_nUsrFreq = freq;
    e.m_sSortScore = sysFreq;
    e.m_uArcMatchType = ARC_WHOLE;
    e.m_eKeyboardType = KEYBOARD_9KEY;
    e.m_nSourceIndex = type == e_dictSys ? SysId(w.plain) : -1;
    m_ca->SetInputLength(static_cast<int>(w.plain.size()), static_cast<int>(w.plain.size()));
    return c;
  }

  t_tempDir m_dir{"vd_ca"};
  std::vector<u32> m_wordIds;
  std::vector<u32> m_charIds;
  t_contextAwareAdjust* m_ca = nullptr;
};

}  // namespace n_caTest
