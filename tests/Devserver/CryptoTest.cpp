/*
 * Runs the password hashing and the random secrets of Crypto on right, wrong and malformed input.
 * A stored hash is text in parts split by '$', which name the scheme and the iteration count ahead
 * of the hex fields. The count for new hashes is a setting shared by the whole process, so a test
 * that changes it must put it back.
 */
#include "devserver/Crypto.h"

#include <gtest/gtest.h>

#include <set>

TEST(CryptoTest, PasswordHashAcceptsOnlyItsPassword)
{
    const std::string hash = Crypto::hashPassword("Grand largue 42");
    EXPECT_TRUE(Crypto::verifyPassword("Grand largue 42", hash));
    EXPECT_FALSE(Crypto::verifyPassword("grand largue 42", hash));
    EXPECT_FALSE(Crypto::verifyPassword("", hash));
    EXPECT_EQ(hash.find("Grand"), std::string::npos);
    // A fresh salt each time: equal passwords must not be recognisable in the table.
    EXPECT_NE(Crypto::hashPassword("Grand largue 42"), hash);
}

// The tests' servers hash with a light work factor: new hashes carry it, stored ones keep theirs.
TEST(CryptoTest, AChangedWorkFactorAppliesToNewHashesOnly)
{
    const std::string stored = Crypto::hashPassword("Vent arrière");
    ASSERT_EQ(Crypto::passwordIterations(), Crypto::kPasswordIterations);
    EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$600000$"));
    Crypto::setPasswordIterations(Crypto::kTestPasswordIterations);
    const std::string light = Crypto::hashPassword("Vent arrière");
    // Put back before the checks, so that verifying the light hash proves the count is read from
    // its text, 1000, and not from the current setting.
    Crypto::setPasswordIterations(Crypto::kPasswordIterations);
    EXPECT_TRUE(light.starts_with("pbkdf2-sha256$1000$")) << light;
    EXPECT_TRUE(Crypto::verifyPassword("Vent arrière", light));
    EXPECT_FALSE(Crypto::verifyPassword("Vent arriere", light));
    EXPECT_TRUE(Crypto::verifyPassword("Vent arrière", stored));
    // Zero is refused before it takes effect: the next line finds the former count still in place.
    EXPECT_THROW(Crypto::setPasswordIterations(0), std::invalid_argument);
    EXPECT_EQ(Crypto::passwordIterations(), Crypto::kPasswordIterations);
}

struct MalformedHashCase
{
    std::string name;
    std::string stored;
    friend void PrintTo(const MalformedHashCase &c, std::ostream *os) { *os << c.name; }
};

class MalformedHashTest : public ::testing::TestWithParam<MalformedHashCase>
{
};

// A stored text that can't be parsed must give false; an exception would fail the test as well.
TEST_P(MalformedHashTest, NeverMatches)
{
    EXPECT_FALSE(Crypto::verifyPassword("secret", GetParam().stored));
}

// Most rows are near misses of the right format, with a single part wrong, missing or added.
INSTANTIATE_TEST_SUITE_P(
    Crypto, MalformedHashTest,
    ::testing::Values(MalformedHashCase{"Empty", ""},
                      MalformedHashCase{"OtherScheme", "md5$1$00$5ebe2294ecd0e0f08eab7690d2a6ee69"},
                      MalformedHashCase{"ZeroIterations", "pbkdf2-sha256$0$00ff$00ff"},
                      MalformedHashCase{"NotHex", "pbkdf2-sha256$1000$zz$00ff"},
                      MalformedHashCase{"NoHash", "pbkdf2-sha256$1000$00ff$"},
                      MalformedHashCase{"TooManyParts", "pbkdf2-sha256$1000$00ff$00ff$00"}),
    [](const auto &info) { return info.param.name; });

TEST(CryptoTest, RandomSecretsHaveTheirShapeAndDiffer)
{
    const std::string token = Crypto::randomHex(32);
    // 32 is a count of bytes, and each takes two hex digits.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(Crypto::randomHex(32), token);

    std::set<std::string> passwords;
    for (int i = 0; i < 20; ++i) {
        const std::string password = Crypto::randomPassword();
        EXPECT_EQ(password.size(), 16u);
        // These characters are easily taken for one another when a password is read out or copied
        // by hand.
        EXPECT_EQ(password.find_first_of("0O1lI"), std::string::npos) << password;
        passwords.insert(password);
    }
    // The set drops duplicates, so 20 entries mean that all 20 passwords differ.
    EXPECT_EQ(passwords.size(), 20u);
}
