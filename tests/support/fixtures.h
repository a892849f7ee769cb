// Small data directories for end-to-end tests: banks whose correct letters
// are known, identity orders, recognisable screen images.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Question {
  std::string lines[3];
  std::string answers[4];
  char letter = 'A';
};

// Question n (1-based) of a made-up bank: "Question n" on its first line,
// answers "Answer nA".."Answer nD", the correct letter cycling A, B, C, D.
Question MadeUpQuestion(int n);

void WriteBank(const std::string& path, const std::vector<Question>& questions);
// With `letter` given, every question's correct letter is that one.
void WriteMadeUpBank(const std::string& path, int count, char letter = 0);

// An order file of singles 1..count in order (or the given record numbers).
void WriteOrder(const std::string& path, const std::vector<float>& slots);
void WriteIdentityOrder(const std::string& path, int count);

void WritePosition(const std::string& path, int position);

// A screen image: every cell `fill` in `attr`, with `label` at row 1 column 1
// so a test can tell which image is shown; the game screen keeps the places
// the game writes blank in attribute 0 and the spinner values at column 68.
void WriteImage(const std::string& path, const std::string& label, char fill, int attr);
void WriteGameScreen(const std::string& path);

// A whole playable directory: bank of `count` (every letter `letter` when
// given), identity order, position 1, an opening and a game screen.
void WriteDataDirectory(const std::string& dir, int count, char letter = 0);

std::string ReadFile(const std::string& path);

}  // namespace testing_support
