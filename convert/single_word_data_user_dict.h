// The user stroke dictionary lumo_bhusr.bin (convert/bhusr_layout.h): the
// characters and words committed in stroke input, with how often and how
// recently each was learnt. 4096 buckets by the low 12 bits of a word's first
// character; a bucket holds records {L, the L characters, frequency, time} in
// ascending L.
//
// The file is verified as it is read: every bucket start against the file,
// every record against its bucket. A refused file is kept aside (renamed with
// a ".bad" suffix) and the dictionary starts empty; a save replaces the file
// only by a complete new one (write-then-rename through the file seam).
//
// The learning clock never passes the range of a record's 16-bit time: when
// it would, the dictionary is aged in memory first, so that a record's time
// always says how long ago it was learnt, also between saves.
#pragma once

#include "convert/bhusr_layout.h"
#include "runtime/types.h"

class CSingleWordDataUserDict {
 public:
  enum e_refusal {
    e_accepted = 0,          // read, or no file to read
    e_refusedNoPath,         // no path given
    e_refusedPathTooLong,    // the path does not fit
    e_refusedUnreadable,     // the file exists but cannot be read
    e_refusedShortFile,      // shorter than the header and the bucket starts
    e_refusedClock,          // the learning clock is past the 16-bit range of a record's time
    e_refusedFirstStart,     // the first bucket does not start at 0
    e_refusedStartOrder,     // a bucket start lies below the one before it
    e_refusedBucketSize,     // a bucket longer than a bucket may grow
    e_refusedTotalPastEnd,   // the records run past the end of the file
    e_refusedRecordLength,   // a record of length 0 or longer than a learnt word
    e_refusedRecordPastBucket,  // a record runs past its bucket
    e_refusedRecordBucket,   // a record's first character belongs to another bucket
    e_refusedRecordOrder,    // the records of a bucket are not in ascending length
  };
  static const char* RefusalText(e_refusal r);

  static constexpr int c_nPathCapacity = 512 + 32;  // a 511-unit folder and the file name
  static constexpr int c_nHeaderSize = static_cast<int>(n_bhusrLayout::c_nOffRecords);

  CSingleWordDataUserDict() = default;
  ~CSingleWordDataUserDict();
  CSingleWordDataUserDict(const CSingleWordDataUserDict&) = delete;
  CSingleWordDataUserDict& operator=(const CSingleWordDataUserDict&) = delete;

  // Keeps path and reads the file there. A missing file leaves the dictionary
  // as it is (true). A refused file is renamed to path + ".bad" and the
  // dictionary starts empty (false; GetRefusal tells why).
  bool Attach(const u16* path);
  // Attach with the kept path; false when none is kept.
  bool ReAttach();
  e_refusal GetRefusal() const { return m_eRefusal; }
  const u16* GetPath() const { return m_szPath; }

  // The records of ch's bucket (host-order units); false when it is empty.
  // Records of other characters with the same low 12 bits share the bucket.
  bool GetResult(u16 ch, const u16*& records, int& units) const;
  // Learns the word: the three counters grow by one (saturating); then, for
  // 1 <= L <= 24, the word's record gets frequency + 1 (saturating) and the
  // current time, or a new record {L, word, 1, time} is inserted. false when
  // the word could not be learnt (bad length, full bucket, no memory).
  bool AddWord(const u16* word, int len);
  // Removes the word's record; false when it is absent.
  bool DeleteWord(const u16* word, int len);
  // The frequency and time of the word's record; false when absent.
  bool FindWord(const u16* word, int len, u16& freq, u16& time) const;
  // Ages and writes the file: true when the new file is in place.
  bool SaveUsrDict();
  // Ages, empties every bucket and writes the file (the counters stay).
  bool ClearUsrDict();
  // Aging: see convert/bhusr_layout.h.
  void AdjectDict();
  // The key score of a record: 300 + 25 x s1 - 10 x s2, s1 the largest k in
  // 0..15 with 2^k below the record's age (0 when none), s2 the largest k
  // with 2^k below its frequency (s1 when none).
  int RecordScore(u16 freq, u16 time) const;

  u32 GetWordCount() const { return m_nWordCount; }
  u32 GetTime() const { return m_nTime; }
  u32 GetTotalFreq() const { return m_nTotalFreq; }
  u32 GetBucketUnits(u32 bucket) const { return bucket < n_bhusrLayout::c_nBucketCount ? m_aLen[bucket] : 0; }
  // The file's image as a save writes it; false when memory runs out.
  // *out is malloc'ed and the caller frees it.
  bool BuildImage(u8** out, size_t& size) const;

 private:
  bool Refuse(e_refusal why);
  e_refusal Load(const u8* data, size_t size);
  void Empty();
  void FreeAll();
  bool Reserve(u32 bucket, u32 units);
  // Unit position of the word's record in its bucket, or -1.
  int Find(const u16* word, u32 len) const;
  void RemoveAt(u32 bucket, u32 pos);
  bool Write();

  u32 m_nHeader1 = 0;
  u32 m_nHeader2 = 0;
  u32 m_nWordCount = 0;
  u32 m_nTime = 0;
  u32 m_nTotalFreq = 0;
  u32 m_aLen[n_bhusrLayout::c_nBucketCount] = {};
  u32 m_aCap[n_bhusrLayout::c_nBucketCount] = {};
  u16* m_apData[n_bhusrLayout::c_nBucketCount] = {};
  u16 m_szPath[c_nPathCapacity] = {};
  e_refusal m_eRefusal = e_accepted;
};
