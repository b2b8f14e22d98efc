/*
 * Builds two kinds of test file in memory: a zeroed header is patched with the descriptor's
 * fields, then the entries or records follow in order. Fields are written as given, so a header
 * can disagree with its body. The offset functions repeat the writers' size arithmetic without
 * building a file, so a layout change must be made in both.
 */
#include "testsupport/usr_profile_writer.h"

#include "runtime/byte_writer.h"

std::vector<u8> WriteFeatureListFile(const t_featureListDesc& desc) {
  using namespace n_featureListLayout;
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  // A set firstEntry changes only this field; the entries still start right after the header.
  w.PatchU32(FieldOffset(e_fieldFirstEntry), desc.firstEntry >= 0 ? static_cast<u32>(desc.firstEntry)
                                                                    : static_cast<u32>(c_nHeaderSize));
  w.PatchU32(FieldOffset(e_fieldEntryCount),
             desc.entryCount >= 0 ? static_cast<u32>(desc.entryCount) : static_cast<u32>(desc.entries.size()));
  w.PatchU32(FieldOffset(e_fieldThreshold), desc.threshold);
  w.PatchU32(FieldOffset(e_fieldCharMask), desc.charMask);
  w.PatchU32(FieldOffset(e_fieldEntryHeader), desc.entryHeader);
  w.PatchU32(FieldOffset(e_fieldDefaultResult), desc.defaultResult);
  for (const t_featureEntry& e : desc.entries) {
    const size_t start = w.Size();
    // One byte holds the length, so it matches the characters that follow only for words of up to
    // 255 units.
    w.PutU8(static_cast<u8>(e.word.size()));
    // Length and value take 5 bytes, so an entryHeader of 8 adds three zero bytes before the
    // characters.
    w.PutU32(static_cast<u32>(e.value));
    while (w.Size() < start + desc.entryHeader) w.PutU8(0);
    for (char16_t c : e.word) w.PutU16(static_cast<u16>(c ^ static_cast<u16>(desc.charMask)));
  }
  return w.Take();
}

size_t FeatureEntryOffset(const t_featureListDesc& desc, size_t i) {
  size_t off = n_featureListLayout::c_nHeaderSize;
  // An i past the end gives the offset just after the last entry.
  for (size_t k = 0; k < i && k < desc.entries.size(); ++k)
    off += n_featureListLayout::EntrySize(desc.entryHeader, static_cast<u32>(desc.entries[k].word.size()));
  return off;
}

std::vector<u8> WriteUsrArchiveFile(const t_usrArchiveDesc& desc) {
  using namespace n_usrArchiveLayout;
  t_byteWriter w;
  w.PutZeros(c_nOffRecords);
  w.PatchU32(c_nOffMagic, desc.magic);
  w.PatchU32(c_nOffHeaderSize, desc.headerSize);
  w.PatchU32(c_nOffVersion, desc.version);
  w.PatchU32(c_nOffRecordCount, desc.count >= 0 ? static_cast<u32>(desc.count) : static_cast<u32>(desc.records.size()));
  for (const t_usrArchiveRecord& r : desc.records) {
    const size_t start = w.Size();
    w.PutZeros(c_nNameSize);
    // Stops one byte short of the field, so a long name is cut and still ends in a zero.
    for (size_t k = 0; k < r.name.size() && k + 1 < c_nNameSize; ++k) w.PatchU8(start + k, static_cast<u8>(r.name[k]));
    w.PutU32(static_cast<u32>(r.data.size()));
    w.PutBytes(r.data.data(), r.data.size());
  }
  return w.Take();
}

size_t UsrArchiveRecordOffset(const t_usrArchiveDesc& desc, size_t i) {
  size_t off = n_usrArchiveLayout::c_nOffRecords;
  for (size_t k = 0; k < i && k < desc.records.size(); ++k)
    off += n_usrArchiveLayout::c_nRecordHead + desc.records[k].data.size();
  return off;
}
