#pragma once

#include <memory>
#include <optional>

#include "engine/core/RingQueue.h"
#include "engine/core/SampleDescr.h"
#include "wintools/Locks.h"

namespace Qelcaster {

// A queue of packets whose bytes lie in one block, used as a ring. It never waits for room and
// never overwrites. The queue lock guards all of it; the consumer lock, taken first, keeps
// whatever would free or reuse a packet's bytes away while they are being consumed.
class QelSampleBuffer {
 public:
  struct Space {
    DWORD dwTotal;
    DWORD dwFree;
  };

  // The count is of packets that fit before their list has to grow.
  explicit QelSampleBuffer(DWORD dwSize, std::size_t initialPacketCount = kInitialPacketCount)
      : m_packets(initialPacketCount) {
    Resize(dwSize);
  }

  // Copies the packet; false when there is no room for it in one piece.
  bool Push(const CSampleDescr& packet);

  // Shows the oldest packet to `use` and then removes it; false when there is none. Push and the
  // getters go on meanwhile.
  template <class Use>
  bool Consume(Use use) {
    const CAutoLock lock(&m_consumerLock);
    const CSampleDescr packet = Front();
    if (!packet.pData) return false;
    use(packet);
    Pop();
    return true;
  }

  // The oldest packet, or one without data. Its bytes last until Pop, Clear or Resize.
  CSampleDescr Front();
  void Pop();

  std::size_t GetCount();
  Space GetSpace();

  void Clear();
  // Growing keeps the packets and shrinking drops them. When memory runs out, a queue that was
  // to grow stays as it is, and one that was to shrink is left without a block.
  void Resize(DWORD dwSize);
  void Free() { Resize(0); }

 private:
  static constexpr std::size_t kInitialPacketCount = 2048;

  std::optional<DWORD> FindSpace(DWORD dwLength);
  DWORD GetOldestStart();
  DWORD GetNewestEnd();

  WinTools::syncObjects::CCritSecObj m_consumerLock;
  WinTools::syncObjects::CCritSecObj m_queueLock;
  CRingQueue<CSampleDescr> m_packets;
  std::unique_ptr<BYTE[]> m_pBlock;
  DWORD m_dwCapacity = 0;
};

}  // namespace Qelcaster
