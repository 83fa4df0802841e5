/*
 * Turns watch readings, field texts and slider values into the French strings on screen, and edits
 * into the values to send. Missing readings travel as empty optionals and become a dash or a
 * shorter text only at the last step. The two commit functions return an empty optional when there
 * is nothing to send. Chain and depth texts pass through readNumber before any advice is worked
 * out from them. Only the position's age reads the shared clock; the alarm card and the silence
 * label take the time from their caller.
 */
#include "Anchor/AnchorPanelRules.h"

#include "Anchor/AnchorText.h"
#include "Anchor/AnchorWatchRules.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"


#include <algorithm>
#include <cmath>

namespace {

const QString kPanelDash = QStringLiteral("—");

/** Tenths, halves away from zero, written by Fmt0; "—" when missing. */
QString panelTenths(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return kPanelDash;
    // 12.25 becomes 122.5, rounds to 123 and is written from 12.3.
    return Fmt0(std::round(*value * 10) / 10);
}

QString panelWhole(std::optional<double> value)
{
    return value ? AnchorText::rounded(*value) : kPanelDash;
}

/** A distance figure in tenths of metres ("12.3"), or through the distance formatter once it reads in kilometres. */
AnchorPanelRules::Stat panelDistance(const QString &label, std::optional<double> metres)
{
    const Fmt::Measure measure = Fmt::distanceMeasure(metres);
    // The formatter's unit decides, so the change to kilometres comes at its threshold; while in
    // metres its number is dropped for the one in tenths.
    if (measure.unit != QLatin1String("m"))
        return {label, measure.number, measure.unit};
    return {label, panelTenths(metres), QStringLiteral("m")};
}

/** The boat's distance over the radius: "12.3" and "/ 20 m" while in metres. */
AnchorPanelRules::Stat distanceStat(std::optional<double> metres, double radiusM)
{
    const Fmt::Measure measure = Fmt::distanceMeasure(metres);
    // Past the metre range the radius keeps its own unit, since the two may differ. In metres the
    // single "m" after the radius serves both figures.
    if (measure.unit != QLatin1String("m"))
        return {QStringLiteral("Distance"), measure.number, measure.unit + QStringLiteral(" / ") + Fmt::metres(radiusM)};
    return {QStringLiteral("Distance"), panelTenths(metres), QStringLiteral("/ ") + Fmt0(radiusM) + QStringLiteral(" m")};
}

/** "il y a 8 s": an age as the program writes every relative time. */
QString panelPositionAge(double ageMs)
{
    if (!std::isfinite(ageMs))
        return kPanelDash;
    // Fmt::relative takes an instant, so the age is subtracted from now: 8000 ms gives the instant
    // 8 s ago. A negative age counts as 0, so a position stamped ahead of the clock does not read
    // as future. The finite check comes first because llround has no meaningful result for NaN or
    // infinity.
    return Fmt::relative(Clock::shared().epochMs() - std::llround(std::max(ageMs, 0.0)));
}

} // namespace

namespace AnchorPanelRules {

std::vector<Stat> statistics(const StatInputs &in)
{
    QString windUnit;
    // The direction is shown only beside a speed; without one the unit stays empty next to the
    // dash.
    if (in.tws) {
        windUnit = Fmt::kKnots;
        if (in.twd)
            windUnit += QStringLiteral(" · ") + Fmt::angle(in.twd);
    }
    // With a maximum of 18 m and a current distance of 21.4 m, the second figure becomes 21.4.
    return {
        distanceStat(in.boatDistance, in.radiusM),
        // the current distance may be newer than the evaluation's maximum: never shown above it
        panelDistance(QStringLiteral("Maximum"), std::max(in.maxDistanceM, in.boatDistance.value_or(0))),
        {QStringLiteral("Écoulé"), AnchorText::duration(in.elapsedMs), QString()},
        {QStringLiteral("Relèvement"), in.bearing ? Fmt::angle(in.bearing) : kPanelDash,
         QStringLiteral("de l’ancre")},
        {QStringLiteral("Vent"), panelWhole(in.tws), windUnit},
        {QStringLiteral("Position"), in.positionAgeMs ? panelPositionAge(*in.positionAgeMs) : kPanelDash, QString()},
    };
}

QString positionHint(bool placing, bool anchorPlaced, std::optional<double> boatDistance, const QString &staleness)
{
    // Placing wins over an anchor already set, so the click instruction also shows while it is
    // being put down again.
    if (placing)
        return QStringLiteral("Cliquez sur la carte à l’endroit où l’ancre est tombée.");
    if (anchorPlaced) {
        QString hint = QStringLiteral("Glissez l’ancre sur la carte pour l’ajuster");
        // The staleness text follows the distance directly, so it must bring its own separator;
        // without a finite distance it is left out too.
        if (boatDistance && std::isfinite(*boatDistance))
            hint += QStringLiteral(" · bateau à ") + Fmt::metres(boatDistance) + staleness;
        return hint + QLatin1Char('.');
    }
    return QStringLiteral("Mouillez, puis posez l’ancre là où elle a croché.");
}

std::optional<double> readNumber(const QString &text)
{
    QString normalised = text;
    // "4,5" reads as 4.5, while "1,234.5" becomes "1.234.5" and is refused.
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised.isEmpty())
        return std::nullopt;
    // the C locale's reading takes the whole text only: no spaces, units or group marks
    bool ok = false;
    const double value = normalised.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    for (QChar c : normalised) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    return value;
}

double diameterOf(double radiusM)
{
    // A radius of 12.3 gives 24.6, shown as 25. A radius that is not finite falls back to 40, the
    // panel's initial diameter.
    return std::isfinite(radiusM) ? std::round(2 * radiusM) : 40;
}

std::optional<double> diameterCommit(double diameter, double currentRadiusM)
{
    // Clamping comes before the comparison, so dragging beyond a limit sends nothing when the
    // radius already sits on it.
    const double radius = AnchorWatchRules::clampRadius(diameter * 0.5);
    if (radius == currentRadiusM)
        return std::nullopt;
    return radius;
}

std::optional<JSONValue> windCommit(double windKn, std::optional<double> currentKn)
{
    // Two kinds of "nothing" are kept apart: an empty optional sends nothing, a JSON null switches
    // the limit off. With a current limit of 25, a slider at 25 gives none, 30 gives 30 and 0
    // gives null; with no current limit, 0 gives none.
    if (windKn > 0) {
        if (currentKn && *currentKn == windKn)
            return std::nullopt;
        return JSONValue(windKn);
    }
    if (!currentKn)
        return std::nullopt;
    return JSONValue(nullptr);
}

QString diameterText(double diameter)
{
    return QStringLiteral("Ø ") + AnchorText::rounded(diameter) + QStringLiteral(" m");
}

QString radiusText(double diameter)
{
    return QStringLiteral("· rayon ") + Fmt0(diameter / 2) + QStringLiteral(" m");
}

QString windText(double windKn)
{
    return windKn > 0 ? AnchorText::rounded(windKn) + u' ' + Fmt::kKnots : QStringLiteral("Désactivée");
}

QString scopeText(const QString &depthText)
{
    const auto depth = readNumber(depthText);
    if (!depth)
        return {};
    return QStringLiteral("Mouillage conseillé : ") + Fmt0(AnchorWatchRules::suggestedChainLength(*depth, false))
           + QStringLiteral(" m (") + Fmt0(AnchorWatchRules::suggestedChainLength(*depth, true))
           + QStringLiteral(" m par vent fort)");
}

std::optional<double> recommendedRadius(const QString &chainText, const QString &depthText)
{
    const auto chain = readNumber(chainText);
    const auto depth = readNumber(depthText);
    // One unreadable field is enough to withhold the advice.
    if (!chain || !depth)
        return std::nullopt;
    return AnchorWatchRules::suggestedRadius(*chain, *depth, 1, 10, 10);
}

QString recommendedRadiusText(double radiusM)
{
    return QStringLiteral("Rayon conseillé : ") + Fmt0(radiusM) + QStringLiteral(" m · appliquer");
}

QString confirmText(double confirmFixes)
{
    return QStringLiteral("Positions hors du cercle avant l’alarme : ") + AnchorText::rounded(confirmFixes);
}

QString chipLabel(double minutes)
{
    return minutes == 0 ? QStringLiteral("Jamais") : Fmt::duration(minutes * 60, Fmt::DurationStyle::WholeMinutes);
}

std::vector<JournalRow> journal(const std::vector<AnchorEvent> &events)
{
    std::vector<JournalRow> rows;
    const size_t shown = std::min<size_t>(events.size(), 30);
    rows.reserve(shown);
    for (size_t i = 0; i < shown; ++i) {
        // Counts back from the end, so events must be stored oldest first. With 35 events, i = 0
        // reads index 34 and i = 29 reads index 5. An empty list never enters the loop, so size()
        // - 1 cannot wrap around.
        const AnchorEvent &event = events[events.size() - 1 - i];
        rows.push_back({AnchorText::hour(event.ts), AnchorText::event(event)});
    }
    return rows;
}

QString armLabel(bool busy, bool anchorPlaced)
{
    // A command under way hides whether the anchor is placed.
    if (busy)
        return QStringLiteral("Armement…");
    return anchorPlaced ? QStringLiteral("Armer la veille") : QStringLiteral("Posez d’abord l’ancre");
}

QString codeAccessibleLabel(const QString &code)
{
    QStringList characters;
    // "AB12" becomes "Code A B 1 2", to be read out one character at a time.
    for (QChar c : code)
        characters << QString(c);
    return QStringLiteral("Code ") + characters.join(QLatin1Char(' '));
}

QString linkDisplay(const QUrl &url)
{
    return url.toString().remove(QStringLiteral("https://"));
}

QUrl mailURL(const QUrl &share, const QString &shareText)
{
    // Without a link the result is an empty URL, which the caller has to tell apart from a mail to
    // open.
    if (!share.isValid() || share.isEmpty())
        return {};
    const QByteArray subject = QUrl::toPercentEncoding(QStringLiteral("Veille de mouillage"));
    // Each part is encoded before joining, so an "&" in the text becomes %26 and cannot end the
    // body field early. The link's own percent signs are encoded again, and decoding the body once
    // restores the link.
    const QByteArray body = QUrl::toPercentEncoding(shareText + QLatin1Char('\n') + share.toString(QUrl::FullyEncoded));
    return QUrl::fromEncoded("mailto:?subject=" + subject + "&body=" + body, QUrl::StrictMode);
}

AlarmCard alarmCard(const AnchorEvaluation &evaluation, const AnchorAlarm &alarm, const AnchorWatchInfo &watch, double now)
{
    AlarmCard card;
    card.title = AnchorText::alarm(alarm.kind);
    card.since = QStringLiteral("Depuis ") + AnchorText::hour(alarm.since);
    std::optional<double> distance = evaluation.lastDistanceM;
    // The alarm's own distance stands in when the evaluation has none, except for a lost GPS,
    // whose text announces the last known distance.
    if (alarm.kind != AnchorAlarmKind::GpsLost && !distance)
        distance = alarm.distanceM;
    switch (alarm.kind) {
    case AnchorAlarmKind::Outside:
        card.figure = Fmt::distanceMeasure(distance).number;
        card.unit = Fmt::distanceMeasure(distance).unit;
        card.detail = QStringLiteral("de l’ancre, pour un rayon de ") + Fmt::metres(watch.settings.radiusM);
        break;
    case AnchorAlarmKind::GpsLost:
        card.figure = Fmt::distanceMeasure(distance).number;
        card.unit = Fmt::distanceMeasure(distance).unit;
        // The time passed in must share the clock and unit of the fix timestamps, as their
        // difference is the age shown.
        card.detail = QStringLiteral("dernière distance connue · position reçue il y a ")
                      + (evaluation.lastFixTs ? AnchorText::age(now - *evaluation.lastFixTs) : kPanelDash);
        card.showsReanchor = false;
        break;
    case AnchorAlarmKind::Wind:
        card.figure = AnchorText::rounded(alarm.tws.value_or(0));
        card.unit = Fmt::kKnots;
        card.detail = QStringLiteral("de vent réel · bateau à ") + Fmt::metres(distance) + QStringLiteral(" de l’ancre");
        break;
    }
    return card;
}

QString silenceLabel(double now, double silencedUntil)
{
    // The silence is over at the very instant it ends; a time already past gives the offer to
    // mute.
    if (now < silencedUntil)
        return QStringLiteral("Son coupé (") + AnchorText::age(silencedUntil - now) + QLatin1Char(')');
    return QStringLiteral("Couper le son 5 min");
}

} // namespace AnchorPanelRules
