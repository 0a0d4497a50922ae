#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "support/Bytes.h"

namespace Support {

// Writes the headers of ISO/IEC 14496-2 field by field, under the names of its syntax tables, for
// what the encoders at hand never produce.
class Mp4Writer {
 public:
  explicit Mp4Writer(DWORD dwStartCode) { U("start_code", 32, dwStartCode); }

  Mp4Writer& U(std::string_view name, int nWidth, DWORD dwValue) {
    if (nWidth < 32 && dwValue >> nWidth != 0) {
      ADD_FAILURE() << name << " has " << nWidth << " bits";
    }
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

  // A quantiser matrix given in part: a 0 ends it.
  Mp4Writer& QuantMatrix(std::string_view name, std::initializer_list<BYTE> values) {
    for (const BYTE value : values) U(name, 8, value);
    return U(name, 8, 0);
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
constexpr DWORD kGrayscale = 3;
constexpr DWORD kGmcSprite = 2;
constexpr DWORD kMainObject = 4;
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

// A layer whose alpha plane has grayscale, with resync markers and data partitioning, and every
// matrix that it can have. Version 2 also tells its auxiliary components, and keeps the quantiser
// of its alpha plane fixed.
inline Bytes Mp4GrayscaleLayer(DWORD verid, DWORD shapeExtension = 0) {
  const bool bVersion2 = verid != 1;
  Mp4Writer vol = Mp4LayerStart(kMainObject, verid, kGrayscale);
  if (bVersion2) vol.U("video_object_layer_shape_extension", 4, shapeExtension);
  Mp4LayerTiming(vol).U("interlaced", 1, 0).U("obmc_disable", 1, 1);
  vol.U("sprite_enable", bVersion2 ? 2 : 1, 0);
  if (bVersion2) vol.U("sadct_disable", 1, 1);
  vol.U("not_8_bit", 1, 1)
      .U("quant_precision", 4, 6)
      .U("bits_per_pixel", 4, 8)
      .U("no_gray_quant_update", 1, bVersion2)
      .U("composition_method", 1, 1)
      .U("linear_composition", 1, 0)
      .U("quant_type", 1, 1)
      .U("load_intra_quant_mat", 1, 1)
      .QuantMatrix("intra_quant_mat", {8, 17})
      .U("load_nonintra_quant_mat", 1, 0)
      .U("load_intra_quant_mat_grayscale", 1, 1)
      .QuantMatrix("intra_quant_mat_grayscale", {8, 16, 19})
      .U("load_nonintra_quant_mat_grayscale", 1, 1)
      .QuantMatrix("nonintra_quant_mat_grayscale", {16, 17});
  if (bVersion2) vol.U("quarter_sample", 1, 1);
  vol.U("complexity_estimation_disable", 1, 1)
      .U("resync_marker_disable", 1, 0)
      .U("data_partitioned", 1, 1)
      .U("reversible_vlc", 1, 1);
  if (bVersion2) vol.U("newpred_enable", 1, 0).U("reduced_resolution_vop_enable", 1, 1);
  return vol.U("scalability", 1, 0).Get();
}

// An I- or P-VOP of 352 by 288 of such a layer, with vop_quant 9 and vop_alpha_quant 33.
inline Bytes Mp4GrayscaleVop(DWORD vop_coding_type, DWORD vop_fcode_forward) {
  Mp4Writer vop = Mp4VopStart(vop_coding_type, 1001);
  if (vop_coding_type == kPVop) vop.U("vop_rounding_type", 1, 1);
  vop.Marked("vop_width", 13, 352)
      .Marked("vop_height", 13, 288)
      .Marked("vop_horizontal_mc_spatial_ref", 13, 16)
      .Marked("vop_vertical_mc_spatial_ref", 13, 16)
      .U("change_conv_ratio_disable", 1, 1)
      .U("vop_constant_alpha", 1, 0)
      .U("intra_dc_vlc_thr", 3, 1)
      .U("vop_quant", 6, 9)
      .U("vop_alpha_quant", 6, 33);
  if (vop_coding_type != kIVop) {
    vop.U("vop_fcode_forward", 3, vop_fcode_forward).U("vop_shape_coding_type", 1, 1);
  }
  return vop.Get();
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
