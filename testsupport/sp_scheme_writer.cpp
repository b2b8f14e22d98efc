/*
 * Writes a double-pinyin image in two passes over the schemes. The first collects the distinct
 * pairs of letters and code into one shared table, and the second writes each scheme as key lists
 * that point into it. A header with the section sizes goes in front. The built-in schemes are
 * turned into the same description, so they pass through the same writer.
 */
#include "testsupport/sp_scheme_writer.h"

#include <map>
#include <utility>

#include "decode/sp_layout.h"
#include "decode/sp_scheme.h"
#include "runtime/byte_writer.h"

bool WriteSpImage(const t_spImageDesc& layout, std::vector<u8>& out) {
  out.clear();
  const u32 s = layout.lengthBits;
  if (s > n_spLayout::c_nMaxLengthBits || layout.schemes.size() > n_spLayout::c_nLastSchemeSection) return false;
  // The head byte is split between the two: with s = 3 an alternative has at most 7 letters and a
  // code of at most 31. The bound on s is checked first because these shifts depend on it.
  const u32 maxLen = (1u << s) - 1u;
  const u32 maxCode = (1u << (8 - s)) - 1u;

  // Code table: one entry per distinct (letters, code).
  t_byteWriter codes;
  // Maps a pair to the byte position of its entry, not to its ordinal. After a three-letter entry
  // at 0 the next one is at 4, counting the head byte.
  std::map<std::pair<std::string, u8>, u8> index;
  for (const auto& scheme : layout.schemes) {
    if (!scheme) continue;
    if (scheme->keys.size() > layout.keyCount) return false;
    for (const auto& key : scheme->keys) {
      if (key.size() > 255) return false;
      for (const t_spWriterAlt& a : key) {
        if (a.text.size() > maxLen || a.code > maxCode) return false;
        const auto k = std::make_pair(a.text, a.code);
        if (index.count(k)) continue;
        // The position must fit the single byte a key list uses for it. Only the start counts, so
        // the last entry may run beyond the limit.
        if (codes.Size() > n_spLayout::c_nMaxCodeIndex) return false;
        index[k] = static_cast<u8>(codes.Size());
        codes.PutU8(n_spLayout::MakeCodeHead(a.code, static_cast<u32>(a.text.size()), s));
        codes.PutBytes(a.text.data(), a.text.size());
      }
    }
  }

  std::vector<std::vector<u8>> sections(n_spLayout::c_nSectionCount);
  sections[n_spLayout::c_nCodeSection] = codes.Bytes();
  for (size_t i = 0; i < layout.schemes.size(); ++i) {
    if (!layout.schemes[i]) continue;
    t_byteWriter w;
    for (u32 k = 0; k < layout.keyCount; ++k) {
      if (k >= layout.schemes[i]->keys.size()) {
        // Keys past the scheme's list still get a zero count, so a section that is present
        // describes exactly keyCount keys.
        w.PutU8(0);
        continue;
      }
      const auto& key = layout.schemes[i]->keys[k];
      w.PutU8(static_cast<u32>(key.size()));
      // The lookup finds its pair because the first pass entered the alternatives of all schemes.
      for (const t_spWriterAlt& a : key) w.PutU8(index[std::make_pair(a.text, a.code)]);
    }
    sections[i + n_spLayout::c_nFirstSchemeSection] = w.Bytes();
  }

  t_byteWriter img;
  img.PutZeros(n_spLayout::c_nHeaderSize);
  img.PatchU32(n_spLayout::c_nOffTag, n_spLayout::c_nTag);
  img.PatchU32(n_spLayout::c_nOffDataOffset, static_cast<u32>(n_spLayout::c_nHeaderSize));
  img.PatchU32(n_spLayout::c_nOffVersion, n_spLayout::c_nVersion);
  img.PatchU32(n_spLayout::c_nOffHeaderSize, static_cast<u32>(n_spLayout::c_nHeaderSize));
  img.PatchU32(n_spLayout::c_nOffKeyCount, layout.keyCount);
  img.PatchU32(n_spLayout::c_nOffLengthBits, s);
  for (int i = 0; i < n_spLayout::c_nSectionCount; ++i)
    img.PatchU32(n_spLayout::SectionSizeOffset(i), static_cast<u32>(sections[static_cast<size_t>(i)].size()));
  // The header records sizes and no positions, so the sections must follow in number order; an
  // absent one has size 0 and adds no bytes.
  for (const auto& sec : sections) img.PutBytes(sec.data(), sec.size());
  out = img.Take();
  return true;
}

t_spImageDesc BuiltinSpImageDesc() {
  t_spImageDesc layout;
  layout.keyCount = n_spLayout::c_nMaxKeyCount;
  layout.lengthBits = 3;
  for (int section = n_spLayout::c_nFirstSchemeSection; section <= n_spLayout::c_nLastSchemeSection; ++section) {
    t_spKeyAlternatives keys[n_spLayout::c_nMaxKeyCount];
    const t_spSchemeDef* def = GetBuiltinSpScheme(section);
    if (!def || !BuildSpSchemeKeys(*def, keys)) {
      // An empty slot keeps the later schemes in their own sections.
      layout.schemes.emplace_back(std::nullopt);
      continue;
    }
    t_spWriterScheme scheme;
    for (const t_spKeyAlternatives& k : keys) {
      std::vector<t_spWriterAlt> alts;
      for (int j = 0; j < k.count; ++j) alts.push_back({k.alts[j].text, k.alts[j].code});
      scheme.keys.push_back(std::move(alts));
    }
    layout.schemes.emplace_back(std::move(scheme));
  }
  return layout;
}
