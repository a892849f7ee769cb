/*
 * Builds and reads the binary screen messages: a header with kind and sequence number, then either
 * all the cells or runs of changed ones.
 */
#include "server/load/screen_messages.h"

namespace party_load {
namespace {

std::string Header(int kind, std::uint32_t sequence) {
  std::string h(kHeaderBytes, '\0');
  h[0] = static_cast<char>(kind);
  // Lowest byte first: sequence 258 gives h[1] = 2 and h[2] = 1.
  for (int i = 0; i < 4; ++i) h[1 + i] = static_cast<char>((sequence >> (8 * i)) & 0xFF);
  h[5] = 1;  // row
  h[6] = 1;  // column
  h[7] = 1;  // visible
  h[8] = 6;
  h[9] = 7;
  return h;  // blink phase and tone 0
}

}  // namespace

std::string WholeScreen(std::uint32_t sequence, const std::string& text) {
  std::string m = Header(1, sequence);
  m.reserve(kHeaderBytes + kScreenBytes);
  // Short text is padded with spaces and text past 2000 cells is cut, so the size is fixed.
  for (int cell = 0; cell < kCells; ++cell) {
    m += cell < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(cell)] : ' ';
    m += '\x07';
  }
  return m;
}

std::string Changes(std::uint32_t sequence, const std::vector<Run>& runs) {
  std::string m = Header(2, sequence);
  for (const Run& run : runs) {
    m += static_cast<char>(run.first & 0xFF);
    m += static_cast<char>((run.first >> 8) & 0xFF);
    // The count is a single byte, hence the limit of 255 cells a run.
    m += static_cast<char>(run.cells.size() / 2);
    m += run.cells;
  }
  return m;
}

std::pair<int, std::uint32_t> KindAndSequence(const std::string& message) {
  if (message.size() < kHeaderBytes) return {0, 0};
  std::uint32_t sequence = 0;
  // Goes from the highest byte down, undoing Header's order.
  for (int i = 3; i >= 0; --i)
    sequence =
        (sequence << 8) | static_cast<unsigned char>(message[1 + static_cast<std::size_t>(i)]);
  return {static_cast<unsigned char>(message[0]), sequence};
}

}  // namespace party_load
