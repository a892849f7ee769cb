#include "tools/screen/screen_show.h"

#include "console/cp437.h"

namespace tools {

namespace {

// The PC's colour order (blue 1, red 4) to the terminal's (red 1, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(std::uint8_t attr) {
  int fg = attr & 15;
  std::string code = "\x1b[0;";
  code += std::to_string(fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  code += ';' + std::to_string(40 + kAnsiColour[(attr >> 4) & 7]);
  if (attr & 0x80) code += ";5";
  return code + 'm';
}

}  // namespace

std::string ShowImage(const ScreenImage& image) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    int current = -1;
    for (int col = 0; col < kScreenCols; ++col) {
      std::uint8_t attr = image.Attr(row, col);
      if (attr != current) out += Sgr(attr);
      current = attr;
      console::AppendUtf8(out, console::Cp437ToUnicode(image.Char(row, col)));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace tools
