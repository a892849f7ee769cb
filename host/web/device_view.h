// What a device's viewer checks: the screen as a device keeps it from the
// shared screen's binary messages (docs/party.md: a whole screen, kind 1, or
// runs of changed cells, kind 2, each with the cursor, the blink phase and
// the tone sounding), and the name a device joins with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/machine.h"
#include "libs/picture/raster.h"

namespace web {

struct SharedScreen {
  std::array<std::uint8_t, console::kScreenBytes> cells{};
  picture::Cursor cursor;
  picture::BlinkPhase phase;
  int divisor = 0;  // the timer's divisor of the tone sounding, 0 silent
  std::uint32_t sequence = 0;
  bool whole = false;  // a whole screen has come: changes apply to it
};

inline constexpr std::size_t kScreenHeaderBytes = 13;
inline constexpr std::size_t kWholeScreenBytes = kScreenHeaderBytes + console::kScreenBytes;

// Applies `message` to `screen` and returns true; a message that is not
// one (an unknown kind, a wrong length, a field out of range, a run outside
// the screen, changes before any whole screen) leaves it as it was and
// returns false.
bool ApplyScreenMessage(std::span<const std::uint8_t> message, SharedScreen& screen);

// Whether a device may join with this name (UTF-8): 1 to 8 characters,
// each of the game's printable ones (code page 437 from 32 to 254), blanks
// inside only.
inline constexpr int kMostNameCharacters = 8;
bool DeviceNameFits(std::string_view utf8);

// Whether a character typed on a device is one of the game's character set
// (it has a byte of code page 437), which a key may carry.
bool TypedFits(char32_t ch);

}  // namespace web
