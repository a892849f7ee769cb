// A key of the page's queue: the USB usage its KeyboardEvent.code names, the
// modifiers, and the character the browser's layout typed with it (0 none),
// packed by the page into one number.
#pragma once

#include <cstdint>
#include <optional>

#include "console/machine.h"
#include "libs/keyboard/usb_keys.h"

namespace web {

struct PageKey {
  int usage = 0;  // 0: text alone (an on-screen keyboard's)
  host::KeyMods mods;
  bool altGr = false;
  char32_t typed = 0;
};

// usage + kFlagsUnit * flags + kTypedUnit * typed, the flags of PageFlag;
// the page's glue packs by the same numbers (its test reads them there).
inline constexpr std::uint64_t kFlagsUnit = 256, kTypedUnit = 8192;
enum PageFlag : unsigned { kShift = 1, kCtrl = 2, kAlt = 4, kNumLock = 8, kAltGr = 16 };
PageKey UnpackPageKey(double packed);

// The PC's key, by the same rule as the window's: the table's key, or for a
// character key without Ctrl (Alt only as AltGr) what the layout typed.
std::optional<console::Key> PcKeyOfPageKey(const PageKey& key);

}  // namespace web
