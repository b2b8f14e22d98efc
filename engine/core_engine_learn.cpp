// What the core engine learns from a committed word and where (the learner,
// t_wordLearner, which the commit controller calls), the association candidates that follow a commit, the undo of a learning, the
// entries of the commit controller and the learning services the Java side
// drives directly.
//
// Every word buffer is checked against its rooms before a field of it is
// read; one that does not fit is refused with nothing learnt. Buffers from
// the Java side come as images and pass the word-buffer readers first.
#include <cstring>
#include <initializer_list>

#include "adapt/context_aware_adjust.h"
#include "decode/py_arc.h"
#include "dict/app_category.h"
#include "dict/tone_word.h"
#include "engine/base_word_buffer.h"
#include "engine/core_controller.h"
#include "engine/core_engine.h"
#include "engine/core_engine_learner.h"
#include "engine/input_manager.h"
#include "engine/result_page.h"
#include "engine/word_buffer.h"
#include "runtime/byte_cursor.h"
#include "runtime/input_info.h"
#include "runtime/lstring.h"
#include "runtime/parameters.h"
#include "runtime/str16.h"

namespace L = n_wordBufferLayout;
namespace B = n_baseWordBufferLayout;

namespace {

using E = CVordaCoreEngine;

// Word types these members tell apart that EDictType does not name.
constexpr u32 c_nTypeTyped = CVordaCoreWordBuffer::e_wordTyped;          // 25
constexpr u32 c_nTypeNumOrPunct = CVordaCoreWordBuffer::e_wordNumOrPunct;  // 26

bool IsOneOf(u32 t, std::initializer_list<u32> set) {
  for (u32 v : set)
    if (t == v) return true;
  return false;
}

// The word fits every room of the word buffer, and its counts agree with
// each other as far as the readers below rely on them.
bool FitsRooms(const CVordaCoreWordBuffer& b) {
  // The byte lengths must be even because the readers halve them: 5 bytes would count as 2 ids and
  // leave half an id over. The fixed arrays below are sized by the same limits, so this check has
  // to come before a word is copied into them.
  const int ids = b.IdByteLength();
  return b.WordSize() >= 0 && b.WordSize() <= L::c_nWordUnits && ids >= 0 && ids <= L::c_nIdBytes &&
         (ids & 1) == 0 && b.PinyinByteLength() <= L::c_nPinyinBytes && (b.PinyinByteLength() & 1) == 0 &&
         b.EndCount() <= L::c_nEndUnits && b.AppendCount() >= 0 && b.AppendCount() <= L::c_nAppends;
}

// A word's id string as 16-bit units, the first the byte length: the form
// the context adjuster and the cloud context take.
struct t_idUnits {
  u16 units[1 + L::c_nIdUnits] = {};
  explicit t_idUnits(const u8* lstr) {
    // The loop does not measure against the array, so the string must already be known to hold at
    // most c_nIdUnits ids. Two ids a and b give the units 4, a, b.
    const int n = n_lstring::UnitLen(lstr);
    units[0] = static_cast<u16>(2 * n);
    for (int i = 0; i < n; ++i) units[1 + i] = n_lstring::UnitAt(lstr, i);
  }
};

// A word as a unit count followed by its units.
struct t_countedWord {
  // The extra unit stays zero, so even the longest word is terminated. A word of three units gives
  // 3, the three units, 0.
  u16 units[1 + L::c_nWordUnits + 1] = {};
  t_countedWord(const u16* text, int n) {
    if (n < 0) n = 0;
    if (n > L::c_nWordUnits) n = L::c_nWordUnits;
    units[0] = static_cast<u16>(n);
    std::memcpy(units + 1, text, sizeof(u16) * static_cast<size_t>(n));
  }
};

// The typed input of a committed word: its display pinyin, one apostrophe
// after each segment (the field the commit controller cuts segments from),
// without the last apostrophe. Empty when it would not fit the current
// input's room.
struct t_typedInput {
  u16 units[t_InputInfo::sc_nMaxInputUnits + 1] = {};
  bool present = false;
  explicit t_typedInput(const CVordaCoreWordBuffer& b) {
    int n = b.PinyinByteLength() / 2;
    const u16* p = b.PinyinText();
    // One trailing apostrophe is dropped: ni'hao' has 14 bytes, so 7 units, and 6 are kept as
    // ni'hao.
    if (n > 0 && p[n - 1] == '\'') --n;
    // Input that is too long is not cut, since part of it would not match the word's ids. The
    // units stay empty and present stays false, which callers test first.
    if (n <= 0 || n > t_InputInfo::sc_nMaxInputUnits) return;
    std::memcpy(units, p, sizeof(u16) * static_cast<size_t>(n));
    present = true;
  }
};

// Put in place of the typed input when a word was picked; LearnWord sets it before anything else
// looks at the current input.
const u16 c_szPickedMarker[] = {'_', 0};
// The marker of a word learnt without typed input.
const u16 c_szNoInputMarker[] = {'P', 'k', 0};

// How the syllables of a learnt word matched: typed as initials, one typed
// unit for each syllable, or plainly.
constexpr u32 c_uArcInitials = ARC_PREFIX_AT_END;
constexpr u32 c_uArcOneUnitEach = 0x80000;
constexpr u32 c_uArcPlain = ARC_WHOLE;

u32 ArcInfoOf(const CVordaCoreWordBuffer& b) {
  if (b.HasFuzzy()) return c_uArcInitials;
  // Syllable ends grow from left to right, so if the last of n syllables ends at n, each took one
  // unit. A word of 3 units whose third end is 3 matches; with a third end of 7 it counts as
  // plain. The tests on n and EndCount come first so that EndAt is asked only for an end that
  // exists.
  const int n = b.WordSize();
  // The end of the word's last syllable, where there is one for each.
  if (n >= 1 && b.EndCount() >= n && b.EndAt(n - 1) == n) return c_uArcOneUnitEach;
  return c_uArcPlain;
}

void SetInputMarker(t_InputInfo& info, const u16* marker, u32 arc) {
  (void)info.SetCurSzInput(marker);
  (void)info.SetCurSzInputOfCoreSeg(marker);
  // The match information is set together with both input strings, so that it does not go on
  // describing the input they replaced.
  info.SetArcInfoOfCand(arc);
}

// The current input takes a committed word: its ids, its typed input and how
// it matched; "Pk" stands for input that cannot be recorded.
void GiveCurrentInput(const CVordaCoreWordBuffer& b) {
  t_InputInfo* info = t_InputInfo::Instance();
  if (!info) return;
  // The ids are set before the typed input is looked at, so they are given even when the input has
  // to be replaced by the marker.
  if (!info->SetCurSzPyId(b.Pys())) {
    // More ids than the current input holds: none rather than the last word's.
    const u8 none[2] = {0, 0};
    (void)info->SetCurSzPyId(none);
  }
  const t_typedInput typed(b);
  if (!typed.present) {
    SetInputMarker(*info, c_szNoInputMarker, c_uArcPlain);
    return;
  }
  (void)info->SetCurSzInput(typed.units);
  (void)info->SetCurSzInputOfCoreSeg(typed.units);
  info->SetArcInfoOfCand(ArcInfoOf(b));
}

// Passed with null ids and null text where the preceding word is to be forgotten.
constexpr unsigned c_nNoBigramId = 0xFFFFFFFFu;

// Word types whose commit leaves the context of the next conversion alone.
bool KeepsContext(u32 t) {
  // For these types LearnWord skips the whole context step: the preceding text, the half-chosen
  // word and the cloud context stay as the last ordinary word left them.
  return IsOneOf(t, {e_dictUsrPicture, e_dictPicture, e_dictUsrPictureChat, e_dictPictureAssoc, e_dictPictureAssocB,
                     e_dictPictureAssocC, e_dictUsrCloudEmoticon, e_dictPictureAssocD});
}

// The word text of a length-prefixed string, zero-terminated.
struct t_lstrText {
  u16 units[B::c_nMaxStringBytes / 2 + 2] = {};
  int n = 0;
  explicit t_lstrText(const u8* lstr) {
    n = n_lstring::UnitLen(lstr);
    // A longer string is cut to the room; the units left at zero behind it terminate the text.
    if (n > static_cast<int>(B::c_nMaxStringBytes / 2)) n = B::c_nMaxStringBytes / 2;
    for (int i = 0; i < n; ++i) units[i] = n_lstring::UnitAt(lstr, i);
  }
};

// A pinyin text (syllables separated by apostrophes) as an id string.
struct t_plainPinyin {
  static constexpr int sc_nBytes = 2 + 2 * L::c_nWordUnits;
  u8 bytes[sc_nBytes] = {};
  bool ok = false;
  // A null or unconvertible text leaves ok false, and then bytes must not be used. The room is the
  // length prefix and one id for each unit of the longest word.
  explicit t_plainPinyin(const u16* text) { ok = text && t_toneWord::convTonePlainToPys(text, bytes, sc_nBytes); }
};

// "ex" or "\u" followed by the picture id in hexadecimal.
struct t_picWord {
  u16 units[2 + 4 + 1] = {};
  t_picWord(u16 a, u16 b, u16 id) {
    u16 hex[5];
    t_toneWord::convPicIdToHexStr(id, hex);
    // The five units copied below are four digits and the terminator: with the letters e and x the
    // id 0x1234 becomes ex1234.
    units[0] = a;
    units[1] = b;
    for (int i = 0; i < 5; ++i) units[2 + i] = hex[i];
  }
};
t_picWord PictureWord(u16 id) { return t_picWord('e', 'x', id); }
t_picWord SmileWord(u16 id) { return t_picWord('\\', 'u', id); }

// A picture learnt from a system word rises above it by one, short of the
// field's top.
constexpr int c_nUnknownPictureFreq = 2047;
// A system frequency of 500 gives 501. At 0xFFFF the value stays, since one more would be 65536
// and no longer fit 16 bits.
int PictureFreqAbove(u16 sysFreq) { return sysFreq >= 0xFFFF ? 0xFFFF : sysFreq + 1; }

// A path given with its length in units: at most that many, up to its
// terminator.
struct t_path {
  u16 units[E::sc_nMaxPathUnits + 1] = {};
  explicit t_path(const u16* path, int len) {
    // len is not checked here: callers refuse a length below 1 or above sc_nMaxPathUnits first,
    // and the copy relies on it. The last unit stays zero, so a path of full length is terminated
    // too.
    const int n = s_strnlen16(path, len);
    std::memcpy(units, path, sizeof(u16) * static_cast<size_t>(n));
  }
};

}  // namespace

// ---- Learning --------------------------------------------------------------

void t_wordLearner::ClearPrecedeText() {
  if (m_rManager) (void)m_rManager->SetCaPrecedeText(c_nNoBigramId, nullptr, nullptr, E::e_precedeCommit, false, false);
}

// The result tells whether the word itself was learnt. False does not mean that nothing changed:
// mail suffixes, picture pairs and the context may already have been updated by the steps before
// the return.
bool t_wordLearner::LearnWord(const CVordaCoreWordBuffer& word, bool pick) {
  CInputManager* const manager = m_rManager;
  if (!FitsRooms(word)) return false;
  const u32 type = word.Type();
  // Returns before any state is touched, so the context and the current input stay as they were.
  if (type == e_dictSysCloudEmoticon) return false;
  t_parameters& params = *t_parameters::GetInstance();

  if (pick) {
    // The marker goes into the current input only. The settings keep the typed string, which the
    // next step still reads.
    if (t_InputInfo* info = t_InputInfo::Instance()) SetInputMarker(*info, c_szPickedMarker, c_uArcPlain);
  }
  const u16* typed = params.GetInputStr();
  if (manager && typed && typed[0]) (void)manager->ImportPyIPUsrInfo(typed);
  const int n = word.WordSize();
  // Done ahead of the length limit below, so a word too long to be learnt can still be offered as
  // a mail suffix.
  if (manager && n > 0 && params.Is26KeyOr26KeySpType()) (void)manager->LearnMailSuffix(word.Word());
  if (pick && manager && (type == e_dictMailSuffix || type == e_dictUsrMailSuffix)) {
    bool at = false;
    for (int i = 0; i < n; ++i) at = at || word.Word()[i] == '@';
    // A picked suffix may come without its at sign and is then learnt once more with one: xyz
    // becomes @xyz. The array has a unit for the sign and one for the terminator besides the
    // longest word.
    if (!at) {
      u16 suffix[1 + L::c_nWordUnits + 1] = {'@'};
      std::memcpy(suffix + 1, word.Word(), sizeof(u16) * static_cast<size_t>(n));
      (void)manager->LearnMailSuffix(suffix);
    }
  }

  // Leaves the context alone, unlike the length check that follows.
  if (type == e_dictCell && !word.IsLearnable()) return false;
  if (n < 1 || n > E::sc_nMaxLearnUnits) {
    // An empty or overlong word cannot serve as context. The old one is cleared so that the next
    // conversion does not follow a word that no longer stands before it.
    ClearPrecedeText();
    return false;
  }
  const int syllables = word.IdByteLength() / 2;
  if (type == e_dictSysEmoticon || type == e_dictUsrCloudEmoticon) {
    u16 freq = 0;
    // With one id for each unit the text can be looked up as an ordinary word. If the system
    // dictionary has it, there is nothing to learn, and the context is not changed either.
    if (syllables == n && t_toneWord::IsSysDictWord(word.Pys(), word.Word(), freq)) return false;
  }
  // These pairs are learnt from picks only, and before the return further down that ends the work
  // for two of the emoticon types.
  if (pick && manager) {
    if (IsOneOf(type, {e_dictPictureAssoc, e_dictPictureAssocB, e_dictPictureAssocC, e_dictSysEmoticon,
                       e_dictUsrPicture}))
      (void)manager->LearnPictureAssocBigram(word.Pys(), word.Word());
    else if (type == e_dictUsrCloudEmoticon || type == e_dictPictureAssocD)
      (void)manager->LearnCloudSmileAssocBigram(word.Pys(), word.Word());
  }

  if (!KeepsContext(type)) {
    if (word.GetInputType() != INPUT_PINYIN) {
      ClearPrecedeText();
    } else {
      // A picked word keeps the marker set at the start; giving the typed input here would
      // overwrite it.
      if (!pick) GiveCurrentInput(word);
      if (t_contextAwareAdjust* ca = t_contextAwareAdjust::Instance(false)) {
        u8 lastIds[CVordaCoreWordBuffer::sc_nLastIdsBytes];
        u16 lastWord[CVordaCoreWordBuffer::sc_nLastWordUnits];
        // A word put together from several parts hands its last part to the adjuster. A word made
        // in one piece clears that information, or the parts of an earlier word would still count.
        if (word.AppendCount() > 1 && word.GetLastAppendPyAndWord(lastIds, lastWord)) {
          const t_idUnits ids(lastIds);
          i16 signedIds[1 + L::c_nIdUnits];
          // Index 0 is the byte length and is copied too, hence the <=: for two ids it is 4, and
          // units 0 to 2 are taken.
          for (int i = 0; i <= ids.units[0] / 2; ++i) signedIds[i] = static_cast<i16>(ids.units[i]);
          (void)ca->SetLaseHalfChoosenInfo(lastWord + 1, signedIds, static_cast<u32>(word.GetBigramID()),
                                           lastWord[0]);
        } else {
          ca->ClearHalfChosenInfo();
        }
      }
      if (manager) {
        // The count is the word's units plus one, as in SetAboveContext: a word of 2 units passes
        // 3.
        manager->SetAboveContextOfCloud(word.Pys(), word.Word(), n + 1);
        t_idUnits ids(word.Pys());
        t_countedWord text(word.Word(), n);
        (void)manager->SetCaPrecedeText(static_cast<unsigned>(word.GetBigramID()), ids.units, text.units,
                                        E::e_precedeCommit, pick, false);
      }
    }
  }

  // A picked emoticon of these types has had its pair learnt above and goes no further. One that
  // was not picked goes on to the dictionaries.
  if (pick && (type == e_dictSysEmoticon || type == e_dictUsrCloudEmoticon)) return false;
  switch (word.GetInputType()) {
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
      return LearnWord_Py(word, pick);
    case INPUT_STROKE:
      // Stroke words are learnt by text alone, without ids.
      return manager && manager->LearnBhWord(word.Word(), n);
    default:
      return false;
  }
}

bool t_wordLearner::LearnWord_Py(const CVordaCoreWordBuffer& word, bool pick) {
  CInputManager* const manager = m_rManager;
  // Checked again because the engine also offers this as an entry of its own, which does not pass
  // through LearnWord.
  if (!FitsRooms(word) || !manager) return false;
  if (!pick) {
    const t_typedInput typed(word);
    // LearnWord may not have given the current input, for example for English words or types that
    // keep the context, so it is given here. If it was, the same values are set again. Without
    // usable typed input only the two input strings change; ids and match information stay.
    if (typed.present) {
      GiveCurrentInput(word);
    } else if (t_InputInfo* info = t_InputInfo::Instance()) {
      (void)info->SetCurSzInput(c_szNoInputMarker);
      (void)info->SetCurSzInputOfCoreSeg(c_szNoInputMarker);
    }
  }
  (void)manager->IsHaveSyllableCand();
  const t_parameters& params = *t_parameters::GetInstance();
  const u8* pinyin = word.Pys();
  const u16* text = word.Word();
  bool named = false;
  // In name mode the word is learnt as a name first and then, below, as an ordinary word. If the
  // first step fails the second is not tried.
  if (params.IsNameMode() && !params.IsTradition()) {
    if (!manager->LearnPyWord(pinyin, text, e_dictUsrName, 1, false)) return false;
    named = true;
  }
  // In an application of a known kind the word is learnt for that kind too.
  if (IsAppCategory(params.GetAppCategoryID())) {
    // Two entries are made, and pick goes only with the last, so that one commit passes it on
    // once. The word's own type is not used on this path.
    if (!manager->LearnPyWord(pinyin, text, e_dictUsrAppWide, 1, false)) return false;
    return manager->LearnPyWord(pinyin, text, e_dictUsrMainB, 1, pick);
  }
  // A word already learnt as a name goes to e_dictUsrMainB; any other keeps the type it came with.
  const EDictType type = named ? e_dictUsrMainB : static_cast<EDictType>(word.Type());
  return manager->LearnPyWord(pinyin, text, type, 1, pick);
}

// ---- The engine's learning entries -------------------------------------

bool CVordaCoreEngine::LearnWord(const CVordaCoreWordBuffer& word, bool pick) {
  return m_learner.LearnWord(word, pick);
}

bool CVordaCoreEngine::LearnWord_Py(const CVordaCoreWordBuffer& word, bool pick) {
  return m_learner.LearnWord_Py(word, pick);
}

bool CVordaCoreEngine::LearnWordImage(const u8* image, size_t size, bool pick) {
  if (!image) return false;
  CVordaCoreWordBuffer word;
  // The image is outside data: nothing of the word is used unless the reader accepts it, and
  // LearnWord then checks it against the rooms as well.
  if (!word.ReadImage(image, size)) return false;
  return LearnWord(word, pick);
}

// Sets what the next conversion follows and learns nothing. A mode other than the two tested below
// changes nothing for a pinyin word with text.
void CVordaCoreEngine::SetAboveContext(const CVordaCoreWordBuffer& word, int mode) {
  if (!FitsRooms(word)) return;
  const int n = word.WordSize();
  // This check can stand before the one for the manager because ClearPrecedeText tests for it
  // itself.
  if (n > sc_nMaxLearnUnits) {
    m_learner.ClearPrecedeText();
    return;
  }
  if (!m_pManager) return;
  if (word.GetInputType() != INPUT_PINYIN) {
    m_learner.ClearPrecedeText();
    return;
  }
  // An empty word is reported with a kind of its own, so it is told apart from the clearing that
  // ClearPrecedeText does.
  if (n == 0) {
    (void)m_pManager->SetCaPrecedeText(c_nNoBigramId, nullptr, nullptr, e_precedeEmpty, false, false);
    return;
  }
  t_idUnits ids(word.Pys());
  t_countedWord text(word.Word(), n);
  const unsigned bigram = static_cast<unsigned>(word.GetBigramID());
  // A half-chosen word is also given to the cloud context; text before the cursor goes to the
  // adjuster only.
  if (mode == e_contextHalfChosen) {
    m_pManager->SetHalfChosenContextOfCloud(word.Pys(), word.Word(), n + 1);
    (void)m_pManager->SetCaPrecedeText(bigram, ids.units, text.units, e_precedeHalfChosen, false, false);
  } else if (mode == e_contextBeforeCursor) {
    (void)m_pManager->SetCaPrecedeText(bigram, ids.units, text.units, e_precedeBeforeCursor, false, false);
  }
}

// The result is true even without a manager. The cloud context is cleared whatever keep says; keep
// is only passed on with the cleared preceding text.
bool CVordaCoreEngine::EndSuccessiveInput(bool keep) {
  if (m_pManager) {
    (void)m_pManager->SetCaPrecedeText(c_nNoBigramId, nullptr, nullptr, e_precedeCommit, false, keep);
    m_pManager->ClearAboveContextOfCloud();
  }
  return true;
}

// ---- Association -----------------------------------------------------------

bool CVordaCoreEngine::WordPrediction(const CVordaCoreWordBuffer& word, CVordaCoreResult& page, int count) {
  // The page is emptied and its room set to none before any check, so a refused word cannot leave
  // old associations on display.
  page.ClearResult();
  (void)page.ResizeBuffer(0);
  if (!FitsRooms(word)) return false;
  const int n = word.WordSize();
  // No associations can follow such a word, so the running input is ended here as well and later
  // words do not build on it.
  if (n < 1 || n > sc_nMaxLearnUnits) {
    (void)EndSuccessiveInput(false);
    return false;
  }
  const u32 type = word.Type();
  if (IsOneOf(type, {e_dictWebAddress, e_dictMailSuffix, e_dictUsrMailSuffix})) return false;
  if (type == e_dictCell && !word.IsLearnable()) return false;
  const int syllables = word.IdByteLength() / 2;
  // An ordinary word has one id for each unit. Words without ids pass, and so do the picture types
  // listed, whose text is not spelt by their ids.
  if (syllables > 0 && syllables != n) {
    // For this type the exception does not hold when the text begins with ex, the form PictureWord
    // builds: ex1234 has 6 units and is refused with 2 ids. Testing n > 1 keeps the second unit
    // from being read in a word of one.
    const bool picture = type == e_dictPictureAssocB && !(word.Word()[0] == 'e' && n > 1 && word.Word()[1] == 'x');
    if (!picture && !IsOneOf(type, {e_dictSysEmoticon, e_dictUsrPicture, e_dictCell, e_dictSysCloudEmoticon,
                                    e_dictUsrCloudEmoticon, e_dictPictureAssocC, e_dictPictureAssocD}))
      return false;
  }
  return WordPredictionImpl(word, page, count, false);
}

bool CVordaCoreEngine::SizeAssociationPage(CVordaCoreResult& page, int count, int followedUnits) {
  page.ClearResult();
  // A count out of range is refused, not reduced to the limit, and the page is left without room.
  if (count < 1 || count > sc_nMaxAssociations) {
    (void)page.ResizeBuffer(0);
    return false;
  }
  if (!page.ResizeBuffer(count)) return false;
  page.SetLegendSize(followedUnits);
  return true;
}

bool CVordaCoreEngine::WordPredictionImpl(const CVordaCoreWordBuffer& word, CVordaCoreResult& page, int count,
                                          bool flag) {
  if (!m_pManager || !FitsRooms(word) || word.WordSize() < 1) return false;
  const int n = word.WordSize();
  // Associations are a new list, so they start at the first page and not where the last conversion
  // was paged to.
  t_parameters::GetInstance()->InitPageStart();
  if (!SizeAssociationPage(page, count, n)) return false;
  const u32 type = word.Type();
  // Tested after the page is set up, so for these types the page comes back empty but sized.
  if (IsOneOf(type, {c_nTypeTyped, c_nTypeNumOrPunct, e_dictSysEmoticonB, e_dictWebAddress, e_dictMailSuffix,
                     e_dictUsrMailSuffix}))
    return false;

  const u32 input = word.GetInputType();
  const int syllables = word.IdByteLength() / 2;
  int found = 0;
  if (input == INPUT_PINYIN && syllables > 0) {
    // An id above c_nSymbolId belongs to no known range, and one such id refuses the whole word.
    for (int i = 0; i < syllables; ++i)
      if (word.IdAt(i) > c_nSymbolId) return false;
    // An emoticon's description in parentheses is no part of the word the
    // associations follow.
    u16 text[L::c_nWordAreaUnits] = {};
    int units = 0;
    // For example ok(smile) is looked up as ok, with 2 units. A parenthesis that is never closed
    // drops the rest of the text.
    if (type == e_dictSysEmoticonA) {
      bool inside = false;
      for (int i = 0; i < n; ++i) {
        const u16 c = word.Word()[i];
        if (!inside && c == '(') {
          inside = true;
        } else if (inside) {
          inside = c != ')';
        } else {
          text[units++] = c;
        }
      }
    } else {
      std::memcpy(text, word.Word(), sizeof(u16) * static_cast<size_t>(n));
      units = n;
    }
    // Nothing is left when the whole text was a description in parentheses.
    if (units < 1) return false;
    found = m_pManager->GetLegendWord(page.Entries(), reinterpret_cast<const u8*>(text), word.Pys(), count,
                                      static_cast<EDictType>(type), units, flag);
  } else if (input == INPUT_STROKE || (input == INPUT_PINYIN && n <= sc_nMaxLearnUnits)) {
    // Used for stroke words and for pinyin words that carry no ids: the text alone selects the
    // associations. Other input types reach neither call and end with none found.
    found = m_pManager->GetLegendWordNoPy(page.Entries(), reinterpret_cast<const u8*>(word.Word()), n, count,
                                          static_cast<EDictType>(type), flag);
  }
  page.SetCount(found);
  return page.Count() > 0;
}

bool CVordaCoreEngine::WordPrediction(const u16* text, CVordaCoreResult& page, int count) {
  if (!text || !m_pManager) return false;
  // A longer text is cut to its first sc_nMaxLearnUnits units and not refused, unlike the words of
  // the other overload.
  const int n = s_strnlen16(text, sc_nMaxLearnUnits);
  // Sized before the test for an empty text, so that an empty text also clears what the page
  // showed.
  if (!SizeAssociationPage(page, count, n)) return false;
  if (n < 1) return false;
  u16 cut[sc_nMaxLearnUnits + 1] = {};
  std::memcpy(cut, text, sizeof(u16) * static_cast<size_t>(n));
  page.SetCount(m_pManager->GetLegendWordNoPy(page.Entries(), reinterpret_cast<const u8*>(cut), n, count,
                                              e_dictNone, false));
  return page.Count() > 0;
}

// ---- Deleting and undoing ------------------------------------------------

bool CVordaCoreEngine::DeleteWord(const CVordaCoreResultElement& element) {
  const t_candEntry* e = element.CandEntry();
  // Fewer than 2 bytes do not make a single unit, so there would be no word to delete.
  if (!m_pManager || !e || !e->m_pWord || e->m_nWordBytes < 2) return false;
  int n = e->m_nWordBytes / 2;
  if (n > L::c_nWordUnits) n = L::c_nWordUnits;
  // The entry gives its text with a byte count, so the word is copied into a zeroed array to get a
  // terminator. The array is longer than the limit applied above.
  u16 word[L::c_nWordAreaUnits] = {};
  std::memcpy(word, e->m_pWord, sizeof(u16) * static_cast<size_t>(n));
  // The dictionary is chosen by the current input type, so a candidate has to be deleted before
  // the user switches to another type.
  switch (t_parameters::GetInstance()->GetInputType()) {
    case INPUT_PINYIN:
    case INPUT_ENGLISH:
      return e->m_pPyIds && m_pManager->DeletePyWord(e->m_pPyIds, word, e->m_eDictType);
    case INPUT_STROKE:
      return m_pManager->DeleteBhWord(word, n);
    default:
      return false;
  }
}

void CVordaCoreEngine::RestoreWord() {
  if (m_pManager && t_parameters::GetInstance()->GetInputType() == INPUT_PINYIN) (void)m_pManager->RestorePyWord();
}

void CVordaCoreEngine::RestorePreThreeContext() {
  if (m_pManager && t_parameters::GetInstance()->GetInputType() == INPUT_PINYIN) m_pManager->RestorePreThreeContext();
}

// ---- Base word buffers -----------------------------------------------------

bool CVordaCoreEngine::ConvertCoreBufferToBaseWordBuffer(const CVordaCoreWordBuffer& word,
                                                         CVordaCoreBaseWordBuffer& base, bool mark) const {
  // Cleared first, so a word that is refused leaves an empty base buffer.
  base.Clear();
  if (!FitsRooms(word)) return false;
  u32 flags = 0;
  if (word.HasCorrection()) flags |= B::e_flagAbbreviated;
  if (word.HasFuzzy()) flags |= B::e_flagInitials;
  if (word.CandFlag()) flags |= B::e_flagCandFlag;
  if (mark) flags |= B::e_flagMarked;
  // The word as a length-prefixed string; one too long for its area is
  // refused by Set.
  u8 text[2 + 2 * L::c_nWordUnits] = {};
  const int n = word.WordSize();
  // The prefix counts bytes, low byte first, and the units are split the same way: 3 units give 6
  // and 0, and the unit 0x4F60 is stored as 0x60, 0x4F.
  text[0] = static_cast<u8>((2 * n) & 0xFF);
  text[1] = static_cast<u8>((2 * n) >> 8);
  for (int i = 0; i < n; ++i) {
    text[2 + 2 * i] = static_cast<u8>(word.Word()[i] & 0xFF);
    text[3 + 2 * i] = static_cast<u8>(word.Word()[i] >> 8);
  }
  // The keyboard is the one set now, since it is taken from the settings and not from the word. An
  // old image therefore gets the keyboard in use when it is converted.
  return base.Set(word.GetInputType(), t_parameters::GetInstance()->GetKeyboardType(), word.Type(), flags,
                  word.Pys(), text);
}

bool CVordaCoreEngine::LearnBaseWordBufferToUsrDict(const CVordaCoreBaseWordBuffer& base) const {
  const EDictType type = static_cast<EDictType>(base.DictType());
  // The type comes with the buffer and is used below to choose where the word goes, so it has to
  // agree with the text and ids first.
  if (!IsCandAndDictMatch(type, base.Word(), base.Pinyin())) return false;
  if (n_lstring::ByteLen(base.Pinyin()) > sc_nMaxBasePinyinBytes || !m_pManager) return false;
  const t_lstrText word(base.Word());
  t_InputInfo* info = t_InputInfo::Instance();
  // A word flagged as abbreviated is learnt as e_dictUsrMainB whatever its own type; any other
  // keeps its type. In both cases the current input is given its code before the word is learnt.
  if (!(base.Flags() & B::e_flagAbbreviated)) {
    if (info) info->SetInputCodeByPyIds(base.Pinyin());
    return m_pManager->LearnPyWord(base.Pinyin(), word.units, type, 1, false);
  }
  if (info) info->SetInputCodeOfJp();
  return m_pManager->LearnPyWord(base.Pinyin(), word.units, e_dictUsrMainB, 1, false);
}

bool CVordaCoreEngine::LearnBaseWordImage(const u8* image, size_t size) const {
  if (!image) return false;
  CVordaCoreBaseWordBuffer base;
  if (!base.ReadImage(image, size)) return false;
  return LearnBaseWordBufferToUsrDict(base);
}

bool CVordaCoreEngine::LearnOldWordImage(const u8* image, size_t size) const {
  if (!image) return false;
  CVordaCoreWordBuffer word;
  if (!word.ReadImage(image, size)) return false;
  CVordaCoreBaseWordBuffer base;
  // An old image goes the long way: read, checked, turned into a base buffer, and only then learnt
  // under the same rules as a new one.
  if (!ConvertCoreBufferToBaseWordBuffer(word, base, false)) return false;
  return LearnBaseWordBufferToUsrDict(base);
}

bool CVordaCoreEngine::IsCandAndDictMatch(EDictType type, const u8* word, const u8* pinyin) const {
  if (!word || !pinyin) return false;
  const int n = n_lstring::UnitLen(word);
  if (n < 1) return false;
  // Compares the literal units backslash, u and e, the start of a text such as SmileWord builds.
  // Such a text is accepted only for these types, even where its length equals that of the ids.
  if (n >= 3 && n_lstring::UnitAt(word, 0) == '\\' && n_lstring::UnitAt(word, 1) == 'u' &&
      n_lstring::UnitAt(word, 2) == 'e')
    return IsOneOf(type, {e_dictUsrPicture, e_dictSysEmoticon, e_dictPictureAssocC, CVordaCoreWordBuffer::e_wordPictureMix, e_dictSysCloudEmoticon,
                          e_dictUsrCloudEmoticon, e_dictPictureAssocD});
  // Equal byte lengths mean one id for each unit, which suits any type: 2 units and 2 ids are 4
  // bytes each. Unequal lengths are left to the types below.
  if (n_lstring::ByteLen(word) == n_lstring::ByteLen(pinyin)) return true;
  return IsOneOf(type, {e_dictUsrPicture, e_dictCell, e_dictSysEmoticon, e_dictSysEmoticonB, e_dictUsrBigramAssoc,
                        e_dictPicture, e_dictUsrPictureChat, e_dictPictureAssoc, e_dictPictureAssocB,
                        e_dictPictureAssocC, e_dictSysCloudEmoticon, e_dictUsrCloudEmoticon, e_dictPictureAssocD});
}

// ---- The commit controller's entries ---------------------------------------

bool CVordaCoreEngine::HandleUserInput(int kind, const u16* keyName, const CVordaCoreWordBuffer* committed,
                                       bool pick) {
  // A null word is allowed, for input that commits nothing. A word that does not fit stops the
  // whole event before the controller sees it.
  if (committed && !FitsRooms(*committed)) return false;
  return m_pController && m_pController->HandleUserInput(kind, keyName, committed, pick);
}

void CVordaCoreEngine::UpdateSelection(int v) {
  if (m_pController) m_pController->UpdateSelection(v);
}

bool CVordaCoreEngine::ClearUserInput() { return m_pController && m_pController->Clear(); }

// Without a controller the answer is true, unlike the other entries, which then return false.
bool CVordaCoreEngine::SetSentenceStart() const { return !m_pController || m_pController->SetSentenceStart(); }

// ---- Forwards --------------------------------------------------------------

bool CVordaCoreEngine::LearnWordSmileUsr(const u16* pinyinText, u16 picId) {
  if (!m_pManager) return false;
  const t_plainPinyin pinyin(pinyinText);
  if (!pinyin.ok) return false;
  const t_picWord word = SmileWord(picId);
  return m_pManager->LearnWordSmileUsr(pinyin.bytes, word.units) != 0;
}

bool CVordaCoreEngine::LearnWordPictureUsr(const u16* pinyinText, const u16* word, u16 picId) {
  if (!m_pManager || !word) return false;
  const t_plainPinyin pinyin(pinyinText);
  if (!pinyin.ok) return false;
  u16 sysFreq = 0;
  // The given word serves only to find the frequency and the length; what is learnt is the
  // picture's text. A system frequency of 500 gives 501, and a word the system does not know gives
  // 2047.
  const int freq =
      t_toneWord::IsSysDictWord(pinyin.bytes, word, sysFreq) ? PictureFreqAbove(sysFreq) : c_nUnknownPictureFreq;
  const t_picWord pic = PictureWord(picId);
  return m_pManager->LearnWordPictureUsr(pinyin.bytes, pic.units, s_strnlen16(word, L::c_nWordUnits + 1), freq);
}

bool CVordaCoreEngine::LearnWordPicture(const u16* pinyinText, const u16* word, u16 picId) {
  if (!m_pManager || !word) return false;
  const t_plainPinyin pinyin(pinyinText);
  if (!pinyin.ok) return false;
  // Measured to one unit past the limit, so that a word of exactly the limit passes and a longer
  // one is seen as too long and refused, not cut.
  const int n = s_strnlen16(word, L::c_nWordUnits + 1);
  if (n < 1 || n > L::c_nWordUnits) return false;
  // The word as given, else its lower-case and then its upper-case form,
  // whichever the system dictionary knows first.
  u16 forms[3][L::c_nWordAreaUnits] = {};
  std::memcpy(forms[0], word, sizeof(u16) * static_cast<size_t>(n));
  int count = 1;
  bool capitals = false;
  for (int i = 0; i < n; ++i) capitals = capitals || t_Hybrid::IsUpper(word[i]);
  // Without a capital only the given form is tried. With one, Ok is looked up as Ok, then ok, then
  // OK.
  if (capitals) {
    (void)t_toneWord::ToLowerIfIsUppered(word, forms[1], L::c_nWordAreaUnits);
    (void)t_toneWord::ToUpper(word, forms[2], L::c_nWordAreaUnits);
    count = 3;
  }
  // If no form is known, the word is learnt as given with the frequency for unknown pictures.
  int chosen = 0;
  int freq = c_nUnknownPictureFreq;
  for (int f = 0; f < count; ++f) {
    u16 sysFreq = 0;
    if (t_toneWord::IsSysDictWord(pinyin.bytes, forms[f], sysFreq)) {
      chosen = f;
      freq = PictureFreqAbove(sysFreq);
      // The order of the forms decides: a later form is not tried even if its frequency is higher.
      break;
    }
  }
  const t_picWord pic = PictureWord(picId);
  return m_pManager->LearnWordPicture(pinyin.bytes, forms[chosen], pic.units, n, freq);
}

bool CVordaCoreEngine::DeleteWordPicture(const u16* pinyinText, const u16* word, u16 picId) {
  if (!m_pManager || !word) return false;
  const t_plainPinyin pinyin(pinyinText);
  if (!pinyin.ok) return false;
  const t_picWord pic = PictureWord(picId);
  const bool deleted = m_pManager->DeletePyWord(pinyin.bytes, pic.units, e_dictNone);
  // Called before the results are combined, so the pair is removed even when the word could not be
  // deleted. True needs both.
  const bool unpaired = m_pManager->DetetePictureAssocBigram(pinyin.bytes, word, pic.units) != 0;
  return deleted && unpaired;
}

int CVordaCoreEngine::IsExistWordPicture(const u16* pinyinText, u16 picId) {
  if (!m_pManager) return 0;
  const t_plainPinyin pinyin(pinyinText);
  // Zero also stands for a pinyin text that cannot be converted, not only for a picture that was
  // not found.
  if (!pinyin.ok) return 0;
  const t_picWord pic = PictureWord(picId);
  return m_pManager->IsExistWordPicture(pinyin.bytes, pic.units);
}

int CVordaCoreEngine::DeletePicWordById(u16 id) { return m_pManager ? m_pManager->DeletePicWordById(id) : 0; }
bool CVordaCoreEngine::GetAllPicIds(u16* out, int capacity) {
  return m_pManager && out && m_pManager->GetAllPicIds(out, capacity);
}
u32 CVordaCoreEngine::GetPicWordCount() { return m_pManager ? m_pManager->GetPicWordCount() : 0; }
bool CVordaCoreEngine::SavePicDict() { return m_pManager && m_pManager->SavePicDict(); }
int CVordaCoreEngine::LearnCloudSmileAssocBigram(const u8* pinyin, const u16* word) {
  return m_pManager && pinyin && word ? m_pManager->LearnCloudSmileAssocBigram(pinyin, word) : 0;
}
int CVordaCoreEngine::LearnPictureAssocBigram(const u8* pinyin, const u16* word) {
  return m_pManager && pinyin && word ? m_pManager->LearnPictureAssocBigram(pinyin, word) : 0;
}

bool CVordaCoreEngine::LearnWordNetWork(const u16* word, const u16* pinyinText, int freq) {
  if (!m_pManager || !word || !pinyinText) return false;
  // Both texts are measured to one unit past their limits and refused if longer, so the manager
  // gets neither a cut word nor a cut reading.
  if (s_strnlen16(word, sc_nMaxLearnUnits + 1) > sc_nMaxLearnUnits) return false;
  if (s_strnlen16(pinyinText, sc_nMaxNetPinyinUnits + 1) > sc_nMaxNetPinyinUnits) return false;
  return m_pManager->LearnPyNetWord(word, pinyinText, freq);
}

bool CVordaCoreEngine::LearnWordAddressList(const u16* text, int freq) {
  return m_pManager && text && m_pManager->LearnPyCmWord(text, freq);
}

int CVordaCoreEngine::MergeUUD2UsrDict(const u16* path, int len) {
  // These bounds must come before t_path, which copies up to len units into a fixed array.
  if (!path || len < 1 || len > sc_nMaxPathUnits || !m_pManager) return -1;
  const t_path p(path, len);
  return m_pManager->MergeUUD2UsrDict(p.units);
}

int CVordaCoreEngine::ChangeUUDs2UsrDict(const u16* path, int len) {
  if (!path || len < 1 || len > sc_nMaxPathUnits || !m_pManager) return -1;
  const t_path p(path, len);
  return m_pManager->ChangeUUDs2UsrDict(p.units);
}

int CVordaCoreEngine::ChangeUsrDict2UUD(const u16* path, int len) {
  if (!path || len < 1 || len > sc_nMaxPathUnits || !m_pManager) return -1;
  const t_path p(path, len);
  return m_pManager->ChangeUsrDict2UUD(p.units);
}

int CVordaCoreEngine::ChangeCmDict2UUD(const u16* path, int len) {
  // A refusal gives 0 here, where the three path members above give -1.
  if (!path || len < 1 || len > sc_nMaxPathUnits || !m_pManager) return 0;
  const t_path p(path, len);
  return m_pManager->ChangeCmDict2UUD(p.units);
}

int CVordaCoreEngine::ImportPosCorrectUsrInfo(const i16* points, int count, int field, int start, int kind,
                                              const CVordaCoreWordBuffer& word) {
  if (!m_pManager || kind > sc_nMaxPosCorrectKind || field < 1 || field > sc_nPosCorrectFields) return 0;
  // The field equal to sc_nPosCorrectFields is taken without points; every other field needs them,
  // with a positive count.
  if (field != sc_nPosCorrectFields && (!points || count < 1 || start < 0)) return 0;
  if (!FitsRooms(word)) return 0;
  const t_idUnits ids(word.Pys());
  i16 signedIds[1 + L::c_nIdUnits + 1] = {};
  // The byte length at index 0 is copied with the ids: for 3 ids it is 6, and units 0 to 3 are
  // taken. The rest of the array stays zero and ends the list.
  for (int i = 0; i <= ids.units[0] / 2; ++i) signedIds[i] = static_cast<i16>(ids.units[i]);
  return m_pManager->ImportPosCorrectUsrInfo(points, count, field, kind, signedIds,
                                             static_cast<int>(word.MatchBits()));
}

int CVordaCoreEngine::GetPyInputPrediction(const u16* input, u16* letters, u8* groups) {
  return m_pManager && input ? m_pManager->GetPyInputPrediction(input, letters, groups) : 0;
}

int CVordaCoreEngine::GetHistoryInputStatis(unsigned& total, unsigned& best) {
  // Without a manager total and best are not written, so a caller sets them beforehand.
  return m_pManager ? m_pManager->GetHistoryInputStatis(total, best) : 0;
}

int CVordaCoreEngine::InputStatisAddWord(int count, unsigned high, unsigned low) {
  return m_pManager ? m_pManager->InputStatisAddWord(count, high, low) : 0;
}

bool CVordaCoreEngine::ResetInputStatis() { return m_pManager && m_pManager->ResetInputStatis(); }
