#include "tools/screen/png_write.h"

#include <zlib.h>

#include <cstdlib>

namespace tools {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

std::uint32_t Get32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void Chunk(std::string& out, std::string_view type, std::string_view data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  Put32(out, Crc(body));
}

int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::string EncodePng(const PalettePicture& p) {
  std::string header;
  Put32(header, static_cast<std::uint32_t>(p.width));
  Put32(header, static_cast<std::uint32_t>(p.height));
  header +=
      std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, deflate, no filter, no interlace
  std::string palette;
  for (const Rgb& c : p.palette)
    palette += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  std::string raw;
  raw.reserve(static_cast<std::size_t>((p.width + 1) * p.height));
  for (int y = 0; y < p.height; ++y) {
    raw += '\0';
    raw.append(
        reinterpret_cast<const char*>(p.pixels.data()) + static_cast<std::size_t>(y * p.width),
        static_cast<std::size_t>(p.width));
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);

  std::string out(kSignature);
  Chunk(out, "IHDR", header);
  Chunk(out, "PLTE", palette);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  return out;
}

bool DecodePng(std::string_view b, int& width, int& height, std::vector<Rgb>& pixels,
               std::string& problem) {
  if (b.substr(0, 8) != kSignature) return problem = "not a PNG", false;
  std::string header, palette, packed;
  std::size_t at = 8;
  bool ended = false;
  while (!ended) {
    if (at + 12 > b.size()) return problem = "cut short", false;
    std::uint32_t length = Get32(b, at);
    if (length > b.size() - at - 12) return problem = "cut short", false;
    std::string_view body = b.substr(at + 4, length + 4);
    if (Crc(body) != Get32(b, at + 8 + length)) return problem = "a chunk's CRC is wrong", false;
    std::string_view type = body.substr(0, 4), data = body.substr(4);
    if (type == "IHDR") header = data;
    if (type == "PLTE") palette = data;
    if (type == "IDAT") packed += data;
    ended = type == "IEND";
    at += 12 + length;
  }
  if (header.size() != 13 || header.substr(8) != std::string("\x08\x03\x00\x00\x00", 5))
    return problem = "not an 8-bit palette picture", false;
  width = static_cast<int>(Get32(header, 0));
  height = static_cast<int>(Get32(header, 4));
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
    return problem = "sizes out of range", false;
  std::size_t stride = static_cast<std::size_t>(width) + 1;
  uLongf size = static_cast<uLongf>(stride * static_cast<std::size_t>(height));
  std::string raw(size, '\0');
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      size != raw.size()) {
    return problem = "the pixels do not unpack", false;
  }
  pixels.clear();
  std::vector<int> previous(static_cast<std::size_t>(width), 0), row(previous);
  for (int y = 0; y < height; ++y) {
    int filter = static_cast<unsigned char>(raw[static_cast<std::size_t>(y) * stride]);
    for (int x = 0; x < width; ++x) {
      int v = static_cast<unsigned char>(
          raw[static_cast<std::size_t>(y) * stride + 1 + static_cast<std::size_t>(x)]);
      int a = x > 0 ? row[static_cast<std::size_t>(x - 1)] : 0;
      int up = previous[static_cast<std::size_t>(x)];
      int c = x > 0 ? previous[static_cast<std::size_t>(x - 1)] : 0;
      int predicted = filter == 0   ? 0
                      : filter == 1 ? a
                      : filter == 2 ? up
                      : filter == 3 ? (a + up) / 2
                      : filter == 4 ? Paeth(a, up, c)
                                    : -1;
      if (predicted < 0) return problem = "an unknown row filter", false;
      int index = (v + predicted) & 0xFF;
      row[static_cast<std::size_t>(x)] = index;
      if (static_cast<std::size_t>(index) * 3 + 3 > palette.size())
        return problem = "a pixel outside the palette", false;
      pixels.push_back(
          Rgb{static_cast<std::uint8_t>(palette[static_cast<std::size_t>(index) * 3]),
              static_cast<std::uint8_t>(palette[static_cast<std::size_t>(index) * 3 + 1]),
              static_cast<std::uint8_t>(palette[static_cast<std::size_t>(index) * 3 + 2])});
    }
    previous.swap(row);
  }
  return true;
}

}  // namespace tools
