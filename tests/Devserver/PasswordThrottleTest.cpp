/*
 * Drives the throttle with hand-written millisecond times, so a whole window passes without
 * waiting. Calling begin asks for an attempt: 0 lets it go ahead and records it, and a positive
 * result is the wait in milliseconds. Attempts are counted per pair of account and address, and
 * also per address over all accounts. Calling succeeded afterwards clears the pair's count, while
 * the address keeps its failures.
 */
#include "devserver/PasswordThrottle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int64_t kWindow = PasswordThrottle::kWindowMs;

} // namespace

TEST(PasswordThrottleTest, APairWaitsUntilItsOldestAttemptLeavesTheWindow)
{
    PasswordThrottle throttle;
    // Attempts in progress count too: five guesses sent at once fill the pair's share.
    for (std::int64_t t = 0; t < 5; ++t)
        EXPECT_EQ(throttle.begin("cible@example.test", "127.0.0.1", 1000 + t), 0);
    // The oldest attempt, at 1000, decides the wait: at 1010 that is the window less 10 ms.
    EXPECT_EQ(throttle.begin("cible@example.test", "127.0.0.1", 1010), 1000 + kWindow - 1010);
    EXPECT_EQ(throttle.begin("cible@example.test", "127.0.0.1", 1000 + kWindow - 1), 1);
    // Now 1001 to 1004 remain, which leaves one place. The two refused calls above were not
    // recorded, or the pair would still be full.
    EXPECT_EQ(throttle.begin("cible@example.test", "127.0.0.1", 1000 + kWindow), 0);
}

TEST(PasswordThrottleTest, AGuesserLocksNeitherTheOwnerElsewhereNorOtherAccounts)
{
    PasswordThrottle throttle;
    for (std::int64_t t = 0; t < 5; ++t)
        ASSERT_EQ(throttle.begin("cible@example.test", "127.0.0.9", 1000 + t), 0);
    ASSERT_GT(throttle.begin("cible@example.test", "127.0.0.9", 1010), 0);
    EXPECT_EQ(throttle.begin("cible@example.test", "127.0.0.2", 1010), 0); // the owner, at home
    EXPECT_EQ(throttle.begin("autre@example.test", "127.0.0.9", 1010), 0);
}

TEST(PasswordThrottleTest, AnAddressGuessingManyAccountsIsSlowedToo)
{
    PasswordThrottle throttle;
    for (std::size_t i = 0; i < PasswordThrottle::kAddressAttempts; ++i)
        EXPECT_EQ(throttle.begin("compte-" + std::to_string(i) + "@example.test", "127.0.0.7", 5000), 0);
    // This account has no attempts of its own; the address's full share makes it wait, here the
    // window less 1000 ms.
    EXPECT_EQ(throttle.begin("nouveau@example.test", "127.0.0.7", 6000), 5000 + kWindow - 6000);
    EXPECT_EQ(throttle.begin("nouveau@example.test", "127.0.0.1", 6000), 0);
}

TEST(PasswordThrottleTest, ASuccessForgetsThePairsFailuresButNotTheAddresss)
{
    PasswordThrottle throttle;
    for (std::int64_t t = 0; t < 4; ++t)
        ASSERT_EQ(throttle.begin("marin@example.test", "127.0.0.1", t), 0);
    ASSERT_EQ(throttle.begin("marin@example.test", "127.0.0.1", 10), 0);
    // The success carries the same time, 10, as the begin it completes.
    throttle.succeeded("marin@example.test", "127.0.0.1", 10);
    for (std::int64_t t = 20; t < 25; ++t)
        EXPECT_EQ(throttle.begin("marin@example.test", "127.0.0.1", t), 0);
    EXPECT_GT(throttle.begin("marin@example.test", "127.0.0.1", 30), 0);

    // The address kept its nine failures; the success itself no longer counts against it.
    const std::size_t left = PasswordThrottle::kAddressAttempts - 9;
    // A new account on each turn keeps the pair limit out of play, so the address limit alone is
    // measured.
    for (std::size_t i = 0; i < left; ++i)
        EXPECT_EQ(throttle.begin("x" + std::to_string(i) + "@example.test", "127.0.0.1", 40), 0) << i;
    EXPECT_GT(throttle.begin("y@example.test", "127.0.0.1", 40), 0);
}

TEST(PasswordThrottleTest, AnAccountIsTheSameWhateverTheCaseOfItsAddress)
{
    EXPECT_EQ(PasswordThrottle::accountKey("Marin@Example.TEST"), "marin@example.test");
}
