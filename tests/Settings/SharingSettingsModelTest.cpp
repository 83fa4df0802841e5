// The "Partage du suivi" pane's model: against the stand-in server the link is made, copied
// only on demand, replaced, refused and revoked, and a change of vessel drops what belonged to
// the vessel left; against a scripted server, the states whose address is shown or not.

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Settings/SharingSettingsModel.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Each test gets its own server and a signed-in account, but AuthStore, APIClient, AppConfig and
// the clipboard are shared by the whole process. SetUp therefore puts them in a known state, and
// TearDown signs out again.
class SharingSettingsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address must be set first, because restore() and login() already talk to the server.
        // A failed ASSERT here skips the test body, but TearDown still runs, possibly with no
        // model and no user.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        TestAsync::await(auth().restore());
        ASSERT_TRUE(TestAsync::await(auth().login(server.demoEmail(), server.demoPassword())));
        // The test that changes vessel reads vessels[1], which needs a second entry.
        ASSERT_GE(auth().user()->vessels.size(), 2u);
        // A known text in the clipboard lets a test tell whether making a link wrote to it.
        QGuiApplication::clipboard()->setText(u"avant"_s);
        model = std::make_unique<SharingSettingsModel>(auth(), APIClient::shared(), Clock::shared());
    }
    void TearDown() override
    {
        // The model goes before the sign-out, so it does not react to the account changing under
        // it. The server is a member and is still running when logout() needs it.
        model.reset();
        // One test signs out by itself, and a failed SetUp may never have signed in. Without this
        // check, logout() would be called with no user.
        if (auth().hasUser())
            TestAsync::await(auth().logout());
    }
    static AuthStore &auth() { return AuthStore::shared(); }
    // Reads the selected vessel at the moment of the call, so it needs a signed-in account with a
    // vessel selected. After a change of vessel it gives another path.
    [[nodiscard]] QString sharePath() const
    {
        return u"/api/v1/vessels/"_s + auth().selectedVessel()->id + u"/chat-share"_s;
    }
    // Waits for both kinds of work: creating or revoking, shown by busy(), and reading the link,
    // shown by isLoading(). The ASSERT only returns from this helper, so after a timeout the test
    // carries on with its own checks.
    void settle()
    {
        ASSERT_TRUE(TestAsync::spinUntil([this] { return !model->busy() && !model->link().isLoading(); }));
    }
    void loadAndSettle()
    {
        model->load();
        settle();
    }

    // Declared before the model so that it is destroyed after it: members go in reverse order.
    DevServer server;
    std::unique_ptr<SharingSettingsModel> model;
};

} // namespace

TEST_F(SharingSettingsModelTest, MakesCopiesReplacesAndRevokesTheLink)
{
    loadAndSettle();
    EXPECT_EQ(model->statusText(), u"Aucun lien"_s);
    EXPECT_FALSE(model->showsCreated());
    EXPECT_TRUE(model->linkText().isEmpty());
    EXPECT_EQ(model->mainButtonText(), u"Générer un lien"_s);

    model->create();
    // Read before the event loop runs again, so create() must raise busy() and change the button
    // text itself, without waiting for the reply.
    EXPECT_TRUE(model->busy());
    EXPECT_EQ(model->mainButtonText(), u"Création…"_s);
    settle();
    EXPECT_EQ(model->statusText(), u"Lien actif"_s);
    EXPECT_TRUE(model->showsCreated());
    EXPECT_FALSE(model->createdText().isEmpty());
    EXPECT_EQ(model->lastUsedText(), u"jamais ouvert"_s);
    EXPECT_EQ(model->linkCaption(), u"Nouveau lien"_s);
    // Kept to compare with the clipboard, and later to show that replacing gives a different
    // address.
    const QString first = model->linkText();
    EXPECT_TRUE(first.startsWith(server.baseUrl().toString() + u"/"_s)) << qPrintable(first);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_s) << "only the copy button writes the clipboard";
    EXPECT_EQ(model->copyText(), u"Copier le lien"_s);

    // Copying twice gives the same result as once: the mark stays on and does not toggle.
    model->copy();
    model->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
    EXPECT_EQ(model->copyText(), u"Lien copié"_s);

    model->create(); // replacing asks nothing
    // The copy mark goes as soon as the replacement starts, before any reply, because the link in
    // the clipboard is the one being replaced.
    EXPECT_EQ(model->copyText(), u"Copier le lien"_s);
    settle();
    EXPECT_EQ(model->mainButtonText(), u"Remplacer le lien"_s);
    EXPECT_NE(model->linkText(), first);
    EXPECT_EQ(model->statusText(), u"Lien actif"_s);

    model->revoke();
    EXPECT_EQ(model->revokeButtonText(), u"Révocation…"_s);
    settle();
    EXPECT_EQ(model->statusText(), u"Aucun lien"_s);
    EXPECT_TRUE(model->linkText().isEmpty());
    EXPECT_EQ(model->revokeButtonText(), u"Révoquer"_s);
    EXPECT_TRUE(model->errorText().isEmpty());
}

TEST_F(SharingSettingsModelTest, RefusalsShowTheirOwnTextAndKeepTheLink)
{
    loadAndSettle();
    model->create();
    settle();
    const QString made = model->linkText();

    // The reply carries its own message, "Panne.", but the pane shows the model's fixed text for a
    // failed creation. The link made earlier stays shown, since the refused request replaced
    // nothing.
    server.addFault(DevServerFault(sharePath()).method(u"POST"_s).status(500).body(u"{\"error\":\"Panne.\"}"_s));
    model->create();
    settle();
    EXPECT_EQ(model->errorText(), u"Création du lien impossible."_s);
    EXPECT_EQ(model->linkText(), made);
    EXPECT_EQ(model->copyText(), u"Copier le lien"_s);

    server.addFault(DevServerFault(sharePath()).method(u"DELETE"_s).status(503));
    model->revoke();
    settle();
    EXPECT_EQ(model->errorText(), u"Révocation impossible."_s);
    EXPECT_EQ(model->statusText(), u"Lien actif"_s);
    EXPECT_EQ(model->linkText(), made);

    // a read that fails says nothing and keeps the last refusal shown
    server.addFault(DevServerFault(sharePath()).method(u"GET"_s).status(500));
    loadAndSettle();
    EXPECT_EQ(model->errorText(), u"Révocation impossible."_s);
    // The fault on DELETE was used up by the first attempt, so this one succeeds, and that success
    // clears the refusal.
    model->revoke();
    settle();
    EXPECT_TRUE(model->errorText().isEmpty());
}

TEST_F(SharingSettingsModelTest, AChangeOfVesselDropsTheFreshLinkAndTheCopyMark)
{
    loadAndSettle();
    model->create();
    settle();
    model->copy();
    // Fatal, because the checks after the change of vessel prove nothing unless a fresh link was
    // shown before it.
    ASSERT_EQ(model->linkCaption(), u"Nouveau lien"_s);

    // load() is not called here: the model must notice by itself that the account's vessel
    // changed, and drop the link and the copy mark.
    TestAsync::await(auth().selectVessel(auth().user()->vessels[1]));
    settle();
    EXPECT_EQ(model->statusText(), u"Aucun lien"_s);
    EXPECT_TRUE(model->linkText().isEmpty());
    EXPECT_EQ(model->copyText(), u"Copier le lien"_s);
    EXPECT_EQ(model->mainButtonText(), u"Générer un lien"_s);
}

TEST_F(SharingSettingsModelTest, WithoutAVesselNothingIsAsked)
{
    TestAsync::await(auth().logout());
    model->load();
    model->create();
    // Checked without waiting: with no vessel, load() and create() must return without starting
    // anything.
    EXPECT_FALSE(model->hasVessel());
    EXPECT_FALSE(model->busy());
}

namespace {

struct SharedStateCase
{
    std::string name;
    QByteArray reply;
    QString status;
    QString link; // "%1": the scripted server's base URL; empty: none shown
    // The exact text expected, except for the marker "<a date>", which the test replaces with the
    // formatted time of the reply.
    QString lastUsed;
    friend void PrintTo(const SharedStateCase &c, std::ostream *os) { *os << c.name; }
};

class SharedStateTest : public ::testing::TestWithParam<SharedStateCase>
{
};

} // namespace

TEST_P(SharedStateTest, ShowsWhatTheServerHolds)
{
    const auto &c = GetParam();
    ScriptedHttpServer scripted;
    ASSERT_TRUE(AppConfig::setBaseURL(scripted.baseUrl().toString()));
    // A client and a model of its own, built once the address points to the scripted server.
    // Nothing here relies on the other fixture's account.
    APIClient client;
    SharingSettingsModel model(AuthStore::shared(), client, Clock::shared());
    model.link().setVesselIdValue(u"v1"_s); // the pane's vessel, without a signed-in account
    // Queued before load(), so the reply is ready when the request arrives.
    scripted.enqueue(ScriptedReply::json(200, c.reply));
    model.load();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.link().isLoading(); }));
    EXPECT_EQ(model.statusText(), c.status);
    // Works on a copy because the parameter is const. An empty expected link stays empty after the
    // replacement, so the same line also checks that no address is shown.
    EXPECT_EQ(model.linkText(), QString(c.link).replace(u"%1"_s, scripted.baseUrl().toString()));
    if (c.lastUsed == u"<a date>"_s) {
        EXPECT_EQ(model.lastUsedText(), Fmt::dateTime(1700000000000));
        EXPECT_FALSE(model.showsCreated());
    } else {
        EXPECT_EQ(model.lastUsedText(), c.lastUsed);
    }
    // A link read from the server is captioned "Lien en cours"; "Nouveau lien" is kept for one
    // just created. Without an address there is no caption to check.
    if (!c.link.isEmpty()) {
        EXPECT_EQ(model.linkCaption(), u"Lien en cours"_s);
    }
}

// A path is joined to the base URL with exactly one slash: "/s/abc" gives "%1/s/abc" and "s/x"
// gives "%1/s/x". A full https address is shown as it is, while a "javascript:" one is not shown
// although the link counts as active. The text "oui" is not taken as true, so that link reads as
// inactive. The Script row needs the delimiter j, because the characters )" inside its JSON would
// end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    States, SharedStateTest,
    ::testing::Values(
        SharedStateCase{"InactiveWithAPath", R"({"active":false,"path":"/s/abc"})", u"Aucun lien"_s, u"%1/s/abc"_s,
                        u"jamais ouvert"_s},
        SharedStateCase{"ActiveWithoutCreation", R"({"active":true,"lastUsedAt":1700000000000,"path":"s/x"})",
                        u"Lien actif"_s, u"%1/s/x"_s, u"<a date>"_s},
        SharedStateCase{"FullWebAddress", R"({"active":true,"path":"https://suivi.example.test/b/1"})",
                        u"Lien actif"_s, u"https://suivi.example.test/b/1"_s, u"jamais ouvert"_s},
        SharedStateCase{"Script", R"j({"active":true,"path":"javascript:alert(1)"})j", u"Lien actif"_s, QString(),
                        u"jamais ouvert"_s},
        SharedStateCase{"LongPath", R"({"active":true,"path":"/s/)" + QByteArray(10000, 'a') + R"("})",
                        u"Lien actif"_s, u"%1/s/"_s + QString(10000, u'a'), u"jamais ouvert"_s},
        SharedStateCase{"WrongType", R"({"active":"oui"})", u"Aucun lien"_s, QString(), u"jamais ouvert"_s}),
    [](const auto &info) { return info.param.name; });
