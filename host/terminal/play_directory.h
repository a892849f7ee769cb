// Where the game plays: the current directory when it holds the question
// file, else the player's own data directory, laid out from the installed
// data the first time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// The file of that name in dir, its case aside, if there is one.
std::optional<std::filesystem::path> FindCaseless(const std::filesystem::path& dir,
                                                  std::string_view name);

// $XDG_DATA_HOME/torvanel, or ~/.local/share/torvanel; empty when neither
// variable gives an absolute path.
std::filesystem::path UserDataDirectory(const char* xdgDataHome, const char* home);

// Copies the question file and the two screen images from `installed` where
// dir lacks them, and creates a position file of two zero bytes and an empty
// order file where they are missing. Never overwrites a file. Returns "" or
// what went wrong.
std::string LayOutDataDirectory(const std::filesystem::path& dir,
                                const std::filesystem::path& installed);

struct PlayPlace {
  std::filesystem::path dir;
  std::string problem;  // non-empty: the user directory could not be laid out
};

PlayPlace ChoosePlayDirectory(const std::filesystem::path& current,
                              const std::filesystem::path& userDir,
                              const std::filesystem::path& installed);

}  // namespace terminal
