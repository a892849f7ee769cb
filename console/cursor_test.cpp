#include "console/cursor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/machine.h"
#include "console/screen.h"
#include "host/sim/sim_host.h"

namespace console {
namespace {

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  void Reset() {
    sim::Options options;
    options.screens = &screens_;
    sim::Begin(options);
  }

  static std::string Row(int row) {
    std::string s;
    for (int col = 1; col <= kCols; ++col) s += static_cast<char>(CellChar(row, col));
    return s;
  }
  static std::string Cells(int row, int col, int count) { return Row(row).substr(col - 1, count); }
  static void ExpectCursor(int row, int col) {
    EXPECT_EQ(CursorRow(), row);
    EXPECT_EQ(CursorCol(), col);
  }
  // Marks each row with its number so that a scroll shows.
  static void NumberRows() {
    for (int row = 1; row <= kRows; ++row) PutText(std::to_string(row), row, 1, 7);
  }

  std::ostringstream screens_;
};

TEST_F(CursorTest, PowerOnState) {
  ExpectCursor(1, 1);
  SetCursor(2, 1);
  PrintText("a", false);
  EXPECT_EQ(CellAttr(2, 1), 7);  // 7 on 0
}

TEST_F(CursorTest, PrintsInTheCurrentColoursAndLeavesTheCursorBehind) {
  struct {
    int fg, bg, attr;
  } const cases[] = {{15, 0, 15}, {14, 1, 30}, {1, 7, 113}, {31, 0, 143}, {30, 1, 158}};
  for (const auto& c : cases) {
    SetCursor(3, 20);
    SetColours(c.fg, c.bg);
    PrintText("Hello", false);
    EXPECT_EQ(Cells(3, 20, 5), "Hello");
    EXPECT_EQ(CellAttr(3, 24), c.attr) << c.fg << " on " << c.bg;
    ExpectCursor(3, 25);
  }
}

TEST_F(CursorTest, TextWrapsAtColumnEighty) {
  SetCursor(3, 78);
  PrintText("ABCDE", false);
  EXPECT_EQ(Cells(3, 78, 3), "ABC");
  EXPECT_EQ(Cells(4, 1, 3), std::string("DE\0", 3));
  ExpectCursor(4, 3);
}

TEST_F(CursorTest, LineEndGoesToTheNextRowOnce) {
  struct {
    const char* name;
    int row, col;
    int length;
    int endRow;
  } const cases[] = {
      {"short line", 2, 5, 2, 3},
      {"empty text", 2, 5, 0, 3},
      {"line ending at column 80", 10, 71, 10, 11},
      {"line ending at column 80 of row 24", 24, 1, 80, 25},
      {"line running on past column 80", 10, 71, 11, 12},
  };
  for (const auto& c : cases) {
    Reset();
    NumberRows();
    SetCursor(c.row, c.col);
    PrintText(std::string(static_cast<std::size_t>(c.length), 'x'), true);
    EXPECT_EQ(CursorRow(), c.endRow) << c.name;
    EXPECT_EQ(CursorCol(), 1) << c.name;
    EXPECT_EQ(Cells(1, 1, 2), std::string("1\0", 2)) << c.name << ": nothing scrolled";
  }
}

TEST_F(CursorTest, LastCellIsHeldUntilSomethingFollows) {
  NumberRows();
  SetColours(14, 1);
  SetCursor(25, 79);
  PrintText("AB", false);
  EXPECT_EQ(Cells(25, 79, 2), "AB");
  ExpectCursor(25, 80);
  EXPECT_EQ(Cells(1, 1, 2), std::string("1\0", 2));

  // The next character scrolls the screen up a row and goes to row 25.
  PrintText("C", false);
  EXPECT_EQ(Cells(1, 1, 2), std::string("2\0", 2));
  EXPECT_EQ(Cells(24, 79, 2), "AB");
  EXPECT_EQ(Row(25), "C" + std::string(79, ' '));
  EXPECT_EQ(CellAttr(25, 80), 30);  // the new row is blank in the current colours
  ExpectCursor(25, 2);
}

TEST_F(CursorTest, PastRowTwentyFiveTheScreenScrolls) {
  NumberRows();
  SetCursor(25, 1);
  PrintText("end", true);  // a line end on row 25
  EXPECT_EQ(Cells(1, 1, 2), std::string("2\0", 2));
  EXPECT_EQ(Cells(24, 1, 3), "end");
  ExpectCursor(25, 1);

  // A filled last cell with a line end scrolls once, like any other row.
  SetCursor(25, 80);
  PrintText("Z", true);
  EXPECT_EQ(CellChar(24, 80), 'Z');
  EXPECT_EQ(Cells(1, 1, 2), std::string("3\0", 2));
  ExpectCursor(25, 1);

  // A text longer than the screen scrolls as it goes: 2100 characters from
  // row 1 scroll twice and end at row 25, column 20.
  Reset();
  std::string text;
  for (int i = 0; i < 2100; ++i) text += static_cast<char>('a' + i % 26);
  SetCursor(1, 1);
  PrintText(text, false);
  EXPECT_EQ(CellChar(1, 1), static_cast<std::uint8_t>('a' + 160 % 26));
  EXPECT_EQ(CellChar(25, 20), static_cast<std::uint8_t>('a' + 2099 % 26));
  EXPECT_EQ(CellChar(25, 21), ' ');
  ExpectCursor(25, 21);
}

TEST_F(CursorTest, SettingTheCursorReleasesTheHeldCell) {
  NumberRows();
  SetCursor(25, 80);
  PrintText("Z", false);
  SetCursor(1, 5);
  PrintText("Y", false);
  EXPECT_EQ(Cells(1, 1, 5), std::string("1\0\0\0Y", 5));
  EXPECT_EQ(CellChar(25, 80), 'Z');
}

TEST_F(CursorTest, CursorStaysOnTheScreen) {
  struct {
    int row, col, wantRow, wantCol;
  } const cases[] = {{0, 0, 1, 1}, {26, 81, 25, 80}, {-5, 40, 1, 40}, {12, 99, 12, 80}};
  for (const auto& c : cases) {
    SetCursor(c.row, c.col);
    ExpectCursor(c.wantRow, c.wantCol);
  }
  SetCursor(7, 3);
  SetCursorCol(60);
  ExpectCursor(7, 60);
}

TEST_F(CursorTest, ClearScreenBlanksInTheCurrentColours) {
  struct {
    int fg, bg, attr;
  } const cases[] = {{7, 0, 7}, {15, 1, 0x1F}, {0, 7, 112}, {31, 4, 0xCF}};
  for (const auto& c : cases) {
    Reset();
    PutText("junk", 10, 10, 30);
    SetCursor(20, 20);
    SetColours(c.fg, c.bg);
    ClearScreen();
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_EQ(PC().screen[cell * 2], ' ');
      ASSERT_EQ(PC().screen[cell * 2 + 1], c.attr) << c.fg << " on " << c.bg;
    }
    ExpectCursor(1, 1);
  }
}

TEST_F(CursorTest, CursorShape) {
  SetCursorShape(false, 0, 13);
  EXPECT_FALSE(PC().cursorVisible);
  EXPECT_EQ(PC().cursorFirstLine, 0);
  EXPECT_EQ(PC().cursorLastLine, 13);
}

}  // namespace
}  // namespace console
