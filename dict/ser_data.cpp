#include "dict/ser_data.h"

#include "dict/sys_dict.h"
#include "dict/sys_tree.h"
#include "runtime/file_crc.h"
#include "runtime/file_read.h"
#include "runtime/str16.h"

using namespace n_serDataLayout;

namespace {

// The trailer rules, common to the three caches; body gets the bytes before it.
e_serDataRefusal CheckTrailer(t_byteSpan file, const t_sysDict& dict, t_byteSpan& body) {
  if (!dict.IsAttached()) return e_serDataNoDict;
  if (!file.m_pData) return e_serDataNoFile;
  if (file.m_nSize < c_nTrailerSize) return e_serDataShort;
  const t_byteCursor cur(file);
  const size_t at = file.m_nSize - c_nTrailerSize;
  u32 crc = 0, version = 0;
  if (!cur.U32At(at + c_nTrailerOffCrc, crc) || !cur.U32At(at + c_nTrailerOffVersion, version)) return e_serDataShort;
  // A file past 4 GiB cannot be a cache; CalCRC takes a 32-bit length.
  if (at > 0xFFFFFFFFu) return e_serDataBadLength;
  unsigned state = 0;
  CalCRC(file.m_pData, static_cast<unsigned>(at), state);
  if (state != crc) return e_serDataBadCrc;
  if (version != dict.GetVersion()) return e_serDataBadVersion;
  body = t_byteSpan{file.m_pData, at};
  return e_serDataOk;
}

// A node's words belong at its depth when the dictionary files each under a
// reading of that many syllables, one character each.
class t_dictWordLength final : public t_sysTree::i_wordIdCheck {
 public:
  explicit t_dictWordLength(const t_sysDict& dict) : m_dict(dict) {}
  bool Fits(const u8* ids, u32 count, u32 depth) const override { return m_dict.IdsHaveLength(ids, count, depth); }

 private:
  const t_sysDict& m_dict;
};

}  // namespace

e_serDataRefusal VerifyTreeSerData(t_byteSpan file, const t_sysDict& dict, t_treeSerData& out, t_sysTree* into) {
  using namespace n_sysTreeLayout;
  t_byteSpan body;
  const e_serDataRefusal trailer = CheckTrailer(file, dict, body);
  if (trailer != e_serDataOk) return trailer;
  const t_byteCursor cur(body);
  u32 capacity = 0, size = 0;
  if (!cur.U32At(c_nTreeOffCapacity, capacity) || !cur.U32At(c_nTreeOffSize, size)) return e_serDataBadLength;
  if (TreeBodySize(size) != body.m_nSize) return e_serDataBadLength;
  t_byteSpan tree;
  if (!cur.SpanAt(c_nTreeOffTree, 1, size, tree)) return e_serDataBadLength;
  t_treeSerData parts;
  const size_t tables = c_nTreeOffTree + size;
  for (int i = 0; i < c_nFirstLevelCount; ++i) {
    if (!cur.U32At(tables + 4 * static_cast<size_t>(i), parts.m_aFirstPos[i]) ||
        !cur.U32At(tables + c_nTreeTableSize + 4 * static_cast<size_t>(i), parts.m_aFirstIdx[i]))
      return e_serDataBadLength;
  }
  // The structure and every node's ids against the dictionary, in one walk,
  // on a probe so that nothing the engine uses is touched.
  const t_dictWordLength lengths(dict);
  t_sysTree probe;
  if (!probe.AttachSerialized(tree, capacity, parts.m_aFirstPos, parts.m_aFirstIdx, &lengths))
    return probe.GetRefusal() == t_sysTree::e_refusedWordIds ? e_serDataTreeWordMismatch : e_serDataBadTree;
  parts.m_nCapacity = capacity;
  parts.m_tree = tree;
  if (into && !into->AdoptAttached(probe)) return e_serDataBadTree;
  out = parts;
  return e_serDataOk;
}

e_serDataRefusal VerifyUuidSerData(t_byteSpan file, const t_sysDict& dict, t_uuidSerData& out,
                                   e_uuidEntryCheck entries) {
  t_byteSpan body;
  const e_serDataRefusal trailer = CheckTrailer(file, dict, body);
  if (trailer != e_serDataOk) return trailer;
  const t_byteCursor cur(body);
  u32 maxUuid = 0;
  if (!cur.U32At(c_nUuidOffMax, maxUuid)) return e_serDataBadLength;
  if (UuidBodySize(maxUuid) != body.m_nSize) return e_serDataBadLength;
  t_uuidSerData parts;
  parts.m_nMaxUuid = maxUuid;
  if (!cur.SpanAt(c_nUuidOffArray, u64{maxUuid} + 1, 4, parts.m_uuids) ||
      !cur.SpanAt(c_nUuidOffArray + parts.m_uuids.m_nSize, c_nCodeCount, 1, parts.m_firstStroke))
    return e_serDataBadLength;
  for (u64 u = 0; entries == e_uuidEntriesNow && u <= maxUuid; ++u) {
    const u32 id = ReadLe32(parts.m_uuids.m_pData + 4 * u);
    if (id != c_nUuidNone && !dict.IdCarriesUuid(id, u)) return e_serDataBadUuid;
  }
  out = parts;
  return e_serDataOk;
}

e_serDataRefusal VerifyBhSerData(t_byteSpan file, const t_sysDict& dict, t_bhSerData& out) {
  t_byteSpan body;
  const e_serDataRefusal trailer = CheckTrailer(file, dict, body);
  if (trailer != e_serDataOk) return trailer;
  const t_byteCursor cur(body);
  t_bhSerData parts;
  if (!cur.U32At(c_nBhOffCount, parts.m_nCount)) return e_serDataBadLength;
  if (BhBodySize(parts.m_nCount) != body.m_nSize) return e_serDataBadLength;
  if (!cur.SpanAt(c_nBhOffStart, c_nCodeCount, 4, parts.m_starts) ||
      !cur.SpanAt(c_nBhOffIds, parts.m_nCount, 4, parts.m_ids))
    return e_serDataBadLength;
  u32 prev = 0;
  for (u32 c = 0; c < c_nCodeCount; ++c) {
    const u32 s = ReadLe32(parts.m_starts.m_pData + 4 * static_cast<size_t>(c));
    if (s < prev || s > parts.m_nCount) return e_serDataBadStartTable;
    prev = s;
  }
  t_sysDict::t_wordInfo info;
  for (u32 c = 0; c < c_nCodeCount; ++c) {
    const u32 begin = ReadLe32(parts.m_starts.m_pData + 4 * static_cast<size_t>(c));
    const u32 end =
        c + 1 < c_nCodeCount ? ReadLe32(parts.m_starts.m_pData + 4 * static_cast<size_t>(c + 1)) : parts.m_nCount;
    // Every id names a record; the first of each character is decoded to see
    // that it begins with it. Decoding every id would cost what the cache saves.
    for (u32 i = begin; i < end; ++i) {
      const u32 id = ReadLe32(parts.m_ids.m_pData + 4 * static_cast<size_t>(i));
      if (i == begin ? !dict.GetSysWord(id, info, INPUT_STROKE) || info.word[0] != c_nFirstCode + c
                     : dict.GetSysWordLen(id, INPUT_STROKE) == 65535)
        return e_serDataBadStrokeId;
    }
  }
  out = parts;
  return e_serDataOk;
}

e_serDataRefusal VerifyTreeFile(t_byteSpan file, const t_sysDict& dict) {
  t_treeSerData parts;
  return VerifyTreeSerData(file, dict, parts);
}

e_serDataRefusal VerifyUuidFile(t_byteSpan file, const t_sysDict& dict) {
  t_uuidSerData parts;
  return VerifyUuidSerData(file, dict, parts);
}

e_serDataRefusal VerifyBhFile(t_byteSpan file, const t_sysDict& dict) {
  t_bhSerData parts;
  return VerifyBhSerData(file, dict, parts);
}

bool SerDataPath(const u16* folder, const u16* name, u16* out, int capacity) {
  return folder && folder[0] && CombinePath(out, capacity, folder, name) == 1;
}

e_serDataRefusal VerifySerDataFile(const u16* folder, const u16* name, const t_sysDict& dict,
                                   t_serDataVerifier verify) {
  u16 path[t_fileRead::sc_nPathCapacity];
  if (!SerDataPath(folder, name, path, t_fileRead::sc_nPathCapacity)) return e_serDataNoFile;
  t_fileRead file;
  if (!file.Open(path)) return e_serDataNoFile;
  return verify(t_byteSpan{file.Data() ? file.Data() : reinterpret_cast<const u8*>(""),
                           static_cast<size_t>(file.GetFileSize())},
                dict);
}

// ---- writing ----

bool t_serDataSink::Open(const u16* folder, const u16* name) {
  m_nCrc = 0;
  m_bFailed = false;
  u16 path[t_fileWrite::sc_nPathCapacity];
  if (!SerDataPath(folder, name, path, t_fileWrite::sc_nPathCapacity)) return false;
  return m_file.Open(path, t_fileWrite::sc_nModeCreate) == 1;
}

void t_serDataSink::Put(const u8* data, u32 n) {
  if (m_bFailed || n == 0) return;
  CalCRC(data, n, m_nCrc);
  // Pieces stay below the signed limit of one write.
  while (n > 0 && !m_bFailed) {
    const u32 piece = n < (1u << 30) ? n : (1u << 30);
    if (m_file.Write(data, static_cast<int>(piece)) != 1) m_bFailed = true;
    data += piece;
    n -= piece;
  }
}

void t_serDataSink::PutU32(u32 v) {
  const u8 b[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
  Put(b, 4);
}

void t_serDataSink::PutU32s(const u32* v, u32 n) {
  u8 buf[4096];
  u32 used = 0;
  for (u32 i = 0; i < n; ++i) {
    for (int k = 0; k < 4; ++k) buf[used + k] = static_cast<u8>(v[i] >> (8 * k));
    used += 4;
    if (used == sizeof buf) {
      Put(buf, used);
      used = 0;
    }
  }
  Put(buf, used);
}

void t_serDataSink::PutBytes(const void* data, u32 n) { Put(static_cast<const u8*>(data), n); }

bool t_serDataSink::Finish(u32 version) {
  const u32 crc = m_nCrc;
  const u8 trailer[c_nTrailerSize] = {
      static_cast<u8>(crc),     static_cast<u8>(crc >> 8),      static_cast<u8>(crc >> 16),
      static_cast<u8>(crc >> 24), static_cast<u8>(version),     static_cast<u8>(version >> 8),
      static_cast<u8>(version >> 16), static_cast<u8>(version >> 24)};
  if (!m_bFailed && m_file.Write(trailer, sizeof trailer) != 1) m_bFailed = true;
  if (m_bFailed) {
    m_file.Abandon();
    return false;
  }
  return m_file.Close() == 1;
}
