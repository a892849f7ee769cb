// torvanel-screen: see screen_usage.cpp.
#include <iostream>

#include "tools/screen/screen_tool.h"

int main(int argc, char** argv) {
  return tools::ScreenTool({argv + 1, argv + argc}, std::cout, std::cerr);
}
