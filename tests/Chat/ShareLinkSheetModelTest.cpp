// The share link sheet's model against the devserver (create, copy, share, revoke, a change
// of vessel) and against a scripted server for the addresses it must never hand out.

#include "ChatFixture.h"

#include "Chat/ShareLinkSheetModel.h"
#include "Core/APIClient.h"
#include "Core/AppConfig.h"

#include "Support/ScriptedHttpServer.h"

#include <QtCore/QUrlQuery>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Display = ShareLinkSheetModel::Display;

// Records the addresses the model asks to have opened, so a test can inspect them without starting
// a mail program. The opener captures the fixture, so a model must not be used after its test has
// ended.
class ShareLinkSheetModelTest : public ChatFixture
{
protected:
    std::unique_ptr<ShareLinkSheetModel> makeModel()
    {
        auto model = std::make_unique<ShareLinkSheetModel>(*store, *client, Clock::shared());
        model->setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        return model;
    }
    // Both conditions are needed. After create() or revoke() the display has already left Loading,
    // so only isWorking() holds the wait until the reply is in. A timeout fails the test but
    // returns only from this helper, and the caller goes on to its own checks.
    static void settleModel(ShareLinkSheetModel &model)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model.display() != Display::Loading && !model.isWorking(); }));
    }
    QList<QUrl> opened;
};

TEST_F(ShareLinkSheetModelTest, CreatesCopiesSharesAndRevokesTheLink)
{
    auto model = makeModel();
    // A new model reports Loading even before load() is called, so a view never shows "no link"
    // ahead of an answer.
    EXPECT_EQ(model->display(), Display::Loading);
    model->load();
    settleModel(*model);
    EXPECT_EQ(model->display(), Display::NoLink);
    EXPECT_TRUE(model->canCreate());

    model->create();
    settleModel(*model);
    ASSERT_EQ(model->display(), Display::ActiveLink);
    const QString address = model->shareURLText();
    EXPECT_TRUE(address.startsWith(server->baseUrl().toString() + u"/chat/"_s)) << qPrintable(address);
    EXPECT_EQ(model->shareMessage(), u"Suivez "_s + store->selectedVessel()->name + u" en direct : "_s + address);
    EXPECT_EQ(model->createdText(), u"à l'instant"_s);
    EXPECT_EQ(model->lastUsedText(), u"jamais ouvert"_s);

    model->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_TRUE(model->copied());
    // Counted from the first press, the second comes at 1 s, the mark is still up at 1.999 s and
    // gone at 2 s. Had the second press restarted the delay, it would have stayed up until 3 s.
    time.advance(1s);
    model->copy();
    time.advance(999ms);
    EXPECT_TRUE(model->copied());
    time.advance(1ms);
    EXPECT_FALSE(model->copied()) << "the first press's two seconds decide";

    model->share();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), u"mailto"_s);
    // The body is percent-encoded inside the mailto address, so it must be fully decoded before it
    // can equal the plain message.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(u"body"_s, QUrl::FullyDecoded), model->shareMessage());

    model->revoke();
    settleModel(*model);
    EXPECT_EQ(model->display(), Display::NoLink);
    // Revoking leaves a state with active false rather than no state at all, and the display has
    // to read that as NoLink.
    ASSERT_TRUE(model->state());
    EXPECT_FALSE(model->state()->active);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(ShareLinkSheetModelTest, AfterAChangeOfVesselOnlyTheNewVesselsLinkIsShown)
{
    // Taken as a copy, because the selection changes below while the first vessel is still needed
    // for the comparison and the return.
    const PLVessel first = *store->selectedVessel();
    // The first vessel gets a live link beforehand. If its late reply were accepted, the display
    // would turn to ActiveLink, which is what makes the NoLink checks below meaningful.
    TestAsync::await(client->createChatShare(first.id));
    // The first vessel's read is held until the server's clock moves on.
    server->addFault(DevServerFault(u"/api/v1/vessels/%1/chat-share"_s.arg(first.id)).method(u"GET"_s).delayMs(10000));
    auto model = makeModel();
    model->load();
    TestAsync::await(store->selectVessel(PLVessel{vesselId, u"Brise"_s}));
    // This settles on the second vessel's answer, as the first vessel's read is still held.
    settleModel(*model);
    EXPECT_EQ(model->display(), Display::NoLink);

    // Advancing by the same 10000 ms as the fault's delay makes the held reply due.
    server->callTestHook(u"clock"_s, {{u"advanceMs"_s, 10000}});
    TestAsync::spinUntil([&] { return false; }, 300ms); // let the late reply arrive
    EXPECT_EQ(model->display(), Display::NoLink) << "the late reply about the vessel left is dropped";
    EXPECT_TRUE(model->shareURLText().isEmpty());
    EXPECT_TRUE(model->shareMessage().isEmpty());
    // Without a link both calls must do nothing, so the opener is never reached.
    model->copy();
    model->share();
    EXPECT_TRUE(opened.isEmpty());

    // Back on the first vessel, its own link shows again.
    TestAsync::await(store->selectVessel(first));
    settleModel(*model);
    EXPECT_EQ(model->display(), Display::ActiveLink);
    EXPECT_TRUE(model->shareMessage().startsWith(u"Suivez "_s + first.name + u" en direct : "_s));
}

TEST_F(ShareLinkSheetModelTest, WithoutAVesselNothingIsAsked)
{
    auto model = makeModel();
    model->setVesselNameValue(QString());
    TestAsync::await(store->logout());
    model->load();
    settleModel(*model);
    EXPECT_EQ(model->error(), u"Aucun bateau sélectionné."_s);
    EXPECT_EQ(model->display(), Display::NoLink);
    // NoLink alone does not allow creation: here a vessel is missing, whereas in the first test
    // the same display comes with canCreate() true.
    EXPECT_FALSE(model->canCreate());
}

struct ShareAddressCase
{
    std::string name;
    QByteArray reply;
    QString expected; // "%1": the scripted server's base URL; empty: no address
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of a dump of its bytes.
    friend void PrintTo(const ShareAddressCase &c, std::ostream *os) { *os << c.name; }
};

// Uses the plain store fixture because each case needs a reply body of its own choosing, served by
// a scripted server that the store and client are pointed at.
class ShareAddressTest : public AuthStoreFixture, public ::testing::WithParamInterface<ShareAddressCase>
{
};

TEST_P(ShareAddressTest, OnlyAWebAddressIsShownCopiedOrShared)
{
    const auto &c = GetParam();
    ScriptedHttpServer scripted;
    makeStore(scripted.baseUrl());
    ShareLinkSheetModel model(*store, *client, Clock::shared());
    QList<QUrl> opened;
    model.setOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // The vessel is set directly on the model, so no vessel has to be selected in the store first.
    model.setVesselIdValue(u"v1"_s);
    model.setVesselNameValue(u""_s);
    scripted.enqueue(ScriptedReply::json(200, c.reply));
    // The clipboard is shared by the whole process. A known text put there first shows whether
    // copy() wrote anything, whatever an earlier test left behind.
    QGuiApplication::clipboard()->setText(u"avant"_s);
    model.load();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model.display() != Display::Loading; }));
    model.copy();
    model.share();
    // The server's address is known only at run time, so it is filled in here. "%1/chat/abc"
    // becomes the base URL followed by /chat/abc, while a full web address has no marker and stays
    // as it is. The copy is needed because replace() edits in place and the parameter is const.
    const QString expected = QString(c.expected).replace(u"%1"_s, scripted.baseUrl().toString());
    EXPECT_EQ(model.shareURLText(), expected);
    if (expected.isEmpty()) {
        EXPECT_EQ(model.display(), Display::NoLink);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_s);
        EXPECT_TRUE(opened.isEmpty());
    } else {
        EXPECT_EQ(model.display(), Display::ActiveLink);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
        EXPECT_EQ(model.shareMessage(), u"Suivez  en direct : "_s + expected);
        EXPECT_EQ(opened.size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShareAddressTest,
    ::testing::Values(
        ShareAddressCase{"RootPath", R"({"active":true,"path":"/chat/abc"})", u"%1/chat/abc"_s},
        ShareAddressCase{"FullWebAddress", R"({"active":true,"path":"https://suivi.example.test/b/1"})",
                         u"https://suivi.example.test/b/1"_s},
        ShareAddressCase{"InactiveWithAPath", R"({"active":false,"path":"/chat/abc"})", QString()},
        ShareAddressCase{"ActiveWithoutPath", R"({"active":true})", QString()},
        ShareAddressCase{"Script", R"j({"active":true,"path":"javascript:alert(1)"})j", QString()},
        ShareAddressCase{"LocalFile", R"({"active":true,"path":"file:///etc/passwd"})", QString()},
        ShareAddressCase{"OtherScheme", R"({"active":true,"path":"ftp://suivi.example.test/b"})", QString()},
        ShareAddressCase{"NoHost", R"({"active":true,"path":"https:///chat"})", QString()}),
    [](const auto &info) { return info.param.name; });

} // namespace
