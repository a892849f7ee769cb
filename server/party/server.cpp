/*
 * Serves the site's files and QR codes over HTTP and relays WebSocket messages between one shared
 * screen and the devices of its room. An HttpSession answers requests until one upgrades, then
 * hands its TCP socket to a Socket, which passes each message to the Server. The Server keeps
 * rooms by code; rooms, slots and sockets point at each other with raw pointers, so both ends of a
 * link are cleared before either goes. Screen changes update the room's kept state and then go to
 * its devices, while keys travel the other way. Everything runs on one thread, so nothing is
 * locked.
 */
#include "server/party/server.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "libs/party/limits.h"
#include "libs/party/messages.h"
#include "libs/party/room_code.h"
#include "libs/party/screen_state.h"
#include "server/party/http_rules.h"
#include "server/party/qr.h"

namespace party_server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using beast::error_code;
using std::chrono::seconds;

void Log(const std::string& line) {
  std::cerr << "torvanel-party: " << line << std::endl;
}

// The address joins are counted by: an IPv4 address, or the /64 of an IPv6
// one (a host has a whole /64 to itself).
std::string AddressKey(const asio::ip::address& a) {
  // A listener on both IP versions reports IPv4 peers as mapped IPv6 addresses. Unwrapping them
  // first gives such a peer the same key either way; without it the /64 rule below would put all
  // IPv4 peers under one key.
  if (a.is_v6() && a.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
  }
  if (a.is_v4()) return a.to_string();
  asio::ip::address_v6::bytes_type b = a.to_v6().to_bytes();
  // Bytes 8 to 15 are the host half of the 16. Two addresses that differ only there get the same
  // key and so share one count.
  for (std::size_t i = 8; i < b.size(); ++i) b[i] = 0;
  return asio::ip::address_v6(b).to_string() + "/64";
}

using Payload = std::shared_ptr<const std::string>;
class Server;

// WebSocket connections alive, so that a stop waits for their close frames
// to go out and no longer.
int liveSockets = 0;
struct Room;
struct DeviceSlot;

// A WebSocket peer: a shared screen or a device. Its writes go out one at a
// time from a queue of bounded size; a close waits for what was queued.
class Socket : public std::enable_shared_from_this<Socket> {
 public:
  enum class Kind { kScreen, kDevice };
  Socket(tcp::socket&& socket, Server& server, Kind k, std::string roomCode, std::string from)
      : kind(k),
        code(std::move(roomCode)),
        address(std::move(from)),
        ws_(std::move(socket)),
        timer_(ws_.get_executor()),
        server_(server) {
    // A plain int is enough, since sockets are made and destroyed on the one thread that runs the
    // io_context. Serve polls it while stopping.
    ++liveSockets;
  }
  // Pending handlers hold the last references, and some may be destroyed with the io_context,
  // after the Server. So nothing here may use server_.
  ~Socket() { --liveSockets; }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  void Accept(http::request<http::empty_body> request);
  void Send(Payload data, bool binary);
  void Send(std::string text) { Send(std::make_shared<const std::string>(std::move(text)), false); }
  void Close(std::uint16_t closeCode, std::string_view reason);
  void FirstDone() { timer_.cancel(); }
  // True from the first Close or Gone on. From then Send queues nothing and Read drops what
  // arrives.
  bool Closing() const { return closing_ || gone_; }

  const Kind kind;
  const std::string code;
  const std::string address;
  // Moves from kFirst to kIn once, when the peer gets its place in a room. A peer refused before
  // that stays at kFirst.
  party::Stage stage = party::Stage::kFirst;
  Room* room = nullptr;        // the room that follows this connection
  DeviceSlot* slot = nullptr;  // a device's place in it

 private:
  void Read();
  void Write();
  void StartClose();
  void Gone();

  // One message waiting to go out. The bytes are shared, so a screen change sent to many devices
  // is held once, however many queues it waits in.
  struct Item {
    Payload data;
    bool binary;
  };
  websocket::stream<tcp::socket> ws_;
  beast::flat_buffer buffer_;
  std::deque<Item> queue_;
  // The sum of the sizes in queue_, with the message being written still counted until its write
  // completes.
  std::size_t queued_ = 0;
  // writing_ means the front of queue_ is in use by an async_write and must stay where it is.
  // closing_ means a close was asked for, perhaps still waiting for the queue; gone_ means the
  // connection has ended.
  bool writing_ = false, closing_ = false, gone_ = false;
  websocket::close_reason closeReason_;
  asio::steady_timer timer_;  // for the first message, then for the close
  Server& server_;
};

// A device's place in a room, which outlives its connections. A drop only clears socket, so a
// Rejoin with the token finds the same id, role and name. The place goes when the screen removes
// it or the room ends.
struct DeviceSlot {
  std::uint32_t id = 0;
  party::Role role = party::Role::kPlayer;
  std::string name;
  std::string token;
  Socket* socket = nullptr;  // nullptr while dropped
  // Kept here and not in the Socket, so joining again on a new connection does not start the key
  // count afresh.
  party::KeyRate rate;
};

// One room: its shared screen, the latest state of that screen and the devices that joined. The
// sockets are not owned; they live through their own pending operations, and OnGone clears the
// pointers when they end.
struct Room {
  explicit Room(asio::io_context& io) : grace(io) {}
  std::string code;
  std::string token;
  Socket* screen = nullptr;  // nullptr while within its grace
  party::ScreenState state;
  std::vector<std::unique_ptr<DeviceSlot>> devices;
  // Counts up and is not wound back when a device is removed, so a late message about an old id
  // cannot hit a newer device.
  std::uint32_t nextId = 1;
  asio::steady_timer grace;
};

// Holds the rooms and the rules for entering, leaving and ending them. Its calls can nest: a Send
// to a slow peer may end in Refuse and OnGone, which clear the room's pointer to that peer. So
// check such a pointer again after sending.
class Server {
 public:
  Server(asio::io_context& context, const Options& o, std::string canonicalSite)
      : io(context),
        options(o),
        site(std::move(canonicalSite)),
        acceptor_(context),
        retry_(context),
        joins_(static_cast<std::size_t>(o.joinLimit)),
        opens_(static_cast<std::size_t>(o.joinLimit)) {}

  bool Listen();
  void Stop();
  void OnMessage(Socket& s, std::string_view data, bool binary);
  void OnGone(Socket& s);
  void Refuse(Socket& s, std::uint16_t code, std::string_view reason);

  asio::io_context& io;
  // Only a reference: the options must outlive the Server, as they do in Serve.
  const Options& options;
  const std::string site;  // canonical
  bool stopping = false;

 private:
  void Accept();
  void OnScreen(Socket& s, std::string_view data, bool binary);
  void OnDevice(Socket& s, std::string_view data, bool binary);
  void Open(Socket& s);
  void Resume(Socket& s, const std::string& token);
  void Join(Socket& s, Room& room, const party::Join& join);
  void Rejoin(Socket& s, Room& room, const std::string& token);
  void Welcome(Socket& s, Room& room, DeviceSlot& slot, bool tellScreen);
  void Remove(Room& room, std::uint32_t id);
  void StartGrace(Room& room);
  void EndRoom(Room& room, std::string_view why);
  Room* Find(const std::string& code) {
    auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second.get();
  }

  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  // Kept apart from opens_: both take the same limit, but a device's joins do not use up the rooms
  // its address may open.
  party::JoinLimit joins_;
  party::JoinLimit opens_;  // rooms opened, by the same rule: no address fills the server
  // Each Room sits behind a unique_ptr, so the pointers in sockets and timers stay good when the
  // map grows or rehashes.
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
};

// Socket

void Socket::Accept(http::request<http::empty_body> request) {
  // In order: the limit for the handshake, the limit for silence, and pings to an idle peer. With
  // pings on, a quiet peer that still answers stays connected.
  ws_.set_option(
      websocket::stream_base::timeout{seconds(kFirstMessageSeconds), seconds(kIdleSeconds), true});
  websocket::permessage_deflate off;
  off.server_enable = false;
  off.client_enable = false;
  ws_.set_option(off);
  // A longer message fails the read, which ends the connection through Gone.
  ws_.read_message_max(kind == Kind::kDevice ? kDeviceReadMax : party::kScreenMessageMax);
  // Whole messages in one frame each, straight from the shared buffers: a
  // small write buffer is then all a connection keeps.
  ws_.auto_fragment(false);
  ws_.write_buffer_bytes(512);
  // A device's kernel buffer is kept small too, so that what piles up for a
  // slow device is seen in its queue, not hidden in megabytes the kernel
  // would grow to hold.
  if (kind == Kind::kDevice) {
    // If the system refuses the size the connection goes on with its default buffer.
    error_code ignored;
    ws_.next_layer().set_option(asio::socket_base::send_buffer_size(kDeviceKernelBuffer), ignored);
  }
  // The handler's shared_ptr keeps this object alive. Accept, the reads, the writes and the close
  // all hold one, so the Socket is destroyed when the last of them finishes.
  ws_.async_accept(request, [self = shared_from_this()](error_code ec) {
    if (ec) {
      self->Gone();
      return;
    }
    self->timer_.expires_after(seconds(kFirstMessageSeconds));
    // A weak pointer, so that a waiting timer does not keep a dead connection in memory. The stage
    // is checked too, because cancelling cannot call back a handler that is already queued.
    self->timer_.async_wait([weak = std::weak_ptr<Socket>(self)](error_code wait) {
      std::shared_ptr<Socket> s = weak.lock();
      if (!wait && s && s->stage == party::Stage::kFirst) {
        s->server_.Refuse(*s, party::kClosePolicy, "no first message within 10 seconds");
      }
    });
    self->Read();
  });
}

void Socket::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](error_code ec, std::size_t) {
    if (ec) {
      self->Gone();
      return;
    }
    // Reading goes on during a close, with messages dropped, because it is the failing read that
    // leads to Gone.
    if (!self->Closing()) {
      // This view points into buffer_ and ends with the consume below, so whoever handles the
      // message must copy what it keeps, as OnScreen does for the devices.
      std::string_view data(static_cast<const char*>(self->buffer_.data().data()),
                            self->buffer_.size());
      self->server_.OnMessage(*self, data, self->ws_.got_binary());
    }
    self->buffer_.consume(self->buffer_.size());
    self->Read();
  });
}

// Queues a message and starts the writer if it is idle. Going over the bound does not just drop
// this message: a gap would leave a device with a wrong screen, so the connection is refused
// instead.
void Socket::Send(Payload data, bool binary) {
  if (Closing()) return;
  std::size_t bound = kind == Kind::kDevice ? kDeviceQueueMax : kScreenQueueMax;
  if (queued_ + data->size() > bound) {
    // What waits is dropped: the peer rejoins and gets the whole screen.
    std::size_t keep = writing_ ? 1 : 0;
    while (queue_.size() > keep) {
      queued_ -= queue_.back().data->size();
      queue_.pop_back();
    }
    server_.Refuse(*this, party::kClosePolicy,
                   kind == Kind::kDevice
                       ? "too slow: the screen's changes piled up; join again to catch up"
                       : "too slow: the room's messages piled up");
    return;
  }
  queued_ += data->size();
  queue_.push_back({std::move(data), binary});
  if (!writing_) Write();
}

// Sends the front of the queue and calls itself on completion, so one write runs at a time, as
// Beast requires. Once the queue is empty it starts a close that was waiting.
void Socket::Write() {
  if (queue_.empty() || gone_) {
    writing_ = false;
    if (closing_ && !gone_) StartClose();
    return;
  }
  writing_ = true;
  // Text or binary is a setting of the stream, not of the write, so it is set again for each
  // message.
  ws_.binary(queue_.front().binary);
  // The bytes are not copied. The queue's front holds them, and pushing at the back of a deque
  // does not move it.
  ws_.async_write(asio::buffer(*queue_.front().data),
                  [self = shared_from_this()](error_code ec, std::size_t) {
                    self->queued_ -= self->queue_.front().data->size();
                    self->queue_.pop_front();
                    if (ec) {
                      self->writing_ = false;
                      self->queue_.clear();
                      self->queued_ = 0;
                      return;  // the read fails too and ends the connection
                    }
                    self->Write();
                  });
}

// Asks for a close after the queued messages. If a write is running, Write starts the close when
// the queue is empty; otherwise it starts at once. A second call changes nothing, so the first
// code and reason are the ones sent.
void Socket::Close(std::uint16_t closeCode, std::string_view reason) {
  if (Closing()) return;
  closing_ = true;
  // A close frame has little room, and Beast's reason string a fixed capacity, so a long text is
  // cut before it is copied.
  reason = reason.substr(0, party::kReasonMax);
  closeReason_.code = closeCode;
  closeReason_.reason.assign(reason.data(), reason.size());
  // A peer that reads nothing would hold the close behind its last write
  // for ever: after a while its connection is cut.
  timer_.cancel();
  timer_.expires_after(seconds(kFirstMessageSeconds));
  timer_.async_wait([weak = std::weak_ptr<Socket>(shared_from_this())](error_code wait) {
    std::shared_ptr<Socket> s = weak.lock();
    if (wait || !s || s->gone_) return;
    error_code ignored;
    // Closing the TCP socket makes the pending read fail, and that leads to Gone as any other drop
    // does.
    s->ws_.next_layer().close(ignored);
  });
  if (!writing_) StartClose();
}

void Socket::StartClose() {
  // The result is not needed: the pending read ends as well and reports the connection gone.
  ws_.async_close(closeReason_, [self = shared_from_this()](error_code) {});
}

// The end of a connection, reached from a failed handshake or read. It counts once and lets the
// Server clear its raw pointers while the object still exists.
void Socket::Gone() {
  if (gone_) return;
  gone_ = true;
  timer_.cancel();
  server_.OnGone(*this);
}

// Server

void Server::Refuse(Socket& s, std::uint16_t code, std::string_view reason) {
  // Logs, closes and detaches a peer. Close comes first, so nothing more can be queued for the
  // peer while OnGone runs. OnGone clears s.room, so the second call, when the connection really
  // ends, finds nothing to do.
  std::string who = s.kind == Socket::Kind::kScreen ? "a shared screen" : "a device";
  Log("closed " + who + " of room " + s.code + " from " + s.address + ": " + std::string(reason));
  s.Close(code, reason);
  // Its room treats it as gone at once: the close may wait behind a write
  // the peer never reads.
  OnGone(s);
}

void Server::OnMessage(Socket& s, std::string_view data, bool binary) {
  if (s.kind == Socket::Kind::kScreen) {
    OnScreen(s, data, binary);
  } else {
    OnDevice(s, data, binary);
  }
}

void Server::OnScreen(Socket& s, std::string_view data, bool binary) {
  if (s.stage == party::Stage::kFirst) {
    if (binary) return Refuse(s, party::kClosePolicy, "the first message is open or resume");
    party::Reading<party::ScreenText> r = party::ReadScreenText(data, s.stage);
    if (!r) return Refuse(s, party::kClosePolicy, r.reason);
    s.FirstDone();
    // At the first stage the reader must yield open or resume. Anything else would make the
    // std::get below throw.
    if (std::holds_alternative<party::Open>(*r.message)) return Open(s);
    return Resume(s, std::get<party::Resume>(*r.message).token);
  }
  Room* room = s.room;
  if (!room) return;
  if (binary) {
    // The kept state takes the change before any device does. A message it rejects is not passed
    // on, and a device that joins later gets a whole screen that includes the changes sent so far.
    std::string_view why = room->state.Apply(data);
    if (!why.empty()) return Refuse(s, party::kClosePolicy, why);
    Payload payload = std::make_shared<const std::string>(data);
    for (const auto& slot : room->devices) {
      // Send may refuse a slow device and clear slot->socket, but it leaves the devices vector as
      // it is, so the loop can go on.
      if (slot->socket) slot->socket->Send(payload, true);
    }
    return;
  }
  party::Reading<party::ScreenText> r = party::ReadScreenText(data, s.stage);
  if (!r) return Refuse(s, party::kClosePolicy, r.reason);
  if (const auto* remove = std::get_if<party::Remove>(&*r.message))
    return Remove(*room, remove->id);
  // EndRoom destroys the room, so room must not be used after this call.
  if (std::holds_alternative<party::End>(*r.message)) EndRoom(*room, "its shared screen ended it");
}

void Server::Open(Socket& s) {
  // Checked before the count is taken, so trying a code in use does not cost the address one of
  // its openings. A server that is full, checked later, does.
  if (Find(s.code)) return Refuse(s, party::kCloseRoomInUse, party::kReasonRoomInUse);
  if (!opens_.Take(s.address, party::Clock::now())) {
    return Refuse(s, party::kCloseTooManyJoins,
                  "too many rooms opened from this address: wait a minute");
  }
  if (rooms_.size() >= static_cast<std::size_t>(options.maxRooms)) {
    // 1013 is the registered WebSocket code for "try again later".
    return Refuse(s, 1013, "the server holds as many rooms as it may: try again later");
  }
  auto room = std::make_unique<Room>(io);
  room->code = s.code;
  room->token = party::NewToken();
  room->screen = &s;
  s.room = room.get();
  s.stage = party::Stage::kIn;
  s.Send(party::Write(party::Opened{room->token}));
  rooms_.emplace(s.code, std::move(room));
  Log("room " + s.code + " opened");
}

void Server::Resume(Socket& s, const std::string& token) {
  Room* room = Find(s.code);
  // An unknown code and a wrong token get the same answer, so the reply does not tell which it
  // was.
  if (!room || !party::SameToken(room->token, token)) {
    return Refuse(s, party::kCloseNoRoom, party::kReasonNoRoom);
  }
  // The old socket's room is cleared before its close. Otherwise its later OnGone would clear
  // room->screen, which by then is the new connection, and start the grace period again.
  if (Socket* old = room->screen) {
    // The old connection has not been seen to drop yet: this one takes over.
    old->room = nullptr;
    old->Close(party::kClosePolicy, "the shared screen came back on another connection");
  }
  // If the timer has already fired and its handler is queued, this comes too late, but the handler
  // then sees room->screen set and leaves the room alone.
  room->grace.cancel();
  room->screen = &s;
  room->state.AllowRestart();
  s.room = room;
  s.stage = party::Stage::kIn;
  s.Send(party::Write(party::Resumed{}));
  // Joins and leaves during the grace period reached no screen, so the connected devices are
  // listed anew. Dropped ones are left out and announced when they rejoin.
  for (const auto& slot : room->devices) {
    if (slot->socket) s.Send(party::Write(party::Joined{slot->id, slot->role, slot->name}));
  }
}

void Server::OnDevice(Socket& s, std::string_view data, bool binary) {
  if (binary) return Refuse(s, party::kClosePolicy, "a device sends text messages only");
  party::Reading<party::DeviceMessage> r = party::ReadDeviceMessage(data, s.stage);
  if (!r) return Refuse(s, party::kClosePolicy, r.reason);
  if (s.stage == party::Stage::kFirst) {
    s.FirstDone();
    // Taken before the room is looked up, so tries at unknown codes count, and rejoins count like
    // joins. A message that could not be read was refused above and does not.
    if (!joins_.Take(s.address, party::Clock::now())) {
      return Refuse(s, party::kCloseTooManyJoins, party::kReasonTooManyJoins);
    }
    Room* room = Find(s.code);
    if (!room) return Refuse(s, party::kCloseNoRoom, party::kReasonNoRoom);
    if (const auto* join = std::get_if<party::Join>(&*r.message)) return Join(s, *room, *join);
    return Rejoin(s, *room, std::get<party::Rejoin>(*r.message).token);
  }
  DeviceSlot* slot = s.slot;
  if (!s.room || !slot) return;
  const auto& key = std::get<party::KeyPress>(*r.message);
  // Counted before the role is looked at, so a watcher's keys, though dropped below, still use up
  // the rate.
  if (!slot->rate.Take(party::Clock::now())) {
    return Refuse(s, party::kClosePolicy, "more than 20 keys in a second");
  }
  if (slot->role == party::Role::kWatcher) return;
  // Without a screen the key is lost. It is not kept for the screen's return.
  if (s.room->screen) s.room->screen->Send(party::Write(party::KeyFrom{slot->id, key}));
}

void Server::Join(Socket& s, Room& room, const party::Join& join) {
  // Dropped devices still hold their slots and count here until the screen removes them.
  if (room.devices.size() >= static_cast<std::size_t>(kDevicesMax)) {
    return Refuse(s, party::kClosePolicy, "the room is full: 64 devices");
  }
  auto slot = std::make_unique<DeviceSlot>();
  slot->id = room.nextId++;
  slot->role = join.role;
  slot->name = join.name;
  slot->token = party::NewToken();
  // Taken before the slot moves into the vector. The move passes on only the owning pointer, so
  // the reference stays good.
  DeviceSlot& placed = *slot;
  room.devices.push_back(std::move(slot));
  Welcome(s, room, placed, true);
}

// Gives a device its old place by token. The screen is told only if the place was empty: then it
// had been counted as left, while after a takeover it never was.
void Server::Rejoin(Socket& s, Room& room, const std::string& token) {
  for (const auto& slot : room.devices) {
    if (!party::SameToken(slot->token, token)) continue;
    Socket* old = slot->socket;
    if (old) {
      // The old connection has not been seen to drop yet: this one takes
      // over, and the shared screen, which never saw it leave, hears nothing.
      old->room = nullptr;
      old->slot = nullptr;
      old->Close(party::kClosePolicy, "the device joined again on another connection");
    }
    return Welcome(s, room, *slot, !old);
  }
  Refuse(s, party::kCloseNoRoom, "no device of that token in this room");
}

// Ties socket and slot together, then sends the id and token and after them the whole screen. No
// other message is handled in between, so the changes that follow apply to exactly the screen sent
// here.
void Server::Welcome(Socket& s, Room& room, DeviceSlot& slot, bool tellScreen) {
  s.room = &room;
  s.slot = &slot;
  s.stage = party::Stage::kIn;
  slot.socket = &s;
  s.Send(party::Write(party::Welcome{slot.id, slot.token}));
  // False until the screen has sent something to show; the device then waits for the first change.
  if (room.state.HasScreen()) {
    s.Send(std::make_shared<const std::string>(room.state.WholeMessage()), true);
  }
  if (room.screen && tellScreen) {
    room.screen->Send(party::Write(party::Joined{slot.id, slot.role, slot.name}));
  }
}

// Takes a device out for good: its slot and token go, so it cannot rejoin, only join as a new
// device. An id with no slot changes nothing.
void Server::Remove(Room& room, std::uint32_t id) {
  for (auto it = room.devices.begin(); it != room.devices.end(); ++it) {
    DeviceSlot& slot = **it;
    if (slot.id != id) continue;
    if (Socket* s = slot.socket) {
      s->room = nullptr;
      s->slot = nullptr;
      s->Close(party::kCloseRemoved, party::kReasonRemoved);
    }
    room.devices.erase(it);
    // Uses the id passed in, since the erase has destroyed the slot.
    if (room.screen) room.screen->Send(party::Write(party::Left{id}));
    return;
  }
  // A device that has just gone: the shared screen hears of it.
}

// Detaches a connection from its room, whether it dropped or was refused. A lost screen starts the
// grace period; a lost device leaves its slot behind for a rejoin. With s.room already null it
// does nothing, which makes repeated calls harmless.
void Server::OnGone(Socket& s) {
  Room* room = s.room;
  if (!room) return;
  s.room = nullptr;
  if (s.kind == Socket::Kind::kScreen) {
    room->screen = nullptr;
    StartGrace(*room);
    return;
  }
  if (DeviceSlot* slot = s.slot) {
    slot->socket = nullptr;
    s.slot = nullptr;
    if (room->screen) room->screen->Send(party::Write(party::Left{slot->id}));
  }
}

void Server::StartGrace(Room& room) {
  room.grace.expires_after(seconds(options.graceSeconds));
  // The handler may already be queued when the room ends and another opens under the same code. So
  // it looks the room up again and compares the address before it uses the pointer.
  room.grace.async_wait([this, code = room.code, at = &room](error_code ec) {
    if (ec) return;
    Room* r = Find(code);
    if (r == at && !r->screen) EndRoom(*r, "its shared screen did not come back");
  });
}

// Tells the devices, closes all connections and destroys the room, so the caller's reference is
// dead on return.
void Server::EndRoom(Room& room, std::string_view why) {
  Payload ended = std::make_shared<const std::string>(party::kEndedLine);
  for (const auto& slot : room.devices) {
    if (Socket* s = slot->socket) {
      // Detached before sending: if this send overflows the queue, the OnGone that follows finds
      // no room and does not report to a room being taken down.
      s->room = nullptr;
      s->slot = nullptr;
      s->Send(ended, false);
      s->Close(party::kCloseNormal, "");
    }
  }
  if (Socket* s = room.screen) {
    s->room = nullptr;
    s->Close(party::kCloseNormal, "");
  }
  Log("room " + room.code + " ended: " + std::string(why));
  // A copy, because room.code is destroyed along with the map entry that erase removes.
  std::string code = room.code;
  rooms_.erase(code);
}

// HTTP

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // One HTTP connection, kept alive by its pending read or write. It handles one request at a time
  // and reads the next after the response is written, so pipelined requests are answered in order.
  HttpSession(tcp::socket&& socket, Server& server) : stream_(std::move(socket)), server_(server) {
    error_code ec;
    tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
    // The peer may have gone already, and then has no address. All such connections share the key
    // "?".
    address_ = ec ? std::string("?") : AddressKey(peer.address());
  }
  void Start() { Read(); }

 private:
  void Read();
  void Handle(http::request<http::empty_body>&& request);
  void Upgrade(http::request<http::empty_body>&& request, const Target& target);
  void ServeFile(const http::request<http::empty_body>& request, const std::string& path);
  void Plain(const http::request<http::empty_body>& request, http::status status,
             std::string_view text);
  template <class Response>
  void Send(Response&& response);

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  Server& server_;
  std::string address_;
};

void HttpSession::Read() {
  // A Beast parser takes one message only, so each request gets a new one. buffer_ stays, since it
  // may already hold the start of the next request.
  parser_.emplace();
  // Longer headers fail the read, as does a request with a body, since the body type is
  // empty_body. The connection is then shut down without a reply.
  parser_->header_limit(kHttpHeaderMax);
  stream_.expires_after(seconds(kHttpSeconds));
  http::async_read(stream_, buffer_, *parser_,
                   [self = shared_from_this()](error_code ec, std::size_t) {
                     if (ec) {
                       error_code ignored;
                       self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                       return;
                     }
                     self->Handle(self->parser_->release());
                   });
}

template <class Response>
void HttpSession::Send(Response&& response) {
  // async_write only refers to the response, so the handler holds it until the last byte is out.
  auto kept = std::make_shared<std::decay_t<Response>>(std::forward<Response>(response));
  kept->set(http::field::server, "torvanel-party");
  kept->set("X-Content-Type-Options", "nosniff");
  // A slow reader of a large file is given time, but not for ever.
  stream_.expires_after(seconds(120));
  http::async_write(stream_, *kept, [self = shared_from_this(), kept](error_code ec, std::size_t) {
    // need_eof is true when the response ends the connection, as after keep_alive(false).
    // Otherwise the session goes back to reading.
    if (ec || kept->need_eof()) {
      error_code ignored;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
      return;
    }
    self->Read();
  });
}

void HttpSession::Plain(const http::request<http::empty_body>& request, http::status status,
                        std::string_view text) {
  http::response<http::string_body> res{status, request.version()};
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  if (status == http::status::method_not_allowed) res.set(http::field::allow, "GET, HEAD");
  res.keep_alive(request.keep_alive());
  res.body() = std::string(text) + "\n";
  res.prepare_payload();
  // Cleared after prepare_payload, so HEAD reports the length a GET would have. "not found" with
  // its newline gives a Content-Length of 10 and no body.
  if (request.method() == http::verb::head) res.body().clear();
  Send(std::move(res));
}

void HttpSession::Handle(http::request<http::empty_body>&& request) {
  Target target = RouteOf(request.target());
  bool socketRoute = target.route == Route::kScreenSocket || target.route == Route::kDeviceSocket;
  // Upgrades are sorted out first: the switch below sees plain requests only, and there the socket
  // routes answer that an upgrade is required.
  if (websocket::is_upgrade(request)) {
    if (!socketRoute) return Plain(request, http::status::not_found, "no WebSocket here");
    return Upgrade(std::move(request), target);
  }
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return Plain(request, http::status::method_not_allowed, "GET and HEAD only");
  }
  switch (target.route) {
    case Route::kBad:
      return Plain(request, http::status::bad_request, "a path no file can have");
    case Route::kNotFound:
      return Plain(request, http::status::not_found, "not found");
    case Route::kScreenSocket:
    case Route::kDeviceSocket:
      return Plain(request, http::status::upgrade_required, "a WebSocket address");
    case Route::kQr: {
      std::string base = server_.options.publicUrl;
      if (base.empty()) {
        std::string_view host = request[http::field::host];
        // Without a public URL the Host header goes into the QR code's address, so it must have
        // the form of a host first.
        if (!WellFormedHost(host)) {
          return Plain(request, http::status::bad_request, "no well-formed Host");
        }
        base = "http://" + std::string(host);
      }
      http::response<http::string_body> res{http::status::ok, request.version()};
      res.set(http::field::content_type, "image/svg+xml");
      res.set(http::field::cache_control, "no-cache");
      res.keep_alive(request.keep_alive());
      res.body() = QrSvg(base + "/room/" + target.code);
      res.prepare_payload();
      if (request.method() == http::verb::head) res.body().clear();
      return Send(std::move(res));
    }
    case Route::kFile:
    case Route::kDevicePage:
      return ServeFile(request, target.path);
  }
}

void HttpSession::ServeFile(const http::request<http::empty_body>& request,
                            const std::string& path) {
  // The open below uses O_NONBLOCK so that a FIFO in the site cannot hold up the server's only
  // thread. The S_ISREG check then turns it away.
  std::string full = server_.site + "/" + path;
  // Opened first, then its real place checked through the descriptor: a
  // symbolic link that leads out of the site is refused, and nothing can
  // swap the file between the check and the read.
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Plain(request, http::status::not_found, "not found");
  struct stat st {};
  char real[PATH_MAX];
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  // readlink adds no terminating zero, so the length it returns bounds the text. A failure gives
  // -1 and counts as outside.
  ssize_t n = ::readlink(proc.c_str(), real, sizeof real - 1);
  // The slash matters: with a site at /srv/www, a file under /srv/www2 would pass a test for the
  // bare prefix.
  bool inside =
      n > 0 && std::string_view(real, static_cast<std::size_t>(n)).starts_with(server_.site + "/");
  if (!inside || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Plain(request, http::status::not_found, "not found");
  }
  std::string_view type = ContentType(path);
  if (request.method() == http::verb::head) {
    ::close(fd);
    http::response<http::empty_body> res{http::status::ok, request.version()};
    res.set(http::field::content_type, type);
    res.content_length(static_cast<std::uint64_t>(st.st_size));
    res.keep_alive(request.keep_alive());
    return Send(std::move(res));
  }
  http::file_body::value_type body;
  beast::file file;
  // From here the file object owns the descriptor and hands it on to the body, so the paths below
  // must not close it themselves.
  file.native_handle(fd);
  error_code ec;
  body.reset(std::move(file), ec);
  if (ec) return Plain(request, http::status::internal_server_error, "cannot read the file");
  http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                      std::make_tuple(http::status::ok, request.version())};
  res.set(http::field::content_type, type);
  res.set(http::field::cache_control, "no-cache");
  res.keep_alive(request.keep_alive());
  res.prepare_payload();
  Send(std::move(res));
}

void HttpSession::Upgrade(http::request<http::empty_body>&& request, const Target& target) {
  std::string_view origin = request[http::field::origin];
  std::string_view host = request[http::field::host];
  // Browsers let a page open WebSockets to other origins, so the server has to check the origin
  // itself, before the handshake.
  if (!OriginAllowed(origin, host, server_.options.allowOrigins)) {
    Log("refused a WebSocket of room " + target.code + " from " + address_ +
        ": its page's origin is not this server's");
    http::response<http::string_body> res{http::status::forbidden, request.version()};
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.body() = "the page's origin is not allowed\n";
    res.keep_alive(false);
    res.prepare_payload();
    return Send(std::move(res));
  }
  // The HTTP deadline must not outlast the handover: the Socket sets its own timeouts. Once the
  // TCP socket is released this session starts no further read and ends.
  stream_.expires_never();
  auto kind = target.route == Route::kScreenSocket ? Socket::Kind::kScreen : Socket::Kind::kDevice;
  auto socket =
      std::make_shared<Socket>(stream_.release_socket(), server_, kind, target.code, address_);
  socket->Accept(std::move(request));
}

// Listening

// This machine's first address that is not loopback, for --show-join.
std::string MachineAddress() {
  ifaddrs* list = nullptr;
  std::string found = "127.0.0.1";
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all, so the pointer is checked before its family is
    // read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
    // The system gives the address in network byte order, and address_v4 takes a number in host
    // order.
    asio::ip::address_v4 v4(ntohl(in->sin_addr.s_addr));
    if (!v4.is_loopback()) {
      found = v4.to_string();
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

std::string HostPart(const asio::ip::address& a) {
  // In a URL an IPv6 address needs brackets, or its colons would run into the one before the port.
  return a.is_v6() ? "[" + a.to_string() + "]" : a.to_string();
}

void ShowJoin(const Options& options, const tcp::endpoint& bound) {
  std::string base = options.publicUrl;
  if (base.empty()) {
    asio::ip::address a = bound.address();
    // Listening on every address gives none that another machine could connect to, so one of this
    // machine's own is shown.
    std::string host = a.is_unspecified() ? MachineAddress() : HostPart(a);
    base = "http://" + host + ":" + std::to_string(bound.port());
  }
  std::cout << "The shared screen: " << base << "/\n"
            << "Join at:           " << base << "/join\n"
            << QrTerminal(base + "/join") << std::flush;
}

bool Server::Listen() {
  error_code ec;
  asio::ip::address address = asio::ip::make_address(options.listen, ec);
  if (ec) {
    Log("--listen takes an IP address, not " + options.listen);
    return false;
  }
  tcp::endpoint endpoint(address, options.port);
  acceptor_.open(endpoint.protocol(), ec);
  // Lets a restarted server bind its port while old connections still linger. Each step runs only
  // if those before it worked, so ec keeps the first failure.
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    Log("cannot listen on " + options.listen + " port " + std::to_string(options.port) + ": " +
        ec.message());
    return false;
  }
  // Asked of the socket and not taken from the options: with port 0 the system picks the port, and
  // this is where it is learned.
  tcp::endpoint bound = acceptor_.local_endpoint(ec);
  std::cout << "torvanel-party: listening on http://" << HostPart(bound.address()) << ':'
            << bound.port() << std::endl;
  if (options.showJoin) ShowJoin(options, bound);
  Accept();
  return true;
}

void Server::Accept() {
  acceptor_.async_accept(io, [this](error_code ec, tcp::socket socket) {
    // Closing the acceptor in Stop completes the pending accept with an error. Without this check
    // it would be taken for a passing failure and tried again.
    if (stopping) return;
    if (ec) {
      // Out of descriptors, say: wait a little rather than spin.
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([this](error_code) {
        if (!stopping) Accept();
      });
      return;
    }
    // Keys and screen changes are small and each is wanted at once.
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<HttpSession>(std::move(socket), *this)->Start();
    Accept();
  });
}

// Closes the sockets of all rooms and drops the rooms. Each socket is detached first, since its
// OnGone comes after rooms_.clear() and would otherwise follow a pointer to a destroyed room.
void Server::Stop() {
  if (stopping) return;
  stopping = true;
  error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
  for (auto& [code, room] : rooms_) {
    for (const auto& slot : room->devices) {
      if (Socket* s = slot->socket) {
        s->room = nullptr;
        s->slot = nullptr;
        s->Close(1001, "the server has stopped");
      }
    }
    if (Socket* s = room->screen) {
      s->room = nullptr;
      s->Close(1001, "the server has stopped");
    }
    room->grace.cancel();
  }
  rooms_.clear();
}

}  // namespace

int Serve(const Options& options, const std::string& siteDir) {
  char real[PATH_MAX];
  // Links are resolved here because ServeFile compares this path with the real path of each opened
  // file.
  if (!::realpath(siteDir.c_str(), real)) {
    Log("no site at " + siteDir);
    return 1;
  }
  // Declared before the Server, so that it outlives the acceptor and timers built on it.
  asio::io_context io(1);
  Server server(io, options, real);
  if (!server.Listen()) return 1;
  asio::signal_set signals(io, SIGINT, SIGTERM);
  asio::steady_timer last(io);
  // A moment for the close frames to go out: until every WebSocket has
  // gone, or half a second.
  std::function<void(int)> wait = [&](int left) {
    // Stops as soon as no WebSocket is left. Otherwise it looks again every 10 ms; from 50 that
    // makes 500 ms at most.
    if (liveSockets == 0 || left == 0) return io.stop();
    last.expires_after(std::chrono::milliseconds(10));
    last.async_wait([&, left](error_code) { wait(left - 1); });
  };
  signals.async_wait([&](error_code ec, int) {
    if (ec) return;
    server.Stop();
    wait(50);
  });
  // Returns once wait stops the context. Until then the pending accept and signal wait keep it
  // running.
  io.run();
  return 0;
}

}  // namespace party_server
