// Whole games through torvanel-sim in a temporary directory, with the
// screens, the sound log and how the run ended; and the times of a turn.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/support/run_program.h"

namespace game_play {

using testing_support::ReadFile;
using testing_support::Result;
using testing_support::RunProgram;
using testing_support::TempDir;

inline const std::string kSim = TORVANEL_SIM;

struct Screen {
  int tick = 0;
  std::vector<std::string> rows;  // 25 rows of text, then 25 of attributes
  std::string Text(int row) const { return rows[static_cast<std::size_t>(row - 1)]; }
  // The cells of a row, columns from..to, as text (the rows are UTF-8).
  std::string Attrs(int row, int col, int n) const {
    return rows[static_cast<std::size_t>(row + 24)].substr(static_cast<std::size_t>((col - 1) * 2),
                                                           static_cast<std::size_t>(2 * n));
  }
};

inline std::vector<Screen> Screens(const std::string& out) {
  std::vector<Screen> screens;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("--- tick ", 0) == 0) {
      screens.emplace_back();
      screens.back().tick = std::stoi(line.substr(9));
    } else if (!screens.empty()) {
      screens.back().rows.push_back(line);
    }
  }
  return screens;
}

struct Outcome {
  Result result;
  std::vector<Screen> screens;
  std::string sound;
};

// One player JOE with the sound off: no sound prompt and no player prompts,
// so the script starts at the opening screen.
inline Outcome Play(const TempDir& dir, const std::string& keys,
                    std::vector<std::string> words = {"nosound", "p:joe"}) {
  std::vector<std::string> argv = {kSim, "--keys", "-", "--attrs", "--sound", "sound.log", "--"};
  argv.insert(argv.end(), words.begin(), words.end());
  Outcome run;
  run.result = RunProgram(argv, keys, dir.path());
  run.screens = Screens(run.result.out);
  run.sound = ReadFile(dir.File("sound.log"));
  return run;
}

// To the first turn's spinner: a key on the opening screen, a key at the turn
// prompt; the spinner then starts at the moment that key is taken.
inline const char kToSpinner[] = "Enter\nkey x\n";

// The spinner stops when the key is found at the poll of step p (p ticks of
// pause and p of tick), on position p + 9; the slow-down takes 54 ticks and
// the question's countdown starts 87 ticks after that. A key already waiting
// is found at the first step's poll, two ticks in.
inline std::string StopAt(int litPosition) {
  return "wait " + std::to_string(2 * litPosition - 1) + "\nkey s\n";
}
inline constexpr int kToCountdown = 2 + 54 + 87;

}  // namespace game_play
