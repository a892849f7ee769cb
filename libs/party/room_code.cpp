#include "libs/party/room_code.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace party {

void FillRandom(void* out, std::size_t size) {
  auto* at = static_cast<unsigned char*>(out);
  while (size > 0) {
    ssize_t got = getrandom(at, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      std::abort();  // no random source: a guessable token is worse than no server
    }
    at += got;
    size -= static_cast<std::size_t>(got);
  }
}

std::optional<std::string> ReadRoomCode(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kCodeAlphabet.find(c) == std::string_view::npos || code.size() == kCodeLength) {
      return std::nullopt;
    }
    code += c;
  }
  if (code.size() != kCodeLength) return std::nullopt;
  return code;
}

std::string DrawRoomCode() {
  std::string code;
  while (code.size() < kCodeLength) {
    std::uint8_t byte = 0;
    FillRandom(&byte, 1);
    // 248 = 8 * 31: the bytes above it are drawn again so that every
    // character is as likely.
    if (byte < 248) code += kCodeAlphabet[byte % kCodeAlphabet.size()];
  }
  return code;
}

std::string NewToken() {
  std::array<std::uint8_t, kTokenLength / 2> bytes{};
  FillRandom(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(kTokenLength);
  for (std::uint8_t b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

std::optional<std::string> ReadToken(std::string_view text) {
  if (text.size() != kTokenLength) return std::nullopt;
  std::string token(text);
  for (char& c : token) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return token;
}

bool SameToken(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |=
        static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  }
  return diff == 0;
}

}  // namespace party
