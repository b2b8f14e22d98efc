#include "testsupport/qdix_writer.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "celldict/cell_weight.h"
#include "dict/syllable_table.h"
#include "runtime/byte_writer.h"

using namespace n_qdixLayout;

void t_qdixExtRecord::SetFlag(u16 f) {
  attr[c_nAttrOffFlag] = static_cast<u8>(f);
  attr[c_nAttrOffFlag + 1] = static_cast<u8>(f >> 8);
}

void t_qdixExtRecord::SetWeight(float w) { StoreWeight(attr.data() + c_nAttrOffWeight, w); }

namespace {

bool Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

void PutUnits(t_byteWriter& w, const std::u16string& s) {
  for (char16_t c : s) w.PutU16(c);
}
void PutLstr(t_byteWriter& w, const std::u16string& s) {
  w.PutU16(static_cast<u32>(2 * s.size()));
  PutUnits(w, s);
}
size_t LstrSize(const std::u16string& s) { return 2 + 2 * s.size(); }

}  // namespace

bool WriteQdixImage(const t_qdixDesc& d, t_qdixImage& out, std::string* error) {
  t_byteWriter w;
  w.PutZeros(c_nHeaderSize);
  out = t_qdixImage();

  out.pyTableOffset = w.Size();
  w.PutU32(d.pyTableCount.value_or(static_cast<u32>(d.pyTable.size())));
  for (const t_qdixPyEntry& e : d.pyTable) {
    w.PutU16(e.index);
    w.PutU16(static_cast<u32>(e.nameBytes.value_or(static_cast<i32>(2 * e.name.size()))));
    PutUnits(w, e.name);
  }

  out.groupsOffset = w.Size();
  i32 groupWords = 0;
  for (const t_qdixGroup& g : d.groups) {
    if (g.words.size() > 0xFFFF && !g.wordCount) return Refuse(error, "group of more than 65535 words");
    w.PutU16(static_cast<u32>(g.wordCount.value_or(static_cast<i32>(g.words.size()))));
    w.PutU16(static_cast<u32>(g.pyBytes.value_or(static_cast<i32>(2 * g.pyIds.size()))));
    for (u16 id : g.pyIds) w.PutU16(id);
    for (const t_qdixWord& word : g.words) {
      w.PutU16(static_cast<u32>(word.textBytes.value_or(static_cast<i32>(2 * word.text.size()))));
      PutUnits(w, word.text);
      std::vector<u8> extra = word.extra;
      if (extra.empty()) {
        extra.assign(c_nExtraReadSize, 0);
        extra[c_nExtraOffFlag] = static_cast<u8>(word.flag);
        extra[c_nExtraOffFlag + 1] = static_cast<u8>(word.flag >> 8);
        StoreWeight(extra.data() + c_nExtraOffWeight, word.weight);
      }
      w.PutU16(static_cast<u32>(word.extraBytes.value_or(static_cast<i32>(extra.size()))));
      w.PutBytes(extra.data(), extra.size());
      ++groupWords;
    }
  }

  out.extOffset = w.Size();
  for (const t_qdixExtRecord& r : d.extRecords) {
    const size_t total = c_nExtHeadSize + 2 + 2 * r.pinyin.size() + LstrSize(r.text);
    if (total > 0x7FFF && !r.total) return Refuse(error, "extended record past 32767 bytes");
    w.PutU16(static_cast<u32>(r.total.value_or(static_cast<i32>(total))));
    w.PutU8(r.kind);
    w.PutBytes(r.attr.data(), r.attr.size());
    w.PutU16(static_cast<u32>(r.pyBytes.value_or(static_cast<i32>(2 * r.pinyin.size()))));
    for (u16 id : r.pinyin) w.PutU16(id);
    w.PutU16(static_cast<u32>(r.textBytes.value_or(static_cast<i32>(2 * r.text.size()))));
    PutUnits(w, r.text);
  }

  out.attachedOffset = w.Size();
  for (const t_qdixAttached& a : d.attached) {
    size_t total = c_nAttachedHeadSize + LstrSize(a.key);
    for (const auto& pr : a.pairs) total += LstrSize(pr.first) + LstrSize(pr.second);
    for (const auto& pr : a.pairs2) total += LstrSize(pr.first) + LstrSize(pr.second);
    if ((total > static_cast<size_t>(c_nMaxAttachedTotal) && !a.total) || a.pairs.size() > 255 || a.pairs2.size() > 255)
      return Refuse(error, "attached record past its fields");
    const i32 t = a.total.value_or(static_cast<i32>(total));
    w.PutU16(static_cast<u32>(t));
    w.PutU16(static_cast<u32>(a.inner.value_or(static_cast<i32>(total - c_nAttInnerBias))));
    w.PutU8(static_cast<u8>(a.p.value_or(static_cast<i32>(a.pairs.size()))));
    w.PutU8(static_cast<u8>(a.q.value_or(static_cast<i32>(a.pairs2.size()))));
    PutLstr(w, a.key);
    for (const auto& pr : a.pairs) PutLstr(w, pr.first);
    for (const auto& pr : a.pairs) PutLstr(w, pr.second);
    for (const auto& pr : a.pairs2) PutLstr(w, pr.first);
    for (const auto& pr : a.pairs2) PutLstr(w, pr.second);
  }

  out.delOffset = w.Size();
  for (const t_qdixDelWord& dw : d.delWords) {
    w.PutU16(static_cast<u32>(dw.units.value_or(static_cast<i32>(dw.text.size()))));
    PutUnits(w, dw.text);
  }

  // Header.
  w.PatchU32(c_nOffSignature, d.signature);
  w.PatchU16(c_nOffFileId, d.fileId);
  w.PatchU32(c_nOffExtCount, static_cast<u32>(d.extCount.value_or(static_cast<i32>(d.extRecords.size()))));
  w.PatchU32(c_nOffAttachedCount, static_cast<u32>(d.attachedCount.value_or(static_cast<i32>(d.attached.size()))));
  w.PatchU32(c_nOffDelWordCount, static_cast<u32>(d.delWordCount.value_or(static_cast<i32>(d.delWords.size()))));
  w.PatchU32(c_nOffContentVersion, d.contentVersion);
  w.PatchU32(c_nOffGroupWordCount, static_cast<u32>(d.groupWordCount.value_or(groupWords)));
  if (d.name.size() > static_cast<size_t>(c_nNameUnits) || d.category.size() > static_cast<size_t>(c_nCategoryUnits))
    return Refuse(error, "name or category past its field");
  for (size_t i = 0; i < d.name.size(); ++i) w.PatchU16(c_nOffName + 2 * i, d.name[i]);
  for (size_t i = 0; i < d.category.size(); ++i) w.PatchU16(c_nOffCategory + 2 * i, d.category[i]);
  for (const auto& [off, v] : d.headerI32) {
    if (off + 4 > c_nHeaderSize) return Refuse(error, "header field past the header");
    w.PatchU32(off, static_cast<u32>(v));
  }
  out.bytes = w.Take();
  return true;
}

t_qdixDesc SampleQdixDesc(const std::vector<t_qdixSampleWord>& words, u16 fileId, const std::u16string& category,
                          std::string* error) {
  t_qdixDesc d;
  d.fileId = fileId;
  d.category = category;
  std::map<std::vector<u16>, size_t> groupOf;
  std::map<std::string, bool> inTable;
  for (const t_qdixSampleWord& sw : words) {
    std::vector<u16> ids;
    std::istringstream in(sw.pinyin);
    bool ok = true;
    for (std::string s; in >> s;) {
      const int id = FindPinyinSyllable(s.c_str(), static_cast<int>(s.size()));
      if (id < 0) {
        if (error) *error += "no syllable: " + s + "\n";
        ok = false;
        break;
      }
      ids.push_back(static_cast<u16>(id));
      if (!inTable[s]) {
        inTable[s] = true;
        t_qdixPyEntry e;
        e.index = static_cast<u16>(d.pyTable.size());
        e.name.assign(s.begin(), s.end());
        d.pyTable.push_back(e);
      }
    }
    if (!ok) continue;
    auto it = groupOf.find(ids);
    if (it == groupOf.end()) {
      it = groupOf.emplace(ids, d.groups.size()).first;
      d.groups.push_back(t_qdixGroup{ids, {}, {}, {}});
    }
    t_qdixWord w;
    w.text = sw.text;
    w.weight = sw.weight;
    d.groups[it->second].words.push_back(w);
  }
  return d;
}

bool WriteSampleQdixFile(const std::string& path, const std::vector<t_qdixSampleWord>& words, u16 fileId,
                         const std::u16string& category, std::string* error) {
  std::string why;
  const t_qdixDesc desc = SampleQdixDesc(words, fileId, category, &why);
  t_qdixImage img;
  if (!why.empty() || !WriteQdixImage(desc, img, &why)) {
    if (error) *error = why;
    return false;
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  const bool ok = out && std::fwrite(img.bytes.data(), 1, img.bytes.size(), out) == img.bytes.size();
  if ((out && std::fclose(out) != 0) || !ok) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}
