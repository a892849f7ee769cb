#include "console/random.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "console/machine.h"

namespace console {

namespace {

// A 32-bit linear congruential generator (Numerical Recipes' constants). Its
// increment is odd, so it passes through every state, zero included, and a
// seed of 0 never sticks.
constexpr std::uint32_t kMultiplier = 1664525u;
constexpr std::uint32_t kIncrement = 1013904223u;

std::uint32_t& State() {
  static std::uint32_t state = 0x50000u;
  return state;
}

std::function<float()>& Scripted() {
  static std::function<float()> next;
  return next;
}

}  // namespace

float Random() {
  if (Scripted()) return Scripted()();
  std::uint32_t& s = State();
  s = s * kMultiplier + kIncrement;
  // The top 24 bits make an exact single below 1.
  return static_cast<float>(s >> 8) / 16777216.0f;
}

void Seed(double seed) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  // Fold the double's bits so nearby seeds start far apart.
  bits ^= bits >> 29;
  bits *= 0xBF58476D1CE4E5B9ull;
  bits ^= bits >> 32;
  State() = static_cast<std::uint32_t>(bits);
}

void ScriptRandom(std::function<float()> next) {
  Scripted() = std::move(next);
}

void SeedFromClock() {
  Seed(static_cast<double>(TicksSinceMidnight()));
}

}  // namespace console
