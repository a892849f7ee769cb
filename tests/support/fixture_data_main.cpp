// Lays out the made-up data directory the end-to-end tests play with, for
// trying the game by hand before real content is built.
// usage: torvanel-fixture-data DIR [QUESTIONS [LETTER]]
// (LETTER: every question's correct letter, for scripts that loop games)
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/fixtures.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: torvanel-fixture-data DIR [QUESTIONS [LETTER]]\n";
    return 2;
  }
  int count = argc >= 3 ? std::atoi(argv[2]) : 100;
  char letter = 0;
  if (argc == 4) {
    std::string l = argv[3];
    if (l.size() != 1 || l[0] < 'A' || l[0] > 'D') {
      std::cerr << "torvanel-fixture-data: LETTER must be one of A to D\n";
      return 2;
    }
    letter = l[0];
  }
  if (count < 1 || count > 600) {
    std::cerr << "torvanel-fixture-data: QUESTIONS must be 1 to 600\n";
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  testing_support::WriteDataDirectory(argv[1], count, letter);
  return 0;
}
