// Room codes and tokens: what names a room and what proves who holds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace party {

// Seven characters without look-alikes (no 0, O, 1, I, L): 31^7 codes, 34.7 bits.
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr std::size_t kCodeLength = 7;

// A code as typed or as it stands in an address: case does not count, and
// blanks and dashes between its characters are dropped. nullopt when what is
// left is not a code.
std::optional<std::string> ReadRoomCode(std::string_view typed);

// A code drawn from the system's random source.
std::string DrawRoomCode();

// 128 bits from the system's random source as 32 lowercase hex digits.
inline constexpr std::size_t kTokenLength = 32;
std::string NewToken();

// The token in lowercase, or nullopt when `text` is not 32 hex digits.
std::optional<std::string> ReadToken(std::string_view text);

// Whether two tokens are the same, in a time that does not tell how much of
// them agrees.
bool SameToken(std::string_view a, std::string_view b);

// Fills `out` from getrandom(2); never fails (it waits for the pool at boot).
void FillRandom(void* out, std::size_t size);

}  // namespace party
