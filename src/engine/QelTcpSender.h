#pragma once

#include <atomic>
#include <vector>

#include "engine/QelBaseSender.h"
#include "engine/QelTcpSenderClient.h"
#include "engine/Socket.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster {

// Serves a stream to all who connect to its port, from the next packet on. Its thread accepts
// them. The client lock guards their list, and is never held while the network is waited for.
class CQelTcpSender final : public CQelBaseSender, private WinTools::CThreadCtrl {
 public:
  ~CQelTcpSender() override { CloseNetwork(); }

  // S_OK whatever becomes of the clients.
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  // Both bases have one; it is the module that is meant.
  HRESULT Stop() override { return CQelBaseSender::Stop(); }

  HRESULT GetAuxInfo(DWORD dwId, std::string& text) override;

 private:
  HRESULT SetupNetwork(const NetworkSettings& settings) override;
  void CloseNetwork() override;
  HRESULT ConfigSocket(CSocket& listener, const NetworkSettings& settings);

  HRESULT process() override;
  // A client beyond the limit is refused, and its connection closed.
  HRESULT AddClient(CSocket connection);
  bool IsFull();
  // Under the client lock.
  void ForgetFailedClients();

  WinTools::syncObjects::CEventObj m_connecting{WinTools::syncObjects::EventReset::kManual};
  CSocket m_listener;

  CCritSecObj m_clientLock;
  std::vector<TcpClientPtr> m_clients;
  std::atomic<int> m_nClients = 0;  // For the status, which takes no lock.
};

}  // namespace Qelcaster
