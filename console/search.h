// Searching a text for a pattern, and an array of numbers for a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

// The 1-based position of the first place at or after `start` where
// `pattern` matches `text` ("?" matches any one byte, every other byte only
// itself), else 0. Also 0 for a start below 1 or beyond the text, an empty
// text, or a pattern longer than the rest of the text; an empty pattern
// matches at `start` itself.
int FindFrom(int start, std::string_view text, std::string_view pattern);

// Element type codes of FindNumber.
inline constexpr int kInt16Elements = -1;
inline constexpr int kInt32Elements = -2;
inline constexpr int kSingleElements = -3;
inline constexpr int kDoubleElements = -4;  // and any other code

// The size in bytes of one element of a type code.
std::size_t ElementSize(int type);

// Looks at up to `count` elements of type `type` in `array`, beginning with
// element number `first` (0-based, in elements) and going up (direction 0)
// or down (any other direction). `resultIndex` gets the number of steps from
// the first element to the first one that equals `value` (mode 0), is
// greater than or equal to it (mode above 0) or less than or equal to it
// (mode below 0); -1 when none does. Integers compare as signed numbers,
// floating-point numbers by their bit patterns as sign and magnitude (minus
// zero below plus zero, equality is identity of the bits). `value` holds one
// element of the same type; the search never reads outside `array`: it ends
// at the array's ends whatever `count` says.
void FindNumber(std::span<const std::byte> array, std::size_t first, std::uint16_t count,
                std::span<const std::byte> value, int& resultIndex, int direction, int mode,
                int type);

// The bytes of one value, for FindNumber's `value`.
template <class T>
std::span<const std::byte> BytesOf(const T& value) {
  return std::as_bytes(std::span<const T, 1>(&value, 1));
}

}  // namespace console
