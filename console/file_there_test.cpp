#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "console/files.h"
#include "console/scratch_dir.h"

namespace console {
namespace {

namespace fs = std::filesystem;

class FileThereTest : public testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    Put("PLAIN.TXT", "x");
    Put(".hidden", "x");
    Put("READONLY.DAT", "x");
    fs::permissions("READONLY.DAT", fs::perms::owner_read);
    Put("EMPTY", "");
    Put("CAF\xC3\x89.TXT", "x");  // UTF-8 on the disk, CP437 0x90 in the game
    fs::create_directory("SUBDIR");
    fs::create_directory("ONLYDIRS");
    fs::create_directory("ONLYDIRS/SUB.TXT");
    Put("SUBDIR/inner.txt", "x");
    fs::create_symlink("PLAIN.TXT", "LINK.TXT");
    fs::create_symlink("NOWHERE.TXT", "DANGLING.TXT");
    fs::create_symlink("LOOP.TXT", "LOOP.TXT");
    Put(std::string(64, 'L'), "x");
    Put(std::string(65, 'L'), "x");
  }
};

TEST_F(FileThereTest, AnswersForEveryKindOfName) {
  struct Case {
    std::string name;
    int expected;
  };
  const Case cases[] = {
      {"PLAIN.TXT", -1},
      {"plain.txt", -1},  // found without regard to case
      {".hidden", -1},
      {"READONLY.DAT", -1},
      {"EMPTY", -1},
      {"CAF\x90.TXT", -1},
      {"SUBDIR/INNER.TXT", -1},
      {"./PLAIN.TXT", -1},
      {"LINK.TXT", -1},
      {"SUBDIR", 0},  // directories do not count
      {"SUBDIR/", 0},
      {"MISSING.TXT", 0},
      {"MISSING/PLAIN.TXT", 0},
      {"PLAIN.TXT/X", 0},  // a file taken for a directory
      {"DANGLING.TXT", 0},
      {"LOOP.TXT", 0},
      {"", 0},
      {std::string(64, 'L'), -1},
      {std::string(65, 'L'), 0},  // too long: not looked for, though it is there
      {"PL?IN.TXT", -1},
      {"*.TXT", -1},
      {"*.txt", -1},
      {"p*", -1},
      {"*", -1},
      {"*.XYZ", 0},
      {"PLAIN.TX?", -1},
      {"PLAIN.TXT?", 0},  // "?" stands for one character, never none
      {".hid*", -1},
      {"SUBDIR/*.TXT", -1},
      {"SUB*", 0},            // only a directory matches
      {"ONLYDIRS/*.TXT", 0},  // only a directory matches
      {"SUB*/INNER.TXT", 0},  // wildcards stay within the directory
      {"MISSING/*", 0},
      {"DANGLING.*", 0},
      {std::string("PLAIN.TXT\0X", 11), -1},  // the name ends at a zero byte
  };
  for (const auto& c : cases) EXPECT_EQ(FileThere(c.name), c.expected) << "\"" << c.name << "\"";
}

TEST_F(FileThereTest, FileInAnUnreadableDirectoryIsNotThere) {
  if (Root()) GTEST_SKIP() << "root reads any directory";
  fs::permissions("SUBDIR", fs::perms::none);
  EXPECT_EQ(FileThere("SUBDIR/inner.txt"), 0);
  EXPECT_EQ(FileThere("SUBDIR/INNER.TXT"), 0);
  EXPECT_EQ(FileThere("SUBDIR/*.txt"), 0);
}

TEST_F(FileThereTest, ResolvesExactNameFirstThenWithoutCase) {
  Put("Data.txt", "mixed");
  Put("DATA.TXT", "upper");
  fs::create_directory("dir");
  Put("dir/file.txt", "x");
  EXPECT_EQ(ResolveFileName("Data.txt"), fs::path("Data.txt"));
  EXPECT_EQ(ResolveFileName("DATA.TXT"), fs::path("DATA.TXT"));
  EXPECT_EQ(ResolveFileName("data.txt"), fs::path("DATA.TXT"));  // the smallest spelling
  EXPECT_EQ(ResolveFileName("dir/FILE.TXT"), fs::path("dir/file.txt"));
  EXPECT_EQ(ResolveFileName("NEW.TXT"), fs::path("NEW.TXT"));  // keeps the name given
  EXPECT_EQ(ResolveFileName("CAF\x90.txt"), fs::path("CAF\xC3\x89.TXT"));
  EXPECT_EQ(ResolveFileName("caf\x90.txt"), fs::path("CAF\xC3\x89.TXT"));
  EXPECT_EQ(ResolveFileName("CAF\x82.TXT"), fs::path("CAF\xC3\xA9.TXT"));  // only ASCII folds
}

}  // namespace
}  // namespace console
