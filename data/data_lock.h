// One game per data directory: an advisory lock on TORVANEL.CFG, held from
// start-up until the program ends.
#pragma once

// Takes the lock for the rest of the run; false when another game holds it.
// True as well when the position file cannot be opened: the missing-data
// screen follows from reading it.
bool LockDataDirectory();

// Another game holds the lock: says so in one line and ends with status 1.
[[noreturn]] void DataDirectoryInUse();

// Gives the lock up (tests run several games in one process).
void UnlockDataDirectory();
