// torvanel-screen-png: the png command of torvanel-screen as a command of its
// own, until the two meet.
#include <iostream>

#include "tools/screen/png_command.h"

int main(int argc, char** argv) {
  return tools::PngCommand({argv + 1, argv + argc}, std::cout, std::cerr);
}
