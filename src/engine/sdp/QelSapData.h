#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Qelcaster::sdp {

// One SAP message (RFC 2974, 6) from an IPv4 source, without authentication, encryption or
// compression.
class CQelSapData {
 public:
  void SetOrigin(const std::string& dottedAddress) { m_origin = dottedAddress; }

  // Builds the header of an announcement, or with S_FALSE none, when the origin is no address.
  // An identifier of 0, which receivers may discard, is replaced.
  HRESULT MakeSapHeader(std::string_view payloadType, WORD wId);
  void MakePayload(std::span<const char> payload);
  // Makes the built header that of an announcement or of a deletion.
  void ModifySapMessageType(bool bAnnouncement);

  // S_FALSE, and nothing copied, when a part is missing or the message is longer than the buffer.
  // The count is set whenever there is a message.
  HRESULT GetData(std::span<BYTE> buffer, DWORD& dwCount) const;

 private:
  std::string m_origin;
  std::vector<BYTE> m_header;
  std::vector<BYTE> m_payload;
};

}  // namespace Qelcaster::sdp
