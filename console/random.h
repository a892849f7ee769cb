// Random numbers: our own generator, the same sequence on every machine.
#pragma once

namespace console {

// The next number of the sequence, uniform in [0, 1).
float Random();

// Restarts the sequence; every seed, 0 included, gives a usable sequence.
void Seed(double seed);

// Seeds from the clock the game reads (seconds since midnight).
void SeedFromClock();

}  // namespace console
