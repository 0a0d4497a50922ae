#pragma once

#include "engine/packetizers/QelBaseRtpPacketizer.h"
#include "engine/parsers/ParserHandler.h"

namespace Qelcaster::Paketizers {

// The frame of every packetizer that understands its stream: samples go to a parser, and the
// derived class builds its packets in the parser's callbacks. All hooks run under the packetizer
// lock.
template <class Parser, class Base>
class CQelParsingPacketizer : public Base, protected Parsers::IParserHandler {
 public:
  HRESULT Flush() override {
    // The flush goes downstream before the lock is taken: the streaming thread may be holding
    // that lock while it waits for room in the queue.
    Base::Flush();
    const CAutoLockCS lock(&this->m_packetizerLock);
    this->DiscardPacket();
    m_parser.Reset();
    return S_OK;
  }

  HRESULT EndOfStream() override {
    const CAutoLockCS lock(&this->m_packetizerLock);
    if (this->IsModuleStopped()) return S_OK;
    m_parser.EndOfStream();
    SendHeldPacket();
    return S_OK;
  }

  void DropSample(QelDropMode dropMode) override {
    const CAutoLockCS lock(&this->m_packetizerLock);
    m_parser.OnDrop(dropMode);
    this->DiscardPacket();
    Base::DropSample(dropMode);
  }

 protected:
  void ProcessSample(const CSampleDescr& sample) override {
    PrepareParser(sample);
    if (!this->IsModuleStopped()) m_parser.AddSample(sample);
  }

  // Sees each sample before the parser does.
  virtual void PrepareParser(const CSampleDescr& /*sample*/) {}
  // At the end of the stream, sends the packet that was waiting for more units, if there is one.
  virtual void SendHeldPacket() {}

  Parser m_parser{this};
};

// The same over RTP, where the parser follows the configured time source.
template <class Parser, class Base = CQelBaseRtpPacketizer>
class CQelParsingRtpPacketizer : public CQelParsingPacketizer<Parser, Base> {
 protected:
  void OnTimeSourceChange(QelTimeSource timeSource) override {
    this->m_parser.OnTimeSourceChange(timeSource);
  }
};

}  // namespace Qelcaster::Paketizers
