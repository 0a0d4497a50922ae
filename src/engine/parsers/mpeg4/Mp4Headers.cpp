/*
 * Reads three short MPEG-4 headers: the visual object sequence, the visual object and the group of
 * VOPs. Each Read takes its fields in stream order through a bit reader set behind the start code.
 * An optional field whose flag is 0 is not written, so a record that was not cleared would keep
 * the value of an earlier header.
 */
#include "engine/parsers/mpeg4/Mp4Headers.h"

namespace Qelcaster::Parsers {
namespace {

// Values of visual_object_type, 6.3.2
constexpr BYTE kVideoObject = 1;
constexpr BYTE kStillTextureObject = 2;

}  // namespace

CBitReader CMp4HeaderBase::AfterStartCode(std::span<const BYTE> unit) {
  CBitReader bits(unit);
  // Three prefix bytes and the code byte.
  bits.SkipBits(32);
  return bits;
}

bool CMp4VOSHeader::Read(std::span<const BYTE> unit) {
  profile_and_level_indication = AfterStartCode(unit).ReadBits(8);
  return true;
}

bool CMp4VOHeader::Read(std::span<const BYTE> unit) {
  CBitReader bits = AfterStartCode(unit);
  is_visual_object_identifier = bits.ReadFlag();
  if (is_visual_object_identifier) {
    visual_object_verid = bits.ReadBits(4);
    visual_object_priority = bits.ReadBits(3);
  }
  visual_object_type = bits.ReadBits(4);
  if (visual_object_type != kVideoObject && visual_object_type != kStillTextureObject) return false;

  video_signal_type = bits.ReadFlag();
  if (!video_signal_type) return true;

  video_format = bits.ReadBits(3);
  video_range = bits.ReadFlag();
  colour_description = bits.ReadFlag();
  if (colour_description) {
    colour_primaries = bits.ReadBits(8);
    transfer_characteristics = bits.ReadBits(8);
    matrix_coefficients = bits.ReadBits(8);
  }
  return true;
}

bool CMp4GOVHeader::Read(std::span<const BYTE> unit) {
  CBitReader bits = AfterStartCode(unit);
  const DWORD dwHours = bits.ReadBits(5);
  DWORD dwMinutes = 0;
  if (!ReadMarked(bits, 6, dwMinutes)) return false;

  // The marker bit stands between minutes and seconds. A time of 1:02:03 gives (1 * 60 + 2) * 60 +
  // 3 = 3723.
  time_code = (dwHours * 60 + dwMinutes) * 60 + bits.ReadBits(6);
  closed_gov = bits.ReadFlag();
  broken_link = bits.ReadFlag();
  return true;
}

}  // namespace Qelcaster::Parsers
