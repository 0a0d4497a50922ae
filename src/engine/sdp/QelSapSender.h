#pragma once

#include <string>

#include "engine/core/QelModuleFactory.h"
#include "engine/sdp/InterProcCom.h"
#include "engine/sdp/QelSapData.h"
#include "engine/sdp/QelSdpData.h"
#include "wintools/ThreadCtrl.h"

namespace Qelcaster::sdp {

// Holds the session's description and, from Start to Terminate, announces it once a second
// (RFC 2974). One thread controls it, and changes message and sender only while the worker is
// stopped. The lock guards the text, which any thread may read.
class CQelSapSender final : public WinTools::CThreadCtrl {
 public:
  ~CQelSapSender() override;

  // Withdraws what is announced and prepares this session in its place, under the next version,
  // which is written into the record. Once the text is made, it stays even if the rest fails.
  HRESULT PutSdpData(CQelSdpData* pSession, const qelcaster_config* pConfig);
  std::string GetSdpString();

  HRESULT Start() override;
  // Ends a running announcement with deletion messages.
  HRESULT Terminate();

 private:
  HRESULT Stop() override { return Terminate(); }
  HRESULT process() override;

  void UpdateSdpVersion(CQelSdpData& session) const;
  void MakeMessage(const CQelSdpData& session);
  HRESULT MakeSender(const qelcaster_config& streamConfig, const std::string& origin);
  HRESULT SendAnnounce();

  InterProcCom m_counter;
  CQelSapData m_message;
  ModulePtr m_pSender;
  int m_nLastVersion = -1;

  CCritSecObj m_textLock;
  std::string m_text;
};

}  // namespace Qelcaster::sdp
