#include "console/search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace console {
namespace {

struct FindFromCase {
  int start;
  std::string text;
  std::string pattern;
  int expected;
};

TEST(FindFrom, FollowsEveryRule) {
  const FindFromCase cases[] = {
      {1, "NOSOUND P:JOE", "P:", 9},
      {9, "NOSOUND P:JOE", "P:", 9},
      {10, "NOSOUND P:JOE", "P:", 0},
      {0, "P:JOE", "P:", 0},  // start 0 never matches, not even at 1
      {-3, "P:JOE", "P:", 0},
      {1, "ABC", "", 1},  // an empty pattern matches at the start
      {3, "ABC", "", 3},
      {4, "ABC", "", 0},  // ... but only inside the text
      {1, "", "", 0},
      {1, "", "A", 0},
      {1, "ABCABC", "?C", 2},
      {3, "ABCABC", "?C", 5},
      {1, "abc", "B", 0},     // case matters
      {1, "ABC", "ABCD", 0},  // longer than the text
      {2, "ABCD", "BCD", 2},  // exactly what is left
      {3, "ABCD", "BCD", 0},  // one more than what is left
      {1, "ABC", "???", 1},
      {1, "A?C", "?\?C", 1},
      {1, std::string("A\0B", 3), std::string("\0B", 2), 2},  // bytes, zero included
      {1, "XXXX", "XY", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFrom(c.start, c.text, c.pattern), c.expected)
        << "start " << c.start << " text \"" << c.text << "\" pattern \"" << c.pattern << "\"";
  }
}

template <class T>
int Find(const std::vector<T>& array, std::size_t first, std::uint16_t count, T value,
         int direction, int mode, int type) {
  int result = 12345;
  FindNumber(std::as_bytes(std::span(array)), first, count, BytesOf(value), result, direction, mode,
             type);
  return result;
}

struct SingleCase {
  const char* what;
  std::vector<float> array;
  std::size_t first;
  std::uint16_t count;
  float value;
  int direction;
  int mode;
  int expected;
};

TEST(FindNumber, SingleElements) {
  const std::vector<float> a = {5, 2, 9, 2, -1};
  const float nan1 = std::bit_cast<float>(std::uint32_t{0x7FC00001});
  const float nan2 = std::bit_cast<float>(std::uint32_t{0x7FC00002});
  const float minusNan = std::bit_cast<float>(std::uint32_t{0xFFC00000});
  const float inf = std::numeric_limits<float>::infinity();
  const SingleCase cases[] = {
      {"equal, found", a, 0, 5, 2, 0, 0, 1},
      {"equal, absent", a, 0, 5, 7, 0, 0, -1},
      {"at least 6", a, 0, 5, 6, 0, 1, 2},
      {"at most 3", a, 0, 5, 3, 0, -1, 1},
      {"any mode above 0", a, 0, 5, 6, 0, 77, 2},
      {"any mode below 0", a, 0, 5, 3, 0, -9, 1},
      {"backward from the last", a, 4, 5, 9, 1, 0, 2},
      {"any direction but 0 goes down", a, 4, 5, 9, -7, 0, 2},
      {"backward, at most 0", a, 4, 5, 0, 1, -1, 0},
      {"count 0", a, 0, 0, 5, 0, 0, -1},
      {"count stops short", a, 0, 2, 9, 0, 0, -1},
      {"count reaches it", a, 0, 3, 9, 0, 0, 2},
      {"counted from the first looked at", a, 2, 3, 2, 0, 0, 1},
      {"count beyond the array", a, 0, 65535, 7, 0, 0, -1},
      {"backward count beyond the start", a, 2, 65535, 7, 1, 0, -1},
      {"first beyond the array", a, 5, 1, 5, 0, 0, -1},
      {"minus zero is not plus zero", {0.0f}, 0, 1, -0.0f, 0, 0, -1},
      {"plus zero is not minus zero", {-0.0f, 0.0f}, 0, 2, 0.0f, 0, 0, 1},
      {"minus zero below plus zero", {0.0f, -0.0f}, 0, 2, -0.0f, 0, -1, 1},
      {"plus zero above minus zero", {-0.0f, 0.0f}, 0, 2, 0.0f, 0, 1, 1},
      {"negatives by magnitude, at least", {-3, -1, 2}, 0, 3, -2, 0, 1, 1},
      {"negatives by magnitude, at most", {-1, -3, 2}, 0, 3, -2, 0, -1, 1},
      {"NaN found by its bits", {1, nan1, nan2}, 0, 3, nan2, 0, 0, 2},
      {"NaN of other bits", {1, nan1}, 0, 2, nan2, 0, 0, -1},
      {"a NaN above infinity", {1, nan1}, 0, 2, std::bit_cast<float>(0x7F800001u), 0, 1, 1},
      {"a minus NaN below minus infinity", {1, minusNan}, 0, 2, -inf, 0, -1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(c.array, c.first, c.count, c.value, c.direction, c.mode, kSingleElements),
              c.expected)
        << c.what;
  }
}

TEST(FindNumber, IntegerAndDoubleElements) {
  const std::vector<std::int16_t> words = {100, -5, 32767, -32768};
  EXPECT_EQ(Find<std::int16_t>(words, 0, 4, -5, 0, 0, kInt16Elements), 1);
  EXPECT_EQ(Find<std::int16_t>(words, 0, 4, -6, 0, -1, kInt16Elements), 3);
  EXPECT_EQ(Find<std::int16_t>(words, 0, 4, 101, 0, 1, kInt16Elements), 2);
  EXPECT_EQ(Find<std::int16_t>(words, 3, 4, 100, 1, 0, kInt16Elements), 3);

  const std::vector<std::int32_t> longs = {70000, -70000, 0};
  EXPECT_EQ(Find<std::int32_t>(longs, 0, 3, -70000, 0, 0, kInt32Elements), 1);
  EXPECT_EQ(Find<std::int32_t>(longs, 0, 3, 69999, 0, 1, kInt32Elements), 0);
  EXPECT_EQ(Find<std::int32_t>(longs, 0, 3, -69999, 0, -1, kInt32Elements), 1);
  EXPECT_EQ(Find<std::int32_t>(longs, 2, 3, 70000, 1, 0, kInt32Elements), 2);

  const std::vector<double> reals = {1.5, -0.0, 2.5, 0.0};
  EXPECT_EQ(Find(reals, 0, 4, 2.5, 0, 0, kDoubleElements), 2);
  EXPECT_EQ(Find(reals, 0, 4, 0.0, 0, 0, kDoubleElements), 3);
  EXPECT_EQ(Find(reals, 0, 4, -0.0, 0, 0, kDoubleElements), 1);
  EXPECT_EQ(Find(reals, 0, 4, 2.0, 0, 1, 0), 2);  // any other code is double
  EXPECT_EQ(Find(reals, 0, 4, 2.0, 0, 1, 9), 2);
}

TEST(FindNumber, StaysInsideItsView) {
  // The view ends mid-element, starts unaligned and holds just two singles:
  // a count beyond them must not read the stray bytes (ASan watches).
  std::vector<std::byte> bytes(11);
  const float two[2] = {7.0f, 8.0f};
  std::memcpy(bytes.data() + 1, two, sizeof two);
  const std::span<const std::byte> view(bytes.data() + 1, 10);
  int result = 0;
  FindNumber(view, 0, 65535, BytesOf(8.0f), result, 0, 0, kSingleElements);
  EXPECT_EQ(result, 1);
  FindNumber(view, 0, 65535, BytesOf(9.0f), result, 0, 0, kSingleElements);
  EXPECT_EQ(result, -1);
  FindNumber(view, 1, 65535, BytesOf(6.0f), result, 1, -1, kSingleElements);
  EXPECT_EQ(result, -1);
  FindNumber(view, 0, 5, BytesOf(7.0), result, 0, 0, kDoubleElements);  // one double's room
  EXPECT_EQ(result, -1);
  // A value shorter than an element finds nothing.
  FindNumber(view, 0, 2, BytesOf(std::int16_t{7}), result, 0, 0, kSingleElements);
  EXPECT_EQ(result, -1);
  FindNumber({}, 0, 3, BytesOf(7.0f), result, 0, 0, kSingleElements);
  EXPECT_EQ(result, -1);
}

}  // namespace
}  // namespace console
