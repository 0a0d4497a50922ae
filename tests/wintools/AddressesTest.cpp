/*
 * Checks that host names become dotted IPv4 text and that multicast addresses are told from
 * others.
 */
#include <gtest/gtest.h>

#include "wintools/Addresses.h"

namespace {

using namespace WinTools;

TEST(Addresses, NamesAreResolvedAndDottedAddressesKept) {
  std::string dotted;
  EXPECT_EQ(ResolveHostToDottedIPv4("10.1.2.3", dotted), S_OK);
  EXPECT_EQ(dotted, "10.1.2.3");
  EXPECT_EQ(ResolveHostToDottedIPv4("localhost", dotted), S_OK);
  EXPECT_EQ(dotted, "127.0.0.1");
  EXPECT_EQ(ResolveHostToDottedIPv4("", dotted), E_INVALIDARG);
  // The top-level domain "invalid" is reserved and never resolves, so this fails with or without a
  // network.
  EXPECT_EQ(ResolveHostToDottedIPv4("nowhere.invalid", dotted), E_FAIL);
}

TEST(Addresses, MulticastIsExactlyClassD) {
  const std::pair<const char*, bool> cases[] = {{"223.255.255.255", false},
                                                {"224.0.0.0", true},
                                                {"239.255.255.255", true},
                                                {"240.0.0.1", false}};
  for (const auto& [szHost, bExpected] : cases) {
    // Starts as the wrong answer, so a call that leaves it untouched is noticed.
    bool bMulticast = !bExpected;
    EXPECT_EQ(IsMulticastAddress(szHost, bMulticast), S_OK);
    EXPECT_EQ(bMulticast, bExpected) << szHost;
  }
}

}  // namespace
