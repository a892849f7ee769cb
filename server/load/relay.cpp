/*
 * Accepts TCP connections, upgrades those that ask for a room's screen or device socket, and
 * passes messages between the two sides. A session's path fixes its role, and its first message
 * opens or joins a room; after that, screen updates fan out to the devices and key presses go back
 * to the screen. The sessions share the relay's rooms_ map without a lock, so one thread has to
 * run the io_context.
 */
#include "server/load/relay.h"

#include <boost/beast/http.hpp>
#include <sstream>
#include <variant>
#include <vector>

#include "libs/party/messages.h"
#include "libs/party/room_code.h"

namespace party_load {

namespace http = beast::http;

// Lives as long as a pending handler or a room's device list holds it. The room refers to its
// screen weakly, so a screen's own reads and writes keep it alive.
class RelaySession : public Peer {
 public:
  RelaySession(Relay& relay, tcp::socket socket) : Peer(std::move(socket)), relay_(relay) {}

  void Start() {
    // Reads plain HTTP from the layer below the WebSocket, which has had no handshake yet.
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
    // Empty parts are skipped, so a doubled or trailing slash changes nothing. A query is not cut
    // off: "screen?x" is not "screen" and gets the 404.
    for (std::string part; std::getline(in, part, '/');)
      if (!part.empty()) path.push_back(part);
    if (!websocket::is_upgrade(request_) || path.size() != 3 || path[0] != "room" ||
        (path[2] != "screen" && path[2] != "device")) {
      // Shared with the handler because async_write keeps only a reference to the response until
      // it is done.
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
    // The map key is the code just as the path spells it, so a screen and its devices must spell
    // it alike.
    code_ = path[1];
    screen_ = path[2] == "screen";
    ws().async_accept(request_, [self = Self()](beast::error_code ec) {
      if (!ec) self->StartReading();
    });
  }

  // Looked up afresh for each message, since End may have erased the room in between. The pointer
  // holds until that erase; adding other rooms does not move it.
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
      auto open = party::ReadScreenText(message, party::Stage::kFirst);
      if (binary || !open || !std::holds_alternative<party::Open>(*open.message))
        return Close(party::kClosePolicy, "open first");
      // owner_ stays false here, so this session's closing can't end the room that another screen
      // holds.
      if (room) return Close(party::kCloseRoomInUse, std::string(party::kReasonRoomInUse));
      relay_.rooms_[code_].screen = Self();
      owner_ = true;
      return Send(party::Write(party::Opened{party::NewToken()}));
    }
    if (!room) return;
    if (binary) {
      // Apply comes before the move below, which empties message. An empty answer means the update
      // was accepted; otherwise it is the reason to close.
      std::string_view refused = room->screen_state.Apply(message);
      if (!refused.empty()) return Close(party::kClosePolicy, std::string(refused));
      // One string serves the queues of all devices, so a screen is not copied for each.
      auto shared = std::make_shared<const std::string>(std::move(message));
      for (auto& [id, device] : room->devices) device->Send(shared, true);
      return;
    }
    auto text = party::ReadScreenText(message, party::Stage::kIn);
    if (!text) return Close(party::kClosePolicy, std::string(text.reason));
    if (std::holds_alternative<party::End>(*text.message)) return End();
    if (auto* remove = std::get_if<party::Remove>(&*text.message)) {
      auto it = room->devices.find(remove->id);
      // Only asks the device to close. Its OnClosed later takes it off the list and tells the
      // screen it left; an unknown id is ignored.
      if (it != room->devices.end())
        it->second->Close(party::kCloseRemoved, std::string(party::kReasonRemoved));
    }
  }

  void FromDevice(bool binary, const std::string& message) {
    Relay::Room* room = MyRoom();
    auto read =
        party::ReadDeviceMessage(message, id_ == 0 ? party::Stage::kFirst : party::Stage::kIn);
    if (binary || !read)
      return Close(party::kClosePolicy, binary ? "text only" : std::string(read.reason));
    if (auto* join = std::get_if<party::Join>(&*read.message)) {
      if (!room) return Close(party::kCloseNoRoom, std::string(party::kReasonNoRoom));
      // Ids start at 1, which leaves 0 to mean "not joined yet".
      id_ = room->nextId++;
      player_ = join->role == party::Role::kPlayer;
      room->devices[id_] = Self();
      Send(party::Write(party::Welcome{id_, party::NewToken()}));
      // A late joiner needs the whole screen before any changes. No update can slip in between, as
      // this handler runs to its end first.
      if (room->screen_state.HasScreen())
        Send(std::make_shared<const std::string>(room->screen_state.WholeMessage()), true);
      if (auto screen = room->screen.lock())
        screen->Send(party::Write(party::Joined{id_, join->role, join->name}));
      return;
    }
    auto* key = std::get_if<party::KeyPress>(&*read.message);
    if (!key) return Close(party::kClosePolicy, "no rejoining here");
    // Keys from a device that joined in another role are dropped without closing it.
    if (!player_ || !room) return;
    if (auto screen = room->screen.lock()) screen->Send(party::Write(party::KeyFrom{id_, *key}));
  }

  void End() {
    Relay::Room* room = MyRoom();
    if (!room || !owner_) return;
    // Moved out first because erasing the room destroys its list and leaves the pointer dangling.
    // With the room gone, the devices' OnClosed finds nothing and sends no Left.
    auto devices = std::move(room->devices);
    relay_.rooms_.erase(code_);
    owner_ = false;
    for (auto& [id, device] : devices) {
      device->Send(party::Write(party::Ended{}));
      device->Close(party::kCloseNormal, "");
    }
  }

  void OnClosed(int, const std::string&) override {
    if (screen_) return End();
    Relay::Room* room = MyRoom();
    if (!room || id_ == 0) return;
    auto it = room->devices.find(id_);
    // The code may have been opened again meanwhile, with ids restarting at 1. An old device 1
    // that closes late must not remove the new device 1.
    if (it == room->devices.end() || it->second.get() != this) return;
    room->devices.erase(it);
    if (auto screen = room->screen.lock()) screen->Send(party::Write(party::Left{id_}));
  }

  Relay& relay_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::string code_;
  bool screen_ = false, owner_ = false, player_ = false;
  std::uint32_t id_ = 0;
};

Relay::Relay(net::io_context& io, const std::string& address, unsigned short port)
    : io_(io), acceptor_(io, tcp::endpoint(net::ip::make_address(address), port)) {
  // Read back from the socket, since a requested port of 0 is replaced by the one the system
  // picked.
  port_ = acceptor_.local_endpoint().port();
  Accept();
}

void Relay::Accept() {
  // The handler holds a bare this, so the relay must outlive the running of its io_context.
  acceptor_.async_accept(io_, [this](beast::error_code ec, tcp::socket socket) {
    if (!ec) {
      socket.set_option(tcp::no_delay(true));
      std::make_shared<RelaySession>(*this, std::move(socket))->Start();
    }
    Accept();
  });
}

}  // namespace party_load
