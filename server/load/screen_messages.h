// Screen messages as a shared screen sends them (docs/party.md, "Screen
// messages"): the whole screen, or runs of changed cells.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace party_load {

inline constexpr int kHeaderBytes = 13, kScreenBytes = 4000, kCells = 2000;

// A whole screen of blanks in light grey on black with TEXT at its top
// left, the cursor visible at row 1, column 1.
std::string WholeScreen(std::uint32_t sequence, const std::string& text);

// Cells changed: each run is its first cell and its cells' character and
// attribute bytes (at most 255 cells a run).
struct Run {
  int first = 0;
  std::string cells;  // 2 bytes a cell
};
std::string Changes(std::uint32_t sequence, const std::vector<Run>& runs);

// The kind and sequence number of a screen message, or kind 0 when it is
// too short to be one.
std::pair<int, std::uint32_t> KindAndSequence(const std::string& message);

}  // namespace party_load
