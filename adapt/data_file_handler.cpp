#include "adapt/data_file_handler.h"

#include <cstring>

#include "adapt/file_block.h"
#include "dict/dict_folder_path.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"
#include "runtime/core_log.h"
#include "runtime/file_write.h"
#include "runtime/str16.h"

using namespace n_usrArchiveLayout;

const char* t_dataFileHandler::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "no path";
    case e_refusedNoFile: return "no file";
    case e_refusedUnreadable: return "unreadable";
    case e_refusedTooLarge: return "larger than the block";
    case e_refusedNoBlock: return "no named block";
    case e_refusedShortHeader: return "short header";
    case e_refusedMagic: return "wrong magic";
    case e_refusedHeaderSize: return "wrong header size";
    case e_refusedVersion: return "wrong version";
    case e_refusedRecordHead: return "record head past the end";
    case e_refusedRecordData: return "record data past the end";
    case e_refusedNoMemory: return "no memory";
  }
  return "?";
}

bool t_dataFileHandler::BuildPath(u16* out, int cap) const {
  // Without a user folder the name alone would land wherever the process runs.
  if (!t_DictFolderPath::ms_szUsrDictFolderPath[0]) return false;
  return CombinePath(out, cap, t_DictFolderPath::ms_szUsrDictFolderPath, sc_szFileName) == 1;
}

int t_dataFileHandler::Refuse(e_refusal why, const u16* path) {
  m_eRefusal = why;
  m_heap.Reset();
  m_nCount = 0;
  switch (why) {
    case e_refusedNoPath:
    case e_refusedNoFile:
    case e_refusedNoBlock:
    case e_refusedNoMemory:
    case e_refusedUnreadable:
      // Not known to be bad: the file stays where it is. No save can replace
      // it, since records come only from a file that was read.
      break;
    default:
      (void)PutFileAside(path);
      break;
  }
  if (why != e_refusedNoPath && why != e_refusedNoFile) {
    char name[32];  // the file is named once, in sc_szFileName
    LogAttachRefusal(NarrowPathUtf8(sc_szFileName, name, sizeof name) ? name : "the user archive", RefusalText(why));
  }
  return 0;
}

int t_dataFileHandler::ReadFile() {
  m_heap.Reset();
  m_nCount = 0;
  m_eRefusal = e_accepted;
  u16 path[t_DictFolderPath::c_nCapacity];
  if (!BuildPath(path, t_DictFolderPath::c_nCapacity)) return Refuse(e_refusedNoPath, nullptr);
  t_byteSpan image;
  switch (LoadFileBlock(*this, sc_szBlockName, path, c_nBlockRoom, c_nBlockRoom, image)) {
    case e_fileBlockRead:
    case e_fileBlockShared: break;
    case e_fileBlockNoFile: return Refuse(e_refusedNoFile, path);
    case e_fileBlockUnreadable: return Refuse(e_refusedUnreadable, path);
    case e_fileBlockTooLarge: return Refuse(e_refusedTooLarge, path);
    case e_fileBlockNoBlock: return Refuse(e_refusedNoBlock, path);
  }
  const e_refusal why = Parse(image.m_pData, image.m_nSize);
  if (why != e_accepted) {
    StampFileBlock(*this, 0, false);
    return Refuse(why, path);
  }
  StampFileBlock(*this, image.m_nSize, true);
  return 1;
}

t_dataFileHandler::e_refusal t_dataFileHandler::Parse(const u8* image, size_t size) {
  const t_byteCursor cur(image, size);
  u32 magic, headerSize, version, count;
  if (!cur.U32At(c_nOffMagic, magic) || !cur.U32At(c_nOffHeaderSize, headerSize) ||
      !cur.U32At(c_nOffVersion, version) || !cur.U32At(c_nOffRecordCount, count))
    return e_refusedShortHeader;
  if (magic != c_nMagic) return e_refusedMagic;
  if (headerSize != c_nHeaderSize) return e_refusedHeaderSize;
  if (version != c_nVersion) return e_refusedVersion;
  if (count > c_nMaxRecords) count = c_nMaxRecords;
  // Every record is checked before the first is copied.
  size_t off = c_nOffRecords;
  for (u32 i = 0; i < count; ++i) {
    u32 s;
    if (!cur.Has(off, c_nRecordHead) || !cur.U32At(off + c_nOffRecordSize, s)) return e_refusedRecordHead;
    if (!cur.Has(off + c_nRecordHead, s)) return e_refusedRecordData;
    off += c_nRecordHead + s;
  }
  off = c_nOffRecords;
  for (u32 i = 0; i < count; ++i) {
    const u32 s = ReadLe32(image + off + c_nOffRecordSize);
    t_record* r = static_cast<t_record*>(m_heap.Alloc(sizeof(t_record)));
    u8* data = static_cast<u8*>(m_heap.Alloc(s ? s : 1));
    if (!r || !data) return e_refusedNoMemory;
    std::memcpy(r->m_szName, image + off, c_nNameSize);
    r->m_szName[c_nNameSize - 1] = 0;
    if (s) std::memcpy(data, image + off + c_nRecordHead, s);
    r->m_pData = data;
    r->m_nSize = s;
    m_apRecords[i] = r;
    off += c_nRecordHead + s;
  }
  m_nMagic = magic;
  m_nHeaderSize = headerSize;
  m_nVersion = version;
  m_nCount = count;
  return e_accepted;
}

int t_dataFileHandler::WriteFile() {
  if (m_nCount == 0) {
    NoteSave(e_saveNothing);
    return 0;
  }
  u16 path[t_DictFolderPath::c_nCapacity];
  if (!BuildPath(path, t_DictFolderPath::c_nCapacity)) {
    NoteSave(e_saveNoPath);
    return 0;
  }
  NoteSave(e_saveFailed);
  t_fileWrite out;
  if (!out.Open(path, t_fileWrite::sc_nModeCreate)) return 0;
  u8 head[c_nOffRecords];
  StoreLe32(head + c_nOffMagic, m_nMagic);
  StoreLe32(head + c_nOffHeaderSize, m_nHeaderSize);
  StoreLe32(head + c_nOffVersion, m_nVersion);
  StoreLe32(head + c_nOffRecordCount, m_nCount);
  bool ok = out.Write(head, sizeof head) == 1;
  for (u32 i = 0; ok && i < m_nCount; ++i) {
    const t_record* r = m_apRecords[i];
    u8 size[4];
    StoreLe32(size, r->m_nSize);
    u8 name[c_nNameSize] = {};
    std::memcpy(name, r->m_szName, std::strlen(r->m_szName));
    ok = out.Write(name, sizeof name) == 1 && out.Write(size, sizeof size) == 1 &&
         (r->m_nSize == 0 || out.Write(r->m_pData, static_cast<int>(r->m_nSize)) == 1);
  }
  if (!ok) {
    out.Abandon();
    return 0;
  }
  if (out.Close() != 1) return 0;
  NoteSave(e_saveDone);
  return 1;
}

int t_dataFileHandler::GetDataInfoIndex(const char* name) const {
  if (!name) return -1;
  for (u32 i = 0; i < m_nCount; ++i)
    if (std::strcmp(m_apRecords[i]->m_szName, name) == 0) return static_cast<int>(i);
  return -1;
}
