#include "platform/Base64.h"

std::string Base64Encode(std::span<const BYTE> data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

  std::string text;
  DWORD dwBits = 0;
  int nPending = 0;
  for (const BYTE byte : data) {
    dwBits = (dwBits & 0xFF) << 8 | byte;
    for (nPending += 8; nPending >= 6; nPending -= 6) {
      text += kAlphabet[dwBits >> (nPending - 6) & 0x3F];
    }
  }
  if (nPending > 0) text += kAlphabet[dwBits << (6 - nPending) & 0x3F];
  while (text.size() % 4 != 0) text += '=';
  return text;
}
