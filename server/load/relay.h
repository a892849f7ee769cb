// A minimal relay of rooms (docs/party.md, without resuming, rate limits or
// origins, on libs/party's messages and screen): the floor a real server's time is measured
// against, and a stand-in server where torvanel-party is not built.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "libs/party/screen_state.h"
#include "server/load/peer.h"

namespace party_load {

class RelaySession;

class Relay {
 public:
  // Listens on ADDRESS:PORT (PORT 0: a free one).
  Relay(net::io_context& io, const std::string& address, unsigned short port);
  unsigned short port() const { return port_; }

 private:
  friend class RelaySession;
  struct Room {
    std::weak_ptr<RelaySession> screen;
    std::map<std::uint32_t, std::shared_ptr<RelaySession>> devices;
    party::ScreenState screen_state;  // the last whole screen, kept up to date
    std::uint32_t nextId = 1;
  };
  void Accept();

  net::io_context& io_;
  tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::unordered_map<std::string, Room> rooms_;
};

}  // namespace party_load
