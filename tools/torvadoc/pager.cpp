#include "tools/torvadoc/pager.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/machine.h"
#include "console/screen.h"

namespace viewer {

namespace {

constexpr int kTabWidth = 8;
constexpr std::string_view kKeysHelp = " Up Down PgUp PgDn Home End: move    Esc: leave";

void AddChar(std::string& line, char32_t ch) {
  if (ch == U'\t') {
    line.append(kTabWidth - line.size() % kTabWidth, ' ');
  } else {
    line += static_cast<char>(console::UnicodeToCp437(ch).value_or('?'));
  }
}

}  // namespace

std::vector<std::string> ManualLines(std::string_view utf8) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  auto endLine = [&] {
    if (line.size() > kTextColumns) line.resize(kTextColumns);
    lines.push_back(std::move(line));
    line.clear();
  };
  while (at < utf8.size() && static_cast<int>(lines.size()) < kMostLines) {
    if (utf8[at] == '\n') {
      ++at;
      endLine();
      continue;
    }
    if (utf8[at] == '\r' && (at + 1 == utf8.size() || utf8[at + 1] == '\n')) {
      ++at;
      continue;
    }
    std::optional<char32_t> ch = console::DecodeUtf8(utf8, at);
    if (line.size() < kTextColumns) AddChar(line, ch.value_or(U'?'));
  }
  if (!line.empty() && static_cast<int>(lines.size()) < kMostLines) endLine();
  return lines;
}

int LastTop(int lineCount) {
  return std::max(0, lineCount - kTextRows);
}

int Scroll(int top, int key, int lineCount) {
  switch (key) {
    case console::key::kUp:
      --top;
      break;
    case console::key::kDown:
      ++top;
      break;
    case console::key::kPgUp:
      top -= kTextRows;
      break;
    case console::key::kPgDn:
      top += kTextRows;
      break;
    case console::key::kHome:
      top = 0;
      break;
    case console::key::kEnd:
      top = LastTop(lineCount);
      break;
    default:
      return top;
  }
  return std::clamp(top, 0, LastTop(lineCount));
}

std::string Position(int top, int lineCount) {
  int first = lineCount == 0 ? 0 : top + 1;
  int last = std::min(top + kTextRows, lineCount);
  return "Lines " + std::to_string(first) + "-" + std::to_string(last) + " of " +
         std::to_string(lineCount);
}

void DrawPage(std::string_view title, const std::vector<std::string>& lines, int top) {
  using console::kCols;
  console::PutText(std::string(kCols, ' '), 1, 1, kTitleAttr);
  title = title.substr(0, kCols - 2);
  console::PutText(title, 1, static_cast<int>(kCols - title.size()) / 2 + 1, kTitleAttr);

  for (int row = 0; row < kTextRows; ++row) {
    std::string text(kCols, ' ');
    std::size_t index = static_cast<std::size_t>(top + row);
    if (index < lines.size()) text.replace(1, lines[index].size(), lines[index]);
    console::PutText(text, row + 2, 1, kTextAttr);
  }

  std::string status(kCols, ' ');
  status.replace(0, kKeysHelp.size(), kKeysHelp);
  std::string where = Position(top, static_cast<int>(lines.size()));
  status.replace(kCols - 1 - where.size(), where.size(), where);
  console::PutText(status, console::kRows, 1, kTitleAttr);
}

}  // namespace viewer
