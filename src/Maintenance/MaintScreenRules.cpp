/*
 * Holds the maintenance screen's decisions as plain functions, apart from the store and the views:
 * how a sheet is identified, what a deletion asks, how many cards fit, which notices show and
 * where an attachment link leads. The screen models pass in current values and act on the answer.
 * Section names make a round trip through the settings, so the writing and the reading side must
 * agree on them. The texts shown to the user are in French.
 */
#include "Maintenance/MaintScreenRules.h"

#include <algorithm>
#include <cmath>

#include "Core/Fmt.h"
#include "Maintenance/MaintFormat.h"

#include <QtCore/QVariantMap>

#include <array>

using namespace Qt::StringLiterals;

namespace {

QString idOrNew(const std::optional<QString> &id)
{
    return id ? *id : u"new"_s;
}

// This is the order in which the sections are offered. A section missing here is neither offered
// nor recognised by tabFromRaw, which would turn its saved name into the tickets.
constexpr std::array<MaintTab, 4> kTabs = {MaintTab::tickets, MaintTab::logbook, MaintTab::budget, MaintTab::shopping};

} // namespace

QString MaintSheet::id() const
{
    switch (kind) {
    case Kind::ticket:
        return u"ticket-"_s + idOrNew(ticket ? std::optional(ticket->id) : std::nullopt);
    case Kind::event:
        // Both parts count: logging ticket T7 gives "event-new-T7", a blank intervention
        // "event-new-", and editing E3 without a ticket "event-E3-".
        return u"event-"_s + idOrNew(event ? std::optional(event->id) : std::nullopt) + u'-'
               + (ticket ? ticket->id : QString());
    case Kind::invoice:
        return u"invoice-"_s + idOrNew(invoice ? std::optional(invoice->id) : std::nullopt);
    case Kind::shopping:
        return u"shopping-"_s + (item ? item->id : QString());
    case Kind::settings:
        return u"settings"_s;
    }
    return {};
}

QString MaintSheet::kindKey() const
{
    switch (kind) {
    case Kind::ticket:
        return u"ticket"_s;
    case Kind::event:
        return u"event"_s;
    case Kind::invoice:
        return u"invoice"_s;
    case Kind::shopping:
        return u"shopping"_s;
    case Kind::settings:
        return u"settings"_s;
    }
    return {};
}

QString MaintDeletion::title() const
{
    switch (kind) {
    case Kind::ticket:
        return u"Supprimer ce ticket ?"_s;
    case Kind::event:
        return u"Supprimer cette intervention du carnet ?"_s;
    case Kind::invoice:
        return u"Supprimer cette facture ?"_s;
    }
    return {};
}

QString MaintDeletion::message() const
{
    switch (kind) {
    case Kind::ticket:
        return ticket.title;
    case Kind::event:
        return event.title;
    case Kind::invoice:
        return invoice.vendor + u" · "_s + MaintFormat::euro(invoice.amount);
    }
    return {};
}

QString MaintDeletion::recordId() const
{
    // The screen fills only the record that `kind` names and leaves the other two at their
    // defaults, so the id must come from the matching one.
    switch (kind) {
    case Kind::ticket:
        return ticket.id;
    case Kind::event:
        return event.id;
    case Kind::invoice:
        return invoice.id;
    }
    return {};
}

namespace MaintScreenRules {

int journalColumns(double width)
{
    // n cards need n minimum widths and n - 1 gaps; adding one gap to the width makes that n times
    // (minimum + gap), hence the division below. Widths too small for two cards, and NaN or
    // infinity, give one column.
    if (!std::isfinite(width) || width < 2 * kJournalCardMinWidth + kJournalGap)
        return 1;
    // Clamped before the cast: a huge width gives many columns, never an overflow.
    return int(std::min(std::floor((width + kJournalGap) / (kJournalCardMinWidth + kJournalGap)), 1000.0));
}

QString raw(MaintTab tab)
{
    switch (tab) {
    case MaintTab::tickets:
        return u"tickets"_s;
    case MaintTab::logbook:
        return u"logbook"_s;
    case MaintTab::budget:
        return u"budget"_s;
    case MaintTab::shopping:
        return u"shopping"_s;
    }
    return u"tickets"_s;
}

MaintTab tabFromRaw(const QString &text)
{
    // The match is exact, case included; an empty or unknown text ends at the tickets.
    for (MaintTab tab : kTabs) {
        if (raw(tab) == text)
            return tab;
    }
    return MaintTab::tickets;
}

QString label(MaintTab tab)
{
    switch (tab) {
    case MaintTab::tickets:
        return u"Tickets"_s;
    case MaintTab::logbook:
        return u"Carnet"_s;
    case MaintTab::budget:
        return u"Factures & budget"_s;
    case MaintTab::shopping:
        return u"Achats"_s;
    }
    return {};
}

QVariantList tabOptions()
{
    QVariantList options;
    for (MaintTab tab : kTabs)
        options.append(QVariantMap{{u"value"_s, raw(tab)}, {u"label"_s, label(tab)}});
    return options;
}

std::optional<QString> offlineBanner(bool isOnline, bool isStale, const QDateTime &cachedAt)
{
    // Stale data shows the banner even when the network is up. Without a valid cache date, the
    // text leaves out the age of the data.
    if (isOnline && !isStale)
        return std::nullopt;
    // Nothing is queued: a change is sent at once or refused, so the banner says it needs the network.
    if (!cachedAt.isValid())
        return u"Hors ligne : toute modification demande une connexion réseau."_s;
    return u"Hors ligne : données enregistrées "_s + Fmt::relative(cachedAt.toMSecsSinceEpoch())
           + u". Toute modification demande une connexion réseau."_s;
}

QString skippedNotice(std::size_t skipped)
{
    // French needs its own singular: 0 gives no notice, 1 the fixed sentence, and 3 a text
    // starting "3 enregistrements".
    if (skipped == 0)
        return {};
    if (skipped == 1)
        return u"1 enregistrement illisible reçu du serveur n’est pas affiché."_s;
    return QString::number(skipped) + u" enregistrements illisibles reçus du serveur ne sont pas affichés."_s;
}

bool showsErrorRow(const QString &error, bool sheetOpen)
{
    // An open sheet hides the row without clearing the error, so it shows again if it is still set
    // when the sheet closes.
    return !error.isEmpty() && !sheetOpen;
}

Route route(const QString &link, const QUrl &baseUrl)
{
    if (link.isEmpty())
        return Route::ignore;
    // A relative path such as docs/a.pdf has no host, so it counts as the server's document, as
    // does text that does not parse as a URL.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Route::download;
    // Only the hosts are compared, so another scheme or port on the server's host still downloads.
    if (!baseUrl.host().isEmpty() && url.host() == baseUrl.host())
        return Route::download;
    const QString scheme = url.scheme().toLower();
    // On another host only web pages go to the browser; an ftp link, for one, is refused.
    return scheme == u"http"_s || scheme == u"https"_s ? Route::external : Route::refused;
}

} // namespace MaintScreenRules
