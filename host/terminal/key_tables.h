// The byte sequences terminals send for the keys the PC knew, by terminal
// family, as tables the key decoder matches against.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/machine.h"

namespace terminal {

struct KeySequence {
  std::string bytes;
  console::Key key;
};

// Families whose keys differ: xterm and its kin (VTE, Konsole, kitty, ...),
// rxvt, the Linux console, and screen/tmux.
enum class TerminalFamily { kXterm, kRxvt, kLinux, kScreen };

TerminalFamily FamilyOfTerm(std::string_view term);

// The built-in table of a family: cursor keys, editing keys, F1-F10 with
// Shift, Ctrl and Alt, Shift+Tab, the keypad in application mode.
std::vector<KeySequence> BuiltInSequences(TerminalFamily family);

// Adds entries (from terminfo) to a table; an entry with the same bytes
// replaces the built-in one.
void MergeSequences(std::vector<KeySequence>& table, const std::vector<KeySequence>& extra);

// The key a terminfo key capability stands for ("kf1", "khome", "kLFT5"...),
// if the PC had it.
std::optional<console::Key> KeyOfCapability(std::string_view capability);

// The capabilities KeyOfCapability knows, for a terminfo reader to ask for.
const std::vector<std::string_view>& KeyCapabilities();

// Alt with a printable character (the terminal sends ESC and the character):
// Alt+letter, Alt+digit, Alt+- and Alt+=; nullopt for the rest.
std::optional<console::Key> AltKey(char c);

// A control byte (0-31 other than ESC, or 127) as the PC's key; nullopt for
// a byte the PC had no key for.
std::optional<console::Key> ControlKey(unsigned char c);

}  // namespace terminal
