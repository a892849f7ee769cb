#include "host/web/device_view.h"

#include <algorithm>
#include <optional>

#include "console/cp437.h"

namespace web {

namespace {

constexpr std::uint8_t kWhole = 1, kChanges = 2;

unsigned U16(std::span<const std::uint8_t> m, std::size_t at) {
  return m[at] | static_cast<unsigned>(m[at + 1]) << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> m, std::size_t at) {
  return static_cast<std::uint32_t>(U16(m, at)) | static_cast<std::uint32_t>(U16(m, at + 2)) << 16;
}

// Every run of a change message lies inside the message and the screen.
bool RunsFit(std::span<const std::uint8_t> m) {
  std::size_t at = kScreenHeaderBytes;
  while (at < m.size()) {
    if (m.size() - at < 3) return false;
    const unsigned first = U16(m, at), count = m[at + 2];
    if (count == 0 || first >= static_cast<unsigned>(console::kCells) ||
        first + count > static_cast<unsigned>(console::kCells))
      return false;
    at += 3;
    if (m.size() - at < 2 * std::size_t{count}) return false;
    at += 2 * std::size_t{count};
  }
  return true;
}

}  // namespace

bool ApplyScreenMessage(std::span<const std::uint8_t> m, SharedScreen& screen) {
  if (m.size() < kScreenHeaderBytes) return false;
  const std::uint8_t kind = m[0];
  if (kind == kWhole) {
    if (m.size() != kWholeScreenBytes) return false;
  } else if (kind == kChanges) {
    if (!screen.whole || !RunsFit(m)) return false;
  } else {
    return false;
  }
  const int row = m[5], col = m[6];
  if (row < 1 || row > console::kRows || col < 1 || col > console::kCols) return false;
  if ((m[7] & ~1u) != 0 || m[8] > 31 || m[9] > 31 || (m[10] & ~3u) != 0) return false;

  screen.sequence = U32(m, 1);
  screen.cursor = {row, col, (m[7] & 1) != 0, m[8], m[9]};
  screen.phase = {(m[10] & 2) != 0, (m[10] & 1) != 0};
  screen.divisor = static_cast<int>(U16(m, 11));
  if (kind == kWhole) {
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
  int count = 0;
  std::uint8_t first = 0, last = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    std::optional<char32_t> ch = console::DecodeUtf8(utf8, at);
    if (!ch) return false;
    std::optional<std::uint8_t> byte = console::UnicodeToCp437(*ch);
    if (!byte || *byte < 32 || *byte == 255) return false;
    if (++count > kMostNameCharacters) return false;
    if (count == 1) first = *byte;
    last = *byte;
  }
  return count > 0 && first != ' ' && last != ' ';
}

bool TypedFits(char32_t ch) {
  return console::UnicodeToCp437(ch).has_value();
}

}  // namespace web
