/*
 * Resolves host names to IPv4 with the classic Winsock calls and passes addresses around as dotted
 * text. IsMulticastAddress resolves its argument first, so it takes names too. Results are copied
 * out at once, because gethostbyname and inet_ntoa return memory that Winsock owns and reuses.
 */
#include "wintools/Addresses.h"

#include <winsock2.h>

#include <cstring>

namespace WinTools {

HRESULT ResolveHostToDottedIPv4(const char* szHost, std::string& dotted) {
  if (!szHost || !*szHost) return E_INVALIDARG;
  if (inet_addr(szHost) != INADDR_NONE) {
    dotted = szHost;
    return S_OK;
  }

  in_addr address;
  const hostent* pHost = gethostbyname(szHost);
  // The length check keeps the copy below within in_addr.
  if (!pHost || pHost->h_length != sizeof(address) || !pHost->h_addr_list[0]) return E_FAIL;
  std::memcpy(&address, pHost->h_addr_list[0], sizeof(address));

  const char* szDotted = inet_ntoa(address);
  if (!szDotted) return E_FAIL;
  dotted = szDotted;
  return S_OK;
}

HRESULT IsMulticastAddress(const char* szHost, bool& bMulticast) {
  bMulticast = false;
  std::string dotted;
  if (FAILED(ResolveHostToDottedIPv4(szHost, dotted))) return E_FAIL;

  const u_long address = inet_addr(dotted.c_str());
  if (address == INADDR_NONE) return E_FAIL;
  bMulticast = ntohl(address) >> 28 == 0b1110;  // 224.0.0.0/4
  return S_OK;
}

std::optional<std::string> GetHostName() {
  char szName[MAX_PATH];
  if (gethostname(szName, sizeof(szName)) != 0) return std::nullopt;
  return szName;
}

std::optional<std::vector<std::string>> GetLocalAddresses() {
  in_addr address;
  // A null name asks for this computer itself; the list of addresses ends with a null pointer.
  const hostent* pHost = gethostbyname(nullptr);
  if (!pHost || pHost->h_length != sizeof(address)) return std::nullopt;

  std::vector<std::string> addresses;
  for (char** ppAddress = pHost->h_addr_list; *ppAddress; ++ppAddress) {
    std::memcpy(&address, *ppAddress, sizeof(address));
    if (const char* szDotted = inet_ntoa(address)) addresses.emplace_back(szDotted);
  }
  return addresses;
}

bool IsLoopbackName(const std::string& name) {
  return name == "127.0.0.1" || _stricmp(name.c_str(), "localhost") == 0;
}

}  // namespace WinTools
