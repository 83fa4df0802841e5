// The budget and shopping tabs offscreen in light, dark and night red against the stand-in
// server: a year's pie, envelopes and invoices under top parts that stay whole whichever of
// their heights comes first; the budget sheet saving one row at a time and keeping an amount it
// cannot read (or a refused save) on its own row; an invoice opened in its sheet and its
// attachment in the preview; the shopping list's ticks, quick add, quick ticks on several rows,
// and the free item's sheet.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintScreenModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintBudget.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintShopping.h"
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

using namespace Qt::StringLiterals;

namespace {

// 2040-06-15 12:00 UTC: a year no seeded record falls in, whatever today is.
constexpr qint64 kMaintBudgetViewNow = 2'223'374'400'000;
constexpr int kMaintBudgetViewYear = 2040;

class MaintBudgetViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        ASSERT_TRUE(AppConfig::setBaseURL(m_server.baseUrl().toString()));
        m_user = TestAsync::await(m_api.login(m_server.demoEmail(), m_server.demoPassword()));
        QSettings().setValue(MaintScreenModel::kTabKey, u"budget"_s);
        m_screen = std::make_unique<MaintScreenModel>(
            maintViewServices(m_store, m_time.clock(), m_api, m_folder.filePath(u"documents"_s)));
    }
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
        QSettings().remove(MaintScreenModel::kTabKey);
    }

    QQuickItem *open(QSize size = QSize(1100, 900))
    {
        return m_scene.open(QUrl(u"qrc:/PelorinLink/Maintenance/qml/MaintenanceScreen.qml"_s), size,
                            {{u"screen"_s, QVariant::fromValue(m_screen.get())}});
    }
    void loadDemo()
    {
        m_screen->setVesselId(m_user.vessels.at(0).id);
        // a load still running is told apart from one that ended without the log
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.isLoading() && m_store.hasSnapshot(); }))
            << (m_store.isLoading() ? "still loading" : "loaded without a log")
            << ", error: \"" << qPrintable(m_store.error()) << '"';
        m_scene.settle();
    }
    void addInvoice(const QString &vendor, const QString &day, MaintCategory category, MaintExpenseFamily family,
                    double amount)
    {
        MaintFields fields{{u"vendor"_s, JSONValue(vendor)},
                           {u"invoiceNumber"_s, JSONValue(QString())},
                           {u"invoiceDate"_s, JSONValue(day)},
                           {u"category"_s, JSONValue(MaintVocabulary::rawValue(category))},
                           {u"family"_s, JSONValue(MaintVocabulary::rawValue(family))},
                           {u"amount"_s, JSONValue(amount)},
                           {u"ticketId"_s, JSONValue(nullptr)},
                           {u"eventId"_s, JSONValue(nullptr)},
                           {u"documentUrl"_s, JSONValue(QString())},
                           {u"notes"_s, JSONValue(QString())}};
        ASSERT_TRUE(TestAsync::await(m_store.saveInvoice(std::nullopt, std::move(fields), std::nullopt)));
    }
    void waitIdle()
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.busy() && !m_store.isLoading(); }));
        m_scene.settle();
    }
    /**
     * The list's top parts start at the list's own top in the frame drawn now: a list placed for
     * an earlier height of its header opens scrolled, the header cut under the title row.
     */
    void expectOpenAtTop(const char *when)
    {
        m_scene.layOut();
        QQuickItem *list = m_scene.item(u"maintList"_s);
        ASSERT_TRUE(list) << when;
        auto *header = list->property("headerItem").value<QQuickItem *>();
        ASSERT_TRUE(header) << when;
        EXPECT_NEAR(header->mapToScene(QPointF()).y(), list->mapToScene(QPointF()).y(), 0.5)
            << when << ": contentY " << list->property("contentY").toDouble() << ", originY "
            << list->property("originY").toDouble() << ", header " << header->height();
    }
    std::optional<MaintShoppingItem> item(const QString &id)
    {
        for (const MaintShoppingItem &i : m_store.data().shoppingItems) {
            if (i.id == id)
                return i;
        }
        return std::nullopt;
    }
    /** The shopping row showing that item, or nullptr. */
    QQuickItem *shoppingRow(const QString &key)
    {
        for (QQuickItem *row : m_scene.items(u"shoppingRow"_s)) {
            if (row->property("key").toString() == key)
                return row;
        }
        return nullptr;
    }
    std::optional<MaintMoney> budgetLine(MaintExpenseFamily family)
    {
        for (const MaintBudgetLine &line : m_store.data().budgetLines) {
            if (line.year == kMaintBudgetViewYear && line.family == family)
                return line.amount;
        }
        return std::nullopt;
    }

    TestAsync::VirtualTime m_time{kMaintBudgetViewNow};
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

TEST_P(MaintBudgetViewTest, TheYearShowsItsPieEnvelopesAndEveryInvoice)
{
    ASSERT_TRUE(open());
    loadDemo();
    expectOpenAtTop("loaded");
    EXPECT_EQ(m_screen->budget()->year(), kMaintBudgetViewYear);
    // Nothing in the year yet: no chart, an undefined budget.
    EXPECT_EQ(m_scene.text(u"budgetDomainsEmpty"_s), u"Aucune dépense enregistrée en 2040."_s);
    EXPECT_EQ(m_scene.text(u"budgetLine"_s), u"dépensés sur un budget à définir"_s);
    const int seeded = static_cast<int>(m_store.data().invoices.size());
    ASSERT_GT(seeded, 0);

    addInvoice(u"Chantier Naval"_s, u"2040-03-02"_s, MaintCategory::hull, MaintExpenseFamily::maintenance, 300);
    addInvoice(u"Moteurs Bretons"_s, u"2040-04-10"_s, MaintCategory::engine, MaintExpenseFamily::maintenance, 900);
    addInvoice(u"Capitainerie"_s, u"2039-12-31"_s, MaintCategory::other, MaintExpenseFamily::port, 5000);
    ASSERT_TRUE(TestAsync::await(m_store.saveBudget(kMaintBudgetViewYear, 1000'00_ct)));
    ASSERT_TRUE(TestAsync::await(m_store.saveBudgetLine(kMaintBudgetViewYear, MaintExpenseFamily::maintenance, 400'00_ct)));
    waitIdle();

    // Engine first (largest), then hull; last year's invoice is listed but not counted.
    QQuickItem *pie = m_scene.item(u"budgetPie"_s);
    ASSERT_TRUE(pie && pie->isVisible());
    EXPECT_EQ(pie->property("values").toList(), (QVariantList{900.0, 300.0}));
    const QList<MaintLegendEntry> legend = m_screen->budget()->legend();
    ASSERT_EQ(legend.size(), 2);
    EXPECT_EQ(legend[0].label, u"Moteur"_s);
    EXPECT_EQ(legend[1].label, u"Coque"_s);
    EXPECT_EQ(m_scene.text(u"budgetSpent"_s), MaintFormat::euro(1200));
    EXPECT_EQ(m_scene.text(u"budgetLine"_s), u"dépensés sur "_s + MaintFormat::euro(1000));
    QQuickItem *maintenance = m_scene.item(u"familyTile_maintenance"_s);
    ASSERT_TRUE(maintenance);
    EXPECT_EQ(m_scene.text(u"familyShare"_s, maintenance), u"300\u00A0%"_s);
    EXPECT_EQ(m_scene.text(u"familyShare"_s, m_scene.item(u"familyTile_port"_s)), u"À définir"_s);
    EXPECT_EQ(m_scene.text(u"invoicesTitle"_s), u"Factures ("_s + QString::number(seeded + 3) + u')');
    EXPECT_FALSE(m_scene.items(u"invoiceRow"_s).empty());
    expectOpenAtTop("invoices added");

    // The rows made again right after a frame placed a taller header, before the loop turns
    // (a reply read at that moment): the list stays at its top. A year without invoices has
    // no chart, a shorter header.
    m_screen->budget()->setYear(kMaintBudgetViewYear + 1);
    m_scene.settle();
    expectOpenAtTop("a year without invoices");
    m_screen->budget()->setYear(kMaintBudgetViewYear);
    m_scene.layOut();
    Q_EMIT m_store.snapshotChanged();
    m_scene.settle();
    EXPECT_EQ(m_screen->budget()->year(), kMaintBudgetViewYear);
    expectOpenAtTop("rows made again after the header grew");
    m_scene.screenshot(u"maintenance"_s, u"budget"_s);

    // Narrow: the summary above the domains, the legend under the chart.
    m_scene.resize(QSize(420, 900));
    m_scene.settle();
    QQuickItem *summary = m_scene.item(u"budgetSummary"_s);
    QQuickItem *domains = m_scene.item(u"budgetDomains"_s);
    ASSERT_TRUE(summary && domains);
    EXPECT_GE(domains->y(), summary->y() + summary->height());
    QQuickItem *legendItem = m_scene.item(u"budgetLegend"_s);
    ASSERT_TRUE(legendItem);
    EXPECT_GE(legendItem->mapToScene({0, 0}).y(), pie->mapToScene({0, pie->height()}).y());
    expectOpenAtTop("narrow");
    m_scene.screenshot(u"maintenance"_s, u"budget-narrow"_s);
}

TEST_P(MaintBudgetViewTest, TheBudgetSheetSavesOneRowAtATimeAndKeepsErrorsOnTheirRow)
{
    ASSERT_TRUE(open());
    loadDemo();
    m_scene.click(m_scene.item(u"budgetSettings"_s));
    m_scene.settle();
    ASSERT_EQ(m_screen->sheetKind(), u"settings"_s);
    auto *form = qobject_cast<MaintBudgetSettingsFormModel *>(m_screen->form());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->budget(), QString());
    EXPECT_EQ(m_scene.text(u"sheetTitle"_s), u"Budget & prévisions"_s);

    // A text that is no amount stays on its row, and nothing is sent.
    form->setFamilyText(u"port"_s, u"douze"_s);
    QQuickItem *portRow = m_scene.item(u"familyRow_port"_s);
    ASSERT_TRUE(portRow);
    m_scene.click(m_scene.item(u"familySave"_s, portRow));
    m_scene.settle();
    EXPECT_EQ(form->familyError(MaintExpenseFamily::port), MaintStore::kBudgetAmountText);
    EXPECT_EQ(m_scene.text(u"familyRowError"_s, portRow), MaintStore::kBudgetAmountText);
    EXPECT_FALSE(m_store.busy());
    EXPECT_EQ(budgetLine(MaintExpenseFamily::port), std::nullopt);
    m_scene.screenshot(u"maintenance"_s, u"budget-sheet"_s);

    // A decimal comma saves; the other rows keep their texts and their error.
    form->setBudget(u" 1200,50 "_s);
    m_scene.click(m_scene.item(u"budgetSave"_s));
    waitIdle();
    bool saved = false;
    for (const MaintBudget &b : m_store.data().budgets)
        saved = saved || (b.year == kMaintBudgetViewYear && b.amount == 1200'50_ct);
    EXPECT_TRUE(saved);
    EXPECT_EQ(form->budgetError(), QString());
    EXPECT_EQ(form->familyError(MaintExpenseFamily::port), MaintStore::kBudgetAmountText);
    EXPECT_EQ(form->familyText(MaintExpenseFamily::port), u"douze"_s);

    // One row refused by the server while another saves: the message is that row's alone.
    m_server.addFault(DevServerFault(u"/api/v1/account/maintenance/budgets/2040/taxes"_s)
                          .method(u"PUT"_s)
                          .status(503)
                          .count(1));
    form->setFamilyText(u"taxes"_s, u"150"_s);
    form->setFamilyText(u"optimization"_s, u"800"_s);
    form->saveFamily(u"taxes"_s);
    form->saveFamily(u"optimization"_s);
    waitIdle();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !form->rows().at(3).saving
                                                  && !form->rows().at(4).saving; }));
    EXPECT_NE(form->familyError(MaintExpenseFamily::taxes), QString());
    EXPECT_EQ(form->familyError(MaintExpenseFamily::optimization), QString());
    EXPECT_EQ(budgetLine(MaintExpenseFamily::optimization), 800'00_ct);
    EXPECT_EQ(budgetLine(MaintExpenseFamily::taxes), std::nullopt);
    EXPECT_EQ(form->error(), QString());

    // "Terminer" closes; the budget tab shows what was saved.
    m_scene.click(m_scene.item(u"sheetDone"_s));
    m_scene.settle();
    EXPECT_EQ(m_screen->sheetKind(), QString());
    EXPECT_EQ(m_scene.text(u"budgetLine"_s), u"dépensés sur "_s + MaintFormat::euro(1200.5));
}

TEST_P(MaintBudgetViewTest, AnInvoiceOpensInItsSheetAndItsPdfInThePreview)
{
    ASSERT_TRUE(open());
    loadDemo();
    QQuickItem *withDocument = nullptr;
    for (QQuickItem *row : m_scene.items(u"invoiceRow"_s)) {
        if (row->property("hasDocument").toBool())
            withDocument = row;
    }
    ASSERT_TRUE(withDocument);
    const QString id = withDocument->property("invoiceId").toString();

    m_scene.click(m_scene.item(u"invoiceBody"_s, withDocument));
    m_scene.settle();
    EXPECT_EQ(m_screen->sheetKind(), u"invoice"_s);
    EXPECT_EQ(m_screen->sheetId(), u"invoice-"_s + id);
    m_scene.screenshot(u"maintenance"_s, u"invoice-sheet"_s);
    // Closed by the screen (as a save or a vessel switch closes it): the next click still lands.
    m_screen->closeSheet();
    m_scene.settle();

    m_scene.click(m_scene.item(u"invoiceAttachment"_s, withDocument));
    // The download may end within the click's own spin.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_screen->openingDocument() && (!m_screen->previewPath().isEmpty() || !m_store.error().isEmpty()); }));
    ASSERT_FALSE(m_screen->previewPath().isEmpty()) << m_store.error().toStdString();
    EXPECT_EQ(m_store.error(), QString());
    EXPECT_EQ(m_screen->previewName(), withDocument->property("vendor").toString());

    // Deleting goes through the screen's confirmation.
    m_screen->closePreview();
    m_scene.click(m_scene.item(u"invoiceDelete"_s, withDocument));
    m_scene.settle();
    EXPECT_TRUE(m_screen->deleting());
    EXPECT_EQ(m_screen->deletionTitle(), u"Supprimer cette facture ?"_s);
    m_screen->cancelDeletion();
}

TEST_P(MaintBudgetViewTest, TickingAFreeItemMovesItUnderBought)
{
    m_screen->setTab(u"shopping"_s);
    // Tall enough for every row of the demo list, both lists included.
    ASSERT_TRUE(open(QSize(1100, 1800)));
    loadDemo();
    MaintShoppingListModel &shopping = *m_screen->shopping();
    ASSERT_GT(shopping.toBuyCount(), 0);
    std::optional<MaintShoppingItem> target;
    for (const MaintShoppingItem &i : m_store.data().shoppingItems) {
        if (!i.acquired) {
            target = i;
            break;
        }
    }
    ASSERT_TRUE(target);
    QQuickItem *row = shoppingRow(target->id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("checkLabel").toString(), u"Marquer acheté : "_s + target->name);
    m_scene.screenshot(u"maintenance"_s, u"shopping"_s);

    const int toBuy = shopping.toBuyCount();
    // The tick shows pending until the reply.
    shopping.toggle(row->property("index").toInt());
    EXPECT_TRUE(row->property("pending").toBool());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return item(target->id) && item(target->id)->acquired; }));
    m_scene.settle();
    EXPECT_EQ(shopping.toBuyCount(), toBuy - 1);
    EXPECT_EQ(shoppingRow(target->id), nullptr); // bought items hidden

    m_scene.click(m_scene.item(u"shoppingToggleBought"_s));
    m_scene.settle();
    EXPECT_TRUE(shopping.showAcquired());
    EXPECT_EQ(m_scene.text(u"shoppingToggleBought"_s), shopping.toggleTitle());
    QQuickItem *bought = shoppingRow(target->id);
    ASSERT_TRUE(bought);
    EXPECT_TRUE(bought->property("acquired").toBool());
    EXPECT_EQ(bought->property("checkLabel").toString(), u"Remettre à acheter : "_s + target->name);
    // The caption stands between the two lists.
    bool captionBefore = false;
    for (QQuickItem *r : m_scene.items(u"shoppingRow"_s)) {
        if (r->property("kind").toString() == u"boughtTitle"_s)
            captionBefore = r->y() < bought->y();
    }
    EXPECT_TRUE(captionBefore);
    m_scene.screenshot(u"maintenance"_s, u"shopping-bought"_s);
}

TEST_P(MaintBudgetViewTest, QuickTicksOnSeveralRowsAllReachTheServer)
{
    m_screen->setTab(u"shopping"_s);
    ASSERT_TRUE(open());
    loadDemo();
    MaintShoppingListModel &shopping = *m_screen->shopping();
    // Every row to buy ticked before any reply: ticket material of one ticket and free items.
    std::vector<QString> keys;
    for (QQuickItem *row : m_scene.items(u"shoppingRow"_s)) {
        if (row->property("kind").toString() != u"boughtTitle"_s && !row->property("acquired").toBool())
            keys.push_back(row->property("key").toString());
    }
    ASSERT_GE(keys.size(), 3u);
    for (int row = shopping.rowCount() - 1; row >= 0; --row)
        shopping.toggle(row);
    // Until every write has its answer, refused or not: a refused one is told by its error.
    const auto anyPending = [&] {
        for (int row = 0; row < shopping.rowCount(); ++row) {
            if (shopping.data(shopping.index(row), MaintShoppingListModel::PendingRole).toBool())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !anyPending(); })) << "writes still unanswered";
    waitIdle();
    EXPECT_EQ(m_store.error(), QString());
    EXPECT_EQ(shopping.toBuyCount(), 0);

    // Read back: nothing was undone by an earlier reply.
    m_screen->refresh();
    waitIdle();
    EXPECT_EQ(shopping.toBuyCount(), 0);
    EXPECT_EQ(shopping.emptyText(), u"Tout est acheté. 🎉"_s);
    EXPECT_EQ(m_scene.text(u"shoppingEmptyText"_s), u"Tout est acheté. 🎉"_s);
}

TEST_P(MaintBudgetViewTest, TheQuickAddCardAndTheFreeItemSheet)
{
    m_screen->setTab(u"shopping"_s);
    ASSERT_TRUE(open(QSize(1100, 1800)));
    loadDemo();
    MaintShoppingListModel &shopping = *m_screen->shopping();
    const MaintTicket ticket = m_store.data().tickets.front();

    shopping.setName(u"   "_s);
    EXPECT_FALSE(shopping.canAdd());
    shopping.setName(u"  Pile 9V "_s);
    shopping.setNote(u" Alcaline "_s);
    shopping.setTicketId(ticket.id);
    m_scene.click(m_scene.item(u"shoppingAdd"_s));
    waitIdle();
    const MaintShoppingItem added = m_store.data().shoppingItems.front();
    EXPECT_EQ(added.name, u"Pile 9V"_s);
    EXPECT_EQ(added.note, u"Alcaline"_s);
    EXPECT_EQ(added.ticketId, ticket.id);
    EXPECT_EQ(shopping.name(), QString());
    EXPECT_EQ(shopping.ticketId(), QString());
    QQuickItem *row = shoppingRow(added.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(m_scene.text(u"shoppingTicketLine"_s, row), u"Ticket · "_s + ticket.title);

    // Its box ticks it, from the click.
    m_scene.click(m_scene.item(u"shoppingCheck"_s, row));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return item(added.id) && item(added.id)->acquired; }));
    m_scene.settle();
    shopping.setShowAcquired(true);
    m_scene.settle();
    row = shoppingRow(added.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("ticketLine").toString(), QString()); // bought: no ticket line

    // Its text opens the sheet; "Aucun ticket" sends null, the texts go trimmed.
    m_scene.click(m_scene.item(u"shoppingText"_s, row));
    m_scene.settle();
    ASSERT_EQ(m_screen->sheetKind(), u"shopping"_s);
    auto *form = qobject_cast<MaintShoppingEditFormModel *>(m_screen->form());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name(), u"Pile 9V"_s);
    form->setName(u"Pile 9 V\t"_s);
    form->setNote(QString());
    form->setPurchaseUrl(u" ftp://example.com/pile "_s);
    form->setTicketId(QString());
    m_scene.settle();
    EXPECT_EQ(m_scene.item(u"itemLinkButton"_s), nullptr); // not a web link: not shown
    m_scene.screenshot(u"maintenance"_s, u"shopping-sheet"_s);
    EXPECT_EQ(form->fields().at(u"ticketId"_s), JSONValue(nullptr));
    EXPECT_EQ(form->fields().at(u"note"_s), JSONValue(QString()));
    m_scene.click(m_scene.item(u"sheetSave"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return m_screen->sheetKind().isEmpty(); }));
    waitIdle();
    const std::optional<MaintShoppingItem> edited = item(added.id);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, u"Pile 9 V"_s);
    EXPECT_EQ(edited->purchaseUrl, u"ftp://example.com/pile"_s);
    EXPECT_FALSE(edited->ticketId.has_value());
    row = shoppingRow(added.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("ticketLine").toString(), QString());
    EXPECT_EQ(row->property("link").toString(), QString()); // not an http link: no "Acheter"
    EXPECT_EQ(m_scene.item(u"shoppingBuy"_s, row), nullptr);

    // Deleted from its context menu at once.
    shopping.remove(row->property("index").toInt());
    waitIdle();
    EXPECT_FALSE(item(added.id).has_value());
}

// Scrolled down the shopping list, the crew saves an item and meets a failure: the list stays
// where it was, and the message shows in the window rather than above the list's top.
TEST_P(MaintBudgetViewTest, AScrolledListKeepsItsPlaceAndShowsWhatWentWrong)
{
    m_screen->setTab(u"shopping"_s);
    ASSERT_TRUE(open(QSize(1100, 500)));
    loadDemo();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(TestAsync::await(m_store.addShoppingItem(u"Manille "_s + QString::number(i), {}, {}, std::nullopt)));
    m_scene.settle();
    QQuickItem *list = m_scene.item(u"maintList"_s);
    ASSERT_TRUE(list);
    // The crew flicks to the end of the list.
    const double end = list->property("originY").toDouble() + list->property("contentHeight").toDouble()
                     - list->height();
    list->setProperty("contentY", end);
    QMetaObject::invokeMethod(list, "movementEnded");
    m_scene.settle();
    const double scrolled = list->property("contentY").toDouble();
    ASSERT_GT(scrolled, list->property("originY").toDouble() + 100);

    MaintShoppingItem last = m_store.data().shoppingItems.back();
    TestAsync::await(m_store.updateShoppingItem(last, {{u"note"_s, JSONValue(u"Inox"_s)}}));
    m_scene.settle();
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), scrolled) << "the saved item does not send the list to its top";

    m_store.setError(u"Pièce jointe introuvable."_s);
    m_scene.settle();
    QQuickItem *error = m_scene.item(u"maintErrorRow"_s);
    ASSERT_TRUE(error);
    const QRectF shown = error->mapRectToScene(QRectF(0, 0, error->width(), error->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), 500);
    EXPECT_LE(shown.bottom(), list->mapToScene(QPointF(0, 0)).y()) << "above the list, not scrolled away with it";
    m_scene.screenshot(u"maintenance"_s, u"shopping-scrolled-error"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, MaintBudgetViewTest, TestQuick::kThemes, TestQuick::themeName);
