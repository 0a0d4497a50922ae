#include "engine/sdp/QelSapSender.h"

#include <utility>

#include "engine/sdp/SdpText.h"
#include "logging/Logging.h"
#include "platform/Result.h"
#include "wintools/Addresses.h"
#include "wintools/Strings.h"

namespace Qelcaster::sdp {
namespace {

constexpr DWORD kAnnounceIntervalMs = 1000;
constexpr int kDeletionCount = 3;  // Nothing repeats a deletion later, and datagrams get lost.
constexpr DWORD kMaxMessageSize = 65'500;
constexpr WORD kSapTtl = 255;  // RFC 2974, 3

// A session that goes to a single receiver is announced to that receiver.
qelcaster_config GetSapConfig(qelcaster_config config, bool bMulticast, const std::string& origin) {
  if (bMulticast) WinTools::CopyString(config.szAddress, config.szSapAddress);
  WinTools::CopyString(config.szInterface, origin.c_str());
  config.wPort = config.wSapPort;
  config.wTtl = kSapTtl;
  config.dwConnectionSpeed = 0;
  config.wMaxPacketSize = MAXWORD;
  return config;
}

}  // namespace

CQelSapSender::~CQelSapSender() { Terminate(); }

HRESULT CQelSapSender::PutSdpData(CQelSdpData* pSession, const qelcaster_config* pConfig) {
  if (!pSession || !pConfig) return E_POINTER;
  Terminate();
  m_pSender.reset();

  UpdateSdpVersion(*pSession);
  LOG_AND_RETURN_IF_FAILED(CatchAll([&] {
    MakeMessage(*pSession);
    return MakeSender(*pConfig, pSession->originAddress);
  }));
  m_nLastVersion = pSession->nVersion;
  return S_OK;
}

void CQelSapSender::UpdateSdpVersion(CQelSdpData& session) const {
  session.nVersion = m_nLastVersion + 1;
}

void CQelSapSender::MakeMessage(const CQelSdpData& session) {
  std::string text;
  MakeSDP(session, text);

  // Receivers take a message without a payload type for SDP. The terminator is sent too.
  m_message.SetOrigin(session.originAddress);
  m_message.MakeSapHeader({}, m_counter.GetNextId());
  m_message.MakePayload({text.c_str(), text.size() + 1});

  const CAutoLockCS lock(&m_textLock);
  m_text = std::move(text);
}

HRESULT CQelSapSender::MakeSender(const qelcaster_config& streamConfig, const std::string& origin) {
  bool bMulticast = false;
  RETURN_IF_FAILED(WinTools::IsMulticastAddress(streamConfig.szAddress, bMulticast));

  m_pSender = CQelModuleFactory::GetInstance().GetSender(QelTransport::kUdp);
  if (!m_pSender) return E_OUTOFMEMORY;
  RETURN_IF_FAILED(m_pSender->SetConfig(GetSapConfig(streamConfig, bMulticast, origin)));
  m_pSender->SetNext(nullptr);
  m_pSender->SetClock(nullptr);
  // The sender of a system stream is the one that takes wPort.
  return m_pSender->Initialize(
      {.type = QelStreamType::kMpeg1System, .dwClockRate = 0, .dwProfile = 0});
}

std::string CQelSapSender::GetSdpString() {
  const CAutoLockCS lock(&m_textLock);
  return m_text;
}

HRESULT CQelSapSender::Start() {
  if (IsRunning()) return E_FAIL;
  m_message.ModifySapMessageType(true);
  if (m_pSender) {
    // The streams can go on unannounced, so a socket that does not open fails nothing.
    m_pSender->Pause();
    LOG_IF_FAILED(m_pSender->Run(0));
  }
  return CThreadCtrl::Start();
}

HRESULT CQelSapSender::Terminate() {
  if (IsRunning()) {
    CThreadCtrl::Stop();
    m_message.ModifySapMessageType(false);
    for (int i = 0; i < kDeletionCount; ++i) {
      if (FAILED(SendAnnounce())) break;
    }
  }
  if (m_pSender) m_pSender->Stop();
  return S_OK;
}

// Whatever became of one announcement, the next is tried.
HRESULT CQelSapSender::process() {
  WaitForStop(kAnnounceIntervalMs);
  SendAnnounce();
  return S_OK;
}

HRESULT CQelSapSender::SendAnnounce() {
  return CatchAll([&] {
    std::vector<BYTE> buffer(kMaxMessageSize);
    DWORD dwSize = 0;
    if (m_message.GetData(buffer, dwSize) != S_OK) return S_FALSE;
    return m_pSender ? m_pSender->PutData(buffer.data(), dwSize, 0) : S_OK;
  });
}

}  // namespace Qelcaster::sdp
