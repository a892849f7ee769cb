// The shared screen's binary screen messages (docs/party.md): checked, kept
// as the room's whole screen, and written (kind 1 whole, kind 2 runs).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace party {

inline constexpr int kRows = 25, kColumns = 80, kCells = kRows * kColumns;
inline constexpr std::size_t kHeaderBytes = 13;
inline constexpr std::size_t kWholeBytes = kHeaderBytes + 2 * kCells;  // 4013
inline constexpr std::size_t kScreenMessageMax = 8192;                 // bytes, any message
inline constexpr std::uint8_t kKindWhole = 1, kKindChanges = 2;

// Bytes 1-12 of every screen message.
struct ScreenHeader {
  std::uint32_t sequence = 0;
  std::uint8_t cursorRow = 1, cursorColumn = 1;  // 1-25, 1-80
  std::uint8_t cursorFlags = 0;                  // bit 0: visible
  std::uint8_t scanFirst = 0, scanLast = 0;      // 0-31
  std::uint8_t blink = 0;                        // bit 0 the cursor's phase, bit 1 the text's
  std::uint16_t tone = 0;                        // the timer's divisor; 0 silent
  bool operator==(const ScreenHeader&) const = default;
};

// Cells from `first` on, as (character, attribute) byte pairs.
struct Run {
  int first = 0;
  std::string cells;  // 2 bytes a cell, 1 to 255 cells
};

std::string WriteWholeScreen(const ScreenHeader& header, std::string_view cells);
std::string WriteChanges(const ScreenHeader& header, const std::vector<Run>& runs);

// The reason a message is no screen message at all (its kind, its length,
// a header field, a run outside the screen), or empty. The order of the
// sequence numbers is the room's to check (ScreenState).
std::string_view CheckScreenMessage(std::string_view message);

// A room's screen as its messages have left it.
class ScreenState {
 public:
  ScreenState();

  // Checks a message of the shared screen and, if it is good, applies it.
  // The reason it is refused, or empty. The first message is a whole
  // screen numbered 1, and each after it is numbered one more.
  std::string_view Apply(std::string_view message);

  // After a resume, a whole screen numbered 1 may start the count again
  // (a page that loaded anew), besides the message that follows the last.
  void AllowRestart() { restartAllowed_ = true; }

  bool HasScreen() const { return hasScreen_; }
  const ScreenHeader& Header() const { return header_; }
  std::string_view Cells() const { return {cells_.data(), cells_.size()}; }

  // The kind 1 message of the screen as it stands, numbered as the last one
  // applied: what a device gets when it joins.
  std::string WholeMessage() const;

 private:
  ScreenHeader header_;
  std::array<char, 2 * kCells> cells_{};
  bool hasScreen_ = false;
  bool restartAllowed_ = false;
};

}  // namespace party
