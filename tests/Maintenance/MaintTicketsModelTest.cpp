// The tickets tab's model over a cached log (the server unreachable): the texts of rows and
// cards as a table, the counts and chips, the inline editor's start and its refusals, and a
// save that fails reported by the store while the ticket stays as it was.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintTicketsModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintFormat.h"
#include "Maintenance/MaintStore.h"
#include "Shared/CacheFile.h"
#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pins the clock, so no expectation depends on the day the tests run. An editor opened on a ticket
// without a due date starts at 2026-01-01, and a due date of 2025-12-30 counts as overdue while
// 2025-12-31 does not yet.
constexpr qint64 kMaintTicketsModelNow = 1'767'268'800'000; // 2026-01-01 12:00 UTC

// The cost is given in whole euros and stored in cents: 800 becomes 80,000. The vessel is fixed to
// v1 because load() writes and reads the cache of that vessel.
MaintTicket modelTicket(const QString &id, MaintStatus status, std::optional<QString> due, double hours, qint64 cost)
{
    MaintTicket t;
    t.id = id;
    t.vesselId = u"v1"_s;
    t.title = u"Ticket "_s + id;
    t.status = status;
    t.dueDate = std::move(due);
    t.estimatedHours = hours;
    t.estimatedCost = MaintMoney::fromCents(cost * 100);
    return t;
}

// Each test fills a MaintSnapshot, hands it to load() and then asks the model, which reads through
// the store. The members depend on their order: the store is built from the clock, API client and
// storage root above it, the model from the store, and destruction runs in reverse.
class MaintTicketsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSettings outlasts the process, so a sort left over from one test could reorder the rows
        // of another. Both keys are cleared before and after.
        QSettings().remove(MaintTicketListModel::kSortKey);
        QSettings().remove(MaintTicketListModel::kAscendingKey);
        // A loopback address with no server expected behind it: requests fail without leaving the
        // machine, and the cache file is the source of data.
        ASSERT_TRUE(AppConfig::setBaseURL(u"http://127.0.0.1:9"_s));
    }
    void TearDown() override
    {
        QSettings().remove(MaintTicketListModel::kSortKey);
        QSettings().remove(MaintTicketListModel::kAscendingKey);
    }
    void load(const MaintSnapshot &log)
    {
        // The file has to be there before the store loads. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(CacheFile::write(m_store.cachePath(u"v1"_s), MaintStore::encodeCache(log)));
        TestAsync::await(m_store.load(u"v1"_s));
        ASSERT_TRUE(m_store.hasSnapshot());
    }
    QString role(int row, const char *name)
    {
        // Looks the role number up by its QML name. A misspelt name yields 0, which is
        // Qt::DisplayRole, so it shows up as a wrong text and not as a lookup error. Booleans come
        // back as "true" or "false".
        const QHash<int, QByteArray> names = m_model.roleNames();
        return m_model.data(m_model.index(row), names.key(name)).toString();
    }

    TestAsync::VirtualTime m_time{kMaintTicketsModelNow};
    QTemporaryDir m_folder;
    APIClient m_api;
    StorageRoot m_offline{m_folder.filePath(u"offline"_s)};
    MaintStore m_store{m_api, m_time.clock(), m_offline};
    MaintTicketListModel m_model{m_store, m_time.clock()};
};

} // namespace

TEST_F(MaintTicketsModelTest, BeforeTheFirstLoadEverythingCountsZero)
{
    // No load() here: the model must answer while the store has no snapshot.
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_EQ(m_model.countsText(), u"0 ouverts · 0 clôturés"_s);
    EXPECT_EQ(m_model.openTickets(), u"0"_s);
    EXPECT_EQ(m_model.completion(), u"0"_s);
    for (const MaintFilterChip &chip : m_model.filterChips())
        EXPECT_EQ(chip.count, 0) << qPrintable(chip.key);
}

TEST_F(MaintTicketsModelTest, RowsAndCardsShowTheirFacts)
{
    MaintSnapshot log;
    log.tickets = {modelTicket(u"a"_s, MaintStatus::planned, u"2025-12-30"_s, 2.5, 800),
                   modelTicket(u"b"_s, MaintStatus::planned, u"2025-12-31"_s, 0, 0),
                   modelTicket(u"c"_s, MaintStatus::done, u"2025-12-01"_s, 1, 10),
                   modelTicket(u"d"_s, MaintStatus::backlog, std::nullopt, 0, 0)};
    // The flag marks an item already in hand. Ticket a lacks two of three and shows "2 articles à
    // acheter", b lacks none and shows "Matériel prêt", d lists none and stays blank.
    log.tickets[0].requiredItems = {{u"i1"_s, u"Filtre"_s, true, {}}, {u"i2"_s, u"Huile"_s, false, {}},
                                    {u"i3"_s, u"Joint"_s, false, {}}};
    log.tickets[1].requiredItems = {{u"i4"_s, u"Anode"_s, true, {}}};
    // Blank but not empty: the placeholder is expected only for an empty description, so these two
    // spaces come through unchanged.
    log.tickets[1].description = u"  "_s;
    MaintInvoice invoice;
    invoice.id = u"f1"_s;
    invoice.vesselId = u"v1"_s;
    invoice.ticketId = u"a"_s;
    invoice.invoiceDate = u"2025-12-15"_s;
    invoice.amount = 120'50_ct;
    log.invoices = {invoice};
    load(log);
    m_model.setFilter(u"all"_s);
    m_model.select(u"title"_s); // A to Z
    // Four tickets but three rows, as "all" leaves out the closed ticket c. Sorted by title, rows
    // 0, 1 and 2 are a, b and d.
    ASSERT_EQ(m_model.rowCount(), 3);

    // One role with its expected text for each of the tickets a, b and d.
    struct Row
    {
        const char *role;
        QString a, b, d;
    };
    const QLocale locale;
    // Numbers, dates and amounts are built with MaintFormat, so the table checks which format and
    // wording is chosen, whatever the locale. On a card, money spent takes the place of the
    // estimate: a shows its 120.50 invoice, not its 800 budget.
    for (const Row &r : std::vector<Row>{
             {"descriptionLine", u"Aucune description renseignée"_s, u"  "_s, u"Aucune description renseignée"_s},
             {"cardDescription", u""_s, u"  "_s, u""_s},
             {"dueText", MaintFormat::shortDate(u"2025-12-30"_s), MaintFormat::shortDate(u"2025-12-31"_s), u"Sans échéance"_s},
             {"overdue", u"true"_s, u"false"_s, u"false"_s},
             {"effortText", MaintFormat::number(2.5, 1) + u" h"_s, u"À estimer"_s, u"À estimer"_s},
             {"cardEffortText", MaintFormat::number(2.5, 1) + u" h"_s, u"Temps à estimer"_s, u"Temps à estimer"_s},
             {"budgetText", MaintFormat::euroWhole(800), MaintFormat::euroWhole(0), MaintFormat::euroWhole(0)},
             {"spentText", MaintFormat::euro(120.5) + u" engagé"_s, u""_s, u""_s},
             {"cardMoneyText", MaintFormat::euro(120.5) + u" engagé"_s, MaintFormat::euroWhole(0) + u" estimé"_s,
              MaintFormat::euroWhole(0) + u" estimé"_s},
             {"itemsText", u"2 articles à acheter"_s, u"Matériel prêt"_s, u""_s},
             {"nextStatusText", u"Passer à « En cours »"_s, u"Passer à « En cours »"_s, u"Passer à « Planifié »"_s},
         }) {
        EXPECT_EQ(role(0, r.role), r.a) << r.role;
        EXPECT_EQ(role(1, r.role), r.b) << r.role;
        EXPECT_EQ(role(2, r.role), r.d) << r.role;
    }
    // The counts cover the whole log, not the filtered rows: c is counted though it is hidden
    // here.
    EXPECT_EQ(m_model.countsText(), u"3 ouverts · 1 clôturés"_s);
    m_model.setFilter(u"done"_s);
    ASSERT_EQ(m_model.rowCount(), 1);
    EXPECT_EQ(role(0, "overdue"), u"false"_s); // done is never overdue
    EXPECT_EQ(role(0, "nextStatusText"), u"Passer à « À faire »"_s);
}

TEST_F(MaintTicketsModelTest, TheInlineEditorStartsFromTheTicketAndRefusesWhatIsNoNumber)
{
    MaintSnapshot log;
    log.tickets = {modelTicket(u"a"_s, MaintStatus::planned, u"2025-3-9"_s, 3, 0),
                   modelTicket(u"b"_s, MaintStatus::planned, std::nullopt, 2.5, 800)};
    load(log);
    m_model.openInline(u"a"_s, u"due"_s);
    // The stored "2025-3-9" has no leading zeros; the editor gets the padded form.
    EXPECT_EQ(m_model.inlineStart().value(u"day"_s).toString(), u"2025-03-09"_s);
    m_model.openInline(u"b"_s, u"due"_s); // moves the one editor
    EXPECT_EQ(m_model.inlineTicketId(), u"b"_s);
    EXPECT_EQ(m_model.inlineStart().value(u"day"_s).toString(), u"2026-01-01"_s);
    m_model.commitDue(QString()); // no day already: nothing to send
    EXPECT_EQ(m_model.inlineTicketId(), QString());
    EXPECT_FALSE(m_store.busy());

    // The start text is plain, with a point as decimal sign and no trailing zeros. A cost of zero
    // starts as an empty field.
    for (const auto &[id, field, text] : std::vector<std::tuple<QString, QString, QString>>{
             {u"a"_s, u"effort"_s, u"3"_s}, {u"b"_s, u"effort"_s, u"2.5"_s}, {u"a"_s, u"budget"_s, u""_s}}) {
        m_model.openInline(id, field);
        EXPECT_EQ(m_model.inlineStart().value(u"text"_s).toString(), text) << id.toStdString() << field.toStdString();
    }
    // Unreadable: an error, the editor stays, nothing sent; unchanged: nothing sent, closed.
    m_model.openInline(u"b"_s, u"budget"_s);
    EXPECT_EQ(m_model.commitNumber(u"huit cents"_s), MaintTicketListModel::kUnreadableText);
    EXPECT_EQ(m_model.inlineField(), u"budget"_s);
    EXPECT_FALSE(m_store.busy());
    // Spaces around the number are ignored, so this equals the stored 800. An empty result means
    // the text was accepted.
    EXPECT_EQ(m_model.commitNumber(u" 800 "_s), QString());
    EXPECT_EQ(m_model.inlineField(), QString());
    EXPECT_FALSE(m_store.busy());
    // An unknown cell or ticket opens nothing.
    m_model.openInline(u"a"_s, u"title"_s);
    m_model.openInline(u"zz"_s, u"due"_s);
    // The commit above closed the editor, so an empty id shows that neither call opened it.
    EXPECT_EQ(m_model.inlineTicketId(), QString());
}

TEST_F(MaintTicketsModelTest, ASaveThatFailsIsTheStoresErrorAndTheTicketStays)
{
    MaintSnapshot log;
    log.tickets = {modelTicket(u"a"_s, MaintStatus::planned, std::nullopt, 3, 0)};
    load(log);
    m_model.openInline(u"a"_s, u"effort"_s);
    // A decimal comma is read too. 1.5 differs from the stored 3, so a save starts; the empty
    // result only says the text was readable, as the failure comes later.
    EXPECT_EQ(m_model.commitNumber(u"1,5"_s), QString());
    // Waits for both: the request has ended and its error is set.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !m_store.busy() && !m_store.error().isEmpty(); }));
    // The 1.5 must not remain anywhere: first the store's data is checked, then the row the model
    // shows.
    EXPECT_DOUBLE_EQ(m_store.data().tickets.front().estimatedHours, 3);
    EXPECT_EQ(role(0, "effortText"), MaintFormat::number(3, 1) + u" h"_s);
}
