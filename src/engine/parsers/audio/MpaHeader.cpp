#include "engine/parsers/audio/MpaHeader.h"

#include "engine/parsers/BitReader.h"
#include "platform/ReferenceTime.h"
#include "wintools/ByteOrder.h"

namespace Qelcaster::Parsers {
namespace {

constexpr DWORD kSyncMask = 0xFFE00000;
constexpr DWORD kSyncBits = 11;

struct LayerFormat {
  DWORD dwSamplesPerFrame;
  DWORD dwSlotSize;  // A frame is a whole number of slots, and padding adds one.
  WORD kilobitRates[16];
};

// Layers III, II and I, in the order of their codes. A rate of 0 is the free format or forbidden.
constexpr LayerFormat kMpeg1Layers[] = {
    {1152, 1, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {1152, 1, {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0}},
    {384, 4, {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};
// The same at the lower sampling frequencies of ISO/IEC 13818-3, 2.4.2.3, and of MPEG-2.5.
constexpr LayerFormat kMpeg2Layers[] = {
    {576, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {1152, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {384, 4, {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
};

// By version and sampling_frequency_index; 0 where either is reserved.
constexpr DWORD kSampleRates[4][4] = {
    {11025, 12000, 8000}, {}, {22050, 24000, 16000}, {44100, 48000, 32000}};

MpaHeaderInfo ReadFields(DWORD dwHeader) {
  BYTE bytes[CMpaHeader::kSize];
  WinTools::StoreBigEndian<CMpaHeader::kSize>(bytes, dwHeader);
  CBitReader bits(bytes);
  bits.SkipBits(kSyncBits);

  MpaHeaderInfo info;
  info.version = static_cast<MpaVersion>(bits.ReadBits(2));
  info.layer = static_cast<MpaLayer>(bits.ReadBits(2));
  info.protection_bit = bits.ReadFlag();
  info.bitrate_index = static_cast<BYTE>(bits.ReadBits(4));
  info.sampling_frequency_index = static_cast<BYTE>(bits.ReadBits(2));
  info.padding_bit = bits.ReadFlag();
  bits.SkipBits(1);  // private_bit
  info.mode = bits.ReadBits(2);
  info.mode_extension = bits.ReadBits(2);
  info.copyright = bits.ReadFlag();
  info.original_copy = bits.ReadFlag();
  info.emphasis = bits.ReadBits(2);
  return info;
}

}  // namespace

bool CMpaHeader::ParseHeader(DWORD dwHeader) {
  if ((dwHeader & kSyncMask) != kSyncMask) return false;
  static_cast<MpaHeaderInfo&>(*this) = ReadFields(dwHeader);
  if (layer == MpaLayer::kReserved) return false;

  const auto& layers = version == MpaVersion::kMpeg1 ? kMpeg1Layers : kMpeg2Layers;
  const LayerFormat& format = layers[static_cast<DWORD>(layer) - 1];
  m_dwBitrate = format.kilobitRates[bitrate_index] * 1000;
  m_dwSampleRate = kSampleRates[static_cast<DWORD>(version)][sampling_frequency_index];
  if (m_dwBitrate == 0 || m_dwSampleRate == 0) return false;

  const DWORD dwSlots =
      format.dwSamplesPerFrame / (8 * format.dwSlotSize) * m_dwBitrate / m_dwSampleRate;
  m_dwFrameLength = (dwSlots + padding_bit) * format.dwSlotSize;
  m_llFrameDuration = format.dwSamplesPerFrame * kUnitsPerSecond / m_dwSampleRate;
  return true;
}

}  // namespace Qelcaster::Parsers
