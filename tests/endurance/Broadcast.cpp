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

void Feed(std::stop_token stop, const Clip& clip, TestSource& source) {
  const REFERENCE_TIME duration = GetSampleDuration(clip);
  for (std::size_t i = 0; !stop.stop_requested(); ++i) {
    source.Deliver(clip.samples[i % clip.samples.size()].data, i * duration, duration);
  }
}

void ReadStatus(std::stop_token stop, const Parameters& params) {
  using namespace QelParam;
  while (!stop.stop_requested()) {
    for (const GUID& id : {kStatus, kSdp, kBitrate, kBufferUsage}) params.Get(id);
    Sleep(1);
  }
}

}  // namespace

Broadcast::Broadcast(IFilterGraph* pGraph)
    : ModuleHost(pGraph), m_statusReader(ReadStatus, std::cref(m_params)) {
  Apply(QelParam::kEnableRtcp, QelValue::kOn);
}

void Broadcast::AddClip(const Clip& clip) {
  m_inputs.push_back({clip, Connect(GetMediaType(clip)), {}});
}

void Broadcast::Run() {
  RunGraph();
  for (Input& input : m_inputs) {
    input.feeder = std::jthread(Feed, std::cref(input.clip), std::ref(input.source));
  }
}

// The stop meets the deliveries wherever they happen to be.
void Broadcast::Stop() {
  m_graph.Control().Stop();
  for (Input& input : m_inputs) input.feeder = {};
}

}  // namespace Endurance
