// How the game's CP437 names meet the host's file system: the UTF-8 path of
// a name, and the case-blind comparisons of DOS names.
#pragma once

#include <filesystem>
#include <string_view>

namespace console {

// The path a CP437 name stands for, in UTF-8. The name ends at a zero byte,
// as it did in the PC's zero-terminated buffer.
std::filesystem::path PathOfName(std::string_view name);

// Whether two names are equal with ASCII letters compared without case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Whether `name` matches `pattern`: "?" stands for any one byte, "*" for any
// run of bytes, letters match without case.
bool MatchesWildcards(std::string_view pattern, std::string_view name);

}  // namespace console
