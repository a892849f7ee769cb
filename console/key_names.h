// The keys of the PC keyboard by name and by character, as hosts hand them
// to the keyboard buffer.
#pragma once

#include <optional>
#include <string_view>

#include "console/machine.h"

namespace console {

// A key by its name: Esc Enter Tab BackTab Backspace Space Up Down Left Right
// Home End PgUp PgDn Ins Del CtrlLeft CtrlRight CtrlEnd F1-F10 AltA-AltZ.
std::optional<Key> NamedKey(std::string_view name);

// The key that types a character on a US keyboard whose Caps Lock is off: the
// character with its scan code (0 for characters no key types).
Key KeyForChar(std::uint8_t ch);

}  // namespace console
