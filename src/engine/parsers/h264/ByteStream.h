#pragma once

#include <windows.h>

#include <span>
#include <vector>

// The two forms in which H.264 arrives: NAL units behind start codes (Annex B) or behind lengths.
namespace Qelcaster {

// Finds the first start code, of three bytes or four. One in the last three bytes is not found.
bool FindStartCode(const BYTE* pData, DWORD dwLength, const BYTE** ppFound, DWORD* pdwCodeLength);

// Whether the data begin with a start code.
bool IsAnnexB(const BYTE* pData, DWORD dwLength);

// A length field of 2, 3 or 4 bytes; of one byte for any other size.
DWORD ReadBigEndian(const BYTE* pData, int nBytes);

// The NAL units of a configuration block, in which they stand behind start codes or behind lengths
// of two bytes. None is empty. A length that runs past the end of the block ends it.
std::vector<std::span<const BYTE>> SplitConfigBlock(std::span<const BYTE> block);

}  // namespace Qelcaster
