#pragma once

#include <windows.h>

#include <span>

#include "engine/parsers/BitReader.h"

namespace Qelcaster::Parsers {

// ISO/IEC 13818-2, table 6-2
enum class MpvExtensionId : DWORD {
  kNone = 0,
  kSequence = 1,
  kSequenceDisplay = 2,
  kSequenceScalable = 5,
  kPictureCoding = 8,
};

struct MpvExtension {
  DWORD extension_start_code = 0;
  MpvExtensionId extension_start_code_identifier = MpvExtensionId::kNone;
};

struct MpvSeqExtension : MpvExtension {
  BYTE profile_and_level_indication = 0;
  bool progressive_sequence = false;
  BYTE chroma_format = 0;
  BYTE horizontal_size_extension = 0;
  BYTE vertical_size_extension = 0;
  WORD bit_rate_extension = 0;
  bool marker_bit = false;
  BYTE vbv_buffer_size_extension = 0;
  bool low_delay = false;
  BYTE frame_rate_extension_n = 0;
  BYTE frame_rate_extension_d = 0;
};

struct MpvSeqDisplayExtension : MpvExtension {
  BYTE video_format = 0;
  bool colour_description = false;
  BYTE colour_primaries = 0;
  BYTE transfer_characteristics = 0;
  BYTE matrix_coefficients = 0;
  WORD display_horizontal_size = 0;
  bool marker_bit = false;
  WORD display_vertical_size = 0;
};

struct MpvSeqScalableExtension : MpvExtension {
  BYTE scalable_mode = 0;
  BYTE layer_id = 0;
  WORD lower_layer_prediction_horizontal_size = 0;
  bool marker_bit = false;
  WORD lower_layer_prediction_vertical_size = 0;
  BYTE horizontal_subsampling_factor_m = 0;
  BYTE horizontal_subsampling_factor_n = 0;
  BYTE vertical_subsampling_factor_m = 0;
  BYTE vertical_subsampling_factor_n = 0;
  bool picture_mux_enable = false;
  bool mux_to_progressive_sequence = false;
  BYTE picture_mux_order = 0;
  BYTE picture_mux_factor = 0;
};

struct MpvPicCodingExtension : MpvExtension {
  BYTE f_code[2][2] = {};
  BYTE intra_dc_precision = 0;
  BYTE picture_structure = 0;
  bool top_field_first = false;
  bool frame_pred_frame_dct = false;
  bool concealment_motion_vectors = false;
  bool q_scale_type = false;
  bool intra_vlc_format = false;
  bool alternate_scan = false;
  bool repeat_first_field = false;
  bool chroma_420_type = false;
  bool progressive_frame = false;
  bool composite_display_flag = false;
  bool v_axis = false;
  BYTE field_sequence = 0;
  bool sub_carrier = false;
  BYTE burst_amplitude = 0;
  BYTE sub_carrier_phase = 0;
};

// Reads the extensions of MPEG-2 video and keeps the last of each kind that it knows.
class CMpvExtParser {
 public:
  // From the start code on. False for a wrong code or a marker bit of 0; an extension of another
  // kind leaves only its identifier.
  bool Parse(std::span<const BYTE> unit);
  void Clear() { *this = {}; }

  MpvExtensionId GetLastId() const { return m_lastId; }
  const MpvSeqExtension& GetSequence() const { return m_sequence; }
  const MpvSeqDisplayExtension& GetDisplay() const { return m_display; }
  const MpvSeqScalableExtension& GetScalable() const { return m_scalable; }
  const MpvPicCodingExtension& GetPictureCoding() const { return m_pictureCoding; }

 private:
  bool ParseSeqExtension(CBitReader& bits);
  bool ParseSeqDisplayExt(CBitReader& bits);
  bool ParseSeqScalableExt(CBitReader& bits);
  bool ParsePicCodingExt(CBitReader& bits);

  MpvExtensionId m_lastId = MpvExtensionId::kNone;
  MpvSeqExtension m_sequence;
  MpvSeqDisplayExtension m_display;
  MpvSeqScalableExtension m_scalable;
  MpvPicCodingExtension m_pictureCoding;
};

}  // namespace Qelcaster::Parsers
