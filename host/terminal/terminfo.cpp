#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace terminal {

namespace {

// A string capability, or "" where the terminal has none.
std::string Str(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

bool LoadTermInfo(const std::string& term, int fd, TermInfo& info, std::string& problem) {
  int error = 0;
  if (setupterm(term.c_str(), fd, &error) != OK) {
    problem = error == 0 ? "terminfo has no entry for it" : "terminfo cannot be read";
    return false;
  }
  info.colours = tigetnum("colors");
  info.enterScreen = Str("smcup");
  info.leaveScreen = Str("rmcup");
  info.keypadOn = Str("smkx");
  info.keypadOff = Str("rmkx");
  info.resetShape = Str("Se");
  TerminalFamily family = FamilyOfTerm(term);
  info.cursorShapes =
      !Str("Ss").empty() || family == TerminalFamily::kXterm || family == TerminalFamily::kScreen;
  if (info.cursorShapes && info.resetShape.empty()) info.resetShape = "\x1b[0 q";
  for (std::string_view cap : KeyCapabilities()) {
    std::string bytes = Str(std::string(cap).c_str());
    // Only escape sequences are taken: single bytes (Backspace as ^H or
    // DEL) are decoded the same on every terminal.
    if (bytes.size() >= 2 && bytes[0] == '\x1b')
      info.keys.push_back({bytes, *KeyOfCapability(cap)});
  }
  // Everything needed is copied out; the rest of curses is never used.
  del_curterm(cur_term);
  return true;
}

}  // namespace terminal
