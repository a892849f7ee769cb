// Code page 437 and UTF-8: the one table every host, dump and tool uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The glyph that shows a CP437 byte: 0 as a blank, 1-31 and 127 as their
// glyphs, 255 as U+00A0.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte for a character, if it has one. A blank is 32; U+00A0 is
// 255; the glyphs of 1-31 and 127 give those bytes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

void AppendUtf8(std::string& out, char32_t ch);

// CP437 bytes to UTF-8 glyphs.
std::string Cp437ToUtf8(std::string_view bytes);

// Decodes one UTF-8 character at `at`, moving `at` past it; nullopt (and one
// byte skipped) on a malformed sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// UTF-8 text to CP437 bytes; nullopt when a character has no CP437 form or
// the text is not UTF-8. `bad` (if given) gets the offending character's
// byte offset.
std::optional<std::string> Utf8ToCp437(std::string_view text, std::size_t* bad = nullptr);

}  // namespace console
