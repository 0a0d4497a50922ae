#pragma once

#include <string>
#include <vector>

namespace Qelcaster::sdp {

enum class QelSdpMediaKind { kVideo = 0, kAudio = 1, kUnclassified = 5 };

// The values of one media description (RFC 4566, 5.14). What is empty is not written.
struct CQelSdpMediaData {
  QelSdpMediaKind kind = QelSdpMediaKind::kUnclassified;
  std::string mediaText;  // All that follows "m="; without it the description is left out whole.
  std::string information;
  std::string connectionAddress;
  std::vector<std::string> bandwidths;
  std::vector<std::string> attributes;
};

// The values of a session description (RFC 4566, 5), in the order of their lines.
struct CQelSdpData {
  bool bHasOrigin = true;
  std::string userName;
  std::string sessionId;
  int nVersion = -1;  // Set by the SAP sender.
  std::string originAddress;

  std::string sessionName;
  std::string information;
  std::string uri;
  std::string email;
  std::string phone;

  std::string connectionAddress;
  int nTtl = 0;
  std::string bandwidth;
  std::vector<std::string> attributes;
  std::vector<std::string> trailingBandwidths;

  std::vector<CQelSdpMediaData> media;
};

}  // namespace Qelcaster::sdp
