#pragma once

#include <windows.h>

#include <dshow.h>
#include <wrl/client.h>

#include "examples/Clip.h"

namespace Example {

// A filter with one output pin, named "Output". Like any file source it begins to push as soon
// as the graph pauses, and as fast as it is allowed to. An application will have its own source:
// an encoder, a capture device or a demultiplexer.
Microsoft::WRL::ComPtr<IBaseFilter> MakeClipSource(Clip clip);

}  // namespace Example
