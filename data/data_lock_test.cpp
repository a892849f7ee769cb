#include "data/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/data_fixture.h"

namespace {

using namespace data_test;

class DataLock : public DataDir {
 protected:
  void TearDown() override {
    UnlockDataDirectory();
    DataDir::TearDown();
  }

  // Whether another open of the position file could take the lock now.
  static bool FreeForAnother() {
    int fd = ::open("TORVANEL.CFG", O_RDONLY);
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
};

TEST_F(DataLock, HeldUntilGivenUp) {
  WriteBytes("TORVANEL.CFG", Word(1));
  ASSERT_TRUE(LockDataDirectory());
  EXPECT_FALSE(FreeForAnother());
  UnlockDataDirectory();
  EXPECT_TRUE(FreeForAnother());
}

TEST_F(DataLock, ASecondGameIsTurnedAway) {
  WriteBytes("TORVANEL.CFG", Word(1));
  int other = ::open("TORVANEL.CFG", O_RDONLY);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(LockDataDirectory());
  std::string message;
  EXPECT_EQ(EndStatus(DataDirectoryInUse, &message), 1);
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("another game"), std::string::npos);
  ::close(other);
  EXPECT_TRUE(LockDataDirectory());
}

TEST_F(DataLock, NoPositionFileLeavesItToTheMissingDataScreen) {
  EXPECT_TRUE(LockDataDirectory());
  EXPECT_FALSE(fs::exists("TORVANEL.CFG"));
}

}  // namespace
