/*
 * Feeds hand-written bit strings to the header parsers for MPEG-1 and MPEG-2 video, H.263 and
 * MPEG-4. The spaces in the strings separate fields or groups of fields, and Unit puts a start
 * code in front. MPEG-4 picture headers are read with the layer header that was parsed before
 * them, because the layer decides which fields a picture has. Their checks end at the resync
 * marker, which depends on the picture's type and f_code.
 */
#include <gmock/gmock.h>

#include "engine/parsers/h263/H263PicHeader.h"
#include "engine/parsers/mpeg4/CodeTables.h"
#include "engine/parsers/mpeg4/Mp4VOPHeader.h"
#include "engine/parsers/mpegvideo/MpvExtParser.h"
#include "engine/parsers/mpegvideo/MpvHeaders.h"
#include "support/Bytes.h"
#include "support/Mp4Writer.h"

// The syntax that no encoder at hand writes. A field near the end shows that all before it were
// read at their right widths.
namespace {

using namespace Qelcaster;
using namespace Qelcaster::Parsers;
using namespace Support;

Bytes Unit(BYTE code, const std::string& bits) { return Join({{0, 0, 1, code}, FromBits(bits)}); }

TEST(MpvHeaders, ReadsSequenceGopAndPicture) {
  CMpvSeqHeader sequence;
  ASSERT_TRUE(sequence.Read(FromHex("000001b3 2d024033 0ea62380")));
  EXPECT_EQ(sequence.horizontal_size_value, 720);
  // The field counts units of 400 bit/s, so 6 Mbit/s is stored as 15'000.
  EXPECT_EQ(sequence.bit_rate_value, 6'000'000 / 400);
  EXPECT_EQ(sequence.vbv_buffer_size_value, 112);

  CMpvGopHeader gop;
  ASSERT_TRUE(gop.Read(FromHex("000001b8 00080040")));
  EXPECT_TRUE(gop.closed_gop);

  CMpvPicHeader picture;
  // A P picture, so the backward f_code is absent and stays 0. Two extra information bytes follow,
  // each announced by a one bit, and the last of them is kept.
  ASSERT_TRUE(picture.Read(Unit(0, "0000000001 010 1111111111111111 0111 1 00000001 1 00000010")));
  EXPECT_EQ(picture.backward_f_code, 0);
  EXPECT_EQ(picture.extra_information_picture, 2);
}

TEST(MpvHeaders, ReadsEachKindOfExtension) {
  // One parser takes all the extensions in turn; the first four bits of each tell its kind.
  CMpvExtParser parser;
  const auto parse = [&](const char* szBits) { return parser.Parse(Unit(0xB5, szBits)); };

  ASSERT_TRUE(parse("0001 01001000 1 01 00 00 000000000000 1 00000000 0 01 00011"));
  EXPECT_EQ(parser.GetSequence().frame_rate_extension_d, 3);
  ASSERT_TRUE(parse("0010 001 1 00000101 00000101 00000101 00001011010000 1 00001001000000"));
  EXPECT_EQ(parser.GetDisplay().display_vertical_size, 576);
  ASSERT_TRUE(parse("0101 01 0001 00000101100000 1 00000100100000 00001 00010 00011 00100"));
  EXPECT_EQ(parser.GetScalable().vertical_subsampling_factor_n, 4);
  // The same kind of extension in temporal mode, 11, which has other fields than the spatial mode,
  // 01, above.
  ASSERT_TRUE(parse("0101 11 0001 0 010 101"));
  EXPECT_EQ(parser.GetScalable().picture_mux_factor, 5);
  ASSERT_TRUE(parse("1000 0001 0010 0011 0100 00 11 100000000 1 0 000 0 0000000 00001001"));
  EXPECT_EQ(parser.GetPictureCoding().f_code[1][0], 3);
  EXPECT_EQ(parser.GetPictureCoding().sub_carrier_phase, 9);
  // The sequence extension again, but with its marker bit after the bit rate set to 0.
  EXPECT_FALSE(parse("0001 01001000 1 01 00 00 000000000000 0"));
}

TEST(H263PicHeader, ReadsACustomFormatAndClock) {
  CH263PicHeader header;
  ASSERT_TRUE(header.Read(FromBits("0000000000000000 100000 00000000 10 000 111"
                                   "001 110 1 0000000000 1000  000 000 001  1 10"
                                   "1111 000110001 1 000100110 00000100 00000011  1 0111100 10"),
                          0));
  EXPECT_EQ(header.epar_height, 3);
  // The custom clock is 1'800'000 / (60 * 1001) = 29.97 pictures a second, cut to a whole number.
  EXPECT_EQ(header.llClockValue, 29);
  EXPECT_EQ(header.ETR, 2);
}

TEST(Mp4Headers, ReadsTheVisualObjectAndGov) {
  CMp4VOHeader object;
  ASSERT_TRUE(object.Read(Unit(0xB5, "1 0001 001 0001 1 101 0 1 00000001 00000001 00000110")));
  EXPECT_EQ(object.matrix_coefficients, 6);
  // visual_object_type 3 is not video.
  EXPECT_FALSE(CMp4VOHeader().Read(Unit(0xB5, "0 0011")));

  CMp4GOVHeader gov;
  ASSERT_TRUE(gov.Read(Unit(0xB3, "00001 000010 1 000011 00")));
  // One hour, two minutes and three seconds: 3600 + 120 + 3.
  EXPECT_EQ(gov.time_code, 3723);
}

TEST(Mp4Headers, FindsAVopsFCodeBehindEveryTool) {
  const std::string version2 = "0 00010001 1 0010 001 0001 0";
  // A resolution of 25 ticks a second needs five bits for a time increment, which is why the
  // increments here and in the VOPs' time below have five.
  const std::string at25Hz = "1 0000000000011001 1 1 00001";
  const std::string size = "1 0000101100000 1 0000100100000 1";
  const std::string rectangle = version2 + "00" + at25Hz + size;
  // A 13-bit field and a 15-bit one, each with the marker bit that must follow it.
  const std::string field13 = "0000000010000 1";
  const std::string field15 = "000000000010000 1";
  const std::string time = "0 1 00011 1 1";

  const struct {
    const char* szName;
    std::string layer;
    std::string vop;  // Up to its quantiser.
  } cases[] = {
      {"aspect ratio and VBV",
       "0 00000001 0 1111 00000100 00000011 1 01 1 1" + field15 + field15 + field15 +
           "000 00000000001 1" + field15 + "00" + at25Hz + size + "0 1 0  0 0 1  0 1 1 0",
       "01" + time + "0 000"},
      {"interlace and a matrix", rectangle + "1 1 00  0 1 1 00001000 00000000 0 1  1  0 0 0 0 0",
       "01" + time + "0 000 1 0"},
      {"newpred and reduced resolution", rectangle + "0 1 00  0 0 0  1  0 0 1 01 0 1 0",
       "01" + time + "00000001 1 00000010 1  0 0 000"},
      {"global motion", rectangle + "0 1 10 000001 11 0  0 0 0  1  0 0 0 0 0",
       "11" + time + "0 000  00 1  1110 101010 1"},
      {"complexity estimates",
       rectangle + "0 1 00  0 0 0  0 00 1 0 1100 1 0 0001 0 001000 1  0 0 0 0 0",
       "01" + time + "0  00000000 0000 00000000  000"},
      {"an arbitrary shape", version2 + "01" + at25Hz + "0 1 00  1 0 0 0  1  0 0 0 0 0",
       "01" + time + "0" + field13 + field13 + field13 + field13 + "0 1 00000000 000"},
  };
  // The global motion case has a warping vector whose length prefix, 1110 for six bits, is looked
  // up in this table, so it has to exist before the VOPs are read.
  InitDmvLengthTable();
  for (const auto& c : cases) {
    CMp4VOLHeader layer;
    CMp4VOPHeader vop;
    EXPECT_TRUE(layer.Read(Unit(0x20, c.layer))) << c.szName;
    // Each VOP ends with the quantiser 1 and the f_code 5. A tool whose fields are read at a wrong
    // width shifts these bits and spoils the marker below.
    EXPECT_TRUE(vop.Read(Unit(0xB6, c.vop + "00001 101"), 0, layer)) << c.szName;
    EXPECT_FALSE(layer.resync_marker_disable) << c.szName;
    // The marker of such a VOP is 15 + f_code zeros and a one: 20 zeros, then bit 11 of the 32-bit
    // word. The mask covers these 21 bits.
    EXPECT_EQ(vop.GetResyncMarkerValue(), 0x0000'0800) << c.szName;
    EXPECT_EQ(vop.GetResyncMarkerMask(), 0xFFFF'F800) << c.szName;
  }
  FreeDmvLengthTable();
}

TEST(Mp4Headers, ReadsAGrayscaleLayerAndItsVops) {
  for (const DWORD verid : {1, 2}) {
    CMp4VOLHeader layer;
    ASSERT_TRUE(layer.Read(Mp4GrayscaleLayer(verid))) << verid;
    EXPECT_EQ(layer.video_object_layer_shape, Mp4Shape::kGrayscale) << verid;
    EXPECT_EQ(layer.quant_precision, 6) << verid;
    EXPECT_EQ(layer.no_gray_quant_update, verid == 2) << verid;
    EXPECT_TRUE(layer.composition_method) << verid;
    EXPECT_FALSE(layer.linear_composition) << verid;
    EXPECT_TRUE(layer.load_intra_quant_mat_grayscale[0]) << verid;
    EXPECT_TRUE(layer.load_nonintra_quant_mat_grayscale[0]) << verid;
    // Quarter samples and reduced resolution VOPs came with version 2 of the layer syntax, so a
    // version 1 layer must leave them off.
    EXPECT_EQ(layer.quarter_sample, verid == 2) << verid;
    EXPECT_FALSE(layer.resync_marker_disable) << verid;
    EXPECT_TRUE(layer.data_partitioned && layer.reversible_vlc) << verid;
    EXPECT_EQ(layer.reduced_resolution_vop_enable, verid == 2) << verid;
    EXPECT_TRUE(layer.bComplete) << verid;

    CMp4VOPHeader vop;
    ASSERT_TRUE(vop.Read(Mp4GrayscaleVop(kIVop, 0), 0, layer)) << verid;
    EXPECT_EQ(vop.vop_quant, 9) << verid;
    EXPECT_EQ(vop.vop_alpha_quant[0], 33) << verid;
    // An I-VOP has no f_code; its marker is 16 zeros and a one, so the mask has 17 bits.
    EXPECT_EQ(vop.GetResyncMarkerMask(), 0xFFFF'8000) << verid;

    // The same object is read into again, so values of the I-VOP must not linger.
    vop.Clear();
    ASSERT_TRUE(vop.Read(Mp4GrayscaleVop(kPVop, 3), 0, layer)) << verid;
    EXPECT_EQ(vop.vop_width, 352) << verid;
    EXPECT_EQ(vop.vop_alpha_quant[0], 33) << verid;
    EXPECT_EQ(vop.vop_fcode_forward, 3) << verid;
    EXPECT_TRUE(vop.vop_shape_coding_type) << verid;
    // f_code 3 gives 18 zeros and a one, which is bit 13.
    EXPECT_EQ(vop.GetResyncMarkerValue(), 0x0000'2000) << verid;
    EXPECT_EQ(vop.GetResyncMarkerMask(), 0xFFFF'E000) << verid;
  }

  // Auxiliary components besides the alpha plane are not counted here, so they are not read.
  CMp4VOLHeader layer;
  EXPECT_FALSE(layer.Read(Mp4GrayscaleLayer(2, 1)));
  EXPECT_FALSE(layer.bComplete);
}

TEST(Mp4Headers, ReadsPastEachSizeOfBrightnessChangeFactor) {
  // brightness_change_factor: its size and a code of that size, one for each row of its table.
  const struct {
    const char* szFactors;
    const char* szCode;
  } cases[] = {
      {"-16 to -1, 1 to 16", "0 10110"},          // 5 bits
      {"-48 to -17, 17 to 48", "10 011101"},      // 6 bits
      {"-112 to -49, 49 to 112", "110 0101101"},  // 7 bits
      {"113 to 624", "1110 110101100"},           // 9 bits
      {"625 to 1648", "1111 0110110101"},         // 10 bits
  };
  InitDmvLengthTable();
  CMp4VOLHeader layer;
  ASSERT_TRUE(layer.Read(Mp4BrightnessChangeLayer()));
  ASSERT_TRUE(layer.sprite_brightness_change);
  for (const auto& c : cases) {
    CMp4VOPHeader vop;
    EXPECT_TRUE(vop.Read(Mp4BrightnessChangeVop(c.szCode, 2), 0, layer)) << c.szFactors;
    EXPECT_EQ(vop.vop_quant, 9) << c.szFactors;
    EXPECT_EQ(vop.vop_fcode_forward, 2) << c.szFactors;
    // f_code 2 makes 17 zeros and a one, which is bit 14; the mask covers 18 bits.
    EXPECT_EQ(vop.GetResyncMarkerValue(), 0x0000'4000) << c.szFactors;
    EXPECT_EQ(vop.GetResyncMarkerMask(), 0xFFFF'C000) << c.szFactors;
  }
  FreeDmvLengthTable();
}

}  // namespace
