#include "libs/party/limits.h"

namespace party {

namespace {

bool Within(const std::vector<Clock::time_point>& times, std::size_t i, Clock::time_point now) {
  return now - times[i] < kJoinWindow;
}

}  // namespace

void JoinLimit::Forget(Clock::time_point now) {
  for (auto it = byAddress_.begin(); it != byAddress_.end();) {
    const Recent& r = it->second;
    std::size_t last = (r.next + r.times.size() - 1) % r.times.size();
    it = Within(r.times, last, now) ? std::next(it) : byAddress_.erase(it);
  }
  lastSweep_ = now;
}

bool JoinLimit::Take(const std::string& address, Clock::time_point now) {
  if (perWindow_ == 0) return true;
  // A sweep now and then keeps the map to the addresses of the last window.
  if (now - lastSweep_ >= kJoinWindow || byAddress_.size() >= kAddressesMax) Forget(now);
  auto it = byAddress_.find(address);
  if (it == byAddress_.end()) {
    if (byAddress_.size() >= kAddressesMax) return false;
    it = byAddress_.emplace(address, Recent{}).first;
  }
  Recent& r = it->second;
  if (r.times.size() < perWindow_) {
    r.times.push_back(now);
    return true;
  }
  if (Within(r.times, r.next, now)) return false;
  r.times[r.next] = now;
  r.next = (r.next + 1) % r.times.size();
  return true;
}

}  // namespace party
