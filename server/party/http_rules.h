// What an HTTP request asks for, read without touching a file: the route of
// its target, a file's content type, whether a Host is well formed and
// whether a page's Origin may open a WebSocket.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace party_server {

enum class Route {
  kFile,          // `path` under the site
  kDevicePage,    // /room/CODE, /room/CODE/
  kQr,            // /room/CODE/qr.svg
  kScreenSocket,  // /room/CODE/screen
  kDeviceSocket,  // /room/CODE/device
  kNotFound,
  kBad,  // a target no file can have: `..`, an encoded slash, NUL, ...
};

struct Target {
  Route route = Route::kNotFound;
  std::string path;  // kFile: relative to the site, never empty, no `..`
  std::string code;  // the room's code, as the server writes it
};

// The route of a request target (its query dropped).
Target RouteOf(std::string_view target);

// The Content-Type of a file by its name.
std::string_view ContentType(std::string_view path);

// host[:port]: letters, digits, dots and dashes, or an IPv6 address in brackets.
bool WellFormedHost(std::string_view host);

// Whether a page of `origin` may open a WebSocket on a server reached as
// `host` (its Host header): the same host and port, or an origin allowed by
// name.
bool OriginAllowed(std::string_view origin, std::string_view host,
                   const std::vector<std::string>& allowed);

}  // namespace party_server
