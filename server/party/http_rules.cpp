/*
 * Decides from strings alone what a request may reach. RouteOf drops the query, decodes the path
 * once, splits it at slashes and then matches rooms, the named pages and plain files in that
 * order. OriginAllowed compares a page's origin with the Host header and relies on WellFormedHost
 * to turn down anything beyond a host and port. Nothing is kept between calls.
 */
#include "server/party/http_rules.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "libs/party/room_code.h"

namespace party_server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path with %XX decoded; nullopt for a bad escape or what decodes to a
// slash, a backslash, NUL or another control character.
std::optional<std::string> Decoded(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must be there: in "a%2" the sign is at 1 and the size is 3, so 1 + 2 >= 3
      // refuses it.
      if (i + 2 >= path.size()) return std::nullopt;
      int hi = HexValue(path[i + 1]), lo = HexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
      // Checked for escapes only, as a plain slash is a separator. A decoded one would pass for a
      // separator when RouteOf splits the path.
      if (c == '/') return std::nullopt;
    }
    // Covers raw and decoded characters alike. Decoding happens once, so "%252e" stays the text
    // "%2e".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    out += c;
  }
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for a negative char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Target RouteOf(std::string_view target) {
  Target t;
  // Cut before decoding, so an escaped "%3F" stays part of the path. With neither sign present,
  // find_first_of gives npos and the whole target is kept.
  target = target.substr(0, target.find_first_of("?#"));
  if (target.empty() || target[0] != '/') {
    t.route = Route::kBad;
    return t;
  }
  std::optional<std::string> path = Decoded(target.substr(1));
  if (!path) {
    t.route = Route::kBad;
    return t;
  }
  std::vector<std::string_view> parts;
  // The parts are views into path, which must stay unchanged while they are in use. An empty path
  // still yields one empty part.
  std::string_view rest = *path;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (part == "." || part == "..") {
      t.route = Route::kBad;
      return t;
    }
    parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  if (parts.size() >= 2 && parts[0] == "room") {
    std::optional<std::string> code = party::ReadRoomCode(parts[1]);
    // Leaves the default kNotFound with no code, unlike an unknown page of a readable room, which
    // keeps its code.
    if (!code) return t;
    t.code = *code;
    std::string_view last = parts.size() >= 3 ? parts[2] : std::string_view();
    if (parts.size() == 2 || (parts.size() == 3 && last.empty())) {
      t.route = Route::kDevicePage;
      t.path = "device.html";
    } else if (parts.size() == 3 && last == "qr.svg") {
      t.route = Route::kQr;
    } else if (parts.size() == 3 && last == "screen") {
      t.route = Route::kScreenSocket;
    } else if (parts.size() == 3 && last == "device") {
      t.route = Route::kDeviceSocket;
    }
    return t;
  }
  // The named pages come before the check for empty parts, which would refuse both "" and "join/".
  if (*path == "") {
    t.path = "index.html";
  } else if (*path == "join" || *path == "join/") {
    t.path = "join.html";
  } else {
    // Empty parts (a doubled slash, a slash at the end) name no file.
    if (std::find(parts.begin(), parts.end(), std::string_view()) != parts.end()) return t;
    t.path = *path;
  }
  t.route = Route::kFile;
  return t;
}

std::string_view ContentType(std::string_view path) {
  // The last dot of the whole path counts: "a.b/c" gives "b/c", which matches no type and falls to
  // the default.
  std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string_view::npos ? "" : Lower(path.substr(dot + 1));
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"wasm", "application/wasm"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"png", "image/png"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"txt", "text/plain; charset=utf-8"},
  };
  for (const auto& [e, type] : kTypes) {
    if (ext == e) return type;
  }
  return "application/octet-stream";
}

bool WellFormedHost(std::string_view host) {
  std::string_view name = host, port;
  if (!host.empty() && host[0] == '[') {
    std::size_t close = host.find(']');
    // Asks for at least two characters inside the brackets: "[]" closes at 1 and is refused,
    // "[::]" closes at 3 and passes.
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : host.substr(1, close - 1)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    std::string_view after = host.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      port = after.substr(1);
      if (port.empty()) return false;
    }
    name = {};
  } else {
    std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      name = host.substr(0, colon);
      port = host.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (name.empty() || name.size() > 253) return false;
    for (char c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
  }
  // Also keeps stoi in range, since five digits make at most 99999.
  if (port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  return port.empty() || std::stoi(std::string(port)) <= 65535;
}

bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed) {
  if (origin.empty()) return false;
  std::string o = Lower(origin), h = Lower(host);
  // Compared whole, scheme included, and before any parsing, so an origin allowed by name need not
  // match the host.
  for (const std::string& a : allowed) {
    if (Lower(a) == o) return true;
  }
  std::string_view authority;
  unsigned defaultPort = 0;
  if (o.rfind("http://", 0) == 0) {
    authority = std::string_view(o).substr(7);
    defaultPort = 80;
  } else if (o.rfind("https://", 0) == 0) {
    authority = std::string_view(o).substr(8);
    defaultPort = 443;
  } else {
    return false;
  }
  // An origin with a path, even a lone slash at its end, fails here.
  if (!WellFormedHost(authority) || !WellFormedHost(h)) return false;
  if (authority == h) return true;
  // The scheme's own port may be written on one side and left out on the other.
  std::string withPort = ":" + std::to_string(defaultPort);
  // Drops only the port of the origin's own scheme. For https, "quiz.example.org:443" and
  // "quiz.example.org" become equal; for http the ":443" stays and they differ.
  auto bare = [&](std::string_view s) {
    return s.size() > withPort.size() && s.substr(s.size() - withPort.size()) == withPort
               ? s.substr(0, s.size() - withPort.size())
               : s;
  };
  return bare(authority) == bare(h);
}

}  // namespace party_server
