#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace console {

namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// (character, byte) sorted by character, for the reverse look-up. Byte 0 is
// left out: its glyph is the blank, which is byte 32.
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 255> entries{};
  Reverse() {
    for (int b = 1; b < 256; ++b) {
      entries[static_cast<std::size_t>(b - 1)] = {kGlyphs[static_cast<std::size_t>(b)],
                                                  static_cast<std::uint8_t>(b)};
    }
    std::sort(entries.begin(), entries.end());
  }
};

const Reverse& ReverseTable() {
  static const Reverse table;
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch == U' ') return 32;
  // U+00B7 and U+2219 both have a byte; the middle dot types as 250.
  if (ch == U'\u00B7') return 250;
  const auto& entries = ReverseTable().entries;
  auto it =
      std::lower_bound(entries.begin(), entries.end(), std::pair<char32_t, std::uint8_t>{ch, 0});
  if (it != entries.end() && it->first == ch) return it->second;
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (ch < 0x80) {
    put(ch);
  } else if (ch < 0x800) {
    put(0xC0 | (ch >> 6));
    put(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    put(0xE0 | (ch >> 12));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  } else {
    put(0xF0 | (ch >> 18));
    put(0x80 | ((ch >> 12) & 0x3F));
    put(0x80 | ((ch >> 6) & 0x3F));
    put(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char first = byte(at);
  int extra = first < 0x80         ? 0
              : (first >> 5) == 6  ? 1
              : (first >> 4) == 14 ? 2
              : (first >> 3) == 30 ? 3
                                   : -1;
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t ch = extra == 0 ? first : first & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next >> 6) != 2) {
      ++at;
      return std::nullopt;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  at += static_cast<std::size_t>(extra) + 1;
  if (ch < kSmallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return ch;
}

std::optional<std::string> Utf8ToCp437(std::string_view text, std::size_t* bad) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t start = at;
    auto ch = DecodeUtf8(text, at);
    std::optional<std::uint8_t> b = ch ? UnicodeToCp437(*ch) : std::nullopt;
    if (!b) {
      if (bad) *bad = start;
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*b));
  }
  return out;
}

}  // namespace console
