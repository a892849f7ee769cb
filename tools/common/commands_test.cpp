// The commands as a user runs them: exit statuses, what reaches standard
// error, and that a failed run leaves its output file as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/common/temp_dir.h"
#include "tools/questions/questions_tool.h"
#include "tools/screen/screen_tool.h"

namespace tools {
namespace {

const char kGood[] = "subject: Test\nQ: Which is the odd one out?\nA: 2\nB: 4\n*C: 5\nD: 8\n";
const char kBad[] = "Q: Which is too long?\nA: a\n*B: 1234567890123456789012345\nC: c\nD: d\n";

std::string ScreenSource(const std::string& firstRow) {
  std::string text = "colour W: white on blue\ntext:\n" + firstRow + "\n";
  for (int i = 1; i < 25; ++i) text += "\n";
  text += "colours:\n";
  for (int i = 0; i < 25; ++i) text += "W\n";
  return text;
}

struct Outcome {
  int status;
  std::string out, err;
};

using Tool = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

Outcome RunTool(Tool tool, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = tool(args, out, err);
  return {status, out.str(), err.str()};
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("good.txt", kGood);
    dir.Write("bad.txt", kBad);
    dir.Write("screen.txt", ScreenSource("TORVANEL ½"));
    dir.Write("badscreen.txt", ScreenSource("5 €"));
    dir.Write("OUT", "old");
  }
  std::string P(const std::string& name) { return dir / name; }
  TempDir dir;
};

TEST_F(Commands, StatusesMessagesAndNothingWrittenOnFailure) {
  struct Case {
    Tool tool;
    std::vector<std::string> args;
    int status;
    std::string errHas;  // a part of standard error
  };
  const Case cases[] = {
      {QuestionsTool,
       {"build", P("bad.txt"), "-o", P("OUT")},
       1,
       P("bad.txt") + ":3: answer B has 25 characters; at most 24\n"},
      {QuestionsTool, {"build", P("missing.txt"), "-o", P("OUT")}, 1, P("missing.txt") + ": "},
      {QuestionsTool, {"build", P("good.txt")}, 2, "build needs -o"},
      {QuestionsTool, {"check", P("bad.txt")}, 1, "a bank holds 1 to 600 questions"},
      {QuestionsTool, {"list", P("bad.txt"), "-o", P("OUT")}, 1, "not listed"},
      {QuestionsTool, {"import-opentdb", P("good.txt"), "-o", P("OUT")}, 1, P("good.txt") + ":1: "},
      {QuestionsTool, {"shuffle"}, 2, "unknown command 'shuffle'"},
      {QuestionsTool, {}, 2, "--help tells how to use it"},
      {ScreenTool,
       {"build", P("badscreen.txt"), "-o", P("OUT")},
       1,
       P("badscreen.txt") + ":3: column 3: '€' (U+20AC) has no CP437 form\n"},
      {ScreenTool, {"text", P("bad.txt"), "-o", P("OUT")}, 0, "warning: the length word is"},
      {ScreenTool, {"show", P("screen.txt"), "-o", P("OUT")}, 2, "show writes to the terminal"},
      {ScreenTool, {"text", P("x"), P("y")}, 2, "one IMAGE"},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += " " + a;
    SCOPED_TRACE(args);
    dir.Write("OUT", "old");
    Outcome r = RunTool(c.tool, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(dir.Read("OUT"), "old");
    }
  }
}

TEST_F(Commands, HelpGoesToStandardOutput) {
  for (Tool tool : {QuestionsTool, ScreenTool}) {
    for (const char* help : {"--help", "-h"}) {
      Outcome r = RunTool(tool, {help});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.out.find("SYNOPSIS"), std::string::npos);
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(Commands, BuildListAndTextGiveTheSameFilesBack) {
  ASSERT_EQ(RunTool(QuestionsTool, {"build", P("good.txt"), "-o", P("A.ANS")}).status, 0);
  EXPECT_EQ(RunTool(QuestionsTool, {"check", P("A.ANS")}).status, 0);
  ASSERT_EQ(RunTool(QuestionsTool, {"list", P("A.ANS"), "-o", P("listed.txt")}).status, 0);
  ASSERT_EQ(RunTool(QuestionsTool, {"build", P("listed.txt"), "-o", P("B.ANS")}).status, 0);
  EXPECT_EQ(dir.Read("B.ANS"), dir.Read("A.ANS"));

  ASSERT_EQ(RunTool(ScreenTool, {"build", P("screen.txt"), "-o", P("A.SCR")}).status, 0);
  ASSERT_EQ(RunTool(ScreenTool, {"text", P("A.SCR"), "-o", P("written.txt")}).status, 0);
  ASSERT_EQ(RunTool(ScreenTool, {"build", P("written.txt"), "-o", P("B.SCR")}).status, 0);
  EXPECT_EQ(dir.Read("B.SCR"), dir.Read("A.SCR"));
  Outcome shown = RunTool(ScreenTool, {"show", P("A.SCR")});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("\x1b[0;97;44mTORVANEL ½"), std::string::npos);
}

}  // namespace
}  // namespace tools
