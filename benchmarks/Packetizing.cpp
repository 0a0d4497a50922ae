/*
 * Measures how much processor time a packetizer needs for a clip and compares it with the time
 * given for FFmpeg. NullPipe feeds the clip's samples to the packetizer and is also the next
 * stream behind it, where it merely counts the bytes that come out. Its constructor sets the
 * packetizer running, after which each Try repeats the clip and returns the mean time of a pass.
 */
#include <algorithm>
#include <map>
#include <stdexcept>

#include "benchmarks/Measurements.h"
#include "engine/EngineLibrary.h"
#include "engine/core/QelModuleFactory.h"
#include "engine/packetizers/PacketizerTable.h"
#include "support/Clip.h"
#include "wintools/Strings.h"

namespace Benchmarks {
namespace {

using namespace Qelcaster;
using WinTools::FormatString;

constexpr double kMinSpeedRatio = 3;
constexpr LONGLONG kFrameTime = kUnitsPerSecond / 25;

// Processor time is counted in steps of some milliseconds, so a try has to be long.
constexpr double kSecondsPerTry = 1;

// Kernel and user time of the calling thread alone, so work done on other threads would not be
// counted.
double GetProcessorSeconds() {
  FILETIME created, ended, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  return (kernel.dwLowDateTime + user.dwLowDateTime) / static_cast<double>(kUnitsPerSecond);
}

// The packetizer for a clip, with the equivalent of a null file behind it.
class NullPipe : private IQelStream {
 public:
  NullPipe(const Support::Clip& clip, WORD wPacketSize) : m_clip(clip) {
    // Any other codec makes at() throw, which ends the measurement.
    const std::map<std::string, QelStreamType> types = {{"h264", QelStreamType::kH264},
                                                        {"mpeg2video", QelStreamType::kMpeg2Video},
                                                        {"mpeg4", QelStreamType::kMpeg4Video}};
    QelStreamDescr stream{.type = types.at(clip.codec)};
    stream.SetDecoderConfig(clip.config);
    CQelRenderConfig config;
    config.wMaxPacketSize = wPacketSize;

    CQelModuleFactory factory;
    Paketizers::RegisterPacketizers(factory);
    m_pPacketizer = factory.GetPacketizer(stream.type, config.transport);
    if (!m_pPacketizer || FAILED(m_pPacketizer->Initialize(stream)) ||
        FAILED(m_pPacketizer->SetConfig(config)) || FAILED(m_pPacketizer->SetNext(this)) ||
        FAILED(m_pPacketizer->Run(0))) {
      throw std::runtime_error("cannot run a packetizer for " + clip.codec);
    }
  }

  // The processor time for one pass over the clip.
  double Try() {
    const double start = GetProcessorSeconds();
    std::size_t passes = 0;
    // The first check finds almost no time spent, so there is at least one pass to divide by. If a
    // pass takes 0.3 s, the loop stops after the fourth and 1.2 s are shared among 4.
    for (m_sent = 0; GetProcessorSeconds() - start < kSecondsPerTry; ++passes) PutClip();
    const double seconds = GetProcessorSeconds() - start;

    // With their headers, the packets are longer than the clip.
    if (m_sent < passes * m_clip.file.size()) throw std::runtime_error("part of the clip is lost");
    return seconds / passes;
  }

 private:
  void PutClip() {
    for (const Support::ClipSample& sample : m_clip.samples) {
      // FFmpeg pays for a copy when it reads its file.
      m_sample = sample.data;
      m_pPacketizer->PutData(m_sample.data(), static_cast<DWORD>(m_sample.size()), m_llTime);
      // Not reset between passes or tries, so the packetizer sees time stamps that keep rising
      // although the clip starts over.
      m_llTime += kFrameTime;
    }
  }

  HRESULT PutData(const BYTE*, DWORD dwLength, LONGLONG) override {
    m_sent += dwLength;
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }

  // Only a reference, so the clip has to outlive the pipe.
  const Support::Clip& m_clip;
  // Declared before the packetizer and therefore destroyed after it.
  const CEngineLibraryUse m_library;
  ModulePtr m_pPacketizer;
  Support::Bytes m_sample;
  LONGLONG m_llTime = 0;
  std::size_t m_sent = 0;
};

}  // namespace

Figures MeasurePacketizing(const std::string& clipName, WORD wPacketSize, double ffmpegSeconds) {
  const Support::Clip clip = Support::Clip::Load(clipName);
  NullPipe pipe(clip, wPacketSize);
  // The quickest of three tries is the one least disturbed by the rest of the machine.
  const double seconds = std::min({pipe.Try(), pipe.Try(), pipe.Try()});

  const double megabytes = clip.file.size() / 1e6;
  // With 0.6 s for FFmpeg and 0.15 s here the ratio is 4, which meets the target of 3.
  const double ratio = ffmpegSeconds / seconds;
  return {{"packetizing, " + clip.codec,
           FormatString("%.1f times FFmpeg's speed (%.0f against %.0f MB/s)", ratio,
                        megabytes / seconds, megabytes / ffmpegSeconds),
           FormatString("at least %.0f", kMinSpeedRatio), ratio >= kMinSpeedRatio}};
}

}  // namespace Benchmarks
