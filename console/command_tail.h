// The command tail the program was started with, as the PC passed it.
#pragma once

#include <string>
#include <vector>

namespace console {

// The words after the program's name joined by single blanks, UTF-8 turned
// into CP437; a character with no CP437 form becomes "?".
std::string CommandTailFromWords(const std::vector<std::string>& words);

}  // namespace console
