/*
 * Turns a DirectShow media type into the engine's description of a stream. The major type chooses
 * one of three builders; each looks the subtype up in a table and takes the stream id from the
 * settings, and those for video and audio also take the decoder configuration from the end of the
 * format block. Variable parts are read through spans cut to the block's real size, so a wrong
 * length gives an empty span or a 0. When a builder returns false, its half-filled description is
 * thrown away.
 */
#include "filter/StreamDescrBuilders.h"

#include <dshow.h>
#include <dvdmedia.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "qelcaster/MediaSubtypes.h"
#include "wintools/ByteOrder.h"

namespace QLC {
namespace {

using Qelcaster::QelStreamDescr;
using Qelcaster::QelStreamType;
using enum QelStreamType;

struct TypeRow {
  GUID subtype;
  QelStreamType type;
};

// GUIDs are compared exactly, so a code that comes in both cases has a row for each.
// MEDIASUBTYPE_MPEG1Packet also stands in the audio table with another result, so the two tables
// cannot be merged.
const TypeRow kVideoSubtypes[] = {
    {MakeSubtype("mp4v"), kMpeg4Video},
    {MakeSubtype("MP4V"), kMpeg4Video},
    {MEDIASUBTYPE_MP4V_Alt, kMpeg4Video},
    {MakeSubtype("divx"), kMpeg4Video},
    {MEDIASUBTYPE_H264_AltA, kH264},
    {MEDIASUBTYPE_H264_AltB, kH264},
    {MakeSubtype("AVC1"), kH264},
    {MEDIASUBTYPE_H264_AltC, kH264},
    {MakeSubtype("VSSH"), kH264},
    {MakeSubtype("H263"), kH263},
    {MakeSubtype("h263"), kH263},
    {MEDIASUBTYPE_MPEG1Video, kMpeg1Video},
    {MEDIASUBTYPE_MPEG1Packet, kMpeg1Video},
    {MEDIASUBTYPE_MPEG1Payload, kMpeg1Video},
    {MEDIASUBTYPE_MPEG2_VIDEO, kMpeg2Video},
};

const TypeRow kAudioSubtypes[] = {
    {MakeSubtype(0x00FF), kAac},
    {MakeSubtype(0x0180), kAac},
    {MakeSubtype(0xA106), kAac},
    {MakeSubtype(0x01FF), kLatm},
    {MEDIASUBTYPE_AMR_AltA, kAmr},
    {MEDIASUBTYPE_AMR_AltB, kAmr},
    {MakeSubtype(0x00FE), kAmr},
    {MEDIASUBTYPE_MPEG1AudioPayload, kMpeg1Audio},
    {MEDIASUBTYPE_MPEG1Audio, kMpeg1Audio},
    {MEDIASUBTYPE_MPEG1Packet, kMpeg1Audio},
    {MEDIASUBTYPE_MPEG2_AUDIO, kMpeg2Audio},
};

// The format tag of the WAVEFORMATEX decides when the subtype does not.
constexpr TypeRow kAudioFormatTags[] = {
    {MakeSubtype(0x00FF), kAac}, {MakeSubtype(0x0180), kAac}, {MakeSubtype(0xA106), kAac},
    {MakeSubtype(0x0006), kAac}, {MakeSubtype(0x0007), kAac}, {MakeSubtype(0x7A21), kAmr},
};

// Serves every major type other than video and audio.
const TypeRow kSystemSubtypes[] = {
    {MEDIASUBTYPE_MPEG1System, kMpeg1System},
    {MEDIASUBTYPE_MPEG1VideoCD, kMpeg1System},
    {MEDIASUBTYPE_MPEG2_PROGRAM, kMpeg2Program},
    {MEDIASUBTYPE_MPEG2_TRANSPORT, kMpeg2Transport},
    {MEDIASUBTYPE_MPEG2_TRANSPORT_Alt, kMpeg2Transport},
};

// The first matching row wins. On kUnknown the builders refuse the type, the audio one only after
// a second look by format tag.
QelStreamType FindStreamType(std::span<const TypeRow> rows, const GUID& subtype) {
  const auto found = std::ranges::find(rows, subtype, &TypeRow::subtype);
  return found == rows.end() ? kUnknown : found->type;
}

std::span<const BYTE> BytesAfter(std::span<const BYTE> block, std::size_t offset) {
  // subspan is undefined for an offset past the end, so the offset is capped: 88 in a block of 40
  // bytes gives an empty span.
  return block.subspan(std::min(offset, block.size()));
}

// A DWORD field of a format block; 0 when the block ends before the field does.
DWORD ReadField(std::span<const BYTE> block, std::size_t offset) {
  const std::span<const BYTE> field = BytesAfter(block, offset);
  DWORD dwValue = 0;
  // Copied rather than cast, for the field need not be aligned. With 10 bytes and offset 8, two
  // are left and the result stays 0.
  if (field.size() >= sizeof(dwValue)) std::memcpy(&dwValue, field.data(), sizeof(dwValue));
  return dwValue;
}

std::span<const BYTE> GetSequenceHeader(std::span<const BYTE> format) {
  const std::span<const BYTE> rest = BytesAfter(format, offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
  const DWORD dwLength = ReadField(format, offsetof(MPEG2VIDEOINFO, cbSequenceHeader));
  // A length beyond the block drops the header whole instead of cutting it: 40 declared with 30
  // left gives none.
  return rest.first(dwLength <= rest.size() ? dwLength : 0);
}

// MPEG2VIDEOINFO keeps in dwFlags the bytes of the length before each NAL unit of H.264. A value
// that no stream has, or a block too short to hold it, leaves the usual four.
DWORD FindNalLengthSize(const CMediaType& type) {
  if (type.formattype != FORMAT_MPEG2Video) return Qelcaster::kDefaultNalLengthSize;
  const DWORD dwFlags = ReadField(type.Format(), offsetof(MPEG2VIDEOINFO, dwFlags));
  return dwFlags == 1 || dwFlags == 2 ? dwFlags : Qelcaster::kDefaultNalLengthSize;
}

// Nothing for a kind of format that has no place for a decoder configuration.
std::optional<std::span<const BYTE>> FindVideoConfig(const CMediaType& type) {
  if (type.formattype == FORMAT_VideoInfo) {
    return BytesAfter(type.Format(), sizeof(VIDEOINFOHEADER));
  }
  if (type.formattype == FORMAT_VideoInfo2) {
    return BytesAfter(type.Format(), sizeof(VIDEOINFOHEADER2));
  }
  if (type.formattype == FORMAT_MPEG2Video) return GetSequenceHeader(type.Format());
  return std::nullopt;
}

// RFC 6184, 8.1: the three bytes after the NAL header of the sequence parameter set. That comes
// first in the block, behind a start code of three or four bytes or behind a 16-bit length.
DWORD FindProfileLevelId(std::span<const BYTE> config) {
  constexpr std::size_t kIdSize = 3;
  if (config.size() < kIdSize) return Qelcaster::kNoProfile;
  // For 00 00 00 01 67 42 E0 1E the prefix is 4, the NAL header follows it and the result is
  // 0x42E01E. For 00 19 67 42 00 1E the second byte is not 0, so the prefix is 2 and the result
  // 0x42001E.
  const std::size_t prefixSize = config[0] != 0 || config[1] != 0 ? 2 : config[2] != 0 ? 3 : 4;
  const std::span<const BYTE> id = BytesAfter(config, prefixSize + 1);
  return id.size() < kIdSize ? Qelcaster::kNoProfile : WinTools::LoadBigEndian<kIdSize>(id.data());
}

bool BuildVideoStreamDescr(const CMediaType& type, const CQelSettings& settings,
                           QelStreamDescr& stream) {
  stream.type = FindStreamType(kVideoSubtypes, type.subtype);
  const auto config = FindVideoConfig(type);
  // An empty configuration passes here; MPEG-4 video is refused only in a format with no place for
  // one. The other types go on without.
  if (stream.type == kUnknown || (stream.type == kMpeg4Video && !config)) return false;

  stream.dwStreamId = settings.nVideoSsrc;
  // Video can do without a block that is too long.
  if (config) stream.SetDecoderConfig(*config);
  if (stream.type == kH264) {
    // Must follow SetDecoderConfig, as the profile is read from what the description holds.
    stream.dwProfile = FindProfileLevelId(stream.GetDecoderConfig());
    stream.dwNalLengthSize = FindNalLengthSize(type);
  }
  return true;
}

bool BuildAudioStreamDescr(const CMediaType& type, const CQelSettings& settings,
                           QelStreamDescr& stream) {
  const std::span<const BYTE> config = BytesAfter(type.Format(), sizeof(WAVEFORMATEX));
  // At least one byte must follow the WAVEFORMATEX, which also proves the block long enough for
  // the copy below.
  if (type.formattype != FORMAT_WaveFormatEx || config.empty()) return false;
  WAVEFORMATEX wave;
  std::memcpy(&wave, type.pbFormat, sizeof(wave));

  stream.type = FindStreamType(kAudioSubtypes, type.subtype);
  if (stream.type == kUnknown) {
    // The tag is made into a subtype so that the same lookup serves: tag 0x7A21 gives kAmr.
    stream.type = FindStreamType(kAudioFormatTags, MakeSubtype(wave.wFormatTag));
  }
  stream.dwClockRate = wave.nSamplesPerSec;
  stream.dwChannels = wave.nChannels;
  stream.dwStreamId = settings.nAudioSsrc;
  return stream.type != kUnknown && stream.SetDecoderConfig(config);
}

bool BuildSystemStreamDescr(const CMediaType& type, const CQelSettings& settings,
                            QelStreamDescr& stream) {
  stream.type = FindStreamType(kSystemSubtypes, type.subtype);
  stream.dwStreamId = settings.nVideoSsrc;
  stream.dwProfile = 0;
  return stream.type != kUnknown;
}

}  // namespace

std::optional<QelStreamDescr> BuildStreamDescr(const CMediaType& type,
                                               const CQelSettings& settings) {
  const auto pfnBuild = type.majortype == MEDIATYPE_Video   ? BuildVideoStreamDescr
                        : type.majortype == MEDIATYPE_Audio ? BuildAudioStreamDescr
                                                            : BuildSystemStreamDescr;
  QelStreamDescr stream;
  if (!pfnBuild(type, settings, stream)) return std::nullopt;
  return stream;
}

DWORD MakeRandomStreamId() {
  GUID guid;
  if (const HRESULT hr = CoCreateGuid(&guid); FAILED(hr)) return hr;
  // XOR folds the 128 bits into 32, so the few fixed bits of a GUID are mixed with free ones from
  // the other words.
  const auto words = std::bit_cast<std::array<DWORD, 4>>(guid);
  return words[0] ^ words[1] ^ words[2] ^ words[3];
}

}  // namespace QLC
