#include "engine/QelTcpSender.h"

#include <utility>

#include "logging/Logging.h"
#include "platform/Result.h"
#include "wintools/Strings.h"

namespace Qelcaster {
namespace {

constexpr int kBacklog = 5;

// After a failure to accept, which may well recur at once when the system is short of something.
constexpr DWORD kAcceptRetryMs = 100;

// When clients connect in quick succession, Wine now and then stops signalling FD_ACCEPT until an
// accept has succeeded. So the listener is also tried without a signal, at this interval.
constexpr DWORD kAcceptPollMs = 500;

// Each client has a thread and a queue of up to a megabyte. Anyone who can reach the port could
// otherwise take the host's memory and threads, one connection at a time.
constexpr std::size_t kMaxClients = 100;

}  // namespace

HRESULT CQelTcpSender::PutData(const BYTE* pData, DWORD dwLength, LONGLONG /*llTime*/) {
  const CAutoLockCS lock(&m_clientLock);
  for (const auto& pClient : m_clients) pClient->send_data(pData, dwLength);
  ForgetFailedClients();
  return S_OK;
}

HRESULT CQelTcpSender::GetAuxInfo(DWORD dwId, std::string& text) {
  if (dwId != kAuxStatusText) return E_NOTIMPL;
  text = WinTools::FormatString("Count of client connections: %d", m_nClients.load());
  return S_OK;
}

HRESULT CQelTcpSender::SetupNetwork(const NetworkSettings& settings) {
  CSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener || !listener.Watch(m_connecting, FD_ACCEPT)) return Fail("Can not create socket.");
  RETURN_IF_FAILED(ConfigSocket(listener, settings));

  m_listener = std::move(listener);
  const HRESULT hr = Start();
  if (FAILED(hr)) CloseNetwork();
  return hr;
}

HRESULT CQelTcpSender::ConfigSocket(CSocket& listener, const NetworkSettings& settings) {
  if (!listener.SetOption(SOL_SOCKET, SO_REUSEADDR, TRUE)) return Fail("Can not set SO_REUSEADDR.");

  std::optional<u_long> local = ResolveAddress(settings.localInterface);
  if (!local) local = ResolveOwnAddress();
  if (!listener.Bind(local.value_or(INADDR_ANY), settings.wPort) ||
      listen(listener.Get(), kBacklog) != 0) {
    return Fail("Can not bind socket.");
  }
  return S_OK;
}

void CQelTcpSender::CloseNetwork() {
  CThreadCtrl::Stop();
  m_listener = {};

  const CAutoLockCS lock(&m_clientLock);
  m_clients.clear();
  m_nClients = 0;
}

HRESULT CQelTcpSender::process() {
  if (CSocket connection(accept(m_listener.Get(), nullptr, nullptr)); connection) {
    // A client that cannot be served is turned away, and the next may fare better.
    CatchAll([&] { return AddClient(std::move(connection)); });
  } else if (WSAGetLastError() != WSAEWOULDBLOCK ||
             !m_listener.WaitForEvent(m_connecting, GetStopEvent(), kAcceptPollMs)) {
    WaitForStop(kAcceptRetryMs);
  }
  return S_OK;
}

// The client starts under the lock, so that one who has seen the header misses no later packet.
HRESULT CQelTcpSender::AddClient(CSocket connection) {
  if (IsFull()) {
    LOG_ERROR("Refuse client - %d clients are served already", static_cast<int>(kMaxClients));
    return E_FAIL;
  }
  TcpClientPtr pClient(new CQelTcpSenderClient(std::move(connection)));
  const CAutoLockCS lock(&m_clientLock);
  RETURN_IF_FAILED(pClient->Start());
  m_clients.push_back(std::move(pClient));
  m_nClients = static_cast<int>(m_clients.size());
  return S_OK;
}

// Only this thread adds clients, so the answer holds until it adds one.
bool CQelTcpSender::IsFull() {
  const CAutoLockCS lock(&m_clientLock);
  ForgetFailedClients();
  return m_clients.size() >= kMaxClients;
}

void CQelTcpSender::ForgetFailedClients() {
  std::erase_if(m_clients, [](const auto& pClient) { return pClient->HasFailed(); });
  m_nClients = static_cast<int>(m_clients.size());
}

}  // namespace Qelcaster
