/*
 * Builds the short texts of the instrument cards from plain values, without keeping state, so
 * calls need no order. Functions with an optional result return none when there is too little to
 * show. The enum switches leave by `break` on their last case, so the return below them also
 * catches a value outside the enum.
 */
#include "Instruments/InstrumentsText.h"

#include "Core/Fmt.h"
#include "Kpis/KpiMath.h"
#include "Shared/ReadingAge.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

QString InstrumentsText::ago(double seconds, qint64 epochMs)
{
    return ReadingAge::ago(seconds, epochMs);
}

PLTone::Tone InstrumentsText::stateTone(NMEAConnectionState::Kind kind)
{
    switch (kind) {
    case NMEAConnectionState::Kind::Disconnected:
        return PLTone::Tone::Neutral;
    case NMEAConnectionState::Kind::Scanning:
    case NMEAConnectionState::Kind::Connecting:
    case NMEAConnectionState::Kind::Reconnecting:
        return PLTone::Tone::Warn;
    case NMEAConnectionState::Kind::Connected:
        return PLTone::Tone::Ok;
    case NMEAConnectionState::Kind::Error:
        break;
    }
    return PLTone::Tone::Danger;
}

QString InstrumentsText::originLabel(TelemetryOrigin origin)
{
    switch (origin) {
    case TelemetryOrigin::NMEA:
        return u"réseau NMEA"_s;
    case TelemetryOrigin::Phone:
        return u"GPS de l’appareil"_s;
    case TelemetryOrigin::Server:
        break;
    }
    return u"serveur (traceur, AIS)"_s;
}

QString InstrumentsText::nmeaSubtitle(const std::optional<NMEASourceCandidate> &current, const NMEAConnectionState &state)
{
    // Without a candidate the link state is not looked at: the hint is returned even if `state`
    // reports an error.
    if (!current)
        return u"Instruments du bord en Wi-Fi. Non configuré : lancez un scan."_s;
    return state.label() + u" · "_s + current->host + u':' + QString::number(current->port) + u" ("_s
           + NMEATransports::label(current->transport) + u')';
}

QString InstrumentsText::authorizationLabel(PhoneLocation::Authorization authorization)
{
    switch (authorization) {
    case PhoneLocation::Authorization::NotDetermined:
        return u"À demander"_s;
    case PhoneLocation::Authorization::Denied:
        return u"Refusée"_s;
    case PhoneLocation::Authorization::Authorized:
        break;
    }
    return u"Toujours"_s;
}

QString InstrumentsText::gatewayEndpoint(const NMEAGatewayPreset &preset)
{
    QString line = NMEATransports::label(preset.transport) + u' ' + preset.defaultHost + u':';
    QStringList ports;
    for (const quint16 port : preset.ports)
        ports.append(QString::number(port));
    line += ports.join(u'/');
    // `defaultHost` is written once, before the ports; the alternatives add only their transport
    // and port.
    for (const NMEAGatewayPreset::Endpoint &endpoint : preset.alternatives)
        line += u" · "_s + NMEATransports::label(endpoint.transport) + u' ' + QString::number(endpoint.port);
    return line;
}

QString InstrumentsText::throughput(int messagesPerSecond, int bytesPerSecond)
{
    // A KB is 1024 bytes here: 1536 bytes per second read as "1.5 KB/s".
    return QString::number(messagesPerSecond) + u" msg/s · "_s
           + KpiMath::fmt(double(bytesPerSecond) * (1.0 / 1024.0), 1) + u" KB/s"_s;
}

std::optional<QString> InstrumentsText::validFrames(qint64 total, qint64 invalid)
{
    if (total < 1)
        return std::nullopt;
    // The test above guarantees total >= 1, which keeps the clamp's bounds in order and the
    // division defined. An `invalid` above `total` counts as no valid frame, a negative one as all
    // valid.
    const qint64 valid = std::clamp<qint64>(total - invalid, 0, total);
    // A total of 1234 with 25 invalid leaves 1209, or 97.97 %, shown as 98 next to the total, not
    // the valid count.
    const double percent = std::round(double(valid) / double(total) * 100.0);
    return Fmt::percentScaled(percent) + u" · "_s + QString::number(total);
}

QString InstrumentsText::talkers(const QSet<QString> &talkers)
{
    QStringList sorted(talkers.begin(), talkers.end());
    // A QSet iterates in no fixed order, so without the sort the same talkers could change places
    // between calls.
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(u' ');
}

QString InstrumentsText::sentenceLine(const QHash<QString, qint64> &counts)
{
    std::vector<std::pair<QString, qint64>> entries(counts.keyValueBegin(), counts.keyValueEnd());
    // Hash keys are unique, so comparing the types alone settles the order.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList parts;
    parts.reserve(qsizetype(entries.size()));
    for (const auto &[type, count] : entries)
        parts.append(type + u' ' + QString::number(count));
    return parts.join(u" · "_s);
}

std::optional<QString> InstrumentsText::waypointValue(const std::optional<PlotterWaypoint> &waypoint)
{
    // A bearing alone does not count: it is only added after a name or a distance.
    if (!waypoint || (!waypoint->name && !waypoint->distanceNm))
        return std::nullopt;
    QStringList parts;
    if (waypoint->name)
        parts.append(*waypoint->name);
    if (waypoint->distanceNm)
        parts.append(KpiMath::fmt(waypoint->distanceNm, 2) + u" NM"_s);
    if (waypoint->bearingTrue)
        parts.append(Fmt::angle(waypoint->bearingTrue));
    return parts.join(u" · "_s);
}

QString InstrumentsText::session(double distanceNm, double maxSog)
{
    return KpiMath::fmt(distanceNm, 1) + u" NM · max "_s + KpiMath::fmt(maxSog, 1) + u" kn"_s;
}

int InstrumentsText::stepInterval(int value, bool up, int lower, int smallStep)
{
    constexpr int kUpper = 3600;
    // Needs lower <= 3600, as std::clamp is undefined with its bounds swapped. Clamping before the
    // step also keeps a huge `value` from overflowing the addition.
    const int held = std::clamp(value, lower, kUpper);
    // The step depends on the value before the press: with a smallStep of 5, 55 goes up to 60, and
    // 60 goes down to 30.
    const int step = held < 60 ? smallStep : 30;
    return std::clamp(up ? held + step : held - step, lower, kUpper);
}
