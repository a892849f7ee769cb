// The png command of torvanel-screen: a picture of a screen.
//
//   png [--font FONT] [--screen N] IMAGE-OR-SIM-SCREEN OUT.png
//   png [--font FONT] --coverage
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// `args` are the words after "png". Exit status: 0 done, 1 bad input or a
// file that cannot be read or written (nothing written then), 2 a bad
// command line.
int PngCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char kPngUsage[];

}  // namespace tools
