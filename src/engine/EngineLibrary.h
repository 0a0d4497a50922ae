#pragma once

#include <windows.h>

namespace Qelcaster {

// What all engines of the process share: Windows Sockets, the filled module factory and the
// parsers' tables. The first use sets them up and the last takes them down; any thread may call.
HRESULT InitEngineLibrary();
HRESULT ReleaseEngineLibrary();

// One use of the library.
class CEngineLibraryUse {
 public:
  CEngineLibraryUse() { InitEngineLibrary(); }
  ~CEngineLibraryUse() { ReleaseEngineLibrary(); }
  CEngineLibraryUse(const CEngineLibraryUse&) = delete;
  CEngineLibraryUse& operator=(const CEngineLibraryUse&) = delete;
};

}  // namespace Qelcaster
