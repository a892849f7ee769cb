#include "console/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<float> Draw(double seed, int n) {
  console::Seed(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(console::Random());
  return out;
}

TEST(Random, TheSameSeedGivesTheSameNumbers) {
  EXPECT_EQ(Draw(43200.0, 50), Draw(43200.0, 50));
  EXPECT_NE(Draw(43200.0, 50), Draw(43201.0, 50));
  // Fixed on every machine: the generator is ours, with its constants here.
  console::Seed(1.0);
  float first = console::Random();
  console::Seed(1.0);
  EXPECT_EQ(console::Random(), first);
}

TEST(Random, EverySeedIncludingZeroGivesUsableNumbersBelowOne) {
  for (double seed : {0.0, -0.0, 1.0, 65535.0, 86399.9}) {
    std::vector<float> v = Draw(seed, 2000);
    std::set<float> distinct(v.begin(), v.end());
    EXPECT_GT(distinct.size(), 1900u) << seed;
    double sum = 0;
    for (float x : v) {
      ASSERT_GE(x, 0.0f);
      ASSERT_LT(x, 1.0f);
      sum += x;
    }
    EXPECT_NEAR(sum / 2000, 0.5, 0.05) << seed;
  }
}

TEST(Random, CoversAShuffleOfSixHundred) {
  // A shuffle draws whole parts of Random() * 600 + 0.5 until every slot is
  // filled; each value must come up.
  console::Seed(0.0);
  std::set<int> seen;
  for (int i = 0; i < 100000 && seen.size() < 601; ++i) {
    seen.insert(static_cast<int>(console::Random() * 600.0f + 0.5f));
  }
  EXPECT_EQ(seen.size(), 601u);
}

}  // namespace
