/*
 * Walks the units of the decoder configuration, keeps those whose header names a parameter set,
 * and joins their Base64 texts in the order of the block.
 */
#include "engine/sdp/SpropParameterSets.h"

#include <span>

#include "engine/parsers/h264/ByteStream.h"
#include "engine/parsers/h264/NalUnit.h"
#include "platform/Base64.h"

namespace Qelcaster::sdp {
namespace {

using Parsers::NalUnitType;

bool IsParameterSet(NalUnitType type) {
  return type == NalUnitType::kSeqParamSet || type == NalUnitType::kPicParamSet ||
         type == NalUnitType::kSeqParamSetExtension || type == NalUnitType::kSubsetSeqParamSet;
}

}  // namespace

std::string GetSpropParameterSets(const QelStreamDescr& stream) {
  std::string text;
  for (const std::span<const BYTE> unit : SplitConfigBlock(stream.GetDecoderConfig())) {
    if (!IsParameterSet(Parsers::NalHeader{unit[0]}.GetType())) continue;
    // Testing the text rather than the position means that skipped units leave no stray comma.
    if (!text.empty()) text += ',';
    text += Base64Encode(unit);
  }
  return text;
}

}  // namespace Qelcaster::sdp
