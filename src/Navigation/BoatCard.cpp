/*
 * Computes the boat card's texts in two layers: pure rules that take the boat, the samples and the
 * current time as arguments, and a model that fetches these from the navigation model and passes
 * them on. The model stores no result, so each getter works from the present state when the view
 * reads it. The sources it watches all lead to the one changed signal, which makes the view read
 * the properties again.
 */
#include "Navigation/BoatCard.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavigationModel.h"
#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

QString BoatCardRules::statusTone(bool live, const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!live)
        return u"brand"_s;
    // A date ahead of now gives a negative number of seconds and passes too. At 172799 s the tone
    // is still "ok", at 172800 s it is "danger".
    if (date && date->secsTo(now) < kFreshSeconds)
        return u"ok"_s;
    return u"danger"_s;
}

QString BoatCardRules::title(const QString &vesselName)
{
    return vesselName.isEmpty() ? u"Bateau"_s : vesselName;
}

QString BoatCardRules::timeText(bool live, const std::optional<QDateTime> &date)
{
    if (!live)
        return u"Replay"_s;
    return date ? Fmt::relative(date->toMSecsSinceEpoch()) : u"—"_s;
}

QString BoatCardRules::sourceLabel(const BoatState &boat, const std::optional<TelemetryPoint> &serverPoint)
{
    // Kept when the boat has no position origin, so the label still starts with a dash.
    QString source = u"—"_s;
    if (boat.positionOrigin) {
        switch (*boat.positionOrigin) {
        case TelemetryOrigin::NMEA:
            source = u"Instruments du bord (NMEA)"_s;
            break;
        case TelemetryOrigin::Phone:
            source = u"GPS de l’appareil"_s;
            break;
        case TelemetryOrigin::Server:
            // The server point matters only for this origin; without one, or with a source other
            // than "ais", the label is the general one.
            source = serverPoint && serverPoint->source == u"ais"_s ? u"AIS"_s : u"Zav Aravori"_s;
            break;
        }
    }
    return source + u" · "_s + (boat.date ? Fmt::dateTime(boat.date->toMSecsSinceEpoch()) : QString());
}

// The field is a pointer to member, so one loop serves SOG, TWS or another optional figure of the
// state.
std::optional<double> BoatCardRules::average(const std::deque<BoatSample> &samples, int minutes,
                                             const QDateTime &now, std::optional<double> BoatState::*field)
{
    // Compared as milliseconds: a local-time date would make each comparison look up the time
    // zone, and the window holds up to three hours of samples.
    const qint64 cutoffMs = now.toMSecsSinceEpoch() - qint64(minutes) * 60'000;
    double sum = 0;
    int count = 0;
    for (const BoatSample &sample : samples) {
        // A sample exactly at the cutoff counts. The whole deque is scanned, so the result does
        // not depend on the order of the samples.
        if (sample.date.toMSecsSinceEpoch() < cutoffMs)
            continue;
        // Samples lacking the field are left out of the count as well as the sum: 5, missing and 7
        // average to 6, not 4.
        if (const std::optional<double> &value = sample.state.*field) {
            sum += *value;
            ++count;
        }
    }
    // Avoids dividing by zero, and lets figure show a dash instead of a false 0.
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

QString BoatCardRules::figure(const std::optional<double> &value)
{
    return Fmt::decimal(value, 1);
}

QString BoatCardRules::course(const std::optional<double> &cog)
{
    // Tested before compassPoint, which is thus never given a missing, infinite or NaN course.
    if (!cog || !std::isfinite(*cog))
        return u"—"_s;
    return Fmt::angle(cog) + u' ' + NavMath::compassPoint(*cog, 8);
}

bool BoatCardRules::windUnknown(const QString &boatWind, const BoatState &boat)
{
    // With the wind display "off", missing figures are not reported; otherwise lacking either
    // speed or direction is enough.
    return boatWind != u"off" && (!boat.tws || !boat.twd);
}

BoatCardModel::BoatCardModel(QObject *parent)
    : QObject(parent)
{
}

void BoatCardModel::setModel(NavigationModel *model)
{
    if (m_model == model)
        return;
    // Emptied before the new model's connections are collected, so the list holds those of one
    // model only.
    m_connections.clear();
    m_model = model;
    if (model) {
        const auto emitChanged = [this] { Q_EMIT changed(); };
        m_connections += model->watchDisplayedBoat(this, emitChanged);
        TelemetryStore &telemetry = model->telemetryStore();
        m_connections += connect(&telemetry, &TelemetryStore::recentChanged, this, emitChanged);
        m_connections += connect(&telemetry, &TelemetryStore::serverPointChanged, this, emitChanged);
        m_connections += connect(&model->navDataStore(), &NavDataStore::libraryChanged, this, emitChanged);
        m_connections += model->watch(this,
                                      {&NavigationModel::showLaylinesChanged, &NavigationModel::boatWindChanged,
                                       &NavigationModel::laylinesMarkChanged},
                                      emitChanged);
    }
    // Two signals because the properties are split between them: model and vesselName notify
    // through modelChanged, those computed from the boat through changed.
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

void BoatCardModel::setVesselName(const QString &name)
{
    if (m_vesselName == name)
        return;
    m_vesselName = name;
    // vesselName notifies through modelChanged but title, which is derived from it, through
    // changed, so both are needed.
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

BoatState BoatCardModel::boat() const
{
    return m_model ? m_model->displayedBoat() : BoatState{};
}

bool BoatCardModel::live() const
{
    // Without a model the card counts as live, so its texts do not announce a replay.
    return !m_model || m_model->isLive();
}

QString BoatCardModel::tone() const
{
    return BoatCardRules::statusTone(live(), boat().date, Clock::shared().now());
}

QString BoatCardModel::timeText() const
{
    return BoatCardRules::timeText(live(), boat().date);
}

QString BoatCardModel::sourceLabel() const
{
    return BoatCardRules::sourceLabel(boat(), m_model ? m_model->telemetryStore().serverPoint() : std::nullopt);
}

QString BoatCardModel::firstHead() const
{
    return live() ? u"Dernier"_s : u"Replay"_s;
}

QStringList BoatCardModel::cells() const
{
    const BoatState shown = boat();
    const std::deque<BoatSample> none;
    const std::deque<BoatSample> &samples = m_model ? m_model->telemetryStore().recent() : none;
    // Read once, so that the four averages of the grid end at the same instant.
    const QDateTime now = Clock::shared().now();
    QStringList list;
    // Each pass appends one row of four texts, in the column order of cellNames. Text and name are
    // matched by index, row × 4 + column: the 30 min TWS average is 1 × 4 + 2 = 6, named
    // "1_avg30". A row or column added here must be added there too.
    for (const auto &[label, field] : {std::pair{u"SOG"_s, &BoatState::sog}, std::pair{u"TWS"_s, &BoatState::tws}})
        list << QString(label + u' ' + Fmt::kKnots) << BoatCardRules::figure(shown.*field)
             << BoatCardRules::figure(BoatCardRules::average(samples, 30, now, field))
             << BoatCardRules::figure(BoatCardRules::average(samples, 60, now, field));
    return list;
}

QStringList BoatCardModel::cellNames()
{
    // Built at the first call and shared by all instances, which suits a property declared
    // CONSTANT.
    static const QStringList names = [] {
        QStringList list;
        for (const char16_t *row : {u"0_", u"1_"})
            for (const char16_t *column : {u"label", u"now", u"avg30", u"avg60"})
                list << QString::fromUtf16(row) + QString::fromUtf16(column);
        return list;
    }();
    return names;
}

QString BoatCardModel::course() const
{
    return BoatCardRules::course(boat().cog);
}

bool BoatCardModel::hasActiveWaypoint() const
{
    // the man-overboard target during an alert, as the laylines draw it
    return m_model && m_model->laylinesMark().has_value();
}

bool BoatCardModel::laylinesShown() const
{
    // The user's switch can stay on in the model while this is false; it shows as on again once
    // there is a mark.
    return m_model && m_model->showLaylines() && hasActiveWaypoint();
}

bool BoatCardModel::windUnknown() const
{
    return m_model && BoatCardRules::windUnknown(m_model->boatWind(), boat());
}
