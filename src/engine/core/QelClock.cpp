#include "engine/core/QelClock.h"

namespace Qelcaster {

void SignalEvent(void* pContext) {
  if (pContext) SetEvent(pContext);
}

}  // namespace Qelcaster
