#include "console/search.h"

#include <cstring>

namespace console {

int FindFrom(int start, std::string_view text, std::string_view pattern) {
  const auto length = static_cast<long long>(text.size());
  if (start < 1 || length == 0 || start > length) return 0;
  const long long last = length - static_cast<long long>(pattern.size()) + 1;
  for (long long p = start; p <= last; ++p) {
    const char* at = text.data() + (p - 1);
    std::size_t i = 0;
    while (i < pattern.size() && (pattern[i] == '?' || pattern[i] == at[i])) ++i;
    if (i == pattern.size()) return static_cast<int>(p);
  }
  return 0;
}

std::size_t ElementSize(int type) {
  switch (type) {
    case kInt16Elements:
      return 2;
    case kInt32Elements:
    case kSingleElements:
      return 4;
    default:
      return 8;
  }
}

namespace {

// Each element type turns its bytes into a key whose unsigned (or signed)
// order is the order the search uses, so the loop compares keys only.
template <class Int>
struct IntKey {
  using Key = Int;
  static Key Of(const std::byte* p) {
    Int v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
};

// Sign and magnitude as an unsigned order: a negative pattern has all its
// bits turned over (bigger magnitudes sort lower), a positive one gets the
// top bit set. Minus zero then sorts just below plus zero, and equal keys
// are equal bit patterns.
template <class Bits>
struct FloatKey {
  using Key = Bits;
  static Key Of(const std::byte* p) {
    Bits v;
    std::memcpy(&v, p, sizeof v);
    constexpr Bits kSign = Bits{1} << (8 * sizeof(Bits) - 1);
    return (v & kSign) != 0 ? static_cast<Bits>(~v) : static_cast<Bits>(v | kSign);
  }
};

struct Equal {
  template <class K>
  static bool Holds(K element, K value) {
    return element == value;
  }
};
struct AtLeast {
  template <class K>
  static bool Holds(K element, K value) {
    return element >= value;
  }
};
struct AtMost {
  template <class K>
  static bool Holds(K element, K value) {
    return element <= value;
  }
};

// Offsets, not pointers, walk the array, so a step past either end is never
// formed as a pointer.
template <class Element, class Condition>
int Search(const std::byte* base, std::ptrdiff_t offset, std::ptrdiff_t step, std::size_t looks,
           const std::byte* value) {
  const typename Element::Key key = Element::Of(value);
  for (std::size_t i = 0; i < looks; ++i, offset += step) {
    if (Condition::Holds(Element::Of(base + offset), key)) return static_cast<int>(i);
  }
  return -1;
}

template <class Element>
int SearchBy(int mode, const std::byte* base, std::ptrdiff_t offset, std::ptrdiff_t step,
             std::size_t looks, const std::byte* value) {
  if (mode == 0) return Search<Element, Equal>(base, offset, step, looks, value);
  if (mode > 0) return Search<Element, AtLeast>(base, offset, step, looks, value);
  return Search<Element, AtMost>(base, offset, step, looks, value);
}

}  // namespace

void FindNumber(std::span<const std::byte> array, std::size_t first, std::uint16_t count,
                std::span<const std::byte> value, int& resultIndex, int direction, int mode,
                int type) {
  resultIndex = -1;
  const std::size_t size = ElementSize(type);
  const std::size_t elements = array.size() / size;
  if (count == 0 || first >= elements || value.size() < size) return;

  // The elements there are in the direction of the search bound the count.
  const std::size_t room = direction == 0 ? elements - first : first + 1;
  const std::size_t looks = count < room ? count : room;
  const std::ptrdiff_t step =
      direction == 0 ? static_cast<std::ptrdiff_t>(size) : -static_cast<std::ptrdiff_t>(size);
  const std::byte* base = array.data();
  const auto offset = static_cast<std::ptrdiff_t>(first * size);
  const std::byte* v = value.data();

  switch (type) {
    case kInt16Elements:
      resultIndex = SearchBy<IntKey<std::int16_t>>(mode, base, offset, step, looks, v);
      break;
    case kInt32Elements:
      resultIndex = SearchBy<IntKey<std::int32_t>>(mode, base, offset, step, looks, v);
      break;
    case kSingleElements:
      resultIndex = SearchBy<FloatKey<std::uint32_t>>(mode, base, offset, step, looks, v);
      break;
    default:
      resultIndex = SearchBy<FloatKey<std::uint64_t>>(mode, base, offset, step, looks, v);
      break;
  }
}

}  // namespace console
