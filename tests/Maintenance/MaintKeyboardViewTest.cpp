// The maintenance screen by the keyboard alone, offscreen in light, dark and night red against
// the stand-in server: each sheet opens with its first box taking the keys, Tab and Shift+Tab
// reach every entry box of it (a text area gives the key back rather than typing a tab), and a
// whole ticket is entered and saved without the pointer; the other sheets are filled and saved
// the same way; the ticket search keeps the keys after a round through the other sections.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintScreenModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintStore.h"
#include "Maintenance/MaintTicketsModel.h"
#include "Support/DevServer.h"
#include "Support/QuickItems.h"
#include "Support/TestAsync.h"
#include "Support/ThemedScene.h"
#include "MaintViewServices.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaintKeysNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC

class MaintKeyboardViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        ASSERT_TRUE(AppConfig::setBaseURL(m_server.baseUrl().toString()));
        m_user = TestAsync::await(m_api.login(m_server.demoEmail(), m_server.demoPassword()));
        QSettings().setValue(MaintScreenModel::kTabKey, u"tickets"_s);
        m_screen = std::make_unique<MaintScreenModel>(
            maintViewServices(m_store, m_time.clock(), m_api, m_folder.filePath(u"documents"_s)));
        ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintenanceScreen.qml"_s), QSize(1280, 800),
                                 {{u"screen"_s, QVariant::fromValue(m_screen.get())}}));
        m_screen->setVesselId(m_user.vessels.at(0).id);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading() && m_store.hasSnapshot(); }));
        m_scene.settle();
    }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
        QSettings().remove(MaintScreenModel::kTabKey);
    }

    QQuickItem *focused() const { return m_scene.window()->activeFocusItem(); }
    /** The objectName of the entry box holding the keys, or "" when none does. */
    QString focusedBox() const
    {
        return TestQuick::KeyWalk(m_scene.window()).focusedBox();
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_scene.window(), Qt::Key(code), modifiers);
        TestAsync::spin();
    }
    /** Types `text` key by key, as the keyboard sends it (accents included). */
    void type(const QString &text)
    {
        TestQuick::KeyWalk(m_scene.window()).type(text);
        TestAsync::spin();
    }
    /** Presses Tab (or Shift+Tab) until the box `name` holds the keys; false after `most` presses. */
    bool tabTo(const QString &name, bool forward = true, int most = 60)
    {
        for (int i = 0; i < most; ++i) {
            if (focusedBox() == name)
                return true;
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
        }
        return focusedBox() == name;
    }
    /**
     * One round of the sheet's Tab chain from where the keys are, by Tab or Shift+Tab: the boxes
     * it met, in order. The round ends back on the item it started from.
     */
    std::vector<QString> round(bool forward)
    {
        std::vector<QString> met;
        QQuickItem *start = focused();
        for (int i = 0; i < 200; ++i) {
            key(forward ? Qt::Key_Tab : Qt::Key_Backtab);
            const QString box = focusedBox();
            if (!box.isEmpty() && (met.empty() || met.back() != box))
                met.push_back(box);
            if (focused() == start)
                break;
        }
        EXPECT_EQ(focused(), start) << "the chain comes back round";
        return met;
    }
    /** Every box of the open sheet is met by a round of Tab, and by a round of Shift+Tab in the reverse order. */
    void expectEveryBoxInTheChain()
    {
        QQuickItem *sheet = m_scene.item(u"maintSheetForm"_s);
        ASSERT_TRUE(sheet);
        const QSet<QString> boxes = TestQuick::KeyWalk::boxesUnder(sheet);
        ASSERT_FALSE(boxes.empty());
        const std::set<QString> shown(boxes.begin(), boxes.end());
        const std::vector<QString> forward = round(true);
        const std::vector<QString> backward = round(false);
        EXPECT_EQ(std::set<QString>(forward.begin(), forward.end()), shown);
        EXPECT_EQ(std::set<QString>(backward.begin(), backward.end()), shown);
    }
    bool sheetOpen() { return TestAsync::spinUntil([&] { return m_scene.item(u"maintSheetForm"_s) != nullptr; }); }
    bool sheetClosed()
    {
        return TestAsync::spinUntil([&] { return m_screen->sheetKind().isEmpty() && !m_store.busy(); });
    }

    TestAsync::VirtualTime m_time{kMaintKeysNow};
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

TEST_P(MaintKeyboardViewTest, AWholeTicketIsEnteredWithTheKeyboardAlone)
{
    const std::size_t before = m_store.data().tickets.size();
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(sheetOpen());
    m_scene.settle();
    EXPECT_EQ(focusedBox(), u"ticketTitle"_s) << "the first keys land in the title";
    type(u"Pompe de cale"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"ticketDescription"_s);
    // Spaces and words in the description: none of them chooses a chip.
    type(u"Joint à changer, puis essai"_s);
    // The third importance, "Haute", by Tab and Space.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    ASSERT_TRUE(tabTo(u"ticketEngineHours"_s));
    type(u"620"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"ticketHours"_s);
    type(u"3,5"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"ticketCost"_s);
    type(u"185,50"_s);
    // A piece of material: the add button by Tab, Space, then its name box.
    for (int i = 0; i < 10 && focused()->objectName() != u"materialAdd"_s; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), u"materialAdd"_s);
    key(Qt::Key_Space);
    ASSERT_TRUE(tabTo(u"materialName"_s, false));
    type(u"Joint de pompe"_s);
    m_scene.screenshot(u"maintenance"_s, u"ticket-by-keyboard"_s);
    expectEveryBoxInTheChain();

    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(sheetClosed());
    ASSERT_EQ(m_store.data().tickets.size(), before + 1);
    const MaintTicket &saved = m_store.data().tickets.front();
    EXPECT_EQ(saved.title, u"Pompe de cale"_s);
    EXPECT_EQ(saved.description, u"Joint à changer, puis essai"_s);
    EXPECT_EQ(saved.priority, MaintPriority::high);
    EXPECT_EQ(saved.status, MaintStatus::backlog);
    EXPECT_EQ(saved.dueEngineHours, 620);
    EXPECT_EQ(saved.estimatedHours, 3.5);
    EXPECT_EQ(saved.estimatedCost, 185'50_ct);
    ASSERT_EQ(saved.requiredItems.size(), 1u);
    EXPECT_EQ(saved.requiredItems.front().name, u"Joint de pompe"_s);
}

TEST_P(MaintKeyboardViewTest, TheOtherSheetsAreFilledAndSavedWithTheKeyboardAlone)
{
    // An intervention.
    const std::size_t events = m_store.data().events.size();
    key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(sheetOpen());
    m_scene.settle();
    EXPECT_EQ(focusedBox(), u"eventTitle"_s);
    type(u"Vidange faite"_s);
    ASSERT_TRUE(tabTo(u"eventLabor"_s));
    type(u"1,5"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"eventCost"_s);
    type(u"84,43"_s);
    ASSERT_TRUE(tabTo(u"eventNotes"_s));
    type(u"Huile et filtre"_s);
    expectEveryBoxInTheChain();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(sheetClosed());
    ASSERT_EQ(m_store.data().events.size(), events + 1);
    EXPECT_EQ(m_store.data().events.front().title, u"Vidange faite"_s);
    EXPECT_EQ(m_store.data().events.front().cost, 84'43_ct);
    EXPECT_EQ(m_store.data().events.front().notes, u"Huile et filtre"_s);

    // An invoice: the supplier first, the amount, Return.
    const std::size_t invoices = m_store.data().invoices.size();
    key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(sheetOpen());
    m_scene.settle();
    EXPECT_EQ(focusedBox(), u"invoiceVendor"_s);
    type(u"Chantier du Ter"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"invoiceNumber"_s);
    type(u"FAC 42"_s);
    ASSERT_TRUE(tabTo(u"invoiceAmount"_s));
    type(u"376,10"_s);
    expectEveryBoxInTheChain();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(sheetClosed());
    ASSERT_EQ(m_store.data().invoices.size(), invoices + 1);
    EXPECT_EQ(m_store.data().invoices.front().vendor, u"Chantier du Ter"_s);
    EXPECT_EQ(m_store.data().invoices.front().invoiceNumber, u"FAC 42"_s);
    EXPECT_EQ(m_store.data().invoices.front().amount, 376'10_ct);

    // The budget sheet: each row saves with Return in its box.
    m_screen->openBudgetSettings();
    ASSERT_TRUE(sheetOpen());
    m_scene.settle();
    EXPECT_EQ(focusedBox(), u"budgetAmount"_s);
    key(Qt::Key_A, Qt::ControlModifier); // the year's budget, replaced
    type(u"1000"_s);
    key(Qt::Key_Return);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.busy(); }));
    ASSERT_TRUE(tabTo(u"familyAmount"_s));
    expectEveryBoxInTheChain();
    key(Qt::Key_Escape);
    ASSERT_TRUE(sheetClosed());
    const int year = QDateTime::fromMSecsSinceEpoch(kMaintKeysNow).date().year();
    bool saved = false;
    for (const MaintBudget &budget : m_store.data().budgets)
        saved = saved || (budget.year == year && budget.amount == 1000_eur);
    EXPECT_TRUE(saved);

    // A free shopping item.
    ASSERT_FALSE(m_store.data().shoppingItems.empty());
    const QString item = m_store.data().shoppingItems.front().id;
    m_screen->editShoppingItem(item);
    ASSERT_TRUE(sheetOpen());
    m_scene.settle();
    EXPECT_EQ(focusedBox(), u"itemName"_s);
    key(Qt::Key_End);
    type(u" inox"_s);
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedBox(), u"itemNote"_s);
    expectEveryBoxInTheChain();
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(sheetClosed());
    EXPECT_TRUE(m_store.data().shoppingItems.front().name.endsWith(u" inox"_s));
}

TEST_P(MaintKeyboardViewTest, TheSearchKeepsTheKeysAfterARoundThroughTheOtherSections)
{
    for (const QString &away : {u"logbook"_s, u"budget"_s, u"shopping"_s}) {
        SCOPED_TRACE(away.toStdString());
        m_screen->setTab(away);
        m_scene.settle();
        m_screen->setTab(u"tickets"_s);
        m_scene.settle();
        QQuickItem *search = m_scene.item(u"ticketSearch"_s);
        ASSERT_TRUE(search);
        m_scene.click(search);
        EXPECT_EQ(focusedBox(), u"ticketSearch"_s);
        type(u"pompe"_s);
        m_scene.settle();
        EXPECT_EQ(m_screen->tickets()->query(), u"pompe"_s) << "every key reached the search";
        EXPECT_EQ(focusedBox(), u"ticketSearch"_s);
        type(u" de"_s);
        EXPECT_EQ(m_screen->tickets()->query(), u"pompe de"_s);
        m_screen->tickets()->setQuery({});
        m_scene.settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, MaintKeyboardViewTest, TestQuick::kThemes, TestQuick::themeName);
