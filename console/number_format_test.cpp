#include "console/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "console/cursor.h"
#include "console/machine.h"
#include "console/screen.h"
#include "host/sim/sim_host.h"

namespace console {
namespace {

constexpr std::uint8_t kUntouched = '~';
constexpr int kUntouchedAttr = 0x11;

// A fresh machine whose every cell holds "~" in 0x11, so that blanks written
// by a layout stand apart from cells it never touched.
class NumberFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }

  void Reset() {
    sim::Options options;
    options.screens = &screens_;
    sim::Begin(options);
    for (int cell = 0; cell < kCells; ++cell) WriteCell(cell, kUntouched, kUntouchedAttr);
  }

  static std::string Cells(int row, int col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(CellChar(row, col + i));
    return s;
  }
  static std::string Attrs(int row, int col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(CellAttr(row, col + i)) + " ";
    return s;
  }
  static bool ScreenUntouched() {
    for (int cell = 0; cell < kCells; ++cell) {
      if (PC().screen[cell * 2] != kUntouched || PC().screen[cell * 2 + 1] != kUntouchedAttr) {
        return false;
      }
    }
    return true;
  }

  std::ostringstream screens_;
};

struct LayoutCase {
  const char* number;
  const char* format;
  const char* shown;  // cells from two columns left of the format's start
};

// Each case writes at row 5, column 11 and shows columns 9 on: "~" is a cell
// left alone, so overflow to the left and any write to the right show.
const LayoutCase kLayouts[] = {
    // The game's field.
    {" 0", "##,###", "~~     0~~"},
    {" 5", "##,###", "~~     5~~"},
    {" 250", "##,###", "~~   250~~"},
    {" 999", "##,###", "~~   999~~"},
    {" 1000", "##,###", "~~ 1,000~~"},
    {" 10000", "##,###", "~~10,000~~"},
    {" 123456", "##,###", "~123,456~~"},
    {"-5", "##,###", "~~    -5~~"},
    {"-1000", "##,###", "~~-1,000~~"},
    // The other field characters.
    {" 7", "###", "~~  7~~"},
    {" 3.145", "##.##", "~~ 3.15~~"},
    {" 9.996", "##.##", "~~10.00~~"},
    {" 3", "##.##", "~~ 3.00~~"},
    {" .5", "#.##", "~~0.50~~"},
    {" .005", "#.##", "~~0.01~~"},
    {" .5", ".##", "~~.50~~"},
    {" 2.5", "##", "~~ 3~~"},
    {" 2.4", "##", "~~ 2~~"},
    {" 250", "$$###", "~~ $250~~"},
    {"-250", "$$###", "~~-$250~~"},
    {" 250", "**###", "~~**250~~"},
    {" 250", "**$###", "~~**$250~~"},
    {" 250", "+###", "~~+250~~"},
    {"-250", "+###", "~~-250~~"},
    {"-5", "**#,###.##", "~~*****-5.00~~"},
    // A carry out of a fraction with no integer digits is the digit itself,
    // and a carry into the thousands takes its comma.
    {" .996", "#.##", "~~1.00~~"},
    {" .996", ".##", "~1.00~~"},
    {" 999.5", "##,###", "~~ 1,000~~"},
    {" 9999.5", "##,###", "~~10,000~~"},
    {" 99.95", "##.#", "~100.0~~"},
    // Literals, and where the field ends.
    {" 250", "$###", "~~$250~~"},
    {" 250", "##-", "~250-~~"},
    {" 12345", "AB##CD", "~12345CD~"},
    {" 250", "Pts: ###!", "~~Pts: 250!~"},
    {" 250", "+#", "+250~~"},
    // Two commas are two cells and no grouping.
    {" 1234567", "#,#,###", "~~1234567~~"},
    // Exponent forms read as their plain decimal value.
    {" 1.5E+03", "##,###", "~~ 1,500~~"},
    {" 2.5E-01", "#.##", "~~0.25~~"},
    {"-1.25D+02", "####.#", "~~-125.0~~"},
    {" 5E+00", "###", "~~  5~~"},
    {" 0.5E+01", "###", "~~  5~~"},
    {" 9.996e-1", "#.##", "~~1.00~~"},
};

TEST_F(NumberFormatTest, LaysOutEachFieldKind) {
  for (const LayoutCase& c : kLayouts) {
    Reset();
    PutNumberAt(c.number, c.format, 7, 7, -1, 5, 11);
    std::string shown = c.shown;
    EXPECT_EQ(Cells(5, 9, static_cast<int>(shown.size())), shown)
        << "number \"" << c.number << "\" format \"" << c.format << "\"";
  }
}

TEST_F(NumberFormatTest, FormatWithoutFieldWritesNothing) {
  for (const char* format : {"", "abc", "$", "*", "+", ",", "$*", "+,-"}) {
    Reset();
    PutNumberAt(" 250", format, 7, 7, -1, 5, 11);
    EXPECT_TRUE(ScreenUntouched()) << "format \"" << format << "\"";
  }
}

TEST_F(NumberFormatTest, LiteralsAndFieldTakeTheirOwnAttributes) {
  PutNumberAt(" 250", "Score ##,### pts", 30, 112, -1, 5, 11);
  EXPECT_EQ(Cells(5, 11, 16), "Score    250 pts");
  EXPECT_EQ(Attrs(5, 11, 16), "30 30 30 30 30 30 112 112 112 112 112 112 30 30 30 30 ");
  EXPECT_EQ(CellAttr(5, 10), kUntouchedAttr);
  EXPECT_EQ(CellAttr(5, 27), kUntouchedAttr);

  // A lone "$" is a literal in literalAttr.
  Reset();
  PutNumberAt(" 250", "$###", 30, 112, -1, 5, 11);
  EXPECT_EQ(Attrs(5, 11, 4), "30 112 112 112 ");
}

TEST_F(NumberFormatTest, AttributeKeepsColours) {
  PutNumberAt(" 250", "Score ##,### pts", 30, kKeepAttribute, -1, 5, 11);
  EXPECT_EQ(Cells(5, 11, 16), "Score    250 pts");
  EXPECT_EQ(Attrs(5, 16, 8), "30 17 17 17 17 17 17 30 ");

  Reset();
  PutNumberAt(" 250", "Score ##,### pts", kKeepAttribute, 14, -1, 5, 11);
  EXPECT_EQ(Attrs(5, 16, 8), "17 14 14 14 14 14 14 17 ");
  // Only the low byte of an attribute counts.
  Reset();
  PutNumberAt(" 7", "#", 0x100 | 30, 0x100 | kKeepAttribute, -1, 5, 11);
  EXPECT_EQ(CellAttr(5, 11), kUntouchedAttr);
}

TEST_F(NumberFormatTest, OverflowWritesLeftAndNeverRight) {
  PutNumberAt(" 1234567", "##,###|", 14, 14, -1, 5, 11);
  EXPECT_EQ(Cells(5, 6, 13), "~~1,234,567|~");
  // The overflow covers literals before the field, as the screen held them.
  Reset();
  PutNumberAt(" 1234567", "<<##,###", 30, 14, -1, 5, 11);
  EXPECT_EQ(Cells(5, 8, 12), "~~1,234,567~");
  EXPECT_EQ(Attrs(5, 11, 2), "14 14 ");
}

TEST_F(NumberFormatTest, GameScoreFieldsOnRowTwentyOne) {
  const int columns[] = {19, 29, 39, 49};
  const int scores[] = {0, 250, 1000, 10000};
  for (int p = 0; p < 4; ++p)
    PutNumberAt(NumberText(scores[p]), "##,###", 14, 14, -1, 21, columns[p]);
  std::string gap = "~~~~";
  EXPECT_EQ(Cells(21, 18, 38), "~     0" + gap + "   250" + gap + " 1,000" + gap + "10,000~");
  EXPECT_EQ(CellAttr(21, 19), 14);
  EXPECT_EQ(CellAttr(21, 54), 14);
  EXPECT_EQ(CellAttr(21, 55), kUntouchedAttr);
}

TEST_F(NumberFormatTest, PagesAndScreenEnds) {
  PutNumberAt(" 5", "#", 7, 7, 0, 1, 1);
  EXPECT_EQ(CellChar(1, 1), '5');
  Reset();
  for (int page : {1, 2, 7, -2}) PutNumberAt(" 5", "Page #", 7, 7, page, 1, 1);
  EXPECT_TRUE(ScreenUntouched());

  // Clipped at both ends of the 2000 cells.
  PutNumberAt(" 1234567", "##,###", 7, 7, -1, 1, 1);
  EXPECT_EQ(Cells(1, 1, 7), "34,567~");
  Reset();
  PutNumberAt(" 5", "AB##,###", 7, 7, -1, 25, 75);
  EXPECT_EQ(Cells(25, 74, 7), "~AB    ");
  EXPECT_EQ(Cells(1, 1, 3), "~~~");
  Reset();
  for (int row : {INT_MIN, -100, 0, 26, INT_MAX}) PutNumberAt(" 5", "###", 7, 7, -1, row, 1);
  PutNumberAt(" 5", "###", 7, 7, -1, 1, INT_MIN);
  PutNumberAt(" 5", "###", 7, 7, -1, 25, INT_MAX);
  EXPECT_TRUE(ScreenUntouched());
  // A write wholly left of the screen ends a row above it, in cells -3..-1.
  PutNumberAt(" 123", "###", 7, 7, -1, 1, -2);
  EXPECT_TRUE(ScreenUntouched());
}

TEST_F(NumberFormatTest, OddNumberTextsNeverReachOutside) {
  // Whatever the text, the field is filled from its right end and nothing
  // lands right of it.
  for (const char* number : {"", "-", " ", "x12", " 12x", " 1.2.3", " 1E", " 1E+", " 1E+9999",
                             " 1E-9999", " 1E+99999999999999999999"}) {
    Reset();
    PutNumberAt(number, "###|", 7, 7, -1, 5, 11);
    EXPECT_EQ(Cells(5, 14, 2), "|~") << "number \"" << number << "\"";
  }
  Reset();
  PutNumberAt("", "###", 7, 7, -1, 5, 11);
  EXPECT_EQ(Cells(5, 11, 3), "  0");
  PutNumberAt(" 1E-9999", "#.##", 7, 7, -1, 5, 11);
  EXPECT_EQ(Cells(5, 11, 4), "0.00");
}

TEST_F(NumberFormatTest, DetectsTheDisplayFirst) {
  EXPECT_EQ(PC().displayKind, 0);
  PutNumberAt(" 5", "#", 7, 7, 3, 1, 1);  // even when it writes nothing
  EXPECT_EQ(PC().displayKind, VideoKind());
  EXPECT_NE(PC().displayKind, 0);
}

TEST(NumberText, SignOrBlankThenDigits) {
  struct {
    int n;
    const char* text;
  } const cases[] = {{3, " 3"},
                     {0, " 0"},
                     {250, " 250"},
                     {10000, " 10000"},
                     {-5, "-5"},
                     {-1000, "-1000"},
                     {INT_MAX, " 2147483647"},
                     {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.n), c.text) << c.n;
}

TEST_F(NumberFormatTest, PrintNumberHasOneBlankEachSide) {
  SetCursor(3, 1);
  SetColours(15, 1);
  PrintText("OK ", false);
  PrintText("JOE", false);
  PrintText(", here's your", false);
  PrintNumber(250, false);
  PrintText("pointer.", false);
  EXPECT_EQ(Cells(3, 1, 32), "OK JOE, here's your 250 pointer.");
  EXPECT_EQ(CellAttr(3, 20), 0x1F);
  EXPECT_EQ(CursorCol(), 33);

  SetCursor(4, 1);
  PrintNumber(-5, true);
  EXPECT_EQ(Cells(4, 1, 4), "-5 ~");
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 1);
}

TEST_F(NumberFormatTest, PrintFormattedRightAlignsAndMarksOverflow) {
  struct {
    const char* format;
    int n;
    const char* printed;
  } const cases[] = {
      {"###", 5, "  5"},
      {"###", 7, "  7"},
      {"###", 200, "200"},
      {"###", -5, " -5"},
      {"###", 1234, "%1234"},
      {"###", -100, "%-100"},
      {"##,###", 0, "     0"},
      {"##,###", 250, "   250"},
      {"##,###", 999, "   999"},
      {"##,###", 1000, " 1,000"},
      {"##,###", 10000, "10,000"},
      {"##,###", 123456, "%123,456"},
      {"Record ###", 42, "Record  42"},
      {"(###)", 1234, "(%1234)"},
  };
  for (const auto& c : cases) {
    Reset();
    SetCursor(24, 34);
    PrintFormatted(c.format, c.n);
    std::string printed = c.printed;
    int width = static_cast<int>(printed.size());
    EXPECT_EQ(Cells(24, 34, width + 1), printed + "~") << c.format << " " << c.n;
    EXPECT_EQ(CursorCol(), 34 + width) << c.format << " " << c.n;
  }
  Reset();
  SetCursor(2, 2);
  PrintFormatted("none", 5);
  EXPECT_TRUE(ScreenUntouched());
  EXPECT_EQ(CursorCol(), 2);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct {
    double x;
    int rounded;
  } const cases[] = {{0.5, 0},        {1.5, 2},        {2.5, 2},   {3.5, 4},   {8.5, 8},
                     {9.5, 10},       {2.4, 2},        {2.6, 3},   {-0.5, 0},  {-1.5, -2},
                     {-2.5, -2},      {-2.6, -3},      {31.5, 32}, {30.5, 30}, {0.0, 0},
                     {1e12, INT_MAX}, {-1e12, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
}

TEST(CentredColumn, ColumnMinusHalfTheLengthRoundedHalfEven) {
  struct {
    int centre, length, column;
  } const cases[] = {
      {40, 17, 32},
      {40, 18, 31},
      {40, 19, 30},
      {40, 21, 30},
      {40, 23, 28},
      {40, 0, 40},
      // On the odd name columns the half lands on the whole sum: 23 - 2.5 is
      // 20.5, which rounds to 20.
      {23, 5, 20},
      {23, 7, 20},
      {33, 3, 32},
      {53, 8, 49},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CentredColumn(c.centre, c.length), c.column) << c.centre << " " << c.length;
  }
}

}  // namespace
}  // namespace console
