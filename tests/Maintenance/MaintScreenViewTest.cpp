// The maintenance screen offscreen in light, dark and night red against the stand-in server:
// the empty state without a vessel, the demo vessel's journal listed with its cards, an
// intervention deleted through the confirmation, the stale banner once the server is gone, and
// a screenshot of each state.
#include "Maintenance/MaintScreenModel.h"

#include "Maintenance/MaintForms.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintStore.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"
#include "MaintViewServices.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaintScreenViewNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC
const QSize kMaintScreenSize(1100, 800);

// Each test runs once per theme, with a server, folder and store of its own. m_screen is declared
// last, so it is destroyed first, while the store and the clock it uses are still alive.
class MaintScreenViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // The theme is chosen before a test opens the scene, so the first frame is already drawn
        // in it.
        m_scene.setUp(GetParam().preference);
        ASSERT_TRUE(AppConfig::setBaseURL(m_server.baseUrl().toString()));
        m_user = TestAsync::await(m_api.login(m_server.demoEmail(), m_server.demoPassword()));
        // The section must be stored before the screen is built on the next line; the tests then
        // find the journal without having to switch to it.
        QSettings().setValue(MaintScreenModel::kTabKey, u"logbook"_s);
        m_screen = std::make_unique<MaintScreenModel>(
            maintViewServices(m_store, m_time.clock(), m_api, m_folder.filePath(u"documents"_s)));
    }
    // The scene closes here, before the fixture destroys m_screen, because the QML items are bound
    // to that object. Removing the section keeps later tests in this process on the default one.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
        QSettings().remove(MaintScreenModel::kTabKey);
    }

    // Hands the model to the QML as its "screen" property. The result is null when the screen
    // could not be opened, so callers assert on it.
    QQuickItem *open()
    {
        return m_scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintenanceScreen.qml"_s), kMaintScreenSize,
                            {{u"screen"_s, QVariant::fromValue(m_screen.get())}});
    }
    // Does what the user's choice of a vessel does, then lets the scene settle so that the cards
    // exist as items before a test looks for them.
    void loadDemo()
    {
        m_screen->setVesselId(m_user.vessels.at(0).id);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading() && m_store.hasSnapshot(); }));
        m_scene.settle();
    }

    TestAsync::VirtualTime m_time{kMaintScreenViewNow};
    TestQuick::ThemedScene m_scene;
    DevServer m_server;
    QTemporaryDir m_folder;
    APIClient m_api;
    StorageRoot m_offline{m_folder.filePath(u"offline"_s)};
    MaintStore m_store{m_api, m_time.clock(), m_offline};
    PLUser m_user;
    std::unique_ptr<MaintScreenModel> m_screen;
};

} // namespace

TEST_P(MaintScreenViewTest, WithoutVesselOnlyTheEmptyStateShows)
{
    ASSERT_TRUE(open());
    QQuickItem *empty = m_scene.item(u"maintNoVessel"_s);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->property("title").toString(), u"Aucun bateau"_s);
    // The list and the refresh button must be absent from the scene, since without a vessel there
    // is nothing to list or to read again.
    EXPECT_FALSE(m_scene.item(u"maintList"_s));
    EXPECT_FALSE(m_scene.item(u"maintRefresh"_s));
    EXPECT_EQ(m_store.vesselId(), QString());
}

TEST_P(MaintScreenViewTest, TheJournalListsTheDemoInterventionsAndDeletesThroughTheConfirmation)
{
    ASSERT_TRUE(open());
    loadDemo();
    m_scene.screenshot(u"maintenance"_s, u"screen-journal"_s);
    QQuickItem *list = m_scene.item(u"maintList"_s);
    ASSERT_TRUE(list);
    EXPECT_EQ(m_screen->log()->cardCount(), int(m_store.data().events.size()));
    QQuickItem *remove = m_scene.item(u"maintLogDelete"_s);
    ASSERT_TRUE(remove);
    // Kept before the click: once the deletion is mirrored, another intervention stands at the
    // front.
    const QString first = m_store.data().events.front().id;
    m_scene.click(remove);
    ASSERT_TRUE(m_screen->deleting());
    EXPECT_TRUE(m_screen->sheetKind().isEmpty()); // the button opens no sheet
    m_scene.settle();
    m_scene.screenshot(u"maintenance"_s, u"screen-confirm"_s);
    QQuickItem *confirm = m_scene.item(u"confirmButton"_s);
    ASSERT_TRUE(confirm);
    m_scene.click(confirm);
    // The confirmation closes before the server answers, so waiting for deleting() alone could
    // check the list too early.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_screen->deleting() && !m_store.busy(); }));
    for (const MaintEvent &event : m_store.data().events)
        EXPECT_NE(event.id, first);
    // The journal has to follow the store; a card left behind would offer actions on a record that
    // is gone.
    EXPECT_EQ(m_screen->log()->cardCount(), int(m_store.data().events.size()));
}

TEST_P(MaintScreenViewTest, TheStaleBannerShowsOnceTheServerIsGone)
{
    ASSERT_TRUE(open());
    loadDemo();
    // No banner while the log is fresh, so the one found below comes from the failed refresh.
    EXPECT_FALSE(m_scene.item(u"maintOfflineBanner"_s));
    // With the server stopped the refresh cannot connect. The log already loaded stays on screen
    // and is marked stale.
    ASSERT_TRUE(m_server.stop());
    m_screen->refresh();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading(); }));
    m_scene.settle();
    QQuickItem *banner = m_scene.item(u"maintOfflineBanner"_s);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->property("message").toString().startsWith(u"Hors ligne : "_s));
    QQuickItem *list = m_scene.item(u"maintList"_s);
    ASSERT_TRUE(list);
    EXPECT_GT(list->property("count").toInt(), 0); // the cached log stays
    EXPECT_TRUE(banner->property("message").toString().endsWith(u"Toute modification demande une connexion réseau."_s))
        << "nothing waits for the network: the banner says so";
    m_scene.screenshot(u"maintenance"_s, u"screen-stale"_s);

    // A ticket refused for want of the network: the sheet stays open with what was typed.
    const std::size_t tickets = m_store.data().tickets.size();
    m_screen->newTicket();
    // The sheet's items are created after newTicket() returns, so the title field is waited for
    // before the form is used.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return m_scene.item(u"ticketTitle"_s) != nullptr; }));
    m_scene.settle();
    auto *form = qobject_cast<MaintFormModel *>(m_screen->form());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->error(), QString()) << "the sheet opens clean of the failed refresh";
    // The title is set by property name because the pointer is of the forms' common base type.
    form->setProperty("title", u"Vérifier l’hélice"_s);
    // The save goes through the button, and the write fails for lack of a server. The sheet must
    // then stay open, as its form holds the only copy of what was typed.
    m_scene.click(m_scene.item(u"sheetSave"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.busy(); }));
    m_scene.settle();
    EXPECT_EQ(m_screen->sheetKind(), u"ticket"_s);
    EXPECT_EQ(form->error(), u"Aucune connexion réseau."_s);
    EXPECT_EQ(m_scene.item(u"ticketTitle"_s)->property("text").toString(), u"Vérifier l’hélice"_s);
    // A refused ticket is not added locally: the store gains a record only from a reply of the
    // server.
    EXPECT_EQ(m_store.data().tickets.size(), tickets);
}

TEST_P(MaintScreenViewTest, RecordsThatDoNotReadAreToldAboveTheSections)
{
    ASSERT_TRUE(open());
    loadDemo();
    EXPECT_FALSE(m_scene.item(u"maintSkippedNotice"_s));
    QString text = QString::fromUtf8(m_store.data().toJSON().data());
    const qsizetype at = text.indexOf(u"\"estimatedCost\":"_s);
    ASSERT_GE(at, 0);
    // Inserted right after the 16 characters of the key, this gives the cost a text for value and
    // moves the old number under "ancien". The JSON stays valid, so one ticket is skipped and the
    // rest of the log shows.
    text.insert(at + 16, u"\"beaucoup\",\"ancien\":"_s);
    m_server.addFault(DevServerFault(u"/api/v1/account/maintenance"_s).method(u"GET"_s).status(200).body(text).count(1));
    m_screen->refresh();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading(); }));
    m_scene.settle();
    QQuickItem *notice = m_scene.item(u"maintSkippedNotice"_s);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->property("message").toString(), u"1 enregistrement illisible reçu du serveur n’est pas affiché."_s);
    m_scene.screenshot(u"maintenance"_s, u"screen-skipped"_s);
}

TEST_P(MaintScreenViewTest, TheJournalLaysItsCardsInAsManyColumnsAsTheWidthHolds)
{
    ASSERT_TRUE(open());
    loadDemo();
    // The list needs 690 for two columns, 1040 for three and 1390 for four. So a window of 600 can
    // hold only one, 900 cannot reach three and 1280 cannot reach four, whatever margins the
    // screen takes.
    for (const auto &[width, columns] : std::vector<std::pair<int, int>>{{600, 1}, {900, 2}, {1280, 3}}) {
        m_scene.resize(QSize(width, 800));
        m_scene.settle();
        QQuickItem *list = m_scene.item(u"maintList"_s);
        ASSERT_TRUE(list);
        const std::vector<QQuickItem *> cards = m_scene.items(u"maintLogCard"_s);
        ASSERT_FALSE(cards.empty());
        // Cards of one column share their left edge, so the number of different edges is the
        // number of columns. Rounding to whole pixels keeps fractional positions of one column
        // from counting twice.
        std::set<int> lefts;
        const QRectF bounds = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        for (QQuickItem *card : cards) {
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            lefts.insert(qRound(box.left()));
            EXPECT_GE(card->width(), 340 - 1e-6) << width;
            // Compared in scene coordinates, with half a pixel allowed for rounding: no card may
            // stick out of the list on either side.
            EXPECT_GE(box.left(), bounds.left() - 0.5) << width;
            EXPECT_LE(box.right(), bounds.right() + 0.5) << width;
        }
        EXPECT_EQ(int(lefts.size()), columns) << width;
        m_scene.screenshot(u"maintenance"_s, u"screen-journal-"_s + QString::number(width));
    }
}

// Gives the TEST_P cases their parameters: each runs once for each entry of kThemes, with the
// theme's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, MaintScreenViewTest, TestQuick::kThemes, TestQuick::themeName);
