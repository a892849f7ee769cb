// torvanel-party's server: the site's files over HTTP and the rooms over
// WebSockets, on one thread and one io_context (Boost.Beast and Asio).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/party/options.h"

namespace party_server {

// The bounds of what a peer can make the server hold.
inline constexpr int kDevicesMax = 64;                  // a room's devices, dropped ones too
inline constexpr int kFirstMessageSeconds = 10;         // for a socket's first message
inline constexpr int kHttpSeconds = 10;                 // for a request to arrive whole
inline constexpr int kIdleSeconds = 30;                 // silence before a peer counts as gone
inline constexpr std::size_t kHttpHeaderMax = 8192;     // bytes of a request's header
inline constexpr std::size_t kDeviceReadMax = 1024;     // bytes a device's frame may have at all
inline constexpr std::size_t kDeviceQueueMax = 65536;   // bytes waiting to go to one device
inline constexpr int kDeviceKernelBuffer = 65536;       // a device socket's send buffer
inline constexpr std::size_t kScreenQueueMax = 262144;  // bytes waiting to go to a shared screen

// Runs until SIGINT or SIGTERM; returns the exit status. `site` is a
// directory that exists. Prints the address it listens on, one line on
// standard output.
int Serve(const Options& options, const std::string& site);

}  // namespace party_server
