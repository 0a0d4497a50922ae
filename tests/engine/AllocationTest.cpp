#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/ModuleRig.h"
#include "engine/QelRenderEngine.h"
#include "support/Clip.h"
#include "support/Sockets.h"

namespace {

std::atomic<int> g_nAllocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++g_nAllocations;
  if (void* pBlock = std::malloc(size)) return pBlock;
  throw std::bad_alloc();
}

void operator delete(void* pBlock) noexcept { std::free(pBlock); }
void operator delete(void* pBlock, std::size_t /*size*/) noexcept { std::free(pBlock); }

namespace Qelcaster {
namespace {

using namespace Support;

constexpr WORD kPort = 23'300;

// A TCP client that reads nothing soon stalls. Its queue grows as it falls behind, and is warm
// once it has reached its largest size, a megabyte: these rounds put the clip 16 times.
constexpr int kWarmUpRounds = 8;
constexpr int kSmallReceiveBuffer = 4096;

TEST(DataPath, AllocatesNothingOnceItIsWarm) {
  const struct {
    QelTransport transport;
    bool bSmoothing;
  } cases[] = {
      {QelTransport::kUdp, false},
      {QelTransport::kRtpOverUdp, true},
      {QelTransport::kRtpOverTcp, false},
  };
  const Bytes file = Clip::Load("transport.ts").file;

  for (const auto& c : cases) {
    CQelRenderConfig config = ToLoopback(c.transport, kPort);
    config.bBitrateSmoothing = c.bSmoothing;
    config.bSynchronization = true;
    const EnginePtr pEngine = CreateEngine(config);
    IQelBaseModule* pPipe = pEngine->AddMediaStream({.type = QelStreamType::kMpeg2Transport});
    ASSERT_EQ(pEngine->RunEngine(), S_OK);
    std::optional<TcpClient> client;
    if (c.transport == QelTransport::kRtpOverTcp) {
      client.emplace(kPort, kSmallReceiveBuffer).Receive(kTcpHeaderSize);
    }

    const auto isQueueEmpty = [&] {
      VARIANT usage{};
      return pEngine->GetStatValue(kStatBufferUsage, &usage) == S_OK && usage.fltVal == 0;
    };
    const auto countAllocations = [&] {
      const int nBefore = g_nAllocations;
      Put(*pPipe, file);
      Put(*pPipe, file);
      return WaitUntil(isQueueEmpty) ? g_nAllocations - nBefore : -1;
    };
    for (int i = 0; i < kWarmUpRounds; ++i) countAllocations();
    EXPECT_EQ(countAllocations(), 0) << static_cast<int>(c.transport);
  }
}

}  // namespace
}  // namespace Qelcaster
