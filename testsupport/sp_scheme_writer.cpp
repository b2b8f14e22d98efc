#include "testsupport/sp_scheme_writer.h"

#include <map>
#include <utility>

#include "decode/sp_layout.h"
#include "decode/sp_scheme.h"
#include "runtime/byte_writer.h"

bool WriteSpImage(const t_spImageDesc& layout, std::vector<u8>& out) {
  out.clear();
  const u32 s = layout.lengthBits;
  if (s > sp_layout::kMaxLengthBits || layout.schemes.size() > sp_layout::kLastSchemeSection) return false;
  const u32 maxLen = (1u << s) - 1u;
  const u32 maxCode = (1u << (8 - s)) - 1u;

  // Code table: one entry per distinct (letters, code).
  t_byteWriter codes;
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
        if (codes.Size() > sp_layout::kMaxCodeIndex) return false;
        index[k] = static_cast<u8>(codes.Size());
        codes.PutU8((static_cast<u32>(a.code) << s) | static_cast<u32>(a.text.size()));
        codes.PutBytes(a.text.data(), a.text.size());
      }
    }
  }

  std::vector<std::vector<u8>> sections(sp_layout::kSectionCount);
  sections[sp_layout::kCodeSection] = codes.Bytes();
  for (size_t i = 0; i < layout.schemes.size(); ++i) {
    if (!layout.schemes[i]) continue;
    t_byteWriter w;
    for (u32 k = 0; k < layout.keyCount; ++k) {
      if (k >= layout.schemes[i]->keys.size()) {
        w.PutU8(0);
        continue;
      }
      const auto& key = layout.schemes[i]->keys[k];
      w.PutU8(static_cast<u32>(key.size()));
      for (const t_spWriterAlt& a : key) w.PutU8(index[std::make_pair(a.text, a.code)]);
    }
    sections[i + 1] = w.Bytes();
  }

  t_byteWriter img;
  img.PutU32(sp_layout::kTag);
  img.PutU32(static_cast<u32>(sp_layout::kHeaderSize));
  img.PutU32(sp_layout::kVersion);
  img.PutU32(static_cast<u32>(sp_layout::kHeaderSize));
  img.PutU32(layout.keyCount);
  img.PutU32(s);
  for (const auto& sec : sections) img.PutU32(static_cast<u32>(sec.size()));
  for (const auto& sec : sections) img.PutBytes(sec.data(), sec.size());
  out = img.Take();
  return true;
}

t_spImageDesc BuiltinSpImageDesc() {
  t_spImageDesc layout;
  layout.keyCount = sp_layout::kMaxKeyCount;
  layout.lengthBits = 3;
  for (int section = sp_layout::kFirstSchemeSection; section <= sp_layout::kLastSchemeSection; ++section) {
    t_spKeyAlternatives keys[sp_layout::kMaxKeyCount];
    const t_spSchemeDef* def = GetBuiltinSpScheme(section);
    if (!def || !BuildSpSchemeKeys(*def, keys)) {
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
