// The tickets tab offscreen in light, dark and night red against the stand-in server: the
// table from 700 points of the tab's width and the cards below, a status changed from its chip
// and read back after a reload, the inline editor refusing a text that is no number and saving
// a decimal comma, the editor closed by a vessel switch, and the sort kept in the settings.
#include "Maintenance/MaintScreenModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintStore.h"
#include "Maintenance/MaintTicketsModel.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"
#include "MaintViewServices.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaintTicketsViewNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC

// Every test runs once per ThemeCase against its own server, store and settings state. A typical
// run opens the QML screen over m_screen, calls loadDemo() to select the account's first vessel,
// acts through scene clicks or through tickets(), then spins until stored() shows the result.
class MaintTicketsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    // The base address is set before the login, and the settings are prepared before makeScreen(),
    // because a new model takes its sort from them. Removing both sort keys gives each test the
    // default sort, whatever ran before.
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        ASSERT_TRUE(AppConfig::setBaseURL(m_server.baseUrl().toString()));
        m_user = TestAsync::await(m_api.login(m_server.demoEmail(), m_server.demoPassword()));
        QSettings settings;
        settings.setValue(MaintScreenModel::kTabKey, u"tickets"_s);
        settings.remove(MaintTicketListModel::kSortKey);
        settings.remove(MaintTicketListModel::kAscendingKey);
        m_screen = makeScreen();
    }
    // The scene goes first: its QML uses the raw pointer to m_screen, which is only destroyed with
    // the fixture's members afterwards. The settings keys outlive the process's objects, so they
    // are removed to keep them out of later tests.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
        QSettings settings;
        settings.remove(MaintScreenModel::kTabKey);
        settings.remove(MaintTicketListModel::kSortKey);
        settings.remove(MaintTicketListModel::kAscendingKey);
    }

    // Builds a model over the fixture's one store, clock and API client. A second call gives an
    // independent model that shares only these and the settings, which is how the sort test checks
    // what is kept.
    std::unique_ptr<MaintScreenModel> makeScreen()
    {
        return std::make_unique<MaintScreenModel>(
            maintViewServices(m_store, m_time.clock(), m_api, m_folder.filePath(u"documents"_s)));
    }
    // The QML root gets a bare pointer in its "screen" property; m_screen keeps the ownership.
    QQuickItem *open(QSize size)
    {
        return m_scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintenanceScreen.qml"_s), size,
                            {{u"screen"_s, QVariant::fromValue(m_screen.get())}});
    }
    void loadDemo()
    {
        m_screen->setVesselId(m_user.vessels.at(0).id);
        // Both conditions are needed: isLoading() alone is also false before any load has begun,
        // and the rows need a snapshot.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading() && m_store.hasSnapshot(); }));
        m_scene.settle();
    }
    MaintTicketListModel &tickets() { return *m_screen->tickets(); }
    // Returns a copy, so a result stays valid when a reload replaces the store's tickets. An
    // unknown id gives nullopt, which is why the waiting conditions test the result before they
    // read through it.
    std::optional<MaintTicket> stored(const QString &id)
    {
        for (const MaintTicket &t : m_store.data().tickets) {
            if (t.id == id)
                return t;
        }
        return std::nullopt;
    }
    // Unlike loadDemo(), this also waits for busy() to clear, so it covers a pending change as
    // well as a reload.
    void waitIdle()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.busy() && !m_store.isLoading(); }));
        m_scene.settle();
    }

    // The declaration order matters from here on: m_offline takes its path from m_folder, m_store
    // takes m_api, the clock and m_offline, and m_screen, which refers to the store, clock and
    // client, comes last so that it is destroyed first.
    TestAsync::VirtualTime m_time{kMaintTicketsViewNow};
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

TEST_P(MaintTicketsViewTest, TheTableShowsFromSevenHundredPointsOfTheTabAndTheCardsBelow)
{
    // The tab is the window less two margins of 24.
    ASSERT_TRUE(open(QSize(748, 800)));
    loadDemo();
    ASSERT_GT(tickets().rowCount(), 0);
    EXPECT_DOUBLE_EQ(tickets().availableWidth(), 700);
    EXPECT_TRUE(tickets().wide());
    EXPECT_TRUE(m_scene.item(u"ticketHeader"_s) && m_scene.item(u"ticketHeader"_s)->isVisible());
    EXPECT_FALSE(m_scene.items(u"ticketRow"_s).empty());
    EXPECT_TRUE(m_scene.items(u"ticketCard"_s).empty());
    EXPECT_EQ(m_scene.text(u"ticketCounts"_s), tickets().countsText());
    m_scene.screenshot(u"maintenance"_s, u"tickets-table"_s);

    // An editor open stays open across the switch: it lives in the model.
    tickets().openInline(m_store.data().tickets.front().id, u"effort"_s);
    // One point narrower: 747 - 48 = 699, just under the limit, where 748 - 48 = 700 still gave
    // the table. The pair pins the limit as inclusive.
    m_scene.resize(QSize(747, 800));
    m_scene.settle();
    EXPECT_DOUBLE_EQ(tickets().availableWidth(), 699);
    EXPECT_FALSE(tickets().wide());
    EXPECT_TRUE(m_scene.items(u"ticketRow"_s).empty());
    EXPECT_FALSE(m_scene.items(u"ticketCard"_s).empty());
    // Passes whether the header has been removed from the scene or merely hidden.
    EXPECT_FALSE(m_scene.item(u"ticketHeader"_s) && m_scene.item(u"ticketHeader"_s)->isVisible());
    EXPECT_EQ(tickets().inlineField(), u"effort"_s);
    tickets().closeInline();
    m_scene.screenshot(u"maintenance"_s, u"tickets-cards"_s);
}

TEST_P(MaintTicketsViewTest, AStatusChosenFromItsChipIsSavedAndShownAfterAReload)
{
    ASSERT_TRUE(open(QSize(1100, 800)));
    loadDemo();
    const std::vector<QQuickItem *> rows = m_scene.items(u"ticketRow"_s);
    ASSERT_FALSE(rows.empty());
    // The id comes from the row as drawn, since the sort decides which ticket is first on screen
    // and that need not be the first in the store.
    const QString id = rows.front()->property("ticketId").toString();
    const std::optional<MaintTicket> before = stored(id);
    ASSERT_TRUE(before);
    // A ticket already done would satisfy the wait below at once and prove nothing.
    ASSERT_NE(before->status, MaintStatus::done);
    // The chip is searched for inside the first row, while the menu's choice is searched for in
    // the whole scene.
    m_scene.click(m_scene.item(u"statusChip"_s, rows.front()));
    m_scene.settle();
    m_scene.screenshot(u"maintenance"_s, u"tickets-status-menu"_s);
    QQuickItem *choice = m_scene.item(u"choice_done"_s);
    ASSERT_TRUE(choice);
    m_scene.click(choice);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return stored(id) && stored(id)->status == MaintStatus::done; }));
    EXPECT_EQ(m_store.error(), QString());

    // Read back from the server by a new screen over the same store.
    m_screen->refresh();
    waitIdle();
    ASSERT_TRUE(stored(id));
    EXPECT_EQ(stored(id)->status, MaintStatus::done);
    // The default filter leaves done tickets out, so the row can only be found after switching to
    // "done". Its place depends on the sort, hence the search through all rows.
    tickets().setFilter(u"done"_s);
    m_scene.settle();
    bool listed = false;
    for (QQuickItem *row : m_scene.items(u"ticketRow"_s))
        listed = listed || row->property("ticketId").toString() == id;
    EXPECT_TRUE(listed);
}

TEST_P(MaintTicketsViewTest, TheInlineEditorRefusesANonNumberAndSavesADecimalComma)
{
    ASSERT_TRUE(open(QSize(1100, 800)));
    loadDemo();
    const std::vector<QQuickItem *> rows = m_scene.items(u"ticketRow"_s);
    ASSERT_FALSE(rows.empty());
    const QString id = rows.front()->property("ticketId").toString();
    const double hours = stored(id)->estimatedHours;
    m_scene.click(m_scene.item(u"effortCell"_s, rows.front()));
    m_scene.settle();
    EXPECT_EQ(tickets().inlineTicketId(), id);
    QQuickItem *editor = m_scene.item(u"inlineAmount"_s);
    ASSERT_TRUE(editor);
    // The typed text is a property of the item two levels above the input field. Setting it there
    // replaces key presses and still goes through the OK button's own handling.
    QQuickItem *form = editor->parentItem()->parentItem();
    ASSERT_TRUE(form);

    form->setProperty("typed", u"deux heures"_s);
    m_scene.click(m_scene.item(u"inlineOk"_s));
    m_scene.settle();
    EXPECT_EQ(tickets().inlineTicketId(), id); // still open, nothing sent
    EXPECT_EQ(m_scene.text(u"inlineError"_s), MaintTicketListModel::kUnreadableText);
    EXPECT_FALSE(m_store.busy());
    m_scene.screenshot(u"maintenance"_s, u"tickets-inline-error"_s);

    // The spaces around the number are ignored and the comma is the decimal mark, so " 1,5 "
    // becomes 1.5.
    form->setProperty("typed", u" 1,5 "_s);
    m_scene.click(m_scene.item(u"inlineOk"_s));
    // No wait comes before this check: an accepted value closes the editor on the click itself,
    // ahead of the wait for the store to hold the new hours.
    EXPECT_EQ(tickets().inlineTicketId(), QString());
    // An exact comparison is fine here, because 1.5 has an exact binary form.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return stored(id) && stored(id)->estimatedHours == 1.5; }));
    EXPECT_EQ(m_store.error(), QString());
    // Shows that the wait above saw a real change and not a ticket that began at 1.5 hours.
    EXPECT_NE(hours, 1.5);
}

TEST_P(MaintTicketsViewTest, AnOpenEditorClosesUnsavedWhenTheVesselChangesOrItsTicketGoes)
{
    ASSERT_TRUE(open(QSize(1100, 800)));
    loadDemo();
    const QString id = m_store.data().tickets.front().id;
    tickets().openInline(id, u"budget"_s);
    m_scene.settle();
    ASSERT_TRUE(m_scene.item(u"inlineAmount"_s));
    const QString vessel = m_screen->vesselId();
    // An empty id deselects the vessel. The id is kept beforehand so that the second half can come
    // back to the same tickets.
    m_screen->setVesselId(QString());
    m_scene.settle();
    EXPECT_EQ(tickets().inlineTicketId(), QString());
    QQuickItem *left = m_scene.item(u"inlineAmount"_s);
    EXPECT_FALSE(left && left->isVisible());

    m_screen->setVesselId(vessel);
    waitIdle();
    tickets().openInline(id, u"due"_s);
    // The deletion goes straight to the store, past the screen's confirmation, so the model has to
    // notice by itself that the ticket under its open editor is gone. The editor must be closed as
    // soon as the store no longer has the ticket.
    Async::spawn(m_store.deleteTicket(id));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !stored(id); }));
    EXPECT_EQ(tickets().inlineTicketId(), QString());
    EXPECT_FALSE(stored(id));
}

TEST_P(MaintTicketsViewTest, TheSortIsKeptInTheSettingsAndAHeaderReversesItsOwnColumn)
{
    ASSERT_TRUE(open(QSize(1100, 800)));
    loadDemo();
    // With no stored keys the sort is priority, descending. A click on another column selects it
    // in its default direction, ascending for "due"; a second click on the same column only
    // reverses it.
    EXPECT_EQ(tickets().sort(), u"priority"_s);
    EXPECT_FALSE(tickets().ascending());
    m_scene.click(m_scene.item(u"header_due"_s));
    EXPECT_EQ(tickets().sort(), u"due"_s);
    EXPECT_TRUE(tickets().ascending());
    m_scene.click(m_scene.item(u"header_due"_s));
    EXPECT_FALSE(tickets().ascending());
    tickets().select(u"effort"_s);
    EXPECT_FALSE(tickets().ascending());

    // Built while the first model is still alive, so the choice must have reached the settings
    // when it was made and not on destruction.
    const std::unique_ptr<MaintScreenModel> again = makeScreen();
    EXPECT_EQ(again->tickets()->sort(), u"effort"_s);
    EXPECT_FALSE(again->tickets()->ascending());
}

TEST_P(MaintTicketsViewTest, TheContextMenuAdvancesTheStatusAndAsksForTheDeletion)
{
    ASSERT_TRUE(open(QSize(1100, 800)));
    loadDemo();
    const std::vector<QQuickItem *> rows = m_scene.items(u"ticketRow"_s);
    ASSERT_FALSE(rows.empty());
    const QString id = rows.front()->property("ticketId").toString();
    const MaintStatus before = stored(id)->status;
    // Worked out before the click, since the stored status changes with it.
    const MaintStatus next = MaintLogic::nextStatus(before);
    m_scene.click(rows.front(), Qt::RightButton);
    m_scene.settle();
    QQuickItem *advance = m_scene.item(u"ctxAdvance"_s);
    ASSERT_TRUE(advance);
    EXPECT_EQ(advance->property("text").toString(),
              u"Passer à « "_s + MaintVocabulary::label(next) + u" »"_s);
    m_scene.screenshot(u"maintenance"_s, u"tickets-context-menu"_s);
    m_scene.click(advance);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return stored(id) && stored(id)->status == next; }));
    m_scene.settle();

    // The row is looked up again by id, because the status change may have rebuilt or reordered
    // the rows and the earlier pointers can't be relied on.
    QQuickItem *row = nullptr;
    for (QQuickItem *candidate : m_scene.items(u"ticketRow"_s))
        row = candidate->property("ticketId").toString() == id ? candidate : row;
    if (next == MaintStatus::done)
        return; // no longer listed under "Tous"
    ASSERT_TRUE(row);
    m_scene.click(row, Qt::RightButton);
    m_scene.settle();
    m_scene.click(m_scene.item(u"ctxDelete"_s));
    // The menu entry only asks: the model enters its deleting state with the title as its message,
    // and the ticket is still in the store to compare with.
    EXPECT_TRUE(m_screen->deleting());
    EXPECT_EQ(m_screen->deletionMessage(), stored(id)->title);
}

INSTANTIATE_TEST_SUITE_P(Themes, MaintTicketsViewTest, TestQuick::kThemes, TestQuick::themeName);
