// The bytes of TCP payload a socket has received, and sent that its peer
// acknowledged, as the kernel counts them.
#pragma once

#include <cstdint>

namespace party_load {

struct TcpBytes {
  std::uint64_t received = 0, acked = 0;
};
TcpBytes TcpBytesOf(int fd);

}  // namespace party_load
