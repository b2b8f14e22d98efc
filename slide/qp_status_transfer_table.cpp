#include "slide/qp_status_transfer_table.h"

#include <new>

#include "dict/dict_folder_path.h"
#include "dict/mapped_table_attach.h"
#include "runtime/byte_cursor.h"

using namespace n_prefixTableLayout;

t_qpStatusTransferTable* t_qpStatusTransferTable::ms_pInstance = nullptr;

const char* t_qpStatusTransferTable::RefusalText(e_refusal r) {
  switch (r) {
    case e_accepted: return "accepted";
    case e_refusedNoPath: return "the path does not fit";
    case e_refusedNoBlock: return "the file could not be mapped";
    case e_refusedShort: return "shorter than its tables";
    case e_refusedTransition: return "a transition to a state beyond the table";
    case e_refusedEndMaskBits: return "an end mask with bits above z";
  }
  return "unknown";
}

t_qpStatusTransferTable* t_qpStatusTransferTable::Instance() {
  if (!ms_pInstance) {
    ms_pInstance = new (std::nothrow) t_qpStatusTransferTable();
    if (ms_pInstance) ms_pInstance->Load();
  }
  return ms_pInstance;
}

void t_qpStatusTransferTable::DestroyInstance() {
  delete ms_pInstance;
  ms_pInstance = nullptr;
}

bool t_qpStatusTransferTable::Refuse(e_refusal why) {
  m_eRefusal = why;
  return false;
}

void t_qpStatusTransferTable::Reset() {
  m_image.Destroy();
  m_bLoaded = false;
  m_pTransitions = nullptr;
}

void t_qpStatusTransferTable::Load() {
  (void)AttachSlotTable(*this, t_DictFolderPath::ms_szSysDictFolderPath, e_slotPrefixTable);
}

bool t_qpStatusTransferTable::Verify(const u8* data, size_t size) {
  const t_byteCursor cur(data, size);
  // Longer files are accepted: only the tables at the start are read.
  if (!cur.Has(0, c_nFileSize)) return Refuse(e_refusedShort);
  for (size_t i = 0; i < c_nTransitionsSize; ++i) {
    u8 b = 0;
    if (!cur.U8At(c_nTransitionsOffset + i, b)) return Refuse(e_refusedShort);
    if (b >= c_nStateCount && b != c_nNoState) return Refuse(e_refusedTransition);
  }
  for (int s = 0; s < c_nStateCount; ++s) {
    u32 mask = 0;
    if (!cur.U32At(EndMaskOffset(s), mask)) return Refuse(e_refusedShort);
    if (mask & c_nEndMaskUnusedBits) return Refuse(e_refusedEndMaskBits);
    m_aEndMasks[s] = mask;
  }
  m_pTransitions = data + c_nTransitionsOffset;
  return true;
}

u8 t_qpStatusTransferTable::TransferStatus(u8 state, u16 letter) const {
  if (!m_bLoaded || state >= c_nStateCount || letter < 'a' || letter > 'z') return c_nNoState;
  return m_pTransitions[TransitionOffset(state, letter - 'a')];
}

bool t_qpStatusTransferTable::TransferToQuanpin(u8 state, u16 letter) const {
  if (!m_bLoaded || state >= c_nStateCount || letter < 'a' || letter > 'z') return false;
  return (m_aEndMasks[state] >> (letter - 'a')) & 1u;
}
