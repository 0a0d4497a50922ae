#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/Bytes.h"

namespace Support {

struct ClipSample {
  Bytes data;
  std::optional<LONGLONG> time;
};

// A clip of tests/clips/CMakeLists.txt, as FFmpeg has taken it apart. A test program that loads
// one NEEDS clips.
struct Clip {
  static Clip Load(const std::string& name);

  // All samples, back to back.
  Bytes GetStream() const;

  Bytes file;
  std::string codec;
  DWORD dwSampleRate = 0;
  DWORD dwChannels = 0;
  Bytes config;  // FFmpeg's "extradata".
  std::vector<ClipSample> samples;
};

// Ways to deliver one stream that must all give the same units.
enum class Cut { kWhole, kByFrame, kByByte, kAtRandom };
constexpr Cut kAllCuts[] = {Cut::kWhole, Cut::kByFrame, Cut::kByByte, Cut::kAtRandom};

// A piece has the time of the sample in which it begins.
std::vector<ClipSample> Recut(const std::vector<ClipSample>& samples, Cut cut);

}  // namespace Support
