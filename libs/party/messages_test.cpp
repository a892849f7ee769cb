#include "libs/party/messages.h"

#include <string>

#include "gtest/gtest.h"

namespace party {
namespace {

const std::string kToken = "0123456789abcdef0123456789abcdef";

struct DeviceCase {
  const char* text;
  Stage stage;
  std::string reason;  // empty: read
};

TEST(DeviceMessageTest, EachMessageIsReadOrRefusedWithItsReason) {
  const DeviceCase cases[] = {
      {"join player Ann", Stage::kFirst, ""},
      {"join watcher Big Al", Stage::kFirst, ""},
      {"join player \xE2\x96\x91K\xC3\xA9vin", Stage::kFirst, ""},  // ░ and é are CP437's
      {"join player 12345678", Stage::kFirst, ""},
      {"join player 123456789", Stage::kFirst, "a name is 1 to 8 characters"},
      {"join player ", Stage::kFirst, "a name is 1 to 8 characters"},
      {"join player", Stage::kFirst, "join takes player or watcher and a name"},
      {"join judge Ann", Stage::kFirst, "join takes player or watcher and a name"},
      {"join  player Ann", Stage::kFirst, "join takes player or watcher and a name"},
      {"join player  Ann", Stage::kFirst, "a name has no blank first or last"},
      {"join player Ann ", Stage::kFirst, "a name has no blank first or last"},
      {"join player A\tB", Stage::kFirst, "a name holds only the game's printable characters"},
      {"join player \xE2\x82\xAC", Stage::kFirst,  // €: not in code page 437
       "a name holds only the game's printable characters"},
      {"join player \xC2\xA0x", Stage::kFirst,  // a no-break space
       "a name holds only the game's printable characters"},
      {"join player \xE2\x99\xA5", Stage::kFirst,  // ♥: the glyph of byte 3, no typed character
       "a name holds only the game's printable characters"},
      {"join player \xC3", Stage::kFirst, "a name is UTF-8 text"},
      {"join player \xC0\xA1", Stage::kFirst, "a name is UTF-8 text"},  // an overlong '!'
      {"rejoin 0123456789abcdef0123456789abcdef", Stage::kFirst, ""},
      {"rejoin 0123456789ABCDEF0123456789ABCDEF", Stage::kFirst, ""},
      {"rejoin 0123456789abcdef0123456789abcde", Stage::kFirst, "a token is 32 hex digits"},
      {"rejoin 0123456789abcdef0123456789abcdeg", Stage::kFirst, "a token is 32 hex digits"},
      {"rejoin", Stage::kFirst, "rejoin takes a token"},
      {"key 4 0 97", Stage::kFirst, "the first message is join or rejoin"},
      {"open", Stage::kFirst, "the first message is join or rejoin"},
      {"", Stage::kFirst, "the first message is join or rejoin"},
      {"key 4 0 97", Stage::kIn, ""},
      {"key 44 0 32", Stage::kIn, ""},
      {"key 0 0 233", Stage::kIn, ""},  // é typed alone
      {"key 58 31 0", Stage::kIn, ""},  // F1 with every modifier
      {"key 0 0 0", Stage::kIn, "a key of USAGE 0 has a TYPED character"},
      {"key 3 0 0", Stage::kIn, "a key's USAGE is not in the key table"},
      {"key 225 0 0", Stage::kIn, "a key's USAGE is not in the key table"},  // Left Shift
      {"key 68 0 0", Stage::kIn, "a key's USAGE is not in the key table"},   // F11
      {"key 4 32 97", Stage::kIn, "a key's FLAGS are 0 to 31"},
      {"key 4 0 8364", Stage::kIn, "a key's TYPED is 0 or a character of the game's character set"},
      {"key 4 0 13", Stage::kIn, "a key's TYPED is 0 or a character of the game's character set"},
      {"key 04 0 97", Stage::kIn, "a key is three numbers: USAGE FLAGS TYPED"},
      {"key -4 0 97", Stage::kIn, "a key is three numbers: USAGE FLAGS TYPED"},
      {"key 4 0", Stage::kIn, "a key is three numbers: USAGE FLAGS TYPED"},
      {"key 4 0 97 1", Stage::kIn, "a key is three numbers: USAGE FLAGS TYPED"},
      {"key 4  0 97", Stage::kIn, "words are separated by one blank"},
      {"key 4 0 99999999999", Stage::kIn, "a key is three numbers: USAGE FLAGS TYPED"},
      {"join player Ann", Stage::kIn, "joined already"},
      {"rejoin 0123456789abcdef0123456789abcdef", Stage::kIn, "joined already"},
      {"keys 4 0 97", Stage::kIn, "a message of an unknown kind"},
      {"key 4 0 97                                                        ", Stage::kIn,
       "a device's message is at most 64 bytes"},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.text);
    Reading<DeviceMessage> r = ReadDeviceMessage(c.text, c.stage);
    EXPECT_EQ(r.message.has_value(), c.reason.empty());
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_LE(r.reason.size(), kReasonMax);
  }
}

TEST(DeviceMessageTest, WhatIsWrittenReadsBackAsItWas) {
  const DeviceMessage messages[] = {
      Join{Role::kPlayer, "Ann"},
      Join{Role::kWatcher, "Big \xE2\x96\x91 Al"},
      Rejoin{kToken},
      KeyPress{44, 0, U' '},
      KeyPress{0, 16, U'\u00E9'},
  };
  for (const DeviceMessage& m : messages) {
    std::string text = Write(m);
    SCOPED_TRACE(text);
    Stage stage = std::holds_alternative<KeyPress>(m) ? Stage::kIn : Stage::kFirst;
    Reading<DeviceMessage> r = ReadDeviceMessage(text, stage);
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(*r.message, m);
  }
  // A name of eight three-byte characters still fits a message.
  std::string shades;
  for (int i = 0; i < 8; ++i) shades += "\xE2\x96\x91";
  EXPECT_LE(Write(Join{Role::kWatcher, shades}).size(), kDeviceMessageMax);
  EXPECT_TRUE(ReadDeviceMessage(Write(Join{Role::kWatcher, shades}), Stage::kFirst));
}

TEST(ScreenTextTest, EachMessageIsReadOrRefusedWithItsReason) {
  struct Case {
    std::string text;
    Stage stage;
    std::string reason;
  };
  const Case cases[] = {
      {"open", Stage::kFirst, ""},
      {"resume " + kToken, Stage::kFirst, ""},
      {"resume", Stage::kFirst, "resume takes a token"},
      {"resume xyz", Stage::kFirst, "a token is 32 hex digits"},
      {"open now", Stage::kFirst, "open takes nothing"},
      {"end", Stage::kFirst, "the first message is open or resume"},
      {"remove 3", Stage::kFirst, "the first message is open or resume"},
      {"remove 3", Stage::kIn, ""},
      {"remove 0", Stage::kIn, "remove takes a device's ID"},
      {"remove 03", Stage::kIn, "remove takes a device's ID"},
      {"remove", Stage::kIn, "remove takes a device's ID"},
      {"remove 1000000000", Stage::kIn, "remove takes a device's ID"},
      {"end", Stage::kIn, ""},
      {"end now", Stage::kIn, "end takes nothing"},
      {"open", Stage::kIn, "the room is open already"},
      {"resume " + kToken, Stage::kIn, "the room is open already"},
      {"key 1 4 0 97", Stage::kIn, "a message of an unknown kind"},
      {"", Stage::kIn, "words are separated by one blank"},
      {"end ", Stage::kIn, "words are separated by one blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Reading<ScreenText> r = ReadScreenText(c.text, c.stage);
    EXPECT_EQ(r.message.has_value(), c.reason.empty());
    EXPECT_EQ(r.reason, c.reason);
  }
}

TEST(ServerMessageTest, WhatTheServerWritesTheClientsReadBack) {
  const ToScreen toScreen[] = {
      Opened{kToken},
      Resumed{},
      Joined{7, Role::kWatcher, "Big Al"},
      Left{7},
      KeyFrom{12, KeyPress{4, 1, U'A'}},
  };
  for (const ToScreen& m : toScreen) {
    SCOPED_TRACE(Write(m));
    Reading<ToScreen> r = ReadToScreen(Write(m));
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(*r.message, m);
  }
  for (const ToDevice& m : {ToDevice{Welcome{3, kToken}}, ToDevice{Ended{}}}) {
    SCOPED_TRACE(Write(m));
    Reading<ToDevice> r = ReadToDevice(Write(m));
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(*r.message, m);
  }
  EXPECT_EQ(Write(Joined{1, Role::kPlayer, "Ann"}), "joined 1 player Ann");
  EXPECT_EQ(Write(KeyFrom{2, KeyPress{44, 0, 32}}), "key 2 44 0 32");
  EXPECT_EQ(Write(Welcome{1, kToken}), "welcome 1 " + kToken);
  EXPECT_FALSE(ReadToScreen("joined 0 player Ann"));
  EXPECT_FALSE(ReadToDevice("ended"));
}

}  // namespace
}  // namespace party
