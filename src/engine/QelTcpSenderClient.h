#pragma once

#include <memory>
#include <vector>

#include "engine/Socket.h"
#include "engine/core/QelSampleBuffer.h"
#include "engine/core/WakeSignal.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster {

// One connection of a TCP sender, with a queue and a thread of its own. The thread takes packets
// out of the queue before it sends them and holds no lock while it does, so a client that stops
// reading holds up nobody else.
class CQelTcpSenderClient final : public WinTools::CThreadCtrl {
 public:
  explicit CQelTcpSenderClient(CSocket connection);

  // Hands the network what it takes without waiting, closes the connection and deletes the client.
  void free_object() { delete this; }

  // Queues a copy. A full queue grows, and at its largest is emptied for it; E_OUTOFMEMORY when
  // even that makes no room.
  HRESULT send_data(const BYTE* pData, DWORD dwLength);

  // Whether the connection has broken.
  bool HasFailed() const { return !IsRunning(); }

 private:
  // A client that keeps up needs little room, and one that falls behind gets more, up to the
  // largest size. So a crowd of clients that read nothing costs little memory.
  static constexpr DWORD kInitialQueueSize = 65'536;
  static constexpr DWORD kMaxQueueSize = 1'024'000;
  static constexpr std::size_t kInitialPacketCount = 64;

  ~CQelTcpSenderClient() override;

  HRESULT OnThreadStart() override;
  HRESULT process() override;
  HRESULT OnThreadStop() override;

  // Sends what is queued: S_OK when the queue is empty, S_FALSE when the socket is full.
  HRESULT send_packet();
  bool TakeBatch();
  // False when the queue is at its largest, or memory runs out.
  bool GrowQueue();

  WinTools::syncObjects::CEventObj m_writable{WinTools::syncObjects::EventReset::kManual};
  CSocket m_socket;
  QelSampleBuffer m_queue{kInitialQueueSize, kInitialPacketCount};
  CWakeSignal m_dataSignal;

  // The header, and after it whole packets, that are on their way and can no longer be dropped.
  std::vector<char> m_batch;
  std::size_t m_batchSent = 0;
};

struct FreeTcpClient {
  void operator()(CQelTcpSenderClient* pClient) const { pClient->free_object(); }
};

using TcpClientPtr = std::unique_ptr<CQelTcpSenderClient, FreeTcpClient>;

}  // namespace Qelcaster
