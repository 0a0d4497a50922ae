/*
 * Builds the DirectShow media type for a clip. The codec's name selects major type and subtype
 * from a table; video and audio then get a format block, which is a fixed header followed by the
 * decoder configuration. A transport, program or system stream has no such block and keeps the
 * zeroed format fields.
 */
#include "examples/ClipMediaType.h"

#include <dvdmedia.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "qelcaster/Qelcaster.h"

namespace Example {
namespace {

// The subtype that stands for a FOURCC or a wave-format tag.
GUID SubtypeOf(DWORD dwCode) {
  // PCM lends the part of the GUID that these subtypes share, and only the first field changes:
  // 0x00FF gives 000000FF-0000-0010-8000-00AA00389B71.
  GUID subtype = MEDIASUBTYPE_PCM;
  subtype.Data1 = dwCode;
  return subtype;
}

struct Codec {
  std::string_view name;  // FFmpeg's.
  GUID majorType;
  GUID subtype;
};

const Codec& FindCodec(const Clip& clip) {
  // Static, because the caller gets a reference to an entry.
  static const Codec codecs[] = {
      {"system", MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System},
      {"program", MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM},
      {"transport", MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT},
      {"mpeg1video", MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload},
      {"mpeg2video", MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO},
      {"mpeg4", MEDIATYPE_Video, SubtypeOf(MAKEFOURCC('m', 'p', '4', 'v'))},
      {"h263", MEDIATYPE_Video, SubtypeOf(MAKEFOURCC('H', '2', '6', '3'))},
      {"h264", MEDIATYPE_Video, SubtypeOf(MAKEFOURCC('A', 'V', 'C', '1'))},
      {"mp2", MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload},
      {"mp3", MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload},
      {"aac", MEDIATYPE_Audio, SubtypeOf(0x00FF)},
      {"latm", MEDIATYPE_Audio, SubtypeOf(0x01FF)},  // Not "aac_latm", which has LOAS framing.
      {"amr_nb", MEDIATYPE_Audio, MEDIASUBTYPE_AMR_AltA},
      {"amr_wb", MEDIATYPE_Audio, MEDIASUBTYPE_AMR_AltB},
  };
  const auto it = std::ranges::find(codecs, clip.codec, &Codec::name);
  if (it == std::end(codecs)) throw std::runtime_error("Qelcaster does not stream " + clip.codec);
  return *it;
}

}  // namespace

ClipMediaType::ClipMediaType(const Clip& clip) : AM_MEDIA_TYPE{} {
  const Codec& codec = FindCodec(clip);
  majortype = codec.majorType;
  subtype = codec.subtype;

  if (majortype == MEDIATYPE_Video) {
    const std::vector<BYTE> config = clip.GetDecoderConfig();
    MPEG2VIDEOINFO video{};
    video.cbSequenceHeader = static_cast<DWORD>(config.size());
    video.dwFlags = clip.GetNalLengthSize();
    // The header ends where dwSequenceHeader begins, so that the configuration takes the place of
    // that array. With sizeof it would start too late.
    SetFormat(FORMAT_MPEG2Video, &video, offsetof(MPEG2VIDEOINFO, dwSequenceHeader), config);
  } else if (majortype == MEDIATYPE_Audio) {
    // MPEG-2 added the sample rates below 32 kHz.
    const bool bMpeg = subtype == MEDIASUBTYPE_MPEG1AudioPayload;
    // MP3 at 24,000 Hz thus gets the MPEG-2 subtype, while at 44,100 Hz it keeps the one from the
    // table.
    if (bMpeg && clip.dwSampleRate < 32'000) subtype = MEDIASUBTYPE_MPEG2_AUDIO;

    // Qelcaster takes no audio type without extra bytes, even for a codec that needs none.
    const std::vector<BYTE> config = clip.config.empty() ? std::vector<BYTE>(1) : clip.config;
    WAVEFORMATEX audio{};
    audio.nChannels = static_cast<WORD>(clip.dwChannels);
    audio.nSamplesPerSec = clip.dwSampleRate;
    // Counts the extra bytes alone, without the WAVEFORMATEX before them.
    audio.cbSize = static_cast<WORD>(config.size());
    SetFormat(FORMAT_WaveFormatEx, &audio, sizeof(audio), config);
  }
}

void ClipMediaType::SetFormat(const GUID& type, const void* pHeader, std::size_t headerSize,
                              const std::vector<BYTE>& config) {
  const auto* pBytes = static_cast<const BYTE*>(pHeader);
  m_format.assign(pBytes, pBytes + headerSize);
  m_format.insert(m_format.end(), config.begin(), config.end());
  formattype = type;
  // Taken only after the last insertion, which may have moved the buffer. The vector owns this
  // memory, so nobody may free it through the media type.
  pbFormat = m_format.data();
  cbFormat = static_cast<ULONG>(m_format.size());
}

}  // namespace Example
