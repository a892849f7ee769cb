// Runs a piece of the game in this process on the simulated PC, with a key
// script, and hands back what came out: the screens written, the sound log
// and how the run ended. For the tests of game/, data/ and help/.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/machine.h"
#include "host/sim/script.h"
#include "host/sim/sim_host.h"

namespace simrun {

// One screen as torvanel-sim writes it, with the cursor shape at that moment.
struct Screen {
  std::string header;
  std::vector<std::string> rows;   // 25 rows of CP437 bytes, 80 each
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits
  int cursorFirst = 0, cursorLast = 0;
  bool cursorVisible = false;

  // Attribute of a cell, 1-based.
  int Attr(int row, int col) const {
    return std::stoi(
        attrs[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(col - 1) * 2, 2),
        nullptr, 16);
  }
};

struct Result {
  std::vector<Screen> screens;  // the last is the final screen
  std::string sound;
  std::string errors;  // what the run wrote to standard error
  sim::Ending ending;
};

// Notes the cursor shape each time a screen is written.
class ScreenSink : public std::stringbuf {
 public:
  std::vector<console::Machine> states;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n >= 3 && std::string_view(s, 3) == "---") states.push_back(console::PC());
    return std::stringbuf::xsputn(s, n);
  }
};

inline std::vector<Screen> SplitScreens(const std::string& text,
                                        const std::vector<console::Machine>& states) {
  std::vector<Screen> screens;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("---", 0) != 0) continue;
    Screen s;
    s.header = line;
    for (int r = 0; r < console::kRows && std::getline(in, line); ++r) {
      s.rows.push_back(console::Utf8ToCp437(line).value_or(line));
    }
    for (int r = 0; r < console::kRows && std::getline(in, line); ++r) s.attrs.push_back(line);
    if (screens.size() < states.size()) {
      const console::Machine& m = states[screens.size()];
      s.cursorFirst = m.cursorFirstLine;
      s.cursorLast = m.cursorLastLine;
      s.cursorVisible = m.cursorVisible;
    }
    screens.push_back(std::move(s));
  }
  return screens;
}

// Runs `entry` under a script (the key script of torvanel-sim); screens are
// written with their attributes. The command tail is set before the run.
inline Result Run(void (*entry)(), std::string_view script, bool mono = false,
                  std::string commandTail = {}) {
  sim::Options options;
  sim::ScriptError error;
  EXPECT_TRUE(sim::ParseScript(script, options.script, error)) << error.line << ": " << error.what;
  ScreenSink sink;
  std::ostream screens(&sink);
  std::ostringstream sound;
  options.screens = &screens;
  options.sound = &sound;
  options.attrs = true;
  options.mono = mono;
  sim::Begin(options);
  console::PC().commandTail = std::move(commandTail);

  std::ostringstream errors;
  std::streambuf* oldErr = std::cerr.rdbuf(errors.rdbuf());
  Result result;
  result.ending = sim::Run(entry);
  std::cerr.rdbuf(oldErr);
  result.screens = SplitScreens(sink.str(), sink.states);
  result.sound = sound.str();
  result.errors = errors.str();
  return result;
}

}  // namespace simrun
