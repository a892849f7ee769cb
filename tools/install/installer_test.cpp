#include "tools/install/installer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "tools/common/temp_dir.h"
#include "tools/questions/question_record.h"
#include "tools/screen/screen_image.h"

namespace tools {
namespace {

std::string Bank(int count, const std::string& prefix = "Question ") {
  std::vector<QuestionRecord> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    records[static_cast<std::size_t>(i)].lines[0] = prefix + std::to_string(i + 1);
    records[static_cast<std::size_t>(i)].answers = {"a", "b", "c", "d"};
  }
  return EncodeBank(records);
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source.Write("TORVANEL.ANS", Bank(41));
    ScreenImage image;
    source.Write("TORVANEL.SCR", EncodeImage(image));
    image.cells[0] = 'O';
    source.Write("TORVANEL.OPN", EncodeImage(image));
    options.dir = play.path() / "game";
    options.dataDirs = {empty.path(), source.path()};
  }

  int Run() {
    out.str("");
    err.str("");
    return Install(options, out, err);
  }
  std::string Played(const std::string& name) { return play.Read("game/" + name); }
  bool Has(const std::string& name) { return play.Has("game/" + name); }

  TempDir source, empty, play;
  InstallOptions options;
  std::ostringstream out, err;
};

TEST_F(InstallTest, LaysOutAPlayableDirectory) {
  ASSERT_EQ(Run(), 0) << err.str();
  EXPECT_EQ(Played("TORVANEL.ANS"), source.Read("TORVANEL.ANS"));
  EXPECT_EQ(Played("TORVANEL.SCR"), source.Read("TORVANEL.SCR"));
  EXPECT_EQ(Played("TORVANEL.OPN"), source.Read("TORVANEL.OPN"));
  EXPECT_EQ(Played("TORVANEL.CFG"), std::string(2, '\0'));
  EXPECT_TRUE(Has("TORVANEL.QUE"));
  EXPECT_EQ(Played("TORVANEL.QUE"), "");
  EXPECT_FALSE(Has("TORVANEL.WIN"));
  EXPECT_NE(
      out.str().find("TORVANEL.ANS: installed from " + source / "TORVANEL.ANS" + " (41 questions)"),
      std::string::npos)
      << out.str();
}

TEST_F(InstallTest, NeverOverwritesThePlayersFilesUnlessReset) {
  ASSERT_EQ(Run(), 0) << err.str();
  const std::string cfg("\x05\x00more", 6), que = "0123", win = "JOE\r\n 900 \r\n";
  play.Write("game/TORVANEL.CFG", cfg);
  play.Write("game/TORVANEL.QUE", que);
  play.Write("game/TORVANEL.WIN", win);
  source.Write("TORVANEL.ANS", Bank(50, "Another "));

  ASSERT_EQ(Run(), 0) << err.str();
  EXPECT_EQ(Played("TORVANEL.ANS"), Bank(50, "Another "));
  EXPECT_EQ(Played("TORVANEL.CFG"), cfg);
  EXPECT_EQ(Played("TORVANEL.QUE"), que);
  EXPECT_EQ(Played("TORVANEL.WIN"), win);
  EXPECT_NE(out.str().find("TORVANEL.WIN: kept"), std::string::npos) << out.str();

  options.reset = true;
  ASSERT_EQ(Run(), 0) << err.str();
  EXPECT_EQ(Played("TORVANEL.CFG"), std::string(2, '\0'));
  EXPECT_EQ(Played("TORVANEL.QUE"), "");
  EXPECT_FALSE(Has("TORVANEL.WIN"));
}

TEST_F(InstallTest, RefusesAFileForTheDirectory) {
  play.Write("game", "");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err.str(), "torvanel-install: " + play / "game" + ": not a directory\n");
  EXPECT_EQ(play.Read("game"), "");
}

TEST_F(InstallTest, FindsThePlayersFilesInAnyCase) {
  std::filesystem::create_directory(play / "game");
  play.Write("game/torvanel.cfg", "\x07\x00");
  play.Write("game/Torvanel.Ans", "old");
  ASSERT_EQ(Run(), 0) << err.str();
  EXPECT_EQ(Played("torvanel.cfg"), "\x07\x00");
  EXPECT_FALSE(Has("TORVANEL.CFG"));
  EXPECT_EQ(Played("Torvanel.Ans"), source.Read("TORVANEL.ANS"));
  EXPECT_FALSE(Has("TORVANEL.ANS"));
}

TEST_F(InstallTest, WritesNothingForAMissingOrBadSource) {
  struct Case {
    std::function<void()> arrange;
    std::string error;  // the last line of what is said
  } cases[] = {
      {[&] { options.dataDirs = {empty.path()}; },
       "torvanel-install: no question bank TORVANEL.ANS (looked in " + empty.path().string() +
           "); give one with --bank FILE"},
      {[&] { options.bank = source / "MISSING.ANS"; },
       "torvanel-install: " + source / "MISSING.ANS" + ": cannot read: No such file or directory"},
      {[&] { source.Write("TORVANEL.ANS", std::string(2, '\0')); },
       "torvanel-install: " + source / "TORVANEL.ANS" + ": not installed"},
      {[&] { options.screens = empty.path(); },
       "torvanel-install: " + empty / "TORVANEL.OPN" + ": cannot read: No such file or directory"},
      {[&] { source.Write("TORVANEL.OPN", "\xFD"); },
       "torvanel-install: " + source / "TORVANEL.OPN" + ": not installed"},
  };
  for (const Case& c : cases) {
    SetUp();
    options.bank.reset();
    options.screens.reset();
    c.arrange();
    EXPECT_EQ(Run(), 1);
    std::string said = err.str();
    said.pop_back();
    EXPECT_EQ(said.substr(said.rfind('\n') + 1), c.error) << said;
    EXPECT_FALSE(std::filesystem::exists(options.dir)) << c.error;
  }
}

TEST(InstallTool, TakesOneDirectory) {
  std::ostringstream out, err;
  EXPECT_EQ(InstallTool({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("SYNOPSIS"), std::string::npos);
  EXPECT_EQ(InstallTool({}, out, err), 2);
  EXPECT_EQ(InstallTool({"a", "b"}, out, err), 2);
  EXPECT_EQ(InstallTool({"a", "--bank"}, out, err), 2);
  EXPECT_EQ(err.str().substr(0, 37), "torvanel-install: one DIR, please\n(to");
}

// A prefix moved after it was installed: the program finds the data beside it.
TEST_F(InstallTest, AnInstalledProgramUsesTheDataBesideIt) {
  namespace fs = std::filesystem;
  TempDir prefix;
  fs::create_directories(prefix.path() / "bin");
  fs::create_directories(prefix.path() / "share" / "torvanel");
  fs::copy_file(TORVANEL_INSTALL_BIN, prefix.path() / "bin" / "torvanel-install");
  for (const char* name : {"TORVANEL.ANS", "TORVANEL.SCR", "TORVANEL.OPN"})
    fs::copy_file(source.path() / name, prefix.path() / "share" / "torvanel" / name);
  std::string command = "'" + (prefix.path() / "bin" / "torvanel-install").string() + "' '" +
                        (play.path() / "game").string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Played("TORVANEL.ANS"), source.Read("TORVANEL.ANS"));
}

}  // namespace
}  // namespace tools
