// A stand-in until the rounds are played: the run ends where the first game
// would begin.
#include "game/round_loop.h"

#include "console/program.h"

void RoundLoop() {
  console::EndProgram(0);
}
