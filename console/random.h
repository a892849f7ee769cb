// Random numbers: our own generator, the same sequence on every machine.
#pragma once

#include <functional>

namespace console {

// The next number of the sequence, uniform in [0, 1).
float Random();

// Restarts the sequence; every seed, 0 included, gives a usable sequence.
void Seed(double seed);

// Tests only: Random takes its numbers from `next` while it is set (an
// empty function gives the sequence back); Seed leaves it in place.
void ScriptRandom(std::function<float()> next);

// Seeds from the clock the game reads (seconds since midnight).
void SeedFromClock();

}  // namespace console
