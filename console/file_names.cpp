#include "console/file_names.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "console/cp437.h"
#include "console/files.h"

namespace console {

namespace fs = std::filesystem;

namespace {

char Folded(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("?*") != text.npos;
}

}  // namespace

fs::path PathOfName(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  return fs::path(Cp437ToUtf8(name));
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  // The usual greedy walk with one saved star: linear in practice, and
  // never recursive.
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

fs::path ResolveFileName(std::string_view name) {
  fs::path given = PathOfName(name);
  const std::string leaf = given.filename().string();
  if (leaf.empty()) return given;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(given, ec))) return given;

  // Several spellings may differ only in case: the smallest one wins, so the
  // answer does not hang on the order the directory lists them in.
  const fs::path dir = given.parent_path();
  std::optional<std::string> found;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameNameIgnoringCase(entry, leaf) && (!found || entry < *found)) found = std::move(entry);
  }
  return found ? dir / *found : given;
}

int FileThere(std::string_view name) {
  if (name.empty() || name.size() > 64) return 0;
  try {
    std::error_code ec;
    const fs::path given = PathOfName(name);
    const std::string leaf = given.filename().string();
    if (!HasWildcards(leaf)) {
      return fs::is_regular_file(fs::status(ResolveFileName(name), ec)) ? -1 : 0;
    }
    // Wildcards match names within one directory, never the directory's own.
    const fs::path dir = given.parent_path();
    if (HasWildcards(dir.string())) return 0;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::error_code typeError;
      if (MatchesWildcards(leaf, it->path().filename().string()) &&
          it->is_regular_file(typeError)) {
        return -1;
      }
    }
    return 0;
  } catch (...) {
    return 0;  // the look-up never ends the program
  }
}

}  // namespace console
