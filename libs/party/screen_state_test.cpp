#include "libs/party/screen_state.h"

#include <string>

#include "gtest/gtest.h"

namespace party {
namespace {

ScreenHeader At(std::uint32_t seq) {
  ScreenHeader h;
  h.sequence = seq;
  h.cursorRow = 25;
  h.cursorColumn = 80;
  h.cursorFlags = 1;
  h.scanFirst = 14;
  h.scanLast = 15;
  h.blink = 3;
  h.tone = 1193;
  return h;
}

std::string Cells(char ch, char attr, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += ch;
    s += attr;
  }
  return s;
}

TEST(ScreenMessageTest, MessagesOutsideTheirBoundsAreRefused) {
  std::string whole = WriteWholeScreen(At(1), Cells('a', 7, kCells));
  ASSERT_EQ(whole.size(), kWholeBytes);
  auto with = [](std::string m, std::size_t at, char byte) {
    m[at] = byte;
    return m;
  };
  struct Case {
    const char* what;
    std::string message;
    bool good;
  };
  const Case cases[] = {
      {"a whole screen", whole, true},
      {"changes", WriteChanges(At(2), {{0, Cells('x', 7, 3)}, {1997, Cells('y', 7, 3)}}), true},
      {"no runs", WriteChanges(At(2), {}), true},
      {"a run past the last cell", WriteChanges(At(2), {{1998, Cells('y', 7, 3)}}), false},
      {"a run that starts outside", WriteChanges(At(2), {{2000, Cells('y', 7, 1)}}), false},
      {"a run of no cells", WriteChanges(At(2), {{5, ""}}), false},
      {"a run cut short", WriteChanges(At(2), {{5, Cells('y', 7, 2)}}).substr(0, 19), false},
      {"a run's header cut short", WriteChanges(At(2), {}) + std::string("\x05\x00", 2), false},
      {"a whole screen a byte short", whole.substr(0, kWholeBytes - 1), false},
      {"a whole screen a byte long", whole + "x", false},
      {"kind 3", with(whole, 0, 3), false},
      {"a header cut short", whole.substr(0, 12), false},
      {"nothing", "", false},
      {"cursor row 0", with(whole, 5, 0), false},
      {"cursor row 26", with(whole, 5, 26), false},
      {"cursor column 81", with(whole, 6, 81), false},
      {"an unused cursor bit", with(whole, 7, 2), false},
      {"scan line 32", with(whole, 9, 32), false},
      {"an unused blink bit", with(whole, 10, 4), false},
      {"more than 8192 bytes",
       WriteChanges(At(2), std::vector<party::Run>(17, {0, Cells('z', 7, 255)})), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string_view why = CheckScreenMessage(c.message);
    EXPECT_EQ(why.empty(), c.good) << why;
    EXPECT_LE(why.size(), 120u);
  }
}

TEST(ScreenStateTest, TheWholeScreenForAJoinerIsTheStateApplied) {
  ScreenState state;
  EXPECT_FALSE(state.HasScreen());
  std::string cells = Cells('.', 0x1F, kCells);
  ASSERT_EQ(state.Apply(WriteWholeScreen(At(1), cells)), "");
  ASSERT_EQ(state.Apply(WriteChanges(At(2), {{0, Cells('A', 0x4E, 2)}, {1999, Cells('Z', 7, 1)}})),
            "");
  ScreenHeader last = At(3);
  last.tone = 0;
  last.cursorRow = 3;
  ASSERT_EQ(state.Apply(WriteChanges(last, {{81, Cells('m', 2, 255)}})), "");
  for (int i = 0; i < 2; ++i) cells.replace(2 * i, 2, Cells('A', 0x4E, 1));
  cells.replace(2 * 1999, 2, Cells('Z', 7, 1));
  cells.replace(2 * 81, 2 * 255, Cells('m', 2, 255));
  EXPECT_EQ(state.WholeMessage(), WriteWholeScreen(last, cells));

  // What follows applies on top of it as it did on the room's.
  ScreenState joiner;
  ASSERT_EQ(joiner.Apply(state.WholeMessage().replace(1, 4, std::string("\x01\0\0\0", 4))), "");
  ScreenHeader next = last;
  next.sequence = 4;
  std::string change = WriteChanges(next, {{100, Cells('q', 3, 4)}});
  ASSERT_EQ(state.Apply(change), "");
  next.sequence = 2;
  ASSERT_EQ(joiner.Apply(WriteChanges(next, {{100, Cells('q', 3, 4)}})), "");
  EXPECT_EQ(joiner.Cells(), state.Cells());
}

TEST(ScreenStateTest, SequenceNumbersCountUpByOneFromAWholeScreen) {
  std::string cells = Cells(' ', 7, kCells);
  {
    ScreenState s;
    EXPECT_EQ(s.Apply(WriteChanges(At(1), {})), "the first screen message is a whole screen");
    EXPECT_EQ(s.Apply(WriteWholeScreen(At(2), cells)), "the first screen message is numbered 1");
    EXPECT_FALSE(s.HasScreen());
  }
  ScreenState s;
  ASSERT_EQ(s.Apply(WriteWholeScreen(At(1), cells)), "");
  EXPECT_EQ(s.Apply(WriteChanges(At(3), {})), "screen messages are numbered one more each");
  EXPECT_EQ(s.Apply(WriteChanges(At(1), {})), "screen messages are numbered one more each");
  EXPECT_EQ(s.Apply(WriteWholeScreen(At(1), cells)), "screen messages are numbered one more each");
  ASSERT_EQ(s.Apply(WriteChanges(At(2), {})), "");
  // A refused message changes nothing.
  EXPECT_NE(s.Apply(WriteChanges(At(3), {{1999, Cells('x', 7, 2)}})), "");
  EXPECT_EQ(s.Header().sequence, 2u);
  EXPECT_EQ(s.Cells(), cells);
  // After a resume: the count goes on, or starts again with a whole screen.
  s.AllowRestart();
  EXPECT_EQ(s.Apply(WriteChanges(At(1), {})), "screen messages are numbered one more each");
  ASSERT_EQ(s.Apply(WriteWholeScreen(At(1), Cells('n', 7, kCells))), "");
  EXPECT_EQ(s.Apply(WriteWholeScreen(At(1), cells)), "screen messages are numbered one more each");
  ASSERT_EQ(s.Apply(WriteChanges(At(2), {})), "");
}

}  // namespace
}  // namespace party
