// Plays a script to the packetizer that is registered for its stream. The sanitizers watch the
// code, and a receiver the packets.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/packetizers/PacketizerTable.h"
#include "engine/packetizers/QelBaseRtpPacketizer.h"
#include "engine/parsers/mpeg4/CodeTables.h"
#include "engine/sdp/SpropParameterSets.h"
#include "fuzz/Script.h"

namespace Fuzz {
namespace {

using namespace Qelcaster;
using Paketizers::CQelBasePacketizer;

// By stream type; the last is for an unknown stream.
constexpr std::string_view kParserNames[] = {"none", "none", "mp2t", "mp4v", "aac", "h264", "h263",
                                             "amr",  "mpa",  "mpa",  "mpv",  "mpv", "latm", "none"};
// The index of the last name, 13.
constexpr BYTE kUnknownStream = std::size(kParserNames) - 1;

// Scripts for other parsers are turned away, so a finding plays the same with or without this.
std::optional<std::string_view> g_onlyParser;

// Aborts so that the fuzzer notices the fault and keeps the input that led to it.
void Require(bool bCondition, const char* szFault) {
  if (bCondition) return;
  std::fprintf(stderr, "Finding: %s\n", szFault);
  std::abort();
}

// Both ends of the packetizer: it feeds the samples in and, as the next stream, gets the packets
// back in its own PutData, where they are checked.
class Player final : private IQelStream {
 public:
  Player(const QelStreamDescr& stream, QelTransport transport)
      : m_pModule(CQelModuleFactory::GetInstance().GetPacketizer(stream.type, transport)),
        m_transport(transport) {
    // There may be no packetizer for a pair of stream type and transport. Play then does nothing.
    if (!m_pModule) return;
    m_pModule->Initialize(stream);
    m_pModule->SetNext(this);
  }

  // A refused configuration leaves the packetizer without any, which it has to survive too.
  void Play(const Settings& settings, std::span<const BYTE> steps) {
    if (!m_pModule) return;
    Configure(settings);
    m_pModule->Run(0);
    while (!steps.empty()) {
      std::span<const BYTE> sample;
      const auto step = TakeRecord<Step>(steps, sample);
      // The action comes before the step's data, so a sample can arrive right after a flush, a
      // stop or a new configuration.
      Act(step);
      // Size 0 stands for the whole sample. Otherwise 120 bytes in pieces of 50 go in as 50, 50
      // and 20, all with the same time.
      Put(sample, step.pieceSize == 0 ? sample.size() : step.pieceSize, step.llTime);
    }
    // Brings out what the packetizer still holds, so that this is checked too.
    m_pModule->EndOfStream();
  }

 private:
  void Configure(const Settings& settings) {
    qelcaster_config config;
    config.transport = m_transport;
    config.wMaxPacketSize = settings.wMaxPacketSize;
    config.timeSource = static_cast<QelTimeSource>(settings.timeSource % 4);
    config.dwTsPackets = settings.tsPackets;
    // The limit changes with an accepted configuration alone. Until the first one it is 0, so any
    // packet that comes out before is a finding.
    if (m_pModule->SetConfig(config) == S_OK) m_dwSizeLimit = config.GetPacketSizeLimit();
  }

  void Act(const Step& step) {
    switch (step.action) {
      case Action::kNone:
        break;
      case Action::kFlush:
        m_pModule->Flush();
        break;
      case Action::kEndOfStream:
        m_pModule->EndOfStream();
        break;
      case Action::kDrop:
        // The cast is not checked at run time, so each packetizer that gets registered has to
        // derive from CQelBasePacketizer.
        static_cast<CQelBasePacketizer&>(*m_pModule)
            .DropSample(static_cast<QelDropMode>(step.dropMode % 4));
        break;
      case Action::kStop:
        m_pModule->Stop();
        break;
      case Action::kRestart:
        m_pModule->Run(step.llTime);
        break;
      case Action::kReconfigure:
        // No run follows, so the next samples meet a paused packetizer unless a later step
        // restarts it.
        m_pModule->Pause();
        Configure(step.settings);
        break;
    }
  }

  void Put(std::span<const BYTE> sample, std::size_t pieceSize, LONGLONG llTime) {
    // An empty sample puts nothing, and this also keeps a piece size of 0 from looping without
    // end.
    while (!sample.empty()) {
      // In a block of its own, a read beyond the sample or after the call is found.
      const std::span<const BYTE> bytes = sample.first(std::min(pieceSize, sample.size()));
      const std::vector<BYTE> piece(bytes.begin(), bytes.end());
      m_pModule->PutData(piece.data(), static_cast<DWORD>(piece.size()), llTime);
      sample = sample.subspan(piece.size());
    }
  }

  HRESULT PutData(const BYTE* pData, DWORD dwLength, LONGLONG /*llTime*/) override {
    const bool bRaw = m_transport == QelTransport::kUdp || m_transport == QelTransport::kTcp;
    Require(dwLength <= m_dwSizeLimit, "a packet is over the size limit");
    // An RTP packet must be longer than its header, a raw one just not empty.
    Require(dwLength > (bRaw ? 0 : Paketizers::kRtpHeaderSize), "a packet has no payload");
    m_lastPacket.assign(pData, pData + dwLength);  // So that all of it is read.
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }

  // Declared before m_transport and so initialized first, which is why the constructor passes on
  // its parameter and not the member.
  const ModulePtr m_pModule;
  const QelTransport m_transport;
  DWORD m_dwSizeLimit = 0;
  std::vector<BYTE> m_lastPacket;
};

void PlayScript(std::span<const BYTE> script) {
  std::span<const BYTE> decoderConfig;
  // The first record is the setup, and its data is the decoder configuration. What remains in
  // script are the steps.
  const auto setup = TakeRecord<Setup>(script, decoderConfig);
  // Any higher number counts as unknown: 200 becomes 13. Below, such a stream keeps the type that
  // its description starts with.
  const BYTE type = std::min(setup.streamType, kUnknownStream);
  if (g_onlyParser && g_onlyParser != kParserNames[type]) return;

  QelStreamDescr stream;
  if (type != kUnknownStream) stream.type = static_cast<QelStreamType>(type);
  stream.dwClockRate = setup.dwClockRate;
  stream.dwChannels = setup.dwChannels;
  stream.SetDecoderConfig(decoderConfig);
  // Other lengths leave the description's own default in place.
  if (setup.nalLengthSize >= 1 && setup.nalLengthSize <= 4) {
    stream.dwNalLengthSize = setup.nalLengthSize;
  }

  // The result is not used. The call puts the same decoder configuration through this parser as
  // well, after the length size is known.
  if (stream.type == QelStreamType::kH264) sdp::GetSpropParameterSets(stream);
  // The remainder maps any byte to one of four transports. The player lives for one script, so it
  // carries nothing over to the next.
  Player(stream, static_cast<QelTransport>(setup.transport % 4)).Play(setup.settings, script);
}

void ReadOption(std::string_view argument) {
  constexpr std::string_view kOption = "--parser=";
  if (!argument.starts_with(kOption)) return;
  // A view into the program's arguments, which last as long as the process. It reaches to the end
  // of the argument, so data() is terminated and can be printed.
  g_onlyParser = argument.substr(kOption.size());
  // A misspelt name would turn every script away and look like a run without findings.
  if (std::ranges::count(kParserNames, *g_onlyParser) > 0) return;
  std::fprintf(stderr, "There is no parser \"%s\".\n", g_onlyParser->data());
  std::exit(EXIT_FAILURE);
}

}  // namespace

// libFuzzer calls this once, before the first input. Without the registration no script would find
// a packetizer, and the length table has to be filled before a parser uses it.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv) {
  for (const char* szArgument : std::span(*pArgv, *pArgc)) ReadOption(szArgument);
  Paketizers::RegisterPacketizers(CQelModuleFactory::GetInstance());
  InitDmvLengthTable();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const BYTE* pData, std::size_t size) {
  PlayScript({pData, size});
  return 0;
}

}  // namespace Fuzz
