#include "console/find_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "console/file_names.h"
#include "console/program.h"

namespace console {

namespace fs = std::filesystem;

namespace {

bool RunnableFile(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// In one directory: an entry named `stem`, else one named `stem`.EXE, each
// without regard to case; among spellings that differ only in case, the
// smallest.
std::optional<fs::path> FindInDirectory(const fs::path& dir, const std::string& stem) {
  const std::string withExe = stem + ".EXE";
  std::optional<std::string> plain, exe;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string entry = it->path().filename().string();
    std::optional<std::string>* slot = SameNameIgnoringCase(entry, stem)      ? &plain
                                       : SameNameIgnoringCase(entry, withExe) ? &exe
                                                                              : nullptr;
    if (slot == nullptr || (*slot && entry >= **slot) || !RunnableFile(dir / entry)) continue;
    *slot = std::move(entry);
  }
  if (plain) return dir / *plain;
  if (exe) return dir / *exe;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> FindProgramIn(std::string_view name, const fs::path& programDir,
                                      std::string_view searchPath) {
  // A bare file name only: a path in the name would choose the directory.
  std::string stem = PathOfName(name).string();
  if (stem.empty() || stem == "." || stem == ".." ||
      stem.find_first_of("/\\") != std::string::npos) {
    return std::nullopt;
  }
  if (stem.size() > 4 &&
      SameNameIgnoringCase(std::string_view(stem).substr(stem.size() - 4), ".EXE")) {
    stem.resize(stem.size() - 4);
  }

  if (programDir.is_absolute()) {
    if (auto found = FindInDirectory(programDir, stem)) return found;
  }
  while (!searchPath.empty()) {
    std::size_t colon = searchPath.find(':');
    fs::path dir(std::string(searchPath.substr(0, colon)));
    searchPath =
        colon == std::string_view::npos ? std::string_view() : searchPath.substr(colon + 1);
    if (!dir.is_absolute()) continue;
    if (auto found = FindInDirectory(dir, stem)) return found;
  }
  return std::nullopt;
}

std::optional<fs::path> FindProgram(std::string_view name) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const char* path = std::getenv("PATH");
  return FindProgramIn(name, ec ? fs::path() : self.parent_path(), path ? path : "");
}

}  // namespace console
