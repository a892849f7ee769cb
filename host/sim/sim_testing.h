// A fresh simulated PC for a test: a script, and the screens and sound log
// it writes kept in strings.
#pragma once

#include <sstream>
#include <string>

#include "host/sim/script.h"
#include "host/sim/sim_host.h"

namespace sim {

struct TestRun {
  std::ostringstream screens;
  std::ostringstream sound;

  // Starts a run over `script` (key script lines); aborts the test binary on
  // a bad script, which is a fault of the test itself.
  explicit TestRun(std::string_view script = "", bool mono = false) {
    Options options;
    ScriptError error;
    if (!ParseScript(script, options.script, error)) throw error;
    options.screens = &screens;
    options.sound = &sound;
    options.mono = mono;
    Begin(options);
  }
};

}  // namespace sim
