// The command line that every program on the sim host shares:
//
//   PROGRAM [--keys FILE] [--out FILE] [--attrs] [--sound FILE] [--mono]
//           [--clock HH:MM:SS] [--max-ticks N] [-- WORD...]
//
// torvanel-sim runs the game with it, torvadoc-sim the manual viewer.
#pragma once

#include <string>

namespace sim {

// Parses the options, runs `entry` with the words after "--" as its command
// tail, writes the `ended:` line and returns the exit status: the program's
// own, 0 when the script was done, 4 at the tick limit, 3 for an error of the
// simulator itself (which then runs nothing).
int Main(const std::string& program, int argc, char** argv, void (*entry)());

}  // namespace sim
