#pragma once

#include <windows.h>

#include <string>

// Both need Windows Sockets started, and block for as long as the resolver takes.
namespace WinTools {

// A dotted address is passed through as it is; a name gives its first IPv4 address.
HRESULT ResolveHostToDottedIPv4(const char* szHost, std::string& dotted);

HRESULT IsMulticastAddress(const char* szHost, bool& bMulticast);

}  // namespace WinTools
