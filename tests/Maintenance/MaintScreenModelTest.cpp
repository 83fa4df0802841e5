// The maintenance screen's state against the stand-in server: the vessel loaded and switched,
// the section kept in the settings, sheets with their forms, deletions confirmed (and refused
// after a vessel switch), the journal's texts, and attachments: two downloads one after the
// other, a signed-out or empty link, a link on another host and the demo invoice's PDF.
#include "Maintenance/MaintScreenModel.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintAPI.h"
#include "Maintenance/MaintForms.h"
#include "Maintenance/MaintStore.h"
#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kMaintScreenNow = 1'767'225'600'000; // 2026-01-01 00:00 UTC

// Members are built in declaration order, and the later ones are made from the earlier: offline
// needs folder's path, and the store needs api, the clock and offline. A new member has to respect
// that order. The tests build their screen as a local, so it is destroyed before the store it
// works on.
class MaintScreenModelTest : public ::testing::Test
{
protected:
    // The base URL is set before the login, which has to reach the server started for this test.
    // Removing the stored section lets a test start on the default one, whatever an earlier test
    // left in the settings. EXPECT is used since GoogleTest's ASSERT macros do not compile in a
    // constructor.
    MaintScreenModelTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword()));
        QSettings().remove(MaintScreenModel::kTabKey);
    }

    // The fields are filled by position, so their order must match MaintScreenModel::Services. The
    // callbacks capture the fixture and read signedIn and download at the time of the call, which
    // lets a test change either after its screen exists.
    MaintScreenModel::Services services()
    {
        return {store,
                NetworkMonitor::shared(),
                time.clock(),
                [this] { return signedIn; },
                [this](QString link, QString name) -> QCoro::Task<QString> {
                    // An empty std::function tests false: unless a test sets a replacement, the
                    // link is fetched from the test's server into the temporary folder.
                    if (download)
                        return download(link, name);
                    return MaintAPI::downloadDocument(api, link, name, folder.filePath(u"documents"_s));
                },
                [this](const QUrl &url) {
                    // The address is only recorded and success reported, so nothing opens on the
                    // desktop and a test can count what would have.
                    opened.append(url);
                    return true;
                },
                [] { return AppConfig::baseURL(); }};
    }

    // The return type is void because ASSERT_TRUE requires it. A failure here leaves this helper
    // only; the calling test goes on with its next line.
    void loadDemo(MaintScreenModel &screen)
    {
        screen.setVesselId(user.vessels.at(0).id);
        // Both conditions count: loading also ends after a failure that leaves no log, and a
        // cached log can be there while the server's is still awaited.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading() && store.hasSnapshot(); }));
    }

    TestAsync::VirtualTime time{kMaintScreenNow};
    DevServer server;
    QTemporaryDir folder;
    APIClient api;
    StorageRoot offline{folder.filePath(u"offline"_s)};
    MaintStore store{api, time.clock(), offline};
    PLUser user;
    bool signedIn = true;
    QList<QUrl> opened;
    std::function<QCoro::Task<QString>(QString, QString)> download;
};

} // namespace

TEST_F(MaintScreenModelTest, LoadsTheVesselAndKeepsTheSection)
{
    // Stored before the screen is built, because the section is read at construction.
    QSettings().setValue(MaintScreenModel::kTabKey, u"budget"_s);
    {
        // This block destroys the first screen before the second is built, so the section the
        // second one shows can come only from the settings.
        MaintScreenModel screen(services());
        EXPECT_EQ(screen.tab(), u"budget"_s);
        EXPECT_FALSE(screen.hasVessel());
        screen.newTicket(); // no vessel: no sheet
        EXPECT_TRUE(screen.sheetKind().isEmpty());
        loadDemo(screen);
        EXPECT_EQ(store.vesselId(), user.vessels.at(0).id);
        // No width has been set yet, so the journal has a single column and one row per
        // intervention.
        EXPECT_EQ(screen.log()->rowCount(), int(store.data().events.size()));
        EXPECT_GT(screen.log()->rowCount(), 0);
        screen.setTab(u"logbook"_s);
    }
    MaintScreenModel again(services());
    EXPECT_EQ(again.tab(), u"logbook"_s);
    // A stored text that names no section falls back to the tickets instead of leaving the screen
    // without one.
    QSettings().setValue(MaintScreenModel::kTabKey, u"n’importe quoi"_s);
    EXPECT_EQ(MaintScreenModel(services()).tab(), u"tickets"_s);
}

TEST_F(MaintScreenModelTest, JournalTextsOfACard)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    MaintLogListModel &log = *screen.log();
    // Cards are compared rather than rows, because a row may hold several cards.
    ASSERT_EQ(log.cardCount(), int(store.data().events.size()));
    bool sawLinked = false, sawEngine = false;
    for (int i = 0; i < log.cardCount(); ++i) {
        const MaintLogCardText card = log.card(i);
        const MaintEvent &event = store.data().events[std::size_t(i)];
        EXPECT_EQ(card.eventId, event.id);
        EXPECT_EQ(card.title, event.title);
        EXPECT_TRUE(card.labor.endsWith(u" h"_s));
        // Comparing the two booleans checks both directions: a linked intervention has the line,
        // and one without a ticket has none.
        EXPECT_EQ(!card.ticketLine.isEmpty(), event.ticketId.has_value());
        if (!card.ticketLine.isEmpty()) {
            EXPECT_TRUE(card.ticketLine.startsWith(u"Ticket lié · "_s));
            sawLinked = true;
        }
        EXPECT_EQ(!card.engine.isEmpty(), event.engineHours.has_value());
        sawEngine = sawEngine || !card.engine.isEmpty();
    }
    // These two make sure the demo log held at least one linked intervention and one with engine
    // hours; without such records the loop would pass without checking either text.
    EXPECT_TRUE(sawLinked);
    EXPECT_TRUE(sawEngine);
    // One past the last card and -1 both give an empty card, so a caller may ask with a position
    // that is no longer valid.
    EXPECT_TRUE(log.card(log.cardCount()).eventId.isEmpty());
    EXPECT_TRUE(log.card(-1).eventId.isEmpty());
}

TEST_F(MaintScreenModelTest, JournalRowsFollowTheWidth)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    MaintLogListModel &log = *screen.log();
    const int cards = log.cardCount();
    ASSERT_GE(cards, 3);
    // A card needs 340 and the gap is 10, so two columns start at 690 and three at 1040: 700 gives
    // two, 1100 gives three. A width of 0 still gives one column, never zero, which the row count
    // divides by.
    for (const auto &[width, columns] : std::vector<std::pair<double, int>>{{300, 1}, {700, 2}, {1100, 3}, {0, 1}}) {
        log.setAvailableWidth(width);
        ASSERT_EQ(log.columns(), columns) << width;
        // Division rounded up, so that a last row partly filled is counted: 7 cards in 3 columns
        // give (7 + 2) / 3 = 3 rows.
        ASSERT_EQ(log.rowCount(), (cards + columns - 1) / columns) << width;
        // every intervention in exactly one row, in the store's order
        int next = 0;
        for (int row = 0; row < log.rowCount(); ++row) {
            const QModelIndex index = log.index(row);
            // next holds the position of the first card the row should start with. Adding each
            // row's card count to it reveals a card skipped or shown twice.
            EXPECT_EQ(log.data(index, MaintLogListModel::FirstRole).toInt(), next);
            const int inRow = log.data(index, MaintLogListModel::CardsRole).toInt();
            EXPECT_GE(inRow, 1);
            EXPECT_LE(inRow, columns);
            next += inRow;
        }
        EXPECT_EQ(next, cards) << width;
        if (width > 0) {
            // The cards and the gaps between them fill the width exactly: at 700 in two columns a
            // card is (700 - 10) / 2 = 345 wide. Width 0 is left out, as it has nothing to fill.
            EXPECT_NEAR(log.cardWidth() * columns + MaintScreenRules::kJournalGap * (columns - 1), width, 1e-9);
        }
    }
}

TEST_F(MaintScreenModelTest, SheetsAndTheirForms)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    screen.newTicket();
    EXPECT_EQ(screen.sheetId(), u"ticket-new"_s);
    EXPECT_NE(qobject_cast<MaintTicketFormModel *>(screen.form()), nullptr);
    // The error is set on the store, not on the form: the open sheet picks it up, and the row on
    // the screen stays hidden so that it is not told twice.
    store.setError(u"Échec"_s);
    EXPECT_FALSE(screen.showsErrorRow()); // the sheet shows it
    EXPECT_EQ(qobject_cast<MaintFormModel *>(screen.form())->error(), u"Échec"_s) << "what went wrong meanwhile";
    screen.newInvoice(); // replaces the sheet
    EXPECT_EQ(screen.sheetId(), u"invoice-new"_s);
    auto *invoice = qobject_cast<MaintInvoiceFormModel *>(screen.form());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->error(), QString()) << "a sheet opens clean of an earlier sheet's failure";
    store.setError(u"Aucune connexion réseau."_s);
    EXPECT_EQ(invoice->error(), u"Aucune connexion réseau."_s);
    screen.closeSheet();
    // Closing the sheet does not clear the store's error. It moves to the screen's own row, and
    // dismissing that row is what empties it in the store.
    EXPECT_TRUE(screen.showsErrorRow());
    screen.dismissError();
    EXPECT_TRUE(store.error().isEmpty());

    const MaintEvent event = store.data().events.front();
    screen.editEvent(event.id);
    // The part after the last dash is the linked ticket's id, empty here because the sheet was
    // opened on an existing intervention and not from a ticket.
    EXPECT_EQ(screen.sheetId(), u"event-"_s + event.id + u'-');
    screen.editEvent(u"absent"_s); // unknown: the sheet stays
    EXPECT_EQ(screen.sheetId(), u"event-"_s + event.id + u'-');

    // A form's cancel closes its sheet.
    qobject_cast<MaintFormModel *>(screen.form())->cancel();
    // The event loop gets a turn before the check, so the form's cancel may close the sheet
    // through a queued call.
    TestAsync::spin();
    EXPECT_TRUE(screen.sheetKind().isEmpty());

    // A vessel switch closes the sheet open on the vessel left.
    screen.newEvent();
    screen.setVesselId(u"autre"_s);
    // Checked without turning the event loop: the sheet and its form must be gone as soon as
    // setVesselId() returns, or the form could still act on the vessel left.
    EXPECT_TRUE(screen.sheetKind().isEmpty());
    EXPECT_EQ(screen.form(), nullptr);
}

TEST_F(MaintScreenModelTest, RecordsThatDoNotReadAreToldWithTheirCount)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    EXPECT_EQ(screen.skippedNotice(), QString());
    // Two records of the server's log damaged: the others show, and the notice counts the two.
    const std::size_t tickets = store.data().tickets.size();
    QString text = QString::fromUtf8(store.data().toJSON().data());
    qsizetype at = 0;
    for (int damaged = 0; damaged < 2; ++damaged) {
        at = text.indexOf(u"\"estimatedCost\":"_s, at);
        ASSERT_GE(at, 0);
        // The key with its quotes and colon is 16 characters long, so the text goes between it and
        // its value: "estimatedCost":120 becomes "estimatedCost":"beaucoup","ancien":120. The
        // reply stays valid JSON and only this record fails to read.
        text.insert(at + 16, u"\"beaucoup\",\"ancien\":"_s);
        // Moves past the key just handled; otherwise the next search would find the same ticket
        // again and damage it twice.
        at += 16;
    }
    // With count(1) the altered reply serves a single GET, the load just below.
    server.addFault(DevServerFault(u"/api/v1/account/maintenance"_s).method(u"GET"_s).status(200).body(text).count(1));
    TestAsync::await(store.load(user.vessels.at(0).id));
    EXPECT_EQ(store.data().skipped, 2u);
    EXPECT_EQ(store.data().tickets.size(), tickets - 2);
    EXPECT_EQ(screen.skippedNotice(), u"2 enregistrements illisibles reçus du serveur ne sont pas affichés."_s);
}

TEST_F(MaintScreenModelTest, DeletionsGoThroughTheConfirmation)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    // A copy, not a reference: the record is compared after it has left the store.
    const MaintEvent event = store.data().events.front();

    // From a form: the sheet closes, the confirmation comes 0.35 s later.
    screen.editEvent(event.id);
    qobject_cast<MaintFormModel *>(screen.form())->requestDelete();
    // Turned before the clock moves, so that the sheet has closed and the wait for the
    // confirmation has begun. 349 ms then stop just short of it, and 1 ms more reaches 350.
    TestAsync::spin();
    EXPECT_TRUE(screen.sheetKind().isEmpty());
    EXPECT_FALSE(screen.deleting());
    time.advance(349ms);
    EXPECT_FALSE(screen.deleting());
    time.advance(1ms);
    ASSERT_TRUE(screen.deleting());
    EXPECT_EQ(screen.deletionTitle(), u"Supprimer cette intervention du carnet ?"_s);
    EXPECT_EQ(screen.deletionMessage(), event.title);

    screen.cancelDeletion();
    EXPECT_FALSE(screen.deleting());
    EXPECT_EQ(store.data().events.front().id, event.id);

    screen.requestEventDeletion(event.id);
    screen.confirmDeletion();
    // The confirmation goes away at once, while the request is still under way; busy() tells when
    // the server has answered.
    EXPECT_FALSE(screen.deleting());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.busy(); }));
    for (const MaintEvent &left : store.data().events)
        EXPECT_NE(left.id, event.id);
    EXPECT_TRUE(store.error().isEmpty());
}

TEST_F(MaintScreenModelTest, ADeletionConfirmedAfterAVesselSwitchDeletesNothing)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    const MaintEvent event = store.data().events.front();
    const std::size_t count = store.data().events.size();
    screen.requestEventDeletion(event.id);
    screen.setVesselId(u"autre-bateau"_s);
    screen.setVesselId(user.vessels.at(0).id); // and back: the request still came from before
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading() && store.hasSnapshot(); }));
    // Going away and back leaves the confirmation up. What counts is the vessel shown when it is
    // confirmed, which the next two lines change.
    ASSERT_TRUE(screen.deleting());
    screen.setVesselId(u"autre-bateau"_s);
    screen.confirmDeletion();
    EXPECT_FALSE(screen.deleting());
    TestAsync::spin();
    // A deletion sent to the server would have raised busy(). The reload below then confirms that
    // the vessel's interventions are all still there.
    EXPECT_FALSE(store.busy());

    screen.setVesselId(user.vessels.at(0).id);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.isLoading() && store.hasSnapshot(); }));
    EXPECT_EQ(store.data().events.size(), count);
}

TEST_F(MaintScreenModelTest, TheLastAskedAttachmentShows)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    // The first download is the slower one.
    download = [this](QString link, QString) -> QCoro::Task<QString> {
        // The wait is on the virtual clock, so the order of arrival depends on advance() and not
        // on the machine. The link is taken by value because it is read again after the wait.
        co_await time.clock().sleep(link.contains(u"lent"_s) ? 200ms : 50ms);
        // Keeps the last segment of the link: /documents/rapide gives /copie/rapide.
        co_return u"/copie/"_s + link.section(u'/', -1);
    };
    screen.openDocument(u"/documents/lent"_s, u"Première"_s);
    screen.openDocument(u"/documents/rapide"_s, u"Seconde"_s);
    EXPECT_TRUE(screen.openingDocument());
    // 60 ms is past the second download's 50 and short of the first one's 200.
    time.advance(60ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen.previewPath().isEmpty(); }));
    EXPECT_EQ(screen.previewPath(), u"/copie/rapide"_s);
    EXPECT_EQ(screen.previewName(), u"Seconde"_s);
    EXPECT_TRUE(screen.openingDocument()); // the first still runs
    // At 260 ms in all the first download ends too. Its file must not replace the one asked for
    // later.
    time.advance(200ms);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen.openingDocument(); }));
    EXPECT_EQ(screen.previewPath(), u"/copie/rapide"_s);
    EXPECT_TRUE(store.error().isEmpty());
}

TEST_F(MaintScreenModelTest, AttachmentLinksThatDoNotDownload)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    int downloads = 0;
    download = [&](QString, QString) -> QCoro::Task<QString> {
        ++downloads;
        co_return u"/x"_s;
    };
    const struct
    {
        QString link;
        bool signedIn;
        QString error;
        int opened;
    } cases[] = {
        {u""_s, true, u"Cette facture n’a pas de pièce jointe."_s, 0},
        {u"/api/v1/account/maintenance/documents/d"_s, false, u"Connectez-vous pour ouvrir la pièce jointe."_s, 0},
        {u"https://factures.example/f.pdf"_s, true, u""_s, 1},
        {u"file://autre.example/etc/passwd"_s, true,
         u"Ce lien ne peut pas être ouvert : seules les adresses web (http, https) le sont."_s, 0},
    };
    for (const auto &c : cases) {
        // Cleared for each row, or an error or address left by the row before could satisfy this
        // one.
        store.setError({});
        opened.clear();
        signedIn = c.signedIn;
        screen.openDocument(c.link, u"Facture"_s);
        EXPECT_FALSE(screen.openingDocument()) << c.link.toStdString();
        EXPECT_EQ(store.error(), c.error) << c.link.toStdString();
        EXPECT_EQ(opened.size(), c.opened) << c.link.toStdString();
    }
    // QCoro tasks start running when called, so a download begun by any row would already have
    // been counted.
    EXPECT_EQ(downloads, 0);
    EXPECT_TRUE(screen.previewPath().isEmpty());
}

TEST_F(MaintScreenModelTest, TheDemoInvoicesDocumentDownloadsAndAFailureSaysWhy)
{
    MaintScreenModel screen(services());
    loadDemo(screen);
    QString link, vendor;
    for (const MaintInvoice &invoice : store.data().invoices) {
        // The last invoice with a document wins; the others are passed over.
        if (!invoice.documentUrl.isEmpty()) {
            link = invoice.documentUrl;
            vendor = invoice.vendor;
        }
    }
    ASSERT_FALSE(link.isEmpty());
    screen.openDocument(link, vendor);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen.openingDocument(); }));
    ASSERT_FALSE(screen.previewPath().isEmpty()) << store.error().toStdString();
    QFile file(screen.previewPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first bytes of a PDF: the file holds the document itself and not an error reply saved
    // under its name.
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    // Empties the preview path, so that finding it empty after the failed download below says
    // something.
    screen.closePreview();

    screen.openDocument(u"/api/v1/account/maintenance/documents/absent"_s, vendor);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !screen.openingDocument(); }));
    EXPECT_TRUE(screen.previewPath().isEmpty());
    EXPECT_FALSE(store.error().isEmpty());
}
