// The rates a room's peers are held to: keys a device may send, joins an
// address may make. Time is passed in, so that tests drive a clock of their
// own.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace party {

using Clock = std::chrono::steady_clock;

// At most N events in any window of a given length: the times of the last N
// kept in a ring.
template <std::size_t N>
class WindowLimit {
 public:
  // Counts an event at `now` if fewer than N fell in the window before it;
  // false (and nothing counted) if N did.
  bool Take(Clock::time_point now, Clock::duration window) {
    if (count_ == N) {
      if (now - times_[next_] < window) return false;
    } else {
      ++count_;
    }
    times_[next_] = now;
    next_ = (next_ + 1) % N;
    return true;
  }
  // Whether every event counted has left the window by `now`.
  bool Idle(Clock::time_point now, Clock::duration window) const {
    if (count_ == 0) return true;
    std::size_t last = (next_ + N - 1) % N;
    return now - times_[last] >= window;
  }

 private:
  std::array<Clock::time_point, N> times_{};
  std::size_t next_ = 0, count_ = 0;
};

// A device's keys: at most 20 in any second.
inline constexpr std::size_t kKeysPerSecond = 20;
class KeyRate {
 public:
  bool Take(Clock::time_point now) { return window_.Take(now, std::chrono::seconds(1)); }

 private:
  WindowLimit<kKeysPerSecond> window_;
};

// Joins (and rejoins) from one address: at most `perWindow` (10 by default)
// in any 10 seconds. At most kAddressesMax addresses are followed at once;
// while that many joined within the window, a join from a new address is
// refused too.
inline constexpr std::size_t kJoinsPerWindow = 10;
inline constexpr std::chrono::seconds kJoinWindow{10};
inline constexpr std::size_t kAddressesMax = 65536;
class JoinLimit {
 public:
  // 0 lets every join through (a load test from one address).
  explicit JoinLimit(std::size_t perWindow = kJoinsPerWindow) : perWindow_(perWindow) {}
  bool Take(const std::string& address, Clock::time_point now);
  std::size_t Followed() const { return byAddress_.size(); }

 private:
  struct Recent {
    std::vector<Clock::time_point> times;  // a ring of the last joins
    std::size_t next = 0;
  };
  void Forget(Clock::time_point now);
  std::size_t perWindow_;
  std::unordered_map<std::string, Recent> byAddress_;
  Clock::time_point lastSweep_{};
};

}  // namespace party
