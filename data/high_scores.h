// The table of the five best scores, TORVANEL.WIN.
#pragma once

void ShowHighScores();
