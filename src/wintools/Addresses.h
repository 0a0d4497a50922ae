#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// These need Windows Sockets started, and block for as long as the resolver takes.
namespace WinTools {

// A dotted address is passed through as it is; a name gives its first IPv4 address.
HRESULT ResolveHostToDottedIPv4(const char* szHost, std::string& dotted);

HRESULT IsMulticastAddress(const char* szHost, bool& bMulticast);

std::optional<std::string> GetHostName();
// The dotted IPv4 addresses of this computer, which need not include that of loopback.
std::optional<std::vector<std::string>> GetLocalAddresses();
// "127.0.0.1", or "localhost" in any letter case.
bool IsLoopbackName(const std::string& name);

}  // namespace WinTools
