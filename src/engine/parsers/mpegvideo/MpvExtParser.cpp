#include "engine/parsers/mpegvideo/MpvExtParser.h"

#include "engine/parsers/mpegvideo/MpvHeaders.h"

namespace Qelcaster::Parsers {
namespace {

// ISO/IEC 13818-2, table 6-10
constexpr BYTE kSpatialScalability = 1;
constexpr BYTE kTemporalScalability = 3;

template <class Record>
Record& Begin(Record& record, MpvExtensionId id) {
  record = {};
  record.extension_start_code = kMpvExtensionStartCode;
  record.extension_start_code_identifier = id;
  return record;
}

}  // namespace

bool CMpvExtParser::Parse(std::span<const BYTE> unit) {
  CBitReader bits(unit);
  if (bits.ReadBits(32) != kMpvExtensionStartCode) return false;

  m_lastId = static_cast<MpvExtensionId>(bits.ReadBits(4));
  switch (m_lastId) {
    case MpvExtensionId::kSequence:
      return ParseSeqExtension(bits);
    case MpvExtensionId::kSequenceDisplay:
      return ParseSeqDisplayExt(bits);
    case MpvExtensionId::kSequenceScalable:
      return ParseSeqScalableExt(bits);
    case MpvExtensionId::kPictureCoding:
      return ParsePicCodingExt(bits);
    default:
      return true;
  }
}

bool CMpvExtParser::ParseSeqExtension(CBitReader& bits) {
  MpvSeqExtension& ext = Begin(m_sequence, m_lastId);
  ext.profile_and_level_indication = bits.ReadBits(8);
  ext.progressive_sequence = bits.ReadFlag();
  ext.chroma_format = bits.ReadBits(2);
  ext.horizontal_size_extension = bits.ReadBits(2);
  ext.vertical_size_extension = bits.ReadBits(2);
  ext.bit_rate_extension = bits.ReadBits(12);
  ext.marker_bit = bits.ReadFlag();
  if (!ext.marker_bit) return false;

  ext.vbv_buffer_size_extension = bits.ReadBits(8);
  ext.low_delay = bits.ReadFlag();
  ext.frame_rate_extension_n = bits.ReadBits(2);
  ext.frame_rate_extension_d = bits.ReadBits(5);
  return true;
}

bool CMpvExtParser::ParseSeqDisplayExt(CBitReader& bits) {
  MpvSeqDisplayExtension& ext = Begin(m_display, m_lastId);
  ext.video_format = bits.ReadBits(3);
  ext.colour_description = bits.ReadFlag();
  if (ext.colour_description) {
    ext.colour_primaries = bits.ReadBits(8);
    ext.transfer_characteristics = bits.ReadBits(8);
    ext.matrix_coefficients = bits.ReadBits(8);
  }
  ext.display_horizontal_size = bits.ReadBits(14);
  ext.marker_bit = bits.ReadFlag();
  if (!ext.marker_bit) return false;

  ext.display_vertical_size = bits.ReadBits(14);
  return true;
}

bool CMpvExtParser::ParseSeqScalableExt(CBitReader& bits) {
  MpvSeqScalableExtension& ext = Begin(m_scalable, m_lastId);
  ext.scalable_mode = bits.ReadBits(2);
  ext.layer_id = bits.ReadBits(4);
  if (ext.scalable_mode == kSpatialScalability) {
    ext.lower_layer_prediction_horizontal_size = bits.ReadBits(14);
    ext.marker_bit = bits.ReadFlag();
    if (!ext.marker_bit) return false;

    ext.lower_layer_prediction_vertical_size = bits.ReadBits(14);
    ext.horizontal_subsampling_factor_m = bits.ReadBits(5);
    ext.horizontal_subsampling_factor_n = bits.ReadBits(5);
    ext.vertical_subsampling_factor_m = bits.ReadBits(5);
    ext.vertical_subsampling_factor_n = bits.ReadBits(5);
  } else if (ext.scalable_mode == kTemporalScalability) {
    ext.picture_mux_enable = bits.ReadFlag();
    if (ext.picture_mux_enable) ext.mux_to_progressive_sequence = bits.ReadFlag();
    ext.picture_mux_order = bits.ReadBits(3);
    ext.picture_mux_factor = bits.ReadBits(3);
  }
  return true;
}

bool CMpvExtParser::ParsePicCodingExt(CBitReader& bits) {
  MpvPicCodingExtension& ext = Begin(m_pictureCoding, m_lastId);
  for (auto& direction : ext.f_code) {
    for (BYTE& code : direction) code = bits.ReadBits(4);
  }
  ext.intra_dc_precision = bits.ReadBits(2);
  ext.picture_structure = bits.ReadBits(2);
  ext.top_field_first = bits.ReadFlag();
  ext.frame_pred_frame_dct = bits.ReadFlag();
  ext.concealment_motion_vectors = bits.ReadFlag();
  ext.q_scale_type = bits.ReadFlag();
  ext.intra_vlc_format = bits.ReadFlag();
  ext.alternate_scan = bits.ReadFlag();
  ext.repeat_first_field = bits.ReadFlag();
  ext.chroma_420_type = bits.ReadFlag();
  ext.progressive_frame = bits.ReadFlag();
  ext.composite_display_flag = bits.ReadFlag();
  if (ext.composite_display_flag) {
    ext.v_axis = bits.ReadFlag();
    ext.field_sequence = bits.ReadBits(3);
    ext.sub_carrier = bits.ReadFlag();
    ext.burst_amplitude = bits.ReadBits(7);
    ext.sub_carrier_phase = bits.ReadBits(8);
  }
  return true;
}

}  // namespace Qelcaster::Parsers
