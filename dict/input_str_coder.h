// The input-string coder: the typed input of a learnt word is cut at its
// apostrophes and each piece stored as a 16-bit code, its line number in the
// list of common input strings "lumo_InputStr.bin" (plain text, one string a
// line, read in pieces of at most 7 characters). Pieces not in the list are
// coded letter by letter.
//
// Codes are line-piece numbers as a text stream read with an 8-byte fgets
// buffer yields them: a longer line gives one code per 7 characters, a piece
// that is only the line feed after a full 7-character piece gets an (empty)
// code, and a file that ends in a line feed gets a last, empty code. At most
// 1024 codes.
#pragma once

#include "runtime/hash_map.h"
#include "runtime/input_info.h"
#include "runtime/types.h"

class t_InputStrCoder final : public t_inputStrCodec {
 public:
  static constexpr int sc_nMaxCodes = 1024;
  static constexpr int sc_nCodeUnits = 8;      // a code's text and its terminator
  static constexpr int sc_nMaxPieceUnits = 8;  // a longer piece fails the coding
  static constexpr int sc_nMaxTextUnits = 64;  // of one rebuilt text
  static constexpr int sc_nPathUnits = 512;

  // The singleton, created empty (not valid) on first call; it registers
  // itself as the current input's coder. Delete destroys it.
  static t_InputStrCoder* Instance();
  static void Delete();

  // 1 with the path stored when it has at most 511 units; else 0.
  int SetDictPath(const u16* path);
  // Loads the list once: 1 on success or when already valid, 0 when the file
  // cannot be opened or read (the coder stays invalid).
  int InitInputStrCoder();
  bool IsCoderValid() const override { return m_bValid; }
  int GetCodeCount() const { return m_nCodeCount; }

  // Codes seg piece by piece; pyIds are the word's syllable ids. The number
  // of codes, 0 on failure (a piece longer than 8 units, a piece neither in
  // the list nor made of letters whose syllables are letter, digit or symbol
  // ids, more ids needed than given, or more codes than codeCapacity).
  int GetCodeOfInputSeg(const u16* seg, const u16* pyIds, int pyIdCount, u16* codes,
                        int codeCapacity) const override;
  // Writes the texts of n codes (1-64) one after another into out and
  // terminates it. 0 for null
  // codes, n outside 1-64, a code of 1024 or more, or a text beyond 64 units
  // or beyond outCapacity - 1. Codes between the count and 1023 are empty.
  int GetInputStrByCodes(const void* codes, int n, u16* out, int outCapacity) const override;

 private:
  t_InputStrCoder();
  ~t_InputStrCoder();
  t_InputStrCoder(const t_InputStrCoder&) = delete;
  t_InputStrCoder& operator=(const t_InputStrCoder&) = delete;
  // Code of a zero-terminated piece; false when it is not in the list.
  bool Lookup(const u16* piece, u32& code) const;

  static t_InputStrCoder* m_spInputStrCoder;

  // Lookups take a rehash step, so the map is mutable behind const coding.
  mutable t_hashMap<u32, 2048, 8> m_map;
  bool m_bValid = false;
  u16 m_szPath[sc_nPathUnits] = {};
  u16 m_aCodeText[sc_nMaxCodes][sc_nCodeUnits] = {};
  i32 m_nCodeCount = 0;
};
