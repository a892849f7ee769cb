// The real torvanel-party on loopback, driven by WebSocket and HTTP clients.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
// Boost 1.74's response parser, instantiated here alone, trips GCC 12's
// maybe-uninitialized in its own header once sanitizers change the inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "libs/party/messages.h"
#include "libs/party/screen_state.h"
#include "tests/support/run_program.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// runs with the test's own environment.
extern char** environ;

namespace party_server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using testing_support::TempDir;

// A file that cannot be opened gives an empty string, not an error. Reading to the end rather than
// by size also suits /proc files, whose size is reported as 0.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A small site: the pages the routes name, a file of each kind, and a link
// that leads out of it.
void MakeSite(const std::string& dir) {
  namespace fs = std::filesystem;
  // This makes dir itself as well, which must exist before the files below can be written and
  // before dir/.. can be resolved.
  fs::create_directories(dir + "/data/main");
  std::ofstream(dir + "/index.html") << "<p>the game</p>";
  std::ofstream(dir + "/device.html") << "<p>a device</p>";
  std::ofstream(dir + "/join.html") << "<p>join</p>";
  std::ofstream(dir + "/torvanel.wasm") << "\0asm";
  std::ofstream(dir + "/data/main/TORVANEL.ANS") << "bank";
  // Beside the site, not in it: the file that the path tests try to reach by .. and by the link.
  std::ofstream(dir + "/../secret.txt") << "not for the web";
  fs::create_symlink(dir + "/../secret.txt", dir + "/out.txt");
}

// torvanel-party on 127.0.0.1 at a port of its choosing, stopped at the end.
class PartyServer {
 public:
  // Returns only after the server has printed the line with its port, so a client may connect at
  // once. The extra arguments come last, where a repeated option replaces the one given here.
  explicit PartyServer(std::vector<std::string> extra = {}) {
    MakeSite(site_.path() + "/site");
    std::vector<std::string> argv = {
        TORVANEL_PARTY, "--listen", "127.0.0.1", "--port", "0", "--site", site_.path() + "/site"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's standard output goes into the pipe, which tells the port, and its standard
    // error into the log file, which tests read at any time without draining it.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    log_ = site_.File("log");
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT, 0600);
    // posix_spawn wants pointers to writable strings with a null at the end. They point into argv,
    // which must not change until the spawn is done.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) {
      throw std::runtime_error("cannot start torvanel-party");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The test's copy of the writing end has to go: while it is open, the read below would wait
    // forever on a server that died before printing a line.
    close(out[1]);
    out_ = out[0];
    std::string line;
    // One byte at a time, so that nothing after the first line is taken from the pipe; what
    // follows is left for Output.
    char c = 0;
    while (read(out_, &c, 1) == 1 && c != '\n') line += c;
    // The port follows the last colon: the line holds others, after the program's name and after
    // http.
    std::size_t colon = line.rfind(':');
    if (line.rfind("torvanel-party: listening on http://127.0.0.1:", 0) != 0) {
      throw std::runtime_error("torvanel-party said: " + line + ReadAll(log_));
    }
    port = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
  }
  // Every test that starts a server ends with these checks. Stop waits for the process to exit, so
  // the log is complete when it is read; after a test's own Stop it does nothing.
  ~PartyServer() {
    Stop();
    close(out_);
    // In a sanitizer's build, what it found in the server is in its log.
    std::string log = Log();
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
  }
  PartyServer(const PartyServer&) = delete;
  PartyServer& operator=(const PartyServer&) = delete;
  // What it wrote on standard output after its first line, within `ms`.
  std::string Output(int ms) {
    std::string text;
    pollfd p{out_, POLLIN, 0};
    char buffer[4096];
    // The wait starts anew after each piece, so ms is the longest silence allowed and not the
    // whole time. Once the server has exited, poll reports the pipe ready and read gives 0, which
    // ends the loop.
    while (poll(&p, 1, ms) > 0) {
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }
  // Stops it as a signal would and gives its exit status (once; -1 after).
  int Stop() {
    if (pid_ <= 0) return -1;  // never kill(-1, ...): that signals every process
    pid_t pid = pid_;
    // Cleared first, so that a second call, such as the destructor's, cannot signal a process
    // number that the system may have given to another process.
    pid_ = -1;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is told as shells tell it: SIGTERM is 15, so a server that did not handle
    // it would give 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Log() const { return ReadAll(log_); }
  std::string Site() const { return site_.path() + "/site"; }
  pid_t Pid() const { return pid_; }

  unsigned short port = 0;

 private:
  // Holds all that the server is given: the site, the secret file beside it and the log.
  TempDir site_;
  std::string log_;
  // -1 until the spawn succeeds and again once Stop has been called.
  pid_t pid_ = -1;
  int out_ = -1;
};

// What a WebSocket read gave: a message, or the close and its reason.
struct Got {
  std::string data;
  bool binary = false;
  // Set also when a read failed or timed out. The code stays 0 if no close frame came, so checking
  // the code tells a proper close from a lost connection.
  bool closed = false;
  std::uint16_t code = 0;
  std::string reason;
};

// A WebSocket client with reads that give up after a while.
class Client {
 public:
  // With no origin given, the client names the server's own, as a page served by it would; an
  // empty string sends no Origin header. A refused handshake does not throw but is kept in error,
  // where the origin test looks for it.
  Client(unsigned short port, const std::string& path,
         std::optional<std::string> origin = std::nullopt)
      : ws_(io_) {
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
    ws_.next_layer().connect(at);
    ws_.next_layer().set_option(tcp::no_delay(true));
    std::string host = "127.0.0.1:" + std::to_string(port);
    std::string from = origin.value_or("http://" + host);
    // The handshake calls this while it builds the upgrade request, so it must be set before it.
    ws_.set_option(websocket::stream_base::decorator([from](websocket::request_type& req) {
      if (!from.empty()) req.set(http::field::origin, from);
    }));
    ws_.handshake(response_, host, path, error);
  }
  void Text(const std::string& text) { Write(text, false); }
  void Binary(const std::string& bytes) { Write(bytes, true); }
  // A message, or the close; a read that takes more than 5 s fails the test.
  Got Read() {
    Got got;
    beast::flat_buffer buffer;
    beast::error_code ec = asio::error::timed_out;
    bool done = false;
    // A blocking read could hang the test, so an asynchronous one is run on the client's own
    // io_context, which can be given a time limit.
    ws_.async_read(buffer, [&](beast::error_code e, std::size_t) {
      ec = e;
      done = true;
    });
    // An io_context that has run out of work stays stopped, as after the previous Read; without
    // the restart, run_for would return at once.
    io_.restart();
    io_.run_for(std::chrono::seconds(5));
    if (!done) {
      ADD_FAILURE() << "no message within 5 s";
      // The pending handler refers to buffer, ec and done in this call's frame. Cancelling and
      // then running the context lets it finish before they are gone.
      ws_.next_layer().cancel();
      io_.restart();
      io_.run();
      got.closed = true;
      return got;
    }
    if (ec) {
      got.closed = true;
      got.code = ws_.reason().code;
      got.reason = std::string(ws_.reason().reason.data(), ws_.reason().reason.size());
      return got;
    }
    got.data = beast::buffers_to_string(buffer.data());
    got.binary = ws_.got_binary();
    return got;
  }
  // Nothing arrives at the socket for `ms` milliseconds.
  bool Quiet(int ms) {
    // This looks at the socket alone: bytes the stream has already taken into its own buffer do
    // not show. A connection closed by the server counts as something arriving.
    pollfd p{ws_.next_layer().native_handle(), POLLIN, 0};
    return poll(&p, 1, ms) == 0;
  }
  int Handle() { return ws_.next_layer().native_handle(); }
  // Ends the TCP connection without a WebSocket close frame, as a lost network would, so the
  // server sees a drop and not a goodbye.
  void Drop() {
    beast::error_code ec;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ec);
    ws_.next_layer().close(ec);
  }

  beast::error_code error;
  websocket::response_type response_;

 private:
  void Write(const std::string& data, bool binary) {
    ws_.binary(binary);
    // A failed write is not reported here; a test learns that the server has closed from its next
    // Read.
    beast::error_code ec;
    ws_.write(asio::buffer(data), ec);
  }
  // Declared before ws_, which is built on it and must be destroyed before it.
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_;
};

struct HttpReply {
  unsigned status = 0;
  std::string type;
  std::string body;
};

// Makes one connection for one request and sends the target exactly as given, so .. and %2e reach
// the server where a browser would tidy them away. An empty host stands for the server's own
// address.
HttpReply Get(unsigned short port, const std::string& target, http::verb verb = http::verb::get,
              const std::string& host = "") {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  http::request<http::empty_body> req{verb, target, 11};
  req.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
  http::write(socket, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // The answer to HEAD may state a length but carries no body; unless told so, the parser would
  // wait for bytes that never come.
  if (verb == http::verb::head) parser.skip(true);
  http::read(socket, buffer, parser);
  HttpReply r;
  r.status = parser.get().result_int();
  r.type = std::string(parser.get()[http::field::content_type]);
  r.body = parser.get().body();
  return r;
}

constexpr const char* kCode = "ABCDEFG";

std::string Path(const char* end, const char* code = kCode) {
  return std::string("/room/") + code + "/" + end;
}

party::ScreenHeader Header(std::uint32_t seq) {
  party::ScreenHeader h;
  h.sequence = seq;
  return h;
}

// A cell takes two bytes, and both are set to fill, so screens with different letters differ
// throughout.
std::string Whole(std::uint32_t seq, char fill) {
  return party::WriteWholeScreen(Header(seq), std::string(2 * party::kCells, fill));
}

// One run of changed cells that starts at cell; cells holds two bytes for each, so "Ab" changes a
// single one.
std::string Change(std::uint32_t seq, int cell, const std::string& cells) {
  return party::WriteChanges(Header(seq), {{cell, cells}});
}

// A room's shared screen, opened.
struct Screen {
  // Waits for the answer to "open", so the room exists when the constructor returns and devices
  // may join it. The token is what a later "resume" must give.
  Screen(PartyServer& s, const char* code = kCode) : ws(s.port, Path("screen", code)) {
    ws.Text("open");
    Got got = ws.Read();
    auto opened = party::ReadToScreen(got.data);
    EXPECT_TRUE(opened && std::holds_alternative<party::Opened>(*opened.message)) << got.data;
    if (opened) token = std::get<party::Opened>(*opened.message).token;
  }
  Client ws;
  std::string token;
};

// A device joined to the room.
struct Device {
  // Waits for the welcome, so the server has admitted the device when this returns. The screen is
  // sent a "joined" line for it, which a test has to read before any later line it expects there.
  Device(PartyServer& s, const std::string& join, const char* code = kCode)
      : ws(s.port, Path("device", code)) {
    ws.Text(join);
    Got got = ws.Read();
    auto welcome = party::ReadToDevice(got.data);
    EXPECT_TRUE(welcome && std::holds_alternative<party::Welcome>(*welcome.message)) << got.data;
    if (welcome) {
      id = std::get<party::Welcome>(*welcome.message).id;
      token = std::get<party::Welcome>(*welcome.message).token;
    }
  }
  Client ws;
  std::uint32_t id = 0;
  std::string token;
};

// The way through a room in both directions: a device's key reaches the screen with the device's
// id put before it, and the screen's binary messages reach the device byte for byte.
TEST(PartyServerTest, ARoomRelaysKeysAndScreensAndItsCodeCannotBeOpenedTwice) {
  PartyServer server;
  Screen screen(server);
  Client second(server.port, Path("screen"));
  second.Text("open");
  Got refused = second.Read();
  EXPECT_TRUE(refused.closed);
  EXPECT_EQ(refused.code, 4001);
  EXPECT_EQ(refused.reason, "room code in use");

  Device ann(server, "join player Ann");
  EXPECT_EQ(ann.id, 1u);
  EXPECT_EQ(screen.ws.Read().data, "joined 1 player Ann");
  ann.ws.Text("key 44 0 32");
  EXPECT_EQ(screen.ws.Read().data, "key 1 44 0 32");

  screen.ws.Binary(Whole(1, 'x'));
  screen.ws.Binary(Change(2, 5, "Ab"));
  // The two reads run in the order they are written, so this also checks that the change does not
  // overtake the whole screen.
  Got whole = ann.ws.Read(), change = ann.ws.Read();
  EXPECT_TRUE(whole.binary);
  EXPECT_EQ(whole.data, Whole(1, 'x'));
  EXPECT_EQ(change.data, Change(2, 5, "Ab"));

  // Nothing of what a device is called or sent, nor a token, is logged.
  std::string log = server.Log();
  // Finding the room's line first shows that the log is being written, without which the absences
  // below would prove nothing.
  EXPECT_NE(log.find("room ABCDEFG opened"), std::string::npos) << log;
  for (const std::string& secret :
       {std::string("Ann"), screen.token, ann.token, std::string("44")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
  }
}

TEST(PartyServerTest, AWatchersKeysNeverReachTheScreen) {
  PartyServer server;
  Screen screen(server);
  Device watcher(server, "join watcher Bo");
  Device player(server, "join player Cy");
  EXPECT_EQ(screen.ws.Read().data, "joined 1 watcher Bo");
  EXPECT_EQ(screen.ws.Read().data, "joined 2 player Cy");
  // The watcher's key is sent before the player's, so if it were relayed it would normally be the
  // line read next, as "key 1 4 0 97".
  watcher.ws.Text("key 4 0 97");
  player.ws.Text("key 5 1 66");
  EXPECT_EQ(screen.ws.Read().data, "key 2 5 1 66");
  // The watcher is not told anything and stays.
  screen.ws.Binary(Whole(1, 'w'));
  EXPECT_EQ(watcher.ws.Read().data, Whole(1, 'w'));
}

TEST(PartyServerTest, ABadMessageClosesOnlyItsSender) {
  PartyServer server;
  Screen screen(server);
  Device bad(server, "join player Bad");
  Device good(server, "join player Good");
  // Takes the two "joined" lines, so that the loop starts with nothing waiting at the screen.
  screen.ws.Read();
  screen.ws.Read();
  struct Case {
    const char* what;
    std::string message;
    bool binary;
    std::string reason;
  };
  // Each message breaks a different rule. The long one is 4 + 70 = 74 bytes, over the limit of 64.
  const Case cases[] = {
      {"a key not in the table", "key 200 0 0", false, "a key's USAGE is not in the key table"},
      {"a message of no kind", "jump", false, "a message of an unknown kind"},
      {"a binary message", "\x01\x02", true, "a device sends text messages only"},
      {"a message too long", "key " + std::string(70, '1'), false,
       "a device's message is at most 64 bytes"},
      {"a second join", "join player Again", false, "joined already"},
  };
  // Each case joins a device of its own, since the server closes it. That makes seven joins with
  // the two above, under the default limit of ten in 10 seconds; with more than three further
  // cases the limit would be hit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Device d(server, "join player X");
    EXPECT_EQ(screen.ws.Read().data.rfind("joined ", 0), 0u);
    if (c.binary) {
      d.ws.Binary(c.message);
    } else {
      d.ws.Text(c.message);
    }
    Got got = d.ws.Read();
    EXPECT_TRUE(got.closed);
    EXPECT_EQ(got.code, 1008);
    EXPECT_EQ(got.reason, c.reason);
    // The screen is told of a device that the server closed just as of one that dropped.
    EXPECT_EQ(screen.ws.Read().data, "left " + std::to_string(d.id));
  }
  // A screen message with a run outside the screen closes the screen alone...
  Client other(server.port, Path("screen", "HHHHHHH"));
  other.Text("open");
  other.Read();
  // Four bytes are two cells, so the run covers 1999 and 2000, and 1999 is the last cell of the
  // screen. It is sent in a second room so that the first one can be seen to go on.
  other.Binary(party::WriteChanges(Header(1), {{1999, "abcd"}}));
  Got closed = other.Read();
  EXPECT_EQ(closed.code, 1008);
  EXPECT_FALSE(closed.reason.empty());
  // ...and the rest go on.
  good.ws.Text("key 40 0 0");
  EXPECT_EQ(screen.ws.Read().data, "key " + std::to_string(good.id) + " 40 0 0");
  screen.ws.Binary(Whole(1, 'g'));
  EXPECT_EQ(good.ws.Read().data, Whole(1, 'g'));
}

TEST(PartyServerTest, ADeviceThatJoinsMidGameGetsTheWholeScreenFirst) {
  PartyServer server;
  Screen screen(server);
  screen.ws.Binary(Whole(1, '.'));
  screen.ws.Binary(Change(2, 0, "H\x07i\x07"));
  screen.ws.Binary(Change(3, 1999, "!\x4f"));
  // The first device has seen them all, so the server has applied them all.
  Device first(server, "join watcher One");
  for (int i = 0; i < 1; ++i) first.ws.Read();
  // Applies the same three messages with the library's own ScreenState. What the late device gets
  // must equal its whole-screen message byte for byte, with the changes merged in.
  party::ScreenState expected;
  for (const std::string& m :
       {Whole(1, '.'), Change(2, 0, "H\x07i\x07"), Change(3, 1999, "!\x4f")}) {
    ASSERT_EQ(expected.Apply(m), "");
  }
  Device late(server, "join player Two");
  Got whole = late.ws.Read();
  EXPECT_TRUE(whole.binary);
  EXPECT_EQ(whole.data, expected.WholeMessage());
  // After the whole screen the late device is sent changes like any other, beginning with the next
  // one.
  screen.ws.Binary(Change(4, 10, "z\x07"));
  EXPECT_EQ(late.ws.Read().data, Change(4, 10, "z\x07"));
}

// The token, not the name, says who a device is: Dee with the token is device 1 again, while a
// second Dee without it becomes device 2.
TEST(PartyServerTest, ARejoinWithItsTokenKeepsTheDevicesId) {
  PartyServer server;
  Screen screen(server);
  screen.ws.Binary(Whole(1, 'r'));
  std::string token;
  {
    Device d(server, "join player Dee");
    d.ws.Read();  // the whole screen
    EXPECT_EQ(screen.ws.Read().data, "joined 1 player Dee");
    token = d.token;
    d.ws.Drop();
  }
  // Reading this line makes sure that the server has noticed the drop before anyone else joins.
  EXPECT_EQ(screen.ws.Read().data, "left 1");
  Device other(server, "join player Dee");  // the same name is another device
  EXPECT_EQ(other.id, 2u);
  EXPECT_EQ(screen.ws.Read().data, "joined 2 player Dee");
  Client back(server.port, Path("device"));
  back.Text("rejoin " + token);
  // The same id and the same token come back, so the token can serve for a later rejoin too.
  EXPECT_EQ(back.Read().data, "welcome 1 " + token);
  EXPECT_EQ(back.Read().data, Whole(1, 'r'));
  EXPECT_EQ(screen.ws.Read().data, "joined 1 player Dee");
  back.Text("key 30 0 49");
  EXPECT_EQ(screen.ws.Read().data, "key 1 30 0 49");

  Client stranger(server.port, Path("device"));
  // As long as a made-up token can look real, but given to no device: the server closes the
  // connection instead of joining it as new.
  stranger.Text("rejoin " + std::string(32, 'a'));
  EXPECT_TRUE(stranger.Read().closed);
}

TEST(PartyServerTest, AScreenThatDropsMayResumeWithinTheGrace) {
  PartyServer server({"--grace-seconds", "5"});
  // Held by pointer so that the first screen can be destroyed in the middle of the test, while its
  // token is kept.
  auto screen = std::make_unique<Screen>(server);
  std::string token = screen->token;
  Device d(server, "join player Eve");
  screen->ws.Read();
  screen->ws.Drop();
  screen.reset();
  // The device is told nothing and stays.
  EXPECT_TRUE(d.ws.Quiet(300));
  Client wrong(server.port, Path("screen"));
  // A wrong token is refused with 4004 and does no harm to the waiting room, as the resume with
  // the right one shows.
  wrong.Text("resume " + std::string(32, '0'));
  EXPECT_EQ(wrong.Read().code, 4004);
  Client back(server.port, Path("screen"));
  back.Text("resume " + token);
  EXPECT_EQ(back.Read().data, "resumed");
  // After "resumed" the server names the devices in the room again, so a screen that has lost its
  // state learns who is there.
  EXPECT_EQ(back.Read().data, "joined 1 player Eve");
  d.ws.Text("key 4 0 97");
  EXPECT_EQ(back.Read().data, "key 1 4 0 97");
}

TEST(PartyServerTest, EveryDeviceIsToldTheGameEndedWhenTheGraceRunsOutOrTheScreenEnds) {
  // One second is well inside the 5 seconds that a Read waits, so the reads below can simply wait
  // for the grace to run out.
  PartyServer server({"--grace-seconds", "1"});
  std::string token;
  // These connect before their room exists, which the server allows; they send their join only
  // once the screen has opened it.
  Client a(server.port, Path("device", "2222222")), b(server.port, Path("device", "2222222"));
  {
    Screen screen(server, "2222222");
    token = screen.token;
    a.Text("join player A");
    b.Text("join watcher B");
    a.Read();
    b.Read();
    screen.ws.Drop();
  }
  for (Client* c : {&a, &b}) {
    // The line comes before the close, and the close has 1000, the code of a normal end, so a
    // device can tell this from a failure.
    EXPECT_EQ(c->Read().data, party::kEndedLine);
    Got closed = c->Read();
    EXPECT_TRUE(closed.closed);
    EXPECT_EQ(closed.code, 1000);
  }
  Client late(server.port, Path("screen", "2222222"));
  late.Text("resume " + token);
  // The room is gone, so even its true token now gets the same 4004 as a wrong one.
  EXPECT_EQ(late.Read().code, 4004);

  Screen screen(server, "3333333");
  Device d(server, "join player C", "3333333");
  screen.ws.Text("end");
  EXPECT_EQ(d.ws.Read().data, party::kEndedLine);
  EXPECT_EQ(d.ws.Read().code, 1000);
  EXPECT_NE(server.Log().find("room 3333333 ended"), std::string::npos);
}

TEST(PartyServerTest, TheScreenRemovesADevice) {
  PartyServer server;
  Screen screen(server);
  Device d(server, "join player Fay");
  screen.ws.Read();
  // Removal differs from a drop: the device gets a close with 4003, and its token no longer lets
  // it rejoin, as the end of the test checks.
  screen.ws.Text("remove 1");
  Got got = d.ws.Read();
  EXPECT_EQ(got.code, 4003);
  EXPECT_EQ(got.reason, "removed by the shared screen");
  EXPECT_EQ(screen.ws.Read().data, "left 1");
  Client back(server.port, Path("device"));
  back.Text("rejoin " + d.token);
  EXPECT_TRUE(back.Read().closed);
}

TEST(PartyServerTest, KeysAndJoinsAreLimited) {
  PartyServer server;
  Screen screen(server);
  Device d(server, "join player Gus");
  screen.ws.Read();
  // All sent at once, so that they fall within one second: 20 are relayed, and the 21st closes the
  // device.
  for (int i = 0; i < 21; ++i) d.ws.Text("key 4 0 97");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(screen.ws.Read().data, "key 1 4 0 97");
  Got got = d.ws.Read();
  EXPECT_EQ(got.code, 1008);
  EXPECT_EQ(got.reason, "more than 20 keys in a second");
  // Ten joins from one address in ten seconds (a shared screen's open is no
  // join): one made above, nine more, then one too many.
  std::vector<std::unique_ptr<Device>> more;
  for (int i = 0; i < 9; ++i) more.push_back(std::make_unique<Device>(server, "join watcher W"));
  Client refused(server.port, Path("device"));
  refused.Text("join watcher W");
  got = refused.Read();
  EXPECT_EQ(got.code, 4029);
  EXPECT_EQ(got.reason, "too many joins from this address: wait a minute");
  EXPECT_NE(server.Log().find("too many joins"), std::string::npos);
  // Rooms opened from one address count alike: one above, nine more.
  std::vector<std::unique_ptr<Screen>> rooms;
  // Rooms have a count of their own: the ten joins above have used up the other one, and these
  // still open.
  for (const char* code : {"3333333", "4444444", "5555555", "6666666", "7777777", "8888888",
                           "9999999", "AAAAAAA", "BBBBBBB"}) {
    rooms.push_back(std::make_unique<Screen>(server, code));
  }
  Client tooMany(server.port, Path("screen", "CCCCCCC"));
  tooMany.Text("open");
  EXPECT_EQ(tooMany.Read().code, 4029);
}

TEST(PartyServerTest, ARoomHoldsSixtyFourDevicesDroppedOnesIncluded) {
  // With 0 the join limit is off; otherwise the eleventh device from this one address would be
  // refused before the room was full.
  PartyServer server({"--join-limit", "0"});
  Screen screen(server);
  std::vector<std::unique_ptr<Device>> devices;
  for (int i = 0; i < 64; ++i)
    devices.push_back(std::make_unique<Device>(server, "join watcher W"));
  devices.back()->ws.Drop();  // dropped, it keeps its place
  Client full(server.port, Path("device"));
  full.Text("join watcher W");
  Got got = full.Read();
  EXPECT_EQ(got.code, 1008);
  EXPECT_EQ(got.reason, "the room is full: 64 devices");
  // The dropped device gets back into the full room, because it takes the place kept for it and
  // not a new one: its id is still 64.
  Client back(server.port, Path("device"));
  back.Text("rejoin " + devices.back()->token);
  EXPECT_EQ(back.Read().data, "welcome 64 " + devices.back()->token);
}

TEST(PartyServerTest, AWebSocketFromAnotherOriginIsRefused) {
  PartyServer server({"--allow-origin", "https://quiz.example.org"});
  struct Case {
    std::optional<std::string> origin;
    bool accepted;
  };
  std::string own = "http://127.0.0.1:" + std::to_string(server.port);
  const Case cases[] = {
      {own, true},
      {"https://quiz.example.org", true},
      {"http://evil.example", false},
      {"http://127.0.0.1:1", false},
      {std::string(""), false},  // no Origin at all
      {"null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.origin);
    // Only the handshake is tried: no room is open, and none is needed to learn whether the origin
    // is accepted.
    Client ws(server.port, Path("device"), c.origin);
    if (c.accepted) {
      EXPECT_FALSE(ws.error) << ws.error.message();
    } else {
      // Beast reports this when the server answers the upgrade request with an ordinary HTTP reply
      // instead of switching protocols.
      EXPECT_EQ(ws.error, websocket::error::upgrade_declined) << ws.error.message();
    }
  }
  EXPECT_NE(server.Log().find("origin"), std::string::npos);
}

TEST(PartyServerTest, FilesAreServedFromTheSiteAndNothingOutsideIt) {
  PartyServer server;
  struct Case {
    std::string target;
    unsigned status;
    std::string type;
    std::string body;
  };
  // A room code may be in small letters, have a dash and be followed by a slash, but a 0 is no
  // character of it. Targets with .. or with an escape are refused with 400 before any file
  // matters, while a link out of the site is 404, as if it were not there. A room's WebSocket
  // address asked for by plain HTTP gives 426, upgrade required.
  const Case cases[] = {
      {"/", 200, "text/html; charset=utf-8", "<p>the game</p>"},
      {"/join", 200, "text/html; charset=utf-8", "<p>join</p>"},
      {"/room/abcdefg", 200, "text/html; charset=utf-8", "<p>a device</p>"},
      {"/room/ABC-DEFG/", 200, "text/html; charset=utf-8", "<p>a device</p>"},
      {"/torvanel.wasm", 200, "application/wasm", ""},
      {"/data/main/TORVANEL.ANS", 200, "application/octet-stream", "bank"},
      {"/index.html?x=1", 200, "text/html; charset=utf-8", "<p>the game</p>"},
      {"/room/ABCDEF0", 404, "", ""},
      {"/../secret.txt", 400, "", ""},
      {"/data/../../secret.txt", 400, "", ""},
      {"/%2e%2e/secret.txt", 400, "", ""},
      {"/data%2fmain/TORVANEL.ANS", 400, "", ""},
      {"/index.html%00", 400, "", ""},
      {"/out.txt", 404, "", ""},  // a link out of the site
      {"/data", 404, "", ""},
      {"/nothing.js", 404, "", ""},
      {"/room/ABCDEFG/screen", 426, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    HttpReply r = Get(server.port, c.target);
    EXPECT_EQ(r.status, c.status);
    // For a refusal only the status is compared; the empty type and body in the table are not
    // expectations.
    if (c.status != 200) continue;
    EXPECT_EQ(r.type, c.type);
    // An empty body in the table means that the body is not compared.
    if (!c.body.empty()) {
      EXPECT_EQ(r.body, c.body);
    }
  }
  EXPECT_EQ(Get(server.port, "/", http::verb::post).status, 405u);
  HttpReply head = Get(server.port, "/join", http::verb::head);
  EXPECT_EQ(head.status, 200u);
  EXPECT_EQ(head.body, "");
}

TEST(PartyServerTest, TheQrCodeOfAJoinAddressIsAnSvg) {
  PartyServer server;
  HttpReply r = Get(server.port, "/room/abcdefg/qr.svg");
  EXPECT_EQ(r.status, 200u);
  EXPECT_EQ(r.type, "image/svg+xml");
  EXPECT_NE(r.body.find("<svg"), std::string::npos);
  EXPECT_NE(r.body.find("<path"), std::string::npos);
  // Without --public-url the join address is made from the Host header, so a Host that cannot be
  // part of an address is answered with 400 and no picture.
  EXPECT_EQ(Get(server.port, "/room/abcdefg/qr.svg", http::verb::get, "a b<c>").status, 400u);
}

TEST(PartyServerTest, ASignalStopsItCleanly) {
  PartyServer server;
  Screen screen(server);
  // 0 shows that the server caught the signal and left by itself; killed by it, it would give 143.
  EXPECT_EQ(server.Stop(), 0);
  Got got = screen.ws.Read();
  EXPECT_TRUE(got.closed);
  // 1001 is the code for a server going away. The process has already exited, and the close frame
  // is read from what it sent before that.
  EXPECT_EQ(got.code, 1001);
}

// Thousands of rooms are thousands of open files: started under a soft limit
// below the hard one, it takes the hard one.
TEST(PartyServerTest, ItRaisesItsOpenFileLimitToTheHardOne) {
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  if (was.rlim_max < 64) GTEST_SKIP() << "a hard limit of " << was.rlim_max << " open files";
  // A child inherits its parent's limits, so the test lowers its own soft limit for the spawn.
  // Lowering it needs no privilege, and the hard limit is untouched, so it can be raised again.
  rlimit low = was;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::string limits;
  {
    PartyServer server;
    // The server has its own copy of the limits by now, so this gives the test its files back
    // without changing what is measured.
    setrlimit(RLIMIT_NOFILE, &was);
    // Must be read while the server runs. It raises its limit before it starts to listen, and the
    // constructor has waited for the listening line, so the new value is already there.
    limits = ReadAll("/proc/" + std::to_string(server.Pid()) + "/limits");
  }
  setrlimit(RLIMIT_NOFILE, &was);
  std::string hard = was.rlim_max == RLIM_INFINITY ? "unlimited" : std::to_string(was.rlim_max);
  // The spaces are the padding of the table in /proc, where the soft limit is the first column
  // after the name; the hard value must stand there.
  EXPECT_NE(limits.find("Max open files            " + hard + " "), std::string::npos) << limits;
}

TEST(PartyServerTest, ADeviceThatReadsNothingIsClosedAndTheRoomGoesOn) {
  PartyServer server;
  Screen screen(server);
  Device reader(server, "join watcher Rd");
  Client stuck(server.port, Path("device"));
  // A small receive window, and nothing read: what is sent to it piles up.
  int small = 4096;
  setsockopt(stuck.Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  // Sent through a plain Client, because Device would read the welcome. The screen's second
  // "joined" line below shows that the join was taken.
  stuck.Text("join watcher St");
  screen.ws.Read();
  screen.ws.Read();
  // 4 MB of whole screens, sent no faster than the device that reads takes them.
  const int kMessages = 1000;
  // Counts the messages the reading device has taken; it is written by the reading thread and
  // watched by the sending loop.
  std::atomic<int> taken = 0;
  std::thread reading([&] {
    for (int i = 1; i <= kMessages; ++i, ++taken) {
      Got got = reader.ws.Read();
      if (got.data.size() != party::kWholeBytes) {
        ADD_FAILURE() << "message " << i << " did not reach the device that reads";
        // Lets the sending loop run to its end: it waits for this count, and would spin forever
        // once the reader had given up.
        taken = kMessages;
        return;
      }
    }
  });
  // The sender stays at most four messages ahead of the reader: message 10 waits until 6 have been
  // taken. So the device that reads never falls far behind, and only the stuck one can be too
  // slow.
  for (int i = 1; i <= kMessages; ++i) {
    while (taken < i - 4) std::this_thread::yield();
    screen.ws.Binary(Whole(static_cast<std::uint32_t>(i), 'a'));
  }
  reading.join();
  EXPECT_NE(server.Log().find("too slow"), std::string::npos) << server.Log();
  // The stuck device joined second, so its id is 2. The reader, with id 1, is still in the room.
  EXPECT_EQ(screen.ws.Read().data, "left 2");
}

TEST(PartyServerTest, ShowJoinDrawsTheJoinAddressAsAQrCode) {
  PartyServer server({"--show-join", "--public-url", "https://quiz.example.org/"});
  // The server keeps running after it has printed, so this returns only after two seconds of
  // silence. The slash at the end of the given URL must not show up doubled in the addresses.
  std::string out = server.Output(2000);
  EXPECT_NE(out.find("The shared screen: https://quiz.example.org/\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Join at:           https://quiz.example.org/join\n"), std::string::npos);
  EXPECT_NE(out.find("\u2588\u2588\u2588\u2588"), std::string::npos);  // the quiet zone
  // The upper half block: one character carries two rows of the code.
  EXPECT_NE(out.find("\u2580"), std::string::npos);
}

// The server is run without a PartyServer here, since each of these runs ends by itself and never
// prints the line that one waits for.
TEST(PartyServerCommandTest, ItsCommandLineIsCheckedBeforeItListens) {
  using testing_support::RunProgram;
  testing_support::Result help = RunProgram({TORVANEL_PARTY, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--grace-seconds N"), std::string::npos);
  EXPECT_EQ(RunProgram({TORVANEL_PARTY, "--version"}).out.rfind("torvanel-party ", 0), 0u);
  TempDir empty;
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Most cases fail while the options are parsed. The last two get past that: a missing site is
  // found by main, and a listen address that is no IP address only when serving starts, which is
  // why that case is given a directory that exists.
  const Case cases[] = {
      {{"--port", "65536"}, "torvanel-party: --port takes a number from 0 to 65535, not 65536\n"},
      {{"--port"}, "torvanel-party: --port needs a value\n"},
      {{"--colour"}, "torvanel-party: unknown option --colour (see --help)\n"},
      {{"--public-url", "quiz.example.org"},
       "torvanel-party: --public-url takes an http:// or https:// address\n"},
      {{"--allow-origin", "https://a.example/page"},
       "torvanel-party: --allow-origin takes an origin such as https://quiz.example.org\n"},
      {{"--site", empty.File("none")},
       "torvanel-party: no site to serve: give --site DIR, the web build's site "
       "(scripts/build_web.sh "
       "makes build-web/site)\n"},
      {{"--site", empty.path(), "--listen", "everywhere"},
       "torvanel-party: --listen takes an IP address, not everywhere\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {TORVANEL_PARTY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing_support::Result r = RunProgram(argv);
    EXPECT_NE(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, c.error);
    // Nothing on standard output means that the listening line was never printed.
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace party_server
