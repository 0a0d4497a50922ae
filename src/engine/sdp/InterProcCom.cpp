#include "engine/sdp/InterProcCom.h"

namespace {

constexpr char kMutexName[] = "Local\\Qelcaster_interprocess_communication_mutex";
constexpr char kMappingName[] = "Local\\Qelcaster_interprocess_communication_sharedfile";
constexpr DWORD kMappingSize = 4096;

}  // namespace

// The creator of the mutex owns it from the start, which keeps everyone else from the counter
// until it has its first value.
HRESULT InterProcCom::Open() {
  const HANDLE hMutex = CreateMutexA(nullptr, TRUE, kMutexName);
  const bool bCreator = GetLastError() != ERROR_ALREADY_EXISTS;
  m_mutex.Reset(hMutex);
  if (!m_mutex) return E_FAIL;

  const HRESULT hr = MapCounter();
  if (bCreator) {
    if (SUCCEEDED(hr)) ResetCounter();
    ReleaseMutex(m_mutex.Get());
  }
  return hr;
}

HRESULT InterProcCom::MapCounter() {
  m_mapping.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMappingSize,
                                     kMappingName));
  if (!m_mapping) return E_FAIL;
  m_pView.reset(MapViewOfFile(m_mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!m_pView) return E_FAIL;
  AttachCounter();
  return S_OK;
}

// A mutex that a dying process has abandoned is as good as any: the counter is never half written.
WORD InterProcCom::GetNextId() {
  if (!m_pwCounter || WaitForSingleObject(m_mutex.Get(), INFINITE) == WAIT_FAILED) return 0;
  const WORD wId = (*m_pwCounter)++;
  ReleaseMutex(m_mutex.Get());
  return wId;
}
