// For the tests: torvanel run in a real terminal, tmux, on a server of its
// own, with what it showed read back cell by cell.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/machine.h"
#include "host/terminal/colours.h"
#include "tests/support/run_program.h"

// Where tmux is missing, a test of a real terminal is skipped, not failed.
#define SKIP_WITHOUT_TMUX()                                 \
  do {                                                      \
    if (::terminal::testing::TmuxSession::Tmux().empty()) { \
      GTEST_SKIP() << "tmux is not installed";              \
    }                                                       \
  } while (false)

namespace terminal::testing {

inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Polls until `done` holds or the time is up; on a loaded machine a run may
// take seconds to start.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
  auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

// One cell as a terminal shows it: its character (UTF-8) and colours
// (0xRRGGBB, -1 for the terminal's default).
struct Cell {
  std::string glyph;
  int fg = -1, bg = -1;
  bool operator==(const Cell&) const = default;
};
using Cells = std::vector<std::vector<Cell>>;

inline int Packed(Rgb c) {
  return (c.r << 16) | (c.g << 8) | c.b;
}

// The screen torvanel-sim writes (25 rows of text, 25 of attributes) as a
// 24-bit terminal shows it with blinking off.
inline Cells CellsOfSimScreen(const std::vector<std::string>& lines) {
  Cells cells;
  for (int r = 0; r < console::kRows && r + console::kRows < static_cast<int>(lines.size()); ++r) {
    std::vector<Cell> row;
    const std::string& text = lines[static_cast<std::size_t>(r)];
    const std::string& attrs = lines[static_cast<std::size_t>(r + console::kRows)];
    std::size_t at = 0;
    for (int c = 0; c < console::kCols && at < text.size(); ++c) {
      std::size_t from = at;
      console::DecodeUtf8(text, at);
      int attr = std::stoi(attrs.substr(static_cast<std::size_t>(c) * 2, 2), nullptr, 16);
      row.push_back({text.substr(from, at - from), Packed(VgaColour(attr & 15)),
                     Packed(VgaColour((attr >> 4) & 7))});
    }
    cells.push_back(row);
  }
  return cells;
}

// The last screen of torvanel-sim's output: its header and its lines.
inline std::vector<std::string> LastSimScreen(const std::string& out,
                                              std::string* header = nullptr) {
  std::vector<std::string> lines;
  std::size_t at = out.rfind("--- tick ");
  if (at == std::string::npos) return lines;
  std::size_t end = out.find('\n', at);
  if (header) *header = out.substr(at, end - at);
  for (at = end + 1; at < out.size();) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// capture-pane -p -e -N: text with SGR sequences, trailing blanks kept.
inline Cells ParseCapture(const std::string& text) {
  Cells cells;
  std::vector<Cell> row;
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\n') {
      cells.push_back(row);
      row.clear();
      ++i;
      continue;
    }
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end =
          text.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> p;
        std::string params = text.substr(i + 2, end - i - 2);
        for (std::size_t a = 0; a <= params.size();) {
          std::size_t b = params.find_first_of(";:", a);
          if (b == std::string::npos) b = params.size();
          p.push_back(b > a ? std::stoi(params.substr(a, b - a)) : 0);
          a = b + 1;
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
          int v = p[k];
          if (v == 0) fg = bg = -1;
          if (v == 39) fg = -1;
          if (v == 49) bg = -1;
          if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
            int rgb = (p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4];
            (v == 38 ? fg : bg) = rgb;
            k += 4;
          }
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t from = i;
    console::DecodeUtf8(text, i);
    if (i == from) ++i;
    row.push_back({text.substr(from, i - from), fg, bg});
  }
  if (!row.empty()) cells.push_back(row);
  return cells;
}

// Where two screens differ, for a failure message.
inline std::string Differences(const Cells& want, const Cells& got) {
  std::string out;
  int shown = 0;
  for (std::size_t r = 0; r < want.size(); ++r) {
    if (r >= got.size()) return out + "row " + std::to_string(r + 1) + " missing\n";
    if (want[r].size() != got[r].size())
      out += "row " + std::to_string(r + 1) + ": " + std::to_string(got[r].size()) + " cells\n";
    for (std::size_t c = 0; c < want[r].size() && c < got[r].size() && shown < 12; ++c) {
      const Cell &w = want[r][c], &g = got[r][c];
      if (w == g) continue;
      char line[160];
      std::snprintf(line, sizeof line, "%zu,%zu: want '%s' %06X/%06X got '%s' %06X/%06X\n", r + 1,
                    c + 1, w.glyph.c_str(), w.fg, w.bg, g.glyph.c_str(), g.fg, g.bg);
      out += line;
      ++shown;
    }
  }
  return out;
}

// A tmux server of its own with one session that runs a shell script.
class TmuxSession {
 public:
  static std::string Tmux() { return FindOnPath("tmux"); }

  // The server's socket lies in the session's directory, removed with it.
  TmuxSession(const std::string& script, int cols = 80, int rows = 25)
      : socket_(dir_.File("tmux")) {
    std::ofstream(dir_.File("run.sh")) << "#!/bin/sh\n" << script;
    std::filesystem::permissions(dir_.File("run.sh"), std::filesystem::perms::owner_all);
    // tmux takes its idea of UTF-8 from the locale of its client.
    setenv("LC_ALL", "C.UTF-8", 1);
    started_ = Run({"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows),
                    dir_.File("run.sh")})
                   .status == 0;
  }
  ~TmuxSession() { Run({"kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  const testing_support::TempDir& dir() const { return dir_; }

  testing_support::Result Run(std::vector<std::string> args) const {
    args.insert(args.begin(), {Tmux(), "-u", "-f", "/dev/null", "-S", socket_});
    return testing_support::RunProgram(args);
  }
  std::string Capture() const { return Run({"capture-pane", "-p", "-e", "-N"}).out; }
  std::string Display(const std::string& format) const {
    std::string out = Run({"display-message", "-p", format}).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void Keys(std::vector<std::string> keys) const {
    keys.insert(keys.begin(), "send-keys");
    Run(keys);
  }
  // How many times the game has started to wait for a key (TORVANEL_KEYWAITS).
  std::size_t KeyWaits() const {
    std::error_code ec;
    std::uintmax_t n = std::filesystem::file_size(dir_.File("keywaits"), ec);
    return ec ? 0 : static_cast<std::size_t>(n);
  }
  // A file the script writes, once it is there whole.
  bool WaitForFile(const std::string& name, std::string& text) const {
    return WaitFor([&] {
      if (!std::filesystem::exists(dir_.File(name))) return false;
      text = ReadText(dir_.File(name));
      return !text.empty() && text.back() == '\n';
    });
  }

 private:
  testing_support::TempDir dir_;
  std::string socket_;
  bool started_ = false;
};

// The script that runs torvanel in DIR with the environment ENV (words
// VAR=VALUE): the terminal's modes before and after, its process id, its
// standard error and status in files of the session's directory.
inline std::string TorvanelScript(const std::string& torvanel, const std::string& dir,
                                  const std::string& env, const std::string& args = "") {
  // The script lives on when Ctrl+C or Ctrl+Backslash ends the game.
  return "trap : INT QUIT\n"
         "d=\"$(dirname \"$0\")\"\n"
         "cd '" +
         dir +
         "'\n"
         "stty -g > \"$d/before\"\n"
         "sh -c 'echo $$ > \"$0/pid\"; shift; exec \"$@\"' \"$d\" -- env -u NO_COLOR -u COLORTERM "
         "LC_ALL=C.UTF-8 XDG_DATA_HOME=\"$d/xdg\" TORVANEL_VOLUME=0 TORVANEL_BLINK=off "
         "TORVANEL_KEYWAITS=\"$d/keywaits\" " +
         env + " '" + torvanel + "' " + args +
         " 2> \"$d/err\"\n"
         "echo $? > \"$d/status.part\"; mv \"$d/status.part\" \"$d/status\"\n"
         "stty -g > \"$d/after\"\n"
         "exec sleep 600\n";
}

}  // namespace terminal::testing
