/*
 * Writes H.264 parameter sets, slice headers and picture timing messages bit by bit and checks
 * what the parsers read back. The fixture is itself the configuration manager that slices, timing
 * messages and access units ask for their parameter sets, so a test steers them by changing m_sps
 * and m_pps. Fields near the end of a structure are compared, since they come out right only if
 * those before them were read at the right widths. Further tests cover refused values, the display
 * order and the length of a field period.
 */
#include <gmock/gmock.h>

#include "engine/parsers/h264/H264AccessUnit.h"
#include "support/H264Writer.h"

namespace {

using namespace Qelcaster::Parsers;
using namespace Support;
using testing::ElementsAre;

// The low five bits are the unit's type, 5 for an IDR picture and 1 for other slices. The two bits
// above them are nal_ref_idc, which is 0 for a picture that no other refers to.
constexpr NalHeader kIdr = {0x65};
constexpr NalHeader kReference = {0x41};
constexpr NalHeader kDisposable = {0x01};

class H264Headers : public testing::Test, protected IH264ConfigManager {
 protected:
  const SeqParameterSet* GetSeqParameterSet() override { return &m_sps; }
  // Every ID leads to the same set, so a slice may name any.
  const PicParameterSet* GetPicParameterSet(DWORD /*dwID*/) override { return &m_pps; }

  bool ParseSlice(NalHeader nal, const H264Writer& bits) {
    const Bytes unit = bits.Nal(nal.value);
    // The parser gets the NAL header separately, so its byte is cut off here. The emulation
    // prevention bytes stay in.
    return m_slice.Parse(nal, std::span(unit).subspan(1));
  }

  // Where each picture is shown, in field periods after the first.
  std::vector<LONG> GetPositions(const std::vector<std::pair<NalHeader, SliceHeader>>& pictures) {
    CH264DisplayOrder order;
    std::vector<LONG> positions;
    for (const auto& [nal, slice] : pictures) {
      // Advance gives the distance from the picture before in decoding order, negative where a
      // picture is shown earlier. The sum of these steps is the position; the first picture's step
      // is not used.
      const LONG lStep = order.Advance(m_sps, nal, slice);
      positions.push_back(positions.empty() ? 0 : positions.back() + lStep);
    }
    return positions;
  }

  SeqParameterSet m_sps = {};
  PicParameterSet m_pps = {};
  CH264SliceHeader m_slice{this};
};

// A sequence parameter set from log2_max_frame_num_minus4 to just before the VUI's flag.
H264Writer& AddSequenceBody(H264Writer& bits) {
  // Order count type 2 adds no fields of its own. 21 and 17 are sizes less one in macroblocks, so
  // 352 by 288. The last flags are frame_mbs_only 1, direct_8x8_inference 1 and cropping 0.
  return bits.Ue({5, 2, 1}).Flags("0").Ue({21, 17}).Flags("110");
}

H264Writer& AddHrd(H264Writer& bits, unsigned nCpbCount, unsigned nDelayBits) {
  bits.Flags("1").Ue({nCpbCount - 1}).U(8, 0x12);
  // The bit rates differ from entry to entry, so that a test can tell which one it reads: entry 31
  // has 1031.
  for (unsigned i = 0; i < nCpbCount; ++i) bits.Ue({1000 + i, 2000}).Flags("1");
  return bits.U(5, 23).U(5, nDelayBits - 1).U(5, nDelayBits - 1).U(5, 7);
}

SliceHeader Frame(DWORD dwFrameNum, DWORD dwLsb = 0, DWORD dwMarking = 0) {
  SliceHeader slice = {};
  slice.frame_num = dwFrameNum;
  slice.pic_order_cnt_lsb = dwLsb;
  slice.memory_management_control_operation = dwMarking;
  return slice;
}

TEST_F(H264Headers, SkipsTheScalingListsOfEveryProfileThatHasThem) {
  const struct {
    unsigned nProfile;
    unsigned nChromaFormat;
    int nLists;
  } cases[] = {{100, 1, 8}, {144, 3, 8}, {244, 3, 12}, {244, 1, 8}, {44, 3, 12},
               {83, 1, 8},  {86, 1, 8},  {118, 1, 8},  {128, 1, 8}, {138, 0, 8}};
  for (const auto& c : cases) {
    H264Writer bits;
    bits.U(8, c.nProfile).U(16, 30).Ue({3, c.nChromaFormat});
    // The flag for separate colour planes exists only with chroma format 3.
    bits.Flags(c.nChromaFormat == 3 ? "0" : "").Ue({2, 2}).Flags("01");
    bits.Flags("1").Se({120, 127, 1});  // The scale wraps to 0, which ends the list.
    // The lists in between are absent. The last is an 8x8 list with all its 64 steps, so a parser
    // that counts too few or too many lists loses its place before the sequence body.
    bits.U(c.nLists - 2, 0).Flags("1");
    for (int i = 0; i < 64; ++i) bits.Se({1});

    CH264SeqParamSet sps;
    EXPECT_TRUE(sps.Parse(AddSequenceBody(bits).Flags("0").Rbsp())) << c.nProfile;
    EXPECT_EQ(sps.log2_max_frame_num_minus4, 5u) << c.nProfile;
    EXPECT_EQ(sps.pic_height_in_map_units_minus1, 17u) << c.nProfile;
  }
}

TEST_F(H264Headers, ReadsAFullVuiAndThePictureTimingThatItLaysOut) {
  H264Writer bits;
  AddSequenceBody(bits.U(24, 0x42001E).Ue({0})).Flags("1");
  bits.Flags("1").U(8, 255).U(16, 64).U(16, 45).Flags("11 1 101 0 1").U(24, 0x010203);
  bits.Flags("1").Ue({1, 2}).Flags("1").U(32, 1001).U(32, 60'000).Flags("1");
  // The first HRD has delays of nine bits and the second has five, so that the timing message
  // below shows which widths are used.
  AddHrd(AddHrd(bits, 32, 9), 1, 5).Flags("0 1 1 1").Ue({2, 1, 10, 11, 3, 4});

  CH264SeqParamSet sps;
  ASSERT_TRUE(sps.Parse(bits.Rbsp()));
  EXPECT_EQ(std::tuple(sps.sar_height, sps.matrix_coefficients, sps.time_scale,
                       sps.nal_hrd.bit_rate_value_minus1[31], sps.max_dec_frame_buffering),
            std::tuple(45, 3, 60'000u, 1031u, 4u));
  // The timing parser asks the fixture for the sequence parameter set, so the parsed one has to be
  // put there first.
  m_sps = sps;

  H264Writer message;
  // Both delays take five bits, as in the second HRD. pic_struct 8 calls for three clock time
  // stamps: the first is absent, the second has seconds only, the third is a full one.
  message.U(5, 17).U(5, 18).U(4, 8).Flags("0");
  message.Flags("1 00 0 00000 0 00").U(8, 1).Flags("1").U(6, 2).Flags("0").U(7, 3);
  message.Flags("1 00 0 00000 1 00").U(8, 24).U(6, 59).U(6, 58).U(5, 23).U(7, 99);
  CH264SeiPicTiming timing(this);
  ASSERT_TRUE(timing.Parse(message.Rbsp()));
  EXPECT_EQ(std::tuple(timing.dpb_output_delay, timing.pic_struct, timing.timestamps[1].time_offset,
                       timing.timestamps[2].hours_value, timing.timestamps[2].time_offset),
            std::tuple(18u, 8, 3u, 23, 99u));
  // Ten bits of delays, then a pic_struct of 9, which is beyond the last defined value, 8.
  EXPECT_FALSE(timing.Parse(H264Writer().U(10, 0).U(4, 9).Rbsp()));
}

TEST_F(H264Headers, RefusesParameterSetsBeyondTheStandardsLimits) {
  const auto sps = [](std::initializer_list<ULONGLONG> codes) {
    return H264Writer().U(24, 0x42001E).Ue(codes);
  };
  H264Writer tooManyCpbs = sps({0});
  AddHrd(AddSequenceBody(tooManyCpbs).Flags("1 00000"), 33, 9);

  // Set bits read as the smallest codes, so that no case fails for want of data.
  const auto padded = [](H264Writer bits) { return bits.Flags(std::string(999, '1')).Rbsp(); };
  // These are the largest values allowed: ID 31 and 12 for both log2 fields. The cases below go
  // one step beyond a limit each, such as ID 32, a log2 field of 13, 33 CPB entries or a cycle of
  // 256 frames.
  EXPECT_TRUE(CH264SeqParamSet().Parse(padded(sps({31, 12, 0, 12}))));
  for (const H264Writer& bits : {sps({32}), sps({0, 13}), sps({0, 0, 0, 13}), tooManyCpbs,
                                 sps({0, 0, 1}).Flags("0").Ue({0, 0, 256})}) {
    EXPECT_FALSE(CH264SeqParamSet().Parse(padded(bits)));
  }
  EXPECT_FALSE(CH264PicParamSet().Parse(padded(H264Writer().Ue({256}))));
  EXPECT_FALSE(CH264PicParamSet().Parse(padded(H264Writer().Ue({0, 0}).Flags("00").Ue({8}))));
  EXPECT_FALSE(
      CH264PicParamSet().Parse(padded(H264Writer().Ue({0, 0}).Flags("00").Ue({7, 6, 0xFFFFFFFE}))));
}

TEST_F(H264Headers, SkipsEveryKindOfSliceGroupMap) {
  const auto groups = [](std::initializer_list<ULONGLONG> codes) {
    return H264Writer().Ue({0, 0}).Flags("00").Ue(codes);
  };
  // Each map type has its own fields: run lengths for 0, none for 1, rectangles for 2, a flag and
  // a rate for 4, one group ID per map unit for 6. With five units, the IDs take one bit each for
  // two groups, two for three or four groups and three for five groups, hence 5, 10 and 15 bits.
  for (H264Writer bits :
       {groups({0}), groups({2, 0, 5, 6, 7}), groups({2, 1}), groups({2, 2, 5, 6, 7, 8}),
        groups({1, 4}).Flags("1").Ue({9}), groups({1, 6, 4}).U(5, 0), groups({2, 6, 4}).U(10, 0),
        groups({3, 6, 4}).U(10, 0), groups({4, 6, 4}).U(15, 0)}) {
    CH264PicParamSet pps;
    EXPECT_TRUE(pps.Parse(bits.Ue({11, 12}).Flags("1 10").Se({-1, -2, -3}).Flags("101").Rbsp()));
    EXPECT_EQ(std::tuple(pps.num_ref_idx_l0_active_minus1, pps.chroma_qp_index_offset),
              std::tuple(11u, -3));
  }
}

TEST_F(H264Headers, ReadsASliceHeaderThroughItsEmulationPreventionBytes) {
  m_sps.frame_mbs_only_flag = true;
  // Both fields become 16 bits wide. The zeros of frame_num and the 15 leading zeros of the order
  // count then form a run of 31 bits, which holds three zero bytes and so needs an emulation
  // prevention byte.
  m_sps.log2_max_frame_num_minus4 = m_sps.log2_max_pic_order_cnt_lsb_minus4 = 12;
  H264Writer bits;
  bits.Ue({0, 2, 0}).U(16, 0).U(16, 1).Se({-7});
  // Makes sure that the writer did insert such a byte; one is added for the NAL header.
  ASSERT_GT(bits.Nal(0).size(), 1 + bits.Rbsp().size());

  ASSERT_TRUE(ParseSlice(kDisposable, bits));
  EXPECT_EQ(std::tuple(m_slice.pic_order_cnt_lsb, m_slice.slice_qp_delta), std::tuple(1u, -7));
}

TEST_F(H264Headers, ReadsALongSliceHeaderWithChromaWeightsOnlyWhereThereIsChroma) {
  const struct {
    BYTE profile;
    DWORD dwChromaFormat;
    bool bPlanes;
    bool bChroma;
  } cases[] = {
      {77, 0, false, true}, {100, 0, false, false}, {244, 3, false, true}, {244, 3, true, false}};
  m_sps.frame_mbs_only_flag = true;
  m_pps.weighted_bipred_idc = 1;
  m_pps.num_ref_idx_l0_active_minus1 = m_pps.num_ref_idx_l1_active_minus1 = 15;
  m_pps.entropy_coding_mode_flag = m_pps.deblocking_filter_control_present_flag = true;

  for (const auto& c : cases) {
    m_sps.profile_idc = c.profile;
    m_sps.chroma_format_idc = c.dwChromaFormat;
    m_sps.residual_colour_transform_flag = c.bPlanes;

    H264Writer bits;
    bits.Ue({0, 6, 0}).Flags(c.bPlanes ? "10" : "").U(4, 9).U(4, 2).Flags("1 0");
    bits.Flags("1").Ue({0, 4, 2, 5, 3}).Flags("1").Ue({1, 6, 3}).Ue({5});
    if (c.bChroma) bits.Ue({5});
    // 16 entries for each of the two lists. The luma offset counts up, so the last entry of the
    // second list has 31.
    for (int i = 0; i < 32; ++i) {
      bits.Flags("1").Se({100, i});
      if (c.bChroma) bits.Flags("1").Se({1, 2, 3, 4});
    }
    // Runs through all marking operations up to the closing 0. Operation 5 must still be reported
    // though 6 comes after it. Then follow the CABAC table, the quantiser step and the deblocking
    // offsets.
    bits.Flags("1")
        .Ue({1, 7, 2, 7, 3, 7, 7, 4, 7, 5, 6, 7, 0})
        .Ue({2})
        .Se({-7})
        .Ue({0})
        .Se({3, -4});

    ASSERT_TRUE(ParseSlice(kReference, bits)) << "case " << &c - cases;
    EXPECT_EQ(
        std::tuple(m_slice.frame_num, m_slice.weights_l1.luma_offset,
                   m_slice.memory_management_control_operation, m_slice.slice_beta_offset_div2),
        std::tuple(9u, 31, 5u, -4));
  }
}

TEST_F(H264Headers, RefusesASliceWhoseListsNeverEnd) {
  m_sps.frame_mbs_only_flag = m_pps.weighted_pred_flag = true;
  const H264Writer start = H264Writer().Ue({0, 0, 0}).U(8, 0);
  // The reordering commands go on until the data ends, without the closing 3.
  EXPECT_FALSE(ParseSlice(kDisposable, H264Writer(start).Flags("0 1").Ue({0, 0, 0, 0})));
  // The overridden reference count would ask for a weight table of almost 2^32 entries.
  EXPECT_FALSE(
      ParseSlice(kDisposable, H264Writer(start).Flags("1").Ue({0xFFFFFFFE}).Flags("0").Ue({0, 0})));
}

TEST_F(H264Headers, CountsFromTheLastReferencePictureWhereTheLowBitsWrap) {
  // The low bits count modulo 16. From 12 to 2 is a step back of more than 8, so it is a wrap and
  // gives 18. The disposable picture with 14 then belongs before that wrap. The picture that marks
  // all others unused stands at 20 and restarts the count at 0, so a following 2 means 22.
  EXPECT_THAT(GetPositions({{kIdr, Frame(0, 0)},
                            {kReference, Frame(1, 6)},
                            {kDisposable, Frame(2, 2)},
                            {kReference, Frame(2, 12)},
                            {kReference, Frame(3, 2)},
                            {kDisposable, Frame(4, 14)},
                            {kReference, Frame(4, 4, SliceHeader::kMarkAllUnused)},
                            {kReference, Frame(1, 2)},
                            {kIdr, Frame(0, 0)}}),
              ElementsAre(0, 6, 2, 12, 18, 14, 20, 22, 24));
}

TEST_F(H264Headers, CountsByFrameNumberAcrossItsWrap) {
  const std::vector<std::pair<NalHeader, SliceHeader>> pictures = {
      {kIdr, Frame(0)},        {kReference, Frame(1)},  {kReference, Frame(2)},
      {kDisposable, Frame(3)}, {kReference, Frame(15)}, {kReference, Frame(0)}};
  m_sps.pic_order_cnt_type = 2;
  // Twice the frame number, less one for a disposable picture: 3 gives 5. After 15 the number
  // wraps at 16, so 0 counts as 16 and gives 32.
  EXPECT_THAT(GetPositions(pictures), ElementsAre(0, 2, 4, 5, 30, 32));

  m_sps.pic_order_cnt_type = 1;
  m_sps.num_ref_frames_in_pic_order_cnt_cycle = 2;
  m_sps.offset_for_ref_frame = {4, 6};
  m_sps.offset_for_non_ref_pic = -2;
  // A cycle of two reference frames adds 4 + 6 = 10. Frame 15 comes after seven full cycles and
  // one frame, 70 + 4 = 74. The disposable frame 3 takes the 10 of the frame before it, less 2.
  EXPECT_THAT(GetPositions(pictures), ElementsAre(0, 4, 10, 8, 74, 80));
}

TEST_F(H264Headers, TakesTheFieldPeriodFromTheVuiOrElseFromTheHeight) {
  const struct {
    DWORD dwUnits;
    DWORD dwScale;
    DWORD dwMapUnits;
    BYTE picStruct;
    // In units of 100 ns: 1001 / 60'000 s is 166'833. pic_struct 5 shows three fields in place of
    // two, so 3/2 of that; 7 doubles and 8 triples it. If the VUI gives no usable rate, 18 map
    // units mean 50 fields a second and 15 mean 60.
    LONGLONG llTick;
  } cases[] = {
      {1001, 60'000, 18, 0, 166'833},  {1001, 60'000, 18, 5, 250'249},
      {1001, 60'000, 18, 7, 333'666},  {0, 0, 18, 0, 200'000},
      {0, 0, 15, 0, 166'666},          {1001, 0, 18, 0, 200'000},
      {0xFFFFFFFF, 1, 18, 8, 600'000},
  };
  for (const auto& c : cases) {
    m_sps.num_units_in_tick = c.dwUnits;
    m_sps.time_scale = c.dwScale;
    m_sps.pic_height_in_map_units_minus1 = c.dwMapUnits - 1;
    PicTiming timing = {};
    timing.pic_struct = c.picStruct;
    EXPECT_EQ(CH264AccessUnit(this).UpdateTiming(&timing), c.llTick);
  }
}

}  // namespace
