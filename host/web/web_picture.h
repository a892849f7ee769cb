// What the page and a device's viewer draw alike, so that a device shows
// the shared screen's picture pixel for pixel: the palette, the rectangle
// of what the presenter drew, its RGBA pixels, and the screen's text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "libs/picture/presenter.h"
#include "libs/picture/raster.h"

namespace web {

// The VGA's colours, or the monochrome display's green glow.
picture::Palette PaletteForPage(bool mono);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// One rectangle of pixels around every cell that the presenter drew;
// nullopt when it drew none.
std::optional<Rect> DrawnRect(const picture::Presenter::Changes& changes,
                              const picture::CellFont& font);

// The rectangle of `frame` into `rgba` (4 bytes a pixel, the frame's size).
void PaintRect(const picture::IndexPicture& frame, const picture::Palette& palette,
               std::vector<std::uint8_t>& rgba, const Rect& rect);

// The 25 rows of the screen as UTF-8 (from code page 437), LF between rows.
std::string ScreenText(std::span<const std::uint8_t> screen);

}  // namespace web
