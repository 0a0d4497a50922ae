#pragma once

#include <memory>
#include <string>

#include "engine/core/QelModule.h"

namespace Qelcaster {

// The streaming engine as the filter sees it. Any thread may call any operation but Release at
// any time, and the three that only read never wait behind a sample.
class IQelRenderEngine {
 public:
  // Every run starts from stopped pipes, so what was queued before it is discarded.
  virtual HRESULT RunEngine() = 0;
  virtual HRESULT PauseEngine() = 0;
  // Also releases a streaming thread that waits inside a pipe.
  virtual HRESULT StopEngine() = 0;
  // For the streams that are there now; null takes the clock away.
  virtual HRESULT SetClock(IQelClock* pClock) = 0;

  // The pipe to which the stream's PutData and EndOfStream go; null when it cannot be built.
  virtual IQelBaseModule* AddMediaStream(const QelStreamDescr& stream) = 0;
  // Deletes the pipe. No thread may be inside it, or enter it later.
  virtual void RemoveMediaStream(IQelBaseModule* pPipe) = 0;

  // A refusal leaves every stream on the previous configuration.
  virtual HRESULT PutConfig(const qelcaster_config& config) = 0;

  virtual std::string GetSdpMessage() = 0;
  // The status text of all streams.
  virtual std::string GetInfo() = 0;
  // From the first stream that has the value; S_FALSE when none has. The value is cleared first.
  virtual HRESULT GetStatValue(DWORD dwId, VARIANT* pValue) = 0;

  // Stops and deletes the engine.
  virtual HRESULT Release() = 0;

 protected:
  virtual ~IQelRenderEngine() = default;
};

struct ReleaseEngine {
  void operator()(IQelRenderEngine* pEngine) const { pEngine->Release(); }
};

using EnginePtr = std::unique_ptr<IQelRenderEngine, ReleaseEngine>;

// A stopped engine without streams; null when it cannot be made.
EnginePtr CreateEngine(const qelcaster_config& config);

}  // namespace Qelcaster
