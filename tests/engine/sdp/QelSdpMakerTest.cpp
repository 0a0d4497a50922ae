/*
 * Checks the session descriptions made for the ISMA and the Nokia profile, line by line. Describe
 * takes a maker through its fixed order of head, streams and completion, then prints the session
 * data as text. DescribeMedia cuts off the session part, and helpers build the lines that many
 * expected texts share. The Nokia tests derive from the same fixture and switch the profile, so
 * both work from one configuration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sdp/Mpeg4Iod.h"
#include "engine/sdp/QelSdpMaker.h"
#include "engine/sdp/SdpText.h"
#include "support/Bytes.h"
#include "wintools/Addresses.h"

namespace Qelcaster::sdp {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using Type = QelStreamType;

QelStreamDescr Stream(Type type, const char* szConfig = "", DWORD dwClockRate = 90'000,
                      DWORD dwChannels = 0) {
  QelStreamDescr stream = {.type = type, .dwClockRate = dwClockRate, .dwChannels = dwChannels};
  stream.SetDecoderConfig(Support::FromHex(szConfig));
  return stream;
}

// The configuration holds two parameter sets, each after a two-byte length: 9 bytes, then 4. The
// expected sprop-parameter-sets are these units in Base64 without their lengths. The profile
// 42E01E differs from the bytes 42000A in the first set, which shows that the text takes it from
// dwProfile.
QelStreamDescr H264() {
  QelStreamDescr stream = Stream(Type::kH264, "0009 6742000A9653058988 0004 68C96388");
  stream.dwProfile = 0x42E01E;
  return stream;
}

QelStreamDescr Aac() { return Stream(Type::kAac, "1190", 48'000, 2); }

class SdpMaker : public testing::Test {
 protected:
  // Any step that fails is reported, but the remaining steps still run.
  std::string Describe(const std::vector<QelStreamDescr>& streams = {}) {
    CQelSdpMaker maker(m_config);
    EXPECT_EQ(maker.MakeHead(), S_OK);
    for (const QelStreamDescr& stream : streams) EXPECT_EQ(maker.AddStream(stream), S_OK);
    EXPECT_EQ(maker.CompleteMessage(), S_OK);

    CQelSdpData& session = *maker.GetSdpData();
    // The round trip through a number proves that the identifier is plain decimal without leading
    // zeros. It is then replaced by a fixed text, as the version is, so that whole descriptions
    // can be compared.
    EXPECT_EQ(session.sessionId, std::to_string(std::stoi(session.sessionId)));
    session.sessionId = "ID";
    session.nVersion = 0;
    std::string text;
    EXPECT_EQ(MakeSDP(session, text), S_OK);
    return text;
  }

  // All that follows the "t=" line.
  std::string DescribeMedia(const std::vector<QelStreamDescr>& streams) {
    const std::string text = Describe(streams);
    // The 6 is the length of "t=0 0" with its line break.
    return text.substr(text.find("t=0 0\n") + 6);
  }

  // The object descriptor comes from CMpeg4Iod itself, so the comparison shows which streams the
  // maker passes on and in what order, not whether the descriptor's bytes are right. A null
  // compliance stands for streams that get neither line.
  static std::string IsmaAttributes(const char* szCompliance,
                                    const std::vector<QelStreamDescr>& streams) {
    if (!szCompliance) return {};
    QelIsmaTools::CMpeg4Iod iod;
    for (const QelStreamDescr& stream : streams) iod.AddStreamDescr(stream);
    return std::string("a=ISMA-compliance:") + szCompliance +
           "\na=mpeg4-iod: \"data:application/mpeg4-iod;base64," + iod.Create() + "\"\n";
  }

  // The profile, the transport and the address keep their defaults, which the expected texts show
  // to be ISMA, RTP over UDP and 234.5.5.5. The three ports differ, so a stream put on the wrong
  // one is noticed.
  qelcaster_config m_config = {
      .wPort = 10200,
      .wVideoPort = 10202,
      .wAudioPort = 10204,
      .szInterface = "LocalHost",
      .dwMaxBitrate = 500'000,
      .dwMaxVideoBitrate = 1'000'000,
      .dwMaxAudioBitrate = 64'000,
      .dwSdpVideoId = 11,
      .dwSdpAudioId = 12,
      .szSdpUserName = "my user",
      .szSdpSessionName = "News",
      .szSdpSessionInfo = "At nine",
      .szSdpDescription = "https://example.com/news",
      .szSdpEmail = "desk@example.com",
      .szSdpPhone = "+1 555 0100",
  };
};

// The user name loses its space, because spaces separate the fields of the origin line. The
// interface is given as a host name and has to come out as an address.
TEST_F(SdpMaker, IsmaSessionHasOriginTextsAndDestination) {
  EXPECT_EQ(Describe(),
            "v=0\n"
            "o=myuser ID 0 IN IP4 127.0.0.1\n"
            "s=News\n"
            "i=At nine\n"
            "u=https://example.com/news\n"
            "e=desk@example.com\n"
            "p=+1 555 0100\n"
            "c=IN IP4 234.5.5.5/64\n"
            "b=CT:500000\n"
            "t=0 0\n");

  // Without this flag the session has no b=CT line, which is why the connection line is directly
  // followed by the time.
  m_config.bSendRateUncontrolled = false;
  std::strcpy(m_config.szAddress, "localhost");
  EXPECT_THAT(Describe(), EndsWith("c=IN IP4 127.0.0.1/64\nt=0 0\n"));
}

TEST_F(SdpMaker, IsmaOriginIsThisComputerWhenTheInterfaceIsNotOneOfItsOwn) {
  std::string own;
  ASSERT_EQ(WinTools::ResolveHostToDottedIPv4(WinTools::GetHostName()->c_str(), own), S_OK);
  // One interface is empty and the other comes from a range reserved for documentation, so neither
  // belongs to this computer. Both must lead to the address its own host name resolves to.
  for (const char* szInterface : {"", "203.0.113.9"}) {
    std::strcpy(m_config.szInterface, szInterface);
    EXPECT_THAT(Describe(), HasSubstr(" 0 IN IP4 " + own + '\n'));
  }
}

// Each case describes one stream with a new maker. An empty decoder configuration leaves out the
// config or the parameter sets but keeps the rest of the fmtp line, and a missing profile becomes
// 255 for MPEG-4 video and AAC. AMR turns into AMR-WB at 16000 Hz, and LATM names no channels in
// its rtpmap even with two.
TEST_F(SdpMaker, IsmaDescribesEveryElementaryStream) {
  const std::string mp4v =
      "m=video 10202 RTP/AVP 97\na=rtpmap:97 MP4V-ES/90000\na=control:trackID=1\n"
      "a=fmtp:97 profile-level-id=255";
  const std::string h264 =
      "m=video 10202 RTP/AVP 98\na=rtpmap:98 H264/90000\na=control:trackID=1\n"
      "a=fmtp:98 packetization-mode=1";
  const std::string mpv = "m=video 10202 RTP/AVP 32\na=rtpmap:32 MPV/90000\na=control:trackID=1\n";
  const struct {
    QelStreamDescr stream;
    const char* szCompliance;
    std::string media;
  } cases[] = {
      {Stream(Type::kMpeg4Video, "000001B00AFF"), "1,1.0,1",
       mp4v + "; config=000001B00AFF\na=mpeg4-esid:201\n"},
      {Stream(Type::kMpeg4Video), "1,1.0,1", mp4v + "\na=mpeg4-esid:201\n"},
      {H264(), "2,2.0,2",
       h264 + "; profile-level-id=42E01E; sprop-parameter-sets=Z0IACpZTBYmI,aMljiA==\n"
              "a=mpeg4-esid:201\n"},
      {Stream(Type::kH264), "2,2.0,2", h264 + "\na=mpeg4-esid:201\n"},
      {Stream(Type::kH263), nullptr,
       "m=video 10202 RTP/AVP 97\na=rtpmap:97 H263-1998/90000\na=control:trackID=1\n"},
      {Stream(Type::kMpeg1Video), "1,1.0,1", mpv},
      {Stream(Type::kMpeg2Video, "000001B3"), "1,1.0,1", mpv},
      {Aac(), "1,1.0,1",
       "m=audio 10204 RTP/AVP 96\na=rtpmap:96 mpeg4-generic/48000/2\na=control:trackID=2\n"
       "a=fmtp:96 streamtype=5; profile-level-id=255; mode=AAC-hbr; config=1190; objectType=64; "
       "sizeLength=13; indexLength=3; indexDeltaLength=3\na=mpeg4-esid:101\n"},
      {Stream(Type::kLatm, "400023203FC0", 48'000, 2), nullptr,
       "m=audio 10204 RTP/AVP 108\na=rtpmap:108 MP4A-LATM/48000\na=control:trackID=2\n"
       "a=fmtp:108 cpresent=0; config=400023203FC0\na=mpeg4-esid:101\n"},
      {Stream(Type::kAmr, "00", 8'000, 1), nullptr,
       "m=audio 10204 RTP/AVP 99\na=rtpmap:99 AMR/8000/1\na=control:trackID=2\n"
       "a=fmtp:99 octet-align=1; crc=0; channels=1\n"},
      {Stream(Type::kAmr, "00", 16'000, 2), nullptr,
       "m=audio 10204 RTP/AVP 99\na=rtpmap:99 AMR-WB/16000/2\na=control:trackID=2\n"
       "a=fmtp:99 octet-align=1; crc=0; channels=2\n"},
      {Stream(Type::kMpeg1Audio, "00", 44'100, 2), nullptr,
       "m=audio 10204 RTP/AVP 14\na=rtpmap:14 MPA/44100/2\na=control:trackID=2\n"},
      {Stream(Type::kMpeg2Audio, "00", 24'000, 1), nullptr,
       "m=audio 10204 RTP/AVP 14\na=rtpmap:14 MPA/24000/1\na=control:trackID=2\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DescribeMedia({c.stream}), IsmaAttributes(c.szCompliance, {c.stream}) + c.media);
  }
}

TEST_F(SdpMaker, IsmaKeepsTheOrderOfTheStreamsAndH263OutOfTheObjectDescriptor) {
  // H.263 comes first among the media sections but is missing from the object descriptor, which is
  // expected to match one made from the AAC stream alone.
  EXPECT_THAT(DescribeMedia({Stream(Type::kH263), Aac()}),
              testing::StartsWith(IsmaAttributes("1,1.0,1", {Aac()}) + "m=video"));
  // One H.264 stream raises the compliance to 2,2.0,2 for the whole session, even when it is not
  // the first stream.
  EXPECT_THAT(DescribeMedia({Aac(), H264()}),
              testing::StartsWith(IsmaAttributes("2,2.0,2", {Aac(), H264()}) + "m=audio"));
}

// Multiplexes use the general port 10200 and track 0, and they get no compliance or descriptor
// lines. The transport changes just the protocol name in the media line. The Nokia profile adds a
// connection line to the section but none of the bandwidth lines that its elementary streams have.
TEST_F(SdpMaker, BothProfilesDescribeMultiplexesOnEveryTransport) {
  const struct {
    Type type;
    QelTransport transport;
    std::string mediaLine;
    const char* szRtpMap;
  } cases[] = {
      {Type::kMpeg1System, QelTransport::kRtpOverUdp, "m=video 10200 RTP/AVP 97\n", "97 MP1S"},
      {Type::kMpeg2Program, QelTransport::kRtpOverTcp, "m=video 10200 RTP/TCP 98\n", "98 MP2P"},
      {Type::kMpeg2Transport, QelTransport::kUdp, "m=video 10200 udp 33\n", "33 MP2T"},
      {Type::kMpeg2Transport, QelTransport::kTcp, "m=video 10200 tcp 33\n", "33 MP2T"},
  };
  for (const auto& c : cases) {
    const auto attributes = std::string("a=rtpmap:") + c.szRtpMap + "/90000\na=control:trackID=0\n";
    m_config.transport = c.transport;
    m_config.sdpProfile = QelSdpProfileKind::kIsma;
    EXPECT_EQ(DescribeMedia({Stream(c.type)}), c.mediaLine + attributes);
    m_config.sdpProfile = QelSdpProfileKind::kNokiaAvc;
    EXPECT_EQ(DescribeMedia({Stream(c.type)}), c.mediaLine + "c=IN IP4 234.5.5.5\n" + attributes);
  }
}

// The user name drops the breaks, while the other texts get a space for each character, so two for
// the CR and LF pair. If a break got through, the text's "c=y" would be read as a connection line.
TEST_F(SdpMaker, ALineBreakInATextStartsNoLine) {
  for (char* szText : {m_config.szSdpUserName, m_config.szSdpSessionName, m_config.szSdpSessionInfo,
                       m_config.szSdpDescription, m_config.szSdpEmail, m_config.szSdpPhone}) {
    std::strcpy(szText, "x\r\nc=y\nz");
  }
  EXPECT_THAT(Describe(), testing::StartsWith("v=0\n"
                                              "o=xc=yz ID 0 IN IP4 127.0.0.1\n"
                                              "s=x  c=y z\n"
                                              "i=x  c=y z\n"
                                              "u=x  c=y z\n"
                                              "e=x  c=y z\n"
                                              "p=x  c=y z\n"
                                              "c=IN IP4 234.5.5.5/64\n"));
  m_config.sdpProfile = QelSdpProfileKind::kNokiaAvc;
  // Of these texts the Nokia profile prints the session name alone. Its connection line gives the
  // interface's address, not the destination.
  EXPECT_EQ(Describe(), "v=0\ns=x  c=y z\nc=IN IP4 127.0.0.1\nt=0 0\n");
}

TEST_F(SdpMaker, RefusesWhatItCannotDescribe) {
  m_config.szAddress[0] = 0;
  CQelSdpMaker isma(m_config);
  EXPECT_EQ(isma.MakeHead(), E_FAIL);
  // A refused stream must leave no half-made media section behind.
  EXPECT_EQ(isma.AddStream(Stream(Type::kUnknown)), E_FAIL);
  EXPECT_TRUE(isma.GetSdpData()->media.empty());

  m_config.sdpProfile = QelSdpProfileKind::kNokiaAvc;
  CQelSdpMaker nokia(m_config);
  EXPECT_EQ(nokia.MakeHead(), S_OK);
  EXPECT_EQ(nokia.AddStream(Aac()), S_OK);
  // In this profile the destination stands in the media sections, so the empty address goes
  // unnoticed by the head and by AddStream and fails on completion.
  EXPECT_EQ(nokia.CompleteMessage(), E_FAIL);

  // A value with no profile behind it. Every step then refuses, and there is no session data, so a
  // caller has to check the pointer before using it.
  m_config.sdpProfile = static_cast<QelSdpProfileKind>(2);
  CQelSdpMaker none(m_config);
  EXPECT_EQ(none.MakeHead(), E_NOTIMPL);
  EXPECT_EQ(none.AddStream(Aac()), E_NOTIMPL);
  EXPECT_EQ(none.CompleteMessage(), E_NOTIMPL);
  EXPECT_EQ(none.GetSdpData(), nullptr);
}

class NokiaSdpMaker : public SdpMaker {
 protected:
  NokiaSdpMaker() { m_config.sdpProfile = QelSdpProfileKind::kNokiaAvc; }

  // The AS bandwidth is the TIAS value divided by 1024 and cut to a whole number: 1000000 / 1024
  // gives 976, and for audio 64000 / 1024 gives 62. The stream id is the one configured for video,
  // 11.
  static std::string Video(const std::string& payloadType, const std::string& codecLines) {
    return "m=video 10202 RTP/AVP " + payloadType +
           "\nc=IN IP4 234.5.5.5\nb=AS:976\nb=TIAS:1000000\nb=RS:600\nb=RR:0\n"
           "a=control:streamid=11\na=StreamId:integer;11\n" +
           codecLines + "a=x-envivio-verid:00022B0F\na=mid:1\na=avg-br:1000000\na=maxprate:250\n";
  }

  // Audio sections end after the mid line, without the average bitrate and packet rate that video
  // has.
  static std::string Audio(const std::string& payloadType, const std::string& codecLines) {
    return "m=audio 10204 RTP/AVP " + payloadType +
           "\nc=IN IP4 234.5.5.5\nb=AS:62\nb=TIAS:64000\nb=RS:600\nb=RR:0\n"
           "a=control:streamid=12\na=StreamId:integer;12\n" +
           codecLines + "a=x-envivio-verid:00022B0F\na=mid:2\n";
  }
};

// The streams are added with video first, and still audio has to come first in the text. The
// session part has no origin line. The fmtp parameters are the same as in the ISMA text but in
// another order, and H.264 has the elementary stream id 10 here, not 201.
TEST_F(NokiaSdpMaker, PutsAudioBeforeVideoAfterAShortSessionPart) {
  EXPECT_EQ(Describe({H264(), Aac()}),
            "v=0\ns=News\nc=IN IP4 127.0.0.1\nt=0 0\n" +
                Audio("96",
                      "a=rtpmap:96 mpeg4-generic/48000/2\n"
                      "a=fmtp:96 profile-level-id=255; mode=AAC-hbr; streamtype=5; config=1190; "
                      "sizeLength=13; indexLength=3; indexDeltaLength=3\n"
                      "a=mpeg4-esid:101\n") +
                Video("98",
                      "a=rtpmap:98 H264/90000\n"
                      "a=fmtp:98 profile-level-id=42E01E; packetization-mode=1; "
                      "sprop-parameter-sets=Z0IACpZTBYmI,aMljiA==\n"
                      "a=mpeg4-esid:10\n"));
}

// The clipping rectangle gives the height before the width, so 352 by 288 becomes 0,0,288,352.
// LATM is accepted by AddStream, yet it leaves no media section at all.
TEST_F(NokiaSdpMaker, DescribesTheOtherElementaryStreams) {
  QelStreamDescr sized = Stream(Type::kMpeg4Video, "000001B0");
  sized.dwWidth = 352;
  sized.dwHeight = 288;
  const struct {
    QelStreamDescr stream;
    std::string media;
  } cases[] = {
      {sized, Video("97",
                    "a=rtpmap:97 MP4V-ES/90000\na=fmtp:97 profile-level-id=255; config=000001B0\n"
                    "a=cliprect:0,0,288,352\na=mpeg4-esid:201\n")},
      {Stream(Type::kH264),
       Video("98", "a=rtpmap:98 H264/90000\na=fmtp:98 packetization-mode=1\na=mpeg4-esid:10\n")},
      {Stream(Type::kH263), Video("97", "a=rtpmap:97 H263-1998/90000\n")},
      {Stream(Type::kMpeg1Video), Video("32", "a=rtpmap:32 MPV/90000\n")},
      {Stream(Type::kMpeg2Video), Video("32", "a=rtpmap:32 MPV/90000\n")},
      {Stream(Type::kAmr, "00", 16'000, 1),
       Audio("99", "a=rtpmap:99 AMR-WB/16000/1\na=fmtp:99 octet-align=1; crc=0; channels=1\n")},
      {Stream(Type::kMpeg1Audio, "00", 44'100, 2), Audio("14", "a=rtpmap:14 MPA/44100/2\n")},
      {Stream(Type::kMpeg2Audio, "00", 24'000, 1), Audio("14", "a=rtpmap:14 MPA/24000/1\n")},
      {Stream(Type::kLatm, "400023203FC0", 48'000, 2), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeMedia({c.stream}), c.media);
}

TEST_F(NokiaSdpMaker, GivesRtcpBandwidthsOnlyWithRtp) {
  m_config.transport = QelTransport::kRtpOverTcp;
  EXPECT_THAT(Describe({Aac()}), HasSubstr("b=RS:600\nb=RR:0\n"));
  // Plain UDP has no RTCP beside it. The pattern "b=R" covers both the RS and the RR line but
  // matches neither AS nor TIAS.
  m_config.transport = QelTransport::kUdp;
  EXPECT_THAT(Describe({Aac()}), Not(HasSubstr("b=R")));
}

}  // namespace
}  // namespace Qelcaster::sdp
