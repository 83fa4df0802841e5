/*
 * Keeps the refresh dialog in step with the store's `refreshTarget` and passes the user's choice
 * on. An observer copies the target and, while there is one, reads two departures from the clock
 * and arms a timer that reads them again once the earlier is due. A choice goes out through
 * `onChoose` with the departure on show.
 */
#include "Routing/Results/RtRefreshDialogModel.h"

#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Store/RtObservation.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace RtRefreshTexts {

QString timeText(const QDateTime &instant)
{
    // Both departures are invalid until the first target arrives, and the subtitles then read
    // "départ à —."
    if (!instant.isValid())
        return u"—"_s;
    return QLocale().toString(instant.toLocalTime().time(), QLocale::ShortFormat);
}

QString replaceSubtitle(const QDateTime &departure)
{
    return u"Remplace ce routage, départ à "_s + timeText(departure) + u"."_s;
}

QString compareSubtitle(const std::optional<QString> &weatherModel)
{
    return u"Garde celui-ci et ajoute un routage "_s + RoutingCatalog::weatherMeta(weatherModel).shortName
           + u" avec la météo actuelle, pour comparer."_s;
}

} // namespace RtRefreshTexts

RtRefreshDialogModel::RtRefreshDialogModel(RoutingModel &store, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
{
    onChoose = [this](RtRefreshChoice choice, const QDateTime &offered) { m_store.chooseRefresh(choice, offered); };
    m_observer = std::make_unique<RtObserver>([this] {
        m_target = m_store.refreshTarget.get();
        if (m_target) {
            takeTimes();
        } else {
            m_clock.cancel(std::exchange(m_renewal, 0));
        }
        Q_EMIT targetChanged();
    });
    m_observer->start();
}

RtRefreshDialogModel::~RtRefreshDialogModel()
{
    // Stopped first, so that the observer cannot arm a new renewal after the cancel below.
    m_observer->stop();
    m_clock.cancel(m_renewal);
}

QString RtRefreshDialogModel::compareSubtitle() const
{
    return RtRefreshTexts::compareSubtitle(m_target ? m_target->route.weatherModel : std::nullopt);
}

void RtRefreshDialogModel::takeTimes()
{
    const QDateTime now = m_clock.now();
    m_soon = RoutingDeparture::soon(now);
    m_hour = RoutingDeparture::nextHour(now);
    scheduleRenewal();
    Q_EMIT timesChanged();
}

void RtRefreshDialogModel::scheduleRenewal()
{
    m_clock.cancel(std::exchange(m_renewal, 0));
    // a departure offered must never lie in the past: the offer moves on when the earlier one is due
    const qint64 due = std::min(m_soon.toMSecsSinceEpoch(), m_hour.toMSecsSinceEpoch()) - m_clock.epochMs();
    // With 15:05 and 16:00 offered at 15:00, `due` is 300,000 ms and the timer waits 300,001, so
    // it fires once 15:05 has passed. A departure already behind the clock gives a wait of 1 ms.
    m_renewal = m_clock.schedule(std::chrono::milliseconds(std::max<qint64>(due, 0) + 1), this, [this] {
        m_renewal = 0;
        if (m_target)
            takeTimes();
    });
}

void RtRefreshDialogModel::choose(int choice)
{
    if (choice < 0 || choice > 2)
        return;
    const auto chosen = static_cast<RtRefreshChoice>(choice);
    // "Compare" carries no departure: its invalid value skips the check against the clock and goes
    // straight to `onChoose`.
    const QDateTime offered = chosen == RtRefreshChoice::soon ? m_soon : chosen == RtRefreshChoice::hour ? m_hour : QDateTime();
    if (offered.isValid() && offered < m_clock.now()) {
        takeTimes(); // the wall clock jumped past the offer: the user sees the new times and chooses again
        return;
    }
    if (onChoose)
        onChoose(chosen, offered);
}

void RtRefreshDialogModel::dismiss()
{
    m_store.refreshTarget.set(std::nullopt);
}
