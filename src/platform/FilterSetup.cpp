#include "platform/FilterSetup.h"

#include <uuids.h>

#include "platform/ComPtr.h"
#include "platform/Result.h"

HRESULT RegisterFilter(const AMOVIESETUP_FILTER& setup) {
  CComPtr<IFilterMapper2> pMapper;
  RETURN_IF_FAILED(pMapper.CreateInstance(CLSID_FilterMapper2));

  REGFILTER2 filter{};
  filter.dwVersion = 1;  // Selects rgPins over rgPins2.
  filter.dwMerit = setup.dwMerit;
  filter.cPins = static_cast<ULONG>(setup.pins.size());
  filter.rgPins = setup.pins.data();
  return pMapper->RegisterFilter(setup.clsid, setup.szName, nullptr, &CLSID_LegacyAmFilterCategory,
                                 nullptr, &filter);
}

HRESULT UnregisterFilter(const AMOVIESETUP_FILTER& setup) {
  CComPtr<IFilterMapper2> pMapper;
  RETURN_IF_FAILED(pMapper.CreateInstance(CLSID_FilterMapper2));

  const HRESULT hr = pMapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, setup.clsid);
  return hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ? S_OK : hr;
}
