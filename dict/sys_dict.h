// The read-only system dictionary: one bit-packed image, lumo_sys.bin, holding
// every system word of two to ten characters and every single character with
// its reading, frequency, flags, word-pair key (uuid) and context ids. Words
// are named everywhere in the engine by a 32-bit system word id that encodes
// where the word's record lies in the image (dict/sys_dict_layout.h).
//
// The image is verified once when it is attached: every count, width and
// section size against the header limits and the image's length. An image
// that fails stays unattached and every query answers its not-found value.
// Queries decode in place from the mapped bytes, allocate nothing, and check
// every id they are given: an id that names no record answers not found.
//
// The indexes over the image (syllable tree, stroke index, uuid array) are
// built by the index builders, which walk the records with WalkRecords.
#pragma once

#include "dict/ser_data.h"
#include "dict/sys_dict_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/record_stores.h"
#include "runtime/hybrid.h"
#include "runtime/mem_sharable.h"
#include "runtime/types.h"

class t_sysDict {
 public:
  // A decoded record.
  struct t_wordInfo {
    u16 word[65];    // the characters, zero-terminated
    u16 pyCount;     // number of characters = number of pinyin ids
    u16 pyIds[64];   // pinyin id of each character
    u16 freq;        // frequency field: a cost, smaller is more frequent
    u8 flag;         // full 7-bit layout
    u8 firstStroke;  // of the character, or of a word's first character
    u32 uuid;        // 0 when the record has none
    u8 acaId;        // aca value, 0 when absent
    u8 scaId;        // sca value + 1 (at most 255), 0 when absent

    // Inline, and cleared by plain vector stores: the sentence search and
    // the page make one for nearly every word they read, and a memset of its
    // 272 bytes, whole or in pieces, is compiled into string instructions,
    // slow to start at this size.
    t_wordInfo() { record_stores::Clear<sizeof(t_wordInfo)>(this); }
  };

  // The fields a candidate is ranked by, without the characters.
  struct t_wordRank {
    u16 pyCount = 0;
    u16 freq = 0;
    u8 flag = 0;
    u8 acaId = 0;
  };

  // Receives the records of a walk; id is the record's pinyin-form id.
  class t_recordVisitor {
   public:
    virtual ~t_recordVisitor() = default;
    virtual void OnRecord(u32 id, const t_wordInfo& info) = 0;
  };

  // The single-character table of the first-stroke index: one byte per code
  // point U+4E00 to U+9F9F.
  static constexpr u32 c_nStrokeTableFirst = 0x4E00;
  static constexpr u32 c_nStrokeTableSize = 20896;

  // Why the last Attach refused its image. Verification answers through
  // Refuse, so exactly one cause is recorded.
  enum e_refusal {
    e_accepted = 0,              // attached
    e_refusedNoPath,             // no path given
    e_refusedNoBlock,            // the named block could not be opened (GetBlockRefusal tells why)
    e_refusedShortHeader,        // shorter than the 40-byte header
    e_refusedHeaderSize,         // the header-size field is not 40
    e_refusedVersion,            // version / 10,000,000 is not 60
    e_refusedGroupCount,         // more groups than the slot table holds
    e_refusedWidthClassCount,    // more width classes than the slot table holds
    e_refusedLengthCount,        // more word lengths than the slot table holds
    e_refusedFlagWidth,          // a flag width without a converter (neither 4 nor 7)
    e_refusedRecordSize,         // single-character record size 0
    e_refusedFieldWidth,         // a width field above its limit (c_aWidthFields)
    e_refusedRecordTooSmall,     // a character record cannot hold the fields every one stores
    e_refusedTruncated,          // ends inside the group values, bits per character or descriptors
    e_refusedBitsPerChar,        // bits per character above 32
    e_refusedZeroBitsPerChar,    // a width class with words but 0 bits per character
    e_refusedSectionReach,       // a section larger than a word id's byte position can address
    e_refusedTableReach,         // a character table larger than an id's byte position can address
    e_refusedSectionsPastEnd,    // the sections run past the image
    e_refusedTablePastEnd,       // the character table runs past the image
  };
  // A short text naming a refusal, for tools and the core log.
  static const char* RefusalText(e_refusal r);

  static t_sysDict* Instance();
  static void Delete_S();

  // Maps the image at path (the system folder's lumo_sys.bin) under block name
  // "mem_new_sys_dic" and verifies it. 1 at once when already attached; 0 when
  // the block cannot be opened or the image fails verification: GetRefusal
  // then tells why and the core log has a line saying so.
  [[nodiscard]] bool Attach(const u16* path);
  e_refusal GetRefusal() const { return m_eRefusal; }
  // The named-block table's answer when the block could not be opened.
  t_memSharable::e_refusal GetBlockRefusal() const { return m_image.GetRefusal(); }
  // Drops the image and everything derived from it: the syllable tree, the
  // stroke index, the uuid array and the first-stroke table.
  void Reset();
  bool IsAttached() const { return m_bAttached; }
  u32 GetVersion() const { return m_bAttached ? m_nVersion : 0; }

  // InputType 0 takes a pinyin-form id, 4 a stroke-form id; other types, a
  // special id, an id that names no record, a record that runs past its
  // section or table, a character record number past the single-character
  // table and an unused single-character record answer 0. On 0 the contents
  // of info are unspecified. The stroke form leaves flag, uuid, aca and sca 0.
  int GetSysWord(u32 id, t_wordInfo& info, InputType type) const;
  // The ranking fields of a pinyin-form id as GetSysWord(id, info,
  // INPUT_PINYIN) would give them, and 1 exactly when it would decode the
  // record (every check of that read is made), without copying the
  // characters out: a page asks it of many words it then leaves out.
  int GetSysWordRank(u32 id, t_wordRank& rank) const;
  // Number of characters; c_nNoLength (65535) when the id names no record.
  u16 GetSysWordLen(u32 id, InputType type) const;
  // Whether each of count little-endian u32 pinyin-form ids at ids names a
  // record of exactly length characters, as GetSysWordLen answers it; the
  // caller has checked that the count*4 bytes are there.
  bool IdsHaveLength(const u8* ids, u32 count, u32 length) const;
  // Frequency field of a pinyin-form id; c_nNoFreq (65535) when it names no record.
  u16 GetSysWordFreq(u32 id) const;
  // Flag in the full layout; 0 for InputType other than 0 or no record.
  u8 GetFlag(u32 id, InputType type) const;
  // Uuid of a pinyin-form id; 1 for 0xFFFFFFFE, 2 for 0xFFFFFFFD; 0 for
  // InputType other than 0, no record, or a word without a uuid.
  u32 GetUuid(u32 id, InputType type) const;
  // Sca value + 1, 0 without sca field or record.
  int GetScaInfo(u32 id) const;
  // Aca value when present, else 0.
  int GetAcaInfo(u32 id) const;
  // Stroke form of a pinyin-form id; 0xFFFFFFFF when not attached, for the
  // special ids and for an id that names no record.
  u32 ConvertOffset(u32 id) const;
  // First stroke of a character from the first-stroke table; 0 when the table
  // is absent or the code point lies outside U+4E00 to U+9F9F.
  u8 GetHzStroke(u16 unicode) const;
  // Stores a character's first stroke in the first-stroke table, which is
  // allocated on first use. Other code points are ignored, as is a table that
  // is a view into a read-only cache.
  void AddHanziStroke(u16 unicode, u8 stroke);

  // Character code and pinyin id of single-character record number n; 0 and
  // c_nNoPyId (0xFFFF) when n is past the table or nothing is attached.
  u16 GetSingleWordUnicode(u32 n) const;
  u16 GetSingleWordPyID(u32 n) const;
  u32 GetSingleWordCount() const;

  // Hands every record to the visitor: the words of each section in
  // descriptor order, then the used single characters. A word whose
  // characters are not in the single-character table is passed over; a
  // section ends at the first record that runs past it. false when nothing is
  // attached.
  bool WalkRecords(t_recordVisitor& visitor) const;

  // The indexes over the image and their caches (dict/sys_dict_index.cpp).
  // Builds the index an input type needs: 0 deletes the stroke index and
  // builds the syllable tree, 4 deletes the tree and builds the stroke index,
  // other types answer 1. false when nothing is attached or the build failed.
  [[nodiscard]] bool OnlineMakeDict(InputType type);
  [[nodiscard]] bool OnlineMakeTree();
  [[nodiscard]] bool OnlineMakeForBhInput();
  // The uuid array for uuids 1 to maxUuid; 1 at once when one of that size is
  // present. false when nothing is attached or memory runs out.
  [[nodiscard]] bool MakeUuidToOffset(u32 maxUuid);
  void UnloadUuidToOffset();
  // The pinyin-form id of the word with uuid u; 0xFFFFFFFF for none, for u 0
  // or above the largest uuid, and for an entry of a cache that names no
  // word carrying u (a cache's entries are checked as they are read).
  u32 UuidToOffset(u32 u) const;
  // Whether id names a record of the image whose uuid is u (never for u 0;
  // special ids answer a uuid without naming a record: they do not count).
  bool IdCarriesUuid(u32 id, u64 u) const {
    return u != 0 && GetSysWordLen(id, INPUT_PINYIN) != 65535 && GetUuid(id, INPUT_PINYIN) == u;
  }
  u32 GetMaxUuid() const { return m_pUuidToOffset ? m_nMaxUuid : 0; }
  bool IsUuidFromCache() const { return m_bUuidFromCache; }
  // Cache files of folder; see each index for what is kept and replaced.
  [[nodiscard]] bool StoreSysAndBigramSerData2file(const u16* folder);
  [[nodiscard]] bool StoreBhSerData2file(const u16* folder);
  [[nodiscard]] bool StoreUuidAndStroke2Offset(const u16* folder);
  // Takes the uuid array, and the first-stroke table unless one is owned, from
  // the system folder's cache; 1 at once when an array is present. 0 when
  // the cache is missing or refused (GetUuidCacheRefusal tells why).
  [[nodiscard]] bool ReadUuidAndStroke2Offset();
  e_serDataRefusal GetUuidCacheRefusal() const { return m_eUuidCacheRefusal; }
  // Copies every index that is a view into a cache image (the syllable tree,
  // the stroke index, the uuid array, the first-stroke table) into memory of
  // its own and lets the images go, so that the cache slots can be mapped
  // again: the store request calls it after writing the caches, before the
  // facade maps their slots anew. An index whose copy finds no memory is
  // dropped and built again on its next activation.
  void DropSerDataViews();

  // The two flag converters, chosen by the flag width at attach time.
  static u32 Exchange_info_ios(u32 v);
  static u32 Exchange_info_android_or_windows_or_linux(u32 v);

 private:
  // The dictionary's own fields; Reset also drops the indexes derived from it.
  void ClearFields();
  struct t_section {
    const u8* m_pData = nullptr;
    u32 m_nSize = 0;
    u32 m_nCumEnd = 0;  // running sum of sizes in descriptor order
    u32 m_nSpare = 0;
  };
  // Where a pinyin-form id's record lies.
  struct t_location {
    bool m_bSingle = false;
    u32 m_nBytePos = 0;
    int m_nBitPos = 0;
    int m_nLength = 1;
    int m_nWidthClass = 0;
    const t_section* m_pSection = nullptr;
  };
  enum e_readResult { e_readOk, e_readBadChar, e_readOutside };

  t_sysDict();
  ~t_sysDict();
  t_sysDict(const t_sysDict&) = delete;
  t_sysDict& operator=(const t_sysDict&) = delete;

  bool Verify(t_byteSpan image);
  // The refusal funnel: records why and answers false.
  bool Refuse(e_refusal why);
  bool LocatePinyin(u32 id, t_location& loc) const;
  bool LocateStroke(u32 id, t_location& loc) const;
  bool ValidSingleBytePos(u64 p) const;
  int Decode(const t_location& loc, t_wordInfo& info, bool fullRecord) const;
  // rank, when given, receives the ranking fields of a record read whole.
  e_readResult ReadWord(const t_section& sec, int widthClass, int length, u64 startBit, t_wordInfo* info,
                        bool fullRecord, u64& endBit, t_wordRank* rank = nullptr) const;
  bool ReadSingle(u32 bytePos, t_wordInfo& info) const { return ReadSingle(bytePos, &info, nullptr); }
  // The character's record into info, its ranking fields into rank, each
  // when given.
  bool ReadSingle(u32 bytePos, t_wordInfo* info, t_wordRank* rank) const;
  // Fixed field i (in the order of m_aSingleBit) of the character's record
  // at bytePos, which the caller has checked lies inside the table.
  u32 SingleField(u64 bytePos, int i) const;
  void FillHanziStrokes();
  // Where a field of a record starts: the bytes and bit, the end of the
  // record's bits, and whether the record stores a uuid.
  struct t_fieldPos {
    const u8* m_pData = nullptr;
    u64 m_nBit = 0;
    u64 m_nEnd = 0;
    u64 m_nReadable = 0;  // bytes from m_pData that may be loaded
    bool m_bHasUuid = false;
  };
  bool FieldStart(const t_location& loc, n_sysDictLayout::e_widthField field, t_fieldPos& f) const;
  // The record of a pinyin-form id and where its field starts.
  bool LocateField(u32 id, n_sysDictLayout::e_widthField field, t_fieldPos& f) const;
  int Width(n_sysDictLayout::e_widthField f) const { return m_aWidth[f]; }

  static t_sysDict* ms_pInstance;

  t_fileMapping m_image;
  bool m_bAttached = false;
  u8 m_aHeader[n_sysDictLayout::c_nHeaderSize] = {};
  u32 m_nVersion = 0;
  int m_nGroups = 0;
  int m_nWidthClasses = 0;
  int m_nLengths = 0;
  e_refusal m_eRefusal = e_accepted;
  // The header's width fields, by e_widthField.
  int m_aWidth[n_sysDictLayout::e_fieldCount] = {};
  u32 m_nCharRecordSize = 0;
  // Where the fields every character's record holds sit in it (code, pinyin
  // id, validity, frequency, flag, first stroke, uuid, aca presence): bit
  // offsets and value masks, known at attach, so that a record reads with
  // one load a field.
  static constexpr int c_nSingleFixedFields = 8;
  u32 m_aSingleBit[c_nSingleFixedFields] = {};
  u32 m_aSingleMask[c_nSingleFixedFields] = {};
  u32 m_nSingleFixedEnd = 0;  // the bit after the aca presence

  u32 m_aGroupValue[n_sysDictLayout::c_nMaxGroups] = {};
  u32 m_aBitsPerChar[n_sysDictLayout::c_nMaxWidthClasses] = {};
  t_section m_aSection[n_sysDictLayout::c_nSlotCount];
  // The G x W x L sections in file order, as slot numbers, for the stroke form.
  u8 m_aFileOrderSlot[n_sysDictLayout::c_nSlotCount] = {};
  int m_nFileOrderCount = 0;

  const u8* m_pSingleTable = nullptr;
  u32 m_nSingleTableSize = 0;
  u32 m_nSingleSpare = 0;
  const u8* m_pSectionStart = nullptr;
  u32 m_nTotalSectionSize = 0;

  // Uuid array (little-endian u32 per uuid 0 to N) and first-stroke table,
  // built here (dict/sys_dict_index.cpp) or views into the uuid cache image.
  // Each has its own owned flag: a view is never written or freed.
  u8* m_pUuidToOffset = nullptr;
  u32 m_nMaxUuid = 0;
  bool m_bUuidOwned = false;
  bool m_bUuidFromCache = false;
  t_fileMapping m_uuidCacheImage;
  // The uuid entries the tree's walk gathered on the way (uuids 1 to
  // m_nGatheredMaxUuid), so that the array made next needs no walk of its own.
  u8* m_pGatheredUuids = nullptr;
  u32 m_nGatheredMaxUuid = 0;
  u8* m_pFirstStroke = nullptr;
  bool m_bFirstStrokeOwned = false;
  e_serDataRefusal m_eUuidCacheRefusal = e_serDataOk;

  // Whether the image's flags are the short ones, widened as they are read:
  // a branch where every record is read, not a call through a pointer.
  bool m_bShortFlags = false;
  u32 FullFlag(u32 v) const { return m_bShortFlags ? n_sysDictLayout::ShortFlagToFull(v) : v; }
};
