// Runs a program of ours for an end-to-end test and keeps what it wrote.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs `argv` (no shell) in `dir` with `input` on standard input.
Result RunProgram(const std::vector<std::string>& argv, const std::string& input = "",
                  const std::string& dir = ".");

// The last line of a text, without its line end.
std::string LastLine(const std::string& text);

// A fresh, empty temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testing_support
