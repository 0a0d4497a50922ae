#pragma once

#include <windows.h>

#include <array>
#include <span>

namespace Qelcaster::Parsers {

// The types that we tell apart (H.264, table 7-1).
enum class NalUnitType : BYTE {
  kUnspecified = 0,
  kSlice = 1,
  kPartitionA = 2,
  kIdrSlice = 5,
  kSei = 6,
  kSeqParamSet = 7,
  kPicParamSet = 8,
  kAccessUnitDelimiter = 9,
  kSeqParamSetExtension = 13,
  kSubsetSeqParamSet = 15,
};

// The first byte of a NAL unit (H.264, 7.3.1).
struct NalHeader {
  static constexpr BYTE kForbiddenBit = 0x80;
  static constexpr BYTE kRefIdcMask = 0x60;
  static constexpr BYTE kTypeMask = 0x1F;

  NalUnitType GetType() const { return static_cast<NalUnitType>(value & kTypeMask); }
  bool IsReference() const { return (value & kRefIdcMask) != 0; }
  bool IsIdr() const { return GetType() == NalUnitType::kIdrSlice; }
  // Whether a slice header follows.
  bool IsSlice() const {
    return GetType() == NalUnitType::kSlice || GetType() == NalUnitType::kPartitionA || IsIdr();
  }

  BYTE value = 0;
};

// No more than this is read of any NAL unit.
constexpr DWORD kMaxRbspSize = 8192;
using RbspBuffer = std::array<BYTE, kMaxRbspSize>;

// The first kMaxRbspSize of the bytes behind a NAL header, copied into the buffer without their
// emulation-prevention bytes (H.264, 7.4.1).
std::span<const BYTE> ExtractRbsp(std::span<const BYTE> payload, RbspBuffer& buffer);

// No NAL unit ends in a zero byte: such bytes are padding, or the start of a long start code.
std::span<const BYTE> TrimTrailingZeros(std::span<const BYTE> unit);

}  // namespace Qelcaster::Parsers
