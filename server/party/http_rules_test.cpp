/*
 * Checks the routing, content type and origin rules through tables of inputs and expected results.
 * The tests call pure functions, so they need no server, files or set order, and a new case is
 * usually one more row.
 */
#include "server/party/http_rules.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace party_server {
namespace {

// Compares path and code as well as the route, so a refused target must also leave both empty. An
// unknown page of a valid room is the exception: it is not found but still reports the code.
TEST(RouteTest, TargetsNameTheirFileOrRoomAndNothingElse) {
  struct Case {
    const char* target;
    Route route;
    const char* path;
    const char* code;
  };
  const Case cases[] = {
      {"/", Route::kFile, "index.html", ""},
      {"/join", Route::kFile, "join.html", ""},
      {"/icons/512.png", Route::kFile, "icons/512.png", ""},
      {"/a%20b.txt", Route::kFile, "a b.txt", ""},
      {"/sw.js?v=2#top", Route::kFile, "sw.js", ""},
      {"/room/abc-defg", Route::kDevicePage, "device.html", "ABCDEFG"},
      {"/room/ABCDEFG/", Route::kDevicePage, "device.html", "ABCDEFG"},
      {"/room/ABCDEFG/qr.svg", Route::kQr, "", "ABCDEFG"},
      {"/room/ABCDEFG/screen", Route::kScreenSocket, "", "ABCDEFG"},
      {"/room/ABCDEFG/device?x", Route::kDeviceSocket, "", "ABCDEFG"},
      {"/room/ABCDEFG/other", Route::kNotFound, "", "ABCDEFG"},
      {"/room/ABCDEFG/qr.svg/x", Route::kNotFound, "", "ABCDEFG"},
      {"/room/ABCDEF", Route::kNotFound, "", ""},
      {"/room/", Route::kNotFound, "", ""},
      {"/data//x", Route::kNotFound, "", ""},
      {"/data/", Route::kNotFound, "", ""},
      {"/..", Route::kBad, "", ""},
      {"/a/../b", Route::kBad, "", ""},
      {"/./a", Route::kBad, "", ""},
      {"/%2E%2E/a", Route::kBad, "", ""},
      {"/a%2fb", Route::kBad, "", ""},
      {"/a%5cb", Route::kBad, "", ""},
      {"/a\\b", Route::kBad, "", ""},
      {"/a%00", Route::kBad, "", ""},
      {"/a%0a", Route::kBad, "", ""},
      {"/a%zz", Route::kBad, "", ""},
      {"/a%2", Route::kBad, "", ""},
      {"a", Route::kBad, "", ""},
      {"", Route::kBad, "", ""},
      {"http://host/", Route::kBad, "", ""},
  };
  for (const Case& c : cases) {
    // Names the target in a failure, since the three checks below look the same for each row.
    SCOPED_TRACE(c.target);
    Target t = RouteOf(c.target);
    EXPECT_EQ(t.route, c.route);
    EXPECT_EQ(t.path, c.path);
    EXPECT_EQ(t.code, c.code);
  }
}

// The upper-case "HTML" shows that case is ignored. An unlisted ending and a name without a dot
// both get the general binary type.
TEST(RouteTest, ContentTypesGoByTheNamesEnd) {
  EXPECT_EQ(ContentType("torvanel.wasm"), "application/wasm");
  EXPECT_EQ(ContentType("torvanel.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(ContentType("index.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(ContentType("manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(ContentType("icons/48.png"), "image/png");
  EXPECT_EQ(ContentType("manual.txt"), "text/plain; charset=utf-8");
  EXPECT_EQ(ContentType("font.psf"), "application/octet-stream");
  EXPECT_EQ(ContentType("data/main/TORVANEL.ANS"), "application/octet-stream");
  EXPECT_EQ(ContentType("README"), "application/octet-stream");
}

TEST(OriginTest, HostsAreWellFormedAndOriginsMatchTheirHost) {
  for (const char* good :
       {"localhost", "127.0.0.1:8095", "quiz.example.org", "[::1]:8095", "[fe80::1]", "a-b.c:1"}) {
    EXPECT_TRUE(WellFormedHost(good)) << good;
  }
  // The last two ports fail at different steps: "a:123456" has too many digits, while "a:99999"
  // passes that check and exceeds 65535.
  for (const char* bad : {"", ":80", "a:", "a:b", "a b", "a/b", "a@b", "[::1", "[]", "[::1]x",
                          "a:123456", "a:99999", "\"><svg>"}) {
    EXPECT_FALSE(WellFormedHost(bad)) << bad;
  }
  struct Case {
    const char* origin;
    const char* host;
    bool allowed;
  };
  // The pairs with ports 80 and 443 pin down that a default port may be left out on either side,
  // but only the one belonging to the origin's scheme.
  const Case cases[] = {
      {"http://127.0.0.1:8095", "127.0.0.1:8095", true},
      {"http://Quiz.Example.org", "quiz.example.org", true},
      {"http://quiz.example.org:80", "quiz.example.org", true},
      {"https://quiz.example.org", "quiz.example.org:443", true},
      {"https://quiz.example.org", "quiz.example.org", true},
      {"http://[::1]:8095", "[::1]:8095", true},
      {"https://friends.example", "quiz.example.org", true},  // allowed by name
      {"http://127.0.0.1:8096", "127.0.0.1:8095", false},
      {"http://quiz.example.org:443", "quiz.example.org", false},
      {"http://evil.example", "quiz.example.org", false},
      {"http://quiz.example.org.evil.example", "quiz.example.org", false},
      {"ftp://quiz.example.org", "quiz.example.org", false},
      {"null", "quiz.example.org", false},
      {"", "quiz.example.org", false},
      {"http://quiz.example.org/", "quiz.example.org", false},
      {"http://friends.example", "quiz.example.org", false},  // the scheme counts
  };
  // A single https entry, so the row with the same name under http must fail.
  std::vector<std::string> allowed = {"https://friends.example"};
  for (const Case& c : cases) {
    EXPECT_EQ(OriginAllowed(c.origin, c.host, allowed), c.allowed) << c.origin << " " << c.host;
  }
}

}  // namespace
}  // namespace party_server
