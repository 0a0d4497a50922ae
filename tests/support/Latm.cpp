#include "support/Latm.h"

#include "wintools/BitstreamStorage.h"
#include "wintools/ByteOrder.h"

namespace Support {
namespace {

Bytes MakeStreamMuxConfig(const Bytes& audioSpecificConfig) {
  WinTools::CBitstreamStorage bits;
  bits.Allocate(6);
  bits.WriteBits(1, 0);  // audioMuxVersion
  bits.WriteBits(1, 1);  // allStreamsSameTimeFraming
  bits.WriteBits(6, 0);  // numSubFrames
  bits.WriteBits(4, 0);  // numProgram
  bits.WriteBits(3, 0);  // numLayer
  // This version has no way to tell the length of an extension, so that is left out.
  bits.WriteBits(16, WinTools::LoadBigEndian<2>(audioSpecificConfig.data()));
  bits.WriteBits(3, 0);     // frameLengthType
  bits.WriteBits(8, 0xFF);  // latmBufferFullness
  bits.WriteBits(1, 0);     // otherDataPresent
  bits.WriteBits(1, 0);     // crcCheckPresent
  bits.AlignWrite();
  return ToBytes({bits.GetBuffer(), bits.GetSize()});
}

Bytes MakePayloadLengthInfo(std::size_t length) {
  Bytes info(length / 255, 255);
  info.push_back(static_cast<BYTE>(length % 255));
  return info;
}

}  // namespace

Clip ToLatm(Clip aac) {
  aac.config = MakeStreamMuxConfig(aac.config);
  for (ClipSample& sample : aac.samples) {
    sample.data = Join({MakePayloadLengthInfo(sample.data.size()), sample.data});
  }
  return aac;
}

}  // namespace Support
