#include "Routing/Results/RtRefreshDialogModel.h"

#include "Core/Clock.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Store/RtObservation.h"

#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

namespace RtRefreshTexts {

QString timeText(const QDateTime &instant)
{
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
    onChoose = [this](RtRefreshChoice choice) { m_store.chooseRefresh(choice); };
    m_observer = std::make_unique<RtObserver>([this] {
        m_target = m_store.refreshTarget.get();
        // a dialog opened for a route reads the clock once
        if (m_target)
            takeTimes();
        Q_EMIT targetChanged();
    });
    m_observer->start();
}

RtRefreshDialogModel::~RtRefreshDialogModel()
{
    m_observer->stop();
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
    Q_EMIT timesChanged();
}

void RtRefreshDialogModel::choose(int choice)
{
    if (choice < 0 || choice > 2)
        return;
    // the store reads the same clock in the same turn: what is shown now is what it routes with
    takeTimes();
    if (onChoose)
        onChoose(static_cast<RtRefreshChoice>(choice));
}

void RtRefreshDialogModel::dismiss()
{
    m_store.refreshTarget.set(std::nullopt);
}
