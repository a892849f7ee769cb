#include "game/round_loop.h"

void BeginNewGame() {
  throw NextGame{};
}

void PlayGames() {
  for (;;) {
    try {
      RoundLoop();
    } catch (const NextGame&) {
      // The game before has been unwound; the next begins on an empty stack.
    }
  }
}
