/*
 * Checks MakeSDP on a full session and on an empty one, comparing the whole text so that the order
 * of the lines counts as much as their content.
 */
#include <gtest/gtest.h>

#include "engine/sdp/SdpText.h"

namespace Qelcaster::sdp {
namespace {

TEST(SdpText, WritesWhatIsNotEmptyInOrder) {
  CQelSdpData session;
  session.sessionId = "1234";
  session.nVersion = 7;
  session.originAddress = "192.168.0.5";
  session.phone = "+1 555 0100";
  session.connectionAddress = "234.5.5.5";
  session.attributes = {"", "recvonly"};
  session.trailingBandwidths = {"AS:9", ""};
  // Medium 0 has attributes but an empty mediaText, so nothing of it is written. The output goes
  // straight on to medium 1.
  session.media.resize(2);
  session.media[0].attributes = {"of a medium without its m= line"};
  session.media[1].mediaText = "video 10202 RTP/AVP 97";
  session.media[1].information = "Camera";
  session.media[1].bandwidths = {"", "AS:8"};
  session.media[1].attributes = {"rtpmap:97 MP4V-ES/90000", ""};

  // The old content must vanish: MakeSDP replaces the text and does not append to it.
  std::string text = "what was there before";
  EXPECT_EQ(MakeSDP(session, text), S_OK);
  EXPECT_EQ(text,
            "v=0\n"
            "o=- 1234 7 IN IP4 192.168.0.5\n"
            "s=Unnamed\n"
            "p=+1 555 0100\n"
            "c=IN IP4 234.5.5.5\n"
            "t=0 0\n"
            "a=recvonly\n"
            "b=AS:9\n"
            "m=video 10202 RTP/AVP 97\n"
            "i=Camera\n"
            "b=AS:8\n"
            "a=rtpmap:97 MP4V-ES/90000\n");
}

TEST(SdpText, EndsEarlyWithoutAConnectionAddress) {
  std::string text;
  // S_FALSE is still a success code, and the lines written up to the missing address stay in the
  // text.
  EXPECT_EQ(MakeSDP({}, text), S_FALSE);
  EXPECT_EQ(text, "v=0\no=-  -1 IN IP4 \ns=Unnamed\n");
}

}  // namespace
}  // namespace Qelcaster::sdp
