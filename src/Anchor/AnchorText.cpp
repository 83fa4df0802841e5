/*
 * Turns anchor watch values and journal events into French text, keeping no state. A journal line
 * starts in AnchorText::event, which picks its sentence by the event's kind and reads figures from
 * the optional JSON detail through the helpers of the unnamed namespace. Those helpers give a dash
 * or leave their part out when a value is absent, so an incomplete event still reads as a line.
 * Durations and ages are rounded here before Fmt writes them.
 */
#include "Anchor/AnchorText.h"

#include "Core/Fmt.h"


#include <cmath>

namespace {

const QString kAnchorDash = QStringLiteral("—");

// Null when the event has no detail, so callers test the pointer before reading through it.
const JSONValue *detailValue(const AnchorEvent &event, QAnyStringView key)
{
    return event.detail ? (*event.detail)[key] : nullptr;
}

std::optional<double> detailNumber(const AnchorEvent &event, QAnyStringView key)
{
    const JSONValue *value = detailValue(event, key);
    return value ? value->asDouble() : std::nullopt;
}

// A number is tried before text, so that it goes through Fmt0; a value that is neither gives the
// dash.
QString detailText(const AnchorEvent &event, QAnyStringView key)
{
    const JSONValue *value = detailValue(event, key);
    if (!value)
        return kAnchorDash;
    if (const auto number = value->asDouble())
        return Fmt0(*number);
    if (const auto text = value->asString())
        return *text;
    return kAnchorDash;
}

/** The journal's distance: to the tenth within a kilometre ("31.4 m"), else through the distance formatter. */
QString journalMetres(double metres)
{
    // The limit is tested on the unrounded value: 999.96 still takes the metre form. NaN fails the
    // comparison and goes to Fmt::metres.
    return std::abs(metres) < 1000 ? Fmt0(metres) + QStringLiteral(" m") : Fmt::metres(metres);
}

QString distanceSuffix(const AnchorEvent &event)
{
    const auto d = detailNumber(event, "distanceM");
    return d ? QStringLiteral(" · ") + journalMetres(*d) : QString();
}

QString logLine(const AnchorEvent &event)
{
    QString line = QStringLiteral("Relevé");
    if (const auto d = detailNumber(event, "distanceM"))
        line += QStringLiteral(" · ") + journalMetres(*d) + QStringLiteral(" de l’ancre");
    line += QStringLiteral(" · ");
    const auto tws = detailNumber(event, "tws");
    // Without a speed the line ends here, so a direction alone is not shown.
    if (!tws)
        return line + QStringLiteral("vent inconnu");
    const JSONValue *source = detailValue(event, "windSource");
    // An absent source, or one other than "weather", reads as plain wind without the forecast
    // word.
    const bool forecast = source && source->asString() == QStringLiteral("weather");
    line += QStringLiteral("vent") + (forecast ? QStringLiteral(" prévu") : QString()) + QLatin1Char(' ')
            + AnchorText::rounded(*tws) + u' ' + Fmt::kKnots;
    if (const auto twd = detailNumber(event, "twd"))
        line += QStringLiteral(" · ") + Fmt::angle(twd);
    return line;
}

} // namespace

QString Fmt0(double value)
{
    if (!std::isfinite(value))
        return kAnchorDash;
    // 12.0 is written without decimals and 12.34 with one; 12.04 is not whole, so it keeps its
    // decimal too.
    return Fmt::decimal(value, value == std::round(value) ? 0 : 1);
}

QString AnchorText::alarm(AnchorAlarmKind kind)
{
    switch (kind) {
    case AnchorAlarmKind::Outside: return QStringLiteral("Sortie du cercle de mouillage");
    case AnchorAlarmKind::GpsLost: return QStringLiteral("Plus de position du bateau");
    case AnchorAlarmKind::Wind: return QStringLiteral("Vent au-dessus du seuil");
    }
    // Reached only by a value outside the three cases; a new kind needs its own case or it reads
    // as empty.
    return {};
}

QString AnchorText::warning(AnchorWarningKind kind)
{
    return kind == AnchorWarningKind::NearEdge ? QStringLiteral("Proche du bord du cercle")
                                               : QStringLiteral("Le bateau s’éloigne régulièrement de l’ancre");
}

QString AnchorText::positionFault(double distanceM)
{
    return QStringLiteral("Position incohérente ignorée : ") + Fmt::metres(distanceM) + QStringLiteral(" de l’ancre");
}

QString AnchorText::event(const AnchorEvent &event)
{
    const QString &kind = event.kind;
    if (kind == QLatin1String("armed"))
        return QStringLiteral("Veille armée · rayon ") + detailText(event, "radiusM") + QStringLiteral(" m");
    if (kind == QLatin1String("moved"))
        return QStringLiteral("Ancre ou cercle modifié · rayon ") + detailText(event, "radiusM") + QStringLiteral(" m");
    if (kind == QLatin1String("alarm_outside"))
        return QStringLiteral("Alarme : sortie du cercle") + distanceSuffix(event);
    if (kind == QLatin1String("alarm_gps_lost"))
        return QStringLiteral("Alarme : plus de position");
    if (kind == QLatin1String("alarm_wind"))
        return QStringLiteral("Alarme : vent ") + rounded(detailNumber(event, "tws").value_or(0)) + u' '
               + Fmt::kKnots;
    if (kind == QLatin1String("alarm_cleared"))
        return QStringLiteral("Fin d’alarme") + distanceSuffix(event);
    if (kind == QLatin1String("warning_dragging"))
        return QStringLiteral("Dérapage probable") + distanceSuffix(event);
    if (kind == QLatin1String("log"))
        return logLine(event);
    if (kind == QLatin1String("ended"))
        return QStringLiteral("Ancre levée · maximum ") + detailText(event, "maxDistanceM") + QStringLiteral(" m");
    return kind;
}

QString AnchorText::duration(double ms)
{
    // the clock's minutes: a minute shows once it has passed
    const double minutes = std::floor(ms / 60'000);
    return Fmt::duration(std::isfinite(minutes) ? std::max(0.0, minutes) * 60 : 0.0, Fmt::DurationStyle::HoursMinutes);
}

QString AnchorText::age(double ms)
{
    const double seconds = std::round(ms / 1000);
    // The test comes before the cast because casting a non-finite double to an integer is
    // undefined. 59 499 ms gives 59 and stays in seconds, 59 500 ms gives 60.
    const qint64 s = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    if (s <= 59)
        return Fmt::duration(double(s));
    // the rounded seconds decide the minutes too: 59.5 s is one minute, not "0 min"
    return duration(double(s) * 1000);
}

QString AnchorText::hour(double epochMs)
{
    if (!std::isfinite(epochMs))
        return kAnchorDash;
    // the program's French time of day, whatever the system's language
    return Fmt::hourMinute(qint64(epochMs));
}

QString AnchorText::rounded(double value)
{
    // The bound lies well inside the range of qint64, so the cast below is defined for what
    // passes.
    if (!std::isfinite(value) || std::abs(value) > 9e15)
        return kAnchorDash;
    return QString::number(qint64(std::round(value)));
}
