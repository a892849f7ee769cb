// Printing through the text cursor in the current colours.
#pragma once

#include <string_view>

namespace console {

void SetCursor(int row, int col);
void SetCursorCol(int col);  // the form that keeps the row
int CursorRow();
int CursorCol();
void SetCursorShape(bool visible, int firstLine, int lastLine);
void SetColours(int foreground, int background);
void ClearScreen();

// Writes at the cursor and leaves it behind the last character; a line end
// moves it to column 1 of the next row. Past column 80 the text goes on at
// column 1 of the next row; past row 25 the screen scrolls up a row, as the
// PC's teletype output did, so nothing is written outside the screen. The
// last cell of the screen does not scroll until something follows it.
void PrintText(std::string_view text, bool lineEnd);

}  // namespace console
