// torvanel-screen: builds, shows and writes back screen images.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// The whole command, its words after the program's name in `args`. Exit
// status: 0 done, 1 bad input or a file that cannot be read or written
// (nothing written then), 2 a bad command line.
int ScreenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char kScreenUsage[];

}  // namespace tools
