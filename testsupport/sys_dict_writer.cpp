/*
 * Writes system dictionary images at two levels. The lower one packs characters and words, already
 * numbered, into bit fields whose widths the description gives, and reports the ids under which
 * they are found. The builder on top takes plain text with pinyin ids, numbers the character
 * records itself and hands the lower level a finished description. Words refer to characters by
 * record number, so the numbering must be settled before a word is packed.
 */
#include "testsupport/sys_dict_writer.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "dict/sys_dict_layout.h"
#include "runtime/byte_writer.h"

using namespace n_sysDictLayout;

namespace {

// LSB-first bit packing, the order the reader takes fields in.
class t_bitWriter {
 public:
  // Bits run on across byte borders: 5 in three bits and then 1 in two bits give the byte 13. Bits
  // of v above the width are dropped silently, so callers check with Fits first. A width of 0
  // writes nothing, which is how a layout leaves a field out.
  void Put(u32 v, int width) {
    for (int i = 0; i < width; ++i) {
      if (m_nBits % 8 == 0) m_bytes.push_back(0);
      if ((v >> i) & 1) m_bytes.back() = static_cast<u8>(m_bytes.back() | (1u << (m_nBits % 8)));
      ++m_nBits;
    }
  }
  u64 Bits() const { return m_nBits; }
  const std::vector<u8>& Bytes() const { return m_bytes; }

 private:
  std::vector<u8> m_bytes;
  u64 m_nBits = 0;
};

// The test for 64 avoids a shift by the full width of the type, which is undefined. With width 0
// only the value 0 fits.
bool Fits(u64 v, int width) { return width >= 64 || v < (u64{1} << width); }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The description's value of one header width field.
u8 DescWidth(const t_sysDictImageDesc& s, e_widthField f, u8 recordBytes) {
  switch (f) {
    case e_fieldFreq: return s.freqWidth;
    case e_fieldFlag: return s.flagWidth;
    // This one is not in the description: the caller passes it once the records have been
    // measured.
    case e_fieldRecordSize: return recordBytes;
    case e_fieldCode: return s.codeWidth;
    case e_fieldPyId: return s.pyIdWidth;
    case e_fieldValidity: return s.validityWidth;
    case e_fieldFirstStroke: return s.firstStrokeWidth;
    case e_fieldUuid: return s.uuidWidth;
    case e_fieldAcaPresence: return s.acaPresenceWidth;
    case e_fieldAcaValue: return s.acaValueWidth;
    case e_fieldScaPresence: return s.scaPresenceWidth;
    case e_fieldScaValue: return s.scaValueWidth;
    case e_fieldCount: break;
  }
  return 0;
}

// The number of bits that hold maxValue: 0 needs 0, 5 needs 3 and 8 needs 4. The bound on b keeps
// the shift defined for the largest values.
int BitsFor(u64 maxValue) {
  int b = 0;
  while (b < 64 && (u64{1} << b) <= maxValue) ++b;
  return b;
}

}  // namespace

// A failure leaves out.bytes empty, since they are set near the end, but out.wordIds may already
// be filled in part. Callers should go by the result.
bool WriteSysDictImage(const t_sysDictImageDesc& s, t_sysDictImage& out, std::string* error) {
  out = t_sysDictImage();
  for (const t_widthField& f : c_aWidthFields)
    if (f.m_eField != e_fieldRecordSize && DescWidth(s, f.m_eField, 0) > c_nMaxFieldWidth)
      return Fail(error, "field width above 32");
  if (s.bitsPerChar.size() < s.widthClassCount) return Fail(error, "too few bits-per-character values");
  for (u32 b : s.bitsPerChar)
    if (b > c_nMaxFieldWidth) return Fail(error, "bits per character above 32");

  // Flags are given in the full layout; the short one keeps bits 0, 4, 5, 6.
  auto storeFlag = [&](u8 full, u32& stored) {
    if (s.flagWidth == c_nShortFlagWidth) {
      if (full & ~ShortFlagToFull(0xF) & 0x7F) return false;  // bits the short layout cannot hold
      // Bit 0 stays and bits 4 to 6 move down to 1 to 3, so 0x51 is stored as 0xB. Bit 7 is let
      // through by the mask above and lands in bit 4, where the width check below turns it down.
      stored = (full & 1u) | (static_cast<u32>(full >> 4) << 1);
    } else {
      stored = full;
    }
    return Fits(stored, s.flagWidth);
  };
  // Writes the two optional context ids, each as a presence field followed by the value when there
  // is one. A negative id means none. An id that is given while its presence width is 0 fails, as
  // there would be no way to mark it.
  auto putContext = [&](t_bitWriter& w, int aca, int sca) {
    if (aca >= 0) {
      if (!Fits(1, s.acaPresenceWidth) || !Fits(static_cast<u32>(aca), s.acaValueWidth)) return false;
      w.Put(1, s.acaPresenceWidth);
      w.Put(static_cast<u32>(aca), s.acaValueWidth);
    } else {
      w.Put(0, s.acaPresenceWidth);
    }
    if (sca >= 0) {
      if (!Fits(1, s.scaPresenceWidth) || s.scaPresenceWidth == 0 || !Fits(static_cast<u32>(sca), s.scaValueWidth))
        return false;
      w.Put(1, s.scaPresenceWidth);
      w.Put(static_cast<u32>(sca), s.scaValueWidth);
    } else {
      w.Put(0, s.scaPresenceWidth);
    }
    return true;
  };

  // Single-character records, each padded to the record size.
  std::vector<std::vector<u8>> charRecords;
  size_t recordBytes = 0;
  for (const t_sysDictWriterChar& c : s.chars) {
    t_bitWriter w;
    u32 flag;
    if (!Fits(c.code, s.codeWidth) || !Fits(c.pyId, s.pyIdWidth) || !Fits(c.validity, s.validityWidth) ||
        !Fits(c.freq, s.freqWidth) || !storeFlag(c.flag, flag) || !Fits(c.firstStroke, s.firstStrokeWidth) ||
        !Fits(c.uuid, s.uuidWidth) || (c.aca >= 0 && s.acaPresenceWidth == 0))
      return Fail(error, "a character field does not fit its width");
    // The position of a character in the list is the record number that words use for it, so
    // records are packed in list order.
    w.Put(c.code, s.codeWidth);
    w.Put(c.pyId, s.pyIdWidth);
    w.Put(c.validity, s.validityWidth);
    w.Put(c.freq, s.freqWidth);
    w.Put(flag, s.flagWidth);
    w.Put(c.firstStroke, s.firstStrokeWidth);
    w.Put(c.uuid, s.uuidWidth);
    if (!putContext(w, c.aca, c.sca)) return Fail(error, "a character context id does not fit");
    // Records differ in length because context values are written only when present; the longest
    // sets the common size.
    recordBytes = std::max(recordBytes, w.Bytes().size());
    charRecords.push_back(w.Bytes());
  }
  // The size of the fields a record has in any case, rounded up to bytes, so 33 bits take 5. It
  // gives a record size even when there are no characters, and the 1 below covers a layout whose
  // widths are all 0.
  const size_t minRecord = (static_cast<size_t>(s.codeWidth) + s.pyIdWidth + s.validityWidth + s.freqWidth +
                            s.flagWidth + s.firstStrokeWidth + s.uuidWidth + s.acaPresenceWidth +
                            s.scaPresenceWidth + 7) / 8;
  recordBytes = std::max({recordBytes, minRecord, size_t{1}});
  // A size given by the description may enlarge the records but not cut them; 0 leaves the
  // measured size.
  if (s.charRecordSize) {
    if (s.charRecordSize < recordBytes) return Fail(error, "record size too small for its fields");
    recordBytes = s.charRecordSize;
  }
  if (recordBytes > c_nMaxRecordSize) return Fail(error, "record size above 255");
  std::vector<u8> table;
  for (const auto& r : charRecords) {
    table.insert(table.end(), r.begin(), r.end());
    // Equal sizes let a record be reached by multiplying its number by the record size.
    table.resize(table.size() + (recordBytes - r.size()), 0);
  }
  if (table.size() > c_nMaxSectionSize) return Fail(error, "single-character table too large");

  // Word sections in descriptor order.
  const size_t sectionCount = size_t{s.groupCount} * s.widthClassCount * s.lengthCount;
  std::vector<t_bitWriter> sections(sectionCount);
  std::vector<std::vector<size_t>> members(sectionCount);
  std::vector<int> chosenClass(s.words.size(), 0);
  for (size_t i = 0; i < s.words.size(); ++i) {
    const t_sysDictWriterWord& w = s.words[i];
    const int len = static_cast<int>(w.chars.size());
    if (len < c_nMinWordLength || len - c_nMinWordLength >= s.lengthCount) return Fail(error, "word length out of range");
    if (w.group < 0 || w.group >= s.groupCount) return Fail(error, "group out of range");
    const u32 maxRec = *std::max_element(w.chars.begin(), w.chars.end());
    int wc = w.widthClass;
    // A negative class asks for the first one wide enough for the word's largest record number.
    // With classes of 8 and 12 bits, record 300 goes to the second, because 8 bits end at 255.
    if (wc < 0) {
      for (wc = 0; wc < s.widthClassCount && !Fits(maxRec, static_cast<int>(s.bitsPerChar[wc])); ++wc) {
      }
    }
    // Covers both a search that ran off the end and a class the caller chose that is out of range
    // or too narrow. The range test must come first, as it guards the index.
    if (wc >= s.widthClassCount || !Fits(maxRec, static_cast<int>(s.bitsPerChar[wc])))
      return Fail(error, "no width class holds the word's record numbers");
    chosenClass[i] = wc;
    // Words are only sorted into sections here, keeping their order within each; packing waits for
    // the loop below, where a word's position becomes known.
    members[static_cast<size_t>(FileIndexOfSection(w.group, wc, len, s.widthClassCount, s.lengthCount))].push_back(i);
  }
  out.wordIds.assign(s.words.size(), c_nNoWord);
  for (size_t sec = 0; sec < sectionCount; ++sec) {
    const t_sectionKey key = SectionOfFileIndex(static_cast<int>(sec), s.widthClassCount, s.lengthCount);
    const int len = key.m_nLength;
    const int wc = key.m_nWidthClass;
    const int group = key.m_nGroup;
    t_bitWriter& bw = sections[sec];
    for (size_t i : members[sec]) {
      const t_sysDictWriterWord& w = s.words[i];
      const u64 at = bw.Bits();
      if ((at >> 3) > c_nBytePosMask) return Fail(error, "section too large for word ids");
      // The id holds the section and the exact bit where the record starts: bit 83 of a section is
      // byte 10, bit 3.
      out.wordIds[i] = MakeWordId(group, wc, len, static_cast<u32>(at >> 3), static_cast<int>(at & 7));
      for (u32 rec : w.chars) bw.Put(rec, static_cast<int>(s.bitsPerChar[wc]));
      u32 flag;
      if (!Fits(w.freq, s.freqWidth) || !storeFlag(w.flag, flag)) return Fail(error, "a word field does not fit");
      bw.Put(w.freq, s.freqWidth);
      bw.Put(flag, s.flagWidth);
      // The uuid takes space only under its flag, so a record's length depends on it. The test
      // uses the full flag, not the stored form, whose bits may have moved.
      if (w.flag & c_nFlagHasUuid) {
        if (!Fits(w.uuid, s.uuidWidth)) return Fail(error, "a word uuid does not fit");
        bw.Put(w.uuid, s.uuidWidth);
      }
      if ((w.aca >= 0 && s.acaPresenceWidth == 0) || !putContext(bw, w.aca, w.sca))
        return Fail(error, "a word context id does not fit");
    }
    // The reader walks a section while a minimal record's bits remain: the
    // zero padding of the last byte must be shorter than that.
    const u64 pad = (8 - bw.Bits() % 8) % 8;
    // With a 2-bit frequency and two characters of 2 bits the minimum is 6, so 5 bits of padding
    // pass and 7 are refused.
    const u64 minBits = s.freqWidth + static_cast<u64>(len) * s.bitsPerChar[wc];
    if (!members[sec].empty() && pad >= minBits) return Fail(error, "records too narrow: padding would read as one");
    if (bw.Bytes().size() > c_nMaxSectionSize) return Fail(error, "section too large");
  }

  t_byteWriter bw;
  bw.PutZeros(c_nHeaderSize);
  bw.PatchU32(c_nOffVersion, s.version);
  bw.PatchU16(c_nOffHeaderSize, s.headerSize);
  bw.PatchU16(c_nOffGroupCount, s.groupCount);
  bw.PatchU16(c_nOffWidthClassCount, s.widthClassCount);
  bw.PatchU16(c_nOffLengthCount, s.lengthCount);
  for (const t_widthField& f : c_aWidthFields)
    bw.PatchU8(f.m_nOffset, DescWidth(s, f.m_eField, static_cast<u8>(recordBytes)));
  // Groups without a value in the description get 0, so the table has groupCount entries.
  for (u32 g = 0; g < s.groupCount; ++g) bw.PutU32(g < s.groupValues.size() ? s.groupValues[g] : 0);
  for (u32 w = 0; w < s.widthClassCount; ++w) bw.PutU32(s.bitsPerChar[w]);
  out.descriptorsOffset = bw.Size();
  // A descriptor is the section's size and a second word, here 0. The single-character table's
  // descriptor comes last. The data follows in the same order, so positions can be added up from
  // the sizes.
  for (const t_bitWriter& sec : sections) {
    bw.PutU32(static_cast<u32>(sec.Bytes().size()));
    bw.PutU32(0);
  }
  bw.PutU32(static_cast<u32>(table.size()));
  bw.PutU32(s.singleSpare);
  out.sectionsOffset = bw.Size();
  for (const t_bitWriter& sec : sections) bw.PutBytes(sec.Bytes().data(), sec.Bytes().size());
  out.singleTableOffset = bw.Size();
  bw.PutBytes(table.data(), table.size());
  out.bytes = bw.Take();
  // A character's id is made from its byte offset in the table: with records of 10 bytes, the
  // third one has offset 20.
  for (size_t n = 0; n < s.chars.size(); ++n) out.charIds.push_back(MakeSingleCharId(static_cast<u32>(n * recordBytes)));
  return true;
}

void t_sysDictBuilder::AddChar(u16 code, u16 pyId, u32 freq, u8 flag, u32 uuid) {
  const auto key = std::make_pair(code, pyId);
  const auto it = m_charIndex.find(key);
  if (it != m_charIndex.end()) {
    t_char& c = m_chars[it->second];
    // When a pair of code and reading is added again, the smaller freq wins, which also puts the
    // character earlier in the numbering. The first uuid other than 0 is kept, and the flag stays
    // as first given.
    if (freq < c.freq) c.freq = freq;
    if (c.uuid == 0) c.uuid = uuid;
    return;
  }
  m_charIndex.emplace(key, m_chars.size());
  m_chars.push_back({code, pyId, freq, flag, true, uuid});
}

void t_sysDictBuilder::AddWord(const std::u16string& text, const std::vector<u16>& pyIds, u32 freq, u8 flag,
                               u32 uuid, int sca) {
  // The image writer stores a uuid only when this bit is set, so it is added here rather than left
  // to the caller.
  if (uuid != 0) flag = static_cast<u8>(flag | n_sysDictLayout::c_nFlagHasUuid);
  m_words.push_back({text, pyIds, freq, flag, uuid, sca});
}

// Works on copies of the collected characters, so the builder is unchanged and can write again
// with another base. The characters and words of base are replaced; its widths and header values
// are kept, apart from the last width class.
bool t_sysDictBuilder::Write(const t_sysDictImageDesc& base, t_sysDictImage& out, std::string* error) const {
  // Characters the words need, by (code, reading).
  std::vector<t_char> chars = m_chars;
  std::map<std::pair<u16, u16>, size_t> index = m_charIndex;
  for (const t_word& w : m_words) {
    if (w.text.size() != w.pyIds.size()) return Fail(error, "a word needs one pinyin id per character");
    for (size_t k = 0; k < w.text.size(); ++k) {
      const auto key = std::make_pair(static_cast<u16>(w.text[k]), w.pyIds[k]);
      if (index.count(key)) continue;
      index.emplace(key, chars.size());
      // A character known only from a word gets a record marked as not valid, with frequency 0,
      // because the word still needs a record number to point at.
      chars.push_back({key.first, key.second, 0, 0, false, 0});
    }
  }
  // Record numbers: used characters by frequency, then the word-only ones.
  std::vector<size_t> order(chars.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Valid characters with frequencies 50 and 10 and one made for a word become records 1, 0 and 2.
  // Equal frequencies keep the order in which they were added.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (chars[a].valid != chars[b].valid) return chars[a].valid;
    return chars[a].freq < chars[b].freq;
  });
  std::vector<u32> recordOf(chars.size());
  // Turns the order around: order gives the character of a record, recordOf the record of a
  // character.
  for (size_t r = 0; r < order.size(); ++r) recordOf[order[r]] = static_cast<u32>(r);

  t_sysDictImageDesc layout = base;
  layout.chars.clear();
  layout.words.clear();
  if (layout.widthClassCount > 0 && layout.bitsPerChar.size() >= layout.widthClassCount && !chars.empty()) {
    u32& widest = layout.bitsPerChar[layout.widthClassCount - 1];
    // Widens the last class if needed so that it holds the largest record number: 300 characters
    // end at 299, which takes 9 bits. A wider value in base is left alone.
    widest = std::max<u32>(widest, static_cast<u32>(BitsFor(chars.size() - 1)));
  }
  for (size_t r = 0; r < order.size(); ++r) {
    const t_char& c = chars[order[r]];
    t_sysDictWriterChar wc;
    wc.code = c.code;
    wc.pyId = c.pyId;
    wc.validity = c.valid ? 1 : 0;
    wc.freq = c.freq;
    wc.flag = c.flag;
    wc.uuid = c.uuid;
    const auto stroke = m_firstStrokes.find(c.code);
    if (stroke != m_firstStrokes.end()) wc.firstStroke = stroke->second;
    layout.chars.push_back(wc);
  }
  for (const t_word& w : m_words) {
    t_sysDictWriterWord ww;
    // The lookup cannot miss, since the loop above entered a record for each character of the
    // words.
    for (size_t k = 0; k < w.text.size(); ++k)
      ww.chars.push_back(recordOf[index.at(std::make_pair(static_cast<u16>(w.text[k]), w.pyIds[k]))]);
    ww.freq = w.freq;
    ww.flag = w.flag;
    ww.uuid = w.uuid;
    ww.sca = w.sca;
    layout.words.push_back(ww);
  }
  // Written to a local image first, so out keeps its former content when this fails.
  t_sysDictImage img;
  if (!WriteSysDictImage(layout, img, error)) return false;
  out = std::move(img);
  // charIds in AddChar order, then the records made for words.
  std::vector<u32> byRecord = out.charIds;
  out.charIds.clear();
  // The image lists its ids by record number; this puts them back by character, so the first
  // character added, if it became record 1, takes the second id.
  for (size_t i = 0; i < chars.size(); ++i) out.charIds.push_back(byRecord[recordOf[i]]);
  return true;
}
