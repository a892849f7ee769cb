// Reading an input whole, and writing an output so that a reader never sees
// half of it: a temporary file in the same directory, flushed to the disk and
// renamed over the old one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

// The whole file, or "-" for standard input. False with `error` set when it
// cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// False with `error` set (and nothing left behind) when it cannot be written.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// The name an input is reported by: "<stdin>" for "-".
std::string InputName(const std::string& path);

}  // namespace tools
