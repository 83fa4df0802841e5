// The maintenance screen's rules: the section's stored text, the sheets' identities, the
// deletions' confirmations, the banners, where an attachment link goes and which of several
// downloads shows.
#include "MaintMoneyTesting.h"
#include "Maintenance/MaintScreenRules.h"

#include "Core/Clock.h"
#include "Maintenance/MaintFormat.h"
#include "Support/TestAsync.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <vector>

#include <limits>

using namespace Qt::StringLiterals;

// The stored text must match exactly. "Budget" with a capital and "journal", which is no section's
// stored text, both fall back to the tickets, as the empty text does.
TEST(MaintScreenRules, StoredSectionTexts)
{
    const struct
    {
        QString stored;
        MaintTab tab;
    } cases[] = {
        {u"tickets"_s, MaintTab::tickets}, {u"logbook"_s, MaintTab::logbook}, {u"budget"_s, MaintTab::budget},
        {u"shopping"_s, MaintTab::shopping}, {u""_s, MaintTab::tickets}, {u"Budget"_s, MaintTab::tickets},
        {u"journal"_s, MaintTab::tickets},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaintScreenRules::tabFromRaw(c.stored), c.tab) << c.stored.toStdString();

    const QVariantList options = MaintScreenRules::tabOptions();
    QStringList labels;
    for (const QVariant &option : options)
        labels << option.toMap().value(u"label"_s).toString();
    // The labels are what the user reads, in display order, and differ from the stored texts:
    // "logbook" shows as "Carnet". Renaming a label therefore leaves saved settings readable.
    EXPECT_EQ(labels, (QStringList{u"Tickets"_s, u"Carnet"_s, u"Factures & budget"_s, u"Achats"_s}));
}

// n columns need 340 for each card and 10 for each gap: 2 × 340 + 10 = 690, 3 × 340 + 20 = 1040, 4
// × 340 + 30 = 1390. Just below a threshold the smaller count holds.
TEST(MaintScreenRules, JournalColumnsOfAtLeast340)
{
    // In C++ converting NaN, infinity or a number too large for an int is undefined, so these
    // widths must be caught before the conversion. NaN and infinity give one column, and 1e300
    // stops at 1000.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto &[width, columns] : std::vector<std::pair<double, int>>{
             {0, 1}, {340, 1}, {689.9, 1}, {690, 2}, {1039.9, 2}, {1040, 3}, {1390, 4}, {-50, 1}, {nan, 1}, {inf, 1}, {1e300, 1000}})
        EXPECT_EQ(MaintScreenRules::journalColumns(width), columns) << width;
}

TEST(MaintScreenRules, SheetIdentities)
{
    MaintTicket t1;
    t1.id = u"t1"_s;
    MaintEvent e1;
    e1.id = u"e1"_s;
    MaintInvoice i1;
    i1.id = u"i1"_s;
    MaintShoppingItem s1;
    s1.id = u"s1"_s;
    using K = MaintSheet::Kind;
    // A sheet is given as kind, ticket, event, invoice and shopping item. The id joins the kind
    // with the record's id, or "new" without one. An intervention's id also ends with the ticket
    // it was opened from, so new interventions for two tickets are two different sheets.
    const struct
    {
        MaintSheet sheet;
        QString id;
    } cases[] = {
        {{K::ticket, {}, {}, {}, {}}, u"ticket-new"_s},
        {{K::ticket, t1, {}, {}, {}}, u"ticket-t1"_s},
        {{K::event, t1, {}, {}, {}}, u"event-new-t1"_s},
        {{K::event, {}, {}, {}, {}}, u"event-new-"_s},
        {{K::event, {}, e1, {}, {}}, u"event-e1-"_s},
        {{K::invoice, {}, {}, {}, {}}, u"invoice-new"_s},
        {{K::invoice, {}, {}, i1, {}}, u"invoice-i1"_s},
        {{K::shopping, {}, {}, {}, s1}, u"shopping-s1"_s},
        {{K::settings, {}, {}, {}, {}}, u"settings"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.sheet.id(), c.id);
}

TEST(MaintScreenRules, DeletionConfirmations)
{
    // The last field is the vessel the record belongs to; the three before it are records, of
    // which only the one matching the kind is read here.
    MaintDeletion ticket{MaintDeletion::Kind::ticket, {}, {}, {}, u"v"_s};
    ticket.ticket.id = u"t1"_s;
    // The markup must come back unchanged in the message: the rule hands over plain text and
    // leaves its display to the view.
    ticket.ticket.title = u"Vidange <b>moteur</b>"_s;
    MaintDeletion event{MaintDeletion::Kind::event, {}, {}, {}, u"v"_s};
    event.event.id = u"e1"_s;
    event.event.title = u"Carénage"_s;
    MaintDeletion invoice{MaintDeletion::Kind::invoice, {}, {}, {}, u"v"_s};
    invoice.invoice.id = u"i1"_s;
    invoice.invoice.vendor = u"Voilerie"_s;
    // The literal counts cents, with the digit separator set before the last two: 123450 cents,
    // the 1234.5 euros formatted in the expected message.
    invoice.invoice.amount = 1234'50_ct;
    const struct
    {
        MaintDeletion deletion;
        QString title, message, id;
    } cases[] = {
        {ticket, u"Supprimer ce ticket ?"_s, u"Vidange <b>moteur</b>"_s, u"t1"_s},
        {event, u"Supprimer cette intervention du carnet ?"_s, u"Carénage"_s, u"e1"_s},
        {invoice, u"Supprimer cette facture ?"_s, u"Voilerie · "_s + MaintFormat::euro(1234.5), u"i1"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.deletion.title(), c.title);
        EXPECT_EQ(c.deletion.message(), c.message);
        EXPECT_EQ(c.deletion.recordId(), c.id);
    }
}

TEST(MaintScreenRules, OfflineBannerAndErrorRow)
{
    TestAsync::VirtualTime time;
    const QDateTime fiveMinutesAgo = QDateTime::fromMSecsSinceEpoch(time.clock().epochMs() - 5 * 60'000, Qt::UTC);
    // Nothing waits for the network: the banner says a change needs it.
    const QString noCache = u"Hors ligne : toute modification demande une connexion réseau."_s;
    const QString cached =
        u"Hors ligne : données enregistrées il y a 5 min. Toute modification demande une connexion réseau."_s;
    // Being offline or showing a stale log is enough for a banner, so a stale log has one even
    // when the network is up. A known cache time alone, as in the first row, gives none. Without a
    // cache time the text leaves out the age.
    const struct
    {
        bool online, stale;
        QDateTime cachedAt;
        std::optional<QString> banner;
    } cases[] = {
        {true, false, fiveMinutesAgo, std::nullopt},
        {true, true, fiveMinutesAgo, cached},
        {false, false, {}, noCache},
        {false, true, fiveMinutesAgo, cached},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaintScreenRules::offlineBanner(c.online, c.stale, c.cachedAt), c.banner);

    // Nothing skipped gives an empty text, which hides the notice. One record takes the French
    // singular, in noun, participle and verb; larger counts take the plural.
    EXPECT_EQ(MaintScreenRules::skippedNotice(0), QString());
    EXPECT_EQ(MaintScreenRules::skippedNotice(1), u"1 enregistrement illisible reçu du serveur n’est pas affiché."_s);
    EXPECT_EQ(MaintScreenRules::skippedNotice(17),
              u"17 enregistrements illisibles reçus du serveur ne sont pas affichés."_s);

    // The second argument says whether a sheet is open. An open sheet shows the error itself, and
    // an empty error has no row to show.
    EXPECT_TRUE(MaintScreenRules::showsErrorRow(u"Échec"_s, false));
    EXPECT_FALSE(MaintScreenRules::showsErrorRow(u"Échec"_s, true));
    EXPECT_FALSE(MaintScreenRules::showsErrorRow({}, false));
}

TEST(MaintScreenRules, AttachmentRoutes)
{
    using R = MaintScreenRules::Route;
    const QUrl base(u"http://127.0.0.1:8080"_s);
    // A link without a host belongs to the server and is downloaded, even with spaces or symbols
    // in it. A link to another host goes to the opener only for http or https, in either case of
    // letters; other schemes there are refused.
    const struct
    {
        QString link;
        R route;
    } cases[] = {
        {u""_s, R::ignore},
        {u"/api/v1/account/maintenance/documents/d1"_s, R::download},
        {u"http://127.0.0.1:8080/api/v1/account/maintenance/documents/d1"_s, R::download},
        {u"http://127.0.0.1:9999/doc.pdf"_s, R::download}, // same host, another port: the server's
        {u"https://factures.example/f.pdf"_s, R::external},
        {u"HTTP://factures.example/f.pdf"_s, R::external},
        {u"file://autre.example/etc/passwd"_s, R::refused},
        {u"javascript://autre.example/%0aalert(1)"_s, R::refused},
        {u"documents/d1 ✦.pdf"_s, R::download},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaintScreenRules::route(c.link, base), c.route) << c.link.toStdString();
}

TEST(MaintScreenRules, OnlyTheLastAskedDownloadShows)
{
    MaintScreenRules::Downloads downloads;
    // begin() returns the number to hand back to end(). end() answers true only for the latest
    // number, whatever the order in which downloads finish, while opening() holds until the last
    // one running has ended.
    const auto first = downloads.begin();
    const auto second = downloads.begin();
    EXPECT_TRUE(downloads.opening());
    EXPECT_TRUE(downloads.end(second));
    EXPECT_TRUE(downloads.opening()); // the first still runs
    EXPECT_FALSE(downloads.end(first));
    EXPECT_FALSE(downloads.opening());

    const auto asked = downloads.begin();
    // After forget() the earlier number no longer counts as the latest, so a download that ends
    // afterwards is not shown on the new vessel.
    downloads.forget(); // a vessel switch meanwhile
    EXPECT_FALSE(downloads.end(asked));
    EXPECT_FALSE(downloads.opening());
}
