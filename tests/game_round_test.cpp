// Whole turns and games through torvanel-sim, over made-up data whose
// correct letters are known (question n's letter cycles A, B, C, D) and an
// identity order, so position n asks question n.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/fixtures.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

const std::string kSim = TORVANEL_SIM;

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

std::vector<Screen> Screens(const std::string& out) {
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
Outcome Play(const TempDir& dir, const std::string& keys,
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
const char kToSpinner[] = "Enter\nkey x\n";

// The spinner stops when the key is found at the poll of step p (p ticks of
// pause and p of tick), on position p + 9; the slow-down takes 54 ticks and
// the question's countdown starts 87 ticks after that. A key already waiting
// is found at the first step's poll, two ticks in.
std::string StopAt(int litPosition) {
  return "wait " + std::to_string(2 * litPosition - 1) + "\nkey s\n";
}
constexpr int kToCountdown = 2 + 54 + 87;

TEST(Spinner, WorthByThePositionLitAtTheKey) {
  struct Case {
    std::string stop;
    const char* worth;
  } cases[] = {
      {"press key s\n", "100"},  // already waiting: position 1 is lit
      {StopAt(18), "1000"},     {StopAt(9), "250"},
      {StopAt(6), "750"},       {"wait 11\npress F1\n", "750"},  // any key but Escape stops it
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteDataDirectory(dir.path(), 100);
    Outcome run = Play(dir, kToSpinner + c.stop + "wait 60\nscreen\n");
    ASSERT_GE(run.screens.size(), 1u) << run.result.err;
    EXPECT_NE(
        run.screens[0].Text(3).find(std::string("OK JOE, here's your ") + c.worth + " pointer."),
        std::string::npos)
        << c.stop << "\n"
        << run.screens[0].Text(3);
  }
}

TEST(Spinner, LightsOnePositionAtATimeAndSlowsOverNine) {
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  // Screens at the fast spin's third step and after the stop.
  Outcome run =
      Play(dir, std::string(kToSpinner) + "wait 5\nscreen\nwait 0\nkey s\nwait 53\nscreen\n");
  ASSERT_GE(run.screens.size(), 2u) << run.result.err;
  const Screen& fast = run.screens[0];
  EXPECT_EQ(fast.Text(3).substr(19, 28), "Hit any key to stop spinner.");
  EXPECT_EQ(fast.Attrs(6, 68, 4), "70707070");  // position 3 lit
  EXPECT_EQ(fast.Attrs(5, 68, 4), "07070707");
  // Stopped at step 3 (position 3 lit): the light ends on position 12.
  const Screen& stopped = run.screens[1];
  EXPECT_EQ(stopped.Attrs(15, 68, 4), "70707070");
  EXPECT_EQ(stopped.Attrs(14, 68, 4), "07070707");
}

struct AnswerCase {
  const char* name;
  int after;        // ticks after the countdown starts
  const char* key;  // the script line
  const char* score;
};

class Countdown : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Countdown, ScoresTheAnswerByItsStep) {
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);  // question 1: letter A
  const AnswerCase& c = GetParam();
  std::string keys = std::string(kToSpinner) + "press key s\n" + "wait " +
                     std::to_string(kToCountdown + c.after) + "\n" + c.key + "\nwait 200\nscreen\n";
  Outcome run = Play(dir, keys);
  ASSERT_GE(run.screens.size(), 1u) << run.result.err;
  EXPECT_EQ(run.screens[0].Text(21).substr(18, 6), c.score) << run.screens[0].Text(21);
}

INSTANTIATE_TEST_SUITE_P(Table, Countdown,
                         ::testing::Values(AnswerCase{"atFirstPoll", 0, "key a", "   100"},
                                           AnswerCase{"inStep1", 7, "key a", "   100"},
                                           AnswerCase{"atStep1sEnd", 19, "key a", "   100"},
                                           AnswerCase{"inStep2", 20, "key a", "    95"},
                                           AnswerCase{"inStep20", 19 * 19 + 3, "key a", "     5"},
                                           AnswerCase{"wrong", 5, "key b", "     0"},
                                           AnswerCase{"shiftedLetterIsWrong", 5, "key A",
                                                      "     0"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Countdown, TypedAheadLetterIsJudgedAtTheFirstPoll) {
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  // Pressed during the answer preview, before the bar starts and before Caps
  // Lock is on: Shift+a gives the capital that question 1 wants.
  Outcome run =
      Play(dir, std::string(kToSpinner) + "press key s\nwait 80\npress key A\nwait 300\nscreen\n");
  ASSERT_GE(run.screens.size(), 1u) << run.result.err;
  EXPECT_EQ(run.screens[0].Text(21).substr(18, 6), "   100");
}

}  // namespace
