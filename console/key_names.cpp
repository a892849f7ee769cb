#include "console/key_names.h"

#include <array>
#include <string>

namespace console {

namespace {

struct Named {
  std::string_view name;
  Key key;
};

constexpr std::array<Named, 19> kNamed = {{
    {"Esc", {27, 1}},       {"Enter", {13, 28}},     {"Tab", {9, 15}},      {"BackTab", {0, 15}},
    {"Backspace", {8, 14}}, {"Space", {32, 57}},     {"Up", {0, 72}},       {"Down", {0, 80}},
    {"Left", {0, 75}},      {"Right", {0, 77}},      {"Home", {0, 71}},     {"End", {0, 79}},
    {"PgUp", {0, 73}},      {"PgDn", {0, 81}},       {"Ins", {0, 82}},      {"Del", {0, 83}},
    {"CtrlLeft", {0, 115}}, {"CtrlRight", {0, 116}}, {"CtrlEnd", {0, 117}},
}};

// Scan codes of the letter keys, a to z.
constexpr std::array<std::uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                      36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                      31, 20, 22, 47, 17, 45, 21, 44};

// Scan codes of the other printable characters 32-126 on a US keyboard
// (letters are filled in from kLetterScan).
constexpr std::string_view kPunct = " !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~";
constexpr std::array<std::uint8_t, 43> kPunctScan = {
    57, 2, 40, 4,  5,  6,  8,  40, 10, 11, 9, 13, 51, 12, 52, 53, 11, 2,  3,  4,  5, 6,
    7,  8, 9,  10, 39, 39, 51, 13, 52, 53, 3, 26, 43, 27, 7,  12, 41, 26, 43, 27, 41};

}  // namespace

std::optional<Key> NamedKey(std::string_view name) {
  for (const Named& n : kNamed) {
    if (n.name == name) return n.key;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10 && !(name.size() == 3 && name[1] == '0')) {
      return Key{0, static_cast<std::uint8_t>(58 + n)};
    }
    return std::nullopt;
  }
  if (name.size() == 4 && name.substr(0, 3) == "Alt" && name[3] >= 'A' && name[3] <= 'Z') {
    return Key{0, kLetterScan[static_cast<std::size_t>(name[3] - 'A')]};
  }
  return std::nullopt;
}

Key KeyForChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return {ch, kLetterScan[static_cast<std::size_t>(ch - 'a')]};
  if (ch >= 'A' && ch <= 'Z') return {ch, kLetterScan[static_cast<std::size_t>(ch - 'A')]};
  auto at = kPunct.find(static_cast<char>(ch));
  if (ch != 0 && at != std::string_view::npos) return {ch, kPunctScan[at]};
  if (ch == 8) return {8, 14};
  if (ch == 9) return {9, 15};
  if (ch == 13) return {13, 28};
  if (ch == 27) return {27, 1};
  return {ch, 0};
}

}  // namespace console
