/*
 * Plays the remote side of UDP and TCP traffic with Winsock sockets, so Winsock must be started
 * first. Reads poll before they receive, which turns a silent sender into a timeout and not a
 * hang. Failures while a socket is set up throw with the Winsock error code. The base class is
 * complete by the time a derived constructor runs, so its destructor closes the socket even when
 * that constructor throws.
 */
#include "support/Sockets.h"

#include <ws2tcpip.h>

#include <stdexcept>
#include <string>

namespace Support {
namespace {

constexpr int kMaxDatagramSize = 65'536;

// Zero means success. Calls that report failure in another way pass a comparison, which is 1 when
// they have failed.
void Check(int nResult, const char* szCall) {
  if (nResult == 0) return;
  throw std::runtime_error(szCall + (" failed with " + std::to_string(WSAGetLastError())));
}

template <class Value>
void SetOption(SOCKET socket, int nLevel, int nName, const Value& value) {
  Check(setsockopt(socket, nLevel, nName, reinterpret_cast<const char*>(&value), sizeof(value)),
        "setsockopt");
}

struct Address : sockaddr_in {
  // Takes host and port in host byte order and swaps both, so constants such as INADDR_LOOPBACK
  // fit as they are.
  explicit Address(u_long host = INADDR_ANY, WORD wPort = 0) : sockaddr_in{} {
    sin_family = AF_INET;
    sin_addr.s_addr = htonl(host);
    sin_port = htons(wPort);
  }
  sockaddr* Get() { return reinterpret_cast<sockaddr*>(this); }

  // In and out: recvfrom and getsockname overwrite it with the length they have filled in.
  int nSize = sizeof(sockaddr_in);
};

}  // namespace

TestSocket::TestSocket(int nType) : m_socket(socket(AF_INET, nType, 0)) {
  Check(m_socket == INVALID_SOCKET, "socket");
}

bool TestSocket::WaitForData(DWORD dwMilliseconds) const {
  WSAPOLLFD entry = {.fd = m_socket, .events = POLLIN, .revents = 0};
  // Also true when the poll reports an error or a hang-up, so that the receive call that follows
  // can tell which. A timeout or a failed poll gives false.
  return WSAPoll(&entry, 1, static_cast<int>(dwMilliseconds)) > 0;
}

UdpReceiver::UdpReceiver(WORD wPort, const char* szGroup) : TestSocket(SOCK_DGRAM) {
  // Must come before bind to let receivers share a port.
  SetOption(m_socket, SOL_SOCKET, SO_REUSEADDR, 1);
  // 8 MiB, so that a burst can wait in the socket until the test reads it.
  SetOption(m_socket, SOL_SOCKET, SO_RCVBUF, 8 << 20);
  Address local(INADDR_ANY, wPort);
  Check(bind(m_socket, local.Get(), local.nSize), "bind");

  if (szGroup) {
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = inet_addr(szGroup);
    SetOption(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership);
  }
}

WORD UdpReceiver::GetPort() const {
  Address local;
  Check(getsockname(m_socket, local.Get(), &local.nSize), "getsockname");
  return ntohs(local.sin_port);
}

std::optional<Bytes> UdpReceiver::Receive(DWORD dwMilliseconds) {
  if (!WaitForData(dwMilliseconds)) return std::nullopt;
  // Larger than any UDP payload, so no datagram is cut.
  char buffer[kMaxDatagramSize];
  Address sender;
  const int nSize = recvfrom(m_socket, buffer, sizeof(buffer), 0, sender.Get(), &sender.nSize);
  Check(nSize < 0, "recvfrom");
  m_wSenderPort = ntohs(sender.sin_port);
  // An empty datagram gives empty bytes, which differ from the nullopt of a timeout.
  return Bytes(buffer, buffer + nSize);
}

std::vector<Bytes> UdpReceiver::ReceiveBytes(std::size_t total) {
  std::vector<Bytes> datagrams;
  // Whole datagrams are kept, so the sum can exceed the total: 1000 wanted from datagrams of 600
  // gives 1200.
  for (std::size_t received = 0; received < total; received += datagrams.back().size()) {
    std::optional<Bytes> datagram = Receive();
    if (!datagram) break;
    datagrams.push_back(std::move(*datagram));
  }
  return datagrams;
}

std::vector<Bytes> UdpReceiver::Drain() {
  std::vector<Bytes> datagrams;
  while (std::optional<Bytes> datagram = Receive(0)) datagrams.push_back(std::move(*datagram));
  return datagrams;
}

TcpClient::TcpClient(WORD wPort, std::optional<int> receiveBufferSize) : TestSocket(SOCK_STREAM) {
  // Set before connecting, because the handshake settles the window scale.
  if (receiveBufferSize) SetOption(m_socket, SOL_SOCKET, SO_RCVBUF, *receiveBufferSize);
  Address server(INADDR_LOOPBACK, wPort);
  Check(connect(m_socket, server.Get(), server.nSize), "connect");
}

Bytes TcpClient::Receive(std::size_t size) {
  Bytes bytes(size);
  std::size_t received = 0;
  // Each chunk gets a fresh deadline.
  while (received < size && WaitForData(kDeadlineMs)) {
    const int nCount = recv(m_socket, reinterpret_cast<char*>(&bytes[received]),
                            static_cast<int>(size - received), 0);
    if (nCount <= 0) break;
    received += nCount;
  }
  bytes.resize(received);
  return bytes;
}

}  // namespace Support
