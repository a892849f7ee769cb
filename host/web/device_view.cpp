#include "host/web/device_view.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "libs/party/messages.h"
#include "libs/party/screen_state.h"

namespace web {

namespace {

unsigned U16(std::span<const std::uint8_t> m, std::size_t at) {
  return m[at] | static_cast<unsigned>(m[at + 1]) << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> m, std::size_t at) {
  return static_cast<std::uint32_t>(U16(m, at)) | static_cast<std::uint32_t>(U16(m, at + 2)) << 16;
}

}  // namespace

bool ApplyScreenMessage(std::span<const std::uint8_t> m, SharedScreen& screen) {
  // The server's own check of a screen message; changes mean nothing before a whole screen.
  const std::string_view text(reinterpret_cast<const char*>(m.data()), m.size());
  if (!party::CheckScreenMessage(text).empty()) return false;
  const std::uint8_t kind = m[0];
  if (kind == party::kKindChanges && !screen.whole) return false;
  const int row = m[5], col = m[6];

  screen.sequence = U32(m, 1);
  screen.cursor = {row, col, (m[7] & 1) != 0, m[8], m[9]};
  screen.phase = {(m[10] & 2) != 0, (m[10] & 1) != 0};
  screen.divisor = static_cast<int>(U16(m, 11));
  if (kind == party::kKindWhole) {
    std::copy(m.begin() + kScreenHeaderBytes, m.end(), screen.cells.begin());
    screen.whole = true;
    return true;
  }
  for (std::size_t at = kScreenHeaderBytes; at < m.size();) {
    const unsigned first = U16(m, at), count = m[at + 2];
    at += 3;
    std::copy_n(m.begin() + static_cast<std::ptrdiff_t>(at), 2 * count,
                screen.cells.begin() + 2 * static_cast<std::ptrdiff_t>(first));
    at += 2 * std::size_t{count};
  }
  return true;
}

bool DeviceNameFits(std::string_view utf8) {
  return party::CheckName(utf8).empty();
}

bool TypedFits(char32_t ch) {
  return console::UnicodeToCp437(ch).has_value();
}

}  // namespace web
