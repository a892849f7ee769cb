// torvanel-questions: see questions_usage.cpp.
#include <iostream>

#include "tools/questions/questions_tool.h"

int main(int argc, char** argv) {
  return tools::QuestionsTool({argv + 1, argv + argc}, std::cout, std::cerr);
}
