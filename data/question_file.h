// The question bank, TORVANEL.ANS: a count and 205-byte records.
#pragma once

// Fetches a record into the current question of the game state.
void ReadQuestion(int recordNumber);
