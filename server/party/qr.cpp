#include "server/party/qr.h"

#include <qrencode.h>

#include <memory>
#include <vector>

namespace party_server {

namespace {

constexpr int kQuiet = 4;  // modules of light border a reader needs

// The modules of the code, with its quiet zone: true dark.
struct Modules {
  int size = 0;
  std::vector<bool> dark;
  bool at(int x, int y) const {
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    return dark[static_cast<std::size_t>(y * size + x)];
  }
};

Modules Encode(std::string_view text) {
  Modules m;
  std::string s(text);
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(s.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) return m;
  m.size = code->width;
  m.dark.resize(static_cast<std::size_t>(m.size * m.size));
  for (int i = 0; i < m.size * m.size; ++i) m.dark[static_cast<std::size_t>(i)] = code->data[i] & 1;
  return m;
}

}  // namespace

std::string QrSvg(std::string_view text) {
  Modules m = Encode(text);
  if (m.size == 0) return {};
  int whole = m.size + 2 * kQuiet;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
      std::to_string(whole) + " " + std::to_string(whole) +
      "\" shape-rendering=\"crispEdges\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n<path fill=\"#000\" d=\"";
  for (int y = 0; y < m.size; ++y) {
    for (int x = 0; x < m.size;) {
      if (!m.at(x, y)) {
        ++x;
        continue;
      }
      int run = 1;
      while (m.at(x + run, y)) ++run;
      out += "M" + std::to_string(x + kQuiet) + " " + std::to_string(y + kQuiet) + "h" +
             std::to_string(run) + "v1h-" + std::to_string(run) + "z";
      x += run;
    }
  }
  out += "\"/>\n</svg>\n";
  return out;
}

std::string QrTerminal(std::string_view text) {
  Modules m = Encode(text);
  if (m.size == 0) return {};
  // Light modules are drawn, dark ones left blank: on a dark terminal the
  // code then reads as dark on light, as a camera wants it.
  std::string out;
  for (int y = -kQuiet; y < m.size + kQuiet; y += 2) {
    for (int x = -kQuiet; x < m.size + kQuiet; ++x) {
      bool top = !m.at(x, y), bottom = y + 1 < m.size + kQuiet && !m.at(x, y + 1);
      out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    out += '\n';
  }
  return out;
}

}  // namespace party_server
