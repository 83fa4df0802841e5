/*
 * Takes an invitation through creation, lookup by token and redemption, against a database
 * migrated afresh for each test. The token returned by creation is the only handle on the row, and
 * redemption also needs the id of an account created beforehand. The second test runs the seeding
 * step three times on one database, as successive starts would, so each result depends on what the
 * earlier runs and the redemption left there.
 */
#include "devserver/Accounts.h"
#include "devserver/Database.h"
#include "devserver/Invitations.h"
#include "devserver/Schema.h"
#include "devserver/Seed.h"

#include <gtest/gtest.h>

namespace {

class InvitationsTest : public ::testing::Test
{
protected:
    void SetUp() override { db.migrate(Schema::migrations()); }

    Database db;
};

} // namespace

TEST_F(InvitationsTest, TokenIsUsedOnceAndKeptOnlyAsADigest)
{
    const std::string token = Invitations::create(db, {"mousse@example.test", "Pen Duick", false});
    // Searches for the token as plain text; no row may match, because the column holds a digest.
    EXPECT_FALSE(db.queryOne("SELECT 1 FROM invitations WHERE token_hash = ?", {token}));
    const auto invitation = Invitations::find(db, token);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->email, "mousse@example.test");
    EXPECT_EQ(invitation->vesselName, "Pen Duick");
    EXPECT_FALSE(invitation->used);

    const std::string userId = Accounts::createUser(db, {"mousse@example.test", "a", "Lou", "Guen", ""});
    EXPECT_TRUE(Invitations::redeem(db, token, userId));
    // Even the same account cannot redeem twice, and the refusal is a false, not an exception.
    EXPECT_FALSE(Invitations::redeem(db, token, userId));
    EXPECT_TRUE(Invitations::find(db, token)->used);
    EXPECT_FALSE(Invitations::redeem(db, "unknown", userId));
}

TEST_F(InvitationsTest, EachStartReplacesAnUnusedSeedAndKeepsAUsedOne)
{
    const Seed::DemoInvitation first = Seed::demoInvitation(db);
    EXPECT_EQ(first.email, "equipage@pelorinlink.test");
    const Seed::DemoInvitation second = Seed::demoInvitation(db);
    EXPECT_FALSE(Invitations::find(db, first.token)) << "an unused seed of an earlier start still opens";
    ASSERT_TRUE(Invitations::find(db, second.token));
    EXPECT_EQ(Invitations::find(db, second.token)->vesselName, "Noroît");

    // Once its address has an account, the next start invites another address.
    const std::string userId = Accounts::createUser(db, {second.email, "a", "Lou", "Guen", ""});
    ASSERT_TRUE(Invitations::redeem(db, second.token, userId));
    const Seed::DemoInvitation third = Seed::demoInvitation(db);
    EXPECT_EQ(third.email, "equipage-2@pelorinlink.test");
    ASSERT_TRUE(Invitations::find(db, second.token));
    EXPECT_TRUE(Invitations::find(db, second.token)->used);
}
