// Numbers as text: picture formats ("##,###") written into cells or printed
// at the cursor, free-form number text, and the rounding used for centring.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Writes numberText through the picture format into the cells from (row,
// col) on, literals in literalAttr and the field in fieldAttr (255 keeps a
// cell's colours). The cursor does not move.
//
// numberText is as NumberText makes it: a sign position (blank or "-"), the
// integer digits, optionally "." and fraction digits; an exponent form
// ("1.5E+03") is read as its plain decimal value. The field is the first run
// starting at "#", ".", "$$", "**" or "**$" (with a "+" directly before it)
// over "#", "," and "."; a format without one writes nothing at all. A result
// wider than the field goes on to the left of it, never to the right.
// Pages -1 (the one shown) and 0 are the screen; any other page writes nothing.
void PutNumberAt(std::string_view numberText, std::string_view format, int literalAttr,
                 int fieldAttr, int page, int row, int col);

// " 250" for 250, "-5" for -5: a blank or minus sign, the digits, nothing after.
std::string NumberText(int n);

// Prints n as free-form printing does: sign or blank, digits, one blank.
void PrintNumber(int n, bool lineEnd);

// Prints n through a picture format at the cursor ("###", "##,###"), the
// literals of the format around it, and leaves the cursor behind it. A
// number too wide for its field is printed whole, preceded by "%". A format
// without a field prints nothing.
void PrintFormatted(std::string_view format, int n);

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double x);

// Where a text of this length starts when centred on a column: the column
// minus half the length, rounded half to even (17 characters on 40 -> 32).
int CentredColumn(int centre, int length);

}  // namespace console
