#pragma once

#include "engine/core/QelBaseModule.h"
#include "engine/core/SampleDescr.h"
#include "engine/packetizers/QelDump.h"
#include "engine/parsers/BaseParser.h"

namespace Qelcaster::Paketizers {

constexpr DWORD DivideRoundingUp(DWORD dwDividend, DWORD dwDivisor) {
  return dwDividend / dwDivisor + (dwDividend % dwDivisor != 0);
}

// A module that turns samples into packets. The streaming thread holds the packetizer lock for a
// whole sample, also while it waits for room downstream. That lock guards all that a derived
// class and its parser keep, and is taken after the module lock.
class CQelBasePacketizer : public CQelBaseModule {
 public:
  // S_OK whatever becomes of the sample.
  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) override;
  HRESULT Flush() override;
  HRESULT Run(LONGLONG llStartTime) override;

  // Discards what is half done, as for a sample that was lost upstream.
  virtual void DropSample(QelDropMode /*dropMode*/) {}

 protected:
  HRESULT ValidateConfig(const qelcaster_config& /*config*/) override { return S_OK; }
  void OnChangeConfig(const qelcaster_config& /*config*/) override {}

  // The sample is never empty.
  virtual void ProcessSample(const CSampleDescr& sample) = 0;
  // Forgets the packet under construction.
  virtual void DiscardPacket() {}

  void DeliverToNext(const CSampleDescr& packet);

  CCritSecObj m_packetizerLock;

 private:
  CQelDump m_inputDump{"c:/InDump/InDump.dmp", false};
};

}  // namespace Qelcaster::Paketizers
