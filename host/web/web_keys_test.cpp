// The page's keys.js (the page's and every device's) names keys by
// KeyboardEvent.code and packs them into numbers that web_keys.cpp and the
// shared key table read, and glue.js names the game's data files. These hold
// the scripts' tables to the C++ ones, so that neither side drifts alone.
#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "console/scan_codes.h"
#include "data/data_files.h"
#include "libs/keyboard/usb_keys.h"

namespace {

std::string SiteScript(const std::string& name) {
  std::ifstream in(TORVANEL_SOURCE_DIR "/host/web/site/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "name: number" pairs between braces.
std::map<std::string, int> Pairs(const std::string& body) {
  std::map<std::string, int> pairs;
  static const std::regex kPair(R"((\w+): (\d+))");
  for (std::sregex_iterator it(body.begin(), body.end(), kPair), end; it != end; ++it)
    pairs[(*it)[1]] = std::stoi((*it)[2]);
  return pairs;
}

// The glue's usageOfCode, as its lines build it.
std::map<std::string, int> GlueUsages(const std::string& glue) {
  std::map<std::string, int> usages;
  std::smatch m;
  static const std::regex kRun(
      R"('([A-Z0-9]+)'\.split\(''\)\.forEach\(\(c, i\) => \(usageOfCode\['(\w+)' \+ c\] = (\d+) \+ i\)\))");
  for (std::sregex_iterator it(glue.begin(), glue.end(), kRun), end; it != end; ++it) {
    const std::string chars = (*it)[1];
    for (std::size_t i = 0; i < chars.size(); ++i)
      usages[(*it)[2].str() + chars[i]] = std::stoi((*it)[3]) + static_cast<int>(i);
  }
  static const std::regex kAssign(R"(Object\.assign\(usageOfCode, \{([^}]*)\}\))");
  if (std::regex_search(glue, m, kAssign))
    for (const auto& [code, usage] : Pairs(m[1])) usages[code] = usage;
  static const std::regex kLoop(
      R"(for \(let n = 1; n <= (\d+); \+\+n\) usageOfCode\['(\w+)' \+ n\] = (\d+) \+ n;)");
  if (std::regex_search(glue, m, kLoop))
    for (int n = 1; n <= std::stoi(m[1]); ++n)
      usages[m[2].str() + std::to_string(n)] = std::stoi(m[3]) + n;
  return usages;
}

std::map<std::string, int> GlueObject(const std::string& glue, const std::string& name) {
  std::smatch m;
  const std::regex object("const " + name + R"( = \{([^}]*)\};)");
  return std::regex_search(glue, m, object) ? Pairs(m[1]) : std::map<std::string, int>{};
}

TEST(PageKeys, KeysScriptNamesEveryKeyByTheSharedTablesUsage) {
  std::map<std::string, int> shared;
  for (const host::NamedUsage& named : host::NamedUsages()) shared[named.code] = named.usage;
  EXPECT_EQ(GlueUsages(SiteScript("keys.js")), shared);
}

TEST(PageKeys, KeysScriptPacksByTheNumbersThePageUnpacks) {
  const std::string glue = SiteScript("keys.js");
  const std::map<std::string, int> pack = GlueObject(glue, "PACK");
  const std::map<std::string, int> flag = GlueObject(glue, "FLAG");
  EXPECT_EQ(pack,
            (std::map<std::string, int>{{"flags", web::kFlagsUnit}, {"typed", web::kTypedUnit}}));
  EXPECT_EQ(flag, (std::map<std::string, int>{{"shift", web::kShift},
                                              {"ctrl", web::kCtrl},
                                              {"alt", web::kAlt},
                                              {"numLock", web::kNumLock},
                                              {"altGr", web::kAltGr}}));
  // Packed as pushKey packs, each field comes back whole.
  if (pack.size() != 2 || flag.size() != 5) return;
  const double packed = 100 + pack.at("flags") * (flag.at("ctrl") | flag.at("altGr")) +
                        static_cast<double>(pack.at("typed")) * 0x10FFFF;
  const web::PageKey key = web::UnpackPageKey(packed);
  EXPECT_EQ(key.usage, 100);
  EXPECT_TRUE(key.mods.ctrl && key.altGr && !key.mods.shift && !key.mods.alt && !key.mods.numLock);
  EXPECT_EQ(key.typed, U'\U0010FFFF');
}

TEST(PageFiles, GlueNamesTheDataFilesAsTheGameDoes) {
  std::map<std::string, std::string> files;
  std::smatch m;
  const std::string glue = SiteScript("glue.js");
  if (std::regex_search(glue, m, std::regex(R"(const FILES = \{([^}]*)\};)"))) {
    const std::string body = m[1];
    static const std::regex kPair(R"((\w+): '([^']*)')");
    for (std::sregex_iterator it(body.begin(), body.end(), kPair), end; it != end; ++it)
      files[(*it)[1]] = (*it)[2];
  }
  EXPECT_EQ(files, (std::map<std::string, std::string>{
                       {"bank", std::string(data::kQuestionsFile)},
                       {"gameScreen", std::string(data::kGameScreenFile)},
                       {"openingScreen", std::string(data::kOpeningScreenFile)},
                       {"position", std::string(data::kPositionFile)},
                       {"order", std::string(data::kOrderFile)},
                       {"highScores", std::string(data::kHighScoresFile)},
                   }));
}

// Each name is the key it says, through the shared table.
TEST(PageKeys, NamedUsagesAreTheKeysTheirNamesSay) {
  std::map<std::string, int> usage;
  for (const host::NamedUsage& named : host::NamedUsages()) usage[named.code] = named.usage;
  namespace scan = console::scan;
  struct Case {
    const char* code;
    int ch, scan;
  };
  const Case cases[] = {
      {"KeyA", 'a', 30},
      {"KeyZ", 'z', 44},
      {"Digit1", '1', 2},
      {"Digit0", '0', 11},
      {"Enter", 13, 28},
      {"Escape", 27, 1},
      {"Backspace", 8, 14},
      {"Tab", 9, 15},
      {"Space", ' ', 57},
      {"Slash", '/', 53},
      {"Backslash", '\\', 43},
      {"IntlBackslash", '\\', 43},
      {"F1", 0, scan::F(1)},
      {"F10", 0, scan::F(10)},
      {"ArrowUp", 0, scan::kUp},
      {"Insert", 0, scan::kIns},
      {"PageDown", 0, scan::kPgDn},
      {"Numpad7", '7', 71},
      {"Numpad0", '0', 82},
      {"NumpadEnter", 13, 28},
  };
  const host::KeyMods numLock{false, false, false, true};
  for (const Case& c : cases) {
    ASSERT_TRUE(usage.count(c.code)) << c.code;
    std::optional<console::Key> key = host::PcKeyOfUsage(usage[c.code], numLock);
    ASSERT_TRUE(key) << c.code;
    EXPECT_EQ(key->ch, c.ch) << c.code;
    EXPECT_EQ(key->scan, c.scan) << c.code;
  }
  EXPECT_FALSE(host::PcKeyOfUsage(usage["CapsLock"], numLock));  // the console's to apply
}

}  // namespace
