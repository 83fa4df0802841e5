/*
 * Turns a departure window and the service's answer into the values and French texts that the best
 * start card shows. The functions keep no state and build on a few shared ones: finite() drops
 * missing, NaN and infinite figures, usable() decides which departures may be applied or compared,
 * and best() finds the recommended one. Bars need two steps: barScale() over all candidates, then
 * barFraction() for each with that scale.
 */
#include "Routing/UI/RtBestStartTexts.h"

#include "Core/Fmt.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The end must come strictly after the start, and a window of exactly kMaxWindowMs is still valid.
bool RtBestStartTexts::windowValid(qint64 startMs, qint64 endMs)
{
    return endMs > startMs && endMs - startMs <= kMaxWindowMs;
}

RtBestStartWindow RtBestStartTexts::window(qint64 startMs, qint64 endMs, int stepMinutes)
{
    return {RtISO8601::string(startMs), RtISO8601::string(endMs), stepMinutes};
}

// Counts the departures the sweep really yields instead of dividing the length by the step, so
// this rule is kept in one place. An invalid window, or one the sweep cannot expand, gives 0.
int RtBestStartTexts::candidateCount(qint64 startMs, qint64 endMs, int stepMinutes)
{
    if (!windowValid(startMs, endMs))
        return 0;
    const std::optional<RtBestStartSweep::Departures> departures = RtBestStartSweep::departures(window(startMs, endMs, stepMinutes));
    return departures ? int(departures->epochMs.size()) : 0;
}

// A missing or unreadable time shows as a dash.
QString RtBestStartTexts::shortTime(const std::optional<QString> &iso)
{
    const std::optional<qint64> ms = RtISO8601::epochMs(iso);
    if (!ms)
        return u"—"_s;
    return Fmt::InstantFormat::current("EEEdHHmm")(*ms);
}

std::optional<double> RtBestStartTexts::finite(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// Hours become seconds for the formatter, so 1.5 passes 5400. A missing figure shows as a duration
// of zero.
QString RtBestStartTexts::duration(const std::optional<double> &hours)
{
    return Fmt::duration(finite(hours).value_or(0) * 3600, Fmt::DurationStyle::Hours);
}

// Cuts the fraction without rounding: 24.9 gives "24".
QString RtBestStartTexts::wholeKnots(const std::optional<double> &knots)
{
    return QString::number(std::trunc(finite(knots).value_or(0)), 'f', 0);
}

// A candidate that does not say whether it is incomplete counts as complete.
bool RtBestStartTexts::usable(const RtBestStartCandidate &candidate)
{
    return candidate.status == u"ok"_s && !candidate.incomplete.value_or(false);
}

// The pointer leads into the result's own vector and is valid only as long as that result lives
// unchanged.
const RtBestStartCandidate *RtBestStartTexts::best(const RtBestStartResult &result)
{
    const std::optional<size_t> at = result.recommended();
    return at ? &result.candidates[*at] : nullptr;
}

// Starting at 1 keeps the later division away from zero, also for an empty list. It also means
// that passages all under an hour do not fill the bar: 0.5 h divides to 0.5.
double RtBestStartTexts::barScale(const std::vector<RtBestStartCandidate> &candidates)
{
    double longest = 1;
    for (const RtBestStartCandidate &candidate : candidates)
        if (const std::optional<double> hours = finite(candidate.durationH))
            longest = std::max(longest, *hours);
    return longest;
}

std::optional<double> RtBestStartTexts::barFraction(const std::optional<double> &durationH, double scale)
{
    const std::optional<double> hours = finite(durationH);
    if (!hours)
        return std::nullopt;
    // With a scale of 12, a 6 h passage divides to 0.5. The floor gives very short passages a
    // minimum bar, and 1.0 caps a duration longer than the scale.
    return std::clamp(*hours / scale, kBarFloor, 1.0);
}

// The recommendation is tested first and wins over lateness. Late applies only under the arrive-by
// objective, to a usable departure whose onTime is false; a failed or skipped one therefore falls
// to the on time kind.
RtBestStartTexts::BarKind RtBestStartTexts::barKind(const RtBestStartResult &result, size_t offset)
{
    if (result.recommended() == offset)
        return BarKind::best;
    const RtBestStartCandidate &candidate = result.candidates[offset];
    const bool late = result.objective == RtBestStartObjective::arriveBy && usable(candidate) && candidate.onTime == false;
    return late ? BarKind::late : BarKind::onTime;
}

QString RtBestStartTexts::barColour(BarKind kind)
{
    switch (kind) {
    case BarKind::best:
        return QString::fromLatin1(kViolet);
    case BarKind::late:
        return QString::fromLatin1(kRose);
    case BarKind::onTime:
        break;
    }
    return QString::fromLatin1(kSkyBlue);
}

QString RtBestStartTexts::barColour(const RtBestStartResult &result, size_t offset)
{
    return barColour(barKind(result, offset));
}

// The states without a full passage are tested first, because their figures would otherwise show
// as zeros. A status with no case of its own falls through to the duration and wind.
QString RtBestStartTexts::status(const RtBestStartCandidate &candidate)
{
    if (candidate.status == u"skipped"_s)
        return u"non calculé"_s;
    if (candidate.status == u"failed"_s)
        return u"impossible"_s;
    if (candidate.incomplete.value_or(false))
        return u"hors horizon"_s;
    return duration(candidate.durationH) + u" · "_s + wholeKnots(candidate.maxTwsKn) + u" kn"_s;
}

QString RtBestStartTexts::tooltip(const RtBestStartCandidate &candidate)
{
    return candidate.error ? *candidate.error : u"Calculer la route complète pour ce départ"_s;
}

// No result and a result without a recommendation give the same invitation.
QString RtBestStartTexts::subtitle(const RtBestStartResult *result)
{
    const RtBestStartCandidate *recommended = result ? best(*result) : nullptr;
    if (!recommended)
        return u"Balayer une fenêtre et laisser la météo choisir l’heure"_s;
    return u"Recommandé : "_s + shortTime(recommended->departure) + u" · "_s + duration(recommended->durationH);
}

// The done count matters only during a search; while it is 0 the label names just the total.
QString RtBestStartTexts::searchLabel(int count, bool searching, int done)
{
    if (!searching)
        return u"Chercher parmi %1 départs"_s.arg(count);
    if (done > 0)
        return u"Routage : %1/%2 départs faits…"_s.arg(done).arg(count);
    return u"Routage de %1 départs…"_s.arg(count);
}

QString RtBestStartTexts::bestTitle(const RtBestStartResult &result)
{
    return result.objective == RtBestStartObjective::arriveBy ? u"Départ le plus tardif à l’heure"_s : u"Passage le plus court"_s;
}

QString RtBestStartTexts::bestTimes(const RtBestStartCandidate &candidate)
{
    return shortTime(candidate.departure) + u" → "_s + shortTime(candidate.arrival);
}

QString RtBestStartTexts::bestFigures(const RtBestStartCandidate &candidate)
{
    QString figures = duration(candidate.durationH) + u" · "_s + RoutingFormat::number(finite(candidate.distanceNm), 1)
                      + u" NM · vent max "_s + wholeKnots(candidate.maxTwsKn) + u" kn · mer "_s
                      + RoutingFormat::number(finite(candidate.maxWaveM).value_or(0), 1) + u" m"_s;
    // Engine time is added only when it is above zero, so a passage under sail alone has no such
    // part.
    if (const std::optional<double> engine = finite(candidate.engineH); engine && *engine > 0)
        figures += u" · moteur "_s + RoutingFormat::number(*engine, 1) + u" h"_s;
    return figures;
}

// Offers the quickest passage beside an arrive-by recommendation, which may be a slower one. Other
// objectives give none.
std::optional<QString> RtBestStartTexts::quickestLine(const RtBestStartResult &result)
{
    const RtBestStartCandidate *recommended = best(result);
    if (result.objective != RtBestStartObjective::arriveBy || !recommended)
        return std::nullopt;
    const RtBestStartCandidate *quickest = nullptr;
    for (const RtBestStartCandidate &candidate : result.candidates) {
        if (!usable(candidate))
            continue;
        const std::optional<double> hours = finite(candidate.durationH);
        // The first usable candidate is taken even without a duration, then gives way to one that
        // has a finite duration. A tie keeps the earlier: durations of none, 9, 8 and 8 select the
        // third.
        if (!quickest || (hours && (!finite(quickest->durationH) || *hours < *finite(quickest->durationH))))
            quickest = &candidate;
    }
    // When the quickest is the recommended departure itself, the line would only repeat the card.
    if (!quickest || quickest->departure == recommended->departure)
        return std::nullopt;
    return u"Passage le plus court : départ "_s + shortTime(quickest->departure) + u" ("_s + duration(quickest->durationH) + u")."_s;
}

QStringList RtBestStartTexts::summary(const RtBestStartResult &result)
{
    // Counts by status alone, so a departure marked incomplete still counts as routed, though
    // usable() refuses it.
    const qsizetype routed = std::count_if(result.candidates.begin(), result.candidates.end(),
                                           [](const RtBestStartCandidate &c) { return c.status == u"ok"_s; });
    // Whole seconds, cut and not rounded: 12900 ms gives 12.
    const double seconds = std::trunc(finite(result.scanMs).value_or(0) / 1000);
    QStringList lines{(result.profile == RtRouteProfile::sailing ? u"Full voile"_s : u"Voile + moteur"_s) + u" · "_s
                      + (result.windModel && !result.windModel->isEmpty() ? *result.windModel : u"Modèle météo"_s) + u" · "_s
                      + u"%1/%2 départs routés en %3 s."_s.arg(routed).arg(result.candidates.size()).arg(QString::number(seconds, 'f', 0))};
    // Warnings follow the headline as lines of their own, in the order of the answer.
    for (const QString &warning : result.warnings.value_or(std::vector<QString>{}))
        lines.append(warning);
    return lines;
}
