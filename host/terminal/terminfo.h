// What terminfo says about the terminal: its keys, colours, cursor shapes and
// the strings that enter and leave full-screen use. The only user of
// ncurses in the program.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/key_tables.h"

namespace terminal {

struct TermInfo {
  int colours = 0;                // -1 where terminfo gives none
  bool cursorShapes = false;      // DECSCUSR (Ss), or a family known to take it
  std::string enterScreen;        // smcup: the alternate screen
  std::string leaveScreen;        // rmcup
  std::string keypadOn;           // smkx: cursor keys send what terminfo lists
  std::string keypadOff;          // rmkx
  std::string resetShape;         // Se
  std::vector<KeySequence> keys;  // the key capabilities it has
};

// Reads the entry of `term`; false (and a reason) when there is none.
bool LoadTermInfo(const std::string& term, int fd, TermInfo& info, std::string& problem);

}  // namespace terminal
