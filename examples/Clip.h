#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace Example {

struct ClipSample {
  std::vector<BYTE> data;
  std::optional<LONGLONG> time;  // In units of 100 ns.
};

// One stream, as a demultiplexer would deliver it.
struct Clip {
  // Reads what scripts/unpack-clip has made of the media file at this path. Throws on failure.
  static Clip Load(const std::string& path);

  // The configuration in the form that a media type carries.
  std::vector<BYTE> GetDecoderConfig() const;
  // For H.264 behind lengths, the bytes of each, which MPEG2VIDEOINFO keeps in dwFlags; else 0.
  DWORD GetNalLengthSize() const;

  std::string codec;
  DWORD dwSampleRate = 0;
  DWORD dwChannels = 0;
  std::vector<BYTE> config;  // FFmpeg's "extradata".
  std::vector<ClipSample> samples;
};

}  // namespace Example
