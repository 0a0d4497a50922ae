#include "support/Clip.h"

#include <sstream>
#include <stdexcept>

#include "platform/Module.h"
#include "support/Process.h"

namespace Support {
namespace {

std::string ReadClipFile(const std::string& name) {
  const std::filesystem::path program = GetModulePath(nullptr);
  std::string content = ReadTextFile((program.parent_path() / "clips" / name).string());
  if (content.empty()) throw std::runtime_error("the build has not made the clip " + name);
  return content;
}

ClipSample ReadSample(std::istream& indexLine, std::istream& samples) {
  std::size_t size = 0;
  indexLine >> size;
  ClipSample sample{Bytes(size), std::nullopt};
  if (LONGLONG llTime = 0; indexLine >> llTime) sample.time = llTime;
  if (!samples.read(reinterpret_cast<char*>(sample.data.data()), std::ssize(sample.data))) {
    throw std::runtime_error("a clip's index does not fit its samples");
  }
  return sample;
}

}  // namespace

Clip Clip::Load(const std::string& name) {
  Clip clip;
  const std::string file = ReadClipFile(name);
  clip.file.assign(file.begin(), file.end());

  std::istringstream samples(ReadClipFile(name + ".samples"));
  std::istringstream index(ReadClipFile(name + ".index"));
  for (std::string key, value; index >> key >> std::ws && std::getline(index, value);) {
    std::istringstream line(value);
    if (key == "codec") line >> clip.codec;
    if (key == "rate") line >> clip.dwSampleRate;
    if (key == "channels") line >> clip.dwChannels;
    if (key == "config") clip.config = FromHex(value);
    if (key == "sample") clip.samples.push_back(ReadSample(line, samples));
  }
  return clip;
}

Bytes Clip::GetStream() const { return Recut(samples, Cut::kWhole).front().data; }

std::vector<ClipSample> Recut(const std::vector<ClipSample>& samples, Cut cut) {
  if (cut == Cut::kByFrame) return samples;

  // Sizes of every order of magnitude, from one byte to several frames.
  std::mt19937 random;
  const auto nextSize = [&]() -> std::size_t {
    if (cut == Cut::kAtRandom) return 1 + random() % (2u << random() % 14);
    return cut == Cut::kByByte ? 1 : SIZE_MAX;
  };

  std::vector<ClipSample> pieces;
  std::size_t room = 0;
  for (const ClipSample& sample : samples) {
    for (std::span<const BYTE> rest = sample.data; !rest.empty();) {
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
