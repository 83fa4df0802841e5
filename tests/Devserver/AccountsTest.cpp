/*
 * Runs the account, session and demo-seeding calls against a migrated database and checks both
 * what they return and what they leave in the tables. Cases go through the public calls first,
 * then use direct SQL where the calls cannot show the state, such as how a session token is
 * stored, or cannot set it up, such as a session last used weeks ago. The fixture gives each case
 * its own database object, while the password cost is shared static state that has to be put back
 * afterwards.
 */
#include "devserver/Accounts.h"
#include "devserver/Crypto.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Json.h"
#include "devserver/Schema.h"
#include "devserver/Seed.h"

#include <gtest/gtest.h>

namespace {

class AccountsTest : public ::testing::Test
{
protected:
    // What these cases check of a password hash does not depend on its cost.
    void SetUp() override
    {
        // Set before a case creates any account, so that every hash made in its body uses the test
        // cost.
        Crypto::setPasswordIterations(Crypto::kTestPasswordIterations);
        db.migrate(Schema::migrations());
    }
    // The setting outlives the fixture object, so without this reset later tests in the same
    // process would inherit the test cost. GoogleTest also runs it after a failed ASSERT.
    void TearDown() override { Crypto::setPasswordIterations(Crypto::kPasswordIterations); }

    Database db;
};

} // namespace

TEST_F(AccountsTest, DemoSeedCreatesOnceAndRenewsThePassword)
{
    const std::string userId = Seed::demoAccount(db, "demo@pelorinlink.test", "premier");
    const auto user = Accounts::findUser(db, userId);
    ASSERT_TRUE(user);
    // ASSERT rather than EXPECT, because the lines below index the first vessel.
    ASSERT_EQ(user->vessels.size(), 2u);
    EXPECT_EQ(user->vessels[0].name, "Alizé");
    EXPECT_TRUE(Accounts::deviceKey(db, user->vessels[0].id));
    EXPECT_EQ(Accounts::authenticate(db, "demo@pelorinlink.test", "premier"), userId);

    // A database kept from an earlier run: same account and vessels, the new password only.
    EXPECT_EQ(Seed::demoAccount(db, "demo@pelorinlink.test", "second"), userId);
    EXPECT_EQ(Accounts::findUser(db, userId)->vessels.size(), 2u);
    // The old password must stop working, which shows that the seed replaced it rather than adding
    // a second one.
    EXPECT_FALSE(Accounts::authenticate(db, "demo@pelorinlink.test", "premier"));
    EXPECT_EQ(Accounts::authenticate(db, "DEMO@pelorinlink.test", "second"), userId);
    EXPECT_FALSE(Accounts::authenticate(db, "nobody@pelorinlink.test", "second"));
}

TEST_F(AccountsTest, AnEmailIsTakenWhateverItsCase)
{
    (void)Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    try {
        (void)Accounts::createUser(db, {"Marin@Example.test", "b", "Autre", "Marin", ""});
        // Without this line, a call that throws nothing would let the test pass.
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
    // Creation order is expected; sorting by name would put Korrigan first and fail here.
    EXPECT_EQ(json["vessels"], (Json::Value{{{"id", first}, {"name", "Penn Ar Bed"}}, {{"id", second}, {"name", "Korrigan"}}}));
    // Pins the number of top-level keys, so adding or dropping a field in the JSON fails here.
    EXPECT_EQ(json.size(), 6u);
}

TEST_F(AccountsTest, SessionLivesUntilClosedAndIsStoredHashed)
{
    const std::string userId = Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    const std::string token = Accounts::openSession(db, userId);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(Accounts::sessionUser(db, token), userId);
    // Searching for the raw token must find nothing, since the column holds its SHA-256 in hex.
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM sessions WHERE token_hash = ?", {token}));

    Accounts::closeSession(db, token);
    EXPECT_FALSE(Accounts::sessionUser(db, token));
}

TEST_F(AccountsTest, SessionEndsAfterThirtyDaysWithoutUse)
{
    const std::string userId = Accounts::createUser(db, {"marin@example.test", "a", "Yann", "Le Goff", ""});
    const std::string idle = Accounts::openSession(db, userId);
    const std::string used = Accounts::openSession(db, userId);
    // 86,400,000 ms. The 64-bit type matters: 30 days is 2,592,000,000 ms, beyond a 32-bit signed
    // int.
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
    // Sessions last used long ago, as a database kept across restarts holds them.
    const auto lastUsed = [&](const std::string &token, std::int64_t ms) {
        db.execute("UPDATE sessions SET last_used_ms = ? WHERE token_hash = ?", {ms, Crypto::sha256Hex(token)});
    };
    // One second past the limit for one session and a full day inside it for the other, so the
    // time the test takes to run cannot change either outcome.
    lastUsed(idle, Database::nowMs() - 30 * kDay - 1000);
    lastUsed(used, Database::nowMs() - 29 * kDay);

    EXPECT_FALSE(Accounts::sessionUser(db, idle));
    // Looking up an expired session must also remove its row, so this check has to follow the
    // lookup.
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM sessions WHERE token_hash = ?", {Crypto::sha256Hex(idle)}));
    // A use moves the end 30 days past it.
    EXPECT_EQ(Accounts::sessionUser(db, used), userId);
    const auto row = db.queryOne("SELECT last_used_ms FROM sessions WHERE token_hash = ?", {Crypto::sha256Hex(used)});
    ASSERT_TRUE(row);
    // The stored time was 29 days old, so a value from the last day proves that the lookup renewed
    // it.
    EXPECT_GT(row->integer(0), Database::nowMs() - kDay);
}

TEST_F(AccountsTest, DemoSessionsCloseOnlyWhenARestartChangesThePassword)
{
    const std::string userId = Seed::demoAccount(db, "demo@pelorinlink.test", "premier");
    const std::string token = Accounts::openSession(db, userId);

    (void)Seed::demoAccount(db, "demo@pelorinlink.test", "premier");
    EXPECT_EQ(Accounts::sessionUser(db, token), userId);

    (void)Seed::demoAccount(db, "demo@pelorinlink.test", "second");
    EXPECT_FALSE(Accounts::sessionUser(db, token));
}

TEST_F(AccountsTest, TheDemoRegattaSeedTurnsTheModuleOnAndKeepsTheOtherPreferences)
{
    const std::string userId = Seed::demoAccount(db, "demo@pelorinlink.test", "premier");
    EXPECT_FALSE(db.queryOne("SELECT json FROM preferences WHERE user_id = ?", {userId})) << "none unless asked";
    // One key at the top level and one inside settings, to show that the merge keeps its
    // neighbours at both depths.
    db.execute("INSERT INTO preferences (user_id, json) VALUES (?, ?)", {userId, std::string(R"({"themeMode":"dark","settings":{"units":"metric"}})")});
    Seed::demoRegatta(db, userId);
    Seed::demoRegatta(db, userId); // a database kept from an earlier run
    const auto row = db.queryOne("SELECT json FROM preferences WHERE user_id = ?", {userId});
    ASSERT_TRUE(row);
    const Json::Value preferences = Json::Value::parse(row->text(0));
    EXPECT_EQ(preferences["settings"]["regattaModuleEnabled"], Json::Value(true));
    EXPECT_EQ(preferences["settings"]["units"], Json::Value("metric"));
    EXPECT_EQ(preferences["themeMode"], Json::Value("dark"));
}
