// Any request target routes without fault, and a file's path never leaves
// the site: no `..` or `.` part, no slash first, no control character.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "libs/party/room_code.h"
#include "server/party/http_rules.h"

namespace party_server {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Target t = RouteOf(text);
  if (t.route == Route::kFile || t.route == Route::kDevicePage) {
    const std::string& p = t.path;
    if (p.empty() || p.front() == '/') std::abort();
    std::size_t at = 0;
    while (true) {
      std::size_t slash = p.find('/', at);
      std::string_view part =
          std::string_view(p).substr(at, slash == std::string::npos ? slash : slash - at);
      if (part.empty() || part == "." || part == "..") std::abort();
      if (slash == std::string::npos) break;
      at = slash + 1;
    }
    for (char c : p) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') std::abort();
    }
  }
  if (!t.code.empty() && party::ReadRoomCode(t.code) != t.code) std::abort();
  // The same bytes as an Origin and a Host.
  std::size_t half = text.size() / 2;
  (void)OriginAllowed(text.substr(0, half), text.substr(half), {"https://a.example"});
  if (WellFormedHost(text) && text.find_first_of(" \t\r\n\"'<>/\\@") != std::string_view::npos) {
    std::abort();  // a Host put into the QR code's address holds nothing else
  }
  return 0;
}

}  // namespace party_server
