// The full-screen images, TORVANEL.SCR and TORVANEL.OPN: a 7-byte header
// (marker, segment, offset, length) and the cells of a whole screen.
#pragma once

#include <string_view>

#include "game/game_state.h"

// Loads an image's cells: as many bytes as its length field gives, at most
// a whole screen and at most what the file holds; cells not read are 0. A
// missing or unreadable file ends the program through the file-error path.
void LoadScreenImage(std::string_view name, ScreenBuffer& image);
