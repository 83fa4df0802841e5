// The maintenance calls against the stand-in server: the demo vessel's seeded log, every create,
// change and deletion, the budgets, the documents both ways, and the refusals (no session,
// another owner's vessel, unknown ids, ids that would leave their path, oversized or false
// documents, a server that does not answer).
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintLogic.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/PrivateFolder.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <set>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

/** The outcome of a call: "ok", or the kind, status and French text of its APIError. */
template<typename T>
QString maintOutcome(QCoro::Task<T> task)
{
    // The await sits inside the try because the failure of a task surfaces there, not where the
    // call is written. Only APIError is turned into text; another exception, such as
    // PrivateFolderError, leaves this function and has to be tested with EXPECT_THROW.
    try {
        TestAsync::await(std::move(task));
        return u"ok"_s;
    } catch (const APIError &error) {
        // Kind, status and text are joined by single spaces, exactly as maintFailure joins them,
        // so one string comparison checks all three. Tests that accept several texts compare only
        // the start of this string, so the order matters.
        return QString::number(int(error.kind())) + u' ' + QString::number(error.status()) + u' '
            + error.localizedDescription();
    }
}

// Builds the expected side of a comparison with maintOutcome. The two formats must change
// together, or every refusal checked through them stops matching.
QString maintFailure(APIError::Kind kind, int status, const QString &text)
{
    return QString::number(int(kind)) + u' ' + QString::number(status) + u' ' + text;
}

// Another owner's vessel answers as an unknown one.
const QString kNotOwned = maintFailure(APIError::Kind::Server, 404, u"Bateau introuvable."_s);
// Status 0 tells this apart from a 401 sent by the server: the refusal carries no HTTP status.
const QString kNoSession = maintFailure(APIError::Kind::Unauthorized, 0, u"Session expirée. Reconnectez-vous."_s);
// The expected result for an id or a document link that cannot be made into a valid request path:
// a transport error with status 0, where an unknown record gives a 404.
const QString kBadPath = maintFailure(APIError::Kind::Transport, 0, u"Adresse du serveur invalide."_s);

// Builds a document of exactly the requested size that starts like a PDF. The header takes 9
// bytes, so the default 600 adds 591 filler bytes; a size below 9 would ask for a negative filler.
// The exact size is what lets the tests probe the upload limit and recognise a replaced file.
QByteArray maintPdf(int size = 600)
{
    QByteArray bytes = "%PDF-1.4\n";
    bytes += QByteArray(size - bytes.size(), 'x');
    return bytes;
}

// Gives the permission bits of a path, or -1 when it cannot be examined, a value that equals no
// real mode. lstat describes a symbolic link itself and not its target, so a link in place of a
// file would not pass for the file. The mask drops the file type and keeps the bits that chmod can
// set.
int maintMode(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Gives each test its own server, two signed-in clients and a temporary folder, so that records,
// faults and files of one test do not reach the next. The demo vessel comes with a seeded log and
// the empty one starts without records; tests that count records use the empty one.
class MaintServerTest : public ::testing::Test
{
protected:
    MaintServerTest()
    {
        // The address has to be set before the first login, since the clients learn from AppConfig
        // which server to call. The checks here are EXPECT because Google Test's ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // The position in the returned list decides which vessel is which: the first is the seeded
        // one, the second the empty one. Changing the order of the demo account's vessels would
        // break nearly every count below.
        const PLUser user = TestAsync::await(owner->login(server.demoEmail(), server.demoPassword()));
        demoVessel = user.vessels.at(0).id;
        emptyVessel = user.vessels.at(1).id;
        // The second account has to exist on the server before the stranger can log in. It gets
        // one vessel, which serves as the vessel the owner has no right to.
        const QJsonObject other = server.callTestHook(u"users"_s, {{u"email"_s, u"voisin@example.test"_s},
                                                                   {u"password"_s, u"Brise-de-mer-1"_s},
                                                                   {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
        // This login comes after the owner's, which makes the stranger's session the one last
        // kept. The test of signed-out calls depends on that order.
        const PLUser neighbour = TestAsync::await(stranger->login(u"voisin@example.test"_s, u"Brise-de-mer-1"_s));
        strangerVessel = neighbour.vessels.at(0).id;
        (void)other;
    }

    // Gives a path inside the temporary folder without creating it, so a test can check that the
    // download itself makes the folder with the right mode.
    [[nodiscard]] QString documentsIn(const QString &name) const { return folder.filePath(name); }

    // Declared before the clients, so it is built first and destroyed last: the clients never
    // outlive the server they talk to.
    DevServer server;
    std::unique_ptr<APIClient> owner = std::make_unique<APIClient>();
    std::unique_ptr<APIClient> stranger = std::make_unique<APIClient>();
    QString demoVessel;
    QString emptyVessel;
    QString strangerVessel;
    QTemporaryDir folder;
};

} // namespace

TEST_F(MaintServerTest, TheDemoVesselHasABelievableLog)
{
    const MaintSnapshot log = TestAsync::await(MaintAPI::fetch(*owner, demoVessel));
    // A record that could not be read would be counted here, so zero has to hold before the sizes
    // below say anything about the seeded log.
    EXPECT_EQ(log.skipped, 0u);
    EXPECT_EQ(log.tickets.size(), 12u);
    EXPECT_GE(log.events.size(), 4u);
    EXPECT_GE(log.invoices.size(), 5u);
    EXPECT_GE(log.shoppingItems.size(), 3u);
    // Sets keep one copy of each value, so their sizes count the distinct categories and statuses,
    // not the tickets. The twelve tickets must cover at least eight categories and exactly four
    // statuses.
    std::set<MaintCategory> categories;
    std::set<MaintStatus> statuses;
    std::size_t items = 0;
    for (const MaintTicket &ticket : log.tickets) {
        categories.insert(ticket.category);
        statuses.insert(ticket.status);
        items += ticket.requiredItems.size();
    }
    EXPECT_GE(categories.size(), 8u);
    EXPECT_EQ(statuses.size(), 4u);
    EXPECT_GT(items, 8u);
    // The server seeds "this year" by its own clock: the year is read from the log, not from this machine's date.
    ASSERT_EQ(log.budgets.size(), 1u);
    // The single budget supplies the year, which is why its presence is asserted first: indexing
    // an empty list would be undefined behaviour.
    const int year = int(log.budgets[0].year);
    for (const MaintInvoice &invoice : log.invoices)
        EXPECT_TRUE(invoice.invoiceDate.startsWith(QString::number(year))) << invoice.invoiceDate.toStdString();
    EXPECT_EQ(log.budgetLines.size(), 6u);

    // The totals are worked out on the client from the snapshot alone, with the log's own year.
    // Spending must be above zero and below the budget, so the demo shows a year in progress and
    // not an empty or overrun one.
    const MaintLogic::Financials money = MaintLogic::financials(log, year);
    std::cout << "demo log: " << log.tickets.size() << " tickets (" << MaintLogic::completion(log) << " % done, "
              << MaintLogic::remainingHours(log) << " h left), " << log.events.size() << " interventions, "
              << log.invoices.size() << " invoices, " << log.shoppingItems.size() << " shopping items; " << year
              << ": spent " << money.spent << " EUR of " << money.budget << ", forecast " << money.forecast << std::endl;
    EXPECT_GT(money.spent, 0_ct);
    EXPECT_LT(money.spent, money.budget);

    // The invoice with a document: its PDF comes down into the private folder.
    const auto withDocument = std::find_if(log.invoices.begin(), log.invoices.end(),
                                           [](const MaintInvoice &invoice) { return !invoice.documentUrl.isEmpty(); });
    // An ASSERT, because the iterator is dereferenced right after and must not be the end of the
    // list.
    ASSERT_NE(withDocument, log.invoices.end());
    const QString target = documentsIn(u"maintenance-documents"_s);
    const QString path = TestAsync::await(MaintAPI::downloadDocument(*owner, withDocument->documentUrl,
                                                                     withDocument->vendor, target));
    // The file is named after the vendor, with the extension added by the download. The equality
    // holds because the seeded vendor's name has no character that a file name must replace.
    EXPECT_EQ(QFileInfo(path).fileName(), withDocument->vendor + u".pdf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // The folder did not exist before the download, so its mode comes from the download: 0700 for
    // the folder and 0600 for the file, which leaves other accounts of the machine without access
    // to the invoices.
    EXPECT_EQ(maintMode(target), 0700);
    EXPECT_EQ(maintMode(path), 0600);

    // The stranger is signed in and uses the very same link, so only the ownership of the vessel
    // can cause this refusal.
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*stranger, withDocument->documentUrl, u"x"_s, target)),
              maintFailure(APIError::Kind::Server, 404, u"Bateau introuvable."_s))
        << "another owner cannot read it, nor tell that the vessel exists";
}

// Follows one record of each kind through creation, change and deletion on the empty vessel. The
// steps build on each other: the event names the ticket, the invoice names the event and the
// uploaded document, and the final log is compared with the objects returned on the way.
TEST_F(MaintServerTest, RecordsAreCreatedChangedAndDeleted)
{
    // The fields deliberately carry the stranger's vessel id, to show that a caller cannot
    // redirect a record through them. No status is sent either, so the backlog checked below is
    // the default.
    const MaintTicket ticket = TestAsync::await(MaintAPI::createTicket(
        *owner, emptyVessel,
        {{u"vesselId"_s, strangerVessel},
         {u"title"_s, u"Vidange"_s},
         {u"category"_s, u"engine"_s},
         {u"estimatedCost"_s, 180.5},
         {u"dueDate"_s, u"9999-12-31"_s},
         {u"requiredItems"_s, JSONValue::array({JSONValue::object({{"name", u"Filtre"_s}})})}}));
    EXPECT_EQ(ticket.vesselId, emptyVessel) << "the vessel passed wins over the fields' own";
    EXPECT_EQ(ticket.category, MaintCategory::engine);
    EXPECT_EQ(ticket.status, MaintStatus::backlog);
    // The amount is sent as the decimal 180.5 and must come back as exactly 180 euros 50, with no
    // rounding error from the floating-point number.
    EXPECT_EQ(ticket.estimatedCost, 180'50_ct);
    EXPECT_EQ(ticket.dueDate, u"9999-12-31"_s);
    ASSERT_EQ(ticket.requiredItems.size(), 1u);
    // The item was sent with a name only, so the id it comes back with was given to it on the way.
    EXPECT_FALSE(ticket.requiredItems[0].id.isEmpty());

    // Only the status is sent. The title checked below must survive, which shows that a patch
    // leaves the fields it does not name as they were.
    const MaintTicket started =
        TestAsync::await(MaintAPI::patchTicket(*owner, emptyVessel, ticket.id, {{u"status"_s, u"in_progress"_s}}));
    EXPECT_EQ(started.status, MaintStatus::inProgress);
    EXPECT_EQ(started.title, u"Vidange"_s);
    // This must stay the last change to the ticket: the whole returned object is compared with the
    // fetched log further down, so a later patch would make the two differ.
    const MaintTicket undated =
        TestAsync::await(MaintAPI::patchTicket(*owner, emptyVessel, ticket.id, {{u"dueDate"_s, JSONValue()}}));
    EXPECT_EQ(undated.dueDate, std::nullopt) << "null clears an optional field";

    const MaintEvent event = TestAsync::await(MaintAPI::createEvent(
        *owner, emptyVessel,
        {{u"title"_s, u"Vidange faite"_s}, {u"ticketId"_s, ticket.id}, {u"performedAt"_s, 1.75e12}, {u"cost"_s, 40}}));
    EXPECT_EQ(event.ticketId, ticket.id);
    EXPECT_EQ(TestAsync::await(MaintAPI::patchEvent(*owner, emptyVessel, event.id, {{u"laborHours"_s, 2.5}})).laborHours,
              2.5);

    // The upload comes first because its link is what the invoice stores. The server only accepts
    // links to documents that it holds for this vessel.
    const QString url = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    const MaintInvoice invoice = TestAsync::await(MaintAPI::createInvoice(
        *owner, emptyVessel,
        {{u"vendor"_s, u"Garage"_s}, {u"invoiceDate"_s, u"2025-03-05"_s}, {u"amount"_s, 40}, {u"eventId"_s, event.id},
         {u"documentUrl"_s, url}, {u"family"_s, u"maintenance"_s}}));
    EXPECT_EQ(invoice.documentUrl, url);
    EXPECT_EQ(TestAsync::await(MaintAPI::patchInvoice(*owner, emptyVessel, invoice.id, {{u"amount"_s, 42.5}})).amount,
              42'50_ct);

    // A null link at creation means no ticket and is accepted, unlike an id that does not exist.
    // The acquired flag is not sent and must start as false.
    const MaintShoppingItem item = TestAsync::await(
        MaintAPI::createShoppingItem(*owner, emptyVessel, {{u"name"_s, u"Gants"_s}, {u"ticketId"_s, JSONValue()}}));
    EXPECT_FALSE(item.acquired);
    EXPECT_TRUE(
        TestAsync::await(MaintAPI::patchShoppingItem(*owner, emptyVessel, item.id, {{u"acquired"_s, true}})).acquired);

    // A budget has no id of its own: the vessel and the year identify it, which is why one PUT
    // both creates and replaces it.
    const MaintBudget budget = TestAsync::await(MaintAPI::putBudget(*owner, emptyVessel, 2024, 1500'50_ct));
    EXPECT_EQ(budget.year, 2024);
    EXPECT_EQ(budget.amount, 1500'50_ct);
    const MaintBudgetLine line =
        TestAsync::await(MaintAPI::putBudgetLine(*owner, emptyVessel, 2024, MaintExpenseFamily::insurance, 480'00_ct));
    EXPECT_EQ(line.family, MaintExpenseFamily::insurance);
    (void)TestAsync::await(MaintAPI::putBudget(*owner, emptyVessel, 2024, 1600'00_ct));

    MaintSnapshot log = TestAsync::await(MaintAPI::fetch(*owner, emptyVessel));
    // Compares every field that the ticket's equality covers, so the values returned by the last
    // patch and the values read back from the log must agree.
    EXPECT_EQ(log.tickets, std::vector<MaintTicket>{undated});
    EXPECT_EQ(log.events.size(), 2u - 1u);
    EXPECT_EQ(log.invoices.size(), 1u);
    EXPECT_EQ(log.shoppingItems.size(), 1u);
    ASSERT_EQ(log.budgets.size(), 1u) << "a second PUT replaces the year's budget";
    EXPECT_EQ(log.budgets[0].amount, 1600'00_ct);
    // The budget of the same year was replaced after this line was saved. The line must still be
    // there unchanged, since budgets and their lines are kept separately.
    EXPECT_EQ(log.budgetLines, std::vector<MaintBudgetLine>{line});

    // The ticket goes first while the event and the invoice that depend on each other still exist,
    // so a link from another record does not block a deletion.
    TestAsync::await(MaintAPI::deleteTicket(*owner, emptyVessel, ticket.id));
    TestAsync::await(MaintAPI::deleteEvent(*owner, emptyVessel, event.id));
    TestAsync::await(MaintAPI::deleteInvoice(*owner, emptyVessel, invoice.id));
    TestAsync::await(MaintAPI::deleteShoppingItem(*owner, emptyVessel, item.id));
    log = TestAsync::await(MaintAPI::fetch(*owner, emptyVessel));
    // Budgets are left out of this check because nothing in the test deletes them.
    EXPECT_TRUE(log.tickets.empty() && log.events.empty() && log.invoices.empty() && log.shoppingItems.empty());
    // Deleting twice is not silently accepted: the second call finds no ticket and gets the same
    // 404 as an id that was never used.
    EXPECT_EQ(maintOutcome(MaintAPI::deleteTicket(*owner, emptyVessel, ticket.id)),
              maintFailure(APIError::Kind::Server, 404, u"Ticket introuvable."_s));
}

// Runs one list of calls three times: as another owner, on a vessel that does not exist, and
// without a session. A new maintenance call belongs in this list, or its access check stays
// untested here.
TEST_F(MaintServerTest, EveryCallNeedsTheSessionAndTheVesselsOwner)
{
    // A real ticket, so that the stranger's patch and delete aim at something that exists and
    // could be changed if the ownership check failed.
    const MaintTicket ticket =
        TestAsync::await(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"Winch"_s}}));
    // Each entry takes the client and the vessel as arguments, so the same calls serve all three
    // rounds. Many send empty fields or ids that do not exist on purpose: the expected answer is
    // still the one about the vessel, so that check must come before those on fields and records.
    // Otherwise the answers would reveal something about another owner's log.
    const std::vector<std::function<QString(APIClient &, const QString &)>> calls{
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::fetch(api, v)); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::createTicket(api, v, {{u"title"_s, u"x"_s}})); },
        [&](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::patchTicket(api, v, ticket.id, {})); },
        [&](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::deleteTicket(api, v, ticket.id)); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::createEvent(api, v, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::patchEvent(api, v, u"me-1"_s, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::deleteEvent(api, v, u"me-1"_s)); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::createInvoice(api, v, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::patchInvoice(api, v, u"mi-1"_s, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::deleteInvoice(api, v, u"mi-1"_s)); },
        [](APIClient &api, const QString &v) {
            return maintOutcome(MaintAPI::uploadDocument(api, v, maintPdf(), u"application/pdf"_s));
        },
        [&](APIClient &api, const QString &v) {
            // The link names the same vessel as the call, so the refusal is about the right to
            // that vessel and not about a link that contradicts it.
            return maintOutcome(MaintAPI::deleteDocument(api, v, u"/api/v1/account/maintenance/documents/md-1?vesselId="_s + v));
        },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::createShoppingItem(api, v, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::patchShoppingItem(api, v, u"ms-1"_s, {})); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::deleteShoppingItem(api, v, u"ms-1"_s)); },
        [](APIClient &api, const QString &v) { return maintOutcome(MaintAPI::putBudget(api, v, 2025, 1'00_ct)); },
        [](APIClient &api, const QString &v) {
            return maintOutcome(MaintAPI::putBudgetLine(api, v, 2025, MaintExpenseFamily::port, 1'00_ct));
        },
    };
    // The index is printed on failure because the lambdas have no name; it is the position in the
    // list above, counted from 0.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](*stranger, emptyVessel), kNotOwned) << "call " << i;
    // The same text and status as for the stranger, so the two cases cannot be told apart from
    // outside.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](*owner, u"v-0000000000000000"_s), maintFailure(APIError::Kind::Server, 404, u"Bateau introuvable."_s))
            << "call " << i;
    // Must run before the session is cleared below, since that also signs the owner out. One
    // ticket left shows that neither the deletions nor the creations of the two rounds had an
    // effect.
    EXPECT_EQ(TestAsync::await(MaintAPI::fetch(*owner, emptyVessel)).tickets.size(), 1u) << "nothing changed";
    // A new client takes the session last kept (the stranger's): cleared, it holds none, and
    // the other clients drop theirs with it.
    APIClient signedOut;
    signedOut.clearSession();
    // The vessel exists and belongs to the owner, yet the missing session is reported first, for
    // each call and with status 0.
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](signedOut, emptyVessel), kNoSession) << "call " << i;
}

// Covers ids that are unknown, that belong to something else, and that contain path characters.
// The last ones matter because the id becomes part of the request path, where ".." or a slash
// could address another resource.
TEST_F(MaintServerTest, UnknownIdsAndIdsThatWouldLeaveTheirPath)
{
    const MaintTicket ticket = TestAsync::await(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"Gréement"_s}}));
    const QString missing = maintFailure(APIError::Kind::Server, 404, u"Ticket introuvable."_s);
    EXPECT_EQ(maintOutcome(MaintAPI::patchTicket(*owner, emptyVessel, u"mt-unknown"_s, {})), missing);
    // The percent sign has to travel as part of the id. If it were read as an encoded slash, the
    // request would go to another path and not end as an unknown ticket.
    EXPECT_EQ(maintOutcome(MaintAPI::patchTicket(*owner, emptyVessel, u"%2F"_s, {})), missing);
    // The owner has a right to both vessels, so the vessel check passes and the ticket must be
    // looked up within the vessel named by the call, not by its id alone.
    EXPECT_EQ(maintOutcome(MaintAPI::patchTicket(*owner, demoVessel, ticket.id, {})), missing)
        << "a record of another vessel of the same owner";
    EXPECT_EQ(maintOutcome(MaintAPI::deleteTicket(*owner, demoVessel, ticket.id)), missing)
        << "nor deleted through another vessel";
    EXPECT_EQ(maintOutcome(MaintAPI::patchEvent(*owner, emptyVessel, ticket.id, {})),
              maintFailure(APIError::Kind::Server, 404, u"Intervention introuvable."_s))
        << "a ticket is no intervention";
    // These three would change the path itself: "." and ".." are path steps and an empty id would
    // leave the path of the whole collection. They are refused as an invalid address.
    for (const QString &id : QStringList{u"."_s, u".."_s, u""_s})
        EXPECT_EQ(maintOutcome(MaintAPI::deleteTicket(*owner, emptyVessel, id)), kBadPath) << id.toStdString();
    // Ids with a slash may fail in two ways, as a NotFound error or as a 404 of the server, so
    // only the start of the outcome is compared. What counts is that none of them succeeds.
    for (const QString &id : QStringList{u"a/b"_s, u"../tickets"_s, ticket.id + u"/.."_s}) {
        const QString outcome = maintOutcome(MaintAPI::deleteTicket(*owner, emptyVessel, id));
        EXPECT_TRUE(outcome.startsWith(QString::number(int(APIError::Kind::NotFound)))
                    || outcome.startsWith(QString::number(int(APIError::Kind::Server)) + u" 404"_s))
            << id.toStdString() << ": " << outcome.toStdString();
    }
    // The third id above starts with the real ticket's id, so this count is what proves that the
    // ticket was not reached through it.
    EXPECT_EQ(TestAsync::await(MaintAPI::fetch(*owner, emptyVessel)).tickets.size(), 1u) << "the ticket is still there";
}

TEST_F(MaintServerTest, TheServerChecksWhatItKeeps)
{
    // Every refusal in this test has kind Server and status 400; only the text differs, and it
    // names the field at fault.
    const auto refused = [](const QString &text) { return maintFailure(APIError::Kind::Server, 400, text); };
    // A title made of blanks counts as empty, so checking the length alone would not be enough.
    EXPECT_EQ(maintOutcome(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"  "_s}})),
              refused(u"Champ « Titre » vide."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"x"_s}, {u"estimatedCost"_s, -1}})),
              refused(u"Champ « Coût estimé (€) » : un nombre positif ou nul est attendu."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"x"_s}, {u"status"_s, u"fini"_s}})),
              refused(u"Champ « Statut » invalide."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel,
                                                   {{u"vendor"_s, u"x"_s}, {u"invoiceDate"_s, u"5 mars"_s}, {u"amount"_s, 1}})),
              refused(u"Champ « Date » invalide."_s));
    // The vendor is blank here as well, but the missing date is what gets reported. The next call
    // supplies the date and the amount, and only then does the blank vendor come up.
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel, {{u"vendor"_s, u" "_s}})),
              refused(u"Champ « Date » manquant."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel,
                                                   {{u"vendor"_s, u" "_s}, {u"invoiceDate"_s, u"2025-03-05"_s}, {u"amount"_s, 1}})),
              refused(u"Champ « Fournisseur » vide."_s))
        << "the field named as the form names it";
    // Minus 500 cents is minus 5 euros. The budget has its own sentence, without a field name,
    // because the amount is not one field among others.
    EXPECT_EQ(maintOutcome(MaintAPI::putBudget(*owner, emptyVessel, 2025, MaintMoney::fromCents(-500))),
              refused(u"Le budget doit être un montant positif ou nul."_s));
    // The year 9999 is still accepted, as is the date 9999-12-31 for a ticket.
    EXPECT_EQ(maintOutcome(MaintAPI::putBudget(*owner, emptyVessel, 9999, 1'00_ct)), u"ok"_s);
}

TEST_F(MaintServerTest, DaysAreDaysOfTheCalendarAndValuesWhatABoatCostsOrRuns)
{
    const auto refused = [](const QString &text) { return maintFailure(APIError::Kind::Server, 400, text); };
    // One row for each rule: the fields to send besides the title, and the expected outcome. An
    // empty outcome stands for "ok", which keeps the accepted rows short.
    struct Case
    {
        const char *name;
        MaintFields fields;
        QString outcome; ///< empty: accepted
    };
    const QString badDue = refused(u"Champ « Date d’échéance » invalide."_s);
    // The rows come in pairs around each limit. For leap years, 2024 divides by 4 and passes, 1900
    // divides by 100 but not by 400 and fails, and 2000 divides by 400 and passes. For costs, 1e9
    // passes and 1e9 + 1 fails, so the limit itself is allowed. For engine hours, 876,000 is 100
    // years of 365 days of 24 hours.
    const Case cases[] = {
        {"the 31st of February", {{u"dueDate"_s, u"2025-02-31"_s}}, badDue},
        {"the 30th of February", {{u"dueDate"_s, u"2024-02-30"_s}}, badDue},
        {"the 29th of February of a common year", {{u"dueDate"_s, u"2023-02-29"_s}}, badDue},
        {"a century is no leap year", {{u"dueDate"_s, u"1900-02-29"_s}}, badDue},
        {"the 29th of February of a leap year", {{u"dueDate"_s, u"2024-02-29"_s}}, {}},
        {"every fourth century is", {{u"dueDate"_s, u"2000-02-29"_s}}, {}},
        {"the 31st of April", {{u"dueDate"_s, u"2025-04-31"_s}}, badDue},
        {"the 31st of December", {{u"dueDate"_s, u"2025-12-31"_s}}, {}},
        {"a thirteenth month", {{u"dueDate"_s, u"2025-13-01"_s}}, badDue},
        {"a month 0", {{u"dueDate"_s, u"2025-00-10"_s}}, badDue},
        {"a day 0", {{u"dueDate"_s, u"2025-01-00"_s}}, badDue},
        {"a cost no boat has", {{u"estimatedCost"_s, 1e308}}, refused(u"Champ « Coût estimé (€) » : valeur hors des limites."_s)},
        {"a billion euros", {{u"estimatedCost"_s, 1e9}}, {}},
        {"a euro more", {{u"estimatedCost"_s, 1e9 + 1}}, refused(u"Champ « Coût estimé (€) » : valeur hors des limites."_s)},
        {"hours no engine runs", {{u"estimatedHours"_s, 1e300}}, refused(u"Champ « Effort estimé (h) » : valeur hors des limites."_s)},
        {"engine hours no engine runs", {{u"dueEngineHours"_s, 1e7}}, refused(u"Champ « Heures moteur » : valeur hors des limites."_s)},
        {"a century of running", {{u"dueEngineHours"_s, 876'000}}, {}},
        {"a time past the year 9999", {{u"completedAt"_s, 1e300}}, refused(u"Champ « Date de fin » : valeur hors des limites."_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MaintFields fields = c.fields;
        // A ticket needs a title; without one the row would be refused for that and its own rule
        // would stay untested. The fields are copied first because the table is const.
        fields.insert_or_assign(u"title"_s, JSONValue(u"Carénage"_s));
        const QString outcome = maintOutcome(MaintAPI::createTicket(*owner, emptyVessel, fields));
        EXPECT_EQ(outcome, c.outcome.isEmpty() ? u"ok"_s : c.outcome);
    }
    const MaintTicket ticket = TestAsync::await(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"x"_s}}));
    // Without the same check on a patch, an impossible date could enter through a change after a
    // valid creation.
    EXPECT_EQ(maintOutcome(MaintAPI::patchTicket(*owner, emptyVessel, ticket.id, {{u"dueDate"_s, u"2025-02-31"_s}})), badDue)
        << "a change is checked as a creation is";
    EXPECT_EQ(maintOutcome(MaintAPI::createEvent(*owner, emptyVessel,
                                                 {{u"title"_s, u"x"_s}, {u"performedAt"_s, 1.75e12}, {u"laborHours"_s, 1e300}})),
              refused(u"Champ « Temps passé (h) » : valeur hors des limites."_s));
    // 2025 is not a leap year, so the calendar rule holds for invoice dates as well as for due
    // dates.
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel,
                                                   {{u"vendor"_s, u"x"_s}, {u"invoiceDate"_s, u"2025-02-29"_s}, {u"amount"_s, 1}})),
              refused(u"Champ « Date » invalide."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel,
                                                   {{u"vendor"_s, u"x"_s}, {u"invoiceDate"_s, u"2025-03-05"_s}, {u"amount"_s, 1e308}})),
              refused(u"Champ « Montant TTC (€) » : valeur hors des limites."_s));
    // The largest amount the money type allows must be accepted, so the client's limit does not
    // exceed the server's for a budget.
    EXPECT_EQ(maintOutcome(MaintAPI::putBudget(*owner, emptyVessel, 2025, MaintMoney::fromCents(MaintMoney::kMaxCents))),
              u"ok"_s);
    // The accepted limit values are now in the log. If the client's reader were stricter than the
    // server, those records would be counted as skipped.
    EXPECT_EQ(TestAsync::await(MaintAPI::fetch(*owner, emptyVessel)).skipped, 0u) << "all it kept reads back";
}

// A link may only point to a record or document of the same vessel. Without that rule a record
// could expose or depend on another vessel's data, so each kind of link is tried with targets that
// exist but belong elsewhere.
TEST_F(MaintServerTest, ARecordLinksOnlyToItsOwnVesselsRecordsAndDocuments)
{
    const auto refused = [](const QString &text) { return maintFailure(APIError::Kind::Server, 400, text); };
    // The owner's other vessel, and a stranger's: their ticket, intervention and document.
    const MaintSnapshot demo = TestAsync::await(MaintAPI::fetch(*owner, demoVessel));
    // Both lists are asserted to be non-empty because front() on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(demo.tickets.empty());
    ASSERT_FALSE(demo.events.empty());
    const QString otherTicket = demo.tickets.front().id;
    const QString otherEvent = demo.events.front().id;
    // This document belongs to the same owner as the empty vessel, so refusing it shows that the
    // vessel decides and not only the account.
    const QString otherDocument = TestAsync::await(MaintAPI::uploadDocument(*owner, demoVessel, maintPdf(), u"application/pdf"_s));
    const QString strangerDocument =
        TestAsync::await(MaintAPI::uploadDocument(*stranger, strangerVessel, maintPdf(), u"application/pdf"_s));
    const MaintTicket ticket = TestAsync::await(MaintAPI::createTicket(*owner, emptyVessel, {{u"title"_s, u"x"_s}}));
    const MaintEvent event = TestAsync::await(
        MaintAPI::createEvent(*owner, emptyVessel, {{u"title"_s, u"x"_s}, {u"performedAt"_s, 1.75e12}, {u"ticketId"_s, ticket.id}}));
    const QString document = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    // A complete invoice without links. Each case below adds one link to it, so a refusal can only
    // come from that link.
    const MaintFields invoice{{u"vendor"_s, u"Garage"_s}, {u"invoiceDate"_s, u"2025-03-05"_s}, {u"amount"_s, 40}};
    // Works on a copy, so the base invoice stays without links from one case to the next.
    const auto with = [&](const QString &key, const QString &value) {
        MaintFields fields = invoice;
        fields.insert_or_assign(key, JSONValue(value));
        return fields;
    };

    const QString badTicket = refused(u"Champ « Ticket lié » invalide."_s);
    const QString badEvent = refused(u"Champ « Intervention liée » invalide."_s);
    const QString badDocument = refused(u"Champ « Fichier de la facture » invalide."_s);
    EXPECT_EQ(maintOutcome(MaintAPI::createEvent(*owner, emptyVessel,
                                                 {{u"title"_s, u"x"_s}, {u"performedAt"_s, 1.75e12}, {u"ticketId"_s, otherTicket}})),
              badTicket);
    EXPECT_EQ(maintOutcome(MaintAPI::patchEvent(*owner, emptyVessel, event.id, {{u"ticketId"_s, otherTicket}})), badTicket);
    // The same bad ticket gives another text here, since the shopping form has its own label for
    // the field.
    EXPECT_EQ(maintOutcome(MaintAPI::createShoppingItem(*owner, emptyVessel, {{u"name"_s, u"x"_s}, {u"ticketId"_s, otherTicket}})),
              refused(u"Champ « Attribuer à un ticket » invalide."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel, with(u"ticketId"_s, otherTicket))), badTicket);
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel, with(u"eventId"_s, otherEvent))), badEvent);
    EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel, with(u"eventId"_s, ticket.id))), badEvent)
        << "a ticket is no intervention";
    // Five links that must fail: one of the owner's other vessel, one of the stranger, one outside
    // the server, one with the right vessel but an unknown id, and a real document of the demo
    // vessel with the empty vessel's id put in its link. The last shows that the vessel in the
    // link is not believed without looking up the document.
    for (const QString &url : QStringList{otherDocument, strangerDocument, u"https://ailleurs.example/facture.pdf"_s,
                               u"/api/v1/account/maintenance/documents/md-0000?vesselId="_s + emptyVessel,
                               QString(otherDocument).replace(demoVessel, emptyVessel)}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(maintOutcome(MaintAPI::createInvoice(*owner, emptyVessel, with(u"documentUrl"_s, url))), badDocument);
    }
    EXPECT_TRUE(TestAsync::await(MaintAPI::fetch(*owner, emptyVessel)).invoices.empty()) << "nothing kept";

    // The vessel's own links are taken, and a later change is checked too.
    MaintFields own = with(u"documentUrl"_s, document);
    own.insert_or_assign(u"ticketId"_s, JSONValue(ticket.id));
    own.insert_or_assign(u"eventId"_s, JSONValue(event.id));
    // All three links are valid and set together, which shows that the refusals above were about
    // the targets and not about sending links.
    const MaintInvoice saved = TestAsync::await(MaintAPI::createInvoice(*owner, emptyVessel, own));
    EXPECT_EQ(saved.documentUrl, document);
    EXPECT_EQ(maintOutcome(MaintAPI::patchInvoice(*owner, emptyVessel, saved.id, {{u"documentUrl"_s, otherDocument}})),
              badDocument);
    // Only the fields in the patch are checked, so an amount can be corrected without sending or
    // proving the links again.
    EXPECT_EQ(maintOutcome(MaintAPI::patchInvoice(*owner, emptyVessel, saved.id, {{u"amount"_s, 41}})), u"ok"_s)
        << "links not sent again are not checked again";
    EXPECT_EQ(maintOutcome(MaintAPI::patchInvoice(*owner, emptyVessel, saved.id, {{u"ticketId"_s, JSONValue()}})), u"ok"_s)
        << "a link cleared";
}

// The type is decided from the first bytes of the document and not from what the sender claims,
// and the size has an upper limit. Both are checked on the upload, and the download then shows
// which type was kept.
TEST_F(MaintServerTest, DocumentsAreTypedByTheirBytesAndBounded)
{
    // Eight signature bytes that open a PNG file, then filler: enough for the type to be
    // recognised, though it is no real picture.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'p');
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j');
    struct Sent
    {
        QByteArray bytes;
        QString claimed;
        QString extension;
    };
    // Only the first claim is true. The PNG is sent as unspecified bytes and the JPEG as a PNG,
    // yet the expected extensions are png and jpg.
    for (const Sent &sent : {Sent{maintPdf(), u"application/pdf"_s, u"pdf"_s},
                             Sent{png, u"application/octet-stream"_s, u"png"_s}, Sent{jpeg, u"image/png"_s, u"jpg"_s}}) {
        const QString url = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, sent.bytes, sent.claimed));
        EXPECT_TRUE(url.startsWith(u"/api/v1/account/maintenance/documents/"_s)) << url.toStdString();
        // All three use the name "doc"; they do not overwrite each other because the extension
        // differs.
        const QString path = TestAsync::await(MaintAPI::downloadDocument(*owner, url, u"doc"_s, folder.path()));
        EXPECT_EQ(QFileInfo(path).fileName(), u"doc."_s + sent.extension) << "served with the type its bytes show";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The content must come back byte for byte, including bytes that are not valid text.
        EXPECT_EQ(file.readAll(), sent.bytes);
    }
    // A page claiming to be a PDF is refused, so the claimed type cannot carry other content into
    // the store.
    EXPECT_EQ(maintOutcome(MaintAPI::uploadDocument(*owner, emptyVessel, "<html><script>x</script>", u"application/pdf"_s)),
              maintFailure(APIError::Kind::Server, 415, u"Document non pris en charge : PDF, JPEG ou PNG uniquement."_s));
    // 12 × 1024 × 1024 is 12,582,912 bytes; one more gives 413. The next call sends exactly that
    // number and passes, so the limit is inclusive.
    EXPECT_EQ(maintOutcome(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(12 * 1024 * 1024 + 1),
                                                    u"application/pdf"_s)),
              maintFailure(APIError::Kind::Server, 413, u"Document trop volumineux (12 Mo au plus)."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(12 * 1024 * 1024),
                                                    u"application/pdf"_s))
                  .left(2),
              u"ok"_s)
        << "12 MiB exactly is taken";
}

// Covers the clean-up of uploads that never made it into an invoice. The two documents are alike
// except that an invoice names the first, so only that link can explain the different answers.
TEST_F(MaintServerTest, ADocumentNoInvoiceNamesIsDeletedAndOneInUseIsKept)
{
    const QString kept = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    const QString dropped = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    TestAsync::await(MaintAPI::createInvoice(
        *owner, emptyVessel,
        {{u"vendor"_s, u"Garage"_s}, {u"invoiceDate"_s, u"2025-03-05"_s}, {u"amount"_s, 40}, {u"documentUrl"_s, kept}}));
    // The 409 says that the document exists but is in use. Deleting it would leave the invoice
    // with a dead link.
    EXPECT_EQ(maintOutcome(MaintAPI::deleteDocument(*owner, emptyVessel, kept)),
              maintFailure(APIError::Kind::Server, 409, u"Pièce jointe utilisée par une facture."_s));
    EXPECT_EQ(maintOutcome(MaintAPI::deleteDocument(*owner, emptyVessel, dropped)), u"ok"_s);
    const QString gone = maintFailure(APIError::Kind::Server, 404, u"Pièce jointe introuvable."_s);
    // After the deletion, reading and deleting again give the same 404, so neither the file nor
    // its entry is left behind.
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*owner, dropped, u"x"_s, folder.path())), gone);
    EXPECT_EQ(maintOutcome(MaintAPI::deleteDocument(*owner, emptyVessel, dropped)), gone);
    // The refused deletion above must not have harmed the document, so it is downloaded once more.
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*owner, kept, u"x"_s, folder.path())).left(2), u"ok"_s);
    // This link is a maintenance address but not one of a document. It is refused as an invalid
    // path, so this call cannot be used to delete another kind of record.
    EXPECT_EQ(maintOutcome(MaintAPI::deleteDocument(*owner, emptyVessel, u"/api/v1/account/maintenance/tickets/x"_s)), kBadPath);
}

// The name comes from the invoice and may hold anything, so it is made into one plain file name
// before use. The test also checks file modes, replacement, and a folder that is really a link.
TEST_F(MaintServerTest, DownloadsNameTheirFileAndKeepToTheirFolder)
{
    const QString url = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    // Downloads the same document under the given name and returns only the file name, so each
    // line below shows the whole effect of the cleaning.
    const auto nameOf = [&](const QString &name) {
        return QFileInfo(TestAsync::await(MaintAPI::downloadDocument(*owner, url, name, folder.path()))).fileName();
    };
    // Each forbidden character becomes one dash and dashes are not merged, which is why the three
    // slashes on the next line give three dashes. Without the replacement, the slash would place
    // the file in another folder.
    EXPECT_EQ(nameOf(u"Voilerie/du:Ponant"_s), u"Voilerie-du-Ponant.pdf"_s);
    EXPECT_EQ(nameOf(u"///"_s), u"---.pdf"_s);
    EXPECT_EQ(nameOf(u"a\\b?c*d\"e<f>g|h"_s), u"a-b-c-d-e-f-g-h.pdf"_s);
    EXPECT_EQ(nameOf(u" Été "_s), u" Été .pdf"_s) << "nothing else changes";
    // An empty name falls back to "facture". So do "." and "..", which contain no forbidden
    // character but mean folders.
    EXPECT_EQ(nameOf(u""_s), u"facture.pdf"_s);
    EXPECT_EQ(nameOf(u".."_s), u"facture.pdf"_s);
    EXPECT_EQ(nameOf(u"."_s), u"facture.pdf"_s);
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
    // Goes through all files saved so far, so that the mode is checked for each kind of name and
    // not for one sample.
    for (const QString &entry : QDir(folder.path()).entryList(QDir::Files))
        EXPECT_EQ(maintMode(folder.filePath(entry)), 0600) << entry.toStdString();

    // The same name again replaces the file.
    const QString second = TestAsync::await(
        MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(900), u"application/pdf"_s));
    (void)TestAsync::await(MaintAPI::downloadDocument(*owner, second, u"facture"_s, folder.path()));
    // The fallback names above already made a facture.pdf of 600 bytes. A size of 900 shows that
    // it was replaced: appending would give 1,500, and choosing another name would leave 600.
    EXPECT_EQ(QFileInfo(folder.filePath(u"facture.pdf"_s)).size(), 900);

    // A link planted at the folder's place is refused, and nothing lands where it points.
    const QString elsewhere = folder.filePath(u"elsewhere"_s);
    const QString planted = folder.filePath(u"planted"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Creates "planted" as a symbolic link to the real folder "elsewhere". Following it would
    // write an invoice into a place chosen by whoever made the link.
    ASSERT_TRUE(QFile::link(elsewhere, planted));
    // The failure concerns the local folder and not the server, so it arrives as
    // PrivateFolderError, which maintOutcome does not catch.
    EXPECT_THROW(TestAsync::await(MaintAPI::downloadDocument(*owner, url, u"x"_s, planted)), PrivateFolderError);
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Documents go to the application's cache folder and not to the shared temporary folder, where
    // other accounts could create the same name beforehand.
    EXPECT_EQ(MaintAPI::documentFolder(), QDir(cache).filePath(u"maintenance-documents"_s));
    EXPECT_FALSE(MaintAPI::documentFolder().startsWith(QDir::tempPath() + u"/maintenance"_s));
}

TEST_F(MaintServerTest, FailedDownloadsSayWhyAndLeaveTheSession)
{
    const QString url = TestAsync::await(MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    // The query with the vessel id is taken off, because the fault is registered on the path
    // alone.
    const QString path = QUrl(url).path();
    const auto fault = [&](int status, const QString &body) {
        // Each fault answers a single GET and is then used up, so it has to be set again before
        // each download and the cases do not affect each other.
        server.addFault(DevServerFault(path).method(u"GET"_s).status(status).body(body).count(1));
    };
    // When the body carries an error text, that text is shown. An empty body, or one without the
    // text as in the two cases below, falls back to the general sentence.
    fault(404, u"{\"error\":\"Pièce effacée.\"}"_s);
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*owner, url, u"x"_s, folder.path())),
              maintFailure(APIError::Kind::Server, 404, u"Pièce effacée."_s));
    fault(404, u""_s);
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*owner, url, u"x"_s, folder.path())),
              maintFailure(APIError::Kind::Server, 404, u"Pièce jointe introuvable."_s));
    fault(401, u"{}"_s);
    // A 401 on a document stays a Server error with its status and does not become Unauthorized,
    // the kind that stands for an ended session.
    EXPECT_EQ(maintOutcome(MaintAPI::downloadDocument(*owner, url, u"x"_s, folder.path())),
              maintFailure(APIError::Kind::Server, 401, u"Pièce jointe introuvable."_s));
    EXPECT_TRUE(owner->isAuthenticated()) << "a refused document does not end the session";
    // The folder is listed after all three failures, so a partly written or empty file from any of
    // them would show here.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << "no file for a failed download";
}

TEST(MaintDocumentTest, ExtensionsByContentType)
{
    // Covers the mapping from content type to extension. A parameter after a semicolon is ignored,
    // the comparison respects case, and whatever is not recognised, the empty type included, gives
    // "bin".
    EXPECT_EQ(MaintAPI::documentExtension("application/pdf"), u"pdf"_s);
    EXPECT_EQ(MaintAPI::documentExtension("image/png"), u"png"_s);
    EXPECT_EQ(MaintAPI::documentExtension("image/jpeg"), u"jpg"_s);
    EXPECT_EQ(MaintAPI::documentExtension("image/jpg; q=1"), u"jpg"_s);
    EXPECT_EQ(MaintAPI::documentExtension("IMAGE/JPEG"), u"bin"_s);
    EXPECT_EQ(MaintAPI::documentExtension(""), u"bin"_s);
}

// The server holds the request on its own clock while the client's virtual time runs out.
TEST_F(MaintServerTest, CallsGiveUpAfterTheirTimeLimit)
{
    // Has to exist before the calls start, so that their time limits run on the virtual clock and
    // the test does not wait a real minute.
    TestAsync::VirtualTime time;
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(QDateTime::currentMSecsSinceEpoch())}});
    // Two separate faults, since the log and the documents have different paths. Each holds its
    // answer for 60 seconds of server time, so within this test only the client's own limit can
    // end a call.
    server.addFault(DevServerFault(u"/api/v1/account/maintenance"_s).method(u"GET"_s).delayMs(60'000).count(1));
    server.addFault(DevServerFault(u"/api/v1/account/maintenance/documents"_s)
        .method(u"POST"_s)
        .delayMs(60'000)
        .count(1));
    // Both calls are started without being awaited, so they run side by side and the same advance
    // of the clock counts for both.
    const auto fetching = TestAsync::start<APIError>(MaintAPI::fetch(*owner, emptyVessel));
    const auto uploading = TestAsync::start<APIError>(
        MaintAPI::uploadDocument(*owner, emptyVessel, maintPdf(), u"application/pdf"_s));
    // Waits until the server holds both requests. Advancing the time earlier could act on a call
    // that has not been sent yet.
    ASSERT_TRUE(server.holds(2));
    // Stops 1 ms before the 20-second limit and lets pending events run, so a limit that is too
    // short would show. The next millisecond must then end the call.
    time.advance(19'999ms);
    TestAsync::spin();
    EXPECT_FALSE(fetching->done);
    time.advance(1ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return fetching->done; }));
    ASSERT_TRUE(fetching->error);
    EXPECT_EQ(fetching->error->localizedDescription(), u"Le serveur ne répond pas."_s);
    EXPECT_FALSE(uploading->done) << "an upload waits 60 s";
    // 20 seconds have already passed, so 40 more reach the 60 seconds of an upload. Documents get
    // more time than the log because up to 12 MiB has to be sent.
    time.advance(40'000ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return uploading->done; }));
    ASSERT_TRUE(uploading->error);
    EXPECT_EQ(uploading->error->localizedDescription(), u"Le serveur ne répond pas."_s);
    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 60'000}});
}
