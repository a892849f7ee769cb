#include "host/web/web_keys.h"

#include <cmath>
#include <string>

#include "console/cp437.h"

namespace web {

PageKey UnpackPageKey(double packed) {
  auto bits = static_cast<std::uint64_t>(std::floor(packed));
  PageKey key;
  key.usage = static_cast<int>(bits % kFlagsUnit);
  unsigned flags = static_cast<unsigned>(bits / kFlagsUnit % (kTypedUnit / kFlagsUnit));
  key.mods = {(flags & kShift) != 0, (flags & kCtrl) != 0, (flags & kAlt) != 0,
              (flags & kNumLock) != 0};
  key.altGr = (flags & kAltGr) != 0;
  key.typed = static_cast<char32_t>(bits / kTypedUnit % 0x110000);
  return key;
}

std::optional<console::Key> PcKeyOfPageKey(const PageKey& key) {
  std::string text;
  if (key.typed != 0) console::AppendUtf8(text, key.typed);
  if (key.usage == 0) return text.empty() ? std::nullopt : host::KeyOfTypedText(text, {});
  bool typing = host::TypesCharacter(key.usage) && !key.mods.ctrl && (!key.mods.alt || key.altGr);
  if (typing && !text.empty()) {
    host::KeyMods plain = key.mods;
    plain.alt = false;
    if (std::optional<console::Key> table = host::PcKeyOfUsage(key.usage, plain))
      if (auto typed = host::KeyOfTypedText(text, *table)) return typed;
  }
  return host::PcKeyOfUsage(key.usage, key.mods);
}

}  // namespace web
