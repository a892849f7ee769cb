// The text screen and the routines that write its cells directly.
//
// Cells are numbered 0-1999, (row - 1) * 80 + (col - 1). Writes are clipped
// cell by cell at the two ends of the screen; a run past column 80 goes on at
// column 1 of the next row. Attribute 255 writes characters only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace console {

inline constexpr int kKeepAttribute = 255;

// Attribute byte for a cursor-printing colour pair: foreground 0-15, or 16-31
// for the same colours blinking, on background 0-7.
std::uint8_t ColourAttribute(int foreground, int background);

// One cell write, the primitive of every routine here: character and
// attribute, or the character alone for attribute 255. Cells outside 0-1999
// are not written.
void WriteCell(int cell, std::uint8_t ch, int attr);
std::uint8_t CellChar(int row, int col);
std::uint8_t CellAttr(int row, int col);

void PutText(std::string_view text, int row, int col, int attr);
void PutTextHere(std::string_view text, int attr, int page);
void PaintRect(int top, int left, int bottom, int right, int attr);
void FrameBox(int top, int left, int bottom, int right, int style, int attr);
void SaveBlock(int top, int left, int bottom, int right, std::span<std::uint8_t> buffer);
void RestoreBlock(int top, int left, int bottom, int right, std::span<const std::uint8_t> buffer);
void MonoImage(std::span<std::uint8_t> image, int cellCount);
int VideoKind();
int PeekByte(int segment, int offset);

// Whether a display kind is one of the monochrome ones (1, 2, 4, 6, 8).
bool IsMonochromeKind(int kind);

}  // namespace console
