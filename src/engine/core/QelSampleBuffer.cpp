/*
 * Copies packets into one block and lists them in a queue, whose oldest and newest entries mark
 * the used part of the ring, so no separate offsets are kept. Push asks FindSpace for a place,
 * copies the bytes there and lists the copy. Clear and Resize take the consumer lock first, as
 * Consume does, and so wait until a packet in use is done with.
 */
#include "engine/core/QelSampleBuffer.h"

#include <algorithm>
#include <new>

namespace Qelcaster {

using WinTools::syncObjects::CAutoLockCS;

bool QelSampleBuffer::Push(const CSampleDescr& packet) {
  const CAutoLockCS lock(&m_queueLock);
  const std::optional<DWORD> offset = FindSpace(packet.dwLength);
  if (!offset) return false;

  BYTE* pCopy = m_pBlock.get() + *offset;
  std::ranges::copy(packet.Bytes(), pCopy);
  m_packets.Push({pCopy, packet.dwLength, packet.llCTS, packet.llDTS});
  return true;
}

CSampleDescr QelSampleBuffer::Front() {
  const CAutoLockCS lock(&m_queueLock);
  return m_packets.IsEmpty() ? CSampleDescr() : m_packets.Oldest();
}

void QelSampleBuffer::Pop() {
  const CAutoLockCS lock(&m_queueLock);
  if (!m_packets.IsEmpty()) m_packets.Pop();
}

std::size_t QelSampleBuffer::GetCount() {
  const CAutoLockCS lock(&m_queueLock);
  return m_packets.GetCount();
}

QelSampleBuffer::Space QelSampleBuffer::GetSpace() {
  const CAutoLockCS lock(&m_queueLock);
  if (m_packets.IsEmpty()) return {m_dwCapacity, m_dwCapacity};

  const DWORD dwStart = GetOldestStart();
  const DWORD dwEnd = GetNewestEnd();
  // With a capacity of 100 and bytes 20 to 80 in use, 40 are free, yet a packet of 30 finds no
  // room, since they lie in two pieces of 20.
  return {m_dwCapacity, dwEnd <= dwStart ? dwStart - dwEnd : m_dwCapacity - dwEnd + dwStart};
}

void QelSampleBuffer::Clear() {
  const CAutoLockCS consumerLock(&m_consumerLock);
  const CAutoLockCS lock(&m_queueLock);
  m_packets.Clear();
}

void QelSampleBuffer::Resize(DWORD dwSize) {
  const CAutoLockCS consumerLock(&m_consumerLock);
  const CAutoLockCS lock(&m_queueLock);
  // The old block goes before the new one is allocated, so the two never take up memory together.
  // A size of 0 stops at the next check, without a block, and Push then fails.
  if (dwSize < m_dwCapacity) {
    m_packets.Clear();
    m_pBlock.reset();
    m_dwCapacity = 0;
  }
  if (dwSize == m_dwCapacity) return;

  std::unique_ptr<BYTE[]> pBlock(new (std::nothrow) BYTE[dwSize]);
  if (!pBlock) return;

  // The packets move to the start of the block. Left where they were in a ring that has wrapped,
  // they would cut off the room that has just been added.
  BYTE* pNext = pBlock.get();
  for (std::size_t i = 0; i < m_packets.GetCount(); ++i) {
    CSampleDescr& packet = m_packets[i];
    std::ranges::copy(packet.Bytes(), pNext);
    packet.pData = pNext;
    pNext += packet.dwLength;
  }
  m_pBlock = std::move(pBlock);
  m_dwCapacity = dwSize;
}

std::optional<DWORD> QelSampleBuffer::FindSpace(DWORD dwLength) {
  if (!m_pBlock || dwLength > m_dwCapacity) return std::nullopt;
  if (m_packets.IsEmpty()) return 0;

  const DWORD dwStart = GetOldestStart();
  const DWORD dwEnd = GetNewestEnd();
  // Here the room after the newest packet is tried first, then that before the oldest. Otherwise
  // the ring has wrapped and the one gap must exceed the packet: from 20 to 60, 39 bytes fit and
  // 40 do not.
  if (dwEnd > dwStart) {
    if (m_dwCapacity - dwEnd >= dwLength) return dwEnd;
    if (dwStart >= dwLength) return 0;
  } else if (dwStart - dwEnd > dwLength) {
    return dwEnd;
  }
  return std::nullopt;
}

DWORD QelSampleBuffer::GetOldestStart() {
  return static_cast<DWORD>(m_packets.Oldest().pData - m_pBlock.get());
}

DWORD QelSampleBuffer::GetNewestEnd() {
  const CSampleDescr& newest = m_packets.Newest();
  return static_cast<DWORD>(newest.pData - m_pBlock.get()) + newest.dwLength;
}

}  // namespace Qelcaster
