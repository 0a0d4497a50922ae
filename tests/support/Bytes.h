#pragma once

#include <windows.h>

#include <random>
#include <span>
#include <string>
#include <vector>

namespace Support {

using Bytes = std::vector<BYTE>;

inline Bytes ToBytes(std::span<const BYTE> data) { return {data.begin(), data.end()}; }

// A record as it lies in memory.
template <class Record>
Bytes BytesOf(const Record& record) {
  return ToBytes({reinterpret_cast<const BYTE*>(&record), sizeof(record)});
}

inline void Append(Bytes& bytes, std::span<const BYTE> more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

inline Bytes Join(const std::vector<Bytes>& pieces) {
  Bytes whole;
  for (const Bytes& piece : pieces) Append(whole, piece);
  return whole;
}

// Reads pairs of hexadecimal digits, which blanks may separate.
inline Bytes FromHex(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ' ');
  Bytes bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Reads binary digits, which blanks may separate. Zeros fill the last byte.
inline Bytes FromBits(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ' ');
  Bytes bytes((digits.size() + 7) / 8);
  for (std::size_t i = 0; i < digits.size(); ++i) bytes[i / 8] |= (digits[i] == '1') << (7 - i % 8);
  return bytes;
}

// The same bytes for the same seed.
inline Bytes RandomBytes(std::size_t size, unsigned seed = 1) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (BYTE& byte : bytes) byte = static_cast<BYTE>(random());
  return bytes;
}

}  // namespace Support
