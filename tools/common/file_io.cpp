#include "tools/common/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace tools {

namespace {

std::string Reason() {
  return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? "<stdin>" : path;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read: " + Reason();
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string base = path.filename().string();
  std::filesystem::path temp;
  int fd = -1;
  // O_EXCL with our own names: mode 0666 lets the umask decide, as for any new file.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir /
           ("." + base + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = path.string() + ": cannot write: " + Reason();
    return false;
  }
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Reason();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Reason();
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Reason();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = path.string() + ": cannot write: " + why;
  }
  return ok;
}

}  // namespace tools
