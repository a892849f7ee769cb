// The text messages of a room (docs/party.md): every one each side may send,
// read and checked, and written by the same code for the server, the load
// generator and the tests. A reading either gives the message or says, in
// at most kReasonMax bytes, why it is refused: that reason goes into the
// close frame that ends the sender's connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace party {

inline constexpr std::size_t kDeviceMessageMax = 64;  // bytes, a device's every message
inline constexpr std::size_t kReasonMax = 120;        // bytes of a close frame's reason
inline constexpr std::size_t kNameMax = 8;            // characters of a device's name
inline constexpr std::uint32_t kIdMax = 999999999;    // a device's ID: 1 to this
inline constexpr int kFlagsMax = 31;  // shift 1, ctrl 2, alt 4, num lock 8, AltGr 16

// Close codes besides WebSocket's own (1000 normal, 1008 policy).
inline constexpr std::uint16_t kCloseNormal = 1000;
inline constexpr std::uint16_t kClosePolicy = 1008;
inline constexpr std::uint16_t kCloseRoomInUse = 4001;
inline constexpr std::uint16_t kCloseRemoved = 4003;
inline constexpr std::uint16_t kCloseNoRoom = 4004;
inline constexpr std::uint16_t kCloseTooManyJoins = 4029;
inline constexpr std::string_view kReasonRoomInUse = "room code in use";
inline constexpr std::string_view kReasonRemoved = "removed by the shared screen";
inline constexpr std::string_view kReasonNoRoom = "no such room";
inline constexpr std::string_view kReasonTooManyJoins =
    "too many joins from this address: wait a minute";
// The last line every device of a room gets when its shared screen has left.
inline constexpr std::string_view kEndedLine =
    "ended The game has ended: the shared screen has left.";

enum class Role : std::uint8_t { kPlayer, kWatcher };
std::string_view RoleWord(Role role);

// A key as a device sends it and as the screen gets it.
struct KeyPress {
  int usage = 0;       // a USB usage of the key table, or 0 with `typed`
  int flags = 0;       // the modifier bits, 0-31
  char32_t typed = 0;  // the code point typed (one code page 437 has), or 0
  bool operator==(const KeyPress&) const = default;
};

// What a device sends.
struct Join {
  Role role = Role::kPlayer;
  std::string name;  // UTF-8, as sent
  bool operator==(const Join&) const = default;
};
struct Rejoin {
  std::string token;
  bool operator==(const Rejoin&) const = default;
};
using DeviceMessage = std::variant<Join, Rejoin, KeyPress>;

// What the shared screen sends as text (its screen messages are binary:
// screen_state.h).
struct Open {
  bool operator==(const Open&) const = default;
};
struct Resume {
  std::string token;
  bool operator==(const Resume&) const = default;
};
struct Remove {
  std::uint32_t id = 0;
  bool operator==(const Remove&) const = default;
};
struct End {
  bool operator==(const End&) const = default;
};
using ScreenText = std::variant<Open, Resume, Remove, End>;

// What the server sends the shared screen.
struct Opened {
  std::string token;
  bool operator==(const Opened&) const = default;
};
struct Resumed {
  bool operator==(const Resumed&) const = default;
};
struct Joined {
  std::uint32_t id = 0;
  Role role = Role::kPlayer;
  std::string name;
  bool operator==(const Joined&) const = default;
};
struct Left {
  std::uint32_t id = 0;
  bool operator==(const Left&) const = default;
};
struct KeyFrom {
  std::uint32_t id = 0;
  KeyPress key;
  bool operator==(const KeyFrom&) const = default;
};
using ToScreen = std::variant<Opened, Resumed, Joined, Left, KeyFrom>;

// What the server sends a device as text.
struct Welcome {
  std::uint32_t id = 0;
  std::string token;
  bool operator==(const Welcome&) const = default;
};
struct Ended {
  bool operator==(const Ended&) const = default;
};
using ToDevice = std::variant<Welcome, Ended>;

// A message read, or the reason it is refused (never both).
template <class T>
struct Reading {
  std::optional<T> message;
  std::string_view reason;
  explicit operator bool() const { return message.has_value(); }
};

// Where a connection is: before its first message, or after it.
enum class Stage : std::uint8_t { kFirst, kIn };

// A device's message at its stage: `join`/`rejoin` first, then keys alone.
// Names and keys are checked as docs/party.md says; the key rate is the
// server's (limits.h).
Reading<DeviceMessage> ReadDeviceMessage(std::string_view text, Stage stage);

// A text message of the shared screen at its stage: `open`/`resume` first,
// then `remove` and `end`.
Reading<ScreenText> ReadScreenText(std::string_view text, Stage stage);

// What the server sent, as a shared screen or a device reads it.
Reading<ToScreen> ReadToScreen(std::string_view text);
Reading<ToDevice> ReadToDevice(std::string_view text);

// A device's name: 1 to kNameMax characters of printable code page 437
// (bytes 32-254) in UTF-8, no blank first or last. The reason, or empty.
std::string_view CheckName(std::string_view name);

// A key's fields: USAGE in the key table (0 only with TYPED), FLAGS 0-31,
// TYPED 0 or a code point code page 437 has. The reason, or empty.
std::string_view CheckKey(const KeyPress& key);

// The messages written, exactly as the readers take them.
std::string Write(const Join& m);
std::string Write(const Rejoin& m);
std::string Write(const KeyPress& m);
std::string Write(const DeviceMessage& m);
std::string Write(const Open& m);
std::string Write(const Resume& m);
std::string Write(const Remove& m);
std::string Write(const End& m);
std::string Write(const ScreenText& m);
std::string Write(const Opened& m);
std::string Write(const Resumed& m);
std::string Write(const Joined& m);
std::string Write(const Left& m);
std::string Write(const KeyFrom& m);
std::string Write(const ToScreen& m);
std::string Write(const Welcome& m);
std::string Write(const Ended& m);
std::string Write(const ToDevice& m);

}  // namespace party
