// torvanel-questions: builds, lists, checks and imports question banks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tools {

// The whole command, its words after the program's name in `args`. Exit
// status: 0 done, 1 bad input or a file that cannot be read or written
// (nothing written then), 2 a bad command line.
int QuestionsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char kQuestionsUsage[];

}  // namespace tools
