#include "libs/party/limits.h"

#include <string>

#include "gtest/gtest.h"

namespace party {
namespace {

using std::chrono::milliseconds;

TEST(KeyRateTest, TwentyKeysInAnySecondAndNoMore) {
  Clock::time_point t0{};
  KeyRate rate;
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(rate.Take(t0 + milliseconds(10 * i))) << i;
  EXPECT_FALSE(rate.Take(t0 + milliseconds(999)));  // 20 within the last second
  EXPECT_TRUE(rate.Take(t0 + milliseconds(1000)));  // the first has left it
  EXPECT_FALSE(rate.Take(t0 + milliseconds(1005)));
  EXPECT_TRUE(rate.Take(t0 + milliseconds(1010)));
  // A steady 20 a second goes on for ever.
  KeyRate steady;
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(steady.Take(t0 + milliseconds(50 * i))) << i;
  // Bursts: 20 at once, then nothing until a second has gone.
  KeyRate bursts;
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(bursts.Take(t0));
  EXPECT_FALSE(bursts.Take(t0 + milliseconds(999)));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(bursts.Take(t0 + milliseconds(1000)));
}

TEST(JoinLimitTest, TenJoinsAnAddressInAnyTenSeconds) {
  Clock::time_point t0{};
  JoinLimit joins;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(joins.Take("10.0.0.1", t0 + milliseconds(100 * i)));
  EXPECT_FALSE(joins.Take("10.0.0.1", t0 + milliseconds(9999)));
  EXPECT_TRUE(joins.Take("10.0.0.2", t0 + milliseconds(9999)));  // another address
  EXPECT_TRUE(joins.Take("10.0.0.1", t0 + milliseconds(10000)));
  EXPECT_FALSE(joins.Take("10.0.0.1", t0 + milliseconds(10050)));
  // Addresses whose joins have all left the window are forgotten.
  EXPECT_TRUE(joins.Take("10.0.0.3", t0 + std::chrono::seconds(60)));
  EXPECT_EQ(joins.Followed(), 1u);
  JoinLimit none(0);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(none.Take("127.0.0.1", t0));
}

TEST(JoinLimitTest, TheAddressesFollowedAreBounded) {
  Clock::time_point t0{};
  JoinLimit joins;
  for (std::size_t i = 0; i < kAddressesMax; ++i) {
    ASSERT_TRUE(joins.Take(std::to_string(i), t0 + milliseconds(1)));
  }
  EXPECT_FALSE(joins.Take("new", t0 + milliseconds(2)));
  EXPECT_EQ(joins.Followed(), kAddressesMax);
  EXPECT_TRUE(joins.Take("new", t0 + std::chrono::seconds(11)));
  EXPECT_EQ(joins.Followed(), 1u);
}

}  // namespace
}  // namespace party
