#include "engine/QelUdpSender.h"

#include <ws2tcpip.h>

#include "logging/Logging.h"
#include "platform/Result.h"
#include "wintools/Addresses.h"
#include "wintools/Strings.h"

namespace Qelcaster {
namespace {

constexpr DWORD kPacketsInSendBuffer = 4;

// How long a datagram waits for room in the send buffer before the network counts as down.
constexpr DWORD kSendTimeoutMs = 250;

bool WaitUntilWritable(const CSocket& udp, ULONGLONG ullDeadline) {
  const ULONGLONG ullNow = GetTickCount64();
  WSAPOLLFD entry = {.fd = udp.Get(), .events = POLLWRNORM, .revents = 0};
  return ullNow < ullDeadline && WSAPoll(&entry, 1, static_cast<int>(ullDeadline - ullNow)) > 0;
}

// Only one of this computer's own addresses will do, and no name but that of loopback.
std::optional<u_long> FindInterface(const std::string& name) {
  const auto addresses = WinTools::GetLocalAddresses();
  if (!addresses) return std::nullopt;

  for (const std::string& dotted : *addresses) {
    LOG_TRACE(1, "CQelUdpSender::SetupNetwork enum interfaces %s", dotted.c_str());
    if (dotted == name) {
      LOG_TRACE(1, "CQelUdpSender::SetupNetwork interface found %s as %s", name.c_str(),
                dotted.c_str());
      return ResolveAddress(dotted);
    }
  }

  if (!WinTools::IsLoopbackName(name)) return std::nullopt;
  LOG_TRACE(1, "CQelUdpSender::SetupNetwork localhost interface");
  return htonl(INADDR_LOOPBACK);
}

// When the computer's name has no address, this gives one that cannot be bound.
u_long GetDefaultInterface() {
  LOG_TRACE(1, "CQelUdpSender::SetupNetwork interface %s not found - use anything", "");
  const u_long address = ResolveOwnAddress().value_or(INADDR_NONE);
  LOG_TRACE(1, "CQelUdpSender::SetupNetwork interface not found - use %s",
            FormatAddress(address).c_str());
  return address;
}

}  // namespace

std::string DescribeBitRate(DWORD dwBitRate) {
  using WinTools::FormatString;
  const double rate = dwBitRate;
  if (rate > 1e9) return FormatString("Average bitrate: %.2f GBit/Sec.", rate / 1e9);
  if (rate > 1e6) return FormatString("Average bitrate: %.2f MBit/Sec.", rate / 1e6);
  if (rate > 1e3) return FormatString("Average bitrate: %.2f KBit/Sec.", rate / 1e3);
  return FormatString("Average bitrate: %f Bit/Sec.", rate);
}

HRESULT CQelUdpSender::PutData(const BYTE* pData, DWORD dwLength, LONGLONG /*llTime*/) {
  const int nLength = static_cast<int>(dwLength);
  LOG_TRACE(6, "CQelUdpSender::PutData %d", nLength);
  if (dwLength > GetMaxPacketSize()) {
    LOG_ERROR("Skip packet - size %d > %d", nLength, static_cast<int>(GetMaxPacketSize()));
    return S_FALSE;
  }

  const CAutoLockCS lock(&m_socketLock);
  if (!m_socket) {
    LOG_ERROR("Skip packet - invalid socket");
    return S_FALSE;
  }
  RETURN_IF_FAILED(SendDatagram(pData, nLength));
  m_dwBitRate = m_meter.AddData(dwLength);
  return S_OK;
}

// The send buffer holds only a few packets, so any burst can fill it for a moment.
HRESULT CQelUdpSender::SendDatagram(const BYTE* pData, int nLength) {
  const ULONGLONG ullDeadline = GetTickCount64() + kSendTimeoutMs;
  do {
    const int nSent =
        sendto(m_socket.Get(), reinterpret_cast<const char*>(pData), nLength, 0,
               reinterpret_cast<const sockaddr*>(&m_destination), sizeof(m_destination));
    if (nSent != SOCKET_ERROR) return nSent == nLength ? S_OK : E_FAIL;
  } while (WSAGetLastError() == WSAEWOULDBLOCK && WaitUntilWritable(m_socket, ullDeadline));
  return E_FAIL;
}

HRESULT CQelUdpSender::Flush() {
  m_meter.Reset();
  return CQelBaseSender::Flush();
}

HRESULT CQelUdpSender::GetAuxInfo(DWORD dwId, std::string& text) {
  if (dwId != kAuxStatusText) return E_NOTIMPL;
  text = DescribeBitRate(m_dwBitRate);
  return S_OK;
}

HRESULT CQelUdpSender::GetStatValue(DWORD dwId, VARIANT* pValue) {
  if (dwId != kStatBitrate) return S_FALSE;
  pValue->vt = VT_UI4;
  pValue->ulVal = m_dwBitRate;
  return S_OK;
}

HRESULT CQelUdpSender::SetupNetwork(const NetworkSettings& settings) {
  CSocket udp(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (!udp) return Fail("Can not create socket.");
  RETURN_IF_FAILED(ConfigSocket(udp, settings));
  RETURN_IF_FAILED(BindSocket(udp, settings));

  const std::optional<u_long> destination = ResolveAddress(settings.destination);
  if (!destination) return Fail("Invalid destination.");

  const CAutoLockCS lock(&m_socketLock);
  m_destination = MakeSocketAddress(*destination, settings.wPort);
  m_socket = std::move(udp);
  return S_OK;
}

HRESULT CQelUdpSender::ConfigSocket(CSocket& udp, const NetworkSettings& settings) {
  if (!udp.SetOption(SOL_SOCKET, SO_SNDBUF, kPacketsInSendBuffer * settings.wMaxPacketSize)) {
    return Fail("Can not set send buffer size.");
  }
  if (!udp.SetOption(SOL_SOCKET, SO_REUSEADDR, TRUE)) return Fail("Can not set SO_REUSEADDR.");

  u_long nonBlocking = TRUE;
  return LOG_IF_FAILED(ioctlsocket(udp.Get(), FIONBIO, &nonBlocking) == 0 ? S_OK : E_FAIL);
}

HRESULT CQelUdpSender::BindSocket(CSocket& udp, const NetworkSettings& settings) {
  const std::optional<u_long> local = settings.localInterface.empty()
                                          ? GetDefaultInterface()
                                          : FindInterface(settings.localInterface);
  if (!local) return E_FAIL;
  if (!udp.Bind(*local, settings.bFixedPorts ? settings.wPort : 0)) {
    return Fail("Can not bind socket.");
  }

  udp.SetOption(IPPROTO_IP, IP_MULTICAST_LOOP, TRUE);
  if (!udp.SetOption(IPPROTO_IP, IP_MULTICAST_TTL, settings.wTtl)) return Fail("Can not set TTL.");
  if (!udp.SetOption(IPPROTO_IP, IP_MULTICAST_IF, INADDR_ANY)) {
    return Fail("Can not bind interface.");
  }
  return S_OK;
}

void CQelUdpSender::CloseNetwork() {
  const CAutoLockCS lock(&m_socketLock);
  LOG_TRACE(1, "CQelUdpSender::CloseNetwork");
  if (m_socket) {
    LOG_TRACE(1, "CQelUdpSender::CloseNetwork shutdown");
    LOG_TRACE(1, "CQelUdpSender::CloseNetwork shutdown done");
    m_socket = {};
  }
  LOG_TRACE(1, "CQelUdpSender::CloseNetwork done");
}

}  // namespace Qelcaster
