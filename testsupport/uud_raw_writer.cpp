/*
 * Assembles the bytes of an exchange file from its parts in file order, checking none of them, so
 * malformed content passes through unchanged.
 */
#include "testsupport/uud_raw_writer.h"

#include "celldict/uud_layout.h"

namespace {

void PutUnits(std::vector<u8>& out, const std::u16string& s) {
  for (char16_t u : s) {
    // Low byte first whatever the host's byte order: 0x4F60 becomes 60 4F.
    out.push_back(static_cast<u8>(u & 0xFF));
    out.push_back(static_cast<u8>(u >> 8));
  }
}

}  // namespace

std::vector<u8> WriteUudRaw(const t_uudRawDesc& desc) {
  std::vector<u8> out;
  if (desc.mark) PutUnits(out, std::u16string(1, static_cast<char16_t>(n_uudLayout::c_nBom)));
  PutUnits(out, desc.headLine);
  PutUnits(out, desc.headEnd);
  for (size_t i = 0; i < desc.lines.size(); ++i) {
    PutUnits(out, desc.lines[i]);
    // lastLineEnd affects the final line alone; the earlier ones keep their line ends.
    if (desc.lastLineEnd || i + 1 < desc.lines.size()) PutUnits(out, desc.lineEnd);
  }
  // A single byte makes the length odd, leaving half a unit at the end.
  if (desc.oddTrailingByte) out.push_back(0x41);
  return out;
}

std::u16string UudRecord(const std::u16string& pinyin, const std::u16string& words, const std::u16string& freq) {
  const std::u16string tab(1, static_cast<char16_t>(n_uudLayout::c_nTab));
  return pinyin + tab + words + tab + freq;
}

// A negative n gives an empty string instead of wrapping to a huge size.
std::u16string UudRepeat(char16_t unit, int n) { return std::u16string(n > 0 ? static_cast<size_t>(n) : 0, unit); }

std::u16string UudAscii(const std::string& s) { return std::u16string(s.begin(), s.end()); }
