#include "engine/rtcp/QelRtcpSdesSender.h"

#include <algorithm>

#include "wintools/Addresses.h"

namespace Qelcaster::rtcp {
namespace {

constexpr char kDefaultCname[] = "qel@example.com";
constexpr BYTE kCnameItem = 1;
constexpr std::size_t kMaxItemLength = 255;
constexpr std::size_t kTextOffset = 10;

// RFC 3550, 6.5: a zero byte ends the list of items, and more fill its word. A further word of
// them would be taken for the next packet, and hide a BYE, by a reader that goes by the items.
constexpr std::size_t GetPacketSize(std::size_t textLength) {
  return (kTextOffset + textLength) / 4 * 4 + 4;
}

}  // namespace

QelRtcpSdesSender::QelRtcpSdesSender()
    : QelRtcpSdesSender(WinTools::GetHostName().value_or(kDefaultCname)) {}

QelRtcpSdesSender::QelRtcpSdesSender(std::string_view cname)
    : m_cname(cname.substr(0, kMaxItemLength)) {
  m_packet.resize(GetPacketSize(m_cname.size()));
}

void QelRtcpSdesSender::Build(QelRtcpContext& context, bool /*bBye*/) {
  BYTE* p = WriteHeader(PacketType::kSourceDescription, 1, context.GetStat().dwSsrc);
  *p++ = kCnameItem;
  *p++ = static_cast<BYTE>(m_cname.size());
  std::ranges::copy(m_cname, p);
}

}  // namespace Qelcaster::rtcp
