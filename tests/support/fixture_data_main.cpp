// Lays out the made-up data directory the end-to-end tests play with, for
// trying the game by hand before real content is built.
// usage: torvanel-fixture-data DIR [QUESTIONS]
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/fixtures.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: torvanel-fixture-data DIR [QUESTIONS]\n";
    return 2;
  }
  int count = argc == 3 ? std::atoi(argv[2]) : 100;
  if (count < 1 || count > 600) {
    std::cerr << "torvanel-fixture-data: QUESTIONS must be 1 to 600\n";
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  testing_support::WriteDataDirectory(argv[1], count);
  return 0;
}
