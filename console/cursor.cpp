#include "console/cursor.h"

#include <algorithm>
#include <cstring>

#include "console/machine.h"
#include "console/screen.h"

namespace console {

namespace {

int Clamp(int v, int lo, int hi) {
  return std::clamp(v, lo, hi);
}

void ScrollUp() {
  Machine& pc = PC();
  std::memmove(pc.screen.data(), pc.screen.data() + 2 * kCols, 2 * kCols * (kRows - 1));
  std::uint8_t attr = ColourAttribute(pc.foreground, pc.background);
  for (int col = 1; col <= kCols; ++col) WriteCell((kRows - 1) * kCols + col - 1, ' ', attr);
}

// Moves to column 1 of the next row, scrolling at the bottom.
void NewLine() {
  Machine& pc = PC();
  pc.cursorCol = 1;
  if (pc.cursorRow < kRows) {
    ++pc.cursorRow;
  } else {
    ScrollUp();
  }
}

}  // namespace

void SetCursor(int row, int col) {
  PC().cursorRow = Clamp(row, 1, kRows);
  PC().cursorCol = Clamp(col, 1, kCols);
  PC().cursorPastEnd = false;
}

void SetCursorCol(int col) {
  SetCursor(PC().cursorRow, col);
}

int CursorRow() {
  return PC().cursorRow;
}
int CursorCol() {
  return PC().cursorCol;
}

void SetCursorShape(bool visible, int firstLine, int lastLine) {
  PC().cursorVisible = visible;
  PC().cursorFirstLine = firstLine & 31;
  PC().cursorLastLine = lastLine & 31;
}

void SetColours(int foreground, int background) {
  PC().foreground = foreground & 31;
  PC().background = background & 7;
}

void ClearScreen() {
  Machine& pc = PC();
  std::uint8_t attr = ColourAttribute(pc.foreground, pc.background);
  for (int cell = 0; cell < kCells; ++cell) WriteCell(cell, ' ', attr);
  SetCursor(1, 1);
}

void PrintText(std::string_view text, bool lineEnd) {
  Machine& pc = PC();
  VideoKind();
  std::uint8_t attr = ColourAttribute(pc.foreground, pc.background);
  bool wrapped = false;  // the last character filled its row and the cursor went on
  for (char c : text) {
    if (pc.cursorPastEnd) {
      pc.cursorPastEnd = false;
      NewLine();
    }
    WriteCell((pc.cursorRow - 1) * kCols + pc.cursorCol - 1, static_cast<std::uint8_t>(c), attr);
    wrapped = false;
    if (pc.cursorCol < kCols) {
      ++pc.cursorCol;
    } else if (pc.cursorRow < kRows) {
      NewLine();
      wrapped = true;
    } else {
      pc.cursorPastEnd = true;
    }
  }
  // A line that ends at column 80 has already moved on: its line end must
  // not leave an empty row (or scroll from row 24).
  if (lineEnd && !wrapped) {
    pc.cursorPastEnd = false;
    NewLine();
  }
}

}  // namespace console
