#include "libs/party/room_code.h"

#include <set>
#include <string>

#include "gtest/gtest.h"

namespace party {
namespace {

TEST(RoomCodeTest, CodesAreReadWithoutRegardToCaseBlanksOrDashes) {
  struct Case {
    const char* typed;
    const char* code;  // nullptr: no code
  };
  const Case cases[] = {
      {"ABCDEFG", "ABCDEFG"},      {"abcdefg", "ABCDEFG"}, {"abc-defg", "ABCDEFG"},
      {" ab cd-ef g ", "ABCDEFG"}, {"2345678", "2345678"}, {"ABCDEF", nullptr},
      {"ABCDEFGH", nullptr},       {"ABCDEF0", nullptr},   {"ABCDEFO", nullptr},
      {"ABCDEF1", nullptr},        {"ABCDEFI", nullptr},   {"ABCDEFL", nullptr},
      {"ABC_DEF", nullptr},        {"", nullptr},          {"ABCDEF\xC3\xA9", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::optional<std::string> code = ReadRoomCode(c.typed);
    if (c.code) {
      ASSERT_TRUE(code);
      EXPECT_EQ(*code, c.code);
    } else {
      EXPECT_FALSE(code);
    }
  }
}

TEST(RoomCodeTest, DrawnCodesAndTokensAreWellFormedAndDiffer) {
  std::set<std::string> codes, tokens;
  std::set<char> seen;
  for (int i = 0; i < 200; ++i) {
    std::string code = DrawRoomCode();
    ASSERT_EQ(ReadRoomCode(code), code);
    codes.insert(code);
    seen.insert(code.begin(), code.end());
    std::string token = NewToken();
    ASSERT_EQ(ReadToken(token), token);
    tokens.insert(token);
  }
  EXPECT_EQ(codes.size(), 200u);
  EXPECT_EQ(tokens.size(), 200u);
  EXPECT_EQ(seen.size(), kCodeAlphabet.size());  // 1,400 draws reach every character
}

TEST(RoomCodeTest, TokensAreReadInAnyCaseAndComparedWhole) {
  std::string token = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(ReadToken("0123456789ABCDEF0123456789ABCDEF"), token);
  EXPECT_FALSE(ReadToken(token.substr(1)));
  EXPECT_FALSE(ReadToken(token + "0"));
  EXPECT_FALSE(ReadToken("0123456789abcdef0123456789abcdeX"));
  EXPECT_TRUE(SameToken(token, token));
  EXPECT_FALSE(SameToken(token, "1123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(SameToken(token, "0123456789abcdef0123456789abcdee"));
  EXPECT_FALSE(SameToken(token, ""));
}

}  // namespace
}  // namespace party
