#include <gmock/gmock.h>

#include "engine/ModuleRig.h"
#include "engine/QelSynchronizer.h"

namespace Qelcaster {
namespace {

using namespace Support;

constexpr LONGLONG kMs = kUnitsPerMillisecond;

struct Stream {
  Stream(QelStreamType type, DWORD dwStreamId, bool bSynchronization = true) {
    CQelRenderConfig config;
    config.bSynchronization = bSynchronization;
    synchronizer.Initialize({.type = type, .dwStreamId = dwStreamId});
    synchronizer.SetConfig(config);
    synchronizer.SetNext(&sink);
  }

  std::string Pass(LONGLONG llTime) {
    Put(synchronizer, {1}, llTime);
    return GetStatus(synchronizer);
  }

  Sink sink;
  CQelSynchronizer synchronizer;
};

std::shared_ptr<CQelSyncGroup> MakeGroup(const std::vector<DWORD>& streamIds) {
  auto pGroup = std::make_shared<CQelSyncGroup>();
  pGroup->SetMemberCount(streamIds.size());
  pGroup->SetTime(kNoTime);
  for (const DWORD dwId : streamIds) CQelSynchronizer::RegisterSyncGroup(dwId, pGroup);
  return pGroup;
}

TEST(Synchronizer, PassesPacketsOnASecondEarlier) {
  for (const bool bSynchronization : {false, true}) {
    Stream stream(QelStreamType::kH264, 1, bSynchronization);
    EXPECT_EQ(stream.Pass(15'000'000), "Time delta: 0 ms.\n");
    EXPECT_THAT(stream.sink.times.Get(), testing::ElementsAre(5'000'000));
  }
}

TEST(Synchronizer, ShowsHowFarVideoLastRanAheadOfItsGroup) {
  const auto pGroup = MakeGroup({1, 2});
  Stream video(QelStreamType::kH264, 1);
  Stream audio(QelStreamType::kAac, 2);
  audio.Pass(100 * kMs);
  EXPECT_EQ(video.Pass(140 * kMs), "Time delta: -40 ms.\n");
  EXPECT_EQ(audio.Pass(200 * kMs), "Time delta: 0 ms.\n");
  EXPECT_EQ(video.Pass(180 * kMs), "Time delta: -40 ms.\n");
  EXPECT_EQ(video.Pass(kNoTime), "Time delta: -40 ms.\n");
  EXPECT_EQ(video.Pass(220 * kMs), "Time delta: -20 ms.\n");

  video.synchronizer.Flush();
  EXPECT_EQ(video.Pass(900 * kMs), "Time delta: 0 ms.\n");
  pGroup->SetMemberCount(1);
  EXPECT_EQ(video.Pass(950 * kMs), "none");
}

TEST(Synchronizer, LeavesTheGroupOfAnotherEngineWhenThatIsGone) {
  auto pOthers = MakeGroup({1});
  auto pOwn = MakeGroup({1, 2});
  Stream video(QelStreamType::kH264, 1);
  EXPECT_EQ(video.Pass(0), "none");

  pOthers.reset();
  EXPECT_EQ(video.Pass(0), "Time delta: 0 ms.\n");
  CQelSynchronizer::RegisterSyncGroup(1, pOwn);
  video.Pass(0);
  EXPECT_EQ(video.Pass(40 * kMs), "Time delta: -40 ms.\n");
}

}  // namespace
}  // namespace Qelcaster
