// Apart from the rest: <linux/tcp.h> has the kernel's counters of a socket,
// but it clashes with <netinet/tcp.h>, which Asio includes.
#include "server/load/tcp_bytes.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace party_load {

TcpBytes TcpBytesOf(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return {};
  return {info.tcpi_bytes_received, info.tcpi_bytes_acked};
}

}  // namespace party_load
