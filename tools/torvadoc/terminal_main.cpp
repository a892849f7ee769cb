// torvadoc: the manual viewer in the terminal it is started from; the game's
// help pages start it as TORVADOC.EXE.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "console/command_tail.h"
#include "console/machine.h"
#include "console/program.h"
#include "host/terminal/terminal_host.h"
#include "tools/torvadoc/torvadoc.h"

namespace {

const char kHelp[] =
    "usage: torvadoc [FILE]\n"
    "\n"
    "Shows the manual of TORVANEL 95 (or FILE, a UTF-8 text) in this terminal,\n"
    "80x25 or larger. Up, Down, PgUp, PgDn, Home and End move; Esc leaves.\n"
    "See torvadoc(1).\n";

int Refuse(const std::string& line) {
  std::cerr << "torvadoc: " << line << '\n';
  return 1;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--help") {
    std::cout << kHelp;
    return 0;
  }

  terminal::HostConfig config;
  std::string problem;
  if (!terminal::ReadSettings(std::getenv, config.settings, problem)) return Refuse(problem);
  if (!isatty(0) || !isatty(1))
    return Refuse("needs a terminal: standard input and output must be one");
  config.term = Env("TERM");
  if (config.term.empty() || config.term == "dumb" || config.term == "unknown")
    return Refuse("needs a terminal that can place its cursor; TERM is '" + config.term + "'");
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0)
    return Refuse(std::string("needs a UTF-8 locale (such as LANG=C.UTF-8); this one is ") +
                  (codeset ? codeset : "unknown"));
  if (!terminal::LoadTermInfo(config.term, 1, config.info, problem))
    return Refuse("unknown terminal type '" + config.term + "': " + problem);
  config.mode = config.settings.colours.value_or(
      terminal::DetectColourMode(Env("COLORTERM"), !Env("NO_COLOR").empty(), config.info.colours));

  viewer::SetInstalledData(TORVANEL_INSTALLED_DATA);
  console::PC().commandTail = console::CommandTailFromWords(words);
  if (!terminal::StartHost(config, problem)) return Refuse(problem);
  try {
    return console::RunEntry(viewer::Torvadoc);
  } catch (const std::exception& e) {
    terminal::AbandonHost();
    return Refuse(std::string("stopped: ") + e.what());
  }
}
