#pragma once

// The program's entry: never returns; the run ends through EndProgram.
void StartUp();
