/*
 * Loads a clip from the folder beside the test program and cuts its samples into pieces of other
 * sizes. Recut fills one piece at a time across sample borders, and GetStream takes its whole cut
 * as the joined stream.
 */
#include "support/Clip.h"

#include "platform/Module.h"
#include "support/Process.h"

namespace Support {

std::filesystem::path GetClipPath(const std::string& name) {
  const std::filesystem::path program = GetModulePath(nullptr);
  return program.parent_path() / "clips" / name;
}

Clip Clip::Load(const std::string& name) {
  const std::string path = GetClipPath(name).string();
  const std::string file = ReadTextFile(path);
  return {Example::Clip::Load(path), Bytes(file.begin(), file.end())};
}

// Needs at least one byte of data, since this cut makes no piece for empty samples.
Bytes Clip::GetStream() const { return Recut(samples, Cut::kWhole).front().data; }

std::vector<ClipSample> Recut(const std::vector<ClipSample>& samples, Cut cut) {
  if (cut == Cut::kByFrame) return samples;

  // Sizes of every order of magnitude, from one byte to several frames.
  std::mt19937 random;
  const auto nextSize = [&]() -> std::size_t {
    // The shift gives a power of two from 2 to 16384, so sizes run from 1 to 16384.
    if (cut == Cut::kAtRandom) return 1 + random() % (2u << random() % 14);
    return cut == Cut::kByByte ? 1 : SIZE_MAX;
  };

  std::vector<ClipSample> pieces;
  std::size_t room = 0;
  for (const ClipSample& sample : samples) {
    for (std::span<const BYTE> rest = sample.data; !rest.empty();) {
      // If the first room is 4, samples of 3 and 2 bytes give a first piece of 4 bytes; the next
      // begins in the second sample and has its time.
      if (room == 0) {
        pieces.push_back({{}, sample.time});
        room = nextSize();
      }
      const std::size_t taken = std::min(room, rest.size());
      Append(pieces.back().data, rest.first(taken));
      rest = rest.subspan(taken);
      room -= taken;
    }
  }
  return pieces;
}

}  // namespace Support
