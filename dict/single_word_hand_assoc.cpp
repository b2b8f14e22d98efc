/*
 * Turns successive handwriting picks into learned pairs, with m_szPrevious carrying the last pick
 * from one call to the next. The pair methods pack their texts into a key and leave storing,
 * searching and deleting to the base class. GetInstance keeps the object only if its load
 * succeeds, so callers must expect null.
 */
#include "dict/single_word_hand_assoc.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "runtime/str16.h"

using namespace n_handAssocLayout;

SingleWordHandAssocController* SingleWordHandAssocController::ms_pInstance = nullptr;

SingleWordHandAssocController::SingleWordHandAssocController()
    : HandAssocShareDict(u"mem_single_word_hand_assoc", u"lumo_swab.bin") {}

SingleWordHandAssocController* SingleWordHandAssocController::GetInstance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) SingleWordHandAssocController();
    if (ms_pInstance && ms_pInstance->Load(t_DictFolderPath::ms_szUsrDictFolderPath) != e_loadOk) DestroyInstance();
  }
  return ms_pInstance;
}

void SingleWordHandAssocController::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

bool SingleWordHandAssocController::IsSinglePunct(const u16* text) {
  if (!text) return true;
  // An empty text is not punctuation, nor is one of two or more units.
  return text[0] != 0 && text[1] == 0 && (text[0] < 0x4E00 || text[0] > 0x9FBA);
}

bool SingleWordHandAssocController::SelectHandWCandidate(const u16* text) {
  // Counting stops one unit past the limit, enough to tell that a text is too long.
  if (!text || s_strnlen16(text, c_nMaxTextLength + 1) > c_nMaxTextLength) {
    m_szPrevious[0] = 0;
    return false;
  }
  // The previous pick is saved first because the next copy overwrites it.
  u16 old[c_nTextUnits];
  CopyHandAssocText(old, m_szPrevious);
  CopyHandAssocText(m_szPrevious, text);
  if (old[0] == 0) return true;
  // Picks A, B, full stop, C learn just the pair A, B: the full stop clears the memory and C
  // starts afresh.
  if (IsSinglePunct(text)) {
    m_szPrevious[0] = 0;
    return false;
  }
  // Punctuation picked while the memory was empty is stored like any first pick, so it is caught
  // here. The new text has already replaced it.
  if (IsSinglePunct(old)) return false;
  return LearnAssocBigram(old, text);
}

bool SingleWordHandAssocController::LearnAssocBigram(const u16* first, const u16* second) {
  t_SingleHandAssocBigram key = {};
  CopyHandAssocText(key.first, first);
  CopyHandAssocText(key.second, second);
  return LearnHandAssocBigram(key);
}

bool SingleWordHandAssocController::GetSingleWordAssocGrams(const u16* first, t_SingleHandAssocBigram* out, int max,
                                                            int& count, DictMeta* meta) {
  // The second text stays empty, as the search is by the first one.
  t_SingleHandAssocBigram key = {};
  CopyHandAssocText(key.first, first);
  return GetHandAssocGrams(key, out, max, count, meta);
}

bool SingleWordHandAssocController::DeleteAssocBigram(const u16* first, const u16* second) {
  t_SingleHandAssocBigram key = {};
  CopyHandAssocText(key.first, first);
  CopyHandAssocText(key.second, second);
  return DeleteHandAssocBigram(key);
}
