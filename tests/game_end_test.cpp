// The end of a game through torvanel-sim: the winner, play again, the exit
// question, and the files each way leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "tests/game_play.h"

namespace {

using namespace testing_support;
using namespace game_play;

// A turn answered right (position n's letter is A, B, C, D in turn) at
// `after` ticks into the countdown, worth 100.
std::string RightAnswer(int position, int after) {
  return "key x\npress key s\nwait " + std::to_string(kToCountdown + after) + "\nkey " +
         static_cast<char>('a' + (position - 1) % 4) + "\n";
}

const char* const kNames[] = {"ANN", "BOB", "CY", "DEE"};

struct WinnerCase {
  const char* name;
  std::vector<int> after;  // each player's answer time: 5 gains 100, 25 gains 95
  const char* winner;
};

void PrintTo(const WinnerCase& c, std::ostream* os) {
  *os << c.name;
}

class Winner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(Winner, IsTheFirstOfTheHighestScores) {
  const WinnerCase& c = GetParam();
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  std::string keys = "Enter\nkey " + std::to_string(c.after.size()) + "\n";
  for (std::size_t p = 0; p < c.after.size(); ++p)
    keys += std::string("type ") + kNames[p] + "\nEnter\n";
  for (std::size_t p = 0; p < c.after.size(); ++p) {
    keys += RightAnswer(static_cast<int>(p) + 1, c.after[p]);
  }
  keys += "Esc\nwait 30\nscreen\n";
  Outcome run = Play(dir, keys, {"nosound"});
  ASSERT_GE(run.screens.size(), 1u) << run.result.err;
  const Screen& box = run.screens[0];
  EXPECT_NE(box.Text(12).find("And the winner is"), std::string::npos);
  EXPECT_NE(box.Text(14).find("Play again (Y/N)"), std::string::npos);
  // Centred: 40 - 3/2 rounded half to even is column 38; the frame's
  // character at column 25 before it is three bytes of UTF-8.
  std::string row = box.Text(13);
  std::size_t at = row.find(c.winner);
  ASSERT_NE(at, std::string::npos) << row;
  EXPECT_EQ(at - 2, 37u) << row;
}

INSTANTIATE_TEST_SUITE_P(Table, Winner,
                         ::testing::Values(WinnerCase{"single", {25}, "ANN"},
                                           WinnerCase{"tieGoesToTheLowestNumber", {5, 5}, "ANN"},
                                           WinnerCase{"firstOfTheTwoHighest", {25, 5, 5}, "BOB"},
                                           WinnerCase{"aLowerScoreBetween", {5, 25, 5}, "ANN"},
                                           WinnerCase{"theLastAlone", {25, 25, 25, 5}, "DEE"}),
                         [](const auto& p) { return std::string(p.param.name); });

std::string Word(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string IdentityOrderBytes(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    float f = static_cast<float>(i);
    char b[4];
    std::memcpy(b, &f, 4);
    bytes.append(b, 4);
  }
  return bytes;
}

TEST(PlayAgain, KeepsTheOrderAtPosition60AndDrawsANewOneAt61) {
  for (int turns : {1, 2}) {
    TempDir dir;
    WriteDataDirectory(dir.path(), 100);
    WritePosition(dir.File("TORVANEL.CFG"), 59);  // the stored order is kept from 59
    std::string keys = "Enter\n";
    for (int t = 0; t < turns; ++t) keys += RightAnswer(59 + t, 5);
    keys += "Esc\nkey y\nwait 100\nAltN\nscreen\n";
    Outcome run = Play(dir, keys);
    ASSERT_GE(run.screens.size(), 1u) << run.result.err;
    std::string label = run.screens[0].Text(24).substr(33, 12);
    std::string order = ReadFile(dir.File("TORVANEL.QUE"));
    if (turns == 1) {
      EXPECT_EQ(label, "Record #  60");
      EXPECT_EQ(ReadFile(dir.File("TORVANEL.CFG")), Word(60));
      EXPECT_EQ(order, IdentityOrderBytes(100));
    } else {
      EXPECT_EQ(label, "Record #   1");
      EXPECT_EQ(ReadFile(dir.File("TORVANEL.CFG")), Word(1));
      EXPECT_NE(order, IdentityOrderBytes(100));
      std::vector<float> slots(100);
      ASSERT_EQ(order.size(), 400u);
      std::memcpy(slots.data(), order.data(), 400);
      std::sort(slots.begin(), slots.end());
      for (int i = 0; i < 100; ++i) EXPECT_EQ(slots[static_cast<std::size_t>(i)], i + 1.0f);
    }
    // The new game starts with the old scores cleared.
    EXPECT_EQ(run.screens[0].Text(21).substr(18, 38), std::string(38, ' '));
  }
}

const std::string kEmptyTable = [] {
  std::string t;
  for (int i = 0; i < 5; ++i) t += "\r\n 0 \r\n";
  return t;
}();

struct ExitCase {
  const char* name;
  const char* answer;  // at position 1, whose letter is A
  const char* keys;    // at the end of the game
  std::string position;
  std::string highScores;  // "-" for no file
  const char* finalText;   // on the final screen
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitQuestion : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitQuestion, StoresOnlyOnTheWayOut) {
  const ExitCase& c = GetParam();
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  std::string keys = std::string("Enter\nkey x\npress key s\nwait ") +
                     std::to_string(kToCountdown + 5) + "\n" + c.answer + "\n" + c.keys + "\n";
  Outcome run = Play(dir, keys);
  ASSERT_GE(run.screens.size(), 1u) << run.result.err;
  EXPECT_EQ(ReadFile(dir.File("TORVANEL.CFG")), c.position);
  if (c.highScores == "-") {
    EXPECT_FALSE(std::ifstream(dir.File("TORVANEL.WIN")).good());
  } else {
    EXPECT_EQ(ReadFile(dir.File("TORVANEL.WIN")), c.highScores);
  }
  bool shown = false;
  for (int row = 1; row <= 25; ++row) {
    shown = shown || run.screens.back().Text(row).find(c.finalText) != std::string::npos;
  }
  EXPECT_TRUE(shown) << c.finalText;
}

INSTANTIATE_TEST_SUITE_P(Table, ExitQuestion,
                         ::testing::Values(
                             // No one scored: the exit question at once. N plays on at position 2
                             // and stores nothing.
                             ExitCase{"noStoresNothing", "key b\nEnter",
                                      "Esc\nkey n\nwait 50\nAltN", Word(1), "-", "Record #   2"},
                             ExitCase{"yesLeaves", "key b\nEnter", "Esc\nkey y", Word(2),
                                      kEmptyTable, "Thanks for Playing TORVANEL 95"},
                             ExitCase{"escapeLeaves", "key b\nEnter", "Esc\nEsc", Word(2),
                                      kEmptyTable, "Thanks for Playing TORVANEL 95"},
                             // A winner first; N there goes on to the exit question.
                             ExitCase{"afterTheWinner", "key a", "Esc\nkey n\nkey y", Word(2),
                                      "JOE\r\n 100 \r\n" + kEmptyTable.substr(7),
                                      "Thanks for Playing TORVANEL 95"}),
                         [](const auto& p) { return std::string(p.param.name); });

// docs/examples/four_players.keys split at its comments: the start (the
// sound and the players), one game of ten rounds, the end (leave).
struct Example {
  std::string start, game, end;
};

Example ReadExample() {
  std::string text = ReadFile(TORVANEL_SOURCE_DIR "/docs/examples/four_players.keys");
  std::size_t game = text.find("# round 1, ANN");
  std::size_t end = text.find("# The winner");
  EXPECT_NE(game, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  return {text.substr(0, game), text.substr(game, end - game), text.substr(end)};
}

const char kFirstGameTable[] =
    "ANN\r\n 3800 \r\nCY\r\n 1450 \r\nBOB\r\n 1350 \r\n\r\n 0 \r\n\r\n 0 \r\n";

TEST(FourPlayers, TenRoundsToTheWinnerThenPlayAgain) {
  Example example = ReadExample();
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  Outcome run =
      Play(dir, example.start + example.game + "wait 100\nscreen\nkey y\nwait 100\nscreen\n", {});
  ASSERT_GE(run.screens.size(), 2u) << run.result.err;
  EXPECT_NE(run.screens[0].Text(13).find("ANN"), std::string::npos);
  EXPECT_NE(run.screens[0].Text(25).find("Round 10"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("TORVANEL.CFG")), Word(41));
  EXPECT_EQ(ReadFile(dir.File("TORVANEL.WIN")), kFirstGameTable);
  // The next game: ANN's turn, the scores and the round label cleared.
  const Screen& next = run.screens[1];
  EXPECT_EQ(next.Text(3).substr(19, 34), "ANN, hit any key to start spinner.");
  EXPECT_EQ(next.Text(21).substr(18, 38), std::string(38, ' '));
  EXPECT_EQ(next.Text(25).substr(0, 9), std::string(9, ' '));
}

TEST(FourPlayers, TwoGamesInARowThenLeave) {
  Example example = ReadExample();
  TempDir dir;
  WriteDataDirectory(dir.path(), 100);
  // Position 41 asks question 41, whose letter is question 1's: the second
  // game plays as the first.
  Outcome run = Play(
      dir, example.start + example.game + "wait 100\nkey y\n" + example.game + example.end, {});
  ASSERT_GE(run.screens.size(), 3u) << run.result.err;
  EXPECT_EQ(run.result.status, 0);
  EXPECT_NE(run.screens[0].Text(13).find("ANN"), std::string::npos);
  for (const char* score : {"3,800", "1,350", "1,450"}) {
    EXPECT_NE(run.screens[0].Text(21).find(score), std::string::npos) << score;
  }
  EXPECT_EQ(ReadFile(dir.File("TORVANEL.CFG")), Word(81));
  EXPECT_EQ(ReadFile(dir.File("TORVANEL.WIN")),
            "ANN\r\n 3800 \r\nANN\r\n 3800 \r\nCY\r\n 1450 \r\nCY\r\n 1450 \r\nBOB\r\n 1350 \r\n");
  EXPECT_TRUE(std::any_of(run.screens.begin(), run.screens.end(), [](const Screen& screen) {
    return screen.Text(9).find("Thanks for Playing TORVANEL 95") != std::string::npos;
  }));
}

}  // namespace
