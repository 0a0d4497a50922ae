#pragma once

#include <windows.h>

#include <memory>
#include <span>

#include "engine/core/QelRenderConfig.h"
#include "engine/parsers/ParserHandler.h"

namespace Qelcaster {

// Any other value clears the parser's state and drops nothing.
enum class QelDropMode : DWORD { kNone = 0, kUntilKeyFrame = 2 };

namespace Parsers {

// Cuts a stream that arrives in samples of any size into its units, for a handler. A parser has
// no lock of its own: it belongs to one packetizer, which calls it under the packetizer lock.
class CBaseParser {
 public:
  // No unit is collected beyond this size.
  static constexpr DWORD kMaxUnitSize = 64 << 20;

  CBaseParser(IParserHandler* pHandler, DWORD dwBufferSize);
  virtual ~CBaseParser() = default;

  void AddSample(const CSampleDescr& sample);
  // Delivers the unit that was waiting for the next one to show where it ends.
  virtual void EndOfStream() {}

  // Both discard the unit in progress and wait for the next sync point.
  virtual void Reset();
  virtual HRESULT OnDrop(QelDropMode dropMode);

  void OnTimeSourceChange(QelTimeSource timeSource) { m_timeSource = timeSource; }
  DWORD GetBufferSize() const { return m_dwCapacity; }

 protected:
  // Consumes at least one byte of the rest of a sample, and returns where it has stopped.
  virtual const BYTE* ParseData(const CSampleDescr& rest) = 0;

  // Gives the handler a whole block, unless it is empty.
  void DeliverData(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo = nullptr,
                   DWORD dwAuxSize = 0);
  // For a block whose bytes come in pieces or in parts.
  void StartBlock(const CSampleDescr& block, QelBlockType type, const void* pAuxInfo = nullptr,
                  DWORD dwAuxSize = 0);
  void AddToBlock(const BYTE* pData, DWORD dwLength);
  void EndBlock(QelBlockType type);

  // Adds to the work buffer, which may move. False, with an error logged and the buffer as it
  // was, when it would pass kMaxUnitSize or memory runs out: the caller then drops the unit.
  [[nodiscard]] bool AppendData(const BYTE* pData, DWORD dwLength);
  std::span<BYTE> GetCollected() { return {m_pBuffer.get(), m_dwUsed}; }
  // Keeps no more than the first bytes of the work buffer.
  void TruncateCollected(DWORD dwLength);

  // Whether the drop mode discards the frame at hand.
  bool IsDropping() const { return m_dropMode == QelDropMode::kUntilKeyFrame && !m_bKeyFrameSeen; }
  QelTimeSource GetTimeSource() const { return m_timeSource; }

  // While this is set, input is discarded up to the stream's next start code or sync word.
  bool m_bWaitingForSync = true;
  bool m_bKeyFrameSeen = false;
  // The times of the sample in which the unit being collected began.
  LONGLONG m_llUnitCTS = 0;
  LONGLONG m_llUnitDTS = 0;

 private:
  bool Grow(ULONGLONG ullNeeded);

  IParserHandler* const m_pHandler;
  std::unique_ptr<BYTE[]> m_pBuffer;
  DWORD m_dwCapacity;
  DWORD m_dwUsed = 0;
  QelTimeSource m_timeSource = QelTimeSource::kFromSamples;
  QelDropMode m_dropMode = QelDropMode::kNone;
};

}  // namespace Parsers
}  // namespace Qelcaster
