/*
 * A packetizer is taken from the real registration table, set up and started, with the rig itself
 * as the next stage, so that samples put in at the front come back as a list of packets. The order
 * of the set-up matters: the size must be configured before Run, because a running packetizer
 * refuses a new one.
 */
#include "engine/packetizers/PacketizerRig.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "engine/packetizers/PacketizerTable.h"
#include "engine/parsers/mpeg4/CodeTables.h"

namespace Support {

using namespace Qelcaster;

QelStreamDescr DescribeStream(QelStreamType type, std::span<const BYTE> decoderConfig,
                              DWORD dwClockRate, DWORD dwChannels) {
  QelStreamDescr stream{
      .type = type, .dwClockRate = dwClockRate, .dwChannels = dwChannels, .dwStreamId = 0x11223344};
  stream.SetDecoderConfig(decoderConfig);
  return stream;
}

CQelRenderConfig WithPacketSize(WORD wMaxPacketSize) {
  CQelRenderConfig config;
  config.wMaxPacketSize = wMaxPacketSize;
  return config;
}

PacketizerRig::PacketizerRig(const QelStreamDescr& stream, const qelcaster_config& config) {
  CQelModuleFactory factory;
  Paketizers::RegisterPacketizers(factory);
  m_pPacketizer = factory.GetPacketizer(stream.type, config.transport);
  if (!m_pPacketizer) throw std::runtime_error("no packetizer is registered for the stream");

  m_pPacketizer->Initialize(stream);
  if (const std::string text = Configure(config); text != kNoErrorText) {
    throw std::runtime_error(text);
  }
  // Comes after both throws, since a constructor that throws gets no destructor call to free the
  // table.
  InitDmvLengthTable();
  m_pPacketizer->SetNext(this);
  m_pPacketizer->Run(0);
}

PacketizerRig::~PacketizerRig() { FreeDmvLengthTable(); }

void PacketizerRig::Put(std::span<const BYTE> sample, LONGLONG llTime) {
  m_pPacketizer->PutData(sample.data(), static_cast<DWORD>(sample.size()), llTime);
}

void PacketizerRig::Play(const std::vector<ClipSample>& samples) {
  // A sample without a time is passed on as kNoTime, not as zero, which would be a real time.
  for (const ClipSample& sample : samples) Put(sample.data, sample.time.value_or(kNoTime));
  m_pPacketizer->EndOfStream();
}

std::string PacketizerRig::Configure(const qelcaster_config& config) {
  std::string text = kNoErrorText;
  if (m_pPacketizer->SetConfig(config) == S_OK) {
    // Changes only on success, so after a refusal packets are still measured against the size in
    // force.
    m_dwMaxPacketSize = config.wMaxPacketSize;
  } else {
    m_pPacketizer->GetLastError(text);
  }
  return text;
}

// Leaves an empty list behind, so each call returns just what was sent since the one before.
std::vector<Bytes> PacketizerRig::TakeRaw() { return std::exchange(m_packets, {}); }

HRESULT PacketizerRig::PutData(const BYTE* pData, DWORD dwLength, LONGLONG llTime) {
  // Does not stop the test; the packet that is too long is still stored and can be examined.
  EXPECT_LE(dwLength, m_dwMaxPacketSize);
  m_packets.emplace_back(pData, pData + dwLength);
  m_llLastTime = llTime;
  return S_OK;
}

}  // namespace Support
