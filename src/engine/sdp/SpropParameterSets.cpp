#include "engine/sdp/SpropParameterSets.h"

#include <span>
#include <utility>

#include "engine/parsers/h264/ByteStream.h"
#include "platform/Base64.h"

namespace Qelcaster::sdp {
namespace {

using Bytes = std::span<const BYTE>;

// H.264, table 7-1: sequence, picture, sequence extension and subset sequence parameter set.
bool IsParameterSet(Bytes unit) {
  constexpr BYTE kTypeMask = 0x1F;
  const int nType = unit.empty() ? 0 : unit[0] & kTypeMask;
  return nType == 7 || nType == 8 || nType == 13 || nType == 15;
}

// Takes the bytes before the next start code off the block, and that code with them.
Bytes TakeUntilStartCode(Bytes& block) {
  const BYTE* pCode = nullptr;
  DWORD dwCodeLength = 0;
  if (!FindStartCode(block.data(), static_cast<DWORD>(block.size()), &pCode, &dwCodeLength)) {
    return std::exchange(block, {});
  }
  const Bytes unit(block.data(), pCode);
  block = block.subspan(unit.size() + dwCodeLength);
  return unit;
}

// A length that runs past the end of the block gives no unit, and ends the block.
Bytes TakeLengthPrefixed(Bytes& block) {
  constexpr int kLengthSize = 2;
  const Bytes whole = std::exchange(block, {});
  if (whole.size() < kLengthSize) return {};
  const DWORD dwLength = ReadBigEndian(whole.data(), kLengthSize);
  if (dwLength > whole.size() - kLengthSize) return {};
  block = whole.subspan(kLengthSize + dwLength);
  return whole.subspan(kLengthSize, dwLength);
}

}  // namespace

std::string GetSpropParameterSets(const QelStreamDescr& stream) {
  Bytes block = stream.GetDecoderConfig();
  const bool bAnnexB = IsAnnexB(block.data(), static_cast<DWORD>(block.size()));

  std::string text;
  while (!block.empty()) {
    const Bytes unit = bAnnexB ? TakeUntilStartCode(block) : TakeLengthPrefixed(block);
    if (!IsParameterSet(unit)) continue;
    if (!text.empty()) text += ',';
    text += Base64Encode(unit);
  }
  return text;
}

}  // namespace Qelcaster::sdp
