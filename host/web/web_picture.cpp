#include "host/web/web_picture.h"

#include <algorithm>

#include "console/cp437.h"

namespace web {

picture::Palette PaletteForPage(bool mono) {
  return mono ? picture::MonochromePalette(picture::Phosphor::kGreen) : console::kVgaPalette;
}

std::optional<Rect> DrawnRect(const picture::Presenter::Changes& changes,
                              const picture::CellFont& font) {
  if (!changes.any) return std::nullopt;
  int firstRow = console::kRows, lastRow = -1, firstCol = console::kCols, lastCol = -1;
  for (int r = 0; r < console::kRows; ++r) {
    auto [first, last] = changes.spans[static_cast<std::size_t>(r)];
    if (last < 0) continue;
    firstRow = std::min(firstRow, r);
    lastRow = r;
    firstCol = std::min(firstCol, first);
    lastCol = std::max(lastCol, last);
  }
  if (lastRow < 0) return std::nullopt;
  const int cw = font.Width(), ch = font.Height();
  return Rect{firstCol * cw, firstRow * ch, (lastCol - firstCol + 1) * cw,
              (lastRow - firstRow + 1) * ch};
}

void PaintRect(const picture::IndexPicture& frame, const picture::Palette& palette,
               std::vector<std::uint8_t>& rgba, const Rect& rect) {
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      const console::PaletteColour& c = palette[frame.At(x, y) & 15];
      std::size_t at = static_cast<std::size_t>(y * frame.width + x) * 4;
      rgba[at] = c.r;
      rgba[at + 1] = c.g;
      rgba[at + 2] = c.b;
      rgba[at + 3] = 255;
    }
  }
}

std::string ScreenText(std::span<const std::uint8_t> screen) {
  std::string text;
  text.reserve(console::kCells * 3 + console::kRows);
  for (int r = 0; r < console::kRows; ++r) {
    if (r > 0) text += '\n';
    for (int c = 0; c < console::kCols; ++c)
      console::AppendUtf8(text, console::Cp437ToUnicode(screen[console::CharByte(r + 1, c + 1)]));
  }
  return text;
}

}  // namespace web
