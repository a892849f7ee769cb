// What every tool's command does with its outcome: the usage errors, the
// failures, and the text it puts out.
#pragma once

#include <ostream>
#include <string>

#include "tools/common/arguments.h"

namespace tools {

inline constexpr int kBadInput = 1;  // bad input, or a file that cannot be read or written
inline constexpr int kBadUsage = 2;  // a bad command line

struct Command {
  std::string program;
  std::ostream& out;
  std::ostream& err;

  // "PROGRAM: what" and a pointer to --help; kBadUsage.
  int Usage(const std::string& what) const;
  // "PROGRAM: what"; kBadInput.
  int CannotDo(const std::string& what) const;
  // `text` to standard output, or written whole to the file of -o; 0 or kBadInput.
  int Emit(const Arguments& a, const std::string& text) const;
};

}  // namespace tools
