#include "devserver/Accounts.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Schema.h"
#include "devserver/Seed.h"

#include <gtest/gtest.h>

namespace {

class AccountsTest : public ::testing::Test
{
protected:
    void SetUp() override { db.migrate(Schema::migrations()); }

    Database db;
};

} // namespace

TEST_F(AccountsTest, DemoSeedCreatesOnceAndRenewsThePassword)
{
    const std::string userId = Seed::demoAccount(db, "demo@pelorinlink.test", "premier");
    const auto user = Accounts::findUser(db, userId);
    ASSERT_TRUE(user);
    ASSERT_EQ(user->vessels.size(), 2u);
    EXPECT_EQ(user->vessels[0].name, "Alizé");
    EXPECT_TRUE(Accounts::deviceKey(db, user->vessels[0].id));
    EXPECT_EQ(Accounts::authenticate(db, "demo@pelorinlink.test", "premier"), userId);

    // A database kept from an earlier run: same account and vessels, the new password only.
    EXPECT_EQ(Seed::demoAccount(db, "demo@pelorinlink.test", "second"), userId);
    EXPECT_EQ(Accounts::findUser(db, userId)->vessels.size(), 2u);
    EXPECT_FALSE(Accounts::authenticate(db, "demo@pelorinlink.test", "premier"));
    EXPECT_EQ(Accounts::authenticate(db, "DEMO@pelorinlink.test", "second"), userId);
    EXPECT_FALSE(Accounts::authenticate(db, "nobody@pelorinlink.test", "second"));
}

TEST_F(AccountsTest, AnEmailIsTakenWhateverItsCase)
{
    (void)Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    try {
        (void)Accounts::createUser(db, {"Marin@Example.test", "b", "Autre", "Marin", ""});
        FAIL() << "a second account got the same e-mail";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.status(), 409);
    }
}

TEST_F(AccountsTest, UserWireShapeListsVesselsInOrder)
{
    const std::string userId = Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    const std::string first = Accounts::addVessel(db, userId, "Penn Ar Bed");
    const std::string second = Accounts::addVessel(db, userId, "Korrigan");
    const Json::Value json = Accounts::toJson(*Accounts::findUser(db, userId));
    EXPECT_EQ(json["displayName"], "Yann Le Goff");
    EXPECT_EQ(json["vessels"], (Json::Value{{{"id", first}, {"name", "Penn Ar Bed"}}, {{"id", second}, {"name", "Korrigan"}}}));
    EXPECT_EQ(json.size(), 6u);
}

TEST_F(AccountsTest, SessionLivesUntilClosedAndIsStoredHashed)
{
    const std::string userId = Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    const std::string token = Accounts::openSession(db, userId);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(Accounts::sessionUser(db, token), userId);
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM sessions WHERE token_hash = ?", {token}));

    Accounts::closeSession(db, token);
    EXPECT_FALSE(Accounts::sessionUser(db, token));
}
