/*
 * The registration table is compared with a list written out by hand, over a range of stream types
 * and transports that goes beyond the listed ones. For each pair the module that the factory picks
 * must have the same class as the module registered under the expected name. Pairs outside the
 * list must get no module.
 */
#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

#include "engine/packetizers/PacketizerTable.h"

namespace {

using namespace Qelcaster;

using Pair = std::pair<int, int>;  // Stream type and transport.

std::map<Pair, std::string> ListExpectedPacketizers() {
  const struct {
    const char* szName;
    std::vector<int> types;
    std::vector<int> transports;
  } rows[] = {
      {"Simple packetizer", {0, 1, 999}, {0, 2}}, {"Simple RTP packetizer", {0, 1, 999}, {1, 3}},
      {"Mp2t UDP packetizer", {2}, {0, 2}},       {"Mp2t RTP packetizer", {2}, {1, 3}},
      {"Mp4v RTP packetizer", {3}, {1, 3}},       {"AAC RTP packetizer", {4}, {1, 3}},
      {"AVC RTP packetizer", {5}, {1, 3}},        {"H263 RTP packetizer", {6}, {1, 3}},
      {"AMR RTP packetizer", {7}, {1, 3}},        {"Mp1a RTP packetizer", {8}, {1, 3}},
      {"Mp2a RTP packetizer", {9}, {1, 3}},       {"Mp1v RTP packetizer", {10}, {1, 3}},
      {"Mp2v RTP packetizer", {11}, {1, 3}},      {"LATM RTP packetizer", {12}, {1}},
  };
  // Rows are multiplied out: three types with two transports make six entries, and the LATM row
  // makes one.
  std::map<Pair, std::string> names;
  for (const auto& row : rows) {
    for (const int nType : row.types) {
      for (const int nTransport : row.transports) names[{nType, nTransport}] = row.szName;
    }
  }
  return names;
}

std::string GetClassOf(const ModulePtr& pModule) {
  // Two lookups are compared by the dynamic class of what they return, with "none" standing for a
  // null pointer.
  return pModule ? typeid(*pModule).name() : "none";
}

TEST(PacketizerTable, ServesThirtyFivePairsOfStreamTypeAndTransportAndNoOthers) {
  CQelModuleFactory factory;
  Paketizers::RegisterPacketizers(factory);
  std::map<Pair, std::string> names = ListExpectedPacketizers();

  int nServed = 0;
  // Reaches one past the highest listed type, 999, and one past the highest listed transport, 3.
  for (int nType = 0; nType <= 1000; ++nType) {
    for (int nTransport = 0; nTransport <= 4; ++nTransport) {
      const ModulePtr pModule = factory.GetPacketizer(static_cast<QelStreamType>(nType),
                                                      static_cast<QelTransport>(nTransport));
      nServed += pModule != nullptr;
      EXPECT_EQ(GetClassOf(pModule),
                GetClassOf(factory.GetModuleByName(names[{nType, nTransport}])))
          << "type " << nType << ", transport " << nTransport;
    }
  }
  // The comparison above would also hold if both lookups found nothing, so the count makes sure
  // that modules were found: 6 + 6 for the simple packetizers, 11 rows of 2, and 1 for LATM.
  EXPECT_EQ(nServed, 35);
}

}  // namespace
