#include <gtest/gtest.h>

#include "engine/core/QelRenderConfig.h"

namespace {

using namespace Qelcaster;

TEST(RenderConfig, ComparisonsSeeTextsOnlyUpToTheirEndAndSkipIdleFields) {
  const struct {
    void (*pfnChange)(qelcaster_config&);
    bool bEqual;
    bool bSameNetwork;
  } cases[] = {
      {[](auto& c) { c.szInterface[5] = 'x'; }, true, true},
      {[](auto& c) { c.bRestoreDts = true; }, true, true},
      {[](auto& c) { c.szSdpPhone[0] = '1'; }, false, true},
      {[](auto& c) { c.dwTsPackets = 1; }, false, true},
      {[](auto& c) { c.szSapAddress[0] = '1'; }, false, false},
      {[](auto& c) { c.wMaxPacketSize = 1500; }, false, false},
  };
  for (const auto& c : cases) {
    CQelRenderConfig changed;
    c.pfnChange(changed);
    EXPECT_EQ(changed == CQelRenderConfig(), c.bEqual) << &c - cases;
    EXPECT_EQ(changed.IsSameNetwork({}), c.bSameNetwork) << &c - cases;
  }
}

}  // namespace
