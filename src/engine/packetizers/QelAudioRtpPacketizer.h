#pragma once

#include <algorithm>

#include "engine/packetizers/QelParsingPacketizer.h"

namespace Qelcaster::Paketizers {

// The audio parsers have all of a frame at hand when they start its block, so an audio packetizer
// deals with a frame in one call.
template <class Parser>
class CQelAudioRtpPacketizer : public CQelParsingRtpPacketizer<Parser> {
 protected:
  // The frame is never empty.
  virtual void SendFrame(const CSampleDescr& frame) = 0;

  // Sends bytes of a frame behind the payload header that the caller has written.
  void SendBehindHeader(DWORD dwHeaderSize, const CSampleDescr& piece, bool bMarker) {
    std::copy_n(piece.pData, piece.dwLength, this->GetPayloadBuffer() + dwHeaderSize);
    this->WriteRtpHeader(piece.llCTS, piece.llDTS, bMarker);
    this->SendPacket(dwHeaderSize + piece.dwLength);
  }

  // Calls send(piece, dwOffset, bLast) for the whole frame if it is no longer than `dwRoom`, and
  // else for each of its fragments.
  template <class Send>
  void ForEachPiece(const CSampleDescr& frame, DWORD dwRoom, Send send) {
    const DWORD dwSize =
        frame.dwLength <= dwRoom ? frame.dwLength : this->GetFragments(frame.dwLength).dwSize;
    for (DWORD dwOffset = 0; dwOffset < frame.dwLength;) {
      const DWORD dwLength = std::min(dwSize, frame.dwLength - dwOffset);
      const CSampleDescr piece = {frame.pData + dwOffset, dwLength, frame.llCTS, frame.llDTS};
      send(piece, dwOffset, dwOffset + dwLength == frame.dwLength);
      dwOffset += dwLength;
    }
  }

 private:
  void OnStartBlock(const CSampleDescr& block, QelBlockType /*type*/, const void* /*pAuxInfo*/,
                    DWORD /*dwAuxSize*/) final {
    if (this->GetPayloadBuffer()) SendFrame(block);
  }
  void OnData(const BYTE* /*pData*/, DWORD /*dwLength*/) final {}
  void OnEndBlock(QelBlockType /*type*/) final {}
};

}  // namespace Qelcaster::Paketizers
