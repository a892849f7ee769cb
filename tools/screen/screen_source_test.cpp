#include "tools/screen/screen_source.h"

#include <gtest/gtest.h>

#include <random>

namespace tools {
namespace {

std::string Rows(int n, const std::string& row) {
  std::string text;
  for (int i = 0; i < n; ++i) text += row + "\n";
  return text;
}

// A small source: a frame of box-drawing characters in white on blue.
std::string Framed(const std::string& settings = "", const std::string& colours = Rows(25, "W")) {
  std::string text = settings + "colour W: white on blue\ncolour y: 1E\ntext:\n";
  text += "╔" + [] {
    std::string s;
    for (int i = 0; i < 78; ++i) s += "═";
    return s;
  }() + "╗\n";
  text += Rows(23, "║ ␀ é ½ ☺");
  text += "╚\n";
  return text + "colours:\n" + colours;
}

std::vector<std::string> Errors(const std::string& source) {
  ScreenImage image;
  Problems problems;
  bool ok = ParseScreenSource("s.txt", source, image, problems);
  std::vector<std::string> out;
  for (const Problem& p : problems) out.push_back(FormatProblem(p));
  EXPECT_EQ(ok, out.empty());
  return out;
}

TEST(ScreenSource, BuildsCellsAndHeader) {
  ScreenImage image;
  Problems problems;
  ASSERT_TRUE(ParseScreenSource(
      "s.txt",
      Framed("marker: 0xFD\nsegment: 47104\noffset: 0x10  # a comment\n", "y\n" + Rows(24, "Wy")),
      image, problems));
  std::string bytes = EncodeImage(image);
  ASSERT_EQ(bytes.size(), 4007u);
  EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x10\x00\xA0\x0F", 7));
  EXPECT_EQ(image.Char(0, 0), 0xC9);   // ╔
  EXPECT_EQ(image.Char(0, 79), 0xBB);  // ╗
  EXPECT_EQ(image.Char(1, 2), 0);      // ␀
  EXPECT_EQ(image.Char(1, 4), 0x82);   // é
  EXPECT_EQ(image.Char(1, 6), 0xAB);   // ½
  EXPECT_EQ(image.Char(1, 8), 0x01);   // ☺
  EXPECT_EQ(image.Char(1, 9), ' ');    // a short line is filled with blanks
  EXPECT_EQ(image.Attr(0, 79), 0x1E);  // one code: the whole row
  EXPECT_EQ(image.Attr(1, 0), 0x1F);
  EXPECT_EQ(image.Attr(1, 79), 0x1E);  // the last code goes on
}

// Image -> source -> image is byte-identical, for every byte and attribute.
TEST(ScreenSource, TextBuildsTheSameImage) {
  std::vector<ScreenImage> images(4);  // the last all zero
  for (std::size_t i = 0; i < kImageCellBytes; i += 2) {
    images[0].cells[i] = static_cast<std::uint8_t>(i / 2);      // every character
    images[0].cells[i + 1] = static_cast<std::uint8_t>(i * 7);  // every attribute
    images[2].cells[i] = ' ';
  }
  std::mt19937 random(437);
  for (std::uint8_t& b : images[1].cells) b = static_cast<std::uint8_t>(random());
  images[1].marker = 0;
  images[1].segment = 0xFFFF;
  images[1].offset = 0x1234;
  images[1].length = 1000;  // kept as it stands, though the game reads fewer cells

  for (const ScreenImage& image : images) {
    std::string source = WriteScreenSource("T.SCR", image);
    ScreenImage again;
    Problems problems;
    ASSERT_TRUE(ParseScreenSource("t", source, again, problems))
        << FormatProblem(problems[0]) << "\n"
        << source;
    EXPECT_EQ(EncodeImage(again), EncodeImage(image));
  }
  std::string source = WriteScreenSource("T.SCR", images[2]);
  EXPECT_NE(source.find("text:\n\n\n"), std::string::npos) << "blank rows are written empty";
  EXPECT_NE(source.find("colour 0: 00  # black on black\n"), std::string::npos);
}

TEST(ScreenSource, ReportsEachErrorAtItsLine) {
  // Framed() puts the text layer on lines 4-28 and the colours on 30-54.
  struct Case {
    std::string source;
    std::vector<std::string> errors;
  } cases[] = {
      {Framed("size: 3\n"),
       {"s.txt:1: expected marker:, segment:, offset:, length:, colour CODE:, text: or colours:"}},
      {Framed("marker: 256\n"),
       {"s.txt:1: marker: '256' is not a number from 0 to 255 (decimal, or hexadecimal after 0x)"}},
      {Framed("length: 4000\nlength: 4000\n"), {"s.txt:2: a second 'length:' (first at line 1)"}},
      {Framed("colour W: 07\n"),
       {"s.txt:2: the code 'W' (U+0057) is in the legend already (line 1)"}},
      {Framed("colour x: pink on blue\n"),
       {"s.txt:1: expected two hexadecimal digits or 'COLOUR on COLOUR [blinking]'"}},
      {Framed("colour x: blue on yellow\n"),
       {"s.txt:1: expected two hexadecimal digits or 'COLOUR on COLOUR [blinking]'"}},
      {Framed("colour ␀: 07\n"), {"s.txt:1: '␀' (U+2400) cannot be a colour code"}},
      {Framed("", "W\nWWz\n" + Rows(23, "W")),
       {"s.txt:31: column 3: the code 'z' (U+007A) is not in the legend"}},
      {Framed("", "W\n\n" + Rows(23, "W")), {"s.txt:31: a colour line needs one code at least"}},
      {Framed("", "W\n" + std::string(81, 'W') + "\n" + Rows(23, "W")),
       {"s.txt:31: the line has 81 codes; at most 80"}},
      {Framed("", Rows(24, "W")), {"s.txt:29: the layer has 24 lines; it needs 25"}},
      {"colour W: 07\ntext:\n€\n" + Rows(24, "") + "colours:\n" + Rows(25, "W"),
       {"s.txt:3: column 1: '€' (U+20AC) has no CP437 form"}},
      {"colour W: 07\ntext:\n" + std::string(81, 'x') + "\n" + Rows(24, "") + "colours:\n" +
           Rows(25, "W"),
       {"s.txt:3: the line has 81 characters; at most 80"}},
      {"text:\n" + Rows(25, ""), {"s.txt: no colour layer ('colours:' and 25 lines)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Errors(c.source), c.errors) << c.source;
}

}  // namespace
}  // namespace tools
