// The games of a run, one after another.
//
// Games follow one another in a loop, never by a deepening chain of calls:
// PlayGames, at the bottom of StartUp, enters RoundLoop; a game that ends in
// a new one calls BeginNewGame, which throws NextGame back down to that loop,
// and the loop enters RoundLoop afresh. Whatever the finished game had on the
// stack is gone, so the depth after the hundredth game equals that after the
// first. (The end of the program is the other signal that unwinds the stack:
// console::EndProgram throws console::ProgramEnd, caught in RunEntry.)
#pragma once

// Plays one game of 10 rounds; never returns to its caller.
[[noreturn]] void RoundLoop();

// The signal of a new game with the same players.
struct NextGame {};

// Starts a new game from wherever the last one ended: never call RoundLoop
// for that.
[[noreturn]] void BeginNewGame();

// The loop that every game is played from.
[[noreturn]] void PlayGames();
