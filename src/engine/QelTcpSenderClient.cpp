#include "engine/QelTcpSenderClient.h"

#include <algorithm>
#include <string>
#include <utility>

#include "wintools/Strings.h"

namespace Qelcaster {
namespace {

// Packets are gathered up to this size for one call of send. The last may be as large again.
constexpr std::size_t kBatchSize = 65'536;

// Wine has been seen to drop the signal for a waiting connection, and a client whose signal for
// room were lost would wait for ever. So a full socket is also tried without a signal, at this
// interval, which a full queue outlasts several times at the rates of a stream.
constexpr DWORD kWritablePollMs = 100;

// Not quite HTTP, but what clients expect to the byte: bare line feeds, the local time on a
// 12-hour clock called GMT, no year, and a zero byte at the end.
std::string MakeResponseHeader() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char szDate[16] = "";
  char szTime[16] = "";
  GetDateFormatA(LOCALE_INVARIANT, 0, &now, "ddd,dd MMM", szDate, sizeof(szDate));
  GetTimeFormatA(LOCALE_INVARIANT, 0, &now, "hh:mm:ss", szTime, sizeof(szTime));

  return WinTools::FormatString(
             "HTTP/1.1 200 OK\n"
             "Server: Brenlik Qelcaster\n"
             "Content-type: video/mpeg\n"
             "Content-Transfer-Encoding: binary\n"
             "Last-Modified: %s   %s GMT\n"
             "Accept-Ranges: bytes\n"
             "Date: %s   %s GMT\n"
             "\n",
             szDate, szTime, szDate, szTime) +
         '\0';
}

}  // namespace

CQelTcpSenderClient::CQelTcpSenderClient(CSocket connection) : m_socket(std::move(connection)) {
  const std::string header = MakeResponseHeader();
  m_batch.assign(header.begin(), header.end());
}

CQelTcpSenderClient::~CQelTcpSenderClient() {
  RequestStop();
  m_dataSignal.Wake();
  Stop();
}

HRESULT CQelTcpSenderClient::send_data(const BYTE* pData, DWORD dwLength) {
  const CSampleDescr packet = {pData, dwLength, kNoTime, kNoTime};
  bool bQueued = m_queue.Push(packet);
  while (!bQueued && GrowQueue()) bQueued = m_queue.Push(packet);
  if (!bQueued) {
    m_queue.Clear();
    if (!m_queue.Push(packet)) return E_OUTOFMEMORY;
  }
  m_dataSignal.Wake();
  return S_OK;
}

HRESULT CQelTcpSenderClient::OnThreadStart() {
  return m_socket.Watch(m_writable, FD_WRITE | FD_CLOSE) ? S_OK : E_FAIL;
}

HRESULT CQelTcpSenderClient::process() {
  const HRESULT hr = send_packet();
  if (hr == S_OK) {
    m_dataSignal.SleepUnless([this] { return m_queue.GetCount() > 0 || IsStopRequested(); });
  } else if (hr == S_FALSE && !m_socket.WaitForEvent(m_writable, GetStopEvent(), kWritablePollMs)) {
    return E_FAIL;
  }
  return hr;
}

// The last packets, such as an RTCP BYE, are queued just before the stop. And to close a socket
// with an unread request in it would reset the connection, and take from the client what it has
// not read yet.
HRESULT CQelTcpSenderClient::OnThreadStop() {
  send_packet();
  m_batch.resize(kBatchSize);
  recv(m_socket.Get(), m_batch.data(), static_cast<int>(m_batch.size()), 0);
  return S_OK;
}

HRESULT CQelTcpSenderClient::send_packet() {
  while (m_batchSent < m_batch.size() || TakeBatch()) {
    const int nSent = send(m_socket.Get(), &m_batch[m_batchSent],
                           static_cast<int>(m_batch.size() - m_batchSent), 0);
    if (nSent == SOCKET_ERROR) return WSAGetLastError() == WSAEWOULDBLOCK ? S_FALSE : E_FAIL;
    m_batchSent += nSent;
  }
  return S_OK;
}

bool CQelTcpSenderClient::GrowQueue() {
  const DWORD dwSize = m_queue.GetSpace().dwTotal;
  if (dwSize >= kMaxQueueSize) return false;
  m_queue.Resize(std::min(2 * dwSize, kMaxQueueSize));
  return m_queue.GetSpace().dwTotal > dwSize;
}

bool CQelTcpSenderClient::TakeBatch() {
  m_batch.clear();
  m_batchSent = 0;
  const auto append = [this](const CSampleDescr& packet) {
    m_batch.insert(m_batch.end(), packet.pData, packet.pData + packet.dwLength);
  };
  while (m_batch.size() < kBatchSize && m_queue.Consume(append)) continue;
  return !m_batch.empty();
}

}  // namespace Qelcaster
