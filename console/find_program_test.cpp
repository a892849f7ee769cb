#include "console/find_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/program.h"
#include "console/scratch_dir.h"

namespace console {
namespace {

namespace fs = std::filesystem;

class FindProgramTest : public testing::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    fs::create_directories("prog");
    fs::create_directories("bin1");
    fs::create_directories("bin2");
    programDir_ = Dir() / "prog";
  }

  // An executable (or, with `runnable` false, a plain file) at `path`.
  static void Program(const fs::path& path, bool runnable = true) {
    Put(path, "#!/bin/sh\n");
    fs::permissions(
        path, runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
  }

  std::optional<fs::path> Find(std::string_view name, const std::string& path) const {
    return FindProgramIn(name, programDir_, path);
  }

  std::string Path(const char* a, const char* b = nullptr) const {
    std::string path = (Dir() / a).string();
    if (b) path += ":" + (Dir() / b).string();
    return path;
  }

  fs::path programDir_;
};

TEST_F(FindProgramTest, PrefersTheProgramsOwnDirectory) {
  Program("prog/torvadoc");
  Program("bin1/TORVADOC.EXE");
  EXPECT_EQ(Find("TORVADOC.EXE", Path("bin1")), Dir() / "prog/torvadoc");
  fs::remove("prog/torvadoc");
  EXPECT_EQ(Find("TORVADOC.EXE", Path("bin1")), Dir() / "bin1/TORVADOC.EXE");
}

TEST_F(FindProgramTest, FindsByEveryDosSpelling) {
  Program("bin2/torvadoc");
  for (const char* name : {"TORVADOC.EXE", "TORVADOC", "torvadoc.exe", "TorvaDoc.Exe"}) {
    EXPECT_EQ(Find(name, Path("bin1", "bin2")), Dir() / "bin2/torvadoc") << name;
  }
  Program("bin1/TorvaDoc.exe");
  EXPECT_EQ(Find("TORVADOC", Path("bin1", "bin2")), Dir() / "bin1/TorvaDoc.exe");
  Program("bin1/TORVADOC");  // the plain name before the one with .EXE
  EXPECT_EQ(Find("TORVADOC.EXE", Path("bin1", "bin2")), Dir() / "bin1/TORVADOC");
}

TEST_F(FindProgramTest, OnlyRunnableFilesCount) {
  Program("prog/TORVADOC.EXE", false);
  fs::create_directory("bin1/torvadoc");
  Program("bin2/torvadoc");
  EXPECT_EQ(Find("TORVADOC.EXE", Path("bin1", "bin2")), Dir() / "bin2/torvadoc");
  EXPECT_EQ(Find("TORVADOC.EXE", Path("bin1")), std::nullopt);
}

TEST_F(FindProgramTest, NeverTheCurrentDirectory) {
  Program("torvadoc");
  Program("bin1/torvadoc");
  for (const char* path : {"", ".", ":", ".:", "bin1", "./bin1", "::."}) {
    EXPECT_EQ(FindProgramIn("TORVADOC.EXE", fs::path(), path), std::nullopt) << path;
    EXPECT_EQ(FindProgramIn("TORVADOC.EXE", fs::path("."), path), std::nullopt) << path;
  }
}

TEST_F(FindProgramTest, NamesThatHoldAPathAreRefused) {
  Program("prog/torvadoc");
  Program("bin1/torvadoc");
  for (const char* name :
       {"", ".", "..", "../prog/torvadoc", "/bin/sh", "prog/torvadoc", "..\\prog\\torvadoc"}) {
    EXPECT_EQ(Find(name, Path("bin1")), std::nullopt) << name;
  }
}

TEST_F(FindProgramTest, RunningProgramsDirectoryComesFirst) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  // A program of the same name in the current directory and on PATH loses
  // to the one beside the running executable.
  Program(self.filename());
  Program(fs::path("bin1") / self.filename());
  const char* saved = std::getenv("PATH");
  const std::string old = saved ? saved : "";
  ::setenv("PATH", (".:" + Path("bin1")).c_str(), 1);
  EXPECT_EQ(FindProgram(self.filename().string()), self);
  EXPECT_EQ(FindProgram("zz-only-here"), std::nullopt);
  Program("zz-only-here");
  EXPECT_EQ(FindProgram("zz-only-here"), std::nullopt);
  Program("bin1/zz-only-here");
  EXPECT_EQ(FindProgram("ZZ-ONLY-HERE.EXE"), Dir() / "bin1/zz-only-here");
  ::setenv("PATH", old.c_str(), 1);
}

}  // namespace
}  // namespace console
