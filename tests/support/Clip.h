#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "examples/Clip.h"
#include "support/Bytes.h"

namespace Support {

using Example::ClipSample;

// The file of a clip of tests/clips/CMakeLists.txt, as FFmpeg has made it.
std::filesystem::path GetClipPath(const std::string& name);

// A clip of tests/clips/CMakeLists.txt, as FFmpeg has taken it apart. A test program that loads
// one NEEDS clips.
struct Clip : Example::Clip {
  static Clip Load(const std::string& name);

  // All samples, back to back.
  Bytes GetStream() const;

  Bytes file;
};

// Ways to deliver one stream that must all give the same units.
enum class Cut { kWhole, kByFrame, kByByte, kAtRandom };
constexpr Cut kAllCuts[] = {Cut::kWhole, Cut::kByFrame, Cut::kByByte, Cut::kAtRandom};

// A piece has the time of the sample in which it begins.
std::vector<ClipSample> Recut(const std::vector<ClipSample>& samples, Cut cut);

}  // namespace Support
