#pragma once

#include <atomic>
#include <string>

#include "engine/QelBaseSender.h"
#include "engine/Socket.h"
#include "engine/core/RateCalculator.h"

namespace Qelcaster {

// The status text of a sender that measures this many bit/s.
std::string DescribeBitRate(DWORD dwBitRate);

// Sends each packet as one datagram, unicast or multicast. The socket lock guards the socket and
// the destination, and is held while a packet is sent; the status is read without it.
class CQelUdpSender final : public CQelBaseSender {
 public:
  ~CQelUdpSender() override { CloseNetwork(); }

  // S_FALSE for a packet over the configured size, and while there is no socket.
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT Flush() override;

  HRESULT GetAuxInfo(DWORD dwId, std::string& text) override;
  HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) override;

 private:
  static constexpr DWORD kMeterWindowMs = 1000;

  HRESULT SetupNetwork(const NetworkSettings& settings) override;
  void CloseNetwork() override;

  HRESULT ConfigSocket(CSocket& udp, const NetworkSettings& settings);
  HRESULT BindSocket(CSocket& udp, const NetworkSettings& settings);
  HRESULT SendDatagram(const BYTE* pData, int nLength);

  CCritSecObj m_socketLock;
  CSocket m_socket;
  sockaddr_in m_destination{};

  ERateCalculator m_meter{kMeterWindowMs};
  std::atomic<DWORD> m_dwBitRate = 0;
};

}  // namespace Qelcaster
