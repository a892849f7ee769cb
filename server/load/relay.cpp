#include "server/load/relay.h"

#include <boost/beast/http.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "server/load/screen_messages.h"

namespace party_load {

namespace http = beast::http;

namespace {

std::string Token() {
  static std::random_device random;
  std::string t;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) t += hex[random() % 16];
  return t;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Applies a changes message to a whole screen; false when a run does not fit.
bool Apply(std::string& whole, const std::string& changes) {
  std::size_t at = kHeaderBytes;
  while (at + 3 <= changes.size()) {
    int first =
        static_cast<unsigned char>(changes[at]) | static_cast<unsigned char>(changes[at + 1]) << 8;
    int count = static_cast<unsigned char>(changes[at + 2]);
    at += 3;
    if (count == 0 || first + count > kCells ||
        at + 2 * static_cast<std::size_t>(count) > changes.size())
      return false;
    whole.replace(kHeaderBytes + 2 * static_cast<std::size_t>(first),
                  2 * static_cast<std::size_t>(count), changes, at,
                  2 * static_cast<std::size_t>(count));
    at += 2 * static_cast<std::size_t>(count);
  }
  if (at != changes.size()) return false;
  whole.replace(1, kHeaderBytes - 1, changes, 1, kHeaderBytes - 1);
  return true;
}

}  // namespace

class RelaySession : public Peer {
 public:
  RelaySession(Relay& relay, tcp::socket socket) : Peer(std::move(socket)), relay_(relay) {}

  void Start() {
    http::async_read(ws().next_layer(), buffer_, request_,
                     [self = Self()](beast::error_code ec, std::size_t) {
                       if (!ec) self->Upgrade();
                     });
  }

 private:
  std::shared_ptr<RelaySession> Self() {
    return std::static_pointer_cast<RelaySession>(shared_from_this());
  }

  void Upgrade() {
    std::string target(request_.target());
    std::vector<std::string> path;
    std::stringstream in(target);
    for (std::string part; std::getline(in, part, '/');)
      if (!part.empty()) path.push_back(part);
    if (!websocket::is_upgrade(request_) || path.size() != 3 || path[0] != "room" ||
        (path[2] != "screen" && path[2] != "device")) {
      auto response = std::make_shared<http::response<http::string_body>>(http::status::not_found,
                                                                          request_.version());
      response->set(http::field::content_type, "text/plain");
      response->body() = "not here\n";
      response->prepare_payload();
      http::async_write(
          ws().next_layer(), *response, [self = Self(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->ws().next_layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
          });
      return;
    }
    code_ = path[1];
    screen_ = path[2] == "screen";
    ws().async_accept(request_, [self = Self()](beast::error_code ec) {
      if (!ec) self->StartReading();
    });
  }

  Relay::Room* MyRoom() {
    auto it = relay_.rooms_.find(code_);
    return it == relay_.rooms_.end() ? nullptr : &it->second;
  }

  void OnMessage(bool binary, std::string&& message) override {
    if (screen_)
      FromScreen(binary, std::move(message));
    else
      FromDevice(binary, message);
  }

  void FromScreen(bool binary, std::string&& message) {
    Relay::Room* room = MyRoom();
    if (!owner_) {
      if (binary || message != "open") return Close(1008, "open first");
      if (room) return Close(4001, "room code in use");
      relay_.rooms_[code_].screen = Self();
      owner_ = true;
      return Send("opened " + Token());
    }
    if (!room) return;
    if (binary) {
      auto [kind, sequence] = KindAndSequence(message);
      if (kind == 1 && message.size() == kHeaderBytes + kScreenBytes)
        room->whole = message;
      else if (kind != 2 || room->whole.empty() || !Apply(room->whole, message))
        return Close(1008, "not a screen message");
      auto shared = std::make_shared<const std::string>(std::move(message));
      for (auto& [id, device] : room->devices) device->Send(shared, true);
      return;
    }
    auto words = Words(message);
    if (message == "end") return End();
    if (words.size() == 2 && words[0] == "remove") {
      auto it = room->devices.find(std::atoi(words[1].c_str()));
      if (it != room->devices.end()) it->second->Close(4003, "removed by the shared screen");
      return;
    }
    Close(1008, "unknown message");
  }

  void FromDevice(bool binary, const std::string& message) {
    Relay::Room* room = MyRoom();
    auto words = Words(message);
    if (id_ == 0) {
      if (binary || words.size() < 3 || words[0] != "join" ||
          (words[1] != "player" && words[1] != "watcher"))
        return Close(1008, "join first");
      if (!room) return Close(4004, "no such room");
      id_ = room->nextId++;
      player_ = words[1] == "player";
      room->devices[id_] = Self();
      Send("welcome " + std::to_string(id_) + " " + Token());
      if (!room->whole.empty()) Send(std::make_shared<const std::string>(room->whole), true);
      if (auto screen = room->screen.lock())
        screen->Send("joined " + std::to_string(id_) + message.substr(4));
      return;
    }
    if (binary || words.size() != 4 || words[0] != "key") return Close(1008, "unknown message");
    if (!player_ || !room) return;
    if (auto screen = room->screen.lock())
      screen->Send("key " + std::to_string(id_) + message.substr(3));
  }

  void End() {
    Relay::Room* room = MyRoom();
    if (!room || !owner_) return;
    auto devices = std::move(room->devices);
    relay_.rooms_.erase(code_);
    owner_ = false;
    for (auto& [id, device] : devices) {
      device->Send("ended The game has ended: the shared screen has left.");
      device->Close(1000, "");
    }
  }

  void OnClosed(int, const std::string&) override {
    if (screen_) return End();
    Relay::Room* room = MyRoom();
    if (!room || id_ == 0) return;
    auto it = room->devices.find(id_);
    if (it == room->devices.end() || it->second.get() != this) return;
    room->devices.erase(it);
    if (auto screen = room->screen.lock()) screen->Send("left " + std::to_string(id_));
  }

  Relay& relay_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::string code_;
  bool screen_ = false, owner_ = false, player_ = false;
  int id_ = 0;
};

Relay::Relay(net::io_context& io, const std::string& address, unsigned short port)
    : io_(io), acceptor_(io, tcp::endpoint(net::ip::make_address(address), port)) {
  port_ = acceptor_.local_endpoint().port();
  Accept();
}

void Relay::Accept() {
  acceptor_.async_accept(io_, [this](beast::error_code ec, tcp::socket socket) {
    if (!ec) {
      socket.set_option(tcp::no_delay(true));
      std::make_shared<RelaySession>(*this, std::move(socket))->Start();
    }
    Accept();
  });
}

}  // namespace party_load
