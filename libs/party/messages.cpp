#include "libs/party/messages.h"

#include <array>
#include <bitset>
#include <vector>

#include "console/cp437.h"
#include "libs/keyboard/usb_keys.h"
#include "libs/party/room_code.h"

namespace party {

namespace {

constexpr std::string_view kNotWords = "words are separated by one blank";
constexpr std::string_view kUnknown = "a message of an unknown kind";
constexpr std::string_view kBadToken = "a token is 32 hex digits";
constexpr std::string_view kBadId = "an ID is a number from 1";

// The words of a message, or nullopt when a blank is doubled, first or last.
std::optional<std::vector<std::string_view>> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    std::size_t blank = text.find(' ', at);
    std::string_view word = text.substr(at, blank == std::string_view::npos ? blank : blank - at);
    if (word.empty()) return std::nullopt;
    words.push_back(word);
    if (blank == std::string_view::npos) return words;
    at = blank + 1;
  }
}

// A decimal number without sign or leading zeros, at most `max`.
std::optional<std::uint32_t> Number(std::string_view text, std::uint32_t max) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > max) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

std::optional<std::uint32_t> Id(std::string_view text) {
  std::optional<std::uint32_t> id = Number(text, kIdMax);
  if (!id || *id == 0) return std::nullopt;
  return id;
}

const std::bitset<256>& KeyTable() {
  static const std::bitset<256> table = [] {
    std::bitset<256> t;
    for (const host::NamedUsage& named : host::NamedUsages()) {
      if (named.usage > 0 && named.usage < 256) t.set(static_cast<std::size_t>(named.usage));
    }
    return t;
  }();
  return table;
}

// "U F T" of a key, checked.
template <class T>
Reading<T> ReadKey(std::string_view usage, std::string_view flags, std::string_view typed,
                   KeyPress& key) {
  std::optional<std::uint32_t> u = Number(usage, 255), f = Number(flags, 255),
                               t = Number(typed, 0x10FFFF);
  if (!u || !f || !t) return {std::nullopt, "a key is three numbers: USAGE FLAGS TYPED"};
  key = {static_cast<int>(*u), static_cast<int>(*f), static_cast<char32_t>(*t)};
  std::string_view why = CheckKey(key);
  if (!why.empty()) return {std::nullopt, why};
  return {};
}

std::optional<Role> RoleOf(std::string_view word) {
  if (word == "player") return Role::kPlayer;
  if (word == "watcher") return Role::kWatcher;
  return std::nullopt;
}

// The rest of `text` after its first `n` words.
std::string_view After(std::string_view text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t blank = text.find(' ', at);
    if (blank == std::string_view::npos) return {};
    at = blank + 1;
  }
  return text.substr(at);
}

}  // namespace

std::string_view RoleWord(Role role) {
  return role == Role::kPlayer ? "player" : "watcher";
}

std::string_view CheckName(std::string_view name) {
  std::size_t at = 0, count = 0;
  bool blankFirst = false, blankLast = false;
  while (at < name.size()) {
    std::optional<char32_t> ch = console::DecodeUtf8(name, at);
    if (!ch) return "a name is UTF-8 text";
    std::optional<std::uint8_t> byte = console::UnicodeToCp437(*ch);
    if (!byte || *byte < 32 || *byte == 255)
      return "a name holds only the game's printable characters";
    blankLast = *byte == ' ';
    if (count == 0) blankFirst = blankLast;
    if (++count > kNameMax) return "a name is 1 to 8 characters";
  }
  if (count == 0) return "a name is 1 to 8 characters";
  if (blankFirst || blankLast) return "a name has no blank first or last";
  return {};
}

std::string_view CheckKey(const KeyPress& key) {
  if (key.flags < 0 || key.flags > kFlagsMax) return "a key's FLAGS are 0 to 31";
  if (key.typed != 0 && !console::UnicodeToCp437(key.typed)) {
    return "a key's TYPED is 0 or a character of the game's character set";
  }
  if (key.usage == 0) {
    if (key.typed == 0) return "a key of USAGE 0 has a TYPED character";
    return {};
  }
  if (key.usage < 0 || key.usage > 255 || !KeyTable().test(static_cast<std::size_t>(key.usage))) {
    return "a key's USAGE is not in the key table";
  }
  return {};
}

Reading<DeviceMessage> ReadDeviceMessage(std::string_view text, Stage stage) {
  if (text.size() > kDeviceMessageMax)
    return {std::nullopt, "a device's message is at most 64 bytes"};
  std::string_view kind = text.substr(0, text.find(' '));
  if (kind == "join" || kind == "rejoin") {
    if (stage != Stage::kFirst) return {std::nullopt, "joined already"};
    std::optional<std::vector<std::string_view>> words = Words(text);
    if (kind == "rejoin") {
      if (!words || words->size() != 2) return {std::nullopt, "rejoin takes a token"};
      std::optional<std::string> token = ReadToken((*words)[1]);
      if (!token) return {std::nullopt, kBadToken};
      return {Rejoin{*token}, {}};
    }
    std::string_view rest = After(text, 1);
    std::string_view roleWord = rest.substr(0, rest.find(' '));
    std::optional<Role> role = RoleOf(roleWord);
    if (!role || rest.size() == roleWord.size()) {
      return {std::nullopt, "join takes player or watcher and a name"};
    }
    std::string_view name = After(text, 2);
    std::string_view why = CheckName(name);
    if (!why.empty()) return {std::nullopt, why};
    return {Join{*role, std::string(name)}, {}};
  }
  if (kind == "key") {
    if (stage == Stage::kFirst) return {std::nullopt, "the first message is join or rejoin"};
    std::optional<std::vector<std::string_view>> words = Words(text);
    if (!words) return {std::nullopt, kNotWords};
    if (words->size() != 4) return {std::nullopt, "a key is three numbers: USAGE FLAGS TYPED"};
    KeyPress key;
    Reading<DeviceMessage> bad = ReadKey<DeviceMessage>((*words)[1], (*words)[2], (*words)[3], key);
    if (!bad.reason.empty()) return bad;
    return {key, {}};
  }
  if (stage == Stage::kFirst) return {std::nullopt, "the first message is join or rejoin"};
  return {std::nullopt, kUnknown};
}

Reading<ScreenText> ReadScreenText(std::string_view text, Stage stage) {
  std::optional<std::vector<std::string_view>> words = Words(text);
  if (!words) return {std::nullopt, kNotWords};
  std::string_view kind = (*words)[0];
  std::size_t n = words->size();
  if (kind == "open" || kind == "resume") {
    if (stage != Stage::kFirst) return {std::nullopt, "the room is open already"};
    if (kind == "open") {
      if (n != 1) return {std::nullopt, "open takes nothing"};
      return {Open{}, {}};
    }
    if (n != 2) return {std::nullopt, "resume takes a token"};
    std::optional<std::string> token = ReadToken((*words)[1]);
    if (!token) return {std::nullopt, kBadToken};
    return {Resume{*token}, {}};
  }
  if (stage == Stage::kFirst) return {std::nullopt, "the first message is open or resume"};
  if (kind == "remove") {
    std::optional<std::uint32_t> id = n == 2 ? Id((*words)[1]) : std::nullopt;
    if (!id) return {std::nullopt, "remove takes a device's ID"};
    return {Remove{*id}, {}};
  }
  if (kind == "end") {
    if (n != 1) return {std::nullopt, "end takes nothing"};
    return {End{}, {}};
  }
  return {std::nullopt, kUnknown};
}

Reading<ToScreen> ReadToScreen(std::string_view text) {
  std::optional<std::vector<std::string_view>> words = Words(text);
  if (!words) return {std::nullopt, kNotWords};
  std::string_view kind = (*words)[0];
  std::size_t n = words->size();
  if (kind == "opened" && n == 2) {
    std::optional<std::string> token = ReadToken((*words)[1]);
    if (!token) return {std::nullopt, kBadToken};
    return {Opened{*token}, {}};
  }
  if (kind == "resumed" && n == 1) return {Resumed{}, {}};
  if (kind == "left" && n == 2) {
    std::optional<std::uint32_t> id = Id((*words)[1]);
    if (!id) return {std::nullopt, kBadId};
    return {Left{*id}, {}};
  }
  if (kind == "key" && n == 5) {
    std::optional<std::uint32_t> id = Id((*words)[1]);
    if (!id) return {std::nullopt, kBadId};
    KeyPress key;
    Reading<ToScreen> bad = ReadKey<ToScreen>((*words)[2], (*words)[3], (*words)[4], key);
    if (!bad.reason.empty()) return bad;
    return {KeyFrom{*id, key}, {}};
  }
  if (kind == "joined") {
    // A name may hold blanks: it is all that follows the role.
    std::string_view rest = After(text, 1);
    std::string_view idWord = rest.substr(0, rest.find(' '));
    std::optional<std::uint32_t> id = Id(idWord);
    std::optional<Role> role = n >= 4 ? RoleOf((*words)[2]) : std::nullopt;
    if (!id || !role) return {std::nullopt, "joined takes an ID, a role and a name"};
    std::string_view name = After(text, 3);
    std::string_view why = CheckName(name);
    if (!why.empty()) return {std::nullopt, why};
    return {Joined{*id, *role, std::string(name)}, {}};
  }
  return {std::nullopt, kUnknown};
}

Reading<ToDevice> ReadToDevice(std::string_view text) {
  if (text == kEndedLine) return {Ended{}, {}};
  std::optional<std::vector<std::string_view>> words = Words(text);
  if (!words) return {std::nullopt, kNotWords};
  if ((*words)[0] == "welcome" && words->size() == 3) {
    std::optional<std::uint32_t> id = Id((*words)[1]);
    std::optional<std::string> token = ReadToken((*words)[2]);
    if (!id || !token) return {std::nullopt, "welcome takes an ID and a token"};
    return {Welcome{*id, *token}, {}};
  }
  return {std::nullopt, kUnknown};
}

namespace {

std::string KeyFields(const KeyPress& k) {
  return std::to_string(k.usage) + ' ' + std::to_string(k.flags) + ' ' +
         std::to_string(static_cast<std::uint32_t>(k.typed));
}

}  // namespace

std::string Write(const Join& m) {
  return "join " + std::string(RoleWord(m.role)) + ' ' + m.name;
}
std::string Write(const Rejoin& m) {
  return "rejoin " + m.token;
}
std::string Write(const KeyPress& m) {
  return "key " + KeyFields(m);
}
std::string Write(const Open&) {
  return "open";
}
std::string Write(const Resume& m) {
  return "resume " + m.token;
}
std::string Write(const Remove& m) {
  return "remove " + std::to_string(m.id);
}
std::string Write(const End&) {
  return "end";
}
std::string Write(const Opened& m) {
  return "opened " + m.token;
}
std::string Write(const Resumed&) {
  return "resumed";
}
std::string Write(const Joined& m) {
  return "joined " + std::to_string(m.id) + ' ' + std::string(RoleWord(m.role)) + ' ' + m.name;
}
std::string Write(const Left& m) {
  return "left " + std::to_string(m.id);
}
std::string Write(const KeyFrom& m) {
  return "key " + std::to_string(m.id) + ' ' + KeyFields(m.key);
}
std::string Write(const Welcome& m) {
  return "welcome " + std::to_string(m.id) + ' ' + m.token;
}
std::string Write(const Ended&) {
  return std::string(kEndedLine);
}

std::string Write(const DeviceMessage& m) {
  return std::visit([](const auto& x) { return Write(x); }, m);
}
std::string Write(const ScreenText& m) {
  return std::visit([](const auto& x) { return Write(x); }, m);
}
std::string Write(const ToScreen& m) {
  return std::visit([](const auto& x) { return Write(x); }, m);
}
std::string Write(const ToDevice& m) {
  return std::visit([](const auto& x) { return Write(x); }, m);
}

}  // namespace party
