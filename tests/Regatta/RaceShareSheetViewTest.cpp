// The public link sheet in each theme over the devserver's seeded races: the owner's link asked
// at once, copied ("Copié" for 2 s), mailed and deleted; a member's link without the delete
// button; a failed creation or deletion; a reply that is no web address, never shown; and no
// race followed, where nothing is asked. Only a web address (http or https with a host) is ever
// shown, copied or mailed.
#include "Regatta/UI/RaceShareSheetModel.h"

#include "Account/AuthStore.h"
#include "Core/ExternalLink.h"

#include "RaceScreenHarness.h"
#include "Support/ThemedScene.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The size is the same as the one given to `scene.open`. The sheet's model is not set here but
// handed over by `openSheet`.
constexpr auto kShareSheet = R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaShareSheet {
    width: 420
    height: 400
}
)";

class RaceShareSheetViewTest : public RaceScreenFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        RaceScreenFixture::SetUp();
        // Stands in for the system's handler, so that no mail program starts. Returning true
        // reports the address as opened.
        ExternalLink::setOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        // The scene goes before the model its sheet is bound to, and the opener, which captures
        // this fixture, is taken back before the fixture ends. The race is closed while the store
        // still exists, as the base class destroys it.
        scene.close();
        scene.tearDown();
        model.reset();
        ExternalLink::setOpener({});
        regattas->close();
        RaceScreenFixture::TearDown();
    }

    void follow(const QString &name) { followSeededRace(*regattas, name); }

    void openSheet(bool canDelete)
    {
        // Each call replaces the previous model, so a sheet still open on it has to be closed
        // first.
        model = std::make_unique<RaceShareSheetModel>(*regattas, *client, Clock::shared(), canDelete);
        statuses.clear();
        // There is no receiver object, so the connection lasts as long as the model. The captured
        // raw pointer is that same model and cannot outlive it.
        QObject::connect(model.get(), &RaceShareSheetModel::changed, [this, shown = model.get()] {
            // what the sheet showed, in order: the status line, and whether the delete button was there
            statuses.push_back({shown->status(), shown->canDelete() && shown->url()});
        });
        ASSERT_TRUE(scene.open(QByteArray(kShareSheet), QSize(420, 400), {{u"model"_s, QVariant::fromValue(model.get())}}));
    }

    void fault(const QString &method, int status, const QString &body = {})
    {
        // The path holds the id of the followed race, so `follow` has to come before this.
        server->addFault(DevServerFault(u"/api/v1/account/regattas/"_s + regattas->selected()->id + u"/share"_s)
                             .method(method)
                             .status(status)
                             .body(body));
    }

    // An item absent from the scene and one present but invisible both count as not shown.
    bool shown(const QString &name) { return scene.item(name) && scene.item(name)->isVisible(); }

    QList<QUrl> opened;
    std::vector<std::pair<QString, bool>> statuses;
    std::unique_ptr<RaceShareSheetModel> model;
    TestQuick::ThemedScene scene;
};

} // namespace

TEST_P(RaceShareSheetViewTest, TheOwnersLinkIsCopiedMailedAndDeleted)
{
    follow(u"Coupe de Concarneau"_s);
    openSheet(true);
    EXPECT_EQ(scene.text(u"shareTitle"_s), u"Coupe de Concarneau"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->url().has_value(); }, 10s)) << qPrintable(model->status());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), std::make_pair(RaceShareSheetModel::kPreparingText, false))
        << "the link being made, and no delete meanwhile";
    // A copy, kept to be compared with the link of the second showing after the model has dropped
    // this one.
    const QUrl link = *model->url();
    EXPECT_EQ(link.scheme(), u"http"_s);
    EXPECT_EQ(link.host(), QUrl(server->baseUrl()).host());
    EXPECT_TRUE(link.path().startsWith(u"/regatta/"_s));
    EXPECT_FALSE(shown(u"shareStatus"_s));
    EXPECT_EQ(scene.text(u"shareAddress"_s), model->urlText());
    EXPECT_TRUE(shown(u"shareDeleteButton"_s));
    (void)scene.grab(); // a frame drawn: the controls laid out where they now show

    scene.click(scene.item(u"shareCopyButton"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link.toString(QUrl::FullyEncoded));
    EXPECT_EQ(scene.text(u"shareCopyButton"_s), u"Copié"_s);
    // The return to the first label hangs on virtual time. The spin then lets the pending work run
    // before the text is read.
    time.advance(RaceShareSheetModel::kCopiedFor);
    TestAsync::spin();
    EXPECT_EQ(scene.text(u"shareCopyButton"_s), u"Copier le lien"_s);

    scene.click(scene.item(u"shareSendButton"_s));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().scheme(), u"mailto"_s);
    // The value is taken still encoded and decoded exactly once, which must give back the link in
    // its encoded form. Decoding twice would also undo escapes that belong to the link itself.
    EXPECT_EQ(QUrl::fromPercentEncoding(QUrlQuery(opened.front()).queryItemValue(u"body"_s, QUrl::FullyEncoded).toUtf8()),
              link.toString(QUrl::FullyEncoded));
    scene.screenshot(u"regatta"_s, u"share-owner"_s);

    // a failed deletion keeps the link; the next one takes it away
    fault(u"DELETE"_s, 503);
    // This request meets the 503. The second click below is sent without a new fault and succeeds.
    scene.click(scene.item(u"shareDeleteButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->status() == RaceShareSheetModel::kDeleteFailedText; }, 10s));
    EXPECT_TRUE(model->url());
    EXPECT_TRUE(shown(u"shareDeleteButton"_s));
    (void)scene.grab();
    scene.click(scene.item(u"shareDeleteButton"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->url(); }, 10s));
    EXPECT_EQ(scene.text(u"shareStatus"_s), u"Lien supprimé : il ne donne plus accès à la régate."_s);
    EXPECT_FALSE(shown(u"shareAddress"_s));
    EXPECT_FALSE(shown(u"shareCopyButton"_s));
    EXPECT_FALSE(shown(u"shareDeleteButton"_s));
    EXPECT_TRUE(shown(u"shareFooter"_s));

    // the next showing asks again
    scene.close();
    openSheet(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->url().has_value(); }, 10s));
    // Showing the sheet again must create a new link, not bring back the deleted one.
    EXPECT_NE(*model->url(), link) << "the deleted link gives no access any more";
}

TEST_P(RaceShareSheetViewTest, AMembersLinkHasNoDeleteButton)
{
    follow(u"Régate des Glénan"_s);
    openSheet(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->url().has_value(); }, 10s)) << qPrintable(model->status());
    EXPECT_TRUE(shown(u"shareCopyButton"_s));
    EXPECT_FALSE(shown(u"shareDeleteButton"_s));
    scene.screenshot(u"regatta"_s, u"share-member"_s);
}

TEST_P(RaceShareSheetViewTest, AFailedOrUnsafeCreationShowsWhyAndNoLink)
{
    follow(u"Coupe de Concarneau"_s);
    const struct
    {
        int status;
        QString body;
    } replies[] = {
        {503, QString()},
        {201, uR"j({"path":"data:text/html,<script>alert(1)</script>"})j"_s},
        {201, uR"j({"path":"javascript:alert(1)"})j"_s},
        {201, uR"j({"path":"file:///etc/passwd"})j"_s},
        {201, uR"j({"path":7})j"_s},
    };
    // First a plain failure, then replies that report success but carry a path with a scheme other
    // than http or https, or a number instead of a text. Status 201 alone must not be enough for a
    // link to appear.
    for (const auto &reply : replies) {
        // Set before the sheet opens, since opening it sends the request at once.
        fault(u"POST"_s, reply.status, reply.body);
        openSheet(true);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->status() != RaceShareSheetModel::kPreparingText; }, 10s));
        EXPECT_FALSE(model->url()) << reply.body.toStdString();
        EXPECT_FALSE(model->status().isEmpty());
        EXPECT_FALSE(shown(u"shareAddress"_s));
        EXPECT_FALSE(shown(u"shareDeleteButton"_s));
        // Called on the model itself, as the sheet offers no link to click for. Without a link
        // both must do nothing: no address opened, no "copied" state.
        model->copy();
        model->share();
        EXPECT_TRUE(opened.isEmpty()) << "nothing opened";
        EXPECT_FALSE(model->copied());
        scene.close();
    }
    // a path naming its own host is still a web address, resolved as the server wrote it
    fault(u"POST"_s, 201, uR"j({"path":"//suivi.example/regatta/x"})j"_s);
    // A path starting with two slashes brings its own host and takes only the scheme from the base
    // address, which is what the two checks below tell apart.
    openSheet(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->url().has_value(); }, 10s));
    EXPECT_EQ(model->url()->host(), u"suivi.example"_s);
    EXPECT_EQ(model->url()->scheme(), QUrl(server->baseUrl()).scheme());
}

TEST_P(RaceShareSheetViewTest, WithNoRaceFollowedNothingIsAsked)
{
    openSheet(true);
    EXPECT_EQ(scene.text(u"shareTitle"_s), QString());
    // Empty rather than the preparing text, which would announce a request that is never sent.
    EXPECT_EQ(model->status(), QString());
    EXPECT_FALSE(shown(u"shareStatus"_s));
    EXPECT_FALSE(shown(u"shareAddress"_s));
    EXPECT_TRUE(shown(u"shareFooter"_s));
}

// Runs each test of the class once per theme, with the theme's name as suffix.
INSTANTIATE_TEST_SUITE_P(Themes, RaceShareSheetViewTest, TestQuick::kThemes, TestQuick::themeName);
