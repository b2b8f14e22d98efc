/*
 * Runs the conversion stage on process-wide singletons plus the parts one rig owns. Open installs
 * the provider, resets the shared parameters, attaches the dictionaries and hands pointers to them
 * to the conversion interface. Type then converts an input once, and the paging methods only move
 * the page start in t_parameters before Page fetches that page. Because the parameters are shared,
 * two rigs alive at once would change each other's input and page.
 */
#include "testsupport/conversion_rig.h"

#include "convert/py_ct_interface.h"
#include "decode/key_mapping.h"
#include "dict/bigram_dict.h"
#include "dict/dict_folder_path.h"
#include "dict/py_tree.h"
#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/no_waiting_simple_lock.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"
#include "testsupport/sys_tree_builder.h"

namespace {
constexpr const char16_t* c_szFolder = u"/data";
}  // namespace

// Members are destroyed in reverse order, so the heaps are declared before the key mapping and the
// interface that are given pointers to them.
struct t_conversionRig::t_parts {
  t_heap shared;
  t_heap keyHeap;
  std::unique_ptr<t_KeyMapping> keys;
  t_sysTree tree;
  t_Bigram bigram;
  std::unique_ptr<t_pyCtInterface> ct;
  std::unique_ptr<t_dictBaseProviderScope> scope;
  std::vector<t_candEntry*> page;
};

t_conversionRig::t_conversionRig() : m_p(new t_parts()) {}

t_conversionRig::~t_conversionRig() {
  // The interface holds a pointer to bigram, so it goes before the table is unloaded.
  m_p->ct.reset();
  (void)m_p->bigram.UnloadBigram();
}

bool t_conversionRig::Open(t_memoryDictProvider& provider, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  // In place before the dictionary files are attached below, and kept in m_p for as long as the
  // rig lives.
  m_p->scope = std::make_unique<t_dictBaseProviderScope>(&provider);
  (void)s_strcpy16(t_DictFolderPath::ms_szSysDictFolderPath, c_szFolder);
  t_parameters& params = *t_parameters::GetInstance();
  params.SetKeyboardType(KEYBOARD_26KEY);
  params.SetInputType(INPUT_PINYIN);
  params.SetZhengJu(true);
  (void)params.GetCompInfoNonConst().ResetAll();
  t_NoWaitingSimpleLock::ResetAll();
  if (!t_pyTree::GetInstance()->IsLoaded()) return fail("lumo_py.bin does not attach");
  u16 path[512];
  if (!CombinePath(path, 512, c_szFolder, u"lumo_sys.bin") || !t_sysDict::Instance()->Attach(path))
    return fail("lumo_sys.bin does not attach");
  if (!BuildSysTree(*t_sysDict::Instance(), m_p->tree)) return fail("the syllable index cannot be built");
  // The word-pair table is optional: a failed attach is ignored here, and the interface is then
  // given a null bigram further down.
  if (CombinePath(path, 512, c_szFolder, u"lumo_bigram.bin")) (void)m_p->bigram.Attach(path, u"mem_gram_dic");
  m_p->keys = std::make_unique<t_KeyMapping>(&m_p->keyHeap);
  m_p->ct = std::make_unique<t_pyCtInterface>(&m_p->shared, nullptr);
  m_p->ct->SetKeyMap(m_p->keys.get());
  t_pysSources ls;
  ls.sysTree = &m_p->tree;
  ls.sysDict = t_sysDict::Instance();
  t_entrySources es;
  es.sysTree = &m_p->tree;
  es.sysDict = t_sysDict::Instance();
  t_sentenceDicts sd;
  sd.sysDict = t_sysDict::Instance();
  sd.sysTree = &m_p->tree;
  sd.pyTree = t_pyTree::GetInstance();
  sd.bigram = m_p->bigram.IsLoaded() ? &m_p->bigram : nullptr;
  m_p->ct->SetSources(ls, es, sd);
  SetPageSize(static_cast<int>(params.GetPageSize()));
  return true;
}

void t_conversionRig::SetPageSize(int n) {
  t_parameters::GetInstance()->SetPageSize(n);
  // The size is read back because t_parameters may have adjusted n. GetResult is given no
  // capacity, so page must be resized with every change of page size; setting it in t_parameters
  // directly would leave this buffer at the old length.
  m_p->page.assign(static_cast<size_t>(t_parameters::GetInstance()->GetPageSize()) + 2, nullptr);
}

t_pyCtInterface& t_conversionRig::Interface() { return *m_p->ct; }

bool t_conversionRig::HaveNextPage() const { return t_parameters::GetInstance()->HaveNextPage(); }

std::vector<std::u16string> t_conversionRig::Page() {
  std::vector<std::u16string> out;
  // ct is used without a check, so paging needs a successful Open first.
  const int n = m_p->ct->GetResult(m_p->page.data());
  for (int i = 0; i < n; ++i) {
    const t_candEntry* e = m_p->page[static_cast<size_t>(i)];
    // A candidate without a word still adds an empty string, which keeps positions in the result
    // equal to those on the page.
    if (e && e->m_pWord && e->m_nWordBytes > 0)
      out.emplace_back(reinterpret_cast<const char16_t*>(e->m_pWord), static_cast<size_t>(e->m_nWordBytes / 2));
    else
      out.emplace_back();
  }
  return out;
}

std::vector<std::u16string> t_conversionRig::Type(const std::u16string& input) {
  t_parameters& params = *t_parameters::GetInstance();
  // Tested from left to right: before Open, or for an input that is too long, the shared input
  // string stays untouched.
  if (!m_p->ct || input.size() > static_cast<size_t>(c_nMaxInputUnits) || !params.SetInputStr(input.c_str()))
    return {};
  m_p->ct->ClearMemory();
  params.InitPageStart();
  // NextPage returns nothing while this flag is false, so a value left by the previous input must
  // not carry over.
  params.SetHaveNextPage(true);
  (void)m_p->ct->Convert();
  params.SetLastSyllableFilterEnd(static_cast<u32>(params.GetCompInfo().GetFilterEnd(64, false)));
  return Page();
}

std::vector<std::u16string> t_conversionRig::NextPage() {
  t_parameters& params = *t_parameters::GetInstance();
  if (!params.HaveNextPage()) return {};
  params.UpdatePageStartByPageDown();
  return Page();
}

std::vector<std::u16string> t_conversionRig::PrevPage() {
  t_parameters& params = *t_parameters::GetInstance();
  if (!params.HavePrevPage()) return {};
  params.UpdatePageStartByPageUp();
  return Page();
}

std::vector<std::u16string> t_conversionRig::FirstPage() {
  t_parameters::GetInstance()->InitPageStart();
  return Page();
}

