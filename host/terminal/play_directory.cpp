#include "host/terminal/play_directory.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace terminal {

namespace fs = std::filesystem;

namespace {

bool SameCaseless(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

constexpr std::string_view kQuestions = "TORVANEL.ANS";

}  // namespace

std::optional<fs::path> FindCaseless(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  if (fs::is_regular_file(dir / name, ec)) return dir / name;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (SameCaseless(it->path().filename().string(), name) && it->is_regular_file(ec))
      return it->path();
  }
  return std::nullopt;
}

fs::path UserDataDirectory(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "torvanel";
  if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "torvanel";
  return {};
}

std::string LayOutDataDirectory(const fs::path& dir, const fs::path& installed) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return dir.string() + ": " + ec.message();
  for (std::string_view name :
       {kQuestions, std::string_view("TORVANEL.SCR"), std::string_view("TORVANEL.OPN")}) {
    if (FindCaseless(dir, name)) continue;
    auto from = FindCaseless(installed, name);
    if (!from) continue;
    fs::copy_file(*from, dir / name, fs::copy_options::skip_existing, ec);
    if (ec) return (dir / name).string() + ": " + ec.message();
  }
  struct Fresh {
    std::string_view name;
    std::string_view bytes;
  };
  for (Fresh f : {Fresh{"TORVANEL.CFG", std::string_view("\0\0", 2)}, Fresh{"TORVANEL.QUE", ""}}) {
    if (FindCaseless(dir, f.name)) continue;
    std::ofstream out(dir / f.name, std::ios::binary);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out.flush()) return (dir / f.name).string() + ": cannot be written";
  }
  return {};
}

PlayPlace ChoosePlayDirectory(const fs::path& current, const fs::path& userDir,
                              const fs::path& installed) {
  if (FindCaseless(current, kQuestions) || userDir.empty()) return {current, {}};
  if (FindCaseless(installed, kQuestions)) {
    std::string problem = LayOutDataDirectory(userDir, installed);
    if (!problem.empty()) return {current, problem};
  }
  if (FindCaseless(userDir, kQuestions)) return {userDir, {}};
  // Nothing to play with anywhere: the game says so from here.
  return {current, {}};
}

}  // namespace terminal
