#pragma once

#include <winsock2.h>

#include <optional>
#include <string>
#include <utility>

#include "wintools/Events.h"

namespace Qelcaster {

// Owns an IPv4 socket. The operations that give a bool say whether they succeeded.
class CSocket {
 public:
  CSocket() = default;
  explicit CSocket(SOCKET socket) : m_socket(socket) {}
  CSocket(CSocket&& other) noexcept : m_socket(std::exchange(other.m_socket, INVALID_SOCKET)) {}
  CSocket& operator=(CSocket other) noexcept {
    std::swap(m_socket, other.m_socket);
    return *this;
  }
  ~CSocket() {
    if (*this) closesocket(m_socket);
  }

  SOCKET Get() const { return m_socket; }
  explicit operator bool() const { return m_socket != INVALID_SOCKET; }

  bool SetOption(int nLevel, int nName, DWORD dwValue);
  bool Bind(u_long address, WORD wPort);

  // Makes the socket non-blocking, and has it set the event for these FD_ network events.
  bool Watch(const WinTools::syncObjects::CEventObj& event, long networkEvents);
  // Waits for the event given to Watch or the time limit; false when the other event is set first.
  bool WaitForEvent(const WinTools::syncObjects::CEventObj& event, HANDLE hStop,
                    DWORD dwTimeoutMs = INFINITE);

 private:
  SOCKET m_socket = INVALID_SOCKET;
};

// Addresses are in network order and ports in host order.
sockaddr_in MakeSocketAddress(u_long address, WORD wPort);
std::string FormatAddress(u_long address);

// The address of a name or a dotted text. 255.255.255.255 counts as none.
std::optional<u_long> ResolveAddress(const std::string& host);
// The address of this computer's name.
std::optional<u_long> ResolveOwnAddress();

}  // namespace Qelcaster
