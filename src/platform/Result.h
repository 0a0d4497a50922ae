#pragma once

#include <windows.h>

#include <new>

#define RETURN_IF_FAILED(expression)                                 \
  do {                                                               \
    if (const HRESULT hrChecked = (expression); FAILED(hrChecked)) { \
      return hrChecked;                                              \
    }                                                                \
  } while (false)

// Runs the body of a COM method, or of anything else that no exception may leave.
template <class Body>
HRESULT CatchAll(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}
