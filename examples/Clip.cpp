#include "examples/Clip.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace Example {
namespace {

std::vector<BYTE> ReadHex(std::istream& line) {
  std::vector<BYTE> bytes;
  for (std::string digits; line >> std::setw(2) >> digits;) {
    bytes.push_back(static_cast<BYTE>(std::stoi(digits, nullptr, 16)));
  }
  return bytes;
}

ClipSample ReadSample(std::istream& line, std::istream& samples) {
  std::size_t size = 0;
  line >> size;
  ClipSample sample{std::vector<BYTE>(size), std::nullopt};
  if (LONGLONG llTime = 0; line >> llTime) sample.time = llTime;
  samples.read(reinterpret_cast<char*>(sample.data.data()), std::ssize(sample.data));
  return sample;
}

}  // namespace

Clip Clip::Load(const std::string& path) {
  std::ifstream index(path + ".index");
  std::ifstream samples(path + ".samples", std::ios::binary);

  Clip clip;
  for (std::string key, value; index >> key && std::getline(index, value);) {
    std::istringstream line(value);
    if (key == "codec") line >> clip.codec;
    if (key == "rate") line >> clip.dwSampleRate;
    if (key == "channels") line >> clip.dwChannels;
    if (key == "config") clip.config = ReadHex(line);
    if (key == "sample") clip.samples.push_back(ReadSample(line, samples));
  }
  if (!samples || clip.samples.empty()) {
    throw std::runtime_error("cannot read " + path +
                             ".index and .samples; see scripts/unpack-clip");
  }
  return clip;
}

}  // namespace Example
