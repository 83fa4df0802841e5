/*
 * Asks the server for a race's public link, offers it for copying or mailing, and deletes it on
 * request. create() and remove() run as coroutines that hold the model through a QPointer, so a
 * reply may outlast the sheet. Both change m_url first and then call setStatus(), whose one signal
 * announces link and status together.
 */
#include "Regatta/UI/RaceShareSheetModel.h"

#include "Account/AuthStore.h"
#include "Chat/PLPasteboard.h"
#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/ExternalLink.h"
#include "Regatta/RegattaStore.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>

// The race is read from the store once, so selecting another one later doesn't redirect an open
// sheet. The client and clock are kept by reference and must outlive the model.
RaceShareSheetModel::RaceShareSheetModel(RegattaStore &store, APIClient &client, Clock &clock, bool canDelete, QObject *parent)
    : QObject(parent),
      m_client(client),
      m_clock(clock),
      m_raceId(store.selected() ? std::optional<QString>(store.selected()->id) : std::nullopt),
      m_title(store.selected() ? store.selected()->name : QString()),
      m_canDelete(canDelete)
{
}

QString RaceShareSheetModel::urlText() const
{
    return m_url ? m_url->toString(QUrl::FullyEncoded) : QString();
}

void RaceShareSheetModel::setStatus(std::optional<QString> status)
{
    m_status = std::move(status);
    Q_EMIT changed();
}

void RaceShareSheetModel::create()
{
    if (!m_raceId || m_url)
        return;
    setStatus(kPreparingText);
    // The lambda captures nothing: its arguments are copied into the coroutine's frame, whereas
    // captures would die with the temporary lambda at the first suspension. The client is a raw
    // pointer and must outlive the request.
    Async::spawn([](QPointer<RaceShareSheetModel> self, APIClient *client, QString id) -> QCoro::Task<> {
        try {
            QUrl link = co_await client->createRaceLink(std::move(id));
            if (!self)
                co_return; // the sheet closed meanwhile
            self->m_url = std::move(link);
            self->setStatus(std::nullopt);
        } catch (...) {
            if (self)
                self->setStatus(AuthStore::describe(std::current_exception()));
        }
    }(QPointer<RaceShareSheetModel>(this), &m_client, *m_raceId));
}

void RaceShareSheetModel::copy()
{
    if (!m_url)
        return;
    PLPasteboard::copy(urlText());
    m_copied = true;
    // Copies at 0 s and 1 s take numbers 1 and 2: the timer at 2 s finds 1 outdated and does
    // nothing, the one at 3 s clears the flag.
    const int copy = ++m_copies;
    Q_EMIT changed();
    m_clock.schedule(kCopiedFor, this, [this, copy] {
        if (copy != m_copies)
            return;
        m_copied = false;
        Q_EMIT changed();
    });
}

void RaceShareSheetModel::share()
{
    if (!m_url)
        return;
    QUrl mail(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Encoded beforehand so that the link's own "&" and "=" become %26 and %3D and stay inside the
    // body instead of starting another mail field.
    query.addQueryItem(QStringLiteral("body"), QString::fromUtf8(QUrl::toPercentEncoding(urlText())));
    mail.setQuery(query);
    ExternalLink::open(mail);
}

void RaceShareSheetModel::remove()
{
    // Needs the race's id but no link, so deletion also works when create() has failed.
    if (!m_raceId)
        return;
    // the request goes on if the sheet closes; only its outcome has nowhere to show
    Async::spawn([](QPointer<RaceShareSheetModel> self, APIClient *client, QString id) -> QCoro::Task<> {
        try {
            co_await client->deleteRaceLink(std::move(id));
            if (!self)
                co_return;
            self->m_url.reset();
            self->setStatus(kDeletedText);
        } catch (...) {
            // m_url is left alone on failure, so the link can still be copied and shared.
            if (self)
                self->setStatus(kDeleteFailedText);
        }
    }(QPointer<RaceShareSheetModel>(this), &m_client, *m_raceId));
}
