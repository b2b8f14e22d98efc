// The cloud candidates of the last accepted cloud reply. The host carries
// the request to the cloud service and hands the reply back; once the core
// engine has read the reply's header it passes the result records here
// (layout in convert/cloud_result_layout.h), and each becomes a candidate
// record of dictionary type 21 in the cloud arena.
//
// A reply is outside data. Every record the reply announces is walked and
// checked before anything is built, and the records must end exactly where
// the reply does; a reply that fails is refused whole and the candidates of
// the previous reply stay as they were, also when the arena runs out while
// the new ones are built (they are built in a second arena and take the
// place of the old ones only when complete).
//
// The candidates and every copy of their pointers live until the next
// accepted reply or Clear; GetGeneration changes at that moment, so a holder
// of copied pointers can tell they are gone.
#pragma once

#include "convert/cloud_result_layout.h"
#include "runtime/cand_entry.h"
#include "runtime/heap.h"
#include "runtime/types.h"

class t_cloudResult {
 public:
  // Why the last ParseCloudResult refused its reply.
  enum e_refusal {
    e_accepted = 0,                // parsed (or a count below 1 cleared the candidates)
    e_refusedNoRecords,            // null records, or a negative length
    e_refusedCountPastReply,       // more records announced than the reply's bytes can hold
    e_refusedLengthPastReply,      // a length field does not lie wholly inside the reply
    e_refusedFieldPastReply,       // the bytes a length announces run past the reply
    e_refusedOddWord,              // a word of an odd number of bytes
    e_refusedOddIds,               // syllable ids of an odd number of bytes
    e_refusedOddEnds,              // end positions of an odd number of bytes
    e_refusedOddDisplay,           // a display string of an odd number of bytes
    e_refusedNegativeDisplay,      // a display string of negative length
    e_refusedReservedPastReply,    // the reserved byte after the display string is missing
    e_refusedShortEnvBlock,        // a block of one byte: no room for its item count
    e_refusedEnvTagPastBlock,      // an announced item's tag runs past the block
    e_refusedEnvMaskPastBlock,     // an "ei" item's mask runs past the block
    e_refusedEnvLengthPastBlock,   // an "El" item's length field runs past the block
    e_refusedEnvBufferTooLong,     // an "El" length whose absolute value is 127 or more
    e_refusedEnvBufferPastBlock,   // an "El" item's bytes run past the block
    e_refusedTrailingBytes,        // bytes after the last announced record
    e_refusedNoMemory,             // the cloud arena ran out while building the candidates
  };
  static const char* RefusalText(e_refusal r);

  static constexpr int sc_nMaxRecords = n_cloudResultLayout::c_nMaxKeptRecords;

  t_cloudResult() = default;
  ~t_cloudResult() { Clear(); }
  t_cloudResult(const t_cloudResult&) = delete;
  t_cloudResult& operator=(const t_cloudResult&) = delete;

  // Parses the length bytes of records, which announce count records. A
  // count below 1 drops the held candidates and answers 1. Otherwise every
  // announced record is checked, the first sc_nMaxRecords become the new
  // candidates and are stored in out[0 .. min(count, 3)) (out may be null),
  // and the answer is 1; 0 when the reply is refused (GetRefusal tells why),
  // with out and the held candidates untouched.
  [[nodiscard]] int ParseCloudResult(const u8* records, int length, t_candEntry** out, int count);
  e_refusal GetRefusal() const { return m_eRefusal; }

  int GetCount() const { return m_nCount; }
  // Candidate i of the last accepted reply; null outside 0 .. GetCount() - 1.
  t_candEntry* GetRecord(int i) const { return i >= 0 && i < m_nCount ? m_apRecord[i] : nullptr; }
  u32 GetGeneration() const { return m_nGeneration; }
  // Drops the candidates and their arena.
  void Clear();

 private:
  // One record's strings and environment items, as checked.
  struct t_recordView {
    const u8* m_apField[n_cloudResultLayout::e_fieldCount];  // each at its length field
    u16 m_anBytes[n_cloudResultLayout::e_fieldCount];
    bool m_bHasMask;
    u32 m_uMask;
    const u8* m_pEnvBuffer;  // at the "El" length field, or null
    u16 m_nEnvBufferBytes;
  };
  bool Refuse(e_refusal why);
  bool CheckRecords(const u8* records, size_t length, int count, t_recordView* kept, int keep);
  bool CheckEnvBlock(const u8* block, size_t size, t_recordView& view);
  static t_candEntry* Build(const t_recordView& view, t_heap& heap);
  void DropRecords();

  t_heap m_aHeap[2];
  int m_nActive = 0;
  t_candEntry* m_apRecord[sc_nMaxRecords] = {};
  int m_nCount = 0;
  u32 m_nGeneration = 0;
  e_refusal m_eRefusal = e_accepted;
};
