#pragma once

#include <winsock2.h>

#include <optional>
#include <vector>

#include "support/Bytes.h"
#include "support/Wait.h"

// The far ends of the module's sockets. Setting one up throws when it fails.
namespace Support {

class TestSocket {
 public:
  ~TestSocket() { closesocket(m_socket); }
  TestSocket(const TestSocket&) = delete;
  TestSocket& operator=(const TestSocket&) = delete;

  SOCKET Get() const { return m_socket; }

 protected:
  explicit TestSocket(int nType);
  bool WaitForData(DWORD dwMilliseconds) const;

  const SOCKET m_socket;
};

// Receives the datagrams for a port: those to this machine, and to a multicast group if given.
class UdpReceiver : public TestSocket {
 public:
  // Port 0 picks a free one.
  explicit UdpReceiver(WORD wPort = 0, const char* szGroup = nullptr);

  WORD GetPort() const;
  // The source port of the last datagram.
  WORD GetSenderPort() const { return m_wSenderPort; }

  std::optional<Bytes> Receive(DWORD dwMilliseconds = kDeadlineMs);
  // Datagrams until they hold this many bytes together, or until none comes any more.
  std::vector<Bytes> ReceiveBytes(std::size_t total);
  // Those that have arrived already.
  std::vector<Bytes> Drain();

 private:
  WORD m_wSenderPort = 0;
};

// A connection to a port of this machine.
class TcpClient : public TestSocket {
 public:
  // A small receive buffer lets a client that stops reading hold up its sender soon.
  explicit TcpClient(WORD wPort, std::optional<int> receiveBufferSize = std::nullopt);

  // Fewer bytes when the connection ends or nothing comes any more.
  Bytes Receive(std::size_t size);
};

}  // namespace Support
