// The user profile: facts about the user gathered from what they commit. How
// many words of each length they commit, a feature value summed over the
// committed words found in the weighted feature list lumo_fw_lt.bin of the
// system folder, and the small archive lumo_ua.bin of the user folder, kept
// and written back as read.
//
// Privacy: the profile keeps only these fields. No committed text is stored,
// kept after the call that hands it over, or logged. The histogram and the
// feature value live in memory only and start from zero in every process.
//
// A process-wide singleton, created (and its archive loaded) on first use;
// the commit controller destroys it.
#pragma once

#include "adapt/committed_word.h"
#include "adapt/content_matcher.h"
#include "adapt/data_file_handler.h"
#include "adapt/word_length_distribution.h"
#include "runtime/types.h"

enum e_featureMatchID {
  e_featureMatch0 = 0,  // the weighted feature list
  e_featureMatchCount,
};

// The feature matchers, one per feature id.
class t_usrIdentityInfo {
 public:
  static constexpr const char16_t* sc_szListFile = u"lumo_fw_lt.bin";
  static constexpr const char16_t* sc_szListBlock = u"Local\\mem_lumo_fw_lt";

  // Builds feature 0's matcher over the list in the system folder (an empty
  // map when the folder is unset or the list is missing or refused).
  t_usrIdentityInfo();
  t_usrIdentityInfo(const t_usrIdentityInfo&) = delete;
  t_usrIdentityInfo& operator=(const t_usrIdentityInfo&) = delete;

  // Offers the committed word to feature 0's matcher, when there is a word.
  void SetUsrInput(const s_committedWord* word);
  t_contentMatcher* GetMatcher(e_featureMatchID id) {
    return id >= 0 && id < e_featureMatchCount ? &m_aMatchers[id] : nullptr;
  }

 private:
  t_contentMatcher m_aMatchers[e_featureMatchCount];
};

class t_usrInputStyleInfo {
 public:
  void PushUsrInput(const s_committedWord* word) { m_wordLength.SetDistribution(word); }
  const t_wordLengthDistribution& GetWordLengthDistribution() const { return m_wordLength; }

 private:
  t_wordLengthDistribution m_wordLength;
};

class t_usrArchives {
 public:
  // The singleton; on first use it is made and its archive loaded. Null only
  // when memory is exhausted.
  static t_usrArchives* GetInstance();
  // The singleton when it exists, else null; makes nothing.
  static t_usrArchives* Instance() { return ms_pInstance; }
  static void DestroyInstance();

  // Feeds a committed word to the input style, then to the identity. The
  // word is read during the call only. Nothing for null (a key name).
  void PushUsrInput(const s_committedWord* word);
  // Reads lumo_ua.bin (t_dataFileHandler::ReadFile).
  int LoadData() { return m_fileHandler.ReadFile(); }
  // Writes lumo_ua.bin (t_dataFileHandler::WriteFile): true when a new file
  // is in place; false when there was nothing to write or the save failed.
  bool SaveData() { return m_fileHandler.WriteFile() == 1; }
  // What the last SaveData did ("nothing to write" for an archive without records).
  t_saveReport::e_saveResult GetSaveResult() const { return m_fileHandler.GetSaveResult(); }

  // Feeding a user dictionary to a feature: the value is cleared, then each
  // word (an n_lstring: u16 byte length, then the units) is offered to the
  // feature's matcher. False for an unknown feature.
  bool ResetFeatureValue(e_featureMatchID id);
  bool PushWordForFeature(const u16* wordLstring, e_featureMatchID id);

  u32 GetWordLengthCount(unsigned length) const {
    return m_styleInfo.GetWordLengthDistribution().GetBucket(length);
  }
  i32 GetFeatureValue(e_featureMatchID id);
  t_usrIdentityInfo& IdentityInfo() { return m_identityInfo; }
  const t_dataFileHandler& FileHandler() const { return m_fileHandler; }

  t_usrArchives(const t_usrArchives&) = delete;
  t_usrArchives& operator=(const t_usrArchives&) = delete;

 private:
  t_usrArchives() = default;
  ~t_usrArchives() = default;

  t_usrIdentityInfo m_identityInfo;
  t_usrInputStyleInfo m_styleInfo;
  t_dataFileHandler m_fileHandler;

  static t_usrArchives* ms_pInstance;
};
