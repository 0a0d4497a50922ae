#pragma once

#include <windows.h>

#include <strmif.h>

#include <span>

using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;

// What the filter mapper tells graph builders about a filter.
struct AMOVIESETUP_FILTER {
  const CLSID& clsid;
  const wchar_t* szName;
  DWORD dwMerit;
  std::span<const AMOVIESETUP_PIN> pins;
};

// Both need COM initialised. Unregistering a filter that is not registered succeeds.
HRESULT RegisterFilter(const AMOVIESETUP_FILTER& setup);
HRESULT UnregisterFilter(const AMOVIESETUP_FILTER& setup);
