/*
 * Keeps header and payload as separate byte vectors that GetData joins, so a built message turns
 * from announcement to deletion by rewriting one header byte, with the payload left alone.
 */
#include "engine/sdp/QelSapData.h"

#include <winsock2.h>

#include <algorithm>

#include "wintools/ByteOrder.h"

namespace Qelcaster::sdp {
namespace {

constexpr BYTE kVersion1 = 0x20;
constexpr BYTE kDeletionBit = 0x04;
constexpr std::size_t kHeaderSize = 8;

}  // namespace

HRESULT CQelSapData::MakeSapHeader(std::string_view payloadType, WORD wId) {
  m_header.clear();
  const u_long origin = m_origin.empty() ? INADDR_NONE : inet_addr(m_origin.c_str());
  if (origin == INADDR_NONE) return S_FALSE;
  if (wId == 0) wId = LOWORD(GetTickCount());

  // The resize fills with zeros, which already supplies the terminator after the payload type:
  // "application/sdp" has 15 characters and makes a header of 8 + 16 = 24 bytes.
  m_header.resize(kHeaderSize + (payloadType.empty() ? 0 : payloadType.size() + 1));
  BYTE* p = m_header.data();
  *p++ = kVersion1;
  *p++ = 0;  // The length of the authentication data.
  // Receivers only compare identifiers, so the order of these two does not matter to them.
  *p++ = LOBYTE(wId);
  *p++ = HIBYTE(wId);
  p = WinTools::StoreBigEndian<4>(p, ntohl(origin));
  std::ranges::copy(payloadType, p);
  return S_OK;
}

void CQelSapData::MakePayload(std::span<const char> payload) {
  m_payload.assign(payload.begin(), payload.end());
}

void CQelSapData::ModifySapMessageType(bool bAnnouncement) {
  if (!m_header.empty()) m_header[0] = kVersion1 | (bAnnouncement ? 0 : kDeletionBit);
}

HRESULT CQelSapData::GetData(std::span<BYTE> buffer, DWORD& dwCount) const {
  if (m_header.empty() || m_payload.empty()) return S_FALSE;
  dwCount = static_cast<DWORD>(m_header.size() + m_payload.size());
  if (dwCount > buffer.size()) return S_FALSE;
  std::ranges::copy(m_payload, std::ranges::copy(m_header, buffer.begin()).out);
  return S_OK;
}

}  // namespace Qelcaster::sdp
