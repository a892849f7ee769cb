// One WebSocket connection, either end: messages in order out of one queue,
// every message read handed on whole.
#pragma once

// Before Asio: Boost 1.74's awaitable.hpp uses std::exchange without it.
// clang-format off
#include <utility>
// clang-format on

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace party_load {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// Runs a WebSocket stream as two loops: StartReading begins one that hands messages to OnMessage,
// while Send and Close feed a queue that WriteNext drains one entry at a time. The flags closing_
// and closed_ refuse new entries once a close is queued or the read loop has ended. Pending
// handlers hold a shared pointer to the object, so a shared_ptr must own it before the first Send,
// Close or StartReading.
class Peer : public std::enable_shared_from_this<Peer> {
 public:
  using Message = std::shared_ptr<const std::string>;
  explicit Peer(net::io_context& io) : ws_(io) { Setup(); }
  explicit Peer(tcp::socket socket) : ws_(std::move(socket)) { Setup(); }
  virtual ~Peer() = default;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void Send(Message message, bool binary) {
    if (closed_ || closing_) return;
    queue_.push_back({std::move(message), binary, 0, {}});
    // Beast allows one write at a time, so a new one starts just when none is running. Of three
    // messages sent while idle, the first goes out and the others wait for its handler.
    if (!writing_) WriteNext();
  }
  void Send(std::string text) { Send(std::make_shared<const std::string>(std::move(text)), false); }
  // Closes once what is queued has gone.
  void Close(std::uint16_t code, std::string reason) {
    if (closed_ || closing_) return;
    queue_.push_back({nullptr, false, code, std::move(reason)});
    closing_ = true;
    if (!writing_) WriteNext();
  }
  bool closed() const { return closed_; }
  int fd() { return beast::get_lowest_layer(ws_).socket().native_handle(); }
  websocket::stream<beast::tcp_stream>& ws() { return ws_; }

 protected:
  virtual void OnMessage(bool binary, std::string&& message) = 0;
  // CODE 0 when the connection ended without a close frame.
  virtual void OnClosed(int /*code*/, const std::string& /*reason*/) {}

  void StartReading() {
    beast::get_lowest_layer(ws_).expires_never();
    Read();
  }

 private:
  // A null message marks the closing entry; code and reason count for that entry alone.
  struct Out {
    Message message;
    bool binary;
    std::uint16_t code;
    std::string reason;
  };
  void Setup() {
    ws_.auto_fragment(false);
    // A message over 65536 bytes fails the read, and Ended then reports code 0.
    ws_.read_message_max(1 << 16);
  }
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Ended(
            ec == websocket::error::closed ? self->ws_.reason().code : 0,
            std::string(self->ws_.reason().reason.data(), self->ws_.reason().reason.size()));
        return;
      }
      std::string m = beast::buffers_to_string(self->buffer_.data());
      // Emptied before the next read, which would otherwise append to this message.
      self->buffer_.consume(self->buffer_.size());
      bool binary = self->ws_.got_binary();
      self->OnMessage(binary, std::move(m));
      // Close leaves closed_ false, so reading goes on until the peer's close frame or an error
      // arrives.
      if (!self->closed_) self->Read();
    });
  }
  void WriteNext() {
    if (queue_.empty() || closed_) {
      writing_ = false;
      return;
    }
    writing_ = true;
    // The entry stays queued until its handler runs, because async_write only borrows the string.
    Out& out = queue_.front();
    if (!out.message) {
      ws_.async_close(
          websocket::close_reason(static_cast<websocket::close_code>(out.code), out.reason),
          [self = shared_from_this()](beast::error_code) {
            self->queue_.clear();
            self->writing_ = false;
          });
      return;
    }
    ws_.binary(out.binary);
    ws_.async_write(net::buffer(*out.message),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                      if (ec) {
                        // Drops what is still queued but leaves closed_ alone: the read loop
                        // reports the end, through Ended.
                        self->queue_.clear();
                        self->writing_ = false;
                        return;
                      }
                      self->queue_.pop_front();
                      self->WriteNext();
                    });
  }
  void Ended(int code, const std::string& reason) {
    if (closed_) return;
    closed_ = true;
    OnClosed(code, reason);
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<Out> queue_;
  bool writing_ = false, closing_ = false, closed_ = false;
};

}  // namespace party_load
