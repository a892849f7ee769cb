#include "libs/party/screen_state.h"

namespace party {

namespace {

std::uint8_t Byte(std::string_view m, std::size_t at) {
  return static_cast<std::uint8_t>(m[at]);
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

std::string HeaderBytes(std::uint8_t kind, const ScreenHeader& h) {
  std::string out;
  out.reserve(kHeaderBytes);
  out += static_cast<char>(kind);
  Put16(out, h.sequence & 0xFFFF);
  Put16(out, h.sequence >> 16);
  for (std::uint8_t b :
       {h.cursorRow, h.cursorColumn, h.cursorFlags, h.scanFirst, h.scanLast, h.blink}) {
    out += static_cast<char>(b);
  }
  Put16(out, h.tone);
  return out;
}

ScreenHeader ReadHeader(std::string_view m) {
  ScreenHeader h;
  h.sequence =
      static_cast<std::uint32_t>(Byte(m, 1)) | static_cast<std::uint32_t>(Byte(m, 2)) << 8 |
      static_cast<std::uint32_t>(Byte(m, 3)) << 16 | static_cast<std::uint32_t>(Byte(m, 4)) << 24;
  h.cursorRow = Byte(m, 5);
  h.cursorColumn = Byte(m, 6);
  h.cursorFlags = Byte(m, 7);
  h.scanFirst = Byte(m, 8);
  h.scanLast = Byte(m, 9);
  h.blink = Byte(m, 10);
  h.tone = static_cast<std::uint16_t>(Byte(m, 11) | Byte(m, 12) << 8);
  return h;
}

}  // namespace

std::string WriteWholeScreen(const ScreenHeader& header, std::string_view cells) {
  std::string out = HeaderBytes(kKindWhole, header);
  out.append(cells.substr(0, 2 * kCells));
  out.resize(kWholeBytes, '\0');
  return out;
}

std::string WriteChanges(const ScreenHeader& header, const std::vector<Run>& runs) {
  std::string out = HeaderBytes(kKindChanges, header);
  for (const Run& run : runs) {
    Put16(out, static_cast<unsigned>(run.first));
    out += static_cast<char>(run.cells.size() / 2);
    out += run.cells;
  }
  return out;
}

std::string_view CheckScreenMessage(std::string_view m) {
  if (m.size() > kScreenMessageMax) return "a screen message is at most 8192 bytes";
  if (m.empty() || (Byte(m, 0) != kKindWhole && Byte(m, 0) != kKindChanges)) {
    return "a screen message is of kind 1 or 2";
  }
  if (m.size() < kHeaderBytes) return "a screen message is too short";
  ScreenHeader h = ReadHeader(m);
  if (h.cursorRow < 1 || h.cursorRow > kRows || h.cursorColumn < 1 || h.cursorColumn > kColumns) {
    return "the cursor is outside the screen";
  }
  if ((h.cursorFlags & ~1u) != 0 || h.scanFirst > 31 || h.scanLast > 31 || (h.blink & ~3u) != 0) {
    return "a screen message's cursor or blink byte is out of range";
  }
  if (Byte(m, 0) == kKindWhole) {
    if (m.size() != kWholeBytes) return "a whole screen is 4013 bytes";
    return {};
  }
  std::size_t at = kHeaderBytes;
  while (at < m.size()) {
    if (m.size() - at < 3) return "a run is cut short";
    unsigned first = Byte(m, at) | static_cast<unsigned>(Byte(m, at + 1)) << 8;
    unsigned count = Byte(m, at + 2);
    if (count == 0) return "a run has 1 to 255 cells";
    if (first + count > static_cast<unsigned>(kCells)) return "a run goes outside the screen";
    at += 3;
    if (m.size() - at < 2 * count) return "a run is cut short";
    at += 2 * count;
  }
  return {};
}

ScreenState::ScreenState() {
  for (std::size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

std::string_view ScreenState::Apply(std::string_view m) {
  std::string_view why = CheckScreenMessage(m);
  if (!why.empty()) return why;
  ScreenHeader h = ReadHeader(m);
  bool whole = Byte(m, 0) == kKindWhole;
  bool restart = restartAllowed_ && whole && h.sequence == 1;
  if (!hasScreen_) {
    if (!whole) return "the first screen message is a whole screen";
    if (h.sequence != 1) return "the first screen message is numbered 1";
  } else if (!restart && h.sequence != header_.sequence + 1) {
    return "screen messages are numbered one more each";
  }
  restartAllowed_ = false;
  hasScreen_ = true;
  header_ = h;
  if (whole) {
    m.substr(kHeaderBytes).copy(cells_.data(), cells_.size());
    return {};
  }
  for (std::size_t at = kHeaderBytes; at < m.size();) {
    std::size_t first = Byte(m, at) | static_cast<std::size_t>(Byte(m, at + 1)) << 8;
    std::size_t count = Byte(m, at + 2);
    m.substr(at + 3, 2 * count).copy(cells_.data() + 2 * first, 2 * count);
    at += 3 + 2 * count;
  }
  return {};
}

std::string ScreenState::WholeMessage() const {
  return WriteWholeScreen(header_, Cells());
}

}  // namespace party
