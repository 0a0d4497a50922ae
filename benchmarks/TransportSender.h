#pragma once

#include "benchmarks/Measurements.h"
#include "support/ModuleHost.h"

namespace Benchmarks {

constexpr std::size_t kTsPacketSize = 188;
constexpr std::size_t kDatagramSize = 7 * kTsPacketSize;

// Null packets (ISO/IEC 13818-1, 2.4.3.3), enough for so many datagrams.
Support::Bytes MakeTransportStream(std::size_t datagrams);

Figure CountLosses(const std::string& name, std::size_t sent, std::size_t arrived);

// The running module, which sends a transport stream and nothing else to a port of this machine.
class TransportSender : private Support::ModuleHost {
 public:
  TransportSender(WORD wPort, QelValue::Switch smoothing);

  void Deliver(const Support::Bytes& sample) { m_source.Deliver(sample); }
  void EndStream() { m_source.Peer()->EndOfStream(); }

 private:
  Support::TestSource& m_source = Connect({MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT});
};

}  // namespace Benchmarks
