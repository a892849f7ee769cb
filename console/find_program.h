// The search behind FindProgram, with its places given, so it can be tried
// on directories of one's own.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace console {

// Resolves a DOS-style program name in `programDir` first, then in the
// absolute directories of `searchPath` (a PATH value, ":"-separated); an
// empty or relative entry (the current directory) is never searched.
std::optional<std::filesystem::path> FindProgramIn(std::string_view name,
                                                   const std::filesystem::path& programDir,
                                                   std::string_view searchPath);

}  // namespace console
