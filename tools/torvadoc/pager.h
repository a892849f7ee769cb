// The manual viewer's page: the manual as screen lines, which line stands at
// the top after each key, and the 80x25 screen drawn from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

inline constexpr int kTextRows = 23;      // rows 2 to 24; row 1 is the title, 25 the status
inline constexpr int kTextColumns = 78;   // columns 2 to 79
inline constexpr int kMostLines = 32767;  // line numbers stay 16-bit, as on the PC
inline constexpr int kTitleAttr = 0x70;   // black on light grey
inline constexpr int kTextAttr = 0x07;    // light grey on black

// UTF-8 text as lines of CP437 bytes: LF or CR LF ends a line, a tab goes to
// the next multiple of 8 columns, a character with no CP437 form (or a byte
// that is not UTF-8) shows as "?", a line is cut at kTextColumns, and lines
// past kMostLines are dropped.
std::vector<std::string> ManualLines(std::string_view utf8);

// The highest top line that still fills the page (0 for a short manual).
int LastTop(int lineCount);

// The top line after `key` (a GetKey code) from `top`: Up and Down by one,
// PgUp and PgDn by a page, Home and End to either end, kept within
// 0..LastTop. Any other key leaves it.
int Scroll(int top, int key, int lineCount);

// "Lines 24-46 of 240": what the page shows.
std::string Position(int top, int lineCount);

// Draws the whole screen: the title row, lines from `top`, the status row.
void DrawPage(std::string_view title, const std::vector<std::string>& lines, int top);

}  // namespace viewer
