#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/Bytes.h"

namespace Support {

// Writes the headers of ISO/IEC 14496-2 field by field, under the names of its syntax tables, for
// what the encoders at hand never produce.
class Mp4Writer {
 public:
  explicit Mp4Writer(DWORD dwStartCode) { U("start_code", 32, dwStartCode); }

  Mp4Writer& U(std::string_view name, int nWidth, DWORD dwValue) {
    if (nWidth < 32 && dwValue >> nWidth != 0)
      ADD_FAILURE() << name << " has " << nWidth << " bits";
    while (nWidth-- > 0) m_bits.push_back(dwValue >> nWidth & 1);
    return *this;
  }

  Mp4Writer& Marker() { return U("marker_bit", 1, 1); }
  // A field and the marker_bit after it.
  Mp4Writer& Marked(std::string_view name, int nWidth, DWORD dwValue) {
    return U(name, nWidth, dwValue).Marker();
  }

  // A variable-length code, as the code tables give it.
  Mp4Writer& Code(std::string_view digits) {
    for (const char digit : digits) {
      if (digit != ' ') m_bits.push_back(digit == '1');
    }
    return *this;
  }

  // Zeros fill the last byte.
  Bytes Get() const {
    Bytes bytes((m_bits.size() + 7) / 8);
    for (std::size_t i = 0; i < m_bits.size(); ++i) bytes[i / 8] |= m_bits[i] << (7 - i % 8);
    return bytes;
  }

 private:
  std::vector<bool> m_bits;
};

// Values of 6.2 and 6.3.
constexpr DWORD kVolStartCode = 0x120;
constexpr DWORD kVopStartCode = 0x1B6;
enum Mp4VopCodingType : DWORD { kIVop = 0, kPVop = 1, kBVop = 2, kSVop = 3 };
constexpr DWORD kRectangular = 0;
constexpr DWORD kGmcSprite = 2;
constexpr DWORD kAdvancedSimpleObject = 17;

// The start of a layer of version `verid`, up to its video_object_layer_shape.
inline Mp4Writer Mp4LayerStart(DWORD dwObjectType, DWORD verid, DWORD shape) {
  Mp4Writer vol(kVolStartCode);
  vol.U("random_accessible_vol", 1, 0)
      .U("video_object_type_indication", 8, dwObjectType)
      .U("is_object_layer_identifier", 1, 1)
      .U("video_object_layer_verid", 4, verid)
      .U("video_object_layer_priority", 3, 1)
      .U("aspect_ratio_info", 4, 1)
      .U("vol_control_parameters", 1, 0)
      .U("video_object_layer_shape", 2, shape);
  return vol;
}

// A layer that counts 30000 to the second, so that vop_time_increment has 15 bits.
inline Mp4Writer& Mp4LayerTiming(Mp4Writer& vol) {
  return vol.Marker().Marked("vop_time_increment_resolution", 16, 30000).U("fixed_vop_rate", 1, 0);
}

inline Mp4Writer Mp4VopStart(DWORD vop_coding_type, DWORD vop_time_increment) {
  Mp4Writer vop(kVopStartCode);
  vop.U("vop_coding_type", 2, vop_coding_type)
      .Marked("modulo_time_base", 1, 0)
      .Marked("vop_time_increment", 15, vop_time_increment)
      .U("vop_coded", 1, 1);
  return vop;
}

// A rectangular layer of 352 by 288 with global motion compensation of one point and a change of
// brightness, with resync markers.
inline Bytes Mp4BrightnessChangeLayer() {
  Mp4Writer vol = Mp4LayerStart(kAdvancedSimpleObject, 2, kRectangular);
  Mp4LayerTiming(vol)
      .Marker()
      .Marked("video_object_layer_width", 13, 352)
      .Marked("video_object_layer_height", 13, 288)
      .U("interlaced", 1, 0)
      .U("obmc_disable", 1, 1)
      .U("sprite_enable", 2, kGmcSprite)
      .U("no_of_sprite_warping_points", 6, 1)
      .U("sprite_warping_accuracy", 2, 3)
      .U("sprite_brightness_change", 1, 1)
      .U("not_8_bit", 1, 0)
      .U("quant_type", 1, 0)
      .U("quarter_sample", 1, 0)
      .U("complexity_estimation_disable", 1, 1)
      .U("resync_marker_disable", 1, 0)
      .U("data_partitioned", 1, 0)
      .U("newpred_enable", 1, 0)
      .U("reduced_resolution_vop_enable", 1, 0)
      .U("scalability", 1, 0);
  return vol.Get();
}

// An S-VOP of that layer with vop_quant 9, whose brightness_change_factor is given as its code.
inline Bytes Mp4BrightnessChangeVop(std::string_view brightnessChangeFactor,
                                    DWORD vop_fcode_forward) {
  Mp4Writer vop = Mp4VopStart(kSVop, 1001);
  vop.U("vop_rounding_type", 1, 0).U("intra_dc_vlc_thr", 3, 1);
  vop.Code("00").Marker().Code("00").Marker();  // sprite_trajectory: a dmv_length of 0 for du, dv
  vop.Code(brightnessChangeFactor);
  return vop.U("vop_quant", 5, 9).U("vop_fcode_forward", 3, vop_fcode_forward).Get();
}

}  // namespace Support
