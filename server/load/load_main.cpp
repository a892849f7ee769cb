// torvanel-party-load: synthetic shared screens and devices against a
// torvanel-party on this machine, to measure it. Every connection goes to
// loopback; every mode is bounded in connections and time and stops by
// itself. See usage() for the modes.
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "libs/party/messages.h"
#include "libs/party/screen_state.h"
#include "server/load/peer.h"
#include "server/load/relay.h"
#include "server/load/tcp_bytes.h"

namespace party_load {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

const char* kUsage =
    "usage: torvanel-party-load MODE [options]   (every connection to 127.0.0.1)\n"
    "  latency  one room of 4 players and 50 watchers: key to screen, and to every device,\n"
    "           beside the same exchange through a minimal relay in this process\n"
    "  active   --rooms N (1000) rooms of a screen, 4 players and 5 watchers, a key a second\n"
    "           from each player for --seconds S (20): the server's CPU and memory\n"
    "  idle     --rooms N (10000) rooms of a screen alone with its whole screen: memory\n"
    "  bytes    bytes on the wire for a spinner step and a whole screen, per device\n"
    "  probe    --code CODE... [--check PORT...]: opens each room, joins a player, relays a\n"
    "           key and a screen change; then asks every PORT directly whether it has the room\n"
    "  relay    the minimal relay alone, on --port, until stopped\n"
    "  join     --code CODE of a room a real page opened: --players P (4) and --watchers W (50)\n"
    "           join it; the players key a letter and Backspace in turn, one key at a time\n"
    "           (the page at a name prompt), --keys N at --rate R a second, within --seconds S\n"
    "           (90): key to the first device and to every device, beside a synthetic\n"
    "           screen's room on the same server keyed in the same turns\n"
    "options: --port N (the server's), --pid PID (the server's, for CPU and memory),\n"
    "  --keys N and --rate R (latency: keys to each, a second), --spin HZ (the screen's\n"
    "  spinner steps a second: latency 18.2, else 0),\n"
    "  --origin URL (the page's origin sent; http://127.0.0.1:PORT by default)\n";

struct Options {
  std::string mode;
  unsigned short port = 0;
  int pid = 0;
  int rooms = 0;
  double seconds = -1;  // the mode's own
  int players = 4, watchers = 50;
  int keys = 1000;
  double rate = 40;
  double spin = -1;  // the mode's own
  std::string origin;
  std::vector<std::string> codes;
  std::vector<unsigned short> checks;
};

// ---- what /proc says of the server

long RssKib(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ---- figures

struct Samples {
  std::vector<double> v;
  void Add(double x) { v.push_back(x); }
  double At(double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
  }
};

std::string Fixed(double x, int places = 3) {
  char s[64];
  std::snprintf(s, sizeof s, "%.*f", places, x);
  return s;
}

// ---- clients

// Source addresses 127.1.0.1 upward, one a connection, so that a server's
// limits per address see every device as a machine of its own and the
// ports of one address never run out.
net::ip::address_v4 NextSource() {
  static std::uint32_t n = 0;
  std::uint32_t i = n++;
  std::uint32_t low = i % 254 + 1, rest = i / 254;
  return net::ip::address_v4((127u << 24) | ((1 + rest / 256) << 16) | ((rest % 256) << 8) | low);
}

class Client : public Peer {
 public:
  std::function<void()> onOpen;
  std::function<void(bool, std::string&)> onMessage;
  std::function<void(int, const std::string&)> onClosed;

  explicit Client(net::io_context& io) : Peer(io) {}

  void Connect(unsigned short port, const std::string& path, const std::string& origin) {
    auto& socket = beast::get_lowest_layer(ws()).socket();
    beast::error_code ec;
    socket.open(tcp::v4(), ec);
    int one = 1;
    setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    socket.bind(tcp::endpoint(NextSource(), 0), ec);
    socket.set_option(tcp::no_delay(true), ec);
    std::string host = "127.0.0.1:" + std::to_string(port);
    ws().set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& r) { r.set(beast::http::field::origin, origin); }));
    auto self = std::static_pointer_cast<Client>(shared_from_this());
    socket.async_connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port),
                         [self, host, path](beast::error_code e) {
                           if (e) return self->Failed(e);
                           self->ws().async_handshake(host, path, [self](beast::error_code e2) {
                             if (e2) return self->Failed(e2);
                             self->StartReading();
                             if (self->onOpen) self->onOpen();
                           });
                         });
  }

 private:
  void Failed(beast::error_code ec) {
    failures_[ec.message()]++;
    if (onClosed) onClosed(-1, ec.message());
  }
  void OnMessage(bool binary, std::string&& message) override {
    if (onMessage) onMessage(binary, message);
  }
  void OnClosed(int code, const std::string& reason) override {
    if (onClosed) onClosed(code, reason);
  }

 public:
  static std::map<std::string, int> failures_;
};
std::map<std::string, int> Client::failures_;

// What ended connections that should have stayed, said once each with a count.
std::map<std::string, int> unexpected;

void SayUnexpected() {
  for (auto& [what, n] : Client::failures_)
    std::cout << "  connections that failed: " << n << " (" << what << ")\n";
  for (auto& [what, n] : unexpected)
    std::cout << "  connections closed: " << n << " (" << what << ")\n";
}

// Room codes of the code alphabet, from a number and a start of this run's own.
std::string Code(std::uint64_t n) {
  static const std::string alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static const std::uint64_t salt = std::random_device()() % 20000000;
  std::uint64_t v = n + salt * 1000;
  std::string code;
  for (int i = 0; i < 7; ++i) {
    code += alphabet[v % 31];
    v /= 31;
  }
  return code;
}

using party::Run;
const party::KeyPress kSpace{44, 0, U' '};
using party::kCells;

party::ScreenHeader Header(std::uint32_t sequence) {
  party::ScreenHeader h;
  h.sequence = sequence;
  h.cursorFlags = 1;  // visible, at row 1, column 1
  h.scanFirst = 6;
  h.scanLast = 7;
  return h;
}

// A whole screen of blanks in light grey on black with TEXT at its top left.
std::string WholeScreen(std::uint32_t sequence, const std::string& text) {
  std::string cells;
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    cells += cell < text.size() ? text[cell] : ' ';
    cells += '\x07';
  }
  return party::WriteWholeScreen(Header(sequence), cells);
}

std::string Changes(std::uint32_t sequence, const std::vector<Run>& runs) {
  return party::WriteChanges(Header(sequence), runs);
}

// The kind and sequence number of a screen message as it reached a device.
std::pair<int, std::uint32_t> KindAndSequence(const std::string& m) {
  if (m.size() < party::kHeaderBytes) return {0, 0};
  std::uint32_t sequence = 0;
  for (std::size_t i = 4; i >= 1; --i) sequence = sequence << 8 | static_cast<unsigned char>(m[i]);
  return {static_cast<unsigned char>(m[0]), sequence};
}

// A small change as a key's answer: 8 cells of row 10.
std::vector<Run> KeyAnswer(std::uint32_t n) {
  std::string cells;
  for (int i = 0; i < 8; ++i) {
    cells += static_cast<char>('A' + (n + static_cast<std::uint32_t>(i)) % 26);
    cells += '\x1E';
  }
  return {{9 * 80 + 36, cells}};
}

// A spinner's step: 4 cells of row 12.
std::vector<Run> SpinnerStep(std::uint32_t n) {
  static const char* faces = "|/-\\";
  std::string cells;
  for (int i = 0; i < 4; ++i) {
    cells += faces[(n + static_cast<std::uint32_t>(i)) % 4];
    cells += '\x0E';
  }
  return {{11 * 80 + 38, cells}};
}

// Every cell changed, in runs of at most 255.
std::vector<Run> EveryCell(std::uint32_t n) {
  std::vector<Run> runs;
  for (int first = 0; first < kCells; first += 255) {
    int count = std::min(255, kCells - first);
    std::string cells;
    for (int i = 0; i < count; ++i) {
      cells += static_cast<char>('0' + (n + static_cast<std::uint32_t>(i)) % 10);
      cells += '\x17';
    }
    runs.push_back({first, cells});
  }
  return runs;
}

struct Figures {
  Samples keyToScreen, keyToDevice, keyToFirst, keyToEvery;
  long changesSeen = 0;
};

// A room: its shared screen answering every key with a small change, its
// players and watchers counting what reaches them.
struct Room {
  std::string code;
  std::shared_ptr<Client> screen;
  std::vector<std::shared_ptr<Client>> players, watchers;
  std::vector<std::uint32_t> playerIds;
  bool opened = false, ended = false;
  int welcomed = 0, wholes = 0, devices = 0;
  std::uint32_t sequence = 0;
  std::unordered_map<std::uint32_t, std::deque<Clock::time_point>> keysSent;
  struct InFlight {
    Clock::time_point sent;
    int seen = 0;
  };
  std::unordered_map<std::uint32_t, InFlight> inFlight;
  Figures* figures = nullptr;

  bool Ready() const { return opened && welcomed == devices && wholes == devices; }

  void SendChange(const std::vector<Run>& runs) {
    screen->Send(std::make_shared<const std::string>(Changes(++sequence, runs)), true);
  }
  void End() {
    ended = true;
    if (screen && !screen->closed()) {
      screen->Send(party::Write(party::End{}));
      screen->Close(1000, "");
    }
  }
};

// The screen's spinner: a step every PERIOD until its room ends.
struct Spinner : std::enable_shared_from_this<Spinner> {
  net::steady_timer timer;
  std::weak_ptr<Room> room;
  Clock::duration period;
  Spinner(net::io_context& io, std::weak_ptr<Room> r, Clock::duration p)
      : timer(io), room(std::move(r)), period(p) {}
  void Next() {
    timer.expires_at(timer.expiry() + period);
    timer.async_wait([self = shared_from_this()](beast::error_code ec) {
      auto r = self->room.lock();
      if (ec || !r || r->ended) return;
      r->SendChange(SpinnerStep(r->sequence));
      self->Next();
    });
  }
};

class Load {
 public:
  explicit Load(const Options& o) : options_(o) {}
  net::io_context io{1};

  std::string OriginFor(unsigned short port) const {
    return options_.origin.empty() ? "http://127.0.0.1:" + std::to_string(port) : options_.origin;
  }

  // Opens a room on PORT, then joins its devices once it is open.
  std::shared_ptr<Room> Open(unsigned short port, const std::string& code, int players,
                             int watchers, Figures* figures) {
    auto room = std::make_shared<Room>();
    room->code = code;
    room->devices = players + watchers;
    room->figures = figures;
    room->screen = std::make_shared<Client>(io);
    std::weak_ptr<Room> weak = room;
    room->screen->onOpen = [s = room->screen.get()] { s->Send(party::Write(party::Open{})); };
    room->screen->onMessage = [this, weak, port, players, watchers](bool binary, std::string& m) {
      auto r = weak.lock();
      if (!r || binary) return;
      auto read = party::ReadToScreen(m);
      if (!read) return;
      if (std::holds_alternative<party::Opened>(*read.message)) {
        r->opened = true;
        r->screen->Send(
            std::make_shared<const std::string>(WholeScreen(++r->sequence, "TORVANEL " + r->code)),
            true);
        for (int i = 0; i < players + watchers; ++i) Join(port, r, i < players, i);
      } else if (auto* key = std::get_if<party::KeyFrom>(&*read.message)) {
        auto now = Clock::now();
        auto& sent = r->keysSent[key->id];
        Clock::time_point t = now;
        if (!sent.empty()) {
          t = sent.front();
          sent.pop_front();
          if (r->figures) r->figures->keyToScreen.Add(Ms(now - t));
        }
        r->SendChange(KeyAnswer(r->sequence));
        r->inFlight[r->sequence] = {t, 0};
      }
    };
    room->screen->onClosed = [weak](int status, const std::string& reason) {
      auto r = weak.lock();
      if (r && !r->ended) unexpected["screen: " + std::to_string(status) + " " + reason]++;
    };
    room->screen->Connect(port, "/room/" + code + "/screen", OriginFor(port));
    return room;
  }

  void Join(unsigned short port, const std::shared_ptr<Room>& room, bool player, int n) {
    auto device = std::make_shared<Client>(io);
    (player ? room->players : room->watchers).push_back(device);
    std::weak_ptr<Room> weak = room;
    std::string join =
        party::Write(party::Join{player ? party::Role::kPlayer : party::Role::kWatcher,
                                 (player ? "P" : "W") + std::to_string(n)});
    device->onOpen = [d = device.get(), join] { d->Send(join); };
    if (player) room->playerIds.push_back(0);
    device->onMessage = [weak, player, n](bool binary, std::string& m) {
      auto r = weak.lock();
      if (!r) return;
      if (!binary) {
        auto read = party::ReadToDevice(m);
        if (read && std::holds_alternative<party::Welcome>(*read.message)) {
          r->welcomed++;
          if (player)
            r->playerIds[static_cast<std::size_t>(n)] = std::get<party::Welcome>(*read.message).id;
        }
        return;
      }
      auto [kind, sequence] = KindAndSequence(m);
      if (kind == 1) {
        r->wholes++;
        return;
      }
      auto it = r->inFlight.find(sequence);
      if (it == r->inFlight.end()) return;
      auto now = Clock::now();
      if (r->figures) {
        r->figures->keyToDevice.Add(Ms(now - it->second.sent));
        if (it->second.seen == 0) r->figures->keyToFirst.Add(Ms(now - it->second.sent));
        r->figures->changesSeen++;
      }
      if (++it->second.seen == r->devices) {
        if (r->figures) r->figures->keyToEvery.Add(Ms(now - it->second.sent));
        r->inFlight.erase(it);
      }
    };
    device->onClosed = [weak](int code, const std::string& reason) {
      auto r = weak.lock();
      if (r && !r->ended) unexpected["device: " + std::to_string(code) + " " + reason]++;
    };
    device->Connect(port, "/room/" + room->code + "/device", OriginFor(port));
  }

  void Spin(const std::shared_ptr<Room>& room, double hz) {
    if (hz <= 0) return;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / hz));
    auto spinner = std::make_shared<Spinner>(io, room, period);
    spinner->timer.expires_at(Clock::now());
    spinner->Next();
  }

  // A key from the room's Nth player (Space), matched at the screen by the
  // player's id.
  static void Key(Room& room, std::size_t n) {
    if (n >= room.players.size() || room.playerIds[n] == 0) return;
    room.keysSent[room.playerIds[n]].push_back(Clock::now());
    room.players[n]->Send(party::Write(kSpace));
  }

  // Runs the loop until DONE holds or SECONDS pass; whether DONE held.
  bool Drive(const std::function<bool()>& done, double seconds) {
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done()) {
      if (Clock::now() >= end) return false;
      io.run_for(std::chrono::milliseconds(2));
      if (io.stopped()) io.restart();
    }
    return true;
  }
  void Idle(double seconds) {
    Drive([] { return false; }, seconds);
  }

  // Opens COUNT rooms on PORT in batches, each ready before the next batch.
  std::vector<std::shared_ptr<Room>> OpenMany(unsigned short port, int count, int players,
                                              int watchers, Figures* figures,
                                              std::uint64_t first = 0) {
    std::vector<std::shared_ptr<Room>> rooms;
    int batch = std::max(1, 2000 / (1 + players + watchers));
    for (int i = 0; i < count; i += batch) {
      std::size_t from = rooms.size();
      for (int j = i; j < std::min(count, i + batch); ++j)
        rooms.push_back(
            Open(port, Code(first + static_cast<std::uint64_t>(j)), players, watchers, figures));
      bool ok = Drive(
          [&] {
            return std::all_of(rooms.begin() + static_cast<long>(from), rooms.end(),
                               [](auto& r) { return r->Ready(); });
          },
          30);
      if (!ok) {
        int ready = static_cast<int>(
            std::count_if(rooms.begin(), rooms.end(), [](auto& r) { return r->Ready(); }));
        std::cout << "  only " << ready << " of " << rooms.size() << " rooms got ready in time\n";
        SayUnexpected();
        break;
      }
    }
    return rooms;
  }

  void EndAll(std::vector<std::shared_ptr<Room>>& rooms) {
    for (auto& r : rooms) r->End();
    Idle(0.5);
  }

  const Options& options_;
};

// ---- the modes

int Latency(const Options& o) {
  Load load(o);
  net::io_context relayIo{1};
  Relay relay(relayIo, "127.0.0.1", 0);
  std::thread relayThread([&] {
    auto guard = net::make_work_guard(relayIo);
    relayIo.run();
  });
  struct Target {
    const char* name;
    unsigned short port;
    Figures figures;
    std::shared_ptr<Room> room;
  };
  std::vector<Target> targets{{"the server", o.port, {}, nullptr},
                              {"minimal relay", relay.port(), {}, nullptr}};
  for (std::size_t t = 0; t < targets.size(); ++t) {
    targets[t].room = load.Open(targets[t].port, Code(t), 4, 50, &targets[t].figures);
    if (!load.Drive([&] { return targets[t].room->Ready(); }, 20)) {
      std::cout << "  the room on " << targets[t].name << " did not get ready\n";
      SayUnexpected();
      relayIo.stop();
      relayThread.join();
      return 1;
    }
  }
  double spin = o.spin < 0 ? 18.2 : o.spin;
  for (auto& t : targets) load.Spin(t.room, spin);
  // Keys in turns from the four players, blocks of keys to each target in turn.
  auto gap =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rate));
  int blocks = 4, perBlock = std::max(1, o.keys / blocks);
  for (int b = 0; b < blocks * 2; ++b) {
    Target& t = targets[static_cast<std::size_t>(b % 2)];
    auto next = Clock::now();
    for (int k = 0; k < perBlock; ++k) {
      Load::Key(*t.room, static_cast<std::size_t>(k % 4));
      next += gap;
      load.Drive([&] { return Clock::now() >= next; }, 5);
    }
    load.Drive([&] { return t.room->inFlight.empty(); }, 2);
  }
  std::cout << "  " << o.keys << " keys to each, " << o.rate
            << " a second, in turns from 4 players; 54 devices (4 players, 50 watchers); the\n"
            << "  screen's spinner steps " << spin << " times a second\n";
  std::cout
      << "  ms                          median     p99   | key to every device: median    p99\n";
  for (auto& t : targets) {
    Figures& f = t.figures;
    std::cout << "  " << t.name << (std::string(16 - std::string(t.name).size(), ' '))
              << " key to screen " << Fixed(f.keyToScreen.At(0.5)) << "  "
              << Fixed(f.keyToScreen.At(0.99)) << "  |                       "
              << Fixed(f.keyToEvery.At(0.5)) << "  " << Fixed(f.keyToEvery.At(0.99))
              << "   (key to one device, median " << Fixed(f.keyToDevice.At(0.5)) << "; "
              << f.keyToEvery.v.size() << " keys seen by all)\n";
  }
  Figures& s = targets[0].figures;
  Figures& r = targets[1].figures;
  double screenServer = s.keyToScreen.At(0.5) - r.keyToScreen.At(0.5);
  double everyServer = s.keyToEvery.At(0.5) - r.keyToEvery.At(0.5);
  std::cout << "  the server's share (its median less the minimal relay's): key to screen "
            << Fixed(screenServer) << " ms, key to every device " << Fixed(everyServer) << " ms of "
            << Fixed(s.keyToEvery.At(0.5)) << " ms\n";
  SayUnexpected();
  for (auto& t : targets) t.room->End();
  load.Idle(0.3);
  relayIo.stop();
  relayThread.join();
  return 0;
}

int Active(const Options& o) {
  Load load(o);
  int count = o.rooms > 0 ? o.rooms : 1000;
  long before = o.pid ? RssKib(o.pid) : -1;
  Figures figures;
  auto start = Clock::now();
  auto rooms = load.OpenMany(o.port, count, 4, 5, &figures);
  std::cout << "  " << rooms.size() << " rooms of a screen, 4 players and 5 watchers open in "
            << Fixed(Ms(Clock::now() - start) / 1000, 1) << " s\n";
  if (static_cast<int>(rooms.size()) != count ||
      !std::all_of(rooms.begin(), rooms.end(), [](auto& r) { return r->Ready(); })) {
    load.EndAll(rooms);
    return 1;
  }
  // Each player keys once a second, at a moment of its own in the second.
  std::vector<std::unique_ptr<net::steady_timer>> timers;
  std::mt19937 random(21);
  std::function<void(net::steady_timer*, Room*, std::size_t)> tick =
      [&](net::steady_timer* timer, Room* room, std::size_t n) {
        timer->expires_at(timer->expiry() + std::chrono::seconds(1));
        timer->async_wait([&, timer, room, n](beast::error_code ec) {
          if (ec || room->ended) return;
          Load::Key(*room, n);
          tick(timer, room, n);
        });
      };
  for (auto& room : rooms) load.Spin(room, o.spin < 0 ? 0 : o.spin);
  load.Idle(1);
  figures = {};
  double cpu0 = o.pid ? CpuSeconds(o.pid) : 0;
  auto t0 = Clock::now();
  for (auto& room : rooms)
    for (std::size_t n = 0; n < 4; ++n) {
      auto timer = std::make_unique<net::steady_timer>(load.io);
      timer->expires_at(t0 + std::chrono::microseconds(random() % 1000000) -
                        std::chrono::seconds(1));
      tick(timer.get(), room.get(), n);
      timers.push_back(std::move(timer));
    }
  load.Idle(o.seconds < 0 ? 20 : o.seconds);
  double cpu1 = o.pid ? CpuSeconds(o.pid) : 0;
  double wall = Ms(Clock::now() - t0) / 1000;
  long during = o.pid ? RssKib(o.pid) : -1;
  for (auto& t : timers) t->cancel();
  load.Idle(0.5);
  long keys = static_cast<long>(figures.keyToScreen.v.size());
  std::cout << "  " << Fixed(wall, 1) << " s of keys: " << keys << " keys reached their screens ("
            << Fixed(static_cast<double>(keys) / wall, 0) << " a second), " << figures.changesSeen
            << " answers reached devices (of " << keys * 9 << ")\n";
  std::cout << "  under this load: key to screen median " << Fixed(figures.keyToScreen.At(0.5))
            << " ms, p99 " << Fixed(figures.keyToScreen.At(0.99))
            << " ms; key to every device of its room median " << Fixed(figures.keyToEvery.At(0.5))
            << " ms, p99 " << Fixed(figures.keyToEvery.At(0.99)) << " ms\n";
  if (o.pid) {
    double cpu = (cpu1 - cpu0) / wall;
    std::cout << "  server CPU: " << Fixed(cpu * 100, 1) << " % of one core, "
              << Fixed(cpu * 1000 / count * 1000, 1) << " us of CPU a second per room\n";
    std::cout << "  server memory: VmRSS " << before << " KiB with no rooms, " << during
              << " KiB with " << count
              << " active rooms: " << Fixed(static_cast<double>(during - before) / count, 1)
              << " KiB a room\n";
  }
  SayUnexpected();
  load.EndAll(rooms);
  return 0;
}

int Idle(const Options& o) {
  Load load(o);
  int count = o.rooms > 0 ? o.rooms : 10000;
  long before = o.pid ? RssKib(o.pid) : -1;
  auto start = Clock::now();
  auto rooms = load.OpenMany(o.port, count, 0, 0, nullptr);
  bool ok = static_cast<int>(rooms.size()) == count &&
            std::all_of(rooms.begin(), rooms.end(), [](auto& r) { return r->Ready(); });
  std::cout << "  " << rooms.size()
            << " rooms of a screen alone, each with its whole screen sent, open in "
            << Fixed(Ms(Clock::now() - start) / 1000, 1) << " s\n";
  load.Idle(2);
  if (o.pid) {
    long after = RssKib(o.pid);
    std::cout << "  server memory: VmRSS " << before << " KiB with no rooms, " << after
              << " KiB with " << rooms.size() << " idle rooms: "
              << Fixed(static_cast<double>(after - before) / static_cast<double>(rooms.size()), 1)
              << " KiB a room\n";
  }
  SayUnexpected();
  load.EndAll(rooms);
  return ok ? 0 : 1;
}

// The header of a WebSocket frame of N bytes of payload: 2 bytes, 2 or 8
// more for a longer payload, 4 more for a mask (from a client).
int FrameHeader(std::size_t n, bool masked) {
  return 2 + (n > 65535 ? 8 : n > 125 ? 2 : 0) + (masked ? 4 : 0);
}

int Bytes(const Options& o) {
  Load load(o);
  auto room = load.Open(o.port, Code(7), 1, 1, nullptr);
  if (!load.Drive([&] { return room->Ready(); }, 10)) {
    std::cout << "  the room did not get ready\n";
    SayUnexpected();
    return 1;
  }
  // A device counts the screen messages that reach it.
  int seen = 0;
  for (auto& d : {room->players[0], room->watchers[0]}) {
    auto before = d->onMessage;
    d->onMessage = [&seen, before](bool binary, std::string& m) {
      if (binary) seen++;
      before(binary, m);
    };
  }
  struct Step {
    const char* what;
    std::string message;
  };
  std::vector<Step> steps{{"a spinner step (4 cells)", Changes(0, SpinnerStep(1))},
                          {"a key's answer (8 cells)", Changes(0, KeyAnswer(1))},
                          {"every cell changed", Changes(0, EveryCell(1))},
                          {"the whole screen", WholeScreen(0, "WHOLE")}};
  std::cout << "  bytes                      message | to each device: frame  TCP payload | from "
               "the screen: frame  TCP\n";
  bool ok = true;
  for (auto& step : steps) {
    load.Idle(0.2);
    auto device0 = TcpBytesOf(room->watchers[0]->fd());
    auto screen0 = TcpBytesOf(room->screen->fd());
    std::string m = step.message;
    std::uint32_t sequence = ++room->sequence;
    for (int i = 0; i < 4; ++i)
      m[1 + static_cast<std::size_t>(i)] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
    int want = seen + 2;
    room->screen->Send(std::make_shared<const std::string>(m), true);
    ok = load.Drive([&] { return seen >= want; }, 5) && ok;
    load.Idle(0.2);
    auto device1 = TcpBytesOf(room->watchers[0]->fd());
    auto screen1 = TcpBytesOf(room->screen->fd());
    std::string name = step.what;
    std::cout << "  " << name << std::string(26 - name.size(), ' ') << " " << m.size() << " | "
              << m.size() + static_cast<std::size_t>(FrameHeader(m.size(), false)) << "  "
              << device1.received - device0.received << " | "
              << m.size() + static_cast<std::size_t>(FrameHeader(m.size(), true)) << "  "
              << screen1.acked - screen0.acked << "\n";
  }
  // A key: from the player, and to the screen as the server passes it on.
  {
    load.Idle(0.2);
    auto player0 = TcpBytesOf(room->players[0]->fd());
    auto screen0 = TcpBytesOf(room->screen->fd());
    int want = seen + 2;
    Load::Key(*room, 0);
    ok = load.Drive([&] { return seen >= want; }, 5) && ok;
    load.Idle(0.2);
    auto player1 = TcpBytesOf(room->players[0]->fd());
    auto screen1 = TcpBytesOf(room->screen->fd());
    std::cout << "  a key: from the player, TCP " << player1.acked - player0.acked
              << " (frame of \"" << party::Write(kSpace) << "\": "
              << party::Write(kSpace).size() +
                     static_cast<std::size_t>(FrameHeader(party::Write(kSpace).size(), true))
              << "); to the screen as the server passes it on, TCP "
              << screen1.received - screen0.received << "\n";
  }
  SayUnexpected();
  room->End();
  load.Idle(0.3);
  return ok ? 0 : 1;
}

int Probe(const Options& o) {
  Load load(o);
  bool ok = true;
  std::vector<std::shared_ptr<Room>> rooms;
  std::vector<bool> relayed;
  for (std::size_t i = 0; i < o.codes.size(); ++i) {
    auto room = load.Open(o.port, o.codes[i], 1, 0, nullptr);
    bool ready = load.Drive([&] { return room->Ready(); }, 5);
    bool keyed = false;
    if (ready) {
      Load::Key(*room, 0);
      keyed = load.Drive([&] { return room->sequence >= 2 && room->inFlight.empty(); }, 5);
    }
    rooms.push_back(room);
    relayed.push_back(ready && keyed);
    ok = ok && ready && keyed;
  }
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    std::string here, missing;
    for (unsigned short port : o.checks) {
      // A watcher joins directly: welcomed where the room is, 4004 elsewhere.
      int answer = 0;
      auto device = std::make_shared<Client>(load.io);
      device->onOpen = [d = device.get()] {
        d->Send(party::Write(party::Join{party::Role::kWatcher, "PROBE"}));
      };
      device->onMessage = [&answer, d = device.get()](bool binary, std::string& m) {
        auto read = party::ReadToDevice(m);
        if (!binary && read && std::holds_alternative<party::Welcome>(*read.message)) {
          answer = 1;
          d->Close(1000, "");
        }
      };
      device->onClosed = [&answer](int code, const std::string&) {
        if (answer == 0) answer = code == 4004 ? 2 : 3;
      };
      device->Connect(port, "/room/" + rooms[i]->code + "/device", load.OriginFor(port));
      load.Drive([&] { return answer != 0; }, 5);
      (answer == 1 ? here : missing) +=
          (answer == 1 || answer == 2 ? "" : "?") + std::to_string(port) + ",";
    }
    if (!here.empty()) here.pop_back();
    if (!missing.empty()) missing.pop_back();
    std::cout << "room " << rooms[i]->code << " relayed=" << (relayed[i] ? "yes" : "no")
              << " here=" << here << " missing=" << missing << "\n";
  }
  SayUnexpected();
  for (auto& r : rooms) r->End();
  load.Idle(0.3);
  return ok ? 0 : 1;
}

// ---- join: devices of a room whose shared screen is elsewhere (the real page)

// A room opened by a page, not by this process: its devices joined here.
// The page answers a key when the game has taken it and changed the
// screen, so a key's answer is known by the cells it changes: the first
// screen message after the key that changes a cell of the field.
struct GameRoom {
  std::vector<std::shared_ptr<Client>> players, watchers;
  std::vector<std::uint32_t> playerIds;
  int devices = 0, welcomed = 0, wholes = 0;
  // The screen as the first device to get each message left it; every
  // device gets the same messages in the same order, so a message is
  // judged once, by whichever device gets it first.
  std::string cells;
  std::uint32_t sequence = 0;
  std::unordered_map<std::uint32_t, bool> changesField;  // by sequence
  int field = -1;                        // the field's first cell: the cursor's at the join
  static constexpr int kFieldCells = 8;  // a name's most
  struct Pending {
    bool active = false;
    Clock::time_point sent;
    std::uint32_t answer = 0;  // the sequence of the key's answer, once one device has it
    int seen = 0;
    char expected = ' ';  // the field's first cell once the key is taken
  } key;
  Samples toFirst, toEvery;
  int answered = 0, unexpectedAnswers = 0, badMessages = 0, closed = 0;

  bool Ready() const { return welcomed == devices && wholes == devices && field >= 0; }

  std::string FieldCells() const {
    return cells.substr(2 * static_cast<std::size_t>(field), 2 * kFieldCells);
  }

  // A screen message, the first time any device gets it: applied to the
  // screen kept here, and whether it changed the field.
  void Judge(const std::string& m, std::uint32_t seq) {
    if (!party::CheckScreenMessage(m).empty()) {
      badMessages++;
      return;
    }
    if (m[0] == party::kKindWhole) {
      cells = m.substr(party::kHeaderBytes);
      if (field < 0)
        field = (static_cast<unsigned char>(m[5]) - 1) * party::kColumns +
                static_cast<unsigned char>(m[6]) - 1;
      field = std::min(field, party::kCells - kFieldCells);
    } else if (!cells.empty()) {
      std::string before = FieldCells();
      for (std::size_t i = party::kHeaderBytes; i + 3 <= m.size();) {
        std::size_t first = static_cast<unsigned char>(m[i]) |
                            static_cast<std::size_t>(static_cast<unsigned char>(m[i + 1])) << 8;
        std::size_t n = static_cast<unsigned char>(m[i + 2]);
        cells.replace(2 * first, 2 * n, m, i + 3, 2 * n);
        i += 3 + 2 * n;
      }
      changesField[seq] = FieldCells() != before;
    }
    sequence = seq;
  }

  // What device N got: the key's answer reaching it, perhaps.
  void Got(const std::string& m) {
    auto [kind, seq] = KindAndSequence(m);
    if (kind == party::kKindWhole) wholes++;
    if (seq > sequence || cells.empty()) Judge(m, seq);
    if (kind != party::kKindChanges || !key.active) return;
    auto it = changesField.find(seq);
    if (it == changesField.end() || !it->second) return;
    auto now = Clock::now();
    if (key.answer == 0) {
      key.answer = seq;
      toFirst.Add(Ms(now - key.sent));
      if (cells[2 * static_cast<std::size_t>(field)] != key.expected) unexpectedAnswers++;
    }
    if (seq == key.answer && ++key.seen == devices) {
      toEvery.Add(Ms(now - key.sent));
      answered++;
      key.active = false;
      changesField.clear();
    }
  }
};

int JoinGame(const Options& o) {
  Load load(o);
  if (o.codes.size() != 1 || o.players < 1) {
    std::cout << "  join needs one --code and at least one player\n";
    return 2;
  }
  auto game = std::make_shared<GameRoom>();
  game->devices = o.players + o.watchers;
  for (int i = 0; i < game->devices; ++i) {
    bool player = i < o.players;
    auto device = std::make_shared<Client>(load.io);
    (player ? game->players : game->watchers).push_back(device);
    if (player) game->playerIds.push_back(0);
    std::string join =
        party::Write(party::Join{player ? party::Role::kPlayer : party::Role::kWatcher,
                                 (player ? "P" : "W") + std::to_string(i)});
    device->onOpen = [d = device.get(), join] { d->Send(join); };
    device->onMessage = [g = game.get(), player, i](bool binary, std::string& m) {
      if (binary) return g->Got(m);
      auto read = party::ReadToDevice(m);
      if (read && std::holds_alternative<party::Welcome>(*read.message)) {
        g->welcomed++;
        if (player)
          g->playerIds[static_cast<std::size_t>(i)] = std::get<party::Welcome>(*read.message).id;
      }
    };
    device->onClosed = [g = game.get()](int code, const std::string& reason) {
      g->closed++;
      unexpected["device: " + std::to_string(code) + " " + reason]++;
    };
    device->Connect(o.port, "/room/" + o.codes[0] + "/device", load.OriginFor(o.port));
  }
  // The floor: a synthetic shared screen of this process in a room of its
  // own on the same server, as the latency mode has it, keyed in the same
  // turns.
  Figures floor;
  auto synthetic = load.Open(o.port, Code(11), o.players, o.watchers, &floor);
  if (!load.Drive([&] { return (game->Ready() && synthetic->Ready()) || game->closed > 0; }, 20) ||
      game->closed > 0) {
    std::cout << "  the rooms did not get ready: the page's has " << game->welcomed << " of "
              << game->devices << " devices welcomed, " << game->wholes << " whole screens\n";
    SayUnexpected();
    synthetic->End();
    load.Idle(0.3);
    return 1;
  }
  double spin = o.spin < 0 ? 18.2 : o.spin;
  load.Spin(synthetic, spin);
  load.Idle(0.5);
  std::string before = game->FieldCells();
  // Keys one at a time, each room's next once the last has reached every
  // device (or after 2 s), to each room RATE a second, the rooms in turn.
  const party::KeyPress backspace{42, 8, 0};
  auto gap =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(0.5 / o.rate));
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(o.seconds < 0 ? 90 : o.seconds));
  auto next = Clock::now();
  int sent = 0, floorSent = 0;
  for (; sent < o.keys && Clock::now() < deadline; ++sent) {
    std::size_t who = static_cast<std::size_t>(sent % o.players);
    load.Drive([&] { return Clock::now() >= next; }, 5);
    next += gap;
    bool letter = sent % 2 == 0;
    char typed = static_cast<char>('a' + (sent / 2) % 26);
    party::KeyPress k =
        letter ? party::KeyPress{4 + (typed - 'a'), 8, static_cast<char32_t>(typed)} : backspace;
    game->key = {};
    game->key.active = true;
    game->key.expected = letter ? typed : ' ';
    game->key.sent = Clock::now();
    game->players[who]->Send(party::Write(k));
    load.Drive([&] { return !game->key.active; }, 2);
    game->key.active = false;

    load.Drive([&] { return Clock::now() >= next; }, 5);
    next += gap;
    std::size_t done = floor.keyToEvery.v.size();
    Load::Key(*synthetic, who);
    ++floorSent;
    load.Drive([&] { return floor.keyToEvery.v.size() > done; }, 2);
  }
  std::cout << "  " << sent << " keys to each room, " << o.rate
            << " a second to each, one at a time (the next once the last reached every\n"
            << "  device), the rooms in turn, from " << o.players << " players in turn; "
            << game->devices << " devices (" << o.players << " players, " << o.watchers
            << " watchers) in each room\n";
  std::cout << "  the game's keys: a letter and Backspace in turn at its name field (row "
            << game->field / party::kColumns + 1 << ", columns "
            << game->field % party::kColumns + 1 << "-"
            << game->field % party::kColumns + GameRoom::kFieldCells
            << ");\n  a key's answer is the first screen message after it that changes the "
               "field's cells. The synthetic\n  screen's spinner steps "
            << spin << " times a second\n";
  std::cout << "  ms                                 key to first device: median     p99 | to "
               "every device: median     p99\n";
  auto row = [](const std::string& name, Samples& first, Samples& every) {
    std::cout << "  " << name << std::string(name.size() < 55 ? 55 - name.size() : 1, ' ')
              << Fixed(first.At(0.5)) << "  " << Fixed(first.At(0.99)) << " |                 "
              << Fixed(every.At(0.5)) << "  " << Fixed(every.At(0.99)) << "\n";
  };
  row("the game, the page in Chromium as shared screen", game->toFirst, game->toEvery);
  row("a synthetic shared screen (the latency mode's)", floor.keyToFirst, floor.keyToEvery);
  std::cout << "  the page's and the game's share (the medians' difference): to the first device "
            << Fixed(game->toFirst.At(0.5) - floor.keyToFirst.At(0.5)) << " ms, to every device "
            << Fixed(game->toEvery.At(0.5) - floor.keyToEvery.At(0.5)) << " ms\n";
  std::cout << "  keys answered at every device: the game " << game->answered << " of " << sent
            << " (" << game->toFirst.v.size() << " at the first device; " << game->unexpectedAnswers
            << " of them not leaving the field as the key should), the synthetic "
            << floor.keyToEvery.v.size() << " of " << floorSent << "\n";
  if (game->badMessages)
    std::cout << "  screen messages that were not: " << game->badMessages << "\n";
  bool ok = game->answered == sent && game->closed == 0 && game->unexpectedAnswers == 0 &&
            game->badMessages == 0 && static_cast<int>(floor.keyToEvery.v.size()) == floorSent &&
            game->FieldCells() == before;
  SayUnexpected();
  synthetic->End();
  for (auto& d : game->players) d->Close(1000, "");
  for (auto& d : game->watchers) d->Close(1000, "");
  load.Idle(0.3);
  return ok ? 0 : 1;
}

int RelayAlone(const Options& o) {
  net::io_context io{1};
  Relay relay(io, "127.0.0.1", o.port);
  net::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](beast::error_code, int) { io.stop(); });
  std::cout << "minimal relay on 127.0.0.1:" << relay.port() << std::endl;
  io.run();
  return 0;
}

bool Parse(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    char* end = nullptr;
    double x = std::strtod(v.c_str(), &end);
    bool number = !v.empty() && *end == '\0' && x >= 0;
    if (a == "--code") {
      o.codes.push_back(v);
      continue;
    }
    if (a == "--origin") {
      o.origin = v;
      continue;
    }
    if (!number) return false;
    if (a == "--port" && x < 65536)
      o.port = static_cast<unsigned short>(x);
    else if (a == "--check" && x > 0 && x < 65536)
      o.checks.push_back(static_cast<unsigned short>(x));
    else if (a == "--pid")
      o.pid = static_cast<int>(x);
    else if (a == "--rooms" && x <= 12000)
      o.rooms = static_cast<int>(x);
    else if (a == "--seconds" && x <= 600)
      o.seconds = x;
    else if (a == "--keys" && x >= 4 && x <= 100000)
      o.keys = static_cast<int>(x);
    else if (a == "--rate" && x > 0 && x <= 80)
      o.rate = x;
    else if (a == "--players" && x >= 1 && x <= 8)
      o.players = static_cast<int>(x);
    else if (a == "--watchers" && x <= 56)
      o.watchers = static_cast<int>(x);
    else if (a == "--spin" && x <= 60)
      o.spin = x;
    else
      return false;
  }
  return o.mode == "relay" || o.port != 0;
}

}  // namespace
}  // namespace party_load

int main(int argc, char** argv) {
  using namespace party_load;
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << kUsage;
    return 2;
  }
  // Every connection is a file: as many as the system lets this process have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (o.mode == "latency") return Latency(o);
  if (o.mode == "active") return Active(o);
  if (o.mode == "idle") return Idle(o);
  if (o.mode == "bytes") return Bytes(o);
  if (o.mode == "probe") return Probe(o);
  if (o.mode == "join") return JoinGame(o);
  if (o.mode == "relay") return RelayAlone(o);
  std::cerr << kUsage;
  return 2;
}
