// Attribute bytes by name: "yellow on blue", "white on red blinking".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Two hexadecimal digits ("1E"), or FOREGROUND on BACKGROUND [blinking] with
// the sixteen colour names (the background one of the first eight).
std::optional<std::uint8_t> ParseAttribute(std::string_view text);

// "yellow on blue", "white on red blinking".
std::string AttributeName(std::uint8_t attr);

}  // namespace tools
