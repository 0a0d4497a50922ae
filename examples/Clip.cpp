/*
 * Loads an unpacked clip from a text index and a binary file of samples, and converts its decoder
 * configuration for a media type. Each index line is a key with its values, and its sample lines
 * give the sizes by which the binary file is cut up.
 */
#include "examples/Clip.h"

#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace Example {
namespace {

std::vector<BYTE> ReadHex(std::istream& line) {
  std::vector<BYTE> bytes;
  // The width holds for one extraction only, so it is set anew each time: "0164" is read as 01 and
  // 64.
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
  // Reads on from where the last sample ended, so the index must list the samples in the order of
  // the file.
  samples.read(reinterpret_cast<char*>(sample.data.data()), std::ssize(sample.data));
  return sample;
}

// An MP4 file has the parameter sets in an AVCDecoderConfigurationRecord (ISO/IEC 14496-15).
// DirectShow wants only the sets, each behind its two-byte length.
std::vector<BYTE> ExtractParameterSets(const std::vector<BYTE>& record) {
  constexpr std::size_t kFirstCount = 5;
  std::vector<BYTE> sets;
  std::size_t next = kFirstCount;
  for (const int nCountMask : {0x1F, 0xFF}) {  // Sequence parameter sets, then picture ones.
    for (int nLeft = record.at(next++) & nCountMask; nLeft > 0; --nLeft) {
      // Length bytes 00 19 stand for 25 bytes, so the end is 27 past next and the length is copied
      // too. In a record cut short, at() throws.
      const std::size_t end = next + 2 + (record.at(next) << 8 | record.at(next + 1));
      while (next < end) sets.push_back(record.at(next++));
    }
  }
  return sets;
}

bool IsAvcRecord(const Clip& clip) {
  return clip.codec == "h264" && !clip.config.empty() && clip.config[0] == 1;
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
  // A short read leaves the stream failed, so this one check after the loop covers every sample.
  if (!samples || clip.samples.empty()) {
    throw std::runtime_error("cannot read " + path +
                             ".index and .samples; see scripts/unpack-clip");
  }
  return clip;
}

std::vector<BYTE> Clip::GetDecoderConfig() const {
  return IsAvcRecord(*this) ? ExtractParameterSets(config) : config;
}

// ISO/IEC 14496-15, 5.2.4.1: lengthSizeMinusOne is in the low bits of the record's fifth byte.
DWORD Clip::GetNalLengthSize() const {
  constexpr std::size_t kLengthSizeByte = 4;
  if (!IsAvcRecord(*this) || config.size() <= kLengthSizeByte) return 0;
  return (config[kLengthSizeByte] & 3) + 1;
}

}  // namespace Example
