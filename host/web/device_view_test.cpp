// A device applies the shared screen's messages to its copy of the screen,
// and a message that is not one changes nothing; a device's name is of the
// game's characters.
#include "host/web/device_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A header: kind, sequence, cursor at (row, col) shown with lines 14-15,
// blink bits, the tone's divisor.
Bytes Header(std::uint8_t kind, std::uint32_t seq, int row = 1, int col = 1, std::uint8_t blink = 0,
             unsigned divisor = 0) {
  return {kind,
          static_cast<std::uint8_t>(seq),
          static_cast<std::uint8_t>(seq >> 8),
          static_cast<std::uint8_t>(seq >> 16),
          static_cast<std::uint8_t>(seq >> 24),
          static_cast<std::uint8_t>(row),
          static_cast<std::uint8_t>(col),
          1,
          14,
          15,
          blink,
          static_cast<std::uint8_t>(divisor),
          static_cast<std::uint8_t>(divisor >> 8)};
}

Bytes Whole(std::uint32_t seq, std::uint8_t fill = 0x20) {
  Bytes m = Header(1, seq);
  for (int i = 0; i < 2000; ++i) m.insert(m.end(), {fill, 0x07});
  return m;
}

void AddRun(Bytes& m, unsigned first, unsigned count, std::uint8_t ch = 'X') {
  m.insert(m.end(), {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(first >> 8),
                     static_cast<std::uint8_t>(count)});
  for (unsigned i = 0; i < count; ++i) m.insert(m.end(), {ch, 0x1E});
}

web::SharedScreen AfterWhole() {
  web::SharedScreen s;
  EXPECT_TRUE(web::ApplyScreenMessage(Whole(7, 'a'), s));
  return s;
}

TEST(ScreenMessage, WholeScreenSetsEveryCellCursorPhaseAndTone) {
  web::SharedScreen s;
  Bytes m = Whole(0x01020304, 'a');
  m[5] = 25, m[6] = 80, m[7] = 0, m[8] = 6, m[9] = 7, m[10] = 2, m[11] = 0xA9, m[12] = 0x04;
  m[13 + 3998] = 'z';
  ASSERT_TRUE(web::ApplyScreenMessage(m, s));
  EXPECT_TRUE(s.whole);
  EXPECT_EQ(s.sequence, 0x01020304u);
  EXPECT_EQ(s.cursor, (picture::Cursor{25, 80, false, 6, 7}));
  EXPECT_EQ(s.phase, (picture::BlinkPhase{true, false}));
  EXPECT_EQ(s.divisor, 0x04A9);
  EXPECT_EQ(s.cells[0], 'a');
  EXPECT_EQ(s.cells[1], 0x07);
  EXPECT_EQ(s.cells[3998], 'z');
}

TEST(ScreenMessage, RunsChangeTheirCellsAloneUpToTheLastCell) {
  web::SharedScreen s = AfterWhole();
  Bytes m = Header(2, 8, 3, 4, 1, 2711);
  AddRun(m, 0, 2, 'P');
  AddRun(m, 1999, 1, 'Q');
  ASSERT_TRUE(web::ApplyScreenMessage(m, s));
  EXPECT_EQ(s.cells[0], 'P');
  EXPECT_EQ(s.cells[2], 'P');
  EXPECT_EQ(s.cells[3], 0x1E);
  EXPECT_EQ(s.cells[4], 'a');
  EXPECT_EQ(s.cells[3996], 'a');
  EXPECT_EQ(s.cells[3998], 'Q');
  EXPECT_EQ(s.cursor.row, 3);
  EXPECT_EQ(s.cursor.col, 4);
  EXPECT_EQ(s.phase, (picture::BlinkPhase{false, true}));
  EXPECT_EQ(s.divisor, 2711);
  // No runs at all: the cursor, the phase or the tone alone.
  ASSERT_TRUE(web::ApplyScreenMessage(Header(2, 9, 5, 6), s));
  EXPECT_EQ(s.cursor.row, 5);
  EXPECT_EQ(s.divisor, 0);
  EXPECT_EQ(s.cells[0], 'P');
}

TEST(ScreenMessage, AnythingElseChangesNothing) {
  auto changes = [](auto edit) {
    Bytes m = Header(2, 8);
    AddRun(m, 10, 3);
    edit(m);
    return m;
  };
  struct Case {
    std::string what;
    Bytes message;
  };
  Bytes headerShort = Header(2, 8);
  headerShort.pop_back();
  Bytes wholeShort = Whole(8);
  wholeShort.pop_back();
  Bytes wholeLong = Whole(8);
  wholeLong.push_back(0);
  const Case cases[] = {
      {"empty", {}},
      {"a header cut short", headerShort},
      {"kind 0", changes([](Bytes& m) { m[0] = 0; })},
      {"kind 3", changes([](Bytes& m) { m[0] = 3; })},
      {"a whole screen a byte short", wholeShort},
      {"a whole screen a byte long", wholeLong},
      {"a run from cell 2000", changes([](Bytes& m) { AddRun(m, 2000, 1); })},
      {"a run past the last cell", changes([](Bytes& m) { AddRun(m, 1999, 2); })},
      {"a run past the screen by its 16-bit start",
       changes([](Bytes& m) { AddRun(m, 65535, 255); })},
      {"a run of no cells", changes([](Bytes& m) { AddRun(m, 5, 0); })},
      {"a run's head cut short", changes([](Bytes& m) {
         m.insert(m.end(), {1, 0});
       })},
      {"a run's cells cut short", changes([](Bytes& m) { m.pop_back(); })},
      {"cursor row 0", changes([](Bytes& m) { m[5] = 0; })},
      {"cursor row 26", changes([](Bytes& m) { m[5] = 26; })},
      {"cursor column 81", changes([](Bytes& m) { m[6] = 81; })},
      {"an unused cursor bit", changes([](Bytes& m) { m[7] = 3; })},
      {"a scan line of 32", changes([](Bytes& m) { m[9] = 32; })},
      {"an unknown blink bit", changes([](Bytes& m) { m[10] = 4; })},
  };
  for (const Case& c : cases) {
    web::SharedScreen s = AfterWhole();
    const web::SharedScreen before = s;
    EXPECT_FALSE(web::ApplyScreenMessage(c.message, s)) << c.what;
    EXPECT_EQ(s.cells, before.cells) << c.what;
    EXPECT_EQ(s.cursor, before.cursor) << c.what;
    EXPECT_EQ(s.sequence, before.sequence) << c.what;
  }
  // Changes mean nothing before a whole screen has come.
  web::SharedScreen fresh;
  EXPECT_FALSE(web::ApplyScreenMessage(changes([](Bytes&) {}), fresh));
  EXPECT_EQ(fresh.cells[20], 0);
}

TEST(DeviceName, OneToEightPrintableCharactersBlanksInsideOnly) {
  struct Case {
    const char* name;
    bool fits;
  };
  const Case cases[] = {
      {"A", true},          {"ANN", true},      {"Jo Ann", true},     {"12345678", true},
      {"Zoë", true},        {"ÉÇÑ½αß", true},   {"~!@#", true},       {"", false},
      {"123456789", false}, {"éééééééé", true}, {"ééééééééé", false}, {" ANN", false},
      {"ANN ", false},      {" ", false},       {"A\tB", false},      {"A\x7f", false},
      {"A⌂", true},         {"☺", false},       {"\u00a0A", false},   {"€", false},
      {"\xff", false},      {"A\xc3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(web::DeviceNameFits(c.name), c.fits) << c.name;
}

// A key carries a character of the game's set or none: the server closes a
// device that sends another.
TEST(DeviceName, TypedCharactersAreTheGameSetsOnly) {
  for (char32_t ch : {U'a', U'é', U' ', U'⌂', U'☺', U'½'})
    EXPECT_TRUE(web::TypedFits(ch)) << static_cast<std::uint32_t>(ch);
  for (char32_t ch : {U'\b', U'\r', U'€', U'😀', U'\x7f'})
    EXPECT_FALSE(web::TypedFits(ch)) << static_cast<std::uint32_t>(ch);
}

}  // namespace
