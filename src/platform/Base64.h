#pragma once

#include <windows.h>

#include <span>
#include <string>

// RFC 4648, section 4: the standard alphabet, padded, without line breaks.
std::string Base64Encode(std::span<const BYTE> data);
