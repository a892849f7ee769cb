#include "data/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "console/files.h"
#include "console/program.h"
#include "game/game_state.h"

namespace {

int& LockedFile() {
  static int fd = -1;
  return fd;
}

}  // namespace

bool LockDataDirectory() {
  UnlockDataDirectory();
  const std::string path = console::ResolveFileName(DataFileName(".CFG")).string();
  // Read-only is enough for flock, and a read-only install still locks.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  LockedFile() = fd;
  return true;
}

void DataDirectoryInUse() {
  throw console::ProgramEnd{1, "torvanel: another game is running in this directory"};
}

void UnlockDataDirectory() {
  int& fd = LockedFile();
  if (fd >= 0) ::close(fd);
  fd = -1;
}
