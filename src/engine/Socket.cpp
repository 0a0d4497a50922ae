#include "engine/Socket.h"

#include <iterator>

#include "wintools/Addresses.h"
#include "wintools/Strings.h"

namespace Qelcaster {

using WinTools::syncObjects::CEventObj;

bool CSocket::SetOption(int nLevel, int nName, DWORD dwValue) {
  const auto* pValue = reinterpret_cast<const char*>(&dwValue);
  return setsockopt(m_socket, nLevel, nName, pValue, sizeof(dwValue)) == 0;
}

bool CSocket::Bind(u_long address, WORD wPort) {
  const sockaddr_in local = MakeSocketAddress(address, wPort);
  return bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
}

bool CSocket::Watch(const CEventObj& event, long networkEvents) {
  return WSAEventSelect(m_socket, event.Get(), networkEvents) == 0;
}

bool CSocket::WaitForEvent(const CEventObj& event, HANDLE hStop, DWORD dwTimeoutMs) {
  const HANDLE handles[] = {hStop, event.Get()};
  WSANETWORKEVENTS happened;
  const DWORD dwResult = WaitForMultipleObjects(std::size(handles), handles, FALSE, dwTimeoutMs);
  return dwResult == WAIT_TIMEOUT || (dwResult == WAIT_OBJECT_0 + 1 &&
                                      WSAEnumNetworkEvents(m_socket, event.Get(), &happened) == 0);
}

sockaddr_in MakeSocketAddress(u_long address, WORD wPort) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  socketAddress.sin_addr.s_addr = address;
  socketAddress.sin_port = htons(wPort);
  return socketAddress;
}

std::string FormatAddress(u_long address) {
  return WinTools::MakeString(inet_ntoa(MakeSocketAddress(address, 0).sin_addr));
}

std::optional<u_long> ResolveAddress(const std::string& host) {
  std::string dotted;
  if (FAILED(WinTools::ResolveHostToDottedIPv4(host.c_str(), dotted))) return std::nullopt;
  const u_long address = inet_addr(dotted.c_str());
  return address == INADDR_NONE ? std::nullopt : std::optional(address);
}

std::optional<u_long> ResolveOwnAddress() {
  const std::optional<std::string> name = WinTools::GetHostName();
  return name ? ResolveAddress(*name) : std::nullopt;
}

}  // namespace Qelcaster
