#include "adapt/cloud_cache_link.h"

#include <new>

#include "adapt/cloud_cache_layout.h"
#include "runtime/byte_cursor.h"
#include "runtime/byte_writer.h"

using namespace n_cloudCacheLayout;

namespace {
constexpr size_t c_aNodeFieldOffset[3] = {c_nOffNodeNext, c_nOffNodePrev, c_nOffNodeValue};
}

bool t_linkOfFixedLen::InitMem(void* memory, unsigned size, u16 capacity) {
  if (m_pMem) return false;
  const u64 need = LinkBytes(capacity);
  if (memory) {
    if (size < need) return false;
    m_pMem = static_cast<u8*>(memory);
  } else {
    m_pOwned.reset(new (std::nothrow) u8[need]);
    if (!m_pOwned) return false;
    m_pMem = m_pOwned.get();
  }
  m_nCapacity = capacity;
  SetHeader(c_nOffLinkCapacity, capacity);
  Reset();
  return true;
}

void t_linkOfFixedLen::Reset() {
  if (!m_pMem) return;
  SetHeader(c_nOffLinkFreeHead, m_nCapacity);
  SetHeader(c_nOffLinkHighWater, 0);
}

u16 t_linkOfFixedLen::FreeHead() const { return m_pMem ? ReadLe16(m_pMem + c_nOffLinkFreeHead) : m_nCapacity; }
u16 t_linkOfFixedLen::HighWater() const { return m_pMem ? ReadLe16(m_pMem + c_nOffLinkHighWater) : 0; }

void t_linkOfFixedLen::SetHeader(size_t off, u16 v) { StoreLe16(m_pMem + off, v); }

u16 t_linkOfFixedLen::Field(u16 node, int which) const {
  return ReadLe16(m_pMem + LinkNodeOffset(node) + c_aNodeFieldOffset[which]);
}

void t_linkOfFixedLen::SetField(u16 node, int which, u16 v) {
  if (node >= m_nCapacity) return;
  StoreLe16(m_pMem + LinkNodeOffset(node) + c_aNodeFieldOffset[which], v);
}

bool t_linkOfFixedLen::GetAnUnusedNode(u16& node) {
  if (!m_pMem) return false;
  u16 got = FreeHead();
  if (got < m_nCapacity) {
    SetHeader(c_nOffLinkFreeHead, Field(got, c_next));
  } else {
    const u16 mark = HighWater();
    if (mark >= m_nCapacity) return false;
    got = mark;
    SetHeader(c_nOffLinkHighWater, static_cast<u16>(mark + 1));
  }
  SetField(got, c_next, m_nCapacity);
  SetField(got, c_prev, m_nCapacity);
  node = got;
  return true;
}

void t_linkOfFixedLen::DeleteFromLink(u16 node) {
  if (!m_pMem || node >= m_nCapacity) return;
  const u16 prev = Field(node, c_prev);
  const u16 next = Field(node, c_next);
  SetField(prev, c_next, next);
  SetField(next, c_prev, prev);
  SetField(node, c_next, FreeHead());
  SetField(node, c_prev, m_nCapacity);
  SetHeader(c_nOffLinkFreeHead, node);
}

void t_linkOfFixedLen::AppendToTail(u16& head, u16& tail, u16 node) {
  if (!m_pMem || node >= m_nCapacity) return;
  SetField(node, c_prev, tail);
  SetField(node, c_next, m_nCapacity);
  SetField(tail, c_next, node);
  tail = node;
  if (head >= m_nCapacity) head = node;
}

void t_linkOfFixedLen::ShiftToTail(u16& head, u16& tail, u16 node) {
  if (!m_pMem || node >= m_nCapacity || node == tail) return;
  const u16 prev = Field(node, c_prev);
  const u16 next = Field(node, c_next);
  if (node == head) head = next;
  SetField(prev, c_next, next);
  SetField(next, c_prev, prev);
  AppendToTail(head, tail, node);
}

void t_linkOfFixedLen::PushFront(u16& first, u16 node) {
  if (!m_pMem || node >= m_nCapacity) return;
  SetField(node, c_prev, m_nCapacity);
  SetField(node, c_next, first);
  SetField(first, c_prev, node);
  first = node;
}
