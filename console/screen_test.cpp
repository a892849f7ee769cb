#include "console/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "console/machine.h"
#include "host/sim/sim_host.h"

namespace console {
namespace {

constexpr std::uint8_t kUntouched = '~';
constexpr int kUntouchedAttr = 0x11;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  // A fresh machine, every cell "~" in 0x11 unless told otherwise.
  void Reset(bool mono = false, bool fill = true) {
    sim::Options options;
    options.screens = &screens_;
    options.mono = mono;
    sim::Begin(options);
    if (fill) {
      for (int cell = 0; cell < kCells; ++cell) WriteCell(cell, kUntouched, kUntouchedAttr);
    }
  }

  static std::string Cells(int row, int col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(CellChar(row, col + i));
    return s;
  }
  static int CountCellsChanged() {
    int changed = 0;
    for (int cell = 0; cell < kCells; ++cell) {
      changed += PC().screen[cell * 2] != kUntouched || PC().screen[cell * 2 + 1] != kUntouchedAttr;
    }
    return changed;
  }

  std::ostringstream screens_;
};

TEST_F(ScreenTest, PutTextWritesRunsThatWrapAndClip) {
  struct {
    const char* name;
    std::string text;
    int row, col;
    int changed;  // cells written
  } const cases[] = {
      {"empty text", "", 3, 1, 0},
      {"85 characters wrap", std::string(85, 'x'), 3, 1, 85},
      {"clipped at the first cell", "ABCDE", 1, -1, 3},
      {"clipped at the last cell", "ABCDE", 25, 78, 3},
      {"wholly above the screen", "ABCDE", 0, 1, 0},
      {"wholly below the screen", "ABCDE", 26, 1, 0},
      {"far off in any direction", "ABCDE", INT_MIN, INT_MIN, 0},
      {"far off the other way", "ABCDE", INT_MAX, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    Reset();
    PutText(c.text, c.row, c.col, 30);
    EXPECT_EQ(CountCellsChanged(), c.changed) << c.name;
  }
  Reset();
  PutText(std::string(85, 'x'), 3, 1, 30);
  EXPECT_EQ(Cells(3, 80, 7), "xxxxxx~");
  Reset();
  PutText("ABCDE", 1, -1, 30);
  EXPECT_EQ(Cells(1, 1, 4), "CDE~");
  Reset();
  PutText("ABCDE", 25, 78, 30);
  EXPECT_EQ(Cells(25, 77, 4), "~ABC");
  EXPECT_EQ(Cells(1, 1, 2), "~~");
}

TEST_F(ScreenTest, AttributeKeepsColoursAndOnlyItsLowByteCounts) {
  PutText("AB", 2, 2, 30);
  PutText("xyz", 2, 1, kKeepAttribute);
  EXPECT_EQ(Cells(2, 1, 4), "xyz~");
  EXPECT_EQ(CellAttr(2, 1), kUntouchedAttr);
  EXPECT_EQ(CellAttr(2, 2), 30);
  EXPECT_EQ(CellAttr(2, 3), 30);
  PutText("q", 3, 1, 0x100 | kKeepAttribute);
  EXPECT_EQ(CellAttr(3, 1), kUntouchedAttr);
  PutText("q", 3, 2, 0x100 | 30);
  EXPECT_EQ(CellAttr(3, 2), 30);
}

TEST_F(ScreenTest, PutTextHereStartsAtTheCursorWithoutMovingIt) {
  PC().cursorRow = 7;
  PC().cursorCol = 79;
  PutTextHere("abc", 14, -1);
  EXPECT_EQ(Cells(7, 79, 2), "ab");
  EXPECT_EQ(Cells(8, 1, 2), "c~");
  EXPECT_EQ(PC().cursorRow, 7);
  EXPECT_EQ(PC().cursorCol, 79);
  PutTextHere("Z", 14, 0);
  EXPECT_EQ(CellChar(7, 79), 'Z');
  Reset();
  for (int page : {1, 3, -2}) PutTextHere("Z", 14, page);
  EXPECT_EQ(CountCellsChanged(), 0);
}

TEST_F(ScreenTest, PaintRectFillsCornersIncludedAndDrawsNothingUpsideDown) {
  struct {
    const char* name;
    int top, left, bottom, right;
    int changed;
  } const cases[] = {
      {"one cell", 5, 10, 5, 10, 1},
      {"whole screen", 1, 1, 25, 80, 2000},
      {"3 by 4", 2, 3, 4, 6, 12},
      {"bottom above top", 6, 10, 5, 10, 0},
      {"right left of left", 5, 11, 5, 10, 0},
      {"past the last row", 24, 1, 30, 80, 160},
      {"above the first row", -5, 1, 1, 80, 80},
      {"every row there is", INT_MIN, 1, INT_MAX, 1, 25},
      {"every column of one row", 1, INT_MIN, 1, INT_MAX, 2000},
  };
  for (const auto& c : cases) {
    Reset();
    PaintRect(c.top, c.left, c.bottom, c.right, 71);
    EXPECT_EQ(CountCellsChanged(), c.changed) << c.name;
  }
  Reset();
  PaintRect(1, 1, 25, 80, 7);
  for (int cell = 0; cell < kCells; ++cell) {
    ASSERT_EQ(PC().screen[cell * 2], ' ');
    ASSERT_EQ(PC().screen[cell * 2 + 1], 7);
  }
  Reset();
  PaintRect(5, 10, 5, 10, kKeepAttribute);
  EXPECT_EQ(CellChar(5, 10), ' ');
  EXPECT_EQ(CellAttr(5, 10), kUntouchedAttr);
}

// The frame of each style, read off a 3 by 3 box: top row, middle row,
// bottom row (the middle cell is the untouched interior).
TEST_F(ScreenTest, FrameBoxStyles) {
  struct {
    int style;
    std::array<std::uint8_t, 9> cells;
  } const cases[] = {
      {1, {218, 196, 191, 179, '~', 179, 192, 196, 217}},
      {2, {201, 205, 187, 186, '~', 186, 200, 205, 188}},
      {3, {213, 205, 184, 179, '~', 179, 212, 205, 190}},
      {4, {214, 196, 183, 186, '~', 186, 211, 196, 189}},
      {42, {'*', '*', '*', '*', '~', '*', '*', '*', '*'}},
      {0, {0, 0, 0, 0, '~', 0, 0, 0, 0}},
      {0x100 | 2, {201, 205, 187, 186, '~', 186, 200, 205, 188}},  // the low byte counts
  };
  for (const auto& c : cases) {
    Reset();
    FrameBox(2, 2, 4, 4, c.style, 30);
    std::array<std::uint8_t, 9> got{};
    for (int i = 0; i < 9; ++i) got[i] = CellChar(2 + i / 3, 2 + i % 3);
    EXPECT_EQ(got, c.cells) << "style " << c.style;
    EXPECT_EQ(CountCellsChanged(), 8) << "style " << c.style;
  }
}

TEST_F(ScreenTest, FrameBoxOfTheWinnerLeavesItsInterior) {
  FrameBox(10, 25, 16, 55, 2, 30);
  EXPECT_EQ(CellChar(10, 25), 201);
  EXPECT_EQ(CellChar(10, 55), 187);
  EXPECT_EQ(CellChar(16, 25), 200);
  EXPECT_EQ(CellChar(16, 55), 188);
  EXPECT_EQ(CellChar(13, 25), 186);
  EXPECT_EQ(CellChar(10, 40), 205);
  int frame = 0;
  for (int row = 10; row <= 16; ++row) {
    for (int col = 25; col <= 55; ++col) {
      bool edge = row == 10 || row == 16 || col == 25 || col == 55;
      if (edge) {
        ++frame;
        EXPECT_EQ(CellAttr(row, col), 30);
      } else {
        EXPECT_EQ(CellChar(row, col), kUntouched);
        EXPECT_EQ(CellAttr(row, col), kUntouchedAttr);
      }
    }
  }
  EXPECT_EQ(CountCellsChanged(), frame);
  Reset();
  FrameBox(3, 3, 5, 5, 1, kKeepAttribute);
  EXPECT_EQ(CellChar(3, 3), 218);
  EXPECT_EQ(CellAttr(3, 3), kUntouchedAttr);
}

// Boxes whose edges fall on the same cells show the order of the writes: the
// last write of a cell is what stays.
TEST_F(ScreenTest, FrameBoxDrawsTopThenSidesThenBottom) {
  // One row: the bottom row is drawn after the top row, each left to right.
  FrameBox(5, 5, 5, 8, 1, 7);
  EXPECT_EQ(Cells(5, 4, 6), "~\xC0\xC4\xC4\xD9~");
  // One column: the right-hand cell of each row after the left-hand one.
  Reset();
  FrameBox(5, 5, 8, 5, 1, 7);
  std::string column;
  for (int row = 4; row <= 9; ++row) column += static_cast<char>(CellChar(row, 5));
  EXPECT_EQ(column, "~\xBF\xB3\xB3\xD9~");
  // A right edge past column 80 lands on the next row's first cell: the side
  // of row 2 covers the top row's corner, the bottom row covers row 2's side.
  Reset();
  FrameBox(1, 1, 3, 81, 2, 7);
  EXPECT_EQ(CellChar(2, 1), 186);
  EXPECT_EQ(CellChar(3, 1), 200);
  EXPECT_EQ(CellChar(4, 1), 188);
  // Upside-down boxes draw nothing; absurd ones stay on the screen.
  Reset();
  FrameBox(6, 5, 5, 8, 2, 7);
  FrameBox(5, 8, 6, 5, 2, 7);
  EXPECT_EQ(CountCellsChanged(), 0);
  FrameBox(-32768, -32768, 32767, 32767, 2, 7);
  FrameBox(INT_MAX, 1, INT_MAX, 80, 2, 7);
  FrameBox(INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1, 2, 7);
  // Of the huge box only the sides of rows far off the screen wrap onto it:
  // one cell a row at columns 32 (left side) and 47 (right side).
  EXPECT_EQ(CountCellsChanged(), 50);
  EXPECT_EQ(CellChar(25, 32), 186);
  EXPECT_EQ(CellChar(25, 47), 186);
}

TEST_F(ScreenTest, SaveAndRestoreWholeScreenRoundTrip) {
  for (int cell = 0; cell < kCells; ++cell) {
    WriteCell(cell, static_cast<std::uint8_t>(cell * 7), (cell * 13) & 0xFF);
  }
  const auto before = PC().screen;
  std::vector<std::uint8_t> buffer(kScreenBytes, 0xEE);
  SaveBlock(1, 1, 25, 80, buffer);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), before.begin()));  // cell order
  PaintRect(1, 1, 25, 80, 0);
  RestoreBlock(1, 1, 25, 80, buffer);
  EXPECT_EQ(PC().screen, before);
}

TEST_F(ScreenTest, BlocksUseTheSaveLayout) {
  PutText("abcd", 2, 3, 30);
  PutText("efgh", 3, 3, 31);
  std::vector<std::uint8_t> buffer(12);
  SaveBlock(2, 3, 3, 5, buffer);
  EXPECT_EQ(buffer,
            (std::vector<std::uint8_t>{'a', 30, 'b', 30, 'c', 30, 'e', 31, 'f', 31, 'g', 31}));
  RestoreBlock(10, 70, 11, 72, buffer);
  EXPECT_EQ(Cells(10, 69, 5), "~abc~");
  EXPECT_EQ(Cells(11, 69, 5), "~efg~");
  EXPECT_EQ(CellAttr(11, 70), 31);
  // Cells off the screen save as zeros and restore nowhere.
  std::vector<std::uint8_t> edge(8, 0xEE);
  SaveBlock(25, 80, 26, 81, edge);
  EXPECT_EQ(edge, (std::vector<std::uint8_t>{kUntouched, kUntouchedAttr, 0, 0, 0, 0, 0, 0}));
  Reset();
  RestoreBlock(0, 79, 1, 80, buffer);
  EXPECT_EQ(Cells(1, 79, 3), "ce~");  // row 0 took "ab" off the screen
  EXPECT_EQ(CountCellsChanged(), 2);
}

TEST_F(ScreenTest, BlocksStopAtTheEndOfTheirBuffer) {
  std::vector<std::uint8_t> storage(16, 0xEE);
  SaveBlock(1, 1, 25, 80, std::span(storage).first(5));  // two whole cells
  EXPECT_EQ(storage[3], kUntouchedAttr);
  EXPECT_EQ(storage[4], 0xEE);
  SaveBlock(1, 1, 25, 80, std::span<std::uint8_t>());

  std::vector<std::uint8_t> cells = {'A', 30, 'B', 30, 'C', 30};
  RestoreBlock(1, 1, 25, 80, std::span(cells).first(5));
  EXPECT_EQ(Cells(1, 1, 3), "AB~");
  EXPECT_EQ(CountCellsChanged(), 2);
  RestoreBlock(1, 1, 25, 80, std::span<const std::uint8_t>());
  // Upside-down rectangles copy nothing.
  RestoreBlock(5, 1, 4, 80, cells);
  RestoreBlock(1, 5, 25, 4, cells);
  EXPECT_EQ(CountCellsChanged(), 2);
  std::fill(storage.begin(), storage.end(), 0xEE);
  SaveBlock(5, 1, 4, 80, storage);
  EXPECT_EQ(storage, std::vector<std::uint8_t>(16, 0xEE));
}

TEST(ColourAttribute, PairsGiveTheirByte) {
  struct {
    int fg, bg, attr;
  } const cases[] = {{14, 0, 14}, {15, 0, 15},  {7, 4, 71},   {14, 1, 30},  {0, 7, 112},
                     {1, 7, 113}, {31, 0, 143}, {30, 1, 158}, {16, 0, 128}, {0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(ColourAttribute(c.fg, c.bg), c.attr) << c.fg << "/" << c.bg;
}

TEST(MonoImage, ColoursBecomeGreyOrWhiteAndReverseVideoStays) {
  struct {
    std::uint8_t before, after;
  } const cases[] = {{30, 15}, {71, 7}, {113, 7},     {142, 143},   {112, 112},
                     {0, 0},   {8, 8},  {0xF8, 0xF8}, {0xFF, 0x8F}, {1, 7}};
  std::vector<std::uint8_t> image;
  for (const auto& c : cases) image.insert(image.end(), {'C', c.before});
  image.insert(image.end(), {'x', 30});  // beyond cellCount
  MonoImage(image, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(image[i * 2], 'C');
    EXPECT_EQ(image[i * 2 + 1], cases[i].after) << int{cases[i].before};
  }
  EXPECT_EQ(image.back(), 30);

  std::vector<std::uint8_t> small = {'a', 30, 'b'};
  MonoImage(small, 2000);  // bounded by the image itself
  EXPECT_EQ(small, (std::vector<std::uint8_t>{'a', 15, 'b'}));
  MonoImage(small, -1);
  MonoImage(std::span<std::uint8_t>(), 2000);
}

TEST_F(ScreenTest, VideoKindIsFoundOnceAndPeekTellsMonochrome) {
  struct {
    bool mono;
    int kind;
    int peek;
  } const cases[] = {{true, 1, 180}, {false, 7, 0xD4}};
  for (const auto& c : cases) {
    Reset(c.mono, false);
    EXPECT_EQ(PC().displayKind, 0);
    EXPECT_EQ(VideoKind(), c.kind);
    EXPECT_EQ(IsMonochromeKind(VideoKind()), c.mono);
    EXPECT_EQ(PeekByte(0, 1123), c.peek);
    EXPECT_EQ(PeekByte(0x40, 0x63), c.peek);  // the same byte by another segment
    EXPECT_EQ(PeekByte(0, 1124), 0);
    // A kind once found is kept: detection does not run again.
    PC().displayKind = 4;
    EXPECT_EQ(VideoKind(), 4);
  }
  // The first writing routine detects the display itself.
  Reset(true, false);
  PutText("x", 1, 1, 7);
  EXPECT_EQ(PC().displayKind, 1);
  EXPECT_EQ(PeekByte(0, 1123), 180);
}

TEST(IsMonochromeKind, TheFiveMonochromeKinds) {
  std::string mono;
  for (int kind = 0; kind <= 12; ++kind) mono += IsMonochromeKind(kind) ? 'M' : 'c';
  EXPECT_EQ(mono, "cMMcMcMcMcccc");
}

}  // namespace
}  // namespace console
