#include "console/screen.h"

#include <algorithm>

#include "console/machine.h"

namespace console {

namespace {

constexpr int kMonoKind = 1;
constexpr int kColourKind = 7;  // VGA with a colour display

void EnsureDisplay() {
  if (PC().displayKind == 0) PC().displayKind = host::MonochromeDisplay() ? kMonoKind : kColourKind;
}

int CellOf(int row, int col) { return (row - 1) * kCols + (col - 1); }

void WriteRun(std::string_view text, int firstCell, int attr) {
  EnsureDisplay();
  for (std::size_t i = 0; i < text.size(); ++i) {
    WriteCell(firstCell + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  }
}

}  // namespace

std::uint8_t ColourAttribute(int foreground, int background) {
  int attr = ((background & 7) << 4) | (foreground & 15);
  if (foreground & 16) attr |= 128;
  return static_cast<std::uint8_t>(attr);
}

void WriteCell(int cell, std::uint8_t ch, int attr) {
  if (cell < 0 || cell >= kCells) return;
  auto& screen = PC().screen;
  std::size_t at = static_cast<std::size_t>(cell) * 2;
  screen[at] = ch;
  attr &= 0xFF;
  if (attr != kKeepAttribute) screen[at + 1] = static_cast<std::uint8_t>(attr);
}

std::uint8_t CellChar(int row, int col) {
  int cell = CellOf(row, col);
  if (cell < 0 || cell >= kCells) return 0;
  return PC().screen[static_cast<std::size_t>(cell) * 2];
}

std::uint8_t CellAttr(int row, int col) {
  int cell = CellOf(row, col);
  if (cell < 0 || cell >= kCells) return 0;
  return PC().screen[static_cast<std::size_t>(cell) * 2 + 1];
}

void PutText(std::string_view text, int row, int col, int attr) {
  WriteRun(text, CellOf(row, col), attr);
}

void PutTextHere(std::string_view text, int attr, int page) {
  EnsureDisplay();
  if (page != -1 && page != 0) return;  // only the page being shown exists
  WriteRun(text, CellOf(PC().cursorRow, PC().cursorCol), attr);
}

void PaintRect(int top, int left, int bottom, int right, int attr) {
  EnsureDisplay();
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) WriteCell(CellOf(row, col), ' ', attr);
  }
}

void FrameBox(int top, int left, int bottom, int right, int style, int attr) {
  EnsureDisplay();
  if (bottom < top || right < left) return;
  struct Frame {
    std::uint8_t across, down, topLeft, topRight, bottomLeft, bottomRight;
  };
  static constexpr Frame kFrames[] = {
      {196, 179, 218, 191, 192, 217},
      {205, 186, 201, 187, 200, 188},
      {205, 179, 213, 184, 212, 190},
      {196, 186, 214, 183, 211, 189},
  };
  style &= 0xFF;
  auto v = static_cast<std::uint8_t>(style);
  Frame f = (style >= 1 && style <= 4) ? kFrames[style - 1] : Frame{v, v, v, v, v, v};
  auto edgeRow = [&](int row, std::uint8_t first, std::uint8_t last) {
    WriteCell(CellOf(row, left), first, attr);
    for (int col = left + 1; col < right; ++col) WriteCell(CellOf(row, col), f.across, attr);
    WriteCell(CellOf(row, right), last, attr);
  };
  edgeRow(top, f.topLeft, f.topRight);
  for (int row = top + 1; row < bottom; ++row) {
    WriteCell(CellOf(row, left), f.down, attr);
    WriteCell(CellOf(row, right), f.down, attr);
  }
  edgeRow(bottom, f.bottomLeft, f.bottomRight);
}

void SaveBlock(int top, int left, int bottom, int right, std::span<std::uint8_t> buffer) {
  EnsureDisplay();
  std::size_t at = 0;
  const auto& screen = PC().screen;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col, at += 2) {
      if (at + 2 > buffer.size()) return;
      int cell = CellOf(row, col);
      bool inside = cell >= 0 && cell < kCells;
      auto from = static_cast<std::size_t>(cell) * 2;
      buffer[at] = inside ? screen[from] : 0;
      buffer[at + 1] = inside ? screen[from + 1] : 0;
    }
  }
}

void RestoreBlock(int top, int left, int bottom, int right,
                  std::span<const std::uint8_t> buffer) {
  EnsureDisplay();
  std::size_t at = 0;
  auto& screen = PC().screen;
  for (int row = top; row <= bottom; ++row) {
    int cell = CellOf(row, left);
    for (int col = left; col <= right; ++col, ++cell, at += 2) {
      if (at + 2 > buffer.size()) return;
      if (cell < 0 || cell >= kCells) continue;
      auto to = static_cast<std::size_t>(cell) * 2;
      screen[to] = buffer[at];
      screen[to + 1] = buffer[at + 1];
    }
  }
}

void MonoImage(std::span<std::uint8_t> image, int cellCount) {
  std::size_t cells = std::min(static_cast<std::size_t>(std::max(cellCount, 0)), image.size() / 2);
  for (std::size_t i = 0; i < cells; ++i) {
    std::uint8_t& attr = image[i * 2 + 1];
    if (attr & 0x07) attr = static_cast<std::uint8_t>((attr & 0x88) | 0x07);
  }
}

int VideoKind() {
  EnsureDisplay();
  return PC().displayKind;
}

bool IsMonochromeKind(int kind) {
  return kind == 1 || kind == 2 || kind == 4 || kind == 6 || kind == 8;
}

int PeekByte(int segment, int offset) {
  EnsureDisplay();
  long linear = (static_cast<long>(segment & 0xFFFF) << 4) + (offset & 0xFFFF);
  if (linear == 0x463) return IsMonochromeKind(PC().displayKind) ? 0xB4 : 0xD4;
  return 0;
}

}  // namespace console
