#include "endurance/Broadcast.h"

#include <stdexcept>

#include "filter/MediaTypes.h"
#include "platform/ReferenceTime.h"

namespace Endurance {
namespace {

using namespace Support;

CMediaType GetMediaType(const Clip& clip) {
  if (clip.codec == "transport") return StreamType(MEDIASUBTYPE_MPEG2_TRANSPORT);
  if (clip.codec == "mpeg2video") return VideoType(MEDIASUBTYPE_MPEG2_VIDEO);
  if (clip.codec == "h264") return VideoType(MakeSubtype("AVC1"), clip.config);
  if (clip.codec == "aac") return AacType();
  throw std::invalid_argument("no media type for " + clip.codec);
}

// The clips have 25 pictures a second, and an AAC frame has 1024 samples.
REFERENCE_TIME GetSampleDuration(const Clip& clip) {
  return clip.codec == "aac" ? 1024 * kUnitsPerSecond / clip.dwSampleRate : kUnitsPerSecond / 25;
}

void DeliverSample(const Clip& clip, std::size_t number, TestSource& source) {
  const REFERENCE_TIME duration = GetSampleDuration(clip);
  source.Deliver(clip.samples[number % clip.samples.size()].data, number * duration, duration);
}

void ReadStatus(const Parameters& params) {
  using namespace QelParam;
  for (const GUID& id : {kStatus, kSdp, kBitrate, kBufferUsage}) params.Get(id);
  Sleep(1);
}

}  // namespace

Broadcast::Broadcast(IFilterGraph* pGraph)
    : ModuleHost(pGraph), m_statusReader([this] { ReadStatus(m_params); }) {
  Apply(QelParam::kEnableRtcp, QelValue::kOn);
}

void Broadcast::AddClip(const Clip& clip) {
  m_inputs.push_back({clip, Connect(GetMediaType(clip))});
}

void Broadcast::Run() {
  RunGraph();
  for (const Input& input : m_inputs) {
    m_feeders.emplace_back(
        [input, next = 0uLL]() mutable { DeliverSample(input.clip, next++, input.source); });
  }
}

// The stop meets the deliveries wherever they happen to be.
void Broadcast::Stop() {
  m_graph.Control().Stop();
  m_feeders.clear();
}

}  // namespace Endurance
