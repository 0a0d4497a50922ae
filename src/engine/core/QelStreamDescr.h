#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <span>

namespace Qelcaster {

enum class QelStreamType : DWORD {
  kMpeg1System = 0,
  kMpeg2Program = 1,
  kMpeg2Transport = 2,
  kMpeg4Video = 3,
  kAac = 4,
  kH264 = 5,
  kH263 = 6,
  kAmr = 7,  // AMR-WB too; the clock rate tells them apart.
  kMpeg1Audio = 8,
  kMpeg2Audio = 9,
  kMpeg1Video = 10,
  kMpeg2Video = 11,
  kLatm = 12,
  kUnknown = 999,
};

// Decides a stream's port and its share of the bit rate.
enum class QelStreamCategory { kSystem = 0, kVideo = 1, kAudio = 2 };

constexpr QelStreamCategory GetStreamCategory(QelStreamType type) {
  switch (type) {
    case QelStreamType::kMpeg4Video:
    case QelStreamType::kH264:
    case QelStreamType::kH263:
    case QelStreamType::kMpeg1Video:
    case QelStreamType::kMpeg2Video:
      return QelStreamCategory::kVideo;
    case QelStreamType::kAac:
    case QelStreamType::kAmr:
    case QelStreamType::kMpeg1Audio:
    case QelStreamType::kMpeg2Audio:
    case QelStreamType::kLatm:
      return QelStreamCategory::kAudio;
    default:
      return QelStreamCategory::kSystem;
  }
}

// What the packets carry and the session description announces. 14, 32 and 33 are the static
// types of RFC 3551; the others are dynamic.
constexpr BYTE GetRtpPayloadType(QelStreamType type) {
  constexpr BYTE kByStreamType[] = {97, 98, 33, 97, 96, 98, 97, 99, 14, 14, 32, 32, 108};
  constexpr BYTE kFirstDynamicType = 96;
  const auto index = static_cast<DWORD>(type);
  return index < std::size(kByStreamType) ? kByStreamType[index] : kFirstDynamicType;
}

constexpr DWORD kVideoClockRate = 90'000;
constexpr DWORD kNoProfile = 255;
constexpr DWORD kMaxDecoderConfigSize = 2048;
constexpr DWORD kDefaultNalLengthSize = 4;

// What the engine is told about a stream when its pin connects.
struct QelStreamDescr {
  std::span<const BYTE> GetDecoderConfig() const {
    return {decoderConfig.data(), std::min(dwDecoderConfigLength, kMaxDecoderConfigSize)};
  }

  // False, and no change, when the block is too long.
  bool SetDecoderConfig(std::span<const BYTE> block) {
    if (block.size() > decoderConfig.size()) return false;
    std::copy(block.begin(), block.end(), decoderConfig.begin());
    dwDecoderConfigLength = static_cast<DWORD>(block.size());
    return true;
  }

  QelStreamType type = QelStreamType::kUnknown;
  DWORD dwClockRate = kVideoClockRate;  // For audio, the sample rate.
  DWORD dwChannels = 0;
  DWORD dwStreamId = 0;          // Also the RTP SSRC and the key of the synchronisation group.
  DWORD dwProfile = kNoProfile;  // For H.264, the profile-level-id of RFC 6184.
  std::array<BYTE, kMaxDecoderConfigSize> decoderConfig = {};
  DWORD dwDecoderConfigLength = 0;
  DWORD dwWidth = 0;
  DWORD dwHeight = 0;
  // For H.264 behind lengths, the bytes of each: 1, 2 or 4 (ISO/IEC 14496-15, 5.2.4.1).
  DWORD dwNalLengthSize = kDefaultNalLengthSize;
};

}  // namespace Qelcaster
